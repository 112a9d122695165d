#include "gridlib/services/datasetfeatures.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridlookupdata.h"
#include "gridlib/base/bookmarklist.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/memtable/datastruct.h"
#include "gridlib/memtable/memtable.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/exprevaluator.h"
#include "platform/db/fields.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct TRegistryEntry {
  String DataSetClassName;
  std::unique_ptr<TDatasetFeaturesEh, void (*)(TDatasetFeaturesEh*)> Features;
};

void freeFeatures(TDatasetFeaturesEh* Features) { Features->Free(); }

// In registration order; nil outside the services' start-up and shutdown.
std::vector<TRegistryEntry>* DatasetFeaturesRegistry = nullptr;

IDatasetFeaturesEh* findFeaturesHook(TDataSet* DataSet) { return FindDatasetFeaturesForClass(DataSet->ClassType()); }

// A record taken out by MoveRecords: its field values and selection mark.
struct TMovedRecordEh {
  std::vector<Variant> Values;
  bool Selected = false;
};

// Whether every value of the current record is one a re-insert can give
// back: a data field that cannot be modified must be empty.
bool canReinsertCurrentRecord(TDataSet* DataSet) {
  for (int I = 0; I < DataSet->FieldCount(); ++I) {
    TField* Field = DataSet->Fields()->Fields(I);
    if (Field->FieldKind() == fkData && !Field->CanModify() && !Field->IsNull()) return false;
  }
  return true;
}

TMovedRecordEh takeCurrentRecord(TDataSet* DataSet) {
  TMovedRecordEh Record;
  for (int I = 0; I < DataSet->FieldCount(); ++I) Record.Values.push_back(DataSet->Fields()->Fields(I)->AsVariant());
  return Record;
}

// Fills the new record being inserted and posts it.
void postRecord(TDataSet* DataSet, const TMovedRecordEh& Record) {
  for (int I = 0; I < DataSet->FieldCount(); ++I) {
    TField* Field = DataSet->Fields()->Fields(I);
    if (Field->CanModify()) Field->SetValue(Record.Values[I]);
  }
  DataSet->Post();
}

void cancelPendingInsert(TDataSet* DataSet) {
  if (DataSet->State() == dsInsert) DataSet->Cancel();
}

// Steps from C up to the class named Name; -1 when none of C's chain is.
int distanceTo(TClass C, const String& Name) {
  int Steps = 0;
  for (; C; C = C->ClassParent(), ++Steps)
    if (C->ClassNameIs(Name)) return Steps;
  return -1;
}

}  // namespace

void RegisterDatasetFeaturesClass(TClass FeaturesClass, TClass DataSetClass) {
  if (!DataSetClass || !DatasetFeaturesRegistry) return;
  if (!FeaturesClass->InheritsFrom(TDatasetFeaturesEh::StaticClass()))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  auto* Features = static_cast<TDatasetFeaturesEh*>(FeaturesClass->Create());
  Features->FDataSetClass = DataSetClass;
  TRegistryEntry Entry{DataSetClass->ClassName(), {Features, &freeFeatures}};
  for (TRegistryEntry& Existing : *DatasetFeaturesRegistry)
    if (Existing.DataSetClassName.compare(Entry.DataSetClassName, Qt::CaseInsensitive) == 0) {
      Existing.Features.swap(Entry.Features);
      return;
    }
  DatasetFeaturesRegistry->push_back(std::move(Entry));
}

TDatasetFeaturesEh* FindDatasetFeaturesForClass(TClass DataSetClass) {
  if (!DatasetFeaturesRegistry || !DataSetClass) return nullptr;
  TDatasetFeaturesEh* Best = nullptr;
  int BestDistance = std::numeric_limits<int>::max();
  for (const TRegistryEntry& Entry : *DatasetFeaturesRegistry) {
    const int Distance = distanceTo(DataSetClass, Entry.DataSetClassName);
    if (Distance >= 0 && Distance < BestDistance) {
      Best = Entry.Features.get();
      BestDistance = Distance;
    }
  }
  return Best;
}

TDatasetFeaturesEh* DatasetFeaturesEh(TDataSet* DataSet) {
  return dynamic_cast<TDatasetFeaturesEh*>(FindDatasetFeaturesForDataSet(DataSet));
}

void InitializeDatasetFeaturesEh() {
  DatasetFeaturesRegistry = new std::vector<TRegistryEntry>();
  SetFindDatasetFeaturesHookEh(&findFeaturesHook);
}

void FinalizeDatasetFeaturesEh() {
  SetFindDatasetFeaturesHookEh(nullptr);
  for (TRegistryEntry& Entry : *DatasetFeaturesRegistry) Entry.Features.reset();
  delete DatasetFeaturesRegistry;
  DatasetFeaturesRegistry = nullptr;
}

Integer FindPatternSegment(const String& Text, const String& Segment, QChar SingleWildcard) {
  for (qsizetype Start = 0; Start + Segment.size() <= Text.size(); ++Start) {
    qsizetype I = 0;
    while (I < Segment.size() && (Segment[I] == SingleWildcard || Segment[I] == Text[Start + I])) ++I;
    if (I == Segment.size()) return Integer(Start + 1);
  }
  return 0;
}

bool MatchLikePattern(const String& Value, const String& Pattern, bool CaseInsensitive,
                      const String& SingleWildcard, const String& MultiWildcard) {
  if (Value == Pattern) return true;
  if (SingleWildcard.size() > 1)
    throw Exception(QStringLiteral("Multi-character value in a SingleCharWildcard variable is not supported."));
  if (MultiWildcard.size() > 1)
    throw Exception(QStringLiteral("Multi-character value in a MultipleCharsWildcard variable is not supported."));
  // Any run of wildcards holding a multiple one is that one alone.
  String Normal = Pattern;
  const String M = MultiWildcard, S = SingleWildcard;
  for (const String& Pair : {M + M, S + M, M + S})
    while (!M.isEmpty() && Normal.contains(Pair)) Normal.replace(Pair, M);
  if (!M.isEmpty() && Normal == M) return true;
  if (Value.isEmpty() || Normal.isEmpty()) return false;
  return LikeMatch(Value, Normal, CaseInsensitive, S.isEmpty() ? QChar() : S[0], M);
}

// ---------------------------------------------------------------------------
// TDatasetFeaturesEh

String TDatasetFeaturesEh::BuildSortingString(TCustomDBGridEh* AGrid, TDataSet* DataSet) {
  QStringList Keys;
  for (TColumnEh* Column : AGrid->SortMarkedColumns()) {
    // Gaps in the sort indexes leave empty places in the list.
    if (!Column) continue;
    const bool Descending =
        AGrid->Center()->GetSortOrderForSortMarker(AGrid, Column, Column->Title()->SortMarker()) == soDescEh;
    const String Order = Descending ? QStringLiteral(" DESC") : String();
    TField* Field = Column->Field();
    if (Field && Field->FieldKind() == fkLookup) {
      // Every key of a lookup sorts the same way, not only the last one.
      std::vector<TField*> KeyFields;
      DataSet->GetFieldList(KeyFields, Field->KeyFields());
      for (TField* Key : KeyFields) Keys.append('[' + Key->FieldName() + ']' + Order);
    } else {
      Keys.append('[' + Column->FieldName() + ']' + Order);
    }
  }
  return Keys.join(QStringLiteral(", "));
}

bool TDatasetFeaturesEh::CanFilterField(TField* Field) {
  return Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc;
}

bool TDatasetFeaturesEh::CheckFieldForSimpleTextFilter(TField* Field) {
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
    case ftOraInterval:
      return true;
    default:
      return false;
  }
}

bool TDatasetFeaturesEh::MoveRecords(TCustomDBGridEh* Sender, TBMListEh* BookmarkList, Integer ToRecNo,
                                     bool CheckOnly) {
  auto* Grid = dynamic_cast<TDBGridEh*>(Sender);
  if (!Grid) return false;
  TDataSet* DataSet = Grid->DataSource()->DataSet();
  if (!DataSet->CanModify()) return false;
  // Last bookmark first: each record is re-inserted before the one put back
  // just before it.
  std::vector<TBookmark> Marks;
  for (Integer I = BookmarkList->Count() - 1; I >= 0; --I) Marks.push_back(BookmarkList->GetItem(I));

  DataSet->DisableControls();
  struct TControlsEnabler {
    TDataSet* DataSet;
    ~TControlsEnabler() { DataSet->EnableControls(); }
  } Enabler{DataSet};

  const TBookmark Current = DataSet->GetBookmark();
  bool Movable = true;
  for (const TBookmark& Mark : Marks) {
    DataSet->GotoBookmark(Mark);
    if (!(Movable = canReinsertCurrentRecord(DataSet))) break;
  }
  if (CheckOnly || !Movable) {
    if (!Current.isEmpty()) DataSet->GotoBookmark(Current);
    return Movable;
  }

  TBMListEh* Selection = Grid->Bookmarks();
  const bool AtEnd = ToRecNo >= DataSet->RecordCount();
  std::vector<TMovedRecordEh> Records;
  for (size_t I = 0; I < Marks.size(); ++I) {
    DataSet->GotoBookmark(Marks[I]);
    Records.push_back(takeCurrentRecord(DataSet));
    if (I > 0 && DataSet->RecNo() < ToRecNo) --ToRecNo;
    Records.back().Selected = Selection->CurrentRowSelected();
    if (Records.back().Selected) Selection->SetCurrentRowSelected(false);
  }

  // Records [0, Deleted) are out of the dataset; [Restored, end) are back.
  size_t Deleted = 0, Restored = Records.size();
  try {
    for (const TBookmark& Mark : Marks) {
      DataSet->GotoBookmark(Mark);
      DataSet->Delete();
      ++Deleted;
    }
    for (size_t I = Records.size(); I-- > 0;) {
      if (AtEnd) {
        DataSet->Append();
      } else {
        if (I + 1 == Records.size())
          DataSet->SetRecNo(ToRecNo);
        else
          DataSet->Next();
        DataSet->Insert();
      }
      postRecord(DataSet, Records[I]);
      if (Records[I].Selected) Selection->SetCurrentRowSelected(true);
      Restored = I;
    }
  } catch (...) {
    // No record is lost: those still out go back at the end, in their order.
    cancelPendingInsert(DataSet);
    for (size_t I = std::min(Deleted, Restored); I-- > 0;) {
      try {
        DataSet->Append();
        postRecord(DataSet, Records[I]);
      } catch (...) {
        cancelPendingInsert(DataSet);
      }
    }
    throw;
  }
  return true;
}

bool TDatasetFeaturesEh::CheckCurrentRecordMatchesGridSTFilter(TCustomDBGridEh* Grid, TDataSet* DataSet) {
  TDBGridColumnsEh* Columns = Grid->Columns();
  for (Integer I = 0; I < Columns->Count(); ++I)
    if (!CheckCurrentRecordMatchesGridSTFilterColumn(Columns->Items(I), Grid, DataSet)) return false;
  return true;
}

bool TDatasetFeaturesEh::CheckCurrentRecordMatchesGridSTFilterColumn(TColumnEh* Column, TCustomDBGridEh* Grid,
                                                                     TDataSet* DataSet) {
  const TSTFilterExpressionEh Expression = Column->STFilter()->Expression();
  if (Expression.ExpressionType == botNon) return true;
  const bool R1 =
      CheckCurrentRecordMatchesSimpleExpression(Column, Grid, DataSet, Expression.Operator1, Expression.Operand1);
  if (Expression.Relation == foNon) return R1;
  const bool R2 =
      CheckCurrentRecordMatchesSimpleExpression(Column, Grid, DataSet, Expression.Operator2, Expression.Operand2);
  return Expression.Relation == foAND ? R1 && R2 : R1 || R2;
}

bool TDatasetFeaturesEh::CheckCurrentRecordMatchesSimpleExpression(TColumnEh* Column, TCustomDBGridEh*, TDataSet*,
                                                                   TSTFilterOperatorEh AnOperator,
                                                                   const Variant& AnOperand) {
  TDBGridColumnLookupDataEh* Lookup = Column->LookupParams();
  TField* Field = Column->Field();
  const Variant Value = Lookup && Lookup->LookupActive() ? Lookup->GetKeyValue()
                        : Field                         ? Field->AsVariant()
                                                        : Null();
  Variant Operand = AnOperand;
  if (AnOperator == foNull || AnOperator == foEqualToNull || AnOperator == foNotNull ||
      AnOperator == foNotEqualToNull) {
    AnOperator = AnOperator == foNull || AnOperator == foEqualToNull ? foEqual : foNotEqual;
    Operand = Null();
  }
  switch (AnOperator) {
    case foNon:
      return true;
    case foEqual:
      return VariantsEqualEh(Value, Operand);
    case foNotEqual:
      return !VariantsEqualEh(Value, Operand);
    case foGreaterThan:
    case foLessThan:
    case foGreaterOrEqual:
    case foLessOrEqual: {
      const TVariantRelationship Relation = VarCompareValue(Value, Operand);
      if (Relation == vrEqual) return AnOperator == foGreaterOrEqual || AnOperator == foLessOrEqual;
      if (Relation == vrLessThan) return AnOperator == foLessThan || AnOperator == foLessOrEqual;
      if (Relation == vrGreaterThan) return AnOperator == foGreaterThan || AnOperator == foGreaterOrEqual;
      return false;
    }
    case foLike:
    case foNotLike:
      return MatchLikePattern(VarToStr(Value), VarToStr(Operand), true, CustomFilterSingleCharWildcard(),
                              CustomFilterMultipleCharsWildcard()) == (AnOperator == foLike);
    case foIn:
    case foNotIn: {
      bool Found = false;
      if (VarIsArray(Operand)) {
        for (Integer I = VarArrayLowBound(Operand, 1); !Found && I <= VarArrayHighBound(Operand, 1); ++I)
          Found = VariantsEqualEh(Value, Operand[I]);
      } else {
        Found = VariantsEqualEh(Value, Operand);
      }
      return Found == (AnOperator == foIn);
    }
    default:
      return false;
  }
}

TMTDataFieldEh* TDatasetFeaturesEh::CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) {
  return DataStruct->BuildAndCopyDataFieldForField(AField);
}

bool TDatasetFeaturesEh::LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                    TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                    TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh,
                                    Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
  return GridLocateTextEh(AGrid, FieldName, Text, Options, Direction, Matching, TimeOut, CheckValueEvent);
}

Integer TDatasetFeaturesEh::WriteDataSetToMemTable(TDataSet* DataSet, TCustomMemTableEh* MemTable,
                                                   Integer RecordCount, TLoadMode Mode, bool UseCachedUpdates) {
  return MemTable->DefaultLoadFromDataSet(DataSet, RecordCount, Mode, UseCachedUpdates);
}

void TDatasetFeaturesEh::ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames,
                                               TLSAutoFilterTypeEh Operation, const String& FilterText) {
  if (FilterText.isEmpty()) {
    DataSet->SetFilter(String());
    return;
  }
  const String Wildcard = GetDataSetLikeWildcardForSeveralCharacters();
  std::vector<TField*> Fields;
  if (!FieldNames.isEmpty() && FieldNames != QStringLiteral("*")) {
    DataSet->GetFieldList(Fields, FieldNames);
  } else {
    for (int I = 0; I < DataSet->FieldCount(); ++I)
      if (CanFilterField(DataSet->Fields()->Fields(I))) Fields.push_back(DataSet->Fields()->Fields(I));
  }
  const String Pattern = (Operation == lsftContainsEh ? Wildcard : String()) +
                         String(FilterText).replace('\'', QStringLiteral("''")) + Wildcard;
  QStringList Terms;
  for (TField* Field : Fields)
    if (CheckFieldForSimpleTextFilter(Field)) Terms.append('[' + Field->FieldName() + "] like '" + Pattern + '\'');
  DataSet->SetFilter(Terms.join(QStringLiteral(" OR ")));
  DataSet->SetFiltered(true);
}

void TDatasetFeaturesEh::ExecuteFindDialog(TCustomDBGridEh* Sender, const String& Text, const String&, bool Modal) {
  if (dynamic_cast<TDBGridEh*>(Sender) && ExecuteDBGridEhFindDialogProc)
    ExecuteDBGridEhFindDialogProc(Sender, Text, String(), TColumnFieldsArrEh(), Modal);
}

void TDatasetFeaturesEh::FillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) {
  if (AGrid->Center()) AGrid->Center()->StandardFillSTFilterListCommandValues(AGrid, Column, Items, true, true);
}

void TDatasetFeaturesEh::FillFieldUniqueValues(TField*, TStrings*) {
  throw Exception("A List of Field Values feature is not supported for \r\n DataSet class: " +
                  (FDataSetClass ? FDataSetClass->ClassName() : String()));
}
