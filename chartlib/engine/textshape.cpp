/*
 * Sizes and draws shapes that carry text. CalcBounds measures the text and, for an auto-sized
 * shape, turns the margins into pixels and enlarges the bounds. The line count and pixel margins
 * it leaves behind are what ChildrenStart, TextPosition and drawText read, so it has to run before
 * them and again after the text, font or margins change. Drawing puts the frame down first and
 * then hands the text line by line to DrawTextLine, which picks the flat or 3D canvas call.
 */
#include "chartlib/engine/textshape.h"

#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TMargins

TMargins::TMargins(TTeeCustomShapeBrushPen* AParent) : IParent(AParent) {}

void TMargins::DescribeProperties(TPropertyTable& Props) {
  // The side margins use a check instead of a fixed default because DefaultHoriz and DefaultVert
  // are public fields that can differ from one object to the next.
  Props.Add("Bottom", &TMargins::Bottom, &TMargins::SetBottom).Stored(&TMargins::isBottomStored);
  Props.Add("Left", &TMargins::Left, &TMargins::SetLeft).Stored(&TMargins::isLeftStored);
  Props.Add("Right", &TMargins::Right, &TMargins::SetRight).Stored(&TMargins::isRightStored);
  Props.Add("Top", &TMargins::Top, &TMargins::SetTop).Stored(&TMargins::isTopStored);
  Props.Add("Units", &TMargins::Units, &TMargins::SetUnits).Default(maPercentFont);
}

// Writes the fields directly, so nothing repaints, and the pixel sizes stay as they were until the
// next Calculate. DefaultHoriz and DefaultVert are not copied.
void TMargins::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TMargins*>(Source)) {
    FLeft = S->FLeft;
    FTop = S->FTop;
    FRight = S->FRight;
    FBottom = S->FBottom;
    FUnits = S->FUnits;
    return;
  }
  TPersistent::Assign(Source);
}

void TMargins::Calculate(Integer Width, Integer Height, Integer FontSize) {
  // a stored margin may be any integer: its pixels are held within the
  // canvas' reach here, so the shape's sizes and sums stay within Integer
  auto Percent = [](Integer Value, Integer Of) {
    // The product is formed in double and clamped before the conversion, so a huge margin cannot
    // overflow Integer. With a font size of 12, a margin of 10 gives 1.2 and so 1 pixel, and a
    // margin of 5 gives 0.6 and also 1 pixel.
    return Integer(Round(std::clamp(Value * double(Of) * 0.01, -TeeMaxPixelPos, TeeMaxPixelPos)));
  };
  switch (FUnits) {
    case maPercentFont:
      ILast = TRect(Percent(FLeft, FontSize), Percent(FTop, FontSize), Percent(FRight, FontSize),
                    Percent(FBottom, FontSize));
      break;
    case maPercentSize:
      ILast = TRect(Percent(FLeft, Width), Percent(FTop, Height), Percent(FRight, Width), Percent(FBottom, Height));
      break;
    case maPixels:
      ILast = TRect(TeeLimitPixels(FLeft), TeeLimitPixels(FTop), TeeLimitPixels(FRight), TeeLimitPixels(FBottom));
      break;
  }
}

// ---------------------------------------------------------------------------
// TCustomTextShape

TCustomTextShape::TCustomTextShape(TCustomTeePanel* AOwner)
    : TTeeCustomShape(AOwner), FMargins(std::make_unique<TMargins>(this)) {}

TCustomTextShape::~TCustomTextShape() = default;

void TCustomTextShape::DescribeTextProperties(TPropertyTable& Props) {
  Props.Add("ClipText", &TCustomTextShape::ClipText, &TCustomTextShape::SetClipText).Default(true);
  Props.Add("Margins", &TCustomTextShape::Margins, &TCustomTextShape::SetMargins);
  Props.Add("Text", &TCustomTextShape::Text, &TCustomTextShape::SetText);
  Props.Add("TextAlignment", &TCustomTextShape::TextAlignment, &TCustomTextShape::SetTextAlignment)
      .Stored(&TCustomTextShape::isTextAlignmentStored);
  Props.Add("TextFormat", &TCustomTextShape::TextFormat, &TCustomTextShape::SetTextFormat).Default(ttfNormal);
  Props.Add("VertTextAlign", &TCustomTextShape::VertTextAlign, &TCustomTextShape::SetVertTextAlign)
      .Default(vtaCenter);
}

// The base class is called for every source, so a shape without text still passes on what the base
// can copy. The text is written without TextChanged, and IDraw2D, ITextOffset and the default
// alignment keep their own values.
void TCustomTextShape::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCustomTextShape*>(Source)) {
    FClipText = S->FClipText;
    FCursor = S->FCursor;
    FMargins->Assign(S->FMargins.get());
    FText = S->FText;
    FTextAlign = S->FTextAlign;
    FTextFormat = S->FTextFormat;
    FVertTextAlign = S->FVertTextAlign;
  }
  TTeeCustomShape::Assign(Source);
}

void TCustomTextShape::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  TextChanged();
}

// Setting both fields makes isTextAlignmentStored false right afterwards. Nothing is repainted.
void TCustomTextShape::SetDefaultTextAlign(TAlignment Value) {
  FTextAlign = Value;
  IDefaultTextAlign = Value;
}

namespace {
TTeeCustomShape* newTextShape(TCustomTeePanel* AOwner) { return new TCustomTextShape(AOwner); }
}  // namespace

TTeeShapeClass TCustomTextShape::GetChildClass() { return &newTextShape; }

// A transparent shape counts as unframed even when its pen is visible, so sizing and drawing leave
// no room for a line.
bool TCustomTextShape::framed() const { return !Transparent() && Pen()->Visible(); }

void TCustomTextShape::selectFont(TCustomTeePanel* Panel) {
  if (IDraw2D)
    Panel->AssignFontToCanvas(Font());
  else
    Panel->PrepareFont3D(Font());
}

TSize TCustomTextShape::MeasureText(TCustomTeePanel* Panel, const String& S, TTextFormat Format, Integer& NumLines) {
  return Panel->MultiLineTextSize(S, Format, NumLines);
}

void TCustomTextShape::CalcBounds(TCustomTeePanelExtended* Panel) {
  TTeeCustomShape::CalcBounds(Panel);
  // Cleared before the early return, so that an empty text draws no lines.
  INumLines = 0;
  if (FText.isEmpty()) return;
  selectFont(Panel);
  const TSize TextSize = MeasureText(Panel, FText, FTextFormat, INumLines);
  // Drawing needs the line count in any case, which is why the text is measured before this test.
  // Without auto-sizing, the bounds from the base class and the last pixel margins stand.
  if (!AutoSize()) return;
  Integer W = TextSize.cx;
  Integer H = TextSize.cy;
  if (framed()) {
    W += Pen()->Width() + 1;
    H += Pen()->Width() + 1;
  }
  if (Transparent())
    FMargins->Reset();
  else
    // percent-of-font margins scale with the whole text's height
    FMargins->Calculate(W, H, TextSize.cy);
  W += 2 * FMargins->HorizSize();
  // The text adds to the base class's size along the layout direction, while across it the larger
  // size wins. Take a text 100 by 20 with a pen of width 1, default margins and top to bottom
  // layout: the frame makes it 102 by 22, the margins are 2 pixels at each side and 1 above and
  // below, so the width becomes at least 110 and the bottom moves down by 24.
  if (ChildLayout() == slTopBottom) {
    ShapeBounds.Right = std::max(ShapeBounds.Right, ShapeBounds.Left + W);
    ShapeBounds.Bottom += FMargins->VertSize() + H;
  } else {
    ShapeBounds.Bottom = std::max(ShapeBounds.Bottom, ShapeBounds.Top + H);
    ShapeBounds.Right += FMargins->HorizSize() + W;
  }
}

Integer TCustomTextShape::ChildrenStart() {
  Integer Result = TTeeCustomShape::ChildrenStart();
  if (framed()) Result += Pen()->Width() / 2;
  TCustomTeePanel* Panel = ParentChart();
  if (!Panel) return Result;  // nothing measures the text without a panel
  if (ChildLayout() == slLeftRight) {
    Integer NumLines = 0;
    // Counts into a local variable, since INumLines belongs to CalcBounds.
    return Result + FMargins->Size().Left + Panel->MultiLineTextWidth(FText, NumLines, FTextFormat);
  }
  // Uses the font currently selected on the canvas, so the shape's own font must already be in
  // place.
  return Result + Panel->Canvas()->FontHeight() * INumLines + FMargins->Size().Top;
}

// The alignment set on the canvas and the returned x belong together. For R from 10 to 110 and a
// right margin of 3, right alignment gives 107; centring gives 60 and ignores the margins.
Integer TCustomTextShape::TextPosition(TCanvas3D* Canvas, const TRect& R) {
  switch (FTextAlign) {
    case taCenter:
      Canvas->SetTextAlign(TeeTextAlignCenter);
      return (R.Left + R.Right) / 2;
    case taRightJustify:
      Canvas->SetTextAlign(TeeTextAlignRight);
      return R.Right - FMargins->Size().Right;
    default:
      Canvas->SetTextAlign(TeeTextAlignLeft);
      return R.Left + FMargins->Size().Left;
  }
}

void TCustomTextShape::DrawPolygonShape(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points,
                                        const TRect& R, double Angle, Integer Z) {
  // The frame comes first, because its fill would otherwise cover the text.
  TTeeCustomShape::DrawPolygonShape(Panel, Points, R, Angle, Z);
  drawText(Panel, R, Angle, Z);
}

void TCustomTextShape::DrawRectShape(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z) {
  TTeeCustomShape::DrawRectShape(Panel, R, Angle, Z);
  drawText(Panel, R, Angle, Z);
}

void TCustomTextShape::drawText(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z) {
  TCanvas3D* C = Panel->Canvas();
  C->SetBackMode(cbmTransparent);
  selectFont(Panel);
  String S = TeeReplaceChar(FText, u'\n');
  if (S.isEmpty()) S = QStringLiteral(" ");
  Integer Y = R.Top + FMargins->Size().Top;
  if (framed()) Y += Pen()->Width() / 2 + 1;
  const Integer X = TextPosition(C, R) + ITextOffset;
  const TPoint Centre{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  // An auto-sized shape already fits its text, so it clips only when ITextOffset shifts the text.
  // A fixed-size shape clips when it is not rotated. With ClipText off nothing is clipped,
  // whatever the offset.
  const bool Clip = FClipText && (ITextOffset != 0 || (!AutoSize() && Angle == 0));
  if (Clip) C->ClipRectangle(R);
  // A canvas without full rotation gets depth 0, which makes DrawTextLine choose the flat calls
  // there.
  const Integer Depth = C->SupportsFullRotation() ? Z : 0;
  const bool Html = FTextFormat == ttfHtml;
  const String Separator(TeeTextLineBreak);
  // Plain lines share one height, whereas HTML lines may differ and are measured one by one in the
  // loop.
  const Integer LineHeight = INumLines > 1 && !Html ? C->FontHeight() : 0;
  for (Integer Line = 1; Line <= INumLines; ++Line) {
    const String Text = TeeExtractField(S, Line, Separator);
    // An empty plain line draws nothing but still moves Y: with a line height of 12 and a start at
    // 5, the first and third lines land at 5 and 29.
    if (!Text.isEmpty()) DrawTextLine(C, X, Y, Depth, Text, Html, Angle, Centre);
    if (INumLines <= 1) continue;
    if (Html) {
      Integer Lines = 0;
      Y += Panel->MultiLineTextSize(Text, FTextFormat, Lines).cy;
    } else {
      Y += LineHeight;
    }
  }
  if (Clip) C->UnClipRectangle();
}

void TCustomTextShape::DrawTextLine(TCanvas3D* Canvas, Integer X, Integer Y, Integer Z, const String& Line, bool Html,
                                    double Angle, TPoint Centre) {
  const bool Flat = IDraw2D || (Z == 0 && !Canvas->SupportsFullRotation());
  if (Angle == 0) {
    if (Flat)
      Canvas->TextOut(X, Y, Line, Html);
    else
      Canvas->TextOut3D(X, Y, Z, Line, Html);
    return;
  }
  Canvas->IUseTextCenter = true;
  Canvas->ITextCenter = Centre;
  if (Flat)
    Canvas->RotateLabel(X, Y, Line, Angle, Html);
  else
    Canvas->RotateLabel3D(X, Y, Z, Line, Angle, Html);
  // The flag lives on the shared canvas, so it is cleared to keep later rotated text from turning
  // about this shape's centre.
  Canvas->IUseTextCenter = false;
}
