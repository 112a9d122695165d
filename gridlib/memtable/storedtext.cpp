#include "gridlib/memtable/storedtext.h"

#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/fd/fdrow.h"

bool IsPlainTextFieldEh(TField* Field) {
  if (Field->FieldKind() != fkData) return false;
  return dynamic_cast<TStringField*>(Field) || dynamic_cast<TMemoField*>(Field) ||
         dynamic_cast<TWideMemoField*>(Field);
}

bool AssignStoredTextEh(TMemoryRecordEh* Rec, Integer FieldIndex, TDataValueVersionEh Version,
                        const TFDValueRef& Stored) {
  if (Stored.Kind == TFDValueKind::Null) {
    Rec->SetDataValue(FieldIndex, Version, Null());
    return true;
  }
  if (Stored.Kind != TFDValueKind::Text) return false;
  Rec->SetDataText(FieldIndex, Version, Stored.Data, Stored.Size);
  return true;
}
