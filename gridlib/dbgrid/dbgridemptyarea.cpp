// The data grid's empty area: below the rows the columns' colours and
// vertical lines run on to the bottom (optionally fading to the grid's
// colour); right of the columns the title, filter, footer and data rows run
// on to the right edge, as the line parameters ask.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/styles.h"

namespace {

// How far a themed selection element reaches past the cell it joins.
constexpr Integer ThemedSelectionOverlap = 10;

// The canvas brush keeps Color afterwards, so later drawing can't count on the brush it had
// before.
void fillSolid(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

}  // namespace

void TCustomDBGridEh::SetBackgroundData(TDBGridBackgroundDataEh* Value) { BackgroundData()->Assign(Value); }

// A negative index tells which side is empty: both negative is the corner, left to the base class;
// ARow alone negative is the space below the rows; otherwise the row ARow runs on to the right of
// the last column.
void TCustomDBGridEh::PaintEmptyArea(Integer ACol, Integer ARow, const TRect& ARect) {
  TCanvas* C = Canvas();
  TRect R = ARect;
  TDBGridLineParamsEh* Lines = GridLineParams();
  const bool Picture = BackgroundDrawn();
  const bool Gradient = Lines->VertEmptySpaceStyle() == dessGradiendEh;
  // A border of the last cell continued into R: a line on R's edge, which
  // then leaves R.
  const auto border = [&](Integer BCol, Integer BRow, TGridCellBorderTypeEh Type, TRect Line, bool Fade) {
    // The result tells the caller whether a line was really painted. Only then does the caller
    // take that pixel off R, so the later fill neither covers the line nor leaves a gap where none
    // was drawn.
    bool Draw = false, Extent = false;
    TColor Color = clNone;
    GetCellBorderDrawParams(BCol, BRow, Type, Draw, Color, Extent);
    if (!Draw) return false;
    if (Fade)
      FillRectGradientEh(C, Line, Color, FInternalColor);
    else
      fillSolid(C, Line, Color);
    return true;
  };
  if (ACol < 0 && ARow < 0) {
    TCustomDBAxisGridEh::PaintEmptyArea(ACol, ARow, ARect);
    return;
  }

  if (ARow < 0) {
    TColor Fill = FInternalColor;
    if (TCustomGridEh::Options().Contains(goExtendVertLinesEh)) {
      // No row exists below the last one, so its borders decide the lines here. With R from 100 to
      // 200 the line takes 199 to 200 and R then ends at 199.
      const Integer LastRow = RowCount() - 1;
      if (border(ACol, LastRow, cbtLeftEh, TRect(R.Right - 1, R.Top, R.Right, R.Bottom), Gradient)) --R.Right;
      // Only the column index just past the last ordinary column also draws that column's right
      // border, at its own left edge.
      if (ACol == ColCount() && border(ACol, LastRow, cbtRightEh, TRect(R.Left, R.Top, R.Left + 1, R.Bottom), Gradient))
        ++R.Left;
      const Integer DataCol = GridColToDataCol(ACol);
      if (DataCol >= 0 && DataCol < Columns()->Count()) {
        const TColor ColumnColor = Columns()->Items(DataCol)->Color();
        // A column colour counts only when it differs from the grid's. Otherwise Fill stays the
        // internal colour, which the next two tests read as "no colour of its own".
        if (ColumnColor != Color()) Fill = ColumnColor;
      }
    }
    // Nothing is filled over the background picture unless the column has its own colour. Lines
    // drawn above stay on top of the picture.
    if (Picture && Fill == FInternalColor) return;
    // A fade from the internal colour to itself would show nothing, so that case takes the plain
    // fill.
    if (Gradient && Fill != FInternalColor)
      FillRectGradientEh(C, R, Fill, FInternalColor);
    else
      fillSolid(C, R, Fill);
    return;
  }

  const TDBGridHorzEmptySpaceStyleEh Horz = Lines->HorzEmptySpaceStyle();
  const bool GridWide = Horz == deshExtendGridWideSpaceEh;
  Integer AreaCol = 0, AreaRow = 0;
  // The last column stands in for the empty space when the row's kind is looked up. The lower
  // bound of 0 keeps the index valid in a grid without columns.
  const TCellAreaTypeEh Area = GetCellAreaType(std::max(ColCount() - 1, 0), ARow, AreaCol, AreaRow);
  const Integer LastCol = ColCount() - 1;
  // R is captured by reference, so each line drawn shrinks the rectangle the caller fills next.
  // The bottom line goes first, which makes the right line one pixel shorter.
  const auto rowBorders = [&] {
    if (border(LastCol, ARow, cbtBottomEh, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), false)) --R.Bottom;
    if (ContraColCount() == 0 && border(LastCol, ARow, cbtRightEh, TRect(R.Right - 1, R.Top, R.Right, R.Bottom), false))
      --R.Right;
  };
  const auto fixedBackground = [&](TColor FillColor, TGridCellFillStyleEh FillStyle, TColor SecondColor, bool The3D) {
    TDBGridDrawFixedStateEh Fixed;
    Fixed.FillColor = FillColor;
    Fixed.FillStyle = FillStyle;
    Fixed.StartGradientColor = SecondColor;
    Fixed.The3DRect = The3D;
    TRect Inside;
    FStyle->DrawFixedCellBackground(this, C, R, true, Inside, TGridDrawState{gdFixed}, Fixed);
  };

  // Titles run on under every style but deshNonEh, while the filter, footer and data rows need the
  // grid-wide style. A row that fits no branch goes to the base class, unless a picture is already
  // showing there.
  if (Area.VertType == vctTitleEh && Horz != deshNonEh) {
    rowBorders();
    fixedBackground(FTitleParams->Color(), FTitleParams->GetActualFillStyle(), FTitleParams->SecondColor(),
                    FOptionsEh.Contains(dghFixed3D));
  } else if (Area.VertType == vctSubTitleEh && GridWide) {
    rowBorders();
    fillSolid(C, R, FSTFilter->Color());
  } else if (Area.VertType == vctFooterEh && GridWide) {
    // Only the row numbered RowCount() draws a top line as well; the footer rows after it rely on
    // the bottom line of the row above.
    if (ARow == RowCount() && border(LastCol, ARow, cbtTopEh, TRect(R.Left, R.Top, R.Right, R.Top + 1), false))
      ++R.Top;
    rowBorders();
    fixedBackground(FFooterParams->Color(), FFooterParams->GetActualFillStyle(), clDefault,
                    FOptionsEh.Contains(dghFooter3D));
  } else if (Area.VertType == vctDataEh && GridWide) {
    paintEmptyDataRow(ARow, AreaRow, R, rowBorders);
  } else if (!Picture) {
    TCustomDBAxisGridEh::PaintEmptyArea(ACol, ARow, ARect);
  }
}

void TCustomDBGridEh::paintEmptyDataRow(Integer ARow, Integer DataRow, TRect& R,
                                        const std::function<void()>& Borders) {
  TCanvas* C = Canvas();
  const bool Linked = DataLink()->Active() && DataLink()->DataSet() && DataLink()->DataSet()->Active();
  // Rows past the last record have nothing to read. They still get their borders and a fill, but
  // no row striping and no selection.
  const bool Readable = Linked && DataRow < InstantReadRecordCount();
  // Entering the record makes the reads below refer to this row instead of the current one. The
  // guard leaves it on each way out, including the early return after the themed bar.
  if (Readable) InstantReadDataRowEnter(DataRow);
  const TScopeExit Leave([&] {
    if (Readable) InstantReadDataRowLeave();
  });
  // The callback shrinks the very rectangle passed in as R, so it has to run before any fill.
  Borders();
  TColor Color = this->Color();
  // Stripes follow the record number, not the screen row, so they stay with their records while
  // scrolling: record 3 gets the odd colour and record 4 the even one. An unsequenced dataset has
  // no dependable number and keeps the plain colour.
  if (OddRowColor() != EvenRowColor() && Readable && DataLink()->DataSet()->IsSequenced()) {
    const Integer RecNo = DataLink()->DataSet()->RecNo();
    Color = RecNo % 2 == 1 ? OddRowColor() : EvenRowColor();
  }
  GetCellParams(nullptr, C->Font(), Color, TGridDrawState{});
  if (Readable) {
    const bool Current = ARow == Row();
    const bool Selected = FOptions.Contains(dgMultiSelect) && FBookmarks->CurrentRowSelected();
    const bool ShowsSelection = FOptions.Contains(dgAlwaysShowSelection) || Focused();
    // The bar needs row selection, and shows without focus only under dgAlwaysShowSelection. A row
    // that is merely bookmarked counts only with dgMultiSelect.
    if ((Current || Selected) && FOptions.Contains(dgRowSelect) && ShowsSelection) {
      // the selection bar runs on to the right edge
      TGridDrawState State{gdSelected, gdRowSelected};
      if (Current) State.Include(gdCurrent);
      if (Focused()) State.Include(gdFocused);
      if (IsCellSelectionHighlighted(ColCount() - 1, ARow, State)) {
        fillSolid(C, R, Color);
        // the styled element starts left of R, so it joins the last cell
        TThemedElementDetails Details;
        GetThemedCellDetails(Details, SelectionDrawParams()->GetActualSelectionStyle(), State);
        TRect Band = R;
        // With R.Left at 300 the band starts at 290, which puts the element's left edge under the
        // last cell and not at the seam.
        Band.Left -= ThemedSelectionOverlap;
        StyleServices()->DrawElement(C->Handle(), Details, Band, &R);
        return;
      }
      const Integer LastScrolling = GridColToDataCol(ColCount() - 1);
      HighlightDataCellColor(LastScrolling, DataRow, String(), State, Color, C->Font());
    }
  }
  fillSolid(C, R, Color);
}
