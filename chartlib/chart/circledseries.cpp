/*
 * Lays out a circle inside the chart rectangle and converts between angles and pixels for series
 * drawn in it. On a drawing, DoBeforeDrawValues starts from the chart rectangle, makes room for
 * marks or borrows a sibling's rectangle, corrects it for the screen's pixel shape and ends with
 * the centre and radii that AngleToPos, PointToAngle and PointToRadius read. NormaliseCircleRect
 * has to run before ComputeRadii, which needs the centre and size it stores. An active series may
 * also hold a copy of the chart's 3D view, which it gives back when hidden, moved or destroyed.
 */
#include "chartlib/chart/circledseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/chart/circularframe.h"
#include "chartlib/canvas/teegradient.h"
#include "platform/rtl/scopeexit.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/metrics.h"

#include <cmath>
#include <numbers>

namespace {
// A circle background in this colour follows the chart.
constexpr TColor AutomaticColor = TColor(0x20000000);
constexpr TColor EffectColor = TColor(0xA0A0A0);
constexpr Integer EffectSize = 3;
// The smallest side of a circle rectangle.
constexpr Integer MinCircleSide = 4;
constexpr TColor rgb(int R, int G, int B) { return TColor(R | G << 8 | B << 16); }
}  // namespace

TCircledSeries::TCircledSeries(TComponent* AOwner)
    : TChartSeries(AOwner),
      FCircleBrush(std::make_unique<TTeeBrush>(TNotifyEvent(this, &TCircledSeries::shapeChanged))),
      FEmboss(std::make_unique<TTeeEmboss>(TNotifyEvent(this, &TCircledSeries::shapeChanged))),
      FShadow(std::make_unique<TTeeShadow>(TNotifyEvent(this, &TCircledSeries::shapeChanged))) {
  CalcVisiblePoints = false;
  XValues()->SetName(QStringLiteral("Angle"));
  FCircleBrush->InitColor(AutomaticColor);
  FEmboss->InitDefaults(FEmboss->Visible(), EffectColor, EffectSize);
  FShadow->InitDefaults(FShadow->Visible(), EffectColor, EffectSize);
}

// Defined here, where the types behind the unique_ptr members are complete; the header declares
// them forward.
TCircledSeries::~TCircledSeries() = default;

void TCircledSeries::BeforeDestruction() {
  // Runs ahead of the base class' teardown, while FParent can still lead to the chart whose view
  // is put back.
  SaveOrRestoreView3D(/*Save=*/false);
  TChartSeries::BeforeDestruction();
}

void TCircledSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Circled", &TCircledSeries::Circled, &TCircledSeries::SetCircled).Default(true);
  Props.Add("CustomXRadius", &TCircledSeries::CustomXRadius, &TCircledSeries::SetCustomXRadius).Default(0);
  Props.Add("CustomYRadius", &TCircledSeries::CustomYRadius, &TCircledSeries::SetCustomYRadius).Default(0);
  Props.Add("Emboss", &TCircledSeries::Emboss, &TCircledSeries::SetEmboss);
  // HasFrame tests the pointer without calling Frame(), so asking whether to stream a frame does
  // not make one.
  Props.Add("Frame", &TCircledSeries::Frame, &TCircledSeries::SetFrame).Stored(&TCircledSeries::HasFrame);
  Props.Add("Shadow", &TCircledSeries::Shadow, &TCircledSeries::SetShadow);
  Props.Add("UniqueCustomRadius", &TCircledSeries::UniqueCustomRadius, &TCircledSeries::SetUniqueCustomRadius)
      .Default(true);
}

// ---------------------------------------------------------------------------
// the chart's 3D view

bool TCircledSeries::canKeepView3D() const {
  // A chart that is being destroyed is left alone, and a canvas with full rotation keeps its own
  // view, so nothing is saved or restored there.
  return FParent && FParent->View3DOptions() && !FParent->ComponentState().Contains(csDestroying) &&
         !FParent->Canvas()->SupportsFullRotation();
}

void TCircledSeries::SaveOrRestoreView3D(bool Save) {
  if (Save) {
    // A second save is ignored while a copy is held. Otherwise the view set by SetPreferredView3D
    // would replace the chart's own in the copy, as SetActive and SetParentChart can both ask for
    // a save.
    if (IBack3D || !canKeepView3D()) return;
    IBack3D = std::make_unique<TView3DOptions>(nullptr);
    IBack3D->Assign(FParent->View3DOptions());
    SetPreferredView3D();
    return;
  }
  if (IBack3D && canKeepView3D()) FParent->View3DOptions()->Assign(IBack3D.get());
  // The copy is dropped even when it could not be written back, so that a later save starts
  // afresh.
  IBack3D.reset();
}

void TCircledSeries::SetActive(bool Value) {
  TChartSeries::SetActive(Value);
  // Active() is read after the base class has handled the change, so the state really reached
  // decides between saving and restoring.
  SaveOrRestoreView3D(/*Save=*/Active());
}

void TCircledSeries::SetParentChart(TCustomAxisPanel* Value) {
  // Has to precede the base call: restoring writes through FParent, which must still be the old
  // chart.
  if (FParent && FParent != Value) SaveOrRestoreView3D(/*Save=*/false);
  TChartSeries::SetParentChart(Value);
  if (FParent && Active()) SaveOrRestoreView3D(/*Save=*/true);
}

void TCircledSeries::AssignVisualFormat(TChartSeries* Source) {
  if (auto* S = dynamic_cast<TCircledSeries*>(Source)) {
    FCircled = S->FCircled;
    // Goes through the setter so that IRotDegree follows. The radii below are written to their
    // fields, because their setters would also pass them on to the kin series of this chart.
    SetRotationAngle(S->FRotationAngle);
    FCustomXRadius = S->FCustomXRadius;
    FCustomYRadius = S->FCustomYRadius;
    FCircleBrush->Assign(S->FCircleBrush.get());
    FEmboss->Assign(S->FEmboss.get());
    FShadow->Assign(S->FShadow.get());
    // A source without a frame passes nullptr here, which frees this series' frame too.
    SetFrame(S->FFrame.get());
    FUniqueCustomRadius = S->FUniqueCustomRadius;
  }
  TChartSeries::AssignVisualFormat(Source);
}

// ---------------------------------------------------------------------------
// properties

TColor TCircledSeries::CircleBackColor() const { return FCircleBrush->Color(); }
void TCircledSeries::SetCircleBackColor(TColor Value) { FCircleBrush->SetColor(Value); }
void TCircledSeries::SetEmboss(TTeeEmboss* Value) { FEmboss->Assign(Value); }
void TCircledSeries::SetShadow(TTeeShadow* Value) { FShadow->Assign(Value); }

TCircularFrame* TCircledSeries::Frame() {
  if (FFrame) return FFrame.get();
  FFrame = std::make_unique<TCircularFrame>();
  FFrame->DefaultCircled = true;
  FFrame->SetCircled(true);
  FFrame->SetParentChart(FParent);
  // Automatic repainting is off while the new frame gets its width, visibility and colours; the
  // scope exit puts back the chart's earlier setting, whatever it was.
  const bool Repaints = FParent && FParent->AutoRepaint();
  if (FParent) FParent->SetAutoRepaint(false);
  const TScopeExit Back([&] {
    if (FParent) FParent->SetAutoRepaint(Repaints);
  });
  constexpr Integer FrameWidth = 4;
  FFrame->SetWidth(FrameWidth);
  FFrame->DefaultVisible = false;
  FFrame->SetVisible(false);
  struct TBandColors {
    TFrameBrush* Band;
    TColor Start, Middle, End;
  };
  const TBandColors Bands[] = {
      {FFrame->OuterBrush(), clSilver, clWhite, rgb(64, 64, 64)},
      {FFrame->MiddleBrush(), clGray, clWhite, rgb(130, 130, 130)},
      {FFrame->InnerBrush(), rgb(64, 64, 64), clWhite, clGray},
  };
  for (const TBandColors& B : Bands) {
    B.Band->Gradient()->SetStartColor(B.Start);
    B.Band->Gradient()->SetMidColor(B.Middle);
    B.Band->Gradient()->SetEndColor(B.End);
  }
  return FFrame.get();
}

void TCircledSeries::SetFrame(TCircularFrame* Value) {
  if (!Value) {
    FFrame.reset();
    return;
  }
  Frame()->Assign(Value);
}

void TCircledSeries::DrawCircleFrame() {
  if (!FFrame || !FParent || FParent->View3D() || !FFrame->Visible()) return;
  FShadow->SetVisible(false);
  FFrame->SetParentChart(FParent);
  FFrame->Draw(FCircleRect);
  // The frame's width is a percentage of the smaller side. With width 4, a circle of 200 by 200
  // gives By = 8, and without custom radii the circle inside keeps a radius of 92. The frame is
  // drawn first because it needs the outer rectangle.
  const Integer By = Integer(Round(FFrame->CalcWidth(FCircleRect)));
  SetCircleRect(TRect(FCircleRect.Left + By, FCircleRect.Top + By, FCircleRect.Right - By, FCircleRect.Bottom - By));
}

void TCircledSeries::SetRotationAngle(Integer Value) {
  SetIntegerProperty(FRotationAngle, Value % 360);
  // The angle conversions read this radian copy, not FRotationAngle, so the two must change
  // together. A Value of 450 is stored as 90 degrees and gives pi / 2 here.
  IRotDegree = FRotationAngle * DegToRad;
}

// A derived series reaches siblings of its base classes, but they do not reach it. The series
// itself is among the visited ones when it is in the chart's list. Without a chart nothing is
// visited, which is why the setters change their own field first.
template <class F>
void TCircledSeries::forEachKin(F Each) {
  if (!FParent) return;
  for (TChartSeries* S : *FParent->SeriesList())
    if (ClassType()->InheritsFrom(S->ClassType()))
      if (auto* C = dynamic_cast<TCircledSeries*>(S)) Each(C);
}

void TCircledSeries::SetCustomXRadius(Integer Value) {
  Value = TeeLimitPixels(Value);
  SetIntegerProperty(FCustomXRadius, Value);
  // Writes the fields directly: the setter would spread the value again and, since this series is
  // its own kin, call itself without end. The captured Value is already limited to the pixel
  // range.
  if (FUniqueCustomRadius) forEachKin([Value](TCircledSeries* S) { S->FCustomXRadius = Value; });
}

void TCircledSeries::SetCustomYRadius(Integer Value) {
  Value = TeeLimitPixels(Value);
  SetIntegerProperty(FCustomYRadius, Value);
  if (FUniqueCustomRadius) forEachKin([Value](TCircledSeries* S) { S->FCustomYRadius = Value; });
}

void TCircledSeries::SetUniqueCustomRadius(bool Value) {
  SetBooleanProperty(FUniqueCustomRadius, Value);
  // Spreads the flag in both directions, on and off. Radii that differ stay as they are until the
  // next custom radius is set.
  forEachKin([Value](TCircledSeries* S) { S->FUniqueCustomRadius = Value; });
}

// A series being loaded keeps the radii it was stored with.
void TCircledSeries::SetCircled(bool Value) {
  SetBooleanProperty(FCircled, Value);
  forEachKin([Value](TCircledSeries* S) {
    S->FCircled = Value;
    // Leaves the lambda for this one series; the loop goes on with the next kin.
    if (S->ComponentState().Contains(csLoading)) return;
    // Zero means no custom radius, so ComputeRadii takes the size from the circle rectangle again.
    S->FCustomXRadius = 0;
    S->FCustomYRadius = 0;
  });
}

void TCircledSeries::SetCircleRect(const TRect& Value) {
  FCircleRect = Value;
  NormaliseCircleRect();
  ComputeRadii();
}

// ---------------------------------------------------------------------------
// geometry

void TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius, Integer& X, Integer& Y) const {
  // With RotationAngle 90, Angle 0 and both radii 100, the cosine is 0 and the sine 1, so the
  // point lies 100 pixels straight above the centre.
  X = FCircleXCenter + Integer(Round(AXRadius * std::cos(IRotDegree + Angle)));
  // Screen Y grows downwards, so the sine is subtracted to make angles run counter-clockwise.
  Y = FCircleYCenter - Integer(Round(AYRadius * std::sin(IRotDegree + Angle)));
}

void TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius, float& X, float& Y) const {
  X = float(FCircleXCenter + AXRadius * std::cos(IRotDegree + Angle));
  Y = float(FCircleYCenter - AYRadius * std::sin(IRotDegree + Angle));
}

double TCircledSeries::PointToAngle(Integer X, Integer Y) const {
  double Result;
  // Points on the vertical line through the centre are settled without the radii; the centre
  // itself counts as straight up.
  if (X == FCircleXCenter)
    Result = Y > FCircleYCenter ? -std::numbers::pi / 2 : std::numbers::pi / 2;
  else if (FXRadius == 0 || FYRadius == 0)
    Result = 0;
  else
    Result = std::atan2(double(FCircleYCenter - Y) / FYRadius, double(X - FCircleXCenter) / FXRadius);
  // Moves the lower half from negative angles to pi..2 pi before the rotation comes off. With
  // RotationAngle 90, a point right of the centre gives 0 - pi / 2, which the second correction
  // turns into 3 pi / 2.
  if (Result < 0) Result += TwoPi;
  Result -= IRotDegree;
  if (Result < 0) Result += TwoPi;
  return Result;
}

double TCircledSeries::PointToRadius(Integer X, Integer Y) {
  TChartAxis* Axis = GetVertAxis();
  const double Range = Axis->Maximum() - Axis->Minimum();
  if (Range == 0 || FXRadius == 0 || FYRadius == 0) return 0;
  // Scales pixels to axis units in both directions, so an ellipse measures like a circle. With an
  // axis from 10 to 60 and radii of 100, a point 60 right and 80 below gives 30 and 40, hence 50 +
  // 10 = 60, the maximum at the rim.
  const double DX = (X - FCircleXCenter) * Range / FXRadius, DY = (Y - FCircleYCenter) * Range / FYRadius;
  return std::hypot(DX, DY) + Axis->Minimum();
}

void TCircledSeries::NormaliseCircleRect() {
  TRect& R = FCircleRect;
  // Even sides put the centre on a whole pixel, so that SetRadii can rebuild the same rectangle
  // from centre and radii. A side of 101 becomes 100; a side of 3 becomes 2 and then 4.
  if (R.Width() % 2 != 0) --R.Right;
  if (R.Height() % 2 != 0) --R.Bottom;
  if (R.Width() < MinCircleSide) R.Right = R.Left + MinCircleSide;
  if (R.Height() < MinCircleSide) R.Bottom = R.Top + MinCircleSide;
  FCircleWidth = R.Width();
  FCircleHeight = R.Height();
  FCircleXCenter = (R.Left + R.Right) / 2;
  FCircleYCenter = (R.Top + R.Bottom) / 2;
}

void TCircledSeries::ComputeRadii() {
  // The two directions are decided separately, so one custom radius can go with one taken from the
  // rectangle.
  if (FCustomXRadius != 0) {
    FXRadius = FCustomXRadius;
    FCircleWidth = 2 * FCustomXRadius;
  } else {
    FXRadius = FCircleWidth / 2;
  }
  if (FCustomYRadius != 0) {
    FYRadius = FCustomYRadius;
    FCircleHeight = 2 * FCustomYRadius;
  } else {
    FYRadius = FCircleHeight / 2;
  }
  // Rebuilds the rectangle about the centre, so custom radii also replace the sides that the
  // layout gave.
  SetRadii(FXRadius, FYRadius);
}

void TCircledSeries::SetRadii(Integer AXRadius, Integer AYRadius) {
  FXRadius = AXRadius;
  FYRadius = AYRadius;
  FCircleRect = TRect(FCircleXCenter - FXRadius, FCircleYCenter - FYRadius, FCircleXCenter + FXRadius,
                      FCircleYCenter + FYRadius);
}

// Offscreen and virtual displays report 0 millimetres; a ratio of 1 keeps
// the circle as the pixels give it.
void TCircledSeries::AdjustScreenRatio(TCanvas3D* ACanvas, Integer AXRadius, Integer AYRadius, TRect& R,
                                       bool IsPrint) {
  double Ratio = 1;
  if (!IsPrint) {
    const gdi::HDC DC = ACanvas->Handle();
    const int Width = gdi::GetDeviceCaps(DC, gdi::HORZRES), Height = gdi::GetDeviceCaps(DC, gdi::VERTRES);
    const int WidthMM = gdi::GetDeviceCaps(DC, gdi::HORZSIZE), HeightMM = gdi::GetDeviceCaps(DC, gdi::VERTSIZE);
    if (Width > 0 && Height > 0 && WidthMM > 0 && HeightMM > 0)
      Ratio = (double(Width) / Height) / (double(WidthMM) / HeightMM);
  }
  // Ratio compares the horizontal pixel density with the vertical one, and YR is the vertical
  // radius in horizontal pixels. With Ratio 1 and radii 150 and 100, the left and right sides move
  // in by 50. With Ratio 2 and both radii 100, XR is 50 and the top and bottom move in by 50,
  // leaving 200 by 100 pixels.
  const Integer YR = Integer(Round(AYRadius * Ratio));
  if (YR < AXRadius) {
    R.Left += AXRadius - YR;
    R.Right -= AXRadius - YR;
  } else {
    const Integer XR = Integer(Round(AXRadius / Ratio));
    R.Top += AYRadius - XR;
    R.Bottom -= AYRadius - XR;
  }
}

TColor TCircledSeries::EffectiveCircleBackColor() {
  TColor Result = CircleBackColor();
  // A colour set by hand returns here, before the printing test, so white on paper replaces just
  // the automatic colour.
  if (Result != AutomaticColor || !FParent) return Result;
  if (FParent->Printing()) return clWhite;
  if (auto* Chart = dynamic_cast<TCustomChart*>(FParent); Chart && !Chart->BackWall()->Transparent())
    Result = Chart->BackWall()->Color();
  // A back wall that itself has the automatic colour falls through to the chart's background.
  return Result == AutomaticColor ? FParent->GetBackColor() : Result;
}

void TCircledSeries::PrepareLineStyle(Integer, TColor& BackColor, TBrushStyle&) {
  BackColor = EffectiveCircleBackColor();
}

// ---------------------------------------------------------------------------
// layout

void TCircledSeries::shrinkForMarks() {
  TSeriesMarks* M = Marks();
  Integer Room = M->Callout()->Length();
  if (M->Pen()->Visible()) Room += 2 * M->Pen()->Width();
  TCanvas3D* C = FParent->Canvas();
  // The marks' font has to be on the canvas before the text is measured below.
  FParent->AssignFontToCanvas(M->Font());
  const Integer TextRoom = C->TextHeight(QStringLiteral(" "));
  const Integer WideRoom = MaxMarkWidth() + C->TextWidth(QStringLiteral("W"));
  // With a callout length of 8 and a visible pen 1 wide, Room is 10. A text height of 13 then
  // moves the top and bottom in by 23 each.
  FCircleRect.Top += Room + TextRoom;
  FCircleRect.Bottom -= Room + TextRoom;
  FCircleRect.Left += WideRoom + Room;
  FCircleRect.Right -= WideRoom + Room;
  // Marks larger than the rectangle turn it inside out; this brings it back to the smallest side
  // and renews the centre.
  NormaliseCircleRect();
}

void TCircledSeries::ShareCircleRect() {
  if (!FParent) return;
  const Integer Self = FParent->SeriesList()->IndexOf(this);
  for (Integer I = 0; I < FParent->SeriesCount(); ++I) {
    auto* S = dynamic_cast<TCircledSeries*>(FParent->GetSeries(I));
    if (!S || S == this || !S->Active() || !SameClass(S) || !S->Marks()->Visible()) continue;
    // A series further down the list is laid out now, so that its rectangle belongs to this
    // drawing. Such calls lead to later series, so a chain of them ends with the list.
    if (I > Self) S->DoBeforeDrawValues();
    SetCircleRect(S->FCircleRect);
    return;
  }
}

void TCircledSeries::DoBeforeDrawValues() {
  TChartSeries::DoBeforeDrawValues();
  if (!FParent) return;
  // Starting from the chart rectangle on every drawing keeps the earlier insets from adding up.
  FCircleRect = FParent->ChartRect;
  NormaliseCircleRect();
  if (Marks()->Visible() && IAdjustCircleForMarks)
    shrinkForMarks();
  else
    ShareCircleRect();
  if (FCircled) {
    // The ratio needs radii, and its result needs a new centre and size, hence the sequence. A
    // chart rectangle of 400 by 300 without marks or custom radii, at ratio 1, gives radii 200 and
    // 150, shrinks to 300 by 300 and ends with 150 for both.
    ComputeRadii();
    AdjustScreenRatio(FParent->Canvas(), FXRadius, FYRadius, FCircleRect, /*IsPrint=*/false);
    NormaliseCircleRect();
  }
  ComputeRadii();
}
