// The chart's framed shapes around its plotting area: a text shape the user
// may place by hand (TTeeCustomShapePosition, TTextShape), the four walls
// (TCustomChartWall and its classes, gathered in TChartWalls), and the titles
// (TStringsShape with its list of lines, TChartTitle, TChartFootTitle).
//
// A title without a custom position places itself on every drawing and takes
// its room off the chart rectangle: top titles from its top, foot titles from
// its bottom.  The walls' thickness beside an axis is the chart's
// CalcWallSize.
#pragma once

#include "chartlib/engine/textshape.h"

#include <memory>

class TCustomAxisPanel;
class TStringList;
class TStrings;
class TTeeBlend;

class TTeeCustomShapePosition : public TCustomTextShape {
  RTL_CLASS(TTeeCustomShapePosition, TCustomTextShape)
public:
  using TCustomTextShape::TCustomTextShape;
  static void DescribeProperties(TPropertyTable& Props);
  // From a positioned shape: CustomPosition and, while it is on, Left and
  // Top; then the text shape's.
  void Assign(TPersistent* Source) override;

  bool CustomPosition() const { return FCustomPosition; }
  void SetCustomPosition(bool Value);
  // The bounds' left and top; setting either turns CustomPosition on.
  Integer Left() const { return ShapeBounds.Left; }
  void SetLeft(Integer Value);
  Integer Top() const { return ShapeBounds.Top; }
  void SetTop(Integer Value);

  // The CustomPosition that is not streamed.
  bool DefaultCustom = false;

protected:
  bool isCustomPositionStored() const { return FCustomPosition != DefaultCustom; }

private:
  // Field := Value through the chart (a repaint on a change), else directly.
  template <class T>
  void setThroughChart(T& Field, T Value);

  bool FCustomPosition = false;
};

// A positioned text shape with every text shape property published.
class TTextShape : public TTeeCustomShapePosition {
  RTL_CLASS(TTextShape, TTeeCustomShapePosition)
public:
  using TTeeCustomShapePosition::TTeeCustomShapePosition;
  static void DescribeProperties(TPropertyTable& Props);
};

// ---------------------------------------------------------------------------
// walls

class TCustomChartWall : public TTeeCustomShape {
  RTL_CLASS(TCustomChartWall, TTeeCustomShape)
public:
  // Dark sides, ending at 100 %, the automatic colour.
  explicit TCustomChartWall(TCustomTeePanel* AOwner);
  // From a wall: AutoHide, Dark3D, EndPosition, Size, StartPosition; then the
  // shape's.  DefaultColor stays.
  void Assign(TPersistent* Source) override;

  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value);
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value);
  Integer EndPosition() const { return FEnd; }
  void SetEndPosition(Integer Value);
  Integer Size() const { return FSize; }
  // Kept within the canvas coordinates' reach (TeeMaxPixelPos either way).
  void SetSize(Integer Value);
  Integer StartPosition() const { return FStart; }
  void SetStartPosition(Integer Value);
  // Sets Color without a repaint and makes it the colour not streamed.
  void SetDefaultColor(TColor Value);
  TColor DefaultColor() const { return FDefaultColor; }

  // Solid, without a bitmap brush, and Dark3D.
  bool HasDarkSides() const;
  // The wall's top and bottom on the chart rectangle, by its start and end
  // percent; the bottom includes the bottom axis' wall.
  void CalcVertLimits(Integer& ATop, Integer& ABottom);
  // An opaque wall with a transparency begins blending over the side plane
  // at X; Blend is what EndTransparency takes.
  bool BeginTransparency(Integer X, Integer ABottom, TTeeBlend*& Blend);
  void EndTransparency(TTeeBlend* Blend);
  // Walls are shown, this one is visible and does not hide itself.
  bool CanDrawInFront() const;

protected:
  static void DescribeWallProperties(TPropertyTable& Props);
  bool isColorStored() const { return Color() != FDefaultColor; }

private:
  TCustomAxisPanel* chart() const;
  template <class T>
  void setWallValue(T& Field, T Value);

  bool FAutoHide = false;
  bool FDark3D = true;
  Integer FEnd = 100;
  Integer FSize = 0;
  Integer FStart = 0;
  TColor FDefaultColor = clDefault;
};

class TChartWall : public TCustomChartWall {
  RTL_CLASS(TChartWall, TCustomChartWall)
public:
  using TCustomChartWall::TCustomChartWall;
  static void DescribeProperties(TPropertyTable& Props) { DescribeWallProperties(Props); }
};

// Silver and transparent; its shadow and emboss start hidden and gray.
class TChartBackWall : public TChartWall {
  RTL_CLASS(TChartBackWall, TChartWall)
public:
  explicit TChartBackWall(TCustomTeePanel* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  void InitShadow(TTeeShadow* AShadow) override;
  void InitEmboss(TTeeEmboss* AEmboss) override;
};

class TChartLeftWall : public TChartWall {
  RTL_CLASS(TChartLeftWall, TChartWall)
public:
  using TChartWall::TChartWall;
};

class TChartBottomWall : public TChartWall {
  RTL_CLASS(TChartBottomWall, TChartWall)
public:
  using TChartWall::TChartWall;
};

class TChartRightWall : public TChartWall {
  RTL_CLASS(TChartRightWall, TChartWall)
public:
  using TChartWall::TChartWall;
};

// The four walls of one chart; the right one is made on first use.
class TChartWalls : public TPersistent {
  RTL_CLASS(TChartWalls, TPersistent)
public:
  explicit TChartWalls(TCustomAxisPanel* AChart);
  ~TChartWalls() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TChartBackWall* Back() const { return FBack.get(); }
  void SetBack(TChartBackWall* Value) { FBack->Assign(Value); }
  TChartBottomWall* Bottom() const { return FBottom.get(); }
  void SetBottom(TChartBottomWall* Value) { FBottom->Assign(Value); }
  TChartLeftWall* Left() const { return FLeft.get(); }
  void SetLeft(TChartLeftWall* Value) { FLeft->Assign(Value); }
  // Made on first read: hidden and silver.
  TChartRightWall* Right();
  void SetRight(TChartRightWall* Value) { Right()->Assign(Value); }
  // Without making it.
  TChartRightWall* RightIfAny() const { return FRight.get(); }
  // Every wall's thickness (the right wall made).
  void SetSize(Integer Value);
  // The chart's View3DWalls.
  bool Visible() const;
  void SetVisible(bool Value);
  void Hide() { SetVisible(false); }
  void Show() { SetVisible(true); }

private:
  bool isRightStored() const { return bool(FRight); }

  std::unique_ptr<TChartBackWall> FBack;
  std::unique_ptr<TChartBottomWall> FBottom;
  TCustomAxisPanel* FChart;
  std::unique_ptr<TChartLeftWall> FLeft;
  std::unique_ptr<TChartRightWall> FRight;
};

// ---------------------------------------------------------------------------
// titles

// A text shape whose text is a list of lines; the two stay equal.
class TStringsShape : public TTextShape {
  RTL_CLASS(TStringsShape, TTextShape)
public:
  explicit TStringsShape(TCustomTeePanel* AOwner);
  ~TStringsShape() override;

  TStrings* Lines() const;
  // Copies the list in.
  void SetLines(TStrings* Value);
  // The first line, "" without lines; an empty caption clears the list.
  String Caption() const;
  void SetCaption(const String& Value);
  void Clear() { SetCaption(String()); }
  // The plain text follows the list.
  void TextListChanged(TObject* Sender);
  // The list follows the plain text.
  void TextChanged() override;

private:
  std::unique_ptr<TStringList> FTitleText;
  bool IChangingText = false;
};

class TChartTitle : public TStringsShape {
  RTL_CLASS(TChartTitle, TStringsShape)
public:
  // Centred, transparent, flat, in a blue font.
  explicit TChartTitle(TCustomTeePanel* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  // From a title: AdjustFrame, the lines and VertMargin; then the position.
  void Assign(TPersistent* Source) override;

  // Visible with a line.
  bool HasText() const;
  // Places the title (unless custom), draws it and takes its room off the
  // chart rectangle.
  void DrawTitle();
  // Inside the bounds, edges included; never when hidden.
  bool Clicked(TPoint P) const;
  bool Clicked(Integer X, Integer Y) const { return Clicked(TPoint{X, Y}); }
  TRect TitleRect() const { return ShapeBounds; }

  bool AdjustFrame() const { return FAdjustFrame; }
  void SetAdjustFrame(bool Value);
  Integer VertMargin() const { return FVertMargin; }
  void SetVertMargin(Integer Value);

protected:
  bool IOnTop = true;

private:
  bool FAdjustFrame = true;
  Integer FVertMargin = 5;
};

// A title at the chart's foot, in a red italic font.
class TChartFootTitle : public TChartTitle {
  RTL_CLASS(TChartFootTitle, TChartTitle)
public:
  explicit TChartFootTitle(TCustomTeePanel* AOwner);
};
