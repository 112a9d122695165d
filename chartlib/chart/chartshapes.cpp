/*
 * Implements the parts placed around the plot area: shapes with an optional custom position, the
 * walls with their container, and multi-line titles. Many setters hand the field to the parent
 * panel and write it themselves only when there is no parent. A title's text is kept twice, as a
 * string list and as one string, and a flag stops the two updates from calling each other. Drawing
 * a title that has no custom position takes its room from the panel's ChartRect, so the order in
 * which titles are drawn decides how they stack, and the plot gets what is left.
 */
#include "chartlib/chart/chartshapes.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/axispanel.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>

namespace {

// The margin of a placed title: 2 % of the panel's width.
constexpr double TitleMarginShare = 0.02;
// Wall colours (RGB FFFF80, white, silver) and the hidden shadows' gray.
constexpr TColor LeftWallColor = TColor(0x80FFFF);
constexpr TColor BackWallShadowColor = TColor(0x808080);

}  // namespace

// ---------------------------------------------------------------------------
// TTeeCustomShapePosition

template <class T>
void TTeeCustomShapePosition::setThroughChart(T& Field, T Value) {
  // The panel receives the field itself, by reference, and does the writing, so it learns of the
  // change; a shape without a parent is written directly.
  if (TCustomTeePanel* P = ParentChart()) {
    if constexpr (std::is_same_v<T, bool>)
      P->SetBooleanProperty(Field, Value);
    else
      P->SetIntegerProperty(Field, Value);
  } else {
    Field = Value;
  }
}

void TTeeCustomShapePosition::DescribeProperties(TPropertyTable& Props) {
  using T = TTeeCustomShapePosition;
  Props.Add("CustomPosition", &T::CustomPosition, &T::SetCustomPosition).Stored(&T::isCustomPositionStored);
  // Left and Top are stored only for a custom position; otherwise they are results of the layout
  // and would be stale when loaded.
  Props.Add("Left", &T::Left, &T::SetLeft).Stored(&T::CustomPosition);
  Props.Add("Top", &T::Top, &T::SetTop).Stored(&T::CustomPosition);
}

void TTeeCustomShapePosition::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeCustomShapePosition*>(Source)) {
    // The flag goes first because it decides whether the position is copied at all. Only the
    // corner is taken over here: SetLeft and SetTop keep this shape's own size.
    SetCustomPosition(S->FCustomPosition);
    if (FCustomPosition) {
      SetLeft(S->Left());
      SetTop(S->Top());
    }
  }
  TCustomTextShape::Assign(Source);
}

void TTeeCustomShapePosition::SetCustomPosition(bool Value) { setThroughChart(FCustomPosition, Value); }

void TTeeCustomShapePosition::SetLeft(Integer Value) {
  FCustomPosition = true;
  // The width is read before Left changes, so the shape moves instead of stretching: bounds from
  // 10 to 60 set to 100 become 100 to 150. Setting a position also turns the custom position on.
  const Integer Width = ShapeBounds.Width();
  setThroughChart(ShapeBounds.Left, TeeLimitPixels(Value));
  ShapeBounds.Right = ShapeBounds.Left + Width;
}

void TTeeCustomShapePosition::SetTop(Integer Value) {
  FCustomPosition = true;
  const Integer Height = ShapeBounds.Height();
  setThroughChart(ShapeBounds.Top, TeeLimitPixels(Value));
  ShapeBounds.Bottom = ShapeBounds.Top + Height;
}

void TTextShape::DescribeProperties(TPropertyTable& Props) { DescribeTextProperties(Props); }

// ---------------------------------------------------------------------------
// walls

TCustomChartWall::TCustomChartWall(TCustomTeePanel* AOwner) : TTeeCustomShape(AOwner) {
  SetDefaultColor(clDefault);
}

void TCustomChartWall::DescribeWallProperties(TPropertyTable& Props) {
  using T = TCustomChartWall;
  Props.Add("AutoHide", &T::AutoHide, &T::SetAutoHide).Default(false);
  // Color, Transparent and Visible ask a method whether to store, because their defaults differ
  // from wall to wall; the others share one fixed default.
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::isColorStored);
  Props.Add("Dark3D", &T::Dark3D, &T::SetDark3D).Default(true);
  Props.Add("EndPosition", &T::EndPosition, &T::SetEndPosition).Default(100);
  Props.Add("Size", &T::Size, &T::SetSize).Default(0);
  Props.Add("StartPosition", &T::StartPosition, &T::SetStartPosition).Default(0);
  Props.Add("Transparency", &T::Transparency, &T::SetTransparency).Default(0);
  Props.Add("Transparent", &T::Transparent, &T::SetTransparent).Stored(&T::isTransparentStored);
  Props.Add("Visible", &T::Visible, &T::SetVisible).Stored(&T::isVisibleStored);
}

void TCustomChartWall::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCustomChartWall*>(Source)) {
    // Copied straight into the fields, past the setters and their calls to the panel.
    // FDefaultColor is not among them, so this block leaves the wall's own default alone.
    FAutoHide = S->FAutoHide;
    FDark3D = S->FDark3D;
    FEnd = S->FEnd;
    FSize = S->FSize;
    FStart = S->FStart;
  }
  TTeeCustomShape::Assign(Source);
}

// Null when the parent is not an axis panel. CanDrawInFront tests for that, while the limits and
// the blending need such a parent.
TCustomAxisPanel* TCustomChartWall::chart() const { return dynamic_cast<TCustomAxisPanel*>(ParentChart()); }

template <class T>
void TCustomChartWall::setWallValue(T& Field, T Value) {
  TCustomTeePanel* P = ParentChart();
  if (!P) {
    Field = Value;
  } else if constexpr (std::is_same_v<T, bool>) {
    P->SetBooleanProperty(Field, Value);
  } else {
    P->SetIntegerProperty(Field, Value);
  }
}

void TCustomChartWall::SetAutoHide(bool Value) { setWallValue(FAutoHide, Value); }
void TCustomChartWall::SetDark3D(bool Value) { setWallValue(FDark3D, Value); }
void TCustomChartWall::SetEndPosition(Integer Value) { setWallValue(FEnd, TeeLimitPixels(Value)); }
// Wall sizes add up into pixel positions: a wall thicker than any canvas
// coordinate (a stored chart may say so) is drawn that thick and no more.
void TCustomChartWall::SetSize(Integer Value) {
  setWallValue(FSize, TeeLimitPixels(Value));
}
void TCustomChartWall::SetStartPosition(Integer Value) { setWallValue(FStart, TeeLimitPixels(Value)); }

// Sets the current colour and the default together. Repainting is held off meanwhile and then
// restored to what it was, not simply switched on, so that nested calls keep it off.
void TCustomChartWall::SetDefaultColor(TColor Value) {
  TCustomTeePanel* P = ParentChart();
  const bool Repaint = P && P->AutoRepaint();
  if (P) P->SetAutoRepaint(false);
  SetColor(Value);
  if (P) P->SetAutoRepaint(Repaint);
  FDefaultColor = Value;
}

bool TCustomChartWall::HasDarkSides() const {
  // A clear brush has no colour to darken, and a bitmap would not match darkened sides, so both
  // rule them out whatever FDark3D says.
  if (Brush()->Style() == bsClear) return false;
  return !Brush()->Bitmap() && FDark3D;
}

void TCustomChartWall::CalcVertLimits(Integer& ATop, Integer& ABottom) {
  TCustomAxisPanel* C = chart();
  const TRect& R = C->ChartRect;
  // The bottom includes the bottom wall's thickness, and FEnd takes its share from that larger
  // height; FStart is measured on ChartRect alone. With a rectangle from 100 to 300, no wall size,
  // FStart 10 and FEnd 75, the limits are 120 and 250.
  ABottom = R.Bottom + C->CalcWallSize(C->BottomAxis());
  if (FEnd != 100) ABottom -= Integer(Round((ABottom - R.Top) * (100 - FEnd) * 0.01));
  ATop = R.Top;
  if (FStart != 0) ATop += Integer(Round(FStart * (R.Bottom - R.Top) * 0.01));
}

bool TCustomChartWall::BeginTransparency(Integer X, Integer ABottom, TTeeBlend*& Blend) {
  // True means that a blend has begun, which the caller has to finish with EndTransparency; on
  // false Blend is null.
  Blend = nullptr;
  if (Transparent() || Transparency() == 0) return false;
  TCustomAxisPanel* C = chart();
  TCanvas3D* Canvas = C->Canvas();
  TRect R;
  // Without alpha support the blend is given a screen rectangle: the wall's four corners, from
  // depth 0 to the full 3D width, are projected and their bounds taken.
  if (!Canvas->SupportsAlpha()) {
    Integer Top, Bottom;
    CalcVertLimits(Top, Bottom);
    // Only the top of the computed limits is used; the caller decides how far down the wall goes.
    Bottom = ABottom;
    const Integer W = C->Width3D();
    const TPoint P[] = {Canvas->Calculate3DPosition(X, Top, 0), Canvas->Calculate3DPosition(X, Top, W),
                        Canvas->Calculate3DPosition(X, Bottom, W), Canvas->Calculate3DPosition(X, Bottom, 0)};
    R = TeePolygonBounds(P);
  }
  Blend = Canvas->BeginBlending(R, Transparency());
  return true;
}

void TCustomChartWall::EndTransparency(TTeeBlend* Blend) {
  if (Transparency() == 0) return;
  chart()->Canvas()->EndBlending(Blend);
}

bool TCustomChartWall::CanDrawInFront() const {
  const TCustomAxisPanel* C = chart();
  return C && C->View3DWalls() && Visible() && !FAutoHide;
}

TChartBackWall::TChartBackWall(TCustomTeePanel* AOwner) : TChartWall(AOwner) {
  SetDefaultColor(clSilver);
  SetDefaultTransparent(true);
  // the shape made its shadow before this class's defaults could apply
  InitShadow(Shadow());
}

void TChartBackWall::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Emboss", &TChartBackWall::Emboss, &TChartBackWall::SetEmboss).Stored(&TChartBackWall::HasEmboss);
  Props.Add("Picture", &TChartBackWall::Picture, &TChartBackWall::SetPicture).Stored(&TChartBackWall::HasPicture);
  Props.Add("Shadow", &TChartBackWall::Shadow, &TChartBackWall::SetShadow);
}

void TChartBackWall::InitShadow(TTeeShadow* AShadow) {
  // The shadow's present size is passed back in, so only its visibility and colour take new
  // defaults.
  AShadow->InitDefaults(/*AVisible=*/false, BackWallShadowColor, AShadow->Size());
}

void TChartBackWall::InitEmboss(TTeeEmboss* AEmboss) { InitShadow(AEmboss); }

// ---------------------------------------------------------------------------
// TChartWalls

TChartWalls::TChartWalls(TCustomAxisPanel* AChart)
    : FBack(std::make_unique<TChartBackWall>(AChart)), FBottom(std::make_unique<TChartBottomWall>(AChart)),
      FChart(AChart), FLeft(std::make_unique<TChartLeftWall>(AChart)) {
  // The wall constructor has set clDefault, so the real defaults can only be given once the walls
  // exist.
  FLeft->SetDefaultColor(LeftWallColor);
  FBottom->SetDefaultColor(clWhite);
}

TChartWalls::~TChartWalls() = default;

void TChartWalls::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Back", &TChartWalls::Back, &TChartWalls::SetBack);
  Props.Add("Bottom", &TChartWalls::Bottom, &TChartWalls::SetBottom);
  Props.Add("Left", &TChartWalls::Left, &TChartWalls::SetLeft);
  Props.Add("Right", &TChartWalls::Right, &TChartWalls::SetRight).Stored(&TChartWalls::isRightStored);
}

void TChartWalls::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TChartWalls*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FBack->Assign(S->FBack.get());
  FBottom->Assign(S->FBottom.get());
  FLeft->Assign(S->FLeft.get());
  // Right() makes the wall on first use, so copying creates it on both sides where it was missing.
  Right()->Assign(S->Right());
}

TChartRightWall* TChartWalls::Right() {
  // Null until first asked for, so reach the wall through Right() and not through the field.
  if (FRight) return FRight.get();
  // made quietly; the chart's own AutoRepaint comes back as it was
  const bool Repaint = FChart && FChart->AutoRepaint();
  if (FChart) FChart->SetAutoRepaint(false);
  FRight = std::make_unique<TChartRightWall>(FChart);
  FRight->SetVisible(false);
  // Goes with the hidden state set above: for this wall, unlike the others, hidden is the default.
  FRight->DefaultVisible = false;
  FRight->SetDefaultColor(clSilver);
  if (FChart) FChart->SetAutoRepaint(Repaint);
  return FRight.get();
}

void TChartWalls::SetSize(Integer Value) {
  FLeft->SetSize(Value);
  // Also creates the right wall if there is none yet, though it stays hidden.
  Right()->SetSize(Value);
  FBack->SetSize(Value);
  FBottom->SetSize(Value);
}

// The walls are shown or hidden together by the chart's own flag; each wall's Visible is a
// separate setting.
bool TChartWalls::Visible() const { return FChart->View3DWalls(); }
void TChartWalls::SetVisible(bool Value) { FChart->SetView3DWalls(Value); }

// ---------------------------------------------------------------------------
// TStringsShape

TStringsShape::TStringsShape(TCustomTeePanel* AOwner)
    : TTextShape(AOwner), FTitleText(std::make_unique<TStringList>()) {
  // Editing Lines directly thus reaches the shape's text as well.
  FTitleText->OnChange = TNotifyEvent(this, &TStringsShape::TextListChanged);
}

TStringsShape::~TStringsShape() = default;

TStrings* TStringsShape::Lines() const { return FTitleText.get(); }

void TStringsShape::SetLines(TStrings* Value) {
  FTitleText->Assign(Value);
  TextListChanged(nullptr);
}

void TStringsShape::TextListChanged(TObject*) {
  if (IChangingText) return;
  String S = FTitleText->Text();
  // The list ends its last line with a break that the text should not have: lines A and B arrive
  // as "A\r\nB\r\n" and become "A\r\nB". A single empty line is just the break, two characters
  // long, and stays.
  if (S.size() > 2 && S.endsWith(QStringLiteral("\r\n"))) S.chop(2);
  // While this is set, TextChanged leaves the list alone; otherwise it would write the text back
  // into the list that has just changed.
  IChangingText = true;
  SetText(S);
  IChangingText = false;
  if (ParentChart()) ParentChart()->Invalidate();
}

void TStringsShape::TextChanged() {
  // The other direction: a text set from outside is split into lines, and the flag makes the
  // list's change event return at once. The inherited step runs either way.
  if (!IChangingText) {
    IChangingText = true;
    FTitleText->SetText(Text());
    IChangingText = false;
  }
  TTextShape::TextChanged();
}

String TStringsShape::Caption() const { return FTitleText->Count() > 0 ? FTitleText->Strings(0) : String(); }

// Replaces all the lines, although Caption reads back only the first.
void TStringsShape::SetCaption(const String& Value) {
  if (Value.isEmpty())
    FTitleText->Clear();
  else
    FTitleText->SetText(Value);
}

// ---------------------------------------------------------------------------
// TChartTitle

TChartTitle::TChartTitle(TCustomTeePanel* AOwner) : TStringsShape(AOwner) {
  SetAlignment(taCenter);
  SetDefaultTextAlign(taCenter);
  IDraw2D = true;
  SetDefaultTransparent(true);
  SetTransparent(true);
  Font()->InitColor(clBlue);
}

void TChartTitle::DescribeProperties(TPropertyTable& Props) {
  Props.Add("AdjustFrame", &TChartTitle::AdjustFrame, &TChartTitle::SetAdjustFrame).Default(true);
  Props.Add("Alignment", &TChartTitle::Alignment, &TChartTitle::SetAlignment).Default(taCenter);
  Props.Add("Font", &TChartTitle::Font, &TChartTitle::SetFont);
  Props.Add("Transparent", &TChartTitle::Transparent, &TChartTitle::SetTransparent)
      .Stored(&TChartTitle::isTransparentStored);
  Props.Add("VertMargin", &TChartTitle::VertMargin, &TChartTitle::SetVertMargin).Default(5);
  Props.Add("Visible", &TChartTitle::Visible, &TChartTitle::SetVisible).Default(true);
}

void TChartTitle::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TChartTitle*>(Source)) {
    // Lines go through SetLines so that the text is rebuilt with them; the plain fields need no
    // such step.
    FAdjustFrame = S->FAdjustFrame;
    SetLines(S->Lines());
    FVertMargin = S->FVertMargin;
  }
  TStringsShape::Assign(Source);
}

bool TChartTitle::HasText() const { return Visible() && Lines()->Count() > 0; }

bool TChartTitle::Clicked(TPoint P) const {
  if (!Visible()) return false;
  const TRect& B = ShapeBounds;
  // Both edges count as inside, so with bounds from 10 to 50 a click at 50 still hits.
  return P.X >= B.Left && P.X <= B.Right && P.Y >= B.Top && P.Y <= B.Bottom;
}

void TChartTitle::SetAdjustFrame(bool Value) {
  if (ParentChart())
    ParentChart()->SetBooleanProperty(FAdjustFrame, Value);
  else
    FAdjustFrame = Value;
}

void TChartTitle::SetVertMargin(Integer Value) {
  // Limited before the comparison, so an excessive value that ends up equal to the present one
  // causes no repaint.
  Value = TeeLimitPixels(Value);
  if (FVertMargin == Value) return;
  FVertMargin = Value;
  Repaint();
}

void TChartTitle::DrawTitle() {
  auto* Panel = dynamic_cast<TCustomTeePanelExtended*>(ParentChart());
  if (!HasText() || !Panel) return;
  // CalcBounds must measure the text before Width and Height are read below.
  SetAutoSize(true);
  CalcBounds(Panel);
  // Half the frame's pen, for the part that lies outside the bounds: a width of 5 gives 2, while a
  // width of 1 is ignored.
  const Integer P = Frame()->Visible() && Frame()->Width() > 1 ? Frame()->Width() / 2 : 0;
  // A reference, so the changes at the end shrink the panel's own rectangle.
  TRect& R = Panel->ChartRect;
  const Integer W = Width(), H = Height();
  if (!CustomPosition()) {
    const Integer PanelWidth = Panel->ChartBounds().Width();
    // left- and right-aligned titles start from the drawn bounds, so a chart
    // drawn into a bitmap or printed places them as on screen
    const Integer X0 = Panel->ChartBounds().Left;
    // A panel 400 wide with a border of 3 gives a margin of 8 + 3 = 11.
    const Integer M = Integer(Round(PanelWidth * TitleMarginShare)) + Panel->TotalBorderWidth();
    const Integer Y = IOnTop ? R.Top + P : R.Bottom - H - P;
    Integer X;
    if (FAdjustFrame) {
      switch (Alignment()) {
        case taLeftJustify: X = X0 + M; break;
        case taRightJustify: X = X0 + PanelWidth - W - M; break;
        // A title too wide to be centred starts at the margin instead of further left.
        default: X = std::max(M, Panel->ChartXCenter() - W / 2); break;
      }
      ShapeBounds = TRect(X, Y, X + W, Y + H);
    } else {
      // The box spans the panel between its margins whatever the text's width, so automatic sizing
      // is turned off before drawing.
      SetAutoSize(false);
      ShapeBounds = TRect(X0 + M, Y, X0 + PanelWidth - M, Y + H);
    }
  }
  Draw(Panel, ShapeBounds, 0, 0);
  // A custom-placed title floats over the chart and takes no room from it.
  if (CustomPosition()) return;
  if (IOnTop)
    R.Top = ShapeBounds.Bottom + FVertMargin + P;
  else
    R.Bottom = ShapeBounds.Top - P - FVertMargin;
  // The panel's width and height derive from the rectangle just cut. A title 20 high at top 0,
  // with a margin of 5 and no thick frame, moves the top to 25, where the next title would start.
  Panel->ReCalcWidthHeight();
}

TChartFootTitle::TChartFootTitle(TCustomTeePanel* AOwner) : TChartTitle(AOwner) {
  // Makes DrawTitle place the title at the bottom of ChartRect and raise that edge instead of
  // lowering the top.
  IOnTop = false;
  Font()->InitColor(clRed);
  Font()->InitStyle(TFontStyles{fsItalic});
}
