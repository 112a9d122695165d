#include "gridlib/dbgrid/columnsearchtext.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/fields.h"

namespace {

bool isMemoField(TField* Field) {
  return Field &&
         (Field->DataType() == ftMemo || Field->DataType() == ftWideMemo || Field->DataType() == ftFmtMemo);
}

}  // namespace

String ColumnSearchTextEh(TColumnEh* Column, bool IsDisplayText) {
  TField* Field = Column->Field();
  // a looked-up or listed value shows its own text, whatever the field is
  if (isMemoField(Field) && !Column->LookupParams()->LookupActive() && !Column->HasKeyList())
    return Field->AsString();
  return IsDisplayText ? Column->DisplayText() : Column->EditText();
}
