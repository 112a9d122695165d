// The catalog's histogram as the X server shows it: a form whose 900 x 600
// client area holds the chart as the chart window stores it, fifty years of
// counts, drawn on the GDI+ canvas.  The pictures (histogram.png and the
// marks-shown histogram_marks.png) are written into the working folder.
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"

#include "tests/chartlib/chart/histogramchart.h"
#include "tests/chartlib/engine/x11/chartpanelx11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

namespace {

class HistogramX11Test : public ChartPanelX11Test {
protected:
  static void SetUpTestSuite() {
    ChartPanelX11Test::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  // What the window shows of the chart, as the chart window's "Save to
  // file" copies it; saved as FileName in the working folder.
  static QImage chartShot(TForm* Form, TChart* Chart, const QString& FileName) {
    using namespace x11test;
    QWidget* Top = widgetOf(Form);
    EXPECT_TRUE(waitHandled());
    const QImage Screen = serverShot(Top);
    const TPoint Origin = Chart->ClientToScreen({0, 0});
    const QImage Shot = Screen.copy(Origin.X - Top->geometry().x(), Origin.Y - Top->geometry().y(), Chart->Width(),
                                    Chart->Height());
    Shot.save(QDir::currentPath() + "/" + FileName);
    return Shot;
  }
  // Dark pixels (text) in R of Image.
  static int darkPixels(const QImage& Image, const TRect& R) {
    int Result = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (QColor(Image.pixel(X, Y)).lightness() < 100) ++Result;
    return Result;
  }
};

TEST_F(HistogramX11Test, FiftyYearsOnAForm) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(20, 20, 920, 640);
  auto* Chart = new TChart(Form);
  Chart->SetParent(Form);
  Chart->SetAlign(alClient);
  Chart->SetInternalCanvas(new TGDIPlusCanvas());
  histogram::storedLook(Chart);
  histogram::histogramAxes(Chart);
  TBarSeries* S = histogram::addHistogram(Chart, Form, 1975, histogram::fiftyYears());
  Form->Show();
  QWidget* Top = x11test::widgetOf(Form);
  ASSERT_TRUE(Top && x11test::waitUntil([&] { return Top->isVisible() && !x11test::serverShot(Top).isNull(); }));
  Form->SetClientWidth(900);
  Form->SetClientHeight(600);
  x11test::waitUntil([&] { return Chart->Width() == 900 && Chart->Height() == 600; });
  EXPECT_EQ(Chart->Width(), 900);
  EXPECT_EQ(Chart->Height(), 600);

  const QImage Shot = chartShot(Form, Chart, QStringLiteral("histogram.png"));
  ASSERT_FALSE(Shot.isNull());
  for (Integer I : {0, 24, 49}) {
    SCOPED_TRACE(I);
    const TRect B = S->CalcBarBounds(I);
    const QColor Fill(Shot.pixel((B.Left + B.Right) / 2, B.Top + 3));
    EXPECT_NEAR(Fill.red(), 47, 12);
    EXPECT_NEAR(Fill.green(), 79, 12);
    EXPECT_NEAR(Fill.blue(), 79, 12);
    const Integer X = (B.Left + B.Right) / 2;
    EXPECT_GT(darkPixels(Shot, TRect(X - 8, Chart->ChartRect.Bottom + 2, X + 8, Chart->ChartRect.Bottom + 45)), 10)
        << "its year below the axis";
  }

  for (Integer I = 0; I < Chart->SeriesCount(); ++I) Chart->Series(I)->Marks()->SetVisible(true);
  const QImage Marks = chartShot(Form, Chart, QStringLiteral("histogram_marks.png"));
  const TRect B = S->CalcBarBounds(49);
  EXPECT_LT(QColor(Marks.pixel((B.Left + B.Right) / 2, B.Top - 3)).lightness(), 160) << "the last bar's smoothed arrow";

  Form->SetClientWidth(700);
  ASSERT_TRUE(x11test::waitUntil([&] { return Chart->Width() == 700; }));
  const QImage Smaller = chartShot(Form, Chart, QStringLiteral("histogram_resized.png"));
  EXPECT_EQ(Smaller.width(), 700);
  const TRect Last = S->CalcBarBounds(49);
  EXPECT_LT(Last.Right, 700) << "redrawn at the new size";
  EXPECT_LT(QColor(Smaller.pixel((Last.Left + Last.Right) / 2, Last.Top + 3)).lightness(), 120);
  Form->Free();
}

// A wheel notch over the chart with the focus elsewhere on the form, by real
// X input: the chart zooms as its settings say (in, for a notch away from
// the user), and the focus stays.
TEST_F(HistogramX11Test, TheWheelZoomsTheChartUnderThePointer) {
  x11test::TXInput Input;
  ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
  auto* Form = new TForm(nullptr);
  Form->SetBounds(20, 20, 920, 640);
  auto* Focused = new TCustomControl(Form);
  Focused->SetParent(Form);
  Focused->SetAlign(alTop);
  Focused->SetHeight(30);
  Focused->SetTabStop(true);
  auto* Chart = new TChart(Form);
  Chart->SetParent(Form);
  Chart->SetAlign(alClient);
  Chart->SetInternalCanvas(new TGDIPlusCanvas());
  histogram::storedLook(Chart);
  histogram::histogramAxes(Chart);
  histogram::addHistogram(Chart, Form, 1975, histogram::fiftyYears());
  Chart->Zoom()->SetAllow(true);
  Chart->Zoom()->SetMouseWheel(pmwNormal);
  // The wheel pans by default; zooming is the settings' second choice.
  Chart->Panning()->SetMouseWheel(pmwNone);
  Form->Show();
  QWidget* Top = x11test::widgetOf(Form);
  x11test::waitShown(Top);
  test::Activate(Form);
  ASSERT_TRUE(x11test::waitActive(Form));
  Focused->SetFocus();
  const double Span = Chart->BottomAxis()->Maximum() - Chart->BottomAxis()->Minimum();
  const TPoint Middle = Chart->ClientToScreen({Chart->Width() / 2, Chart->Height() / 2});
  Input.MoveTo(Middle.X, Middle.Y);
  Input.Press(x11test::XWheelUp);
  Input.Release(x11test::XWheelUp);
  ASSERT_TRUE(x11test::waitUntil(
      [&] { return Chart->BottomAxis()->Maximum() - Chart->BottomAxis()->Minimum() < Span - 1e-9; }))
      << "the notch left the chart's span at " << Span;
  EXPECT_TRUE(Focused->Focused());
  EXPECT_FALSE(Chart->Focused());
  Form->Free();
}

}  // namespace
