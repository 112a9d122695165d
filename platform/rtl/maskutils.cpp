/*
 * Parses an edit mask into a row of positions, each a fixed literal or a place for one character
 * of some class, and uses that row to lay out, edit, check and strip texts. The edit text has one
 * character per position, so an index into the mask is also an index into the text and a caret
 * place. Stored text becomes edit text through EditTextFromText and goes back through
 * TextFromEditText; in between, InputText and DeleteText change only editable positions. The
 * engine keeps just the parsed mask, and the caller holds the text and caret.
 */
#include "platform/rtl/maskutils.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr Char FieldSeparator = u';';
constexpr Char EscapeChar = u'\\';
constexpr Char NoSaveChar = u'0';   // a save-literals field starting with it drops the literals
constexpr Char DefaultBlank = u'_';
constexpr Char Space = u' ';

// The three fields of an EditMask.
struct TMaskFields {
  // Still holds its backslashes, which parse resolves later.
  String Mask;
  bool SaveLiterals = true;
  Char Blank = DefaultBlank;
};

TMaskFields splitFields(const String& EditMask) {
  TMaskFields Fields;
  // An escaped separator belongs to the mask, so a backslash skips two characters. For 00\;00;0;*
  // the scan stops at index 6: the mask is 00\;00, literals are not saved and the blank is *.
  qsizetype End = 0;
  while (End < EditMask.size() && EditMask[End] != FieldSeparator) End += EditMask[End] == EscapeChar ? 2 : 1;
  End = std::min(End, EditMask.size());  // a trailing '\' steps past the end
  Fields.Mask = EditMask.left(End);
  if (End == EditMask.size()) return Fields;
  const String Rest = EditMask.mid(End + 1);
  const qsizetype Sep = Rest.indexOf(FieldSeparator);
  const String Save = Sep < 0 ? Rest : Rest.left(Sep);
  // An empty field keeps the default, so 00;;* still saves literals and changes only the blank.
  if (!Save.isEmpty()) Fields.SaveLiterals = Save[0] != NoSaveChar;
  if (Sep >= 0 && Sep + 1 < Rest.size()) Fields.Blank = Rest[Sep + 1];
  return Fields;
}

// The class of an edit mask character; false for the other characters.
bool editClass(Char C, TMaskCharClass& Class, bool& Required) {
  switch (C.unicode()) {
    case u'L': Class = TMaskCharClass::Letter; Required = true; return true;
    case u'l': Class = TMaskCharClass::Letter; Required = false; return true;
    case u'A': Class = TMaskCharClass::LetterOrDigit; Required = true; return true;
    case u'a': Class = TMaskCharClass::LetterOrDigit; Required = false; return true;
    case u'C': Class = TMaskCharClass::Any; Required = true; return true;
    case u'c': Class = TMaskCharClass::Any; Required = false; return true;
    case u'0': Class = TMaskCharClass::Digit; Required = true; return true;
    case u'9': Class = TMaskCharClass::Digit; Required = false; return true;
    case u'#': Class = TMaskCharClass::DigitOrSign; Required = false; return true;
    default: return false;
  }
}

// Digits are ASCII only, whereas isLetter takes letters of any script.
bool isAsciiDigit(Char C) { return C >= u'0' && C <= u'9'; }

bool classAccepts(TMaskCharClass Class, Char C) {
  switch (Class) {
    case TMaskCharClass::Literal: return false;
    case TMaskCharClass::Letter: return C.isLetter();
    case TMaskCharClass::LetterOrDigit: return C.isLetter() || isAsciiDigit(C);
    // One unit per position on one line: no control character, and no half
    // of a surrogate pair that the next position could never keep paired.
    case TMaskCharClass::Any: return C.category() != QChar::Other_Control && !C.isSurrogate();
    case TMaskCharClass::Digit: return isAsciiDigit(C);
    case TMaskCharClass::DigitOrSign: return isAsciiDigit(C) || C == u'+' || C == u'-';
  }
  return false;
}

Char convertCase(TMaskCase Case, Char C) {
  switch (Case) {
    case TMaskCase::Upper: return C.toUpper();
    case TMaskCase::Lower: return C.toLower();
    case TMaskCase::None: break;
  }
  return C;
}

}  // namespace

// ---------------------------------------------------------------------------
// the parsed mask

TMaskEngine::TMaskEngine(const String& EditMask, const TFormatSettings& Settings) {
  const TMaskFields Fields = splitFields(EditMask);
  FSaveLiterals = Fields.SaveLiterals;
  FBlank = Fields.Blank;
  parse(Fields.Mask, Settings);
}

void TMaskEngine::parse(const String& Mask, const TFormatSettings& Settings) {
  // The case holds for the positions that follow until the next switch: in >LL<>LL the first two
  // are upper-cased and the last two left as typed.
  TMaskCase Case = TMaskCase::None;
  auto AddLiteral = [this](Char C) {
    TMaskPosition P;
    P.Literal = C;
    FPositions.push_back(P);
  };
  for (qsizetype I = 0; I < Mask.size(); ++I) {
    const Char C = Mask[I];
    TMaskPosition P;
    if (editClass(C, P.Class, P.Required)) {
      P.Case = Case;
      FPositions.push_back(P);
      continue;
    }
    switch (C.unicode()) {
      // Applies to the whole mask, wherever the mark stands in it.
      case u'!': FReversed = true; break;
      case u'>': Case = TMaskCase::Upper; break;
      case u'<':
        if (I + 1 < Mask.size() && Mask[I + 1] == u'>') {
          Case = TMaskCase::None;
          ++I;
        } else {
          Case = TMaskCase::Lower;
        }
        break;
      case u'\\':
        // The next character becomes a literal even if it names a class, so \L shows an L. A
        // backslash at the very end adds nothing.
        if (++I < Mask.size()) AddLiteral(Mask[I]);
        break;
      case u':': AddLiteral(Settings.TimeSeparator); break;
      case u'/': AddLiteral(Settings.DateSeparator); break;
      case u'_': AddLiteral(Space); break;
      default: AddLiteral(C); break;
    }
  }
}

const TMaskPosition& TMaskEngine::Position(int Pos) const {
  assert(Pos >= 0 && Pos < Count() && "mask position out of range");
  return FPositions[Pos];
}

bool TMaskEngine::IsEditable(int Pos) const {
  // An index outside the mask answers false instead of asserting, which lets AcceptChar take any
  // position.
  return Pos >= 0 && Pos < Count() && FPositions[Pos].Class != TMaskCharClass::Literal;
}

// ---------------------------------------------------------------------------
// texts

String TMaskEngine::FormatEditText(const String& Value) const {
  // Value is read index by index, and a character its position refuses leaves a blank. With the
  // mask 00-00, 1x-34 becomes 1_-34.
  String Result(Count(), FBlank);
  for (int I = 0; I < Count(); ++I) {
    if (!IsEditable(I)) {
      Result[I] = FPositions[I].Literal;
      continue;
    }
    if (I >= Value.size() || Value[I] == Space || Value[I] == FBlank) continue;
    const Char C = AcceptChar(I, Value[I]);
    if (!C.isNull()) Result[I] = C;
  }
  return Result;
}

String TMaskEngine::EditTextFromText(const String& Text) const {
  // Text saved without literals holds only the typed characters, so FormatText first spreads them
  // over the edit positions. FormatEditText then blanks whatever does not fit its class.
  return FormatEditText(FSaveLiterals ? PadInputLiterals(Text, FBlank) : FormatText(Text, FBlank));
}

String TMaskEngine::TextFromEditText(const String& EditText) const {
  String Result;
  for (int I = 0; I < Count(); ++I) {
    // A blank inside the text becomes a space rather than vanishing, so later characters keep
    // their places: without saved literals, 1_-34 gives "1 34".
    if (IsEditable(I))
      Result += IsBlank(EditText, I) ? Space : EditText[I];
    else if (FSaveLiterals)
      Result += FPositions[I].Literal;
  }
  if (FSaveLiterals) return Result;
  // Only the side that FormatText leaves unfilled is trimmed: the front for a reversed mask, the
  // end otherwise. Spaces between characters stay, as they mark blank positions.
  if (FReversed) {
    qsizetype Lead = 0;
    while (Lead < Result.size() && Result[Lead] == Space) ++Lead;
    return Result.mid(Lead);
  }
  qsizetype Keep = Result.size();
  while (Keep > 0 && Result[Keep - 1] == Space) --Keep;
  return Result.left(Keep);
}

String TMaskEngine::FormatText(const String& Value, Char Blank) const {
  String Result(Count(), Blank);
  for (int I = 0; I < Count(); ++I)
    if (!IsEditable(I)) Result[I] = FPositions[I].Literal;
  // Filling from the right aligns a short value to the end and drops surplus characters from its
  // front: !000 makes _12 of 12 and 234 of 1234. A forward mask makes 12_ and 123 of them. Classes
  // are not checked here.
  if (FReversed) {
    qsizetype V = Value.size();
    for (int I = Count() - 1; I >= 0 && V > 0; --I)
      if (IsEditable(I)) Result[I] = Value[--V];
  } else {
    qsizetype V = 0;
    for (int I = 0; I < Count() && V < Value.size(); ++I)
      if (IsEditable(I)) Result[I] = Value[V++];
  }
  return Result;
}

// A literal character held by an edit position must not be read as the end of
// its run: a Value already laid out on the mask is kept as it is.
bool TMaskEngine::isLaidOut(const String& Value) const {
  if (Value.size() != Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (!IsEditable(I) && Value[I] != FPositions[I].Literal) return false;
  return true;
}

String TMaskEngine::PadInputLiterals(const String& Value, Char Blank) const {
  // With the mask CC-00, the text a--12 already fits. Splitting it at its first dash would give
  // a_--1 instead.
  if (isLaidOut(Value)) return Value;
  String Result;
  qsizetype V = 0;
  // Each round handles one run of edit positions and the literal that ends it. With the mask
  // 00-00-0000, 1-2-2024 becomes 1_-2_-2024, or _1-_2-2024 when reversed. Neighbouring literals
  // simply give runs of width 0.
  for (int P = 0; P < Count();) {
    int RunEnd = P;
    while (RunEnd < Count() && IsEditable(RunEnd)) ++RunEnd;
    const qsizetype Width = RunEnd - P;
    qsizetype Take = std::min(Width, Value.size() - V);
    bool LiteralGiven = false;
    if (RunEnd < Count()) {
      const Char Literal = FPositions[RunEnd].Literal;
      // J may equal Width because a full run has its literal just behind it, as in 12-34. Stopping
      // sooner would leave that literal to be taken as the next run's first character.
      for (qsizetype J = 0; J <= Width && V + J < Value.size(); ++J) {
        if (Value[V + J] != Literal) continue;
        Take = J;
        LiteralGiven = true;
        break;
      }
    }
    const String Chars = Value.mid(V, Take);
    const String Pad(Width - Take, Blank);
    Result += FReversed ? Pad + Chars : Chars + Pad;
    // A literal found in Value is stepped over, since the mask's own is written next. If Value has
    // none, as in 1234 for 00-00, nothing is skipped and the result is 12-34. V never passes the
    // end of Value.
    V += Take + (LiteralGiven ? 1 : 0);
    if (RunEnd < Count()) Result += FPositions[RunEnd].Literal;
    P = RunEnd + 1;
  }
  return Result;
}

// ---------------------------------------------------------------------------
// keys

Char TMaskEngine::AcceptChar(int Pos, Char Ch) const {
  if (!IsEditable(Pos)) return Char();
  const TMaskPosition& P = FPositions[Pos];
  // At an Any position a typed space or blank clears the place, so it must be caught before the
  // class test, which would take the space as text.
  if (P.Class == TMaskCharClass::Any && (Ch == Space || Ch == FBlank)) return FBlank;
  // The class is tested on the converted character, as that is the one stored. A null result means
  // refused.
  const Char C = convertCase(P.Case, Ch);
  return classAccepts(P.Class, C) ? C : Char();
}

// Pos itself counts, and Count() means there is none, which also serves as the caret place after
// the last position.
int TMaskEngine::NextEditable(int Pos) const {
  for (int P = std::max(Pos, 0); P < Count(); ++P)
    if (IsEditable(P)) return P;
  return Count();
}

// Looks strictly before Pos, as a backspace needs, and answers -1 when there is none.
int TMaskEngine::PrevEditable(int Pos) const {
  for (int P = std::min(Pos, Count()) - 1; P >= 0; --P)
    if (IsEditable(P)) return P;
  return -1;
}

bool TMaskEngine::InputChar(String& EditText, int& Caret, Char Ch) const {
  assert(EditText.size() == Count() && "edit text not formatted by this mask");
  // Typing passes over literals on both sides: in 00-00 a digit at caret 2 lands at 3, and one at
  // caret 1 moves the caret to 3. A refused character leaves text and caret alone.
  const int P = NextEditable(Caret);
  if (P >= Count()) return false;
  const Char C = AcceptChar(P, Ch);
  if (C.isNull()) return false;
  EditText[P] = C;
  Caret = NextEditable(P + 1);
  return true;
}

int TMaskEngine::InputText(String& EditText, int& SelStart, int SelLength, const String& Chars) const {
  // The work is done on a copy, so if the first character is refused the selected text survives.
  // Otherwise input stops at the first refusal and keeps what came before: 12x4 typed into an
  // empty 00-00 gives 12-__, caret 3, result 2.
  String Edited = EditText;
  BlankRange(Edited, SelStart, SelLength);
  int Caret = SelStart;
  int Taken = 0;
  for (Char C : Chars) {
    if (!InputChar(Edited, Caret, C)) break;
    ++Taken;
  }
  if (Taken == 0) return 0;
  EditText = Edited;
  SelStart = Caret;
  return Taken;
}

bool TMaskEngine::DeleteText(String& EditText, int& SelStart, int SelLength, bool Backward) const {
  if (SelLength > 0) {
    BlankRange(EditText, SelStart, SelLength);
    // Tells whether the selection covered an edit position, even one already blank. Selecting only
    // the dash of 00-00 gives false.
    return NextEditable(SelStart) < std::min(Count(), SelStart + SelLength);
  }
  // Backspace at caret 3 of 00-00 skips the dash, blanks position 1 and moves the caret there. A
  // forward delete at 2 blanks position 3 and leaves the caret.
  const int P = Backward ? PrevEditable(SelStart) : NextEditable(SelStart);
  if (P < 0 || P >= Count()) return false;
  BlankRange(EditText, P, 1);
  if (Backward) SelStart = P;
  return true;
}

void TMaskEngine::BlankRange(String& EditText, int Start, int Length) const {
  assert(EditText.size() == Count() && "edit text not formatted by this mask");
  // A range reaching past either end is cut to the mask, and a negative Length blanks nothing.
  const int End = std::min(Count(), Start + std::max(Length, 0));
  for (int P = std::max(Start, 0); P < End; ++P)
    if (IsEditable(P)) EditText[P] = FBlank;
}

bool TMaskEngine::IsBlank(const String& EditText, int Pos) const {
  // Positions beyond a short text count as blank, so Validate and TextFromEditText can take one
  // without reading past its end.
  return Pos >= EditText.size() || EditText[Pos] == FBlank || EditText[Pos] == Space;
}

// ---------------------------------------------------------------------------
// validation

int TMaskEngine::Validate(const String& EditText) const {
  // Answers the first required position left blank, or -1. It does not test characters against
  // their class again.
  for (int P = 0; P < Count(); ++P)
    if (FPositions[P].Required && IsBlank(EditText, P)) return P;
  return -1;
}

// ---------------------------------------------------------------------------
// routines over an EditMask text

bool MaskGetMaskSave(const String& EditMask) { return splitFields(EditMask).SaveLiterals; }

Char MaskGetMaskBlank(const String& EditMask) { return splitFields(EditMask).Blank; }

String MaskDoFormatText(const String& EditMask, const String& Value, Char Blank, const TFormatSettings& Settings) {
  return TMaskEngine(EditMask, Settings).FormatText(Value, Blank);
}

String PadInputLiterals(const String& EditMask, const String& Value, Char Blank, const TFormatSettings& Settings) {
  return TMaskEngine(EditMask, Settings).PadInputLiterals(Value, Blank);
}

// A mask without positions shows Value as it is rather than nothing.
String FormatMaskText(const String& EditMask, const String& Value, const TFormatSettings& Settings) {
  const TMaskEngine Mask(EditMask, Settings);
  if (!Mask.IsMasked()) return Value;
  return Mask.SaveLiterals() ? Mask.PadInputLiterals(Value, Space) : Mask.FormatText(Value, Space);
}
