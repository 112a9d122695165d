#include "gridlib/dbgrid/dbgridcolumns.h"

#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/base/lookupdata.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/windowing/controls.h"

namespace {

// A column that belongs to no grid.
constexpr Integer NoGridColumnWidth = 64;
// The cell's margin that DisplayWidth characters leave beside the text.
constexpr Integer FieldWidthMargin = 4;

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

TColumnEh::TColumnEh(TCollection* Collection) : TBaseColumnEh(Collection) {
  TCustomDBGridEh* G = Grid();
  const bool Bracket = G && Collection && Collection->UpdateCount() == 0;
  if (Bracket) G->BeginLayout();
  const TScopeExit EndLayout([G, Bracket] {
    if (Bracket) G->EndLayout();
  });
  FAutoFitColWidth = true;
  FInitWidth = Width();
}

TCustomDBGridEh* TColumnEh::Grid() const { return dynamic_cast<TCustomDBGridEh*>(TBaseColumnEh::Grid()); }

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
  RestoreDefaults();
  TBaseColumnEh::Assign(Source);
  if (Src->AssignedValues().Contains(cvWidth)) SetWidth(Src->Width());
  FInitWidth = Src->FInitWidth;
  SetAutoFitColWidth(Src->FAutoFitColWidth);
  SetMinWidth(Src->FMinWidth);
  SetMaxWidth(Src->FMaxWidth);
  SetHideDuplicates(Src->FHideDuplicates);
}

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
  if (G && IsNotStored() && G->HandleAllocated() && Field() && G->UpdateFields()) {
    passWidthToField(Value);
    StoreIt = !G->LayoutFromDataset() || AssignedValues().Contains(cvWidth);
  }
  if (StoreIt && (AssignedValues().Contains(cvWidth) || Value != DefaultWidth() || (G && isLoading(G)))) {
    FWidth = Value;
    includeAssignedValue(cvWidth);
    if (FMaxWidth > 0 && FWidth > FMaxWidth) FWidth = FMaxWidth;
    if (FWidth < FMinWidth) FWidth = FMinWidth;
  }
  if (G) Changed(/*AllItems=*/false);
}

void TColumnEh::SetMaxWidth(Integer Value) {
  FMaxWidth = Value;
  if (Value > 0 && Width() > Value) SetWidth(Value);
}

void TColumnEh::SetMinWidth(Integer Value) {
  FMinWidth = Value;
  if (Value > 0 && Width() < Value) SetWidth(Value);
}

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
  if (G && G->IsAutoFitColWidthsActive() && !isLoading(G)) SetWidth(FInitWidth);
  Changed(false);
}

Integer TColumnEh::FullWidth() {
  TCustomDBGridEh* G = Grid();
  if (!G || G->VisibleAxisBars().Count() == 0 || G->VisibleAxisBars().AxisBar(0) != this) return Width();
  return Width() + G->ExtraFirstColumnWidth();
}

void TColumnEh::SetField(TField* Value) {
  if (Value == BoundField()) return;
  TBaseColumnEh::SetField(Value);
  if (IsNotStored()) FInitWidth = Width();
}

void TColumnEh::SetInRowLinePos(Integer Value) {
  if (Value == FRowLine) return;
  FRowLine = Value;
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
  if (Row >= 0 && DataSet && DataSet->RecNo() > 0 && Row + 1 != DataSet->RecNo())
    return Lookup->GetLookupValueOfRow(Row);
  return Lookup->GetLookupValue();
}

void TColumnEh::UpdateLookupCacheOnMTEvent(Integer RowIndex, TMTViewEventTypeEh Event) {
  if (!LookupParams()->LookupActive()) return;
  const Integer Size = Integer(FLookupValues.size());
  auto rebuild = [this] {
    if (TCustomDBGridEh* G = Grid()) G->BarChanged(this);
  };
  switch (Event) {
    case mtRowInsertedEh:
      if (RowIndex < 0 || RowIndex > Size) return rebuild();
      FLookupValues.insert(FLookupValues.begin() + RowIndex, GetRowLookupValue(RowIndex));
      break;
    case mtRowChangedEh:
      if (RowIndex < 0 || RowIndex >= Size) return rebuild();
      FLookupValues[RowIndex] = GetRowLookupValue(RowIndex);
      break;
    case mtRowDeletedEh:
      if (RowIndex < 0 || RowIndex >= Size) return rebuild();
      FLookupValues.erase(FLookupValues.begin() + RowIndex);
      break;
    case mtViewDataChangedEh:
      rebuild();
      break;
    case mtRowMovedEh:
      break;
  }
}

void TColumnEh::SetHideDuplicates(bool Value) {
  if (Value == FHideDuplicates) return;
  FHideDuplicates = Value;
  Changed(false);
}

void TColumnEh::DefineProperties(TFiler* Filer) {
  TBaseColumnEh::DefineProperties(Filer);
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
  Props.Add("AutoFitColWidth", &T::AutoFitColWidth, &T::SetAutoFitColWidth).Default(true);
  Props.Add("HideDuplicates", &T::HideDuplicates, &T::SetHideDuplicates).Default(false);
  Props.Add("MaxWidth", &T::MaxWidth, &T::SetMaxWidth).Default(0);
  Props.Add("MinWidth", &T::MinWidth, &T::SetMinWidth).Default(0);
  Props.Add("Width", &T::Width, &T::SetWidth).Stored(&T::IsWidthStored);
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
  if (GridCol >= G->ColCount()) return;
  if (!G->IsAutoFitColWidthsActive()) {
    const Integer Wanted = Column->Visible() ? Column->FullWidth() : 0;
    if (Wanted != G->GetColWidthWithoutLine(GridCol))
      G->SetColWidths(GridCol, Column->Visible() ? G->ColumnWidthToGridColWidth(Column, Column->Width()) : 0);
    return;
  }
  const Integer GridWidth = G->ColWidths(GridCol);
  if (GridWidth == -1) return;
  const Integer Old = Column->InitWidth();
  const Integer W = G->GridColWidthToColumnWidth(Column, GridWidth);
  if (W >= 1)
    Column->SetInitWidth(static_cast<Integer>(std::lround(double(Column->InitWidth()) * Column->Width() / W)));
  else
    Column->SetInitWidth(Column->Width());
  if (Column->Index() + 1 < Count()) {
    TColumnEh* Next = Items(Column->Index() + 1);
    Next->SetInitWidth(std::max(0, Next->InitWidth() + Old - Column->InitWidth()));
  }
  G->LayoutChanged();
}

void TDBGridColumnsEh::Update(TCollectionItem* Item) {
  TCustomDBGridEh* G = Grid();
  if (!G || G->ComponentState().Contains(csLoading)) return;
  if (!Item) {
    G->SetSortMarkedColumns();
    G->LayoutChanged();
  } else {
    auto* Column = static_cast<TColumnEh*>(Item);
    G->UpdateGridColWidths();
    const Integer GridCol = G->DataColToGridCol(Column->Index());
    if (GridCol < G->ColCount()) G->InvalidateCol(GridCol);
    syncColumnWidth(Column);
  }
  const Integer Selected = G->SelectedIndex();
  if (Selected < 0 || Selected >= Count() || !Items(Selected)->Visible()) {
    for (Integer I = 0; I < Count(); ++I)
      if (Items(I)->Visible()) {
        G->SetSelectedIndex(I);
        break;
      }
  }
  if (G->LayoutLock() == 0) G->InvalidateEditor();
}
