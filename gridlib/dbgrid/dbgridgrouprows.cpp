// The rows of a grouped data grid: its data rows are the group tree's shown
// rows (group rows, records and group footers), read through the tree, and
// this unit paints what is particular to them.
//
//   |ind|[-] Year: 2001 (4)                      one band over every column,
//   |   |   |Smith   |2001|Nature |  10          painted once per paint
//   |   |   |        |    |  sum: |  17          a group footer row
//   ^ level indent of the first visible column (FExtraFirstColumnWidth)
#include "gridlib/dbgrid/dbgridgrouprows.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/styles.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The width of one group level at 96 pixels per inch.
constexpr double GroupLevelIndentAt96 = 18.0;

// Leaves the brush solid in Color, so code that writes text over a fill has to set bsClear first.
void fillRect(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

void hLine(TCanvas* C, Integer X1, Integer X2, Integer Y, TColor Color) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y);
  C->LineTo(X2, Y);
}

void vLine(TCanvas* C, Integer X, Integer Y1, Integer Y2, TColor Color) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X, Y1);
  C->LineTo(X, Y2);
}

}  // namespace

// ---------------------------------------------------------------------------
// the rows of the tree

bool TCustomDBGridEh::IsGroupingWorks() { return FDataGrouping && FDataGrouping->IsGroupingWorks(); }

// Maps a data row to its tree node. It gives null when grouping is off or the row is outside the
// shown ones, so callers can ask for DataRow + 1 on the last row and read null as "nothing
// follows".
TGroupDataTreeNodeEh* TCustomDBGridEh::flatNode(Integer DataRow) {
  if (!IsGroupingWorks()) return nullptr;
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  if (DataRow < 0 || DataRow >= Tree->FlatVisibleCount()) return nullptr;
  return Tree->GetFlatVisibleItem(DataRow);
}

// Rounded to whole pixels, halves upward: a scale of 1.5 gives 27, a scale of 1.25 gives 22.5 and
// so 23.
Integer TCustomDBGridEh::GroupLevelIndent() { return Integer(std::lround(ScaleFactor() * GroupLevelIndentAt96)); }

void TCustomDBGridEh::UpdateExtraFirstColumnWidth() {
  Integer Width = 0;
  if (IsGroupingWorks()) {
    const Integer Levels = FDataGrouping->GetActiveGroupLevelsCount();
    // Records are indented by one step per active level when rows shift below their group row, and
    // by one step less otherwise. Two levels at 18 pixels give 36 or 18; a single level without
    // the shift gives 0.
    if (Levels > 0) Width = (FDataGrouping->ShiftFolldataGroupRow() ? Levels : Levels - 1) * GroupLevelIndent();
  }
  FExtraFirstColumnWidth = Width;
}

// Returns 0 for records, for nodes lacking their level or footer, and before the window exists, as
// the canvas is needed for measuring.
Integer TCustomDBGridEh::CalcGroupNodeRowHeight(TGroupDataTreeNodeEh* Node) {
  if (!HandleAllocated() || !Node) return 0;
  switch (Node->NodeType()) {
    case dntDataGroupEh:
      return Node->DataGroupLevel() ? groupRowHeight(Node) : 0;
    case dntDataGroupFooterEh:
      // With LineOnLines false, a height set through the footer's RowLines or RowHeight comes back
      // without the grid line; UpdateGroupFooterRowHeights asks for it with the line.
      return Node->DataGroupFooter() ? groupFooterHeight(Node->DataGroupFooter(), /*LineOnLines=*/false) : 0;
    default:
      return 0;
  }
}

// The height comes from the level's font, which stays on the canvas and is also what the handler
// receives below.
Integer TCustomDBGridEh::groupRowHeight(TGroupDataTreeNodeEh* Node) {
  TGridDataGroupLevelEh* Level = Node->DataGroupLevel();
  TCanvas* C = Canvas();
  C->Font()->Assign(Level->Font());
  const Integer TextHeight = C->TextHeight(QStringLiteral("Wg"));
  // Neither lines nor a height set means automatic: one text line, a small margin and the grid
  // line. A text height of 15 in a grid that is not flat, with a line of 1, gives 15 + 3 + 1 = 19.
  // The handler is not asked in this case.
  if (Level->RowHeight() == 0 && Level->RowLines() == 0) {
    const bool Line = FOptions.Contains(dgRowLines) || GridLineParams()->DataHorzLines();
    return TextHeight + (Flat() ? 1 : 3) + (Line ? GridLineWidth() : 0);
  }
  // RowLines counts text lines and RowHeight adds pixels: 2 lines of 15 plus 4 give 34. With
  // RowLines 0, RowHeight alone is the height.
  const Integer Height = (Level->RowLines() > 0 ? TextHeight * Level->RowLines() : 0) + Level->RowHeight();
  if (!OnDataGroupGetRowParams) return Height;
  // the handler may read the group's record and give the row an image
  IMemTableEh* Table = IntMemTable();
  const Integer ViewNo = Node->DataSetRecordViewNo();
  // The table can be read at a record only if the node has a view number within the readable rows.
  // Enter remembers the answer, because a leave without an enter would break the pairing.
  const bool Enter = Table && ViewNo >= 0 && ViewNo < Table->InstantReadRowCount();
  if (Enter) Table->InstantReadEnter(ViewNo);
  // The guard leaves the record even if the handler throws.
  const TScopeExit Leave([Table, Enter] {
    if (Enter) Table->InstantReadLeave();
  });
  // Painting uses this same parameter object, so the fields are given fresh values before the
  // handler sees them; an image left from another row would otherwise raise this one.
  TGroupRowParamsEh* P = FGroupRowParams;
  P->Color = 0;
  P->ImageList = nullptr;
  P->ImageIndex = 0;
  P->GroupRowText = Level->GetGroupRowText(Node);
  P->Font = C->Font();
  P->State = TGridDrawState();
  OnDataGroupGetRowParams(this, Node, P);
  // Of the handler's answers just the image matters here: a list 24 high raises a row of 19 to 26.
  return P->ImageList ? std::max(Height, P->ImageList->Height() + 2) : Height;
}

// Each column item has its own font, so the tallest one decides. A footer without items gives 0.
Integer TCustomDBGridEh::groupFooterHeight(TGridDataGroupFooterEh* Footer, bool LineOnLines) {
  TCanvas* C = Canvas();
  TGridDataGroupFooterColumnItemsEh* Items = Footer->ColumnItems();
  const Integer Lines = FFooterParams->RowLines();
  const Integer Extra = FFooterParams->RowHeight();
  const Integer RowLine = FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
  Integer Result = 0;
  for (Integer I = 0; I < Items->Count(); ++I) {
    C->Font()->Assign(Items->GetItem(I)->Font());
    const Integer TextHeight = C->TextHeight(QStringLiteral("Wg"));
    // With 1 line, 2 extra pixels, text of 15 and a grid line of 1, the result is 18 with
    // LineOnLines and 17 without. When neither lines nor extra are set, the grid line counts
    // whatever the flag says.
    const Integer Height = Lines != 0 || Extra != 0 ? TextHeight * Lines + Extra + (LineOnLines ? RowLine : 0)
                                                    : TextHeight + (Flat() ? 1 : 3) + RowLine;
    Result = std::max(Result, Height);
  }
  return Result;
}

void TCustomDBGridEh::UpdateGroupFooterRowHeights() {
  if (!HandleAllocated() || !FDataGrouping) return;
  TGridDataGroupFootersEh* Footers = FDataGrouping->Footers();
  for (Integer I = 0; I < Footers->VisibleItemsCount(); ++I) {
    TGridDataGroupFooterEh* Footer = Footers->GetVisibleFooter(I);
    // At least 1, so that a footer without items does not get a height of zero.
    Footer->SetAutoCalcHeight(std::max(1, groupFooterHeight(Footer, /*LineOnLines=*/true)));
  }
}

// ---------------------------------------------------------------------------
// colours and parameters

bool TCustomDBGridEh::groupBottomLineDrawn() {
  TGridGroupLinePenEh* Pen = FDataGrouping->GroupRowDefValues()->BottomLine();
  // A pen colour other than the default asks for the line by itself, even when the grid's row
  // lines are off.
  return GridLineParams()->DataHorzLines() || FOptions.Contains(dgRowLines) || Pen->Color() != clDefault;
}

TColor TCustomDBGridEh::groupLineColor() {
  const TColor Color = FDataGrouping->GroupRowDefValues()->BottomLine()->Color();
  // clDefault stands for the grid's bright line colour and is replaced before the style maps it.
  return GetStyledSystemColorEh(Color == clDefault ? GridLineParams()->GetBrightColor() : Color);
}

TColor TCustomDBGridEh::activeLevelColor(Integer Index) {
  // An index without an active level gets the grid's own colour, so the loops over the indent
  // stripes need no check of their own.
  if (Index < 0 || Index >= FDataGrouping->GetActiveGroupLevelsCount()) return GetStyledSystemColorEh(Color());
  return GetStyledSystemColorEh(FDataGrouping->GetActiveGroupLevels(Index)->Color());
}

// Decides whether a cell in a group row looks selected and changes AColor and AFont in place when
// it does. State is a copy, so the gdSelected added here does not reach the caller. The callers
// use the result to decide on the themed selection.
bool TCustomDBGridEh::HighlightGroupDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                                  TGridDrawState State, TColor& AColor, TFont* AFont) {
  bool HasFocus = Focused() && FOptionsEh.Contains(dghHighlightFocus);
  // DataRow counts from the first data row, while Row() also counts the rows above it;
  // TopDataOffset bridges the two.
  const bool CurRow = DataRow + TopDataOffset() == Row();
  if (CurRow) {
    // The current row counts as selected and focused in any column, because the group row is a
    // single band. Without this, the cell that happens to paint the band would decide its look.
    HasFocus = true;
    State.Include(gdSelected);
  }
  if (!(State.Contains(gdSelected) || CurRow) || !(HasFocus || FOptions.Contains(dgAlwaysShowSelection)) ||
      UpdateLock() != 0)
    return false;
  const bool Highlighted = IsCellSelectionHighlighted(DataCol + FIndicatorOffset, DataRow + TopDataOffset(), State);
  TDBGridEhStyle* Style = FStyle;
  if (IsFocusInsideGrid()) {
    // Where IsCellSelectionHighlighted holds, the group row painters put the themed selection over
    // the fill, so the background keeps its colour.
    if (!Highlighted) AColor = Style ? Style->GetSelectionColor() : TColor(clHighlight);
    if (!Highlighted || IsCustomStyleActiveEh())
      AFont->SetColor(Style ? Style->GetSelectionFontColor() : TColor(clHighlightText));
  } else if (!CurRow) {
    // A selected row that is not current, in a grid without focus, changes its background and
    // keeps its font.
    AColor = clBtnFace;
  } else {
    AColor = Style ? Style->GetSelectionInactiveColor() : TColor(clBtnShadow);
    AFont->SetColor(Style ? Style->GetSelectionFontColor() : TColor(clHighlightText));
  }
  return true;
}

// Builds the row's look in layers: the level's colour and font, the style's colours, the selection
// and last the handler, which can therefore override the selection too. The level's font stays on
// the canvas for the measuring that follows in drawGroupRowBand.
void TCustomDBGridEh::FillDataGroupRowParams(TGroupDataTreeNodeEh* Node, TGridDrawState State, Integer DataCol,
                                             Integer DataRow, TGroupRowParamsEh* Params) {
  TGridDataGroupLevelEh* Level = Node->DataGroupLevel();
  const String Text = Level ? Level->GetGroupRowText(Node) : Node->DisplayValue();
  TCanvas* C = Canvas();
  if (Level) C->Font()->Assign(Level->Font());
  TColor Color = Level ? Level->Color() : this->Color();
  if (IsCustomStyleActiveEh()) {
    if (Color == clWindow) Color = GetStyledSystemColorEh(clWindow);
    if (C->Font()->Color() == clWindowText) C->Font()->SetColor(GetStyledSystemColorEh(clWindowText));
  }
  Params->Highlighted = HighlightGroupDataCellColor(DataCol, DataRow, Text, State, Color, C->Font());
  Params->Color = Color;
  Params->ImageList = nullptr;
  Params->ImageIndex = 0;
  Params->GroupRowText = Text;
  Params->Font = C->Font();
  Params->State = State;
  if (OnDataGroupGetRowParams) OnDataGroupGetRowParams(this, Node, Params);
  // Mapped again at the end, as the handler may have put in a system colour.
  Params->Color = GetStyledSystemColorEh(Params->Color);
}

// Footer rows are painted cell by cell, so the selection is worked out for this column and not for
// the whole row. Value and text are ready before the handler runs, and it may replace either.
void TCustomDBGridEh::FillDataGroupFooterParams(TGroupDataTreeNodeEh* Node, TColumnEh* Column,
                                                TGridDataGroupFooterColumnItemEh* FooterColumnItem,
                                                TGridDrawState State, Integer DataCol, Integer DataRow,
                                                TGroupFooterParamsEh* Params) {
  TCanvas* C = Canvas();
  Params->Value = FooterColumnItem->AggrValue(Node);
  Params->Text = FooterColumnItem->ConvertToDisplayText(Params->Value);
  C->Font()->Assign(FooterColumnItem->Font());
  TColor Color = FooterColumnItem->Color();
  HighlightDataCellColor(DataCol, DataRow, Params->Text, State, Color, C->Font());
  Params->Color = Color;
  Params->Font = C->Font();
  Params->State = State;
  if (OnDataGroupGetFooterParams) OnDataGroupGetFooterParams(this, Node, FooterColumnItem, Params);
  Params->Color = GetStyledSystemColorEh(Params->Color);
  Params->DisplayFormat = FooterColumnItem->DisplayFormat();
}

void TCustomDBGridEh::DrawThemedSelection(Integer ACol, Integer ARow, Integer, Integer, TColumnEh*, TRect& ARect,
                                          TGridDrawState State, bool RowSelect) {
  TCanvas* C = Canvas();
  TThemedElementDetails Details;
  GetThemedCellDetails(Details, SelectionDrawParams()->GetActualSelectionStyle(), State);
  // row-select cells overlap their neighbours so the bar reads as one
  constexpr Integer Overlap = 10;
  TRect Element = ARect;
  if (RowSelect) {
    // The element is drawn larger but clipped to the cell. A middle cell at 100..180 gets an
    // element at 90..190, whose end borders fall outside; the first data column and the last
    // column keep their outer ends.
    if (ACol > FIndicatorOffset) Element.Left -= Overlap;
    if (ACol < ColCount() - 1) Element.Right += Overlap;
  }
  StyleServices()->DrawElement(C->Handle(), Details, Element, &ARect);
  if (IsCustomStyleActiveEh()) RefreshCanvasTools();
}

// ---------------------------------------------------------------------------
// group rows

void TCustomDBGridEh::DrawGroupDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                        const TRect& ARect, TGridDrawState State, TCellAreaTypeEh) {
  DrawDataGroupRow(ACol, ARow, AreaCol, AreaRow, ARect, State);
}

// Runs for each cell of a group row, but the first one paints the whole band and enters the node
// in FDrawnGroupList. That list has to be emptied before the next paint, or the row would not be
// drawn again.
void TCustomDBGridEh::DrawDataGroupRow(Integer ACol, Integer ARow, Integer, Integer DataRow, const TRect& ARect,
                                       TGridDrawState State) {
  TGroupDataTreeNodeEh* Node = flatNode(DataRow);
  if (!Node) return;
  // Cells past the last column lie outside the band, so they are handled before the list is
  // consulted.
  if (ACol >= ColCount()) {
    drawGroupRowContraCell(Node, DataRow, ARect, State);
    return;
  }
  // one band over every column: the other cells of the row return at once
  if (std::find(FDrawnGroupList.begin(), FDrawnGroupList.end(), Node) != FDrawnGroupList.end()) return;
  TGridAxisDataEh* Axis = HorzAxis();
  const Integer FixedBoundary = Axis->FixedBoundary();
  // When data columns are frozen, the band starts at the first of them; otherwise it starts where
  // the scrolling part does.
  const Integer FrozenLeft =
      FIndicatorOffset < FixedColCount() ? CalcCellRect(FIndicatorOffset, ARow).Left : FixedBoundary;
  // The band in unscrolled coordinates: the frozen columns plus the full length of the scrolling
  // ones, however little of it can be seen.
  const TRect Band(FrozenLeft, ARect.Top, FixedBoundary + Integer(Axis->RolLen()), ARect.Bottom);
  TCanvas* C = Canvas();
  // The band is drawn up to twice, each time clipped to its part. With frozen columns from 40, a
  // boundary at 100, a scrolling length of 600 and a scroll of 30, the band is 40..700; the first
  // pass shows 40..100 of it, the second draws it at 10..670 and shows what lies from 100 on.
  if (FrozenLeft < FixedBoundary) {
    const gdi::HRGN Saved = SelectClipRectangle(C, TRect(FrozenLeft, ARect.Top, FixedBoundary, ARect.Bottom));
    drawGroupRowBand(Node, ARow, DataRow, Band, State);
    RestoreClipRectangle(C, Saved);
  }
  TRect Scrolled = Band;
  OffsetRect(Scrolled, -Integer(Axis->RolStartVisPos()), 0);
  const gdi::HRGN Saved =
      SelectClipRectangle(C, TRect(FixedBoundary, ARect.Top, Integer(Axis->RolInClientBoundary()), ARect.Bottom));
  drawGroupRowBand(Node, ARow, DataRow, Scrolled, State);
  RestoreClipRectangle(C, Saved);
  FDrawnGroupList.push_back(Node);
}

// Works from left to right and from back to front: stripes of the outer levels, the sign's box,
// the text area with image and footers, the selection, the text, then the bottom line and the
// focus frame. Band is a copy whose left edge moves past the stripes.
void TCustomDBGridEh::drawGroupRowBand(TGroupDataTreeNodeEh* Node, Integer ARow, Integer DataRow, TRect Band,
                                       TGridDrawState State) {
  TCanvas* C = Canvas();
  const Integer Indent = GroupLevelIndent();
  const Integer Level = Node->Level();
  const bool BottomLine = groupBottomLineDrawn();
  TGridGroupLinePenEh* Pen = FDataGrouping->GroupRowDefValues()->BottomLine();
  const TColor LineColor = groupLineColor();
  // Just the row is compared, since the band stands for every column.
  if (IsActiveControl() && ARow == Row()) State.Include(gdFocused);
  // the indent of the levels above, one stripe in each level's colour
  if (Level > 1) {
    const Integer IndentEnd = Band.Left + (Level - 1) * Indent;
    const bool Lines = FOptions.Contains(dgRowLines) || (Pen->Color() != clDefault && Pen->Width() != 0);
    // Goes from the innermost stripe outward. For Level 3, an indent of 18 and a band at 0,
    // IndentEnd is 36: J = 0 fills 18..36 in the colour of active level 1, and J = 1 fills 0..18
    // in that of level 0.
    for (Integer J = 0; J <= Level - 2; ++J) {
      const Integer X = IndentEnd - J * Indent;
      fillRect(C, TRect(X - Indent, Band.Top, X, Band.Bottom), activeLevelColor(Level - J - 2));
      if (Lines) vLine(C, X - 1, Band.Top, Band.Bottom, GetStyledSystemColorEh(GridLineParams()->GetDataVertColor()));
    }
    Band.Left = IndentEnd;
  }
  FillDataGroupRowParams(Node, State, 0, DataRow, FGroupRowParams);
  // P stays valid to the end of the method: the in-row footers drawn in between fill
  // FGroupFooterParams, a separate object.
  const TGroupRowParamsEh& P = *FGroupRowParams;
  TGridDataGroupLevelEh* GroupLevel = Node->DataGroupLevel();
  const Integer DX = 2;
  Integer DY = Flat() ? 1 : 2;
  TTextLayout Layout = tlTop;
  const bool ShowsImage = P.ImageList && P.ImageIndex >= 0;
  // A row with a height of its own sets its text at the bottom with twice the margin, 4 instead of
  // 2 or 2 instead of 1 when flat. An image keeps the text at the top.
  if (GroupLevel && (GroupLevel->RowHeight() != 0 || GroupLevel->RowLines() != 0) && !ShowsImage) {
    Layout = tlBottom;
    DY *= 2;
  }
  // The line's width is taken off both boxes here, so fills and selection leave the bottom line
  // free. It is 0 when no line is drawn.
  const Integer LineWidth = BottomLine ? Pen->Width() : 0;
  TRect SignBox(Band.Left, Band.Top, Band.Left + Indent, Band.Bottom - LineWidth);
  TRect TextRect(SignBox.Right, Band.Top, Band.Right, Band.Bottom - LineWidth);

  fillRect(C, SignBox, P.Color);
  TTreeSignPainterDrawArgsEh Args;
  Args.BaseControl = this;
  Args.Canvas = C;
  Args.Rect = SignBox;
  // Shrinks the sign's area to the last text line, so the sign stands beside the text: a bottom of
  // 40, text of 15 and a margin of 4 put the top at 21. The row's font must still be on the canvas
  // here.
  if (Layout == tlBottom) Args.Rect.Top = std::max(Args.Rect.Top, SignBox.Bottom - C->TextHeight(QStringLiteral("Wg")) - DY);
  Args.TreeElement = Node->Expanded() ? tehMinus : tehPlus;
  Args.ScaleX = Args.ScaleY = ScaleFactor();
  Args.RightToLeft = UseRightToLeftAlignment();
  Args.GlyphStyle = TreeViewParams()->GetActualGlyphStyle();
  Args.Coloured = true;
  TreeViewParams()->TreeSignPainter()->Draw(&Args);
  if (BottomLine) {
    // Below an expanded group with shifted rows, the strip under the sign takes the level's
    // colour, so it runs on without a break into the stripe beside the rows that follow.
    const bool JoinsBelow = Node->Expanded() && FDataGrouping->ShiftFolldataGroupRow();
    fillRect(C, TRect(SignBox.Left, SignBox.Bottom, SignBox.Right, Band.Bottom),
             JoinsBelow && GroupLevel ? GetStyledSystemColorEh(GroupLevel->Color()) : LineColor);
  }

  // the in-row footers take their own fonts: the row's comes back for its text
  const std::unique_ptr<TFont> RowFont(new TFont());
  RowFont->Assign(C->Font());
  // Where the grid has drawn a background and the row has the grid's plain colour, the fill is
  // left out so that the background shows through.
  if (!(BackgroundDrawn() && P.Color == GetStyledSystemColorEh(Color()))) fillRect(C, TextRect, P.Color);
  const bool InRowFooters = GroupLevel && GroupLevel->FooterInGroupRow() && GroupLevel->VisibleFootersCount() > 0;
  // The footers are drawn in two passes: their fills now and their texts after the selection,
  // which would otherwise cover the texts.
  if (InRowFooters) drawInRowFooters(Node, DataRow, TextRect, State, /*Texts=*/false);
  // Kept before an image moves TextRect.Left, so that the bottom line still starts next to the
  // sign's box.
  const Integer LineLeft = TextRect.Left - 1;
  if (ShowsImage) {
    const TRect ImageCell(TextRect.Left, TextRect.Top, TextRect.Left + P.ImageList->Width() + 4, TextRect.Bottom);
    fillRect(C, ImageCell, P.Color);
    const gdi::HRGN Saved = SelectClipRectangle(C, ImageCell);
    // The image's cell is 4 pixels wider than the image, which leaves 2 on either side.
    P.ImageList->Draw(C, ImageCell.Left + (ImageCell.Width() - P.ImageList->Width()) / 2,
                      ImageCell.Top + (ImageCell.Height() - P.ImageList->Height()) / 2, P.ImageIndex, true);
    RestoreClipRectangle(C, Saved);
    TextRect.Left = ImageCell.Right;
  }
  if (P.Highlighted && IsCellSelectionHighlighted(FIndicatorOffset, ARow, State))
    DrawThemedSelection(FIndicatorOffset, ARow, 0, DataRow, nullptr, TextRect, State, /*RowSelect=*/false);
  if (InRowFooters) drawInRowFooters(Node, DataRow, TextRect, State, /*Texts=*/true);
  C->Font()->Assign(RowFont.get());
  C->Brush()->SetStyle(bsClear);
  DrawTextInRectEh(C, TextRect, /*FillRect=*/false, DX, DY, P.GroupRowText, taLeftJustify, Layout,
                   /*WordWrap=*/false, /*EndEllipsis=*/false, 0, 0, UseRightToLeftAlignment(), /*SingleLine=*/true);
  C->Brush()->SetStyle(bsSolid);
  if (BottomLine) fillRect(C, TRect(LineLeft, Band.Bottom - LineWidth, Band.Right, Band.Bottom), LineColor);
  if (State.Contains(gdFocused) && IsActiveControl() && !ComponentState().Contains(csDesigning) &&
      UpdateLock() == 0 && SelectionDrawParams()->DrawFocusFrame()) {
    C->Brush()->SetColor(clBlack);
    // The frame covers sign, image and text, but not the indent stripes or the bottom line.
    DrawFocusFrame(C, TRect(SignBox.Left, SignBox.Top, TextRect.Right, TextRect.Bottom), nullptr);
  }
}

// Shows the node's first footer inside the group row itself. It runs once with Texts false for the
// fills and once with Texts true for the texts, and each run works out the parameters anew.
void TCustomDBGridEh::drawInRowFooters(TGroupDataTreeNodeEh* Node, Integer DataRow, const TRect& TextRect,
                                       TGridDrawState State, bool Texts) {
  if (Node->FooterItemCount() == 0) return;
  TGroupDataTreeNodeEh* FooterNode = Node->GetFooterItem(0);
  TGridDataGroupFooterEh* Footer = FooterNode->DataGroupFooter();
  if (!Footer) return;
  TCanvas* C = Canvas();
  TGridDataGroupFooterColumnItemsEh* Items = Footer->ColumnItems();
  // columns sit where they sit below: the band's left is the grid's first
  // data column less the level indent already passed
  Integer X = TextRect.Left - GroupLevelIndent() - (Node->Level() - 1) * GroupLevelIndent();
  // Items belong to columns by position, so the loop ends with the shorter list. At Level 2 with
  // an indent of 18, a text area starting at 36 gives X = 36 - 18 - 18 = 0 for the first column.
  for (Integer I = 0; I < Columns()->Count() && I < Items->Count(); ++I) {
    TColumnEh* Column = Columns()->Items(I);
    const Integer Width = ColumnWidthToGridColWidth(Column, Column->Width());
    // A column partly under the indent and the sign is cut at the text area. One wholly under it,
    // such as 0..30 with the text at 36, becomes empty and is skipped below.
    const TRect Cell(std::max(X, TextRect.Left), TextRect.Top, X + Width, TextRect.Bottom);
    // Advanced before any skip, so that a column without a footer still takes its width.
    X += Width;
    TGridDataGroupFooterColumnItemEh* Item = Items->GetItem(I);
    // A column without an aggregate paints nothing, so the group row's own text can run across it.
    if (Item->ValueType() == gfvNonEh || Cell.IsEmpty()) continue;
    const Variant Value = Item->AggrValue(FooterNode);
    C->Font()->Assign(Item->Font());
    TColor Color = Item->Color();
    FGroupFooterParams->Text = Item->ConvertToDisplayText(Value);
    HighlightGroupDataCellColor(0, DataRow, FGroupFooterParams->Text, State, Color, C->Font());
    FGroupFooterParams->Color = Color;
    FGroupFooterParams->Font = C->Font();
    FGroupFooterParams->State = State;
    FGroupFooterParams->Value = Value;
    // Called in both passes: the colour takes effect in the first, the text in the second, so a
    // handler should answer alike both times.
    if (OnDataGroupGetFooterParams) OnDataGroupGetFooterParams(this, FooterNode, Item, FGroupFooterParams);
    if (!Texts) {
      fillRect(C, Cell, GetStyledSystemColorEh(FGroupFooterParams->Color));
      continue;
    }
    C->Brush()->SetStyle(bsClear);
    DrawTextInRectEh(C, Cell, /*FillRect=*/false, 2, 2, FGroupFooterParams->Text, Item->Alignment(), tlTop,
                     /*WordWrap=*/false, Column->EndEllipsis(), 0, 0, UseRightToLeftAlignment(), true);
    C->Brush()->SetStyle(bsSolid);
  }
}

// Continues the row's look past the last column: colour, selection and bottom line, without sign
// or text.
void TCustomDBGridEh::drawGroupRowContraCell(TGroupDataTreeNodeEh* Node, Integer DataRow, const TRect& ARect,
                                             TGridDrawState State) {
  TCanvas* C = Canvas();
  TGridDataGroupLevelEh* Level = Node->DataGroupLevel();
  if (Level) C->Font()->Assign(Level->Font());
  TColor Color = GetStyledSystemColorEh(Level ? Level->Color() : this->Color());
  if (IsActiveControl() && DataRow + TopDataOffset() == Row()) State.Include(gdFocused);
  const String Text = Level ? Level->GetGroupRowText(Node) : String();
  const bool Highlighted = HighlightGroupDataCellColor(0, DataRow, Text, State, Color, C->Font());
  TRect R = ARect;
  const bool BottomLine = groupBottomLineDrawn();
  const Integer LineWidth = BottomLine ? FDataGrouping->GroupRowDefValues()->BottomLine()->Width() : 0;
  R.Bottom -= LineWidth;
  fillRect(C, R, Color);
  // The first data column stands for the whole row in the selection test, as it does in
  // drawGroupRowBand.
  if (Highlighted && IsCellSelectionHighlighted(FIndicatorOffset, DataRow + TopDataOffset(), State))
    DrawThemedSelection(FIndicatorOffset, DataRow + TopDataOffset(), 0, DataRow, nullptr, R, State, false);
  if (BottomLine) fillRect(C, TRect(ARect.Left, R.Bottom, ARect.Right, ARect.Bottom), groupLineColor());
}

// ---------------------------------------------------------------------------
// indents of records and footers

bool GroupIndentHasBottomLine(TCustomDBGridEh* Grid, Integer DataRow, bool DrawBottomLine) {
  // With horizontal data lines on, the caller's wish decides. Otherwise the row after this one
  // does.
  if (Grid->GridLineParams()->DataHorzLines()) return DrawBottomLine;
  TGridGroupDataTreeEh* Tree = Grid->DataGrouping()->GroupDataTree();
  // The last shown row closes every group, so its line is drawn.
  if (DataRow + 1 >= Tree->FlatVisibleCount()) return true;
  // Within a group the indent runs down unbroken. Before another group row it is closed if that
  // row's line has a width.
  if (Tree->GetFlatVisibleItem(DataRow + 1)->NodeType() != dntDataGroupEh) return false;
  return Grid->DataGrouping()->GroupRowDefValues()->BottomLine()->Width() > 0;
}

// The indent of a record's first cell.  The record is the row being read;
// the open detail panel's part of the current row is painted outside any
// read, so there the current row stands for it.
void TCustomDBGridEh::DrawGroupRow(Integer Level, TGridDrawState State, const TRect& ARect, bool,
                                   bool DrawBottomLine) {
  if (!IsGroupingWorks()) return;
  TGroupDataTreeNodeEh* Node = InstantReadCurDataNode();
  const Integer DataRow =
      Node ? FDataGrouping->GroupDataTree()->IndexOfVisibleNode(Node) : Row() - TopDataOffset();
  const Integer DataCol = firstVisibleColumn();
  TRect R = ARect;
  DrawDataGroupIndent(DataCol + FIndicatorOffset, DataRow + TopDataOffset(), DataCol, DataRow, Level, State, R,
                      DrawBottomLine);
}

// Paints the stripes of the outer groups beside a record and takes the bottom line's pixel off
// ARect, so the caller's rectangle comes back one shorter when there is a line.
void TCustomDBGridEh::DrawDataGroupIndent(Integer, Integer, Integer, Integer DataRow, Integer Level,
                                          TGridDrawState, TRect& ARect, bool DrawBottomLine) {
  TCanvas* C = Canvas();
  const Integer Indent = GroupLevelIndent();
  fillRect(C, TRect(ARect.Left, ARect.Top, ARect.Left + FExtraFirstColumnWidth, ARect.Bottom),
           GetStyledSystemColorEh(Color()));
  TGroupDataTreeNodeEh* Next = flatNode(DataRow + 1);
  TDBGridLineParamsEh* Lines = GridLineParams();
  const TColor HorzColor = GetStyledSystemColorEh(Lines->GetDataHorzColor());
  const bool Bottom = GroupIndentHasBottomLine(this, DataRow, DrawBottomLine);
  if (Bottom) hLine(C, ARect.Left + FExtraFirstColumnWidth - 1, ARect.Right, ARect.Bottom - 1, HorzColor);
  Integer W = FExtraFirstColumnWidth;
  Integer S = 0;
  // Without the shift, FExtraFirstColumnWidth is one step short and the innermost level has no
  // stripe. W gets the step back and T starts at 1, which keeps positions and colours in line.
  // With Level 3 and an indent of 18, shifted rows have stripes at 18..36 and 0..18, the others
  // just 0..18.
  if (!FDataGrouping->ShiftFolldataGroupRow()) {
    W += Indent;
    S = 1;
  }
  const bool LinesOn = FOptions.Contains(dgRowLines) || Lines->DataHorzLines();
  // With no row following, the level 0 is below that of each stripe, so all of them are closed.
  const Integer NextLevel = Next ? Next->Level() : 0;
  for (Integer T = S; T <= Level - 2; ++T) {
    const Integer X = ARect.Left + W - T * Indent;
    // Stops one pixel short of X, where the vertical line goes.
    fillRect(C, TRect(X - Indent, ARect.Top, X - 1, ARect.Bottom), activeLevelColor(Level - T - 2));
    if (!LinesOn) continue;
    vLine(C, X - 1, ARect.Top, ARect.Bottom, GetStyledSystemColorEh(Lines->GetDataVertColor()));
    // A stripe is closed where its group ends. If a record of Level 3 is followed by a group row
    // of level 2, T = 0 gives 2 < 3 and a line, while T = 1 gives 3 < 3 and the outer stripe runs
    // on.
    if (FOptions.Contains(dgRowLines) && NextLevel + T < Level && Bottom)
      hLine(C, X - Indent, X, ARect.Bottom - 1, HorzColor);
  }
  if (Bottom) --ARect.Bottom;
}

// The footer row's counterpart of DrawDataGroupIndent. Its width follows from the footer's own
// level and not from FExtraFirstColumnWidth.
void TCustomDBGridEh::DrawDataGroupFooterIndent(Integer, Integer DataRow, Integer Level, TGridDrawState,
                                                TRect& ARect) {
  TCanvas* C = Canvas();
  const Integer Indent = GroupLevelIndent();
  const bool Shift = FDataGrouping->ShiftFolldataGroupRow();
  // Level 3 has two stripes with the shift and one without; the outermost footers would go below
  // zero and are held at 0. DrawGroupFooterCell moves its cell by the same count, so the two have
  // to change together.
  const Integer Stripes = std::max(Shift ? Level - 1 : Level - 2, 0);
  const Integer W = Stripes * Indent;
  fillRect(C, TRect(ARect.Left, ARect.Top, ARect.Left + W, ARect.Bottom), GetStyledSystemColorEh(Color()));
  TDBGridLineParamsEh* Lines = GridLineParams();
  const bool LinesOn = FOptions.Contains(dgRowLines) || Lines->DataHorzLines() || FooterParams()->HorzLines();
  const TColor Bright = GetStyledSystemColorEh(Lines->GetBrightColor());
  TColor PenColor = GetStyledSystemColorEh(FooterParams()->GetHorzLineColor());
  if (LinesOn) hLine(C, ARect.Left + W - 1, ARect.Right, ARect.Bottom - 1, PenColor);
  TGroupDataTreeNodeEh* Next = flatNode(DataRow + 1);
  Integer NextLevel = Next ? Next->Level() : 0;
  // Without the shift the innermost stripe is missing, so T = 0 already stands for the next level
  // out. Raising NextLevel by one makes up for that in the comparison below; a following footer
  // row is taken as it is.
  if (Next && Next->NodeType() != dntDataGroupFooterEh && !Shift) ++NextLevel;
  for (Integer T = 0; T < Stripes; ++T) {
    const Integer X = ARect.Left + W - T * Indent;
    fillRect(C, TRect(X - Indent, ARect.Top, X - 1, ARect.Bottom), activeLevelColor(Level - T - 2));
    if (LinesOn) {
      vLine(C, X - 1, ARect.Top, ARect.Bottom, PenColor);
      if (NextLevel + T < Level) hLine(C, X - 2, X - 2 - Indent, ARect.Bottom - 1, PenColor);
    }
    // The innermost stripe has its lines in the footer's line colour, those further out in the
    // bright one.
    PenColor = Bright;
  }
}

// ---------------------------------------------------------------------------
// group footer cells

void TCustomDBGridEh::DrawGroupFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                          const TRect& ARect, TGridDrawState State, TCellAreaTypeEh) {
  TGroupDataTreeNodeEh* Node = flatNode(AreaRow);
  TCanvas* C = Canvas();
  // Rows without a node and cells past the last column are just filled, which keeps old pixels
  // from staying behind.
  if (!Node || AreaCol >= Columns()->Count()) {
    fillRect(C, ARect, GetStyledSystemColorEh(Color()));
    return;
  }
  // Unlike a group row, a footer row has separate cells, so the column has to match as well.
  if (IsActiveControl() && ACol == Col() && ARow == Row()) State.Include(gdFocused);
  TRect R = ARect;
  // The indent takes its room from the first visible column alone. With the row panel active no
  // indent is drawn here.
  if (AreaCol == firstVisibleColumn() && !FGridRowPanel->Active()) {
    const Integer Level = Node->Level();
    DrawDataGroupFooterIndent(AreaCol, AreaRow, Level, State, R);
    const Integer Levels = FDataGrouping->ShiftFolldataGroupRow() ? Level - 1 : Level - 2;
    // Has to equal the width painted by DrawDataGroupFooterIndent: at Level 3 with the shift and
    // an indent of 18 the cell starts 36 further right.
    R.Left += GroupLevelIndent() * std::max(Levels, 0);
  }
  // The same condition as for the lines in DrawDataGroupFooterIndent: the cell gives up its last
  // pixel row, so the fill below does not cover the line.
  if (FOptions.Contains(dgRowLines) || GridLineParams()->DataHorzLines() || FooterParams()->HorzLines()) --R.Bottom;
  TGridDataGroupFooterEh* Footer = Node->DataGroupFooter();
  TColumnEh* Column = Columns()->Items(AreaCol);
  TGridDataGroupFooterColumnItemsEh* Items = Footer ? Footer->ColumnItems() : nullptr;
  // A column without a footer item still gets the default footer colour, so the row reads as one
  // piece.
  if (!Items || AreaCol >= Items->Count()) {
    fillRect(C, R, GetStyledSystemColorEh(FDataGrouping->GetDefaultFooterColor()));
    return;
  }
  TGridDataGroupFooterColumnItemEh* Item = Items->GetItem(AreaCol);
  // FGroupFooterParams is shared by all footer cells and the in-row footers, so its content holds
  // just until the next of them is filled.
  FillDataGroupFooterParams(Node, Column, Item, State, AreaCol, AreaRow, FGroupFooterParams);
  bool Filled = false;
  if (State.Contains(gdCurrent) && IsCellSelectionHighlighted(ACol, ARow, State)) {
    // The colour goes under the themed selection first, as a themed element may be partly
    // transparent.
    fillRect(C, R, FGroupFooterParams->Color);
    DrawThemedSelection(ACol, ARow, AreaCol, AreaRow, Column, R, State, FOptions.Contains(dgRowSelect));
    Filled = true;
  }
  // Set again from the parameters, because the handler may have chosen another font and the themed
  // selection may have renewed the canvas's tools.
  C->Font()->Assign(FGroupFooterParams->Font);
  if (!Filled) fillRect(C, R, FGroupFooterParams->Color);
  // With a clear brush the text does not paint a background over the fill or the selection. The
  // brush is set back to solid for the cells that follow.
  C->Brush()->SetStyle(bsClear);
  DrawTextInRectEh(C, R, /*FillRect=*/false, 2, 2, FGroupFooterParams->Text, Item->Alignment(), Column->Layout(),
                   /*WordWrap=*/false, Column->EndEllipsis(), 0, 0, UseRightToLeftAlignment(), true);
  C->Brush()->SetStyle(bsSolid);
}
