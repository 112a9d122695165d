/*
 * Checks that a padding's sides start at zero, refuse negative values, report a change once
 * through OnChange and survive a round trip through a component stream. The first two tests hang a
 * counter on OnChange and compare its count after each call, so a needless or missing notification
 * shows up as a wrong number. The streaming test writes a component that owns a padding to binary,
 * converts that to text to see which sides were stored, then reads the same binary into a second
 * component.
 */
#include "platform/ui/windowing/padding.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace {

// Counts the changes its padding reports.
struct TChangeCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST(PaddingTest, ASideChangeReportsOnceAndANegativeSideIsRefused) {
  using TSetter = void (TPadding::*)(TMarginSize);
  using TGetter = TMarginSize (TPadding::*)() const;
  // Member pointers let one loop put each side through the same steps, with a fresh padding and
  // counter per side so that no count carries over.
  const std::pair<TSetter, TGetter> Sides[] = {{&TPadding::SetLeft, &TPadding::Left},
                                               {&TPadding::SetTop, &TPadding::Top},
                                               {&TPadding::SetRight, &TPadding::Right},
                                               {&TPadding::SetBottom, &TPadding::Bottom}};
  for (const auto& [Set, Get] : Sides) {
    TPadding Padding(nullptr);
    TChangeCounter Counter;
    Padding.OnChange = TNotifyEvent(&Counter, &TChangeCounter::Changed);
    EXPECT_EQ((Padding.*Get)(), 0);
    (Padding.*Set)(0);
    // Setting the value a side already holds is no change, so the count stays 0.
    EXPECT_EQ(Counter.Count, 0);
    (Padding.*Set)(4);
    EXPECT_EQ((Padding.*Get)(), 4);
    EXPECT_EQ(Counter.Count, 1);
    EXPECT_RAISES((Padding.*Set)(-1), ERangeError, "Range check error");
    // A refused value must leave both the side (4) and the count (1) as they were.
    EXPECT_EQ((Padding.*Get)(), 4);
    EXPECT_EQ(Counter.Count, 1);
  }
}

TEST(PaddingTest, BoundsAndAssignmentChangeOnceAsAWhole) {
  TPadding Padding(nullptr);
  TChangeCounter Counter;
  Padding.OnChange = TNotifyEvent(&Counter, &TChangeCounter::Changed);
  Padding.SetBounds(1, 2, 3, 4);
  EXPECT_EQ(Counter.Count, 1);
  Padding.SetBounds(1, 2, 3, 4);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_RAISES(Padding.SetBounds(5, 6, 7, -8), ERangeError, "Range check error");
  // Only the last argument was negative, yet Left is still 1 and not 5: one bad side keeps the
  // others from changing too.
  EXPECT_EQ(Padding.Left(), 1);
  EXPECT_EQ(Counter.Count, 1);

  TPadding Copy(nullptr);
  TChangeCounter CopyCounter;
  Copy.OnChange = TNotifyEvent(&CopyCounter, &TChangeCounter::Changed);
  Copy.Assign(&Padding);
  EXPECT_EQ(CopyCounter.Count, 1);
  EXPECT_EQ((std::vector<int>{Copy.Left(), Copy.Top(), Copy.Right(), Copy.Bottom()}), (std::vector<int>{1, 2, 3, 4}));
  TPersistent Other;
  EXPECT_RAISES(Copy.Assign(&Other), EConvertError, "Cannot assign a TPersistent to a TPadding");
}

// A component publishing a padding, as a cell button does its margins.
class TPadded : public TComponent {
  RTL_CLASS(TPadded, TComponent)
public:
  explicit TPadded(TComponent* AOwner) : TComponent(AOwner), FPadding(new TPadding(nullptr)) {}
  ~TPadded() override { FPadding->Free(); }
  static void DescribeProperties(TPropertyTable& P) {
    P.Add("Padding", &TPadded::Padding, &TPadded::SetPadding);
  }
  TPadding* Padding() const { return FPadding; }
  // Copies the sides into the owned padding and leaves Value with its caller, so the destructor
  // frees only the padding made in the constructor.
  void SetPadding(TPadding* Value) { FPadding->Assign(Value); }

private:
  TPadding* FPadding;
};

TEST(PaddingTest, StreamsTheSidesThatAreNotZero) {
  TPadded Source(nullptr);
  Source.Padding()->SetLeft(3);
  Source.Padding()->SetBottom(5);
  TMemoryStream Binary;
  Binary.WriteComponent(&Source);
  Binary.SetPosition(0);
  TMemoryStream Text;
  ObjectBinaryToText(&Binary, &Text);
  const String Form = String::fromUtf8(static_cast<const char*>(Text.Memory()), qsizetype(Text.Size()));
  EXPECT_TRUE(Form.contains("Padding.Left = 3")) << Form.toStdString();
  EXPECT_TRUE(Form.contains("Padding.Bottom = 5"));
  EXPECT_FALSE(Form.contains("Padding.Top"));

  TPadded Target(nullptr);
  Target.Padding()->SetTop(9);  // a side the stream leaves alone
  // Rewinds again, since the conversion to text has read the stream.
  Binary.SetPosition(0);
  Binary.ReadComponent(&Target);
  // Top stays 9 though the source's was 0: a zero side is not written, so reading cannot reset it.
  EXPECT_EQ((std::vector<int>{Target.Padding()->Left(), Target.Padding()->Top(), Target.Padding()->Right(),
                              Target.Padding()->Bottom()}),
            (std::vector<int>{3, 9, 0, 5}));
}

}  // namespace
