/*
 * Checks which canvas calls a fast line series makes for its values, mostly by comparing recorded
 * calls with positions worked out from the same axes. A test builds a series with add, sets axis
 * limits and style, and runs draw, which lays out the whole panel, empties the recording and then
 * draws the values alone. The helpers calls and segments read the recording back as text, while
 * pos and seg build the expected text from the axes' current scales, so they are used once a
 * drawing has settled those scales. Other tests count pixels of a real chart, compare block
 * mapping with single calls, or prepare points on a worker thread.
 */
#include "chartlib/chart/fastlineseries.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <thread>

namespace {

// Fast line series on the standard axes of a 1000 x 600 test panel in 2D,
// drawn into a recording canvas.
class FastLineSeriesTest : public AxisPanelTest {
protected:
  static void SetUpTestSuite() {
    AxisPanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  // The panel draws through the recording canvas, and the test keeps a plain pointer to it only to
  // read the calls; it does not delete it.
  void SetUp() override {
    AxisPanelTest::SetUp();
    Canvas = new TRecordingCanvas(1000, 600);
    Panel->SetInternalCanvas(Canvas);
    Panel->SetView3D(false);
    Window.SetSize(1000, 600);
  }
  // X is the index of the value, so add({10, 30}) makes the points 0,10 and 1,30. The series joins
  // the panel only after its points are in, so filling it causes no drawing on the panel.
  TFastLineSeries* add(const std::vector<double>& Y) {
    auto* S = new TFastLineSeries(Form);
    for (size_t I = 0; I < Y.size(); ++I) S->AddXY(double(I), Y[I]);
    S->SetParentChart(Panel);
    return S;
  }
  // A whole chart drawing; the canvas calls of the series' values only.
  void draw(TFastLineSeries* S) {
    // The panel is drawn in full first because that gives the axes their scales. The recording is
    // then cleared to drop the calls for axes, background and the first drawing of the series.
    // Preparation has to come before DrawAllValues, which draws the prepared points when the style
    // uses them.
    Panel->SetAutoRepaint(false);
    Panel->Draw(Window.Canvas(), TRect(0, 0, 1000, 600));
    Canvas->Calls.clear();
    S->DrawValuesInParallel();
    S->DrawAllValues();
  }
  // The prefixes passed in include the opening bracket, so they match whole method names and not
  // the start of a longer one.
  QStringList calls(const QString& Prefix) const {
    QStringList Result;
    for (const QString& Call : Canvas->Calls)
      if (Call.startsWith(Prefix)) Result << Call;
    return Result;
  }
  // The line segments drawn, as "x0,y0 x1,y1".
  QStringList segments() const {
    // Both names with their bracket are seven characters long, so mid(7) and chopped(1) leave the
    // bare coordinates. Each end becomes the next start, as on a real canvas: MoveTo(0,9),
    // LineTo(5,7), LineTo(8,2) gives "0,9 5,7" and "5,7 8,2". A MoveTo with no LineTo after it
    // gives no segment.
    QStringList Result;
    QString From;
    for (const QString& Call : Canvas->Calls) {
      if (Call.startsWith("MoveTo(")) From = Call.mid(7).chopped(1);
      if (Call.startsWith("LineTo(")) {
        const QString To = Call.mid(7).chopped(1);
        Result << From + ' ' + To;
        From = To;
      }
    }
    return Result;
  }
  // The result depends on the axis scales at the moment of the call; text built before a change of
  // limits does not match a drawing made after it.
  QString pos(double X, double Y) {
    return QStringLiteral("%1,%2").arg(bottom()->CalcXPosValue(X)).arg(left()->CalcYPosValue(Y));
  }
  QString seg(double X0, double Y0, double X1, double Y1) { return pos(X0, Y0) + ' ' + pos(X1, Y1); }

  TRecordingCanvas* Canvas = nullptr;
  TBitmap Window;
};

TEST_F(FastLineSeriesTest, DefaultsAndPenColourFollowSeriesColour) {
  auto* S = add({1, 2});
  EXPECT_EQ(S->TreatNulls(), tnIgnore);
  EXPECT_FALSE(S->AllowSinglePoint);
  EXPECT_TRUE(S->DrawBetweenPoints);
  EXPECT_EQ(S->LinePen()->EndStyle(), esFlat);
  EXPECT_TRUE(S->DrawAllPoints());
  EXPECT_EQ(S->DrawStyle(), flSegments);

  // The colour is linked both ways: assigning a pen recolours the series, and recolouring the
  // series changes its pen.
  TTeePen Pen(nullptr);
  Pen.SetColor(clRed);
  S->SetLinePen(&Pen);
  EXPECT_EQ(S->SeriesColor(), clRed);
  S->SetSeriesColor(clBlue);
  EXPECT_EQ(S->LinePen()->Color(), clBlue);

  // The copy is made while everything still has its default, so the values checked after Assign
  // can only have come from S.
  auto* Copy = add({});
  S->SetStairs(true);
  S->SetDrawAllPointsStyle(daMinMax);
  S->SetAutoRepaint(false);
  Copy->Assign(S);
  EXPECT_TRUE(Copy->Stairs());
  EXPECT_EQ(Copy->DrawAllPointsStyle(), daMinMax);
  EXPECT_FALSE(Copy->AutoRepaint());
}

// A single value has no partner to draw a line to, so the only trace is the pen being placed on
// it.
TEST_F(FastLineSeriesTest, OnePointOnlyMovesThePen) {
  auto* S = add({5});
  draw(S);
  EXPECT_TRUE(segments().isEmpty()) << Canvas->Calls.join('\n').toStdString();
  EXPECT_EQ(calls("MoveTo("), QStringList{"MoveTo(" + pos(0, 5) + ")"});
}

TEST_F(FastLineSeriesTest, SegmentsPerValueAndOnePolylineWhenPrepared) {
  auto* S = add({10, 30, 20, 40});
  // Fixed limits keep the scales the same across the three drawings of this test, so only the
  // style can change the calls.
  left()->SetMinMax(0, 50);
  bottom()->SetMinMax(0, 3);
  draw(S);
  EXPECT_EQ(segments(), (QStringList{seg(0, 10, 1, 30), seg(1, 30, 2, 20), seg(2, 20, 3, 40)}));
  EXPECT_TRUE(calls("Polyline(").isEmpty());

  // With flAll the points are computed beforehand into PreparedPoints and sent to the canvas in
  // one call, so there is no MoveTo and LineTo pair left to find.
  S->SetDrawStyle(flAll);
  ASSERT_TRUE(S->CanDrawInParallel());
  draw(S);
  EXPECT_TRUE(segments().isEmpty());
  ASSERT_EQ(calls("Polyline(").size(), 1);
  // The count is asserted first because the next line reads the element at index 3.
  ASSERT_EQ(S->PreparedPoints().size(), 4u);
  EXPECT_EQ(S->PreparedPoints()[3], (TPoint{bottom()->CalcXPosValue(3), left()->CalcYPosValue(40)}));

  // stairs (and any null rule other than ignoring) take the per-value path
  S->SetStairs(true);
  EXPECT_FALSE(S->CanDrawInParallel());
  draw(S);
  EXPECT_TRUE(calls("Polyline(").isEmpty());
  // Four values make three segments, and each is drawn as two strokes: 3 x 2 = 6.
  EXPECT_EQ(segments().size(), 6) << "a step and a rise per segment";
}

TEST_F(FastLineSeriesTest, NullsSkipOrBreakTheLine) {
  struct Case {
    const char* Name;
    TTreatNullsStyle Nulls;
    QStringList Expected;
  };
  auto* S = add({10, 30, 20, 40});
  left()->SetMinMax(0, 50);
  bottom()->SetMinMax(0, 3);
  S->SetNull(2);
  // This drawing settles the axis scales before the table below calls seg, which turns values into
  // pixels at once and not when the case runs.
  draw(S);
  const Case Cases[] = {
      {"skip goes straight over", tnSkip, {seg(0, 10, 1, 30), seg(1, 30, 3, 40)}},
      {"dont paint breaks and restarts", tnDontPaint, {seg(0, 10, 1, 30)}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    S->SetTreatNulls(C.Nulls);
    draw(S);
    EXPECT_EQ(segments(), C.Expected);
  }
  // The recording still holds the last case, tnDontPaint, so this check depends on that case
  // staying last in the table. The value after the null is also the last one, so the restart
  // leaves a MoveTo but no segment.
  EXPECT_TRUE(Canvas->Calls.contains("MoveTo(" + pos(3, 40) + ")")) << "restarted at the point after the null";
}

// Infinite and undefined values map to points just off the chart, as the
// line series' do: in every drawing style and with either axis mapping the
// canvas gets no coordinate past the screen limit, and a chart control
// paints the line's finite part on the device canvas.
TEST_F(FastLineSeriesTest, InfiniteAndUndefinedValuesStayWithinTheScreenLimit) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  // Undefined and infinite values stand between finite ones, so the line has to enter and leave
  // each kind; only the first two values are finite neighbours.
  const std::vector<double> Y = {1, 3, NaN, 2, Inf, 4, -Inf, 5, NaN, 6};
  const struct {
    const char* Name;
    std::function<void(TFastLineSeries*)> Set;
  } Styles[] = {
      {"segments", [](TFastLineSeries*) {}},
      {"one polyline", [](TFastLineSeries* S) { S->SetDrawStyle(flAll); }},
      {"min-max columns",
       [](TFastLineSeries* S) {
         S->SetDrawAllPoints(false);
         S->SetDrawAllPointsStyle(daMinMax);
       }},
      {"stairs", [](TFastLineSeries* S) { S->SetStairs(true); }},
      {"nulls break the line", [](TFastLineSeries* S) { S->SetTreatNulls(tnDontPaint); }},
  };
  // Picks every signed whole number out of a recorded call, so one check covers calls with two
  // coordinates as well as a polyline with many.
  const QRegularExpression Number("-?\\d+");
  for (bool FastCalc : {false, true})
    for (const auto& Style : Styles) {
      SCOPED_TRACE(testing::Message() << Style.Name << (FastCalc ? ", fast mapping" : ""));
      Panel->Axes()->SetFastCalc(FastCalc);
      // A new series is made for each style and freed at the end of the pass, so neither its style
      // nor its values affect the next drawing.
      auto* S = add(Y);
      Style.Set(S);
      draw(S);
      const QStringList Drawn = calls("MoveTo(") + calls("LineTo(") + calls("Polyline(");
      // Without this check the limit test below would also pass for a series that drew nothing.
      EXPECT_FALSE(calls("LineTo(").isEmpty() && calls("Polyline(").isEmpty()) << "a line is drawn";
      // The numbers are read as 64-bit values because toInt gives 0 for a number that does not
      // fit, which would let an overflowing coordinate pass as a small one.
      for (const QString& Call : Drawn)
        for (const QRegularExpressionMatch& M : Number.globalMatch(Call))
          EXPECT_LE(std::abs(M.captured().toLongLong()), 32767) << Call.toStdString();
      S->Free();
    }
  Panel->Axes()->SetFastCalc(false);

  for (const auto& Style : Styles) {
    SCOPED_TRACE(Style.Name);
    // This part uses the real canvas instead of the recorder, so coordinates a device cannot
    // handle would show up as an exception or a missing line.
    auto* Chart = new TChart(Form);
    Chart->SetBounds(0, 0, 400, 300);
    Chart->SetInternalCanvas(new TTeeCanvas3D());
    // The legend could hold a sample in the series colour, which would be counted as part of the
    // line.
    Chart->Legend()->SetVisible(false);
    Chart->SetView3D(false);
    auto* S = new TFastLineSeries(Chart);
    for (size_t I = 0; I < Y.size(); ++I) S->AddXY(double(I), Y[I]);
    S->SetSeriesColor(clRed);
    Style.Set(S);
    Chart->AddSeries(S);
    std::unique_ptr<TBitmap> Picture;
    ASSERT_NO_THROW(Picture.reset(Chart->TeeCreateBitmap(clWhite, TRect(0, 0, 400, 300), pf32bit, 0)));
    const QImage& Image = Picture->Image();
    int Red = 0;
    // Only pure red counts, and each comparison adds 0 or 1 to the total.
    for (int PY = 0; PY < Image.height(); ++PY)
      for (int PX = 0; PX < Image.width(); ++PX) Red += Image.pixel(PX, PY) == qRgb(255, 0, 0);
    EXPECT_GT(Red, 100) << "the line between its finite points";
    Chart->Free();
  }
}

TEST_F(FastLineSeriesTest, MinMaxColumnsDrawOneStrokePerPixelColumn) {
  // ten points a pixel column
  const Integer N = 10000;
  std::vector<double> Y(N);
  // The phase advances 0.37 a point, so ten points cover 3.7 radians, more than half a wave. The
  // lowest and highest values of a column therefore usually lie between its first and last point,
  // where drawing only those two would miss them.
  for (size_t I = 0; I < Y.size(); ++I) Y[I] = std::sin(double(I) * 0.37) * 100;
  auto* S = add(Y);
  left()->SetMinMax(-100, 100);
  bottom()->SetMinMax(0, N - 1);
  S->SetDrawAllPoints(false);
  S->SetDrawAllPointsStyle(daMinMax);
  draw(S);
  const QStringList Segments = segments();
  ASSERT_FALSE(Segments.isEmpty());
  // the strokes are vertical, at most three per column, and every column
  // reaches its own smallest and largest Y
  std::map<Integer, std::pair<Integer, Integer>> Expected;
  for (Integer I = 0; I < N; ++I) {
    const Integer X = S->CalcXPos(I), YPos = S->CalcYPos(I);
    auto [It, New] = Expected.try_emplace(X, YPos, YPos);
    It->second.first = std::min(It->second.first, YPos);
    It->second.second = std::max(It->second.second, YPos);
  }
  EXPECT_LE(Segments.size(), Integer(Expected.size()) * 3);
  std::map<Integer, std::pair<Integer, Integer>> Drawn;
  for (const QString& Segment : Segments) {
    const QStringList Ends = Segment.split(' ');
    const QStringList A = Ends[0].split(','), B = Ends[1].split(',');
    // A stroke is counted for the column it ends in. For the connecting stroke "10,50 11,40" only
    // the end at 11,40 counts; its start belongs to column 10, which other strokes have to cover.
    const Integer X = B[0].toInt();
    for (const QStringList& End : {A, B}) {
      if (End[0].toInt() != X) continue;
      auto [It, New] = Drawn.try_emplace(X, End[1].toInt(), End[1].toInt());
      It->second.first = std::min(It->second.first, End[1].toInt());
      It->second.second = std::max(It->second.second, End[1].toInt());
    }
  }
  // Comparing the whole maps catches a missing column, an extra one and a range that is too short
  // or too long.
  EXPECT_EQ(Drawn, Expected);
}

// The points of each value drawn through the single CalcXPos and CalcYPos
// calls, as the series drew them before it mapped blocks of values.
class TSingleCallFastLine : public TFastLineSeries {
public:
  using TFastLineSeries::TFastLineSeries;

protected:
  void CalcPositions(Integer From, std::span<TPoint> Out, bool DoX, bool DoY) override {
    for (size_t I = 0; I < Out.size(); ++I) {
      if (DoX) Out[I].X = CalcXPos(From + Integer(I));
      if (DoY) Out[I].Y = CalcYPos(From + Integer(I));
    }
  }
};

TEST_F(FastLineSeriesTest, BlockMappedPointsDrawAsTheSingleCalls) {
  const double Far = 1e9;  // well off the axis, yet a line the canvas can still rasterize
  std::vector<double> Noisy(5000), Wild(3000);
  // A slow wave plus a repeating noise of whole numbers from 0 to 100. The factor 7919 leaves 41
  // when divided by 101, so the noise runs 0, 41, 82, 22 and so on, and neighbouring points jump
  // instead of rising evenly.
  for (size_t I = 0; I < Noisy.size(); ++I) Noisy[I] = std::sin(double(I) * 0.0007) * 400 + double(I % 101 * 7919 % 101);
  // The test for 11 comes first, so index 143, a multiple of both 11 and 13, gets Far. The
  // remaining values stay within a million either way, inside the limits of two million the cases
  // set.
  for (size_t I = 0; I < Wild.size(); ++I)
    Wild[I] = I % 11 == 0 ? Far : I % 13 == 0 ? -Far : std::cos(double(I)) * 1e6;
  struct Case {
    const char* Name;
    const std::vector<double>* Y;
    std::function<void(TFastLineSeries*)> Style;
    std::function<void()> Axes;
  };
  // Both settings are needed: the column style is used only when not all points are drawn.
  const auto minMax = [](TFastLineSeries* S) {
    S->SetDrawAllPoints(false);
    S->SetDrawAllPointsStyle(daMinMax);
  };
  const Case Cases[] = {
      {"min-max columns over several blocks", &Noisy, minMax, [] {}},
      {"min-max on an inverted axis", &Noisy, minMax, [this] { left()->SetInverted(true); }},
      {"min-max zoomed past the data", &Noisy, minMax, [this] {
         left()->SetMinMax(-100, 100);
         // The fractional limit puts the right edge between two values, so the line has to run on
         // past the last visible point.
         bottom()->SetMinMax(1000, 1400.5);
       }},
      {"first point of a column", &Noisy, [](TFastLineSeries* S) { S->SetDrawAllPoints(false); }, [] {}},
      {"every segment", &Noisy, [](TFastLineSeries*) {}, [] {}},
      {"one prepared polyline", &Noisy, [](TFastLineSeries* S) { S->SetDrawStyle(flAll); }, [] {}},
      {"stairs", &Noisy, [](TFastLineSeries* S) { S->SetStairs(true); }, [] {}},
      {"values far off the axis", &Wild, minMax, [this] { left()->SetMinMax(-2e6, 2e6); }},
      {"values far off the axis, every segment", &Wild, [](TFastLineSeries*) {},
       [this] { left()->SetMinMax(-2e6, 2e6); }},
      {"logarithmic", &Noisy, minMax, [this] {
         // Noisy falls below zero near its end: sin(3.5) is about -0.35, times 400 about -140, and
         // the noise adds 100 at most. The logarithmic axis therefore also meets values that have
         // no logarithm.
         left()->SetLogarithmic(true);
         left()->SetMinMax(1, 1000);
       }},
      {"an empty range", &Noisy, minMax, [this] { left()->SetMinMax(5, 5); }},
      {"nulls not painted", &Noisy,
       [minMax](TFastLineSeries* S) {
         minMax(S);
         // Sets 15 nulls, at 100, 433, 766 and so on up to 4762, so the breaks fall at different
         // places within the pixel columns.
         for (Integer I = 100; I < 5000; I += 333) S->SetNull(I);
         S->SetTreatNulls(tnDontPaint);
       },
       [] {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The axes belong to the panel and outlive each case, so what the case before changed is put
    // back before the new settings are applied.
    left()->SetInverted(false);
    left()->SetLogarithmic(false);
    left()->SetAutomatic(true);
    bottom()->SetAutomatic(true);
    C.Axes();
    QStringList Drawn[2];
    std::vector<TPoint> Prepared[2];
    // The flag doubles as the array index: 1 holds the series' own mapping, 0 the single calls.
    // Everything else in the two passes is the same.
    for (const bool Blocks : {true, false}) {
      TFastLineSeries* S = Blocks ? new TFastLineSeries(Form) : new TSingleCallFastLine(Form);
      for (size_t I = 0; I < C.Y->size(); ++I) S->AddXY(double(I), (*C.Y)[I]);
      C.Style(S);
      S->SetParentChart(Panel);
      draw(S);
      // Calls and points are copied out before the series is freed and before the next pass clears
      // the recording.
      Drawn[Blocks] = Canvas->Calls;
      Prepared[Blocks] = S->PreparedPoints();
      S->Free();
    }
    // Two empty recordings would compare equal, so at least one call is required first.
    ASSERT_FALSE(Drawn[true].isEmpty());
    EXPECT_EQ(Drawn[true], Drawn[false]);
    EXPECT_EQ(Prepared[true], Prepared[false]);
  }
}

TEST_F(FastLineSeriesTest, AddWithoutRepaintDrawsOneSegment) {
  auto* S = add({10, 30});
  left()->SetMinMax(0, 50);
  bottom()->SetMinMax(0, 3);
  draw(S);
  // With automatic repaint off, AddXY draws the new segment itself, straight onto the canvas. The
  // drawing above is needed first, as the segment is placed with the scales it left behind.
  S->SetAutoRepaint(false);
  Canvas->Calls.clear();
  const Integer Repaints = Panel->Repaints;
  S->AddXY(2, 20);
  EXPECT_EQ(segments(), QStringList{seg(1, 30, 2, 20)});
  EXPECT_EQ(Panel->Repaints, Repaints) << "no repaint";

  // many points at a high rate, and a clear between them
  for (Integer I = 3; I < 100003; ++I) S->AddXY(I, I % 50);
  S->Clear();
  S->AddXY(0, 1);
  EXPECT_EQ(S->Count(), 1);
}

TEST_F(FastLineSeriesTest, PreparationOnAWorkerThreadGivesTheSameCalls) {
  std::vector<double> Y(5000);
  for (size_t I = 0; I < Y.size(); ++I) Y[I] = double(I % 97);
  auto* S = add(Y);
  // The preparation step fills in points ahead of the drawing only in a style that allows it, such
  // as flAll.
  S->SetDrawStyle(flAll);
  draw(S);
  const QStringList OnGuiThread = Canvas->Calls;
  ASSERT_EQ(calls("Polyline(").size(), 1);
  Canvas->Calls.clear();
  std::thread Worker([S] { S->DrawValuesInParallel(); });
  // The thread must have finished before DrawAllValues reads the points it prepared; without the
  // join the two would race.
  Worker.join();
  S->DrawAllValues();
  EXPECT_EQ(Canvas->Calls, OnGuiThread);

  // reused coordinates stay as prepared
  S->ReuseXValues = true;
  S->DrawValuesInParallel();
  // The last X must still equal the position the axis gives, although this second preparation was
  // told to reuse the X values.
  EXPECT_EQ(S->PreparedPoints()[4999].X, bottom()->CalcXPosValue(4999));
}

TEST_F(FastLineSeriesTest, ClickWithinToleranceOfASegment) {
  auto* S = add({10, 30, 20, 40, 0, 25, 5});
  left()->SetMinMax(0, 50);
  bottom()->SetMinMax(0, 6);
  draw(S);
  S->SetClickTolerance(3);
  const TPoint A{bottom()->CalcXPosValue(4), left()->CalcYPosValue(0)};
  const TPoint B{bottom()->CalcXPosValue(5), left()->CalcYPosValue(25)};
  // The point is 2 pixels to the right of the middle of the segment from value 4 to value 5. As
  // the segment slopes, its true distance is less than 2, within the tolerance of 3. A hit on a
  // segment returns the index of its first value, here 4.
  const TPoint Middle{(A.X + B.X) / 2 + 2, (A.Y + B.Y) / 2};
  EXPECT_EQ(S->Clicked(Middle.X, Middle.Y), 4);
  EXPECT_EQ(S->Clicked(B.X, B.Y), 5) << "on a point";
  EXPECT_EQ(S->Clicked(Middle.X, Middle.Y - 100), -1);
}

TEST_F(FastLineSeriesTest, MarginsGrowWithThePen) {
  // The expected margins equal half the width, with a half rounded to the even number, plus 1.
  // Width 3 gives 1.5, rounded to 2, so 3; width 4 gives 2, so also 3; width 1 gives 0.5, rounded
  // to 0, so 1.
  struct Case {
    Integer Width, Margin;
  };
  auto* S = add({1, 2});
  for (const Case& C : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{10, 6}}) {
    SCOPED_TRACE(C.Width);
    S->LinePen()->SetWidth(C.Width);
    Integer L = 0, R = 0;
    S->CalcHorizMargins(L, R);
    EXPECT_EQ(L, C.Margin);
    EXPECT_EQ(R, C.Margin);
  }
}

TEST_F(FastLineSeriesTest, SubGallery) {
  auto* S = add({1, 2});
  // The list is static so that the lambda can use it without capturing anything.
  static QStringList Captions;
  S->CreateSubGallery(TChartSeries::TAddSubChart([](const String& Caption) { Captions << Caption; }));
  EXPECT_EQ(Captions, (QStringList{"Normal", "Marks", "Dotted", "Stairs"}));
  // The style number is the position in the caption list: 3 is Stairs and 2 is Dotted.
  S->ApplySubGalleryStyle(S, 3);
  EXPECT_TRUE(S->Stairs());
  S->ApplySubGalleryStyle(S, 2);
  EXPECT_TRUE(S->LinePen()->SmallDots());
}

}  // namespace
