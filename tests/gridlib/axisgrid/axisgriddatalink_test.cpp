/*
 * Tests the link between an axis grid and its dataset, from the growth rule of the field map to
 * the notices that reach the grid. The link tests either call the grid's data link directly or
 * change the dataset and watch how link and grid react. The test grid takes part through switches
 * that make it re-enter or fail, and through counters of what it was asked to do.
 */
#include "gridlib/axisgrid/axisgriddatalink.h"

#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

TEST(GrownFieldMapSizeTest, DoublesFromEightUpToTheCap) {
  struct Case {
    Integer OldSize, Count, Expected;
  };
  // The size doubles, with 8 as the least value. A count the doubling cannot hold gets one place
  // more than it needs, so 20 gives 21. In the last case the doubled size would pass MaxMapSizeEh
  // and is cut to it.
  const Case Cases[] = {
      {0, 0, 8},  {8, 8, 16}, {16, 16, 32}, {0, 20, 21}, {MaxMapSizeEh / 2 + 1, MaxMapSizeEh / 2 + 1, MaxMapSizeEh},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(GrownFieldMapSizeEh(C.OldSize, C.Count), C.Expected) << C.OldSize << " " << C.Count;
}

using AxisGridDataLinkTest = AxisGridFixture;

TEST_F(AxisGridDataLinkTest, MapGrowsByTheRuleAndRaisesTheDatasetsErrorForAMissingDenseName) {
  open();
  TAxisGridDataLinkEh* Link = Grid->DataLink();
  Link->ClearMapping();
  Link->SetSparseMap(false);
  std::vector<Integer> Sizes;
  for (int I = 0; I < 17; ++I) {
    Link->AddMapping("B");
    Sizes.push_back(Link->FieldMapSize());
  }
  // The dense map grows when it is full, at the 1st, 9th and 17th name. The unknown name then
  // raises without being counted, so the count stays 17.
  EXPECT_EQ(Sizes[0], 8);
  EXPECT_EQ(Sizes[8], 16);
  EXPECT_EQ(Sizes[16], 32);
  EXPECT_EQ(Link->Fields(16), Data->FieldByName("B"));
  try {
    Link->AddMapping("X");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Field 'X' not found");
  }
  EXPECT_EQ(Link->FieldCount(), 17);
}

TEST_F(AxisGridDataLinkTest, SparseMapKeepsMissingFieldsAsMinusOne) {
  open();
  addBar("X");
  addBar("A");
  TAxisGridDataLinkEh* Link = Grid->DataLink();
  ASSERT_TRUE(Link->SparseMap());
  EXPECT_EQ(Link->GetMappedIndex(0), -1);
  EXPECT_EQ(Link->GetMappedIndex(1), Data->FieldByName("A")->Index());
  // Two bars were added, so index 2 lies past the map and answers like a missing field.
  EXPECT_EQ(Link->GetMappedIndex(2), -1);
  EXPECT_EQ(Link->Fields(0), nullptr);
  EXPECT_EQ(Link->Fields(-1), nullptr);
  EXPECT_EQ(Link->Fields(1), Data->FieldByName("A"));
  EXPECT_FALSE(Link->DefaultFields());
  EXPECT_FALSE(Grid->ValidFieldIndex(0));
  EXPECT_TRUE(Grid->ValidFieldIndex(1));
}

TEST_F(AxisGridDataLinkTest, FieldsAnswersNilForAnIndexPastTheFieldList) {
  open();
  Data->DisableControls();
  // Freeing a field closes the dataset, which frees its default fields;
  // under DisableControls the map stays stale until the next layout.
  delete Data->FieldByName("C");
  ASSERT_EQ(Grid->DataLink()->FieldCount(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Grid->DataLink()->Fields(I), nullptr) << I;
  Data->EnableControls();
  EXPECT_EQ(Grid->DataLink()->FieldCount(), 0);
}

TEST_F(AxisGridDataLinkTest, UpdateDataIsGuardedAgainstReentryAndFailure) {
  open();
  TAxisGridDataLinkEh* Link = Grid->DataLink();
  Data->Edit();
  Link->Modified();
  // The grid calls back into the link's UpdateData from inside its own; the count of 1 shows that
  // the inner call was dropped.
  Grid->ReenterUpdateData = true;
  Link->UpdateData();
  EXPECT_EQ(Grid->UpdateDataCount, 1);
  EXPECT_FALSE(Link->IsModified());

  Grid->ReenterUpdateData = false;
  Grid->FailUpdateData = true;
  Link->Modified();
  EXPECT_THROW(Link->UpdateData(), Exception);
  EXPECT_FALSE(Link->InUpdateData());
  // The change stays pending after the failure, so a later UpdateData can try again.
  EXPECT_TRUE(Link->IsModified());
}

TEST_F(AxisGridDataLinkTest, ResetCancelsWithoutAPendingChangeAndRereadsWithOne) {
  open();
  TAxisGridDataLinkEh* Link = Grid->DataLink();
  Link->Reset();
  EXPECT_EQ(Grid->CancelEditingCount, 1);
  Link->Modified();
  Link->Reset();
  EXPECT_EQ(Grid->CancelEditingCount, 1);
  EXPECT_FALSE(Link->IsModified());
}

TEST_F(AxisGridDataLinkTest, FocusControlAnswersOnlyForAShownField) {
  open();
  TField* C = Data->FieldByName("C");
  Data->FieldByName("C")->SetVisible(false);
  // Passed by reference: null on return means the grid took the request, and an unchanged field
  // means it did not.
  TField* Request = C;
  Grid->DataLink()->FocusControl(Request);
  EXPECT_EQ(Request, C);
  EXPECT_FALSE(Grid->EditorMode());

  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goEditingEh});
  Form->Show();  // the grid can take the focus asked for
  TField* B = Data->FieldByName("B");
  Request = B;
  Grid->DataLink()->FocusControl(Request);
  EXPECT_EQ(Request, nullptr);
  EXPECT_EQ(Grid->SelectedField(), B);
  EXPECT_TRUE(Grid->EditorMode());
}

namespace {
class TInactiveReportingGrid : public TTestDBAxisGridEh {
public:
  using TTestDBAxisGridEh::TTestDBAxisGridEh;
  bool DataSetActive() override { return false; }
};
}  // namespace

TEST_F(AxisGridDataLinkTest, ScrollTakesNoBookmarkWhileTheGridReportsItsDatasetInactive) {
  Data->Open();
  auto* Other = CreateGridEh<TInactiveReportingGrid>(Form);
  Other->SetDataSource(Source);
  TBookmark First = Other->DataLink()->LastBookmark();
  Data->Next();
  EXPECT_EQ(Other->DataLink()->LastBookmark(), First);
  Grid->SetDataSource(Source);
  Data->Next();
  EXPECT_EQ(Grid->DataLink()->LastBookmark(), Data->Bookmark());
}

TEST_F(AxisGridDataLinkTest, LayoutFromDatasetIsRestoredWhenTheGridsLayoutRaises) {
  open();
  // The layout raises inside the notice from the dataset; the LayoutFromDataset flag has to fall
  // back all the same.
  Grid->FailNextLayout = true;
  EXPECT_THROW(Data->FieldByName("C")->SetVisible(false), Exception);
  EXPECT_FALSE(Grid->LayoutFromDataset());
  Data->FieldByName("C")->SetVisible(true);
  EXPECT_EQ(barFieldNames(), (std::vector<String>{"A", "B", "C"}));
}
