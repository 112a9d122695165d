/*
 * Checks that a grid can return to a saved record and also put it back on the same row of the
 * screen. One pair of calls works by bookmark, the other by the values of named key fields, which
 * also holds after the dataset is closed and reopened. When the saved position cannot be found
 * again, the restore has to leave the current record where it is.
 */
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// Forty records keyed K = 1..40 in a grid that shows about ten of them.
class DBGridVertPosTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    std::initializer_list<const char*> Names = {"n"};
    Data = keyedNames("Name", Names);
    for (int I = 2; I <= 40; ++I) Data->AppendRow({I, String("n%1").arg(I)});
    Data->Close();
    Data->Open();
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    focusGrid(true);
    // The tests place records as low as buffer row 7, counted from 0, which takes at least 8 rows.
    ASSERT_GE(link()->RecordCount(), 8);
  }
  TAxisGridDataLinkEh* link() { return Grid->DataLink(); }
  int key() { return Data->FieldByName("K")->AsInteger(); }
  // The record K current at buffer row Active (0-based from the top): the
  // dataset centres a located record, and moving inside the buffer does not
  // scroll it.
  void showAt(int K, int Active) {
    // The first Locate serves to learn the row where a located record lands. With that row at 4,
    // showAt(20, 6) locates 18 on row 4, so row 0 holds 14, and moving by 2 reaches 20 on row 6.
    Data->Locate("K", K, {});
    const int Centre = link()->ActiveRecord();
    Data->Locate("K", K - Active + Centre, {});
    Grid->MoveBy(Active - link()->ActiveRecord());
    ASSERT_EQ(key(), K);
    ASSERT_EQ(link()->ActiveRecord(), Active);
  }
  TRowListDataSet* Data = nullptr;
};

}  // namespace

TEST_F(DBGridVertPosTest, RestoreBookmarkBringsBackTheRecordAtTheSameBufferRow) {
  showAt(20, 6);
  ASSERT_EQ(link()->ActiveRecord(), 6);
  const int Current = key();
  Grid->SaveBookmark();
  Data->First();
  Grid->MoveBy(3);
  Grid->RestoreBookmark();
  EXPECT_EQ(key(), Current);
  EXPECT_EQ(link()->ActiveRecord(), 6);
}

TEST_F(DBGridVertPosTest, RestoreBookmarkLeavesTheDataAloneWithoutAUsableBookmark) {
  Data->Locate("K", 5, {});
  Grid->RestoreBookmark();
  EXPECT_EQ(key(), 5) << "nothing saved yet";

  showAt(20, 4);
  Grid->SaveBookmark();
  // The saved reference is the record in the middle of the buffer, not the current one. With 10
  // rows the middle is row 4.
  const Integer Middle = (link()->RecordCount() - 1) / 2;
  Grid->MoveBy(Middle - 4);
  Data->Delete();  // the saved reference record
  Data->Locate("K", 33, {});
  Grid->RestoreBookmark();
  EXPECT_EQ(key(), 33);
}

TEST_F(DBGridVertPosTest, VertPosSurvivesAReopenByTheKeyValues) {
  showAt(25, 7);
  Grid->SaveVertPos("K");
  EXPECT_EQ(key(), 25) << "saving does not move";
  Data->Close();
  Data->Open();
  // The reopen has gone back to the first record, so the restore below really has to move.
  ASSERT_EQ(key(), 1);
  Grid->RestoreVertPos("K");
  EXPECT_EQ(key(), 25);
  EXPECT_EQ(link()->ActiveRecord(), 7) << "the same screen row";

  Data->Locate("K", 3, {});
  Grid->SaveVertPos("K;Name");
  Data->Last();
  Grid->RestoreVertPos("K;Name");
  EXPECT_EQ(key(), 3) << "several key fields";

  showAt(30, 5);
  Grid->SaveVertPos("K");
  // The top row holds 30 - 5 = 25, and the reference lies half a buffer below it: 29 when the
  // buffer has 10 rows.
  const int Reference = 30 - 5 + (link()->RecordCount() - 1) / 2;
  Data->Locate("K", Reference, {});
  Data->Delete();
  Data->Locate("K", 12, {});
  Grid->RestoreVertPos("K");
  EXPECT_EQ(key(), 12) << "a key that is gone leaves the position alone";
}
