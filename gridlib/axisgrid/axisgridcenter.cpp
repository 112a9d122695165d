#include "gridlib/axisgrid/axisgridcenter.h"

#include "gridlib/axisgrid/axisbars.h"
#include "platform/db/fields.h"

namespace {

TDBAxisGridEhCenter* center = nullptr;

bool isTextField(TField* Field) {
  switch (Field->DataType()) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TDBAxisGridEhCenter::EditButtonDefaultAction(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                  TWinControl* EditControl, TInCellPlaceBoxEh* PlaceBox,
                                                  TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                  const TRect& EditControlScreenRect, bool IsMouseDown,
                                                  bool& Handled) {
  TAxisBarEhType Type = AxisBar->GetBarType();
  if (Type == ctGraphicData && !AxisBar->TextEditing())
    EditButtonDefaultActionForImage(Grid, AxisBar, EditControl, EditButton, EditButtonControl, IsMouseDown, Handled);
  else if (Type == ctCommon && AxisBar->Field() && isTextField(AxisBar->Field()))
    EditButtonDefaultActionText(Grid, AxisBar, EditControl, PlaceBox, EditButton, EditButtonControl,
                                EditControlScreenRect, IsMouseDown, Handled);
}

TDBAxisGridEhCenter* DBAxisGridEhCenter() { return center; }

TDBAxisGridEhCenter* SetDBAxisGridEhCenter(TDBAxisGridEhCenter* Value) {
  TDBAxisGridEhCenter* Old = center;
  center = Value;
  return Old;
}
