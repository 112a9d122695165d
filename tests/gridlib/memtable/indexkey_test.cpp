// An index's typed keys: every pair of sample values orders as the variant
// compare orders it, and a key gives back the variant it was made from.
#include "gridlib/memtable/indexkey.h"

#include "gridlib/base/valuetext.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/currency.h"

#include "tests/support/testing.h"

#include <QByteArray>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

struct Sample {
  const char* Name;
  Variant Value;
};

Variant arrayFrom(Integer Low, std::initializer_list<Variant> Values) {
  Variant Result = VarArrayCreate({Low, Low + Integer(Values.size()) - 1}, varVariant);
  Integer I = Low;
  for (const Variant& V : Values) VarArrayPut(Result, V, I++);
  return Result;
}

// One or more values of each kind a key holds (Null, Int, Float, Text,
// Multi, Other), with the boundaries between them: Int64 against doubles,
// text that reads as a number, Booleans, arrays of other shapes.
std::vector<Sample> samples() {
  // The largest Int64 is one below 2^63 but rounds to exactly 2^63 as a double, so these samples
  // show whether integers are compared through floating point. Several samples share a value but
  // not a type, such as the 7s, and some arrays hold the same fields with another lower bound or
  // length.
  return {
      {"Null", Null()},
      {"Empty", Unassigned()},
      {"int 0", 0},
      {"int -5", -5},
      {"int 7", 7},
      {"smallint 7", std::int16_t(7)},
      {"byte 200", std::uint8_t(200)},
      {"int64 2^40", Int64(1) << 40},
      {"int64 max", std::numeric_limits<Int64>::max()},
      {"uint64 max", std::numeric_limits<UInt64>::max()},
      {"double 7", 7.0},
      {"double 2.5", 2.5},
      {"double -0", -0.0},
      {"double 2^63", 9223372036854775808.0},
      {"double NaN", std::nan("")},
      {"single 7", 7.0f},
      {"date", VarFromDateTime(40000.5)},
      {"currency 7", Currency(7)},
      {"true", true},
      {"false", false},
      {"text abc", String(QStringLiteral("abc"))},
      {"text Abc", String(QStringLiteral("Abc"))},
      {"text empty", String()},
      {"text 7", String(QStringLiteral("7"))},
      {"text 2.5", String(QStringLiteral("2.5"))},
      {"ansi abc", AnsiString(String(QStringLiteral("abc")))},
      {"olestr abd", VarAsType(Variant(String(QStringLiteral("abd"))), varOleStr)},
      {"fields 1,a", VarArrayOf({1, String(QStringLiteral("a"))})},
      {"fields 1,b", VarArrayOf({1, String(QStringLiteral("b"))})},
      {"fields 1,Null", VarArrayOf({1, Null()})},
      {"fields Null,a", VarArrayOf({Null(), String(QStringLiteral("a"))})},
      {"fields 1.0,a", VarArrayOf({1.0, String(QStringLiteral("a"))})},
      {"fields 1", VarArrayOf({1})},
      {"fields 1,a,2", VarArrayOf({1, String(QStringLiteral("a")), 2})},
      {"fields nested", VarArrayOf({VarArrayOf({1, 2}), 3})},
      {"array from 1", arrayFrom(1, {1, String(QStringLiteral("a"))})},
      {"empty array", VarArrayCreate({0, -1}, varVariant)},
      {"bytes", VarArrayFromBytes(QByteArray("ab"))},
  };
}

// The relation, or the error text when the compare raises.
String outcome(const std::function<TVariantRelationship()>& Compare) {
  // Turning an exception into text lets a pair for which both compares raise count as equal,
  // provided the messages match. The prefix keeps such a result apart from a relation's number.
  try {
    return QString::number(int(Compare()));
  } catch (const Exception& E) {
    return QStringLiteral("raises ") + E.Message;
  }
}

// Comparing as text also works for NaN, which is not equal to itself, and for arrays, which need
// their own conversion.
String keyText(const Variant& V) { return VarIsArray(V) ? VarToStrArrayEh(V) : VarToStr(V); }

}  // namespace

TEST(IndexKey, EveryPairOrdersAsTheVariantCompare) {
  const std::vector<Sample> Samples = samples();
  for (const Sample& A : Samples) {
    const TIndexKeyEh KeyA(A.Value);
    // The inner loop runs over the full list again, so each pair is tried in both directions and
    // each sample also meets itself. KeyA is reused across the whole inner loop, so a compare must
    // leave its operands unchanged.
    for (const Sample& B : Samples) {
      SCOPED_TRACE(testing::Message() << A.Name << " against " << B.Name);
      const TIndexKeyEh KeyB(B.Value);
      EXPECT_EQ(outcome([&] { return Compare(KeyA, KeyB); }),
                outcome([&] { return CompareVariantsEh(A.Value, B.Value); }));
    }
  }
}

TEST(IndexKey, GivesBackTheVariantOfItsOwnKind) {
  for (const Sample& S : samples()) {
    SCOPED_TRACE(S.Name);
    const TIndexKeyEh Key(S.Value);
    const Variant Back = Key.ToVariant();
    // The type is checked apart from the text, since an integer 7 and a smallint 7 read the same.
    EXPECT_EQ(VarType(Back), VarType(S.Value));
    EXPECT_EQ(keyText(Back), keyText(S.Value));
    // Unassigned is not Null for VarIsNull, and the key has to keep that distinction.
    EXPECT_EQ(Key.IsNull(), VarIsNull(S.Value));
  }
}

TEST(IndexKey, CopiesAndMovesKeepTheKey) {
  for (const Sample& S : samples()) {
    SCOPED_TRACE(S.Name);
    TIndexKeyEh Original(S.Value);
    TIndexKeyEh Copy(Original);
    // A default-made key must be a valid target for assignment.
    TIndexKeyEh Assigned;
    Assigned = Copy;
    // Copy gives up its content here and is not read again. Assigned was filled from it earlier
    // and must still hold its own value.
    TIndexKeyEh Moved(std::move(Copy));
    EXPECT_EQ(keyText(Moved.ToVariant()), keyText(S.Value));
    EXPECT_EQ(keyText(Assigned.ToVariant()), keyText(S.Value));
    // This assigns over a key that already holds a value, unlike the first assignment, which
    // filled a fresh one.
    Assigned = std::move(Original);
    EXPECT_EQ(keyText(Assigned.ToVariant()), keyText(S.Value));
  }
}
