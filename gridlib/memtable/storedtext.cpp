/*
 * Carries field values from a packed dataset's row to a memory record in stored form.
 * StoredValueEh fetches the value, from a row already read or from the dataset, and
 * AssignStoredTextEh then writes it if it is Null or text.
 */
#include "gridlib/memtable/storedtext.h"

#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/fd/fddataset.h"
#include "platform/fd/fdrow.h"

bool IsPlainTextFieldEh(TField* Field) {
  if (Field->FieldKind() != fkData) return false;
  return dynamic_cast<TStringField*>(Field) || dynamic_cast<TMemoField*>(Field) ||
         dynamic_cast<TWideMemoField*>(Field);
}

bool StoredValueEh(TField* Field, const std::vector<TFDValueRef>* Row, TFDValueRef& Value) {
  // FieldNo counts from 1; a 0 wraps to a huge Column, fails the size test and goes to the
  // dataset.
  const auto Column = std::size_t(Field->FieldNo() - 1);
  if (Row && Field->FieldKind() == fkData && Column < Row->size()) {
    Value = (*Row)[Column];
    return true;
  }
  return static_cast<TFDDataSet*>(Field->DataSet())->GetFieldRawValue(Field, Value);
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
