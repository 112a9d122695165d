/*
 * Drives a grid's row detail panel through mouse, keyboard, property and dataset moves, and checks
 * the panel's state together with the control that shows it and the height of the row that holds
 * it. The fixture opens six records and activates the panel, but leaves it closed, so each test
 * opens it in its own way. Its helpers turn a record index counted from 0 into a click point, a
 * row height or a count of painted pixels. Opening and closing can each be refused, first by the
 * grid's centre and then by the grid's own handlers.
 */
#include "gridlib/dbgrid/rowdetailpanel.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <QImage>

#include <climits>

namespace {

// A grid of six records with the detail panel active.
class RowDetailPanelTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftString, 10);
    Data->FieldDefs()->Add("B", ftInteger);
    // Record index R - 1 holds "aR" and R, so index 1 in the helpers is the record with "a2".
    for (int R = 1; R <= 6; ++R) Data->AppendRow({String("a%1").arg(R), R});
    Data->Open();
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Form->Show();
    Grid->SetDataSource(Source);
    Grid->RowDetailPanel()->SetActive(true);
    Panel = Grid->RowDetailPanel();
    Control = Grid->RowDetailPanelControl();
  }
  // A point of record Record's expander, DY below its top.
  TPoint expander(Integer Record, Integer DY = 8) {
    const TRect Cell = Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() + Record, false);
    return TPoint{Cell.Left + Grid->RowDetailExpanderWidth() / 2, Cell.Top + DY};
  }
  Integer rowHeight(Integer Record) { return Grid->RowHeights(Grid->TopDataOffset() + Record); }
  // Dark pixels of record Record's expander strip.
  int expanderInk(Integer Record) {
    // Forces a fresh paint, so the image shows the current handlers and panel state and not an
    // earlier picture.
    Grid->Invalidate();
    Grid->Repaint();
    const QImage& Image = test::WindowImage(Grid);
    const TRect Cell = Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() + Record, false);
    int N = 0;
    // The scan stops at the standard row height, not the cell's bottom, so an open panel below the
    // data adds no pixels. The insets keep the cell's edges out of the count.
    for (int Y = Cell.Top; Y < Cell.Top + Grid->StdDefaultRowHeight() - 1; ++Y)
      for (int X = Cell.Left + 2; X < Cell.Left + Grid->RowDetailExpanderWidth() - 1; ++X)
        N += qGray(Image.pixel(X, Y)) < 140;
    return N;
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TRowDetailPanelEh* Panel = nullptr;
  TRowDetailPanelControlEh* Control = nullptr;
};

}  // namespace

TEST_F(RowDetailPanelTest, AnExpanderClickOpensThePanelUnderTheRowAndAgainClosesIt) {
  Panel->SetHeight(60);
  // Taken while the panel is closed, as the base for both the opened and the closed height.
  const Integer Std = rowHeight(1);
  const TRect Cell = Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() + 1, false);
  test::Click(Grid, expander(1));
  EXPECT_EQ(Data->FieldByName("A")->AsString(), "a2") << "the expander's record becomes current";
  ASSERT_TRUE(Panel->Visible());
  EXPECT_TRUE(Control->Visible());
  EXPECT_EQ(Control->Top(), Cell.Top + Grid->CalcDataRowHeight(1));
  EXPECT_EQ(Control->Left(), Cell.Left + Grid->RowDetailExpanderWidth());
  EXPECT_EQ(Control->Height(), 60);
  EXPECT_EQ(rowHeight(1), Std + 60) << "the rows below move down";
  EXPECT_GT(expanderInk(1), 0);
  test::Click(Grid, expander(1, 14));  // away from the first click: no double click
  EXPECT_FALSE(Panel->Visible());
  EXPECT_FALSE(Control->Visible());
  EXPECT_EQ(rowHeight(1), Std);
}

TEST_F(RowDetailPanelTest, ARowWithoutAPanelKeepsAnEmptyStrip) {
  // Measured before the handler is set, as the picture of a row that has a sign. It must be above
  // 0, or the later comparison with record index 3 would prove nothing.
  const int WithSign = expanderInk(2);
  // the third record has no panel: the event reads the record asked about
  Grid->OnCheckRowHaveDetailPanel = [this](TCustomDBGridEh*, bool& Has) {
    Has = Data->FieldByName("B")->AsInteger() != 3;
  };
  EXPECT_GT(WithSign, 0);
  EXPECT_EQ(expanderInk(2), 0);
  EXPECT_EQ(expanderInk(3), WithSign);
  test::Click(Grid, expander(2));
  EXPECT_EQ(Data->FieldByName("A")->AsString(), "a3") << "a plain click on the row";
  EXPECT_FALSE(Panel->Visible());
  test::Click(Grid, expander(3));
  EXPECT_TRUE(Panel->Visible());
}

TEST_F(RowDetailPanelTest, TheHandlersMayRefuseAndAnOpenPanelHoldsTheRecord) {
  bool MayShow = false, MayHide = false;
  Grid->OnRowDetailPanelShow = [&](TCustomDBGridEh*, bool& Can) { Can = MayShow; };
  Grid->OnRowDetailPanelHide = [&](TCustomDBGridEh*, bool& Can) { Can = MayHide; };
  Panel->SetVisible(true);
  EXPECT_FALSE(Panel->Visible());
  MayShow = true;
  Panel->SetVisible(true);
  ASSERT_TRUE(Panel->Visible());
  // Moving has to close the panel first, so a refused close makes the move return 0 records.
  EXPECT_EQ(Grid->MoveBy(1), 0);
  EXPECT_EQ(Data->FieldByName("B")->AsInteger(), 1) << "a refused close keeps the record";
  MayHide = true;
  EXPECT_EQ(Grid->MoveBy(1), 1);
  EXPECT_FALSE(Panel->Visible()) << "moving closes the panel";
}

// A centre that says whether the panel may open and close, before the grid's handlers.
class TPanelCentre : public TDBGridEhCenter {
public:
  void RowDetailPanelShow(TObject*, bool& CanShow) override {
    Asked << QStringLiteral("show");
    // Combining with the incoming value keeps a refusal that was already made.
    CanShow = CanShow && MayShow;
  }
  void RowDetailPanelHide(TObject*, bool& CanHide) override {
    Asked << QStringLiteral("hide");
    CanHide = CanHide && MayHide;
  }
  bool MayShow = false, MayHide = false;
  QStringList Asked;
};

TEST_F(RowDetailPanelTest, TheCentreIsAskedFirstAndTheDatasetMovingByItselfClosesThePanel) {
  TDBGridEhCenter* Default = Grid->Center();
  auto* Centre = new TPanelCentre();
  Grid->SetCenter(Centre);
  // Puts the old centre back before freeing this one, so the grid never points at a freed object.
  // It also runs when a failed ASSERT leaves the test early.
  const TScopeExit Restore([&] {
    Grid->SetCenter(Default);
    Centre->Free();
  });
  // Starts as true, so a false value proves that the handler ran and received the centre's answer.
  bool HandlerSaw = true;
  Grid->OnRowDetailPanelShow = [&](TCustomDBGridEh*, bool& Can) { HandlerSaw = Can; };
  Panel->SetVisible(true);
  EXPECT_FALSE(Panel->Visible());
  EXPECT_FALSE(HandlerSaw) << "the handler hears the centre's refusal";
  Centre->MayShow = true;
  Panel->SetVisible(true);
  ASSERT_TRUE(Panel->Visible());
  Data->Next();
  EXPECT_TRUE(Panel->Visible()) << "the centre refused to close";
  Centre->MayHide = true;
  Data->Next();
  EXPECT_FALSE(Panel->Visible()) << "the panel belonged to the record the dataset left";
  // One entry per attempt, refused or not: two to show the panel, then one hide for each Next.
  EXPECT_EQ(Centre->Asked, (QStringList{"show", "show", "hide", "hide"}));
}

TEST_F(RowDetailPanelTest, TheSizingBarDragFollowsTheMouseDownToMinHeight) {
  Panel->SetVertSizing(true);
  Panel->SetMinHeight(30);
  Panel->SetHeight(60);
  Panel->SetVisible(true);
  ASSERT_TRUE(Control->Visible());
  // The sizing bar lies just below the control's client area, so the point is half a bar height
  // past ClientHeight.
  const TPoint Bar{10, Control->ClientHeight() + Panel->SizingBarHeight() / 2};
  test::MouseDown(Control, Bar);
  EXPECT_TRUE(Control->InSizeArea());
  test::MouseMove(Control, TPoint{Bar.X, Bar.Y + 20}, TShiftState{ssLeft});
  EXPECT_EQ(Panel->Height(), 80);
  EXPECT_EQ(Control->Height(), 80);
  // 60 - 100 would give -40, so the height stops at the minimum of 30.
  test::MouseMove(Control, TPoint{Bar.X, Bar.Y - 100}, TShiftState{ssLeft});
  EXPECT_EQ(Panel->Height(), 30);
  test::MouseUp(Control, TPoint{Bar.X, Bar.Y - 100});
  EXPECT_EQ(rowHeight(0), Grid->CalcDataRowHeight(0) + 30);
}

TEST_F(RowDetailPanelTest, BadHeightsAreClamped) {
  const struct {
    const char* Name;
    Integer Height, Expected;
  } Cases[] = {{"negative", -1, 1}, {"huge", INT_MAX, INT_MAX}, {"at the minimum", 1, 1}};
  // Opened before the loop, so each new height has to resize a panel that is already showing.
  Panel->SetVisible(true);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Panel->SetHeight(Case.Height);
    // A height of INT_MAX is kept as set, yet adding the data row's height to it would overflow.
    // The row and the control must therefore be limited separately from the property.
    EXPECT_EQ(Panel->Height(), Case.Expected);
    EXPECT_GT(rowHeight(0), 0) << "the row's height does not overflow";
    EXPECT_LE(Control->Top() + Control->Height(), Grid->ClientHeight()) << "the panel stays in the client";
  }
}

TEST_F(RowDetailPanelTest, AFreedActiveControlIsForgotten) {
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Control);
  Panel->SetActiveControl(Edit);
  Panel->SetVisible(true);
  Grid->FocusRowDetailPanel();
  EXPECT_TRUE(Edit->Focused());
  Edit->Free();
  EXPECT_EQ(Panel->ActiveControl(), nullptr);
  // Nothing is checked after this call: it has to return without touching the freed edit.
  Grid->FocusRowDetailPanel();
}

TEST_F(RowDetailPanelTest, KeysOpenAndCloseThePanelAndCtrlUpLeavesIt) {
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Control);
  test::Activate(Form);
  // Keys are sent without naming a target, so the grid must hold the focus first.
  Grid->SetFocus();
  const struct {
    Word Key;
    TShiftState Shift;
    bool Open;
  } Steps[] = {{gdi::VK_ADD, {}, true}, {gdi::VK_SUBTRACT, {}, false}, {gdi::VK_MULTIPLY, {}, true},
               {gdi::VK_MULTIPLY, {}, false}};
  // Each step starts from the state the last one left, which is how VK_MULTIPLY is seen to open
  // the panel and then close it. The loop ends with the panel closed, ready for Ctrl+Down.
  for (const auto& S : Steps) {
    test::Key(S.Key, S.Shift);
    EXPECT_EQ(Panel->Visible(), S.Open) << S.Key;
  }
  test::Key(gdi::VK_DOWN, TShiftState{ssCtrl});
  EXPECT_TRUE(Panel->Visible());
  EXPECT_TRUE(Edit->Focused()) << "Ctrl+Down opens the panel and enters it";
  test::Key(gdi::VK_UP, TShiftState{ssCtrl});
  EXPECT_TRUE(Grid->Focused());
}
