/*
 * Holds the settings of a grid's filter row and works out the colours, font and heights that
 * follow from them. A changed setting makes the grid repaint or, where geometry is affected, lay
 * itself out again. Some values left unset are derived when read, from the grid, the column
 * defaults or the Local flag. The object also remembers the filter text that local filtering wrote
 * into the dataset, so that switching Local off removes that text and no other.
 */
#include "gridlib/dbgrid/filterrow.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/graphics/styles.h"

#include <cmath>
#include <utility>

TSTDBGridEhFilter::TSTDBGridEhFilter(TCustomDBGridEh* AGrid) : FFont(new TFont), FGrid(AGrid) {
  FFont->OnChange = TNotifyEvent(this, &TSTDBGridEhFilter::fontChanged);
  // RefreshDefaultFont mutes the handler set above, so FParentFont stays on and the grid gets no
  // layout request during construction.
  RefreshDefaultFont();
}

TSTDBGridEhFilter::~TSTDBGridEhFilter() { delete FFont; }

void TSTDBGridEhFilter::DescribeProperties(TPropertyTable& Props) {
  using T = TSTDBGridEhFilter;
  Props.Add("Color", &T::Color, &T::SetColor).Default(clDefault);
  Props.Add("FilterButtonDrawBackTime", &T::FilterButtonDrawBackTime, &T::SetFilterButtonDrawBackTime)
      .Stored(&T::FilterButtonDrawBackTimeStored);
  Props.Add("FilterButtonDrawTime", &T::FilterButtonDrawTime, &T::SetFilterButtonDrawTime).Default(fbdtAlwaysEh);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("HorzLineColor", &T::HorzLineColor, &T::SetHorzLineColor).Default(clDefault);
  Props.Add("InstantApply", &T::InstantApply, &T::SetInstantApply).Stored(&T::IsInstantApplyStored);
  Props.Add("Local", &T::Local, &T::SetLocal).Default(false);
  Props.Add("Location", &T::Location, &T::SetLocation).Default(stflUnderTitleFilterEh);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("RowHeight", &T::RowHeight, &T::SetRowHeight).Default(0);
  Props.Add("RowLines", &T::RowLines, &T::SetRowLines).Default(0);
  Props.Add("VertLineColor", &T::VertLineColor, &T::SetVertLineColor).Default(clDefault);
  Props.Add("Visible", &T::Visible, &T::SetVisible).Default(false);
}

void TSTDBGridEhFilter::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TSTDBGridEhFilter*>(Source);
  if (!Other) return TPersistent::Assign(Source);
  SetVisible(Other->FVisible);
  SetLocal(Other->FLocal);
}

void TSTDBGridEhFilter::SetColor(TColor Value) {
  if (ChangeValueEh(FColor, Value)) FGrid->Invalidate();
}
void TSTDBGridEhFilter::SetHorzLineColor(TColor Value) {
  if (ChangeValueEh(FHorzLineColor, Value)) FGrid->Invalidate();
}
void TSTDBGridEhFilter::SetVertLineColor(TColor Value) {
  if (ChangeValueEh(FVertLineColor, Value)) FGrid->Invalidate();
}
void TSTDBGridEhFilter::SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeEh Value) {
  if (ChangeValueEh(FFilterButtonDrawTime, Value)) FGrid->Invalidate();
}
// Location, RowHeight and RowLines change the row's geometry, so they need a layout where the
// colours need just a repaint.
void TSTDBGridEhFilter::SetLocation(TSTFilterLocationEh Value) {
  if (ChangeValueEh(FLocation, Value)) FGrid->LayoutChanged();
}
void TSTDBGridEhFilter::SetRowHeight(Integer Value) {
  if (ChangeValueEh(FRowHeight, Value)) FGrid->LayoutChanged();
}
void TSTDBGridEhFilter::SetRowLines(Integer Value) {
  if (ChangeValueEh(FRowLines, Value)) FGrid->LayoutChanged();
}

TEditButtonDrawBackTimeEh TSTDBGridEhFilter::FilterButtonDrawBackTime() const {
  return FFilterButtonDrawBackTimeStored ? FFilterButtonDrawBackTime
                                         : FGrid->AxisBarDefValues()->EditButtonDrawBackTime();
}

void TSTDBGridEhFilter::SetFilterButtonDrawBackTime(TEditButtonDrawBackTimeEh Value) {
  // Setting the value that already applies by default still counts: it pins the value, which then
  // no longer follows the column defaults.
  if (FFilterButtonDrawBackTimeStored && FFilterButtonDrawBackTime == Value) return;
  FFilterButtonDrawBackTime = Value;
  FFilterButtonDrawBackTimeStored = true;
  FGrid->Invalidate();
}

void TSTDBGridEhFilter::SetFilterButtonDrawBackTimeStored(bool Value) {
  if (Value == FFilterButtonDrawBackTimeStored) return;
  // Pins the default in force now, so the value read stays the same when the flag goes on.
  if (Value) FFilterButtonDrawBackTime = FGrid->AxisBarDefValues()->EditButtonDrawBackTime();
  FFilterButtonDrawBackTimeStored = Value;
  FGrid->Invalidate();
}

void TSTDBGridEhFilter::SetInstantApply(bool Value) {
  FInstantApply = Value;
  // Marked as set even for an unchanged value: after setting false on a local filter row
  // InstantApply is off, where unset it would follow Local and be true.
  FIsInstantApplyStored = true;
}

void TSTDBGridEhFilter::SetVisible(bool Value) {
  if (!ChangeValueEh(FVisible, Value)) return;
  // FVisible is already false while the grid leaves filter editing; the layout follows, so it no
  // longer meets a filter cell being edited.
  if (!FVisible) FGrid->ExitFilterEditMode();
  FGrid->LayoutChanged();
  if (FGrid->EditorMode()) FGrid->InvalidateEditor();
}

void TSTDBGridEhFilter::SetDataSetFilterEventNeeded(bool Value) {
  if (ChangeValueEh(FDataSetFilterEventNeeded, Value)) FGrid->UpdateDataSetFilterEventHook();
}

void TSTDBGridEhFilter::SetLocal(bool Value) {
  if (!ChangeValueEh(FLocal, Value) || Value) return;
  dropLocalFilter();
}

void TSTDBGridEhFilter::dropLocalFilter() {
  SetDataSetFilterEventNeeded(false);
  // Both notes are cleared before the dataset is touched, so a repeated call stops here. The flag
  // is separate because the noted text may itself be empty.
  if (!std::exchange(FLocalFilterApplied, false)) return;
  const String Written = std::exchange(FAppliedLocalFilter, String());
  TDataSet* DataSet = FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
  // If "A=1" was noted but the dataset now holds "B=2", the filter was replaced since, and both
  // its text and Filtered are left alone.
  if (!DataSet || DataSet->Filter() != Written) return;
  DataSet->SetFiltered(false);
  DataSet->SetFilter(String());
}

bool TSTDBGridEhFilter::IsEmpty() {
  TDBGridColumnsEh* Columns = FGrid->Columns();
  for (Integer I = 0; I < Columns->Count(); ++I) {
    const TSTFilterExpressionEh E = Columns->Items(I)->STFilter()->Expression();
    // A condition in either half counts; a grid without columns has an empty filter.
    if (E.Operator1 != foNon || E.Operator2 != foNon) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// font and colours

TFont* TSTDBGridEhFilter::DefaultFont() { return FGrid->Font(); }

// During loading the flag is left alone, so a font being read in does not switch ParentFont off.
// The layout is redone in either case, since the font feeds RowFullRowHeight.
void TSTDBGridEhFilter::fontChanged(TObject*) {
  // the grid's own flag for the footer font is the one it raises here too
  if (!FGrid->SelfChangingFooterFont() && !FGrid->ComponentState().Contains(csLoading)) FParentFont = false;
  FGrid->LayoutChanged();
}

void TSTDBGridEhFilter::SetParentFont(bool Value) {
  if (!ChangeValueEh(FParentFont, Value)) return;
  RefreshDefaultFont();
  FGrid->Invalidate();
}

void TSTDBGridEhFilter::RefreshDefaultFont() {
  if (!FParentFont) return;
  const TNotifyEvent Saved = FFont->OnChange;
  // Without the handler neither step below can turn ParentFont off or start a layout; blue goes on
  // after Assign, which would overwrite it.
  FFont->OnChange = TNotifyEvent();
  FFont->Assign(DefaultFont());
  if (!IsCustomStyleActiveEh()) FFont->SetColor(clBlue);
  FFont->OnChange = Saved;
}

TColor TSTDBGridEhFilter::GetColor() {
  if (FColor != clDefault) return FColor;
  return MixColorsEh(StyleServices()->GetSystemColor(clWindow), StyleServices()->GetSystemColor(FGrid->FixedColor()),
                     8);
}

TColor TSTDBGridEhFilter::GetHorzLineColor() {
  return FHorzLineColor != clDefault ? FHorzLineColor : FGrid->GridLineParams()->GetDarkColor();
}

TColor TSTDBGridEhFilter::GetVertLineColor() {
  return FVertLineColor != clDefault ? FVertLineColor : FGrid->GridLineParams()->GetDarkColor();
}

// ---------------------------------------------------------------------------
// heights

Integer TSTDBGridEhFilter::RowFullRowHeight() {
  // Lines and pixels add up: 2 lines of 16 pixels plus a RowHeight of 4 give 36, and a RowHeight
  // of 25 alone gives 25.
  if (FRowLines != 0 || FRowHeight != 0)
    return GetFontTextHeightEh(nullptr, FFont, true) * FRowLines + FRowHeight;
  // Only the sizes are compared, so a different face of the same size keeps the grid's row height.
  if (FFont->Size() == DefaultFont()->Size()) return FGrid->DefaultRowHeight();
  TCanvas* Canvas = FGrid->Canvas();
  Canvas->Font()->Assign(FFont);
  return Canvas->TextHeight(QStringLiteral("Wg")) + FGrid->Interlinear();
}

// A button 17 wide gives 25.5, rounded to 26: in a row of 26 it takes the full height, in a row of
// 27 the default button height. The result is stored, so this has to run again after the row
// height or button width changes.
void TSTDBGridEhFilter::UpdateInplaceEditorButtonHeight() {
  const Integer Height = RowFullRowHeight();
  const Integer Width = FGrid->InplaceEditorButtonWidth();
  // w * 3 / 2 rounded with halves to even
  if (Integer(std::nearbyint(Width * 3.0 / 2)) < Height)
    FInplaceEditorButtonHeight = DefaultEditButtonHeightEh(Width, FGrid->Flat());
  else
    FInplaceEditorButtonHeight = Height;
}
