/*
 * Checks the notice a grid shows in place of rows when its dataset is open and empty, and then the
 * grid's scroll bars with their extra panel. The notice needs three things at once: it is active,
 * the dataset is open, and there are no records. Its font follows the grid's until it is changed,
 * and its rectangle is centred in the data area. The scroll bar test puts a fake navigator behind
 * the panel to see where reads and writes go.
 */
#include "gridlib/dbgrid/emptydatainfo.h"

#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/graphics/textengine.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

class EmptyDataInfoTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    // Fixed metrics keep the text widths, and so the wrapping, independent of the fonts on the
    // machine. The engine is set for the whole process, so TearDown has to switch it back.
    SetTextEngine(TTextEngine::FixedMetrics);
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    Info = Grid->EmptyDataInfo();
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    DBGridFixture::TearDown();
  }
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TGridEmptyDataInfoEh* Info = nullptr;
};

}  // namespace

TEST_F(EmptyDataInfoTest, ShowsOverAnOpenEmptyDatasetOnly) {
  EXPECT_EQ(Info->ShownText(), QString::fromUtf8("Нет данных"));
  EXPECT_FALSE(Info->Active());
  Data->Open();
  // The dataset is open and empty here, but the notice has not been activated yet.
  EXPECT_FALSE(Info->Showing());
  Info->SetActive(true);
  EXPECT_TRUE(Info->Showing());
  Data->Close();
  EXPECT_FALSE(Info->Showing());
  // The notice is still active from above, so the one row alone keeps it hidden.
  Data->AppendRow({1});
  Data->Open();
  EXPECT_FALSE(Info->Showing());
  Info->SetText("Nothing here");
  EXPECT_EQ(Info->ShownText(), "Nothing here");
}

TEST_F(EmptyDataInfoTest, FontFollowsTheGridUntilChanged) {
  EXPECT_EQ(Info->Font()->Color(), TColor(0x808080));
  Grid->Font()->SetSize(13);
  EXPECT_EQ(Info->Font()->Size(), 13);
  EXPECT_TRUE(Info->ParentFont());
  // Changing a single property is enough to cut the link: the grid's later size of 15 does not
  // arrive and the size stays 13.
  Info->Font()->SetColor(clRed);
  EXPECT_FALSE(Info->ParentFont());
  Grid->Font()->SetSize(15);
  Grid->Font()->SetName("Serif Test");
  EXPECT_EQ(Info->Font()->Size(), 13);
  Info->SetParentFont(true);
  EXPECT_EQ(Info->Font()->Size(), 15);
  EXPECT_EQ(Info->Font()->Name(), "Serif Test");
  // Linking the font again takes the grid's size and name but keeps the notice's own colour.
  EXPECT_EQ(Info->Font()->Color(), clRed);
}

TEST_F(EmptyDataInfoTest, TextIsCentredAndWrapsWhenTooWide) {
  Data->Open();
  Info->SetActive(true);
  Grid->HandleNeeded();
  TGridAxisDataEh* H = Grid->HorzAxis();
  TGridAxisDataEh* V = Grid->VertAxis();
  // The area is the data part of the grid less a margin of 10 pixels on each side. Subtracting the
  // frozen length moves the start back, so frozen columns and rows count as part of the area.
  const TRect Area(H->FixedBoundary() - H->FrozenLen() + 10, V->FixedBoundary() - V->FrozenLen() + 10,
                   H->ContraStart() - 10, V->ContraStart() - 10);
  auto centreOf = [](const TRect& R) { return TPoint{R.Left + R.Width() / 2, R.Top + R.Height() / 2}; };
  TRect Short;
  Info->GetDrawRect(Short);
  EXPECT_LT(Short.Width(), Area.Width());
  // Halving whole pixels can round the two centres differently, hence the tolerance of one.
  EXPECT_LE(std::abs(centreOf(Short).X - centreOf(Area).X), 1);
  EXPECT_LE(std::abs(centreOf(Short).Y - centreOf(Area).Y), 1);

  Info->SetText(QString("word ").repeated(60).trimmed());
  TRect Wide;
  Info->GetDrawRect(Wide);
  // Text too wide for one line takes the full width of the area and grows in height, still centred
  // vertically.
  EXPECT_EQ(Wide.Left, Area.Left);
  EXPECT_EQ(Wide.Right, Area.Right);
  EXPECT_GT(Wide.Height(), 2 * Short.Height());
  EXPECT_LE(std::abs(centreOf(Wide).Y - centreOf(Area).Y), 1);
}

// ---------------------------------------------------------------------------
// scroll bars

namespace {
// Stores what it is given. It starts with one button and one item, fewer than the panel reports on
// its own, so the test can tell which of the two answered.
class TFakeNavigatorPanel : public IDBGridEhNavigatorPanelEh {
public:
  TNavButtonSetEh VisibleButtons() override { return Buttons; }
  void SetVisibleButtons(TNavButtonSetEh Value) override { Buttons = Value; }
  TGridSBItemsEh VisibleItems() override { return Items; }
  void SetVisibleItems(TGridSBItemsEh Value) override { Items = Value; }
  IDBGridSearchPanelControlEh* SearchPanelControl() override { return nullptr; }
  void SetSearchPanelControl(IDBGridSearchPanelControlEh*) override {}
  void ResetWidth() override {}
  TNavButtonSetEh Buttons{nbFirstEh};
  TGridSBItemsEh Items{gsbiNavigator};
};
}  // namespace

TEST_F(EmptyDataInfoTest, ScrollBarsAndTheirExtraPanel) {
  auto* Horz = dynamic_cast<THorzDBGridEhScrollBar*>(Grid->HorzScrollBar());
  auto* Vert = dynamic_cast<TVertDBGridEhScrollBar*>(Grid->VertScrollBar());
  ASSERT_TRUE(Horz && Vert);
  EXPECT_TRUE(Horz->SmoothStep());
  EXPECT_FALSE(Vert->SmoothStep());
  EXPECT_TRUE(Vert->SysScrollBar());
  EXPECT_NE(dynamic_cast<TGridDataLinkEh*>(Grid->DataLink()), nullptr);

  TDBGridEhScrollBarPanel* Panel = Horz->ExtraPanel();
  EXPECT_FALSE(Horz->ScrollBarRequired());
  EXPECT_FALSE(Horz->ScrollBarPanel());
  Panel->SetVisible(true);
  // Showing the extra panel is reason enough for the horizontal bar to be needed, though it was
  // not needed before.
  EXPECT_TRUE(Horz->ScrollBarRequired());
  EXPECT_TRUE(Horz->ScrollBarPanel());
  EXPECT_TRUE(Horz->IsKeepMaxSizeInDefault());

  Vert->SetWidth(10);
  EXPECT_FALSE(Horz->IsKeepMaxSizeInDefault());
  // The horizontal bar was given no size of its own, so it takes the 10 set as the vertical bar's
  // width.
  EXPECT_EQ(Horz->ActualScrollBarBoxSize(), 10);

  // without a navigator panel: all buttons and items, writes dropped
  EXPECT_TRUE(Panel->NavigatorButtons().Contains(nbFirstEh) && Panel->NavigatorButtons().Contains(nbRefreshEh));
  Panel->SetVisibleItems({});
  // The empty set written above was dropped, so the full set is still read back.
  EXPECT_EQ(Panel->VisibleItems(), (TGridSBItemsEh{gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh}));
  TFakeNavigatorPanel Fake;
  Panel->SetNavigatorPanel(&Fake);
  EXPECT_EQ(Panel->NavigatorButtons(), TNavButtonSetEh{nbFirstEh});
  Panel->SetVisibleItems({gsbiRecordsInfoEh});
  EXPECT_EQ(Fake.Items, TGridSBItemsEh{gsbiRecordsInfoEh});
  // The fake lives on this function's stack and the grid outlives it, so the panel must let go of
  // the pointer before the test returns.
  Panel->SetNavigatorPanel(nullptr);
}
