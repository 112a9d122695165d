// The title filter drop-down end to end over a query on a real SQLite file:
// the ticked values filter the query to exactly the records sqlite3 counts
// for the same IN list, quotes and wildcards in the values included.
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/services/dbgridfilterdropdownforms.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

namespace {

class FilterDropDownSqliteTest : public ExportFixture {};

}  // namespace

TEST_F(FilterDropDownSqliteTest, OkWithThreeTickedValuesFiltersToTheRecordsSqliteCounts) {
  twoColumns("(1,'O''Hara'),(2,'50%'),(3,'a_b'),(4,'O''Hara'),(5,'x,y'),(6,'50%'),(7,'plain'),(8,'a_b')");
  Grid->STFilter()->SetVisible(true);
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  Grid->STFilter()->SetLocal(true);  // the features filter the open query
  // the value list: the distinct texts as sqlite3 gives them
  Grid->OnFillSTFilterListValues = [this](TCustomDBGridEh*, TColumnEh*, TStrings* Items, bool& Processed) {
    for (const String& V : Raw.Rows("SELECT DISTINCT B FROM t ORDER BY B")) Items->Add(V);
    Processed = true;
  };
  if (!Grid->Center()) Grid->SetCenter(GetDefaultDBGridEhCenter());
  Form->Show();
  Grid->ShowColumnTitleFilterDropDown(Grid->Columns()->Items(1));
  auto* F = static_cast<TDBGridFilterDropDownForm*>(TDBGridFilterDropDownForm::GetGlobalRef());
  ASSERT_TRUE(F->Visible());
  ASSERT_EQ(F->BaseList()->Count(), 5);
  const String Wanted[] = {"O'Hara", "50%", "x,y"};
  for (const String& W : Wanted) {
    const Integer I = F->BaseList()->IndexOf(W);
    ASSERT_GE(I, 0) << W.toStdString();
    F->ListValuesCheckingState()[size_t(I)] = true;
  }
  test::Click(F->bOk, {5, 5});
  ASSERT_FALSE(F->Visible());
  const std::vector<String> Expected = Raw.Rows("SELECT COUNT(*) FROM t WHERE B IN ('O''Hara','50%','x,y')");
  ASSERT_EQ(Expected.size(), 1u);
  EXPECT_EQ(QString::number(Query->RecordCount()), Expected[0]);
  EXPECT_EQ(Query->RecordCount(), 5);
  // and the expression reads back to the same three values
  std::vector<bool> Back(size_t(F->BaseList()->Count()), false);
  Grid->Columns()->Items(1)->STFilter()->CheckListItemsFromExpression(F->BaseList(), Back);
  EXPECT_EQ(Back, F->ListValuesCheckingState());
}
