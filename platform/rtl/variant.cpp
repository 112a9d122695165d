/*
 * Stores a value of one of many kinds as a type code with an eight-byte payload: small values in
 * place, and text, BCD, time stamps, interfaces and arrays in reference-counted cells. The free
 * functions reach the private storage through Access and branch on the type code. The castTo
 * functions hold the conversion rules that VarAsType, the As methods and the operators draw on.
 * Binary operators settle Null, Empty and text first, then compute in the kind the pair calls for.
 * Array writers detach a shared cell before changing it, and copying a locked array clones it.
 */
#include "platform/rtl/variant.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"

#include <QByteArray>
#include <atomic>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

// Integer results are computed as Int128, so every sum, product and
// quotient of two 64-bit kinds (signed or not) is exact before it is fitted
// into a kind.

// ---------------------------------------------------------------------------
// Storage
// ---------------------------------------------------------------------------

namespace variant_detail {

// A shared payload.  Text, BCD and interface cells never change once made;
// an array cell is changed in place only by a variant that holds it alone
// (writers detach first), and a locked array cell is never shared.
struct VarCell {
  VarCell() = default;
  // Copying is deleted so that a count is never duplicated. ArrayCell, the one kind of cell that
  // gets cloned, has its own copy constructor over VarCell(), which starts the clone's count at 1.
  VarCell(const VarCell&) = delete;
  VarCell& operator=(const VarCell&) = delete;
  // Variant::release deletes through a VarCell pointer, so the destructor has to be virtual for
  // the derived cell's text, interface or elements to be freed.
  virtual ~VarCell() = default;

  // Starts at 1 for the variant that makes the cell: the constructors and Access::withCell store
  // the pointer without adding to the count.
  std::atomic<int> RefCount{1};
};

// Holds the text of both varUString and varOleStr, which is why Access::retyped can turn one into
// the other by changing the code alone. A varString uses AnsiCell.
struct StringCell final : VarCell {
  explicit StringCell(const String& S) : Value(S) {}
  const String Value;
};

struct AnsiCell final : VarCell {
  explicit AnsiCell(const AnsiString& S) : Value(S) {}
  const AnsiString Value;
};

struct BcdCell final : VarCell {
  explicit BcdCell(const TBcd& Bcd) : Value(Bcd) {}
  const TBcd Value;
};

struct TimeStampCell final : VarCell {
  explicit TimeStampCell(const TSQLTimeStampOffset& Stamp) : Value(Stamp) {}
  const TSQLTimeStampOffset Value;  // offset 0 for varSQLTimeStamp
};

struct UnknownCell final : VarCell {
  explicit UnknownCell(const IPtr<IInterface>& Intf) : Value(Intf) {}
  const IPtr<IInterface> Value;
};

// One dimension from Low.  A byte array keeps its elements in Bytes (callers
// lock them as one block); every other array keeps Variants of its element
// type in Items.
struct ArrayCell final : VarCell {
  ArrayCell(TVarType Element, Integer LowBound) : ElementType(Element), Low(LowBound) {}
  // A copy is unlocked and owns its own elements.
  ArrayCell(const ArrayCell& Other)
      : VarCell(), ElementType(Other.ElementType), Low(Other.Low), Items(Other.Items), Bytes(Other.Bytes) {}

  bool isBytes() const { return ElementType == varByte; }
  Int64 count() const { return isBytes() ? Int64(Bytes.size()) : Int64(Items.size()); }
  // Worked out in Int64. An empty array answers Low - 1: with Low 1 and no elements the high bound
  // is 0, so no index passes the check in slotOf.
  Int64 high() const { return Low + count() - 1; }

  const TVarType ElementType;
  const Integer Low;
  std::vector<Variant> Items;
  TBytes Bytes;
  // Counts nested locks. While it is above 0, copying the variant clones the cell, so the pointer
  // given out by VarArrayLock stays with one variant.
  int LockCount = 0;
};

// The .cpp's window on Variant's private storage.
struct Access {
  static TVarType type(const Variant& V) { return V.FVType; }
  static bool boolean(const Variant& V) { return V.FBoolean; }
  static float single(const Variant& V) { return V.FSingle; }
  static double real(const Variant& V) { return V.FDouble; }  // varDouble, varDate
  static Currency currency(const Variant& V) { return Currency::FromRaw(V.FInt64); }
  static Integer errorCode(const Variant& V) { return V.FInteger; }

  // The value of an integer kind, or -1/0 for a Boolean.
  static Int128 integer(const Variant& V) {
    // Int128 holds the whole of Int64 and UInt64, so callers can compare and combine signed and
    // unsigned kinds without wrapping. True reads as -1, which has all bits set, so and, or and
    // xor between a Boolean and an integer work bit by bit.
    switch (V.FVType) {
      case varShortInt: return V.FShortInt;
      case varByte: return V.FByte;
      case varSmallint: return V.FSmallInt;
      case varWord: return V.FWord;
      case varInteger: return V.FInteger;
      case varLongWord: return V.FLongWord;
      case varInt64: return V.FInt64;
      case varUInt64: return V.FUInt64;
      case varBoolean: return V.FBoolean ? -1 : 0;
      default: assert(false && "not an integer kind"); return 0;
    }
  }

  template <class Cell>
  static const Cell& cell(const Variant& V) {
    // The cast is unchecked: the caller must have tested the type code, and Cell must be the
    // struct that this code stores.
    return static_cast<const Cell&>(*V.FCell);
  }

  // Takes over the count of 1 that a new cell starts with, so the caller must not delete the cell
  // itself. From here on the variant frees it, also when a later step throws.
  static Variant withCell(TVarType Type, VarCell* Cell) {
    Variant V;
    V.FVType = Type;
    V.FCell = Cell;
    return V;
  }

  // V with another code of the same storage (varDouble as varDate, varUString
  // as varOleStr).
  static Variant retyped(Variant V, TVarType Type) {
    // V is a by-value parameter, so the caller's own variant keeps its code. The new code must
    // agree with the old one on hasCell and on the cell struct, or release would misread the
    // payload.
    V.FVType = Type;
    return V;
  }

  static Variant error(Integer Code) {
    Variant V;
    V.FVType = varError;
    V.FInteger = Code;
    return V;
  }

  // The array cell of A, made A's own first.
  static ArrayCell& mutableArray(Variant& A) {
    auto* Cell = static_cast<ArrayCell*>(A.FCell);
    // A count of 1 means that A is the sole holder, so the cell is changed in place. That is also
    // the case for a locked array, whose bytes therefore do not move here. The copy is made before
    // the release, so that a failed allocation leaves A as it was.
    if (Cell->RefCount.load(std::memory_order_acquire) > 1) {
      auto* Copy = new ArrayCell(*Cell);
      A.release();
      A.FCell = Copy;
      return *Copy;
    }
    return *Cell;
  }
};

}  // namespace variant_detail

using variant_detail::Access;
using variant_detail::AnsiCell;
using variant_detail::ArrayCell;
using variant_detail::BcdCell;
using variant_detail::TimeStampCell;
using variant_detail::StringCell;
using variant_detail::UnknownCell;

Variant::Variant(const String& Value) : FVType(varUString), FCell(new StringCell(Value)) {}
Variant::Variant(const char* Utf8) : Variant(String::fromUtf8(Utf8)) {}
Variant::Variant(const AnsiString& Value) : FVType(varString), FCell(new AnsiCell(Value)) {}
Variant::Variant(const TBcd& Value) : FVType(varFMTBcd), FCell(new BcdCell(Value)) {}
Variant::Variant(const TSQLTimeStamp& Value)
    : FVType(varSQLTimeStamp), FCell(new TimeStampCell(TSQLTimeStampOffset{Value})) {}
Variant::Variant(const TSQLTimeStampOffset& Value)
    : FVType(varSQLTimeStampOffset), FCell(new TimeStampCell(Value)) {}
Variant::Variant(const IPtr<IInterface>& Value) : FVType(varUnknown), FCell(new UnknownCell(Value)) {}

// The copy and move members below copy FInt64 as raw bytes whatever the kind, which carries a cell
// pointer over only while both have the same size.
static_assert(sizeof(Int64) == sizeof(variant_detail::VarCell*), "the payload is one 8-byte word");

Variant::Variant(const Variant& Other) : FVType(Other.FVType) {
  std::memcpy(&FInt64, &Other.FInt64, sizeof(FInt64));
  if (!hasCell()) return;
  // A locked array is cloned because the holder of the lock writes through a raw pointer, and a
  // sharer would see those writes. Any other cell is shared. The relaxed increment is enough,
  // since Other keeps the cell alive meanwhile.
  if ((FVType & varArray) && static_cast<const ArrayCell*>(FCell)->LockCount > 0)
    FCell = new ArrayCell(*static_cast<const ArrayCell*>(FCell));  // the locked bytes stay the original's
  else
    FCell->RefCount.fetch_add(1, std::memory_order_relaxed);
}

Variant::Variant(Variant&& Other) noexcept : FVType(Other.FVType) {
  std::memcpy(&FInt64, &Other.FInt64, sizeof(FInt64));
  // Other hands over its count along with the pointer. If it kept its old code, its destructor
  // would release the same cell a second time.
  Other.FVType = varEmpty;
}

Variant& Variant::operator=(const Variant& Other) {
  // The copy is complete before the old payload is released. This matters when Other is an element
  // of an array that *this holds, as the release may destroy it. A clone that throws also leaves
  // *this unchanged.
  if (this != &Other) *this = Variant(Other);
  return *this;
}

Variant& Variant::operator=(Variant&& Other) noexcept {
  if (this == &Other) return *this;
  release();
  FVType = Other.FVType;
  std::memcpy(&FInt64, &Other.FInt64, sizeof(FInt64));
  Other.FVType = varEmpty;
  return *this;
}

Variant::~Variant() { release(); }

// Has to name every code whose constructor allocates a cell. A code left out would leak its cell,
// and a plain number listed here would be followed as a pointer. Arrays are recognised by their
// flag, whatever the element type.
bool Variant::hasCell() const noexcept {
  switch (FVType) {
    case varOleStr:
    case varUString:
    case varString:
    case varFMTBcd:
    case varSQLTimeStamp:
    case varSQLTimeStampOffset:
    case varUnknown: return true;
    default: return (FVType & varArray) != 0;
  }
}

// Drops this variant's count and deletes the cell if it was the last one. The fields keep their
// old values, so a caller other than the destructor has to overwrite the payload next. The
// acquire-release order lets the deleting thread see what other holders did before they let go.
void Variant::release() noexcept {
  if (hasCell() && FCell->RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FCell;
}

// ---------------------------------------------------------------------------
// Kinds, names and errors
// ---------------------------------------------------------------------------

namespace {

bool isIntegerKind(TVarType T) {
  switch (T) {
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
    case varUInt64: return true;
    default: return false;
  }
}

// Integer kinds and Boolean: the kinds Access::integer reads.
bool isOrdinalKind(TVarType T) { return isIntegerKind(T) || T == varBoolean; }
bool isFloatKind(TVarType T) { return T == varSingle || T == varDouble || T == varDate; }
bool isStringKind(TVarType T) { return T == varOleStr || T == varUString || T == varString; }
// Boolean and Date count as numbers here; text and time stamps do not. Comparison and the operand
// check of the operators both rest on this test, so a kind added here also needs its place in
// compareNumbers and numericArithmetic.
bool isNumberKind(TVarType T) {
  return isOrdinalKind(T) || isFloatKind(T) || T == varCurrency || T == varFMTBcd;
}

struct IntRange {
  Int128 Min;
  Int128 Max;
};

IntRange rangeOf(TVarType IntegerKind) {
  switch (IntegerKind) {
    case varShortInt: return {INT8_MIN, INT8_MAX};
    case varByte: return {0, UINT8_MAX};
    case varSmallint: return {INT16_MIN, INT16_MAX};
    case varWord: return {0, UINT16_MAX};
    case varInteger: return {INT32_MIN, INT32_MAX};
    case varLongWord: return {0, UINT32_MAX};
    case varInt64: return {INT64_MIN, INT64_MAX};
    case varUInt64: return {0, UINT64_MAX};
    default: assert(false && "not an integer kind"); return {0, 0};
  }
}

// Both bounds are inclusive and held as Int128, so a negative value is correctly refused for an
// unsigned kind and 2^63 for varInt64.
bool fits(Int128 Value, TVarType IntegerKind) {
  const IntRange R = rangeOf(IntegerKind);
  return Value >= R.Min && Value <= R.Max;
}

// Value must already fit the kind, which castToInteger, fitInteger and operator! each see to. Only
// the assert checks it here; without asserts the cast would cut the value. The default branch
// serves varUInt64.
Variant makeInteger(Int128 Value, TVarType IntegerKind) {
  assert(fits(Value, IntegerKind) && "value outside its kind");
  switch (IntegerKind) {
    case varShortInt: return Variant(ShortInt(Value));
    case varByte: return Variant(Byte(Value));
    case varSmallint: return Variant(SmallInt(Value));
    case varWord: return Variant(Word(Value));
    case varInteger: return Variant(Integer(Value));
    case varLongWord: return Variant(LongWord(Value));
    case varInt64: return Variant(Int64(Value));
    default: return Variant(UInt64(Value));
  }
}

[[noreturn]] void raiseCast(TVarType From, TVarType To) {
  throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                  .arg(VarTypeAsText(From), VarTypeAsText(To)));
}

[[noreturn]] void raiseOverflow(TVarType From, TVarType To) {
  throw EVariantOverflowError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                                  .arg(VarTypeAsText(From), VarTypeAsText(To)));
}

[[noreturn]] void raiseInvalidVariantOp() { throw EVariantInvalidOpError(QStringLiteral("Invalid variant operation")); }

[[noreturn]] void raiseBadIndex() {
  throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
}

[[noreturn]] void raiseInvalidArg() { throw EVariantInvalidArgError(QStringLiteral("Invalid argument")); }

}  // namespace

// The table is indexed by the type code, so its order is bound to the codes' values. The gap at 15
// and codes beyond the table go on to the switch, where an unnamed code comes out in hex, 15 as
// $000F. An array is named after its elements, as in "Array Byte".
String VarTypeAsText(TVarType Type) {
  if (Type & varArray) return QStringLiteral("Array ") + VarTypeAsText(Type & varTypeMask);
  static const char* const Names[] = {
      "Empty",  "Null",     "Smallint", "Integer", "Single",  "Double",  "Currency", "Date",
      "OleStr", "Dispatch", "Error",    "Boolean", "Variant", "Unknown", "Decimal",  nullptr,
      "ShortInt", "Byte",   "Word",     "LongWord", "Int64",  "UInt64"};
  if (Type < std::size(Names) && Names[Type]) return QString::fromLatin1(Names[Type]);
  switch (Type) {
    case varString: return QStringLiteral("String");
    case varUString: return QStringLiteral("UnicodeString");
    case varFMTBcd: return QStringLiteral("FMTBcd");
    case varSQLTimeStamp: return QStringLiteral("SQLTimeStamp");
    case varSQLTimeStampOffset: return QStringLiteral("SQLTimeStampOffset");
    default: return QLatin1Char('$') + IntToHex(Type, 4);
  }
}

// ---------------------------------------------------------------------------
// Special values and queries
// ---------------------------------------------------------------------------

Variant Null() { return Access::retyped(Variant(), varNull); }
Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime Value) { return Access::retyped(Variant(Value), varDate); }
Variant VarAsError(Integer ErrorCode) { return Access::error(ErrorCode); }
Variant VarFMTBcdCreate(const TBcd& Value) { return Variant(Value); }
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value) { return Variant(Value); }
Variant VarSQLTimeStampOffsetCreate(const TSQLTimeStampOffset& Value) { return Variant(Value); }

TVarType VarType(const Variant& V) { return Access::type(V); }
bool VarIsType(const Variant& V, TVarType Type) { return Access::type(V) == Type; }
bool VarIsEmpty(const Variant& V) { return Access::type(V) == varEmpty; }
bool VarIsNull(const Variant& V) { return Access::type(V) == varNull; }
bool VarIsArray(const Variant& V) { return (Access::type(V) & varArray) != 0; }
bool VarIsStr(const Variant& V) { return isStringKind(Access::type(V)); }
// A Boolean is numeric and a date is not, although isNumberKind accepts both.
bool VarIsNumeric(const Variant& V) {
  const TVarType T = Access::type(V);
  return isNumberKind(T) && T != varDate;
}
bool VarIsFMTBcd(const Variant& V) { return Access::type(V) == varFMTBcd; }
bool VarIsSQLTimeStamp(const Variant& V) { return Access::type(V) == varSQLTimeStamp; }
bool VarIsSQLTimeStampOffset(const Variant& V) { return Access::type(V) == varSQLTimeStampOffset; }

// A variant holding a nil interface is clear as well as an Empty one, but Null is not.
bool VarIsClear(const Variant& V) {
  switch (Access::type(V)) {
    case varEmpty: return true;
    case varUnknown: return !Access::cell<UnknownCell>(V).Value;
    default: return false;
  }
}

bool VarIsError(const Variant& V, Integer* ErrorCode) {
  if (Access::type(V) != varError) return false;
  if (ErrorCode) *ErrorCode = Access::errorCode(V);
  return true;
}

// ---------------------------------------------------------------------------
// Casts
// ---------------------------------------------------------------------------

namespace {

// Only for varUString and varOleStr. A varString lies in an AnsiCell, so text of unknown kind has
// to go through stringOf.
const String& textOf(const Variant& V) { return Access::cell<StringCell>(V).Value; }
const TBcd& bcdOf(const Variant& V) { return Access::cell<BcdCell>(V).Value; }

bool isTimeStampKind(TVarType T) { return T == varSQLTimeStamp || T == varSQLTimeStampOffset; }
const TSQLTimeStampOffset& timeStampOf(const Variant& V) { return Access::cell<TimeStampCell>(V).Value; }
// A time stamp as the varDate it reads; any other value as it is.
Variant dateOfTimeStamp(const Variant& V) {
  return isTimeStampKind(Access::type(V)) ? VarFromDateTime(SQLTimeStampToDateTime(timeStampOf(V))) : V;
}

// The text of any string kind.
String stringOf(const Variant& V) {
  return Access::type(V) == varString ? Access::cell<AnsiCell>(V).Value.ToString() : textOf(V);
}

// Rounds half to even into an integer kind.
Int128 roundToInteger(double X, TVarType From, TVarType To) {
  constexpr double TwoTo63 = 9223372036854775808.0;
  constexpr double TwoTo64 = 18446744073709551616.0;
  // NaN is tested apart because both comparisons are false for it. The limits are powers of two
  // and so exact as doubles: -2^63 itself passes, 2^64 does not, and infinities fall outside. The
  // narrower range of To is left to castToInteger.
  if (std::isnan(X) || X < -TwoTo63 || X >= TwoTo64) raiseOverflow(From, To);
  if (X >= TwoTo63) return Int128(UInt64(X));  // doubles this large have no fraction
  return Round(X);
}

// Currency to a whole number, half to even, without a detour through double.
Int128 roundCurrency(Currency C) {
  const Int64 Raw = C.Raw();
  Int64 Whole = Raw / Currency::Scale;
  const Int64 Rest = Raw % Currency::Scale;  // same sign as Raw
  // Doubling the remainder compares it with half a unit without a division. An amount of 2.5 gives
  // Whole 2 and Twice equal to Scale; 2 is even, so it stays 2. For -3.5 Whole is -3, which is
  // odd, and the sign of Raw moves it to -4.
  const Int64 Twice = 2 * (Rest < 0 ? -Rest : Rest);
  if (Twice > Currency::Scale || (Twice == Currency::Scale && Whole % 2 != 0)) Whole += Raw < 0 ? -1 : 1;
  return Whole;
}

// A BCD to a whole number, half to even like the other kinds; beyond Int64
// raises the overflow.
Int128 roundBcd(const TBcd& Bcd, TVarType To) {
  try {
    // Truncation leaves a fraction with the sign of the value, and twice its size is compared with
    // 1. For 3.5 that is Whole 3, Sign 1 and a tie on an odd number, giving 4, while 2.5 stays 2.
    // Sign is added as it is, so BcdCompare has to answer exactly -1 or 1. The sum is an Int128
    // and cannot wrap at the end of Int64.
    const Int64 Whole = BcdToInt64(Bcd, /*Truncate=*/true);
    const TBcd Fraction = Bcd - Int64ToBcd(Whole);
    const int Sign = BcdCompare(Fraction, TBcd());
    const TBcd Twice = (Sign < 0 ? -Fraction : Fraction) * IntegerToBcd(2);
    const int Half = BcdCompare(Twice, IntegerToBcd(1));
    if (Half > 0 || (Half == 0 && Whole % 2 != 0)) return Int128(Whole) + Sign;
    return Whole;
  } catch (const EBcdOverflowException&) {
    raiseOverflow(varFMTBcd, To);
  }
}

// Every conversion ends in an Int128 and the one range check at the end, so 300 cast to varByte
// raises an overflow and does not wrap to 44. Empty gives 0. Null, time stamps, errors, interfaces
// and arrays reach the default branch and raise a cast error.
Int128 castToInteger(const Variant& V, TVarType To) {
  const TVarType From = Access::type(V);
  Int128 Value = 0;
  if (isOrdinalKind(From)) {
    Value = Access::integer(V);
  } else {
    switch (From) {
      case varEmpty: break;
      case varSingle: Value = roundToInteger(Access::single(V), From, To); break;
      case varDouble:
      case varDate: Value = roundToInteger(Access::real(V), From, To); break;
      case varCurrency: Value = roundCurrency(Access::currency(V)); break;
      case varFMTBcd: Value = roundBcd(bcdOf(V), To); break;
      case varOleStr:
      case varUString:
      case varString: {
        const String S = stringOf(V);
        Int64 Whole = 0;
        double Real = 0;
        // Int64 is tried first because a double carries only 53 bits and would change long
        // numbers. Text such as "2.5" falls through to the float reading and is rounded to 2.
        if (TryStrToInt64(S, Whole))
          Value = Whole;
        else if (TryStrToFloat(S, Real))
          Value = roundToInteger(Real, From, To);
        else
          raiseCast(From, To);
        break;
      }
      default: raiseCast(From, To);
    }
  }
  if (!fits(Value, To)) raiseOverflow(From, To);
  return Value;
}

// To is varSingle, varDouble or varDate: text becomes a date through
// StrToDateTime and a number through StrToFloat.
double castToDouble(const Variant& V, TVarType To) {
  const TVarType From = Access::type(V);
  double Value = 0;
  if (isOrdinalKind(From)) {
    Value = double(Access::integer(V));
  } else {
    switch (From) {
      case varEmpty: break;
      case varSingle: Value = Access::single(V); break;
      case varDouble:
      case varDate: Value = Access::real(V); break;
      case varCurrency: Value = Access::currency(V).ToDouble(); break;
      case varFMTBcd: Value = BcdToDouble(bcdOf(V)); break;
      case varSQLTimeStamp:
      case varSQLTimeStampOffset: Value = SQLTimeStampToDateTime(timeStampOf(V)); break;
      case varOleStr:
      case varUString:
      case varString: {
        const bool Parsed =
            To == varDate ? TryStrToDateTime(stringOf(V), Value) : TryStrToFloat(stringOf(V), Value);
        if (!Parsed) raiseCast(From, To);
        break;
      }
      default: raiseCast(From, To);
    }
  }
  // Converting a finite double beyond the float range is undefined, so it is refused here, before
  // VarAsType narrows the result. Infinity and NaN exist as floats and pass.
  if (To == varSingle && std::isfinite(Value) && std::fabs(Value) > FLT_MAX) raiseOverflow(From, To);
  return Value;
}

Currency castToCurrency(const Variant& V) {
  const TVarType From = Access::type(V);
  try {
    if (isOrdinalKind(From)) {
      const Int128 Value = Access::integer(V);
      // A negative value can only come from a signed kind and fits Int64, and the rest fits
      // UInt64, so no value is cut before Currency receives it.
      return Value < 0 ? Currency(Int64(Value)) : Currency(UInt64(Value));
    }
    switch (From) {
      case varEmpty: return Currency();
      case varSingle:
      case varDouble:
      case varDate: return Currency(castToDouble(V, varDouble));
      case varCurrency: return Access::currency(V);
      case varFMTBcd: {
        Currency Value;
        if (!BcdToCurr(bcdOf(V), Value)) raiseOverflow(From, varCurrency);
        return Value;
      }
      case varOleStr:
      case varUString:
      case varString: {
        Currency Value;
        if (!TryStrToCurr(stringOf(V), Value)) raiseCast(From, varCurrency);
        return Value;
      }
      default: raiseCast(From, varCurrency);
    }
  } catch (const EOverflow&) {
    // An EOverflow thrown by the Currency conversions comes out as a variant error that names both
    // kinds.
    raiseOverflow(From, varCurrency);
  }
}

// Any number other than zero is True, and so is NaN, which compares unequal to 0. Text has to be
// something TryStrToBool accepts, or the cast raises.
bool castToBoolean(const Variant& V) {
  const TVarType From = Access::type(V);
  if (isOrdinalKind(From)) return Access::integer(V) != 0;
  switch (From) {
    case varEmpty: return false;
    case varSingle: return Access::single(V) != 0;
    case varDouble:
    case varDate: return Access::real(V) != 0;
    case varCurrency: return Access::currency(V) != Currency();
    case varFMTBcd: return BcdCompare(bcdOf(V), TBcd()) != 0;
    case varOleStr:
    case varUString:
    case varString: {
      bool Value = false;
      if (!TryStrToBool(stringOf(V), Value)) raiseCast(From, varBoolean);
      return Value;
    }
    default: raiseCast(From, varBoolean);
  }
}

String castToString(const Variant& V, TVarType To) {
  const TVarType From = Access::type(V);
  switch (From) {
    case varEmpty: return String();
    case varBoolean: return BoolToStr(Access::boolean(V), /*UseBoolStrs=*/true);
    // Handled apart from the general integer case below, whose Int64 cast would turn
    // 18446744073709551615 into -1.
    case varUInt64: return UIntToStr(UInt64(Access::integer(V)));
    case varSingle: return FloatToStr(Access::single(V));
    case varDouble: return FloatToStr(Access::real(V));
    case varDate: return DateTimeToStr(Access::real(V));
    case varCurrency: return CurrToStr(Access::currency(V));
    case varFMTBcd: return BcdToStr(bcdOf(V));
    case varSQLTimeStamp:
    case varSQLTimeStampOffset: return DateTimeToStr(SQLTimeStampToDateTime(timeStampOf(V)));
    case varOleStr:
    case varUString:
    case varString: return stringOf(V);
    default:
      if (isIntegerKind(From)) return IntToStr(Int64(Access::integer(V)));
      // Null ends up here and raises, which is why VarToStr tests for it before calling this
      // function.
      raiseCast(From, To);
  }
}

AnsiString castToAnsiString(const Variant& V) {
  if (Access::type(V) == varString) return Access::cell<AnsiCell>(V).Value;
  return AnsiString(castToString(V, varString));
}

TBcd castToBcd(const Variant& V) {
  const TVarType From = Access::type(V);
  try {
    if (isOrdinalKind(From)) {
      const Int128 Value = Access::integer(V);
      // Only a varUInt64 above the Int64 range fails this test. It travels as decimal text, so it
      // never passes through a signed type or a double.
      return fits(Value, varInt64) ? Int64ToBcd(Int64(Value)) : StrToBcd(UIntToStr(UInt64(Value)));
    }
    switch (From) {
      case varEmpty: return TBcd();
      case varSingle:
      case varDouble:
      case varDate: return DoubleToBcd(castToDouble(V, varDouble));
      case varCurrency: return CurrencyToBcd(Access::currency(V));
      case varFMTBcd: return bcdOf(V);
      case varOleStr:
      case varUString:
      case varString: {
        TBcd Value;
        if (!TryStrToBcd(stringOf(V), Value)) raiseCast(From, varFMTBcd);
        return Value;
      }
      default: raiseCast(From, varFMTBcd);
    }
  } catch (const EBcdOverflowException&) {
    raiseOverflow(From, varFMTBcd);
  }
}

IPtr<IInterface> castToInterface(const Variant& V) {
  switch (Access::type(V)) {
    case varEmpty: return nullptr;
    case varUnknown: return Access::cell<UnknownCell>(V).Value;
    default: raiseCast(Access::type(V), varUnknown);
  }
}

}  // namespace

// The order of the tests is part of the result. A value already of the kind is returned as a copy,
// and the targets Empty and Null accept any source, arrays included, before the array test refuses
// the rest. Null as a source has no branch here: the cast functions raise for it, while Empty
// becomes zero, False, empty text or a nil interface.
Variant VarAsType(const Variant& V, TVarType Type) {
  const TVarType From = Access::type(V);
  if (From == Type) return V;
  if (Type == varEmpty) return Unassigned();
  if (Type == varNull) return Null();
  if ((From & varArray) || (Type & varArray)) raiseCast(From, Type);
  if (isIntegerKind(Type)) return makeInteger(castToInteger(V, Type), Type);
  switch (Type) {
    case varSingle: return Variant(float(castToDouble(V, varSingle)));
    case varDouble: return Variant(castToDouble(V, varDouble));
    case varDate: return VarFromDateTime(castToDouble(V, varDate));
    case varCurrency: return Variant(castToCurrency(V));
    case varBoolean: return Variant(castToBoolean(V));
    case varOleStr: return Access::retyped(Variant(castToString(V, varOleStr)), varOleStr);
    case varUString: return Variant(castToString(V, varUString));
    case varString: return Variant(castToAnsiString(V));
    case varFMTBcd: return Variant(castToBcd(V));
    case varSQLTimeStamp: return Variant(VarToSQLTimeStamp(V));
    case varSQLTimeStampOffset: return Variant(VarToSQLTimeStampOffset(V));
    case varUnknown: return Variant(castToInterface(V));
    default: raiseCast(From, Type);
  }
}

// castToInteger has already checked the range of the kind passed to it, so narrowing the Int128
// drops nothing here or in AsInt64.
Integer Variant::AsInteger() const { return Integer(castToInteger(*this, varInteger)); }
Int64 Variant::AsInt64() const { return Int64(castToInteger(*this, varInt64)); }
double Variant::AsDouble() const { return castToDouble(*this, varDouble); }
bool Variant::AsBoolean() const { return castToBoolean(*this); }
String Variant::AsString() const { return castToString(*this, varUString); }
TDateTime Variant::AsDateTime() const { return castToDouble(*this, varDate); }
Currency Variant::AsCurrency() const { return castToCurrency(*this); }
IPtr<IInterface> Variant::AsInterface() const { return castToInterface(*this); }

String VarToStr(const Variant& V) {
  const TVarType T = Access::type(V);
  if (T == varNull || T == varEmpty) return String();
  return castToString(V, varUString);
}

// Default stands in for Null only. An Empty variant gives empty text, because VarToStr decides
// that case.
String VarToStrDef(const Variant& V, const String& Default) {
  return VarIsNull(V) ? Default : VarToStr(V);
}

TBcd VarToBcd(const Variant& V) { return castToBcd(V); }

TSQLTimeStampOffset VarToSQLTimeStampOffset(const Variant& V) {
  if (isTimeStampKind(Access::type(V))) return timeStampOf(V);
  // castToDouble would refuse both of these too, but its error would name varDate as the target
  // and not the kind asked for.
  if (Access::type(V) == varNull || (Access::type(V) & varArray)) raiseCast(Access::type(V), varSQLTimeStampOffset);
  return TSQLTimeStampOffset{DateTimeToSQLTimeStamp(castToDouble(V, varDate))};
}

TSQLTimeStamp VarToSQLTimeStamp(const Variant& V) {
  // Caught here so that the error names varSQLTimeStamp; the call below would report the kind with
  // an offset.
  if (Access::type(V) == varNull) raiseCast(varNull, varSQLTimeStamp);
  return VarToSQLTimeStampOffset(V);
}

AnsiString VarToAnsiStr(const Variant& V) {
  // The bytes of a varString are returned as stored, with no trip through Unicode. Unlike in
  // castToAnsiString, Null gives empty text and no error.
  if (Access::type(V) == varString) return Access::cell<AnsiCell>(V).Value;
  return AnsiString(VarToStr(V));
}

// ---------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------

namespace {

// Unordered makes <, >, <= and >= all false, since none of them accepts it.
enum class Order { Less, Equal, Greater, Unordered };

// Why two values had no order: a conversion that failed (From into To), or an
// operation no kind allows.  None means "unordered, but not an error", as for
// NaN or two different interfaces.
struct OrderFailure {
  enum { None, Cast, InvalidOp } Reason = None;
  TVarType From = varEmpty;
  TVarType To = varEmpty;

  bool isError() const { return Reason != None; }
  void setCast(TVarType CastFrom, TVarType CastTo) {
    Reason = Cast;
    From = CastFrom;
    To = CastTo;
  }
  [[noreturn]] void raise() const {
    if (Reason == InvalidOp) raiseInvalidVariantOp();
    raiseCast(From, To);
  }
};

template <class T>
Order orderOf(const T& A, const T& B) {
  // Needs nothing but < from the type, and must not be given NaN, which would come out as Equal;
  // orderOfDoubles filters that first.
  if (A < B) return Order::Less;
  if (B < A) return Order::Greater;
  return Order::Equal;
}

Order orderOfDoubles(double A, double B) {
  if (std::isnan(A) || std::isnan(B)) return Order::Unordered;
  return orderOf(A, B);
}

// Currency against a whole number: the number scaled to currency in 128 bits.
Int128 scaledToCurrency(const Variant& V) {
  // An integer times Scale stays exact in 128 bits, so currency can be compared even with the
  // largest UInt64. V must be a currency or an ordinal kind, as Access::integer reads nothing
  // else.
  return Access::type(V) == varCurrency ? Int128(Access::currency(V).Raw())
                                        : Access::integer(V) * Currency::Scale;
}

// Both operands are numbers.  A float on either side compares as doubles,
// FMT-BCD exactly with integers and currency.
Order compareNumbers(const Variant& A, const Variant& B) {
  const TVarType TA = Access::type(A);
  const TVarType TB = Access::type(B);
  // Tested apart because Access::integer reads True as -1, which would put it below False. Beside
  // an integer that reading stands: True against 0 is Less.
  if (TA == varBoolean && TB == varBoolean)  // False < True, as ordinals
    return orderOf(int(Access::boolean(A)), int(Access::boolean(B)));
  // A float on either side wins over BCD and currency, so this test has to come before theirs. A
  // Single is widened as it is, so 0.1 as a Single is greater than 0.1 as a Double, and integers
  // beyond 2^53 may lose their low bits.
  if (isFloatKind(TA) || isFloatKind(TB))
    return orderOfDoubles(castToDouble(A, varDouble), castToDouble(B, varDouble));
  if (TA == varFMTBcd || TB == varFMTBcd) return orderOf(BcdCompare(castToBcd(A), castToBcd(B)), 0);
  if (TA == varCurrency || TB == varCurrency) return orderOf(scaledToCurrency(A), scaledToCurrency(B));
  return orderOf(Access::integer(A), Access::integer(B));
}

// The value text S stands for when compared with Other's kind, or Empty (with
// Failure set) when it does not convert.
Variant textAsKindOf(const Variant& S, const Variant& Other, OrderFailure& Failure) {
  // Only Boolean and Date pull the text into their own kind. Beside every other number it becomes
  // a Double, so compareNumbers then works in doubles even when the other side is BCD, currency or
  // Int64.
  const String Text = stringOf(S);
  switch (Access::type(Other)) {
    case varBoolean: {
      bool Value = false;
      if (TryStrToBool(Text, Value)) return Variant(Value);
      Failure.setCast(Access::type(S), varBoolean);
      return Variant();
    }
    case varDate: {
      TDateTime Value = 0;
      if (TryStrToDateTime(Text, Value)) return VarFromDateTime(Value);
      Failure.setCast(Access::type(S), varDate);
      return Variant();
    }
    default: {
      double Value = 0;
      if (TryStrToFloat(Text, Value)) return Variant(Value);
      Failure.setCast(Access::type(S), varDouble);
      return Variant();
    }
  }
}

// Orders two values that are neither Null nor Empty; never raises.
Order compareValues(const Variant& A, const Variant& B, OrderFailure& Failure) {
  // After the conversion neither side is a time stamp, so the recursion goes one level deep.
  if (isTimeStampKind(Access::type(A)) || isTimeStampKind(Access::type(B)))
    return compareValues(dateOfTimeStamp(A), dateOfTimeStamp(B), Failure);
  const TVarType TA = Access::type(A);
  const TVarType TB = Access::type(B);
  const bool ValueA = isNumberKind(TA) || isStringKind(TA);
  const bool ValueB = isNumberKind(TB) || isStringKind(TB);
  // Interfaces are equal when they are the same one, and errors when their codes match; neither
  // has a less or greater. Any other pair, such as an array beside a number, is recorded as an
  // invalid operation, which the operators raise and VarCompareValue ignores.
  if (!ValueA || !ValueB) {
    if (TA == varUnknown && TB == varUnknown)
      return Access::cell<UnknownCell>(A).Value == Access::cell<UnknownCell>(B).Value ? Order::Equal
                                                                                        : Order::Unordered;
    if (TA == varError && TB == varError)
      return Access::errorCode(A) == Access::errorCode(B) ? Order::Equal : Order::Unordered;
    Failure.Reason = OrderFailure::InvalidOp;
    return Order::Unordered;
  }
  if (isStringKind(TA) && isStringKind(TB)) return orderOf(stringOf(A).compare(stringOf(B)), 0);
  if (isStringKind(TA)) {
    const Variant Converted = textAsKindOf(A, B, Failure);
    return Failure.isError() ? Order::Unordered : compareNumbers(Converted, B);
  }
  if (isStringKind(TB)) {
    const Variant Converted = textAsKindOf(B, A, Failure);
    return Failure.isError() ? Order::Unordered : compareNumbers(A, Converted);
  }
  return compareNumbers(A, B);
}

// What Empty counts as beside Other in an ordering: "", False or 0.
Variant emptyLike(const Variant& Other) {
  const TVarType T = Access::type(Other);
  if (isStringKind(T)) return Variant(String());
  if (T == varBoolean) return Variant(false);
  return Variant(Integer(0));
}

// The order the ordering operators use; raises when there is none.
Order orderForOperators(const Variant& A, const Variant& B) {
  const TVarType TA = Access::type(A);
  const TVarType TB = Access::type(B);
  // Null sorts below everything else, because the tests are compared as false < true: Null against
  // 5 is Less, and two Nulls are Equal. This returns before any check of kinds, so Null can be
  // ordered even beside an array.
  if (TA == varNull || TB == varNull) return orderOf(TA != varNull, TB != varNull);
  if (TA == varEmpty && TB == varEmpty) return Order::Equal;
  OrderFailure Failure;
  const Order Result = TA == varEmpty   ? compareValues(emptyLike(B), B, Failure)
                       : TB == varEmpty ? compareValues(A, emptyLike(A), Failure)
                                        : compareValues(A, B, Failure);
  // Raised only now because compareValues merely records a failure. An Unordered result without
  // one, as for NaN, passes through to the operators.
  if (Failure.isError()) Failure.raise();
  return Result;
}

}  // namespace

// Null and Empty equal only their own kind, with no conversion and no error. So Empty == 0 is
// false, while Empty <= 0 and Empty >= 0 are both true, because orderForOperators lets Empty stand
// for 0.
bool operator==(const Variant& A, const Variant& B) {
  const TVarType TA = Access::type(A);
  const TVarType TB = Access::type(B);
  if (TA == varNull || TB == varNull) return TA == TB;
  if (TA == varEmpty || TB == varEmpty) return TA == TB;
  OrderFailure Failure;
  const Order Result = compareValues(A, B, Failure);
  if (Failure.isError()) Failure.raise();
  return Result == Order::Equal;
}

bool operator<(const Variant& A, const Variant& B) { return orderForOperators(A, B) == Order::Less; }
bool operator>(const Variant& A, const Variant& B) { return orderForOperators(A, B) == Order::Greater; }
bool operator<=(const Variant& A, const Variant& B) {
  const Order O = orderForOperators(A, B);
  return O == Order::Less || O == Order::Equal;
}
bool operator>=(const Variant& A, const Variant& B) {
  const Order O = orderForOperators(A, B);
  return O == Order::Greater || O == Order::Equal;
}

bool VarSameValue(const Variant& A, const Variant& B) { return A == B; }

// A recorded failure is dropped: the text "abc" against 1 gives vrNotEqual, where operator==
// raises a cast error. Empty is tested before Null, so Empty against Null is vrNotEqual, although
// the ordering operators put Null first.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  const TVarType TA = Access::type(A);
  const TVarType TB = Access::type(B);
  if (TA == varEmpty || TB == varEmpty) return TA == TB ? vrEqual : vrNotEqual;
  if (TA == varNull || TB == varNull) {
    if (TA == TB) return vrEqual;
    return TA == varNull ? vrLessThan : vrGreaterThan;
  }
  OrderFailure Failure;
  switch (compareValues(A, B, Failure)) {
    case Order::Less: return vrLessThan;
    case Order::Equal: return vrEqual;
    case Order::Greater: return vrGreaterThan;
    case Order::Unordered: return vrNotEqual;
  }
  return vrNotEqual;
}

// ---------------------------------------------------------------------------
// Arithmetic
//
// Operands, in this order:
//   1. arrays, interfaces and errors raise EVariantInvalidOpError;
//   2. a Null operand gives Null (and/or: three-valued, see logic());
//   3. Empty counts as "" beside text in "+", as False beside a Boolean or
//      text in and/or/xor, and as Integer 0 everywhere else;
//   4. text + text concatenates; other text is converted by StrToFloat (by
//      StrToBool in and/or/xor/not);
//   5. Booleans count as Smallint -1 and 0.
// The result kind, first match:
//   - FMT-BCD when either operand is;
//   - Date + number, Date - number and Date + Date are a Date, Date - Date a
//     Double;
//   - a Single, Double or Date operand gives a Double (two Singles a Single);
//   - Currency with an integer or Currency stays Currency;
//   - "/" of integers gives a Double; otherwise integers give the wider kind,
//     or Int64 (then UInt64) when the value does not fit it.
// ---------------------------------------------------------------------------

namespace {

enum class ArithOp { Add, Subtract, Multiply, Divide };
enum class LogicOp { And, Or, Xor };

bool isOperandKind(TVarType T) {
  return T == varEmpty || T == varNull || isNumberKind(T) || isStringKind(T);
}

// Time stamps are not operand kinds. The function arithmetic turns them into dates before it calls
// this check; logic, integerDivision and the unary operators do not, and raise for them.
void checkOperand(const Variant& V) {
  if (!isOperandKind(Access::type(V))) raiseInvalidVariantOp();
}

bool isNull(const Variant& V) { return Access::type(V) == varNull; }
bool isEmpty(const Variant& V) { return Access::type(V) == varEmpty; }

// Ranks for "the wider kind"; a Boolean ranks as a Smallint.
int integerRank(TVarType T) {
  switch (T) {
    case varShortInt: return 1;
    case varByte: return 2;
    case varSmallint:
    case varBoolean: return 3;
    case varWord: return 4;
    case varInteger: return 5;
    case varLongWord: return 6;
    case varInt64: return 7;
    default: return 8;  // varUInt64
  }
}

// The ranks differ for all kinds but Boolean and Smallint, and that pair gives varSmallint either
// way. At equal width the unsigned kind wins: ShortInt with Byte prefers Byte.
TVarType widerIntegerKind(TVarType A, TVarType B) {
  const TVarType Wider = integerRank(A) >= integerRank(B) ? A : B;
  return Wider == varBoolean ? varSmallint : Wider;
}

// Value in Preferred when it fits, else widened to Int64 or UInt64.
Variant fitInteger(Int128 Value, TVarType Preferred) {
  // Bytes 200 and 100 add up to 300, which does not fit varByte and becomes an Int64. The Int64
  // maximum plus 1 goes on to UInt64. A value below the Int64 minimum or above the UInt64 maximum
  // fits no kind and raises.
  for (TVarType Kind : {Preferred, varInt64, varUInt64})
    if (fits(Value, Kind)) return makeInteger(Value, Kind);
  throw EIntOverflow(QStringLiteral("Integer overflow"));
}

// An operand of div, mod and the bitwise operators: an integer kind as it is,
// a Boolean as Smallint -1/0, anything else rounded half to even into an
// Integer (an Int64 when it does not fit).
struct IntOperand {
  Int128 Value;
  TVarType Kind;
};

IntOperand intOperand(const Variant& V) {
  const TVarType T = Access::type(V);
  if (isOrdinalKind(T)) return {Access::integer(V), T == varBoolean ? varSmallint : T};
  // Rounding happens in the cast: 2.5 becomes 2 and 3.5 becomes 4, both as varInteger. Callers
  // must have dealt with Null before, since the cast raises for it.
  const Int128 Value = castToInteger(V, varInt64);
  return {Value, fits(Value, varInteger) ? varInteger : varInt64};
}

double divideReals(double A, double B) {
  // Raises where IEEE division would quietly give an infinity or NaN. Zero or NaN over zero is an
  // invalid operation, any other dividend a division by zero. A divisor of -0.0 equals 0 and
  // raises as well.
  if (B == 0) {
    if (A == 0 || std::isnan(A)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  }
  return A / B;
}

double applyReal(ArithOp Op, double A, double B) {
  switch (Op) {
    case ArithOp::Add: return A + B;
    case ArithOp::Subtract: return A - B;
    case ArithOp::Multiply: return A * B;
    case ArithOp::Divide: return divideReals(A, B);
  }
  return 0;
}

Currency applyCurrency(ArithOp Op, Currency A, Currency B) {
  switch (Op) {
    case ArithOp::Add: return A + B;
    case ArithOp::Subtract: return A - B;
    case ArithOp::Multiply: return A * B;
    case ArithOp::Divide: return A / B;
  }
  return Currency();
}

TBcd applyBcd(ArithOp Op, const TBcd& A, const TBcd& B) {
  switch (Op) {
    case ArithOp::Add: return A + B;
    case ArithOp::Subtract: return A - B;
    case ArithOp::Multiply: return A * B;
    case ArithOp::Divide: return A / B;
  }
  return TBcd();
}

// Add, Subtract or Multiply of two integers of at most 64 bits.
Int128 applyInteger(ArithOp Op, Int128 A, Int128 B) {
  Int128 Result = 0;
  switch (Op) {
    case ArithOp::Add: return A + B;
    case ArithOp::Subtract: return A - B;
    case ArithOp::Multiply:
      // A sum or difference of two 64-bit values cannot leave 128 bits, but a product can: the
      // largest UInt64 squared is close to 2^128, above the Int128 maximum.
      if (__builtin_mul_overflow(A, B, &Result)) throw EIntOverflow(QStringLiteral("Integer overflow"));
      return Result;
    case ArithOp::Divide: break;
  }
  assert(false && "integer division goes through doubles");
  return Result;
}

// Both operands are numbers.
Variant numericArithmetic(ArithOp Op, const Variant& A, const Variant& B) {
  const TVarType TA = Access::type(A);
  const TVarType TB = Access::type(B);
  // Tested first, so BCD beside a float or a date also gives BCD, unlike in compareNumbers, where
  // the float decides.
  if (TA == varFMTBcd || TB == varFMTBcd) return Variant(applyBcd(Op, castToBcd(A), castToBcd(B)));
  const bool Additive = Op == ArithOp::Add || Op == ArithOp::Subtract;
  // Only + and - keep a date. A date multiplied or divided goes on to the float branch below and
  // gives a Double, as the difference of two dates does here.
  if ((TA == varDate || TB == varDate) && Additive) {
    const double Result = applyReal(Op, castToDouble(A, varDouble), castToDouble(B, varDouble));
    const bool Difference = TA == varDate && TB == varDate && Op == ArithOp::Subtract;
    return Difference ? Variant(Result) : VarFromDateTime(Result);
  }
  if (isFloatKind(TA) || isFloatKind(TB)) {
    const double Result = applyReal(Op, castToDouble(A, varDouble), castToDouble(B, varDouble));
    // A float result rounded from the exact double one is the float operation's.
    return TA == varSingle && TB == varSingle ? Variant(float(Result)) : Variant(Result);
  }
  if (TA == varCurrency || TB == varCurrency)
    return Variant(applyCurrency(Op, castToCurrency(A), castToCurrency(B)));
  // Integer kinds and Booleans are all that is left here. Division gives a Double even when it
  // comes out even: 7 / 2 is 3.5 and 6 / 2 is 3.0. The other operators stay exact, so True + True
  // is -1 + -1, the Smallint -2.
  if (Op == ArithOp::Divide)
    return Variant(divideReals(double(Access::integer(A)), double(Access::integer(B))));
  return fitInteger(applyInteger(Op, Access::integer(A), Access::integer(B)), widerIntegerKind(TA, TB));
}

Variant concatenate(const Variant& A, const Variant& B) {
  const TVarType TA = Access::type(A);
  const String Text = stringOf(A) + stringOf(B);
  // Two operands of one kind keep it. A mix, such as varString with varOleStr, becomes varUString.
  if (TA != Access::type(B)) return Variant(Text);
  if (TA == varString) return Variant(AnsiString(Text));
  return Access::retyped(Variant(Text), TA);
}

Variant arithmetic(ArithOp Op, const Variant& A0, const Variant& B0) {
  if (isTimeStampKind(Access::type(A0)) || isTimeStampKind(Access::type(B0)))
    return arithmetic(Op, dateOfTimeStamp(A0), dateOfTimeStamp(B0));
  // The kinds are checked before the Null test, so an array beside Null raises and does not give
  // Null.
  checkOperand(A0);
  checkOperand(B0);
  if (isNull(A0) || isNull(B0)) return Null();
  auto EmptyOperand = [Op](const Variant& Other) {
    return Op == ArithOp::Add && isStringKind(Access::type(Other)) ? Variant(String()) : Variant(Integer(0));
  };
  // Each Empty is replaced by looking at the other operand as it was passed in. Empty + "ab"
  // concatenates to "ab", Empty - "3" becomes 0 - 3.0 and gives the Double -3, and two Empties
  // count as Integer 0 each.
  Variant A = isEmpty(A0) ? EmptyOperand(B0) : A0;
  Variant B = isEmpty(B0) ? EmptyOperand(A0) : B0;
  const bool TextA = isStringKind(Access::type(A));
  const bool TextB = isStringKind(Access::type(B));
  if (TextA && TextB && Op == ArithOp::Add) return concatenate(A, B);
  // The sum "2" + 3 comes this way: the text becomes the Double 2, and so the result is the Double
  // 5. Beside BCD, numericArithmetic converts that Double onward to BCD.
  if (TextA) A = Variant(castToDouble(A, varDouble));
  if (TextB) B = Variant(castToDouble(B, varDouble));
  return numericArithmetic(Op, A, B);
}

// Empty is False beside a Boolean or text and 0 otherwise; text is a Boolean.
Variant logicOperand(const Variant& V, const Variant& Other) {
  const TVarType T = Access::type(V);
  if (T == varEmpty) {
    const TVarType O = Access::type(Other);
    return O == varBoolean || isStringKind(O) ? Variant(false) : Variant(Integer(0));
  }
  if (isStringKind(T)) return Variant(castToBoolean(V));
  return V;
}

Variant logic(LogicOp Op, const Variant& A0, const Variant& B0) {
  checkOperand(A0);
  checkOperand(B0);
  if (isNull(A0) || isNull(B0)) {
    // Unknown and False is False, unknown or True is True; the rest is unknown.
    const Variant& Other = isNull(A0) ? B0 : A0;
    // Null is settled only beside a real Boolean. Text and integers are not converted first, so
    // Null and "False" is Null, while Null and False is False.
    if (Access::type(Other) == varBoolean) {
      if (Op == LogicOp::And && !Access::boolean(Other)) return Variant(false);
      if (Op == LogicOp::Or && Access::boolean(Other)) return Variant(true);
    }
    return Null();
  }
  // Both calls look at the operands as passed in, so an Empty beside text becomes False, matching
  // the Boolean the text turns into. Two Empties become Integer 0 and take the bitwise path.
  const Variant A = logicOperand(A0, B0);
  const Variant B = logicOperand(B0, A0);
  if (Access::type(A) == varBoolean && Access::type(B) == varBoolean) {
    const bool X = Access::boolean(A);
    const bool Y = Access::boolean(B);
    switch (Op) {
      case LogicOp::And: return Variant(X && Y);
      case LogicOp::Or: return Variant(X || Y);
      case LogicOp::Xor: return Variant(X != Y);
    }
  }
  // The bits are combined on sign-extended Int128 values. True and Integer 6 is -1 & 6, the
  // Integer 6. Integer -1 or LongWord 0 is -1, which the preferred LongWord cannot hold, so the
  // result is an Int64.
  const IntOperand X = intOperand(A);
  const IntOperand Y = intOperand(B);
  const Int128 Bits = Op == LogicOp::And ? (X.Value & Y.Value)
                      : Op == LogicOp::Or ? (X.Value | Y.Value)
                                          : (X.Value ^ Y.Value);
  return fitInteger(Bits, widerIntegerKind(X.Kind, Y.Kind));
}

// Dividing in Int128 lets the Int64 minimum over -1 come out as 2^63, which fitInteger returns as
// a UInt64. With -7 and 2 the quotient is -3 and the remainder -1.
Variant integerDivision(bool Modulus, const Variant& A0, const Variant& B0) {
  checkOperand(A0);
  checkOperand(B0);
  if (isNull(A0) || isNull(B0)) return Null();
  const IntOperand A = isEmpty(A0) ? IntOperand{0, varInteger} : intOperand(A0);
  const IntOperand B = isEmpty(B0) ? IntOperand{0, varInteger} : intOperand(B0);
  // Tested after rounding, so a divisor of 0.4 raises just as 0 or Empty does.
  if (B.Value == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  // Truncating division; the remainder takes the dividend's sign.
  return fitInteger(Modulus ? A.Value % B.Value : A.Value / B.Value, widerIntegerKind(A.Kind, B.Kind));
}

}  // namespace

Variant operator+(const Variant& A, const Variant& B) { return arithmetic(ArithOp::Add, A, B); }
Variant operator-(const Variant& A, const Variant& B) { return arithmetic(ArithOp::Subtract, A, B); }
Variant operator*(const Variant& A, const Variant& B) { return arithmetic(ArithOp::Multiply, A, B); }
Variant operator/(const Variant& A, const Variant& B) { return arithmetic(ArithOp::Divide, A, B); }
Variant operator%(const Variant& A, const Variant& B) { return integerDivision(/*Modulus=*/true, A, B); }
Variant VarDiv(const Variant& A, const Variant& B) { return integerDivision(/*Modulus=*/false, A, B); }
Variant operator&(const Variant& A, const Variant& B) { return logic(LogicOp::And, A, B); }
Variant operator|(const Variant& A, const Variant& B) { return logic(LogicOp::Or, A, B); }
Variant operator^(const Variant& A, const Variant& B) { return logic(LogicOp::Xor, A, B); }

Variant operator-(const Variant& A) {
  checkOperand(A);
  const TVarType T = Access::type(A);
  // Negated in Int128 and then fitted: Byte 5 gives -5, which varByte cannot hold, so it becomes
  // an Int64, and Smallint -32768 becomes the Int64 32768. True gives the Smallint 1.
  if (isOrdinalKind(T)) return fitInteger(-Access::integer(A), T == varBoolean ? varSmallint : T);
  switch (T) {
    case varNull: return Null();
    case varEmpty: return Variant(Integer(0));
    case varSingle: return Variant(-Access::single(A));
    case varDouble: return Variant(-Access::real(A));
    case varDate: return VarFromDateTime(-Access::real(A));
    case varCurrency: return Variant(-Access::currency(A));
    case varFMTBcd: return Variant(-bcdOf(A));
    default: return Variant(-castToDouble(A, varDouble));  // text
  }
}

Variant operator!(const Variant& A) {
  checkOperand(A);
  const TVarType T = Access::type(A);
  if (isIntegerKind(T)) {
    // The complement of an Int128 is negative for any unsigned value, so it is masked to the
    // kind's width: for Byte 5 it is -6, and -6 & 255 is 250. A signed kind needs no mask, as -6
    // already fits.
    const Int128 Bits = ~Access::integer(A);
    const IntRange R = rangeOf(T);
    return makeInteger(R.Min == 0 ? (Bits & R.Max) : Bits, T);  // unsigned kinds keep their width
  }
  switch (T) {
    case varNull: return Null();
    // Empty counts as Integer 0, whose complement is -1.
    case varEmpty: return Variant(Integer(-1));
    case varBoolean: return Variant(!Access::boolean(A));
    case varOleStr:
    case varUString:
    case varString: return Variant(!castToBoolean(A));
    default: {
      // Floats, currency and BCD are rounded to a whole number first: 2.5 becomes 2 and then -3.
      const IntOperand Operand = intOperand(A);
      return fitInteger(~Operand.Value, Operand.Kind);
    }
  }
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

namespace {

// Called only inside an assert, hence maybe_unused for builds without them. BCD, time stamps and
// interfaces have no array type of their own but can be elements of a varVariant array.
[[maybe_unused]] bool isElementType(TVarType T) {
  return isOrdinalKind(T) || isFloatKind(T) || isStringKind(T) || T == varCurrency || T == varVariant;
}

const ArrayCell& arrayOf(const Variant& A) {
  if (!VarIsArray(A)) throw EVariantInvalidArgError(QStringLiteral("Variant is not an array"));
  return Access::cell<ArrayCell>(A);
}

// The 0-based position of Index, checked.
std::size_t slotOf(const ArrayCell& Array, Integer Index) {
  // With Low 1 and three elements, indexes 1 to 3 give slots 0 to 2, and 0 or 4 raises. The
  // subtraction is done in Int64, so a very negative Low cannot overflow it.
  if (Index < Array.Low || Index > Array.high()) raiseBadIndex();
  return std::size_t(Int64(Index) - Array.Low);
}

void checkDimension(Integer Dim) {
  if (Dim != 1) raiseBadIndex();
}

// A new element of ElementType: Empty in a Variant array, else the type's zero.
Variant zeroOf(TVarType ElementType) {
  // Casting Empty gives 0, False or empty text as the type asks, so a typed array does not get an
  // Empty element.
  return ElementType == varVariant ? Variant() : VarAsType(Variant(), ElementType);
}

// Sets the element count of a fresh or detached cell.
void resize(ArrayCell& Array, Int64 Count) {
  // Shrinking drops elements from the end and growing adds zeros there; the elements in front keep
  // their values. The cell must be held by one variant, as every holder would see the change.
  if (Array.isBytes())
    Array.Bytes.resize(std::size_t(Count), 0);
  else
    Array.Items.resize(std::size_t(Count), zeroOf(Array.ElementType));
}

// The bytes of a blob value; nullptr for Empty.
const TBytes* blobBytes(const Variant& V) {
  // The pointer leads into V's cell and is good only while that cell lives, so both callers copy
  // from it at once. Null is not treated like Empty and raises a cast error, as does an array of
  // another element type.
  const TVarType T = Access::type(V);
  if (T == varEmpty) return nullptr;
  if (T != (varArray | varByte)) raiseCast(T, varArray | varByte);
  return &Access::cell<ArrayCell>(V).Bytes;
}

Variant byteArray(TBytes Bytes) {
  auto* Cell = new ArrayCell(varByte, 0);
  Cell->Bytes = std::move(Bytes);
  return Access::withCell(varArray | varByte, Cell);
}

}  // namespace

Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType ElementType) {
  assert(Bounds.size() == 2 && "arrays have one dimension: {Low, High}");
  assert(isElementType(ElementType) && "no arrays of this element type");
  const Integer Low = Bounds.begin()[0];
  // Counted in Int64, so distant bounds cannot overflow. {1, 3} gives 3 elements, {0, -1} gives an
  // empty array, and {0, -2} counts -1 and raises.
  const Int64 Count = Int64(Bounds.begin()[1]) - Low + 1;
  if (Count < 0) raiseInvalidArg();
  auto* Cell = new ArrayCell(ElementType, Low);
  // The variant takes the cell before the elements are allocated, so that a throw in resize frees
  // the cell.
  Variant Result = Access::withCell(varArray | ElementType, Cell);
  resize(*Cell, Count);
  return Result;
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  auto* Cell = new ArrayCell(varVariant, 0);
  // As in VarArrayCreate, the cell has its owner before the elements are copied, which may throw.
  Variant Result = Access::withCell(varArray | varVariant, Cell);
  Cell->Items.assign(Values.begin(), Values.end());
  return Result;
}

Integer VarArrayDimCount(const Variant& A) { return VarIsArray(A) ? 1 : 0; }

Integer VarArrayLowBound(const Variant& A, Integer Dim) {
  const ArrayCell& Array = arrayOf(A);
  checkDimension(Dim);
  return Array.Low;
}

Integer VarArrayHighBound(const Variant& A, Integer Dim) {
  const ArrayCell& Array = arrayOf(A);
  checkDimension(Dim);
  // An empty array answers Low - 1, so a loop from the low to the high bound runs no times.
  return Integer(Array.high());
}

Variant VarArrayGet(const Variant& A, Integer Index) {
  const ArrayCell& Array = arrayOf(A);
  const std::size_t Slot = slotOf(Array, Index);
  // The element comes back by value, so changing it does not touch the array; VarArrayPut writes
  // it back.
  return Array.isBytes() ? Variant(Array.Bytes[Slot]) : Array.Items[Slot];
}

Variant Variant::operator[](Integer Index) const { return VarArrayGet(*this, Index); }

void VarArrayPut(Variant& A, const Variant& Value, Integer Index) {
  const ArrayCell& Array = arrayOf(A);
  const std::size_t Slot = slotOf(Array, Index);
  // Read out now because mutableArray may move A to a new cell, after which Array is no longer the
  // cell being written.
  const TVarType ElementType = Array.ElementType;
  if (ElementType == varByte) {
    // Converted before the array is detached, so a value outside 0 to 255 raises and leaves A
    // untouched.
    const Byte Element = Byte(castToInteger(Value, varByte));
    Access::mutableArray(A).Bytes[Slot] = Element;
    return;
  }
  // The copy is taken before the detach. If Value is A itself, it shares the cell, the count
  // becomes 2 and mutableArray clones, so the array ends up holding its former self and not a
  // cycle.
  Variant Element = ElementType == varVariant ? Value : VarAsType(Value, ElementType);
  Access::mutableArray(A).Items[Slot] = std::move(Element);
}

void VarArrayRedim(Variant& A, Integer HighBound) {
  const ArrayCell& Array = arrayOf(A);
  assert(Array.LockCount == 0 && "redim of a locked array");
  // Low stays and only the upper end moves. A HighBound of Low - 1 empties the array, and anything
  // below that raises.
  const Int64 Count = Int64(HighBound) - Array.Low + 1;
  if (Count < 0) raiseInvalidArg();
  resize(Access::mutableArray(A), Count);
}

Pointer VarArrayLock(Variant& A) {
  if (!arrayOf(A).isBytes()) raiseInvalidArg();
  // Detached before the lock is counted, so the pointer leads to bytes that this variant alone
  // holds. It stays good until the array is resized or destroyed; each lock needs its own
  // VarArrayUnlock.
  ArrayCell& Array = Access::mutableArray(A);
  ++Array.LockCount;
  return Array.Bytes.data();
}

void VarArrayUnlock(Variant& A) {
  // Called for its check alone: it raises when A is not an array, before the unchecked cast in
  // mutableArray.
  arrayOf(A);
  ArrayCell& Array = Access::mutableArray(A);  // a locked cell is never shared: no copy
  assert(Array.LockCount > 0 && "unlock of an array that is not locked");
  --Array.LockCount;
}

// No bytes give an array of length 0, not an Empty variant.
Variant VarArrayFromBytes(const TBytes& Bytes) { return byteArray(Bytes); }

Variant VarArrayFromBytes(const QByteArray& Bytes) { return byteArray(TBytes(Bytes.begin(), Bytes.end())); }

TBytes VarArrayToBytes(const Variant& V) {
  const TBytes* Bytes = blobBytes(V);
  // Empty and a byte array of length 0 both give no bytes, so the caller cannot tell them apart
  // from the result.
  return Bytes ? *Bytes : TBytes();
}

QByteArray VarArrayToByteArray(const Variant& V) {
  const TBytes* Bytes = blobBytes(V);
  if (!Bytes) return QByteArray();
  // Built from a pointer and a length, so zero bytes inside the data are kept and the result has
  // its own copy.
  return QByteArray(reinterpret_cast<const char*>(Bytes->data()), qsizetype(Bytes->size()));
}
