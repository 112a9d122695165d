// The filter row's expressions: the operand types, the operators and the
// one- or two-condition record a filter-row cell's text is parsed into.
#pragma once

#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"

RTL_ENUM(TSTOperandTypeEh, botNon, botString, botNumber, botDateTime, botBoolean)
RTL_ENUM(TSTFilterOperatorEh, foNon, foEqual, foNotEqual, foGreaterThan, foLessThan, foGreaterOrEqual, foLessOrEqual,
         foLike, foNotLike, foIn, foNotIn, foNull, foNotNull, foAND, foOR, foValue, foEqualToNull, foNotEqualToNull)
// The operator a value typed without one gets.
RTL_ENUM(TSTFilterDefaultOperatorEh, fdoAuto, fdoEqual, fdoNotEqual, fdoGreaterThan, fdoLessThan, fdoGreaterOrEqual,
         fdoLessOrEqual, fdoLike, fdoNotLike, fdoIn, fdoNotIn, fdoBeginsWith, fdoDoesntBeginWith, fdoEndsWith,
         fdoDoesntEndWith, fdoContains, fdoDoesntContain)

// One or two conditions joined by Relation (foNon, foAND or foOR).  An
// empty record has both operators and the relation foNon and Null operands.
struct TSTFilterExpressionEh {
  TSTOperandTypeEh ExpressionType = botNon;
  TSTFilterOperatorEh Operator1 = foNon;
  Variant Operand1 = Null();
  TSTFilterOperatorEh Relation = foNon;
  TSTFilterOperatorEh Operator2 = foNon;
  Variant Operand2 = Null();
};
