// A condition typed or pasted into the data grid's filter row.  The first
// byte picks the column's operand type (its low two bits: text, number,
// date, yes/no) and the default operator (the rest); the others are the
// text, parsed as the filter row parses it.
#include "fuzz/fuzzsupport.h"
#include "gridlib/dbgrid/stfilterparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  if (Size == 0) return 0;
  TSTFilterExpressionEh Expression;
  Expression.ExpressionType = TSTOperandTypeEh(botString + Data[0] % 4);
  const auto Default = TSTFilterDefaultOperatorEh((Data[0] / 4) % (fdoDoesntContain + 1));
  try {
    ParseSTFilterExpressionText(FuzzText(Data + 1, Size - 1), Expression, Default);
  } catch (const Exception&) {
  }
  return 0;
}
