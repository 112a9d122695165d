// The catalog's histogram end to end: a chart control set up as the chart
// window stores it, a bar series of one point per year, drawn whole into a
// bitmap through both canvases; and the upright year labels of fifty years.
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/engineunit.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/printers.h"

#include "tests/chartlib/chart/histogramchart.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/sourcepath.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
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

// The runs of rows with ink (lightness under 128) in the columns Left..Right
// of Image, as {first row, row count}: the labels of a vertical axis.
std::vector<std::pair<int, int>> inkRuns(const QImage& Image, int Left, int Right, int Top, int Bottom) {
  std::vector<std::pair<int, int>> Runs;
  bool InRun = false;
  for (int Y = std::max(Top, 0); Y < std::min(Bottom, Image.height()); ++Y) {
    bool Ink = false;
    for (int X = std::max(Left, 0); X < std::min(Right, Image.width()) && !Ink; ++X)
      Ink = QColor(Image.pixel(X, Y)).lightness() < 128;
    if (Ink && !InRun) Runs.push_back({Y, 0});
    if (Ink) ++Runs.back().second;
    InRun = Ink;
  }
  return Runs;
}

// The first page of the PDF file Path as a picture at Dpi (pdftoppm).
QImage pdfPage(const QString& Path, int Dpi) {
  const QString Prefix = Path + QStringLiteral("-page");
  QProcess Run;
  Run.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), Path,
             Prefix});
  if (!Run.waitForFinished(60000) || Run.exitCode() != 0) return {};
  return QImage(Prefix + QStringLiteral(".png"));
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

// The bars standing on the bottom of the chart rectangle, counted along the
// row just above it: runs of pixels in the bar colour.
Integer barsOnTheBottom(const QImage& Image, const TRect& ChartRect) {
  const int Row = ChartRect.Bottom - 2;
  Integer Bars = 0;
  bool InBar = false;
  if (Row < 0 || Row >= Image.height()) return 0;
  for (int X = std::max(ChartRect.Left, 0); X < std::min(ChartRect.Right, Image.width()); ++X) {
    const bool Bar = QColor(Image.pixel(X, Row)) == QColor(47, 79, 79);
    if (Bar && !InBar) ++Bars;
    InBar = Bar;
  }
  return Bars;
}

// Bad values and charts without values or room draw what they can: the
// bars of the finite values, and the value axis's labels beside them.
TEST_F(HistogramTest, BadDataAndEmptyChartsDrawSafely) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Name;
    std::vector<double> Values;
    TRect Bounds;
    Integer Bars;
    bool Labels;
  } Cases[] = {{"no points", {}, TRect(0, 0, 900, 600), 0, true},
               {"one point", {4}, TRect(0, 0, 900, 600), 1, true},
               {"all zero", {0, 0, 0}, TRect(0, 0, 900, 600), 0, true},
               {"not a number among values", {1, NaN, 2}, TRect(0, 0, 900, 600), 2, true},
               // the axis fits the finite values; the infinite ones draw no bar
               {"infinite", {1, Inf, -Inf, 2}, TRect(0, 0, 900, 600), 2, true},
               {"no room", {1, 2}, TRect(0, 0, 0, 0), 0, false}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto* S = new TBarSeries(Form);
    S->SetColor(histogram::BarColor);
    S->BarPen()->SetVisible(false);
    for (double V : K.Values) S->Add(V);
    Chart->AddSeries(S);
    Chart->SetBounds(0, 0, K.Bounds.Width(), K.Bounds.Height());
    const std::unique_ptr<TBitmap> Picture =
        draw(new TTeeCanvas3D(), TRect(0, 0, std::max(1, K.Bounds.Width()), std::max(1, K.Bounds.Height())));
    const QImage Image = Picture->Image();
    SaveForReview(Image, QStringLiteral("histogram-bad-data-%1.png").arg(QString(K.Name).replace(' ', '-')));
    const TRect R = Chart->ChartRect;
    EXPECT_EQ(barsOnTheBottom(Image, R), K.Bars);
    // the value axis's labels stand left of the axis, right of its title
    const auto Labels = inkRuns(Image, R.Left - 40, R.Left - 4, R.Top - 8, R.Bottom + 8);
    EXPECT_EQ(!Labels.empty(), K.Labels);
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

// The chart window prints the chart over a landscape page; at either printer
// resolution the page shows it as the screen does, stretched: the left
// axis's labels as many, and as high in proportion to the chart.
TEST_F(HistogramTest, APrintedPageShowsTheChartAsTheScreenDoesAtEitherResolution) {
  histogram::addHistogram(Chart, Form, 1975, histogram::fiftyYears());
  const std::unique_ptr<TBitmap> Screen = draw(new TGDIPlusCanvas());
  SaveForReview(Screen->Image(), QStringLiteral("histogram-screen.png"));
  const TRect R = Chart->ChartRect;
  const std::vector<std::pair<int, int>> ScreenLabels =
      inkRuns(Screen->Image(), R.Left - 30, R.Left - 6, R.Top - 8, R.Bottom + 8);
  ASSERT_GE(ScreenLabels.size(), 3u);
  const int ScreenHeight = ScreenLabels.front().second;

  QTemporaryDir Dir;
  std::unique_ptr<TPrinterBackend> Previous = Printer()->SetBackend(nullptr);
  const TScopeExit Restore([&Previous] {
    Printer()->SetBackend(std::move(Previous));
    Printer()->SetOrientation(poPortrait);
  });
  constexpr int PictureDpi = 96;  // a page about as large as the chart on the screen
  for (const int Dpi : {300, 600}) {
    SCOPED_TRACE(Dpi);
    const QString File = Dir.filePath(QStringLiteral("chart-%1.pdf").arg(Dpi));
    Printer()->SetBackend(MakePdfPrinterBackend(File, Dpi));
    Printer()->SetOrientation(poLandscape);
    constexpr Integer Inset = 10;  // the chart window's
    Printer()->BeginDoc();
    Chart->PrintPartial(TRect(Inset, Inset, Printer()->PageWidth() - Inset, Printer()->PageHeight() - Inset));
    Printer()->EndDoc();
    const QImage Page = pdfPage(File, PictureDpi);
    ASSERT_FALSE(Page.isNull()) << "pdftoppm (poppler-utils) turns the page into a picture";
    SaveForReview(Page, QStringLiteral("histogram-printed-%1dpi.png").arg(Dpi));
    const double SX = double(Page.width()) / 900, SY = double(Page.height()) / 600;
    const auto PageLabels = inkRuns(Page, int((R.Left - 30) * SX), int((R.Left - 6) * SX), int((R.Top - 8) * SY),
                                    int((R.Bottom + 8) * SY));
    EXPECT_EQ(PageLabels.size(), ScreenLabels.size()) << "as many labels as on the screen";
    ASSERT_FALSE(PageLabels.empty());
    EXPECT_NEAR(PageLabels.front().second / SY, ScreenHeight, ScreenHeight * 0.3) << "text scaled with the chart";
  }
}

// The smoothed histogram with its value marks, drawn straight into a
// bitmap as a shown chart's frame is, pixel for pixel as the pictures in
// tests/chartlib/data (their README says how they were drawn): making the
// frame cheaper must move no pixel.  As the chart window stores it (dashed
// value lines), and with solid one-pixel grid lines on both axes as the
// drawing benchmark has them.
TEST_F(HistogramTest, TheSmoothFrameWithMarksDrawsItsPixelsAsBefore) {
  const std::vector<Integer> Years = histogram::fiftyYears();
  TBarSeries* S = histogram::addHistogram(Chart, Form, 1975, std::vector<Integer>(Years.begin(), Years.begin() + 25));
  S->Marks()->SetVisible(true);
  constexpr Integer Width = 600, Height = 360;
  Chart->SetBounds(0, 0, Width, Height);
  Chart->SetInternalCanvas(new TGDIPlusCanvas());
  const struct {
    const char* Picture;
    bool SolidGrids;
  } Cases[] = {{"histogram-marks-smooth.png", false}, {"histogram-marks-smooth-solid-grids.png", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Picture);
    if (C.SolidGrids)
      for (TChartAxis* A : {Chart->LeftAxis(), Chart->BottomAxis()}) {
        A->Grid()->SetVisible(true);
        A->Grid()->SetStyle(psSolid);
        A->Grid()->SetWidth(1);
      }
    TBitmap Frame;
    Frame.SetSize(Width, Height);
    Chart->DrawUnbuffered(Frame.Canvas(), TRect(0, 0, Width, Height));
    const QImage Drawn = Frame.Image().convertToFormat(QImage::Format_RGB32);
    const QImage Expected = QImage(SourcePath(QStringLiteral("tests/chartlib/data/") + QLatin1String(C.Picture)))
                                .convertToFormat(QImage::Format_RGB32);
    int Moved = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        Moved += !Expected.valid(X, Y) || Drawn.pixel(X, Y) != Expected.pixel(X, Y);
    EXPECT_EQ(Moved, 0) << "pixels unlike the picture (" << Expected.width() << " x " << Expected.height() << ")";
    if (Moved) SaveForReview(Drawn, QLatin1String(C.Picture));
  }
}

}  // namespace
