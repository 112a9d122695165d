// The symbol a series draws at each point (and a mark callout at its point
// end): sixteen styles, flat or as 3D solids, with pen, brush, gradient,
// shadow, emboss, transparency and an optional picture.
#pragma once

#include "chartlib/canvas/teecolors.h"
#include "chartlib/engine/teeshape.h"

#include <memory>

class TCanvas3D;
class TChartSeries;
class TTeeEmboss;
class TTeePicture;
class TTeeSelected;
class TTeeShadow;

// Copies an optional part made on first use: a missing source part frees
// ours, else ours is made (MakeOurs) and assigned.
template <class T, class Make>
void TeeAssignPart(std::unique_ptr<T>& Ours, T* Theirs, Make MakeOurs) {
  if (!Theirs)
    Ours.reset();
  else
    MakeOurs()->Assign(Theirs);
}

RTL_ENUM(TSeriesPointerStyle, psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar,
         psDiamond, psSmallDot, psNothing, psLeftTriangle, psRightTriangle, psHexagon, psVisual, psDonut, psArrow)
RTL_ENUM(TPointerSizeUnits, suPixels, suAxis)

class TSeriesPointer : public TTeeCustomShapeBrushPen {
  RTL_CLASS(TSeriesPointer, TTeeCustomShapeBrushPen)
public:
  // On the series' chart; half sizes 4, everything switched on.
  explicit TSeriesPointer(TChartSeries* AOwner);
  ~TSeriesPointer() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another pointer: everything but CenterPixel and Selected.
  void Assign(TPersistent* Source) override;

  // Room at the chart's edges so that symbols are not cut.
  void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin);
  void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin);
  // The half sizes in pixels before axis scaling of HorizSize and VertSize.
  void CalcSizes(Integer& Horizontal, Integer& Vertical);
  // The canvas' pen and brush for a point of colour AColor.
  void PrepareCanvas(TCanvas3D* ACanvas, TColor AColor);
  void Draw(TPoint P) { Draw(P.X, P.Y); }
  void Draw(Integer X, Integer Y);
  void Draw(Integer X, Integer Y, TColor AColor, TSeriesPointerStyle AStyle);
  void DrawPointer(TCanvas3D* ACanvas, bool Is3D, Integer PX, Integer PY, Integer HorizSize, Integer VertSize,
                   TColor AColor, TSeriesPointerStyle AStyle);
  // P lies on the AStyle symbol drawn at (X, Y); a hit tells the series.
  bool Clicked(TSeriesPointerStyle AStyle, TPoint P, Integer X, Integer Y);

  // -------------------------------------------------------------------------
  // properties

  bool CenterPixel() const { return FCenterPixel; }
  void SetCenterPixel(bool Value) { setValue(FCenterPixel, Value); }
  TColor Color() const;
  void SetColor(TColor Value);
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { setValue(FDark3D, Value); }
  Integer DarkPen() const { return FDarkPen; }
  void SetDarkPen(Integer Value) { setValue(FDarkPen, Value); }
  Integer Depth() const { return FDepth; }
  void SetDepth(Integer Value) { setValue(FDepth, Value); }
  bool Draw3D() const { return FDraw3D; }
  void SetDraw3D(bool Value) { setValue(FDraw3D, Value); }
  // Made on first use.
  TTeeEmboss* Emboss();
  void SetEmboss(TTeeEmboss* Value);
  bool FullGradient() const { return FFullGradient; }
  void SetFullGradient(bool Value) { setValue(FFullGradient, Value); }
  Integer HorizSize() const { return FHorizSize; }
  // Values below 1 store 1.
  void SetHorizSize(Integer Value) { setValue(FHorizSize, std::max(TeeLimitPixels(Value), Integer(1))); }
  bool InflateMargins() const { return FInflate; }
  void SetInflateMargins(bool Value) { setValue(FInflate, Value); }
  TChartSeries* ParentSeries() const { return FSeries; }
  TTeePicture* Picture();
  void SetPicture(TTeePicture* Value);
  TTeeSelected* Selected();
  void SetSelected(TTeeSelected* Value);
  bool HasSelected() const { return bool(FSelected); }
  TTeeShadow* Shadow();
  void SetShadow(TTeeShadow* Value);
  // The shadow was made (reading Shadow makes it).
  bool HasShadow() const { return hasShadow(); }
  // The larger half size; setting it sets both.
  Integer Size() const { return std::max(FHorizSize, FVertSize); }
  void SetSize(Integer Value);
  double SizeFloat() const { return FSizeFloat; }
  void SetSizeFloat(double Value) { FSizeFloat = float(Value); }
  TPointerSizeUnits SizeUnits() const { return FSizeUnits; }
  void SetSizeUnits(TPointerSizeUnits Value) { FSizeUnits = Value; }
  TSeriesPointerStyle Style() const { return FStyle; }
  void SetStyle(TSeriesPointerStyle Value) { setValue(FStyle, Value); }
  TTeeTransparency Transparency() const { return FTransparency; }
  void SetTransparency(TTeeTransparency Value) { setValue(FTransparency, Value); }
  Integer VertSize() const { return FVertSize; }
  void SetVertSize(Integer Value) { setValue(FVertSize, std::max(TeeLimitPixels(Value), Integer(1))); }

  bool AllowChangeSize = true;
  bool DefaultFullGradient = false;
  // The depth without a series.
  Integer Z = 0;

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  bool isVisibleStored() const { return Visible() != DefaultVisible; }
  bool isFullGradientStored() const { return FFullGradient != DefaultFullGradient; }
  bool hasEmboss() const { return bool(FEmboss); }
  bool hasPicture() const { return bool(FPicture); }
  bool hasShadow() const { return bool(FShadow); }
  // Front, middle and back depth.
  void depths(Integer& Front, Integer& Middle, Integer& Back) const;
  // Value scaled by the series' vertical axis for suAxis, else rounded.
  Integer scaled(double Value) const;
  void drawEffect(TCanvas3D* ACanvas, TTeeShadow* Effect, const TRect& R, TSeriesPointerStyle AStyle,
                  Integer PX, Integer PY, Integer Front);
  void drawPicture(TCanvas3D* ACanvas, bool Is3D, TRect R, TSeriesPointerStyle AStyle, Integer Front);

  bool FCenterPixel = true;
  bool FDark3D = true;
  Integer FDarkPen = 0;
  Integer FDepth = 0;
  bool FDraw3D = true;
  std::unique_ptr<TTeeEmboss> FEmboss;
  bool FFullGradient = false;
  Integer FHorizSize = 4;
  bool FInflate = true;
  std::unique_ptr<TTeePicture> FPicture;
  TChartSeries* FSeries;
  std::unique_ptr<TTeeSelected> FSelected;
  std::unique_ptr<TTeeShadow> FShadow;
  float FSizeFloat = 0;
  TPointerSizeUnits FSizeUnits = suPixels;
  TSeriesPointerStyle FStyle = psRectangle;
  TTeeTransparency FTransparency = 0;
  Integer FVertSize = 4;
};
