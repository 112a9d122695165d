// TCustomDBGridEh: the cell dispatcher and the painting of data cells (the
// cell parameters, the application's draw events, the default painter and
// its steps, the focus frame), the selection and highlight colours of cells,
// and the hiding of repeated values in a column.
//
// A data cell is drawn with its row made readable through the instant-read
// pair, which the painter leaves again on every path, so a failing event or
// field text never leaves the dataset on another record.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/incellcontrols.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/basecontrols.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/sumlist.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridgrouprows.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/styles.h"

#include <algorithm>

namespace {

// The cell parameters every grid uses to read a neighbouring row's text
// while it checks for repeated values.
TColCellParamsEh& neighbourParams() {
  // One static object is shared by all grids and overwritten at each comparison, so nothing may
  // hold on to its contents. It is separate from the grid's own ColCellParams, which still
  // describe the cell being painted while its neighbour is read.
  static TColCellParamsEh Params;
  return Params;
}

// Whether the painted cells of Column can be edited: asked once per paint,
// unless the column's cell-params handler may answer row by row.
bool paintedCellsCanModify(TColumnEh* Column) {
  using T = TColumnEh::TPaintCanModify;
  if (Column->OnGetCellParams()) return Column->CanModify(/*TryEdit=*/false);
  // Just the Unknown state stores an answer, which the following cells of the column then reuse.
  // NotPainting asks afresh each time and stores nothing, so a call outside a paint can't leave an
  // outdated answer behind.
  switch (Column->PaintCanModify) {
    case T::Yes: return true;
    case T::No: return false;
    case T::NotPainting: return Column->CanModify(/*TryEdit=*/false);
    case T::Unknown: break;
  }
  const bool Result = Column->CanModify(/*TryEdit=*/false);
  Column->PaintCanModify = Result ? T::Yes : T::No;
  return Result;
}

// Separates the column types whose content is text from images, check boxes and graphics. It
// decides which cells get search and match marks and which branch DefaultDrawColumnCell takes.
bool isTextColumn(TAxisBarEhType Type) {
  return Type == ctCommon || Type == ctPickList || Type == ctLookupField || Type == ctKeyPickList ||
         Type == ctDataList;
}

}  // namespace

// ---------------------------------------------------------------------------
// dispatch

void TCustomDBGridEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState State) {
  Integer AreaCol = 0, AreaRow = 0;
  const TCellAreaTypeEh AreaType = GetCellAreaType(ACol, ARow, AreaCol, AreaRow);
  // The indicator test comes before the tests of the row kind, so the indicator column of a title
  // or footer row also goes to DrawIndicatorCell.
  const bool Indicator = AreaType.HorzType == hctIndicatorEh;
  // In row panel mode the data, footer and title cells have painters of their own, and the method
  // returns without reaching drawDataRowCell.
  if (FGridRowPanel->Active()) {
    if (Indicator)
      DrawIndicatorCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
    else if (AreaType.VertType == vctFooterEh)
      DrawRowPanelFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
    else if (AreaType.VertType == vctDataEh)
      DrawRowPanelDataCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
    else
      DrawRowPanelCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
    return;
  }
  if (Indicator)
    DrawIndicatorCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
  else if (AreaType.VertType == vctFooterEh)
    DrawFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
  else if (AreaType.VertType == vctDataEh)
    drawDataRowCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
  else
    DrawTitleCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
}

void TCustomDBGridEh::drawDataRowCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                      const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {
  // A row without a node, or with a node that is neither a group header nor a group footer, is
  // painted as a plain record.
  TGroupDataTreeNodeEh* Node = flatNode(AreaRow);
  if (Node && Node->NodeType() == dntDataGroupEh)
    DrawGroupDataCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
  else if (Node && Node->NodeType() == dntDataGroupFooterEh)
    DrawGroupFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
  else
    DrawDataCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
}

// ---------------------------------------------------------------------------
// data cells

// The place box of Column's part of Cell: the cell's own, or in the row
// panel the column's child of it.
TInCellPlaceBoxEh* TCustomDBGridEh::columnPlaceBox(TGridCoord Cell, TColumnEh* Column) {
  // The child is found by column index, which works because UpdatePlaceBoxListForCell adds a child
  // for every column, hidden ones included. An index past the last child gives null, and the
  // caller then draws no content.
  TInCellPlaceBoxEh* Box = GetCellPlaceBox(Cell.X, Cell.Y);
  if (!Box || !FGridRowPanel->Active()) return Box;
  return Column->Index() < Box->ChildCount() ? Box->GetChildItem(Column->Index()) : nullptr;
}

// Rebuilds the boxes that say where the controls and the text of a cell lie. Cells outside the
// data area, and the space right of the last column, end up with a cleared box.
void TCustomDBGridEh::UpdatePlaceBoxListForCell(Integer ACol, Integer ARow, TInCellPlaceBoxEh* PlaceBox) {
  Integer AreaCol = 0, AreaRow = 0;
  const TCellAreaTypeEh Area = GetCellAreaType(ACol, ARow, AreaCol, AreaRow);
  if (Area.HorzType != hctDataEh || Area.VertType != vctDataEh || AreaCol >= Columns()->Count()) {
    PlaceBox->Clear();
    return;
  }
  if (!FGridRowPanel->Active()) {
    CellClientRect(ACol, ARow, Columns()->Items(AreaCol), PlaceBox);
    return;
  }
  // one child per column where its data cell lies in the panel, each laid
  // out as a cell of its own; the first keeps clear of the detail expander
  PlaceBox->Clear();
  const Integer First = firstVisibleColumn();
  for (Integer I = 0; I < Columns()->Count(); ++I) {
    const TColumnEhInRowPanelPlacement& P = Columns()->Items(I)->RowPlacement();
    TRect R(P.DataCellLeft, P.Top, P.DataCellLeft + P.DataCellWidth, P.Top + P.Height);
    // The min keeps the rectangle from turning inside out: with a cell 10 wide and an expander 16
    // wide, the left edge stops at the right edge and the width is 0.
    if (I == First && FRowDetailPanel->Active()) R.Left = std::min(R.Left + RowDetailExpanderWidth(), R.Right);
    TInCellPlaceBoxEh* Child = PlaceBox->AddChild();
    // The child is laid out as if its cell began at 0,0 and is then placed at R. A column at left
    // 40 with width 100 and height 20 is laid out in (0, 0, 100, 20) and placed at 40 to 140.
    LayoutCellPlaceBox(ACol, ARow, TRect(0, 0, R.Width(), R.Height()), Columns()->Items(I), Child);
    Child->SetAreaRect(R);
    Child->SetCtrlClientRect(R);
  }
}

// Tells whether no record stands behind the row, in which case DrawDataCell must not enter the
// instant read for it.
bool TCustomDBGridEh::isBlankDataRow(Integer AreaRow) {
  TAxisGridDataLinkEh* Link = DataLink();
  if (!Link || !Link->Active() || !DataSetActive() || AreaRow < 0) return true;
  // With 5 readable records, row 4 is not blank and row 5 is, as long as the active record lies
  // below the record count. If the active record has reached that count, a row past the readable
  // ones still counts as holding data.
  return AreaRow >= InstantReadRecordCount() && Link->ActiveRecord() < Link->RecordCount();
}

// Paints one data cell: it makes the row's record current, fills the parameters, lets the handlers
// change them, takes the indents off the left and hands the rest to the draw events or the default
// painter. ACol and ARow are grid coordinates, AreaCol and AreaRow count within the data area.
void TCustomDBGridEh::DrawDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                   TGridDrawState State, TCellAreaTypeEh AreaType) {
  TCanvas* C = Canvas();
  if (AreaCol >= Columns()->Count()) {
    C->Brush()->SetColor(Color());
    C->FillRect(ARect);
    return;
  }
  // an open detail panel lies under the current record's line: the cell
  // paints that line, the grid's background the rest
  if (FRowDetailPanel->Visible() && ARow == Row()) {
    // The second call gets a rectangle exactly Own high, so this test fails there and the
    // recursion ends. With a cell 120 high and a line of 20, the lower 100 pixels are filled here
    // and the upper 20 are painted by the inner call.
    const Integer Own = CalcDataRowHeight(AreaRow);
    if (Own < ARect.Height()) {
      C->Brush()->SetColor(GetStyledSystemColorEh(Color()));
      const TRect Below(ARect.Left, ARect.Top + Own, ARect.Right, ARect.Bottom);
      C->FillRect(Below);
      // the group levels run on down beside the panel
      if (IsGroupingWorks() && AreaCol == firstVisibleColumn()) {
        const Integer Levels = FDataGrouping->GetActiveGroupLevelsCount();
        DrawGroupRow(Levels + 1, State, Below, /*The3DRect=*/true, /*DrawBottomLine=*/Levels > 0);
      }
      DrawDataCell(ACol, ARow, AreaCol, AreaRow, TRect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + Own), State,
                   AreaType);
      return;
    }
  }
  TColumnEh* Column = Columns()->Items(AreaCol);
  C->Font()->Assign(Column->Font());
  // The colour is set after Assign, which would otherwise overwrite it with the column's own font
  // colour.
  C->Font()->SetColor(GetColumnFontColor(Column, State));
  C->Brush()->SetColor(GetColumnColor(Column));
  if (isBlankDataRow(AreaRow)) {
    if (!BackgroundDrawn()) C->FillRect(ARect);
    return;
  }
  // From here to the end of the method the column and the handlers read the record of AreaRow.
  // CheckColumnDuplicateValues enters the same row again while this read is open, so enters and
  // leaves must nest.
  InstantReadDataRowEnter(AreaRow);
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });

  const String Text = Column->DisplayText();

  // The grid's parameter object is reused from cell to cell, so each field is set anew below; a
  // value left over from another cell would show in this one. DefaultDrawColumnCell later reads
  // ImageIndex back from ColCellParams().
  auto& Params = *static_cast<TColCellParamsEh*>(ColCellParams());
  Params.The3DRect = IsCellDrawn3D(ACol, ARow, State);
  // While this flag is false, DefaultDrawColumnDataCell gives a blank cell its 3-D look from
  // dghFixed3D. A handler that sets The3DRect for a blank cell must also set the flag to keep its
  // choice.
  Params.The3DRectStored = false;
  Params.DrawCellByThemes = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, State, AreaType, Params.The3DRect);
  Params.XFrameOffs = (FStyle ? FStyle->GetDataCellHorzOffset(this, Column) : Column->GetDataCellHorzOffset()) -
                      (Params.The3DRect ? 1 : 0);

  if (ComponentState().Contains(csDesigning) && !DefaultDrawing() && !BackgroundDrawn()) C->FillRect(ARect);

  C->Brush()->SetColor(dataRowColor(Column));
  // measured after the brush is final: the canvas's handle selects it
  Integer YOffs = std::min(Params.XFrameOffs, 2);
  if (Flat() && YOffs > 0) --YOffs;
  if (Params.The3DRect && YOffs > 0) --YOffs;
  if (YOffs > 0 && cellFontHeight(C) >= FStdDefaultRowHeight - 1) --YOffs;
  Params.YFrameOffs = YOffs;

  Params.State = State;
  // This is the canvas's own font, so a handler's change takes effect at once. Background is a
  // copy, which DefaultDrawColumnDataCell puts back into the brush.
  Params.Font = C->Font();
  Params.Alignment = Column->Alignment();
  Params.Background = C->Brush()->Color();
  Params.SuppressActiveCellColor = false;
  Params.Text = Text;
  Params.ImageIndex = Column->GetImageIndex();
  // reading the field's state costs a good part of a page: only check boxes show it
  Params.CheckboxState = Column->Checkboxes() ? Column->CheckboxState() : cbUnchecked;
  Params.BlankCell = false;
  Params.Col = ACol;
  Params.CellRect = ARect;
  Params.Row = ARow;
  Params.TextEditing = Column->TextEditing();
  Params.ReadOnly = !paintedCellsCanModify(Column);
  Params.AxisBarIndex = AreaCol;
  // The grid's handler runs before the column's, and both work on the same background and font, so
  // the column can override what the grid has set.
  GetCellParams(Column, C->Font(), Params.Background, State);
  Column->GetColCellParams(false, &Params);

  const bool HaveDetailPanel = RowHasDetailPanel();

  // the group indent and a memory table's tree take the left of the first visible column
  TRect R = ARect;
  // Each part that takes room moves R.Left on before the next is drawn. A group indent of 20, a
  // tree area of 16 and an expander of 14 leave the content starting 50 pixels right of the cell's
  // edge.
  if (AreaCol == firstVisibleColumn() && FExtraFirstColumnWidth > 0 && !FGridRowPanel->Active()) {
    if (TGroupDataTreeNodeEh* Node = flatNode(AreaRow)) {
      // the line under the current row gives way to its open detail panel
      const bool DrawBottomLine = !(FRowDetailPanel->Visible() && ARow == Row());
      DrawGroupRow(Node->Level(), State, R, Params.The3DRect, DrawBottomLine);
      R.Left += FExtraFirstColumnWidth;
      // The indent's bottom line lies in the last pixel row, so the content gives that row up and
      // doesn't paint over the line.
      if (GroupIndentHasBottomLine(this, AreaRow, DrawBottomLine)) --R.Bottom;
    }
  }
  if (AreaCol == firstVisibleColumn() && HasIntMemTable() && IntMemTable()->IsTreeView()) {
    const Integer TreeWidth = GetCellTreeElmentsAreaWidth();
    // When the tree has no width there are no tree elements to draw, and just the line above the
    // row is drawn, one pixel over R.Top. The first data row goes without it.
    if (TreeWidth > 0) {
      DrawDataCellTreeElements(AreaCol, AreaRow, State, R, Params.The3DRect);
    } else if (GridLineParams()->DataHorzLines() && AreaRow > 0) {
      C->Pen()->SetColor(GetStyledSystemColorEh(GridLineParams()->GetDataHorzColor()));
      C->MoveTo(R.Left, R.Top - 1);
      C->LineTo(R.Right, R.Top - 1);
    }
    R.Left += TreeWidth;
  }
  if (AreaCol == firstVisibleColumn() && FRowDetailPanel->Active()) {
    if (HaveDetailPanel) {
      // The expander's painter returns the width it has taken.
      R.Left += DrawRowDetailExpander(AreaCol, AreaRow, State, R);
    } else {
      // a row without a panel keeps the strip, so the columns stay aligned
      const Integer E = RowDetailExpanderWidth();
      C->FillRect(TRect(R.Left, R.Top, R.Left + E, R.Bottom));
      R.Left += E;
    }
  }

  const TGridCoord Cell{ACol, ARow}, AreaCell{AreaCol, AreaRow};
  // The grid's event comes first, then the column's, then the default painter, and the first one
  // to set Processed stops those after it. Both events get Params by reference, so their changes
  // reach the default painter when neither claims the cell.
  bool Processed = false;
  if (OnAdvDrawDataCell) OnAdvDrawDataCell(this, Cell, AreaCell, Column, R, Params, Processed);
  if (!Processed && Column->OnAdvDrawDataCell)
    Column->OnAdvDrawDataCell(this, Cell, AreaCell, Column, R, Params, Processed);
  if (!Processed) DefaultDrawColumnDataCell(Cell, AreaCell, Column, R, Params);

  // The frame comes last so that no content covers it, and it goes round the full ARect, indents
  // included. Params.State is passed because the default painter may have added gdSelected to it.
  if (DefaultDrawing()) drawDataCellFocusFrame(ACol, ARow, ARect, Params.State);
}

// Keeps one measured height with the device context and font handle it belongs to. Neighbouring
// cells in the same font reuse it, and a change of either handle measures again.
Integer TCustomDBGridEh::cellFontHeight(TCanvas* C) {
  const gdi::HDC DC = C->Handle();
  const gdi::HFONT Font = C->Font()->Handle();
  if (DC != FCellFontHeight.DC || Font != FCellFontHeight.Font)
    FCellFontHeight = {DC, Font, C->TextHeight(QStringLiteral("Wg"))};
  return FCellFontHeight.Height;
}

// When no column is visible the result is the column count, which matches no valid column index.
Integer TCustomDBGridEh::firstVisibleColumn() {
  Integer First = 0;
  while (First < Columns()->Count() && !Columns()->Items(First)->Visible()) ++First;
  return First;
}

// Odd and even row colours apply just where the column has the grid's own colour, the two colours
// differ and records are numbered; otherwise the column's colour holds.
TColor TCustomDBGridEh::dataRowColor(TColumnEh* Column) {
  TDataSet* DataSet = DataLink()->DataSet();
  const bool Numbered = DataSet->IsSequenced() || (FSumList->Active() && FSumList->VirtualRecords());
  if (Column->Color() != Color() || OddRowColor() == EvenRowColor() || !DataLink()->Active() || !Numbered)
    return GetColumnColor(Column);
  // The number comes without a row argument, so it is that of the record being read, and the
  // method must run inside the instant read. Record 1 gets the odd colour and record 2 the even
  // one.
  const Integer N = FSumList->RecNo();
  return GetStyledSystemColorEh(N % 2 != 0 ? OddRowColor() : EvenRowColor());
}

void TCustomDBGridEh::drawDataCellFocusFrame(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState State) {
  const bool RowSelect = FOptions.Contains(dgRowSelect);
  // With row selection every cell of the current row draws its part of the frame, not just the
  // focused cell.
  const bool FocusedCell = RowSelect ? ARow == Row() : State.Contains(gdFocused);
  if (!FocusedCell || !Focused() || ComponentState().Contains(csDesigning) || UpdateLock() > 0 ||
      !SelectionDrawParams()->DrawFocusFrame())
    return;
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  if (!RowSelect) {
    TRect R = ARect;
    // A highlighted cell gets its frame one pixel further in on each side.
    if (IsCellSelectionHighlighted(ACol, ARow, State)) InflateRect(R, -1, -1);
    C->Brush()->SetColor(IsStyleServicesEnabledEh() ? clWhite : clBlack);
    DrawFocusFrame(C, R, nullptr);
    return;
  }
  // the frames of one row join into one rectangle
  const Integer LastCol = lastVisibleCol();
  const bool FirstCol = ACol == DataColToGridCol(firstVisibleColumn());
  TRect R = ARect;
  // Each cell draws a frame wider than itself but clipped to ARect, so the sides between cells
  // fall outside and only the row's two ends show one. A middle cell from 100 to 200 with column
  // lines draws from 98 to 203: its top and bottom edges show, its sides don't.
  if (FOptions.Contains(dgColLines) && ACol != LastCol) ++R.Right;
  if (!FirstCol) R.Left -= 2;
  if (ACol != LastCol) R.Right += 2;
  C->Brush()->SetColor(clNone);
  DrawFocusFrame(C, R, &ARect);
}

void TCustomDBGridEh::DrawFocusFrame(TCanvas* ACanvas, const TRect& ARect, const TRect* ClipRect) {
  if (!ClipRect) {
    ACanvas->DrawFocusRect(ARect);
    return;
  }
  // The previous clip region is kept and put back, since later drawing on the canvas would
  // otherwise stay confined to this cell.
  const gdi::HRGN Saved = SelectClipRectEh(ACanvas, *ClipRect);
  ACanvas->DrawFocusRect(ARect);
  RestoreClipRgnEh(ACanvas, Saved);
}

// Settles highlight and text first, then paints from back to front: background, content, required
// mark, the application's events, the covered row line and the 3-D frame. AreaRect is the cell
// without the indents that DrawDataCell has taken off.
void TCustomDBGridEh::DefaultDrawColumnDataCell(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                const TRect& AreaRect, TColCellParamsEh& Params) {
  TCanvas* C = Canvas();
  if (Params.BlankCell && !Params.The3DRectStored) Params.The3DRect = FOptionsEh.Contains(dghFixed3D);
  // FillRect becomes the part inside the frame. A rectangle (10, 10, 110, 30) shrinks to (11, 11,
  // 110, 30) in a flat grid and to (11, 11, 109, 29) otherwise, while a themed cell leaves the
  // change to the style.
  TRect FillRect = AreaRect;
  const TRect OuterRect = AreaRect;
  if (Params.The3DRect) {
    if (Params.DrawCellByThemes) {
      if (FStyle) FStyle->GetThemeTitleFillRect(FillRect, true, true);
    } else if (Flat()) {
      ++FillRect.Left;
      ++FillRect.Top;
    } else {
      InflateRect(FillRect, -1, -1);
    }
  }
  const TRect ContentRect = FillRect;

  if (!Params.SuppressActiveCellColor) {
    if (Params.BlankCell && Params.The3DRect) Params.Background = FixedColor();
    // only the verdict and the font count: the overlay lays the colour
    TColor Unused = Params.Background;
    // The call may also change the canvas font's colour, so it has to come before any text is
    // drawn. Adding gdSelected lets the background code and the later events treat the cell as
    // selected.
    Params.Highlight = HighlightDataCellColor(AreaCell.X, AreaCell.Y, Params.Text, Params.State, Unused, C->Font());
    if (Params.Highlight) Params.State.Include(gdSelected);
  }
  // The brush is loaded here because handlers may have changed Params.Background since
  // DrawDataCell set it.
  C->Brush()->SetColor(GetStyledSystemColorEh(Params.Background));

  // repeated values: hide this one, cover the line to an equal next one
  bool CoverLine = false;
  if (Column->HideDuplicates() && !Params.BlankCell) {
    // Pos counts rows from the top of the scrolled view and is the index into CheckedDuplicates.
    // With a top data offset of 1 and TopRow 5, data row 4 gives Pos 0. Rows outside the list
    // count as not flagged.
    const Integer Pos = AreaCell.Y + GetTopDataOffset() - TopRow();
    std::vector<Byte>& Checked = Column->CheckedDuplicates;
    const auto flagged = [&](Integer I) { return I >= 0 && I < Integer(Checked.size()) && Checked[I] != 0; };
    Integer NextLevel = -1;
    // The next row must be compared before this row's text is cleared below, or it would be
    // compared with an empty text. In a run of three equal values the middle cell hides its text
    // and also covers the line beneath it. If the next row is already flagged, the comparison is
    // skipped and CoverLine stays false.
    if (AreaCell.Y < InstantReadRecordCount() && !flagged(Pos + 1))
      CoverLine = CheckColumnDuplicateValues(Column, AreaCell.Y, Params.Text, false, NextLevel);
    if (CheckColumnDuplicateValues(Column, AreaCell.Y, Params.Text, true, NextLevel)) {
      Params.Text = String();
      Params.ImageIndex = -1;
      if (Cell.Y >= FixedRowCount() && Pos >= 0 && Pos < Integer(Checked.size())) Checked[Pos] = 1;
    }
  }

  DrawColumnDataCellBackground(Cell, AreaCell, Column, FillRect, Params);

  // Nothing is drawn when the indents have used up the width, or when the cell is a blank 3-D one,
  // which gets its face further down.
  if (DefaultDrawing() && FillRect.Right > FillRect.Left && !(Params.BlankCell && Params.The3DRect)) {
    if (TLaObjectEh* LaControl = Column->GetCellLaControl()) {
      drawCellLaControl(Cell, Column, LaControl, ContentRect, Params);
    } else if (TInCellPlaceBoxEh* Box = columnPlaceBox(Cell, Column)) {
      for (Integer I = 0; I < Box->ChildCount(); ++I) {
        TInCellPlaceBoxEh* Child = Box->GetChildItem(I);
        // A control that can draw itself does so inside the frame, while a child box without a
        // control is the cell's main content. The latter gets OuterRect because its box is
        // measured from the outer corner.
        if (auto* Control = dynamic_cast<IInCellControlEh*>(Child->Control()))
          Control->Draw(C, Cell, AreaCell, Column, ContentRect, &Params, Child);
        else if (!Child->Control())
          DrawColumnDataCellMainContent(Cell, AreaCell, Column, OuterRect, Params, Child->CtrlClientRect());
      }
    }
  }

  if (!Params.BlankCell) drawRequiredMark(Cell, Column, FillRect, Params);
  // This event is fired only while the columns are not customized; the column cell event below has
  // no such condition.
  if (Columns()->State() != csCustomized) DoDrawDataCell(FillRect, Column->Field(), Params.State);
  DrawColumnCell(Cell, AreaCell, FillRect, Column, Params);

  if (CoverLine && FOptions.Contains(dgRowLines)) {
    // The row line lies one pixel below the cell: a cell whose bottom is 40 gets a strip from 40
    // to 41 in its own background, which joins it to the equal cell beneath.
    const TRect Strip(OuterRect.Left, OuterRect.Bottom, OuterRect.Right, OuterRect.Bottom + 1);
    DrawColumnDataCellBackground(Cell, AreaCell, Column, Strip, Params);
  }

  // The face of a blank 3-D cell is painted this late, so it also covers what the events above
  // have drawn inside the content rectangle.
  if (Params.BlankCell && Params.The3DRect) {
    const bool SplitButton = FStyle && FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
    if (Params.DrawCellByThemes)
      FillCellThemed(C, cfstThemedEh, ContentRect, false, Params.Highlight, SplitButton ? TRect() : OuterRect,
                     Params.The3DRect, false, clDefault);
    else
      FillCellThemed(C, GetBorderFlatStyle(), ContentRect, false, Params.Highlight, TRect(), Params.The3DRect, false,
                     clDefault);
  }
  if (Params.The3DRect && !Params.DrawCellByThemes && !Params.CellBackgroundDrawnByThemed)
    DrawCellFrame3D(C, OuterRect, Params.Highlight, false, true, !(Flat() && IsStyleServicesEnabledEh()), Flat());
}

// Marks an empty required field with a red dotted line along the bottom, just in the current row
// and while the dataset is being edited or inserted into.
void TCustomDBGridEh::drawRequiredMark(TGridCoord Cell, TColumnEh* Column, const TRect& FillRect,
                                       TColCellParamsEh& Params) {
  TField* Field = Column->Field();
  TDataSet* DataSet = DataLink()->DataSet();
  if (!Column->HighlightRequired() || Cell.Y != Row() || !Field || !DataSet) return;
  if (DataSet->State() != dsEdit && DataSet->State() != dsInsert) return;
  bool Draw = Field->Required() && Field->IsNull();
  // The handler receives the verdict and may turn it either way, so a field that isn't required
  // can also get the mark.
  if (Column->OnCheckDrawRequiredState) Column->OnCheckDrawRequiredState(this, Params.Text, Draw);
  if (!Draw) return;
  TPen* Pen = Canvas()->Pen();
  const TColor OldColor = Pen->Color();
  const TPenStyle OldStyle = Pen->Style();
  Pen->SetColor(clRed);
  Pen->SetStyle(psDot);
  Canvas()->MoveTo(FillRect.Left + 2, FillRect.Bottom - 1);
  Canvas()->LineTo(FillRect.Right - 3, FillRect.Bottom - 1);
  // The pen is shared with the rest of the painting, so its colour and style are put back.
  Pen->SetColor(OldColor);
  Pen->SetStyle(OldStyle);
}

void TCustomDBGridEh::DrawColumnDataCellBackground(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                   const TRect& AreaRect, TColCellParamsEh& Params) {
  FillDataCellBackground(Cell, AreaCell, Column, AreaRect, &Params);
}

void TCustomDBGridEh::DrawColumnDataCellMainContent(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                    const TRect& AreaRect, TColCellParamsEh& Params,
                                                    const TRect& ContentRect) {
  DrawDataCellContentBox(Cell, AreaCell, Column, AreaRect, &Params, ContentRect);
  if (Params.BlankCell || !isTextColumn(Column->GetBarType())) return;
  TRect R = ContentRect;
  // ContentRect is measured from the corner of AreaRect, but the match painters get canvas
  // coordinates. With AreaRect starting at (100, 40), a content box of (5, 2, 80, 18) becomes
  // (105, 42, 180, 58).
  OffsetRect(R, AreaRect.Left, AreaRect.Top);
  if (IsSearchingState()) DrawSearchMatches(Canvas(), Column, R, Params);
  DrawHighlightTextMatches(Canvas(), Column, R, Params);
}

void TCustomDBGridEh::DrawColumnCell(TGridCoord Cell, TGridCoord AreaCell, const TRect& ARect, TColumnEh* Column,
                                     TColCellParamsEh& Params) {
  if (!OnDrawColumnCell) return;
  const TColor Overlay = GetDataCellBackgroundOverlay(Cell, AreaCell, Column, Params);
  // Handlers tend to fill with the current brush, so it carries the selection colour when there is
  // one. AreaCell.X goes to them as the data column number.
  if (Overlay != clNone) Canvas()->Brush()->SetColor(Overlay);
  OnDrawColumnCell(this, ARect, AreaCell.X, Column, Params.State);
}

void TCustomDBGridEh::DoDrawDataCell(const TRect& ARect, TField* Field, TGridDrawState State) {
  if (OnDrawDataCell) OnDrawDataCell(this, ARect, Field, State);
}

// The options can just narrow the column's setting: each one set adds a condition, and a column
// whose setting is off stays without a button. With the current-row and editing options both set,
// the button shows in the current row while the dataset is in edit or insert state.
bool TCustomDBGridEh::IsDrawEditButton(TColumnEh* AColumn, Integer ARow) {
  // the stored setting: the column's own answer is this rule
  bool Result = AColumn->TBaseColumnEh::AlwaysShowEditButton();
  const TEditButtonsShowOptionsEh Options = FEditButtonsShowOptions;
  if (Options.Contains(sebShowOnlyForCurCellEh)) Result = Result && ARow == Row() && AColumn == SelectedBar();
  if (Options.Contains(sebShowOnlyForCurRowEh)) Result = Result && ARow == Row();
  if (Options.Contains(sebShowOnlyWhenGridActiveEh)) Result = Result && IsFocusInsideGrid();
  if (Options.Contains(sebShowOnlyWhenDataEditingEh)) {
    TDataSet* DataSet = DataLink()->DataSet();
    Result = Result && DataLink()->Active() && DataSet &&
             (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
  }
  return Result;
}

// Draws the standard content of a column into a given rectangle. The text is read from the column
// again, so a text that a handler has put into Params.Text doesn't appear here.
void TCustomDBGridEh::DefaultDrawColumnCell(const TRect& Rect, Integer DataCol, TColumnEh* Column,
                                            TGridDrawState State) {
  TCanvas* C = Canvas();
  Integer Offs, YOffs;
  const TRect R = defaultCellTextRect(Rect, Offs, YOffs);
  String Text = Column->DisplayText();
  const TAxisBarEhType Type = Column->GetBarType();
  if (isTextColumn(Type)) {
    if (Column->HideDuplicates()) {
      Integer Level = -1;
      // The caller passes no row, so the row now being read is looked up for the comparison with
      // the one before it.
      if (CheckColumnDuplicateValues(Column, currentReadDataRow(), Text, true, Level)) Text = String();
    }
    const Integer RowHeight = ViewScrollAvailable() ? RowHeights(Row()) : DefaultRowHeight();
    const bool WordWrap = Column->WordWrap() && Column->CurLineWordWrap(RowHeight);
    WriteCellText(Column, C, R, true, Offs, YOffs, Text, Column->Alignment(), Column->Layout(), WordWrap,
                  Column->EndEllipsis(), 0, 0, !WordWrap);
    return;
  }
  switch (Type) {
    case ctKeyImageList: {
      C->FillRect(R);
      Integer Index = ColCellParams()->ImageIndex;
      if (TField* Field = Column->Field()) {
        // The field's text is looked up in the key list and its position is the image number. With
        // keys A and B, the text B gives image 1, and a text not in the list gives
        // NotInKeyListIndex. Without a field the index from the cell parameters stays.
        Index = Column->KeyList()->IndexOf(Field->Text());
        if (Index < 0) Index = Column->NotInKeyListIndex();
      }
      DrawImageInRectEh(Column->ImageList(), nullptr, C, R, Index, 0, 0, taCenter, R, 1.0, true);
      break;
    }
    case ctCheckboxes: {
      C->FillRect(R);
      TRect B = R;
      // The box is centred in a copy, so the background fill above still covers the whole cell.
      CenterCheckBoxRect(B);
      PaintInCellButton(C, B, C->Brush()->Color(), bcsCheckboxEh, 0, Flat(), false, true, Column->CheckboxState());
      break;
    }
    case ctGraphicData:
      DrawCellDataArea(C, Column, R, C->Brush()->Color(),
                       !(BackgroundDrawn() && C->Brush()->Color() == FInternalColor), 1.0);
      break;
    default:
      break;
  }
}

// A null field is drawn as an empty text, aligned left.
void TCustomDBGridEh::DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  const String Text = Field ? Field->DisplayText() : String();
  const TAlignment Alignment = Field ? Field->Alignment() : taLeftJustify;
  DrawTextInRectEh(Canvas(), Rect, true, 2, 2, Text, Alignment, tlTop, false, false, 0, 0, false, true);
}

// With a scrolling view the row comes from the memory table's instant read; otherwise the link's
// active record is the row.
Integer TCustomDBGridEh::currentReadDataRow() {
  return ViewScrollAvailable() ? IntMemTable()->GetInstantReadCurRow() : DataLink()->ActiveRecord();
}

// ---------------------------------------------------------------------------
// selection and highlight colours

void TCustomDBGridEh::GetCellParams(TAxisBarEh* Bar, TFont* AFont, TColor& Background, TGridDrawState State) {
  // Background is passed by reference and may be changed, whereas State is a copy, so a handler's
  // change to it doesn't reach the caller. Bar must be a TColumnEh, as the cast isn't checked.
  if (OnGetCellParams) OnGetCellParams(this, static_cast<TColumnEh*>(Bar), AFont, Background, State);
}

// Decides whether a cell shows as selected, and if so sets its colour. A style object, when
// present, takes over the whole decision after the selection test. On the grid's own path a false
// result leaves AColor and AFont as they were.
bool TCustomDBGridEh::HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                             TGridDrawState State, TColor& AColor, TFont* AFont) {
  bool InSelection = false;
  if (DataLink()->Active())
    InSelection = FSelection->SelectionType() != gstNon &&
                  FSelection->DataCellSelected(DataCol, DataLink()->DataSet()->Bookmark());
  if (FStyle)
    return FStyle->HighlightDataCellColor(this, DataCol + FIndicatorOffset, DataRow + GetTopDataOffset(), DataCol,
                                          DataRow, Text, State, InSelection, AColor, AFont);

  const bool RowSelect = FOptions.Contains(dgRowSelect);
  const bool AlwaysShow = FOptions.Contains(dgAlwaysShowSelection);
  const bool CurRow = DataRow + GetTopDataOffset() == Row();
  bool HasFocus = Focused() && FOptionsEh.Contains(dghHighlightFocus);
  // With row highlighting and no multiple selection, the other cells of the current row are
  // treated as selected and focused, so they pass the test below even when the grid has no focus.
  if (FOptionsEh.Contains(dghRowHighlight) && CurRow && DataCol != SelectedIndex() &&
      FSelection->SelectionType() == gstNon) {
    HasFocus = true;
    State.Include(gdSelected);
  }
  // A cell in the multiple selection counts regardless of focus. A cell that is merely current
  // needs focus or dgAlwaysShowSelection, and during an update lock it also needs row selection.
  const bool Result = InSelection || ((State.Contains(gdSelected) || (CurRow && RowSelect)) &&
                                      (HasFocus || AlwaysShow) && (UpdateLock() == 0 || RowSelect));
  if (!Result) return false;
  // With focus in the grid every highlighted cell gets the same colours. Without it the current
  // cell, or the whole current row under row selection, may turn clBtnShadow with highlight text,
  // while the others get clBtnFace and keep their font colour.
  if (IsFocusInsideGrid()) {
    AColor = clHighlight;
    if (IsCustomStyleActiveEh())
      StyleServices()->GetElementColor(StyleServices()->GetElementDetails(tgClassicCellSelected), ecFillColor,
                                       AColor);
    AFont->SetColor(clHighlightText);
  } else if (!CurRow || (DataCol != SelectedIndex() && !RowSelect)) {
    AColor = clBtnFace;
  } else if (HasFocus || AlwaysShow) {
    AColor = clBtnShadow;
    AFont->SetColor(clHighlightText);
  } else {
    AColor = clBtnFace;
  }
  return true;
}

bool TCustomDBGridEh::HighlightFixedCellColor(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                              TCellAreaTypeEh AreaType, TGridDrawState AState, bool IsSelected,
                                              TColor& AColor, TFont* AFont) {
  if (FStyle)
    return FStyle->HighlightFixedCellColor(this, ACol, ARow, AreaCol, AreaRow, AreaType, AState, IsSelected, AColor,
                                           AFont);
  if (!IsSelected) return false;
  // Indicator and title cells take a darkened highlight with white text whether or not the grid
  // has focus. An indicator cell in the area above the footer is left out and follows the focus
  // like the remaining fixed cells.
  const bool IndicatorCell = AreaType.HorzType == hctIndicatorEh && AreaType.VertType != vctAboveFooterEh;
  const bool TitleCell = AreaType.HorzType == hctDataEh &&
                         (AreaType.VertType == vctTitleEh || AreaType.VertType == vctSubTitleEh);
  if (IndicatorCell || TitleCell) {
    AColor = MixColorsEh(TColor(0x404040), clHighlight, 63);
    AFont->SetColor(clWhite);
  } else if (IsFocusInsideGrid()) {
    AColor = clHighlight;
    AFont->SetColor(clHighlightText);
  } else {
    AColor = clBtnFace;
  }
  return true;
}

bool TCustomDBGridEh::IsDrawCellByThemes(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                         TGridDrawState State, TCellAreaTypeEh AreaType, bool Draw3D) {
  // The title test comes first, so the indicator cell of a title row follows the title's fill
  // style. A plain data cell matches no branch and gives false, whatever Draw3D and State say.
  bool Candidate = false;
  if (AreaType.VertType == vctTitleEh)
    Candidate = FTitleParams->GetActualFillStyle() == cfstThemedEh;
  else if (AreaType.HorzType == hctIndicatorEh)
    Candidate = FIndicatorParams->GetActualFillStyle() == cfstThemedEh;
  else if (AreaType.VertType == vctFooterEh)
    Candidate = FFooterParams->GetActualFillStyle() == cfstThemedEh;
  return Candidate && (IsCustomStyleActiveEh() || IsStyleServicesEnabledEh());
}

// Picks the cells of the current row beside the current cell, which get the row highlight instead
// of the full selection colour.
bool TCustomDBGridEh::isRowHighlightCell(TGridCoord Cell, TGridDrawState State) {
  return FOptionsEh.Contains(dghRowHighlight) && !FOptions.Contains(dgRowSelect) &&
         FSelection->SelectionType() == gstNon && Cell.Y == Row() && !State.Contains(gdCurrent);
}

TColor TCustomDBGridEh::currentCellOverlayColor() {
  TColor Color = IsFocusInsideGrid() ? InternalCurrentStyleCellColor()
                                     : (FStyle ? FStyle->GetSelectionInactiveColor() : clBtnShadow);
  // An active custom style is asked last, so its selection colour takes the place of either choice
  // above.
  if (IsCustomStyleActiveEh())
    StyleServices()->GetElementColor(StyleServices()->GetElementDetails(tgClassicCellSelected), ecFillColor, Color);
  return Color;
}

// Lays the selection or hot-track colour over a background already painted, and does nothing
// without a style object. Highlighted cells take the first branch, so hot tracking affects only
// cells that aren't highlighted.
void TCustomDBGridEh::FillDataCellBackgroundOverlay(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                                    const TRect& ARect, TAxisColCellParamsEh* Params) {
  if (!FStyle) return;
  const TGridDrawState State = Params->State;
  TColor Color = clNone;
  Integer Alpha = 255;
  if (Params->Highlight) {
    // This call returns just the colour, so the opacity is fetched separately below and the second
    // colour is dropped.
    Color = GetDataCellBackgroundOverlay(Cell, AreaCell, static_cast<TColumnEh*>(AxisBar),
                                         *static_cast<TColCellParamsEh*>(Params));
    // the current cell and a selected row are opaque
    TColor Unused = clNone;
    if (State.Contains(gdCurrent) || State.Contains(gdRowSelected))
      Alpha = 255;
    else if (isRowHighlightCell(Cell, State))
      FStyle->GetRowHighlightBackgroundParams(this, IsFocusInsideGrid(), Unused, Alpha);
    else
      FStyle->GetSelectionBackgroundParams(this, IsFocusInsideGrid(), Unused, Alpha);
  } else {
    const TGridCoord Hot = HotTrackCell();
    const bool RowSelect = FOptions.Contains(dgRowSelect);
    const bool RowHighlight = FOptionsEh.Contains(dghRowHighlight);
    if (!FOptionsEh.Contains(dghHotTrack) || Cell.Y != Hot.Y || !(Cell.X == Hot.X || RowSelect || RowHighlight))
      return;
    FStyle->GetRowHighlightBackgroundParams(this, IsFocusInsideGrid(), Color, Alpha);
    // Hot tracking is fainter than the row highlight, and fainter again away from the cell under
    // the mouse. A style opacity of 90 becomes 60, and 30 for the other cells of the row.
    Alpha = Alpha * 2 / 3;
    if (RowHighlight && !RowSelect && Cell.X != Hot.X) Alpha /= 2;
  }
  if (Color != clNone) FillRectAlphaEh(Canvas(), ARect, GetStyledSystemColorEh(Color), Byte(Alpha));
}

// The answer clNone means that no overlay is to be laid. The order of the tests matters: the
// current cell comes first, then the rest of a highlighted row, then any other selected cell.
TColor TCustomDBGridEh::GetDataCellBackgroundOverlay(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                     TColCellParamsEh& Params) {
  if (!Params.Highlight || !FStyle) return clNone;
  if (!Params.CellBackgroundDrawnByThemed && IsCellSelectionHighlighted(Cell.X, Cell.Y, Params.State)) return clNone;
  TColor Color = clNone;
  Integer Alpha = 255;
  if (Params.State.Contains(gdCurrent))
    Color = currentCellOverlayColor();
  else if (isRowHighlightCell(Cell, Params.State))
    FStyle->GetRowHighlightBackgroundParams(this, IsFocusInsideGrid(), Color, Alpha);
  else if (Params.State.Contains(gdSelected))
    FStyle->GetSelectionBackgroundParams(this, IsFocusInsideGrid(), Color, Alpha);
  return Color;
}

// Returns true when it has painted the background itself, and false when the area is still to be
// filled.
bool TCustomDBGridEh::CheckFillDataCell(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                        const TRect& AreaRect, TAxisColCellParamsEh* Params) {
  const TGridDrawState State = Params->State;
  const bool Draw3D = IsCellDrawn3D(Cell.X, Cell.Y, State);
  const bool Themed = IsDrawCellByThemes(Cell.X, Cell.Y, AreaCell.X, AreaCell.Y, State, {hctDataEh, vctDataEh}, Draw3D);
  TCanvas* C = Canvas();
  if (IsStyleServicesEnabledEh()) {
    const bool RowHighlight = FOptionsEh.Contains(dghRowHighlight);
    const bool HotTrack = FOptionsEh.Contains(dghHotTrack);
    const bool CurrentCell = Cell.Y == Row() && Cell.X == Col();
    // Applies to the rest of a highlighted current row, to a hot-tracked cell, and to the whole
    // row under the mouse when both options are set.
    if ((RowHighlight && Cell.Y == Row() && !CurrentCell) || (HotTrack && State.Contains(gdHotTrack)) ||
        (RowHighlight && HotTrack && Cell.Y == HotTrackCell().Y)) {
      if (State.Contains(gdFocused)) {
        C->FillRect(AreaRect);
      } else {
        const TColor Fill = MixColorsEh(C->Brush()->Color(), clBtnHighlight, 153);
        // Both ends of the gradient have the same colour, so the area is filled evenly with the
        // lightened brush colour.
        FillRectGradientEh(C, AreaRect, Fill, Fill);
      }
      return true;
    }
  }
  const bool Fill =
      Draw3D && !State.Contains(gdSelected) && (Themed || (Flat() && IsStyleServicesEnabledEh()));
  if (Fill)
    FillCellThemed(C, Themed ? cfstThemedEh : GetBorderFlatStyle(), AreaRect, State.Contains(gdSelected),
                   State.Contains(gdFocused), TRect(), Draw3D, false, clDefault);
  return Fill;
}

// ---------------------------------------------------------------------------
// repeated values

bool TCustomDBGridEh::CheckColumnDuplicateValues(TColumnEh* Column, Integer DataRow, const String& Text,
                                                 bool CheckPrevRow, Integer& NextTreeNodeLevel) {
  // Compares a cell with the one before it or after it, as CheckPrevRow says. NextTreeNodeLevel
  // stays -1 unless the next row is examined in a scrolling view.
  NextTreeNodeLevel = -1;
  InstantReadDataRowEnter(DataRow);
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
  Variant Key0 = Text;
  // The handler can replace the text by a key of its own, and it must run while DataRow is still
  // the record being read. If it reduces dates to months, two days in March count as equal.
  if (Column->OnGetHideDuplicatesValue) Column->OnGetHideDuplicatesValue(this, Column, Key0);

  // Runs with the neighbour as the current record. It compares the text after the handlers have
  // had their say, so two cells match when they look alike, even if their fields differ.
  const auto compareNeighbour = [&] {
    TColCellParamsEh& P = neighbourParams();
    Column->FillColCellParams(&P);
    P.Col = Column->Index() + FIndicatorOffset;
    P.Row = TopRow() + GetTopDataOffset() - 1;
    GetCellParams(Column, P.Font, P.Background, P.State);
    Column->GetColCellParams(false, &P);
    if (!Column->OnGetHideDuplicatesValue) return Text == P.Text;
    Variant Key1 = P.Text;
    Column->OnGetHideDuplicatesValue(this, Column, Key1);
    return VariantsEqualEh(Key0, Key1);
  };

  if (ViewScrollAvailable()) {
    IMemTableEh* Table = IntMemTable();
    const Integer ViewRow = DataRow;
    Integer Neighbour;
    if (CheckPrevRow) {
      // The top row of the view has no predecessor here, so a value scrolled to the top is shown
      // even when the record above it is equal. With a top data offset of 1 and TopRow 5, data row
      // 4 stops here.
      if (ViewRow + GetTopDataOffset() <= TopRow()) return false;
      Neighbour = ViewRow - 1;
    } else {
      if (ViewRow >= Table->InstantReadRowCount() - 1) return false;
      Neighbour = ViewRow + 1;
    }
    // The neighbour is read inside the read of DataRow. The scope guards run in reverse order, so
    // the neighbour is left before DataRow is.
    Table->InstantReadEnter(Neighbour);
    const TScopeExit LeaveNeighbour([Table] { Table->InstantReadLeave(); });
    if (!CheckPrevRow) NextTreeNodeLevel = Table->TreeNodeLevel();
    return compareNeighbour();
  }
  TAxisGridDataLinkEh* Link = DataLink();
  // The active record is taken after the row has been entered above, so it is the position to step
  // from and to return to.
  const Integer Active = Link->ActiveRecord();
  // With 8 records in the link, position 0 has no previous row and position 7 no next one, and
  // both give false.
  if (CheckPrevRow ? Active <= 0 : Active >= Link->RecordCount() - 1) return false;
  Link->SetActiveRecord(Active + (CheckPrevRow ? -1 : 1));
  const TScopeExit Restore([Link, Active] { Link->SetActiveRecord(Active); });
  return compareNeighbour();
}
