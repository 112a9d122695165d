/*
 * Draws a border made of three nested bands, outer, middle and inner, around a rectangle or an
 * ellipse. Both Draw methods paint from the outside in: each fill covers the middle of the one
 * before, so a ring of every earlier band stays visible. TFramedBorder sizes the bands by their
 * brushes' Size, while TCircularFrame uses the shares in FrameElementWidths and can also draw a
 * partial arc. Drawing needs a parent chart, whose canvas takes the brushes, and the setters
 * repaint when a value really changes.
 */
#include "chartlib/chart/circularframe.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepath.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/teepanel.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <numeric>

namespace {
constexpr double FullShare = 100;
// Where a partial circular frame starts, before its rotation.
constexpr double StartDegrees = 135;

TRect shrunk(const TRect& R, Integer By) { return TRect(R.Left + By, R.Top + By, R.Right - By, R.Bottom - By); }

void initBand(TFrameBrush* Band, float Size, TColor Color) {
  Band->SetDefault(Size);
  Band->SetBackColor(Color);
  // The gradient gets the band's colour as well, because TCircularFrame's constructor reads it
  // back as the start colour.
  Band->Gradient()->SetEndColor(Color);
}
}  // namespace

void TFrameBrush::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Size", &TFrameBrush::Size, &TFrameBrush::SetSize).Stored(&TFrameBrush::isSizeStored);
}

void TFrameBrush::SetSize(float Value) {
  if (FSize == Value) return;
  FSize = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TFramedBorder

TFramedBorder::TFramedBorder()
    : FEmboss(std::make_unique<TTeeEmboss>(TNotifyEvent(this, &TFramedBorder::changed))),
      FInner(std::make_unique<TFrameBrush>(TNotifyEvent(this, &TFramedBorder::changed))),
      FMiddle(std::make_unique<TFrameBrush>(TNotifyEvent(this, &TFramedBorder::changed))),
      FOuter(std::make_unique<TFrameBrush>(TNotifyEvent(this, &TFramedBorder::changed))),
      FShadow(std::make_unique<TTeeShadow>(TNotifyEvent(this, &TFramedBorder::changed))) {
  // The three sizes are percentages that add up to 100. TColor keeps red in its low byte, so the
  // bands are red, yellow and green from the inside out.
  initBand(FInner.get(), 70, TColor(0x0000FF));
  initBand(FMiddle.get(), 10, TColor(0x00FFFF));
  initBand(FOuter.get(), 20, TColor(0x008000));
}

TFramedBorder::~TFramedBorder() = default;

void TFramedBorder::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Brush", &TFramedBorder::Brush, &TFramedBorder::SetBrush);
  Props.Add("Circled", &TFramedBorder::Circled, &TFramedBorder::SetCircled).Stored(&TFramedBorder::isCircledStored);
  Props.Add("Emboss", &TFramedBorder::Emboss);
  Props.Add("InnerBrush", &TFramedBorder::InnerBrush);
  Props.Add("MiddleBrush", &TFramedBorder::MiddleBrush);
  Props.Add("OuterBrush", &TFramedBorder::OuterBrush);
  Props.Add("Shadow", &TFramedBorder::Shadow);
  Props.Add("Visible", &TFramedBorder::Visible, &TFramedBorder::SetVisible).Stored(&TFramedBorder::isVisibleStored);
  Props.Add("Width", &TFramedBorder::Width, &TFramedBorder::SetWidth).Default(10);
}

void TFramedBorder::DefineProperties(TFiler* Filer) {
  TTeeCustomShapeBrushPen::DefineProperties(Filer);
  // Accepts ParentSeries when a stored frame has it; with no writer and a false flag it is not
  // written again.
  Filer->DefineProperty(QStringLiteral("ParentSeries"), TReaderProc(this, &TFramedBorder::readParentSeries),
                        TWriterProc(), false);
}

// The identifier is read and dropped, which moves the reader on to the next property.
void TFramedBorder::readParentSeries(TReader* Reader) { Reader->ReadIdent(); }

void TFramedBorder::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TFramedBorder*>(Source)) {
    // Circled and the width are copied straight to the fields, without the repaint of their
    // setters. A source of another class skips this block and goes to the base class alone.
    FCircled = S->FCircled;
    FInner->Assign(S->FInner.get());
    FMiddle->Assign(S->FMiddle.get());
    FOuter->Assign(S->FOuter.get());
    FEmboss->Assign(S->FEmboss.get());
    FShadow->Assign(S->FShadow.get());
    FWidth = S->FWidth;
  }
  TTeeCustomShapeBrushPen::Assign(Source);
}

void TFramedBorder::SetCircled(bool Value) {
  if (FCircled == Value) return;
  FCircled = Value;
  Repaint();
}

void TFramedBorder::SetWidth(Integer Value) {
  // Limited before the comparison, so a value beyond the pixel range that ends at the current
  // width causes no repaint.
  Value = TeeLimitPixels(Value);
  if (FWidth == Value) return;
  FWidth = Value;
  Repaint();
}

float TFramedBorder::CalcWidth(const TRect& R) const {
  // The smaller side counts, so the border is equally thick all round: width 10 on 300 by 200
  // gives 20 pixels.
  return float(FWidth * std::min(R.Width(), R.Height()) / FullShare);
}

void TFramedBorder::fillShape(const TRect& R) {
  TCanvas3D* C = ParentChart()->Canvas();
  if (FCircled)
    C->Ellipse(R.Left, R.Top, R.Right, R.Bottom);
  else
    C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

void TFramedBorder::fillBand(TFrameBrush* ABrush, const TRect& R) {
  if (ABrush->Style() == bsClear) return;
  ParentChart()->SetBrushCanvas(ABrush->BackColor(), ABrush, ABrush->Color());
  // A clear pen keeps an outline from being drawn around the band.
  ParentChart()->Canvas()->Pen()->SetStyle(psClear);
  fillShape(R);
}

void TFramedBorder::Draw(const TRect& R) {
  if (!ParentChart()) return;
  TCanvas3D* C = ParentChart()->Canvas();
  // The shadow and emboss go first so that the bands are painted over them. The cast gives both
  // list entries one type.
  for (TTeeShadow* Effect : {FShadow.get(), static_cast<TTeeShadow*>(FEmboss.get())}) {
    if (!Effect->ShouldDraw()) continue;
    if (FCircled)
      Effect->DrawEllipse(C, R);
    else
      Effect->Draw(C, R);
  }
  C->Pen()->SetStyle(psClear);
  TRect Band = R;
  for (TFrameBrush* Brush : {FOuter.get(), FMiddle.get(), FInner.get()}) {
    // The border width is worked out anew from the band already shrunk. For 200 by 200, width 10
    // and sizes 20, 10 and 70, the insets are 4, 2 and 13 pixels, leaving sides of 192, 188 and
    // 162.
    Band = shrunk(Band, Integer(Round(Brush->Size() * CalcWidth(Band) / FullShare)));
    fillBand(Brush, Band);
  }
  ParentChart()->SetBrushCanvas(Brush()->Color(), Brush(), Brush()->BackColor());
  // The border's own brush fills the middle last, over the inner band.
  fillShape(Band);
}

// ---------------------------------------------------------------------------
// TCircularFrame

TCircularFrame::TCircularFrame() {
  INoBrush = true;
  for (TFrameBrush* Band : {InnerBrush(), MiddleBrush(), OuterBrush()}) {
    TTeeGradient* G = Band->Gradient();
    G->InitVisible(true);
    G->SetMidColor(clWhite);
    // The base constructor has already set the end colours, so each band runs from its colour
    // through white and back.
    G->SetStartColor(G->EndColor());
  }
}

void TCircularFrame::DescribeProperties(TPropertyTable& Props) {
  Props.Add("RotationAngle", &TCircularFrame::RotationAngle, &TCircularFrame::SetRotationAngle).Default(0);
  Props.Add("TotalAngle", &TCircularFrame::TotalAngle, &TCircularFrame::SetTotalAngle).Default(360);
}

void TCircularFrame::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCircularFrame*>(Source)) {
    FRotationAngle = S->FRotationAngle;
    FTotalAngle = S->FTotalAngle;
  }
  TFramedBorder::Assign(Source);
}

void TCircularFrame::SetRotationAngle(Integer Value) {
  if (FRotationAngle == Value) return;
  FRotationAngle = Value;
  Repaint();
}

void TCircularFrame::SetTotalAngle(Integer Value) {
  if (FTotalAngle == Value) return;
  FTotalAngle = Value;
  Repaint();
}

void TCircularFrame::fillShape(const TRect& R) {
  TCanvas3D* C = ParentChart()->Canvas();
  // A frame that is not circled is a full rectangle, whatever its angles; of the circled ones,
  // just a total equal to FullCircle takes the plain ellipse.
  if (!Circled())
    C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
  else if (FTotalAngle == FullCircle)
    C->Ellipse(R.Left, R.Top, R.Right, R.Bottom);
  else
    fillPartial(R);
}

// The arc runs clockwise from 135 degrees past RotationAngle; below a half
// circle the path also leads from the arc's end to the centre.
void TCircularFrame::fillPartial(const TRect& R) {
  TCanvas3D* C = ParentChart()->Canvas();
  // The path that CreatePath returns belongs to this method and is freed on leaving it.
  const std::unique_ptr<TTeeBasePath> Path(C->CreatePath());
  // With no rotation and a total of 270, the arc runs from 135 to 405 degrees, which is 45, and
  // leaves a gap of 90.
  const double Start = FRotationAngle + StartDegrees;
  Path->ArcTo(float(R.Left), float(R.Top), float(R.Width()), float(R.Height()), float(Start), float(FTotalAngle));
  // A total of 90 leads the path to the centre of the rectangle; from a half circle up it is
  // closed without the centre.
  if (FTotalAngle < FullCircle / 2) {
    const TPointFloat End = C->PointFromCircle(R, Start + FTotalAngle, 0, /*ClockWise=*/true);
    Path->MoveTo(End.x, End.y);
    Path->LineTo(float(R.Left + R.Right) / 2, float(R.Top + R.Bottom) / 2);
  }
  Path->Close();
  Path->Draw(C);
}

void TCircularFrame::Draw(const TRect& R) {
  if (!ParentChart()) return;
  const float W = CalcWidth(R);
  // Shares that do not add up to 100 are rescaled and stored back: 60, 10 and 10 become 75, 12.5
  // and 12.5. A sum of zero is left alone, as it could not divide.
  const double Sum = std::accumulate(FrameElementWidths.begin(), FrameElementWidths.end(), 0.0);
  if (Sum > 0 && Sum != FullShare)
    for (double& Share : FrameElementWidths) Share = Share * FullShare / Sum;
  // the inner share, FrameElementWidths[0], is left for the circle
  const double MiddleShare = FrameElementWidths[1], OuterShare = FrameElementWidths[2];
  TRect Band = R;
  fillBand(OuterBrush(), Band);
  // Both insets use W from the full rectangle, unlike TFramedBorder. For 200 by 200, width 10, an
  // outer share of 20 and a middle one of 10, they are 4 and 2 pixels.
  Band = shrunk(Band, Integer(Round(OuterShare * W / FullShare)));
  fillBand(MiddleBrush(), Band);
  Band = shrunk(Band, Integer(Round(MiddleShare * W / FullShare)));
  // Fills all that is left, the place of the circle included, so the circle has to be drawn after
  // the frame. TCircledSeries::DrawCircleFrame then insets it by the whole frame width, which
  // leaves the inner ring visible.
  fillBand(InnerBrush(), Band);
}
