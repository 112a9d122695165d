#include "gridlib/dbgrid/dbgridcellbuttons.h"

#include "tests/platform/ui/formfixture.h"

#include <gtest/gtest.h>

namespace {

// A button outside a bar takes the screen's menu font.
class DBGridCellButtonsTest : public FormFixture {};

TEST_F(DBGridCellButtonsTest, EventsAreOneHandlerSeenThroughBothTypes) {
  TDBGridCellButtonsEh Buttons(nullptr, TDBGridCellButtonEh::StaticClass());
  TDBGridCellButtonEh* B = Buttons.Add();
  ASSERT_EQ(Buttons.CellButton(0), B);

  int DataGridCalls = 0;
  const TDBGridCellButtonGetEnabledStateEventEh Enabled(
      [&DataGridCalls](TCustomDBGridEh*, TColumnEh*, TDBGridCellButtonEh*, bool& State) {
        ++DataGridCalls;
        State = true;
      });
  B->SetOnGetEnabledState(Enabled);
  EXPECT_EQ(B->GetOnGetEnabledState(), Enabled);
  EXPECT_TRUE(B->OnGetEnabledState.Assigned());
  // the base button calls the handler set through the data grid's view
  EXPECT_TRUE(B->GetEnabledState());
  EXPECT_EQ(DataGridCalls, 1);

  const TDrawCellButtonEventEh Draw([](TCustomDBAxisGridEh*, TAxisBarEh*, TCellButtonEh*, TCanvas*, TGridCoord,
                                       TGridCoord, const TRect&, TCellButtonDrawParamsEh*, bool&) {});
  B->OnDraw = Draw;
  EXPECT_EQ(B->GetOnDraw().Method(), Draw.Method());
  const TMouseDBGridCellButtonEventEh Mouse([](TCustomDBGridEh*, TColumnEh*, TDBGridCellButtonEh*, TMouseButton,
                                               TShiftState, TPoint, TCellButtonMouseParamsEh*, bool&) {});
  B->SetOnMouseClick(Mouse);
  B->SetOnMouseDown(Mouse);
  EXPECT_EQ(B->OnMouseClick.Method(), Mouse.Method());
  EXPECT_EQ(B->GetOnMouseDown(), Mouse);
  B->SetOnMouseDown(nullptr);
  EXPECT_FALSE(B->OnMouseDown.Assigned());
}

}  // namespace
