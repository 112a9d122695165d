// The text a search compares in a column's current cell.
#pragma once

#include "platform/rtl/system.h"

class TColumnEh;

// The cell's display text (IsDisplayText) or edit text, except that a memo
// field gives its own text: a grid may show "(MEMO)" in the cell, yet the
// user searches the text behind it.
String ColumnSearchTextEh(TColumnEh* Column, bool IsDisplayText);
