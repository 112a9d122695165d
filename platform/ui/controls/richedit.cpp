/*
 * Adds character and paragraph formats to the memo's plain text and loads, saves, edits, paints
 * and prints the result. Beside the text stand one format index per unit in FCharFormats, pointing
 * into FFormats, and one entry per paragraph in FParagraphs. followText brings them in step with
 * the edit buffer, so it must run before they are indexed. Attribute objects reach the formats by
 * messages to the control, while files, clipboard and printer go through a TRichDocument. The
 * screen lays lines out with lineOffsets; printing breaks them anew in TPageLayout.
 */
#include "platform/ui/controls/richedit.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/fontmeasurer.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/windowing/caret.h"
#include "platform/ui/windowing/clipbrd.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <limits>

using namespace gdi;

namespace {

// Pixels a bullet takes before its paragraph's first line.
constexpr Integer BulletRoom = 15;
// A twip is a twentieth of a point, with 72 points to the inch.
constexpr Integer TwipsPerInch = 1440;
// The edit lays its lines out at the screen's pixels per inch.
constexpr Integer ScreenDpi = 96;

// Two to a point. A 12 point font has 24 half points, at 96 pixels per inch 24 * 96 / 144 = 16
// pixels.
constexpr Integer HalfPointsPerInch = 144;
const Char BulletChar = Char(0x2022);

// Twips of an indent (or a sum of two) as pixels at Dpi, kept within the
// page either way: a document may give any number, and larger ones
// overflowed the line's arithmetic.
Integer IndentOnPage(Int64 Twips, Integer Dpi, Integer PageWidth) {
  // Limit is in twips and lies about an inch beyond the page, so clamping to it changes no result
  // that would fit but lets the value be narrowed to Integer. For a 600 pixel page at 96 dpi it is
  // 601 * 1440 / 96 + 1440 = 10455; an indent of 720 gives 48 pixels, and a huge one is cut to
  // 10455 twips, then to 600 pixels.
  const Integer Page = std::max<Integer>(0, PageWidth);
  const Int64 Limit = std::min<Int64>((Int64(Page) + 1) * TwipsPerInch / std::max(Dpi, 1) + TwipsPerInch,
                                      std::numeric_limits<Integer>::max());
  const Integer Pixels = MulDiv(Integer(std::clamp(Twips, -Limit, Limit)), Dpi, TwipsPerInch);
  return std::clamp(Pixels, -Page, Page);
}

// Registered on the first call; the id is kept for later ones.
Word richTextFormat() {
  static const Word Format = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  return Format;
}

// One attribute of a format and the mask bit that names it. Merging and
// comparing walk the same list, so they cannot disagree on a bit.
template <class Format, class Field>
struct TMaskedField {
  DWORD Bit;
  Field Format::*Member;
};

// Expands to one test per field: a field whose bit is in Mask comes from With, the others stay as
// in Base. Base is taken by value, so the caller's format is untouched.
template <class Format, class... Fields>
Format mergedFields(Format Base, DWORD Mask, const Format& With, TMaskedField<Format, Fields>... Bits) {
  ((Mask & Bits.Bit ? void(Base.*Bits.Member = With.*Bits.Member) : void()), ...);
  return Base;
}

// The mask bits of the fields in which A and B agree.
template <class Format, class... Fields>
DWORD sameFields(const Format& A, const Format& B, TMaskedField<Format, Fields>... Bits) {
  // A bit is set only for a field that agrees: two bold formats of different size give CFM_BOLD
  // but not CFM_SIZE.
  DWORD Mask = 0;
  ((A.*Bits.Member == B.*Bits.Member ? void(Mask |= Bits.Bit) : void()), ...);
  return Mask;
}

// Hands V the whole list in one call. A field added here reaches both merged and sameChar.
template <class Visit>
auto withCharFields(Visit V) {
  using F = TRichCharFormat;
  return V(TMaskedField<F, bool>{CFM_BOLD, &F::Bold}, TMaskedField<F, bool>{CFM_ITALIC, &F::Italic},
           TMaskedField<F, bool>{CFM_UNDERLINE, &F::Underline}, TMaskedField<F, bool>{CFM_STRIKEOUT, &F::StrikeOut},
           TMaskedField<F, decltype(F::FontName)>{CFM_FACE, &F::FontName},
           TMaskedField<F, decltype(F::Color)>{CFM_COLOR, &F::Color},
           TMaskedField<F, decltype(F::HalfPoints)>{CFM_SIZE, &F::HalfPoints});
}

// FirstIndent counts from LeftIndent, not from the page edge, as indentPixels adds the two. Runs
// is not in the list, so a merge leaves the base paragraph's runs alone.
template <class Visit>
auto withParaFields(Visit V) {
  using P = TRichParagraph;
  return V(TMaskedField<P, decltype(P::LeftIndent)>{PFM_STARTINDENT, &P::LeftIndent},
           TMaskedField<P, decltype(P::RightIndent)>{PFM_RIGHTINDENT, &P::RightIndent},
           TMaskedField<P, decltype(P::FirstIndent)>{PFM_OFFSET, &P::FirstIndent},
           TMaskedField<P, decltype(P::Alignment)>{PFM_ALIGNMENT, &P::Alignment},
           TMaskedField<P, decltype(P::Bullet)>{PFM_NUMBERING, &P::Bullet});
}

TRichCharFormat merged(const TRichCharFormat& Base, DWORD Mask, const TRichCharFormat& With) {
  TRichCharFormat F = withCharFields([&](auto... Bits) { return mergedFields(Base, Mask, With, Bits...); });
  // Keeps sizes between 1 and 1638 points; a size of 0 becomes 2 half points. Without CFM_SIZE in
  // the mask the base's size is not touched.
  if (Mask & CFM_SIZE) F.HalfPoints = std::clamp(F.HalfPoints, 2, 3276);
  return F;
}

DWORD sameChar(const TRichCharFormat& A, const TRichCharFormat& B) {
  return withCharFields([&](auto... Bits) { return sameFields(A, B, Bits...); });
}

TRichParagraph mergedPara(const TRichParagraph& Base, DWORD Mask, const TRichParagraph& With) {
  return withParaFields([&](auto... Bits) { return mergedFields(Base, Mask, With, Bits...); });
}

DWORD samePara(const TRichParagraph& A, const TRichParagraph& B) {
  return withParaFields([&](auto... Bits) { return sameFields(A, B, Bits...); });
}

TRichCharFormat formatOfFont(TFont* Font) {
  TRichCharFormat F;
  F.FontName = Font->Name();
  F.HalfPoints = Font->Size() * 2;
  F.Bold = Font->Style().Contains(fsBold);
  F.Italic = Font->Style().Contains(fsItalic);
  F.Underline = Font->Style().Contains(fsUnderline);
  F.StrikeOut = Font->Style().Contains(fsStrikeOut);
  F.Color = Font->Color();
  return F;
}

// A run's text as the memo keeps it: a CR or LF (which a hostile document
// can spell as \'0d) would end a paragraph the document does not have.
String runText(const TRichRun& Run) {
  String Text = Run.Text;
  // One character replaces one character, so the length stays that of Run.Text, which
  // documentUnits and flattenDocument count on.
  Text.replace(u'\r', u' ').replace(u'\n', u' ');
  return Text;
}

// The units of a document's text: its runs' characters and a CR LF
// between paragraphs.
qsizetype documentUnits(const TRichDocument& Doc) {
  // Three paragraphs with 15 characters between them make 15 + 2 * 2 = 19 units. An empty document
  // must not reach the subtraction.
  qsizetype Units = Doc.Paragraphs.empty() ? 0 : 2 * qsizetype(Doc.Paragraphs.size() - 1);
  for (const TRichParagraph& P : Doc.Paragraphs)
    for (const TRichRun& Run : P.Runs) Units += Run.Text.size();
  return Units;
}

// The document's text with paragraphs joined by CR LF.  Formats gets the
// format index of each unit: Intern's of its run's format, the previous
// unit's for a break, or Lead's for a break before any unit.  A run's format
// is interned once for all its units, so loading a long text costs one
// index a unit and no format copies.
template <class TIntern, class TLead>
String flattenDocument(const TRichDocument& Doc, TIntern Intern, TLead Lead, std::vector<std::uint32_t>& Formats) {
  String Text;
  Text.reserve(documentUnits(Doc));
  for (const TRichParagraph& P : Doc.Paragraphs) {
    // Comparing addresses finds the first paragraph, the one without a break before it.
    if (&P != &Doc.Paragraphs.front()) {
      Text += QStringLiteral("\r\n");
      // The conditional yields a copy of the index, so the inserted value does not refer into the
      // vector that is growing.
      Formats.insert(Formats.end(), 2, Formats.empty() ? Lead() : Formats.back());
    }
    for (const TRichRun& Run : P.Runs) {
      Text += runText(Run);
      Formats.insert(Formats.end(), size_t(Run.Text.size()), Intern(Run.Format));
    }
  }
  return Text;
}

// Also the number of the paragraph that holds position End: in "ab\r\ncd", End 4 gives 1.
Integer breaksBefore(const String& Text, qsizetype End) {
  return Integer(QStringView(Text).left(End).count(u'\n'));
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomRichEdit

const TMessageMap& TCustomRichEdit::MessageMap() {
  static const TMessageMap Map(TCustomMemo::MessageMap(), {
      {EM_SETCHARFORMAT, &TCustomRichEdit::EMSetCharFormat},
      {EM_GETCHARFORMAT, &TCustomRichEdit::EMGetCharFormat},
      {EM_SETPARAFORMAT, &TCustomRichEdit::EMSetParaFormat},
      {EM_GETPARAFORMAT, &TCustomRichEdit::EMGetParaFormat},
      {EM_SETEVENTMASK, &TCustomRichEdit::EMSetEventMask},
      {EM_GETEVENTMASK, &TCustomRichEdit::EMGetEventMask},
      {EM_EXLIMITTEXT, &TCustomRichEdit::EMExLimitText},
      {WM_COPY, &TCustomRichEdit::WMCopy},
      {WM_CUT, &TCustomRichEdit::WMCut},
      {WM_PASTE, &TCustomRichEdit::WMPaste},
  });
  return Map;
}

// An empty text still has one paragraph: FParagraphs holds one entry more than the text has line
// feeds, and the code that indexes it by paragraphOf relies on that.
TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner),
      FRichLines(new TRichEditStrings(this)),
      FSelAttributes(new TTextAttributes(this, atSelected)),
      FDefAttributes(new TTextAttributes(this, atDefaultText)),
      FParagraph(new TParaAttributes(this)),
      FEventMask(ENM_CHANGE | ENM_SELCHANGE),
      FParagraphs(1),
      FDefaultFormat(formatOfFont(Font())),
      FMeasureFont(new TFont) {}

TCustomRichEdit::~TCustomRichEdit() {
  FRichLines->Free();
  FSelAttributes->Free();
  FDefAttributes->Free();
  FParagraph->Free();
  FMeasureFont->Free();
}

// These setters copy the value into the control's own object; the pointer passed in is not kept.
void TCustomRichEdit::SetLines(TStrings* Value) { FRichLines->Assign(Value); }
void TCustomRichEdit::SetSelAttributes(TTextAttributes* Value) { FSelAttributes->Assign(Value); }
void TCustomRichEdit::SetDefAttributes(TTextAttributes* Value) { FDefAttributes->Assign(Value); }

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::CreateWnd() {
  TCustomMemo::CreateWnd();
  // A newly created window starts with both notifications on, whatever mask was set before.
  FEventMask = ENM_CHANGE | ENM_SELCHANGE;
}

void TCustomRichEdit::WndProc(TMessage& Message) {
  // Handled before the inherited code, so a layout it causes already uses the new default. Units
  // that have a format keep it. A line height of 0 means it must be measured again.
  if (Message.Msg == CM_FONTCHANGED) {
    FDefaultFormat = formatOfFont(Font());
    FLineHeight = 0;
  }
  TCustomMemo::WndProc(Message);
  // A message sent while the text changes may come back here before the
  // layout asked for the formats: typed text takes the insertion format
  // before a moved caret drops it.
  followText();
  const Integer Start = Buffer().SelStart(), End = Start + Buffer().SelLength();
  // Compared after every message, so each way of moving the caret is noticed here without a hook
  // of its own.
  if (Start == FSelStart && End == FSelEnd) return;
  FSelStart = Start;
  FSelEnd = End;
  // Dropped before the event fires, so a handler that asks for the attributes sees those at the
  // new place.
  FInsertFormat.reset();
  if (FEventMask & ENM_SELCHANGE) SelectionChange();
}

// ----- the model

void TCustomRichEdit::followText() {
  const String& New = Buffer().Text();
  // The buffer shares its text with the model until it changes it.
  if (New.constData() == FModelText.constData() && New.size() == FModelText.size()) return;
  // The old text is held until the end, as the comparison and both paragraph counts need it beside
  // the new one.
  const String Old = FModelText;
  FModelText = New;
  FBreaksValid = false;
  FLineHeight = 0;
  const qsizetype OldLength = Old.size(), NewLength = New.size(), Shorter = std::min(OldLength, NewLength);
  // The change is taken as one replaced stretch between a common start and a common end. From
  // "abcd" to "abXd" Prefix is 2, Suffix 1 and Inserted 1. Suffix may use only what Prefix left
  // over, or the two would overlap: from "aa" to "aaa" they are 2 and 0, with one unit inserted.
  qsizetype Prefix = 0, Suffix = 0;
  while (Prefix < Shorter && Old[Prefix] == New[Prefix]) ++Prefix;
  while (Suffix < Shorter - Prefix && Old[OldLength - 1 - Suffix] == New[NewLength - 1 - Suffix]) ++Suffix;
  const qsizetype Inserted = NewLength - Prefix - Suffix;

  std::vector<std::uint32_t> Formats(FCharFormats.begin(), FCharFormats.begin() + Prefix);
  Formats.reserve(size_t(NewLength));
  // Pasted formats are used only if they match the inserted stretch unit for unit; otherwise it is
  // formatted like typed text. A plain deletion also comes here, with nothing pending and nothing
  // inserted.
  if (FPendingInsert.size() == size_t(Inserted)) {
    Formats.insert(Formats.end(), FPendingInsert.begin(), FPendingInsert.end());
  } else {
    // Typed text takes the format chosen at the caret, else that of the unit before it, else that
    // of the unit after it, else the default.
    TRichCharFormat Format = FDefaultFormat;
    if (FInsertFormat)
      Format = *FInsertFormat;
    else if (Prefix > 0)
      Format = FFormats[FCharFormats[size_t(Prefix) - 1]];
    else if (Prefix < OldLength)
      Format = FFormats[FCharFormats[size_t(Prefix)]];
    Formats.insert(Formats.end(), size_t(Inserted), intern(Format));
  }
  Formats.insert(Formats.end(), FCharFormats.end() - Suffix, FCharFormats.end());
  FCharFormats = std::move(Formats);
  FPendingInsert.clear();

  // First is the paragraph where the change begins, OldLast and NewLast the ones where it ends in
  // the old and the new text. Splitting "ab" into "a\r\nb" gives 0, 0 and 1, so paragraph 0 is
  // written twice. Joining them again gives 0, 1 and 0: the joined paragraph keeps the first one's
  // format.
  const Integer First = breaksBefore(Old, Prefix), OldLast = breaksBefore(Old, OldLength - Suffix),
                NewLast = breaksBefore(New, NewLength - Suffix);
  std::vector<TParaFormat> Paragraphs(FParagraphs.begin(), FParagraphs.begin() + First);
  Paragraphs.insert(Paragraphs.end(), size_t(NewLast - First + 1), FParagraphs[size_t(First)]);
  Paragraphs.insert(Paragraphs.end(), FParagraphs.begin() + OldLast + 1, FParagraphs.end());
  FParagraphs = std::move(Paragraphs);
}

// Returns the index of an equal format, adding it when there is none. Entries are removed only by
// SetDocument, which rebuilds the indexes too, so a stored index stays valid in between.
std::uint32_t TCustomRichEdit::intern(const TRichCharFormat& Format) {
  const auto Found = std::find(FFormats.begin(), FFormats.end(), Format);
  if (Found != FFormats.end()) return std::uint32_t(Found - FFormats.begin());
  FFormats.push_back(Format);
  return std::uint32_t(FFormats.size() - 1);
}

// The reference points into FFormats and may dangle once intern adds an entry; copy the format if
// it has to outlive that.
const TRichCharFormat& TCustomRichEdit::formatAt(Integer Unit) const { return FFormats[FCharFormats[size_t(Unit)]]; }

TRichCharFormat TCustomRichEdit::insertionFormat() const {
  if (FInsertFormat) return *FInsertFormat;
  const Integer Caret = Buffer().SelStart();
  // Continues the text before the caret, so typing at the end of a bold word stays bold.
  if (Caret > 0) return formatAt(Caret - 1);
  return FModelText.isEmpty() ? FDefaultFormat : formatAt(0);
}

// Ascending positions of the line feeds, found once per text. Whoever changes FModelText must
// clear FBreaksValid.
const std::vector<Integer>& TCustomRichEdit::breaks() const {
  if (FBreaksValid) return FBreaks;
  FBreaks.clear();
  for (qsizetype At = FModelText.indexOf(u'\n'); At >= 0; At = FModelText.indexOf(u'\n', At + 1))
    FBreaks.push_back(Integer(At));
  FBreaksValid = true;
  return FBreaks;
}

Integer TCustomRichEdit::paragraphOf(Integer Pos) const {
  const std::vector<Integer>& B = breaks();
  // Counts the line feeds before Pos, so a line feed belongs to the paragraph it ends. In
  // "ab\r\ncd" the feed is at 3: position 3 is in paragraph 0, position 4 in paragraph 1.
  return Integer(std::lower_bound(B.begin(), B.end(), Pos) - B.begin());
}

Integer TCustomRichEdit::paragraphStart(Integer Paragraph) const {
  if (Paragraph == 0) return 0;
  assert(Paragraph <= Integer(breaks().size()) && "paragraphStart: no such paragraph");
  // The unit after the previous paragraph's line feed: paragraph 1 of "ab\r\ncd" starts at 4.
  return breaks()[size_t(Paragraph) - 1] + 1;
}

// Changes indexes only, unit by unit, so mixed text keeps the differences the mask does not name.
// Formats no unit uses any more stay in FFormats; lineHeight passes over them.
void TCustomRichEdit::applyCharFormat(Integer From, Integer To, DWORD Mask, const TRichCharFormat& Format) {
  for (Integer I = From; I < To; ++I) FCharFormats[size_t(I)] = intern(merged(formatAt(I), Mask, Format));
}

void TCustomRichEdit::formatsChanged() {
  FLineHeight = 0;
  layoutChanged();
}

TRichDocument TCustomRichEdit::Document() {
  followText();
  return documentOf(0, Integer(FModelText.size()));
}

TRichDocument TCustomRichEdit::SelectionDocument() {
  followText();
  return documentOf(Buffer().SelStart(), Buffer().SelStart() + Buffer().SelLength());
}

QByteArray TCustomRichEdit::DocumentRtf() {
  followText();
  // Borrowed run texts point into FModelText. That holds here because the document is used up
  // before the text can change; a document handed to a caller must own its text.
  return WriteRtf(documentOf(0, Integer(FModelText.size()), /*Borrowed=*/true));
}

TRichDocument TCustomRichEdit::documentOf(Integer From, Integer To, bool Borrowed) {
  TRichDocument Doc;
  const Integer First = paragraphOf(From), Last = paragraphOf(To);
  Doc.Paragraphs.reserve(size_t(Last - First + 1));
  // read through a view: the string's own [] would check for a copy to
  // detach at every char
  const QStringView Model(FModelText);
  // A paragraph's runs gather here and move into it at their final count:
  // its own array would grow, and allocate, several times.
  std::vector<TRichRun> Runs;
  // Interned formats are distinct, so runs split where the index changes.
  std::uint32_t RunFormat = 0;
  // Joins the stretch to the last run when the format index is the same, else starts a run.
  // Appending to a borrowed text makes Qt copy it first, so the model's characters are never
  // written.
  const auto addRun = [&](Integer Start, Integer End) {
    const std::uint32_t Format = FCharFormats[size_t(Start)];
    const QStringView Text = Model.mid(Start, End - Start);
    // a new run's text is made at its size, not grown from nothing
    if (Runs.empty() || RunFormat != Format)
      Runs.push_back({FFormats[Format], Borrowed ? String::fromRawData(Text.data(), Text.size()) : Text.toString()});
    else
      Runs.back().Text.append(Text);
    RunFormat = Format;
  };
  for (Integer Para = First; Para <= Last; ++Para) {
    // The paragraph's units before its line feed; a CR is in no run.
    const Integer End = Para < Last ? breaks()[size_t(Para)] : To;
    // Skips each CR and cuts the text between them wherever the format index changes. A first
    // paragraph entered in its middle starts at From.
    for (Integer I = std::max(From, paragraphStart(Para)); I < End;) {
      qsizetype Cr = Model.left(End).indexOf(u'\r', I);
      if (Cr < 0) Cr = End;
      while (I < Cr) {
        Integer RunEnd = I + 1;
        while (RunEnd < Cr && FCharFormats[size_t(RunEnd)] == FCharFormats[size_t(I)]) ++RunEnd;
        addRun(I, RunEnd);
        I = RunEnd;
      }
      I = Integer(Cr) + 1;
    }
    // The stored paragraph carries formats but no runs, so its runs are filled in here.
    Doc.Paragraphs.push_back(FParagraphs[size_t(Para)]);
    Doc.Paragraphs.back().Runs.assign(std::make_move_iterator(Runs.begin()), std::make_move_iterator(Runs.end()));
    Runs.clear();
  }
  return Doc;
}

void TCustomRichEdit::SetDocument(const TRichDocument& Value) {
  const qsizetype Units = documentUnits(Value);
  // Checked before anything changes, so a document that is too long leaves the present text and
  // formats as they were.
  if (MaxLength() > 0 && Units > MaxLength())
    throw EOutOfResources(QStringLiteral("The text exceeds the rich edit's limit of %1 characters").arg(MaxLength()));
  std::vector<TParaFormat> Paragraphs;
  Paragraphs.reserve(Value.Paragraphs.size());
  for (const TRichParagraph& P : Value.Paragraphs) {
    TParaFormat Para = P;
    // The text goes into the model below; keeping the runs here would store it twice.
    Para.Runs.clear();
    Paragraphs.push_back(std::move(Para));
  }
  // Even an empty document needs its one paragraph.
  if (Paragraphs.empty()) Paragraphs.emplace_back();
  // The old indexes go together with the table they point into.
  FFormats.clear();
  FCharFormats.clear();
  FCharFormats.reserve(size_t(Units));
  const String Text = flattenDocument(
      Value, [this](const TRichCharFormat& F) { return intern(F); }, [this] { return intern(FDefaultFormat); },
      FCharFormats);
  FParagraphs = std::move(Paragraphs);
  // The model is complete before the buffer gets the text. The followText that comes after then
  // compares equal texts, finds nothing inserted and keeps the formats set here.
  FModelText = Text;
  FBreaksValid = false;
  FInsertFormat.reset();
  // Setting the text lays the view out again, with the new formats' height.
  FLineHeight = 0;
  Perform(WM_SETTEXT, 0, LPARAM(Text.utf16()));
}

// ----- messages

void TCustomRichEdit::EMSetCharFormat(TMessage& Message) {
  const auto* Request = reinterpret_cast<const TCharFormatRequest*>(Message.LParam);
  Message.Result = 0;
  if (!Request) return;
  followText();
  Message.Result = 1;
  if (Message.WParam == SCF_DEFAULT) {
    // The default serves empty text and a caret with nothing around it; units that have a format
    // are not changed.
    FDefaultFormat = merged(FDefaultFormat, Request->Mask, Request->Format);
    return;
  }
  Integer From = Buffer().SelStart(), To = From + Buffer().SelLength();
  if (Message.WParam & SCF_ALL) {
    From = 0;
    To = Integer(FModelText.size());
  } else if (From == To) {
    // The insertion format lasts until the caret moves from here.
    FSelStart = FSelEnd = From;
    // WndProc compares the selection after this message and would drop the insertion format if
    // FSelStart and FSelEnd were stale. Merging onto insertionFormat() lets requests add up: bold,
    // then italic, gives both.
    FInsertFormat = merged(insertionFormat(), Request->Mask, Request->Format);
    return;
  }
  applyCharFormat(From, To, Request->Mask, Request->Format);
  FModified = true;
  formatsChanged();
  TCustomEdit::notifyChange();
}

void TCustomRichEdit::EMGetCharFormat(TMessage& Message) {
  auto* Request = reinterpret_cast<TCharFormatRequest*>(Message.LParam);
  if (!Request) return;
  followText();
  const Integer From = Buffer().SelStart(), To = From + Buffer().SelLength();
  // Starts with every bit and loses those on which a later unit differs from the first. The values
  // are the first unit's: for a bold and a plain unit Format says bold, but CFM_BOLD is missing
  // from Mask.
  Request->Mask = CFM_ALL;
  if (Message.WParam == SCF_DEFAULT) {
    Request->Format = FDefaultFormat;
  } else if (From == To) {
    Request->Format = insertionFormat();
  } else {
    Request->Format = formatAt(From);
    for (Integer I = From + 1; I < To; ++I) Request->Mask &= sameChar(Request->Format, formatAt(I));
  }
}

void TCustomRichEdit::EMSetParaFormat(TMessage& Message) {
  const auto* Request = reinterpret_cast<const TParaFormatRequest*>(Message.LParam);
  Message.Result = 0;
  if (!Request) return;
  followText();
  const Integer From = Buffer().SelStart();
  // The paragraph in which the selection ends is included even if the selection stops at its very
  // start: 0 to 4 in "ab\r\ncd" covers both. A mere caret covers the paragraph it stands in.
  const Integer Last = paragraphOf(From + Buffer().SelLength());
  for (Integer P = paragraphOf(From); P <= Last; ++P)
    FParagraphs[size_t(P)] = mergedPara(FParagraphs[size_t(P)], Request->Mask, Request->Format);
  FModified = true;
  formatsChanged();
  TCustomEdit::notifyChange();
  Message.Result = 1;
}

void TCustomRichEdit::EMGetParaFormat(TMessage& Message) {
  auto* Request = reinterpret_cast<TParaFormatRequest*>(Message.LParam);
  if (!Request) return;
  followText();
  const Integer From = Buffer().SelStart();
  const Integer First = paragraphOf(From), Last = paragraphOf(From + Buffer().SelLength());
  Request->Format = FParagraphs[size_t(First)];
  // As with characters, the values are the first paragraph's and Mask keeps only what all the
  // selected ones share.
  Request->Mask = PFM_ALL;
  for (Integer P = First + 1; P <= Last; ++P) Request->Mask &= samePara(Request->Format, FParagraphs[size_t(P)]);
}

void TCustomRichEdit::EMSetEventMask(TMessage& Message) {
  // Returns the mask in force until now, so a caller can switch events off and restore them later.
  Message.Result = LRESULT(FEventMask);
  FEventMask = DWORD(Message.LParam);
}

void TCustomRichEdit::EMGetEventMask(TMessage& Message) { Message.Result = LRESULT(FEventMask); }

void TCustomRichEdit::EMExLimitText(TMessage& Message) { SetMaxLength(Integer(Message.LParam)); }

void TCustomRichEdit::WMCopy(TMessage&) {
  // With nothing selected the clipboard keeps what it has.
  if (Buffer().SelLength() == 0) return;
  TClipboard* Board = Clipboard();
  // Both forms are placed within one Open and Close, so a receiver can choose between formatted
  // and plain text.
  Board->Open();
  Board->SetAsHandle(richTextFormat(), WriteRtf(SelectionDocument()));
  Board->SetAsText(Buffer().SelText());
  Board->Close();
}

void TCustomRichEdit::WMCut(TMessage& Message) {
  if (Buffer().SelLength() == 0 || ReadOnly() || !EditCanModify()) return;
  // Copied first, while the selection still exists.
  WMCopy(Message);
  ReplaceSelection(String());
}

void TCustomRichEdit::WMPaste(TMessage& Message) {
  // Formatted text is preferred; without it the plain text paste of the base class does the work.
  if (!Clipboard()->HasFormat(richTextFormat())) {
    TCustomEdit::WMPaste(Message);
    return;
  }
  const TRichDocument Pasted = ReadRtf(Clipboard()->GetAsHandle(richTextFormat()));
  std::vector<std::uint32_t> Formats;
  // Interning may add formats that end up unused if the insertion is refused; lineHeight skips
  // those.
  const String Text = flattenDocument(
      Pasted, [this](const TRichCharFormat& F) { return intern(F); }, [this] { return intern(insertionFormat()); },
      Formats);
  // Earlier changes are taken in first, or they would be compared together with the paste and
  // could use up the pending formats.
  followText();
  FPendingInsert = std::move(Formats);
  ReplaceSelection(Text);
  // Cleared here too in case nothing was inserted, so that later typing of the same length cannot
  // pick these formats up.
  FPendingInsert.clear();
}

void TCustomRichEdit::notifyChange() {
  // Formats are brought in step before the event, so an OnChange handler reads formats that fit
  // the new text, and also when the mask keeps the event back.
  followText();
  if (FEventMask & ENM_CHANGE) TCustomEdit::notifyChange();
}

// ----- layout and painting

void TCustomRichEdit::selectFont(TFont* Font, const TRichCharFormat& Format) const {
  Font->SetName(Format.FontName);
  // A negative height asks for the character height without the internal leading: 24 half points
  // at 96 dpi give -16.
  Font->SetHeight(-MulDiv(Format.HalfPoints, Font->PixelsPerInch(), HalfPointsPerInch));
  TFontStyles Style;
  if (Format.Bold) Style.Include(fsBold);
  if (Format.Italic) Style.Include(fsItalic);
  if (Format.Underline) Style.Include(fsUnderline);
  if (Format.StrikeOut) Style.Include(fsStrikeOut);
  Font->SetStyle(Style);
  // clDefault stands for the colour of the control's own font.
  Font->SetColor(Format.Color == clDefault ? this->Font()->Color() : Format.Color);
}

// One height serves all lines: that of the tallest font in use, the default font included. The
// result is kept until FLineHeight is set back to 0.
Integer TCustomRichEdit::lineHeight() {
  followText();
  if (FLineHeight > 0) return FLineHeight;
  std::vector<bool> Used(FFormats.size(), false);
  // Only formats some unit refers to are measured, so a large font that was replaced no longer
  // stretches the lines.
  for (std::uint32_t F : FCharFormats) Used[F] = true;
  selectFont(FMeasureFont, FDefaultFormat);
  FLineHeight = TFontMeasurer(FMeasureFont).Metrics().Height;
  for (size_t F = 0; F < FFormats.size(); ++F) {
    if (!Used[F]) continue;
    selectFont(FMeasureFont, FFormats[F]);
    FLineHeight = std::max(FLineHeight, TFontMeasurer(FMeasureFont).Metrics().Height);
  }
  // Never 0, because 0 means not measured.
  FLineHeight = std::max<Integer>(1, FLineHeight);
  return FLineHeight;
}

Integer TCustomRichEdit::indentPixels(const TParaFormat& Para, bool FirstLine, Integer PageWidth) const {
  const Integer Left = IndentOnPage(Para.LeftIndent, ScreenDpi, PageWidth);
  if (!FirstLine) return std::max<Integer>(0, Left);
  // Added as Int64, since the sum of two indents from a document may not fit an Integer. With
  // LeftIndent 720 and FirstIndent -360 the first line starts at 24 pixels and the others at 48. A
  // bullet then needs 24 + 15 = 39, less than 48, so its text starts at 48 too.
  const Integer First = IndentOnPage(Int64(Para.LeftIndent) + Para.FirstIndent, ScreenDpi, PageWidth);
  return std::max<Integer>(0, Para.Bullet ? std::max(Left, First + BulletRoom) : First);
}

std::vector<Integer> TCustomRichEdit::lineOffsets(TEditLine Line) {
  followText();
  const Integer Para = paragraphOf(Line.Start);
  const TParaFormat& P = FParagraphs[size_t(Para)];
  // Entry K is the left edge of unit K and the extra last entry is the line's end, so unit K spans
  // Offsets[K] to Offsets[K + 1].
  std::vector<Integer> Offsets(size_t(Line.Length) + 1);
  const Integer PageWidth = FormatRect().Width();
  Integer X = indentPixels(P, Line.Start == paragraphStart(Para), PageWidth);
  std::vector<Integer> Segment;
  for (Integer I = 0; I < Line.Length;) {
    const std::uint32_t F = FCharFormats[size_t(Line.Start + I)];
    Integer End = I + 1;
    while (End < Line.Length && FCharFormats[size_t(Line.Start + End)] == F) ++End;
    selectFont(FMeasureFont, FFormats[F]);
    const TFontMeasurer M(FMeasureFont);
    // Each stretch of one format is measured on its own from 0 and then moved by X; the last entry
    // of Segment is the stretch's width.
    TEditBuffer::LineOffsets(QStringView(FModelText).mid(Line.Start + I, End - I), M, M.TabWidth(), Segment);
    for (Integer K = 0; K < End - I; ++K) Offsets[size_t(I + K)] = X + Segment[size_t(K)];
    X += Segment.back();
    I = End;
  }
  Offsets.back() = X;
  // One pixel at the right edge is left out of the room. In 301 pixels without a right indent, a
  // line ending at 100 moves 200 to the right, or 100 when centred. A line that fills its room is
  // not moved.
  const Integer Room = PageWidth - 1 - IndentOnPage(P.RightIndent, ScreenDpi, PageWidth);
  Integer Shift = 0;
  if (X < Room && P.Alignment == TRichAlignment::Right) Shift = Room - X;
  if (X < Room && P.Alignment == TRichAlignment::Center) Shift = (Room - X) / 2;
  if (Shift)
    for (Integer& O : Offsets) O += Shift;
  return Offsets;
}

void TCustomRichEdit::paint() {
  followText();
  TCanvas* C = FCanvas;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  const TRect R = FormatRect();
  const HDC DC = C->Handle();
  // Paired with RestoreDC at the end, which takes the clip rectangle off again.
  const int Saved = SaveDC(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  const std::vector<TEditLine>& L = lines();
  const Integer Height = lineHeight(), Top = Integer(Perform(EM_GETFIRSTVISIBLELINE, 0, 0));
  const bool ShowSelection = Buffer().SelLength() > 0 && (Focused() || !HideSelection());
  const Integer SelFrom = Buffer().SelStart(), SelTo = SelFrom + Buffer().SelLength();
  for (Integer Line = Top; Line < Integer(L.size()); ++Line) {
    const Integer Y = R.Top + (Line - Top) * Height;
    if (Y >= R.Bottom) break;
    const TEditLine& Of = L[size_t(Line)];
    const std::vector<Integer> Offsets = lineOffsets(Of);
    const Integer X = lineLeft(Offsets.back());
    // The selection as units of this line: for a line from 10 with length 5, a selection of 12 to
    // 30 gives 2 and 5. Lines outside the selection get A equal to B, and no highlight.
    const Integer A = ShowSelection ? std::clamp(SelFrom - Of.Start, 0, Of.Length) : 0;
    const Integer B = ShowSelection ? std::clamp(SelTo - Of.Start, 0, Of.Length) : 0;
    if (A < B) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(clHighlight);
      C->FillRect(Rect(X + Offsets[size_t(A)], Y, X + Offsets[size_t(B)], Y + Height));
    }
    const QStringView Text = QStringView(FModelText).mid(Of.Start, Of.Length);
    const Integer Para = paragraphOf(Of.Start);
    // Only the first line of a paragraph has the bullet, not its wrapped ones, and an empty line
    // shows none.
    if (FParagraphs[size_t(Para)].Bullet && Of.Start == paragraphStart(Para) && Of.Length > 0) {
      selectFont(C->Font(), formatAt(Of.Start));
      C->Brush()->SetStyle(bsClear);
      // Stands in the room indentPixels kept free before the first unit, in the format of that
      // unit.
      C->TextOut(X + Offsets[0] - BulletRoom, Y + Height - C->TextHeight(String(BulletChar)), String(BulletChar));
    }
    for (Integer I = 0; I < Of.Length;) {
      const std::uint32_t F = FCharFormats[size_t(Of.Start + I)];
      Integer End = I + 1;
      while (End < Of.Length && FCharFormats[size_t(Of.Start + End)] == F) ++End;
      selectFont(C->Font(), FFormats[F]);
      // The top at which text of this font is drawn so that its bottom meets the line's bottom;
      // fonts of different height thus share a lower edge.
      const Integer Baseline = Y + Height - C->TextHeight(QStringLiteral("Ag"));
      const TColor Ink = Enabled() ? C->Font()->Color() : TColor(clGrayText);
      // The selected part of the run in the highlight text colour.
      const Integer From = std::clamp(A, I, End), To = std::clamp(B, I, End);
      // The run is drawn as three parts, before, inside and after the selection. For a run 0 to 10
      // and a selection 3 to 6 they are 0 to 3, 3 to 6 and 6 to 10. All take their places from the
      // same Offsets, so selecting moves no text.
      C->Font()->SetColor(Ink);
      drawRun(Text, Offsets, I, From, X, Baseline);
      C->Font()->SetColor(clHighlightText);
      drawRun(Text, Offsets, From, To, X, Baseline);
      C->Font()->SetColor(Ink);
      drawRun(Text, Offsets, To, End, X, Baseline);
      I = End;
    }
  }
  // Painted last, over text and highlight, and inside the clip rectangle.
  if (Focused() && ui_detail::CaretShownIn(Handle())) {
    const TPoint P = caretPoint(Buffer().Caret());
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Font()->Color());
    C->FillRect(Rect(P.X, P.Y, P.X + 1, P.Y + Height));
  }
  RestoreDC(DC, Saved);
}

// ---------------------------------------------------------------------------
// TRichEdit

void TRichEdit::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("BorderStyle", &TRichEdit::BorderStyle, &TRichEdit::SetBorderStyle).Default(bsSingle);
  Props.Add("Color", &TRichEdit::Color, &TRichEdit::SetColor);
  Props.Add("HideSelection", &TRichEdit::HideSelection, &TRichEdit::SetHideSelection).Default(true);
  Props.Add("MaxLength", &TRichEdit::MaxLength, &TRichEdit::SetMaxLength).Default(0);
  Props.Add("PlainText", &TRichEdit::PlainText, &TRichEdit::SetPlainText).Default(false);
  Props.Add("ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly).Default(false);
  Props.Add("ScrollBars", &TRichEdit::ScrollBars, &TRichEdit::SetScrollBars).Default(ssNone);
  Props.Add("WantReturns", &TRichEdit::WantReturns, &TRichEdit::SetWantReturns).Default(true);
  Props.Add("WantTabs", &TRichEdit::WantTabs, &TRichEdit::SetWantTabs).Default(false);
  Props.Add("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap).Default(true);
}

// ---------------------------------------------------------------------------
// TTextAttributes

TTextAttributes::TTextAttributes(TCustomRichEdit* RichEdit, TAttributeType Type) : FRichEdit(RichEdit), FType(Type) {}

// Asks by message, so selection, insertion format and default are all resolved in EMGetCharFormat.
// For mixed text this gives the first unit's values, as the returned mask is not looked at.
TRichCharFormat TTextAttributes::get() {
  TCharFormatRequest Request;
  FRichEdit->Perform(EM_GETCHARFORMAT, FType == atDefaultText ? SCF_DEFAULT : SCF_SELECTION, LPARAM(&Request));
  return Request.Format;
}

// Fields outside Mask are ignored by the receiver; a setter can therefore fill one field of a
// fresh format and leave the rest.
void TTextAttributes::set(DWORD Mask, const TRichCharFormat& Format) {
  TCharFormatRequest Request{Mask, Format};
  FRichEdit->Perform(EM_SETCHARFORMAT, FType == atDefaultText ? SCF_DEFAULT : SCF_SELECTION, LPARAM(&Request));
}

// A font or another attributes object replaces every attribute at once; any other source goes to
// the inherited Assign.
void TTextAttributes::Assign(TPersistent* Source) {
  if (auto* Font = dynamic_cast<TFont*>(Source)) {
    set(CFM_ALL, formatOfFont(Font));
  } else if (auto* Attributes = dynamic_cast<TTextAttributes*>(Source)) {
    set(CFM_ALL, Attributes->get());
  } else {
    TPersistent::Assign(Source);
  }
}

void TTextAttributes::AssignTo(TPersistent* Dest) {
  auto* Font = dynamic_cast<TFont*>(Dest);
  if (!Font) {
    TPersistent::AssignTo(Dest);
    return;
  }
  const TRichCharFormat F = get();
  Font->SetName(F.FontName);
  // A font takes whole points here: 21 half points become 10.
  Font->SetSize(F.HalfPoints / 2);
  Font->SetStyle(Style());
  // A font cannot look up the control's colour, so the default becomes the window text colour.
  Font->SetColor(F.Color == clDefault ? clWindowText : F.Color);
}

String TTextAttributes::Name() { return get().FontName; }

void TTextAttributes::SetName(const String& Value) {
  TRichCharFormat F;
  F.FontName = Value;
  set(CFM_FACE, F);
}

// Half a point is dropped in reading, so writing back the size just read can change the text.
Integer TTextAttributes::Size() { return get().HalfPoints / 2; }

void TTextAttributes::SetSize(Integer Value) {
  TRichCharFormat F;
  F.HalfPoints = Value * 2;
  set(CFM_SIZE, F);
}

// Queries once and builds the set from that one answer.
TFontStyles TTextAttributes::Style() {
  const TRichCharFormat F = get();
  TFontStyles Result;
  if (F.Bold) Result.Include(fsBold);
  if (F.Italic) Result.Include(fsItalic);
  if (F.Underline) Result.Include(fsUnderline);
  if (F.StrikeOut) Result.Include(fsStrikeOut);
  return Result;
}

// All four bits are sent, so a style missing from Value is switched off and not left as it was.
void TTextAttributes::SetStyle(TFontStyles Value) {
  TRichCharFormat F;
  F.Bold = Value.Contains(fsBold);
  F.Italic = Value.Contains(fsItalic);
  F.Underline = Value.Contains(fsUnderline);
  F.StrikeOut = Value.Contains(fsStrikeOut);
  set(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT, F);
}

TColor TTextAttributes::Color() { return get().Color; }

void TTextAttributes::SetColor(TColor Value) {
  TRichCharFormat F;
  F.Color = Value;
  set(CFM_COLOR, F);
}

// ---------------------------------------------------------------------------
// TParaAttributes

TRichParagraph TParaAttributes::get() {
  // The answer holds the values of the first selected paragraph, even where the others differ.
  TParaFormatRequest Request;
  FRichEdit->Perform(EM_GETPARAFORMAT, 0, LPARAM(&Request));
  return Request.Format;
}

void TParaAttributes::set(DWORD Mask, const TRichParagraph& Format) {
  TParaFormatRequest Request{Mask, Format};
  FRichEdit->Perform(EM_SETPARAFORMAT, 0, LPARAM(&Request));
}

void TParaAttributes::Assign(TPersistent* Source) {
  auto* From = dynamic_cast<TParaAttributes*>(Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  set(PFM_ALL, From->get());
}

TAlignment TParaAttributes::Alignment() {
  switch (get().Alignment) {
    case TRichAlignment::Right: return taRightJustify;
    case TRichAlignment::Center: return taCenter;
    // Whatever is neither right nor centred is reported as left.
    default: return taLeftJustify;
  }
}

void TParaAttributes::SetAlignment(TAlignment Value) {
  TRichParagraph P;
  P.Alignment = Value == taRightJustify ? TRichAlignment::Right
                : Value == taCenter     ? TRichAlignment::Center
                                        : TRichAlignment::Left;
  set(PFM_ALIGNMENT, P);
}

// Whole points only: at 20 twips to the point, 50 twips read as 2.
Integer TParaAttributes::FirstIndent() { return get().FirstIndent / TwipsPerPoint; }

// Relative to the left indent; a negative value makes the first line hang out to the left.
void TParaAttributes::SetFirstIndent(Integer Value) {
  TRichParagraph P;
  P.FirstIndent = Value * TwipsPerPoint;
  set(PFM_OFFSET, P);
}

Integer TParaAttributes::LeftIndent() { return get().LeftIndent / TwipsPerPoint; }

void TParaAttributes::SetLeftIndent(Integer Value) {
  TRichParagraph P;
  P.LeftIndent = Value * TwipsPerPoint;
  set(PFM_STARTINDENT, P);
}

// The getters for the indents each send their own query, so a change of selection between two of
// them mixes paragraphs.
Integer TParaAttributes::RightIndent() { return get().RightIndent / TwipsPerPoint; }

void TParaAttributes::SetRightIndent(Integer Value) {
  TRichParagraph P;
  P.RightIndent = Value * TwipsPerPoint;
  set(PFM_RIGHTINDENT, P);
}

TNumberingStyle TParaAttributes::Numbering() { return get().Bullet ? nsBullet : nsNone; }

void TParaAttributes::SetNumbering(TNumberingStyle Value) {
  TRichParagraph P;
  P.Bullet = Value == nsBullet;
  set(PFM_NUMBERING, P);
}

// ---------------------------------------------------------------------------
// TRichEditStrings

void TRichEditStrings::LoadFromStream(TStream* Stream, TEncoding* Encoding) {
  // Reads from the stream's position, not its start, up to the end.
  const TBytes Bytes = Stream->ReadBytes(Stream->Size() - Stream->Position());
  const QByteArray Raw(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
  // The content decides, not a file name: text that looks like RTF is parsed unless PlainText is
  // set, and Encoding is then not used.
  if (!FRichEdit->PlainText() && IsRtfText(Raw)) {
    FRichEdit->SetDocument(ReadRtf(Raw));
    return;
  }
  // The result is the number of leading bytes that mark the encoding; they are skipped below and
  // never become text.
  const int Preamble = TEncoding::GetBufferEncoding(Bytes, Encoding);
  TCharFormatRequest Default;
  // Plain text has no formats of its own, so all of it gets the control's default.
  FRichEdit->Perform(EM_GETCHARFORMAT, SCF_DEFAULT, LPARAM(&Default));
  FRichEdit->SetDocument(PlainTextToRichDocument(
      Encoding->GetString(Bytes.data() + Preamble, int(Bytes.size()) - Preamble), Default.Format));
}

void TRichEditStrings::SaveToStream(TStream* Stream, TEncoding* Encoding) {
  if (FRichEdit->PlainText()) {
    TMemoStrings::SaveToStream(Stream, Encoding);
    return;
  }
  // RTF is written as it comes from the writer; Encoding applies to plain text only.
  const QByteArray Rtf = FRichEdit->DocumentRtf();
  Stream->WriteBuffer(Rtf.constData(), Rtf.size());
}

// ---------------------------------------------------------------------------
// printing

namespace {

// Lays paragraphs out on the printer's pages and draws them.  Lengths are
// device pixels at Dpi.
class TPageLayout {
public:
  using TSelectFont = std::function<void(TFont*, const TRichCharFormat&)>;

  // Resolution and page size are read once, so the printer's settings must stay the same while the
  // object is used.
  TPageLayout(TPrinter* Printer, TSelectFont SelectFont)
      : FPrinter(Printer), FCanvas(Printer->Canvas()), FSelect(std::move(SelectFont)),
        FDpi(GetDeviceCaps(Printer->Handle(), LOGPIXELSX)), FPageWidth(Printer->PageWidth()),
        FPageHeight(Printer->PageHeight()) {}

  // Splits the runs into words, breaks them into lines and draws each line as it fills. Pieces
  // keep pointers to formats inside Para, so Para must stay in place during the call; by its end
  // no piece is left. The place on the page carries over to the next paragraph.
  void Paragraph(const TRichParagraph& Para, const TRichCharFormat& EmptyFormat) {
    FPara = &Para;
    FFirstLine = true;
    startLine();
    bool Any = false;
    for (const TRichRun& Run : Para.Runs) {
      for (Char C : Run.Text) {
        Any = true;
        // A vertical tab breaks the line inside the paragraph, so the next line gets no bullet and
        // no first line indent.
        if (C == u'\v') {
          endWord();
          endLine(Run.Format);
        } else if (C == u'\t') {
          endWord();
          placeTab(Run.Format);
        } else {
          addToWord(Run.Format, C);
          // A space belongs to the word before it, so a wrapped line does not begin with it.
          if (C == u' ') endWord();
        }
      }
    }
    endWord();
    // An empty paragraph still takes a line, while one that ends in a vertical tab gets no second,
    // blank one.
    if (!Any || !FLine.empty()) endLine(Para.Runs.empty() ? EmptyFormat : Para.Runs.back().Format);
  }

private:
  // Text of one format placed at X from the line's left.
  struct TPiece {
    const TRichCharFormat* Format;
    String Text;
    Integer X = 0;
    Integer Width = 0;
  };

  Integer pixels(Integer Twips) const { return MulDiv(Twips, FDpi, TwipsPerInch); }

  void useFont(const TRichCharFormat& Format) {
    FSelect(FCanvas->Font(), Format);
    // Replaces the height FSelect chose with one at the printer's resolution: 24 half points at
    // 600 dpi are 100 pixels high.
    FCanvas->Font()->SetHeight(-MulDiv(Format.HalfPoints, FDpi, HalfPointsPerInch));
  }
  Integer width(const TRichCharFormat& Format, const String& Text) {
    useFont(Format);
    return FCanvas->TextWidth(Text);
  }
  Integer height(const TRichCharFormat& Format) {
    useFont(Format);
    return FCanvas->TextHeight(QStringLiteral("Ag"));
  }

  // Where the current line starts: its indent, past the bullet on a first
  // line.
  Integer lineLeft() const {
    // The rules of indentPixels at the printer's resolution; there the bullet's room of 15 screen
    // pixels becomes 94 at 600 dpi.
    const Integer Left = IndentOnPage(FPara->LeftIndent, FDpi, FPageWidth);
    if (!FFirstLine) return std::max<Integer>(0, Left);
    const Integer First = IndentOnPage(Int64(FPara->LeftIndent) + FPara->FirstIndent, FDpi, FPageWidth);
    return std::max<Integer>(0, FPara->Bullet ? std::max(Left, First + MulDiv(BulletRoom, FDpi, 96)) : First);
  }
  // The width the current line may fill.
  Integer lineRoom() const {
    // A negative right indent counts as none, and at least one pixel of room remains however large
    // the indents are.
    const Integer Right = std::max<Integer>(0, IndentOnPage(FPara->RightIndent, FDpi, FPageWidth));
    return std::max<Integer>(1, FPageWidth - lineLeft() - Right);
  }

  void startLine() {
    FLine.clear();
    FX = 0;
  }

  void addToWord(const TRichCharFormat& Format, Char C) {
    // A word may change format in its middle; it then has several pieces but is still placed as
    // one.
    if (FWord.empty() || !(*FWord.back().Format == Format)) FWord.push_back({&Format, String()});
    FWord.back().Text.append(C);
  }

  // Places the word on this line, or the next, or cut over lines when it is
  // wider than a whole line.
  void endWord() {
    if (FWord.empty()) return;
    Integer Width = 0;
    for (TPiece& P : FWord) {
      P.Width = width(*P.Format, P.Text);
      Width += P.Width;
    }
    // The space that ends a word may hang past the right edge.
    const TPiece& Last = FWord.back();
    // With room for 100 and 60 used, a word of 44 that ends in a space of 4 still fits, as only 40
    // of it are inked.
    const Integer Inked = Last.Text.endsWith(u' ') ? Width - width(*Last.Format, QStringLiteral(" ")) : Width;
    // Ending the line can change the indent, so lineRoom is asked again below for the line the
    // word really goes on.
    if (FX + Inked > lineRoom() && !FLine.empty()) endLine(*FWord.front().Format);
    if (Inked > lineRoom()) {
      cutWord();
    } else {
      for (TPiece& P : FWord) {
        P.X = FX;
        FX += P.Width;
        FLine.push_back(std::move(P));
      }
    }
    FWord.clear();
  }

  // A word wider than a line: as many characters to a line as fit, one at
  // least.
  void cutWord() {
    for (const TPiece& P : FWord) {
      for (Char C : P.Text) {
        const Integer W = width(*P.Format, String(C));
        // The test for an empty line puts at least one character on each line, so a character
        // wider than the room cannot loop for ever.
        if (FX + W > lineRoom() && !FLine.empty()) endLine(*P.Format);
        // Starts a new piece on a new line, at a change of format, or where the last piece does
        // not end at FX.
        if (FLine.empty() || !(*FLine.back().Format == *P.Format) || FLine.back().X + FLine.back().Width != FX)
          FLine.push_back({P.Format, String(), FX, 0});
        FLine.back().Text.append(C);
        FLine.back().Width += W;
        FX += W;
      }
    }
  }

  // A tab moves to the next stop of the default half-inch grid.
  void placeTab(const TRichCharFormat& Format) {
    const Integer Stop = pixels(TwipsPerInch / 2);
    // The next stop strictly after FX: with stops every 300 pixels, 310 goes to 600, and so does
    // 300.
    const Integer Next = (FX / Stop + 1) * Stop;
    // A tab that would pass the right edge only ends the line; no gap is carried to the next one.
    if (Next > lineRoom() && !FLine.empty()) {
      endLine(Format);
      return;
    }
    // A piece without text: it draws nothing but holds the gap, and makes the line count as not
    // empty.
    FLine.push_back({&Format, String(), FX, Next - FX});
    FX = Next;
  }

  // Draws the line under the last one, on a new page when it does not fit.
  void endLine(const TRichCharFormat& Format) {
    // Format gives the height of a line without pieces; otherwise the tallest piece can only raise
    // it.
    Integer Height = height(Format);
    Integer Inked = 0;
    for (const TPiece& P : FLine) {
      Height = std::max(Height, height(*P.Format));
      // Blank pieces and tabs at the line's end are not counted, so they do not push aligned text
      // away from the edge.
      if (!P.Text.trimmed().isEmpty()) Inked = P.X + P.Width;
    }
    // A line taller than the page is drawn at the top of a page; without the test of FY it would
    // first leave an empty page behind.
    if (FY + Height > FPageHeight && FY > 0) {
      FPrinter->NewPage();
      FY = 0;
    }
    Integer Left = lineLeft();
    // With 1000 pixels of room and 400 inked, 600 are free: right alignment moves the line by 600,
    // centring by 300. A line that overhangs is not moved.
    const Integer Free = lineRoom() - Inked;
    if (Free > 0 && FPara->Alignment == TRichAlignment::Right) Left += Free;
    if (Free > 0 && FPara->Alignment == TRichAlignment::Center) Left += Free / 2;
    FCanvas->Brush()->SetStyle(bsClear);
    if (FFirstLine && FPara->Bullet && !FLine.empty()) {
      const TRichCharFormat& BulletFormat = FLine.empty() ? Format : *FLine.front().Format;
      useFont(BulletFormat);
      FCanvas->TextOut(Left - MulDiv(BulletRoom, FDpi, 96), FY + Height - height(BulletFormat), String(BulletChar));
    }
    for (const TPiece& P : FLine) {
      if (P.Text.isEmpty()) continue;
      // Pieces share the line's lower edge, as on the screen.
      const Integer Top = FY + Height - height(*P.Format);
      useFont(*P.Format);
      FCanvas->TextOut(Left + P.X, Top, P.Text);
    }
    FY += Height;
    // Changed only now, because lineLeft and lineRoom above still need the first line's indent.
    FFirstLine = false;
    startLine();
  }

  TPrinter* FPrinter;
  TCanvas* FCanvas;
  TSelectFont FSelect;
  Integer FDpi;
  Integer FPageWidth;
  Integer FPageHeight;
  // Set by Paragraph; it is not to be read between calls, when the paragraph may be gone.
  const TRichParagraph* FPara = nullptr;
  bool FFirstLine = true;
  std::vector<TPiece> FLine;
  // The word being gathered. Its pieces get a width and place only in endWord.
  std::vector<TPiece> FWord;
  Integer FX = 0;  // the end of the line so far
  Integer FY = 0;  // the top of the next line on the page
};

}  // namespace

void TCustomRichEdit::Print(const String& Caption) {
  // A document that owns its text and stays alive throughout: the layout's pieces and Before point
  // into it.
  const TRichDocument Doc = Document();
  TPrinter* P = Printer();
  P->SetTitle(Caption);
  P->BeginDoc();
  try {
    TPageLayout Layout(P, [this](TFont* Font, const TRichCharFormat& Format) { selectFont(Font, Format); });
    // An empty paragraph is as high as the text before it.
    const TRichCharFormat* Before = &FDefaultFormat;
    for (const TRichParagraph& Para : Doc.Paragraphs) {
      Layout.Paragraph(Para, *Before);
      if (!Para.Runs.empty()) Before = &Para.Runs.back().Format;
    }
  } catch (...) {
    // A failure while drawing cancels the job and is passed on. A BeginDoc that throws lies
    // outside the block, so no Abort follows it.
    P->Abort();
    throw;
  }
  P->EndDoc();
}
