// The data grid's fixed cells: the indicator column (state glyphs, row
// check boxes, record numbers, the record count and the title's drop-down
// sign), the title cells with their super-titles, sort markers and filter
// buttons, and the footer cells.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/cellbuttonpaint.h"
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/imageresources.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridresimages.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/grid/gridparts.h"
#include "platform/db/dataset.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/metrics.h"

#include <algorithm>
#include <iterator>

using namespace gdi;

namespace {

// The indicator's glyph area: 11 pixels, 2 fewer with record numbers beside
// it (the glyph then sits at its right edge instead of its centre).
constexpr Integer IndicatorGlyphAreaWidth = 11;
constexpr Integer RecNoGlyphAreaShrink = 2;
// The state glyph kinds the indicator passes to DrawIndicatorStateGlyph.
constexpr Byte GlyphCurrent = 0;
// The kinds are positions in ClassicGlyphImages, so a new kind needs an entry there and a higher
// limit in DrawIndicatorStateGlyph.
constexpr Byte GlyphSelected = 1;
constexpr Byte GlyphEdit = 2;
constexpr Byte GlyphInsert = 3;
constexpr Byte GlyphSearching = 4;
// The indicator image of each glyph kind.
constexpr Integer ClassicGlyphImages[] = {0, 5, 1, 2, 6};
// The indicator title's drop-down sign at 100 %, and its press offset.
constexpr Integer IndicatorTitleSignWidth = 12;
constexpr Integer IndicatorTitlePressOffset = 2;
// The room a sort marker takes at a title's right, and the gap between the
// marker's sort number and the title's edge.
constexpr Integer SortMarkerRoom = 16;
constexpr Integer SortNumberGap = 2;
// The filter button's fades: invisible-ish away from the mouse, half near it.
constexpr Integer FilterButtonFarFade = 80;
constexpr Integer FilterButtonNearFade = 30;
// Buttons lower than this grow by a pixel under styles, so their face shows whole.
constexpr Integer ThemedButtonMinHeight = 16;
// The funnel of a filtered column's title button: the funnel with a
// drop-down mark of the services' 10-pixel list, or else the filter picture
// of the library's small pictures.
constexpr Integer ResFilterPictureIndex = 17;
constexpr Integer FilterPictureIndex = 14;
// The services' 10-pixel pictures of the edit and insert marks, and their
// light forms for a dark fixed colour.
constexpr Integer ResEditPicture = 6, ResInsertPicture = 4, ResLightEditPicture = 16, ResLightInsertPicture = 15;

// What the indicator writes for record RecNo of Count: its number on every
// Step-th record and on the first, the last and the current one; "-" half
// way between two numbered records when Step is even; a middle dot on the
// others.  A Step of 0 numbers only the first, last and current records and
// leaves the others blank.
String recNoMark(Integer RecNo, Integer Count, Integer Step, bool Current) {
  // Tested first, so a current record half way between two numbers still shows its number. With
  // Step 10 and Count 47 the numbers stand at 1, 10, 20, 30, 40 and 47, the dashes at 5, 15, 25,
  // 35 and 45, and the dots elsewhere.
  if (Current || RecNo == 1 || RecNo == Count || (Step > 0 && RecNo % Step == 0)) return IntToStr(RecNo);
  if (Step <= 0) return String();
  // An odd step has no record exactly half way, so with Step 5 records 6 to 9 all get the dot.
  if (Step % 2 == 0 && RecNo % Step == Step / 2) return QStringLiteral("-");
  return String(MiddleDotCharEh());
}

// The grid font one point smaller, in which record numbers are written.
void selectRecNoFont(TCustomDBGridEh* Grid) {
  // Changes the canvas font and does not restore it, so a caller that draws other text afterwards
  // has to assign its own font again.
  TFont* Font = Grid->Canvas()->Font();
  Font->Assign(Grid->Font());
  Font->SetSize(Font->Size() - 1);
}

}  // namespace

// The flat edit button (one pixel more in the classic look) on a flat grid,
// else a scroll bar's width.
Integer TCustomDBGridEh::TitleFilterButtonWidth() {
  if (Flat()) return DefaultEditButtonWidthEh() + (IsStyleServicesEnabledEh() ? 0 : 1);
  return GetSystemMetrics(SM_CXVSCROLL);
}

// ---------------------------------------------------------------------------
// indicator

bool TCustomDBGridEh::IsIndicatorVisible() const {
  // Any one of the three parts is enough to show the column; CalcIndicatorColWidth adds up the
  // widths of the same three.
  return FOptions.Contains(dgIndicator) || FOptionsEh.Contains(dghShowRecNo) ||
         FIndicatorOptions.Contains(gioShowRowselCheckboxesEh);
}

// Adds the scaled glyph area, the record number area and the check box area, each only when its
// option is on. As a side effect it stores FRowselCheckboxesWidth, which drawIndicatorDataCell
// later uses to place the box and the number, so the width must be calculated before the cells are
// painted.
Integer TCustomDBGridEh::CalcIndicatorColWidth() {
  Integer Result = FOptions.Contains(dgIndicator) ? Integer(Round(ScaleFactor() * IndicatorGlyphAreaWidth)) : 0;
  if (FOptionsEh.Contains(dghShowRecNo) && DataLink()->DataSet() && FCenter)
    Result += FCenter->CalcIndicatorRowNumAreaWidth(this);
  // Zero when the check boxes are off, so the drawing code can subtract it without a test.
  FRowselCheckboxesWidth = 0;
  // The text is measured on the grid's canvas, which needs a window handle. The area is one digit
  // wider than the box: a 6-pixel digit and a 13-pixel box give 19.
  if (FIndicatorOptions.Contains(gioShowRowselCheckboxesEh) && HandleAllocated()) {
    selectRecNoFont(this);
    FRowselCheckboxesWidth = Canvas()->TextWidth(QStringLiteral("0")) + CheckBoxSizeEh().cx;
    Result += FRowselCheckboxesWidth;
  }
  return Result;
}

// Draws an image from a list in the classic look and for the edit and insert marks, and a gradient
// arrow for the other kinds under a visual style. XOffset and YOffset shift the glyph from the
// centre of ARect.
void TCustomDBGridEh::DrawIndicatorStateGlyph(Integer, Integer, const TRect& ARect, Integer XOffset,
                                              Integer YOffset, Byte Kind) {
  // ClassicGlyphImages has five entries, for kinds 0 to 4; a higher kind would read past its end.
  if (Kind > GlyphSearching) return;
  TCustomImageList* Images = DBGridIndicatorImagesEh();
  Integer Index = ClassicGlyphImages[Kind];
  const bool Mark = Kind == GlyphEdit || Kind == GlyphInsert;
  // under a visual style the marks come from the services' list, light on
  // a custom style whose fixed colour is the darker of it and its font's
  if (IsStyleServicesEnabledEh() && Mark && GridResIMList10Eh()) {
    Images = GridResIMList10Eh();
    const bool Light = IsCustomStyleActiveEh() &&
                       FInternalFixedColor == DarkerOfColorsEh(FInternalFixedFontColor, FInternalFixedColor);
    Index = Kind == GlyphEdit ? (Light ? ResLightEditPicture : ResEditPicture)
                              : (Light ? ResLightInsertPicture : ResInsertPicture);
  }
  // Tested after the possible switch to the services' list. The arrow needs the list as well,
  // because its position is worked out from the image size.
  if (!Images) return;
  const Integer X = (ARect.Left + ARect.Right - Images->Width()) / 2 + XOffset;
  const Integer Y = (ARect.Top + ARect.Bottom - Images->Height()) / 2 + YOffset;
  // the edit and insert marks are pictures in either look, one pixel lower
  // under a visual style
  if (!IsStyleServicesEnabledEh() || Mark) {
    Images->Draw(Canvas(), X, Y + (IsStyleServicesEnabledEh() ? 1 : 0), Index, /*Enabled=*/true);
    return;
  }
  // an arrow of one-pixel rows stepping from the first colour to the second
  static constexpr TPoint Arrow[] = {{0, 0}, {1, 0}, {0, 1}, {2, 1}, {0, 2}, {3, 2}, {0, 3}, {4, 3}, {0, 4},
                                     {5, 4}, {0, 5}, {4, 5}, {0, 6}, {3, 6}, {0, 7}, {2, 7}, {0, 8}, {0, 9}};
  // These colours serve the current-row arrow when no custom style is active; the branches below
  // replace them for the other cases.
  TColor From = MixColorsPercentEh(cl3DDkShadow, clBlack, 30), To = cl3DDkShadow;
  if (Kind == GlyphCurrent && IsCustomStyleActiveEh()) {
    customStyleSignColors(From, To);
  } else if (Kind == GlyphSelected) {
    From = MixColorsPercentEh(clWhite, clBlack, 7);
    To = clWhite;
  } else if (Kind == GlyphSearching) {
    From = To = GridIncSearchHighlightColorEh;
  }
  // The points go in pairs, the start and end of each row. The argument after the array is the
  // index of the last point, 17 for these 18, and not their count.
  DrawGradientSegmentsEh(Canvas(), {X, Y + 1}, Arrow, Integer(std::size(Arrow)) - 1, From, To);
}

// The custom style's signs fade from its fixed font towards its fixed
// colour, the darker end first.
void TCustomDBGridEh::customStyleSignColors(TColor& From, TColor& To) {
  From = MixColorsPercentEh(FInternalFixedFontColor, FInternalFixedColor, 40);
  To = MixColorsPercentEh(FInternalFixedFontColor, FInternalFixedColor, 10);
  // DarkerOfColorsEh returns one of its two arguments, so a result other than From means that To
  // is the darker end.
  if (DarkerOfColorsEh(From, To) != From) std::swap(From, To);
}

// Takes the fill colour from the canvas brush, so the caller sets the brush first. A themed cell
// is filled by the custom style or by the system theme and returns; any other goes through the
// style's fixed cell background. Text and glyphs are drawn after this, or the fill would cover
// them.
void TCustomDBGridEh::fillIndicatorBackground(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState State,
                                              bool Themed, bool IncHorzBoundary, TDBGridDrawFixedStateEh& Fixed) {
  TCanvas* C = Canvas();
  Fixed.FillColor = C->Brush()->Color();
  if (Themed) {
    TRect Fill;
    // For the split-button element Fill stays an empty rectangle, and the cell's own bounds reach
    // the painters through the separate ARect argument.
    if (FStyle->ThemeTitleFillElement() != gtfeSplitButtonEh) {
      Fill = ARect;
      if (Fixed.FillStyle == cfstThemedEh) FStyle->GetThemeTitleFillRect(Fill, true, IncHorzBoundary);
    }
    if (IsCustomStyleActiveEh())
      FStyle->DrawCustomStyleCellBackground(this, C, Fill, Fixed.FillStyle, Fixed.FillColor, State, ACol, ARow,
                                            Fixed.Pressed, ARect);
    else
      FillCellThemed(C, cfstThemedEh, Fill, Fixed.Pressed, Fixed.Selected, ARect, Fixed.The3DRect, false, clDefault);
    return;
  }
  TRect Inside;
  FStyle->DrawFixedCellBackground(this, C, ARect, /*FillInside=*/true, Inside, State, Fixed);
  // Set after the background call, so that text written next has the title font's colour under a
  // custom style.
  if (IsCustomStyleActiveEh()) C->Font()->SetColor(FTitleParams->Font()->Color());
}

// Prepares the state common to all indicator cells, then hands title cells and, on an active link,
// data cells to their own methods. What is left, such as footer cells and data cells without an
// open dataset, is filled here, and the first footer row may get the record count.
void TCustomDBGridEh::DrawIndicatorCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                        const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(GetStyledSystemColorEh(FIndicatorParams->Color()));
  TDBGridDrawFixedStateEh Fixed;
  Fixed.The3DRect = IsCellDrawn3D(ACol, ARow, State);
  const bool Themed = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, State, AreaType, Fixed.The3DRect);
  // The split-button element is the one that is painted over the grid lines, so the flag follows
  // that element and holds only for themed cells.
  Fixed.DrawByThemesOverLines = Themed && FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
  Fixed.FontColor = FTitleParams->Font()->Color();
  Fixed.HorzLineColor = FIndicatorParams->GetHorzLineColor();
  Fixed.VertLineColor = FIndicatorParams->GetVertLineColor();
  // A first value: only a selection of everything marks title and footer cells.
  // drawIndicatorDataCell replaces it for rows that have a record.
  Fixed.Selected = FSelection->SelectionType() == gstAll;
  if (AreaType.VertType == vctTitleEh) {
    drawIndicatorTitleCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType, Themed, Fixed);
    return;
  }
  // Set after the title branch, because the title cell takes its fill style from the title
  // parameters instead.
  Fixed.FillStyle = FIndicatorParams->GetActualFillStyle();
  if (IsCustomStyleActiveEh()) C->Brush()->SetColor(FInternalFixedColor);
  if (AreaType.VertType == vctDataEh && DataLink()->Active()) {
    drawIndicatorDataCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType, Themed, Fixed);
    return;
  }
  TColor Color = C->Brush()->Color();
  // HighlightFixedCellColor may change Color and the canvas font; the brush follows only when it
  // reports a highlight.
  if (Fixed.Selected && HighlightFixedCellColor(ACol, ARow, AreaCol, AreaRow, AreaType, State, true, Color, C->Font()))
    C->Brush()->SetColor(Color);
  fillIndicatorBackground(ACol, ARow, ARect, State, Themed, true, Fixed);
  // the record count under the numbers, unless the scroll bar's panel shows it
  const THorzDBGridEhScrollBar* HorzBar = dynamic_cast<THorzDBGridEhScrollBar*>(HorzScrollBar());
  const bool PanelShowsCount = HorzBar && HorzBar->ExtraPanel()->Visible() &&
                               HorzBar->ExtraPanel()->VisibleItems().Contains(gsbiRecordsInfoEh);
  if (PanelShowsCount || !FOptionsEh.Contains(dghShowRecNo) || AreaType.VertType != vctFooterEh || AreaRow != 0)
    return;
  // An inactive link counts as 0 without asking FSumList. Counts below 1 and a record being
  // inserted leave the cell's text blank.
  const Integer Count = DataLink()->Active() ? FSumList->RecordCount() : 0;
  const bool Inserting = DataLink()->Active() && DataLink()->DataSet()->State() == dsInsert;
  TRect TextRect = ARect;
  // Keeps the count clear of the glyph area, so that it is centred under the numbers and not in
  // the whole cell.
  TextRect.Right -= FOptions.Contains(dgIndicator) ? IndicatorGlyphAreaWidth : 0;
  selectRecNoFont(this);
  WriteCellText(nullptr, C, TextRect, false, 0, 0, Count < 1 || Inserting ? String() : IntToStr(Count), taCenter,
                tlCenter, false, false, 0, 0, true);
}

// Reads what it needs from the row's record first, then paints from back to front: background,
// state glyph, check box and number. The cell is divided from its right edge: with a width of 60,
// a glyph area of 9 and a check box area of 19, the glyph gets 51 to 60, the box 32 to 51 and the
// number 0 to 32.
void TCustomDBGridEh::drawIndicatorDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                            const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType,
                                            bool Themed, TDBGridDrawFixedStateEh& Fixed) {
  TCanvas* C = Canvas();
  TDataSet* DataSet = DataLink()->DataSet();
  Integer RecNo = 0;
  bool CanSelect = false;
  // A row without a loaded record keeps RecNo 0 and CanSelect false, so it shows no number and a
  // disabled check box.
  if (AreaRow >= 0 && AreaRow < InstantReadRecordCount()) {
    // Between enter and leave the dataset and FSumList answer for this row's record. The leave
    // must come even on an exception, hence the scope guard, and whatever is needed after the
    // block is copied into the locals above.
    InstantReadDataRowEnter(AreaRow);
    const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
    const TDBGridEhSelectionType Type = FSelection->SelectionType();
    // The column -1 asks about the record as a whole, so selected columns or a rectangle do not
    // tick the row.
    Fixed.Selected = (Type == gstRecordBookmarks || Type == gstAll) && IsDataCellSelected(-1, DataSet->Bookmark());
    RecNo = FSumList->RecNo();
    CanSelect = CheckCanUserSelectCurrentRow();
  }
  const bool Current = ARow == Row();
  C->Font()->Assign(Font());
  // Darkens the current row's cell. It comes before the highlight below, which starts from this
  // brush colour.
  if (Current && IsStyleServicesEnabledEh()) C->Brush()->SetColor(MixColorsPercentEh(C->Brush()->Color(), clBlack, 10));
  if (Fixed.Selected) {
    TColor Color = C->Brush()->Color();
    HighlightFixedCellColor(ACol, ARow, AreaCol, AreaRow, AreaType, State, true, Color, C->Font());
    C->Brush()->SetColor(Color);
  }
  fillIndicatorBackground(ACol, ARow, ARect, State, Themed, true, Fixed);

  const bool ShowRecNo = FOptionsEh.Contains(dghShowRecNo);
  Integer GlyphArea = 0;
  // 11 pixels alone, or 11 - 2 = 9 beside record numbers. Without the indicator the area is 0, and
  // the check box and number move up to the right edge.
  if (FOptions.Contains(dgIndicator)) GlyphArea = IndicatorGlyphAreaWidth - (ShowRecNo ? RecNoGlyphAreaShrink : 0);
  const TRect GlyphRect(ARect.Right - GlyphArea, ARect.Top, ARect.Right, ARect.Bottom);
  const bool Inserting = DataSet->State() == dsInsert;
  if (FOptions.Contains(dgIndicator) && Current) {
    // Also the result for dataset states other than browse, edit and insert. The selected form is
    // used only while browsing, so an edit or insert mark wins over it.
    Byte Kind = GlyphCurrent;
    if (DataSet->State() == dsBrowse) {
      if (Fixed.Selected) Kind = GlyphSelected;
    } else if (DataSet->State() == dsEdit) {
      Kind = GlyphEdit;
    } else if (Inserting) {
      Kind = GlyphInsert;
    }
    // right-aligned beside record numbers, centred otherwise
    Integer XOffset = 0;
    if (ShowRecNo && DBGridIndicatorImagesEh()) {
      const Integer Spare = GlyphRect.Width() - DBGridIndicatorImagesEh()->Width();
      // DrawIndicatorStateGlyph already centres the glyph, so only the rest of the way is added.
      // With an area of 9 and an image of 6, Spare is 3: centring gives 1, the offset adds 3 - 1 =
      // 2, and the glyph ends at the right edge.
      XOffset = Spare - Spare / 2;
    }
    DrawIndicatorStateGlyph(ACol, ARow, GlyphRect, XOffset, 0, Kind);
    // Remembers the row in which the current-row glyph was last painted.
    FSelRow = ARow;
  }

  if (FIndicatorOptions.Contains(gioShowRowselCheckboxesEh)) {
    const TRect Box(GlyphRect.Left - FRowselCheckboxesWidth, ARect.Top, GlyphRect.Left, ARect.Bottom);
    // Reaches over the grid lines at the right and bottom, so that the box does not lose its hot
    // look while the mouse is on a line.
    const TRect Touch(Box.Left, Box.Top, Box.Right + GridLineWidth(), Box.Bottom + GridLineWidth());
    const bool Hot = HotTrackCell() == TGridCoord{ACol, ARow} && IsMouseInRect(Touch);
    TRect Check = Box;
    CenterCheckBoxRect(Check);
    PaintInCellButton(C, Check, clNone, bcsCheckboxEh, 0, Flat(), Hot, CanSelect,
                      Fixed.Selected ? cbChecked : cbUnchecked);
  }

  if (!ShowRecNo) return;
  TRect TextRect = ARect;
  TextRect.Right = GlyphRect.Left - FRowselCheckboxesWidth;
  String Text;
  // RecNo is 0 for a row without a record, and the row being inserted stays blank until it is
  // posted or cancelled.
  if (RecNo >= 1 && !(Inserting && Current))
    Text = recNoMark(RecNo, FSumList->RecordCount(), FIndicatorParams->RecNoShowStep(), Current);
  selectRecNoFont(this);
  WriteCellText(nullptr, C, TextRect, false, 0, 0, Text, taCenter, tlCenter, false, false, 0, 0, true);
}

// Uses the title's colours and fill style instead of the indicator's own. The background is
// painted first, then the drop-down sign at the right edge, which moves 2 pixels right and down
// while the cell is pressed.
void TCustomDBGridEh::drawIndicatorTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                             const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType,
                                             bool Themed, TDBGridDrawFixedStateEh& Fixed) {
  TCanvas* C = Canvas();
  TColor Color = IsCustomStyleActiveEh() ? FInternalFixedColor : GetStyledSystemColorEh(FTitleParams->Color());
  // Fixed.Selected is tested first, so Color and the font stay untouched unless everything is
  // selected. The result also goes to the sign, so that it can suit a highlighted background.
  const bool Highlight =
      Fixed.Selected && HighlightFixedCellColor(ACol, ARow, AreaCol, AreaRow, AreaType, State, true, Color, C->Font());
  C->Brush()->SetColor(Color);
  Fixed.Pressed = FIndicatorTitle->Down();
  const Integer PressOffset = Fixed.Pressed ? IndicatorTitlePressOffset : 0;
  Fixed.FillStyle = FTitleParams->GetActualFillStyle();
  if (FTitleParams->SecondColorStored()) Fixed.StartGradientColor = FTitleParams->SecondColor();
  // The horizontal boundary is included in the fill unless the title's fill style paints the
  // borders itself.
  fillIndicatorBackground(ACol, ARow, ARect, State, Themed, !FTitleParams->BorderInFillStyle(), Fixed);
  if (!FIndicatorTitle->ShowDropDownSign()) return;
  const Integer SignWidth = Integer(Round(ScaleFactor() * IndicatorTitleSignWidth));
  TRect Sign(ARect.Right - SignWidth, ARect.Top, ARect.Right, ARect.Bottom);
  OffsetRect(Sign, PressOffset, PressOffset);
  DrawIndicatorTitleDropDownSign(ACol, ARow, Sign, Highlight);
}

// ---------------------------------------------------------------------------
// titles

bool TCustomDBGridEh::IsTitleFillThemedByStyle() {
  return FTitleParams->GetActualFillStyle() == cfstThemedEh && IsStyleServicesEnabledEh();
}

// Answers for a column and not for a row: selected columns and the columns of a rectangle mark
// their title and footer cells, while selected records mark none. The first two arguments are not
// used.
bool TCustomDBGridEh::IsFixedCellInSelection(Integer, Integer, Integer AreaCol) {
  switch (FSelection->SelectionType()) {
    case gstAll:
      return true;
    case gstColumns:
      return AreaCol >= 0 && AreaCol < Columns()->Count() &&
             FSelection->Columns()->IndexOf(Columns()->Items(AreaCol)) >= 0;
    case gstRectangle:
      return AreaCol >= FSelection->Rect()->LeftCol() && AreaCol <= FSelection->Rect()->RightCol();
    case gstRecordBookmarks:
    case gstNon:
      break;
  }
  return false;
}

// Fills the whole parameter set in a fixed order: the column's or the grid's defaults, the custom
// style, the handlers, then the selection highlight. Later steps start from what earlier ones
// left. The caller sets Column and MultiTitleNode beforehand; the node is read here for the text,
// while the column is found again from AreaCol.
void TCustomDBGridEh::FillTitleCellDrawParams(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                              const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType,
                                              TDBGridDrawTitleCellParamsEh* Params) {
  TDBGridDrawTitleCellParamsEh& P = *Params;
  P.Draw3DBorder = IsCellDrawn3D(ACol, ARow, State);
  P.DrawByThemes = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, State, AreaType, P.Draw3DBorder);
  P.DrawByThemesOverLines = P.DrawByThemes && FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
  P.Col = ACol;
  P.Row = ARow;
  P.AreaCol = AreaCol;
  P.AreaRow = AreaRow;

  // Titles outside the columns, and the call with -1 from FillMultiTitleCellDrawParams, get no
  // column and so the grid's own title defaults.
  TColumnEh* Column = AreaCol >= 0 && AreaCol < Columns()->Count() ? Columns()->Items(AreaCol) : nullptr;
  TColumnTitleEh* Title = Column ? Column->Title() : nullptr;
  if (Title) {
    P.Color = Title->Color();
    P.Font->Assign(Title->Font());
    P.Alignment = Title->Alignment();
    P.SortMarker = Title->SortMarker();
    P.Orientation = Title->Orientation();
  } else {
    P.Color = FTitleParams->Color();
    P.Font->Assign(FTitleParams->Font());
    P.Alignment = taCenter;
    P.SortMarker = smNoneEh;
    P.Orientation = tohHorizontal;
  }
  P.SecondColor = FTitleParams->SecondColor();
  // The custom style overrides the column's colour, but the handlers below can still replace it.
  if (IsCustomStyleActiveEh()) {
    P.Color = FInternalFixedColor;
    P.SecondColor = clDefault;
  }
  // Pressing works by data column, so the title stays down for FPressedDataCol whatever row of the
  // title is painted.
  P.Down = Column && FPressed && FPressedDataCol == AreaCol;
  if (UseMultiTitle() && P.MultiTitleNode) P.Text = P.MultiTitleNode->Text();
  else P.Text = Title ? Title->Caption() : String();

  P.DrawFilterButton = false;
  P.DrawSortIndex = true;
  if (Column && FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterEh && Column->STFilter()->Visible())
    P.DrawFilterButton = isTitleFilterButtonShown(Column, State);

  if (Column) {
    TColor Background = P.Color;
    TSortMarkerEh SortMarker = P.SortMarker;
    const bool AskHandler = Column->Field() && OnGetBtnParams;
    if (AskHandler) OnGetBtnParams(this, Column, P.Font, Background, SortMarker, P.Down);
    if (FCenter) FCenter->GetTitleParams(this, Column, P.Font, Background, SortMarker, P.Down);
    if (AskHandler) OnGetBtnParams(this, Column, P.Font, Background, SortMarker, P.Down);
    P.Color = Background;
    P.SortMarker = SortMarker;
  }

  P.CellMultiSelected = IsFixedCellInSelection(ACol, ARow, AreaCol);
  // Comes after the handlers, so the highlight works on the colour and font they chose. The
  // darkening of the selected column below is applied on top of that.
  P.Highlight = HighlightFixedCellColor(ACol, ARow, AreaCol, AreaRow, AreaType, State, P.CellMultiSelected, P.Color,
                                        P.Font);
  if (Column && Column == SelectedBar() && IsStyleServicesEnabledEh() && FGridRowPanel->Active())
    P.Color = MixColorsPercentEh(P.Color, clBlack, 10);

  P.WordWrap = UseMultiTitle() || FTitleParams->RowHeight() > 0 || FTitleParams->RowLines() > 0;
  // The last visible column keeps its right border out of the fill, so that the grid's edge is
  // still drawn as a line.
  const bool LastVisible = Column && VisibleAxisBars().Count() > 0 &&
                           VisibleAxisBars().AxisBar(VisibleAxisBars().Count() - 1) == Column;
  P.VertBorderInFillStyle = !LastVisible && FTitleParams->BorderInFillStyle();
  P.HorzBorderInFillStyle = false;
  P.Layout = P.WordWrap ? tlCenter : tlTop;
  P.MultiTitle = FTitleParams->MultiTitle();
  P.CellState = State;
  // The 3D frame already takes one pixel, so the text is set one pixel less from the edge.
  P.ForeXDataOffset = P.ForeYDataOffset = P.Draw3DBorder ? 1 : 2;
  P.ForeInsideRect = ARect;
}

// A column with a filter, the fbdtAlwaysEh setting and design time all show the button at once.
// Otherwise it depends on the mouse, and only in the grid's normal state, so that buttons do not
// flicker up during a resize or a drag.
bool TCustomDBGridEh::isTitleFilterButtonShown(TColumnEh* Column, TGridDrawState State) {
  if (!Column->STFilter()->ExpressionStr().isEmpty() || FSTFilter->FilterButtonDrawTime() == fbdtAlwaysEh ||
      ComponentState().Contains(csDesigning))
    return true;
  const bool Idle = GridState() == gsNormalEh;
  switch (FSTFilter->FilterButtonDrawTime()) {
    case fbdtWhenCellHotEh:
      return State.Contains(gdHotTrack) && Idle;
    case fbdtWhenRowHotEh:
      // the mouse over the data columns' part of the title row
      return FMouseInTrackRowRect && Idle;
    // Already answered above; the case only completes the switch.
    case fbdtAlwaysEh:
      break;
  }
  return true;
}

// Turns the shared parameters into those of a super-title. The reset comes first, with -1 for
// every index, and the lines after it overwrite its results. A null Column together with a node is
// what makes DrawTitleCellForeground write plain text without marker or button.
void TCustomDBGridEh::FillMultiTitleCellDrawParams(const TRect& ARect, TDBGridMultiTitleNodeEh* Node,
                                                   TDBGridDrawTitleCellParamsEh* Params, bool ResetState) {
  if (ResetState) {
    FillTitleCellDrawParams(-1, -1, -1, -1, TRect(), TGridDrawState{gdFixed}, TCellAreaTypeEh{hctDataEh, vctTitleEh},
                            Params);
    Params->Down = false;
  }
  Params->Column = nullptr;
  Params->MultiTitleNode = Node;
  Params->Color = FTitleParams->Color();
  Params->Font->Assign(FTitleParams->Font());
  Params->Alignment = taCenter;
  Params->SecondColor = FTitleParams->SecondColor();
  Params->Text = Node->Text();
  Params->ForeInsideRect = ARect;
  Params->ForeXDataOffset = 0;
  Params->HorzBorderInFillStyle = false;
}

void TCustomDBGridEh::DoGetTitleParams(TDBGridDrawTitleCellParamsEh* Params) {
  if (OnGetTitleParams) OnGetTitleParams(this, Params);
}

void TCustomDBGridEh::DefaultDrawTitleCell(TCanvas* ACanvas, const TRect& ARect, TDBGridDrawTitleCellParamsEh* Params) {
  // The background has to come first, as it would paint over the text. It is also given
  // ForeInsideRect, in which the foreground then writes.
  DrawTitleCellBackground(ACanvas, ARect, Params);
  DrawTitleCellForeground(ACanvas, ARect, Params);
}

void TCustomDBGridEh::DrawTitleCellBackground(TCanvas* ACanvas, const TRect& ARect,
                                              TDBGridDrawTitleCellParamsEh* Params) {
  FStyle->DrawTitleCellBackground(this, Params->Column, ACanvas, ARect, /*FillInside=*/true, Params->ForeInsideRect,
                                  Params->CellState, Params, TRect());
}

void TCustomDBGridEh::DrawTitleCellForeground(TCanvas* ACanvas, const TRect& ARect,
                                              TDBGridDrawTitleCellParamsEh* Params) {
  // Column titles and plain cells go through the method that knows images, markers and buttons;
  // only a node without a column, a super-title, falls through to the text below.
  if (Params->Column || !Params->MultiTitleNode) {
    DrawTitleSortMarkerAndFilterButton(ACanvas, Params->Column, ARect, Params);
    return;
  }
  WriteCellText(nullptr, ACanvas, Params->ForeInsideRect, false, Params->ForeXDataOffset, Params->ForeYDataOffset,
                Params->Text, Params->Alignment, Params->Layout, Params->WordWrap, Params->EndEllipsis, 0, 0,
                !Params->WordWrap);
}

// Draws the title of one column and, with multi-titles, the super-titles above it. The leaf comes
// first, because the super-titles reuse the same FTitleCellDrawState and overwrite it. Rows that
// are not title rows go to drawSubTitleCell.
void TCustomDBGridEh::DrawTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                    TGridDrawState State, TCellAreaTypeEh AreaType) {
  if (AreaType.VertType != vctTitleEh) {
    drawSubTitleCell(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType);
    return;
  }
  TDBGridDrawTitleCellParamsEh* P = FTitleCellDrawState;
  TColumnEh* Column = AreaCol >= 0 && AreaCol < Columns()->Count() ? Columns()->Items(AreaCol) : nullptr;
  const bool Multi = IsUseMultiTitle();
  TDBGridMultiTitleNodeEh* Leaf = Multi && Column ? leafNode(AreaCol) : nullptr;
  P->Column = Column;
  P->MultiTitleNode = Leaf;
  FillTitleCellDrawParams(ACol, ARow, AreaCol, AreaRow, ARect, State, AreaType, P);
  TCanvas* C = Canvas();
  TRect CellRect = ARect;
  // the leaves draw their own right line; the line of the grid would cut
  // through the super-titles above
  if (Leaf && FTitleParams->VertLines() && !FTitleParams->BorderInFillStyle()) {
    const bool Last = Column == Columns()->LastScrollVisibleColumn();
    // The last scrolling column draws its line only when the columns are fitted to the width and
    // the grid draws no boundary of its own.
    if (!Last || (FAutoFitColWidths && !GridLineParams()->GridBoundaries())) {
      --CellRect.Right;
      C->Pen()->SetColor(FTitleParams->GetVertLineColor());
      C->Pen()->SetWidth(1);
      // LineTo leaves out its end point, so the line is as high as the leaf. With Bottom 60 and a
      // leaf of 20 it covers 59 up to 40 and stops below the super-title.
      C->MoveTo(CellRect.Right, CellRect.Bottom - 1);
      C->LineTo(CellRect.Right, CellRect.Bottom - Leaf->Height() - 1);
    }
  }
  TRect LeafRect = CellRect;
  // Continuing with Bottom 60 and height 20, the leaf starts at 41. That is also the bottom of the
  // super-title's rectangle, whose own horizontal line falls on 40.
  if (Leaf) LeafRect.Top = LeafRect.Bottom - Leaf->Height() + 1;
  C->Font()->Assign(P->Font);
  C->Brush()->SetColor(GetStyledSystemColorEh(P->Color));
  DoGetTitleParams(P);
  bool Processed = false;
  // A handler that sets Processed replaces the default drawing of this cell; the super-titles
  // above are still drawn afterwards.
  if (OnDrawTitle) OnDrawTitle(this, C, LeafRect, P, Processed);
  if (!Processed) DefaultDrawTitleCell(C, LeafRect, P);
  if (!Leaf) return;

  C->Font()->Assign(GetTitleFont());
  P->CellMultiSelected = FSelection->SelectionType() == gstAll;
  TColor Fill = GetStyledSystemColorEh(AxisBarDefValues()->Title()->Color());
  if (IsCustomStyleActiveEh() && Fill == clBtnFace) Fill = FInternalFixedColor;
  if (P->CellMultiSelected)
    P->Highlight = HighlightFixedCellColor(ACol, ARow, AreaCol, AreaRow, AreaType, State, true, Fill, C->Font());
  C->Brush()->SetColor(Fill);
  P->Color = Fill;
  // A leaf directly under the root has no super-title. Down is cleared so that a pressed column
  // does not press the titles above it.
  if (Leaf->Parent() != FHeadTree->Root()) {
    P->Down = false;
    drawSuperTitleCells(Leaf, LeafRect, Column->Title()->EndEllipsis());
  }
}

// Each super-title is painted once per paint, from the first of its leaves
// that is painted; its rectangle spans the nodes under it.
void TCustomDBGridEh::drawSuperTitleCells(TDBGridMultiTitleNodeEh* Node, const TRect& ChildRect, bool EndEllipsis) {
  TDBGridMultiTitleNodeEh* Parent = Node->Parent();
  // Stops the climb as well: whoever drew this parent has already gone on to the ones above it.
  if (Parent->Drawn()) return;
  const Integer LineWidth = FTitleParams->VertLines() ? 1 : 0;
  TRect R;
  R.Bottom = ChildRect.Top;
  R.Top = R.Bottom - Parent->Height();
  R.Left = ChildRect.Left;
  // Steps back over the siblings before this node to find where the parent starts. From Left 200,
  // siblings of 50 and 70 with one-pixel lines give 200 - 51 - 71 = 78. The result may lie left of
  // the painted cell, since the first leaf painted need not be the first leaf.
  for (Integer I = 0; I < Node->Index(); ++I) R.Left -= Parent->Items(I)->Width() + LineWidth;
  R.Right = R.Left + Parent->Width();

  TDBGridDrawTitleCellParamsEh* P = FTitleCellDrawState;
  FillMultiTitleCellDrawParams(R, Parent, P, true);
  P->EndEllipsis = EndEllipsis;
  DoGetTitleParams(P);
  TCanvas* C = Canvas();
  C->Font()->Assign(P->Font);
  C->Brush()->SetColor(GetStyledSystemColorEh(P->Color));
  // Gives up its lowest row of pixels to the horizontal line drawn after the fill, unless the fill
  // includes that border.
  TRect PaintRect = R;
  if (FTitleParams->HorzLines() && !P->HorzBorderInFillStyle) --PaintRect.Bottom;
  bool Processed = false;
  if (OnDrawTitle) OnDrawTitle(this, C, PaintRect, P, Processed);
  if (!Processed) DefaultDrawTitleCell(C, PaintRect, P);
  C->Pen()->SetWidth(1);
  if (FTitleParams->VertLines() && !FTitleParams->BorderInFillStyle()) {
    C->Pen()->SetColor(FTitleParams->GetVertLineColor());
    C->MoveTo(R.Right, R.Bottom - 1);
    C->LineTo(R.Right, R.Top - 1);
  }
  if (FTitleParams->HorzLines() && !P->HorzBorderInFillStyle) {
    C->Pen()->SetColor(FTitleParams->GetHorzLineColor());
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Right, R.Bottom - 1);
  }
  // Marked before going up, so that the next leaf under the same parent returns at the top of this
  // method.
  Parent->SetDrawn(true);
  // R becomes the child rectangle of the next level, which stacks the titles upwards until the
  // root is reached.
  if (Parent->Parent() && Parent->Parent() != FHeadTree->Root()) drawSuperTitleCells(Parent, R, EndEllipsis);
}

// Draws a row of the title area below the titles. A themed 3D cell gets its theme background
// first, then DrawFilterRowCell paints the content over it, and an unthemed 3D cell gets its frame
// last so that the content cannot cover it.
void TCustomDBGridEh::drawSubTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                       const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {
  TDBGridDrawTitleCellParamsEh* P = FTitleCellDrawState;
  TCanvas* C = Canvas();
  P->Draw3DBorder = IsCellDrawn3D(ACol, ARow, State);
  P->DrawByThemes = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, State, AreaType, P->Draw3DBorder);
  P->DrawByThemesOverLines = P->DrawByThemes && FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
  P->CellMultiSelected = IsFixedCellInSelection(ACol, ARow, AreaCol);
  if (P->Draw3DBorder && P->DrawByThemes) {
    TRect Fill = ARect;
    FStyle->GetThemeTitleFillRect(Fill, true, true);
    FillCellThemed(C, cfstThemedEh, Fill, false, P->CellMultiSelected, P->DrawByThemesOverLines ? TRect() : ARect,
                   true, false, clDefault);
  }
  bool Highlight = false;
  DrawFilterRowCell(ACol, ARow, AreaCol, AreaRow, AreaType, ARect, State, Highlight);
  if (!P->Draw3DBorder) return;
  C->Brush()->SetColor(P->Color);
  if (!P->DrawByThemes)
    DrawCellFrame3D(C, ARect, false, Highlight, true, !(Flat() && IsStyleServicesEnabledEh()), Flat());
}

// The hot tracking tests the mouse against the button as painted.
void TCustomDBGridEh::rememberTitleFilterButton(const TDBGridDrawTitleCellParamsEh& P, const TRect& Button) {
  // A negative column or row means that the parameters do not describe a grid cell, so there is
  // nothing to track.
  if (P.AreaCol < 0 || P.Row < 0) return;
  if (FTitleFilterButtonRects.size() <= size_t(P.AreaCol)) FTitleFilterButtonRects.resize(size_t(P.AreaCol) + 1);
  // Stored relative to the cell's corner: a button at 180 in a cell starting at 100 is kept as 80,
  // and stays right when the cell moves by scrolling. A title without a button stores an empty
  // rectangle, which wipes out an earlier one.
  TRect InCell = Button;
  const TRect Cell = CellRect(P.Col, P.Row, true);
  OffsetRect(InCell, -Cell.Left, -Cell.Top);
  FTitleFilterButtonRects[size_t(P.AreaCol)] = P.DrawFilterButton ? InCell : TRect();
}

// Divides the title from the right: first the filter button, then the sort marker with its number,
// and what is left goes to the image and the caption. R keeps the area beside the button, and
// TextRect is the part that shrinks further. The marker and number are placed from R, so they do
// not depend on how the text was cut.
void TCustomDBGridEh::DrawTitleSortMarkerAndFilterButton(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect,
                                                         TDBGridDrawTitleCellParamsEh* Params) {
  TDBGridDrawTitleCellParamsEh& P = *Params;
  TColumnTitleEh* Title = Column ? Column->Title() : nullptr;
  ACanvas->Font()->Assign(Title ? Title->Font() : FTitleParams->Font());
  ACanvas->Brush()->SetColor(GetStyledSystemColorEh(P.Color));

  TRect R = P.ForeInsideRect;
  // Text offsets: 2 across and 0 down normally, 1 across and -1 down inside an unthemed 3D frame.
  // A themed or gradient title drops the horizontal one.
  Integer DX = !P.Draw3DBorder || P.DrawByThemes ? 2 : 1;
  const Integer DY = DX - 2;
  const bool Gradient = FTitleParams->GetActualFillStyle() == cfstGradientEh &&
                        (IsStyleServicesEnabledEh() || FStyle->GradientEnabledInClassicTheme());
  if (P.DrawByThemes || Gradient) DX = 0;

  TRect ButtonColumn, Button;
  if (P.DrawFilterButton) {
    // Takes at most half of the title, so a narrow column still has room for some caption.
    const Integer W = std::min(TitleFilterButtonWidth(), R.Width() / 2);
    ButtonColumn = TRect(R.Right - W, R.Top, R.Right, R.Bottom);
    if (!P.Draw3DBorder) {
      // Without a 3D frame the button moves one pixel off the right border and stays a pixel
      // inside the top and bottom ones.
      OffsetRect(ButtonColumn, -1, 0);
      ButtonColumn.Top = std::max(ButtonColumn.Top, ARect.Top + 1);
      ButtonColumn.Bottom = std::min(ButtonColumn.Bottom, ARect.Bottom - 1);
    }
    Button = ButtonColumn;
    const Integer H = InplaceEditorButtonHeight();
    if (H > 0 && H < Button.Height()) {
      // A lower button is centred in its column: a height of 20 between 0 and 40 gives 10 to 30. A
      // button as high as the column, or higher, fills the column instead.
      Button.Top = (ButtonColumn.Top + ButtonColumn.Bottom - H) / 2;
      Button.Bottom = Button.Top + H;
    }
    R.Right -= W;
  }
  // Remembered before the press offset, which drawTitleFilterButton applies to its own copy, so
  // the tracked place does not jump while the title is down.
  rememberTitleFilterButton(P, Button);

  TCustomImageList* Images = TitleImages();
  const bool HasImage = Images && Title && Title->ImageIndex() != -1;
  // An image without text leaves the caption empty, and the room check below then protects the
  // image's width.
  const bool ImageOnly = HasImage && !Title->ShowImageAndText();
  const String Caption = ImageOnly ? String() : P.Text;
  const Integer ImageWidth = ImageOnly ? Images->Width() : 0;
  TRect TextRect = R;

  Integer PressOffset = 0;
  if (P.Down) {
    // The content moves 2 pixels when titles can have several lines or a set height, and 1 pixel
    // otherwise.
    PressOffset = UseMultiTitle() || FTitleParams->RowHeight() > 0 || FTitleParams->RowLines() > 0 ? 2 : 1;
    TextRect.Top += PressOffset;
  }

  // room for the marker and the sort number; a title too narrow drops the
  // number first, then the marker
  bool DrawMarker = P.SortMarker != smNoneEh;
  Integer NumberWidth = 0;
  if (DrawMarker) {
    TextRect.Right -= SortMarkerRoom;
    // The sort number is shown only when more than one column is sorted. Its width is measured in
    // the marker font, which is why the title font is assigned again further down.
    if (P.DrawSortIndex && Title && FSortMarkedColumns.size() > 1) {
      ACanvas->Font()->Assign(FSortMarkerFont);
      NumberWidth = ACanvas->TextWidth(IntToStr(Title->SortIndex()));
    }
    if (TextRect.Width() < ImageWidth) {
      TextRect.Right += NumberWidth + SortNumberGap;
      NumberWidth = 0;
      if (TextRect.Width() < ImageWidth) {
        TextRect.Right += SortMarkerRoom - SortNumberGap;
        DrawMarker = false;
      }
    }
  }

  ACanvas->Font()->Assign(P.Font);
  if (HasImage) {
    TRect Box = TextRect;
    if (Title->ShowImageAndText()) {
      // The image takes a strip at the left with the caption starting where it ends; without a
      // caption it has the whole text area.
      Box.Right = Box.Left + Title->ImageAreaWidth() + 1;
      TextRect.Left = Box.Right;
    }
    const Integer Margin = Box.Left == ARect.Left ? 2 : PressOffset;
    DrawImageInRectEh(Images, nullptr, ACanvas, Box, Title->ImageIndex(), Margin, 0,
                      UseMultiTitle() ? taCenter : P.Alignment, Box, 1.0, /*Enabled=*/true);
  }

  const bool EndEllipsis = Title ? Title->EndEllipsis() : P.EndEllipsis;
  // Vertical text gets 2 more pixels of horizontal offset and neither word wrap nor the press
  // offsets.
  if (P.Orientation == tohVertical)
    WriteCellTextVert(Column, ACanvas, TextRect, false, DX + 2, DY, Caption, P.Alignment, P.Layout, EndEllipsis);
  else
    WriteCellText(Column, ACanvas, TextRect, false, DX, DY, Caption, P.Alignment, P.Layout, P.WordWrap, EndEllipsis,
                  PressOffset, -PressOffset, !P.WordWrap);

  if (DrawMarker) {
    const TSortMarkerStyleEh MarkerStyle = FTitleParams->SortMarkerStyle();
    const TSize Size = FStyle->GetSortMarkerSize(ACanvas, MarkerStyle);
    TRect Marker;
    // With R.Right 100, a marker 8 wide, a number 6 wide and the gap of 2, this gives 84; the
    // shift below takes one more pixel at scale 1. The number then starts at 100 - 6 - 2 = 92, to
    // the right of the marker.
    Marker.Left = R.Right + PressOffset - Size.cx - NumberWidth - SortNumberGap;
    Marker.Top = (R.Top + R.Bottom - Size.cy) / 2 + PressOffset;
    OffsetRect(Marker, -Integer(Round(GetCanvasScaleFactorEh(ACanvas))), -1);
    Marker.Right = Marker.Left + Size.cx;
    Marker.Bottom = Marker.Top + Size.cy;
    FStyle->DrawSortMarker(ACanvas, MarkerStyle, this, P.SortMarker, P.Highlight, Marker);
  }
  if (NumberWidth > 0) {
    // The brush is made clear for the number, so that its background does not cut into the title's
    // fill. The old brush and the title font are put back, as the canvas is shared with the
    // drawing that follows.
    const TBrushStyle SavedStyle = ACanvas->Brush()->Style();
    const TColor SavedColor = ACanvas->Brush()->Color();
    ACanvas->Font()->Assign(FSortMarkerFont);
    ACanvas->Font()->SetColor(P.Highlight ? clWhite
                                          : MixColorsEh(GridLineParams()->GetDarkColor(), cl3DDkShadow, 128));
    ACanvas->Brush()->SetStyle(bsClear);
    // Font heights are negative for a font sized in points, so adding one centres the text: a
    // height of -11 between 0 and 21 gives 5, and the 2 pixels taken off raise it to 3.
    ACanvas->TextOut(R.Right + PressOffset - NumberWidth - SortNumberGap,
                     (R.Top + R.Bottom + FSortMarkerFont->Height()) / 2 + PressOffset - 2,
                     IntToStr(Title->SortIndex()));
    ACanvas->Brush()->SetStyle(SavedStyle);
    ACanvas->Brush()->SetColor(SavedColor);
    ACanvas->Font()->Assign(P.Font);
  }
  if (P.DrawFilterButton) drawTitleFilterButton(ACanvas, Column, Button, ButtonColumn, PressOffset, P);
}

// Works out the look of the button from the filter, the mouse and the open drop-down, then leaves
// the painting to PaintAxisBarEditButtonEh. Column must not be null; the caller passes
// DrawFilterButton only for a real column. Button is a copy, so moving it here does not change the
// caller's rectangle.
void TCustomDBGridEh::drawTitleFilterButton(TCanvas* ACanvas, TColumnEh* Column, TRect Button,
                                            const TRect& ButtonColumn, Integer PressOffset,
                                            const TDBGridDrawTitleCellParamsEh& P) {
  OffsetRect(Button, PressOffset, PressOffset);
  const bool Filtered = !Column->STFilter()->ExpressionStr().isEmpty();
  // a grouping panel's box (no cell of the grid) is hot by its own state
  const bool CellHot = P.Col < 0 ? P.CellState.Contains(gdHotTrack) : HotTrackCell() == TGridCoord{P.Col, P.Row};
  const bool Idle = GridState() == gsNormalEh;
  // The cell has to be hot, the grid idle and the hot edit button the first one, so the mouse
  // elsewhere in the title does not light up the button.
  const bool ButtonHot = CellHot && Idle && FHotTrackEditButton == 0;
  // the button stays down while its column's drop-down is open
  const bool ListOpen = FInTitleFilterListboxVisible && FInTitleFilterListboxColumn == Column;
  Integer Fade;
  // The order decides: design time is always half faded, then anything hot, open or filtered shows
  // in full. A cell that is hot while the grid is busy fades like a cold one.
  if (ComponentState().Contains(csDesigning)) Fade = FilterButtonNearFade;
  else if (ButtonHot || ListOpen || Filtered) Fade = 0;
  else if (!CellHot) Fade = FilterButtonFarFade;
  else Fade = Idle ? FilterButtonNearFade : FilterButtonFarFade;

  TEditButtonStyleEh Style = ebsAltDropDownEh;
  TCustomImageList* Images = nullptr;
  Integer ImageIndex = -1;
  // A column with a filter shows the funnel instead of the drop-down arrow. The index depends on
  // the list it comes from, so the two are switched together.
  if (Filtered) {
    Style = ebsGlyphEh;
    Images = GridResIMList10Eh();
    ImageIndex = ResFilterPictureIndex;
    if (!Images) {
      Images = GetGridLibImageListDataMod() ? GetGridLibImageListDataMod()->imList12_12 : nullptr;
      ImageIndex = FilterPictureIndex;
    }
  }
  bool DrawBack = true;
  const TEditButtonDrawBackTimeEh BackTime = FSTFilter->FilterButtonDrawBackTime();
  if (BackTime != edbtAlwaysEh) {
    // With edbtWhenHotEh the background appears on the hot button only, and then in full; with any
    // other setting but edbtAlwaysEh it is left out.
    DrawBack = BackTime == edbtWhenHotEh && ButtonHot;
    if (DrawBack) {
      Fade = 0;
      if (IsStyleServicesEnabledEh() && Button.Height() < ThemedButtonMinHeight) Button.Bottom += 1;
    }
  } else if (IsMouseInRect(Button)) {
    Fade = 0;
  }
  // An open list passes both the pressed and the hot state, so the button looks held down until
  // the list closes.
  PaintAxisBarEditButtonEh(this, Column, ACanvas, Style, Button, ButtonColumn, /*Pressed=*/ListOpen ? 1 : 0,
                           ButtonHot || ListOpen, Flat(), DataLink()->Active(), clNone, nullptr, Fade, Images,
                           ImageIndex, DrawBack, String(), nullptr);
}

// ---------------------------------------------------------------------------
// footers

Integer TCustomDBGridEh::GetFullFooterRowCount() { return FFooterRowCount; }

void TCustomDBGridEh::GetFooterParams(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                                      TColor& Background, TAlignment& Alignment, TGridDrawState State, String& Text) {
  if (OnGetFooterParams) OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

// Gives the text rectangle and its offsets for a footer. In 3D the frame takes one pixel and DX
// drops to 1, so the text starts 1 + 1 = 2 pixels in, just as without a frame. On a flat grid DY
// is one less than DX.
TRect TCustomDBGridEh::defaultCellTextRect(const TRect& Rect, Integer& DX, Integer& DY) {
  TRect R = Rect;
  DX = 2;
  if (FOptionsEh.Contains(dghFooter3D)) {
    InflateRect(R, -1, -1);
    DX = 1;
  }
  DY = Flat() ? DX - 1 : DX;
  return R;
}

// Writes the value of one footer cell with the font and brush the canvas has on entry, so they
// must be set beforehand. GetFooterParams lets a handler change the background, alignment and text
// before they are used.
void TCustomDBGridEh::DefaultDrawFooterCell(const TRect& Rect, Integer DataCol, Integer Row, TColumnEh* Column,
                                            TGridDrawState State) {
  Integer DX, DY;
  const TRect R = defaultCellTextRect(Rect, DX, DY);
  TColumnFooterEh* Footer = Column->ColumnUsedFooter(Row);
  String Text = GetFooterValue(Footer, Column);
  TCanvas* C = Canvas();
  // Read from the brush and written back after the handler, because the handler changes only this
  // variable.
  TColor Background = C->Brush()->Color();
  TAlignment Alignment = Footer->Alignment();
  GetFooterParams(DataCol, Row, Column, C->Font(), Background, Alignment, State, Text);
  C->Brush()->SetColor(Background);
  // The footer's own wish for word wrap counts only where the grid allows wrapping.
  const bool WordWrap = Footer->WordWrap() && AllowWordWrap();
  WriteCellText(Column, C, R, true, DX, DY, Text, Alignment, Column->Layout(), WordWrap, Footer->EndEllipsis(), 0, 0,
                !WordWrap);
}

// Chooses the colours in steps, the footer's own, the handler's and then the highlight, and draws
// with the result. The frame and OnDrawFooterCell come last and do not depend on DefaultDrawing. A
// cell that belongs to no column is not drawn at all.
void TCustomDBGridEh::DrawFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                     TGridDrawState State, TCellAreaTypeEh AreaType) {
  if (AreaCol < 0 || AreaCol >= Columns()->Count()) return;
  TColumnEh* Column = Columns()->Items(AreaCol);
  const bool Draw3D = IsCellDrawn3D(ACol, ARow, State);
  // Marks a 3D footer as a fixed cell, for the theme test, the handlers and the background call
  // that receive State below.
  if (Draw3D) State.Include(gdFixed);
  const bool Themed = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, State, AreaType, Draw3D);
  const TGridCellFillStyleEh FillStyle = FFooterParams->GetActualFillStyle();
  const Integer DX = !Draw3D || (Themed && FillStyle == cfstGradientEh) ? 2 : 1;
  const Integer DY = Flat() ? DX - 1 : DX;

  TCanvas* C = Canvas();
  TColumnFooterEh* Footer = Column->ColumnUsedFooter(AreaRow);
  C->Font()->Assign(Footer->Font());
  // Comes after Assign, which has just copied the unstyled colour.
  C->Font()->SetColor(GetStyledSystemColorEh(Footer->Font()->Color()));
  TColor Background = GetStyledSystemColorEh(Footer->Color());
  C->Brush()->SetColor(Background);
  // Stored before the handler runs, so it holds the footer's own background and not the handler's
  // or the highlight's.
  ColCellParams()->Background = Background;
  TAlignment Alignment = Footer->Alignment();
  String Text = GetFooterValue(Footer, Column);
  GetFooterParams(AreaCol, AreaRow, Column, C->Font(), Background, Alignment, State, Text);
  const bool Selected = IsFixedCellInSelection(ACol, ARow, AreaCol);
  // Follows the handler, so the highlight starts from the background the handler chose and is not
  // overwritten by it.
  const bool Highlight =
      HighlightFixedCellColor(ACol, ARow, AreaCol, AreaRow, AreaType, State, Selected, Background, C->Font());
  C->Brush()->SetColor(GetStyledSystemColorEh(Background));

  if (DefaultDrawing()) {
    TDBGridDrawFixedStateEh Fixed;
    Fixed.Selected = Selected;
    Fixed.The3DRect = Draw3D;
    // Taken from the brush just set, with handler and highlight already in it;
    // applyCustomStyleFooterColors may replace it again.
    Fixed.FillColor = C->Brush()->Color();
    Fixed.StartGradientColor = clDefault;
    Fixed.DrawByThemesOverLines = Themed && FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
    Fixed.FontColor = C->Font()->Color();
    Fixed.FillStyle = FillStyle;
    Fixed.HorzLineColor = clNone;
    Fixed.VertLineColor = clNone;
    const bool InternalBackground = applyCustomStyleFooterColors(FillStyle, Fixed);
    TRect Inside;
    // For every fill style but the solid one this call fills the inside, and WriteCellText then
    // writes over it without filling. Inside is set here, and the text is placed in it.
    FStyle->DrawFixedCellBackground(this, C, ARect, FillStyle != cfstSolidEh, Inside, State, Fixed);
    const bool WordWrap = Footer->WordWrap() && AllowWordWrap();
    WriteCellText(Column, C, Inside, FillStyle == cfstSolidEh && !InternalBackground, DX, DY, Text, Alignment,
                  Column->Layout(), WordWrap, Footer->EndEllipsis(), 0, 0, !WordWrap);
  }
  // A themed cell has its border from the theme, so only an unthemed 3D cell needs the frame.
  if (Draw3D && !Themed)
    DrawCellFrame3D(C, ARect, false, Highlight, true, !(Flat() && IsStyleServicesEnabledEh()), Flat());
  // Called last, so what the handler draws lies on top of the default drawing.
  if (OnDrawFooterCell) OnDrawFooterCell(this, AreaCol, AreaRow, Column, ARect, State);
}

// Puts the custom style's colours on the canvas and copies them to Fixed; without a custom style
// nothing changes. The result is true only for a solid footer that had the standard window colour.
bool TCustomDBGridEh::applyCustomStyleFooterColors(TGridCellFillStyleEh FillStyle, TDBGridDrawFixedStateEh& Fixed) {
  if (!IsCustomStyleActiveEh()) return false;
  TCanvas* C = Canvas();
  bool Internal = false;
  // Fills other than solid take the style's fixed colours. A solid footer changes only if its
  // background is clWindow, so a colour chosen for the footer survives the style.
  if (FillStyle != cfstSolidEh) {
    C->Brush()->SetColor(FInternalFixedColor);
    C->Font()->SetColor(FInternalFixedFontColor);
  } else if (C->Brush()->Color() == clWindow) {
    C->Brush()->SetColor(FInternalColor);
    C->Font()->SetColor(FInternalFontColor);
    Internal = true;
  }
  // Fixed was filled from the canvas before this call, so the colours are copied again to keep the
  // two in step.
  Fixed.FillColor = C->Brush()->Color();
  Fixed.FontColor = C->Font()->Color();
  return Internal;
}
