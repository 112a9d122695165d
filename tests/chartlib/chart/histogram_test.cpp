// The catalog's histogram end to end: a chart control set up as the chart
// window stores it, a bar series of one point per year, drawn whole into a
// bitmap through both canvases; and the upright year labels of fifty years.
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/engineunit.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/chart/histogramchart.h"
#include "tests/chartlib/engine/panelfixture.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// The platform's text alignment flag that puts the reference point at the
// glyphs' bottom.
constexpr Integer TextAlignBottom = 8;

// Logs every turned text with the rectangle it covers: a text turned by 90
// degrees runs upwards from its reference point, its glyphs to the right of
// it unless aligned to their bottom.
class TLabelCanvas : public TRecordingCanvas {
  RTL_CLASS(TLabelCanvas, TRecordingCanvas)
public:
  using TRecordingCanvas::TRecordingCanvas;
  struct TLabel {
    String Text;
    TRect Bounds;
    Integer Size;
    double Angle;
  };
  void RotateLabel(Integer X, Integer Y, const String& St, double RotDegree, bool AllowHTML) override {
    const Integer W = TextWidth(St), H = FontHeight();
    const Integer Align = TextAlign();
    Integer Top = Y - W;
    if ((Align & TeeTextAlignCenter) == TeeTextAlignCenter)
      Top = Y - W / 2;
    else if (Align & TeeTextAlignRight)
      Top = Y;
    const bool Bottom = (Align & TextAlignBottom) != 0;
    Labels.push_back({St, TRect(Bottom ? X - H : X, Top, Bottom ? X : X + H, Top + W), Font()->Size(), RotDegree});
    TRecordingCanvas::RotateLabel(X, Y, St, RotDegree, AllowHTML);
  }
  std::vector<TLabel> Labels;
};

class HistogramTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TChart(Form);
    Chart->SetBounds(0, 0, 900, 600);
    histogram::storedLook(Chart);
    histogram::histogramAxes(Chart);
  }
  // The whole chart drawn through Canvas (taken over by the chart).
  std::unique_ptr<TBitmap> draw(TCanvas3D* Canvas, TRect R = TRect(0, 0, 900, 600)) {
    Chart->SetInternalCanvas(Canvas);
    return std::unique_ptr<TBitmap>(Chart->TeeCreateBitmap(clWhite, R, pf32bit, 0));
  }
  static Integer even(double V) {
    const Integer R = Integer(Round(V));
    return R % 2 ? R + 1 : R;
  }
  QStringList bottomLabels() {
    QStringList Result;
    TAxisItems* Items = Chart->BottomAxis()->Items();
    for (Integer I = 0; I < Items->Count(); ++I) Result << Items->Get(I)->Text();
    return Result;
  }
  TChart* Chart = nullptr;
};

// Each channel within Tolerance of the expected colour.
::testing::AssertionResult near(TColor Actual, TColor Expected, int Tolerance) {
  for (int Shift : {0, 8, 16}) {
    const int A = (Actual >> Shift) & 0xFF, E = (Expected >> Shift) & 0xFF;
    if (std::abs(A - E) > Tolerance)
      return ::testing::AssertionFailure() << std::hex << "colour " << Actual << " is not near " << Expected;
  }
  return ::testing::AssertionSuccess();
}

// The light background of the chart: gradients from 234 gray to white,
// gray grid lines.
bool light(TColor C) { return (C & 0xFF) >= 160 && ((C >> 8) & 0xFF) >= 160 && ((C >> 16) & 0xFF) >= 160; }
// A one-pixel line smoothed over two pixels still shows darker than the
// background.
bool dark(TColor C) { return (C & 0xFF) < 140 && ((C >> 8) & 0xFF) < 140 && ((C >> 16) & 0xFF) < 140; }

TEST_F(HistogramTest, FiveYearsOnBothCanvases) {
  TBarSeries* S = histogram::addHistogram(Chart, Form, 2020, {3, 0, 5, 2, 7});
  struct Case {
    const char* Name;
    std::function<TCanvas3D*()> Canvas;
    int Tolerance;
  } Cases[] = {{"GDI", [] { return new TTeeCanvas3D(); }, 0}, {"GDI+", [] { return new TGDIPlusCanvas(); }, 12}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    S->Marks()->SetVisible(false);
    std::unique_ptr<TBitmap> Picture = draw(K.Canvas());
    TCanvas* P = Picture->Canvas();
    EXPECT_EQ(bottomLabels(), (QStringList{"2020", "2021", "2022", "2023", "2024"}));
    EXPECT_FALSE(Chart->Legend()->ShouldDraw());
    const Integer L = Chart->BottomAxis()->IAxisSize;
    EXPECT_EQ(S->IBarSize, even(0.7 * L / 6));
    for (Integer I = 0; I < 5; ++I) {
      SCOPED_TRACE(I);
      const TRect B = S->CalcBarBounds(I);
      EXPECT_NEAR((B.Left + B.Right) / 2, Chart->BottomAxis()->CalcXPosValue(I), 1) << "centred on its year";
      if (I == 1) {
        // its line lies on the bottom axis, under the series' clipping
        EXPECT_EQ(B.Top, B.Bottom);
        EXPECT_TRUE(light(P->Pixels((B.Left + B.Right) / 2, B.Top - 2))) << "nothing above the zero level";
        continue;
      }
      const Integer Y = B.Top + (B.Bottom - B.Top) / 4;
      EXPECT_TRUE(near(P->Pixels((B.Left + B.Right) / 2, Y), histogram::BarColor, K.Tolerance)) << "filled";
      EXPECT_TRUE(light(P->Pixels(B.Left - 2, Y))) << "left of the bar";
      EXPECT_TRUE(light(P->Pixels(B.Right + 1, Y))) << "right of the bar";
    }

    S->Marks()->SetVisible(true);
    Picture = draw(K.Canvas());
    P = Picture->Canvas();
    for (Integer I = 0; I < 5; ++I) {
      SCOPED_TRACE(I);
      const TRect B = S->CalcBarBounds(I);
      const TSeriesMarkPosition* M = S->Marks()->Positions()->Get(I);
      ASSERT_NE(M, nullptr);
      EXPECT_LT(M->LeftTop.Y + M->Height, B.Top) << "the mark stands above its bar";
      const TColor Arrow = P->Pixels((B.Left + B.Right) / 2, B.Top - 3);
      if (K.Tolerance == 0)
        EXPECT_EQ(Arrow, clBlack) << "its arrow";
      else
        EXPECT_TRUE(dark(Arrow)) << "its smoothed arrow";
    }
  }
}

TEST_F(HistogramTest, AZeroCountIsALineInTheBarColour) {
  TBarSeries* S = histogram::addHistogram(Chart, Form, 2020, {3, 0, 5});
  auto* Canvas = new TRecordingCanvas(900, 600);
  draw(Canvas);
  const TRect B = S->CalcBarBounds(1);
  const QStringList Calls = Canvas->Calls;
  const qsizetype Move = Calls.indexOf(QStringLiteral("MoveTo(%1,%2)").arg(B.Left).arg(B.Top));
  ASSERT_GE(Move, 0) << Calls.join('\n').toStdString();
  EXPECT_EQ(Calls[Move + 1], QStringLiteral("LineTo(%1,%2)").arg(B.Right).arg(B.Top));
}

TEST_F(HistogramTest, FiftyYearsOfUprightLabelsStayWholeAndApart) {
  histogram::addHistogram(Chart, Form, 1975, histogram::fiftyYears());
  const QRegularExpression Year(QStringLiteral("^\\d{4}$"));
  for (Integer Width : {1000, 400}) {
    SCOPED_TRACE(Width);
    Chart->SetBounds(0, 0, Width, 600);
    auto* Canvas = new TLabelCanvas(Width, 600);
    draw(Canvas, TRect(0, 0, Width, 600));
    std::vector<TLabelCanvas::TLabel> Years;
    for (const auto& Label : Canvas->Labels)
      if (Year.match(Label.Text).hasMatch()) Years.push_back(Label);
    if (Width == 1000)
      EXPECT_EQ(Years.size(), 50u) << "every year";
    else
      EXPECT_LT(Years.size(), 50u) << "the overlap rule skips some";
    EXPECT_GT(Years.size(), 5u);
    const TRect Panel(0, 0, Width, 600);
    for (size_t I = 0; I < Years.size(); ++I) {
      const auto& A = Years[I];
      SCOPED_TRACE(A.Text.toStdString());
      EXPECT_EQ(A.Size, 8);
      EXPECT_EQ(A.Angle, 90);
      EXPECT_TRUE(A.Bounds.Left >= 0 && A.Bounds.Top >= 0 && A.Bounds.Right <= Width && A.Bounds.Bottom <= 600)
          << "inside the panel";
      if (I > 0) {
        TRect Common;
        EXPECT_FALSE(IntersectRect(Common, A.Bounds, Years[I - 1].Bounds)) << "apart from " << Years[I - 1].Text.toStdString();
      }
    }
  }
}

TEST_F(HistogramTest, BadDataAndEmptyChartsDrawSafely) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Name;
    std::vector<double> Values;
    TRect Bounds;
  } Cases[] = {{"no points", {}, TRect(0, 0, 900, 600)},
               {"one point", {4}, TRect(0, 0, 900, 600)},
               {"all zero", {0, 0, 0}, TRect(0, 0, 900, 600)},
               {"not finite", {1, NaN, Inf, -Inf, 2}, TRect(0, 0, 900, 600)},
               {"no room", {1, 2}, TRect(0, 0, 0, 0)}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto* S = new TBarSeries(Form);
    for (double V : K.Values) S->Add(V);
    Chart->AddSeries(S);
    Chart->SetBounds(0, 0, K.Bounds.Width(), K.Bounds.Height());
    draw(new TTeeCanvas3D(), TRect(0, 0, std::max(1, K.Bounds.Width()), std::max(1, K.Bounds.Height())));
    S->Free();
  }
}

TEST_F(HistogramTest, FreedSeriesLeaveAnEmptyChartThatStillDraws) {
  TBarSeries* S = histogram::addHistogram(Chart, Form, 2020, {3, 0, 5});
  S->Free();
  EXPECT_EQ(Chart->SeriesCount(), 0) << "freeing the series takes it out";
  histogram::addHistogram(Chart, Form, 2020, {1});
  Chart->RemoveAllSeries();
  std::unique_ptr<TBitmap> Picture = draw(new TTeeCanvas3D());
  EXPECT_EQ(Picture->Width(), 900);
  EXPECT_TRUE(light(Picture->Canvas()->Pixels(450, 300)));
}

}  // namespace
