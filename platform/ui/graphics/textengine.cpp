/*
 * Turns a DrawText request into positioned lines by working on index ranges of the prefix-free
 * text and copying text only when a line needs other characters. LayoutText drives it: the format
 * is resolved first, prefixes are stripped, advances are measured once, and the text is split into
 * line shapes. Over-wide shapes may then be shortened, and emitLine turns the shapes into offsets
 * and underlines before the lines get their X and Y. A shared context carries the input, the
 * measurer and the output through these steps, so their order matters. PlaceUnits supplies the
 * left edges, with a simplified bidirectional reordering when the text calls for it.
 */
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/graphics/mirroredtext.h"

#include "platform/ui/graphics/graphicsstate_p.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cassert>

using namespace gdi;

// SetTextEngine writes this and TextEngine reads it. LayoutText does not consult it and goes by
// the measurer it is given.
struct graphics_detail::TTextEngineState {
  TTextEngine Engine = TTextEngine::Qt;
};

namespace {

constexpr Integer DefaultTabChars = 8;
constexpr char16_t Tab = u'\t';
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t Space = u' ';
constexpr char16_t PrefixChar = u'&';
// Only the first unit is measured and its advance is used for all three, so the units must stay
// the same character.
constexpr QStringView EllipsisText = u"...";
// Hebrew is the first right-to-left block: text below it needs no reordering.
constexpr char16_t FirstRightToLeftUnit = 0x0590;

using TIntBuffer = QVarLengthArray<Integer, 256>;

// Display units [Head) "..." [Tail) of one line; without ellipsis only Head.
struct TLineShape {
  // Indexes into the display text, ends exclusive. The zero defaults make an empty tail, which
  // shortenAtEnd relies on when it sets Ellipsis without touching the tail.
  qsizetype HeadStart = 0;
  qsizetype HeadEnd = 0;
  bool Ellipsis = false;
  qsizetype TailStart = 0;
  qsizetype TailEnd = 0;
};

using TLineShapes = QVarLengthArray<TLineShape, 8>;

// Everything one LayoutText call works on.
struct TLayoutContext {
  const TTextLayoutInput& In;
  const TTextMeasurer& M;
  TTextLayoutResult& Out;
  // The flags after resolveFormat, with any tab length taken out. Later steps must test this
  // through has(), not In.Format, whose bits 8 to 15 may be a number.
  Cardinal Format = 0;
  Integer TabWidth = 0;     // pixels; 0 makes tabs zero-width
  Integer Available = 0;    // rect width less the margins
  QStringView Display;      // the text without prefixes
  // Raw advances as measured. Character extra and tab stops come in through step(), because a
  // tab's width depends on where it starts.
  TIntBuffer Advances;      // of Display
  Integer DotAdvance = 0;
  QVarLengthArray<qsizetype, 4> PrefixUnits;  // Display indexes of underlined units

  TLayoutContext(const TTextLayoutInput& Input, const TTextMeasurer& Measurer, TTextLayoutResult& Output)
      : In(Input), M(Measurer), Out(Output) {}

  bool has(Cardinal Flag) const { return (Format & Flag) != 0; }
  // Character extra follows the last dot too, as in step(): with a dot advance of 5 and an extra
  // of 1 the ellipsis takes 18 pixels.
  Integer ellipsisWidth() const { return static_cast<Integer>(EllipsisText.size()) * (DotAdvance + In.CharExtra); }

  // Pen position after a unit of advance Adv that starts at X (from the line start).
  Integer step(char16_t Unit, Integer Adv, Integer X) const {
    // A tab goes to the next stop strictly after X, so one starting on a stop moves a full tab:
    // with stops 28 apart, both 28 and 30 lead to 56. It gets no character extra.
    if (Unit == Tab) return TabWidth > 0 ? (X / TabWidth + 1) * TabWidth : X;
    if (Unit == CR || Unit == LF) return X;
    return X + Adv + In.CharExtra;
  }
};

// Must run before anything calls has(), since it fills the context's flags.
void resolveFormat(TLayoutContext& C) {
  Cardinal Format = C.In.Format;
  Integer TabChars = C.In.TabLength > 0 ? C.In.TabLength : DefaultTabChars;
  if (Format & DT_TABSTOP) {
    TabChars = static_cast<Integer>((Format >> 8) & 0xFF);
    if (TabChars == 0) TabChars = DefaultTabChars;
    // Bits 8 to 15 hold the tab length here and would otherwise read as flags. A format of 0x4C0
    // means tabs of 4 characters, but its 0x400 would pass for DT_CALCRECT.
    Format &= ~Cardinal(0xFF00);
  }
  C.Format = Format;
  C.TabWidth = (Format & DT_EXPANDTABS) ? TabChars * C.M.Metrics().AveCharWidth : 0;
  // Can be negative when the margins exceed the rectangle; word breaking then puts each word on a
  // line of its own.
  C.Available = C.In.Rect.Width() - C.In.LeftMargin - C.In.RightMargin;
}

// "&&" -> "&", "&x" -> x underlined, a lone "&" at the end is dropped.
void stripPrefixes(TLayoutContext& C) {
  const QStringView Text = C.In.Text;
  if (C.has(DT_NOPREFIX) || !Text.contains(QChar(PrefixChar))) {
    C.Display = Text;
    return;
  }
  // The buffer belongs to the result because the finished lines view it; it must stay unchanged as
  // long as they are used.
  QString& Display = C.Out.Display;
  Display.clear();
  Display.reserve(Text.size());
  for (qsizetype I = 0; I < Text.size(); ++I) {
    if (Text[I] != PrefixChar) {
      Display.append(Text[I]);
      continue;
    }
    if (++I == Text.size()) break;
    // The index is taken before the unit is appended, so it is that unit's own place: "a&bc" gives
    // "abc" and index 1.
    if (Text[I] != PrefixChar) C.PrefixUnits.append(Display.size());
    Display.append(Text[I]);
  }
  C.Display = Display;
}

// Splits [Start, End) at runs of spaces so that no line passes the available
// width, except a single word that is wider by itself.  Spaces at a break are
// dropped; leading and final spaces stay.
void breakParagraph(const TLayoutContext& C, qsizetype Start, qsizetype End, TLineShapes& Lines) {
  // With advances of 5 and 26 pixels available, "aa bb cc" reaches 25 after "bb" and 40 after
  // "cc", so it becomes "aa bb" and "cc".
  const QStringView S = C.Display;
  qsizetype LineStart = Start, LastWordEnd = Start, I = Start;
  bool HasWord = false;
  Integer X = 0;
  while (I < End && S[I] == Space) X = C.step(Space, C.Advances[I], X), ++I;
  while (true) {
    const qsizetype WordStart = I;
    Integer WordEndX = X;
    while (I < End && S[I] != Space) WordEndX = C.step(S[I].unicode(), C.Advances[I], WordEndX), ++I;
    // HasWord keeps the first word on its line even if leading spaces already push it over the
    // width. Without it an over-wide first word would leave an empty line before it.
    if (HasWord && WordEndX > C.Available) {
      Lines.push_back({LineStart, LastWordEnd});
      LineStart = WordStart;
      // The word is stepped again from zero instead of subtracting the old start, because tabs
      // inside it stop at other places on the new line.
      WordEndX = 0;
      for (qsizetype J = WordStart; J < I; ++J) WordEndX = C.step(S[J].unicode(), C.Advances[J], WordEndX);
    }
    X = WordEndX;
    HasWord = true;
    LastWordEnd = I;
    while (I < End && S[I] == Space) X = C.step(Space, C.Advances[I], X), ++I;
    if (I >= End) break;
  }
  Lines.push_back({LineStart, End});
}

// Hard line breaks (CR LF, CR, LF) unless single-line, then word breaks.
void splitLines(const TLayoutContext& C, TLineShapes& Lines) {
  const QStringView S = C.Display;
  const bool WordBreak = C.has(DT_WORDBREAK) && !C.has(DT_SINGLELINE);
  auto addParagraph = [&](qsizetype Start, qsizetype End) {
    if (WordBreak && End > Start)
      breakParagraph(C, Start, End, Lines);
    else
      Lines.push_back({Start, End});
  };
  // Line break characters stay in the single line here, where step() gives them no width.
  if (C.has(DT_SINGLELINE)) {
    addParagraph(0, S.size());
    return;
  }
  qsizetype Start = 0;
  for (qsizetype I = 0; I < S.size(); ++I) {
    if (S[I] != CR && S[I] != LF) continue;
    addParagraph(Start, I);
    // Skips the LF of a CR LF pair, which would otherwise count as a second break.
    if (S[I] == CR && I + 1 < S.size() && S[I + 1] == LF) ++I;
    Start = I + 1;
  }
  // Runs even when nothing is left, so empty text gives one empty line and text ending in a break
  // gives a final empty one. LayoutText therefore has at least one shape to work on.
  addParagraph(Start, S.size());
}

// Pen position before each unit of a display range, plus the end.
void rangeOffsets(const TLayoutContext& C, qsizetype Start, qsizetype End, TIntBuffer& X) {
  // One entry more than there are units: X[K] is the width of the first K units and X.back() that
  // of the whole range.
  X.resize(End - Start + 1);
  X[0] = 0;
  for (qsizetype I = Start; I < End; ++I)
    X[I - Start + 1] = C.step(C.Display[I].unicode(), C.Advances[I], X[I - Start]);
}

// Drops units from the end of Line until the rest plus "..." fits; a
// surrogate pair is dropped whole.
TLineShape shortenAtEnd(const TLayoutContext& C, TLineShape Line, const TIntBuffer& X) {
  // Ten units of 5 pixels with 32 available and an ellipsis of 15 keep three units, 30 pixels in
  // all. When not even the dots fit, Keep reaches 0 and they stand alone.
  const Integer EllipsisWidth = C.ellipsisWidth();
  qsizetype Keep = Line.HeadEnd - Line.HeadStart;
  while (Keep > 0 && X[Keep] + EllipsisWidth > C.Available) --Keep;
  // The loop can stop between the halves of a pair when the second half has width too, from
  // character extra or from the fixed metrics.
  if (Keep > 0 && QChar::isHighSurrogate(C.Display[Line.HeadStart + Keep - 1].unicode())) --Keep;
  Line.HeadEnd = Line.HeadStart + Keep;
  Line.Ellipsis = true;
  return Line;
}

// Keeps the part from the last path delimiter on and drops units before it
// until the whole fits; without a delimiter it shortens at the end.
TLineShape shortenPath(const TLayoutContext& C, TLineShape Line, const TIntBuffer& X) {
  const QStringView Units = C.Display.sliced(Line.HeadStart, Line.HeadEnd - Line.HeadStart);
  const qsizetype Delimiter = std::max(Units.lastIndexOf(u'\\'), Units.lastIndexOf(u'/'));
  if (Delimiter < 0) return shortenAtEnd(C, Line, X);
  const Integer EllipsisWidth = C.ellipsisWidth();
  // The tail, delimiter included, is kept whole even if it is too wide by itself. With 5-pixel
  // units and 50 available, "C:\dir\file" has a tail of 25, which with the dots leaves room for
  // two units: "C:...\file".
  const Integer TailWidth = X[Units.size()] - X[Delimiter];
  qsizetype Keep = Delimiter;
  while (Keep > 0 && X[Keep] + EllipsisWidth + TailWidth > C.Available) --Keep;
  if (Keep > 0 && QChar::isHighSurrogate(Units[Keep - 1].unicode())) --Keep;
  return {Line.HeadStart, Line.HeadStart + Keep, true, Line.HeadStart + Delimiter, Line.HeadEnd};
}

// Appends one line's text, offsets and underlines to the output.
void emitLine(TLayoutContext& C, const TLineShape& Line) {
  TTextLayoutResult& Out = C.Out;
  const qsizetype HeadLength = Line.HeadEnd - Line.HeadStart;
  QStringView Text;
  TIntBuffer Adv;
  if (!Line.Ellipsis) {
    Text = C.Display.sliced(Line.HeadStart, HeadLength);
    Adv.append(C.Advances.constData() + Line.HeadStart, HeadLength);
  } else {
    QString Shortened = C.Display.sliced(Line.HeadStart, HeadLength).toString();
    Shortened.append(EllipsisText);
    Shortened.append(C.Display.sliced(Line.TailStart, Line.TailEnd - Line.TailStart));
    // Stored in the result because the line views it. Growth of the vector moves the strings but
    // not their characters, so views held by earlier lines stay valid.
    Out.Shortened.push_back(std::move(Shortened));
    Text = Out.Shortened.back();
    Adv.append(C.Advances.constData() + Line.HeadStart, HeadLength);
    for (qsizetype I = 0; I < EllipsisText.size(); ++I) Adv.append(C.DotAdvance);
    Adv.append(C.Advances.constData() + Line.TailStart, Line.TailEnd - Line.TailStart);
  }
  // Widths are stepped again over the final text, since a tab after the ellipsis starts at another
  // position than in the full line.
  TIntBuffer Widths(Text.size());
  Integer X = 0;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const Integer Next = C.step(Text[I].unicode(), Adv[I], X);
    Widths[I] = Next - X;
    X = Next;
  }
  TTextLine Result;
  Result.Text = Text;
  Result.Width = X;
  Result.FirstOffset = static_cast<Integer>(Out.Offsets.size());
  Out.Offsets.resize(Out.Offsets.size() + Text.size() + 1);
  // Taken after the resize, which may move the buffer.
  Integer* Offsets = Out.Offsets.data() + Result.FirstOffset;
  QString Shown;
  // Widths go in by logical order, and the offsets come back indexed the same way, even where the
  // display order differs.
  PlaceUnits(Text, Widths.constData(), Out.RightToLeft, Offsets, &Shown);
  Offsets[Text.size()] = X;
  if (!Shown.isEmpty()) {
    Out.Shortened.push_back(std::move(Shown));
    Result.Text = Out.Shortened.back();
  }

  if (!C.has(DT_HIDEPREFIX)) {
    // Prefix indexes refer to the whole display text and are mapped to this line's units, past the
    // dots for the tail. Units the ellipsis removed match neither range and get no underline.
    for (const qsizetype U : C.PrefixUnits) {
      qsizetype Unit = -1;
      if (U >= Line.HeadStart && U < Line.HeadEnd)
        Unit = U - Line.HeadStart;
      else if (Line.Ellipsis && U >= Line.TailStart && U < Line.TailEnd)
        Unit = HeadLength + EllipsisText.size() + (U - Line.TailStart);
      if (Unit >= 0 && Widths[Unit] > 0)
        Out.Underlines.push_back({static_cast<Integer>(Out.Lines.size()), Offsets[Unit], Widths[Unit]});
    }
  }
  // Appended last: the underlines above use the old line count as this line's index.
  Out.Lines.push_back(Result);
}

Integer alignedX(const TLayoutContext& C, Integer Width) {
  const TRect& R = C.In.Rect;
  // DT_RIGHT wins when DT_CENTER is set as well.
  if (C.has(DT_RIGHT)) return R.Right - C.In.RightMargin - Width;
  // Centres between the margins: a rectangle from 0 to 100 with a left margin of 10 and a width of
  // 30 gives 40. A line wider than that space starts left of it.
  if (C.has(DT_CENTER)) return (R.Left + C.In.LeftMargin + R.Right - C.In.RightMargin - Width) / 2;
  return R.Left + C.In.LeftMargin;
}

void clearLayout(TTextLayoutResult& Out) {
  Out.Lines.clear();
  Out.Offsets.clear();
  Out.Underlines.clear();
  Out.Shortened.clear();
}

// Bidirectional classes as far as display order needs them.
enum class TBidi { Left, Right, Number, Neutral };

// Separators, spaces, marks and embedding controls all fall to Neutral; placeReordered treats
// combining marks itself.
TBidi bidiClass(char32_t CodePoint) {
  switch (QChar::direction(CodePoint)) {
    case QChar::DirL: return TBidi::Left;
    case QChar::DirR:
    case QChar::DirAL: return TBidi::Right;
    case QChar::DirEN:
    case QChar::DirAN: return TBidi::Number;
    default: return TBidi::Neutral;
  }
}

bool needsReordering(QStringView Text, bool RightToLeft) {
  if (RightToLeft) return true;
  // A coarse test: surrogates and East Asian letters pass it too. They take the longer path and,
  // without right-to-left characters, still come out in logical order.
  return std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() >= FirstRightToLeftUnit; });
}

// An odd level reads right to left: its brackets turn round.  Only single
// units are mirrored; no pair of surrogates has a mirror image.
template <class TItems>
void mirrorRightToLeftUnits(QStringView Text, const TItems& Items, QString& Shown) {
  for (const auto& Item : Items) {
    if (Item.Level % 2 == 0 || Item.Length != 1 || !Text[Item.Start].hasMirrored()) continue;
    // Copied at the first swap only, so an empty string tells the caller that nothing changed. One
    // unit replaces one, so offsets and widths still match.
    if (Shown.isEmpty()) Shown = Text.toString();
    Shown[Item.Start] = Text[Item.Start].mirroredChar();
  }
}

// Resolved embedding levels per item (a surrogate pair is one item), then the
// items reversed run by run from the highest level down to 1.
void placeReordered(QStringView Text, const Integer* Widths, bool RightToLeft, Integer* Offsets, QString* Shown) {
  struct TItem {
    qsizetype Start;
    qsizetype Length;
    TBidi Class;
    int Level;
  };
  QVarLengthArray<TItem, 128> Items;
  for (qsizetype I = 0; I < Text.size();) {
    const bool Pair = I + 1 < Text.size() && Text[I].isHighSurrogate() && Text[I + 1].isLowSurrogate();
    const char32_t CodePoint = Pair ? QChar::surrogateToUcs4(Text[I], Text[I + 1]) : Text[I].unicode();
    TBidi Class = bidiClass(CodePoint);
    // A combining mark takes its base's class, so that the two are not parted into different runs.
    if (QChar::direction(CodePoint) == QChar::DirNSM && !Items.isEmpty()) Class = Items.back().Class;
    Items.append({I, Pair ? 2 : 1, Class, 0});
    I += Pair ? 2 : 1;
  }
  const TBidi Base = RightToLeft ? TBidi::Right : TBidi::Left;
  // Numbers after left-to-right letters (or at the start of a left-to-right
  // paragraph) read as letters.
  TBidi LastStrong = Base;
  for (TItem& Item : Items) {
    // In a left-to-right paragraph the digits of "a 1" become letters, while digits after a Hebrew
    // letter stay numbers and get level 2.
    if (Item.Class == TBidi::Number && LastStrong == TBidi::Left) Item.Class = TBidi::Left;
    if (Item.Class == TBidi::Left || Item.Class == TBidi::Right) LastStrong = Item.Class;
  }
  // Neutrals between two equal directions take it (numbers count as
  // right-to-left), other neutrals the paragraph's direction.
  auto strongOf = [](TBidi Class) { return Class == TBidi::Number ? TBidi::Right : Class; };
  for (qsizetype I = 0; I < Items.size();) {
    if (Items[I].Class != TBidi::Neutral) {
      ++I;
      continue;
    }
    qsizetype End = I;
    while (End < Items.size() && Items[End].Class == TBidi::Neutral) ++End;
    // The item before is already resolved, as runs are handled from left to right. At either end
    // of the text the paragraph's direction stands in.
    const TBidi Before = I > 0 ? strongOf(Items[I - 1].Class) : Base;
    const TBidi After = End < Items.size() ? strongOf(Items[End].Class) : Base;
    for (qsizetype J = I; J < End; ++J) Items[J].Class = Before == After ? Before : Base;
    I = End;
  }
  int MaxLevel = 0;
  for (TItem& Item : Items) {
    // No neutrals remain by now. Left-to-right letters stay at level 0 in a left-to-right
    // paragraph but need level 2 inside a right-to-left one.
    if (Item.Class == TBidi::Right)
      Item.Level = 1;
    else if (Item.Class == TBidi::Number || RightToLeft)
      Item.Level = 2;
    MaxLevel = std::max(MaxLevel, Item.Level);
  }
  if (Shown) mirrorRightToLeftUnits(Text, Items, *Shown);
  QVarLengthArray<qsizetype, 128> Order(Items.size());
  for (qsizetype I = 0; I < Items.size(); ++I) Order[I] = I;
  // For a Latin letter, two Hebrew letters and two digits, the levels are 0 1 1 2 2. Level 2 turns
  // the order 0 1 2 3 4 into 0 1 2 4 3, and level 1 into 0 3 4 2 1: the digits read forwards
  // again, left of the Hebrew.
  for (int Level = MaxLevel; Level >= 1; --Level) {
    for (qsizetype I = 0; I < Order.size();) {
      if (Items[Order[I]].Level < Level) {
        ++I;
        continue;
      }
      qsizetype End = I;
      while (End < Order.size() && Items[Order[End]].Level >= Level) ++End;
      std::reverse(Order.begin() + I, Order.begin() + End);
      I = End;
    }
  }
  Integer X = 0;
  for (const qsizetype Index : Order) {
    const TItem& Item = Items[Index];
    // The units of a pair keep their logical order inside the item, so the second half follows the
    // first even in a reversed run.
    for (qsizetype U = Item.Start; U < Item.Start + Item.Length; ++U) {
      Offsets[U] = X;
      X += Widths[U];
    }
  }
}

}  // namespace

TFixedTextMeasurer::TFixedTextMeasurer(Integer Em, bool Bold) {
  assert(Em > 0 && "fixed-metrics em must be positive");
  // Rounds half the em up: an em of 13 gives 7, or 8 in bold, with a descent of 3 and a height of
  // 16.
  const Integer Advance = (Em + 1) / 2 + (Bold ? 1 : 0);
  FMetrics.Ascent = Em;
  FMetrics.Descent = Em / 4;
  FMetrics.Height = Em + Em / 4;
  FMetrics.InternalLeading = Em / 4;
  FMetrics.ExternalLeading = 0;
  FMetrics.AveCharWidth = Advance;
  FMetrics.MaxCharWidth = Advance;
}

void TFixedTextMeasurer::GetAdvances(QStringView Text, Integer* Advances) const {
  // Both halves of a surrogate pair get the full advance here, so a pair is two units wide.
  std::fill(Advances, Advances + Text.size(), FMetrics.AveCharWidth);
}

void SetTextEngine(TTextEngine Engine) { GraphicsState().TextEngine.Get().Engine = Engine; }

TTextEngine TextEngine() { return GraphicsState().TextEngine.Get().Engine; }

void LayoutText(const TTextLayoutInput& In, const TTextMeasurer& M, TTextLayoutResult& Out) {
  // Drops the strings that earlier lines view, so In.Text must not point into Out's own buffers.
  clearLayout(Out);
  TLayoutContext C(In, M, Out);
  resolveFormat(C);
  stripPrefixes(C);
  Out.RightToLeft = C.has(DT_RTLREADING);
  Out.Clipped = !C.has(DT_NOCLIP);
  Out.LengthDrawn = static_cast<Integer>(In.Text.size());
  Out.LineHeight = M.Metrics().Height + (C.has(DT_EXTERNALLEADING) ? M.Metrics().ExternalLeading : 0);

  C.Advances.resize(C.Display.size());
  M.GetAdvances(C.Display, C.Advances.data());
  M.GetAdvances(EllipsisText.first(1), &C.DotAdvance);

  TLineShapes Shapes;
  splitLines(C, Shapes);
  const bool EndEllipsis = C.has(DT_END_ELLIPSIS), WordEllipsis = C.has(DT_WORD_ELLIPSIS),
             PathEllipsis = C.has(DT_PATH_ELLIPSIS);
  Integer NaturalWidth = 0;
  TIntBuffer X;
  for (qsizetype I = 0; I < Shapes.size(); ++I) {
    TLineShape Line = Shapes[I];
    rangeOffsets(C, Line.HeadStart, Line.HeadEnd, X);
    // Taken before any shortening, so the calculated rectangle has room for the full lines, after
    // word breaks.
    NaturalWidth = std::max(NaturalWidth, X.back());
    const bool Last = I + 1 == Shapes.size();
    // Measuring keeps the lines whole. Otherwise the path ellipsis comes before the word ellipsis,
    // and the end ellipsis applies to the last line alone.
    if (!C.has(DT_CALCRECT) && X.back() > C.Available) {
      if (PathEllipsis)
        Line = shortenPath(C, Line, X);
      else if (WordEllipsis || (EndEllipsis && Last))
        Line = shortenAtEnd(C, Line, X);
    }
    emitLine(C, Line);
  }

  const TRect& R = In.Rect;
  const Integer LineCount = static_cast<Integer>(Out.Lines.size());
  // Vertical alignment needs DT_SINGLELINE; otherwise the text starts at the top. A line of 16
  // centred in 0 to 20 starts at 2, so drawing answers a text height of 18 and measuring 16.
  Integer Y = R.Top;
  if (C.has(DT_SINGLELINE) && C.has(DT_VCENTER))
    Y = (R.Top + R.Bottom - Out.LineHeight) / 2;
  else if (C.has(DT_SINGLELINE) && C.has(DT_BOTTOM))
    Y = R.Bottom - Out.LineHeight;
  for (TTextLine& Line : Out.Lines) {
    Line.X = alignedX(C, Line.Width);
    Line.Y = Y;
    Y += Out.LineHeight;
  }
  // Anchored at the rectangle's top left whatever the alignment, with the margins added back to
  // the widest line.
  Out.CalcRect = {R.Left, R.Top, R.Left + In.LeftMargin + NaturalWidth + In.RightMargin,
                  R.Top + LineCount * Out.LineHeight};
  // Measuring answers the height of the text, wherever centring would put it.
  Out.TextHeight = C.has(DT_CALCRECT) ? Out.CalcRect.Height() : Y - R.Top;
}

void PlaceUnits(QStringView Text, const Integer* Widths, bool RightToLeft, Integer* Offsets) {
  PlaceUnits(Text, Widths, RightToLeft, Offsets, nullptr);
}

void PlaceUnits(QStringView Text, const Integer* Widths, bool RightToLeft, Integer* Offsets, QString* Shown) {
  // Cleared on both paths, so a reused string cannot carry over an earlier text's mirrored
  // characters.
  if (Shown) Shown->clear();
  if (needsReordering(Text, RightToLeft)) {
    placeReordered(Text, Widths, RightToLeft, Offsets, Shown);
    return;
  }
  Integer X = 0;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    Offsets[I] = X;
    X += Widths[I];
  }
}
