/*
 * Converts integers, floats, booleans and currency amounts to text and back. Reading collects
 * decimal digits and an exponent as text, then hands them to a double or a Currency; integers have
 * a reader of their own. Writing turns the value into a normalized digit string first, and
 * rounding, grouping, exponents and display masks all work on those digits rather than on binary
 * arithmetic. Infinities and NaN must be sorted out before that step, because the digit form has
 * no place for them. Overloads without settings use the current FormatSettings, and the last
 * parsed mask section is cached per thread.
 */
#include "platform/rtl/numconv.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strutils.h"

#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The most significant digits an exact currency amount has.
constexpr int CurrencyDigits = 19;

// ---- reading --------------------------------------------------------------

int digitValue(Char C, int Base) {
  // Answers -1 for a char that is no digit in Base, which is how the reading loop finds the end of
  // the number.
  const char16_t U = C.unicode();
  if (U >= u'0' && U <= u'9') return U - u'0';
  if (Base == 16 && U >= u'A' && U <= u'F') return U - u'A' + 10;
  if (Base == 16 && U >= u'a' && U <= u'f') return U - u'a' + 10;
  return -1;
}

// Reads S as Val does, into an integer of Bits (32 or 64) bits.  Answers 0,
// or the 1-based position of the first char that could not be used.
int readInteger(const String& S, int Bits, Int64& Value) {
  // Value is written on success alone, so callers keep their old value on failure. Leading spaces
  // are skipped, but a trailing one counts as an unusable char: "12 " answers 3.
  const qsizetype Len = S.size();
  qsizetype I = 0;
  while (I < Len && S[I] == u' ') ++I;
  bool Negative = false;
  // The sign comes before a hex prefix, so "-$10" reads as -16.
  if (I < Len && (S[I] == u'-' || S[I] == u'+')) Negative = S[I++] == u'-';
  int Base = 10;
  if (I < Len && S[I] == u'$') {
    Base = 16;
    I += 1;
  } else if (I + 1 < Len && S[I] == u'0' && (S[I + 1] == u'x' || S[I + 1] == u'X')) {
    Base = 16;
    I += 2;
  } else if (I < Len && (S[I] == u'x' || S[I] == u'X')) {
    Base = 16;
    I += 1;
  }
  // Hex may use every bit of the width; decimal stops at the signed range.
  const UInt64 Limit = Base == 16 ? UINT64_MAX >> (64 - Bits)
                                  : (UInt64(1) << (Bits - 1)) - (Negative ? 0 : 1);
  // Marks where the digits must begin, so that a bare sign or prefix is told apart from a number.
  const qsizetype First = I;
  UInt64 Magnitude = 0;
  for (; I < Len; ++I) {
    const int D = digitValue(S[I], Base);
    if (D < 0) break;
    // Tests before multiplying, so Magnitude cannot wrap. For 32-bit decimal the limit is
    // 2147483647: after 214748364 a final 7 passes, since (limit - 7) / 10 is 214748364, while an
    // 8 gives 214748363 and answers position 10. A negative number has a limit one higher, which
    // lets the smallest integer through.
    if (Magnitude > (Limit - D) / Base) return int(I + 1);
    Magnitude = Magnitude * Base + D;
  }
  // Covers both no digits at all and a stop at a foreign char. For an empty string the answer is
  // 1, one past its end.
  if (I == First || I < Len) return int(I + 1);
  // Negating in unsigned arithmetic avoids signed overflow for the smallest Int64.
  const UInt64 Bits64 = Negative ? 0 - Magnitude : Magnitude;
  // The 32-bit path narrows first and then sign-extends, so "$FFFFFFFF" becomes -1 rather than
  // 4294967295.
  Value = Bits == 32 ? Int64(Integer(Cardinal(Bits64))) : Int64(Bits64);
  return 0;
}

// A number read from text: Digits x 10^Exponent.
struct TDecimalText {
  bool Negative = false;
  // Leading zeros may still be here. "12.50" is held as "1250" with Exponent -2.
  std::string Digits;
  int Exponent = 0;
};

// Appends to Digits instead of replacing it, so the integer and fraction parts join into one
// string. The answer concerns this call alone.
bool readDigits(const String& S, qsizetype& I, std::string& Digits) {
  const qsizetype First = I;
  for (; I < S.size() && S[I] >= u'0' && S[I] <= u'9'; ++I) Digits += char(S[I].unicode());
  return I > First;
}

// Reads [sign] digits [Separator digits] [E [sign] digits] at I, leaving I
// after what was read, or at the failing char when there is no mantissa
// digit or the exponent has no digits.
bool readDecimal(const String& S, qsizetype& I, Char Separator, TDecimalText& D) {
  if (I < S.size() && (S[I] == u'-' || S[I] == u'+')) D.Negative = S[I++] == u'-';
  bool HasDigits = readDigits(S, I, D.Digits);
  if (I < S.size() && S[I] == Separator) {
    ++I;
    const std::size_t Before = D.Digits.size();
    // readDigits stands first so that the short circuit cannot skip it. One digit on either side
    // is enough: "5." and ".5" both pass, a lone separator does not.
    HasDigits = readDigits(S, I, D.Digits) || HasDigits;
    // Every fraction digit joined to the mantissa lowers the exponent by one, so "1.25" is 125
    // with exponent -2.
    D.Exponent -= int(D.Digits.size() - Before);
  }
  if (!HasDigits) return false;
  if (I < S.size() && (S[I] == u'E' || S[I] == u'e')) {
    ++I;
    bool NegativeExponent = false;
    if (I < S.size() && (S[I] == u'-' || S[I] == u'+')) NegativeExponent = S[I++] == u'-';
    std::string ExpDigits;
    if (!readDigits(S, I, ExpDigits)) return false;
    // Far beyond any double's range; the cap only keeps the sum in an int.
    int Exponent = 0;
    for (char C : ExpDigits) Exponent = std::min(Exponent * 10 + (C - '0'), 100000);
    // Adds to the shift already made by the fraction: "1.25E3" ends with 125 and exponent 1.
    D.Exponent += NegativeExponent ? -Exponent : Exponent;
  }
  return true;
}

// The nearest double; false when the value overflows.  Underflow gives 0.
bool toDouble(const TDecimalText& D, double& Value) {
  // Digits that are all zeros give a plain 0 whatever the exponent or sign.
  const std::size_t First = D.Digits.find_first_not_of('0');
  if (First == std::string::npos) {
    Value = 0;
    return true;
  }
  // Builds a text without a decimal point, so the Separator of the input no longer matters: digits
  // "00125" with exponent -2 become "125e-2".
  const std::string Text = D.Digits.substr(First) + 'e' + std::to_string(D.Exponent);
  double Result = 0;
  const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Result);
  if (Ec == std::errc::result_out_of_range) {
    // from_chars reports overflow and underflow with the same code. Significant digits plus
    // exponent give the decimal magnitude: 1E400 has 1 + 400, an overflow, while 1E-400 has 1 -
    // 400 and becomes 0.
    if (int(D.Digits.size() - First) + D.Exponent > 0) return false;
    Result = 0;
  }
  Value = D.Negative ? -Result : Result;
  return true;
}

// Reads the whole of S, allowing blanks around the number.
bool readWholeDecimal(const String& S, Char Separator, TDecimalText& D) {
  qsizetype Begin = 0, End = S.size();
  while (Begin < End && S[Begin] == u' ') ++Begin;
  while (End > Begin && S[End - 1] == u' ') --End;
  const String Text = S.mid(Begin, End - Begin);
  qsizetype I = 0;
  // The number must use up the trimmed text, so "1 2" fails, and blank text fails for lack of a
  // mantissa digit. D may be partly filled after a failure.
  return readDecimal(Text, I, Separator, D) && I == Text.size();
}

[[noreturn]] void raiseNotFloat(const String& S) {
  throw EConvertError(QStringLiteral("'%s' is not a valid floating point value"), {S});
}

// ---- writing --------------------------------------------------------------

// A value as 0.Digits x 10^Point: Digits has no leading or trailing zeros and
// is empty for zero.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  // 12.5 is "125" with Point 2, and 0.05 is "5" with Point -1.
  int Point = 0;
};

// Restores the form isZero and the formatting functions depend on. Negative is left alone, so a
// value rounded to zero can still carry it; the writers therefore test isZero as well.
void normalize(TDecimal& D) {
  const std::size_t First = D.Digits.find_first_not_of('0');
  if (First == std::string::npos) {
    D.Digits.clear();
    D.Point = 0;
    return;
  }
  D.Digits.erase(0, First);
  // Dropping a leading zero moves the first digit, so Point follows: "0050" with Point 4 becomes
  // "5" with Point 2, still 50. Trailing zeros carry no weight and leave Point alone.
  D.Point -= int(First);
  D.Digits.erase(D.Digits.find_last_not_of('0') + 1);
}

// The 15 significant digits of a finite double, correctly rounded.
TDecimal decimalOf(double Value) {
  // Value must be finite: the loop below runs until it meets an 'e', which the text of an infinity
  // or a NaN does not have.
  char Buf[40];
  const char* End =
      std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific, DoubleDigits - 1).ptr;
  TDecimal D;
  D.Negative = std::signbit(Value);
  const char* P = Buf;
  for (; *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') D.Digits += *P;
  int Exponent = 0;
  // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(P + 1 + (P[1] == '+'), End, Exponent);
  // Scientific form has one digit before the point and TDecimal has none, hence the extra one:
  // 1234.5 has exponent 3 and Point 4.
  D.Point = Exponent + 1;
  normalize(D);
  return D;
}

TDecimal decimalOf(Currency Value) {
  const Int64 Raw = Value.Raw();
  TDecimal D;
  D.Negative = Raw < 0;
  // The unsigned negation also gives the right magnitude for the smallest Int64.
  D.Digits = std::to_string(Raw < 0 ? 0 - UInt64(Raw) : UInt64(Raw));
  // Raw counts ten-thousandths: 12345 has five digits, so Point 1 and the value 1.2345, while 5
  // gets Point -3 and means 0.0005.
  D.Point = int(D.Digits.size()) - 4;
  normalize(D);
  return D;
}

// Keeps the first Keep digits, rounding the rest half away from zero.
void roundDigits(TDecimal& D, int Keep) {
  // Leaves D as it is when there is nothing to cut, which also guarantees that the digit read next
  // exists. D must already be normalized.
  if (Keep >= int(D.Digits.size())) return;
  // Looks at the first dropped digit alone. A negative Keep means the value lies below a tenth of
  // the last kept place, so it becomes zero; with Keep 0 a first digit of 5 or more still rounds
  // up to 1, as 0.6 does with no decimals.
  const bool Up = Keep >= 0 && D.Digits[Keep] >= '5';
  D.Digits.resize(std::max(Keep, 0));
  if (Up) {
    int I = Keep - 1;
    // Carries through nines: 9.96 kept to two digits turns "99" into "00".
    for (; I >= 0 && D.Digits[I] == '9'; --I) D.Digits[I] = '0';
    if (I >= 0) {
      ++D.Digits[I];
    } else {
      // The carry ran off the front, so a new leading 1 is needed and the point moves: 9.96 ends
      // as "1" with Point 2, which is 10.
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.Point;
    }
  }
  normalize(D);
}

// Rounds to Decimals digits after the point.
void roundDecimals(TDecimal& D, int Decimals) { roundDigits(D, D.Point + Decimals); }

// Holds for normalized values, where zero has no digits.
bool isZero(const TDecimal& D) { return D.Digits.empty(); }

// Digit I counted from the point (0 = first integer digit when Point > 0);
// digits beyond the stored ones are zeros.
char digitAt(const TDecimal& D, int I) {
  // Also answers '0' for a negative index, which supplies the zeros between the point and the
  // first digit of a value such as 0.05.
  return I >= 0 && I < int(D.Digits.size()) ? D.Digits[I] : '0';
}

String latin(const std::string& S) { return String::fromLatin1(S.data(), qsizetype(S.size())); }

// The integer digits of |D| ("" below one).
std::string integerDigits(const TDecimal& D) {
  std::string S;
  for (int I = 0; I < D.Point; ++I) S += digitAt(D, I);
  return S;
}

// The first Count digits after the point of |D|.
std::string fractionDigits(const TDecimal& D, int Count) {
  std::string S;
  for (int I = 0; I < Count; ++I) S += digitAt(D, D.Point + I);
  return S;
}

String exponentText(int Exponent, int MinDigits, bool AlwaysSign) {
  String S = Exponent < 0 ? QStringLiteral("-") : AlwaysSign ? QStringLiteral("+") : String();
  // MinDigits pads with zeros but does not cut a longer exponent: 5 with two digits and a forced
  // sign gives "+05".
  const String Digits = QString::number(std::abs(Exponent));
  return S + String(std::max<qsizetype>(MinDigits - Digits.size(), 0), u'0') + Digits;
}

// |D| as fixed digits with exactly Decimals decimals (D already rounded),
// the integer part grouped by three when Grouped.  Written in place into a
// string of its final length: a char appended at a time cost most of a
// number's formatting.
String fixedText(const TDecimal& D, int Decimals, const TFormatSettings& Settings, bool Grouped) {
  const int IntDigits = std::max(D.Point, 1);  // "0" below one
  // A separator goes before each full group of three except at the front, so seven digits need two
  // and three digits need none.
  const int Separators = Grouped ? (IntDigits - 1) / 3 : 0;
  const int Fraction = Decimals > 0 ? Decimals + 1 : 0;
  // The characters start out uninitialized, so this length must match exactly what the loops below
  // write.
  String S(qsizetype(IntDigits + Separators + Fraction), Qt::Uninitialized);
  QChar* Out = S.data();
  for (int I = 0; I < IntDigits; ++I) {
    // Counts from the right: 1234567 gets its separators at I = 1 and I = 4, with six and three
    // digits left.
    if (Separators > 0 && I > 0 && (IntDigits - I) % 3 == 0) *Out++ = Settings.ThousandSeparator;
    *Out++ = QLatin1Char(D.Point > 0 ? digitAt(D, I) : '0');
  }
  if (Decimals > 0) {
    *Out++ = Settings.DecimalSeparator;
    for (int I = 0; I < Decimals; ++I) *Out++ = QLatin1Char(digitAt(D, D.Point + I));
  }
  return S;
}

// Text with a minus sign when D is below zero (never "-0").
String withSign(const TDecimal& D, const String& Text) {
  return D.Negative && !isZero(D) ? QStringLiteral("-") + Text : Text;
}

// d.ddd (Precision digits) E sign exponent.
String exponentFormat(TDecimal D, int Precision, int ExpDigits, const TFormatSettings& Settings) {
  // Rounding comes before the exponent is taken because a carry can change it: 9.99 at two digits
  // becomes 1.0E+1.
  roundDigits(D, Precision);
  const int Exponent = isZero(D) ? 0 : D.Point - 1;
  // Puts one digit before the separator, now that the exponent holds the scale.
  D.Point = 1;
  return withSign(D, fixedText(D, Precision - 1, Settings, false) + u'E' +
                         exponentText(Exponent, ExpDigits, true));
}

// The shortest form: plain digits while the decimal exponent is in
// -4..Precision-1, else d.dddE[-]x.
String generalFormat(TDecimal D, int Precision, int ExpDigits, const TFormatSettings& Settings) {
  roundDigits(D, Precision);
  if (isZero(D)) return QStringLiteral("0");
  const int Exponent = D.Point - 1;
  // Uses the exponent after rounding. 0.0001 has exponent -4 and stays plain, while 0.00001 is
  // written as 1E-5.
  if (Exponent >= -4 && Exponent < Precision) {
    // The digits have no trailing zeros, so this gives just the decimals needed. 1200 is "12" with
    // Point 4, and the negative difference becomes no decimals.
    const int Decimals = std::max(int(D.Digits.size()) - D.Point, 0);
    return withSign(D, fixedText(D, Decimals, Settings, false));
  }
  String S = QChar(D.Digits[0]);
  if (D.Digits.size() > 1) S += Settings.DecimalSeparator + latin(D.Digits.substr(1));
  return withSign(D, S + u'E' + exponentText(Exponent, ExpDigits, false));
}

String currencyFormat(const TDecimal& D, const String& Number, const TFormatSettings& Settings) {
  // '$' stands for the currency string, '1' for the number.
  static const char* const Positive[] = {"$1", "1$", "$ 1", "1 $"};
  // The index is the setting's value, so the order must stay as it is. The pattern holds the minus
  // sign or parentheses and Number comes without a sign.
  static const char* const Negative[] = {"($1)", "-$1", "$-1", "$1-",   "(1$)", "-1$",  "1-$",  "1$-",
                                         "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  // A setting beyond the table takes its last entry. An amount that rounded to zero takes a
  // positive pattern.
  const char* Pattern = D.Negative && !isZero(D) ? Negative[std::min<int>(Settings.NegCurrFormat, 15)]
                                                 : Positive[std::min<int>(Settings.CurrencyFormat, 3)];
  String S;
  // Walks the pattern rather than replacing text in it, so a '1' or '$' inside the currency string
  // is not expanded again.
  for (const char* P = Pattern; *P; ++P) {
    if (*P == '$')
      S += Settings.CurrencyString;
    else if (*P == '1')
      S += Number;
    else
      S += QChar(*P);
  }
  return S;
}

String specialText(double Value) {
  // NaN must be tested first, since its comparison with 0 is false and it would read as INF.
  if (std::isnan(Value)) return QStringLiteral("NAN");
  return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The layout of FloatToStrF and CurrToStrF over a decimal of at most
// Precision significant digits.
String formatDecimal(TDecimal D, TFloatFormat Format, int Precision, int Digits,
                     const TFormatSettings& Settings) {
  // Digits has two meanings: the least number of exponent digits for the general and exponent
  // formats, the number of decimals for the rest.
  switch (Format) {
    case ffGeneral:
      return generalFormat(D, Precision, std::clamp(Digits, 0, 4), Settings);
    case ffExponent:
      return exponentFormat(D, Precision, std::clamp(Digits, 0, 4), Settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency:
      break;
  }
  roundDigits(D, Precision);
  // An integer part longer than Precision cannot be shown honestly in fixed digits. 1234567 at
  // precision 4 rounds to "1235" with Point 7 and comes out as 1.235E6, without grouping or
  // currency string.
  if (D.Point > Precision) return generalFormat(D, Precision, 0, Settings);
  const int Decimals = std::clamp(Digits, 0, 18);
  roundDecimals(D, Decimals);
  const String Number = fixedText(D, Decimals, Settings, Format != ffFixed);
  return Format == ffCurrency ? currencyFormat(D, Number, Settings) : withSign(D, Number);
}

// ---- display masks --------------------------------------------------------

// One piece of a FormatFloat mask section.
struct TMaskToken {
  enum TKind { Literal, Place, Point, Comma, Exponent } Kind;
  String Text;            // Literal: the text; Exponent: "E" or "e"
  bool Forced = false;    // Place: '0' rather than '#'
  bool InFraction = false;  // Place: after the decimal point
  bool PlusSign = false;  // Exponent: "E+" rather than "E-"
  // The least number of exponent digits, counted from the zeros after the sign, at most four.
  int ExpDigits = 0;
};

// The sections of Mask split at ';' outside quotes.
std::vector<QStringView> maskSections(QStringView Mask) {
  // Answers at least one section and at most three; a ';' after the second split stays in the last
  // section. The views point into Mask's text, which must outlive them.
  std::vector<QStringView> Sections;
  qsizetype Start = 0;
  Char Quote = u'\0';
  for (qsizetype I = 0; I < Mask.size(); ++I) {
    const Char C = Mask[I];
    // Within quotes just the same quote char closes, so a ';' or the other quote is ordinary text.
    // An unclosed quote runs to the end.
    if (Quote != u'\0') {
      if (C == Quote) Quote = u'\0';
    } else if (C == u'\'' || C == u'"') {
      Quote = C;
    } else if (C == u';' && Sections.size() < 2) {
      Sections.push_back(Mask.mid(Start, I - Start));
      Start = I + 1;
    }
  }
  Sections.push_back(Mask.mid(Start));
  return Sections;
}

std::vector<TMaskToken> maskTokens(QStringView Section) {
  std::vector<TMaskToken> Tokens;
  Tokens.reserve(size_t(Section.size()));
  // These flags make the first point and the first exponent the ones that count. A second point,
  // or a '0' or '#' after the exponent, falls through to a literal.
  bool SeenPoint = false, SeenExponent = false;
  const qsizetype Len = Section.size();
  for (qsizetype I = 0; I < Len; ++I) {
    const Char C = Section[I];
    if (C == u'\'' || C == u'"') {
      const qsizetype Close = Section.indexOf(C, I + 1);
      // An unclosed quote takes the rest of the section as its literal.
      const qsizetype End = Close < 0 ? Len : Close;
      Tokens.push_back({TMaskToken::Literal, Section.mid(I + 1, End - I - 1).toString()});
      I = End;
    } else if ((C == u'0' || C == u'#') && !SeenExponent) {
      Tokens.push_back({TMaskToken::Place, String(), C == u'0', SeenPoint});
    } else if (C == u'.' && !SeenPoint && !SeenExponent) {
      SeenPoint = true;
      Tokens.push_back({TMaskToken::Point, String()});
    } else if (C == u',') {
      Tokens.push_back({TMaskToken::Comma, String()});
    } else if ((C == u'E' || C == u'e') && !SeenExponent && I + 2 < Len &&
               (Section[I + 1] == u'+' || Section[I + 1] == u'-') && Section[I + 2] == u'0') {
      SeenExponent = true;
      TMaskToken T{TMaskToken::Exponent, String(C), false, false, Section[I + 1] == u'+'};
      for (I += 2; I < Len && Section[I] == u'0' && T.ExpDigits < 4; ++I) ++T.ExpDigits;
      // The inner loop stops one past the last exponent zero and the outer loop advances again, so
      // step back or a char would be lost.
      --I;
      Tokens.push_back(T);
    } else {
      Tokens.push_back({TMaskToken::Literal, String(C)});
    }
  }
  return Tokens;
}

// The tokens of Section.  Callers format many values with one mask, so the
// tokens of the last section parsed on this thread are kept.
const std::vector<TMaskToken>& tokensOf(QStringView Section) {
  // The answered reference points into this thread's cache and holds until another section is
  // parsed on the same thread.
  thread_local String LastSection;
  thread_local std::vector<TMaskToken> LastTokens;
  if (LastSection.isNull() || Section != LastSection) {
    LastTokens = maskTokens(Section);
    LastSection = Section.toString();
    // a null key would never match an empty section
    if (LastSection.isNull()) LastSection = QStringLiteral("");
  }
  return LastTokens;
}

// Lays Value out in one mask section.  ShowSign is false in the negative
// section, whose text carries the sign itself.
String applyMask(QStringView Section, TDecimal D, bool ShowSign, const TFormatSettings& Settings) {
  // Works in two passes over the tokens: the first counts places and flags, which settle the
  // rounding, and the second writes the text.
  const std::vector<TMaskToken>& Tokens = tokensOf(Section);
  // IntForcedFrom is the index of the first '0' among the integer places, and FracForced the
  // number of fraction places up to the last '0'. For "#,##0.0#" the four values are 4, 3, 2 and
  // 1.
  int IntPlaces = 0, IntForcedFrom = -1, FracPlaces = 0, FracForced = 0;
  bool Grouped = false, Scientific = false, InFraction = false;
  for (const TMaskToken& T : Tokens) {
    switch (T.Kind) {
      case TMaskToken::Place:
        if (T.InFraction) {
          ++FracPlaces;
          if (T.Forced) FracForced = FracPlaces;
        } else {
          if (T.Forced && IntForcedFrom < 0) IntForcedFrom = IntPlaces;
          ++IntPlaces;
        }
        break;
      case TMaskToken::Point: InFraction = true; break;
      // A comma groups by threes wherever it stands before the point; after the point it has no
      // effect.
      case TMaskToken::Comma: Grouped = Grouped || !InFraction; break;
      case TMaskToken::Exponent: Scientific = true; break;
      case TMaskToken::Literal: break;
    }
  }
  // Without a '0' no integer place is forced, so a zero under "#" gives an empty text.
  if (IntForcedFrom < 0) IntForcedFrom = IntPlaces;

  int Exponent = 0;
  if (Scientific) {
    // Keeps as many significant digits as the mask has places, then moves the point so that
    // IntPlaces digits stand before it. 12345 under "0.00E+00" becomes "123" with Point 1 and
    // Exponent 4, shown as 1.23E+04.
    roundDigits(D, IntPlaces + FracPlaces);
    if (!isZero(D)) {
      Exponent = D.Point - IntPlaces;
      D.Point = IntPlaces;
    }
  } else {
    roundDecimals(D, FracPlaces);
  }
  const std::string Int = integerDigits(D);
  const std::string Frac = fractionDigits(D, std::max(int(D.Digits.size()) - D.Point, 0));
  const int IntCount = int(Int.size());
  // Frac has no trailing zeros, so '#' places add none and '0' places do: 1.5 shows as 1.50 under
  // "0.00" and as 1.5 under "0.0#".
  const int FracShown = std::max(int(Frac.size()), FracForced);

  String S;
  S.reserve(qsizetype(Tokens.size()) + IntCount + IntCount / 3 + FracShown + 2);
  // Tested after rounding, so -0.001 under "0.00" shows no sign.
  if (ShowSign && D.Negative && !isZero(D)) S += u'-';
  // A digit of the integer part, then the separator owed when After more
  // integer digits follow.
  auto putIntDigit = [&](char Digit, int After) {
    S += QChar(Digit);
    if (Grouped && After > 0 && After % 3 == 0) S += Settings.ThousandSeparator;
  };
  // Integer digits beyond the places all go where the first place is.
  auto putLeadingDigits = [&]() {
    // 1234 under "0-0" has two digits too many: they go out before the first place, giving 123-4.
    for (int I = 0; I < IntCount - IntPlaces; ++I) putIntDigit(Int[I], IntCount - 1 - I);
  };
  int IntPlace = 0, FracPlace = 0;
  for (const TMaskToken& T : Tokens) {
    switch (T.Kind) {
      case TMaskToken::Literal: S += T.Text; break;
      case TMaskToken::Comma: break;
      case TMaskToken::Point:
        // With no integer place in the mask the integer digits would otherwise be lost: 12.5 under
        // ".00" gives 12.50.
        if (IntPlaces == 0) putLeadingDigits();
        // The separator appears just when a fraction digit follows, so 5 under "0.##" ends without
        // one.
        if (FracShown > 0) S += Settings.DecimalSeparator;
        break;
      case TMaskToken::Exponent:
        S += T.Text + exponentText(Exponent, T.ExpDigits, T.PlusSign);
        break;
      case TMaskToken::Place:
        if (T.InFraction) {
          if (FracPlace < FracShown) S += QChar(FracPlace < int(Frac.size()) ? Frac[FracPlace] : '0');
          ++FracPlace;
        } else {
          if (IntPlace == 0) putLeadingDigits();
          // Aligns the digits to the rightmost place. 5 under "000" gets the indexes -2, -1 and 0;
          // the negative ones write a forced zero, or nothing under '#', giving 005.
          const int Index = IntCount - IntPlaces + IntPlace;
          const int After = IntPlaces - 1 - IntPlace;
          if (Index >= 0)
            putIntDigit(Int[Index], After);
          else if (IntPlace >= IntForcedFrom)
            putIntDigit('0', After);
          ++IntPlace;
        }
        break;
    }
  }
  return S;
}

}  // namespace

// ---- integers ---------------------------------------------------------------

String IntToStr(Int64 Value) { return QString::number(Value); }

String UIntToStr(UInt64 Value) { return QString::number(Value); }

// Digits is a minimum width: 255 with four digits gives 00FF, and a longer number is not cut.
String IntToHex(UInt64 Bits, int Digits) {
  const String Hex = QString::number(Bits, 16).toUpper();
  return String(std::max<qsizetype>(Digits - Hex.size(), 0), u'0') + Hex;
}

bool TryStrToInt(const String& S, Integer& Value) {
  Int64 V = 0;
  // A refused text leaves Value unchanged, unlike Val, which sets it to 0.
  if (readInteger(S, 32, V) != 0) return false;
  Value = Integer(V);
  return true;
}

bool TryStrToInt64(const String& S, Int64& Value) { return readInteger(S, 64, Value) == 0; }

Integer StrToInt(const String& S) {
  Integer V = 0;
  if (!TryStrToInt(S, V)) throw EConvertError(QStringLiteral("'%s' is not a valid integer value"), {S});
  return V;
}

Int64 StrToInt64(const String& S) {
  Int64 V = 0;
  if (!TryStrToInt64(S, V)) throw EConvertError(QStringLiteral("'%s' is not a valid integer value"), {S});
  return V;
}

Integer StrToIntDef(const String& S, Integer Default) {
  Integer V = 0;
  return TryStrToInt(S, V) ? V : Default;
}

Int64 StrToInt64Def(const String& S, Int64 Default) {
  Int64 V = 0;
  return TryStrToInt64(S, V) ? V : Default;
}

// Code is 0 on success, else the 1-based position of the char that stopped the reading: "12x"
// gives Code 3 and Value 0.
void Val(const String& S, Integer& Value, int& Code) {
  Int64 V = 0;
  Code = readInteger(S, 32, V);
  Value = Code == 0 ? Integer(V) : 0;
}

void Val(const String& S, Int64& Value, int& Code) {
  Int64 V = 0;
  Code = readInteger(S, 64, V);
  Value = Code == 0 ? V : 0;
}

// Takes '.' as the separator whatever the settings say, and allows leading spaces but no trailing
// ones.
void Val(const String& S, double& Value, int& Code) {
  qsizetype I = 0;
  while (I < S.size() && S[I] == u' ') ++I;
  TDecimalText D;
  double V = 0;
  const bool Read = readDecimal(S, I, u'.', D);
  Code = Read && I == S.size() && toDouble(D, V) ? 0 : int(I + 1);
  Value = Code == 0 ? V : 0;
}

// ---- floats -----------------------------------------------------------------

String FloatToStr(double Value) { return FloatToStr(Value, FormatSettings()); }

String FloatToStr(double Value, const TFormatSettings& Settings) {
  // Fifteen digits hide binary noise, so the sum of 0.1 and 0.2 reads as 0.3.
  return FloatToStrF(Value, ffGeneral, DoubleDigits, 0, Settings);
}

String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  return FloatToStrF(Value, Format, Precision, Digits, FormatSettings());
}

String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                   const TFormatSettings& Settings) {
  // Must come before decimalOf, which needs a finite value.
  if (!std::isfinite(Value)) return specialText(Value);
  return formatDecimal(decimalOf(Value), Format, std::clamp(Precision, 1, DoubleDigits), Digits, Settings);
}

String Str(double X, int Width, int Decimals) {
  String S;
  if (!std::isfinite(X)) {
    S = specialText(X);
  } else {
    // Uses the invariant settings, so the text does not follow the user's locale. Width is a
    // minimum: Str(2.5, 6, 0) gives five spaces and a 3.
    TDecimal D = decimalOf(X);
    const int Places = std::max(Decimals, 0);
    roundDecimals(D, Places);
    S = withSign(D, fixedText(D, Places, TFormatSettings::Invariant(), false));
  }
  return S.rightJustified(Width, u' ');
}

String FormatFloat(const String& Mask, double Value) { return FormatFloat(Mask, Value, FormatSettings()); }

String FormatFloat(const String& Mask, double Value, const TFormatSettings& Settings) {
  if (!std::isfinite(Value)) return specialText(Value);
  if (Mask.isEmpty()) return FloatToStrF(Value, ffGeneral, DoubleDigits, 0, Settings);
  const TDecimal D = decimalOf(Value);
  const std::vector<QStringView> Sections = maskSections(Mask);
  // A missing or empty section falls back to the first one, which then shows the minus sign
  // itself.
  auto usable = [&](std::size_t I) { return I < Sections.size() && !Sections[I].isEmpty(); };
  // The section is chosen by the value before the mask rounds it, so 0.001 uses the first section
  // even under "0.00".
  if (isZero(D) && usable(2)) return applyMask(Sections[2], D, false, Settings);
  if (D.Negative && usable(1)) return applyMask(Sections[1], D, false, Settings);
  return applyMask(Sections[0], D, true, Settings);
}

double StrToFloat(const String& S) { return StrToFloat(S, FormatSettings()); }

double StrToFloat(const String& S, const TFormatSettings& Settings) {
  double V = 0;
  if (!TryStrToFloat(S, V, Settings)) raiseNotFloat(S);
  return V;
}

bool TryStrToFloat(const String& S, double& Value) { return TryStrToFloat(S, Value, FormatSettings()); }

bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Settings) {
  TDecimalText D;
  // Spaces around the number are allowed, but thousand separators are not. Value stays untouched
  // when either step fails.
  return readWholeDecimal(S, Settings.DecimalSeparator, D) && toDouble(D, Value);
}

double StrToFloatDef(const String& S, double Default) {
  return StrToFloatDef(S, Default, FormatSettings());
}

double StrToFloatDef(const String& S, double Default, const TFormatSettings& Settings) {
  double V = 0;
  return TryStrToFloat(S, V, Settings) ? V : Default;
}

// ---- booleans ---------------------------------------------------------------

String BoolToStr(bool B, bool UseBoolStrs) {
  if (UseBoolStrs) return B ? QStringLiteral("True") : QStringLiteral("False");
  return B ? QStringLiteral("-1") : QStringLiteral("0");
}

// Besides the two words, a number in the current float format is accepted and any nonzero one is
// true, so a fraction counts as well. Value is unchanged on failure.
bool TryStrToBool(const String& S, bool& Value) {
  double Number = 0;
  if (SameText(S, QStringLiteral("True"))) {
    Value = true;
  } else if (SameText(S, QStringLiteral("False"))) {
    Value = false;
  } else if (TryStrToFloat(S, Number)) {
    Value = Number != 0;
  } else {
    return false;
  }
  return true;
}

bool StrToBool(const String& S) {
  bool B = false;
  if (!TryStrToBool(S, B)) throw EConvertError(QStringLiteral("'%s' is not a valid boolean value"), {S});
  return B;
}

// ---- currency ---------------------------------------------------------------

String CurrToStr(Currency Value) { return CurrToStr(Value, FormatSettings()); }

String CurrToStr(Currency Value, const TFormatSettings& Settings) {
  return CurrToStrF(Value, ffGeneral, 0, Settings);
}

String CurrToStrF(Currency Value, TFloatFormat Format, int Digits) {
  return CurrToStrF(Value, Format, Digits, FormatSettings());
}

String CurrToStrF(Currency Value, TFloatFormat Format, int Digits, const TFormatSettings& Settings) {
  // CurrencyDigits covers the longest raw amount, so the precision step does not round a currency
  // value; just the requested decimals can.
  return formatDecimal(decimalOf(Value), Format, CurrencyDigits, Digits, Settings);
}

Currency StrToCurr(const String& S) { return StrToCurr(S, FormatSettings()); }

Currency StrToCurr(const String& S, const TFormatSettings& Settings) {
  Currency V;
  if (!TryStrToCurr(S, V, Settings)) raiseNotFloat(S);
  return V;
}

bool TryStrToCurr(const String& S, Currency& Value) { return TryStrToCurr(S, Value, FormatSettings()); }

bool TryStrToCurr(const String& S, Currency& Value, const TFormatSettings& Settings) {
  TDecimalText D;
  // Hands the digits over as text rather than through a double, whose precision is less than the
  // 19 digits an amount can have.
  return readWholeDecimal(S, Settings.DecimalSeparator, D) &&
         Currency::TryFromDecimal(D.Negative, D.Digits, D.Exponent, Value);
}
