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

  // a handler set on the base button is called through the data grid's view
  TCellButtonEh* DrawnButton = nullptr;
  const TDrawCellButtonEventEh Draw([&DrawnButton](TCustomDBAxisGridEh*, TAxisBarEh*, TCellButtonEh* Button, TCanvas*,
                                                   TGridCoord, TGridCoord, const TRect&, TCellButtonDrawParamsEh*,
                                                   bool& Handled) {
    DrawnButton = Button;
    Handled = true;
  });
  B->OnDraw = Draw;
  bool Handled = false;
  B->GetOnDraw()(nullptr, nullptr, B, nullptr, {}, {}, TRect(), nullptr, Handled);
  EXPECT_EQ(DrawnButton, B);
  EXPECT_TRUE(Handled);

  // and one set through the view is called by the base button with its own
  // button, whichever of its events holds it
  TDBGridCellButtonEh* Clicked = nullptr;
  const TMouseDBGridCellButtonEventEh Mouse([&Clicked](TCustomDBGridEh*, TColumnEh*, TDBGridCellButtonEh* Button,
                                                       TMouseButton, TShiftState, TPoint, TCellButtonMouseParamsEh*,
                                                       bool&) { Clicked = Button; });
  B->SetOnMouseClick(Mouse);
  B->SetOnMouseDown(Mouse);
  EXPECT_EQ(B->GetOnMouseClick(), Mouse);
  EXPECT_EQ(B->GetOnMouseDown(), Mouse);
  B->OnMouseClick(nullptr, nullptr, B, mbLeft, {}, {}, nullptr, Handled);
  EXPECT_EQ(Clicked, B);
  Clicked = nullptr;
  B->OnMouseDown(nullptr, nullptr, B, mbLeft, {}, {}, nullptr, Handled);
  EXPECT_EQ(Clicked, B);
  B->SetOnMouseDown(nullptr);
  EXPECT_FALSE(B->OnMouseDown.Assigned());
  EXPECT_FALSE(B->GetOnMouseDown().Assigned());
}

}  // namespace
