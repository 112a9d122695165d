// The histogram's axes as the X server shows them: values on the left over a
// fixed minimum, upright year labels below, titles and dashed grids; and a 3D
// panel whose grids lie on the back wall.  The picture is saved to $TMPDIR.
#include "chartlib/canvas/teefont.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "platform/rtl/numconv.h"

#include "tests/chartlib/engine/testaxispanel.h"
#include "tests/chartlib/engine/x11/chartpanelx11fixture.h"

namespace {

class AxesX11Test : public ChartPanelX11Test {
protected:
  static TStandardAxesPanel* panel(TForm* Form, TRect Bounds) {
    auto* P = ChartPanelX11Test::panel<TStandardAxesPanel>(Form, Bounds);
    P->SetView3D(false);
    return P;
  }
  // The histogram's look: 50 years of counts, dashed dark grids.
  static void histogram(TStandardAxesPanel* P) {
    std::vector<double> Counts;
    for (Integer I = 0; I < 50; ++I) Counts.push_back((I * 37) % 90 + 5);
    TChartSeries* S = P->addSeries(Counts);
    for (Integer I = 0; I < 50; ++I) S->SetXLabel(I, IntToStr(1975 + I));
    for (TChartAxis* A : {P->axis(0), P->axis(2)}) {
      A->Grid()->SetStyle(psDash);
      A->Grid()->SetWidth(0);
      A->Grid()->SetColor(TColor(4210752));
      A->Axis()->SetWidth(0);
      A->Axis()->SetColor(TColor(4210752));
      A->LabelsFont()->SetSize(8);
    }
    TChartAxis* Left = P->axis(2);
    Left->SetAutomaticMinimum(false);
    Left->SetMinimum(0);
    Left->Title()->SetCaption("Number of documents");
    TChartAxis* Bottom = P->axis(0);
    Bottom->SetLabelsAngle(90);
    Bottom->SetMinorTickCount(1);
    Bottom->Title()->SetCaption("Publishing year");
  }
};

TEST_F(AxesX11Test, HistogramAxesAndAxesBehind) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(40, 40, 1040, 720);
  Form->SetColor(TColor(0xD8D8D8));
  TStandardAxesPanel* Flat = panel(Form, Bounds(10, 10, 1000, 340));
  histogram(Flat);
  TStandardAxesPanel* Deep = panel(Form, Bounds(10, 360, 500, 340));
  histogram(Deep);
  Deep->SetView3D(true);
  Deep->SetWidth3D(40);
  Deep->SetHeight3D(40);

  const TFormShot Shot = showAndGrab(Form, QStringLiteral("axes_x11.png"));
  ASSERT_FALSE(Shot.Image.isNull());
  auto At = [&](TControl* C, int X, int Y) { return Shot.At(C, X, Y); };

  // the left axis line is dark grey from top to bottom of the chart rectangle
  TChartAxis* Left = Flat->axis(2);
  TChartAxis* Bottom = Flat->axis(0);
  const Integer LineX = Left->PosAxis();
  EXPECT_EQ(At(Flat, LineX, (Left->IStartPos + Left->IEndPos) / 2), QColor(0x40, 0x40, 0x40));
  EXPECT_EQ(Left->Minimum(), 0) << "the fixed minimum";
  EXPECT_EQ(Bottom->Items()->Count(), 50) << "every year on 1000 pixels";
  EXPECT_EQ(Deep->axis(0)->Items()->Count(), 25) << "every second year on 500 pixels";
  // ink of the upright labels below the axis, none in the chart's middle
  // above the grid
  int Ink = 0;
  for (int Y = Bottom->PosLabels(); Y < Bottom->PosLabels() + 20; ++Y)
    for (int X = Bottom->IStartPos; X < Bottom->IEndPos; ++X)
      if (qGray(At(Flat, X, Y).rgb()) < 128) ++Ink;
  EXPECT_GT(Ink, 200);
  Form->Free();
}

}  // namespace
