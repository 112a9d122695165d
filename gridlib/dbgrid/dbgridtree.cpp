// The tree area of a memory table shown as a tree: at the left of the first
// visible column, one square tree column per ancestor level (a vertical line
// where the ancestor has a next sibling) and the node's own element (its
// expand sign, or the line joining a leaf), and the click that opens or
// closes a node.
//
//   level 1   [+]Apress
//   level 1   [-]Books
//   level 2    | [+]Novels        ancestor column, then the node's element
//   level 3    |  |  '-Leaf       a last child: tehCrossUp
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>

namespace {

bool isMinus(TTreeElementEh E) { return E >= tehMinusUpDown && E <= tehMinus; }
bool isPlus(TTreeElementEh E) { return E >= tehPlusUpDown && E <= tehPlus; }

// Elements whose line runs on into the row below.
bool continuesDown(TTreeElementEh E) {
  switch (E) {
    case tehMinusUpDown:
    case tehMinusDown:
    case tehPlusUpDown:
    case tehPlusDown:
    case tehCrossUpDown:
    case tehCrossDown:
    case tehVLine: return true;
    default: return false;
  }
}

// The node's own element.  A top-level node joins the rows above and below
// only where it has siblings there; a deeper node always joins its parent
// above.
TTreeElementEh nodeElement(bool HasChildren, bool Expanded, Integer Level, bool Next, bool Prev) {
  const TTreeElementEh Family = !HasChildren ? tehCrossUpDown : Expanded ? tehMinusUpDown : tehPlusUpDown;
  if (Level > 1) return Next ? Family : TTreeElementEh(Family + 1);
  // each family lists UpDown, Up, Down, then the lone horizontal line
  const int Offset = Next && Prev ? 0 : Prev ? 1 : Next ? 2 : 3;
  if (!HasChildren && Offset == 3) return tehHLine;
  return TTreeElementEh(Family + Offset);
}

}  // namespace

Integer TCustomDBGridEh::treeColumnWidth() {
  return TreeViewParams()->TreeSignPainter()->GetTreeSignAreaWidth(this, DefaultRowHeight(), ScaleFactor());
}

Integer TCustomDBGridEh::GetCellTreeElmentsAreaWidth() {
  if (!HasIntMemTable() || !IntMemTable()->IsTreeView()) return 0;
  return std::max(0, treeColumnWidth() * IntMemTable()->TreeNodeLevel());
}

void TCustomDBGridEh::DrawDataCellTreeElements(Integer, Integer, TGridDrawState, const TRect& ARect, bool) {
  if (!HasIntMemTable() || !IntMemTable()->IsTreeView()) return;
  TCanvas* C = Canvas();
  const TColor OldPen = C->Pen()->Color();
  C->Pen()->SetColor(C->Brush()->Color());
  TRect R = ARect;
  drawTreeArea(C, R, /*RowLines=*/true, /*ContinuationOnly=*/false);
  C->Pen()->SetColor(OldPen);
}

void TCustomDBGridEh::DrawTreeLinesInRect(TCanvas* ACanvas, const TRect& ARect, bool DrawVertLines, bool DrawAll) {
  if (!HasIntMemTable() || !IntMemTable()->IsTreeView()) return;
  TRect R = ARect;
  if (!DrawVertLines) {
    R.Right = std::min(R.Right, R.Left + GetCellTreeElmentsAreaWidth());
    ACanvas->FillRect(R);
    return;
  }
  drawTreeArea(ACanvas, R, /*RowLines=*/false, /*ContinuationOnly=*/!DrawAll);
}

void TCustomDBGridEh::drawTreeArea(TCanvas* ACanvas, TRect& Rect, bool RowLines, bool ContinuationOnly) {
  IMemTableEh* MT = IntMemTable();
  const Integer Level = MT->TreeNodeLevel();
  const Integer W = treeColumnWidth();
  const bool Lines = TreeViewParams()->ShowTreeLines();
  const bool HideRowLine = RowLines && FOptions.Contains(dgRowLines);
  TRect S(Rect.Left, Rect.Top, std::min(Rect.Left + W, Rect.Right), Rect.Bottom);
  // the row line is not drawn under the indentation
  auto hideRowLine = [&] {
    if (!HideRowLine || Level < 0) return;
    ACanvas->MoveTo(S.Left, S.Bottom - 1);
    ACanvas->LineTo(S.Right, S.Bottom - 1);
  };
  auto nextSquare = [&] {
    S.Left = S.Right;
    S.Right = std::min(S.Left + W, Rect.Right);
  };
  hideRowLine();
  const Integer NextLevel = MT->NextRowTreeNodeLevel();
  for (Integer I = 1; I <= Level - 1; ++I) {
    if (Lines && MT->HasNextVisibleSibling(I))
      drawTreeElement(ACanvas, S, tehVLine, HideRowLine);
    else
      ACanvas->FillRect(S);
    nextSquare();
    if (!(NextLevel > 0 && I >= NextLevel)) hideRowLine();
  }
  if (Level >= 1) {
    TTreeElementEh E = nodeElement(MT->TreeNodeHasVisibleChildren(), MT->TreeNodeExpanded(), Level,
                                   MT->HasNextVisibleSibling(Level), MT->HasPriorVisibleSibling(Level));
    bool Draw = true;
    if (!Lines) {
      if (isMinus(E)) E = tehMinus;
      else if (isPlus(E)) E = tehPlus;
      else Draw = false;
    }
    if (ContinuationOnly) {
      Draw = Lines && continuesDown(E) && E != tehMinusDown && E != tehPlusDown && E != tehCrossDown;
      E = tehVLine;
    }
    if (Draw)
      drawTreeElement(ACanvas, S, E, HideRowLine);
    else
      ACanvas->FillRect(S);
  }
  // the data lines' colour closes the tree area off from the cell's text
  if (RowLines && GridLineParams()->DataHorzLines()) {
    const TColor OldPen = ACanvas->Pen()->Color();
    ACanvas->Pen()->SetColor(GetStyledSystemColorEh(GridLineParams()->GetDataHorzColor()));
    ACanvas->MoveTo(S.Right - 1, S.Top);
    ACanvas->LineTo(S.Right - 1, S.Bottom);
    ACanvas->Pen()->SetColor(OldPen);
  }
  Rect.Left = S.Right;
}

void TCustomDBGridEh::drawTreeElement(TCanvas* ACanvas, const TRect& S, TTreeElementEh Element, bool BridgeRowLine) {
  ACanvas->FillRect(S);
  TTreeSignPainterDrawArgsEh Args;
  Args.BaseControl = this;
  Args.Canvas = ACanvas;
  Args.Rect = S;
  Args.TreeElement = Element;
  // dotted lines stay continuous from row to row
  Args.BackDot = (StdDefaultRowHeight() % 2 != 0) && (TopRow() % 2 != 0);
  Args.ScaleX = Args.ScaleY = ScaleFactor();
  Args.RightToLeft = UseRightToLeftAlignment();
  Args.GlyphStyle = TreeViewParams()->GetActualGlyphStyle();
  // the pen holds the cell colour (it hides the row line): lines and signs
  // take the painter's own colours
  Args.Coloured = true;
  TTreeSignPainterEh* Painter = TreeViewParams()->TreeSignPainter();
  Painter->Draw(&Args);
  if (!BridgeRowLine || !continuesDown(Element)) return;
  Args.Rect = TRect(S.Left, S.Bottom - 1, S.Right, S.Bottom);
  Args.TreeElement = tehVLine;
  Painter->Draw(&Args);
}

bool TCustomDBGridEh::TreeElementClick(Integer X, Integer Y, bool CheckOnly) {
  if (!HasIntMemTable() || !IntMemTable()->IsTreeView() || IsGroupingWorks()) return false;
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell.X < FIndicatorOffset || Cell.Y < TopDataOffset() || Cell.Y >= RowCount()) return false;
  if (GridColToDataCol(Cell.X) != firstVisibleColumn()) return false;
  Integer AreaCol = 0, AreaRow = 0;
  const TCellAreaTypeEh Type = GetCellAreaType(Cell.X, Cell.Y, AreaCol, AreaRow);
  if (Type.HorzType != hctDataEh || Type.VertType != vctDataEh) return false;
  IMemTableEh* MT = IntMemTable();
  Integer Area = 0;
  bool Expanded = false;
  {
    InstantReadDataRowEnter(AreaRow);
    const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
    Area = GetCellTreeElmentsAreaWidth();
    Expanded = MT->TreeNodeExpanded();
  }
  const TRect CellR = CellRect(Cell.X, Cell.Y, false);
  if (UseRightToLeftAlignment()) X = ClientWidth() - X;
  const Integer Left = UseRightToLeftAlignment() ? ClientWidth() - CellR.Right : CellR.Left;
  if (X < Left || X >= Left + Area) return false;
  if (CheckOnly) return true;
  if (X >= Left + Area - treeColumnWidth()) toggleTreeNode(AreaRow, !Expanded);
  return true;
}

void TCustomDBGridEh::toggleTreeNode(Integer AreaRow, bool Expand) {
  TDataSet* DataSet = DataLink()->DataSet();
  DataLink()->UpdateData();
  DataSet->CheckBrowseMode();
  IMemTableEh* MT = IntMemTable();
  TMemoryRecordEh* Current = MT->Rec();
  const Integer OldTop = TopRow();
  DataSet->DisableControls();
  {
    const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
    LockPaint();
    const TScopeExit Unlock([this] { UnlockPaint(); });
    const bool OldLock = FLockAutoShowCurCell;
    FLockAutoShowCurCell = true;
    const TScopeExit Restore([this, OldLock] { FLockAutoShowCurCell = OldLock; });
    const Integer NewRecNo = MT->SetRowTreeNodeExpanded(AreaRow, Expand);
    // a collapse that hid the current record makes its visible ancestor current
    if (NewRecNo == -1 || DataSet->RecNo() == NewRecNo)
      MT->MemTableGotoRec(Current);
    else
      DataSet->SetRecNo(NewRecNo);
  }
  SetTopRow(std::clamp(OldTop, Integer(TopDataOffset()), std::max<Integer>(TopDataOffset(), RowCount() - 1)));
  Invalidate();
  UpdateScrollBars();
}

bool TCustomDBGridEh::TreeElementMouseClick(Integer X, Integer Y) {
  return TreeElementClick(X, Y, /*CheckOnly=*/false);
}

bool TCustomDBGridEh::WantDoubleClicksAt(TGridCoord, TMouseButton, TShiftState, TPoint Pos, TPoint) {
  return !TreeElementClick(Pos.X, Pos.Y, /*CheckOnly=*/true);
}
