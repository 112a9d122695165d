// The data grid's option sets and property setters.  The options stay
// mirrored (dgIndicator with gioShowRowIndicatorEh, dghShowRecNo with
// gioShowRecNoEh, dgColumnResize with dghColumnResize and dghColumnMove) and
// are translated into the base grid's options, grid lines excepted: the
// data grid draws its own lines.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/scrollbarpanels.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/canvas.h"

// ---------------------------------------------------------------------------
// option sets

namespace {
// One flag alone counts as off: dgColumnResize is mirrored only while sizing and moving are both
// allowed.
bool hasColumnResizeEh(TDBGridEhOptions Value) {
  return Value.Contains(dghColumnResize) && Value.Contains(dghColumnMove);
}
}  // namespace

// ApplyOptions is called directly because SetOptions would return at once: the value equals
// FOptions, and the base grid's options would not be built from it.
void TCustomDBGridEh::AfterConstruction() {
  TCustomDBAxisGridEh::AfterConstruction();
  ApplyOptions(FOptions);
  replaceSearchPanelByFactory();
}

void TCustomDBGridEh::SetOptions(TDBGridOptions Value) {
  if (Value == FOptions) return;
  ApplyOptions(Value);
}

// The base grid's set is built anew on each call, so a bit not carried over or included here is
// lost. FOptions keeps the old set until the selection and the resize flags have been compared
// with the new one.
void TCustomDBGridEh::ApplyOptions(TDBGridOptions Value) {
  TGridOptionsEh Grid{goThumbTrackingEh};
  const TGridOptionsEh Old = GetGridOptions();
  // sizing and moving follow OptionsEh (syncColumnResize below)
  if (Old.Contains(goColSizingEh)) Grid.Include(goColSizingEh);
  if (Old.Contains(goColMovingEh)) Grid.Include(goColMovingEh);
  const bool Boundaries = GridLineParams()->GridBoundaries();
  if (Value.Contains(dgRowLines) || Boundaries) Grid.Include(goContraHorzBoundaryLineEh);
  if (Value.Contains(dgColLines) || Boundaries) Grid.Include(goContraVertBoundaryLineEh);
  if (FRowSizingAllowed) Grid.Include(goRowSizingEh);
  if (FOptionsEh.Contains(dghExtendVertLines)) Grid.Include(goExtendVertLinesEh);
  if (Value.Contains(dgTabs)) Grid.Include(goTabsEh);
  // Row selection rules out editing. Both editing options are taken out of Value before the tests
  // below and before it is stored, so clearing dgRowSelect later does not bring them back.
  if (Value.Contains(dgRowSelect)) {
    Grid.Include(goRowSelectEh);
    Value.Exclude(dgEditing);
    Value.Exclude(dgAlwaysShowEditor);
  }
  if (Value.Contains(dgEditing)) Grid.Include(goEditingEh);
  if (Value.Contains(dgAlwaysShowEditor)) Grid.Include(goAlwaysShowEditorEh);
  SetGridOptions(Grid);

  if (FOptions.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect)) ClearSelection();
  // This must run before FOptions is assigned, since it finds the change by comparing Value with
  // FOptions. FOptionsEh is passed by reference as its own counterpart, so only a change of
  // dgColumnResize counts here.
  if (!isLoading()) syncColumnResize(Value, FOptionsEh);

  const TDBGridOptions OldOptions = FOptions;
  FOptions = Value;
  if (FOptions.Contains(dgIndicator))
    FIndicatorOptions.Include(gioShowRowIndicatorEh);
  else
    FIndicatorOptions.Exclude(gioShowRowIndicatorEh);

  // The selected column is noted before the layout and set again below if the layout leaves
  // another one selected.
  const Integer SelectedCol = SelectedIndex();
  const TDBGridOptions LayoutOptions{dgEditing,  dgAlwaysShowEditor, dgTitles,    dgIndicator,
                                     dgColLines, dgRowLines,         dgRowSelect, dgAlwaysShowSelection};
  // Only a change in these options costs a layout here. Toggling dgTabs or dgMultiSelect alone
  // leaves both intersections equal.
  if ((OldOptions * LayoutOptions) != (FOptions * LayoutOptions)) LayoutChanged();
  if (SelectedIndex() != SelectedCol) SetSelectedIndex(SelectedCol);
  if (OldOptions.Contains(dgRowLines) != FOptions.Contains(dgRowLines)) UpdateAllDataRowHeights();
  if (EditorMode()) InvalidateEditor();
}

// dgColumnResize stands for dghColumnResize with dghColumnMove: O is the new
// Options, E the OptionsEh of reference.
void TCustomDBGridEh::syncColumnResize(TDBGridOptions O, TDBGridEhOptions& E) {
  // The first two branches serve ApplyOptions, where O differs from FOptions; the other two serve
  // SetOptionsEh, where E differs from FOptionsEh. For example, if E drops dghColumnMove while
  // FOptionsEh holds both flags, the fourth branch clears dgColumnResize, yet E keeps
  // dghColumnResize, so columns can still be sized but not moved.
  const bool Had = FOptions.Contains(dgColumnResize);
  if (O.Contains(dgColumnResize) && !Had) {
    FOptionsEh += TDBGridEhOptions{dghColumnResize, dghColumnMove};
  } else if (!O.Contains(dgColumnResize) && Had) {
    FOptionsEh -= TDBGridEhOptions{dghColumnResize, dghColumnMove};
  } else if (hasColumnResizeEh(E) && !hasColumnResizeEh(FOptionsEh)) {
    FOptions.Include(dgColumnResize);
  } else if (!hasColumnResizeEh(E) && hasColumnResizeEh(FOptionsEh)) {
    FOptions.Exclude(dgColumnResize);
  }
  // Nothing differs, as when AfterConstruction applies the options already held: dgColumnResize
  // then decides, and both flags are set to match it.
  if (O == FOptions && O.Contains(dgColumnResize) && E == FOptionsEh) {
    FOptionsEh += TDBGridEhOptions{dghColumnResize, dghColumnMove};
    E += TDBGridEhOptions{dghColumnResize, dghColumnMove};
  }
  // The two base options follow E's flags separately. Starting from the current set keeps the
  // other base options as they are.
  TGridOptionsEh Grid = GetGridOptions();
  if (E.Contains(dghColumnResize))
    Grid.Include(goColSizingEh);
  else
    Grid.Exclude(goColSizingEh);
  if (E.Contains(dghColumnMove))
    Grid.Include(goColMovingEh);
  else
    Grid.Exclude(goColMovingEh);
  SetGridOptions(Grid);
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions Value) {
  if (Value == FOptionsEh) return;
  const TDBGridEhOptions Old = FOptionsEh;
  // Leaving multiple sorting keeps the first marked column. With three marked, the loop starts at
  // index 1 and clears the second and third; it walks a copy because the member list changes under
  // it.
  if (Old.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking)) {
    // each unmarking shortens the list
    const std::vector<TColumnEh*> Marked = FSortMarkedColumns;
    for (size_t I = 1; I < Marked.size(); ++I)
      if (Marked[I]) Marked[I]->Title()->SetSortMarker(smNoneEh);
  }
  // The old FOptionsEh is still needed for the comparison, so the new value is stored only
  // afterwards. Value is passed by reference and may gain flags in the call.
  if (!isLoading()) syncColumnResize(FOptions, Value);
  FOptionsEh = Value;
  if (FOptionsEh.Contains(dghShowRecNo))
    FIndicatorOptions.Include(gioShowRecNoEh);
  else
    FIndicatorOptions.Exclude(gioShowRecNoEh);

  const bool Added = !Old.Contains(dghExtendVertLines) && Value.Contains(dghExtendVertLines);
  const bool Removed = Old.Contains(dghExtendVertLines) && !Value.Contains(dghExtendVertLines);
  const TDrawEmptySpaceStyle Style = GridLineParams()->VertEmptySpaceStyle();
  // Outside loading, the option and the empty space style drive each other: adding the option
  // replaces only dessNonEh, and removing it resets whichever style is set. While loading, removal
  // resets only dessGradiendEh, so another style already read stays.
  if (!isLoading()) {
    if (Added && Style == dessNonEh) GridLineParams()->SetVertEmptySpaceStyle(dessGradiendEh);
    if (Removed && Style != dessNonEh) GridLineParams()->SetVertEmptySpaceStyle(dessNonEh);
  } else if (Removed && Style == dessGradiendEh) {
    GridLineParams()->SetVertEmptySpaceStyle(dessNonEh);
  }
  // the layout measures the rows again
  LayoutChanged();
}

// The mirrored options are written straight into FOptions and FOptionsEh, not through their
// setters, so one layout here covers the change.
void TCustomDBGridEh::SetIndicatorOptions(TDBGridEhIndicatorOptions Value) {
  if (Value == FIndicatorOptions) return;
  const TDBGridOptions OldOptions = FOptions;
  FIndicatorOptions = Value;
  if (Value.Contains(gioShowRowIndicatorEh))
    FOptions.Include(dgIndicator);
  else
    FOptions.Exclude(dgIndicator);
  if (Value.Contains(gioShowRecNoEh))
    FOptionsEh.Include(dghShowRecNo);
  else
    FOptionsEh.Exclude(dghShowRecNo);
  CheckIndicatorColWidthChanged();
  LayoutChanged();
  // This comes after the layout, because the column counts it tests must already include or lack
  // the indicator column.
  if (FOptions != OldOptions) KeepColumnOnIndicatorChange(OldOptions);
}

// The indicator shifts the data columns by one grid column, so Col moves along to stay on the same
// data column: 3 becomes 4 when it is added. The bounds keep Col out of the contra columns and the
// fixed ones. With ColCount 6 and no contra columns, Col 4 moves to 5 but Col 5 stays.
void TCustomDBGridEh::KeepColumnOnIndicatorChange(TDBGridOptions OldOptions) {
  const bool Added = !OldOptions.Contains(dgIndicator) && FOptions.Contains(dgIndicator);
  const bool Removed = OldOptions.Contains(dgIndicator) && !FOptions.Contains(dgIndicator);
  if (Added && Col() < ColCount() - ContraColCount() - 1)
    SetCol(Col() + 1);
  else if (Removed && Col() > FixedColCount())
    SetCol(Col() - 1);
}

// ---------------------------------------------------------------------------
// forwarding setters

bool TCustomDBGridEh::UseMultiTitle() const { return FTitleParams->MultiTitle(); }
void TCustomDBGridEh::SetUseMultiTitle(bool Value) { FTitleParams->SetMultiTitle(Value); }
// The setting itself is kept while the row panel is active; it just has no effect until the panel
// is off.
bool TCustomDBGridEh::IsUseMultiTitle() { return UseMultiTitle() && !FGridRowPanel->Active(); }
Integer TCustomDBGridEh::TitleHeight() const { return FTitleParams->RowHeight(); }
void TCustomDBGridEh::SetTitleHeight(Integer Value) { FTitleParams->SetRowHeight(Value); }
Integer TCustomDBGridEh::TitleLines() const { return FTitleParams->RowLines(); }
void TCustomDBGridEh::SetTitleLines(Integer Value) { FTitleParams->SetRowLines(Value); }
Integer TCustomDBGridEh::VTitleMargin() const { return FTitleParams->VTitleMargin(); }
void TCustomDBGridEh::SetVTitleMargin(Integer Value) { FTitleParams->SetVTitleMargin(Value); }
TColor TCustomDBGridEh::FooterColor() const { return FFooterParams->Color(); }
void TCustomDBGridEh::SetFooterColor(TColor Value) { FFooterParams->SetColor(Value); }
TFont* TCustomDBGridEh::TitleFont() const { return FTitleParams->Font(); }

void TCustomDBGridEh::SetTitleFont(TFont* Value) {
  // the parameters' font notice relays the titles out
  FTitleParams->SetFont(Value);
}

// ---------------------------------------------------------------------------
// other properties

void TCustomDBGridEh::SetFooterRowCount(Integer Value) {
  // A negative count is ignored without an error.
  if (Value < 0 || Value == FFooterRowCount) return;
  FFooterRowCount = Value;
  UpdateIntMemTable();
  if (IsGroupingWorks()) UpdateGroupFooterRowHeights();
  LayoutChanged();
}

void TCustomDBGridEh::SetFrozenCols(Integer Value) {
  if (Value < 0 || Value == FFrozenCols) return;
  // The limit is checked only once loading is over and the columns come from active data or are
  // customized. With five columns and an indicator offset of 1, a count of 3 is accepted and 4
  // throws, leaving FFrozenCols unchanged.
  if (!isLoading() && (DataLink()->Active() || Columns()->State() == csCustomized) &&
      Value >= Columns()->Count() - FIndicatorOffset)
    throw EInvalidGridOperationEh(QStringLiteral("Frozen column count must be less than scrollable column count"));
  FFrozenCols = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SetRowHeight(Integer Value) {
  if (Value == FNewRowHeight) return;
  // Negative heights are stored as 0.
  FNewRowHeight = Value < 0 ? 0 : Value;
  LayoutChanged();
  UpdateAllDataRowHeights();
}

void TCustomDBGridEh::SetRowLines(Integer Value) {
  if (Value == FRowLines) return;
  FRowLines = Value < 0 ? 0 : Value;
  LayoutChanged();
  UpdateAllDataRowHeights();
}

void TCustomDBGridEh::SetMinAutoFitWidth(Integer Value) {
  FMinAutoFitWidth = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool Value) {
  // The field has to be kept as well as the base option, since ApplyOptions rebuilds the base set
  // from it.
  FRowSizingAllowed = Value;
  TGridOptionsEh Grid = GetGridOptions();
  if (Value)
    Grid.Include(goRowSizingEh);
  else
    Grid.Exclude(goRowSizingEh);
  SetGridOptions(Grid);
}

// Switching on saves each column's width as its InitWidth, and switching off restores it. While
// loading nothing is saved, so the InitWidth values already there stand. At design time only the
// flag changes.
void TCustomDBGridEh::SetAutoFitColWidths(bool Value) {
  if (Value == FAutoFitColWidths) return;
  FAutoFitColWidths = Value;
  if (ComponentState().Contains(csDesigning)) return;
  TDBGridColumnsEh* Cols = Columns();
  if (!Value) {
    // The bracket gathers the width changes, and it closes at the end of this branch, before the
    // LayoutChanged below.
    BeginLayout();
    const TScopeExit End([this] { EndLayout(); });
    for (Integer I = 0; I < Cols->Count(); ++I) Cols->Items(I)->SetWidth(Cols->Items(I)->InitWidth());
  } else if (!isLoading()) {
    for (Integer I = 0; I < Cols->Count(); ++I) Cols->Items(I)->SetInitWidth(Cols->Items(I)->Width());
  }
  // Scrolls back to the first scrolling column; with fixed columns only there is none to go to.
  if (Value && FixedColCount() < ColCount()) SetLeftCol(FixedColCount());
  LayoutChanged();
}

void TCustomDBGridEh::SetEditButtonsShowOptions(TEditButtonsShowOptionsEh Value) {
  if (Value == FEditButtonsShowOptions) return;
  FEditButtonsShowOptions = Value;
  Invalidate();
}

void TCustomDBGridEh::SetStyle(TDBGridEhStyle* Value) {
  // Null selects the default style. That may be null too, and then DrawStyleChanged is called
  // directly, as there is no style to register with.
  if (!Value) Value = GetDefaultDBGridEhStyle();
  if (Value == FStyle) {
    if (!Value) DrawStyleChanged();
    return;
  }
  if (FStyle) FStyle->RemoveChangeNotification(this);
  FStyle = Value;
  if (FStyle)
    FStyle->AddChangeNotification(this);
  else
    DrawStyleChanged();
}

void TCustomDBGridEh::SetCenter(TDBGridEhCenter* Value) {
  if (Value == FCenter) return;
  // Notification moves from the old center to the new one. Null is allowed, so readers such as
  // IsExtendedScrollingActive test FCenter first.
  if (FCenter) FCenter->RemoveChangeNotification(this);
  FCenter = Value;
  if (FCenter) FCenter->AddChangeNotification(this);
}

// ---------------------------------------------------------------------------
// other operations

TColumnEh* TCustomDBGridEh::FindFieldColumn(const String& FieldName) {
  // The cast is unchecked and relies on the bars being TColumnEh; a null result stays null.
  return static_cast<TColumnEh*>(TCustomDBAxisGridEh::FindFieldColumn(FieldName));
}

// Several columns may show one field. They are returned in column order, matched without regard to
// case, and the result is empty when none match.
std::vector<TColumnEh*> TCustomDBGridEh::GetFieldColumns(const String& FieldName) {
  std::vector<TColumnEh*> Result;
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I)
    if (SameText(Cols->Items(I)->FieldName(), FieldName)) Result.push_back(Cols->Items(I));
  return Result;
}

Integer TCustomDBGridEh::CalcStdDefaultRowHeight() {
  // The canvas may hold another font from painting, so the grid's font is set before measuring. A
  // text height of 13 with a 1 pixel row line gives 17, or 15 when flat.
  Canvas()->Font()->Assign(Font());
  const Integer TextHeight = Canvas()->TextHeight(QStringLiteral("Wg"));
  return TextHeight + (Flat() ? 1 : 3) + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
}

void TCustomDBGridEh::UpdateData() { TCustomDBAxisGridEh::UpdateData(); }

void TCustomDBGridEh::AutoScrollSelection(Byte Directions) {
  if (!DataLink()->Active()) return;
  // Bit 4 steps to the record just above the buffer and bit 8 to the one just below it. With
  // active record 3 of 10 buffered, the distances are -4 and +7. The link is moved directly
  // because the grid's MoveBy can clear the selection.
  if (Directions & 4) DataLink()->MoveBy(-(DataLink()->ActiveRecord() + 1));
  if (Directions & 8) DataLink()->MoveBy(DataLink()->RecordCount() - DataLink()->ActiveRecord());
  // The two vertical bits are done, so the base grid gets only the others.
  const Byte Rest = Directions & Byte(~(4 | 8));
  if (Rest) TCustomDBAxisGridEh::AutoScrollSelection(Rest);
}

void TCustomDBGridEh::DoTitleClick(TColumnEh* Column) {
  if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGridEh::SelectionChanged() {
  if (isDestroying()) return;
  for (TGridScrollBarPanelControlEh* Control : {HorzScrollBarPanelControl(), VertScrollBarPanelControl()}) {
    // Only visible panels that implement the interface are told.
    auto* Panel = dynamic_cast<IDBGridScrollBarPanelControlEh*>(Control);
    if (Panel && Control->Visible()) Panel->GridSelectionChanged();
  }
  if (OnSelectionChanged) OnSelectionChanged(this);
  if (FSelection->SelectionType() == gstRecordBookmarks && IsGroupingWorks()) Invalidate();
}

bool TCustomDBGridEh::IsCellSelected(Integer ACol, Integer ARow, Integer DataCol, const TBookmark& Bookmark) {
  const TDBGridEhSelectionType Kind = FSelection->SelectionType();
  if (Kind == gstAll) return true;
  const bool DataRow = ARow >= TopDataOffset() && ARow < RowCount();
  // Indicator cells show a selection of records only. Outside the data rows, a cell counts as
  // selected only when its whole column is, unless everything is selected.
  if (ACol < FIndicatorOffset)
    return DataRow && Kind == gstRecordBookmarks && FBookmarks->IndexOf(Bookmark) >= 0;
  if (DataCol < 0 || DataCol >= Columns()->Count()) return false;
  if (!DataRow) return Kind == gstColumns && FSelection->Columns()->IndexOf(Columns()->Items(DataCol)) >= 0;
  return FSelection->DataCellSelected(DataCol, Bookmark);
}

// A row the user sized becomes the grid's RowHeight.  Data rows are laid
// out FStdDefaultRowHeight long with their line, and a RowHeight without
// row lines gives that length, so the lengths compare whole.
void TCustomDBGridEh::RowHeightsChanged() {
  // With fitted rows or an OnGetRowHeight handler, a differing height does not mean the user sized
  // the row, so nothing is taken over.
  if (!FOptionsEh.Contains(dghAutoFitRowHeight) && !OnGetRowHeight && FDefaultRowChanged) {
    // Cleared first, because the setters below change row heights themselves and must not start
    // this search again.
    FDefaultRowChanged = false;
    for (Integer I = GetTitleRowOffset(); I < RowCount(); ++I) {
      const Integer Height = RowHeights(I);
      // The first row that differs decides. With a default of 17 and heights 17, 25, 17, RowHeight
      // becomes 25 and RowLines 0, so the height alone counts.
      if (Height == FStdDefaultRowHeight) continue;
      SetRowLines(0);
      SetRowHeight(Height);
      UpdateScrollBars();
      break;
    }
  }
  TCustomDBAxisGridEh::RowHeightsChanged();
  if (ViewScrollAvailable()) UpdateScrollBars();
}
