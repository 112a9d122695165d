/*
 * Amounts are held as 64-bit integers counting ten-thousandths, so addition and subtraction are
 * exact. Multiplication, division and whole-unit conversion widen to 128 bits and narrow through
 * checkedRaw, while a double goes through its decimal digits. Sums, differences and negation raise
 * EIntOverflow when out of range; the other operations raise EOverflow.
 */
#include "platform/rtl/currency.h"

#include "platform/rtl/exceptions.h"

#include <charconv>
#include <cmath>

namespace {

[[noreturn]] void raiseFloatOverflow() { throw EOverflow(QStringLiteral("Floating point overflow")); }

[[noreturn]] void raiseIntOverflow() { throw EIntOverflow(QStringLiteral("Integer overflow")); }

Int64 checkedRaw(Int128 Raw) {
  if (Raw < INT64_MIN || Raw > INT64_MAX) raiseFloatOverflow();
  return static_cast<Int64>(Raw);
}

// N / D rounded half to even; D != 0.
Int128 divideHalfEven(Int128 N, Int128 D) {
  // A positive divisor lets the remainder alone carry the sign for the rounding step.
  if (D < 0) {
    N = -N;
    D = -D;
  }
  Int128 Q = N / D;
  Int128 R = N % D;  // same sign as N
  Int128 Twice = 2 * (R < 0 ? -R : R);
  // Ties go to the even quotient: 25 / 10 stays 2, 35 / 10 becomes 4 and -35 / 10 becomes -4.
  if (Twice > D || (Twice == D && Q % 2 != 0)) Q += R < 0 ? -1 : 1;
  return Q;
}

}  // namespace

Int64 Currency::fromUnits(Int64 Units) { return checkedRaw(Int128(Units) * Scale); }

Int64 Currency::fromUnits(UInt64 Units) { return checkedRaw(Int128(Units) * Scale); }

Currency::Currency(double Value) {
  // Infinities and NaN have no exponent letter in their text, and the digit loop below relies on
  // finding one.
  if (!std::isfinite(Value)) raiseFloatOverflow();
  // The shortest decimal that reads back as Value is the amount its writer
  // meant; rounding that (not the binary fraction) keeps 0.00005 a half.
  char Buf[40];
  char* End = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific).ptr;
  char Digits[24];
  std::size_t Count = 0;
  const char* P = Buf;
  for (; *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') Digits[Count++] = *P;
  int Exponent = 0;
  // from_chars rejects a leading plus, so it is skipped. 1234.5 prints as 1.2345e+03, giving
  // digits 12345 and a power of 3 - 5 + 1 = -1.
  std::from_chars(P + 1 + (P[1] == '+'), End, Exponent);
  if (!TryFromDecimal(Value < 0, std::string_view(Digits, Count), Exponent - int(Count) + 1, *this))
    raiseFloatOverflow();
}

// The value is Digits times ten to the Exponent, and Result is untouched on failure. Digits 12345
// with Exponent -1 give IntCount 8 and Raw 12345000, which is 1234.5.
bool Currency::TryFromDecimal(bool Negative, std::string_view Digits, int Exponent, Currency& Result) {
  const std::size_t First = Digits.find_first_not_of('0');
  if (First == std::string_view::npos) {
    Result = Currency();
    return true;
  }
  Digits.remove_prefix(First);
  const Int64 Size = Int64(Digits.size());
  // The first IntCount digits (zeros appended past the end) form the raw
  // amount; the rest is the fraction rounded away.
  const Int64 IntCount = Size + Exponent + 4;
  // The first digit is not zero, so 20 digits cannot fit in 64 bits; the limit also bounds the
  // loop.
  if (IntCount > 19) return false;
  Int128 Raw = 0;
  for (Int64 I = 0; I < IntCount; ++I) Raw = Raw * 10 + (I < Size ? Digits[I] - '0' : 0);
  // A negative IntCount means less than a tenth of the smallest step, which rounds to zero.
  if (IntCount >= 0 && IntCount < Size) {
    const char Next = Digits[IntCount];
    const bool Beyond = Digits.find_first_not_of('0', IntCount + 1) != std::string_view::npos;
    if (Next > '5' || (Next == '5' && (Beyond || Raw % 2 != 0))) ++Raw;
  }
  // The sign is applied before the range test so that INT64_MIN, one larger in magnitude than
  // INT64_MAX, is accepted.
  if (Negative) Raw = -Raw;
  if (Raw < INT64_MIN || Raw > INT64_MAX) return false;
  Result = FromRaw(static_cast<Int64>(Raw));
  return true;
}

double Currency::ToDouble() const { return static_cast<double>(FRaw) / Scale; }

Currency operator+(Currency A, Currency B) {
  Int64 R;
  if (__builtin_add_overflow(A.FRaw, B.FRaw, &R)) raiseIntOverflow();
  return Currency::FromRaw(R);
}

Currency operator-(Currency A, Currency B) {
  Int64 R;
  if (__builtin_sub_overflow(A.FRaw, B.FRaw, &R)) raiseIntOverflow();
  return Currency::FromRaw(R);
}

Currency Currency::operator-() const {
  // INT64_MIN has no positive counterpart.
  if (FRaw == INT64_MIN) raiseIntOverflow();
  return FromRaw(-FRaw);
}

Currency operator*(Currency A, Currency B) {
  // The raw product carries the scale twice, so one is divided out: 1.5 * 0.0001 is a tie at 1.5
  // steps and gives 0.0002.
  return Currency::FromRaw(checkedRaw(divideHalfEven(Int128(A.FRaw) * B.FRaw, Currency::Scale)));
}

Currency operator/(Currency A, Currency B) {
  if (B.FRaw == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  // Scaling the dividend first keeps four decimals: 1 / 3 gives 0.3333.
  return Currency::FromRaw(checkedRaw(divideHalfEven(Int128(A.FRaw) * Currency::Scale, B.FRaw)));
}
