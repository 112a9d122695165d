/*
 * Lets each lookup grid column hold its cell of the grid's spec row and keeps that row in order
 * when a column moves. A cell reaches the spec row through its owner column and that column's grid
 * on each read, so a text or colour not yet assigned follows the spec row as it changes. Moving a
 * default column corrects the list field index, reorders the cell texts, moves the column and
 * rebuilds ListField from the new order, all inside one grid update.
 */
#include "gridlib/services/lookupgridcolumns.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/services/lookupgrid.h"
#include "platform/db/fields.h"
#include "platform/ui/graphics/graphics.h"

#include "platform/rtl/scopeexit.h"

#include <QStringList>

#include <algorithm>

// ---------------------------------------------------------------------------
// TGridColumnSpecCellEh

TGridColumnSpecCellEh::TGridColumnSpecCellEh(TPersistent* AOwner) : FOwner(AOwner), FFont(new TFont()) {
  // A change made by a caller on the object Font() returns also arrives here, so it marks the font
  // assigned just as SetFont does.
  FFont->OnChange = TNotifyEvent(this, &TGridColumnSpecCellEh::fontChanged);
}

TGridColumnSpecCellEh::~TGridColumnSpecCellEh() = default;

TSpecRowEh* TGridColumnSpecCellEh::gridSpecRow() {
  auto* Column = dynamic_cast<TDBLookupGridColumnEh*>(FOwner);
  TDBLookupGridEh* Grid = Column ? Column->LookupGrid() : nullptr;
  return Grid ? Grid->SpecRow() : nullptr;
}

Integer TGridColumnSpecCellEh::columnIndex() {
  auto* Column = dynamic_cast<TCollectionItem*>(FOwner);
  return Column ? Column->Index() : 0;
}

String TGridColumnSpecCellEh::Text() {
  if (FTextAssigned) return FText;
  TSpecRowEh* SpecRow = gridSpecRow();
  return SpecRow ? SpecRow->GetCellText(columnIndex()) : FText;
}

void TGridColumnSpecCellEh::SetText(const String& Value) {
  // A value equal to the inherited text is still stored, because from then on the cell must stop
  // following the spec row; only a repeat of an already assigned text is skipped.
  if (FTextAssigned && Value == FText) return;
  FText = Value;
  FTextAssigned = true;
}

TColor TGridColumnSpecCellEh::Color() {
  if (FColorAssigned) return FColor;
  TSpecRowEh* SpecRow = gridSpecRow();
  return SpecRow ? SpecRow->Color() : FColor;
}

void TGridColumnSpecCellEh::SetColor(TColor Value) {
  if (FColorAssigned && Value == FColor) return;
  FColor = Value;
  FColorAssigned = true;
}

TFont* TGridColumnSpecCellEh::Font() {
  TSpecRowEh* SpecRow = FFontAssigned ? nullptr : gridSpecRow();
  // The inherited font is copied into FFont on demand, and only when the handles differ.
  if (!SpecRow || FFont->Handle() == SpecRow->Font()->Handle()) return FFont.get();
  // a silent copy: the spec row's font does not make this one assigned
  const TNotifyEvent Saved = FFont->OnChange;
  FFont->OnChange = TNotifyEvent();
  FFont->Assign(SpecRow->Font());
  FFont->OnChange = Saved;
  return FFont.get();
}

void TGridColumnSpecCellEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TGridColumnSpecCellEh::fontChanged(TObject* Sender) { FFontAssigned = true; }

void TGridColumnSpecCellEh::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TGridColumnSpecCellEh*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(Other->Text());
  SetColor(Other->Color());
  if (Other->FontAssigned()) SetFont(Other->Font());
  FImageIndex = Other->ImageIndex();
}

// ---------------------------------------------------------------------------
// TDBLookupGridColumnEh

TDBLookupGridColumnEh::TDBLookupGridColumnEh(TCollection* Collection)
    : TColumnEh(Collection), FSpecCell(new TGridColumnSpecCellEh(this)) {}

TDBLookupGridColumnEh::~TDBLookupGridColumnEh() = default;

TDBLookupGridEh* TDBLookupGridColumnEh::LookupGrid() const { return dynamic_cast<TDBLookupGridEh*>(Grid()); }

// The spec row's cell texts, one per column, follow the column's move.
void TDBLookupGridColumnEh::moveSpecCellText(Integer From, Integer To) {
  TDBLookupGridEh* G = LookupGrid();
  const Integer Count = Collection()->Count();
  QStringList Texts;
  for (Integer I = 0; I < Count; ++I) Texts << G->SpecRow()->GetCellText(I);
  // Moving 0 to 2 turns a;b;c into b;c;a.
  Texts.move(From, std::clamp(To, 0, Count - 1));
  G->SpecRow()->SetCellsText(Texts.join(';'));
}

void TDBLookupGridColumnEh::SetIndex(int Value) {
  TDBLookupGridEh* G = LookupGrid();
  const Integer Old = Index();
  if (!G || !G->ListLink()->Active() || Value == Old || Value < 0 || Value >= Collection()->Count()) {
    TColumnEh::SetIndex(Value);
    return;
  }
  if (Stored()) {
    moveSpecCellText(Old, Value);
    TColumnEh::SetIndex(Value);
    return;
  }
  G->BeginUpdate();
  const TScopeExit EndUpdate([G] { G->EndUpdate(); });
  // Keeps the index on the same list field by taking out Old and then making room at Value. With
  // Old 0, Value 2 and index 1 it drops to 0; with Old 3, Value 1 and index 2 it rises to 3.
  Integer ListIndex = G->ListFieldIndex();
  if (ListIndex == Old) {
    ListIndex = Value;
  } else {
    if (Old < ListIndex) --ListIndex;
    if (ListIndex >= Value) ++ListIndex;
  }
  G->SetListFieldIndex(ListIndex);
  moveSpecCellText(Old, Value);
  {
    SetStored(true);
    const TScopeExit Restore([this] { SetStored(false); });
    TColumnEh::SetIndex(Value);
  }
  // Read after the move, so the names come out in the new column order; columns without a field
  // are left out.
  QStringList Names;
  auto* Columns = static_cast<TDBGridColumnsEh*>(Collection());
  for (Integer I = 0; I < Columns->Count(); ++I)
    if (Columns->Items(I)->Field()) Names << Columns->Items(I)->FieldName();
  G->SetListField(Names.join(';'));
}

void TDBLookupGridColumnEh::SetWidth(Integer Value) {
  const bool WasStored = Stored();
  SetStored(true);
  const TScopeExit Restore([this, WasStored] { SetStored(WasStored); });
  TColumnEh::SetWidth(Value);
}
