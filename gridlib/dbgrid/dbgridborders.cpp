// TCustomDBGridEh: the border lines of every cell (whether each is drawn and
// in which colour) and the cells drawn raised.  The base grid asks for the
// right and bottom border of each cell it paints and for the left and top
// borders of its contra boundary lines; the answer comes from the cell's
// area, the grid's line settings, the area's own parameter object and the
// grid's outer boundary.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/colors.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/groupdatatree.h"

namespace {

constexpr size_t BorderSides = 4;
// Far more cells than a screen's page shows: a grid that scrolls its view
// over every record keeps no answers.
constexpr Int64 MaxKeptBorderCells = 1 << 16;

bool isVertical(TGridCellBorderTypeEh Border) { return Border == cbtLeftEh || Border == cbtRightEh; }

// Whether A is the darker of the two.
bool darker(TColor A, TColor B) { return ColorLuminanceEh(A) < ColorLuminanceEh(B); }

// The darker of two line colours; Dark when that one is no colour.
TColor darkerLine(TColor A, TColor B, TColor Dark) {
  const TColor Result = DarkerOfColorsEh(A, B);
  return Result == clNone ? Dark : Result;
}

}  // namespace

// The highest column from the last one down to the first scrolled one that
// has a width; the last column when none has.
Integer TCustomDBGridEh::lastVisibleCol() const {
  for (Integer C = ColCount() - 1; C >= FixedColCount(); --C)
    if (ColWidths(C) != 0) return C;
  return ColCount() - 1;
}

Integer TCustomDBGridEh::lastVisibleRow() const {
  for (Integer R = RowCount() - 1; R >= FixedRowCount(); --R)
    if (RowHeights(R) != 0) return R;
  return RowCount() - 1;
}

void TCustomDBGridEh::GetCellBorderDrawParams(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType,
                                              bool& IsDraw, TColor& BorderColor, bool& IsExtent) {
  TBorderAnswer* Kept = paintBorder(ACol, ARow, BorderType);
  if (Kept && Kept->Known) {
    IsDraw = Kept->IsDraw;
    BorderColor = Kept->Color;
    IsExtent = Kept->IsExtent;
    return;
  }
  std::optional<TColor> Color;
  cellBorderDrawParams(ACol, ARow, BorderType, IsDraw, Color, IsExtent);
  if (Color)
    BorderColor = *Color;
  else if (ACol < FixedColCount() || ARow < FixedRowCount())
    BorderColor = GridLineParams()->GetDarkColor();
  else
    BorderColor = GridLineParams()->GetBrightColor();
  if (Kept) *Kept = TBorderAnswer{/*Known=*/true, IsDraw, IsExtent, BorderColor};
}

void TCustomDBGridEh::keepBorderAnswers() {
  // the contra rows and columns sit past the counts; ARow == RowCount() asks
  // for the first footer row's top line
  const Integer Cols = FullColCount() + 1, Rows = FullRowCount() + 1;
  FPaintBorderCols = 0;
  FPaintBorders.clear();
  if (Int64(Cols) * Rows > MaxKeptBorderCells) return;
  FPaintBorderCols = Cols;
  FPaintBorders.assign(size_t(Cols) * size_t(Rows) * BorderSides, TBorderAnswer{});
}

TCustomDBGridEh::TBorderAnswer* TCustomDBGridEh::paintBorder(Integer ACol, Integer ARow,
                                                             TGridCellBorderTypeEh BorderType) {
  if (ACol < 0 || ARow < 0 || ACol >= FPaintBorderCols) return nullptr;
  const size_t At = (size_t(ARow) * size_t(FPaintBorderCols) + size_t(ACol)) * BorderSides + size_t(BorderType);
  return At < FPaintBorders.size() ? &FPaintBorders[At] : nullptr;
}

// One border's question and the answer the line rules build up for it.
struct TCustomDBGridEh::TBorderQuery {
  Integer Col = 0, Row = 0;
  TGridCellBorderTypeEh Type = cbtLeftEh;
  bool Vert = false;
  TCellAreaTypeEh Area;
  Integer AreaRow = 0;
  bool Indicator = false;
  // the top line of the first footer row, the bottom line of the last row
  bool FirstFooterTop = false, LastRowBottom = false;
  bool IsDraw = false;
  std::optional<TColor> Color;
  // the grid's outer boundary decided the line
  bool Boundary = false;
  void boundary(TColor Line) {
    Color = Line;
    Boundary = true;
  }
};

void TCustomDBGridEh::cellBorderDrawParams(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType,
                                           bool& IsDraw, std::optional<TColor>& BorderColor, bool& IsExtent) {
  IsExtent = true;
  TBorderQuery Q;
  Q.Col = ACol;
  Q.Row = ARow;
  Q.Type = BorderType;
  Q.Vert = isVertical(BorderType);
  if (Q.Vert && ACol >= 0 && ACol < FullColCount() && ColWidths(ACol) == 0) {
    IsDraw = false;
    return;
  }
  Integer AreaCol = 0;
  Q.Area = GetCellAreaType(ACol, ARow, AreaCol, Q.AreaRow);
  Q.Indicator = Q.Area.HorzType == hctIndicatorEh;
  Q.FirstFooterTop = ARow == RowCount() && BorderType == cbtTopEh;
  Q.LastRowBottom = ARow == FullRowCount() - 1 && BorderType == cbtBottomEh;
  Q.IsDraw = FOptions.Contains(Q.Vert ? dgColLines : dgRowLines);
  areaBorder(Q);
  boundaryBorder(Q);
  // merged multi-level titles draw their own vertical lines
  if (Q.Area.VertType == vctTitleEh && !Q.Indicator && UseMultiTitle() && Q.Vert && !Q.Boundary) Q.IsDraw = false;
  groupModeBorder(Q);
  IsDraw = Q.IsDraw;
  BorderColor = Q.Color;
}

// The lines of the cell's area: titles, filter row, indicator, data, footers.
void TCustomDBGridEh::areaBorder(TBorderQuery& Q) {
  const TVertCellAreaTypeEh Type = Q.Area.VertType;
  if (Type == vctTitleEh) {
    titleBorder(Q);
  } else if (Type == vctSubTitleEh) {
    titleBorder(Q);
    const TColor Own = Q.Vert ? FSTFilter->GetVertLineColor() : FSTFilter->GetHorzLineColor();
    if (Own != clNone) Q.Color = Own;
  } else if (Q.Indicator) {
    indicatorBorder(Q);
  } else if (Type == vctDataEh) {
    dataBorder(Q);
  } else {
    footerBorder(Q);
  }
}

void TCustomDBGridEh::titleBorder(TBorderQuery& Q) {
  TDBGridTitleParamsEh* Title = FTitleParams;
  if (Title->BorderInFillStyle()) {
    Q.IsDraw = Q.Indicator && Q.Vert;
    return;
  }
  if (!Q.Vert) {
    Q.Color = Title->GetHorzLineColor();
    Q.IsDraw = Title->HorzLines();
    return;
  }
  Q.IsDraw = Title->VertLines();
  Q.Color = Title->GetVertLineColor();
  indicatorVertLineOverFixedRow(Q);
}

// In the indicator a title or footer row takes the indicator's vertical line
// when the indicator's lines are the darker ones.
void TCustomDBGridEh::indicatorVertLineOverFixedRow(TBorderQuery& Q) {
  TDBGridIndicatorParamsEh* Ind = FIndicatorParams;
  if (Q.Indicator && Ind->GetVertLineColor() != clNone &&
      darker(Ind->GetHorzLineColor(), FTitleParams->GetVertLineColor())) {
    Q.Color = Ind->GetVertLineColor();
    Q.IsDraw = true;
  }
}

void TCustomDBGridEh::footerBorder(TBorderQuery& Q) {
  TDBGridFooterParamsEh* Foot = FFooterParams;
  if (Q.Vert) {
    if (Foot->VertLines()) {
      Q.Color = Foot->GetVertLineColor();
      Q.IsDraw = *Q.Color != clNone;
    } else {
      Q.IsDraw = false;
      Q.Color = FIndicatorParams->GetVertLineColor();
    }
    indicatorVertLineOverFixedRow(Q);
    return;
  }
  Q.Color = Foot->GetHorzLineColor();
  if (Q.Type == cbtTopEh)
    Q.IsDraw = FOptions.Contains(dgRowLines) || GridLineParams()->GridBoundaries();
  else
    Q.IsDraw = Foot->HorzLines() && *Q.Color != clNone;
  if ((Q.FirstFooterTop || Q.LastRowBottom) && darker(Foot->GetVertLineColor(), Foot->GetHorzLineColor()))
    Q.Color = Foot->GetVertLineColor();
}

void TCustomDBGridEh::indicatorBorder(TBorderQuery& Q) {
  TDBGridIndicatorParamsEh* Ind = FIndicatorParams;
  const bool Footer = Q.Area.VertType == vctFooterEh;
  if (Footer && !Ind->HorzLines()) {
    footerBorder(Q);
    return;
  }
  const TColor Own = Q.Vert ? Ind->GetVertLineColor() : Ind->GetHorzLineColor();
  Q.IsDraw = Q.Vert ? Ind->VertLines() : Ind->HorzLines();
  if (Own != clNone) Q.Color = Own;
  if (!Footer || !(Q.FirstFooterTop || Q.LastRowBottom)) return;
  Q.IsDraw = Q.FirstFooterTop ? FOptions.Contains(dgRowLines) || GridLineParams()->GridBoundaries()
                              : FFooterParams->HorzLines();
  Q.Color = Ind->GetHorzLineColor();
  if (darker(Ind->GetVertLineColor(), Ind->GetHorzLineColor())) Q.Color = Ind->GetVertLineColor();
}

void TCustomDBGridEh::dataBorder(TBorderQuery& Q) {
  TDBGridLineParamsEh* Lines = GridLineParams();
  TColor Color = clNone;
  if (!Q.Vert)
    Color = Lines->DataHorzLines() ? Lines->GetDataHorzColor() : clNone;
  else if (FrozenColCount() > 0 && Q.Col == FixedColCount() - 1)
    Color = Lines->GetDarkColor();
  else
    Color = Lines->DataVertLines() ? Lines->GetDataVertColor() : clNone;
  Q.Color = Color;
  Q.IsDraw = Color != clNone;
}

// The last column's right line, the contra boundary's left line and the
// last row's bottom line follow the grid's outer boundary.
void TCustomDBGridEh::boundaryBorder(TBorderQuery& Q) {
  Q.Boundary = false;
  TDBGridLineParamsEh* Lines = GridLineParams();
  const bool GridBoundaries = Lines->GridBoundaries();
  const bool AtContraLeft = Q.Type == cbtLeftEh && Q.Col == ColCount();
  if ((Q.Vert && Q.Col == lastVisibleCol()) || AtContraLeft) lastColumnBoundary(Q, AtContraLeft);
  if (GridBoundaries && !Q.Vert && Q.Row == lastVisibleRow() && Lines->VertEmptySpaceStyle() == dessNonEh) {
    if (Q.Indicator) {
      Q.boundary(Lines->GetDarkColor());
    } else if (const TColor Color = Lines->GetDataBoundaryColor(); Color == clNone) {
      Q.IsDraw = false;
    } else {
      Q.boundary(Color);
    }
  }
  if (Q.Boundary) Q.IsDraw = true;
}

void TCustomDBGridEh::lastColumnBoundary(TBorderQuery& Q, bool AtContraLeft) {
  TDBGridLineParamsEh* Lines = GridLineParams();
  TDBGridTitleParamsEh* Title = FTitleParams;
  TDBGridFooterParamsEh* Foot = FFooterParams;
  const bool GridBoundaries = Lines->GridBoundaries();
  const bool ContraLine = AtContraLeft && FOptions.Contains(dgColLines);
  const bool TitleCondition = GridBoundaries || (!FAutoFitColWidths && Title->VertLines()) || ContraLine;
  switch (Q.Area.VertType) {
    case vctTitleEh:
      if (TitleCondition)
        Q.boundary(darkerLine(Title->GetVertLineColor(), Title->GetHorzLineColor(), Lines->GetDarkColor()));
      break;
    case vctDataEh:
      if (GridBoundaries || ContraLine) dataBoundary(Q);
      break;
    case vctFooterEh:
      if (GridBoundaries || (!FAutoFitColWidths && Foot->HorzLines() && Q.Col == lastVisibleCol()) || ContraLine)
        Q.boundary(darkerLine(Foot->GetVertLineColor(), Foot->GetHorzLineColor(), Lines->GetDarkColor()));
      break;
    case vctSubTitleEh:
      if (TitleCondition)
        Q.boundary(darkerLine(FSTFilter->GetVertLineColor(), FSTFilter->GetHorzLineColor(), Lines->GetDarkColor()));
      break;
    default:
      if (GridBoundaries && FOptions.Contains(dgRowLines) &&
          (darker(Lines->GetDataHorzColor(), Lines->GetDataVertColor()) || !FOptions.Contains(dgColLines)))
        Q.boundary(Lines->GetDataHorzColor());
  }
}

void TCustomDBGridEh::dataBoundary(TBorderQuery& Q) {
  TDBGridLineParamsEh* Lines = GridLineParams();
  const TColor Stored = Lines->StoredDataBoundaryColor();
  if (Stored == clNone) {
    Q.IsDraw = false;
    return;
  }
  const TColor H = Lines->GetDataHorzColor(), V = Lines->GetDataVertColor();
  if (Stored != clDefault)
    Q.boundary(Stored);
  else if (Lines->DataHorzColor() == clDefault && Lines->DataVertColor() == clDefault)
    Q.boundary(Lines->GetDarkColor());
  else if (V == H && V != clNone)
    Q.boundary(V);
  else
    Q.boundary(DarkerOfColorsEh(V, H));
}

// In group mode a group row is one band and a footer row keeps footer lines.
void TCustomDBGridEh::groupModeBorder(TBorderQuery& Q) {
  if (Q.Area.VertType != vctDataEh || Q.Indicator || Q.Type == cbtTopEh ||
      !FDataGrouping->IsGroupingWorksWithLevel() || !DataLink()->Active())
    return;
  TGroupDataTreeNodeEh* Node = flatNode(Q.AreaRow);
  if (!Node) return;
  TDBGridLineParamsEh* Lines = GridLineParams();
  const TGroupDataTreeNodeTypeEh Kind = Node->NodeType();
  if (Kind == dntDataGroupEh) {
    if (Q.Type == cbtBottomEh)
      Q.IsDraw = false;
    else if (Q.Type == cbtRightEh)
      Q.IsDraw = (Q.Col == lastVisibleCol() && (Lines->DataVertLines() || Lines->GridBoundaries())) ||
                 (Q.Col == ColCount() - 1 && Lines->DataVertLines());
    return;
  }
  // the group-tree indent lies below the first shown column
  if (Q.Type == cbtBottomEh && Q.Col == firstVisibleDataCol()) {
    Q.IsDraw = false;
    return;
  }
  TDBGridFooterParamsEh* Foot = FFooterParams;
  if (Kind == dntDataGroupFooterEh) {
    footerBorder(Q);
    boundaryBorder(Q);
    if (!Q.IsDraw)
      Q.IsDraw = Q.Vert ? FOptions.Contains(dgColLines) || Lines->DataVertLines() || Foot->VertLines()
                        : FOptions.Contains(dgRowLines) || Lines->DataHorzLines() || Foot->HorzLines();
    return;
  }
  if (Q.Type == cbtBottomEh) recordBottomBorder(Q);
}

// A record's bottom line takes the look of the row below it.
void TCustomDBGridEh::recordBottomBorder(TBorderQuery& Q) {
  TDBGridLineParamsEh* Lines = GridLineParams();
  TGroupDataTreeNodeEh* Next = flatNode(Q.AreaRow + 1);
  if (!Next) {
    if (!Lines->GridBoundaries()) {
      Q.IsDraw = true;
      Q.Color = Lines->GetDataHorzColor();
    }
  } else if (Next->NodeType() == dntDataGroupEh) {
    Q.Color = Lines->GetDataHorzColor();
    Q.IsDraw = FDataGrouping->GroupRowDefValues()->BottomLine()->Width() > 0;
  } else if (Next->NodeType() == dntDataGroupFooterEh) {
    footerBorder(Q);
    Q.IsDraw = FOptions.Contains(dgRowLines) || Lines->DataHorzLines() || FFooterParams->HorzLines();
  }
}

Integer TCustomDBGridEh::firstVisibleDataCol() const {
  for (Integer C = FIndicatorOffset; C < ColCount(); ++C)
    if (ColWidths(C) != 0) return C;
  return FIndicatorOffset;
}

bool TCustomDBGridEh::IsCellDrawn3D(Integer ACol, Integer ARow, TGridDrawState State) {
  Integer AreaCol = 0, AreaRow = 0;
  const TCellAreaTypeEh Area = GetCellAreaType(ACol, ARow, AreaCol, AreaRow);
  if (Area.VertType == vctSubTitleEh && Area.HorzType == hctDataEh && FSTFilter->Visible() &&
      FSTFilter->Location() == stflUnderTitleFilterEh && AreaCol < Columns()->Count() &&
      Columns()->Items(AreaCol)->STFilter()->Visible())
    return false;
  const bool Footer = Area.VertType == vctFooterEh;
  const bool Fixed = State.Contains(gdFixed);
  if (Fixed && FOptionsEh.Contains(dghFixed3D) && (Area.HorzType == hctIndicatorEh || ARow < GetTopDataOffset()))
    return true;
  if (FOptionsEh.Contains(dghFooter3D) && ContraRowCount() > 0 && Footer) return true;
  if (FOptionsEh.Contains(dghData3D) && !Fixed && !Footer) return true;
  return FOptionsEh.Contains(dghFrozen3D) && Area.HorzType == hctDataEh && Area.VertType == vctDataEh &&
         ACol < FixedColCount() && FrozenColCount() > 0;
}
