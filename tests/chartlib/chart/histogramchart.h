// The catalog's histogram chart as its chart window stores it and its
// statistics window fills it: the stored look (flat, palette 13, gradients,
// Verdana), the histogram's axes and a bar series of one point per year.
#pragma once

#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/teezoom.h"
#include "platform/rtl/numconv.h"

#include <vector>

namespace histogram {

// The colours the stored chart and the statistics window name.
inline constexpr TColor LightGray = TColor(15395562);  // 234, 234, 234
inline constexpr TColor AxisGray = TColor(4210752);    // 64, 64, 64
inline constexpr TColor GridGray = TColor(11119017);   // 169, 169, 169
inline constexpr TColor BarColor = TColor(5197615);    // 47, 79, 79

inline void verdana(TTeeFont* Font) { Font->SetName(QStringLiteral("Verdana")); }

// The chart as the chart window's form stores it.
inline void storedLook(TChart* C) {
  C->SetColorPaletteIndex(13);
  C->SetView3D(false);
  C->SetView3DWalls(false);
  C->SetChart3DPercent(10);
  C->View3DOptions()->SetPerspective(10);
  C->SetMarginTop(3);
  C->SetMarginBottom(6);
  C->SetColor(clWhite);
  C->Gradient()->SetVisible(true);
  C->Gradient()->SetStartColor(LightGray);
  C->Gradient()->SetMidColor(LightGray);
  C->Gradient()->SetEndColor(clWhite);
  C->SetBevelOuter(bvNone);
  C->Shadow()->SetVisible(false);
  C->LeftWall()->SetColor(clWhite);
  C->RightWall()->SetColor(clWhite);
  TChartBackWall* Back = C->BackWall();
  Back->SetTransparent(false);
  Back->Gradient()->SetVisible(true);
  Back->Gradient()->SetStartColor(LightGray);
  Back->Gradient()->SetEndColor(clWhite);
  TChartLegend* L = C->Legend();
  L->SetBevelWidth(1);
  L->DividingLines()->SetVisible(false);
  L->Pen()->SetVisible(false);
  L->Shadow()->SetVisible(false);
  verdana(L->Font());
  C->Title()->Clear();
  verdana(C->Title()->Font());
  for (Integer I = 0; I < C->Axes()->Count(); ++I) {
    TChartAxis* A = C->Axes()->Items(I);
    A->Axis()->SetColor(AxisGray);
    A->Grid()->SetColor(A == C->TopAxis() ? clBlack : GridGray);
    A->TicksInner()->SetColor(GridGray);
    verdana(A->LabelsFont());
    verdana(A->Title()->Font());
  }
  for (TChartAxis* A : {C->BottomAxis(), C->LeftAxis()}) {
    A->Axis()->SetWidth(0);
    A->Ticks()->SetWidth(0);
    A->Grid()->SetStyle(psDash);
    A->Grid()->SetWidth(0);
  }
  C->BottomAxis()->SetTitleSize(1);
  // as a stored form leaves it: only the maximum automatic
  C->LeftAxis()->SetAutomatic(false);
  C->LeftAxis()->SetAutomaticMaximum(true);
  C->LeftAxis()->SetMinimum(0);
  C->Zoom()->Pen()->SetWidth(1);
}

// The statistics window's set-up of the chart before the series.
inline void histogramAxes(TChart* C) {
  C->Legend()->SetVisible(false);
  TChartAxis* B = C->BottomAxis();
  B->SetMinorTickCount(1);
  B->SetLabelsAngle(90);
  B->LabelsFont()->SetSize(8);
  B->Grid()->SetVisible(false);
  B->Title()->SetCaption(QStringLiteral("Publishing year"));
  C->LeftAxis()->Title()->SetCaption(QStringLiteral("Number of documents"));
  C->LeftAxis()->Title()->Margins()->SetTop(2);
  C->SetMarginLeft(1);
}

// The histogram's series, owned by Owner, with one point per year from
// FirstYear, given the chart.
inline TBarSeries* addHistogram(TChart* C, TComponent* Owner, Integer FirstYear, const std::vector<Integer>& Counts) {
  auto* S = new TBarSeries(Owner);
  TSeriesMarks* M = S->Marks();
  M->SetStyle(smsValue);
  M->Arrow()->SetColor(clBlack);
  M->Frame()->SetWidth(0);
  M->Font()->SetSize(7);
  M->SetVisible(false);
  S->BarPen()->SetWidth(0);
  S->BarBrush()->SetStyle(bsSolid);
  C->AddSeries(S);
  for (size_t I = 0; I < Counts.size(); ++I)
    S->AddXY(double(I), Counts[I], IntToStr(FirstYear + Integer(I)), BarColor);
  return S;
}

// Fifty years of counts, 1975 to 2024, rising and falling.
inline std::vector<Integer> fiftyYears() {
  std::vector<Integer> Counts;
  for (Integer I = 0; I < 50; ++I) Counts.push_back(3 + (I * 7) % 23 + I / 3);
  return Counts;
}

}  // namespace histogram
