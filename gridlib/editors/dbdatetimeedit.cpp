/*
 * Turns an edit format such as DD/MM/YYYY into an input mask, a display format and a table of
 * element positions, then uses them to carry a date-time between text, FValue and the data link.
 * Typing reaches FValue through Change, ValidateEdit completes it, and WriteTextToDataLink merges
 * it into the field's value; DataChanged goes the other way. FInternalTextSetting separates text
 * set by the code from text typed by the user. The positions must match FEditFormat, so a new
 * format text has to pass through UpdateMask before text is parsed or stepped. FCalendarVisible
 * guards the opening, key routing and closing of the popup calendar.
 */
#include "gridlib/editors/dbdatetimeedit.h"

#include "gridlib/base/datetimepickerintf.h"
#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/droppedpopup.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <array>

using namespace gdi;

namespace {

// Posted when the calendar closes; a grid's cell editor drops pending ones.
constexpr UINT CloseUpMessage = WM_USER + 0x66;

// The six elements in the order of TDateTimeElementsMaskPosEh; -1 where an
// element is absent or unreadable.
enum { YearE, MonthE, DayE, HourE, MinE, SecE };
using TElementValues = std::array<Integer, 6>;
// The order must match the enum above and both elementsOf arrays, because a letter's index here is
// used as its element index. N stands for minutes, since M is taken by the month.
constexpr const char ElementLetters[] = "YMDHNS";

bool isElementLetter(Char C) { return QLatin1String(ElementLetters).contains(C); }
Integer elementIndex(Char Letter) { return Integer(QLatin1String(ElementLetters).indexOf(Letter)); }

std::array<TElementMaskPosEh*, 6> elementsOf(TDateTimeElementsMaskPosEh& P) {
  return {&P.Year, &P.Month, &P.Day, &P.Hour, &P.Min, &P.Sec};
}
std::array<const TElementMaskPosEh*, 6> elementsOf(const TDateTimeElementsMaskPosEh& P) {
  return {&P.Year, &P.Month, &P.Day, &P.Hour, &P.Min, &P.Sec};
}

// The mask and element positions an edit format gives; raises on a run of
// the wrong length or a letter used twice.
struct TEditFormatMask {
  String Mask;
  TDateTimeElementsMaskPosEh Positions;
};

// Walks the format once, counting TextPos in characters of the edit's text, not of the mask, as an
// escaped literal takes two mask characters but one text position. DD/MM/YYYY gives the mask
// !99/99/9999;1; with a blank as the fill character, and Day, Month and Year at positions 1, 4 and
// 7.
TEditFormatMask buildEditMask(const String& EditFormat) {
  TEditFormatMask R;
  auto Elements = elementsOf(R.Positions);
  const String Upper = EditFormat.toUpper();
  String Mask;
  Char Run;
  Integer RunLength = 0;
  Integer TextPos = 1;
  // Closes the open run and records its length. It must run before a literal, before a different
  // letter and at the end of the format, or the element would keep its Pos without a Length.
  auto endRun = [&] {
    if (RunLength == 0) return;
    const bool LengthOk = Run == u'Y' ? RunLength == 2 || RunLength == 4 : RunLength == 2;
    if (!LengthOk)
      throw Exception(QStringLiteral("Invalid datetime format element length: \"%1\"").arg(Run));
    Elements[elementIndex(Run)]->Length = RunLength;
    RunLength = 0;
  };
  auto literal = [&](Char C) {
    endRun();
    // These characters have a meaning of their own in an edit mask and need a backslash to appear
    // as themselves. Slash and colon are not among them: the mask shows them as the locale's
    // separators.
    if (QStringLiteral("!#09;<>AaCcLl").contains(C)) Mask += u'\\';
    Mask += C;
    ++TextPos;
  };
  for (Integer I = 0; I < Upper.size(); ++I) {
    const Char C = Upper.at(I);
    if (C == u'\\') {
      // The character after a backslash is a literal even if it is an element letter, and it keeps
      // its original case. A backslash at the very end adds nothing.
      if (++I < Upper.size()) literal(EditFormat.at(I));
      continue;
    }
    if (!isElementLetter(C)) {
      literal(EditFormat.at(I));
      continue;
    }
    if (RunLength > 0 && C == Run) {
      if (++RunLength > (C == u'Y' ? 4 : 2))
        throw Exception(QStringLiteral("Element in EditFormat: \"%1\" is too long. Pos: %2").arg(EditFormat).arg(I + 1));
    } else {
      endRun();
      TElementMaskPosEh* E = Elements[elementIndex(C)];
      // A literal resets RunLength, so the second DD of DD-DD arrives here as a new run and is
      // refused. One element can therefore have only one position.
      if (E->Present) throw Exception(QStringLiteral("Duplicating datetime format element: \"%1\"").arg(C));
      E->Pos = TextPos;
      E->Present = true;
      Run = C;
      RunLength = 1;
    }
    Mask += u'9';
    ++TextPos;
  }
  endRun();
  R.Mask = u'!' + Mask + QStringLiteral(";1; ");
  return R;
}

// The FormatDateTime format of an edit format: element letters and the two
// separators as they are, everything else quoted.
String displayFormatOf(const String& EditFormat) {
  // Quoting keeps literal letters from being read as format specifiers. A format of YYYY\Y comes
  // out as YYYY'Y'.
  const String Upper = EditFormat.toUpper();
  String R, Quoted;
  auto flush = [&] {
    if (Quoted.isEmpty()) return;
    R += u'\'' + Quoted + u'\'';
    Quoted.clear();
  };
  for (Integer I = 0; I < Upper.size(); ++I) {
    Char C = Upper.at(I);
    bool Literal = !isElementLetter(C) && C != u'/' && C != u':';
    if (C == u'\\') {
      if (++I >= Upper.size()) break;
      C = EditFormat.at(I);
      Literal = true;
    } else if (Literal) {
      C = EditFormat.at(I);
    }
    if (!Literal) {
      flush();
      R += C;
    } else {
      Quoted += C;
      // A quote inside quoted text is written twice so that it does not end the quoted part.
      if (C == u'\'') Quoted += C;
    }
  }
  flush();
  return R;
}

// The element letters and separators of an edit format at their text
// positions; everything else (and what a backslash escapes) a blank.
String letterTemplateOf(const String& EditFormat) {
  // Adds exactly one character for each position of the text, so an index into the result is also
  // a 0-based caret position. StepDateTimeElement depends on that.
  const String Upper = EditFormat.toUpper();
  String R;
  for (Integer I = 0; I < Upper.size(); ++I) {
    const Char C = Upper.at(I);
    if (C == u'\\') {
      if (++I < Upper.size()) R += u' ';
    } else {
      R += isElementLetter(C) || C == u'/' || C == u':' ? C : Char(u' ');
    }
  }
  return R;
}

// The 0-based start and the length of the first run of Letter in Template.
std::pair<Integer, Integer> firstRun(const String& Template, Char Letter) {
  // Letter must occur in Template: a missing one would give a start of -1 and the loop would read
  // before the string. Both callers take the letter from the template itself.
  const Integer Start = Integer(Template.indexOf(Letter));
  Integer End = Start;
  while (End < Template.size() && Template.at(End) == Letter) ++End;
  return {Start, End - Start};
}

// Only the first of D, M and Y in the locale's short date decides the order, so M/d/yyyy gives
// MM/DD and yyyy-MM-dd gives YYYY/MM/DD. Without any of them the day comes first.
String defaultDateFormat(bool FourDigitYear) {
  const String Order = FormatSettings().ShortDateFormat.toUpper();
  Char First = u'D';
  for (Char C : Order)
    if (C == u'D' || C == u'M' || C == u'Y') {
      First = C;
      break;
    }
  const String Year = FourDigitYear ? QStringLiteral("YYYY") : QStringLiteral("YY");
  if (First == u'M') return QStringLiteral("MM/DD/") + Year;
  if (First == u'Y') return Year + QStringLiteral("/MM/DD");
  return QStringLiteral("DD/MM/") + Year;
}

// A year below 100 in a window of 60 years back from this year.
Integer expandYear(Integer Year) {
  // With 2025 as the current year the window runs from 1965 to 2064: 65 becomes 1965, while 64
  // first becomes 1964, falls below the limit and moves on to 2064.
  const Integer Current = YearOf(Now());
  Year += ((Current - 60) / 100) * 100;
  if (Year < Current - 60) Year += 100;
  return Year;
}

// Blanks are skipped wherever they stand, so a half-filled "5 " and " 5" both read as 5. An
// element of blanks alone gives -1, which callers tell apart from a typed 0.
Integer readElement(const String& Text, const TElementMaskPosEh& E) {
  if (!E.Present) return -1;
  const String Part = Text.mid(E.Pos - 1, E.Length);
  Integer Number = 0;
  bool AnyDigit = false;
  for (Char C : Part) {
    if (C == u' ') continue;
    if (!IsAsciiDigit(C)) return -1;
    Number = Number * 10 + (C.unicode() - u'0');
    AnyDigit = true;
  }
  if (!AnyDigit) return -1;
  return Number;
}

// Takes today's date for missing or zero date parts and 0 for missing time parts, then clamps. The
// order matters: the day limit needs a valid year and month first, so 45/13/2024 becomes
// 31/12/2024.
void fillMissing(TElementValues& N) {
  Word Y, M, D;
  DecodeDate(Date(), Y, M, D);
  if (N[YearE] <= 0) N[YearE] = Y;
  if (N[MonthE] <= 0) N[MonthE] = M;
  if (N[DayE] <= 0) N[DayE] = D;
  N[MonthE] = std::min<Integer>(N[MonthE], 12);
  N[YearE] = std::min<Integer>(N[YearE], 9999);
  N[DayE] = std::min<Integer>(N[DayE], DaysInAMonth(Word(N[YearE]), Word(N[MonthE])));
  N[HourE] = std::clamp<Integer>(N[HourE], 0, 23);
  N[MinE] = std::clamp<Integer>(N[MinE], 0, 59);
  N[SecE] = std::clamp<Integer>(N[SecE], 0, 59);
}

// Date parts that are all -1 pass as a time without a date; a date with only some of its parts
// read fails. The month is checked before DaysInAMonth is called with it.
bool formsDateTime(const TElementValues& N) {
  const bool TimeOnly = N[YearE] < 0 && N[MonthE] < 0 && N[DayE] < 0;
  if (!TimeOnly) {
    if (N[YearE] < 1 || N[YearE] > 9999 || N[MonthE] < 1 || N[MonthE] > 12) return false;
    if (N[DayE] < 1 || N[DayE] > DaysInAMonth(Word(N[YearE]), Word(N[MonthE]))) return false;
  }
  return N[HourE] >= 0 && N[HourE] <= 23 && N[MinE] >= 0 && N[MinE] <= 59 && N[SecE] >= 0 && N[SecE] <= 59;
}

// Puts the read elements onto Value (the base value); the core of reading
// text, writing the field and taking the calendar's choice.
bool applyElements(TElementValues N, const TDateTimeElementsMaskPosEh& Positions, Variant& Value, bool FillMissing) {
  // Nothing typed at all is a valid empty value, so this returns true with Null. A text that is
  // only partly readable also ends as Null further down, but returns false.
  if (std::all_of(N.begin(), N.end(), [](Integer V) { return V == -1; })) {
    Value = Null();
    return true;
  }
  if (FillMissing) {
    fillMissing(N);
  } else {
    const auto Elements = elementsOf(Positions);
    // Elements the format lacks get harmless values so that the check judges only what the user
    // can type. They are not copied to the result, where the base value's parts stay.
    for (Integer I = 0; I < 6; ++I)
      if (!Elements[I]->Present) N[I] = I <= DayE ? 1 : 0;
  }
  if (!formsDateTime(N)) {
    Value = Null();
    return false;
  }
  // Without a base value the parts start from 30 December 1899, day zero of a TDateTime, so a
  // time-only format yields a pure time of day.
  Word Y = 1899, M = 12, D = 30, H = 0, Mi = 0, S = 0, MS = 0;
  if (!VarIsNull(Value) && !VarIsEmpty(Value)) DecodeDateTime(Value.AsDateTime(), Y, M, D, H, Mi, S, MS);
  TElementValues C = {Y, M, D, H, Mi, S};
  const auto Elements = elementsOf(Positions);
  // Overlays only the elements the format shows. The rest, including the milliseconds, keep what
  // the base value had.
  for (Integer I = 0; I < 6; ++I)
    if (Elements[I]->Present && N[I] >= 0) C[I] = N[I];
  // Each part may be valid while the mix is not: a month-and-year format that puts February onto a
  // base of 31 January needs its day cut to 28 or 29 before encoding.
  if (FillMissing) fillMissing(C);
  Value = VarFromDateTime(EncodeDateTime(Word(C[YearE]), Word(C[MonthE]), Word(C[DayE]), Word(C[HourE]),
                                         Word(C[MinE]), Word(C[SecE]), MS));
  return true;
}

// The elements of a date-time value that the positions hold; all -1 for Null.
TElementValues valueElements(const Variant& Value, const TDateTimeElementsMaskPosEh& Positions) {
  TElementValues N;
  N.fill(-1);
  if (VarIsNull(Value) || VarIsEmpty(Value)) return N;
  Word Y, M, D, H, Mi, S, MS;
  DecodeDateTime(Value.AsDateTime(), Y, M, D, H, Mi, S, MS);
  const TElementValues All = {Y, M, D, H, Mi, S};
  const auto Elements = elementsOf(Positions);
  for (Integer I = 0; I < 6; ++I)
    if (Elements[I]->Present) N[I] = All[I];
  return N;
}

}  // namespace

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TCustomDBDateTimeEditEh::MessageMap() {
  static const TMessageMap Map(TCustomDBEditEh::MessageMap(), {
      {CM_CANCELMODE, &TCustomDBDateTimeEditEh::CMCancelMode},
      {CM_ENTER, &TCustomDBDateTimeEditEh::CMEnter},
      {CM_MOUSEWHEEL, &TCustomDBDateTimeEditEh::CMMouseWheel},
      {CM_WANTSPECIALKEY, &TCustomDBDateTimeEditEh::CMWantSpecialKey},
      {WM_KILLFOCUS, &TCustomDBDateTimeEditEh::WMKillFocus},
      {WM_PASTE, &TCustomDBDateTimeEditEh::WMPaste},
  });
  return Map;
}

TCustomDBDateTimeEditEh::TCustomDBDateTimeEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  // Without csSetCaption, naming the control does not copy the name into its text, where it could
  // not be read as a date.
  FControlStyle.Exclude(csSetCaption);
  RecreateEditButton();
  UpdateFourDigitYear();
  // UpdateFourDigitYear builds the mask only when the flag changes, so this call makes sure of a
  // mask in the other case too.
  UpdateMask();
}

TCustomDBDateTimeEditEh::~TCustomDBDateTimeEditEh() { CloseUp(false); }

TEditButtonEh* TCustomDBDateTimeEditEh::CreateEditButton() { return new TVisibleEditButtonEh(this); }

// ---------------------------------------------------------------------------
// kind and format

void TCustomDBDateTimeEditEh::SetKind(TDateTimeKindEh Value) {
  // The old format goes along only for the custom kind; for the other kinds UpdateMask replaces it
  // with their own.
  if (FKind != Value) applyFormat(Value, FEditFormat);
}

void TCustomDBDateTimeEditEh::SetEditFormat(const String& Value) {
  // The mask already fits this text, so only the kind changes. From then on UpdateMask leaves the
  // format alone instead of deriving it from the locale.
  if (FEditFormat == Value)
    FKind = dtkCustomEh;
  else
    applyFormat(dtkCustomEh, Value);
}

// A format that cannot be built leaves kind, format and mask as they were.
void TCustomDBDateTimeEditEh::applyFormat(TDateTimeKindEh Kind, const String& Format) {
  const TDateTimeKindEh OldKind = FKind;
  const String OldFormat = FEditFormat;
  FKind = Kind;
  FEditFormat = Format;
  try {
    UpdateMask();
  } catch (const Exception&) {
    FKind = OldKind;
    FEditFormat = OldFormat;
    throw;
  }
  // Shows the value again in the new format, and is reached only when the mask could be built.
  DataChanged();
}

void TCustomDBDateTimeEditEh::UpdateFourDigitYear() {
  const String Format = FormatSettings().ShortDateFormat.toUpper();
  // A year of three or more letters in the short date counts as four digits; yy and y give a
  // two-digit year.
  const bool FourDigits = Format.contains(QStringLiteral("YYYY")) || Format.contains(QStringLiteral("YYY"));
  if (FourDigits == FFourDigitYear) return;
  FFourDigitYear = FourDigits;
  UpdateMask();
}

// The mask goes onto the masked edit itself: the control's EditMask stays
// unassigned and the field's mask never replaces it.
void TCustomDBDateTimeEditEh::UpdateMask() {
  switch (FKind) {
    case dtkDateEh: FEditFormat = defaultDateFormat(FFourDigitYear); break;
    case dtkTimeEh: FEditFormat = QStringLiteral("HH:NN:SS"); break;
    case dtkDateTimeEh: FEditFormat = defaultDateFormat(FFourDigitYear) + QStringLiteral(" HH:NN:SS"); break;
    case dtkCustomEh: break;
  }
  // A custom kind without a format means an edit without a mask. The positions are cleared with
  // it, and text is then converted by the locale's rules.
  if (FEditFormat.isEmpty()) {
    FDateTimeFormat.clear();
    FDateTimeMaskPos = TDateTimeElementsMaskPosEh();
    TCustomMaskEdit::SetEditMask(String());
    return;
  }
  // Building comes first because it raises on a bad format, while display format and positions
  // still belong together.
  const TEditFormatMask Built = buildEditMask(FEditFormat);
  FDateTimeFormat = displayFormatOf(FEditFormat);
  FDateTimeMaskPos = Built.Positions;
  TCustomMaskEdit::SetEditMask(Built.Mask);
}

void TCustomDBDateTimeEditEh::DefineProperties(TFiler* Filer) {
  TCustomDBEditEh::DefineProperties(Filer);
  // The format is written only for the custom kind, as the other kinds derive it from the locale
  // at run time. Reading it back goes through SetEditFormat, which sets the kind to custom again.
  Filer->DefineProperty("EditFormat", TReaderProc(this, &TCustomDBDateTimeEditEh::readEditFormat),
                        TWriterProc(this, &TCustomDBDateTimeEditEh::writeEditFormat), FKind == dtkCustomEh);
}

void TCustomDBDateTimeEditEh::readEditFormat(TReader* Reader) { SetEditFormat(Reader->ReadString()); }
void TCustomDBDateTimeEditEh::writeEditFormat(TWriter* Writer) { Writer->WriteString(FEditFormat); }

// ---------------------------------------------------------------------------
// text and value

bool TCustomDBDateTimeEditEh::TextToValue(const String& Text, Variant& Value, bool FillMissing) {
  // Value is both input and output: on entry it supplies the parts the format does not show. On
  // failure it comes back as Null, so a caller that must keep its old value passes a copy.
  TElementValues N;
  const auto Elements = elementsOf(FDateTimeMaskPos);
  for (Integer I = 0; I < 6; ++I) N[I] = readElement(Text, *Elements[I]);
  // This applies to a four-digit element as well, so a year field holding just 25 is read as a
  // full year near today, not as the year 25.
  if (N[YearE] >= 0 && N[YearE] < 100) N[YearE] = expandYear(N[YearE]);
  return applyElements(N, FDateTimeMaskPos, Value, FillMissing);
}

void TCustomDBDateTimeEditEh::InternalSetDisplayText(const String& Text) {
  // The flag stops Change from parsing the text back into FValue, which would lose parts the
  // format does not show. The scope exit resets it even if the base class raises.
  if (FInternalTextSetting) return;
  FInternalTextSetting = true;
  const TScopeExit Done([this] { FInternalTextSetting = false; });
  TCustomDBEditEh::InternalSetText(Text);
}

void TCustomDBDateTimeEditEh::InternalSetValue(const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    InternalSetDisplayText(String());
    FValue = Null();
    return;
  }
  // The conversion comes before the text is touched, so a value that is no date-time raises with
  // the old text still shown.
  FValue = VarFromDateTime(AValue.AsDateTime());
  const TDateTime V = FValue.AsDateTime();
  InternalSetDisplayText(IsMasked() ? FormatDateTime(FDateTimeFormat, V) : DateTimeToStr(V));
}

void TCustomDBDateTimeEditEh::InternalSetText(const String& AText) {
  // Works on a copy, so text that fails to convert raises and leaves FValue and the shown text
  // unchanged.
  Variant V = FValue;
  if (IsMasked()) {
    if (!TextToValue(AText, V, /*FillMissing=*/false))
      throw Exception(QStringLiteral("Invalid datetime: \"%1\"").arg(AText));
  } else {
    // An empty text clears the value instead of failing the conversion.
    V = AText.trimmed().isEmpty() ? Null() : VarFromDateTime(StrToDateTime(AText));
  }
  FValue = V;
  InternalSetDisplayText(AText);
}

void TCustomDBDateTimeEditEh::Change() {
  if (!FInternalTextSetting) {
    if (IsMasked()) {
      // FValue follows every edit, so it turns Null while a needed element is blank. Its hidden
      // parts, such as a time of day, are lost then; WriteTextToDataLink takes them from the field
      // again.
      TextToValue(Text(), FValue, /*FillMissing=*/false);
    } else {
      TDateTime V = 0;
      FValue = TryStrToDateTime(Text(), V) ? VarFromDateTime(V) : Null();
    }
    UpdateImageIndex();
  }
  TCustomDBEditEh::Change();
}

// Leaving completes a partly typed date with today's parts and clamps the
// rest.
void TCustomDBDateTimeEditEh::ValidateEdit() {
  if (FEditValidating) return;
  FEditValidating = true;
  const TScopeExit Done([this] { FEditValidating = false; });
  TCustomDBEditEh::ValidateEdit();
  if (!IsMasked()) return;
  // A day of 15 with month and year left blank becomes the 15th of the current month. Text without
  // any digits stays empty and gives Null.
  TextToValue(Text(), FValue, /*FillMissing=*/true);
  InternalSetDisplayText(VarIsNull(FValue) ? String() : FormatDateTime(FDateTimeFormat, FValue.AsDateTime()));
}

void TCustomDBDateTimeEditEh::DataChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  if (TField* F = Field()) {
    bool Handled = false;
    Variant V = Null();
    // A handler that sets Handled supplies the value itself, and the field is then not read.
    if (OnGetFieldData) OnGetFieldData(this, V, Handled);
    if (!Handled) {
      if (!IsAlignmentStored() && Alignment() != F->Alignment()) Invalidate();
      V = F->AsVariant();
    }
    InternalSetValue(V);
  } else {
    InternalSetValue(IsDataIndepended() ? DataLink()->DataIndependentValue : Null());
  }
  FieldValueShown();
  UpdateEditReadOnly();
}

// The value's elements replace the ones the format holds in the field's
// value: a date-only edit keeps the field's time of day.
void TCustomDBDateTimeEditEh::WriteTextToDataLink() {
  // A stored value is read before the format that shows it: it is kept whole.
  if (ComponentState().Contains(csLoading)) {
    DataLink()->SetValue(FValue);
    return;
  }
  Variant Base = Field() ? Field()->AsVariant() : DataLink()->DataIndependentValue;
  if (IsMasked()) {
    // A field holding 5 March 14:30 and an edit showing 6 March without a time give 6 March 14:30.
    // A Null FValue makes the whole field Null, its time included.
    applyElements(valueElements(FValue, FDateTimeMaskPos), FDateTimeMaskPos, Base, /*FillMissing=*/true);
  } else {
    Base = Text().trimmed().isEmpty() ? Null() : VarFromDateTime(StrToDateTime(Text()));
  }
  DataLink()->SetValue(Base);
}

String TCustomDBDateTimeEditEh::GetPaintCopyText() {
  if (ComponentState().Contains(csDesigning) && !DataLink()->Active()) return Name();
  TField* F = Field();
  // While csPaintCopy is set the control is drawn from the field's value, since the edit's own
  // text need not belong to the record being painted.
  if (!ControlState().Contains(csPaintCopy) || !F) return EditText();
  if (F->IsNull()) return String();
  return IsMasked() ? FormatDateTime(FDateTimeFormat, F->AsDateTime()) : DateTimeToStr(F->AsDateTime());
}

void TCustomDBDateTimeEditEh::FilterMRUItem(const String& Item, bool& Accept) {
  String T = Text();
  // The unfilled end of the mask would match no stored item. A text of 12/03/ followed by blanks
  // is cut to 12/03 and compared as a prefix; an empty text accepts every item.
  const Char Separator = FormatSettings().DateSeparator;
  while (!T.isEmpty() && (T.back() == u' ' || T.back() == Separator)) T.chop(1);
  Accept = CompareTextLocaleEh(Item.left(T.size()), T) == 0;
}

// ---------------------------------------------------------------------------
// stepping

bool TCustomDBDateTimeEditEh::stepsHere() { return IsMasked() && !ReadOnly() && DataLink()->Edit(); }

// Changes the element at the caret, moving past a separator first. On other literals, or at the
// end of the text, it does nothing. The caller makes sure that the edit is masked and may be
// changed.
void TCustomDBDateTimeEditEh::StepDateTimeElement(bool Up) {
  const String Template = letterTemplateOf(FEditFormat);
  Integer P = SelStart();  // 0-based: the character after the caret
  if (P < Template.size() && (Template.at(P) == u'/' || Template.at(P) == u':')) ++P;
  if (P >= Template.size() || !isElementLetter(Template.at(P))) return;
  const Char Letter = Template.at(P);
  const auto [Start, Length] = firstRun(Template, Letter);
  const String T = Text();
  bool Ok = false;
  Integer V = T.mid(Start, Length).trimmed().toInt(&Ok);
  if (!Ok) V = 0;
  const Integer Step = Up ? 1 : -1;
  // Wrapping uses fixed limits, so the day runs to 31 in any month. A blank element counts as 0:
  // one step up gives day 1, one step down gives 31. For a two-digit year, 99 up becomes 100 and
  // shows 00, and 01 down becomes 9999 and shows 99.
  auto wrap = [&](Integer Low, Integer High) {
    V += Step;
    if (V > High) V = Low;
    if (V < Low) V = High;
  };
  switch (Letter.unicode()) {
    case u'D': wrap(1, 31); break;
    case u'M': wrap(1, 12); break;
    case u'Y': wrap(1, 9999); break;
    case u'H': wrap(0, 23); break;
    default: wrap(0, 59); break;
  }
  // A two-digit year keeps its last two digits.
  const String Digits = QString::number(V).rightJustified(Length, u'0').right(Length);
  // The base class sets the text directly, leaving FInternalTextSetting off, so that Change takes
  // the stepped element into FValue. This class's own InternalSetText would raise on a date that
  // is still incomplete.
  TCustomDBEditEh::InternalSetText(T.left(Start) + Digits + T.mid(Start + Length));
  SetSelStart(Start);
  SetSelLength(Length);
}

void TCustomDBDateTimeEditEh::KeyDown(Word& Key, TShiftState Shift) {
  const bool Step = (Key == VK_UP || Key == VK_DOWN) && Shift.Empty() && !ReadOnly();
  // A masked edit normally selects one character, so more than one means a whole element or a
  // larger selection that the arrow key should collapse.
  const bool Collapse = (Key == VK_LEFT || Key == VK_RIGHT) && Shift.Empty() && SelLength() > 1;
  if (!IsMasked() || (!Step && !Collapse)) {
    TCustomDBEditEh::KeyDown(Key, Shift);
    return;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key != 0)
    if (IInplaceEditHolderEh* Holder = InplaceEditHolder()) Holder->InplaceEditKeyDown(this, Key, Shift);
  // The event handler or the grid that holds the editor may have taken the key by setting it to 0;
  // neither a step nor a move follows then.
  if (Key == 0) return;
  if (Step) {
    if (DataLink()->Edit()) StepDateTimeElement(Key == VK_UP);
    const Integer Start = SelStart(), Length = SelLength();
    TCustomDBEditEh::KeyDown(Key, Shift);
    SetSel(Start, Length);  // the element stays selected
    Key = 0;
    return;
  }
  // With characters 3 and 4 selected, Left puts the caret at 3 and Right at 4, the last selected
  // character and not the one after it.
  const Integer Caret = Key == VK_LEFT ? SelStart() : SelStart() + SelLength() - 1;
  TCustomDBEditEh::KeyDown(Key, Shift);
  SetSel(Caret, 0);
  Key = 0;
}

void TCustomDBDateTimeEditEh::KeyPress(Char& Key) {
  // Enter takes the calendar's date and Escape drops it. The key is cleared so that the base class
  // does not act on it as well.
  if (FCalendarVisible && (Key == CarriageReturn || Key == Escape)) {
    CloseUp(Key == CarriageReturn);
    Key = Char(0);
    return;
  }
  // Kept because the base class may change Key, for example when the mask refuses a separator.
  const Char Typed = Key;
  TCustomDBEditEh::KeyPress(Key);
  const TFormatSettings& Settings = FormatSettings();
  if (IsMasked() && (Typed == Settings.DateSeparator || Typed == Settings.TimeSeparator)) {
    jumpToNextElement(Typed);
    Key = Char(0);
  }
}

// Selects the element after the next Separator, placed by the default date
// layout of the locale (not a custom format's).
void TCustomDBDateTimeEditEh::jumpToNextElement(Char Separator) {
  const Integer Start = SelStart();
  const Integer At = Integer(Text().mid(Start).indexOf(Separator));
  // In 05/03/2024 with the caret at 0 the separator is found at 2, which gives P = 5, the second M
  // of DD/MM/YYYY, and so the selection of the month. With no separator left, P = 1 goes back to
  // the first element.
  Integer P = At < 0 ? 1 : Start + At + 1 + 2;  // 1-based: the next element's second character
  const String Layout = defaultDateFormat(FFourDigitYear);
  P = std::min<Integer>(P, Layout.size());
  if (Layout.at(P - 1) == u'/' && P < Layout.size()) ++P;
  const auto [RunStart, RunLength] = firstRun(Layout, Layout.at(P - 1));
  SetSel(RunStart, RunLength);
}

bool TCustomDBDateTimeEditEh::stepByWheel(TShiftState Shift, bool Up) {
  // stepsHere comes last so that a wheel turn over an unfocused edit does not start editing the
  // record.
  if (!Focused() || !Shift.Empty() || !stepsHere()) return false;
  StepDateTimeElement(Up);
  return true;
}

bool TCustomDBDateTimeEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The base class goes first; the element is stepped only when it leaves the wheel turn
  // unhandled.
  return TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos) || stepByWheel(Shift, /*Up=*/false);
}

bool TCustomDBDateTimeEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos) || stepByWheel(Shift, /*Up=*/true);
}

void TCustomDBDateTimeEditEh::EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                                      bool TopButton, bool&, bool& Handled) {
  if (Button->Style() == ebsUpDownEh || Button->Style() == ebsAltUpDownEh) {
    // The press counts as handled even when the value cannot be changed, so an up-down button
    // never opens the calendar.
    if (stepsHere()) StepDateTimeElement(TopButton);
    Handled = true;
    return;
  }
  if (DroppedDown()) return;
  EditButtonDropDown(Button, ButtonControl, Handled);
  SetNoClickCloseUp(true);
}

// A pasted date replaces the whole text when only its first character is
// selected (where the caret of a masked edit rests).
void TCustomDBDateTimeEditEh::WMPaste(TMessage& Message) {
  if (SelStart() == 0 && SelLength() == 1 && Clipboard()->HasFormat(CF_UNICODETEXT)) SelectAll();
  DispatchAs<TCustomDBEditEh>(Message);
}

void TCustomDBDateTimeEditEh::CMEnter(TCMEnter& Message) {
  // The locale's year format may have changed since the last visit, so the mask is brought up to
  // date before the base class handles the entry.
  UpdateFourDigitYear();
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

// ---------------------------------------------------------------------------
// the calendar

TWinControl* TCustomDBDateTimeEditEh::GetDropDownCalendar() {
  TGridLibManager* Manager = GetGridLibManager();
  TClass Class = Manager ? Manager->PopupDateTimePickerClass() : nullptr;
  // The manager's class can change between two drops; a calendar of the old class is then
  // replaced. The member is cleared before Free so that nothing running meanwhile reaches the
  // dying window.
  if (FDropDownCalendar && FDropDownCalendar->ClassType() != Class) {
    TWinControl* Old = FDropDownCalendar;
    FDropDownCalendar = nullptr;
    Old->Free();
  }
  if (!FDropDownCalendar && Class) {
    FDropDownCalendar = static_cast<TWinControl*>(Class->Create(this));
    FDropDownCalendar->AfterConstruction();
  }
  return FDropDownCalendar;
}

void TCustomDBDateTimeEditEh::DropDown() {
  if (FCalendarVisible) return;
  // The event runs before value, format and font are read, so a handler can still change them for
  // this drop.
  if (OnDropDown) OnDropDown(this);
  TWinControl* Calendar = GetDropDownCalendar();
  auto* Picker = dynamic_cast<IPopupDateTimePickerEh*>(Calendar);
  if (!Picker) return;
  const TDateTime Start = VarIsNull(FValue) ? Date() : FValue.AsDateTime();
  Picker->SetTimeUnits(GetDateTimeFormatUnitsEh(FEditFormat));
  Picker->SetPopupFont(Font());
  Calendar->HandleNeeded();
  // The size depends on the units and the font set above, and the placement below depends on the
  // size.
  Picker->UpdateSize();
  const Integer Align = UseRightToLeftAlignment() ? DropDownAlignRightEh : DropDownAlignLeftEh;
  const TPoint P = PlaceDropDownUnderControlEh(this, Calendar, Align);
  Picker->ShowPopup(Start, P, TCloseWinCallbackProcEh(this, &TCustomDBDateTimeEditEh::calendarClosed));
  FCalendarVisible = true;
  FIgnoreNextDropDown = false;
}

// A close caused by a press on the drop-down button must not let that press
// open the calendar again.
void TCustomDBDateTimeEditEh::calendarClosed(TWinControl*, bool Accept) {
  // FIgnoreMouseScreenRect is the button's area as EditButtonDropDown last saw it. The flag set
  // here is used up by the next call of that method.
  if (IsLeftPressInScreenRectEh(FIgnoreMouseScreenRect)) FIgnoreNextDropDown = true;
  CloseUp(Accept);
}

void TCustomDBDateTimeEditEh::CloseUp(bool Accept) {
  if (!FCalendarVisible) return;
  // Cleared first because the steps below move the focus and close the popup, which can lead back
  // into this method; the nested call then returns at once.
  FCalendarVisible = false;
  if (const HWND Captured = GetCapture()) SendMessage(Captured, WM_CANCELMODE, 0, 0);
  auto* Picker = dynamic_cast<IPopupDateTimePickerEh*>(FDropDownCalendar);
  // Focus inside the calendar comes back to the edit before its window closes, so it does not go
  // to some other window.
  if (insideCalendar(FindControl(GetFocus()))) SetFocus();
  if (Picker) Picker->ClosePopup();
  if (!HandleAllocated()) return;
  TEditButtonControlEh* Main = GetEditButtonControlByEditButton(EditButton());
  PostMessage(Handle(), CloseUpMessage, WPARAM(Main ? Main->Tag() : 0), 0);
  if (Accept && Picker && !ReadOnly() && DataLink()->Edit()) {
    // Starts from the current value, so picking a day in a date-only format keeps the parts that
    // the format does not show.
    Variant V = FValue;
    const Variant Picked = VarFromDateTime(Picker->GetDateTime());
    if (IsMasked())
      applyElements(valueElements(Picked, FDateTimeMaskPos), FDateTimeMaskPos, V, /*FillMissing=*/true);
    else
      V = Picked;
    InternalSetValue(V);
    if (Focused()) SelectAll();
  }
  ClearDroppedDownState();
  if (OnCloseUp) OnCloseUp(this, Accept);
}

void TCustomDBDateTimeEditEh::EditButtonDropDown(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                                 bool& Handled) {
  // This is the press that has just closed the calendar: it is swallowed once, and the next one
  // opens it again.
  if (!FCalendarVisible && FIgnoreNextDropDown) {
    FIgnoreNextDropDown = false;
    Handled = true;
    return;
  }
  if (ButtonControl) ButtonControl->SetAlwaysDown(true);
  TCustomDBEditEh::EditButtonDropDown(Button, ButtonControl, Handled);
  if (ButtonControl) FIgnoreMouseScreenRect = ScreenRectOfEh(ButtonControl);
  DropDown();
  // DropDown opens nothing when there is no calendar class, so the dropped state is set only after
  // a real opening.
  if (FCalendarVisible) SetDroppedDownState(Button, ButtonControl);
  Handled = true;
}

// A press on the main button dragged into the calendar becomes a press
// there, so the release picks the date under it.
void TCustomDBDateTimeEditEh::EditButtonMouseMove(TObject* Sender, TShiftState, int X, int Y) {
  if (!FCalendarVisible) return;
  auto* Control = dynamic_cast<TControl*>(Sender);
  if (!Control || Control != GetEditButtonControlByEditButton(EditButton()) || GetCaptureControl() != Control) return;
  const TPoint Screen = Control->ClientToScreen(TPoint{X, Y});
  if (!PtInRect(FDropDownCalendar->ClientRect(), FDropDownCalendar->ScreenToClient(Screen))) return;
  // Makes the button give up the mouse capture; otherwise it would go on receiving the moves and
  // the release meant for the calendar.
  Control->Perform(WM_CANCELMODE, 0, 0);
  // The press goes to the innermost window of the calendar under the point.
  TWinControl* Target = FDropDownCalendar;
  for (;;) {
    TControl* Child = Target->ControlAtPos(Target->ScreenToClient(Screen), false, true);
    auto* Win = dynamic_cast<TWinControl*>(Child);
    if (!Win) break;
    Target = Win;
  }
  const TPoint P = Target->ScreenToClient(Screen);
  SendMessage(Target->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
}

bool TCustomDBDateTimeEditEh::insideCalendar(TControl* Control) { return IsInDroppedPopupEh(FDropDownCalendar, Control); }

void TCustomDBDateTimeEditEh::WndProc(TMessage& Message) {
  // The edit keeps the keyboard while the calendar is open, so keys are offered to the calendar
  // first, and those it takes do not reach the edit.
  if (FCalendarVisible && (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR) &&
      SendToDroppedPopupEh(FDropDownCalendar, Message))
    return;
  TCustomDBEditEh::WndProc(Message);
}

void TCustomDBDateTimeEditEh::WMKillFocus(TWMSetFocus& Message) {
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
  // FocusedWnd is the window receiving the focus. Moving into the calendar keeps it open; moving
  // anywhere else closes it without taking its date.
  if (FCalendarVisible && !ComponentState().Contains(csDestroying) && !insideCalendar(FindControl(Message.FocusedWnd)))
    CloseUp(false);
}

void TCustomDBDateTimeEditEh::CMCancelMode(TCMCancelMode& Message) {
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
  if (!FCalendarVisible) return;
  TControl* From = Message.Sender;
  // A press on the edit, its child controls or the calendar leaves it open. An unknown sender
  // counts as outside.
  const bool Inside = From && (From == this || ContainsControl(From) || insideCalendar(From));
  if (!Inside) CloseUp(false);
}

void TCustomDBDateTimeEditEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  // Keys the open calendar needs are claimed here, before the form can use them for its own
  // navigation.
  if (PopupTakesSpecialKeyEh(FCalendarVisible, reinterpret_cast<TMessage&>(Message))) return;
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

void TCustomDBDateTimeEditEh::CMMouseWheel(TCMMouseWheel& Message) {
  if (PopupTakesWheelEh(FDropDownCalendar, FCalendarVisible, reinterpret_cast<TMessage&>(Message))) return;
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

// ---------------------------------------------------------------------------
// TDBDateTimeEditEh

void TDBDateTimeEditEh::DescribeProperties(TPropertyTable& Props) {
  TDBEditEh::DescribeProperties(Props);
  // The value is stored, not its text: a form is read before its format.
  Props.Override("Text").Stored(false);
  using D = TCustomDBDateTimeEditEh;
  // EditFormat is not listed here because DefineProperties stores it, and only for the custom
  // kind.
  Props.Add<D>("Kind", &D::Kind, &D::SetKind).Stored(&D::IsKindStored);
  Props.Add<D>("OnDropDown", &D::OnDropDown, &D::OnDropDown);
}
