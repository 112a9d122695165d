/*
 * Checks a chart axis from its arithmetic up to its place in a panel: value-to-pixel mapping and
 * back, range setters, label increments, scrolling, sub-axes, copying and streaming. The mapping
 * tests follow one order: the range goes into Minimum and Maximum, is taken over into IMinimum and
 * IMaximum (by hand or by AdjustMaxMin), and InternalCalcPositions then lays it on the panel's
 * ChartRect. A Calc call made before those steps would answer from older figures. AxisTest builds
 * free-standing axes on a bare panel, while the AxisPanelTest cases use a panel with standard axes
 * and series. The streaming tests go through a panel that publishes one axis and compare its text
 * form.
 */
#include "chartlib/engine/axis.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/textengine.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The abstract panel and nothing more, unlike the shared TTestAxisPanel.
class TBareAxisPanel : public TCustomAxisPanel {
  RTL_CLASS(TBareAxisPanel, TCustomAxisPanel)
public:
  using TCustomAxisPanel::TCustomAxisPanel;
};

// A panel that publishes its left axis, as the chart publishes its standard
// axes.
class TOneAxisPanel : public TCustomAxisPanel {
  RTL_CLASS(TOneAxisPanel, TCustomAxisPanel)
public:
  explicit TOneAxisPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner), Axis(*LeftAxis()) {}
  // Publishing the left axis under the name "Axis" makes the writer put its settings out as lines
  // that start with "Axis.", which is the prefix storedAxis looks for and the one the hand-written
  // texts below use.
  static void DescribeProperties(TPropertyTable& Props) {
    Props.Add("Axis", &TOneAxisPanel::LeftAxis, &TOneAxisPanel::SetLeftAxis);
  }
  // Bound once in the constructor to the panel's left axis, so it reaches the same object that the
  // published property streams.
  TChartAxis& Axis;
};

// The axis lines of P's text form, without the "Axis." prefix.
QStringList storedAxis(TOneAxisPanel* P) {
  // The panel is written in binary form first and then converted to text, so what comes back is
  // what the streaming code decided to store, in the order it wrote it.
  TMemoryStream Binary, Text;
  Binary.WriteComponent(P);
  // Writing leaves the position at the end of the stream; without the rewind the converter would
  // find nothing to read.
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, &Text);
  QStringList Result;
  // Lines are trimmed before the prefix test because the text form indents properties. "Axis." has
  // five characters, so mid(5) turns "Axis.Maximum = 50.0" into "Maximum = 50.0". Lines of the
  // panel's own properties are dropped.
  for (const QString& Line : QString::fromUtf8(static_cast<const char*>(Text.Memory()), int(Text.Size()))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    if (Line.trimmed().startsWith(QStringLiteral("Axis."))) Result << Line.trimmed().mid(5);
  return Result;
}

class AxisTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    Panel = new TBareAxisPanel(Form);
  }
  // An axis over Min..Max laid on the pixels First..Last (left to right, or
  // top to bottom).
  std::unique_ptr<TChartAxis> axis(bool Horizontal, double Min, double Max, Integer First, Integer Last,
                                   bool Logarithmic = false) {
    // The range is set before the logarithmic flag, since SetLogarithmic checks the range it finds
    // and throws for negative values. IMinimum and IMaximum are then filled by hand, which keeps
    // series and rounding out of the result, and InternalCalcPositions comes last because it needs
    // both them and ChartRect. ChartRect belongs to the panel, so each call replaces the rectangle
    // used by the call before.
    auto A = std::make_unique<TChartAxis>(Panel);
    A->SetHorizontal(Horizontal);
    A->SetMinMax(Min, Max);
    A->SetLogarithmic(Logarithmic);
    Panel->ChartRect = Horizontal ? TRect(First, 0, Last, 600) : TRect(0, First, 800, Last);
    A->IMinimum = A->Minimum();
    A->IMaximum = A->Maximum();
    A->InternalCalcPositions();
    return A;
  }
  TBareAxisPanel* Panel = nullptr;
};

TEST_F(AxisTest, ValuesMapToPixels) {
  const double Huge = 1e9;
  // Pixels follow from the share of the range: 25 of 0..100 on 100..500 is 100 + 0.25 * 400 = 200,
  // or 500 - 100 = 400 inverted. A vertical axis counts from the bottom, 450 - 100 = 350. On the
  // logarithmic 1..1000, 10 is one decade of three, so 100 + 300 / 3 = 200. Results are limited to
  // 32767 either way, NaN gives the lower limit in either direction, and a zero range gives the
  // middle, (100 + 500) / 2 = 300.
  struct Case {
    const char* Name;
    bool Horizontal;
    double Min, Max;
    Integer First, Last;
    bool Logarithmic;
    bool Inverted;
    double Value;
    Integer Pixel;
  } Cases[] = {
      {"horizontal", true, 0, 100, 100, 500, false, false, 25, 200},
      {"horizontal inverted", true, 0, 100, 100, 500, false, true, 25, 400},
      {"vertical grows upwards", false, 0, 100, 50, 450, false, false, 25, 350},
      {"vertical inverted", false, 0, 100, 50, 450, false, true, 25, 150},
      {"logarithmic 10", true, 1, 1000, 100, 400, true, false, 10, 200},
      {"logarithmic 100", true, 1, 1000, 100, 400, true, false, 100, 300},
      {"logarithmic 0 at the start", true, 1, 1000, 100, 400, true, false, 0, 100},
      {"logarithmic 0 at a vertical end", false, 1, 1000, 100, 400, true, false, 0, 400},
      {"logarithmic inverted", true, 1, 1000, 100, 400, true, true, 10, 300},
      {"far above", true, 0, 100, 100, 500, false, false, Huge, 32767},
      {"far below", true, 0, 100, 100, 500, false, false, -Huge, -32767},
      {"far above, vertical", false, 0, 100, 50, 450, false, false, Huge, -32767},
      {"undefined: the lower limit", true, 0, 100, 100, 500, false, false, std::nan(""), -32767},
      {"undefined, vertical", false, 0, 100, 50, 450, false, false, std::nan(""), -32767},
      {"undefined, inverted", true, 0, 100, 100, 500, false, true, std::nan(""), -32767},
      {"zero range: the centre", true, 5, 5, 100, 500, false, false, 7, 300},
      {"zero logarithmic range: the centre", false, 10, 10, 100, 400, true, false, 3, 250},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = axis(C.Horizontal, C.Min, C.Max, C.First, C.Last, C.Logarithmic);
    // Inversion is switched on after the positions were calculated, so the mapping has to take it
    // up without another InternalCalcPositions from the caller.
    A->SetInverted(C.Inverted);
    EXPECT_EQ(A->CalcPosValue(C.Value), C.Pixel);
    EXPECT_EQ(C.Horizontal ? A->CalcXPosValue(C.Value) : A->CalcYPosValue(C.Value), C.Pixel);
  }
}

TEST_F(AxisTest, FastPairRoundsTheOffsetAndIsNotLimited) {
  auto Linear = axis(true, 0, 3, 100, 103);
  // The fast switch sits on a panel's axes list, so the two axes need separate panels. Linear
  // stays on the first one with the switch off; both cover three pixels for a range of 3, one
  // pixel a unit.
  Panel = new TBareAxisPanel(Form);
  Panel->Axes()->SetFastCalc(true);
  auto Fast = axis(true, 0, 3, 100, 103);
  ASSERT_EQ(Panel->Axes()->Count(), 7) << "after the six standard axes";
  EXPECT_EQ(Panel->Axes()->Items(6), Fast.get());
  // The fast way rounds the offset and then adds the start, the other rounds the sum, so ties to
  // even can fall differently. For 1e12 the offset saturates at INT32_MAX and adding 100 would
  // overflow, so the sum stays at INT32_MAX. For -1e12 the sum INT32_MIN + 100 still fits and is
  // kept.
  struct Case {
    double Value;
    Integer Fast, Linear;
  } Cases[] = {
      {0.5, 100, 100},     // 100 + Round(0.5) = 100; Round(100.5) = 100
      {1.5, 102, 102},     // Round(1.5) = 2; Round(101.5) = 102
      {2.5, 102, 102},     // Round(2.5) = 2; Round(102.5) = 102
      {-0.5, 100, 100},    // Round(-0.5) = 0; Round(99.5) = 100
      {1e6, 1000100, 32767},
      {1e12, INT32_MAX, 32767},
      {-1e12, INT32_MIN + 100, -32767},  // the offset saturates
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    EXPECT_EQ(Fast->CalcXPosValue(C.Value), C.Fast);
    EXPECT_EQ(Linear->CalcXPosValue(C.Value), C.Linear);
  }
  Fast->SetInverted(true);
  EXPECT_EQ(Fast->CalcXPosValue(1e12), 103 - INT32_MAX) << "saturates, never wraps";
  Panel->Axes()->SetFastCalc(false);
  EXPECT_EQ(Fast->CalcXPosValue(1e12), -32767) << "every axis follows the switch";

  Fast.reset();
  EXPECT_EQ(Panel->Axes()->Count(), 6) << "a freed axis leaves the list";
}

TEST_F(AxisTest, BatchMappingAnswersAsTheSingleCalls) {
  // The list mixes ties at .5, values outside the range, the extremes of the doubles, infinities
  // and NaN. The batch calls must agree with the single ones on these too, so a faster loop may
  // not skip the limits or the NaN handling.
  const double Inf = std::numeric_limits<double>::infinity(), Max = std::numeric_limits<double>::max();
  const std::vector<double> Values = {0,    0.5,   1.5,  2.5,  -0.5, 25,   99.99, 1e6, -1e6,      1e12,
                                      -1e12, 1e300, -Max, Max,  Inf,  -Inf, std::nan(""), 7, 1000, 1};
  struct Case {
    const char* Name;
    double Min, Max;
    bool Logarithmic;
  } Cases[] = {
      {"linear", 0, 100, false},
      {"narrow", 0, 3, false},
      {"zero range", 5, 5, false},
      {"the ends of the doubles", -Max, Max, false},
      {"logarithmic", 1, 1000, true},
  };
  for (bool FastCalc : {false, true})
    for (const Case& C : Cases)
      for (bool Horizontal : {true, false})
        for (bool Inverted : {false, true}) {
          SCOPED_TRACE(testing::Message() << C.Name << (FastCalc ? " fast" : "") << (Horizontal ? " horizontal" : "")
                                          << (Inverted ? " inverted" : ""));
          Panel->Axes()->SetFastCalc(FastCalc);
          // The axis is made after the switch is set, and both the X and the Y batch are run on it
          // whatever its direction: each must match the single call of the same name, even for the
          // direction the axis does not have.
          auto A = axis(Horizontal, C.Min, C.Max, 100, 500, C.Logarithmic);
          A->SetInverted(Inverted);
          std::vector<Integer> X(Values.size()), Y(Values.size());
          A->CalcXPosValues(Values, [&](size_t I, Integer P) { X[I] = P; });
          A->CalcYPosValues(Values, [&](size_t I, Integer P) { Y[I] = P; });
          for (size_t I = 0; I < Values.size(); ++I) {
            EXPECT_EQ(X[I], A->CalcXPosValue(Values[I])) << Values[I];
            EXPECT_EQ(Y[I], A->CalcYPosValue(Values[I])) << Values[I];
          }
        }
  // a horizontal and a vertical axis over two lists at once
  const std::vector<double> Reversed(Values.rbegin(), Values.rend());
  for (bool FastCalc : {false, true})
    for (const Case& C : Cases)
      for (bool Inverted : {false, true}) {
        SCOPED_TRACE(testing::Message() << C.Name << (FastCalc ? " fast" : "") << (Inverted ? " inverted" : "")
                                        << ", both axes");
        Panel->Axes()->SetFastCalc(FastCalc);
        // H has its positions before the second call replaces the panel's ChartRect. The two axes
        // differ in pixel range and inversion and get lists in opposite order, so an answer taken
        // from the wrong axis or the wrong list shows up as a mismatch.
        auto H = axis(true, C.Min, C.Max, 100, 500, C.Logarithmic);
        auto V = axis(false, C.Min, C.Max, 40, 300, C.Logarithmic);
        H->SetInverted(Inverted);
        V->SetInverted(!Inverted);
        std::vector<Integer> X(Values.size()), Y(Values.size());
        TChartAxis::CalcXYPosValues(*H, Values, [&](size_t I, Integer P) { X[I] = P; }, *V, Reversed,
                                    [&](size_t I, Integer P) { Y[I] = P; });
        for (size_t I = 0; I < Values.size(); ++I) {
          EXPECT_EQ(X[I], H->CalcXPosValue(Values[I])) << Values[I];
          EXPECT_EQ(Y[I], V->CalcYPosValue(Reversed[I])) << Reversed[I];
        }
      }
  Panel->Axes()->SetFastCalc(false);
}

TEST_F(AxisTest, PixelsMapBackWithinOnePixelsStep) {
  // A fixed seed makes a failing round repeatable. Direction changes every 2nd round, the
  // logarithmic scale comes every 3rd and inversion every 5th, so within 30 rounds each
  // combination has its turn.
  std::mt19937 Random(7);
  for (int Round = 0; Round < 200; ++Round) {
    const bool Horizontal = Round % 2 == 0;
    const bool Logarithmic = Round % 3 == 0;
    // Logarithmic ranges start above zero, where the logarithm exists. The ends are drawn in any
    // order and swapped afterwards, and nearly equal ends are passed over because such a range
    // cannot be mapped back reliably.
    std::uniform_real_distribution<double> Ends(Logarithmic ? 0.001 : -1e6, 1e6);
    double Min = Ends(Random), Max = Ends(Random);
    if (Min > Max) std::swap(Min, Max);
    if (Max - Min < 1e-3) continue;
    auto A = axis(Horizontal, Min, Max, 40, 40 + 50 + Round * 5, Logarithmic);
    A->SetInverted(Round % 5 == 0);
    SCOPED_TRACE(testing::Message() << Min << ".." << Max << (Logarithmic ? " log" : "")
                                    << (Horizontal ? " horizontal" : " vertical"));
    for (Integer Pixel = A->IStartPos; Pixel <= A->IEndPos; Pixel += 7) {
      // A pixel is turned into a value and back again. The value is a double but the pixel is
      // rounded, so a difference of one pixel is accepted; more would mean that the two directions
      // use different scales.
      const double Value = A->CalcPosPoint(Pixel);
      EXPECT_LE(std::abs(A->CalcPosValue(Value) - Pixel), 1) << Pixel;
    }
  }
}

TEST_F(AxisTest, MarginsWidenTheRangeAndSizesArePixels) {
  auto A = axis(true, 0, 100, 100, 500);
  EXPECT_EQ(A->CalcSizeValue(0, 25), 100);
  EXPECT_EQ(A->CalcSizeValue(25), 100);
  EXPECT_EQ(A->CalcSizeValue(25, 25), 0);
  // Margins of 20 pixels at both ends leave 360 of the 400 pixels for 0..100. The range is widened
  // rather than the axis shortened: at 3.6 pixels a unit, pixel 100 now stands for about -5.6 and
  // pixel 500 for about 105.6.
  A->AdjustMaxMinRect(TRect(20, 0, 20, 0));
  EXPECT_EQ(A->CalcPosValue(0), 120);
  EXPECT_EQ(A->CalcPosValue(100), 480);
  EXPECT_EQ(A->IStartPos, 100) << "the axis keeps its length";
  EXPECT_EQ(A->IEndPos, 500);

  auto V = axis(false, 0, 100, 50, 450);
  V->AdjustMaxMinRect(TRect(0, 10, 0, 30));
  EXPECT_EQ(V->CalcPosValue(100), 60);
  EXPECT_EQ(V->CalcPosValue(0), 420);

  // a depth axis counts from depth 0
  Panel->SetWidth3D(200);
  TChartAxis D(Panel);
  D.IDepthAxis = true;
  // The depth flag is assigned directly, so the mapping functions are chosen again before anything
  // is calculated. With a depth of 200 and the range 0..10, 5 lands on 100; inverted, 2 lands on
  // 200 - 40 = 160.
  D.SetCalcPosFunctions();
  D.SetMinMax(0, 10);
  D.IMinimum = 0;
  D.IMaximum = 10;
  D.InternalCalcPositions();
  EXPECT_EQ(D.CalcPosValue(5), 100);
  D.SetInverted(true);
  EXPECT_EQ(D.CalcPosValue(2), 160);
}

// A margin beyond an axis that reaches about the largest double maps its
// end past it; an infinite end would never end the label loops.
TEST_F(AxisTest, MarginsKeepTheEndsFinite) {
  const double Largest = std::numeric_limits<double>::max();
  struct Case {
    const char* Name;
    bool Horizontal;
    bool Logarithmic;
    double Max;
  } Cases[] = {
      {"vertical, logarithmic, to 1e306", false, true, 1e306},
      {"vertical, logarithmic, to the largest", false, true, Largest},
      {"horizontal, logarithmic, to the largest", true, true, Largest},
      {"vertical, linear, to the largest", false, false, Largest},
      {"horizontal, linear, to the largest", true, false, Largest},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = axis(C.Horizontal, 1, C.Max, 50, 450, C.Logarithmic);
    // For 1..1e306 the 306 decades fill the 360 pixels between the margins, about 0.85 decades a
    // pixel. A further 20 pixels add some 17 decades, which passes the largest double near
    // 1.8e308, so the end is held there. The lower end has room and must still move below 1.
    A->AdjustMaxMinRect(TRect(20, 20, 20, 20));
    EXPECT_EQ(A->IMaximum, Largest);
    EXPECT_TRUE(std::isfinite(A->IMinimum));
    EXPECT_LT(A->IMinimum, 1) << "the margin still widens the range";
  }
}

TEST_F(AxisTest, RangeSettersKeepTheRangeValid) {
  TChartAxis A(Panel);
  A.SetMinMax(-10, -5);
  // The new range lies wholly above the old one and its ends are given in reverse. SetMinMax must
  // judge the pair as a whole: checked one at a time against the old -10..-5, the new minimum
  // would be refused. It also swaps the ends and turns the automatic flags off.
  A.SetMinMax(10, 0);
  EXPECT_EQ(A.Minimum(), 0);
  EXPECT_EQ(A.Maximum(), 10);
  EXPECT_FALSE(A.Automatic());
  EXPECT_FALSE(A.AutomaticMinimum());
  EXPECT_FALSE(A.AutomaticMaximum());

  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Name;
    // The cases run one after another on the same axis, so a refused setter has to leave all
    // values as they were. The pair (3, -Inf) shows that SetMinMax is all or nothing: 3 is a valid
    // minimum, yet it may not be stored when the other end is refused.
    std::function<void()> Set;
    int Message;
  } Cases[] = {
      {"minimum above the maximum", [&] { A.SetMinimum(20); }, cmAxisMinimum},
      {"maximum below the minimum", [&] { A.SetMaximum(-1); }, cmAxisMaximum},
      {"NaN minimum", [&] { A.SetMinimum(NaN); }, cmAxisMinimum},
      {"infinite maximum", [&] { A.SetMaximum(Inf); }, cmAxisMaximum},
      {"NaN range", [&] { A.SetMinMax(NaN, 3); }, cmAxisMinimum},
      {"infinite range", [&] { A.SetMinMax(3, -Inf); }, cmAxisMaximum},
      {"negative increment", [&] { A.SetIncrement(-1); }, cmAxisIncrement},
      {"NaN increment", [&] { A.SetIncrement(NaN); }, cmAxisIncrement},
      {"logarithmic base 1", [&] { A.SetLogarithmicBase(1); }, cmAxisLogBase},
      {"logarithmic base 0", [&] { A.SetLogarithmicBase(0); }, cmAxisLogBase},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      C.Set();
      ADD_FAILURE() << "accepted";
    } catch (const AxisException& E) {
      EXPECT_EQ(E.Message, ChartMessage(C.Message));
    }
    EXPECT_EQ(A.Minimum(), 0);
    EXPECT_EQ(A.Maximum(), 10);
    EXPECT_EQ(A.Increment(), 0);
    EXPECT_EQ(A.LogarithmicBase(), 10);
  }

  A.SetMinMax(-5, 5);
  try {
    A.SetLogarithmic(true);
    ADD_FAILURE() << "a logarithmic scale over negative values";
  } catch (const AxisException& E) {
    EXPECT_EQ(E.Message, "Logarithmic Axis Min and Max values should be >= 0");
  }
  EXPECT_FALSE(A.Logarithmic());
  A.SetIncrement(2.5);
  EXPECT_EQ(A.Increment(), 2.5);
}

TEST_F(AxisTest, AutomaticFlagsFollowEachOther) {
  TChartAxis A(Panel);
  A.SetAutomaticMinimum(false);
  EXPECT_FALSE(A.Automatic());
  EXPECT_TRUE(A.AutomaticMaximum());
  A.SetAutomaticMaximum(false);
  // Automatic is true just when both sides are. Setting it writes both side flags, while setting
  // one side updates it from the pair.
  A.SetAutomaticMinimum(true);
  EXPECT_FALSE(A.Automatic()) << "the other side is still fixed";
  A.SetAutomaticMaximum(true);
  EXPECT_TRUE(A.Automatic());
  A.SetAutomatic(false);
  EXPECT_FALSE(A.AutomaticMinimum());
  EXPECT_FALSE(A.AutomaticMaximum());

  // An explicit 0 is kept as 0.01, so it can be told from the plain 0 that an untouched standard
  // axis reports.
  A.SetZPosition(0);
  EXPECT_EQ(A.ZPosition(), 0.01);
  A.SetZPosition(40);
  EXPECT_EQ(A.ZPosition(), 40);
}

TEST_F(AxisTest, LabelStepsStopAtTheEndsOfNumbersAndOfTheCalendar) {
  TChartAxis A(Panel);
  double V = 10;
  EXPECT_TRUE(A.IncDecValue(false, V, 2.5));
  EXPECT_EQ(V, 7.5);
  V = std::numeric_limits<double>::max();
  // Doubling the largest double would give infinity. The step is refused and V stays as it was, so
  // a label loop can stop on the false result instead of walking on with an infinite value.
  EXPECT_FALSE(A.IncDecValue(true, V, V)) << "past the largest double";
  EXPECT_EQ(V, std::numeric_limits<double>::max());

  constexpr int OneDay = 16, HalfMonth = 20, OneMillisecond = 1;
  EXPECT_FALSE(A.UseCalendarSteps(HalfMonth)) << "not a date-time axis";
  A.IAxisDateTime = true;
  EXPECT_TRUE(A.UseCalendarSteps(HalfMonth));
  EXPECT_FALSE(A.UseCalendarSteps(OneDay));
  A.SetExactDateTime(false);
  EXPECT_FALSE(A.UseCalendarSteps(HalfMonth));

  TDateTime D = EncodeDate(2024, 5, 20);
  // A half-month step goes to the calendar's half, not 15 days back: from 20 May it reaches 15
  // May, where plain subtraction would give 5 May.
  EXPECT_TRUE(A.IncDecDateTime(false, D, 15, HalfMonth));
  EXPECT_EQ(D, EncodeDate(2024, 5, 15));
  EXPECT_FALSE(A.IncDecDateTime(false, D, 1.0 / 86400000, OneMillisecond)) << "too small to move a 2024 date";
}

TEST_F(AxisTest, StoredOnlyWhereNotComputed) {
  auto* P = new TOneAxisPanel(Form);
  EXPECT_TRUE(storedAxis(P).isEmpty()) << "defaults";
  P->Axis.SetAutomaticMaximum(false);
  P->Axis.SetMaximum(50);
  P->Axis.SetLogarithmicBase(2);
  P->Axis.SetZPosition(0);
  EXPECT_EQ(storedAxis(P), (QStringList{"Automatic = False", "AutomaticMaximum = False", "LogarithmicBase = 2.0",
                                        "Maximum = 50.0"}))
      << "the automatic minimum is not written, nor a zero depth";

  // a fixed range below zero reads back whatever the order of its ends
  P->Axis.SetMinMax(-10, -5);
  P->Axis.SetZPosition(40);
  const QStringList Stored = storedAxis(P);
  EXPECT_TRUE(Stored.contains("ZPosition = 40.0"));
  auto* Read = new TOneAxisPanel(Form);
  // storedAxis removed the prefix, so it is put back to form a whole object text. The ends are
  // read one property at a time, so a reader that compared each with the other's default could
  // refuse a valid range halfway through.
  QByteArray Text = "object TOneAxisPanel\r\n";
  for (const QString& Line : Stored) Text += "  Axis." + Line.toUtf8() + "\r\n";
  Text += "end\r\n";
  readStored(Text, Read);
  EXPECT_EQ(Read->Axis.Minimum(), -10);
  EXPECT_EQ(Read->Axis.Maximum(), -5);
  EXPECT_FALSE(Read->Axis.Automatic());
  EXPECT_FALSE(Read->Axis.AutomaticMinimum());
  EXPECT_EQ(Read->Axis.LogarithmicBase(), 2);
  EXPECT_EQ(Read->Axis.ZPosition(), 40);

  // while loading, Automatic leaves the stored side flags alone
  auto* Loaded = new TOneAxisPanel(Form);
  readStored("object TOneAxisPanel\r\n  Axis.AutomaticMinimum = False\r\n  Axis.Automatic = True\r\nend\r\n",
             Loaded);
  EXPECT_FALSE(Loaded->Axis.AutomaticMinimum());
}


TEST_F(AxisPanelTest, IncrementFitsAsManyLabelsAsTheAxisHolds) {
  // A step fits when Round(range / step) is not above Round(size / room), room being the label
  // plus its separation in percent. With 40 and 10 the room is 44, so 300 / 44 gives 7 labels and
  // a first guess of 1000 / 8 = 125. That makes 8 labels, too many, so it grows to 200. The fixed
  // 50 grows through 100 to 150, as 1000 / 150 rounds to 7. On the logarithmic scale 100 gives 10
  // labels, so the next power, 1000, is taken.
  struct Case {
    const char* Name;
    double Min, Max;
    Integer Size, LabelSize, Separation;
    bool DateTime, Logarithmic;
    double Increment, Expected;
  } Cases[] = {
      {"first guess 125, then the next nice step", 0, 1000, 300, 40, 10, false, false, 0, 200},
      {"no room for a label", 0, 1000, 300, 1000, 10, false, false, 0, TeeMinAxisIncrement},
      {"zero range", 5, 5, 300, 40, 10, false, false, 0, 1},
      {"a fixed increment grows by itself", 0, 1000, 300, 40, 10, false, false, 50, 150},
      {"separation 0 keeps the first guess: n 8 (7.5 to even)", 0, 1000, 300, 40, 0, false, false, 0, 1000.0 / 9},
      {"logarithmic: powers of the base", 1, 1000, 300, 40, 10, false, true, 0, 1000},
      {"three days, room for four labels: one day", 0, 3, 400, 100, 0, true, false, 0, 1},
      {"date-time without room: one microsecond", 0, 3, 400, 1000, 0, true, false, 0, TeeDateTimeSteps[0]},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartAxis* A = left();
    // The same axis serves all cases, so the logarithmic flag is cleared before a new range is set
    // and applied again only once that range is in place.
    A->SetLogarithmic(false);
    A->SetMinMax(C.Min, C.Max);
    A->SetLogarithmic(C.Logarithmic);
    A->SetIncrement(C.Increment);
    A->SetLabelsSeparation(C.Separation);
    A->IAxisDateTime = C.DateTime;
    Panel->ChartRect = TRect(0, 0, 800, C.Size);
    A->AdjustMaxMin();
    A->InternalCalcPositions();
    EXPECT_DOUBLE_EQ(A->CalcXYIncrement(C.LabelSize), C.Expected);
  }
}

TEST_F(AxisPanelTest, IncrementLoopsEnd) {
  TChartAxis* A = left();
  A->SetMinMax(1, 1e300);
  A->SetLogarithmic(true);
  A->SetLogarithmicBase(0.5);
  A->AdjustMaxMin();
  A->InternalCalcPositions();
  EXPECT_GT(A->CalcXYIncrement(20), 0) << "a base below 1 shrinks the step: the loop must still end";

  // points placed by index get whole steps while they fit
  TChartAxis* B = bottom();
  Panel->addSeries({1, 2, 3, 4, 5});
  B->AdjustMaxMin();
  B->InternalCalcPositions();
  EXPECT_EQ(B->Minimum(), 0);
  EXPECT_EQ(B->Maximum(), 4);
  EXPECT_EQ(B->CalcXYIncrement(10), 1);
}

// A base just above 1 grows the increment by a hair a turn: walked a turn
// at a time from its first guess (or from a tiny fixed increment) it would
// take some 10^13 turns or more.  It comes out the fit all the same: the
// labels fit, and no step of the base more than they need.
TEST_F(AxisPanelTest, IncrementOfALogarithmicBaseJustAboveOneIsTheFit) {
  TChartAxis* A = left();
  A->SetMinMax(1, 1e6);
  A->SetLogarithmic(true);
  A->SetLogarithmicBase(1.000000000000001);
  Panel->ChartRect = TRect(0, 0, 800, 300);
  A->AdjustMaxMin();
  A->InternalCalcPositions();
  // 300 / 22 is about 13.6 and rounds to 14 labels. Span / Inc still rounds to 14 up to 14.5, so
  // the smallest fitting increment is Span / 14.5, about 68965. One step of this base changes it
  // by about 1e-15 of itself, well inside the tolerance of 1e-13.
  constexpr double Span = 1e6 - 1, Labels = 14;  // 300 pixels of labels of 20 and 2 between
  for (double Fixed : {0.0, 1e-300}) {
    SCOPED_TRACE(Fixed);
    A->SetIncrement(Fixed);
    const double Inc = A->CalcXYIncrement(20);
    EXPECT_LE(std::nearbyint(Span / Inc), Labels);
    EXPECT_NEAR(Inc / (Span / (Labels + 0.5)), 1, 1e-13);
  }
}

TEST_F(AxisPanelTest, CalcIncrementMeasuresTheLabels) {
  TChartAxis* A = left();
  A->SetMinMax(0, 1000);
  Panel->ChartRect = TRect(0, 0, 800, 300);
  A->AdjustMaxMin();
  A->InternalCalcPositions();
  const double Plain = A->CalcIncrement();
  // On a vertical axis the label's height is the room it needs, here that of the label for the
  // maximum. Alternating labels halve the step without measuring anything else.
  EXPECT_EQ(Plain, A->CalcXYIncrement(A->LabelHeight(1000)));
  A->SetLabelsAlternate(true);
  EXPECT_EQ(A->CalcIncrement(), Plain * 0.5);
}

TEST_F(AxisPanelTest, AutomaticRangeComesFromTheSeries) {
  Panel->addSeries({30, 500, 930});
  TChartAxis* A = left();
  A->AdjustMaxMin();
  EXPECT_EQ(A->Minimum(), 30);
  EXPECT_EQ(A->Maximum(), 930);
  EXPECT_EQ(A->IMaximum, 930);

  // rounded to the increment
  A->InternalCalcPositions();
  // With an increment of 200 the data's 30..930 is rounded outwards to 0..1000, in IMinimum and
  // IMaximum alone.
  A->SetIncrement(200);
  A->SetMaximumRound(true);
  A->SetMinimumRound(true);
  A->AdjustMaxMin();
  EXPECT_EQ(A->IMaximum, 1000);
  EXPECT_EQ(A->IMinimum, 0);
  EXPECT_EQ(A->Maximum(), 930) << "the properties keep the data's extremes";

  // a fixed minimum stays, the maximum follows the data
  A->SetAutomaticMinimum(false);
  A->SetMinimum(0);
  A->SetMaximumRound(false);
  Panel->addSeries({1200});
  A->AdjustMaxMin();
  EXPECT_EQ(A->Minimum(), 0);
  EXPECT_EQ(A->Maximum(), 1200);

  // the maximum-label hook takes a break off the top
  struct THook {
    void calcMax(TChartAxis*, Integer Index, double& Value, bool& Stop) {
      EXPECT_EQ(Index, -1);
      EXPECT_FALSE(Stop);
      // The hook answers with the size of the break, not with a new maximum: 100 goes into
      // IBreakSize and the top drops from 1200 to 1100.
      Value = 100;
    }
  } Hook;
  A->OnCalcMaxLabel = TAxisOnGetNextLabel(&Hook, &THook::calcMax);
  A->AdjustMaxMin();
  EXPECT_EQ(A->IBreakSize, 100);
  EXPECT_EQ(A->IMaximum, 1100);
}

TEST_F(AxisPanelTest, RangesAtTheEndsOfTheDoublesDrawWithFiniteScalesAndLabels) {
  constexpr double Largest = std::numeric_limits<double>::max();
  struct Case {
    const char* Name;
    double Min, Max;
  } Cases[] = {
      {"minus half the largest double to the largest", -Largest / 2, Largest},
      {"all the doubles", -Largest, Largest},
      {"zero to the largest double", 0, Largest},
      {"from minus the largest double", -Largest, -Largest / 2},
      {"a tiny range near zero", 1e-300, 2e-300},
      {"a tiny range below the largest double", Largest * (1 - 1e-14), Largest},
      {"one step of precision below the largest double", std::nextafter(Largest, 0.0), Largest},
      {"min = max at the largest double", Largest, Largest},
      {"min = max at minus the largest double", -Largest, -Largest},
      {"min = max at zero", 0, 0},
  };
  TBitmap Target;
  Target.SetSize(1000, 600);
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    L->SetMinMax(C.Min, C.Max);
    Panel->Draw(Target.Canvas(), TRect(0, 0, 1000, 600));
    EXPECT_EQ(L->IMinimum, C.Min);
    EXPECT_EQ(L->IMaximum, C.Max);
    // For the range over all the doubles Max - Min itself overflows to infinity, so the increment
    // cannot come from a plain difference. At the other end a tiny range must not bring it down to
    // zero.
    const double Increment = L->CalcIncrement();
    EXPECT_TRUE(std::isfinite(Increment) && Increment > 0) << Increment;
    // the ends map to the axis' ends and back
    EXPECT_DOUBLE_EQ(L->CalcPosPoint(L->IEndPos), C.Min);
    EXPECT_DOUBLE_EQ(L->CalcPosPoint(L->IStartPos), C.Max);
    // A range that counts as zero puts values on the middle pixel, so its ends have no pixels of
    // their own to compare. Otherwise the minimum is at IEndPos and the maximum at IStartPos,
    // because pixels grow downwards.
    if (!L->IRangeZero) {
      EXPECT_EQ(L->CalcPosValue(C.Min), L->IEndPos);
      EXPECT_EQ(L->CalcPosValue(C.Max), L->IStartPos);
    }
    ASSERT_FALSE(labelValues(L).empty());
    for (Integer I = 0; I < L->Items()->Count(); ++I) {
      const TAxisItem* Item = L->Items()->Get(I);
      SCOPED_TRACE(Item->Text().toStdString());
      EXPECT_TRUE(std::isfinite(Item->Value()));
      // a range that counts as zero shows one label, rounded to a whole step
      if (!L->IRangeZero) {
        EXPECT_TRUE(Item->Value() >= C.Min && Item->Value() <= C.Max);
      }
      EXPECT_FALSE(Item->Text().contains(QStringLiteral("INF"), Qt::CaseInsensitive) ||
                   Item->Text().contains(QStringLiteral("NAN"), Qt::CaseInsensitive));
      EXPECT_TRUE(Item->LabelPos >= L->IStartPos && Item->LabelPos <= L->IEndPos) << Item->LabelPos;
    }
  }

  // an automatic range rounded to its increment stays within the doubles
  L->SetAutomatic(true);
  L->SetMaximumRound(true);
  L->SetMinimumRound(true);
  // Rounding these extremes outwards to a multiple of the increment would leave the doubles, so
  // both ends must stay at the data.
  Panel->addSeries({-Largest, Largest});
  Panel->Draw(Target.Canvas(), TRect(0, 0, 1000, 600));
  EXPECT_EQ(L->IMinimum, -Largest);
  EXPECT_EQ(L->IMaximum, Largest);
}

TEST_F(AxisPanelTest, ScrollMovesTheRangeOnlyWithinTheData) {
  Panel->addSeries({0, 100}, {0, 100});
  TChartAxis* A = left();
  struct TListener {
    void scrolled(TObject* Sender) { Senders.push_back(Sender); }
    std::vector<TObject*> Senders;
  } Listener;
  Panel->OnScroll = TNotifyEvent(&Listener, &TListener::scrolled);
  // The range is fixed to the data first and then made automatic again, so the checked scrolls
  // start from known ends with the flags on. A refused scroll may change neither the ends nor the
  // flags, nor raise OnScroll.
  A->SetMinMax(0, 100);
  A->SetAutomatic(true);
  for (double Offset : {5.0, -5.0, 0.0}) {
    A->Scroll(Offset, true);
    EXPECT_EQ(A->Minimum(), 0);
    EXPECT_EQ(A->Maximum(), 100);
    EXPECT_TRUE(A->Automatic()) << Offset;
  }
  EXPECT_TRUE(Listener.Senders.empty());
  A->Scroll(5, false);
  EXPECT_EQ(A->Minimum(), 5);
  EXPECT_EQ(A->Maximum(), 105);
  EXPECT_FALSE(A->Automatic() || A->AutomaticMinimum() || A->AutomaticMaximum());
  EXPECT_EQ(Listener.Senders, std::vector<TObject*>{A});
  // With 20..50 inside the data's 0..100, a checked scroll by -10 is allowed and gives 10..40. The
  // NaN offset after it must leave the range alone even though the check is off.
  A->SetMinMax(20, 50);
  A->Scroll(-10, true);
  EXPECT_EQ(A->Minimum(), 10) << "the data reaches below the moved minimum";
  A->Scroll(std::numeric_limits<double>::quiet_NaN(), false);
  EXPECT_EQ(A->Minimum(), 10);
}

TEST_F(AxisPanelTest, LogarithmicScaleRefusesNegativeData) {
  Panel->addSeries({-5, 5});
  try {
    // No range was calculated from the series beforehand, so the setter itself has to look at the
    // data and find the -5.
    left()->SetLogarithmic(true);
    ADD_FAILURE() << "accepted";
  } catch (const AxisException& E) {
    EXPECT_EQ(E.Message, "Logarithmic Axis Min and Max values should be >= 0");
  }
  EXPECT_FALSE(left()->Logarithmic());
}

TEST_F(AxisPanelTest, StandardCustomAndSubAxes) {
  for (Integer I = 0; I < 6; ++I) {
    EXPECT_TRUE(Panel->axis(I)->FResizeChart);
    EXPECT_EQ(Panel->axis(I)->Collection(), nullptr);
  }
  auto* Custom = new TChartAxis(Panel);
  EXPECT_FALSE(Custom->FResizeChart);
  EXPECT_EQ(Custom->Collection(), Panel->CustomAxes());
  EXPECT_EQ(Panel->Axes()->Count(), 7);

  auto* Sub = static_cast<TChartAxis*>(Custom->SubAxes()->Add());
  EXPECT_EQ(Sub->Master(), Custom);
  EXPECT_EQ(Sub->ParentChart(), Panel);
  EXPECT_EQ(Panel->Axes()->IndexOf(Sub), -1) << "sub-axes are not in the chart's list";
  Sub->SetInverted(true);
  EXPECT_TRUE(Custom->Inverted()) << "a sub-axis inverts its master";

  // series on a freed custom axis go back to the standard axes
  TChartSeries* S = Panel->addSeries({1, 2, 3});
  S->SetCustomVertAxis(Custom);
  EXPECT_TRUE(S->AssociatedToAxis(Custom));
  EXPECT_FALSE(S->AssociatedToAxis(left()));
  left()->SetPartnerAxis(Custom);
  // Freeing the axis has to clear the pointers that others hold to it, the series' custom axis and
  // the left axis' partner; either would otherwise dangle at the next drawing.
  Custom->Free();
  EXPECT_EQ(S->CustomVertAxis(), nullptr);
  EXPECT_TRUE(S->AssociatedToAxis(left()));
  EXPECT_EQ(left()->PartnerAxis(), nullptr);
  EXPECT_EQ(Panel->Axes()->Count(), 6);
  EXPECT_EQ(Panel->CustomAxes()->Count(), 0);

  // the chart frees its custom axes and their sub-axes
  auto* Last = new TChartAxis(Panel);
  Last->SubAxes()->Add();
  // The series is still attached to the custom axis when the panel goes, so the teardown has to
  // cope with that link in whatever order the parts are freed.
  Panel->addSeries({1})->SetCustomHorizAxis(Last);
}

TEST_F(AxisPanelTest, LabelStyleAndDateTimeComeFromTheSeries) {
  TChartAxis* B = bottom();
  EXPECT_EQ(B->SeriesLabelStyle(), talNone) << "no series";
  TChartSeries* S = Panel->addSeries({1, 2});
  EXPECT_EQ(B->CalcLabelStyle(), talValue);
  S->SetXLabel(0, QStringLiteral("a"));
  S->SetXLabel(1, QStringLiteral("b"));
  EXPECT_EQ(B->CalcLabelStyle(), talText);
  B->SetLabelStyle(talValue);
  EXPECT_EQ(B->CalcLabelStyle(), talValue) << "a style of its own";
  S->SetActive(false);
  EXPECT_EQ(B->SeriesLabelStyle(), talNone) << "inactive series do not count";
  S->SetActive(true);

  EXPECT_FALSE(B->IsDateTime());
  S->XValues()->SetDateTime(true);
  EXPECT_TRUE(B->IsDateTime());
  EXPECT_FALSE(left()->IsDateTime());
  auto* Sub = static_cast<TChartAxis*>(B->SubAxes()->Add());
  EXPECT_TRUE(Sub->IsDateTime()) << "a sub-axis follows its master";
  // SeriesLabelStyle reports what the master's series offer, here their texts, even though the
  // master has talValue set as its own style.
  EXPECT_EQ(Sub->SeriesLabelStyle(), talText);
}

TEST_F(AxisPanelTest, AssignCopiesTheSettingsAndTakesThePartnerOfThisChart) {
  TChartAxis* From = left();
  From->SetMinMax(10, 20);
  From->SetIncrement(5);
  From->SetLabelsAngle(90);
  From->SetAxisValuesFormat("0.0");
  From->SetZPosition(40);
  From->SetPartnerAxis(bottom());
  From->Grid()->SetDrawEvery(3);
  From->SubAxes()->Add();

  auto* Other = new TStandardAxesPanel(Form);
  TChartAxis* To = Other->axis(2);
  To->Assign(From);
  EXPECT_EQ(To->Minimum(), 10);
  EXPECT_EQ(To->Maximum(), 20);
  EXPECT_FALSE(To->Automatic());
  EXPECT_EQ(To->Increment(), 5);
  EXPECT_EQ(To->LabelsAngle(), 90);
  EXPECT_EQ(To->AxisValuesFormat(), "0.0");
  EXPECT_EQ(To->Grid()->DrawEvery(), 3);
  EXPECT_EQ(To->SubAxes()->Count(), 1);
  EXPECT_EQ(To->ZPosition(), 0) << "the depth is not copied";
  EXPECT_EQ(To->PartnerAxis(), Other->axis(0)) << "the partner at the same place of this chart";
  // If the copy still pointed at the source chart's bottom axis, it would dangle from here on.
  // Panel is cleared so that the fixture keeps no pointer to the freed chart.
  delete Panel;
  Panel = nullptr;
  EXPECT_EQ(To->PartnerAxis(), Other->axis(0));
}

TEST_F(AxisPanelTest, PartnerStreamsByIndexAndOldEntriesAreDropped) {
  auto* P = new TOneAxisPanel(Form);
  P->Axis.SetPartnerAxis(&P->Axis);
  EXPECT_TRUE(storedAxis(P).contains("Partner = 2")) << "its place in the axes list";
  EXPECT_FALSE(storedAxis(P).join(' ').contains("OtherSide")) << "a standard axis";

  auto* Read = new TOneAxisPanel(Form);
  // The property that is no longer stored sits between two that are, so the angle shows that
  // reading goes on behind it.
  readStored("object TOneAxisPanel\r\n  Axis.Partner = 2\r\n  Axis.LabelsGridIgnoresLabelSize = True\r\n"
             "  Axis.LabelsAngle = 90\r\nend\r\n",
             Read);
  EXPECT_EQ(Read->Axis.PartnerAxis(), &Read->Axis);
  EXPECT_EQ(Read->Axis.LabelsAngle(), 90);
  EXPECT_FALSE(storedAxis(Read).join(' ').contains("LabelsGridIgnoresLabelSize"));

  auto* Bad = new TOneAxisPanel(Form);
  // Index 9 lies beyond the panel's six axes: reading fails with an error and leaves the partner
  // null rather than picking some axis.
  EXPECT_THROW(readStored("object TOneAxisPanel\r\n  Axis.Partner = 9\r\nend\r\n", Bad), EReadError);
  EXPECT_EQ(Bad->Axis.PartnerAxis(), nullptr);
}

TEST_F(AxisPanelTest, ProgramsItemsTravelWithTheForm) {
  auto* P = new TOneAxisPanel(Form);
  EXPECT_FALSE(storedAxis(P).join(' ').contains("Items")) << "computed items are not stored";
  // Adding an item by hand ends the automatic state of the list. That state decides whether items
  // are written, and it must still be off after reading, or the next calculation could replace the
  // program's items.
  P->Axis.Items()->Add(3, "three");
  EXPECT_TRUE(storedAxis(P).join(' ').contains("Items = {"));
  TMemoryStream Binary;
  Binary.WriteComponent(P);
  Binary.SetPosition(0);
  auto* Read = new TOneAxisPanel(Form);
  Binary.ReadComponent(Read);
  ASSERT_EQ(Read->Axis.Items()->Count(), 1);
  EXPECT_EQ(Read->Axis.Items()->Get(0)->Text(), "three");
  EXPECT_EQ(Read->Axis.Items()->Get(0)->Value(), 3);
  EXPECT_FALSE(Read->Axis.Items()->Automatic());
}

}  // namespace
