// A function series and point pictures as the X server shows them: one form
// with two charts.  The left one holds nine source bars and, as bars too, the
// average of every three of them with its value marks (functions.png); the
// right one a series whose points carry pictures, drawn under their axis
// labels and as their legend symbols (pointpictures.png).  Both pictures are
// written into the working folder.
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/functions.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriessource.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/x11/chartpanelx11fixture.h"

namespace {

class FunctionsX11Test : public ChartPanelX11Test {
protected:
  static void SetUpTestSuite() {
    ChartPanelX11Test::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  static TChart* chart(TForm* Form, TRect Bounds) {
    auto* Chart = new TChart(Form);
    Chart->SetParent(Form);
    Chart->SetBoundsRect(Bounds);
    Chart->SetInternalCanvas(new TGDIPlusCanvas());
    Chart->SetView3D(false);
    return Chart;
  }
  // Chart as the server shows it, saved as FileName in the working folder.
  static QImage chartShot(const TFormShot& Shot, TChart* Chart, const QString& FileName) {
    const QImage Result =
        Shot.Image.copy(Shot.Offset.x() + Chart->Left(), Shot.Offset.y() + Chart->Top(), Chart->Width(), Chart->Height());
    Result.save(QDir::currentPath() + "/" + FileName);
    return Result;
  }
  // Pixels of exactly Color in Image.
  static int pixelsOf(const QImage& Image, TColor Color) {
    const QColor Wanted = x11test::qtColor(Color);
    int Result = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        if (QColor(Image.pixel(X, Y)) == Wanted) ++Result;
    return Result;
  }
};

TEST_F(FunctionsX11Test, AveragesAsBarsAndPointPictures) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(20, 20, 1260, 520);
  TChart* Left = chart(Form, Bounds(10, 10, 600, 480));
  auto* Source = new TBarSeries(Form);
  for (double V : {10, 20, 30, 40, 50, 60, 70, 80, 90}) Source->Add(V);
  Source->SetSeriesColor(TColor(0x808080));
  Left->AddSeries(Source);
  auto* Average = new TBarSeries(Form);
  Average->SetSeriesColor(TColor(0x2020C0));
  Average->Marks()->SetStyle(smsValue);
  Average->Marks()->SetVisible(true);
  Left->AddSeries(Average);
  auto* F = new TAverageTeeFunction(Form);
  F->SetPeriodValue(3);
  Average->SetFunction(F);
  Average->DataSources()->Add(Source);

  TChart* Right = chart(Form, Bounds(640, 10, 600, 480));
  auto* Pictured = new TBarSeries(Form);
  const TColor Colors[] = {clLime, clFuchsia, clAqua};
  const char* Names[] = {"one", "two", "three"};
  for (Integer I = 0; I < 3; ++I) {
    Pictured->Add(20 + 10 * I, Names[I]);
    TBitmap B;
    B.SetSize(16, 12);
    B.Canvas()->Brush()->SetColor(Colors[I]);
    B.Canvas()->FillRect(TRect(0, 0, 16, 12));
    B.Canvas()->Brush()->SetColor(clBlack);
    B.Canvas()->FillRect(TRect(0, 0, 16, 3));  // a dark top edge: upright
    Pictured->Pictures()->Put(I, TTeePictureList::FromGraphic(&B));
  }
  Right->AddSeries(Pictured);

  ASSERT_EQ(Average->Count(), 3);
  EXPECT_EQ(Average->YValue(0), 20);
  EXPECT_EQ(Average->YValue(1), 50);
  EXPECT_EQ(Average->YValue(2), 80);

  const TFormShot Shot = showAndGrab(Form, QStringLiteral("functions_form.png"));
  ASSERT_FALSE(Shot.Image.isNull());
  const QImage Functions = chartShot(Shot, Left, QStringLiteral("functions.png"));
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    const TRect B = Average->CalcBarBounds(I);
    EXPECT_EQ(B.Top, Average->CalcYPosValue(Average->YValue(I))) << "the bar ends at its average";
    const QColor Fill(Functions.pixel((B.Left + B.Right) / 2, B.Top + 3));
    EXPECT_NEAR(Fill.red(), 0xC0, 12);
    EXPECT_NEAR(Fill.blue(), 0x20, 12);
  }

  const QImage Pictures = chartShot(Shot, Right, QStringLiteral("pointpictures.png"));
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(Names[I]);
    // 16 x 12 less the dark edge under the label, and the legend symbol
    EXPECT_GT(pixelsOf(Pictures, Colors[I]), 16 * 9) << "under the label and in the legend";
  }
  Form->Free();
}

}  // namespace
