/*
 * Exercises the filter row of a data grid, from its defaults to its effect on the dataset. Setup
 * chains an in-memory dataset, a data source and the grid, so a change made on the row can be
 * observed on the grid's editor, the dataset's filter event or the grid's apply event. The dataset
 * stays closed until a test opens it.
 */
#include "gridlib/dbgrid/filterrow.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "platform/ui/graphics/styles.h"
#include "platform/db/datasource.h"
#include "platform/rtl/stringlist.h"
#include "gridlib/grid/listboxes.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <cmath>

namespace {

// A grid over one text column N, its filter row and the records.
class FilterRowTest : public DBGridFixture {
protected:
  // The base setup runs first because Grid and Form come from it. The new components get Form as
  // owner, so the tests free nothing.
  void SetUp() override {
    DBGridFixture::SetUp();
    Rec = Grid;
    Row = Rec->STFilter();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("N", ftString, 10);
    for (const char* N : {"abc", "xyz"}) Data->AppendRow({String(N)});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Rec->SetDataSource(Source);
    Rec->Columns()->Add()->SetFieldName("N");
  }
  TCustomDBGridEh* Rec = nullptr;
  TSTDBGridEhFilter* Row = nullptr;
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

}  // namespace

TEST_F(FilterRowTest, NewRowFollowsTheGrid) {
  EXPECT_FALSE(Row->Visible());
  EXPECT_EQ(Row->Location(), stflUnderTitleFilterEh);
  EXPECT_EQ(Row->Font()->Name(), Rec->Font()->Name());
  EXPECT_EQ(Row->Font()->Size(), Rec->Font()->Size());
  EXPECT_EQ(Row->Font()->Color(), clBlue);
  EXPECT_EQ(Row->GetColor(), MixColorsEh(clWindow, Rec->FixedColor(), 8));
  EXPECT_EQ(Row->GetHorzLineColor(), Rec->GridLineParams()->GetDarkColor());
  EXPECT_EQ(Row->GetVertLineColor(), Rec->GridLineParams()->GetDarkColor());
  EXPECT_EQ(Row->FilterButtonDrawBackTime(), Rec->AxisBarDefValues()->EditButtonDrawBackTime());
  EXPECT_TRUE(Row->IsEmpty());
  EXPECT_FALSE(IsStoredProp(Row, QStringLiteral("InstantApply")));
  EXPECT_FALSE(IsStoredProp(Row, QStringLiteral("Font")));

  // a custom visual style colours the font itself
  TRecordingStyleServices Custom;
  // The blue default gives way once a custom style is active: the row's font then takes the grid's
  // colour, here maroon. The earlier services go back at the end, as Custom dies with this scope.
  Custom.CustomStyleActive = true;
  TCustomStyleServices* Previous = SetStyleServices(&Custom);
  Rec->Font()->SetColor(clMaroon);
  EXPECT_EQ(Row->Font()->Color(), clMaroon);
  SetStyleServices(Previous);
}

TEST_F(FilterRowTest, OwnFontAndInstantApply) {
  TFont Own;
  Own.Assign(Rec->Font());
  Own.SetSize(16);
  // A font of its own turns ParentFont off, so the grid's change to 9 leaves 16 standing until
  // ParentFont is set again.
  Row->SetFont(&Own);
  EXPECT_FALSE(Row->ParentFont());
  Rec->Font()->SetSize(9);
  EXPECT_EQ(Row->Font()->Size(), 16);
  Row->SetParentFont(true);
  EXPECT_EQ(Row->Font()->Size(), 9);

  // Local switches instant applying on while InstantApply is unset; an explicit false survives the
  // second call and counts as stored.
  Row->SetLocal(true);
  EXPECT_TRUE(Row->InstantApply());
  Row->SetInstantApply(false);
  Row->SetLocal(true);
  EXPECT_FALSE(Row->InstantApply());
  EXPECT_TRUE(IsStoredProp(Row, QStringLiteral("InstantApply")));
}

// Hiding the row ends its editing; the dataset's filter event is the
// grid's exactly while the row needs it, and the dataset filters by it.
TEST_F(FilterRowTest, VisibilityAndTheDatasetHook) {
  Data->Open();
  Form->Show();
  Row->SetVisible(true);
  Row->SetVisible(true);
  Rec->EnterFilterEditMode(0);
  ASSERT_TRUE(Rec->FilterEditMode());
  ASSERT_TRUE(Rec->FilterEdit() && Rec->FilterEdit()->Visible());
  Row->SetVisible(false);
  EXPECT_FALSE(Rec->FilterEditMode());
  EXPECT_FALSE(Rec->FilterEdit()->Visible());

  ASSERT_FALSE(Data->OnFilterRecord());
  Row->SetDataSetFilterEventNeeded(true);
  // The need is a flag, not a count: two requests are undone by one release.
  Row->SetDataSetFilterEventNeeded(true);
  EXPECT_TRUE(Data->OnFilterRecord());
  EXPECT_TRUE(Data->Filtered());
  Row->SetDataSetFilterEventNeeded(false);
  EXPECT_FALSE(Data->OnFilterRecord());
  EXPECT_FALSE(Data->Filtered());

  TSTDBGridEhFilter Copy(Rec);
  Row->SetLocal(true);
  Copy.Assign(Row);
  EXPECT_TRUE(Copy.Local());
  EXPECT_FALSE(Copy.Visible());
}

TEST_F(FilterRowTest, Heights) {
  Rec->HandleNeeded();
  EXPECT_EQ(Row->RowFullRowHeight(), Rec->DefaultRowHeight());
  const Integer W = Rec->InplaceEditorButtonWidth();
  ASSERT_GT(W, 0);
  // A row higher than one and a half button widths gets the default button height; otherwise the
  // button is as high as the row. With W = 16 the threshold is 24: height 25 yields 16, or 21 when
  // flat, and 24 yields 24.
  const Integer Threshold = Integer(std::nearbyint(W * 1.5));
  for (bool Flat : {false, true}) {
    Rec->SetFlat(Flat);
    Row->SetRowHeight(Threshold + 1);
    Row->UpdateInplaceEditorButtonHeight();
    EXPECT_EQ(Row->InplaceEditorButtonHeight(), DefaultEditButtonHeightEh(W, Flat));
    Row->SetRowHeight(Threshold);
    Row->UpdateInplaceEditorButtonHeight();
    EXPECT_EQ(Row->InplaceEditorButtonHeight(), Threshold);
  }
  EXPECT_EQ(DefaultEditButtonHeightEh(16, false), 16);
  EXPECT_EQ(DefaultEditButtonHeightEh(16, true), 21);
}

TEST_F(FilterRowTest, TickingAppliesAtOnceWhenInstant) {
  int Applied = 0;
  Rec->OnApplyFilter = [&Applied](TObject*) { ++Applied; };
  TColumnEh* Column = Rec->Columns()->Items(0);
  TStringList Items;
  TCustomListboxItemEh Item;
  Items.AddObject("abc", &Item);
  Column->STFilter()->SetExpressionFromCheckedList(&Items, {true});
  EXPECT_FALSE(Row->IsEmpty());
  // The expression is stored, yet no apply event fires while InstantApply is off; the same call
  // with it on fires exactly one.
  EXPECT_EQ(Applied, 0);
  Row->SetInstantApply(true);
  Column->STFilter()->SetExpressionFromCheckedList(&Items, {true});
  EXPECT_EQ(Applied, 1);
}
