// The grid's record filter over a memory table: hooked as the table's extra
// filter while the filter row filters through the filter event, re-run on a
// new condition, removed when the row is cleared or the table goes, and the
// table's own handler still asked first.
#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtablefilters.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Features whose filter-row test keeps the records whose N is at least
// the number in N's condition text.
class TAtLeastFeaturesEh : public IDatasetFeaturesEh {
public:
  void FillFieldUniqueValues(TField*, TStrings*) override {}
  TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh*, TField*) override { return nullptr; }
  Integer WriteDataSetToMemTable(TDataSet*, TCustomMemTableEh*, Integer, TLoadMode, bool) override { return 0; }
  bool CheckCurrentRecordMatchesGridSTFilter(TCustomDBGridEh* Grid, TDataSet* DataSet) override {
    ++Asked;
    const String Text = Grid->Columns()->Items(0)->STFilter()->ExpressionStr();
    return DataSet->FieldByName("N")->AsInteger() >= Text.mid(2).toInt();
  }
  int Asked = 0;
};

TAtLeastFeaturesEh* Features = nullptr;
IDatasetFeaturesEh* findFeatures(TDataSet*) { return Features; }

class DBGridFilterEventTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Features = &AtLeast;
    OldFinder = SetFindDatasetFeaturesHookEh(&findFeatures);
    Table = new TMemTableEh(Form);
    Table->FieldDefs()->Add(QStringLiteral("N"), ftInteger);
    Table->CreateDataSet();
    for (int I = 1; I <= 10; ++I) {
      Table->Append();
      Table->FieldByName(QStringLiteral("N"))->SetAsInteger(I);
      Table->Post();
    }
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    Grid->Columns()->Add()->SetFieldName("N");
    Grid->SetDataSource(Source);
  }
  void TearDown() override {
    DBGridFixture::TearDown();
    SetFindDatasetFeaturesHookEh(OldFinder);
    Features = nullptr;
  }
  // The filter row's condition on N, filtered through the filter event.
  void filterAtLeast(int N) {
    Grid->Columns()->Items(0)->STFilter()->SetExpressionStr(QStringLiteral(">=%1").arg(N));
    Grid->ApplyFilterViaDataSetFilterEvent();
  }
  QList<int> rows() {
    QList<int> Ns;
    for (Table->First(); !Table->Eof(); Table->Next()) Ns << Table->FieldByName(QStringLiteral("N"))->AsInteger();
    return Ns;
  }

  TAtLeastFeaturesEh AtLeast;
  TFindDatasetFeaturesHookEh OldFinder = nullptr;
  TMemTableEh* Table = nullptr;
};

}  // namespace

TEST_F(DBGridFilterEventTest, FilterRowFiltersTheMemoryTableThroughItsExtraFilter) {
  filterAtLeast(8);
  EXPECT_EQ(Grid->EventFilterDataSet(), Table);
  EXPECT_EQ(rows(), QList<int>({8, 9, 10}));
  EXPECT_EQ(Table->ExtraFilters()->Count(), 1);

  filterAtLeast(6);  // a new condition re-runs the same filter item
  EXPECT_EQ(rows(), QList<int>({6, 7, 8, 9, 10}));
  EXPECT_EQ(Table->ExtraFilters()->Count(), 1);

  Grid->Columns()->Items(0)->STFilter()->Clear();
  Grid->ApplyFilterViaDataSetFilterEvent();
  EXPECT_EQ(Grid->EventFilterDataSet(), nullptr);
  EXPECT_EQ(Table->ExtraFilters()->Count(), 0);
  EXPECT_EQ(rows().size(), 10);
}

TEST_F(DBGridFilterEventTest, TablesOwnHandlerStillFiltersAndComesBackUnchanged) {
  const TFilterRecordEvent Odd([](TDataSet* DataSet, bool& Accept) {
    Accept = DataSet->FieldByName("N")->AsInteger() % 2 == 1;
  });
  Table->SetOnFilterRecord(Odd);
  Table->SetFiltered(true);
  filterAtLeast(4);
  EXPECT_EQ(rows(), QList<int>({5, 7, 9}));
  Grid->Columns()->Items(0)->STFilter()->Clear();
  Grid->ApplyFilterViaDataSetFilterEvent();
  EXPECT_TRUE(Table->OnFilterRecord() == Odd);
  EXPECT_EQ(rows(), QList<int>({1, 3, 5, 7, 9}));
}

TEST_F(DBGridFilterEventTest, GridLeavingTheTableTakesItsFilterAlong) {
  filterAtLeast(9);
  ASSERT_EQ(rows().size(), 2);
  Grid->SetDataSource(nullptr);
  EXPECT_EQ(Grid->EventFilterDataSet(), nullptr);
  EXPECT_EQ(Table->ExtraFilters()->Count(), 0);
  EXPECT_EQ(rows().size(), 10);
  const int Asked = AtLeast.Asked;
  std::exchange(Grid, nullptr)->Free();
  Table->Refresh();
  EXPECT_EQ(AtLeast.Asked, Asked);
}
