#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/axisgridcenter.h"

#include "platform/rtl/scopeexit.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/mouse.h"

#include <gtest/gtest.h>

TEST(AxisGridsUnitTest, StartUpRegistersThreeCursorsAndShutdownFreesThem) {
  // A suite before this one may have started the unit: it is stopped for
  // the test and started again after, as the suites after expect it.
  const bool Started = IsUnitInitialized(AxisGridsUnitEh.Name);
  if (Started) FinalizeAxisGridsEh();
  const TScopeExit Restart([Started] {
    if (Started) InitializeAxisGridsEh();
  });
  ASSERT_EQ(GetCursorHandle(1), GetCursorHandle(crDefault));  // a fresh table
  InitializeAxisGridsEh();
  EXPECT_FALSE(DBAxisGridNoDoubleBufferedEh);
  EXPECT_NE(DBAxisGridEhCenter(), nullptr);
  EXPECT_EQ(DownCursorEh, 1);
  EXPECT_EQ(RightCursorEh, 2);
  EXPECT_EQ(LeftCursorEh, 3);
  for (TCursor C : {1, 2, 3}) EXPECT_NE(GetCursorHandle(C), GetCursorHandle(crDefault)) << C;
  EXPECT_NE(GetCursorHandle(1), GetCursorHandle(2));

  FinalizeAxisGridsEh();
  for (TCursor C : {1, 2, 3}) EXPECT_EQ(GetCursorHandle(C), GetCursorHandle(crDefault)) << C;
  EXPECT_EQ(DownCursorEh, crDefault);
  EXPECT_EQ(DBAxisGridEhCenter(), nullptr);
}
