/*
 * Adds titles, walls, a legend and a colour palette to the axis panel, and passes keyboard and
 * drag input on to the chart's tools. Walls and legend live from the constructor until the end of
 * BeforeDestruction, while titles are created on demand and dropped when null is assigned. The
 * palette is an index plus a colour list, and both go through DefineProperties because a custom
 * palette has to store its own colours. Input handlers call the base class first and notify the
 * tools afterwards. ClearChart goes back to defaults by assigning from a newly created chart of
 * the same class.
 */
#include "chartlib/chart/chart.h"

#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/chart/palettes.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/os/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/windowing/dragdrop.h"

namespace {

// The palette a chart takes when the editor options name none.
constexpr Integer DefaultPaletteIndex = 13;
// ColorPaletteIndex: no palette of its own, and one stored with the chart.
constexpr Integer NoPalette = -1;
constexpr Integer CustomPalette = -2;

}  // namespace

TCustomChart::TCustomChart(TComponent* AOwner) : TCustomAxisPanel(AOwner) {
  // Repainting stays off until walls, legend and palette are in place.
  SetAutoRepaint(false);
  IDesigned = ComponentState().Contains(csDesigning);
  // The walls come before the palette because IsFreeSeriesColor reads the back wall's colour
  // without testing for null.
  FWalls = std::make_unique<TChartWalls>(this);
  FLegend = std::make_unique<TChartLegend>(this);
  SetColorPaletteIndex(TeeReadIntegerOption(QStringLiteral("DefaultPalette"), DefaultPaletteIndex));
  SetAutoRepaint(true);
}

TCustomChart::~TCustomChart() = default;

void TCustomChart::BeforeDestruction() {
  SetAutoRepaint(false);
  FSubTitle.reset();
  FTitle.reset();
  FSubFoot.reset();
  FFoot.reset();
  TCustomAxisPanel::BeforeDestruction();
  // series leaving the chart above still ask the legend and walls
  FWalls.reset();
  FLegend.reset();
}

void TCustomChart::DescribeProperties(TPropertyTable& Props) {
  using T = TCustomChart;
  Props.Add("Foot", &T::Foot, &T::SetFoot).Stored(&T::isFootStored);
  Props.Add("Legend", &T::Legend, &T::SetLegend);
  Props.Add("SubFoot", &T::SubFoot, &T::SetSubFoot).Stored(&T::isSubFootStored);
  Props.Add("SubTitle", &T::SubTitle, &T::SetSubTitle).Stored(&T::isSubTitleStored);
  Props.Add("Title", &T::Title, &T::SetTitle).Stored(&T::isTitleStored);
  Props.Add("Walls", &T::Walls, &T::SetWalls);
}

void TCustomChart::Assign(TPersistent* Source) {
  // A source that is not a TCustomChart skips this block and is left to the base class.
  if (auto* C = dynamic_cast<TCustomChart*>(Source)) {
    SetColorPaletteIndex(C->FColorPaletteIndex);
    SetFoot(C->Foot());
    SetLegend(C->Legend());
    SetSubFoot(C->SubFoot());
    SetSubTitle(C->SubTitle());
    SetTitle(C->Title());
    SetWalls(C->Walls());
  }
  TCustomAxisPanel::Assign(Source);
}

// ---------------------------------------------------------------------------
// titles and walls

void TCustomChart::FillSeriesSourceItems(TChartSeries*, TGetStrProc) {}

// Lists the value names of the series that feeds this list's owner. If the data source is not a
// series, or there is none, Proc is never called.
void TCustomChart::FillValueSourceItems(TChartValueList* ValueList, TGetStrProc Proc) {
  TChartSeries* Series = ValueList ? ValueList->Owner() : nullptr;
  auto* Source = Series ? dynamic_cast<TChartSeries*>(Series->DataSource()) : nullptr;
  if (!Source || !Proc) return;
  for (Integer I = 0; I < Source->ValuesList()->Count(); ++I) Proc(Source->ValueList(I)->Name());
}

// Creates the title in the given field on first use and returns the same object afterwards; the
// field keeps ownership.
TChartTitle* TCustomChart::title(std::unique_ptr<TChartTitle>& Field, bool Foot) {
  if (Field) return Field.get();
  Field = Foot ? std::make_unique<TChartFootTitle>(this) : std::make_unique<TChartTitle>(this);
  // The titles are made on first read, when the class name is the final one
  // (a constructor would still answer the base class's).
  if (&Field == &FTitle && IDesigned) Field->Lines()->Add(ClassName());
  return Field.get();
}

void TCustomChart::setTitle(std::unique_ptr<TChartTitle>& Field, TChartTitle* Value, bool Foot) {
  // Null destroys the title, and the next read through title() makes a new default one. Any other
  // value is copied by Assign, so the caller's object is not taken over.
  if (!Value) {
    Field.reset();
    return;
  }
  title(Field, Foot)->Assign(Value);
}

TColor TCustomChart::GetBackColor() {
  // FWalls is null until the constructor creates it and again after BeforeDestruction, so the
  // panel's colour serves as fallback then. The same fallback applies when the back wall is hidden
  // or transparent.
  TChartBackWall* Back = FWalls ? FWalls->Back() : nullptr;
  if (!Back || !FWalls->Visible() || !Back->Visible() || Back->Transparent())
    return TCustomAxisPanel::GetBackColor();
  return Back->Brush()->IsGradientVisible() ? Back->Gradient()->StartColor() : Back->Color();
}

void TCustomChart::SetBackColor(TColor Value) {
  FWalls->Back()->SetColor(Value);
  // During loading, or before the chart has a parent, only the colour changes and the brush style
  // is left alone.
  if (Parent() && !ComponentState().Contains(csLoading)) FWalls->Back()->Brush()->SetStyle(bsSolid);
}

// Only the left, bottom and right axes have a wall of their own, matched by identity. All others,
// custom axes included, use the back wall. The right wall may be missing, hence the null test at
// the end.
Integer TCustomChart::CalcWallSize(TChartAxis* Axis) {
  if (!View3D() || !View3DWalls()) return 0;
  TCustomChartWall* Wall;
  if (Axis == LeftAxis())
    Wall = FWalls->Left();
  else if (Axis == BottomAxis())
    Wall = FWalls->Bottom();
  else if (Axis == RightAxis())
    Wall = FWalls->RightIfAny();
  else
    Wall = FWalls->Back();
  return Wall && Wall->Visible() ? Wall->Size() : 0;
}

void TCustomChart::CalcWallsRect() {
  // The 3D sizes are computed first because Width3D() and Height3D() are read below.
  CalcSize3DWalls();
  if (!CustomChartRect() && View3D() && View3DOptions()->Orthogonal()) {
    const Integer S = HasAxisSeries() ? FWalls->Back()->Size() : 0;
    const Integer Depth = std::abs(Width3D()) + S;
    // Up to 90 degrees the depth takes its room from the right, beyond that from the left. With a
    // depth of 20 and a visible right wall of size 3, Right shrinks by 20 + 4 = 24.
    if (View3DOptions()->OrthoAngle() <= 90) {
      ChartRect.Right -= Depth;
      if (TChartRightWall* Right = FWalls->RightIfAny(); Right && Right->Visible()) ChartRect.Right -= Right->Size() + 1;
    } else {
      ChartRect.Left += Depth;
      if (FWalls->Left()->Visible()) ChartRect.Left += FWalls->Left()->Size() + 1;
    }
    ChartRect.Top += std::abs(Height3D()) + S;
  }
  // ChartRect may have changed above, so the width and height derived from it are refreshed last.
  ReCalcWidthHeight();
}

// ---------------------------------------------------------------------------
// colour palette

void TCustomChart::SetColorPaletteIndex(Integer Value) {
  if (Value == FColorPaletteIndex) return;
  // A built-in index is recorded and applied at once. CustomPalette names no stored palette, so
  // the colours have to be settled first and the index is changed last.
  if (Value != CustomPalette) {
    FColorPaletteIndex = Value;
    TColorPalettes::ApplyPalette(this, Value);
    return;
  }
  // the colours now in use become the chart's own
  if (FColorPaletteIndex > 0) {
    TColorPalettes::ApplyPalette(this, FColorPaletteIndex);
  } else {
    // An index of 0 or below lands here and starts from the default palette.
    ColorPalette = TeeDefaultPalette;
    AssignFreeColors();
  }
  FColorPaletteIndex = CustomPalette;
}

bool TCustomChart::isColorPaletteIndexStored(TFiler* Filer) const {
  // Against an ancestor, just a difference is stored, even when the chart has no palette. Without
  // one, NoPalette is left out.
  if (auto* Ancestor = dynamic_cast<TCustomChart*>(Filer->Ancestor()))
    return Ancestor->FColorPaletteIndex != FColorPaletteIndex;
  return FColorPaletteIndex >= 0 || FColorPaletteIndex == CustomPalette;
}

void TCustomChart::DefineProperties(TFiler* Filer) {
  TCustomAxisPanel::DefineProperties(Filer);
  // BackColor can be read but is never written, as it has no writer and reports no data. The value
  // ends up in the back wall.
  Filer->DefineProperty(QStringLiteral("BackColor"), TReaderProc(this, &TCustomChart::readBackColor), TWriterProc(),
                        /*HasData=*/false);
  // The index has to come before the colours. Reading -2 goes through SetColorPaletteIndex, which
  // may fill ColorPalette with default colours, and reading the list afterwards replaces them. In
  // the opposite order the stored colours could be lost.
  Filer->DefineProperty(QStringLiteral("ColorPaletteIndex"), TReaderProc(this, &TCustomChart::readColorPaletteIndex),
                        TWriterProc(this, &TCustomChart::writeColorPaletteIndex), isColorPaletteIndexStored(Filer));
  Filer->DefineProperty(QStringLiteral("ColorPalette"), TReaderProc(this, &TCustomChart::readColorPalette),
                        TWriterProc(this, &TCustomChart::writeColorPalette),
                        FColorPaletteIndex == CustomPalette);
}

void TCustomChart::readBackColor(TReader* Reader) {
  // The colour may be stored as an identifier or as a number. An unknown name raises EReadError
  // instead of falling back to some colour.
  if (Reader->NextValue() != vaIdent) {
    SetBackColor(TColor(Reader->ReadInteger()));
    return;
  }
  const String Ident = Reader->ReadIdent();
  Integer Color = 0;
  if (!IdentToColor(Ident, Color)) throw EReadError(QStringLiteral("BackColor: unknown colour name '%1'").arg(Ident));
  SetBackColor(TColor(Color));
}

void TCustomChart::readColorPaletteIndex(TReader* Reader) { SetColorPaletteIndex(Reader->ReadInteger()); }
void TCustomChart::writeColorPaletteIndex(TWriter* Writer) { Writer->WriteInteger(FColorPaletteIndex); }

void TCustomChart::readColorPalette(TReader* Reader) {
  ColorPalette.clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) ColorPalette.push_back(TColor(Reader->ReadInteger()));
  Reader->ReadListEnd();
  // An empty list means there is no custom palette after all. The field is set directly because
  // the setter would also apply a palette.
  if (ColorPalette.empty()) FColorPaletteIndex = NoPalette;
}

void TCustomChart::writeColorPalette(TWriter* Writer) {
  Writer->WriteListBegin();
  for (TColor C : ColorPalette) Writer->WriteInteger(Integer(C));
  Writer->WriteListEnd();
}

// Tells whether no other series, active or not, uses the colour. ASeries is left out so that a
// series does not clash with itself. CheckBackground also rules out the panel's and the back
// wall's colours.
bool TCustomChart::IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* ASeries) {
  for (TChartSeries* S : *SeriesList())
    if (S != ASeries && S->SeriesColor() == AColor) return false;
  return !(CheckBackground && (AColor == Color() || AColor == FWalls->Back()->Color()));
}

// ---------------------------------------------------------------------------
// legend texts

String TCustomChart::FormattedValueLegend(TChartSeries* ASeries, Integer ValueIndex) {
  return ASeries ? FLegend->FormattedValue(ASeries, ValueIndex) : String();
}

String TCustomChart::FormattedLegendText(TCustomChartLegend* ALegend, Integer Index) {
  String Result = ALegend->FormattedLegend(Index);
  // The event runs last, on the text the legend has already formatted.
  if (OnGetLegendText) OnGetLegendText(this, ALegend->InternalLegendStyle(), Index, Result);
  return Result;
}

// ---------------------------------------------------------------------------
// series

bool TCustomChart::hasSeriesThat(bool (TChartSeries::*Test)() const) const {
  bool AnyActive = false;
  for (TChartSeries* S : *const_cast<TCustomChart*>(this)->SeriesList()) {
    if (!S->Active()) continue;
    AnyActive = true;
    if ((S->*Test)()) return true;
  }
  // With no active series the answer is true, so an empty chart counts as having axes and as able
  // to zoom and scroll. One active series that passes the test is enough otherwise.
  return !AnyActive;
}

bool TCustomChart::HasAxisSeries() const { return hasSeriesThat(&TChartSeries::UseAxis); }
bool TCustomChart::HasZoomScrollSeries() const { return hasSeriesThat(&TChartSeries::CanZoomScroll); }

TChartSeries* TCustomChart::GetASeries() const {
  for (TChartSeries* S : *const_cast<TCustomChart*>(this)->SeriesList())
    if (S->Active()) return S;
  return nullptr;
}

void TCustomChart::SeriesUp(TChartSeries* ASeries) {
  const Integer I = SeriesList()->IndexOf(ASeries);
  // An index of 0 is already at the top and -1 means the series is not in this chart; both leave
  // the order as it is.
  if (I > 0) ExchangeSeries(I, I - 1);
}

void TCustomChart::SeriesDown(TChartSeries* ASeries) {
  const Integer I = SeriesList()->IndexOf(ASeries);
  if (I >= 0 && I < SeriesCount() - 1) ExchangeSeries(I, I + 1);
}

// Takes the first series each time, so the loop ends only because RemoveSeries shortens the list.
void TCustomChart::RemoveAllSeries() {
  while (SeriesCount() > 0) RemoveSeries(GetSeries(0));
}

void TCustomChart::ClearChart() {
  // Links between series are cut before any series is freed, so none still refers to a source that
  // is already gone.
  for (TChartSeries* S : *SeriesList())
    if (S->DataSource()) S->SetDataSource(nullptr);
  FreeAllSeries(nullptr);
  SeriesList()->Clear();
  Tools()->Clear();
  Animations()->Clear();
  for (Integer I = 0; I < Axes()->Count(); ++I) Axes()->Items(I)->Items()->Clear();
  Axes()->Reset();
  // Creating through ClassType() gives the defaults of the actual class, not just those of
  // TCustomChart. The new chart has no owner, so it has to be freed here after Assign has copied
  // from it.
  auto* Fresh = static_cast<TCustomChart*>(ClassType()->Create(static_cast<TComponent*>(nullptr)));
  Fresh->SetParent(Parent());
  Assign(Fresh);
  Fresh->Free();
}

void TCustomChart::NextPage() { Pages()->NextPage(); }
void TCustomChart::PreviousPage() { Pages()->PreviousPage(); }

String TCustomChart::AxisTitleOrName(TChartAxis* Axis) {
  // A caption set by the user wins over the fixed names.
  const String Caption = Axis->Title()->Caption();
  if (!Caption.isEmpty()) return Caption;
  // The depth axes are tested first, since the Horizontal() and OtherSide() tests below would name
  // them after a side of the chart. Custom axes do get the name of their side.
  if (Axis == DepthAxis()) return QStringLiteral("Depth Right");
  if (Axis == DepthTopAxis()) return QStringLiteral("Depth Top");
  if (Axis->Horizontal()) return Axis->OtherSide() ? QStringLiteral("Top Axis") : QStringLiteral("Bottom Axis");
  return Axis->OtherSide() ? QStringLiteral("Right Axis") : QStringLiteral("Left Axis");
}

// ---------------------------------------------------------------------------
// children and input

void TCustomChart::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TCustomAxisPanel::GetChildren(Proc, Root);
  // Tools and animations are reported after the base class's children, so code that walks the
  // chart's children reaches them too.
  for (TTeeCustomTool* T : *Tools()) Proc(T);
  for (TTeeCustomTool* A : *Animations()) Proc(A);
}

void TCustomChart::KeyDown(Word& Key, TShiftState Shift) {
  // The base class handles the key first, so the tools receive Key as it was left there. A
  // key-down has no character, so an empty one is passed.
  TCustomAxisPanel::KeyDown(Key, Shift);
  Char None{};
  NotifyToolsKey(ckeDown, Key, None, Shift);
}

void TCustomChart::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomAxisPanel::DragOver(Source, X, Y, State, Accept);
  NotifyToolsDrag(cdeDragOver, Source, X, Y, State, Accept);
}

void TCustomChart::DragDrop(TObject* Source, int X, int Y) {
  TCustomAxisPanel::DragDrop(Source, X, Y);
  // The drop has already been handled, so Accept only fills the parameter and its value is not
  // used afterwards.
  bool Accept = true;
  NotifyToolsDrag(cdeDragDrop, Source, X, Y, dsDragMove, Accept);
}

// The drag has no position yet: the tools hear (0, 0) and the drag object
// OnStartDrag supplied, if any.
void TCustomChart::DoStartDrag(TDragObject*& DragObject) {
  TCustomAxisPanel::DoStartDrag(DragObject);
  bool Accept = true;
  NotifyToolsDrag(cdeStartDrag, DragObject, 0, 0, dsDragEnter, Accept);
}

void TCustomChart::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomAxisPanel::DoEndDrag(Target, X, Y);
  // A null Target means the drag ended without a drop, and the tools are told so through Accept.
  bool Accept = Target != nullptr;
  NotifyToolsDrag(cdeEndDrag, Target, X, Y, dsDragLeave, Accept);
}

void TCustomChart::KeyUp(Word& Key, TShiftState Shift) {
  TCustomAxisPanel::KeyUp(Key, Shift);
  Char None{};
  NotifyToolsKey(ckeUp, Key, None, Shift);
}

void TCustomChart::KeyPress(Char& Key) {
  TCustomAxisPanel::KeyPress(Key);
  // A typed character comes with neither a key code nor a shift state, so the tools get 0 and an
  // empty set.
  Word None = 0;
  NotifyToolsKey(ckePress, None, Key, TShiftState());
}
