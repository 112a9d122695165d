/*
 * Collects the distinct values of one field as texts and keeps them in a string list until the
 * data changes. A data event only sets FDataObsoleted; GetValues then calls rebuild, which picks
 * the source by the type of the data object. A container is read record by record through the
 * filter, with text fields ordered by the string list and other types by a temporary index. A
 * records view is read as it stands, without the filter, and ordered as text.
 */
#include "gridlib/memtable/memtabledatafieldvaluelist.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/memtable/datasetexprparser.h"
#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/db/dataset.h"
#include "platform/rtl/stringlist.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// Types whose values make no list: blobs, objects and containers.
bool isListableType(TFieldType Type) {
  // A type not named here counts as listable, so a new type without usable text has to be added.
  // Only fromContainer asks this question.
  switch (Type) {
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftOraBlob:
    case ftVariant:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftObject:
      return false;
    default:
      return true;
  }
}

// Null, unassigned and empty text all give the empty string and so share one entry at most.
String valueText(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V) ? String() : VarToStr(V); }

}  // namespace

TMemTableDataFieldValueListEh::TMemTableDataFieldValueListEh(TDataSet* ADataSet)
    : FDataSet(ADataSet),
      FFilterExpr(new TDataSetExprParserEh(ADataSet, dsptFilterEh)),
      FNotificator(new TRecordsListNotificatorEh(nullptr)),
      FValues(new TStringList) {
  FNotificator->OnDataEvent =
      TRecordsListNotificatorDataEventEh(this, &TMemTableDataFieldValueListEh::NotificatorDataEvent);
}

TMemTableDataFieldValueListEh::~TMemTableDataFieldValueListEh() {
  FNotificator->Free();
  delete FValues;
  delete FFilterExpr;
}

TStrings* TMemTableDataFieldValueListEh::GetValues() {
  if (FDataObsoleted) rebuild();
  // The same list object is answered each time and refilled in place, so a caller that keeps the
  // pointer sees its contents change after a rebuild.
  return FValues;
}

void TMemTableDataFieldValueListEh::SetFilter(const String& Filter) {
  if (Filter == FFilter) return;
  // Parsing comes before the assignments: if it raises, FFilter still holds the old text, and
  // setting the same new text again is not taken for no change.
  FFilterExpr->ParseExpression(Filter);
  FDataObsoleted = true;
  FFilter = Filter;
}

void TMemTableDataFieldValueListEh::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  // The flag matters when no data object is set yet: rebuild then only empties the list, the flag
  // stays true, and a later read tries again.
  FDataObsoleted = true;
  FFieldName = Value;
  rebuild();
}

TComponent* TMemTableDataFieldValueListEh::DataObject() const { return FNotificator->DataObject(); }

void TMemTableDataFieldValueListEh::SetDataObject(TComponent* Value) { FNotificator->SetDataObject(Value); }

void TMemTableDataFieldValueListEh::NotificatorDataEvent(TMemoryRecordEh*, Integer, TRecordsListNotification) {
  FDataObsoleted = true;
}

bool TMemTableDataFieldValueListEh::passesFilter(TMemoryRecordEh* Rec) {
  return !FFilterExpr->HasData() || FFilterExpr->IsCurRecordInFilter(Rec);
}

void TMemTableDataFieldValueListEh::rebuild() {
  // Clearing first means that a missing data object, or one of another type, gives an empty list
  // rather than the previous values.
  FValues->Clear();
  if (auto* Data = dynamic_cast<TMemTableDataEh*>(DataObject()))
    fromContainer(Data);
  else if (auto* View = dynamic_cast<TRecordsViewEh*>(DataObject()))
    fromView(View);
}

void TMemTableDataFieldValueListEh::fromContainer(TMemTableDataEh* Data) {
  TMTDataFieldEh* Field = Data->DataStruct()->FindField(FFieldName);
  if (!Field || !isListableType(Field->DataType())) return;
  const Integer FieldIndex = Field->Index();
  TRecordsListEh* List = Data->RecordsList();
  const TFieldType Type = Field->DataType();
  // An earlier text field may have left the list sorted. The index branch needs plain appending,
  // because a sorted list would turn the key order 2, 10 into "10", "2".
  FValues->SetSorted(false);
  if (Type == ftString || Type == ftWideString) {
    // Case sensitivity is set before sorting, as it decides both the order and what counts as a
    // duplicate. With foCaseInsensitive, "Abc" and "ABC" become one entry, the first one met.
    // dupIgnore takes effect only in a sorted list. Without a dataset the comparison is
    // case-sensitive.
    FValues->SetCaseSensitive(!(FDataSet && FDataSet->FilterOptions().Contains(foCaseInsensitive)));
    FValues->SetDuplicates(dupIgnore);
    FValues->SetSorted(true);
    for (Integer I = 0; I < List->Count(); ++I)
      if (TMemoryRecordEh* Rec = List->Rec(I); passesFilter(Rec))
        FValues->Add(valueText(Rec->GetDataValue(FieldIndex, dvvValueEh)));
  } else {
    // Key order through a temporary index puts numbers and dates in value
    // order, not text order.
    std::unique_ptr<TMTIndexEh, void (*)(TMTIndexEh*)> Index(TMTIndexEh::CreateApart(List),
                                                             [](TMTIndexEh* I) { I->Free(); });
    Index->SetFields(FFieldName);
    Index->SetActive(true);
    bool AddedAny = false;
    String Last;
    for (Integer I = 0; I < Index->Count(); ++I) {
      const TIndexItemEh& Item = Index->Item(I);
      if (!passesFilter(List->Rec(Item.RecIndex))) continue;
      const String Text = VarToDisplayStrEh(Item.Key.ToVariant());
      // Equal keys are neighbours in the index, so comparing with the last added text is enough:
      // 2, 10, 10 gives "2", "10". AddedAny lets a first text that is empty through, which would
      // otherwise equal the initial Last.
      if (AddedAny && Text == Last) continue;
      FValues->Add(Text);
      Last = Text;
      AddedAny = true;
    }
  }
  FDataObsoleted = false;
}

void TMemTableDataFieldValueListEh::fromView(TRecordsViewEh* View) {
  const Integer FieldIndex = View->MemTableData() ? View->MemTableData()->DataStruct()->FieldIndex(FFieldName) : -1;
  if (FieldIndex >= 0) {
    QStringList Texts;
    for (Integer I = 0; I < View->ViewItemsCount(); ++I)
      Texts.append(valueText(View->ViewRecord(I)->GetDataValue(FieldIndex, dvvValueEh)));
    // Sorting brings equal texts together for the loop below. The order is that of text, so "10"
    // comes before "2". Empty texts sort first and equal the initial Last, so they are not listed:
    // "", "a", "a", "b" gives "a", "b".
    std::sort(Texts.begin(), Texts.end());
    String Last;
    for (const String& Text : Texts)
      if (Text != Last) {
        FValues->Add(Text);
        Last = Text;
      }
  }
  FDataObsoleted = false;
}
