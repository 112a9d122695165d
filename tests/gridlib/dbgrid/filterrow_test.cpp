#include "gridlib/dbgrid/filterrow.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "platform/ui/graphics/styles.h"
#include "platform/rtl/stringlist.h"
#include "gridlib/grid/listboxes.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <cmath>

namespace {

// A grid that records the calls of its members not built yet.
class TRecordingDBGridEh : public TDBGridEh {
  RTL_CLASS(TRecordingDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void ExitFilterEditMode() override { Calls << QStringLiteral("ExitFilterEditMode"); }
  void DoApplyFilter() override { Calls << QStringLiteral("DoApplyFilter"); }
  void UpdateDataSetFilterEventHook() override { Calls << QStringLiteral("UpdateDataSetFilterEventHook"); }
  QStringList Calls;
};

class FilterRowTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Rec = CreateGridEh<TRecordingDBGridEh>(Form);
    Rec->SetParent(Form);
    Row = Rec->STFilter();
  }
  TRecordingDBGridEh* Rec = nullptr;
  TSTDBGridEhFilter* Row = nullptr;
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
  Row->SetFont(&Own);
  EXPECT_FALSE(Row->ParentFont());
  Rec->Font()->SetSize(9);
  EXPECT_EQ(Row->Font()->Size(), 16);
  Row->SetParentFont(true);
  EXPECT_EQ(Row->Font()->Size(), 9);

  Row->SetLocal(true);
  EXPECT_TRUE(Row->InstantApply());
  Row->SetInstantApply(false);
  Row->SetLocal(true);
  EXPECT_FALSE(Row->InstantApply());
  EXPECT_TRUE(IsStoredProp(Row, QStringLiteral("InstantApply")));
}

TEST_F(FilterRowTest, VisibilityAndTheDatasetHook) {
  Row->SetVisible(true);
  Row->SetVisible(true);
  EXPECT_TRUE(Rec->Calls.isEmpty());
  Row->SetVisible(false);
  Row->SetDataSetFilterEventNeeded(true);
  Row->SetDataSetFilterEventNeeded(true);
  EXPECT_EQ(Rec->Calls, QStringList({"ExitFilterEditMode", "UpdateDataSetFilterEventHook"}));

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
  TColumnEh* Column = Rec->Columns()->Add();
  TStringList Items;
  TCustomListboxItemEh Item;
  Items.AddObject("abc", &Item);
  Column->STFilter()->SetExpressionFromCheckedList(&Items, {true});
  EXPECT_FALSE(Row->IsEmpty());
  EXPECT_TRUE(Rec->Calls.isEmpty());
  Row->SetInstantApply(true);
  Column->STFilter()->SetExpressionFromCheckedList(&Items, {true});
  EXPECT_EQ(Rec->Calls, QStringList({"DoApplyFilter"}));
}
