// The draw cycle as the X server shows it: a flat panel of bars with framed
// value marks and black arrows, and every pointer style; a 3D panel with two
// series of bars in their z slots.  The picture is saved to $TMPDIR.
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriespointer.h"

#include "tests/chartlib/engine/testaxispanel.h"
#include "tests/chartlib/engine/x11/chartpanelx11fixture.h"

namespace {

// Bars from the left axis' minimum up to each value, in the series' depth
// slot; with a pointer, each point's symbol in the next style instead.
class TBarsForLooking : public TChartSeries {
  RTL_CLASS(TBarsForLooking, TChartSeries)
public:
  using TChartSeries::TChartSeries;
  void DrawValue(Integer ValueIndex) override {
    const Integer X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
    TCanvas3D* C = ParentChart()->Canvas();
    if (Pointer) {
      Pointer->DrawPointer(C, ParentChart()->View3D(), X, Y, 6, 6, GetValueColor(ValueIndex),
                           TSeriesPointerStyle(ValueIndex % 16));
      return;
    }
    const Integer Base = CalcYPosValue(GetVertAxis()->Minimum());
    C->Brush()->SetColor(GetValueColor(ValueIndex));
    C->Brush()->SetStyle(bsSolid);
    C->Pen()->SetColor(clBlack);
    if (ParentChart()->View3D())
      C->Cube(X - 8, X + 8, Y, Base, StartZ, EndZ, true, 0);
    else
      C->Rectangle(X - 8, Y, X + 8, Base);
  }
  // Marks stand off their points by the arrow's length, as bars place them.
  void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) override {
    Marks()->ApplyArrowLength(APosition);
    TChartSeries::DrawMark(ValueIndex, Text, APosition);
  }
  std::unique_ptr<TSeriesPointer> Pointer;
};

class SeriesCycleX11Test : public ChartPanelX11Test {};

TEST_F(SeriesCycleX11Test, MarksPointersAndDepthSlots) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(40, 40, 1040, 720);
  TTestAxisPanel* Flat = panel<TTestAxisPanel>(Form, Bounds(10, 10, 1000, 340));
  Flat->SetView3D(false);
  auto* Bars = new TBarsForLooking(Form);
  for (double V : {30, 45, 20, 60, 35, 50, 25, 55}) Bars->Add(V);
  Bars->SetSeriesColor(TColor(0x4F4F2F));
  TSeriesMarks* Marks = Bars->Marks();
  Marks->SetStyle(smsValue);
  Marks->SetVisible(true);
  Marks->Arrow()->SetColor(clBlack);
  Marks->Pen()->SetWidth(0);
  Marks->Font()->SetSize(7);
  Flat->AddSeries(Bars);
  auto* Symbols = new TBarsForLooking(Form);
  for (Integer I = 0; I < 16; ++I) Symbols->AddXY(I * 0.45, 5 + (I % 2) * 4);
  Symbols->Pointer = std::make_unique<TSeriesPointer>(Symbols);
  Symbols->SetSeriesColor(clRed);
  Flat->AddSeries(Symbols);

  TTestAxisPanel* Deep = panel<TTestAxisPanel>(Form, Bounds(10, 360, 1000, 340));
  Deep->SetView3D(true);
  Deep->SetChart3DPercent(30);
  for (TColor Color : {TColor(0x3030C0), TColor(0x30A030)}) {
    auto* S = new TBarsForLooking(Form);
    for (double V : {20, 40, 30, 50}) S->Add(V);
    S->SetSeriesColor(Color);
    Deep->AddSeries(S);
  }

  const TFormShot Shot = showAndGrab(Form, QStringLiteral("seriescycle_x11.png"));
  ASSERT_FALSE(Shot.Image.isNull());
  // the mark of the fifth bar: its arrow rises in black from the bar's top
  // to a light yellow frame
  const Integer X = Bars->CalcXPos(4), Y = Bars->CalcYPos(4);
  EXPECT_EQ(Shot.At(Flat, X, Y - 3), QColor(Qt::black)) << "the arrow";
  const TSeriesMarkPosition* P = Marks->Positions()->Get(4);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(Shot.At(Flat, P->LeftTop.X + 3, P->LeftTop.Y + P->Height / 2), QColor(0xFF, 0xFF, 0xE1)) << "the frame";
  // the back series of the 3D panel lies deeper than the front one
  EXPECT_GT(Deep->Series(0)->StartZ, Deep->Series(1)->StartZ);
  Form->Free();
}

}  // namespace
