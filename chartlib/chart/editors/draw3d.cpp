/*
 * Draws a panel whose content comes from an event handler. A paint reaches InternalDraw, which
 * sets up the projection, draws the background, hands over to DrawUserContent and finishes with
 * the zoom rectangle and OnAfterDraw. The canvas decides whether the background comes before or
 * after the projection.
 */
#include "chartlib/chart/editors/draw3d.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/teezoom.h"
#include "platform/rtl/scopeexit.h"

namespace {
// The depth the panel projects its drawing with.
constexpr Integer DrawingDepth = 100;
}  // namespace

TDraw3D::TDraw3D(TComponent* AOwner) : TCustomTeePanelExtended(AOwner) { SetBevelOuter(bvRaised); }

void TDraw3D::DescribeProperties(TPropertyTable& Props) {
  using T = TDraw3D;
  Props.Add("BackImage", &T::BackImage, &T::SetBackImage);
  Props.Add("BackImageMode", &T::BackImageMode, &T::SetBackImageMode).Default(pbmStretch);
  Props.Add("Border", &T::Border, &T::SetBorder);
  Props.Add("BorderRound", &T::BorderRound, &T::SetBorderRound).Default(0);
  Props.Add("BufferedDisplay", &T::BufferedDisplay, &T::SetBufferedDisplay).Default(true);
  Props.Add("Emboss", &T::Emboss, &T::SetEmboss);
  Props.Add("Gradient", &T::Gradient, &T::SetGradient);
  Props.Add("MarginLeft", &T::MarginLeft, &T::SetMarginLeft).Default(3);
  Props.Add("MarginTop", &T::MarginTop, &T::SetMarginTop).Default(4);
  Props.Add("MarginRight", &T::MarginRight, &T::SetMarginRight).Default(3);
  Props.Add("MarginBottom", &T::MarginBottom, &T::SetMarginBottom).Default(4);
  Props.Add("MarginUnits", &T::MarginUnits, &T::SetMarginUnits);
  Props.Add("Monochrome", &T::Monochrome, &T::SetMonochrome).Default(false);
  Props.Add("PrintProportional", &T::PrintProportional, &T::SetPrintProportional).Default(true);
  Props.Add("PrintResolution", &T::PrintResolution, &T::SetPrintResolution).Default(0);
  Props.Add("Shadow", &T::Shadow, &T::SetShadow);
  Props.Add("View3D", &T::View3D, &T::SetView3D).Default(true);
  Props.Add("View3DOptions", &T::View3DOptions, &T::SetView3DOptions);
  Props.Add("OnAfterDraw", &T::OnAfterDraw, &T::OnAfterDraw);
  Props.Add("OnPaint", &T::OnPaint, &T::OnPaint);
}

// Auto repaint is off for the whole drawing, so that changes made on the way, also by the event
// handlers, do not ask for another paint. The scope exit puts the old value back even if a handler
// throws.
void TDraw3D::InternalDraw(const TRect& UserRect) {
  const bool Repaint = AutoRepaint();
  SetAutoRepaint(false);
  const TScopeExit Restore([this, Repaint] { SetAutoRepaint(Repaint); });
  TRect R = UserRect;
  TCanvas3D* C = Canvas();
  const bool FullRotation = C->SupportsFullRotation();
  // Without full rotation the background is painted flat, before the projection is set. With it,
  // the background has to follow Projection, so that it is drawn under the same view as the
  // content.
  if (!FullRotation) DrawPanelBackground(R);
  ReCalcWidthHeight();
  SetWidth3D(DrawingDepth);
  C->Projection(DrawingDepth, ChartBounds(), ChartRect);
  if (FullRotation) {
    ChartRect = R;
    DrawPanelBackground(ChartRect);
  }
  if (!IDontResetCanvas) C->ResetState();
  DrawUserContent(UserRect);
  if (Zoom()->Active()) DrawZoomRectangle();
  // This second reset keeps pen, brush or font changes made during the drawing from reaching
  // OnAfterDraw.
  if (!IDontResetCanvas) C->ResetState();
  if (OnAfterDraw) OnAfterDraw(this);
}

void TDraw3D::DrawUserContent(const TRect& ARect) {
  if (OnPaint) OnPaint(this, ARect);
}
