// The chart panel base: the window control under every chart.
//
// TCustomTeePanel owns one drawing canvas, chosen by class name ("DefaultCanvas"
// of the form, else the editor options, else TeeDefaultCanvasName; the GDI
// canvas when the name matches nothing or the class cannot work here).  Its
// paint cycle prepares the canvas, computes the chart bounds and the chart
// rectangle inside the margins, frame, shadow and emboss, hands the drawing
// to the virtual InternalDraw and shows the canvas's image; a paint while the
// canvas's buffer is still valid only copies the buffer.  It keeps the mouse
// state that zoom, panning and tools share, and broadcasts mouse and view
// events to listeners, which may cancel a mouse event.
#pragma once

#include "chartlib/canvas/canvas3d.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/printers.h"

#include <memory>
#include <vector>

class TCustomTeePanel;
class TMetafile;
class TTeeEmboss;
class TTeeFont;
class TTeeHiddenPen;
class TTeePicture;
class TTeeShadow;
class TTeeBrush;
class TView3DOptions;

RTL_ENUM(TTeeUnits, muPercent, muPixels)
RTL_ENUM(TTeeMouseEventKind, meDown, meUp, meMove)
RTL_ENUM(TMouseWheelStyle, pmwNormal, pmwInverted, pmwNone)
RTL_ENUM(TTextFormat, ttfNormal, ttfHtml)

// ---------------------------------------------------------------------------
// zoom and panning state

// The drag shared by zoom and panning: its two corners in client pixels.
class TZoomPanning : public TPersistent {
  RTL_CLASS(TZoomPanning, TPersistent)
public:
  void Assign(TPersistent* Source) override;

  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  // Sets the first corner and makes the second one equal to it.
  void Activate(Integer X, Integer Y);
  // Orders the corners: X0 <= X1 and Y0 <= Y1.
  void Check();

  Integer X0 = 0;
  Integer Y0 = 0;
  Integer X1 = 0;
  Integer Y1 = 0;

private:
  bool FActive = false;
};

class TTeePanning : public TZoomPanning {
  RTL_CLASS(TTeePanning, TZoomPanning)
public:
  void Assign(TPersistent* Source) override;

  // Panning only while the mouse stays inside the chart rectangle; the panel
  // ends the drag when the mouse leaves.
  bool InsideBounds() const { return FInsideBounds; }
  void SetInsideBounds(bool Value) { FInsideBounds = Value; }
  TMouseWheelStyle MouseWheel() const { return FMouseWheel; }
  void SetMouseWheel(TMouseWheelStyle Value) { FMouseWheel = Value; }

private:
  bool FInsideBounds = false;
  TMouseWheelStyle FMouseWheel = pmwNormal;
};

// ---------------------------------------------------------------------------
// events and listeners

class TTeeEvent : public TObject {
  RTL_CLASS(TTeeEvent, TObject)
public:
  TCustomTeePanel* Sender = nullptr;
};
using TTeeEventClass = TClass;

class TTeeMouseEvent : public TTeeEvent {
  RTL_CLASS(TTeeMouseEvent, TTeeEvent)
public:
  TTeeMouseEventKind Event = meDown;
  TMouseButton Button = mbLeft;
  TShiftState Shift;
  Integer X = 0;
  Integer Y = 0;
};

class TTeeView3DEvent : public TTeeEvent {
  RTL_CLASS(TTeeView3DEvent, TTeeEvent)
};

class TMouseLeaveEvent : public TTeeEvent {
  RTL_CLASS(TMouseLeaveEvent, TTeeEvent)
};

// Engine objects that want the panel's notifications; not owned by it.
class ITeeEventListener {
public:
  virtual ~ITeeEventListener() = default;
  virtual void TeeEvent(TTeeEvent* Event) = 0;
};

// OnBeforePrint: the handler may change the print rectangle R.
using TTeePrintEvent = TMethodPtr<void(TCustomTeePanel* Sender, TCanvas* Canvas, TRect& R)>;

// ---------------------------------------------------------------------------
// the panels

// A panel that never shows its Name as caption nor paints its parent's
// background.
class TCustomPanelNoCaption : public TCustomPanel {
  RTL_CLASS(TCustomPanelNoCaption, TCustomPanel)
public:
  explicit TCustomPanelNoCaption(TComponent* AOwner);
};

class TCustomTeePanel : public TCustomPanelNoCaption {
  RTL_CLASS(TCustomTeePanel, TCustomPanelNoCaption)
  UI_MESSAGE_MAP
public:
  // 400 x 250, TabStop, View3D, margins (3, 4, 3, 4) percent, the canvas
  // chosen by name (InitDefaultCanvas).
  explicit TCustomTeePanel(TComponent* AOwner);
  ~TCustomTeePanel() override;
  void BeforeDestruction() override;

  // -------------------------------------------------------------------------
  // new virtual operations, in slot order

  // ActualColor(Color); the extended panel answers its gradient's start colour.
  virtual TColor GetBackColor();
  virtual TCustomTeePanel* GetPanel() { return this; }
  // The whole chart, drawn through Canvas() into Rect (= ChartBounds), with
  // ChartRect and its sizes computed.  Empty here.
  virtual void InternalDraw(const TRect& Rect);
  // The change handler of every owned drawing attribute: invalidates.
  virtual void CanvasChanged(TObject* Sender);
  // One complete drawing into UserCanvas (Algorithms of the paint cycle).
  virtual void Draw(TCanvas* UserCanvas, const TRect& UserRect);
  // The client rectangle with a parent window, else (0, 0, Width, Height).
  virtual TRect GetRectangle();
  // The panel background's bevels; drawn by the extended panel.
  virtual void DrawPanelBevels(TRect& Rect);

  // -------------------------------------------------------------------------
  // drawing

  // Draw into the control's own canvas over its client rectangle.
  void Draw();
  void Invalidate() override;
  // Whether drawing may clip: never with full rotation in 3D; else always on
  // screen, and while printing or metafiling as TeeClipOnPrint and
  // TeeClipOnMetafile say.
  bool CanClip();
  // Normalises ChartRect inside ChartBounds and recomputes its sizes.
  void ReCalcWidthHeight();
  // Fixes the chart rectangle of every later draw at R.
  void SetChartRect(const TRect& R);
  // BorderWidth, BevelWidth once per bevel that is not bvNone, and the
  // visible Border pen's width.
  Integer TotalBorderWidth();
  // Black for clNone, the RGB of system colours.
  static TColor ActualColor(TColor AColor);
  // Full rotation, or more than 14 bits per pixel on the canvas's device.
  bool IsScreenHighColor();

  // -------------------------------------------------------------------------
  // canvas and attributes

  TCanvas3D* Canvas() const { return InternalCanvas; }
  // Installs NewCanvas (nil ignored): it takes the old canvas's settings and
  // the reference canvas, and the old one is freed.
  void SetInternalCanvas(TCanvas3D* NewCanvas);
  // A hatched brush coloured like the back colour draws in black, or white
  // on black; then the canvas's AssignBrush.
  void SetBrushCanvas(TColor AColor, TTeeBrush* ABrush, TColor ABackColor);
  void AssignFontToCanvas(TTeeFont* AFont);
  void PrepareFont3D(TTeeFont* AFont);
  // The theme's default font, else the panel's (made on first use).
  TTeeFont* DefaultFont();
  // nil frees the panel's default font; else it copies Value.
  void SetDefaultFont(TTeeFont* Value);

  // store-and-invalidate: assign and invalidate only on a change
  void SetBooleanProperty(bool& Variable, bool Value);
  void SetIntegerProperty(Integer& Variable, Integer Value);
  void SetColorProperty(TColor& Variable, TColor Value);
  // A NaN on either side counts as a change.
  void SetDoubleProperty(double& Variable, double Value);
  void SetStringProperty(String& Variable, const String& Value);

  // -------------------------------------------------------------------------
  // text measurement

  // The width of the widest line and the summed line heights of S split at
  // TeeTextLineBreak (a line feed after it dropped); NumLines the number of
  // lines.  A trailing separator adds no line.
  TSize MultiLineTextSize(const String& S, TTextFormat TextFormat, Integer& NumLines);
  Integer MultiLineTextWidth(const String& S, Integer& NumLines, TTextFormat TextFormat);
  // Lines separated by carriage returns; 1 for "".
  static Integer CountTextLines(const String& S);

  // -------------------------------------------------------------------------
  // mouse and listeners

  // The mouse in client coordinates (with a parent window), else the owner
  // panel's, else (0, 0).
  TPoint GetCursorPos();
  std::vector<ITeeEventListener*>& Listeners() { return IEventListeners; }
  // Sends Event to every listener in order (a listener may join or leave
  // meanwhile); a mouse event stops at CancelMouse.  Nothing while the panel
  // is being destroyed.  Answers Event.
  TTeeEvent* BroadcastTeeEvent(TTeeEvent* Event);
  // A new EventClass event broadcast and freed; nothing without listeners.
  void BroadcastEventClass(TTeeEventClass EventClass);
  void BroadcastMouseEvent(TTeeMouseEventKind Kind, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

  // -------------------------------------------------------------------------
  // printing and export: the ordinary Draw with the canvas's buffer off, so
  // the chart is drawn straight onto the destination

  // One Draw into ACanvas with buffering and AutoRepaint off; buffering,
  // AutoRepaint, the reference canvas, the kept bitmap and unassigned 3D
  // options come back afterwards, also when drawing raises.
  void DrawUnbuffered(TCanvas* ACanvas, const TRect& R);
  // DrawUnbuffered with the canvas marked as metafiling.
  void DrawToMetaCanvas(TCanvas* ACanvas, const TRect& R);
  // The whole panel on its Color; the caller owns the bitmap.
  TBitmap* TeeCreateBitmap();
  // Rect drawn on ABackColor (clDefault: Color; clWhite: no fill first;
  // clNone or 0xFF000000: also the transparent colour), marked with ADpi when
  // positive.  A canvas that renders itself is not drawn again.  The caller
  // owns the bitmap.
  TBitmap* TeeCreateBitmap(TColor ABackColor, const TRect& Rect, TPixelFormat APixelFormat, Integer ADpi);
  void SaveToBitmapFile(const String& FileName);
  void SaveToBitmapFile(const String& FileName, const TRect& R);
  // A bitmap of R on the panel's Color to the clipboard.
  void CopyToClipboardBitmap();
  void CopyToClipboardBitmap(const TRect& R);
  // Rect recorded into a new metafile of its size (at least 1 x 1), with the
  // screen as reference device.  The caller owns the metafile.
  TMetafile* TeeCreateMetafile(bool Enhanced, const TRect& Rect);
  // The whole panel as a placeable WMF or an EMF file.
  void SaveToMetafile(const String& FileName);
  void SaveToMetafileEnh(const String& FileName);
  void SaveToMetafileRect(bool Enhanced, const String& FileName, const TRect& R);
  // A metafile of R to the clipboard.
  void CopyToClipboardMetafile(bool Enhanced);
  void CopyToClipboardMetafile(bool Enhanced, const TRect& R);

  // A whole print job with the chart in ChartPrintRect.
  void Print();
  void PrintPortrait();
  void PrintLandscape();
  // Print in AOrientation; the printer's orientation comes back, also on error.
  void PrintOrientation(TPrinterOrientation AOrientation);
  // A whole print job (titled by Name) with the chart in R, in printer
  // pixels.  A failure aborts the job and raises again; either way
  // AutoRepaint comes back and the panel is invalidated once.
  void PrintRect(const TRect& R);
  // The chart into PrinterRect of the printer's canvas, inside a job the
  // caller runs.
  void PrintPartial(const TRect& PrinterRect);
  // The chart into PrinterRect of PrintCanvas: the device maps the chart's
  // logical units (CalcMetaBounds) onto the rectangle; Printing and
  // IsPrinterCanvas hold meanwhile and OnBeforePrint may change the
  // rectangle.
  void PrintPartialCanvas(TCanvas* PrintCanvas, const TRect& PrinterRect);
  // The page rectangle inside PrintMargins, which PrintProportional first
  // replaces by CalcProportionalMargins.
  TRect ChartPrintRect();
  // Margins in percent keeping the panel's proportions: the chart takes 70
  // percent of the page along its longer side; the screen stands in for a
  // missing printer.
  TRect CalcProportionalMargins();
  // The view extents are R's size; the window extents AChartRect's, less
  // PrintResolution percent; R becomes window units.  A zero extent counts
  // as 1.
  void CalcMetaBounds(TRect& R, const TRect& AChartRect, Integer& WinWidth, Integer& WinHeight,
                      Integer& ViewWidth, Integer& ViewHeight);

  // -------------------------------------------------------------------------
  // copying

  void Assign(TPersistent* Source) override;

  // -------------------------------------------------------------------------
  // properties

  bool ApplyZOrder() const { return FApplyZOrder; }
  void SetApplyZOrder(bool Value) { FApplyZOrder = Value; }
  bool AutoRepaint() const { return FAutoRepaint; }
  void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
  TTeeHiddenPen* Border() const { return FBorder; }
  void SetBorder(TTeeHiddenPen* Value);
  Integer BorderRound() const { return FBorderRound; }
  void SetBorderRound(Integer Value);
  // bsSingle exactly when Border is visible.
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle Value);
  bool BufferedDisplay() const;
  void SetBufferedDisplay(bool Value);
  bool CancelMouse = false;
  const TRect& ChartBounds() const { return FChartBounds; }
  Integer ChartWidth() const { return FChartWidth; }
  Integer ChartHeight() const { return FChartHeight; }
  Integer ChartXCenter() const { return FChartXCenter; }
  Integer ChartYCenter() const { return FChartYCenter; }
  bool CustomChartRect() const { return FCustomChartRect; }
  void SetCustomChartRect(bool Value);
  TCanvas* ControlCanvas() const { return FControlCanvas; }
  TTeeEmboss* Emboss() const { return FEmboss; }
  void SetEmboss(TTeeEmboss* Value);
  TTeePicture* GlobalPicture() const { return FGlobalPicture.get(); }
  // Takes Value; nil frees the picture.
  void SetGlobalPicture(TTeePicture* Value);
  Integer Height3D() const { return FHeight3D; }
  void SetHeight3D(Integer Value) { FHeight3D = Value; }
  Integer Width3D() const { return FWidth3D; }
  void SetWidth3D(Integer Value) { FWidth3D = Value; }
  // Index 0 left, 1 top, 2 right, 3 bottom.
  Integer Margin(Integer Index) const;
  void SetMargin(Integer Index, Integer Value);
  Integer MarginLeft() const { return Margin(0); }
  void SetMarginLeft(Integer Value) { SetMargin(0, Value); }
  Integer MarginTop() const { return Margin(1); }
  void SetMarginTop(Integer Value) { SetMargin(1, Value); }
  Integer MarginRight() const { return Margin(2); }
  void SetMarginRight(Integer Value) { SetMargin(2, Value); }
  Integer MarginBottom() const { return Margin(3); }
  void SetMarginBottom(Integer Value) { SetMargin(3, Value); }
  TTeeUnits MarginUnits() const { return FMarginUnits; }
  void SetMarginUnits(TTeeUnits Value);
  bool Monochrome() const;
  void SetMonochrome(bool Value);
  TCursor OriginalCursor() const { return FOriginalCursor; }
  void SetOriginalCursor(TCursor Value) { FOriginalCursor = Value; }
  TTeePanning* Panning() const { return FPanning; }
  void SetPanning(TTeePanning* Value);
  bool Printing() const { return FPrinting; }
  void SetPrinting(bool Value) { FPrinting = Value; }
  bool PrintProportional() const { return FPrintProportional; }
  void SetPrintProportional(bool Value) { FPrintProportional = Value; }
  Integer PrintResolution() const { return FPrintResolution; }
  void SetPrintResolution(Integer Value) { FPrintResolution = Value; }
  TTeeShadow* Shadow() const { return FShadow; }
  void SetShadow(TTeeShadow* Value);
  bool View3D() const { return FView3D; }
  // A change broadcasts TTeeView3DEvent.
  void SetView3D(bool Value);
  TView3DOptions* View3DOptions() const { return FView3DOptions; }
  void SetView3DOptions(TView3DOptions* Value);
  TComponent* GLComponent() const { return FGLComponent; }
  void SetGLComponent(TComponent* Value) { FGLComponent = Value; }

  // events
  TTeePrintEvent OnBeforePrint;

  // the canvas's class name, streamed as "DefaultCanvas"
  String IDefaultCanvas;
  // Draw leaves the image in the canvas instead of showing it.
  bool DontShowImage = false;
  // The canvas belongs to another panel, which frees it.
  bool IsEmbedded = false;
  bool IsPrinterCanvas = false;
  TRect ICustomPrinterRect;
  TPoint InitialSize;
  TRect ChartRect;
  TRect PrintMargins;
  // Optional theme panel, owned; its default font is used.
  std::unique_ptr<TCustomTeePanel> Theme;

protected:
  // -------------------------------------------------------------------------
  // reimplemented
  // A TGraphic or TPicture gets a bitmap of the whole panel.
  void AssignTo(TPersistent* Dest) override;
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void DefineProperties(TFiler* Filer) override;
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

  // message handlers
  void CMMouseLeave(TMessage& Message);
  void CMSysColorChange(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);

  // -------------------------------------------------------------------------
  // canvas choice

  // IDefaultCanvas from the editor options (default TeeDefaultCanvasName),
  // or "" while loading or without a default name; then RecreateCanvas.
  void InitDefaultCanvas();
  // The registered class named IDefaultCanvas, else the GDI canvas; built
  // unless the canvas is of exactly that class.
  void RecreateCanvas();
  // The chart rectangle inside ChartBounds.
  void CalcChartRect();
  void ApplyBorderRound();

  TCanvas3D* InternalCanvas = nullptr;
  std::vector<ITeeEventListener*> IEventListeners;
  bool IRounding = false;
  bool IExceptionDisplayed = false;
  TRect ICachedChartRect;

private:
  void readBorderStyle(TReader* Reader);
  void readDefaultCanvas(TReader* Reader);
  void writeDefaultCanvas(TWriter* Writer);
  // Installs a canvas of class C, keeping the old one's stored settings.
  void replaceCanvas(TCanvas3DClass C);

  bool FApplyZOrder = true;
  bool FAutoRepaint = true;
  TTeeHiddenPen* FBorder = nullptr;
  Integer FBorderRound = 0;
  TRect FChartBounds;
  Integer FChartWidth = 0;
  Integer FChartHeight = 0;
  Integer FChartXCenter = 0;
  Integer FChartYCenter = 0;
  TCanvas* FControlCanvas = nullptr;
  TTeeEmboss* FEmboss = nullptr;
  std::unique_ptr<TTeeFont> FGlobalFont;
  std::unique_ptr<TTeePicture> FGlobalPicture;
  Integer FHeight3D = 0;
  Integer FWidth3D = 0;
  TRect FMargins{3, 4, 3, 4};
  TTeeUnits FMarginUnits = muPercent;
  TCursor FOriginalCursor = 0;
  TTeePanning* FPanning = nullptr;
  bool FPrinting = false;
  bool FPrintProportional = true;
  Integer FPrintResolution = 0;
  TTeeShadow* FShadow = nullptr;
  bool FView3D = true;
  TView3DOptions* FView3DOptions = nullptr;
  TComponent* FGLComponent = nullptr;
  bool FCustomChartRect = false;
  // Broadcasts stop when this expires (the panel is freed from a listener).
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
