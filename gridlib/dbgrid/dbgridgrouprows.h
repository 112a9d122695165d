// The parameters a grouped data grid fills for every group row and every
// group footer cell it paints, handed to OnDataGroupGetRowParams and
// OnDataGroupGetFooterParams.  The grid owns one of each and reuses it, so
// their contents hold only inside the event.
#pragma once

#include "platform/rtl/variant.h"
#include "platform/ui/dbctrls/gridtypes.h"
#include "platform/ui/graphics/graphics.h"

class TCustomDBGridEh;
class TCustomImageList;
class TFont;

class TGroupRowParamsEh {
public:
  TColor Color = clWindow;
  TFont* Font = nullptr;  // the canvas font, not owned
  String GroupRowText;
  Integer ImageIndex = -1;  // shown only when >= 0
  TCustomImageList* ImageList = nullptr;
  TGridDrawState State;
  bool Highlighted = false;  // the row is drawn selected
};

class TGroupFooterParamsEh {
public:
  TColor Color = clWindow;
  TFont* Font = nullptr;  // the canvas font, not owned
  TGridDrawState State;
  String Text;
  Variant Value;  // the aggregate
  String DisplayFormat;
};

// Whether the group indent of the record in flat row DataRow ends in a
// bottom line; the row's first cell then keeps clear of it.
bool GroupIndentHasBottomLine(TCustomDBGridEh* Grid, Integer DataRow, bool DrawBottomLine);
