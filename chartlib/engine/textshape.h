// Framed shapes that show text (axis titles and label formats, series marks,
// chart titles, the legend): the text, its alignment and format, inner
// margins, clipping to the frame, and the size an auto-sized shape takes to
// fit its text.
#pragma once

#include "chartlib/engine/teeshape.h"

RTL_ENUM(TMarginUnits, maPercentFont, maPercentSize, maPixels)
RTL_ENUM(TVertTextAlign, vtaCenter, vtaTop, vtaBottom)

// The inner margins of a shape, in Units; Calculate turns them into pixels
// (Size), which the shape's size computation and text drawing read.
class TMargins : public TPersistent {
  RTL_CLASS(TMargins, TPersistent)
public:
  // Left and right 10, top and bottom 5 (also their defaults), maPercentFont.
  // AParent (not owned) is repainted when a margin changes.
  explicit TMargins(TTeeCustomShapeBrushPen* AParent);
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // Fills Size: percent of FontSize, percent of Width/Height, or pixels,
  // rounded halves to even, each held within +-TeeMaxPixel.
  void Calculate(Integer Width, Integer Height, Integer FontSize);
  void Reset() { ILast = TRect{}; }
  Integer HorizSize() const { return ILast.Left + ILast.Right; }
  Integer VertSize() const { return ILast.Top + ILast.Bottom; }
  // The last calculated margins: left, top, right, bottom in pixels.
  const TRect& Size() const { return ILast; }

  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { setValue(FLeft, Value); }
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { setValue(FTop, Value); }
  Integer Right() const { return FRight; }
  void SetRight(Integer Value) { setValue(FRight, Value); }
  Integer Bottom() const { return FBottom; }
  void SetBottom(Integer Value) { setValue(FBottom, Value); }
  TMarginUnits Units() const { return FUnits; }
  void SetUnits(TMarginUnits Value) { setValue(FUnits, Value); }

  Integer DefaultHoriz = 10;
  Integer DefaultVert = 5;

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    if (IParent) IParent->Repaint();
  }
  bool isLeftStored() const { return FLeft != DefaultHoriz; }
  bool isTopStored() const { return FTop != DefaultVert; }
  bool isRightStored() const { return FRight != DefaultHoriz; }
  bool isBottomStored() const { return FBottom != DefaultVert; }

  Integer FLeft = 10;
  Integer FTop = 5;
  Integer FRight = 10;
  Integer FBottom = 5;
  TMarginUnits FUnits = maPercentFont;
  TRect ILast;
  TTeeCustomShapeBrushPen* IParent;
};

class TCustomTextShape : public TTeeCustomShape {
  RTL_CLASS(TCustomTextShape, TTeeCustomShape)
public:
  explicit TCustomTextShape(TCustomTeePanel* AOwner);
  ~TCustomTextShape() override;
  void Assign(TPersistent* Source) override;

  // -------------------------------------------------------------------------
  // reimplemented

  // The shape's own size, then the text measured; an auto-sized shape grows
  // by the text, the frame pen and the margins.
  void CalcBounds(TCustomTeePanelExtended* Panel) override;
  // The frame, then the text.
  void DrawPolygonShape(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points, const TRect& R, double Angle,
                        Integer Z) override;
  void DrawRectShape(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z) override;
  // Children start after the text: below its lines, or right of it.
  Integer ChildrenStart() override;
  TTeeShapeClass GetChildClass() override;
  String GetEditorClassName() override { return QStringLiteral("TTextShapeEditor"); }

  // -------------------------------------------------------------------------
  // introduced virtuals, in slot order

  // Sets the canvas alignment for R and answers the x the text starts at.
  virtual Integer TextPosition(TCanvas3D* Canvas, const TRect& R);
  // The text's size; NumLines its line count.
  virtual TSize MeasureText(TCustomTeePanel* Panel, const String& S, TTextFormat Format, Integer& NumLines);
  virtual void TextChanged() { Repaint(); }
  // One line at (X, Y, Z), turned by Angle about Centre.
  virtual void DrawTextLine(TCanvas3D* Canvas, Integer X, Integer Y, Integer Z, const String& Line, bool Html,
                            double Angle, TPoint Centre);

  // -------------------------------------------------------------------------
  // properties

  bool ClipText() const { return FClipText; }
  void SetClipText(bool Value) { setTextValue(FClipText, Value); }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  TMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }
  // Lines separated by TeeTextLineBreak (a line feed after it is ignored).
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TAlignment TextAlignment() const { return FTextAlign; }
  void SetTextAlignment(TAlignment Value) { setTextValue(FTextAlign, Value); }
  // Sets TextAlignment and its streaming default.
  void SetDefaultTextAlign(TAlignment Value);
  TTextFormat TextFormat() const { return FTextFormat; }
  void SetTextFormat(TTextFormat Value) { setTextValue(FTextFormat, Value); }
  // Kept, copied and streamed; the text does not move by it.
  TVertTextAlign VertTextAlign() const { return FVertTextAlign; }
  void SetVertTextAlign(TVertTextAlign Value) { setTextValue(FVertTextAlign, Value); }

  // Draw the text flat even in a 3D chart.
  bool IDraw2D = false;
  // Extra horizontal offset of the text; a non-zero offset always clips.
  Integer ITextOffset = 0;
  // Lines found by the last size computation.
  Integer INumLines = 0;

protected:
  static void DescribeTextProperties(TPropertyTable& Props);
  bool isTextAlignmentStored() const { return FTextAlign != IDefaultTextAlign; }

private:
  template <class T>
  void setTextValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  void selectFont(TCustomTeePanel* Panel);
  bool framed() const;
  void drawText(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z);

  bool FClipText = true;
  TCursor FCursor = crDefault;
  std::unique_ptr<TMargins> FMargins;
  TAlignment FTextAlign = taLeftJustify;
  TTextFormat FTextFormat = ttfNormal;
  TVertTextAlign FVertTextAlign = vtaCenter;
  String FText;
  TAlignment IDefaultTextAlign = taLeftJustify;
};
