/*
 * Gives a grid its columns: how wide each one is, what text, footer, editor area and link control
 * its cells get, and how the keyboard moves from one column to the next. A column's width comes
 * from a stored value or from its field and font, and its text from the field or from a lookup
 * cache that runs parallel to the rows of the grid's memory table. Row events and finished edits
 * patch that cache slot by slot, and an index that does not fit it makes the grid refresh the
 * column instead. The collection's Update turns a changed column into layout work, either at once
 * or left to the closing layout of an update bracket. Most methods accept a column without a grid
 * and then fall back to the base class or a fixed value.
 */
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcellbuttons.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/laflow.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/valuetext.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/controls.h"

#include <algorithm>

namespace {

// A column that belongs to no grid.
constexpr Integer NoGridColumnWidth = 64;
// The cell's margin that DisplayWidth characters leave beside the text.
constexpr Integer FieldWidthMargin = 4;

// A zero ZeroWidth means that nothing usable was measured; passWidthToField gives up on it rather
// than divide by it.
struct TZeroMetricsEh {
  Integer ZeroWidth = 0;
  gdi::TEXTMETRIC Metrics{};
};

// The width of "0" and the text metrics of Font on the grid's canvas (on
// a lent screen context while the grid has no window yet).
TZeroMetricsEh measureZero(TCustomDBGridEh* Grid, TFont* Font) {
  TZeroMetricsEh Result;
  TCanvas* Canvas = Grid->Canvas();
  auto measure = [&] {
    // The canvas font is replaced and not put back here, so code that draws after asking for a
    // width has to select its own font.
    Canvas->Font()->Assign(Font);
    Result.ZeroWidth = Canvas->TextWidth(QStringLiteral("0"));
    gdi::GetTextMetrics(Canvas->Handle(), &Result.Metrics);
  };
  if (Grid->HandleAllocated())
    measure();
  else
    MeasureOnScreen(Canvas, measure);
  return Result;
}

bool isLoading(TComponent* Component) { return Component->ComponentState().Contains(csLoading); }

}  // namespace

// ---------------------------------------------------------------------------
// TColumnEh

TColumnEh::TColumnEh(TCollection* Collection)
    : TBaseColumnEh(Collection), FFooter(CreateFooter()), FFooters(CreateFooters()), FSTFilter(CreateSTFilter()) {
  TCustomDBGridEh* G = Grid();
  // A column created while the collection is inside an update batch leaves the layout to that
  // batch; a single new column brackets its own setup.
  const bool Bracket = G && Collection && Collection->UpdateCount() == 0;
  if (Bracket) G->BeginLayout();
  // The scope guard closes the layout bracket even if one of the steps below throws.
  const TScopeExit EndLayout([G, Bracket] {
    if (Bracket) G->EndLayout();
  });
  // These parts are created in the constructor body, not by the base constructor, because a
  // virtual call made there would not reach the Create methods of this class.
  RecreateTitle();
  RecreateLookupData();
  RecreateCellButtons();
  // The flag is set directly: SetAutoFitColWidth could apply FInitWidth as the width before the
  // next line has given it a value.
  FAutoFitColWidth = true;
  FInitWidth = Width();
}

TColumnEh::~TColumnEh() {
  // The grid must forget this column while Grid() and Index() still answer, so the sort marks, the
  // filter editor and the up/down base column are cleared before the column leaves its collection.
  if (TCustomDBGridEh* G = Grid()) {
    std::vector<TColumnEh*>& Marked = G->SortMarkedColumns();
    Marked.erase(std::remove(Marked.begin(), Marked.end(), this), Marked.end());
    if (G->FilterEditMode() && G->FilterCol() == Index()) G->ExitFilterEditMode();
  }
  if (auto* Columns = dynamic_cast<TDBGridColumnsEh*>(Collection()))
    if (Columns->UpDownBaseColumn() == this) Columns->SetUpDownBaseColumn(nullptr);
  // Leaving the collection comes before the footers are deleted, so whatever reacts to the removal
  // still finds them alive.
  SetCollection(nullptr);
  delete FFooter;
  delete FFooters;
  if (FLaControlForHighlightURLs) FLaControlForHighlightURLs->Free();
}

TColumnFooterEh* TColumnEh::CreateFooter() { return TColumnFooterEh::CreateApart(this); }

TColumnFootersEh* TColumnEh::CreateFooters() { return new TColumnFootersEh(this, TColumnFooterEh::StaticClass()); }

TSTColumnFilterEh* TColumnEh::CreateSTFilter() { return new TSTColumnFilterEh(this); }

// An index outside the Footers list falls back to the single Footer. With two entries in the list,
// 0 and 1 pick from it, while 2 or -1 give Footer, so the result is usable for any row.
TColumnFooterEh* TColumnEh::ColumnUsedFooter(Integer Index) {
  return Index >= 0 && Index < FFooters->Count() ? FFooters->Items(Index) : FFooter;
}

// Without a field no aggregate applies. Sum also takes boolean fields, the average needs a numeric
// one, and the remaining kinds work on a field of any type.
bool TColumnEh::CanApplyAggregateFunction(TFooterValueType FooterValueType) {
  TField* F = Field();
  if (!F) return false;
  const bool Numeric = dynamic_cast<TNumericField*>(F) != nullptr;
  switch (FooterValueType) {
    case fvtNon: return false;
    case fvtSum: return Numeric || F->DataType() == ftBoolean;
    case fvtAvg: return Numeric;
    default: return true;
  }
}

// The list is kept after the first successful request until the collection's ActiveChanged resets
// it. The filter's own list source takes precedence over the grid's memory table; with neither the
// result is null and the next call tries again.
IPtr<IMemTableDataFieldValueListEh> TColumnEh::GetCurrentFieldValueList() {
  if (FFieldValueList) return FFieldValueList;
  if (FSTFilter->ListSource())
    FFieldValueList = FSTFilter->GetFieldValueList();
  else if (TCustomDBGridEh* G = Grid(); G && G->HasIntMemTable())
    FFieldValueList = G->IntMemTable()->GetFieldValueList(FSTFilter->GetFilterFieldName());
  return FFieldValueList;
}

void TColumnEh::FillFooterObjectValues(Integer FooterRowIndex, TFooterObjectValuesEh& FooterObjVals) {
  TColumnFooterEh* Footer = ColumnUsedFooter(FooterRowIndex);
  FooterObjVals.Alignment = Footer->Alignment();
  FooterObjVals.Font = Footer->Font();
  FooterObjVals.Color = Footer->Color();
  FooterObjVals.ValueType = Footer->ValueType();
  FooterObjVals.Value = Footer->SumValue();
  // The grid formats the footer text, so a column without a grid reports an empty one.
  FooterObjVals.DisplayText = Grid() ? Grid()->GetFooterValue(Footer, this) : String();
  FooterObjVals.DisplayFormat = Footer->DisplayFormat();
}

void TColumnEh::EnsureSumValues() {
  FFooter->EnsureSumValue();
  for (Integer I = 0; I < FFooters->Count(); ++I) FFooters->Items(I)->EnsureSumValue();
}

TField* TColumnEh::GetField() {
  // This must be read before the base call, which may bind the field. Footer sums are then set up
  // only when the column goes from unbound to bound, not on each read of the field.
  const bool WasUnbound = !BoundField();
  TField* F = TBaseColumnEh::GetField();
  if (WasUnbound && F) EnsureSumValues();
  return F;
}

TCustomDBGridEh* TColumnEh::Grid() const { return dynamic_cast<TCustomDBGridEh*>(TBaseColumnEh::Grid()); }

// The unchecked cast relies on CreateTitle below; an override that returns another title type
// would break it.
TColumnTitleEh* TColumnEh::Title() const { return static_cast<TColumnTitleEh*>(TBaseColumnEh::Title()); }

TAxisBarTitleEh* TColumnEh::CreateTitle() { return new TColumnTitleEh(this); }

TDBLookupDataEh* TColumnEh::CreateLookupData() { return new TDBGridColumnLookupDataEh(this); }

TCellButtonsEh* TColumnEh::CreateCellButtons() {
  return new TDBGridCellButtonsEh(this, TDBGridCellButtonEh::StaticClass());
}

void TColumnEh::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TColumnEh*>(Source);
  if (!Src) {
    TBaseColumnEh::Assign(Source);
    return;
  }
  TCollection* Owner = Collection();
  if (Owner) Owner->BeginUpdate();
  const TScopeExit EndUpdate([Owner] {
    if (Owner) Owner->EndUpdate();
  });
  // Reset first, so that values the source has not assigned do not survive from this column's
  // earlier state.
  RestoreDefaults();
  TBaseColumnEh::Assign(Source);
  // Only an explicitly assigned width is copied. Otherwise this column goes on deriving its width
  // from its own field and font.
  if (Src->AssignedValues().Contains(cvWidth)) SetWidth(Src->Width());
  // This precedes the auto-fit flag because SetAutoFitColWidth can apply FInitWidth as the width
  // at once.
  FInitWidth = Src->FInitWidth;
  SetAutoFitColWidth(Src->FAutoFitColWidth);
  FFooter->Assign(Src->FFooter);
  FFooters->Assign(Src->FFooters);
  SetMinWidth(Src->FMinWidth);
  SetMaxWidth(Src->FMaxWidth);
  SetOnGetCellParams(Src->FOnGetCellParams);
  SetHideDuplicates(Src->FHideDuplicates);
}

// The overhang is taken off each character and added back once for the whole text. A DisplayWidth
// of 10 with a zero 7 wide and no overhang gives 10 * 7 + 0 + 4 = 74; with an overhang of 1 it
// gives 10 * 6 + 1 + 4 = 65.
Integer TColumnEh::DefaultWidth() {
  TCustomDBGridEh* G = Grid();
  if (!G) return NoGridColumnWidth;
  TField* F = Field();
  if (!F) return G->DefaultColWidth();
  const TZeroMetricsEh M = measureZero(G, Font());
  const Integer Overhang = M.Metrics.tmOverhang;
  return F->DisplayWidth() * (M.ZeroWidth - Overhang) + Overhang + FieldWidthMargin;
}

Integer TColumnEh::GetWidth() { return AssignedValues().Contains(cvWidth) ? FWidth : DefaultWidth(); }

// Turns pixels back into a character count, roughly the reverse of DefaultWidth. With a zero 7
// wide, an average character of 6 and no overhang, 74 gives (74 + 3 - 0 - 3) / 7 = 10, and 69
// gives 9. The caller must have checked that both the grid and the field exist.
void TColumnEh::passWidthToField(Integer Value) {
  TCustomDBGridEh* G = Grid();
  const TZeroMetricsEh M = measureZero(G, Font());
  if (M.ZeroWidth <= 0) return;
  const Integer Chars = (Value + M.Metrics.tmAveCharWidth / 2 - M.Metrics.tmOverhang - 3) / M.ZeroWidth;
  Field()->SetDisplayWidth(Chars);
}

void TColumnEh::SetWidth(Integer Value) {
  // -1 is the "no width" of the grid's own bookkeeping, never a width
  if (Value == -1) return;
  TCustomDBGridEh* G = Grid();
  bool StoreIt = true;
  // For a column that is not stored, the field's DisplayWidth may carry the width. This needs a
  // grid with a window and with field updates switched on.
  if (G && IsNotStored() && G->HandleAllocated() && Field() && G->UpdateFields()) {
    passWidthToField(Value);
    // When the layout comes from the dataset, the field alone keeps the width, unless the column
    // already has a width of its own.
    StoreIt = !G->LayoutFromDataset() || AssignedValues().Contains(cvWidth);
  }
  // DefaultWidth is asked after the field was updated, so it reflects the new DisplayWidth. In the
  // example at passWidthToField, 74 becomes 10 characters, whose default is 74 again, and nothing
  // is stored; 75 also becomes 10 characters but differs from 74 and is stored. While the grid
  // loads, the value is stored even if it equals the default.
  if (StoreIt && (AssignedValues().Contains(cvWidth) || Value != DefaultWidth() || (G && isLoading(G)))) {
    FWidth = Value;
    includeAssignedValue(cvWidth);
    // The maximum is applied first and the minimum last, so the minimum wins if the two contradict
    // each other.
    if (FMaxWidth > 0 && FWidth > FMaxWidth) FWidth = FMaxWidth;
    if (FWidth < FMinWidth) FWidth = FMinWidth;
  }
  // Needed even when nothing was stored above, because the field's width may have changed and the
  // default width with it.
  if (G) Changed(/*AllItems=*/false);
}

void TColumnEh::SetMaxWidth(Integer Value) {
  // The limit is stored before SetWidth runs, because SetWidth clamps against it. Zero or less
  // means no maximum.
  FMaxWidth = Value;
  if (Value > 0 && Width() > Value) SetWidth(Value);
}

void TColumnEh::SetMinWidth(Integer Value) {
  // As with the maximum, the limit has to be in place before SetWidth clamps against it.
  FMinWidth = Value;
  if (Value > 0 && Width() < Value) SetWidth(Value);
}

// Computes only and stores nothing; limits of zero or less are ignored. With limits of 20 and 100,
// a width of 150 gives 100, 10 gives 20 and 60 stays 60.
Integer TColumnEh::ClampWidth(Integer W) {
  Integer Result = W;
  if (FMaxWidth > 0 && Result > FMaxWidth) Result = FMaxWidth;
  if (FMinWidth > 0 && W < FMinWidth) Result = FMinWidth;
  return Result;
}

void TColumnEh::SetAutoFitColWidth(bool Value) {
  if (Value == FAutoFitColWidth) return;
  FAutoFitColWidth = Value;
  TCustomDBGridEh* G = Grid();
  // A change of the flag in an auto-fitting grid starts again from the initial width instead of
  // the stretched one. During loading this is skipped, as the initial width may not be final yet.
  if (G && G->IsAutoFitColWidthsActive() && !isLoading(G)) SetWidth(FInitWidth);
  Changed(false);
}

// Hidden columns do not count, so this need not be the column with index 0. A true result also
// guarantees that Grid() is not null, which FullWidth and SetTextArea rely on.
bool TColumnEh::isFirstVisible() {
  TCustomDBGridEh* G = Grid();
  if (!G) return false;
  const TAxisBarsEhList& Visible = G->VisibleAxisBars();
  return Visible.Count() > 0 && Visible.AxisBar(0) == this;
}

Integer TColumnEh::FullWidth() {
  if (!isFirstVisible()) return Width();
  return Width() + Grid()->ExtraFirstColumnWidth();
}

void TColumnEh::SetField(TField* Value) {
  if (Value == BoundField()) return;
  TBaseColumnEh::SetField(Value);
  // For a column that is not stored, the starting width follows the newly bound field; a stored
  // column keeps the one it has.
  if (IsNotStored()) FInitWidth = Width();
  EnsureSumValues();
}

void TColumnEh::SetInRowLinePos(Integer Value) {
  if (Value == FRowLine) return;
  FRowLine = Value;
  // A new line position can shift the neighbours too, so the change is announced for all items,
  // unlike a mere width change.
  Changed(true);
}

void TColumnEh::SetInRowLineHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed(true);
}

Variant TColumnEh::GetRowLookupValue(Integer Row) {
  TDBLookupDataEh* Lookup = LookupParams();
  TDataSource* Source = GetGridDataSource();
  TDataSet* DataSet = Source ? Source->DataSet() : nullptr;
  // Row counts from 0 and RecNo from 1, so Row 4 is the current record when RecNo is 5. Any other
  // row is read by its index, without moving the dataset; a negative Row is treated as the current
  // record.
  if (Row >= 0 && DataSet && DataSet->RecNo() > 0 && Row + 1 != DataSet->RecNo())
    return Lookup->GetLookupValueOfRow(Row);
  TSpecRowEh* Spec = DropDownSpecRow();
  // The special row stands for one particular key value. If the record holds that key, its text is
  // used and the lookup list is not consulted.
  if (Spec->Visible() && DataSet && VariantsEqualEh(DataSet->FieldValues(Lookup->KeyFieldNames()), Spec->Value()))
    return Spec->GetCellText(0);
  Variant Result = Lookup->GetLookupValue();
  // a key the list does not hold reads Null, or nothing from the list cache
  const bool NoValue = VarIsNull(Result) || VarIsEmpty(Result);
  // For a key missing from the list, the special row's text is the substitute, but only if that
  // row is set up to appear for such keys.
  if (NoValue && Spec->Visible() && Spec->ShowIfNotInKeyList()) Result = Spec->GetCellText(0);
  return Result;
}

// ---------------------------------------------------------------------------
// cell texts and parameters

namespace {

// The grid reads a flat view of its memory table in a state whose rows the
// lookup cache follows.
IMemTableEh* cachedView(TCustomDBGridEh* G) {
  IMemTableEh* MT = G ? G->IntMemTable() : nullptr;
  if (!MT || MT->IsTreeView()) return nullptr;
  TDataSet* DS = G->DataLink()->DataSet();
  const TDataSetStates Cached{dsBrowse, dsEdit, dsInsert, dsCalcFields, dsInternalCalc};
  return DS && Cached.Contains(DS->State()) ? MT : nullptr;
}

}  // namespace

void TColumnEh::SetOnGetCellParams(const TGetColCellParamsEventEh& Value) {
  if (Value == FOnGetCellParams) return;
  FOnGetCellParams = Value;
  if (TCustomDBGridEh* G = Grid()) G->Invalidate();
}

// The order decides who has the last word: the base class fills the parameters, the grid's center
// may change them, and the column's own handler runs last.
void TColumnEh::GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) {
  TBaseColumnEh::GetColCellParams(EditMode, Params);
  TCustomDBGridEh* G = Grid();
  if (G && G->Center()) G->Center()->GetColCellParams(G, this, EditMode, Params);
  if (FOnGetCellParams) FOnGetCellParams(this, EditMode, Params);
}

// The text passes through the grid's cell parameters and then the column's, so changes made by
// handlers are part of the result. Without a grid or a parameter object the plain display text is
// returned.
String TColumnEh::GetTextValue(bool) {
  TCustomDBGridEh* G = Grid();
  TColCellParamsEh* Params = DBGridEhTextValueCellParamsEh();
  if (!G || !Params) return DisplayText();
  FillColCellParams(Params);
  // Params shares the grid's canvas font here instead of holding a copy, so a handler that alters
  // the font alters the canvas.
  Params->Font = G->Canvas()->Font();
  G->GetCellParams(this, Params->Font, Params->Background, Params->State);
  GetColCellParams(false, Params);
  return Params->Text;
}

String TColumnEh::DisplayText() {
  TDBLookupDataEh* Lookup = LookupParams();
  if (!Lookup->LookupActive()) return TBaseColumnEh::DisplayText();
  Variant Value;
  if (IMemTableEh* MT = cachedView(Grid())) {
    std::vector<Variant>& Cache = LookupValues();
    const Integer Row = MT->InstantReadViewRow();
    if (Row >= 0 && Row < Integer(Cache.size())) {
      // The cache fills on demand: an Empty slot means not looked up yet, while Null is a finished
      // lookup without a result and is not repeated.
      if (VarIsEmpty(Cache[Row])) Cache[Row] = GetLookupValue();
      Value = Cache[Row];
    } else {
      // Row -1 is not backed by a slot, so its value is looked up directly. Other rows outside the
      // cache show as Null until the cache matches the view again.
      Value = Row == -1 ? GetLookupValue() : Null();
    }
  } else {
    Value = GetLookupValue();
  }
  // the special row's text stands as it is, whatever the display field's type
  TSpecRowEh* Spec = DropDownSpecRow();
  if (Spec->Visible() && VarIsStr(Value) && Value.AsString() == Spec->GetCellText(0)) return Value.AsString();
  return FormatFieldValueEh(Value, Lookup->LookupDisplayField(), DisplayFormat());
}

TAlignment TColumnEh::DefaultAlignment() {
  TDBLookupDataEh* Lookup = LookupParams();
  if (Lookup->LookupActive() && Lookup->LookupDisplayField()) return Lookup->LookupDisplayField()->Alignment();
  return TBaseColumnEh::DefaultAlignment();
}

// Refreshes the cached lookup text of the current row after an edit. A null AField refreshes it
// unconditionally.
void TColumnEh::EditingEnded(TField* AField) {
  TDBLookupDataEh* Lookup = LookupParams();
  if (!Lookup->LookupActive()) return;
  if (AField) {
    std::vector<TField*> Keys;
    if (TDataSet* DS = AField->DataSet()) DS->GetFieldList(Keys, Lookup->KeyFieldNames());
    // An edited field matters only if it is this column's field or the first of the lookup's key
    // fields.
    if (AField != Field() && (Keys.empty() || Keys.front() != AField)) return;
  }
  TCustomDBGridEh* G = Grid();
  IMemTableEh* MT = G ? G->IntMemTable() : nullptr;
  if (!MT || MT->IsTreeView()) return;
  std::vector<Variant>& Cache = LookupValues();
  const Integer Row = MT->GetInstantReadCurRow();
  if (Row < 0 || Row >= Integer(Cache.size())) return;
  TDataSet* DS = G->DataLink()->DataSet();
  // After posting, the record may no longer be in the view. Its slot index would then belong to a
  // different row, so nothing is written.
  if (DS && DS->State() == dsBrowse && MT->InstantReadIndexOfBookmark(DS->Bookmark()) < 0) return;
  Cache[Row] = GetLookupValue();
  G->InvalidateRow(G->Row());
}

void TColumnEh::DropDownSpecRowChanged(TObject* Sender) {
  TBaseColumnEh::DropDownSpecRowChanged(Sender);
  if (TCustomDBGridEh* G = Grid()) G->BarChanged(this);
}

void TColumnEh::DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, Integer Operation,
                                           const String& FilterText) {
  // A handler on the column replaces the base filtering rather than adding to it, so it has to do
  // the whole job.
  if (OnDropDownBoxApplyTextFilter)
    OnDropDownBoxApplyTextFilter(Grid(), this, DataSet, FieldName, TLSAutoFilterTypeEh(Operation), FilterText);
  else
    TBaseColumnEh::DropDownBoxApplyTextFilter(DataSet, FieldName, Operation, FilterText);
}

namespace {
// The OnDropDownBox events live in the drop-down's inner grid, not in the column. The event is
// picked through a member pointer, and without such a grid an empty event is returned.
template <class E>
E innerGridEvent(TColumnEh* Column, E TCustomDBGridEh::*Event) {
  auto* Inner = dynamic_cast<TCustomDBGridEh*>(Column->GetLookupGrid());
  return Inner ? Inner->*Event : E();
}

// Without an inner grid the assignment has no effect; the column does not remember the handler for
// a grid created later.
template <class E>
void setInnerGridEvent(TColumnEh* Column, E TCustomDBGridEh::*Event, const E& Value) {
  if (auto* Inner = dynamic_cast<TCustomDBGridEh*>(Column->GetLookupGrid())) Inner->*Event = Value;
}
}  // namespace

TCheckTitleEhBtnEvent TColumnEh::OnDropDownBoxCheckButton() {
  return innerGridEvent(this, &TCustomDBGridEh::OnCheckButton);
}
void TColumnEh::SetOnDropDownBoxCheckButton(const TCheckTitleEhBtnEvent& Value) {
  setInnerGridEvent(this, &TCustomDBGridEh::OnCheckButton, Value);
}
TDrawColumnEhCellEvent TColumnEh::OnDropDownBoxDrawColumnCell() {
  return innerGridEvent(this, &TCustomDBGridEh::OnDrawColumnCell);
}
void TColumnEh::SetOnDropDownBoxDrawColumnCell(const TDrawColumnEhCellEvent& Value) {
  setInnerGridEvent(this, &TCustomDBGridEh::OnDrawColumnCell, Value);
}
TGetCellEhParamsEvent TColumnEh::OnDropDownBoxGetCellParams() {
  return innerGridEvent(this, &TCustomDBGridEh::OnGetCellParams);
}
void TColumnEh::SetOnDropDownBoxGetCellParams(const TGetCellEhParamsEvent& Value) {
  setInnerGridEvent(this, &TCustomDBGridEh::OnGetCellParams, Value);
}
TNotifyEvent TColumnEh::OnDropDownBoxSortMarkingChanged() {
  return innerGridEvent(this, &TCustomDBGridEh::OnSortMarkingChanged);
}
void TColumnEh::SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value) {
  setInnerGridEvent(this, &TCustomDBGridEh::OnSortMarkingChanged, Value);
}
TTitleEhClickEvent TColumnEh::OnDropDownBoxTitleBtnClick() {
  return innerGridEvent(this, &TCustomDBGridEh::OnTitleBtnClick);
}
void TColumnEh::SetOnDropDownBoxTitleBtnClick(const TTitleEhClickEvent& Value) {
  setInnerGridEvent(this, &TCustomDBGridEh::OnTitleBtnClick, Value);
}

Integer TColumnEh::DefaultRowHeight() {
  TCustomDBGridEh* G = Grid();
  if (G && G->RowPanel()->Active()) return FRowPlacement.Height;
  return TBaseColumnEh::DefaultRowHeight();
}

// In the row panel a cell wraps as soon as it takes more than one line. Otherwise the base class
// decides, and PaintWordWrap, when present, keeps its last answer for one pair of row height and
// font. A change of either asks again.
bool TColumnEh::CurLineWordWrap(Integer RowHeight) {
  if (!WordWrap()) return false;
  TCustomDBGridEh* G = Grid();
  if (G && G->RowPanel()->Active()) return InRowLineHeight() > 1;
  if (!PaintWordWrap) return TBaseColumnEh::CurLineWordWrap(RowHeight);
  const gdi::HFONT ColumnFont = Font()->Handle();
  if (PaintWordWrap->RowHeight != RowHeight || PaintWordWrap->Font != ColumnFont)
    *PaintWordWrap = {RowHeight, ColumnFont, TBaseColumnEh::CurLineWordWrap(RowHeight)};
  return PaintWordWrap->Wraps;
}

Integer TColumnEh::GetCellHeight(Integer Row) {
  TCustomDBGridEh* G = Grid();
  const Integer Height = TBaseColumnEh::GetCellHeight(Row);
  // One pixel of the row belongs to the horizontal line when row lines are shown.
  return G && G->Options().Contains(dgRowLines) ? Height - 1 : Height;
}

namespace {
// The grid's group indent shows only while grouping has levels to indent.
bool groupedWithLevels(TCustomDBGridEh* G) {
  TDBGridEhDataGroupsEh* Groups = G->DataGrouping();
  return Groups && Groups->IsGroupingWorksWithLevel();
}
}  // namespace

// Shrinks ARect to the part left for text. From 0..100, with edit buttons 17 wide, a tree area of
// 16 and an image 16 wide, the first visible column is left with 37..83: 16 + 16 + 5 on the left
// and 100 - 17 on the right.
void TColumnEh::SetTextArea(TRect& ARect) {
  if (AlwaysShowEditButton()) ARect.Right -= EditButtonsWidth();
  // Tree marks, the detail expander and the group indent are drawn in the first visible column
  // only, so no other column gives up room for them.
  if (isFirstVisible()) {
    TCustomDBGridEh* G = Grid();
    ARect.Left += G->GetCellTreeElmentsAreaWidth();
    if (G->RowDetailPanel()->Active()) ARect.Left += G->RowDetailExpanderWidth();
    if (groupedWithLevels(G)) ARect.Left += G->ExtraFirstColumnWidth();
  }
  // the image slot of the cell painter: the image and a gap of 5
  if (ImageList() && ShowImageAndText()) ARect.Left += ImageList()->Width() + 5;
}

Integer TColumnEh::GetCellEditorLeftMargin() {
  const Integer Margin = TBaseColumnEh::GetCellEditorLeftMargin();
  TCustomDBGridEh* G = Grid();
  // The group indent is added only when there are records and only in the first visible column;
  // otherwise the base margin stands.
  if (!G || !groupedWithLevels(G) || G->InstantReadRecordCount() <= 0 || !isFirstVisible())
    return Margin;
  return Margin + G->ExtraFirstColumnWidth();
}

// Keeps the lookup cache parallel to the rows of the view, so that slot N belongs to row N. Each
// event touches one slot and spares a new lookup for the others.
void TColumnEh::UpdateLookupCacheOnMTEvent(Integer RowIndex, TMTViewEventTypeEh Event) {
  if (!LookupParams()->LookupActive()) return;
  std::vector<Variant>& Cache = LookupValues();
  const Integer Size = Integer(Cache.size());
  // An index that does not fit shows that cache and view are out of step. Patching a slot would
  // then damage other rows, so the grid is told that the whole column changed.
  auto rebuild = [this] {
    if (TCustomDBGridEh* G = Grid()) G->BarChanged(this);
  };
  switch (Event) {
    case mtRowInsertedEh:
      // An index equal to the size is valid here, because it appends. With 5 slots, inserting at 5
      // is accepted, whereas changing or deleting 5 leads to a rebuild.
      if (RowIndex < 0 || RowIndex > Size) return rebuild();
      Cache.insert(Cache.begin() + RowIndex, GetRowLookupValue(RowIndex));
      break;
    case mtRowChangedEh:
      if (RowIndex < 0 || RowIndex >= Size) return rebuild();
      Cache[RowIndex] = GetRowLookupValue(RowIndex);
      break;
    case mtRowDeletedEh:
      if (RowIndex < 0 || RowIndex >= Size) return rebuild();
      Cache.erase(Cache.begin() + RowIndex);
      break;
    case mtViewDataChangedEh:
      rebuild();
      break;
    case mtRowMovedEh:
      break;
  }
}

// ---------------------------------------------------------------------------
// hyperlinks and layout controls

void TColumnEh::SetLaControlTemplate(TLaObjectEh* Value) {
  FLaControlTemplate = Value;
  if (TCustomDBGridEh* G = Grid()) G->Invalidate();
}

void TColumnEh::SetHighlightHyperLinks(bool Value) {
  if (Value == FHighlightHyperLinks) return;
  FHighlightHyperLinks = Value;
  if (TCustomDBGridEh* G = Grid()) G->Invalidate();
}

// Picks the layout control for a cell in order of precedence: the handler's choice, the template,
// the generated link block, or null when none applies.
TLaObjectEh* TColumnEh::GetCellLaControl() {
  if (FLaControlTemplate || OnGetLaControlTemplate) {
    if (!OnGetLaControlTemplate) return FLaControlTemplate;
    // The handler starts with the column's template and may replace it. The column does not take
    // ownership of what it gets back.
    TDBGridGetLaControlTemplateEventParamsEh Params(this, FLaControlTemplate);
    OnGetLaControlTemplate(Grid(), &Params);
    return Params.LaControlTemplate;
  }
  if (!FHighlightHyperLinks) return nullptr;
  // One link block is created on first need, reused for all cells and freed by the destructor. It
  // is refilled from the current display text on each call, so a caller must be done with it
  // before asking for the next cell.
  if (!FLaControlForHighlightURLs) {
    FLaControlForHighlightURLs = new TLaFlowRichBlockEh(nullptr);
    FLaControlForHighlightURLs->Margins()->SetBounds(2, 2, 0, 0);
    FLaControlForHighlightURLs->SetWordWrap(true);
    FLaControlForHighlightURLs->OnHyperLinkClick = TNotifyEvent(this, &TColumnEh::InCellHyperLinkClick);
  }
  SplitTextToLinksEh(DisplayText(), FLaControlForHighlightURLs, true);
  return FLaControlForHighlightURLs;
}

void TColumnEh::InCellHyperLinkClick(TObject* Sender) {
  if (!OnInCellHyperLinkClick) return;
  auto* Item = dynamic_cast<TFlBreakableTextEh*>(Sender);
  // A sender that is not a text piece still raises the event, with an empty link text.
  TDBGridEhInCellHyperLinkClickEventErgs Params(this, Item ? Item->Text() : String());
  OnInCellHyperLinkClick(Grid(), &Params);
}

void TColumnEh::SetHideDuplicates(bool Value) {
  if (Value == FHideDuplicates) return;
  FHideDuplicates = Value;
  Changed(false);
}

bool TColumnEh::AlwaysShowEditButton() {
  TCustomDBGridEh* G = Grid();
  // The grid decides for its current row, so the answer can change as the row changes.
  return G ? G->IsDrawEditButton(this, G->Row()) : TBaseColumnEh::AlwaysShowEditButton();
}

void TColumnEh::OptimizeWidth() {
  if (TCustomDBGridEh* G = Grid()) G->OptimizeColsWidth({this}, -1, 0);
}

void TColumnEh::DefineProperties(TFiler* Filer) {
  TBaseColumnEh::DefineProperties(Filer);
  // Both values are streamed by hand and written only if they differ from 0 for the position and 1
  // for the height. The conditions have to match the initial values of the fields, or a skipped
  // value would load differently.
  Filer->DefineProperty("InRowLinePos", TReaderProc(this, &TColumnEh::readInRowLinePos),
                        TWriterProc(this, &TColumnEh::writeInRowLinePos), InRowLinePos() != 0);
  Filer->DefineProperty("InRowLineHeight", TReaderProc(this, &TColumnEh::readInRowLineHeight),
                        TWriterProc(this, &TColumnEh::writeInRowLineHeight), InRowLineHeight() != 1);
}

void TColumnEh::readInRowLinePos(TReader* Reader) { SetInRowLinePos(Reader->ReadInteger()); }
void TColumnEh::writeInRowLinePos(TWriter* Writer) { Writer->WriteInteger(InRowLinePos()); }
void TColumnEh::readInRowLineHeight(TReader* Reader) { SetInRowLineHeight(Reader->ReadInteger()); }
void TColumnEh::writeInRowLineHeight(TWriter* Writer) { Writer->WriteInteger(InRowLineHeight()); }

// ---------------------------------------------------------------------------
// TDBGridColumnEh

bool TDBGridColumnEh::IsWidthStored() { return AssignedValues().Contains(cvWidth) && Width() != DefaultWidth(); }

void TDBGridColumnEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridColumnEh;
  // AutoFitColWidth, MaxWidth, MinWidth and Width are the base column's,
  // whose virtual accessors reach this class's; Width is stored by its own
  // test here.
  Props.Add<TColumnEh>("Footer", &T::Footer, &T::SetFooter);
  Props.Add<TColumnEh>("Footers", &T::Footers, &T::SetFooters);
  Props.Add("HideDuplicates", &T::HideDuplicates, &T::SetHideDuplicates).Default(false);
  Props.Add("STFilter", &T::STFilter, &T::SetSTFilter);
  Props.Override("Width").Stored(&T::IsWidthStored);
}

// ---------------------------------------------------------------------------
// TColumnDefValuesEh

TColumnDefValuesEh::TColumnDefValuesEh(TCustomDBAxisGridEh* AGrid)
    : TCustomColumnDefValuesEh(AGrid), FFooter(new TColumnFooterDefValuesEh()) {
  // Called here and not in the base constructor, where the virtual CreateTitleDefValues would not
  // yet resolve to this class.
  RecreateTitleDefValues();
}

TColumnDefValuesEh::~TColumnDefValuesEh() { delete FFooter; }

TAxisBarCaptionDefValuesEh* TColumnDefValuesEh::CreateTitleDefValues() { return new TColumnTitleDefValuesEh(this); }

void TColumnDefValuesEh::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnDefValuesEh;
  Props.Add("Footer", &T::Footer, &T::SetFooter);
}

void TColumnDefValuesEh::Assign(TPersistent* Source) {
  TCustomColumnDefValuesEh::Assign(Source);
  // The footer defaults are copied only from a source of this class; for other sources the base
  // call is all that happens.
  if (auto* S = dynamic_cast<TColumnDefValuesEh*>(Source)) FFooter->Assign(S->FFooter);
}

// ---------------------------------------------------------------------------
// TDBGridColumnsEh

TDBGridColumnsEh::TDBGridColumnsEh(TCustomDBGridEh* AGrid, TCollectionItemClass ColumnClass)
    : TBaseColumnsEh(AGrid, ColumnClass) {}

TCustomDBGridEh* TDBGridColumnsEh::Grid() const {
  return dynamic_cast<TCustomDBGridEh*>(TBaseColumnsEh::Grid());
}

void TDBGridColumnsEh::syncColumnWidth(TColumnEh* Column) {
  TCustomDBGridEh* G = Grid();
  const Integer GridCol = G->DataColToGridCol(Column->Index());
  // The grid may not have created a column for this index yet, and then there is no width to set.
  if (GridCol >= G->ColCount()) return;
  if (!G->IsAutoFitColWidthsActive()) {
    const Integer Wanted = Column->Visible() ? Column->FullWidth() : 0;
    // The comparison avoids setting a width that the grid already shows.
    if (Wanted != G->GetColWidthWithoutLine(GridCol))
      G->SetColWidths(GridCol, Column->Visible() ? G->ColumnWidthToGridColWidth(Column, Column->Width()) : 0);
    return;
  }
  // With auto-fit, the initial widths act as proportions, so the new width is translated into one
  // instead of being applied. If the initial width is 100, the grid shows 50 and the new width is
  // 75, the result is 100 * 75 / 50 = 150.
  const Integer GridWidth = G->ColWidths(GridCol);
  if (GridWidth == -1) return;
  const Integer Old = Column->InitWidth();
  const Integer W = G->GridColWidthToColumnWidth(Column, GridWidth);
  // A shown width below 1 cannot serve as a divisor, so the requested width is taken over as it
  // is.
  if (W >= 1)
    Column->SetInitWidth(static_cast<Integer>(std::lround(double(Column->InitWidth()) * Column->Width() / W)));
  else
    Column->SetInitWidth(Column->Width());
  if (Column->Index() + 1 < Count()) {
    TColumnEh* Next = Items(Column->Index() + 1);
    // The right neighbour gives up what this column gained, which keeps the total. In the example
    // it goes from 80 to 80 + 100 - 150 = 30; the floor of 0 stops it from going negative.
    Next->SetInitWidth(std::max(0, Next->InitWidth() + Old - Column->InitWidth()));
  }
  G->LayoutChanged();
}

// Inside an update bracket (and outside a layout pass) the closing layout
// pushes every width to the grid and repaints it once, so a column change
// need not re-apply all widths now: a restore of n columns stays linear.
// An auto-fitting grid keeps the immediate path, whose initial-width
// bookkeeping reads the grid column's width as it is at this moment.
bool TDBGridColumnsEh::widthsWaitForLayout() const {
  const TCustomDBGridEh* G = Grid();
  return G->UpdateLock() > 0 && G->LayoutLock() == 0 && !G->IsAutoFitColWidthsActive();
}

// A null Item means that the collection as a whole changed, which also renews the sort marks.
// Nothing is done while the grid loads.
void TDBGridColumnsEh::Update(TCollectionItem* Item) {
  TCustomDBGridEh* G = Grid();
  if (!G || G->ComponentState().Contains(csLoading)) return;
  if (!Item) {
    G->SetSortMarkedColumns();
    G->LayoutChanged();
  } else {
    auto* Column = static_cast<TColumnEh*>(Item);
    if (widthsWaitForLayout()) {
      G->LayoutChanged();
    } else {
      G->UpdateGridColWidths();
      const Integer GridCol = G->DataColToGridCol(Column->Index());
      if (GridCol < G->ColCount()) G->InvalidateCol(GridCol);
      syncColumnWidth(Column);
    }
  }
  const Integer Selected = G->SelectedIndex();
  // The selection must not rest on a removed or hidden column, so it moves to the first visible
  // one. If no column is visible, it stays as it is.
  if (Selected < 0 || Selected >= Count() || !Items(Selected)->Visible()) {
    for (Integer I = 0; I < Count(); ++I)
      if (Items(I)->Visible()) {
        G->SetSelectedIndex(I);
        break;
      }
  }
  if (G->LayoutLock() == 0) G->InvalidateEditor();
}

void TDBGridColumnsEh::BarNotify(TAxisBarEh* Bar, Integer Reason) {
  TCustomDBGridEh* G = Grid();
  // The grid hears about the column while it is being taken out, so it can drop its references. A
  // grid under destruction is left alone.
  if (Reason == BarNotifyExtractingEh && G && !G->ComponentState().Contains(csDestroying)) G->AxisBarDeleting(Bar);
}

void TDBGridColumnsEh::ActiveChanged() {
  TBaseColumnsEh::ActiveChanged();
  // The value lists were fetched for the previous state of the data; once reset,
  // GetCurrentFieldValueList fetches them anew on demand.
  for (Integer I = 0; I < Count(); ++I) Items(I)->FieldValueList().Reset();
}

bool TDBGridColumnsEh::ExistFooterValueType(TFooterValueType AFooterValueType) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Footer()->ValueType() == AFooterValueType) return true;
  return false;
}

// ---------------------------------------------------------------------------
// keyboard moves

bool TDBGridColumnsEh::leftToRightRowPanel() const {
  TCustomDBGridEh* G = Grid();
  return G && G->RowPanel()->Active() && G->RowPanel()->TabNavigationType() == rpntLeftToRightPriorityEh;
}

TColumnEh* TDBGridColumnsEh::GetFirstTabColumn() {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Visible() && Items(I)->CanEditInCell()) return Items(I);
  return nullptr;
}

TColumnEh* TDBGridColumnsEh::GetLastTabColumn() {
  // In a row panel, the last column is found by position, not by index: the lowest line wins, then
  // the rightmost column in it. For (Top, Left) pairs (0, 200), (20, 0) and (20, 80) that is (20,
  // 80).
  if (leftToRightRowPanel()) {
    TColumnEh* Result = nullptr;
    for (Integer I = 0; I < Count(); ++I) {
      TColumnEh* C = Items(I);
      if (!C->Visible() || !C->CanEditInCell()) continue;
      const auto& P = C->RowPlacement();
      if (!Result || P.Top > Result->RowPlacement().Top ||
          (P.Top == Result->RowPlacement().Top && P.Left > Result->RowPlacement().Left))
        Result = C;
    }
    return Result;
  }
  // The contra columns stand at the end of the collection and are left out of tab moves.
  for (Integer I = Count() - Grid()->ContraColCount() - 1; I >= 0; --I)
    if (Items(I)->Visible() && Items(I)->CanEditInCell()) return Items(I);
  return nullptr;
}

// Returns ForColumn itself when there is nowhere to go, so a caller recognises the end by
// comparing the result with its argument.
TColumnEh* TDBGridColumnsEh::GetNextTabColumn(TColumnEh* ForColumn, bool GoForward) {
  if (leftToRightRowPanel()) return GetNextHorzColumn(ForColumn, GoForward, true, true);
  const Integer End = Count() - Grid()->ContraColCount();
  for (Integer I = ForColumn->Index() + (GoForward ? 1 : -1); I >= 0 && I < End; I += GoForward ? 1 : -1)
    if (Items(I)->CanEditInCell()) return Items(I);
  return ForColumn;
}

TColumnEh* TDBGridColumnsEh::GetNextHorzColumn(TColumnEh* ForColumn, bool GoForward, bool TillTheLastCol,
                                               bool CheckTabStop) {
  const TColumnEhInRowPanelPlacement& From = ForColumn->RowPlacement();
  auto candidate = [&](TColumnEh* C) { return C != ForColumn && C->Visible() && (!CheckTabStop || C->CanEditInCell()); };
  TColumnEh* Choice = nullptr;
  for (Integer I = 0; I < Count(); ++I) {
    TColumnEh* C = Items(I);
    const auto& P = C->RowPlacement();
    // The first pass stays on the line of ForColumn and takes the nearest column in the wanted
    // direction. From Left 80 among 0, 80 and 200, forward gives 200 and backward 0.
    if (!candidate(C) || P.Top != From.Top) continue;
    if (GoForward && P.DataCellLeft > From.DataCellLeft && (!Choice || P.Left < Choice->RowPlacement().Left))
      Choice = C;
    if (!GoForward && P.Left < From.Left && (!Choice || P.Left > Choice->RowPlacement().Left)) Choice = C;
  }
  // Other lines are searched only if this one has no further column and the caller allows it:
  // lines below when going forward, lines above when going back.
  if (!Choice && TillTheLastCol) {
    for (Integer I = 0; I < Count(); ++I) {
      TColumnEh* C = Items(I);
      const auto& P = C->RowPlacement();
      if (!candidate(C)) continue;
      const auto* Best = Choice ? &Choice->RowPlacement() : nullptr;
      if (GoForward && P.Top > From.Top && (!Best || (P.Top <= Best->Top && P.Left <= Best->Left))) Choice = C;
      if (!GoForward && P.Top < From.Top && (!Best || (P.Top >= Best->Top && P.Left >= Best->Left))) Choice = C;
    }
  }
  return Choice ? Choice : ForColumn;
}

TColumnEh* TDBGridColumnsEh::GetNextVertColumn(TColumnEh* ForColumn, bool GoForward) {
  // The horizontal range comes from the remembered base column, if there is one. Repeated up and
  // down moves thus keep to the place where they began, even after passing through wider or
  // narrower cells.
  const TColumnEhInRowPanelPlacement& Base = (FUpDownBaseColumn ? FUpDownBaseColumn : ForColumn)->RowPlacement();
  const TColumnEhInRowPanelPlacement& From = ForColumn->RowPlacement();
  // Two ranges that merely touch count as overlapping: a base of 100..150 accepts a column that
  // starts at 150.
  auto overlaps = [&](const TColumnEhInRowPanelPlacement& P) {
    return (Base.Left >= P.Left && Base.Left <= P.Left + P.Width) ||
           (Base.Left <= P.Left && Base.Left + Base.Width >= P.Left);
  };
  TColumnEh* Choice = nullptr;
  for (Integer I = 0; I < Count(); ++I) {
    TColumnEh* C = Items(I);
    const auto& P = C->RowPlacement();
    if (C == ForColumn || !C->Visible() || !overlaps(P)) continue;
    // The nearest line in the wanted direction wins, and on the same line the leftmost overlapping
    // column.
    const auto* Best = Choice ? &Choice->RowPlacement() : nullptr;
    if (GoForward && P.Top > From.Top + From.Height &&
        (!Best || P.Top < Best->Top || (P.Top == Best->Top && P.Left < Best->Left)))
      Choice = C;
    if (!GoForward && P.Top < From.Top && (!Best || P.Top > Best->Top || (P.Top == Best->Top && P.Left < Best->Left)))
      Choice = C;
  }
  return Choice ? Choice : ForColumn;
}

// Climbs until GetNextVertColumn returns its own argument, which is its sign for no column above.
// The loop ends because each step leads to a smaller Top.
TColumnEh* TDBGridColumnsEh::GetTopColumn(TColumnEh* Column) {
  for (TColumnEh* Next = GetNextVertColumn(Column, false); Next != Column; Next = GetNextVertColumn(Column, false))
    Column = Next;
  return Column;
}

// The same walk downwards, ending when no overlapping column lies below.
TColumnEh* TDBGridColumnsEh::GetBottomColumn(TColumnEh* Column) {
  for (TColumnEh* Next = GetNextVertColumn(Column, true); Next != Column; Next = GetNextVertColumn(Column, true))
    Column = Next;
  return Column;
}
