#include "gridlib/editors/datetimepicker.h"

#include "gridlib/editors/imagetransformator.h"
#include "tests/gridlib/editors/pickerfixture.h"

#include <gtest/gtest.h>

namespace {

class DateTimePickerEhTest : public PickerFixture {};

}  // namespace

TEST_F(DateTimePickerEhTest, TheDayPageAsAUserSeesIt) {
  SetTextEngine(TTextEngine::Qt);
  Picker->ResetFont();
  TBitmap* Shot = pickerImage();
  SaveForReview(Shot->Image(), QStringLiteral("datetimepicker-days.png"));
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->DaysView()));
}
