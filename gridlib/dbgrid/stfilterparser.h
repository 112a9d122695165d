// The filter row's expression text: the parser that turns a typed condition
// into a TSTFilterExpressionEh, and the two tables the column filter and the
// filter dialogs share (the operand type of a field type and the text of an
// operator).
//
// Grammar in short: a value alone, or an operator (= <> != > < >= <= ~ LIKE,
// NOT/! before LIKE, IN or NULL, IN (list)) and its value, optionally
// followed by AND/&/OR/| and a second condition.  Values are quoted ('it''s')
// or bare (running up to a space that is followed by an operator, to a
// bracket, or to a comma inside a list).  Failures raise Exception with the
// text table's message followed by the trimmed text; a text the grammar
// cannot close (such as "in (1,2" or "> Null") falls back to LIKE with the
// whole text.
#pragma once

#include "gridlib/dbgrid/stfilter.h"
#include "platform/db/dbtypes.h"

// The operand type of each field data type.
extern const TSTOperandTypeEh FieldTypeToSTOperandType[ftSingle + 1];
// The text the formatter writes for each operator ("" for foNon and foValue).
extern const char* const STFilterOperatorSymbols[foNotEqualToNull + 1];

// Fills Expression from Text; ExpressionType must be set by the caller and is
// kept.  Operands are converted by ExpressionType with the process-wide
// format settings; a rejected text raises the platform's conversion error.
void ParseSTFilterExpressionText(const String& Text, TSTFilterExpressionEh& Expression,
                                 TSTFilterDefaultOperatorEh DefaultOperator);
// Both operators and the relation foNon, both operands Null.
void ClearSTFilterExpression(TSTFilterExpressionEh& Expression);
// The character at the 1-based Index, or the character 0 outside the text.
Char STFilterCharAt(const String& Text, Integer Index);
