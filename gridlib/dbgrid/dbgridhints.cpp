// TCustomDBGridEh: the hints of titles, footers and data cells.  A title or
// footer shows its own Hint, or, with ToolTips, its whole text laid exactly
// over a cut cell text; a data cell goes through the OnDataHintShow chain to
// the axis grid's default filler.
#include "gridlib/dbgrid/dbgridhints.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/hintwindows.h"
#include "gridlib/base/laobjects.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/editors/editbuttons.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/messages.h"

#include <algorithm>

using namespace gdi;

// ---------------------------------------------------------------------------
// TDBGridEhDataHintParams

void TDBGridEhDataHintParams::Clear() {
  TDBAxisGridDataHintParamsEh::Clear();
  // After this the forwarding methods below have no grid to call, so SetGrid must follow Clear
  // before the params are handed to a handler.
  FGrid = nullptr;
  FDataRowNum = -1;
}

void TDBGridEhDataHintParams::InstantReadDataRowEnter(Integer Index) { FGrid->InstantReadDataRowEnter(Index); }

void TDBGridEhDataHintParams::InstantReadDataRowLeave() { FGrid->InstantReadDataRowLeave(); }

TDataSource* TDBGridEhDataHintParams::GetDataSource() { return FGrid->DataSource(); }

// Deletes the params here, where their full type is known.
void TCustomDBGridEh::TDataHintParamsDeleter::operator()(TDBGridEhDataHintParams* Params) const { delete Params; }

// ---------------------------------------------------------------------------
// the hint pause

namespace {

// False for a cell without a place box and for a box holding some other control.
bool overEditButton(TInCellPlaceBoxEh* Box) { return Box && dynamic_cast<TEditButtonEh*>(Box->Control()); }

// Asks the system for the cursor, because the hint pause handler takes no position from its
// message.
TPoint cursorInClient(TControl* Control) {
  POINT P;
  GetCursorPos(P);
  return Control->ScreenToClient(TPoint{P.X, P.Y});
}

}  // namespace

// What the tool tip of a title or footer compares and shows: its text in R
// of a column ending at ColRight.
struct TCustomDBGridEh::TToolTipText {
  String Text;
  TRect R;
  // Left edge plus the full column width, while R.Right is the edge of the cell rectangle.
  // fitToolTip compares the two and places right-aligned and centred text from this one.
  Integer ColRight = 0;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = false;
  bool RightToLeft = false;  // the column's alignment mirrored
};

// Offers the pause to the grid's event, then to the column's event if the first left Processed
// false, and last to defaultHintPause. A position outside the data columns returns early and
// leaves the pause as it came.
void TCustomDBGridEh::CMHintShowPause(TMessage& Message) {
  auto& M = reinterpret_cast<TCMHintShowPause&>(Message);
  const TPoint Pos = cursorInClient(this);
  const TGridCoord Cell = MouseCoord(Pos.X, Pos.Y);
  if (Cell.X < FIndicatorOffset || Cell.Y < 0 || Cell.X - FIndicatorOffset >= Columns()->Count()) return;
  TColumnEh* Column = Columns()->Items(Cell.X - FIndicatorOffset);
  const TRect R = CellRect(Cell.X, Cell.Y, false);
  const TPoint InCell{Pos.X - R.Left, Pos.Y - R.Top};
  Integer Pause = Application->HintPause();
  bool Processed = false;
  if (OnHintShowPause) OnHintShowPause(this, Pos, Cell, InCell, Column, Pause, Processed);
  if (!Processed && Column->OnHintShowPause)
    Column->OnHintShowPause(this, Pos, Cell, InCell, Column, Pause, Processed);
  // Overwrites whatever a handler wrote to Pause without setting Processed.
  if (!Processed) Pause = defaultHintPause(Cell, InCell, Column);
  if (M.Pause) *M.Pause = Pause;
}

// Returns 0 where a tool tip may cover the cell text, so it appears at once, and the application's
// pause elsewhere. An edit button under the cursor gets the normal pause even when the column has
// ToolTips.
Integer TCustomDBGridEh::defaultHintPause(TGridCoord Cell, TPoint InCell, TColumnEh* Column) {
  const Integer Pause = Application->HintPause();
  if (overEditButton(GetInCellControlAtPos(Cell.X, Cell.Y, InCell.X, InCell.Y))) return Pause;
  // Footer rows are numbered from RowCount() on, so they must be tested before the data rows,
  // whose test below they would pass too.
  if (Cell.Y >= RowCount()) {
    TColumnFooterEh* Footer = Column->ColumnUsedFooter(Cell.Y - RowCount());
    return Footer && Footer->ToolTips() ? 0 : Pause;
  }
  if (Cell.Y >= GetTopDataOffset()) return DataLink()->Active() && Column->ToolTips() ? 0 : Pause;
  // A title with its own Hint waits the normal pause, since only the text laid over the caption is
  // to appear at once.
  if (Cell.Y == GetTitleRowOffset() - 1 && Column->Title()->ToolTips() && Column->Title()->Hint().isEmpty()) return 0;
  return Pause;
}

// ---------------------------------------------------------------------------
// the hint

void TCustomDBGridEh::CMHintShow(TMessage& Message) {
  // The base class answers first, and a nonzero Result from it ends the work here. On the later
  // early returns that don't touch HintStr, the hint it prepared stands.
  DispatchAs<TCustomDBAxisGridEh>(Message);
  if (Message.Result != 0) return;
  THintInfo& Info = *reinterpret_cast<TCMHintShow&>(Message).HintInfo;
  Info.HintWindowClass = THintWindowEh::StaticClass();
  Info.HintData = HintFont();
  const TPoint Pos = Info.CursorPos;
  const TGridCoord Cell = MouseCoord(Pos.X, Pos.Y);
  if (Cell.X < FIndicatorOffset || Cell.Y < 0 || Cell.X - FIndicatorOffset >= Columns()->Count()) return;
  const Integer DataCol = Cell.X - FIndicatorOffset;
  TColumnEh* Column = Columns()->Items(DataCol);
  const bool TitleRow = Cell.Y == GetTitleRowOffset() - 1;
  // Negative above the footer. With RowCount() 20, Cell.Y 21 is footer row 1.
  const Integer FooterRow = Cell.Y - RowCount();
  TColumnFooterEh* Footer = FooterRow >= 0 ? Column->ColumnUsedFooter(FooterRow) : nullptr;
  // Stays empty for a data cell, which therefore goes on to showDataHint. For titles and footers a
  // Hint wins over the tool tip, whether or not ToolTips is set.
  const String OwnHint = TitleRow ? Column->Title()->Hint() : Footer ? Footer->Hint() : String();
  if (!OwnHint.isEmpty()) {
    Info.HintStr = GetShortHint(OwnHint);
    Info.CursorRect = CellRect(Cell.X, Cell.Y, false);
    return;
  }
  // a drag or Ctrl keeps the control's own hint
  if (GetCapture() != 0 || GetKeyState(VK_CONTROL) < 0) return;

  TRect R = CellRect(Cell.X, Cell.Y, false);
  if (RowPanel()->Active()) {
    // One grid cell holds several columns here, so Column and R are replaced by those under the
    // cursor, and the footer is then looked up again for the new column.
    if (!rowPanelHintPart(Cell, Pos, Column, R)) return;
    Footer = FooterRow >= 0 ? Column->ColumnUsedFooter(FooterRow) : nullptr;
  }
  TToolTipText Tip;
  Tip.RightToLeft = Column->UseRightToLeftAlignment();
  // Mirrors the rectangle across the client area: with a client width of 400, 300..380 becomes
  // 20..100.
  if (Tip.RightToLeft) R = TRect(ClientWidth() - R.Right, R.Top, ClientWidth() - R.Left, R.Bottom);
  Tip.R = R;
  Tip.ColRight = R.Left + Column->Width();
  if (TitleRow) {
    if (!Column->Title()->ToolTips() || !titleToolTip(Column, Pos, Tip)) return;
  } else if (Cell.Y >= GetTopDataOffset() && Cell.Y < RowCount()) {
    if (!DataLink()->Active()) return;
    // a group row or a group footer row stands for no one record
    if (TGroupDataTreeNodeEh* Node = flatNode(Cell.Y - GetTopDataOffset());
        Node && Node->NodeType() != dntDataSetRecordEh) {
      // An empty HintStr shows no hint, not even the one the base class prepared.
      Info.HintStr.clear();
      return;
    }
    showDataHint(Info, Cell, Column, R);
    return;
  } else if (Footer) {
    if (!footerToolTip(Column, Column->Index(), FooterRow, Tip)) return;
  } else {
    return;
  }
  fitToolTip(Info, Tip);
}

// The column under Pos inside the row panel's cell and its part of the
// cell: the title part in the title band, the data-cell part elsewhere.
bool TCustomDBGridEh::rowPanelHintPart(TGridCoord Cell, TPoint Pos, TColumnEh*& Column, TRect& R) {
  // Column and R are written only when a column is found, so a false result leaves the caller's
  // values alone.
  TColumnEh* InPanel = rowPanelColumnAt(Cell, Pos.X, Pos.Y);
  if (!InPanel) return false;
  const TColumnEhInRowPanelPlacement& Place = InPanel->RowPlacement();
  const TRect Panel = CalcCellRectFull(Cell.X, Cell.Y);
  R = Cell.Y < TopDataOffset() ? Place.TitleRect() : Place.DataRect();
  // The placement is relative to the panel's corner: a left edge of 40 in a cell starting at 100
  // becomes 140.
  OffsetRect(R, Panel.Left, Panel.Top);
  Column = InPanel;
  return true;
}

// Narrows Tip.R step by step to the area left for the caption, then picks the text and its layout.
// The cursor test needs the final right edge, so it comes after the margin, sort marker and filter
// button are taken off. False means no tool tip here.
bool TCustomDBGridEh::titleToolTip(TColumnEh* Column, TPoint CursorPos, TToolTipText& Tip) {
  TColumnTitleEh* Title = Column->Title();
  Integer Margin = 0;
  if (Title->Alignment() != taCenter)
    Margin = !FOptionsEh.Contains(dghFixed3D) || FTitleParams->GetActualFillStyle() == cfstThemedEh ? 3 : 2;
  // R.Right and ColRight shrink by equal amounts here and below, which keeps the difference that
  // fitToolTip tests for right-aligned text.
  Tip.R.Right -= Margin;
  Tip.ColRight -= Margin;
  Tip.R.Left += Title->ImageAreaWidth();
  // A marker width of 12 takes 10 off the right edge; a width of 2 or less takes nothing.
  if (const Integer Marking = Title->GetSortMarkingWidth(); Marking > 2) {
    Tip.R.Right -= Marking - 2;
    Tip.ColRight -= Marking - 2;
  }
  if (FSTFilter->Visible() && Column->STFilter()->Visible() && FSTFilter->Location() == stflInTitleFilterEh) {
    // In a narrow title the button takes at most half of the width still left.
    const Integer Button = std::min(TitleFilterButtonWidth(), Tip.R.Width() / 2);
    Tip.R.Right -= Button;
    Tip.ColRight -= Button;
  }
  Tip.Text = Title->Caption();
  if (CursorPos.X > Tip.R.Right) {
    // over the marker or the filter button
    Tip.Text.clear();
  } else if (IsUseMultiTitle()) {
    if (TDBGridMultiTitleNodeEh* Leaf = leafNode(Column->Index())) {
      Tip.Text = Leaf->Text();
      // Only the leaf's own band at the bottom counts: with bottom 60 and height 20 it starts at
      // 41. A cursor above it gets no tool tip.
      Tip.R.Top = Tip.R.Bottom - Leaf->Height() + 1;
      if (CursorPos.Y < Tip.R.Top) return false;
    }
  }
  Tip.WordWrap = IsUseMultiTitle() || FTitleParams->RowHeight() != 0 || FTitleParams->RowLines() != 0;
  Tip.Alignment = Title->Alignment();
  HintFont()->Assign(Title->Font());
  // The canvas font measures the text in fitToolTip and the hint font shows it, so both must be
  // the title's.
  Canvas()->Font()->Assign(Title->Font());
  if (Title->Orientation() == tohVertical) {
    Tip.WordWrap = false;
    // Swaps width and height so the text is measured along its running direction: a title 30 wide
    // and 90 high is tested as 90 by 30.
    Tip.R = TRect(Tip.R.Left, Tip.R.Top, Tip.R.Left + Tip.R.Height(), Tip.R.Top + Tip.R.Width());
  }
  return true;
}

// The caller must have checked that this footer exists, as it is used without a null test.
bool TCustomDBGridEh::footerToolTip(TColumnEh* Column, Integer DataCol, Integer FooterRow, TToolTipText& Tip) {
  TColumnFooterEh* Footer = Column->ColumnUsedFooter(FooterRow);
  if (!Footer->ToolTips()) return false;
  HintFont()->Assign(Footer->Font());
  Canvas()->Font()->Assign(Footer->Font());
  Tip.WordWrap = Footer->WordWrap();
  Tip.Alignment = Footer->Alignment();
  // The text and alignment are set before GetFooterParams, which receives them along with the
  // canvas font, so the tip starts from the footer's own settings.
  Tip.Text = GetFooterValue(Footer, Column);
  TColor Background = Footer->Color();
  GetFooterParams(DataCol, FooterRow, Column, Canvas()->Font(), Background, Tip.Alignment, TGridDrawState(),
                  Tip.Text);
  return true;
}

// The whole text over the cut one: the hint window's text lands where the
// cell's text is painted, so only the part that was cut appears new.
void TCustomDBGridEh::fitToolTip(THintInfo& Info, const TToolTipText& Tip) {
  Integer TextWidth = 0, TextHeight = 0;
  const bool Overflows =
      CellTextOverflowsEh(UseRightToLeftReading() ? DT_RTLREADING : 0, Canvas(), Tip.WordWrap ? 2 : 0, Interlinear(),
                          Tip.Text, Tip.R, Tip.WordWrap, !Tip.WordWrap, TextWidth, TextHeight, Tip.Alignment, false);
  // a right-aligned text the marker area pushed left is cut too
  if (!Overflows && !(Tip.Alignment == taRightJustify && Tip.ColRight - 2 > Tip.R.Right)) {
    Info.HintStr.clear();
    return;
  }
  Info.HintStr = Tip.Text;
  Info.CursorRect = Tip.R;
  const Integer D = Flat() ? 2 : 1;
  // For a cell from 100 to 180 and a text 120 wide, X is 99 when left-aligned, 54 when
  // right-aligned and 77 when centred.
  Integer X = Tip.R.Left - 1;
  if (Tip.Alignment == taRightJustify) X = Tip.ColRight - TextWidth - 6;
  else if (Tip.Alignment == taCenter)
    X = Tip.ColRight - TextWidth + TextWidth / 2 - (Tip.ColRight - Tip.R.Left - 4) / 2 - 5;
  if (Tip.RightToLeft) X = ClientWidth() - X;
  Info.HintPos = ClientToScreen(TPoint{X, Tip.R.Top - D});
  // Makes the tip wrap within the cell's width; a single-line tip keeps the limit already in Info.
  if (Tip.WordWrap) Info.HintMaxWidth = Tip.R.Width() - 4;
  Info.HintWindowClass = THintWindowEh::StaticClass();
  Info.HintData = HintFont();
}

// Copies Info into the reused params, runs the handlers or the default filler on them, and copies
// the result back. Handlers see HintPos in client coordinates; it is turned back to screen
// coordinates at the end.
void TCustomDBGridEh::showDataHint(THintInfo& Info, TGridCoord Cell, TColumnEh* Column, const TRect& R) {
  const Integer DataRow = Cell.Y - GetTopDataOffset();
  InstantReadDataRowEnter(DataRow);
  // Leaves the row on every way out, including an exception thrown by a handler.
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
  // the current row's cell also holds the detail panel: the hint stays on the row
  TRect RowR = R;
  // A row 20 high in a cell from 100 to 300 ends at 120; the minimum keeps a shorter cell from
  // growing.
  if (FRowDetailPanel->Visible() && Cell.Y == Row())
    RowR.Bottom = std::min(RowR.Bottom, RowR.Top + CalcDataRowHeight(DataRow));
  if (!FDataHintParams) FDataHintParams.reset(new TDBGridEhDataHintParams());
  TDBGridEhDataHintParams* Params = FDataHintParams.get();
  Params->Clear();
  Params->SetGrid(this);
  Params->SetDataRowNum(DataRow);
  Params->HintPos = ScreenToClient(Info.HintPos);
  Params->HintMaxWidth = Info.HintMaxWidth;
  Params->HintColor = Info.HintColor;
  Params->ReshowTimeout = Info.ReshowTimeout;
  Params->HideTimeout = Info.HideTimeout;
  Params->HintStr = Hint();
  Params->CursorRect = RowR;
  Params->HintFont = HintFont();
  // Title and footer tips assign their fonts to this same object, so it is reset before the
  // handlers, which may change it for this hint.
  HintFont()->Assign(Screen->HintFont());

  const TPoint InCell{Info.CursorPos.X - R.Left, Info.CursorPos.Y - R.Top};
  bool Processed = false;
  if (OnDataHintShow) OnDataHintShow(this, Info.CursorPos, Cell, InCell, Column, Params, Processed);
  if (!Processed && Column->OnDataHintShow)
    Column->OnDataHintShow(this, Info.CursorPos, Cell, InCell, Column, Params, Processed);
  // Runs on the same params, so it meets whatever the handlers changed without setting Processed.
  if (!Processed) DefaultFillDataHintShowInfo(Info.CursorPos, Cell, Column, Params);

  if (Params->LaHintObject()) {
    if (!Params->HintWindowClass) Params->HintWindowClass = TLaHintWindowEh::StaticClass();
    // The hint object supplies the content, but an empty HintStr would keep the window from
    // showing.
    if (Params->HintStr.isEmpty()) Params->HintStr = QStringLiteral("<HintData>");
  }
  // Must follow the hint object's test, or that window class would never be chosen. A class or
  // data set by a handler is kept.
  if (!Params->HintWindowClass) Params->HintWindowClass = THintWindowEh::StaticClass();
  if (!Params->HintData) Params->HintData = HintFont();
  Info.CursorRect = Params->CursorRect;
  Info.HintPos = ClientToScreen(Params->HintPos);
  Info.HintMaxWidth = Params->HintMaxWidth;
  Info.HintColor = Params->HintColor;
  Info.ReshowTimeout = Params->ReshowTimeout;
  Info.HideTimeout = Params->HideTimeout;
  Info.HintStr = Params->HintStr;
  Info.HintWindowClass = Params->HintWindowClass;
  Info.HintData = Params->HintData;
}
