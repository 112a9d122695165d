/*
 * Exercises the axis grid pen through its defaults, change events, stored properties and Assign.
 * The fixture's counter is the pen's notify event, so a test zeroes it before the setters it wants
 * counted. Stored text is checked on writing and, for a zero depth, on reading back through a
 * stream host.
 */
#include "chartlib/engine/axisparts.h"

#include "tests/chartlib/canvas/streamhost.h"
#include "tests/chartlib/engine/panelfixture.h"

namespace {

class AxisPartsTest : public PanelTest {
protected:
  Integer Changes = 0;
  TNotifyEvent counter() {
    return TNotifyEvent([this](TObject*) { ++Changes; });
  }
};

TEST_F(AxisPartsTest, GridPenDefaultsChangesAndCopies) {
  TAxisGridPen P(counter());
  EXPECT_EQ(P.Color(), clSilver);
  EXPECT_EQ(P.Width(), 1);
  EXPECT_EQ(P.DrawEvery(), 1);
  EXPECT_FALSE(P.Centered());
  EXPECT_TRUE(StreamedProperties(&P).isEmpty()) << "defaults are not written";

  Changes = 0;
  // Five setter calls give four notifications, because the second SetDrawEvery(2) repeats the
  // current value.
  P.SetDrawEvery(2);
  P.SetDrawEvery(2);
  P.SetCentered(true);
  P.SetDrawAlways(true);
  P.SetZPosition(30);
  EXPECT_EQ(Changes, 4) << "only real changes fire";
  EXPECT_EQ(StreamedProperties(&P), (QStringList{"DrawAlways = True", "DrawEvery = 2", "ZPosition = 30.0"}));

  TAxisGridPen Copy(TNotifyEvent{});
  Copy.Assign(&P);
  EXPECT_TRUE(Copy.Centered());
  EXPECT_TRUE(Copy.DrawAlways());
  EXPECT_EQ(Copy.DrawEvery(), 2);
  EXPECT_EQ(Copy.ZPosition(), 30);
}

TEST_F(AxisPartsTest, GridPenWritesAZeroDepthOverAnotherDefault) {
  TAxisGridPen P(TNotifyEvent{});
  P.IDefaultZ = 5;
  P.SetZPosition(5);
  EXPECT_TRUE(StreamedProperties(&P).isEmpty());
  // With a default of 5, zero has to be written out; the ZZero line carries it and must turn the
  // reader's 5 back into 0.
  P.SetZPosition(0);
  const QStringList Written = StreamedProperties(&P);
  EXPECT_TRUE(Written.contains("ZZero = True")) << Written.join(", ").toStdString();

  TAxisGridPen Read(TNotifyEvent{});
  Read.IDefaultZ = 5;
  Read.SetZPosition(5);
  TStreamHost Host;
  Host.FValue = &Read;
  readStored("object TStreamHost\r\n  Value.ZZero = True\r\nend\r\n", &Host);
  EXPECT_EQ(Read.ZPosition(), 0);
}

}  // namespace
