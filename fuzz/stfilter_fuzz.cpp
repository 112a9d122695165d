// A condition typed or pasted into the data grid's filter row.  The first
// byte picks the column's operand type (its low two bits: text, number,
// date, yes/no) and the default operator (the rest); the others are the
// text, parsed as the filter row parses it.
//
// The oracle: a text either raises or gives a record the filter can apply,
// whose operators are comparisons and whose relation joins two of them (a
// relation where a condition was expected once became an operator).
#include "fuzz/fuzzsupport.h"
#include "gridlib/dbgrid/stfilterparser.h"

namespace {

bool isCondition(TSTFilterOperatorEh Op) { return Op >= foEqual && Op <= foNotNull; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  if (Size == 0) return 0;
  TSTFilterExpressionEh Expression;
  Expression.ExpressionType = TSTOperandTypeEh(botString + Data[0] % 4);
  const auto Default = TSTFilterDefaultOperatorEh((Data[0] / 4) % (fdoDoesntContain + 1));
  const String Text = FuzzText(Data + 1, Size - 1);
  try {
    ParseSTFilterExpressionText(Text, Expression, Default);
  } catch (const Exception&) {
    return 0;
  }
  const bool Empty = Expression.Operator1 == foNon && Expression.Relation == foNon && Expression.Operator2 == foNon;
  const bool One = isCondition(Expression.Operator1) && Expression.Relation == foNon && Expression.Operator2 == foNon;
  const bool Two = isCondition(Expression.Operator1) && (Expression.Relation == foAND || Expression.Relation == foOR) &&
                   isCondition(Expression.Operator2);
  if (!Empty && !One && !Two)
    FuzzMismatch("a parsed condition", QStringLiteral("comparisons joined by AND or OR"),
                 QStringLiteral("operators %1 %2 %3 from: ")
                         .arg(int(Expression.Operator1))
                         .arg(int(Expression.Relation))
                         .arg(int(Expression.Operator2)) +
                     Text);
  return 0;
}
