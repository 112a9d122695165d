/*
 * Fills a scrolling panel with small live charts, one for each series or function type, and lets
 * the user pick one by mouse or keyboard. A page is built by freeing the old samples, creating the
 * new ones with layout held back, then placing them all, looking for the current series and
 * focusing a sample. Positions are not stored: they follow from a chart's place among the visible
 * charts of the list and from the column count. The panel keeps the one selected chart, and each
 * sample asks its owner panel whether to rotate on focus or draw the sub-gallery mark. A sample's
 * cursor doubles as its state, crNoDrop meaning it cannot be chosen.
 */
#include "chartlib/chart/editors/gallerypanel.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teefilters.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeresample.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/chart/fastlineseries.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/teefunction.h"
#include "chartlib/engine/teezoom.h"
#include "platform/os/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/inputrouter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace gdi;

namespace {

// Names under which the user's choices are stored. After renaming one, the saved choice is no
// longer found and the default applies.
const String SmoothOption = QStringLiteral("SmoothGallery");
const String ModeOption = QStringLiteral("GalleryMode");
const String RenderOption = QStringLiteral("GalleryRender");

constexpr TColor TitleColor = TColor(0x800000);
constexpr TColor GreyText = TColor(0x808080);
constexpr TColor LightGrey = TColor(0xC0C0C0);

// Plain names at the title and axes: a thumbnail has no room for more.
void tuneAxis(TChartAxis* Axis) {
  Axis->SetLabelStyle(talValue);
  Axis->Grid()->SetColor(TColor(0xDDDDDD));
  Axis->LabelsFont()->SetSize(7);
  Axis->LabelsFont()->SetColor(GreyText);
}

template <class TWall>
void tuneWall(TWall* Wall) {
  Wall->SetColor(clWhite);
  Wall->SetSize(4);
  Wall->Pen()->SetColor(GreyText);
  TTeeGradient* G = Wall->Gradient();
  G->SetVisible(true);
  G->SetStartColor(GreyText);
  G->SetEndColor(LightGrey);
}

void setFirstSeriesView3D(TCustomChart* Chart, bool Is3D) {
  if (Chart->SeriesCount() > 0) Chart->Series(0)->SetParentView3D(Is3D);
}

}  // namespace

// ---------------------------------------------------------------------------
// TGalleryChart

const TMessageMap& TGalleryChart::MessageMap() {
  // Built once, on top of the base class's map, so messages not listed here still reach the
  // inherited handlers.
  static const TMessageMap Map(TCustomChart::MessageMap(), {
      {CM_MOUSEENTER, &TGalleryChart::CMMouseEnter},
      {CM_MOUSELEAVE, &TGalleryChart::CMMouseLeave},
  });
  return Map;
}

TGalleryChart::TGalleryChart(TComponent* AOwner) : TCustomChart(AOwner) {
  // Repainting stays off until the last setting is made, so the many setters below do not each
  // cause a paint.
  SetAutoRepaint(false);
  Legend()->SetVisible(false);
  tuneAxis(LeftAxis());
  tuneAxis(BottomAxis());
  Title()->Font()->SetColor(TitleColor);
  Zoom()->SetAnimated(true);
  TView3DOptions* Options = View3DOptions();
  Options->SetOrthogonal(false);
  Options->SetZoom(90);
  Options->SetPerspective(55);
  // 335 is the resting angle: Focus turns the sample to 345 and UnFocus brings it back. Without
  // FocusRotation, or under another owner, none of the three touches the rotation.
  if (auto* Panel = dynamic_cast<TChartGalleryPanel*>(AOwner); Panel && Panel->FocusRotation()) {
    Options->SetRotation(335);
    Options->SetElevation(350);
  }
  SetChart3DPercent(100);
  SetClipPoints(false);
  Frame()->SetVisible(false);
  SetBevelWidth(2);
  SetBevelOuter(bvNone);
  tuneWall(LeftWall());
  tuneWall(BottomWall());
  OnAfterDraw = TNotifyEvent(this, &TGalleryChart::afterDraw);
  SetAllowPanning(pmNone);
  SetColor(clWhite);
  SetAutoRepaint(true);
}

TChartGalleryPanel* TGalleryChart::gallery() const { return dynamic_cast<TChartGalleryPanel*>(Owner()); }

// The margin depends on the 3D state, so this has to be called again when that state changes.
void TGalleryChart::SetMargins() {
  const Integer M = View3D() ? 4 : 5;
  for (Integer I = 0; I < 4; ++I) SetMargin(I, M);
}

void TGalleryChart::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  Invalidate();
}

// Shows the sample as the selected one. The visible gradient also serves as the mark of a focused
// sample, which UnFocus tests, so it must be switched on here even if the look is changed.
// Repainting is off during the changes, and the single Invalidate at the end shows them together.
void TGalleryChart::Focus(bool Is3D) {
  SetAutoRepaint(false);
  TTeeGradient* G = Gradient();
  G->SetVisible(true);
  G->SetDirection(gdFromTopLeft);
  G->SetStartColor(LightGrey);
  G->SetEndColor(clWhite);
  if (TChartGalleryPanel* Panel = gallery(); Panel && Panel->FocusRotation()) {
    View3DOptions()->SetRotation(345);
    setFirstSeriesView3D(this, Is3D);
  }
  TTeeFont* Font = Title()->Font();
  Font->SetStyle(TFontStyles{fsBold});
  Font->SetColor(clBlack);
  // Comes after the bold style, because bold text is wider and the fit measures the font as it
  // stands. The 2 asks for a title two points larger than at rest, if it still fits.
  FitTitleFont(2);
  TTeeShadow* Shadow = Font->Shadow();
  Shadow->SetVisible(true);
  Shadow->SetSize(1);
  Shadow->SetColor(GreyText);
  Shadow->SetSmoothBlur(2);
  SetBevelOuter(bvRaised);
  if (CanSetFocus && Showing() && CanFocus()) SetFocus();
  SetAutoRepaint(true);
  Invalidate();
}

void TGalleryChart::UnFocus(bool Is3D) {
  // A sample that was not focused has no visible gradient and is left alone, so RefocusCharts can
  // call this on all samples but the selected one.
  if (!HasGradient() || !Gradient()->Visible()) return;
  Gradient()->SetVisible(false);
  SetBevelOuter(bvNone);
  TTeeFont* Font = Title()->Font();
  Font->SetStyle(TFontStyles{});
  Font->SetColor(TitleColor);
  FitTitleFont(0);
  Font->Shadow()->SetVisible(false);
  if (TChartGalleryPanel* Panel = gallery(); Panel && Panel->FocusRotation()) {
    View3DOptions()->SetRotation(335);
    setFirstSeriesView3D(this, Is3D);
  }
}

void TGalleryChart::CMMouseEnter(TMessage& Message) {
  // Only a flag and a repaint: the hover frame itself is drawn by afterDraw.
  IMouseInside = true;
  Invalidate();
  DispatchAs<TCustomChart>(Message);
}

void TGalleryChart::CMMouseLeave(TMessage& Message) {
  IMouseInside = false;
  Invalidate();
  DispatchAs<TCustomChart>(Message);
}

// Sets the title to about a tenth of the chart's width in points, then shrinks it until the text
// takes no more than half the width. At width 120 and Extra 0 the wanted size is 13 and the limit
// 60 pixels. If the text measures 90 at size 13, the search starts at 13 * 60 / 90 = 8.
void TGalleryChart::FitTitleFont(Integer Extra) {
  TTeeFont* Font = Title()->Font();
  const Integer Size = Integer(std::lround(Width() * 0.108)) + Extra;
  if (Font->Size() != Size) Font->SetSize(Size);
  // With no width or no canvas to measure on, the title keeps the unshrunk size.
  if (Width() <= 0 || !Canvas() || !Canvas()->ReferenceCanvas()) return;
  const Integer Limit = Integer(std::lround(Width() * 0.5));
  // Leaves the font at the size it measured, which is why the chosen size is set again at the end:
  // the last size tried may have been one too large.
  auto TextWidth = [&](Integer FontSize) {
    if (Font->Size() != FontSize) Font->SetSize(FontSize);
    Canvas()->AssignFont(Font);
    Integer Lines = 0;
    return MultiLineTextWidth(Title()->Caption(), Lines, ttfNormal);
  };
  const Integer Full = TextWidth(Size);
  // The font is already at Size here. A size below 2 has nothing smaller to try.
  if (Full <= Limit || Size < 2) return;
  // The largest smaller size that fits.  Each size measured loads a font:
  // the width at the full size, scaled, names the size to try first, and
  // the sizes beside it settle the rounding of the glyphs.
  Integer Fit = std::clamp<Integer>(Integer(Int64(Size) * Limit / std::max<Integer>(Full, 1)), 1, Size - 1);
  // If the first guess fits, it grows while the next size fits too; otherwise it drops until the
  // size below fits. With 8 too wide and 7 fitting, the second loop stops at once and Fit becomes
  // 7. When no size fits, the result is 1.
  if (TextWidth(Fit) <= Limit) {
    while (Fit + 1 < Size && TextWidth(Fit + 1) <= Limit) ++Fit;
  } else {
    while (Fit >= 2 && TextWidth(Fit - 1) > Limit) --Fit;
    Fit = std::max<Integer>(Fit - 1, 1);
  }
  if (Font->Size() != Fit) Font->SetSize(Fit);
}

// The place of the sub-gallery mark in the lower left corner, used both for drawing it and for
// testing clicks on it, so the two agree. A chart of 120 by 100 with no border or title shadow
// gives left 4, top 88, right 15 and bottom 96.
TRect TGalleryChart::SubGalleryRect() {
  Integer E = Border()->Visible() ? Border()->Width() : 0;
  if (FSmooth) E /= 2;
  const Integer Shadow = Title()->Font()->HasShadow() ? std::max(Integer(0), Title()->Font()->Shadow()->Size()) : 0;
  return TRect(E + 4, Height() - 2 - (E + Width() / 12 + Shadow), E + 5 + Width() / 12, Height() - 4);
}

void TGalleryChart::DrawSubGalleryMark() {
  const TRect R = SubGalleryRect();
  TCanvas3D* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBlack);
  C->Pen()->SetStyle(psClear);
  // A triangle pointing down: both upper corners and the middle of the lower edge. The clear pen
  // leaves it without an outline.
  const std::array<TPoint, 3> Mark{TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}, TPoint{(R.Left + R.Right) / 2, R.Bottom}};
  C->Polygon(Mark);
  // The canvas is shared with the drawing that follows, so the pen must not stay clear.
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetMode(pmCopy);
}

// Replaces the chart's buffer with a picture twice as large scaled down into it: 120 by 100 is
// made from 240 by 200. It needs a canvas that has a bitmap and a chart of at least 2 by 2 pixels;
// otherwise the plain drawing stays.
void TGalleryChart::DrawSmoothly() {
  auto* C = dynamic_cast<TTeeCanvas3D*>(Canvas());
  if (Width() < 2 || Height() < 2 || !C || !C->Bitmap()) return;
  // Up while the large picture is made, so that a draw which ends in afterDraw does not start
  // smoothing again or add the mark. The scope exit lowers it even after an exception.
  ICreatingBitmap = true;
  const TScopeExit Done([this] { ICreatingBitmap = false; });
  std::unique_ptr<TBitmap> Big(TeeCreateBitmap(Color(), TRect(0, 0, 2 * Width(), 2 * Height()), pf24bit, 0));
  TeeSmoothStretch(Big.get(), C->Bitmap());
}

void TGalleryChart::afterDraw(TObject*) {
  TChartGalleryPanel* Panel = gallery();
  // Smoothing comes first because it overwrites the buffer: the mark, the grey tones and the hover
  // frame would be lost if drawn before it. The frame comes after the grey filter and so keeps its
  // own colours.
  if (FSmooth && !ICreatingBitmap) DrawSmoothly();
  if (!ICreatingBitmap && Panel && Panel->SelectedChart() == this && Panel->DisplaySub()) DrawSubGalleryMark();
  if (DisabledSeries)
    if (auto* C = dynamic_cast<TTeeCanvas3D*>(Canvas()); C && C->Bitmap())
      TTeeFilter::ApplyTo(TGrayScaleFilter::StaticClass(), C->Bitmap());
  if (IMouseInside && Cursor() != crNoDrop) {
    TRect R = TRect(0, 0, Width(), Height());
    Canvas()->Frame3D(R, Color() == clWhite ? LightGrey : clWhite, GreyText, 1);
  }
}

// A function sample's series are plain sample series: the function then
// takes the last one over, fed by the one before it, as a user's chart
// would have it.  A function that took no series is freed.
void TGalleryChart::BuildTypeSample(TChartGalleryPanel* Gallery) {
  TStrings* Lines = Title()->Lines();
  Lines->Clear();
  for (const String& Line : SeriesType->Description->split(TeeTextLineBreak)) Lines->Add(Line);
  TTeeFunction* Function = nullptr;
  TChartSeriesClass SeriesClass = SeriesType->SeriesClass;
  // The series class registered with the type wins, then the one the function prefers, then a fast
  // line. A type with neither function nor series class is shown as a line.
  if (SeriesType->FunctionClass) {
    Function = static_cast<TTeeFunction*>(SeriesType->FunctionClass->Create(this));
    if (!SeriesClass) SeriesClass = Function->PreferredSeriesClass();
    if (!SeriesClass) SeriesClass = TFastLineSeries::StaticClass();
  } else if (!SeriesClass) {
    SeriesClass = TLineSeries::StaticClass();
  }
  // At least one series is made even when the type asks for none, since the code below reads
  // Series(0).
  for (Integer I = 0; I < std::max(Integer(1), SeriesType->NumGallerySeries); ++I) {
    TChartSeries* S = TeeNewSeriesOfClass(this, this, SeriesClass, nullptr);
    if (SeriesType->SubIndex != 0) S->ApplySubGalleryStyle(S, SeriesType->SubIndex);
  }
  // With CheckSeries on, a sample is disabled when its first series cannot be a source of
  // SelectedSeries. This is settled before the series are prepared, because PrepareForGallery is
  // told whether the sample is enabled.
  DisabledSeries = Gallery->CheckSeries && Gallery->SelectedSeries &&
                   !Series(0)->IsValidSourceOf(Gallery->SelectedSeries);
  SetMargins();
  setFirstSeriesView3D(this, Gallery->View3D());
  for (Integer I = 0; I < SeriesCount(); ++I) Series(I)->PrepareForGallery(!DisabledSeries);
  if (!Function) return;
  // Runs after the series have their sample values, which the function needs as its input.
  Function->PrepareForGallery(this);
  if (!Function->ParentSeries()) Function->Free();
}

// ---------------------------------------------------------------------------
// TChartList

TGalleryChart* TChartList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)];
}

// Gives -1 for a chart that is not in the list.
Integer TChartList::IndexOf(const TGalleryChart* Chart) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Chart);
  return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

// ---------------------------------------------------------------------------
// TChartGalleryPanel

const TMessageMap& TChartGalleryPanel::MessageMap() {
  static const TMessageMap Map(TScrollBox::MessageMap(), {
      {WM_GETDLGCODE, &TChartGalleryPanel::WMGetDlgCode},
  });
  return Map;
}

TChartGalleryPanel::TChartGalleryPanel(TComponent* AOwner) : TScrollBox(AOwner) {
  FCharts.IGallery = this;
  if (!ComponentState().Contains(csDesigning)) FControlStyle.Include(csParentBackground);
  SetColor(clWhite);
  FSmooth = FOldSmooth = DefaultSmooth();
  ChooseCanvasClass();
  SetSmooth(false);
  VertScrollBar()->SetTracking(true);
  VertScrollBar()->SetSmooth(true);
  HorzScrollBar()->SetVisible(false);
}

TChartGalleryPanel::~TChartGalleryPanel() = default;

void TChartGalleryPanel::BeforeDestruction() {
  if (FSmooth != FOldSmooth) SaveSmooth(FSmooth);
  // The samples go with the panel's components.
  IRemoving = true;
  // The selection and the list are dropped before the base class goes on, so nothing that runs
  // during the teardown can reach a sample through them.
  ISelectedChart = nullptr;
  FCharts.Clear();
  TScrollBox::BeforeDestruction();
}

void TChartGalleryPanel::Loaded() {
  TScrollBox::Loaded();
  VertScrollBar()->SetSmooth(false);
}

bool TChartGalleryPanel::DefaultSmooth() { return TeeReadBoolOption(SmoothOption, false); }
void TChartGalleryPanel::SaveSmooth(bool Value) { TeeSaveBoolOption(SmoothOption, Value); }
Integer TChartGalleryPanel::DefaultMode() { return TeeReadIntegerOption(ModeOption, 0); }
void TChartGalleryPanel::SaveMode(Integer Value) { TeeSaveIntegerOption(ModeOption, Value); }

// Keeps a class that was found even if it is not available, but then returns False so that the
// caller can try another. FinishAdd therefore asks IsAvailable again before it creates a canvas.
bool TChartGalleryPanel::findCanvasClass(const String& Name) {
  const TCanvas3DClass Found = TeeFindCanvasClass(Name);
  if (!Found) return false;
  CanvasClass = Found;
  return CanvasClass->IsAvailable();
}

// A stored 0 asks for the plain canvas. Any other value, and the default of 1, tries GDI+ first
// and falls back to the plain one.
void TChartGalleryPanel::ChooseCanvasClass() {
  if (TeeReadIntegerOption(RenderOption, 1) == 0) {
    findCanvasClass(QStringLiteral("TTeeCanvas3D"));
    return;
  }
  if (!findCanvasClass(QStringLiteral("TGDIPlusCanvas"))) findCanvasClass(QStringLiteral("TTeeCanvas3D"));
}

void TChartGalleryPanel::SetNumCols(Integer Value) {
  if (FNumCols == Value) return;
  FNumCols = Value;
  ResizeCharts();
}

void TChartGalleryPanel::SetNumRows(Integer Value) {
  if (FNumRows == Value) return;
  FNumRows = Value;
  ResizeCharts();
}

void TChartGalleryPanel::SetAspectRatio(float Value) {
  if (FAspectRatio == Value) return;
  FAspectRatio = Value;
  ResizeCharts();
}

void TChartGalleryPanel::SetSmooth(bool Value) {
  // While the panel is being read from a stream the value is ignored.
  if (ComponentState().Contains(csReading) || FSmooth == Value) return;
  FSmooth = Value;
  for (TGalleryChart* C : FCharts) C->SetSmooth(Value);
}

void TChartGalleryPanel::SetView3D(bool Value) {
  if (FView3D == Value) return;
  FView3D = Value;
  for (TGalleryChart* C : FCharts) {
    // An empty chart takes the 3D state directly; one with series takes it through its first
    // series.
    C->SetMargins();
    if (C->SeriesCount() == 0)
      C->SetView3D(Value);
    else
      setFirstSeriesView3D(C, Value);
  }
}

TCustomAxisPanel* TChartGalleryPanel::CreateChart(TTeeSeriesType* AType) {
  // Holds back ResizeCharts while the sample is set up. The callers lay out the whole page once,
  // in finishPage, when all its samples exist.
  ICreating = true;
  const TScopeExit Done([this] { ICreating = false; });
  auto* Chart = new TGalleryChart(this);
  // Kept in the Tag so that GetSeriesClass can hand the sub-style back later.
  Chart->SetTag(AType->SubIndex);
  Chart->Zoom()->SetAllow(false);
  Chart->SetAutoRepaint(false);
  // Must come before PlaceChart, which works out the position from the chart's place in this list.
  FCharts.Add(Chart);
  Chart->SetParent(this);
  Chart->SetName(TeeGetUniqueName(this, QStringLiteral("TeeGalleryChart")));
  PlaceChart(Chart, 0);
  // BuildTypeSample reads the type, so it is set first; FinishAdd follows because it needs the
  // DisabledSeries found there.
  Chart->SeriesType = AType;
  Chart->BuildTypeSample(this);
  Chart->SetSmooth(FSmooth);
  Chart->CanSetFocus = CanSetFocus;
  FinishAdd(Chart, Chart->DisabledSeries);
  Chart->SetAutoRepaint(true);
  return Chart;
}

// Gives a sample its behaviour. The cursor set here is more than a look: RefocusCharts will not
// pick a sample with crNoDrop, and KeyDown moves only to one with crHandPoint. The click handlers
// cast the sender to TGalleryChart, so an enabled chart must be of that class.
void TChartGalleryPanel::FinishAdd(TCustomAxisPanel* Chart, bool IsDisabled) {
  Chart->SetView3D(FView3D);
  // A focused sample receives the keys itself, so they are passed on to the panel, which does the
  // moving.
  if (!ISubGallery) Chart->OnKeyDown = TKeyEvent(this, &TChartGalleryPanel::chartKeyDown);
  if (IsDisabled) {
    Chart->SetCursor(crNoDrop);
    Chart->OnClick = {};
    Chart->OnDblClick = {};
    Chart->OnMouseUp = {};
  } else {
    Chart->SetCursor(crHandPoint);
    Chart->OnDblClick = TNotifyEvent([this](TObject* Sender) { ChartChosen(static_cast<TGalleryChart*>(Sender)); });
    Chart->OnClick = TNotifyEvent([this](TObject* Sender) { SelectChart(static_cast<TGalleryChart*>(Sender)); });
  }
  Chart->SetOriginalCursor(Chart->Cursor());
  if (CanvasClass && Chart->Canvas()->ClassType() != CanvasClass && CanvasClass->IsAvailable())
    Chart->SetInternalCanvas(CanvasClass->CreateCanvas());
}

void TChartGalleryPanel::chartKeyDown(TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }

// The order matters: the search may leave no selection, and RefocusCharts then takes the first
// enabled sample.
void TChartGalleryPanel::finishPage() {
  ResizeCharts();
  FindSelectedSeriesChart();
  RefocusCharts();
}

// A class that is not registered with sub-index 0 is passed over without an error.
void TChartGalleryPanel::CreateChartList(const std::vector<TChartSeriesClass>& ASeriesList) {
  FreeAllCharts();
  for (TChartSeriesClass C : ASeriesList)
    if (TTeeSeriesType* Type = TeeSeriesTypesList()->Find(C, 0)) CreateChart(Type);
  finishPage();
}

void TChartGalleryPanel::CreateGalleryPage(const String& PageName) {
  FreeAllCharts();
  for (const auto& Type : *TeeSeriesTypesList())
    if (TypeVisible(Type.get(), PageName)) CreateChart(Type.get());
  finishPage();
}

// An empty page name accepts all pages. A page shows either functions or plain series, as
// FunctionsVisible says, not both.
bool TChartGalleryPanel::TypeVisible(TTeeSeriesType* AType, const String& PageName) {
  if (!PageName.isEmpty() && PageName != *AType->GalleryPage) return false;
  return (AType->FunctionClass != nullptr) == FunctionsVisible;
}

void TChartGalleryPanel::FreeAllCharts() {
  IRemoving = true;
  const TScopeExit Done([this] { IRemoving = false; });
  ISelectedChart = nullptr;
  // The charts are copied out and the list emptied before the first one is freed, so code that
  // runs during a Free finds neither a dying chart in the list nor one selected. IRemoving keeps
  // the layout still meanwhile.
  const std::vector<TGalleryChart*> Charts(FCharts.begin(), FCharts.end());
  FCharts.Clear();
  for (TGalleryChart* C : Charts) C->Free();
}

// Selecting the same chart again changes no focus and fires no OnChangeChart, yet a click on its
// mark still opens the sub-gallery. Passing nil makes RefocusCharts choose the first enabled
// sample.
void TChartGalleryPanel::SelectChart(TGalleryChart* Chart) {
  if (Chart != ISelectedChart) {
    ISelectedChart = Chart;
    RefocusCharts();
  }
  if (!Chart || !FDisplaySub) return;
  TPoint Cursor;
  if (!gdi::GetCursorPos(Cursor)) return;
  // The mouse position comes in screen coordinates and the mark's rectangle in the chart's own,
  // hence the conversion.
  if (PtInRect(Chart->SubGalleryRect(), Chart->ScreenToClient(Cursor))) FireShowSubGallery();
}

// The first sample whose leading series is of the same class is selected; with no match the
// selection stays as it is.
void TChartGalleryPanel::SelectSeries(TChartSeries* Series) {
  for (TGalleryChart* C : FCharts)
    if (C->SeriesCount() > 0 && C->Series(0)->SameClass(Series)) {
      SelectChart(C);
      return;
    }
}

TChartSeriesClass TChartGalleryPanel::SelectedSeriesClass() {
  if (!ISelectedChart || ISelectedChart->SeriesCount() == 0) return nullptr;
  tmpSeries = ISelectedChart->Series(0);
  return tmpSeries->ClassType();
}

bool TChartGalleryPanel::GetSeriesClass(TChartSeriesClass& AClass, TTeeFunctionClass& AFunctionClass,
                                        Integer& ASubIndex) {
  // The three arguments are left untouched when nothing is selected.
  if (!ISelectedChart) return false;
  AClass = SelectedSeriesClass();
  ASubIndex = Integer(ISelectedChart->Tag());
  AFunctionClass = nullptr;
  return true;
}

// A calculated series takes its values from its source again: the sample
// values its own preparation put in would hide the function.
void TChartGalleryPanel::UseTheme(TChartThemeClass Theme) {
  const auto* Meta = dynamic_cast<const TChartThemeMeta*>(Theme);
  if (!Meta) return;  // nil, or not a theme class
  // One theme object serves all the samples: it is made without a chart and pointed at each one in
  // turn, then freed at the end.
  const std::unique_ptr<TChartTheme> Instance(Meta->CreateTheme(/*AChart=*/nullptr));
  for (TGalleryChart* Chart : FCharts) {
    Instance->Chart = Chart;
    Instance->Apply();
    for (Integer I = 0; I < Chart->SeriesCount(); ++I) Chart->Series(I)->PrepareForGallery(!Chart->DisabledSeries);
    // A second loop, so that all the sources hold their sample values before a calculated series
    // reads them.
    for (Integer I = 0; I < Chart->SeriesCount(); ++I)
      if (Chart->Series(I)->FunctionType()) Chart->Series(I)->CheckDataSource();
  }
}

// Works out the rows only while FNumRows is 0: 9 charts in 4 columns give (9 - 1) / 4 + 1 = 3. The
// result is stored, so it is worked out again only after the row count is set back to 0.
void TChartGalleryPanel::CalcGridLayout() {
  if (FNumRows != 0) return;
  if (FNumCols < 1) FNumCols = 4;
  FNumRows = FCharts.Count() == 0 ? 1 : (FCharts.Count() - 1) / FNumCols + 1;
}

Integer TChartGalleryPanel::GalleryColumnCount() {
  if (FNumCols != 0) return FNumCols;
  // With no column count given, the cells are taken as square: a panel of 400 by 200 with 2 rows
  // has cells 100 high, so 4 columns. The inner test avoids a division by zero in a panel lower
  // than its row count, and 0 then means there is no grid.
  if (FNumRows > 0 && Height() / FNumRows > 0) return Width() / (Height() / FNumRows);
  return 0;
}

void TChartGalleryPanel::ResizeCharts() {
  if (ICreating || IRemoving || IResizing || FCharts.Count() == 0) return;
  // Placing the samples can show or hide the scroll bar, which may resize the panel and call this
  // again; the flag stops that round.
  IResizing = true;
  const TScopeExit Done([this] { IResizing = false; });
  CalcGridLayout();
  const Integer Cols = GalleryColumnCount();
  if (Cols > 0) {
    Integer B = BorderStyle() == bsSingle ? BorderWidth() : 0;
    if (BevelInner() != bvNone) B += BevelWidth();
    if (BevelOuter() != bvNone) B += BevelWidth();
    // With W 400, no border and 4 columns, a column is 399 / 4 = 99 wide. The row height is that
    // width times the aspect ratio, rounded.
    auto layout = [&](Integer W) {
      FColWidth = (W - B - 1) / Cols;
      FRowHeight = Integer(Round(double(float(FColWidth) * FAspectRatio)));
    };
    layout(Width());
    // Rows too tall for the panel will need a scroll bar, so the columns are worked out again in
    // what is left beside it. With a bar 17 wide the example above becomes 382 / 4 = 95.
    if (FRowHeight * FNumRows > Height()) layout(Width() - GetSystemMetrics(SM_CXVSCROLL));
  } else {
    FColWidth = FRowHeight = 0;
  }
  // The scroll range is worked out once after all samples have moved, not after each; the two
  // calls must stay paired.
  DisableAutoRange();
  for (TGalleryChart* C : FCharts) PlaceChart(C, 0);
  EnableAutoRange();
}

void TChartGalleryPanel::Resize() {
  TScrollBox::Resize();
  if (!ICreating) ResizeCharts();
}

void TChartGalleryPanel::PlaceChart(TGalleryChart* Chart, Integer Offset) {
  if (!Chart || Chart->ComponentState().Contains(csDestroying) || GalleryColumnCount() == 0 || FNumRows <= 0)
    return;
  Integer Col = 0, Row = 0;
  ChartPosition(Chart, Col, Row);
  // Child bounds count from the visible top, so the scrolled distance is taken off; otherwise a
  // layout in a scrolled panel would move the samples down.
  if (VertScrollBar()->IsScrollBarVisible()) Offset += VertScrollBar()->Position();
  const Integer Left = Col * FColWidth;
  const Integer Top = Row * FRowHeight - Offset;
  const Integer ClientW = Parent() ? ClientWidth() : Width();
  // One pixel less than the cell each way leaves a thin gap between neighbours.
  Chart->SetBounds(Left, Top, std::min(FColWidth, ClientW) - 1, std::min(FRowHeight, Height()) - 1);
  // The title size depends on the width just set, so it is fitted again. This also applies the
  // resting size to a focused sample.
  Chart->FitTitleFont(0);
}

// Hidden charts are not counted, so they leave no hole. With 4 columns, a chart with 5 visible
// ones before it has K = 5 and goes to row 1, column 1. A chart not in the list gets the place
// after the last one.
void TChartGalleryPanel::ChartPosition(TGalleryChart* Chart, Integer& Col, Integer& Row) {
  Integer K = 0;
  for (TGalleryChart* C : FCharts) {
    if (C == Chart) break;
    if (C->Visible()) ++K;
  }
  const Integer Cols = GalleryColumnCount();
  Col = Row = 0;
  if (Cols > 0) {
    Row = K / Cols;
    Col = K % Cols;
  } else if (Cols < 0) {
    Col = K % Cols;
  }
}

TGalleryChart* TChartGalleryPanel::chartAt(Integer Col, Integer Row) {
  const Integer Cols = GalleryColumnCount();
  if (Cols <= 0 || Col < 0 || Col >= Cols || Row < 0) return nullptr;
  Integer K = Row * Cols + Col;
  for (TGalleryChart* C : FCharts)
    if (C->Visible() && K-- == 0) return C;
  return nullptr;
}

void TChartGalleryPanel::RefocusCharts() {
  // Without a selection the first sample that is not disabled is taken. If all are disabled, none
  // is focused and OnChangeChart does not fire.
  if (!ISelectedChart) {
    const auto It = std::find_if(FCharts.begin(), FCharts.end(),
                                 [](TGalleryChart* C) { return C->Cursor() != crNoDrop; });
    if (It != FCharts.end()) ISelectedChart = *It;
  }
  for (TGalleryChart* C : FCharts)
    if (C != ISelectedChart) C->UnFocus(FView3D);
  if (!ISelectedChart) return;
  ISelectedChart->Focus(FView3D);
  if (Assigned(OnChangeChart)) OnChangeChart(this);
}

void TChartGalleryPanel::FindSelectedSeriesChart() {
  ISelectedChart = nullptr;
  if (!SelectedSeries) return;
  for (TGalleryChart* C : FCharts)
    if (C->SeriesCount() > 0 && C->Series(0)->ClassType() == SelectedSeries->ClassType() &&
        !C->Series(0)->FunctionType()) {
      ISelectedChart = C;
      return;
    }
}

void TChartGalleryPanel::ChartChosen(TGalleryChart* Chart) {
  SelectChart(Chart);
  if (Assigned(OnSelectedChart)) OnSelectedChart(this);
}

void TChartGalleryPanel::FireShowSubGallery() {
  if (Assigned(OnShowSubGallery)) OnShowSubGallery(this);
}

// Works out the cell the key leads to and selects the sample there. A step may go one past the
// last column or row: chartAt then returns nil and the selection stays.
void TChartGalleryPanel::KeyDown(Word& Key, TShiftState Shift) {
  TScrollBox::KeyDown(Key, Shift);
  if (!ISelectedChart) return;
  Integer Col = 0, Row = 0;
  ChartPosition(ISelectedChart, Col, Row);
  switch (Key) {
    case VK_RETURN: ChartChosen(ISelectedChart); return;
    case VK_UP:
      if (Row > 0) --Row;
      break;
    case VK_LEFT:
      if (Col > 0) --Col;
      break;
    case VK_RIGHT:
      if (Col < GalleryColumnCount()) ++Col;
      break;
    case VK_DOWN:
      // Alt+Down opens the sub-gallery, as it drops down a combo box, and does not move.
      if (Shift.Contains(ssAlt)) {
        if (FDisplaySub) FireShowSubGallery();
      } else if (Row < FNumRows) {
        ++Row;
      }
      break;
    default: return;
  }
  TGalleryChart* Next = chartAt(Col, Row);
  // A disabled sample stops the move; the search does not go on to the one behind it.
  if (Next && Next->Cursor() == crHandPoint) SelectChart(Next);
}

bool TChartGalleryPanel::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  const bool Result = TScrollBox::DoMouseWheel(Shift, WheelDelta, MousePos);
  // One notch of a usual wheel is 120, which scrolls 24 pixels. Turning towards the user gives a
  // negative delta and so moves down.
  VertScrollBar()->SetPosition(VertScrollBar()->Position() - WheelDelta / 5);
  return Result;
}

// Asks for the arrow keys, which a dialog would otherwise use to move the focus between its
// controls.
void TChartGalleryPanel::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TChartGalleryPanel::DescribeProperties(TPropertyTable& Props) {
  TScrollBox::DescribeProperties(Props);
  // A property equal to its Default is left out when a form is saved, so each default has to match
  // the value a new panel starts with.
  Props.Add("DisplaySub", &TChartGalleryPanel::DisplaySub, &TChartGalleryPanel::SetDisplaySub).Default(false);
  Props.Add("FocusRotation", &TChartGalleryPanel::FocusRotation, &TChartGalleryPanel::SetFocusRotation)
      .Default(true);
  Props.Add("NumRows", &TChartGalleryPanel::NumRows, &TChartGalleryPanel::SetNumRows).Default(0);
  Props.Add("NumCols", &TChartGalleryPanel::NumCols, &TChartGalleryPanel::SetNumCols).Default(4);
  Props.Add("Smooth", &TChartGalleryPanel::Smooth, &TChartGalleryPanel::SetSmooth).Default(false);
  Props.Add("View3D", &TChartGalleryPanel::View3D, &TChartGalleryPanel::SetView3D).Default(true);
  Props.Add("OnChangeChart", &TChartGalleryPanel::OnChangeChart, &TChartGalleryPanel::OnChangeChart);
  Props.Add("OnSelectedChart", &TChartGalleryPanel::OnSelectedChart, &TChartGalleryPanel::OnSelectedChart);
  Props.Add("OnSubSelected", &TChartGalleryPanel::OnSubSelected, &TChartGalleryPanel::OnSubSelected);
  Props.Add("OnShowSubGallery", &TChartGalleryPanel::OnShowSubGallery, &TChartGalleryPanel::OnShowSubGallery);
}
