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

void TCustomDBGridEh::cellBorderDrawParams(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType,
                                           bool& IsDraw, std::optional<TColor>& BorderColor, bool& IsExtent) {
  IsExtent = true;
  const bool Vert = isVertical(BorderType);
  if (Vert && ACol >= 0 && ACol < FullColCount() && ColWidths(ACol) == 0) {
    IsDraw = false;
    return;
  }
  TDBGridLineParamsEh* Lines = GridLineParams();
  // asked only where a rule uses it: a data cell's borders, most of a page, do not
  const auto Dark = [Lines] { return Lines->GetDarkColor(); };
  IsDraw = FOptions.Contains(Vert ? dgColLines : dgRowLines);

  Integer AreaCol = 0, AreaRow = 0;
  const TCellAreaTypeEh Area = GetCellAreaType(ACol, ARow, AreaCol, AreaRow);
  const bool Indicator = Area.HorzType == hctIndicatorEh;
  const bool FirstFooterTop = ARow == RowCount() && BorderType == cbtTopEh;
  const bool LastRowBottom = ARow == FullRowCount() - 1 && BorderType == cbtBottomEh;
  TDBGridTitleParamsEh* Title = FTitleParams;
  TDBGridIndicatorParamsEh* Ind = FIndicatorParams;
  TDBGridFooterParamsEh* Foot = FFooterParams;

  const auto titleRule = [&] {
    if (Title->BorderInFillStyle()) {
      IsDraw = Indicator && Vert;
    } else if (Vert) {
      IsDraw = Title->VertLines();
      BorderColor = Title->GetVertLineColor();
      if (Indicator && Ind->GetVertLineColor() != clNone &&
          darker(Ind->GetHorzLineColor(), Title->GetVertLineColor())) {
        BorderColor = Ind->GetVertLineColor();
        IsDraw = true;
      }
    } else {
      BorderColor = Title->GetHorzLineColor();
      IsDraw = Title->HorzLines();
    }
  };
  const auto footerRule = [&] {
    if (Vert) {
      if (Foot->VertLines()) {
        BorderColor = Foot->GetVertLineColor();
        IsDraw = BorderColor != clNone;
      } else {
        IsDraw = false;
        BorderColor = Ind->GetVertLineColor();
      }
      if (Indicator && Ind->GetVertLineColor() != clNone &&
          darker(Ind->GetHorzLineColor(), Title->GetVertLineColor())) {
        BorderColor = Ind->GetVertLineColor();
        IsDraw = true;
      }
      return;
    }
    BorderColor = Foot->GetHorzLineColor();
    if (BorderType == cbtTopEh)
      IsDraw = FOptions.Contains(dgRowLines) || Lines->GridBoundaries();
    else
      IsDraw = Foot->HorzLines() && BorderColor != clNone;
    if ((FirstFooterTop || LastRowBottom) && darker(Foot->GetVertLineColor(), Foot->GetHorzLineColor()))
      BorderColor = Foot->GetVertLineColor();
  };

  // the area's own lines
  switch (Area.VertType) {
    case vctTitleEh:
      titleRule();
      break;
    case vctSubTitleEh: {
      titleRule();
      const TColor Own = Vert ? FSTFilter->GetVertLineColor() : FSTFilter->GetHorzLineColor();
      if (Own != clNone) BorderColor = Own;
      break;
    }
    default:
      if (Indicator) {
        const bool Footer = Area.VertType == vctFooterEh;
        if (Footer && !Ind->HorzLines()) {
          footerRule();
          break;
        }
        const TColor Own = Vert ? Ind->GetVertLineColor() : Ind->GetHorzLineColor();
        IsDraw = Vert ? Ind->VertLines() : Ind->HorzLines();
        if (Own != clNone) BorderColor = Own;
        if (Footer && (FirstFooterTop || LastRowBottom)) {
          IsDraw = FirstFooterTop ? FOptions.Contains(dgRowLines) || Lines->GridBoundaries() : Foot->HorzLines();
          BorderColor = Ind->GetHorzLineColor();
          if (darker(Ind->GetVertLineColor(), Ind->GetHorzLineColor())) BorderColor = Ind->GetVertLineColor();
        }
      } else if (Area.VertType == vctDataEh) {
        if (!Vert)
          BorderColor = Lines->DataHorzLines() ? Lines->GetDataHorzColor() : clNone;
        else if (FrozenColCount() > 0 && ACol == FixedColCount() - 1)
          BorderColor = Dark();
        else
          BorderColor = Lines->DataVertLines() ? Lines->GetDataVertColor() : clNone;
        IsDraw = BorderColor != clNone;
      } else {
        footerRule();
      }
  }

  // the grid's outer boundary
  bool Boundary = false;
  const bool GridBoundaries = Lines->GridBoundaries();
  const bool AtContraLeft = BorderType == cbtLeftEh && ACol == ColCount();
  const bool ContraLine = AtContraLeft && FOptions.Contains(dgColLines);
  const auto dataBoundary = [&] {
    const TColor Stored = Lines->StoredDataBoundaryColor();
    if (Stored == clNone) {
      IsDraw = false;
      return;
    }
    Boundary = true;
    if (Stored != clDefault) {
      BorderColor = Stored;
      return;
    }
    const TColor H = Lines->GetDataHorzColor(), V = Lines->GetDataVertColor();
    if (Lines->DataHorzColor() == clDefault && Lines->DataVertColor() == clDefault)
      BorderColor = Dark();
    else if (V == H && V != clNone)
      BorderColor = V;
    else
      BorderColor = DarkerOfColorsEh(V, H);
  };
  const auto boundaryRules = [&] {
    if ((Vert && ACol == lastVisibleCol()) || AtContraLeft) {
      const bool TitleCondition = GridBoundaries || (!FAutoFitColWidths && Title->VertLines()) || ContraLine;
      switch (Area.VertType) {
        case vctTitleEh:
          if (TitleCondition) {
            BorderColor = darkerLine(Title->GetVertLineColor(), Title->GetHorzLineColor(), Dark());
            Boundary = true;
          }
          break;
        case vctDataEh:
          if (GridBoundaries || ContraLine) dataBoundary();
          break;
        case vctFooterEh:
          if (GridBoundaries || (!FAutoFitColWidths && Foot->HorzLines() && ACol == lastVisibleCol()) || ContraLine) {
            BorderColor = darkerLine(Foot->GetVertLineColor(), Foot->GetHorzLineColor(), Dark());
            Boundary = true;
          }
          break;
        case vctSubTitleEh:
          if (TitleCondition) {
            BorderColor = darkerLine(FSTFilter->GetVertLineColor(), FSTFilter->GetHorzLineColor(), Dark());
            Boundary = true;
          }
          break;
        default:
          if (GridBoundaries && FOptions.Contains(dgRowLines) &&
              (darker(Lines->GetDataHorzColor(), Lines->GetDataVertColor()) || !FOptions.Contains(dgColLines))) {
            BorderColor = Lines->GetDataHorzColor();
            Boundary = true;
          }
      }
    }
    if (GridBoundaries && !Vert && ARow == lastVisibleRow() && Lines->VertEmptySpaceStyle() == dessNonEh) {
      if (Indicator) {
        BorderColor = Dark();
        Boundary = true;
      } else {
        const TColor Color = Lines->GetDataBoundaryColor();
        if (Color == clNone) {
          IsDraw = false;
        } else {
          BorderColor = Color;
          Boundary = true;
        }
      }
    }
    if (Boundary) IsDraw = true;
  };
  boundaryRules();

  // merged multi-level titles draw their own vertical lines
  if (Area.VertType == vctTitleEh && !Indicator && UseMultiTitle() && Vert && !Boundary) IsDraw = false;

  // group mode: a group row is one band, a footer row keeps footer lines
  if (Area.VertType != vctDataEh || Indicator || BorderType == cbtTopEh || !FDataGrouping->IsGroupingWorksWithLevel() ||
      !DataLink()->Active())
    return;
  TGroupDataTreeNodeEh* Node = flatNode(AreaRow);
  if (!Node) return;
  const TGroupDataTreeNodeTypeEh Kind = Node->NodeType();
  if (Kind == dntDataGroupEh) {
    if (BorderType == cbtBottomEh)
      IsDraw = false;
    else if (BorderType == cbtRightEh)
      IsDraw = (ACol == lastVisibleCol() && (Lines->DataVertLines() || GridBoundaries)) ||
               (ACol == ColCount() - 1 && Lines->DataVertLines());
    return;
  }
  // the group-tree indent lies below the first shown column
  if (BorderType == cbtBottomEh && ACol == firstVisibleDataCol()) {
    IsDraw = false;
    return;
  }
  if (Kind == dntDataGroupFooterEh) {
    footerRule();
    Boundary = false;
    boundaryRules();
    if (!IsDraw)
      IsDraw = Vert ? FOptions.Contains(dgColLines) || Lines->DataVertLines() || Foot->VertLines()
                    : FOptions.Contains(dgRowLines) || Lines->DataHorzLines() || Foot->HorzLines();
    return;
  }
  if (BorderType != cbtBottomEh) return;
  TGroupDataTreeNodeEh* Next = flatNode(AreaRow + 1);
  if (!Next) {
    if (!GridBoundaries) {
      IsDraw = true;
      BorderColor = Lines->GetDataHorzColor();
    }
  } else if (Next->NodeType() == dntDataGroupEh) {
    BorderColor = Lines->GetDataHorzColor();
    IsDraw = FDataGrouping->GroupRowDefValues()->BottomLine()->Width() > 0;
  } else if (Next->NodeType() == dntDataGroupFooterEh) {
    footerRule();
    IsDraw = FOptions.Contains(dgRowLines) || Lines->DataHorzLines() || Foot->HorzLines();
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
