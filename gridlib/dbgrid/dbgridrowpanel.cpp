// The row panel: each record is one wide cell (the master cell) in which
// the columns sit on lines, each at its line position and spanning its
// line count.  Columns pack left to right on every line they span, in
// collection order; the collection is then re-ordered to read as the
// panel does, so tab order and storage follow what the user sees.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/colors.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The inner separator lines of a panel are this much lighter on rows that
// are not current, so a many-line record still reads as one.
constexpr Integer InnerLinePercent = 66;

// Calls Paint(Index, Rect) for every visible column with its title or data
// place in the panel cell Cell.
template <class F>
void forEachPlacedColumn(TDBGridColumnsEh* Cols, const TRect& Cell, bool Data, F Paint) {
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    if (!Column->Visible()) continue;
    TRect R = Data ? Column->RowPlacement().DataRect() : Column->RowPlacement().TitleRect();
    OffsetRect(R, Cell.Left, Cell.Top);
    Paint(I, R);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TGridRowPanelEh

void TGridRowPanelEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridRowPanelEh*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FNavKeysNavigationType = S->FNavKeysNavigationType;
  FTabNavigationType = S->FTabNavigationType;
  SetActive(S->FActive);
}

// ---------------------------------------------------------------------------
// layout

void TDBGridColumnsEh::RelayoutCellsInRowPanel() {
  TCustomDBGridEh* G = Grid();
  if (!G) return;
  const Integer LineH = G->InRowPanelLineHeight();
  const Integer LineW = G->GridLineWidth();
  const bool RowLines = G->Options().Contains(dgRowLines);
  const bool ColLines = G->Options().Contains(dgColLines);
  const Integer Step = LineH + (RowLines ? LineW : 0);
  std::vector<Integer> Ends(1, 0);
  Integer MasterWidth = 0, MasterHeight = LineH;
  for (Integer I = 0; I < Count(); ++I) {
    TColumnEh* Column = Items(I);
    // n columns need no more than n lines: a stored position or span past
    // that is clamped, so no bad value makes a huge or overflowing panel
    const Integer First = std::min(Column->InRowLinePos(), Count() - 1);
    const Integer Lines = std::min(Column->InRowLineHeight(), Count() - First);
    if (Integer(Ends.size()) < First + Lines) Ends.resize(First + Lines, 0);
    const Integer Left = *std::max_element(Ends.begin() + First, Ends.begin() + First + Lines);
    TColumnEhInRowPanelPlacement P;
    P.Left = Left;
    P.Top = Step * First;
    P.Width = Column->Visible() ? Column->Width() : 0;
    P.Height = Step * Lines - (RowLines ? LineW : 0);
    P.DataCellLeft = P.Left;
    P.DataCellWidth = P.Width;
    // the group indent lies in the first cell's data part; its title spans it
    if (P.Left == 0) {
      P.Width += G->ExtraFirstColumnWidth();
      P.DataCellLeft += G->ExtraFirstColumnWidth();
    }
    Column->SetRowPlacement(P);
    const Integer End = Column->Visible() ? Left + P.Width + (ColLines ? LineW : 0) : Left;
    std::fill(Ends.begin() + First, Ends.begin() + First + Lines, End);
    if (!Column->Visible()) continue;
    MasterWidth = std::max(MasterWidth, P.Left + Column->Width());
    MasterHeight = std::max(MasterHeight, P.Top + P.Height);
  }
  G->FGridMasterCellWidth = MasterWidth;
  G->FGridMasterCellHeight = MasterHeight;
}

Integer TCustomDBGridEh::InRowPanelLineHeight() {
  TFont* CanvasFont = Canvas()->Font();
  const std::unique_ptr<TFont> Saved(new TFont());
  Saved->Assign(CanvasFont);
  const TScopeExit Restore([CanvasFont, &Saved] { CanvasFont->Assign(Saved.get()); });
  CanvasFont->Assign(GetTitleFont());
  return Canvas()->TextHeight(QStringLiteral("Wg")) + 4 + (Flat() ? 0 : 1);
}

// Left, then top, then hidden before visible: a stable sort keeps the
// collection order among equal keys.
void TCustomDBGridEh::SetColumnsIndexFromRowPanel() {
  TDBGridColumnsEh* Cols = Columns();
  std::vector<TColumnEh*> Sorted;
  for (Integer I = 0; I < Cols->Count(); ++I) Sorted.push_back(Cols->Items(I));
  std::stable_sort(Sorted.begin(), Sorted.end(), [](TColumnEh* A, TColumnEh* B) {
    const TColumnEhInRowPanelPlacement &PA = A->RowPlacement(), &PB = B->RowPlacement();
    if (PA.Left != PB.Left) return PA.Left < PB.Left;
    if (PA.Top != PB.Top) return PA.Top < PB.Top;
    return !A->Visible() && B->Visible();
  });
  bool InOrder = true;
  for (Integer I = 0; I < Integer(Sorted.size()); ++I) InOrder = InOrder && Sorted[I]->Index() == I;
  if (InOrder) return;
  Cols->BeginUpdate();
  const TScopeExit EndUpdate([Cols] { Cols->EndUpdate(); });
  for (Integer I = 0; I < Integer(Sorted.size()); ++I) Sorted[I]->SetIndex(I);
}

void TCustomDBGridEh::layoutRowPanel() {
  if (!FGridRowPanel->Active()) return;
  Columns()->RelayoutCellsInRowPanel();
  SetColumnsIndexFromRowPanel();
}

// ---------------------------------------------------------------------------
// hit tests

TColumnEh* TCustomDBGridEh::GetColumnInRowPanelAtPos(TPoint InCellPos, bool IsTitleTypeCell) {
  if (UseRightToLeftAlignment()) InCellPos.X = FGridMasterCellWidth - InCellPos.X;
  const Integer LineW = GridLineWidth();
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    TRect R = IsTitleTypeCell ? Column->RowPlacement().TitleRect() : Column->RowPlacement().DataRect();
    if (FOptions.Contains(dgColLines)) R.Right += LineW;
    if (FOptions.Contains(dgRowLines)) R.Bottom += LineW;
    if (PtInRect(R, InCellPos)) return Column;
  }
  return nullptr;
}

TColumnEh* TCustomDBGridEh::GetCellRectInRowPanelAtPos(TPoint InCellPos, TRect& ACellRect, bool IncludeLines) {
  const Integer LineW = GridLineWidth();
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    ACellRect = Column->RowPlacement().TitleRect();
    if (IncludeLines && FOptions.Contains(dgColLines)) ACellRect.Right += LineW;
    if (IncludeLines && FOptions.Contains(dgRowLines)) ACellRect.Bottom += LineW;
    if (PtInRect(ACellRect, InCellPos)) return Column;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// the current column inside the panel

void TCustomDBGridEh::SetInRowPanelCol(Integer Index) {
  if (Index == FInRowPanelCol) return;
  ScrollToRowPanelColumn(Index);
  FInRowPanelCol = Index;
  UpdateEditor();
  InvalidateRow(Row());
}

void TCustomDBGridEh::ScrollToRowPanelColumn(Integer Index) {
  if (!HandleAllocated() || Index < 0 || Index >= Columns()->Count()) return;
  TGridAxisDataEh* H = HorzAxis();
  const Integer View = H->RolClientLen();
  const auto scrolled = [this, H, View] {
    const Integer S = Integer(H->RolStartVisPos());
    return UseRightToLeftAlignment() ? Integer(H->RolLen()) - S - View : S;
  };
  const TColumnEhInRowPanelPlacement& P = Columns()->Items(Index)->RowPlacement();
  const Integer Right = P.DataCellLeft + P.DataCellWidth;
  Integer S = scrolled();
  if (S + View < Right) {
    // a cell wider than the view shows its left edge
    const Integer T = View < P.DataCellWidth ? P.DataCellLeft : Right - View + GetVertLineWidth();
    ScrollViewBy(T - S, 0);
    S = scrolled();
  }
  if (P.DataCellLeft < S) ScrollViewBy(P.DataCellLeft - S, 0);
}

bool TCustomDBGridEh::IsSmoothHorzScroll() {
  return TCustomDBAxisGridEh::IsSmoothHorzScroll() || FGridRowPanel->Active();
}

void TCustomDBGridEh::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor) {
  if (!FGridRowPanel->Active()) {
    TCustomDBAxisGridEh::FocusCell(ACol, ARow, MoveAnchor);
    return;
  }
  MoveCurrentCell(ACol, ARow, /*ShowHorz=*/false, /*ShowVert=*/true);
  ScrollToRowPanelColumn(SelectedIndex());
  UpdateEditor();
}

// ---------------------------------------------------------------------------
// the cell editor inside the panel

void TCustomDBGridEh::UpdateEditor() {
  if (!FGridRowPanel->Active()) {
    TCustomDBAxisGridEh::UpdateEditor();
    return;
  }
  if (LockEditorCount() > 0) return;
  // another panel column: its old text goes back and the editor reloads,
  // keeping the focus as on a move to another cell (the inherited update
  // ends the move)
  if (InplaceEditor() && FInplaceColInRowPanel != FInRowPanelCol && CanEditShow()) {
    InplaceEditor()->SetMovingOn(true);
    HideEdit();
  }
  TCustomDBAxisGridEh::UpdateEditor();
  if (InplaceEditor() && InplaceEditor()->Visible()) FInplaceColInRowPanel = FInRowPanelCol;
}

void TCustomDBGridEh::HideEditor() {
  TCustomDBAxisGridEh::HideEditor();
  if (!FGridRowPanel->Active()) return;
  InvalidateCell(Col(), Row());
  FInplaceColInRowPanel = -1;
}

// The current column's data cell, within the column's editor margins
// (mirrored right to left).
TRect TCustomDBGridEh::rowPanelEditRect(Integer ACol, Integer ARow) {
  if (FInRowPanelCol < 0 || FInRowPanelCol >= Columns()->Count()) return CellRectAbs(ACol, ARow, false);
  TColumnEh* Column = Columns()->Items(FInRowPanelCol);
  TRect R = rowPanelDataRect(ACol, ARow, Column);
  const bool RightToLeft = UseRightToLeftAlignment();
  R.Left += RightToLeft ? Column->GetCellEditorRightMargin() : Column->GetCellEditorLeftMargin();
  R.Right -= RightToLeft ? Column->GetCellEditorLeftMargin() : Column->GetCellEditorRightMargin();
  R.Left = std::min(R.Left, R.Right);
  R.Right = std::max(R.Right, R.Left);
  // a record scrolled partly under the titles keeps its editor below them
  if (ARow >= FixedRowCount()) R.Top = std::max(R.Top, VertAxis()->FixedBoundary());
  return R;
}

// Column's data cell placed in the record's panel cell, mirrored there
// right to left.
TRect TCustomDBGridEh::rowPanelDataRect(Integer ACol, Integer ARow, TColumnEh* Column) {
  const TRect Cell = CellRectAbs(ACol, ARow, false);
  TRect R = Column->RowPlacement().DataRect();
  if (UseRightToLeftAlignment())
    return TRect(Cell.Right - R.Right, Cell.Top + R.Top, Cell.Right - R.Left, Cell.Top + R.Bottom);
  OffsetRect(R, Cell.Left, Cell.Top);
  return R;
}

// ---------------------------------------------------------------------------
// painting

void TCustomDBGridEh::drawRowPanelSeparators(const TRect& Cell, const TRect& R, TColor Color) {
  TCanvas* C = Canvas();
  C->Pen()->SetColor(Color);
  if (R.Bottom < Cell.Bottom && FOptions.Contains(dgRowLines)) {
    C->MoveTo(R.Left, R.Bottom);
    C->LineTo(R.Right + 1, R.Bottom);
  }
  if (R.Right < Cell.Right && FOptions.Contains(dgColLines)) {
    const Integer X = UseRightToLeftAlignment() ? R.Right + 1 : R.Right;
    C->MoveTo(X, R.Top);
    C->LineTo(X, R.Bottom + 1);
  }
}

TGridDrawState TCustomDBGridEh::rowPanelCellState(TGridDrawState State, Integer Index, Integer ARow, bool Data) {
  State.Exclude(gdSelected);
  State.Exclude(gdFocused);
  State.Exclude(gdHotTrack);
  if (Data) State.Exclude(gdCurrent);
  const bool Current = ARow == Row() && Index == SelectedIndex();
  if (IsActiveControl() && ARow == Row() && (Index == SelectedIndex() || FOptions.Contains(dgRowSelect)))
    State.Include(gdFocused);
  if (Current) State.Include(gdSelected);
  if (Current && Data) State.Include(gdCurrent);
  if (HotTrackCell() == TGridCoord{Index + FIndicatorOffset, ARow}) State.Include(gdHotTrack);
  return State;
}

void TCustomDBGridEh::DrawRowPanelCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                       const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {
  Canvas()->Brush()->SetColor(GetStyledSystemColorEh(ColumnDefValues()->Title()->Color()));
  Canvas()->FillRect(ARect);
  const TColor LineColor = GridLineParams()->GetDarkColor();
  forEachPlacedColumn(Columns(), ARect, /*Data=*/false, [&](Integer I, const TRect& R) {
    drawRowPanelSeparators(ARect, R, LineColor);
    DrawTitleCell(ACol, ARow, I, AreaRow, R, rowPanelCellState(State, I, ARow, false), AreaType);
  });
}

void TCustomDBGridEh::DrawRowPanelDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                           const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {
  TRect Fill = ARect;
  if (IsGroupingWorks() && DataGrouping()->GroupDataTree()->FlatVisibleCount() > 0) {
    InstantReadDataRowEnter(AreaRow);
    const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
    TGroupDataTreeNodeEh* Node = InstantReadCurDataNode();
    if (Node && Node->NodeType() == dntDataGroupEh) {
      DrawDataGroupRow(ACol, ARow, AreaCol, AreaRow, ARect, State);
      return;
    }
    if (Node && Node->NodeType() == dntDataSetRecordEh) {
      TRect Indent = ARect;
      DrawDataGroupIndent(ACol, ARow, AreaCol, AreaRow, Node->Level(), State, Indent, /*DrawBottomLine=*/true);
    }
    // the indent stays; the layout placed the first cells after it
    Fill.Left += FExtraFirstColumnWidth;
  }
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(Fill);
  const TColor Bright = GridLineParams()->GetBrightColor();
  const bool OneLine = FGridMasterCellHeight / std::max(InRowPanelLineHeight(), 1) <= 1;
  const TColor LineColor =
      ARow == Row() || OneLine ? Bright : MixColorsPercentEh(Bright, GetStyledSystemColorEh(clWindow), InnerLinePercent);
  forEachPlacedColumn(Columns(), ARect, /*Data=*/true, [&](Integer I, const TRect& R) {
    drawRowPanelSeparators(ARect, R, LineColor);
    DrawDataCell(ACol, ARow, I, AreaRow, R, rowPanelCellState(State, I, ARow, true), AreaType);
  });
}

void TCustomDBGridEh::DrawRowPanelFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                             const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ARect);
  const TColor LineColor = GridLineParams()->GetBrightColor();
  forEachPlacedColumn(Columns(), ARect, /*Data=*/false, [&](Integer I, const TRect& R) {
    drawRowPanelSeparators(ARect, R, LineColor);
    DrawFooterCell(ACol, ARow, I, AreaRow, R, State, AreaType);
  });
}

Integer TCustomDBGridEh::GetSelectedIndex() {
  if (FGridRowPanel && FGridRowPanel->Active()) return FInRowPanelCol;
  return GridColToDataCol(Col());
}

// A record is one master cell high; the grid's own row line is added when
// the base grid draws none but the data lines are asked for.
void TCustomDBGridEh::fitRowHeightToRowPanel() {
  if (!FGridRowPanel->Active()) return;
  if (FGridMasterCellHeight > 0) FStdDefaultRowHeight = FGridMasterCellHeight;
  if (GetHorzLineWidth() == 0 && GridLineParams()->DataHorzLines()) FStdDefaultRowHeight += GridLineWidth();
  FColWidthsChanged = true;
}

// The first data column carries the whole panel; the others collapse.
Integer TCustomDBGridEh::rowPanelGridColWidth(TColumnEh* Column) {
  const bool First = Column->Index() == 0;
  return First ? FGridMasterCellWidth + (FOptions.Contains(dgColLines) ? GridLineWidth() : 0) : 0;
}

// The data column under (X, Y) in the panel of Cell; the current one in the
// gaps between the columns.
Integer TCustomDBGridEh::rowPanelDataColAt(TGridCoord Cell, Integer X, Integer Y) {
  const TRect R = CellRect(Cell.X, Cell.Y, false);
  TColumnEh* Column = GetColumnInRowPanelAtPos(TPoint{X - R.Left, Y - R.Top}, /*IsTitleTypeCell=*/false);
  return Column && Column->Visible() ? Column->Index() : SelectedIndex();
}
