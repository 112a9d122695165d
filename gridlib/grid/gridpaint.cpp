// TCustomGridEh painting: the areas in their fixed order, the cell loop and
// its states, cell borders, the placeholder cell, the strips around the
// cells and the mirroring of the canvas for right-to-left layouts.
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/grid/gridparts.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/styles.h"

#include <algorithm>

using namespace gdi;

// One area of cells: columns C0 .. CEnd - 1 from X0 while x < XStop, rows
// likewise, each cell's state starting from Base.
struct TCustomGridEh::TCellArea {
  Integer C0, R0, CEnd, REnd;
  // X0 and Y0 may lie before the area itself: a first cell that is partly scrolled away starts
  // left of or above its boundary, and the caller's clip cuts off the overhang.
  Integer X0, Y0, XStop, YStop;
  TGridDrawState Base;
};

namespace {
// The placeholder fill of non-frozen fixed cells.
constexpr TColor PlaceholderFixedColor = TColor(0xC0DCC0);

// Where the contra cells of Axis begin: ContraStart is the place of the
// boundary line that parts them from the others, when that line is drawn.
Integer contraCellsStart(TGridAxisDataEh* Axis, bool BoundaryLine) {
  // With ContraStart at 200 and the line on, the line takes pixel 200 and the first contra cell
  // starts at 201; without the line the cell starts at 200.
  return Axis->ContraStart() + (BoundaryLine ? 1 : 0);
}
}  // namespace

// ---------------------------------------------------------------------------
// Paint

void TCustomGridEh::Paint() {
  // A lock count above zero skips the whole paint, background and strips included.
  if (FLockPaint > 0) return;
  const bool RightToLeft = UseRightToLeftAlignment();
  // From here to the matching call near the end, the code below works in left-to-right coordinates
  // and the canvas does the mirroring, so none of the areas needs a right-to-left case of its own.
  if (RightToLeft) ChangeCanvasOrientation(Canvas(), true);
  // The axis positions are checked before they are read below, and the colours are prepared before
  // the empty areas fill with FInternalColor.
  CheckAxesPositions();
  PrepareInternalColors();
  // The background goes first because it fills the whole grid rectangle and would wipe out
  // whatever was drawn before it.
  if (FBackgroundData->Showing()) FBackgroundData->PaintBackgroundData();
  PaintOutBoundary();

  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const Integer HFix = H->FixedBoundary(), VFix = V->FixedBoundary();
  const Integer HContra = H->ContraStart(), VContra = V->ContraStart();
  // RolStartVisCel counts rolling cells only, so the fixed count is added to get a grid index:
  // with 2 fixed columns and rolling cell 5 first in view, painting starts at column 7.
  const Integer FirstCol = FixedColCount() + H->RolStartVisCel(), FirstRow = FixedRowCount() + V->RolStartVisCel();
  // The hidden part of the first visible cell moves the start back: a boundary at 80 and an offset
  // of 12 start the cell at 68, and the clip at 80 hides its first 12 pixels.
  const Integer RolX = HFix - H->RolStartVisCelOfst(), RolY = VFix - V->RolStartVisCelOfst();
  const TGridDrawState Fixed{gdFixed};

  // The fixed corner never scrolls and needs no clip. The index ends are the full counts, so it is
  // the stop at HFix and VFix that keeps the loop out of the rolling cells.
  paintCells({0, 0, ColCount(), RowCount(), H->GridClientStart(), V->GridClientStart(), HFix, VFix, Fixed});
  withClip({HFix, 0, HContra, VContra}, [&] {
    paintCells({FirstCol, 0, ColCount(), RowCount(), RolX, V->GridClientStart(), HContra, VFix, Fixed});
  });
  // The fixed columns beside the rolling rows scroll only vertically, so X starts at the client
  // start while Y carries the scroll offset.
  withClip({0, VFix, HContra, VContra}, [&] {
    paintCells({0, FirstRow, ColCount(), RowCount(), H->GridClientStart(), RolY, HFix, VContra, Fixed});
  });
  // The data cells scroll both ways, and the clip protects the fixed cells on one side and the
  // contra cells on the other. Their base state is empty, without gdFixed.
  withClip({HFix, VFix, HContra, VContra},
           [&] { paintCells({FirstCol, FirstRow, ColCount(), RowCount(), RolX, RolY, HContra, VContra, {}}); });
  paintContraColumns();
  paintContraRows();
  // The contra corner exists only when there are both contra columns and contra rows. Its start
  // skips whichever boundary lines are switched on.
  if (ContraColCount() > 0 && ContraRowCount() > 0)
    paintContraCorner(contraCellsStart(H, FOptions.Contains(goContraVertBoundaryLineEh)),
                      contraCellsStart(V, FOptions.Contains(goContraHorzBoundaryLineEh)));
  paintEmptyRight();
  paintEmptyBottom();

  // The mapping is put back before the sizing line, which is therefore drawn on an unmirrored
  // canvas.
  if (RightToLeft) ChangeCanvasOrientation(Canvas(), false);
  if (FGridState == gsRowSizingEh || FGridState == gsColSizingEh) DrawSizingLine();
}

// Runs Paint with the clip narrowed to the given rectangle. The clip is intersected with the
// current one, so nested calls and the update region can only shrink what is drawn. The rectangle
// is in logical coordinates and so follows the mirroring.
void TCustomGridEh::withClip(const TRect& Clip, const std::function<void()>& Paint) {
  const HDC DC = Canvas()->Handle();
  const int Saved = SaveDC(DC);
  IntersectClipRect(DC, Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
  Paint();
  RestoreDC(DC, Saved);
  Canvas()->Refresh();  // the DC's objects went back with the restore
}

// Walks the area by adding up row heights and column widths, and stops at the first cell that
// starts at or past the stop. With X0 68, widths of 50 and XStop 150, cells are drawn at 68 and
// 118; the next would start at 168. The last cell may reach past the stop, which is why the
// scrolled areas are painted under a clip.
void TCustomGridEh::paintCells(const TCellArea& A) {
  const HDC DC = Canvas()->Handle();
  const TGridRect Sel = Selection();
  const bool IsFocused = Focused();
  const bool RowSelect = FOptions.Contains(goRowSelectEh);
  Integer Y = A.Y0;
  for (Integer R = A.R0; R < A.REnd && Y < A.YStop; ++R) {
    const Integer RowH = RowHeights(R);
    Integer X = A.X0;
    for (Integer C = A.C0; C < A.CEnd && X < A.XStop; ++C) {
      const Integer ColW = ColWidths(C);
      const RECT CellRect = TRect(X, Y, X + ColW, Y + RowH);
      // Zero-width columns and cells wholly outside the clip are not drawn, but X still advances
      // below, so the later cells keep their places.
      if (ColW > 0 && RectVisible(DC, &CellRect)) {
        TGridDrawState State = A.Base;
        // The current cell counts as selected even when the selection rectangle does not contain
        // it.
        if (FCurCell == TGridCoord{C, R}) State += {gdSelected, gdCurrent};
        if (FHotTrackCell == TGridCoord{C, R}) State.Include(gdHotTrack);
        // This must follow the test for the current cell, because gdFocused is derived from
        // gdCurrent: only the current cell of a focused grid gets it.
        if (IsFocused && State.Contains(gdCurrent)) State.Include(gdFocused);
        // In row-select mode the cells of the current row get gdRowSelected, whether or not the
        // selection rectangle covers them.
        if (RowSelect && R == FCurCell.Y) State.Include(gdRowSelected);
        if (PointInGridRectEh(C, R, Sel)) State.Include(gdSelected);
        DrawCellFrame(C, R, TRect(X, Y, X + ColW, Y + RowH), State);
      }
      X += ColW;
    }
    Y += RowH;
  }
}

// ---------------------------------------------------------------------------
// contra areas and their boundary lines

void TCustomGridEh::drawBoundarySegment(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer BorderCol,
                                        Integer BorderRow, TGridCellBorderTypeEh Border) {
  // The border rules decide whether the segment is drawn and in what colour. IsExtent is read but
  // not used, since each segment already ends where the next one starts.
  bool IsDraw = false, IsExtent = false;
  TColor Color = clNone;
  GetCellBorderDrawParams(BorderCol, BorderRow, Border, IsDraw, Color, IsExtent);
  if (!IsDraw) return;
  Canvas()->Pen()->SetColor(GetStyledSystemColorEh(Color));
  const TPoint Points[2] = {{X1, Y1}, {X2, Y2}};
  GridPolylineEh(this, Canvas(), Points, 1);
}

// Draws the line left of the contra columns, one segment per row. Asking row by row matters
// because fixed rows follow goFixedVertLineEh and the others goVertLineEh, so the line can show in
// one part and be missing in the other. Y may start above the clip when the first row is partly
// scrolled away.
void TCustomGridEh::drawVertBoundaryLine(Integer X, Integer FirstRow, Integer EndRow, Integer Y, Integer StopY) {
  for (Integer R = FirstRow; R < EndRow && Y < StopY; ++R) {
    const Integer RowH = RowHeights(R);
    drawBoundarySegment(X, Y, X, Y + RowH, ColCount(), R, cbtLeftEh);
    Y += RowH;
  }
}

// The horizontal counterpart: each column's segment is the top border of the first contra row, so
// fixed columns follow goFixedHorzLineEh and the others goHorzLineEh.
void TCustomGridEh::drawHorzBoundaryLine(Integer Y, Integer FirstCol, Integer EndCol, Integer X, Integer StopX) {
  for (Integer C = FirstCol; C < EndCol && X < StopX; ++C) {
    const Integer ColW = ColWidths(C);
    drawBoundarySegment(X, Y, X + ColW, Y, C, RowCount(), cbtTopEh);
    X += ColW;
  }
}

// Paints the contra columns in two steps: beside the fixed rows, which stay in place, and then
// beside the rolling rows, which scroll with the data. The part beside the contra rows is left to
// paintContraCorner.
void TCustomGridEh::paintContraColumns() {
  if (ContraColCount() <= 0) return;
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const bool Line = FOptions.Contains(goContraVertBoundaryLineEh);
  const Integer X = contraCellsStart(H, Line);
  if (Line) drawVertBoundaryLine(H->ContraStart(), 0, FixedRowCount(), V->GridClientStart(), V->FixedBoundary());
  paintCells({ColCount(), 0, FullColCount(), RowCount(), X, V->GridClientStart(), H->GridClientStop(),
              V->FixedBoundary(), {gdFixed}});
  // The clip starts at ContraStart and not at X, because the boundary line lies in the pixel
  // before X and would otherwise be cut away.
  withClip({H->ContraStart(), V->FixedBoundary(), H->GridClientStop(), V->ContraStart()}, [&] {
    const Integer FirstRow = FixedRowCount() + V->RolStartVisCel();
    // This is the same start as in Paint; if the two differed, contra cells would no longer line
    // up with their data rows.
    const Integer RolY = V->FixedBoundary() - V->RolStartVisCelOfst();
    if (Line) drawVertBoundaryLine(H->ContraStart(), FirstRow, RowCount(), RolY, V->ContraStart());
    paintCells({ColCount(), FirstRow, FullColCount(), RowCount(), X, RolY, H->GridClientStop(), V->ContraStart(),
                {gdFixed}});
  });
}

// Does for the contra rows what paintContraColumns does for the columns: first under the fixed
// columns, then under the rolling ones with the horizontal scroll offset and a clip.
void TCustomGridEh::paintContraRows() {
  if (ContraRowCount() <= 0) return;
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const bool Line = FOptions.Contains(goContraHorzBoundaryLineEh);
  const Integer Y = contraCellsStart(V, Line);
  if (Line) drawHorzBoundaryLine(V->ContraStart(), 0, FixedColCount(), H->GridClientStart(), H->FixedBoundary());
  paintCells({0, RowCount(), ColCount(), FullRowCount(), H->GridClientStart(), Y, H->FixedBoundary(),
              V->GridClientStop(), {gdFixed}});
  // The top edge is ContraStart so that the boundary line stays inside the clip, while the sides
  // keep partly scrolled columns off the fixed and contra columns.
  withClip({H->FixedBoundary(), V->ContraStart(), H->ContraStart(), V->GridClientStop()}, [&] {
    const Integer FirstCol = FixedColCount() + H->RolStartVisCel();
    const Integer RolX = H->FixedBoundary() - H->RolStartVisCelOfst();
    if (Line) drawHorzBoundaryLine(V->ContraStart(), FirstCol, ColCount(), RolX, H->ContraStart());
    paintCells({FirstCol, RowCount(), ColCount(), FullRowCount(), RolX, Y, H->ContraStart(), V->GridClientStop(),
                {gdFixed}});
  });
}

// X and Y are where the corner's cells start, already past the boundary lines. Nothing here
// scrolls, so no clip is set.
void TCustomGridEh::paintContraCorner(Integer X, Integer Y) {
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const bool VertLine = FOptions.Contains(goContraVertBoundaryLineEh);
  const bool HorzLine = FOptions.Contains(goContraHorzBoundaryLineEh);
  if (VertLine) drawVertBoundaryLine(H->ContraStart(), RowCount(), FullRowCount(), Y, V->GridClientStop());
  if (HorzLine) drawHorzBoundaryLine(V->ContraStart(), ColCount(), FullColCount(), X, H->GridClientStop());
  // With both lines on, the vertical one starts at Y and the horizontal one at X, so neither
  // covers their crossing. For contra starts 300 and 200 the runs begin at (300, 201) and (301,
  // 200), and this short segment fills (300, 200) in the colour of the horizontal line.
  if (VertLine && HorzLine) {
    bool IsDraw = false, IsExtent = false;
    TColor Color = clNone;
    GetCellBorderDrawParams(ColCount(), RowCount(), cbtTopEh, IsDraw, Color, IsExtent);
    if (IsDraw) {
      const TPoint Points[2] = {{H->ContraStart(), V->ContraStart()}, {H->ContraStart() + 1, V->ContraStart()}};
      Canvas()->Pen()->SetColor(GetStyledSystemColorEh(Color));
      GridPolylineEh(this, Canvas(), Points, 1);
    }
  }
  paintCells({ColCount(), RowCount(), FullColCount(), FullRowCount(), X, Y, H->GridClientStop(),
              V->GridClientStop(), {gdFixed}});
}

// ---------------------------------------------------------------------------
// empty areas beyond the last rolling column and row

void TCustomGridEh::paintEmptyRight() {
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const Integer Left = Integer(H->RolInClientBoundary()), Right = H->ContraStart();
  // Nothing is left over when the rolling columns reach the contra columns.
  if (Left >= Right) return;
  Integer Y = V->GridClientStart();
  // The strip is painted row by row so that PaintEmptyArea receives the row beside it; a column of
  // -1 means that no column lies there.
  for (Integer R = 0; R < FixedRowCount(); ++R) {
    PaintEmptyArea(-1, R, TRect(Left, Y, Right, Y + RowHeights(R)));
    Y += RowHeights(R);
  }
  Y = V->FixedBoundary() - V->RolStartVisCelOfst();
  for (Integer R = FixedRowCount() + V->RolStartVisCel(); R < RowCount() && Y < V->ContraStart(); ++R) {
    PaintEmptyArea(-1, R, TRect(Left, Y, Right, Y + RowHeights(R)));
    Y += RowHeights(R);
  }
  // The corner beyond both the last column and the last row belongs to no cell, hence -1 twice. It
  // is painted here, so paintEmptyBottom does not need to cover it.
  PaintEmptyArea(-1, -1, TRect(Left, Integer(V->RolInClientBoundary()), Right, V->ContraStart()));
  Y = V->ContraStart();
  for (Integer R = RowCount(); R < FullRowCount(); ++R) {
    // The first contra row's piece also takes the boundary line's pixel. With ContraStart 200 and
    // a height of 20 it covers 200 to 221, and the next piece starts at 221, level with the second
    // contra cell.
    const Integer Extra = R == RowCount() && FOptions.Contains(goContraHorzBoundaryLineEh) ? 1 : 0;
    PaintEmptyArea(-1, R, TRect(Left, Y, Right, Y + RowHeights(R) + Extra));
    Y += RowHeights(R) + Extra;
  }
}

void TCustomGridEh::paintEmptyBottom() {
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const Integer Top = Integer(V->RolInClientBoundary()), Bottom = V->ContraStart();
  // Nothing is left over when the rolling rows reach the contra rows.
  if (Top >= Bottom) return;
  Integer X = H->GridClientStart();
  for (Integer C = 0; C < FixedColCount(); ++C) {
    PaintEmptyArea(C, -1, TRect(X, Top, X + ColWidths(C), Bottom));
    X += ColWidths(C);
  }
  // The first rolling column may start left of the fixed boundary; without the clip its piece
  // would run over the fixed columns' pieces.
  withClip({H->FixedBoundary(), V->GridClientStart(), H->ContraStart(), V->GridClientStop()}, [&] {
    Integer RolX = H->FixedBoundary() - H->RolStartVisCelOfst();
    for (Integer C = H->StartVisCel(); C < ColCount() && RolX < H->ContraStart(); ++C) {
      PaintEmptyArea(C, -1, TRect(RolX, Top, RolX + ColWidths(C), Bottom));
      RolX += ColWidths(C);
    }
  });
  X = H->ContraStart();
  for (Integer C = ColCount(); C < FullColCount(); ++C) {
    // As with the contra rows, the first contra column's piece is one pixel wider when the
    // boundary line is on, which keeps the later pieces in line with their columns.
    const Integer Extra = C == ColCount() && FOptions.Contains(goContraVertBoundaryLineEh) ? 1 : 0;
    PaintEmptyArea(C, -1, TRect(X, Top, X + ColWidths(C) + Extra, Bottom));
    X += ColWidths(C) + Extra;
  }
}

// The column and row are ignored here and the fill is plain. FInternalColor has to be current,
// which Paint ensures by calling PrepareInternalColors first.
void TCustomGridEh::PaintEmptyArea(Integer, Integer, const TRect& ARect) {
  Canvas()->Brush()->SetColor(FInternalColor);
  Canvas()->FillRect(ARect);
}

// ---------------------------------------------------------------------------
// cells and their borders

void TCustomGridEh::DrawCellFrame(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  // The lines are drawn first and shrink R, so the content cannot paint over them: a cell of 100
  // by 20 with both lines leaves 99 by 19 for DrawCell.
  TRect R = ARect;
  DrawCellLines(ACol, ARow, R, AState, {cbtBottomEh, cbtRightEh});
  // Inside its lines the editor's cell lies under the editor's window, which
  // the paint leaves out.
  const RECT Inside = R;
  // A visible editor alone is no reason to skip the content: if some of the inner rectangle can
  // still be painted, the cell is drawn as usual. The lines are drawn in either case.
  if (ACol == FInplaceCol && ARow == FInplaceRow && FInplaceEdit && FInplaceEdit->Visible() &&
      !RectVisible(Canvas()->Handle(), &Inside))
    return;
  DrawCell(ACol, ARow, R, AState);
}

// Draws the requested right and bottom lines inside ARect and then takes them off ARect, so the
// caller is left with the content area. Borders that are not requested, or not drawn, take no
// space.
void TCustomGridEh::DrawCellLines(Integer ACol, Integer ARow, TRect& ARect, TGridDrawState,
                                  TGridCellBorderTypesEh Borders) {
  bool DrawR = false, ExtR = false, DrawB = false, ExtB = false;
  TColor ColorR = clNone, ColorB = clNone;
  if (Borders.Contains(cbtRightEh)) GetCellBorderDrawParams(ACol, ARow, cbtRightEh, DrawR, ColorR, ExtR);
  if (Borders.Contains(cbtBottomEh)) GetCellBorderDrawParams(ACol, ARow, cbtBottomEh, DrawB, ColorB, ExtB);
  // The lighter of two lines gives the shared corner pixel to the darker.
  if (DrawR && DrawB && ExtR && ExtB && ColorR != ColorB) {
    // If the bottom line is darker, the right line stops one pixel short and the bottom line runs
    // through the corner; otherwise it is the other way round. Lines of equal colour both keep the
    // corner, where the overlap does not show.
    if (ColorLuminanceEh(ColorB) < ColorLuminanceEh(ColorR))
      ExtR = false;
    else
      ExtB = false;
  }
  if (DrawR) {
    Canvas()->Pen()->SetColor(GetStyledSystemColorEh(ColorR));
    // For a cell from (0, 0) to (100, 20) the line stands at x 99 and ends at y 20 with the
    // extension or at 19 without it; the pixel in question is (99, 19).
    const TPoint Points[2] = {{ARect.Right - 1, ARect.Top}, {ARect.Right - 1, ARect.Bottom - 1 + (ExtR ? 1 : 0)}};
    GridPolylineEh(this, Canvas(), Points, 1);
  }
  if (DrawB) {
    Canvas()->Pen()->SetColor(GetStyledSystemColorEh(ColorB));
    const TPoint Points[2] = {{ARect.Left, ARect.Bottom - 1}, {ARect.Right - 1 + (ExtB ? 1 : 0), ARect.Bottom - 1}};
    GridPolylineEh(this, Canvas(), Points, 1);
  }
  // The rectangle shrinks only after both lines are drawn, because the bottom line is still
  // measured from the full right edge.
  if (DrawR) --ARect.Right;
  if (DrawB) --ARect.Bottom;
}

void TCustomGridEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  // Frozen cells are counted among the fixed ones but look like data: with 3 fixed columns of
  // which 1 is frozen, columns from 2 on pass this test. Both the column and the row must pass.
  const bool Data = ACol >= FixedColCount() - FrozenColCount() && ARow >= FixedRowCount() - FrozenRowCount();
  TColor Font = clWindowText, Brush = Data ? clWindow : PlaceholderFixedColor;
  if (AState.Contains(gdSelected)) {
    Font = clHighlightText;
    // Selection overrides both fills, and a grid that is not the active control shows it in the
    // shadow colour.
    Brush = IsActiveControl() ? clHighlight : clBtnShadow;
  }
  Canvas()->Font()->SetColor(GetStyledSystemColorEh(Font));
  Canvas()->Brush()->SetColor(GetStyledSystemColorEh(Brush));
  Canvas()->FillRect(ARect);
  // The text is the cell's own coordinates, such as 2:5 for column 2 and row 5, set 2 pixels in
  // from the corner.
  Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, QStringLiteral("%1:%2").arg(ACol).arg(ARow));
}

// The one place where a border's presence and colour are decided; painting, IsCellBorderDrawn and
// through it CellEditRect depend on it, so a change here moves both the lines and the editor.
void TCustomGridEh::GetCellBorderDrawParams(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType,
                                            bool& IsDraw, TColor& Color, bool& IsExtent) {
  // Frozen cells count as fixed for the line options, although the colour choice below treats them
  // as data.
  const bool FixedCell = ACol < FixedColCount() || ARow < FixedRowCount();
  const bool Vertical = BorderType == cbtLeftEh || BorderType == cbtRightEh;
  if (Vertical)
    IsDraw = FOptions.Contains(FixedCell ? goFixedVertLineEh : goVertLineEh);
  else
    IsDraw = FOptions.Contains(FixedCell ? goFixedHorzLineEh : goHorzLineEh);
  IsExtent = true;
  const bool LeadingBorder = BorderType == cbtTopEh || BorderType == cbtLeftEh;
  // The leading border of the first contra column or row is the boundary line, which is dark
  // whatever cells it runs beside.
  if (LeadingBorder && (ACol == ColCount() || ARow == RowCount())) {
    Color = FGridLineColors->GetDarkColor();
  } else if (ACol >= FixedColCount() - FrozenColCount() && ARow >= FixedRowCount() - FrozenRowCount()) {
    // Only frozen cells can meet this test. With 3 fixed columns and 1 frozen, the right border of
    // column 2 is dark and so marks where scrolling begins, while its other borders stay bright.
    const bool FixedEdge = (BorderType == cbtRightEh && ACol == FixedColCount() - 1) ||
                           (BorderType == cbtBottomEh && ARow == FixedRowCount() - 1);
    Color = FixedEdge ? FGridLineColors->GetDarkColor() : FGridLineColors->GetBrightColor();
  } else {
    Color = FGridLineColors->GetDarkColor();
  }
}

bool TCustomGridEh::IsCellBorderDrawn(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType) {
  bool IsDraw = false, IsExtent = false;
  TColor Color = clNone;
  GetCellBorderDrawParams(ACol, ARow, BorderType, IsDraw, Color, IsExtent);
  return IsDraw;
}

// Draws the themed selection over the cell, or nothing at all when the actual style is not themed
// or the state does not call for it.
void TCustomGridEh::DrawCellBackground(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  TCustomStyleServices* Style = StyleServices();
  bool Draw = false;
  TThemedElementDetails Details;
  const bool Marked = AState.Contains(gdSelected) || AState.Contains(gdFocused);
  switch (FSelectionDrawParams->GetActualSelectionStyle()) {
    case gsdsListViewThemedEh:
      // Focused() asks about the whole grid. A list-view selection changes its look when the grid
      // loses focus, while the grid-themed one below is then not drawn.
      if (Marked && Focused()) {
        Details = Style->GetElementDetails(tlGroupHeaderCloseSelected);
        Draw = true;
      } else if (AState.Contains(gdSelected) || AState.Contains(gdCurrent)) {
        // The style engine has no not-focused group header: the list item's
        // not-focused selection stands in.
        Details = Style->GetElementDetails(tlListItemSelectedNotFocus);
        Draw = true;
      }
      break;
    case gsdsGridThemedEh:
      if (Marked && Focused()) {
        Details = Style->GetElementDetails(tgCellSelected);
        Draw = true;
      }
      break;
    default: break;
  }
  if (!Draw) return;
  const HDC DC = Canvas()->Handle();
  // Without row selection each cell gets a complete element with its own edges.
  if (!FOptions.Contains(goRowSelectEh)) {
    Style->DrawElement(DC, Details, ARect);
    return;
  }
  // One band across the row: the element reaches past the cell's sides and
  // is clipped to the cell (and over its right border line).
  TRect Band = ARect, Clip = ARect;
  // A cell from 100 to 150 in mid-row draws its element from 90 to 160 but shows only 100 to 150,
  // or to 151 over a drawn right line, so no element edge appears between cells. The first rolling
  // column and the last column are not widened on their outer side, and the band's ends show
  // there.
  if (ACol > FixedColCount()) Band.Left -= 10;
  if (ACol < ColCount() - 1) {
    Band.Right += 10;
    if (IsCellBorderDrawn(ACol, ARow, cbtRightEh)) ++Clip.Right;
  }
  Style->DrawElement(DC, Details, Band, &Clip);
}

// Tells whether the themed selection applies to a cell. The grid theme needs the focused cell, the
// list-view theme also accepts the current one, and with row selection either theme accepts a
// selected cell or one in the selected row.
bool TCustomGridEh::IsCellSelectionHighlighted(Integer, Integer, TGridDrawState AState) {
  if (!IsStyleServicesEnabledEh()) return false;
  const TGridSelectionDrawStyleEh Style = FSelectionDrawParams->GetActualSelectionStyle();
  const bool Themed = Style == gsdsGridThemedEh || Style == gsdsListViewThemedEh;
  if (Style == gsdsGridThemedEh && AState.Contains(gdFocused)) return true;
  if (Style == gsdsListViewThemedEh && (AState.Contains(gdFocused) || AState.Contains(gdCurrent))) return true;
  return Themed && FOptions.Contains(goRowSelectEh) &&
         (AState.Contains(gdSelected) || AState.Contains(gdRowSelected));
}

// ---------------------------------------------------------------------------
// cell rectangles

namespace {
// Rolling positions are summed in 64 bits. Pinning a far-off value to the Integer limits keeps it
// on the correct side of the view, where a plain cast could wrap it round to the other side.
Integer clampToInt(Int64 Value) {
  return Integer(std::clamp<Int64>(Value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

// The leading edge of cell Index on Axis, scrolled by the axis's position;
// the contra cells start at ContraCells.
Integer cellStart(TGridAxisDataEh* Axis, Integer Index, bool ClipToView, Integer ContraCells) {
  // Fixed cells do not scroll, so their stored position is only shifted by the client start.
  if (Index < Axis->FixedCelCount()) return Axis->GridClientStart() + Axis->GetFixedCelPos(Index);
  if (Index < Axis->CelCount()) {
    const Integer Local = Index - Axis->FixedCelCount();
    // With the boundary at 80, a cell at 500 and the view scrolled by 450, the start is 130.
    // Scrolled by 520 it is 60, which clipping raises to 80.
    const Integer Start =
        clampToInt(Axis->FixedBoundary() + Axis->GetRolLocCelPosArr(Local) - Axis->RolStartVisPos());
    return ClipToView ? std::max(Start, Axis->FixedBoundary()) : Start;
  }
  // Contra cells do not scroll either; their start is the sum of the lengths before them.
  Integer Start = ContraCells;
  for (Integer I = 0; I < Index - Axis->CelCount(); ++I) Start += Axis->GetContraCelLens(I);
  return Start;
}

// The trailing edge (exclusive) of cell Index.
Integer cellStop(TGridAxisDataEh* Axis, Integer Index, bool ClipToView, Integer ContraCells) {
  // The end of a fixed cell is the position of the next one, so the positions need an entry past
  // the last fixed cell.
  if (Index < Axis->FixedCelCount())
    return std::min(Axis->GridClientStart() + Axis->GetFixedCelPos(Index + 1), Axis->ContraStart());
  if (Index < Axis->CelCount()) {
    const Integer Local = Index - Axis->FixedCelCount();
    const Integer Stop = clampToInt(Axis->FixedBoundary() + Axis->GetRolLocCelPosArr(Local) +
                                    Axis->GetRolCelLens(Local) - Axis->RolStartVisPos());
    if (!ClipToView) return Stop;
    // A cell scrolled wholly behind the fixed ones gets a stop one less than its clipped start,
    // such as 79 against 80, and GridRectToClientRect then rejects the range as inverted.
    if (Stop < Axis->FixedBoundary()) return Axis->FixedBoundary() - 1;
    return std::min(Stop, Axis->ContraStart());
  }
  Integer Stop = ContraCells;
  // The loop includes Index itself, since the trailing edge takes in the cell's own length.
  for (Integer I = 0; I <= Index - Axis->CelCount(); ++I) Stop += Axis->GetContraCelLens(I);
  return Stop;
}
}  // namespace

// Turns an inclusive range of cells into a client rectangle with exclusive right and bottom edges.
// Rect is emptied first and stays empty for an inverted range, one outside the axes, or one that
// clipping leaves without a place in view.
void TCustomGridEh::GridRectToClientRect(const TGridRect& GridRect, TRect& Rect, bool ClipToView,
                                         bool ForRightToLeft) {
  Rect = {};
  if (GridRect.Right < GridRect.Left || GridRect.Bottom < GridRect.Top) return;
  // The axes hold positions only for their own cells: a range reaching past
  // them has no place on screen.
  if (GridRect.Left < 0 || GridRect.Top < 0 || GridRect.Right >= FHorzAxis->FullCelCount() ||
      GridRect.Bottom >= FVertAxis->FullCelCount())
    return;
  const Integer HContra = contraCellsStart(FHorzAxis, FOptions.Contains(goContraVertBoundaryLineEh));
  const Integer VContra = contraCellsStart(FVertAxis, FOptions.Contains(goContraHorzBoundaryLineEh));
  TRect R{cellStart(FHorzAxis, GridRect.Left, ClipToView, HContra),
          cellStart(FVertAxis, GridRect.Top, ClipToView, VContra),
          cellStop(FHorzAxis, GridRect.Right, ClipToView, HContra),
          cellStop(FVertAxis, GridRect.Bottom, ClipToView, VContra)};
  if (R.Right < R.Left || R.Bottom < R.Top) return;
  // The swap is for unmirrored client coordinates. While the canvas is reflected it already
  // mirrors the drawing, and swapping here too would mirror the rectangle twice.
  if (ForRightToLeft && UseRightToLeftAlignment() && !FCanvasRightToLeftReflected)
    FHorzAxis->SwapRightToLeftPoses(R.Left, R.Right);
  Rect = R;
}

TRect TCustomGridEh::CalcCellRangeRect(Integer Left, Integer Top, Integer Right, Integer Bottom, bool,
                                       bool ForRightToLeft) {
  TRect R;
  GridRectToClientRect({Left, Top, Right, Bottom}, R, /*ClipToView=*/true, ForRightToLeft);
  return R;
}

TRect TCustomGridEh::CalcCellRect(Integer ACol, Integer ARow, bool Unused, bool ForRightToLeft) {
  return CalcCellRangeRect(ACol, ARow, ACol, ARow, Unused, ForRightToLeft);
}

// Measures the range without clipping to the view, so the result can reach under the fixed cells
// or past the contra boundary. CellEditRect compares it with the clipped rectangle to see whether
// a cell is cut.
TRect TCustomGridEh::CalcCellRangeRectFull(Integer Left, Integer Top, Integer Right, Integer Bottom, bool, bool) {
  TRect R;
  GridRectToClientRect({Left, Top, Right, Bottom}, R, /*ClipToView=*/false, /*ForRightToLeft=*/true);
  return R;
}

TRect TCustomGridEh::CalcCellRectFull(Integer ACol, Integer ARow, bool Unused, bool ForRightToLeft) {
  return CalcCellRangeRectFull(ACol, ARow, ACol, ARow, Unused, ForRightToLeft);
}

TRect TCustomGridEh::CellEditRect(Integer ACol, Integer ARow) {
  TRect R = CalcCellRect(ACol, ARow, false, true);
  const TRect Full = CalcCellRectFull(ACol, ARow);
  // The line's width comes off only when the cell shows at full width: 50 of 50 pixels with a line
  // of 1 leaves 49, while a cell cut to 30 keeps 30. In a right-to-left layout the mirrored line
  // stands on the left.
  if (IsCellBorderDrawn(ACol, ARow, cbtRightEh) && R.Width() == Full.Width()) {
    if (UseRightToLeftAlignment())
      R.Left += FGridLineWidth;
    else
      R.Right -= FGridLineWidth;
  }
  if (IsCellBorderDrawn(ACol, ARow, cbtBottomEh)) R.Bottom -= FGridLineWidth;
  return R;
}

// ---------------------------------------------------------------------------
// strips and colours

void TCustomGridEh::PaintOutBoundary() {
  // R is filled in only for strips that exist. The corner priorities in GetOutBoundaryRect give
  // each corner to one of its two strips.
  TRect R;
  if (FOutBoundaryData->GetOutBoundaryRect(R, cbtTopEh)) PaintTopOutBoundary(R);
  if (FOutBoundaryData->GetOutBoundaryRect(R, cbtLeftEh)) PaintLeftOutBoundary(R);
  if (FOutBoundaryData->GetOutBoundaryRect(R, cbtBottomEh)) PaintBottomOutBoundary(R);
  if (FOutBoundaryData->GetOutBoundaryRect(R, cbtRightEh)) PaintRightOutBoundary(R);
}

namespace {
void fillStrip(TCanvas* Canvas, TColor Color, const TRect& R) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}
}  // namespace

void TCustomGridEh::PaintTopOutBoundary(const TRect& ARect) { fillStrip(Canvas(), FFixedColor, ARect); }
void TCustomGridEh::PaintLeftOutBoundary(const TRect& ARect) { fillStrip(Canvas(), FFixedColor, ARect); }
void TCustomGridEh::PaintBottomOutBoundary(const TRect& ARect) { fillStrip(Canvas(), FFixedColor, ARect); }
void TCustomGridEh::PaintRightOutBoundary(const TRect& ARect) { fillStrip(Canvas(), FFixedColor, ARect); }

// Resolves the colours used for painting in two passes: system colours first, then the values of
// an active custom style over them.
void TCustomGridEh::PrepareInternalColors() {
  FInternalColor = GetStyledSystemColorEh(Color());
  FInternalFontColor = GetStyledSystemColorEh(Font()->Color());
  FInternalFixedColor = GetStyledSystemColorEh(FFixedColor);
  FInternalFixedFontColor = GetStyledSystemColorEh(Font()->Color());
  if (!IsCustomStyleActiveEh()) return;
  TCustomStyleServices* Style = StyleServices();
  // The target keeps its system colour when the style has no such colour or answers clNone.
  const auto Take = [Style](TThemedGrid Element, TElementColor Which, TColor& Target) {
    TColor Value = clNone;
    if (Style->GetElementColor(Style->GetElementDetails(Element), Which, Value) && Value != clNone) Target = Value;
  };
  Take(tgCellNormal, ecFillColor, FInternalColor);
  Take(tgCellNormal, ecTextColor, FInternalFontColor);
  Take(tgClassicFixedCellNormal, ecFillColor, FInternalFixedColor);
  Take(tgClassicFixedCellNormal, ecTextColor, FInternalFixedFontColor);
}

// ---------------------------------------------------------------------------
// right-to-left

void TCustomGridEh::ChangeCanvasOrientation(TCanvas* ACanvas, bool RightToLeft) {
  // Mirroring uses a negative window extent with the origin at the client width: for a width of
  // 400, logical x 10 lands on device x 390. Passing false sets a one-to-one mapping again. The
  // extents take effect only in a mapping mode that can scale, so the mode is set first.
  const HDC DC = ACanvas->Handle();
  const Integer X = ClientWidth(), Y = ClientHeight();
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowOrgEx(DC, RightToLeft ? X : 0, 0, nullptr);
  SetViewportExtEx(DC, X, Y, nullptr);
  SetWindowExtEx(DC, RightToLeft ? -X : X, Y, nullptr);
  // GridRectToClientRect and UnreflectCanvasForRect rely on this flag to know which coordinates
  // are in force, so the mirroring should be switched only through this method.
  FCanvasRightToLeftReflected = RightToLeft;
}

// Switches the mirroring off and converts ARect to match: with a width of 400, 10 to 60 becomes
// 340 to 390. On True the caller has to switch the mirroring on again; on False nothing was
// changed.
bool TCustomGridEh::UnreflectCanvasForRect(TRect& ARect) {
  if (!FCanvasRightToLeftReflected) return false;
  const Integer OldRight = ARect.Right;
  ARect.Right = ClientWidth() - ARect.Left;
  ARect.Left = ClientWidth() - OldRight;
  ChangeCanvasOrientation(Canvas(), false);
  return true;
}

void TCustomGridEh::DrawLineByFillRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer LineWidth) {
  // The line is a filled rectangle in the pen's colour, and the brush keeps that colour
  // afterwards.
  Canvas()->Brush()->SetColor(Canvas()->Pen()->Color());
  if (X1 == X2) {
    if (Y1 == Y2) return;
    Canvas()->FillRect(TRect(X1, Y1, X1 + LineWidth, Y2));
  } else {
    // Lines that are not vertical are taken as horizontal at Y1, and Y2 is not used. As in the
    // vertical case, the far end is exclusive and the width grows to the right or downwards.
    Canvas()->FillRect(TRect(X1, Y1, X2, Y1 + LineWidth));
  }
}
