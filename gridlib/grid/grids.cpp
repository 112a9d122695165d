// TCustomGridEh: construction, counts, options, editing hooks, streaming of
// the cell extents and the base answers of the introduced virtuals.
#include "gridlib/grid/grids.h"

#include "gridlib/grid/gridparts.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/gestures.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

// Builds and tears down the scrolling grid, gives it its default answers and runs its in-place
// editor. Two axis objects hold the counts, lengths and scroll positions, so most setters turn
// absolute cell numbers into rolling ones and pass them on. AfterConstruction has to run after the
// constructor, because until then the axes, scroll bars and panels are null. A move of the current
// cell passes from FocusCell through MoveCurrentCell to UpdateEditor, which writes the old cell's
// text back before loading the new one. FCurCell, FInplaceCol, FInplaceRow and FEditorMode are the
// state these steps share.
const TMessageMap& TCustomGridEh::MessageMap() {
  static const TMessageMap Map(TCustomControlEh::MessageMap(), {
      {WM_GESTURE, &TCustomGridEh::WMGesture},
      {WM_PAINT, &TCustomGridEh::WMPaint},
      {WM_ERASEBKGND, &TCustomGridEh::WMEraseBkgnd},
      {WM_SETFOCUS, &TCustomGridEh::WMSetFocus},
      {WM_KILLFOCUS, &TCustomGridEh::WMKillFocus},
      {WM_GETDLGCODE, &TCustomGridEh::WMGetDlgCode},
      {WM_CHAR, &TCustomGridEh::WMChar},
      {WM_NCHITTEST, &TCustomGridEh::WMNCHitTest},
      {WM_NCMOUSEMOVE, &TCustomGridEh::WMNCMouseMove},
      {WM_SETCURSOR, &TCustomGridEh::WMSetCursor},
      {WM_CANCELMODE, &TCustomGridEh::WMCancelMode},
      {WM_LBUTTONDOWN, &TCustomGridEh::WMButtonDown},
      {WM_RBUTTONDOWN, &TCustomGridEh::WMButtonDown},
      {WM_MBUTTONDOWN, &TCustomGridEh::WMButtonDown},
      {WM_LBUTTONUP, &TCustomGridEh::WMButtonUp},
      {WM_RBUTTONUP, &TCustomGridEh::WMButtonUp},
      {WM_MBUTTONUP, &TCustomGridEh::WMButtonUp},
      {WM_LBUTTONDBLCLK, &TCustomGridEh::WMButtonUp},
      {WM_RBUTTONDBLCLK, &TCustomGridEh::WMButtonUp},
      {WM_MBUTTONDBLCLK, &TCustomGridEh::WMButtonUp},
      {CM_CANCELMODE, &TCustomGridEh::CMCancelMode},
      {CM_CTL3DCHANGED, &TCustomGridEh::CMCtl3DChanged},
      {CM_DESIGNHITTEST, &TCustomGridEh::CMDesignHitTest},
      {CM_FONTCHANGED, &TCustomGridEh::CMFontChanged},
      {CM_MOUSEENTER, &TCustomGridEh::CMMouseEnter},
      {CM_MOUSELEAVE, &TCustomGridEh::CMMouseLeave},
      {CM_WANTSPECIALKEY, &TCustomGridEh::CMWantSpecialKey},
      {CM_STYLECHANGED, &TCustomGridEh::CMStyleChanged},
  });
  return Map;
}

// ---------------------------------------------------------------------------
// construction and destruction

TCustomGridEh::TCustomGridEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  // New-style controls are always on here, so csFramed is never added.
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csGestures, csNeedsBorderPaint};
  FOptions = TGridOptionsEh::FromBits(DefaultGridOptionsValueEh);
  // The value 352 is 32 + 64 + 256, bits 5, 6 and 8 of the option enum: row sizing, column sizing
  // and column moving. Row moving, bit 7, is not part of it.
  FDesignOptionsBoost = TGridOptionsEh::FromBits(DesignGridOptionsBoostValueEh);
}

// The parts come from factories a descendant may override, so they are made
// here, where virtual calls reach the derived class.
void TCustomGridEh::AfterConstruction() {
  TCustomControlEh::AfterConstruction();
  AttachToGlobalDrawStyle();
  // The axes come before the default sizes and the counts below, since those setters forward
  // straight to them.
  FHorzAxis = new TGridAxisDataEh(this);
  FVertAxis = new TGridAxisDataEh(this);
  FHorzScrollBar = CreateScrollBar(sbHorizontal);
  FVertScrollBar = CreateScrollBar(sbVertical);
  // One system metric, the height of a horizontal scroll bar, serves as the thickness for both
  // directions.
  FScrollBarSize = GetSystemMetrics(SM_CYHSCROLL);

  SetDefaultColWidth(50);
  SetDefaultRowHeight(20);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);

  FGridLineColors = CreateGridLineColors();
  FOutBoundaryData = new TGridOutBoundaryDataEh(this);
  FMouseDownCell = {-1, -1};
  FGridTimer = new TTimer(this);
  // The timer starts switched off; it is wired to GridTimerTick here but must not tick until
  // SetGridTimer asks for it.
  FGridTimer->SetEnabled(false);
  FGridTimer->SetOnTimer(TNotifyEvent(this, &TCustomGridEh::GridTimerTick));
  FOldHotTrackSpot = CreateHotTrackSpot();
  FNewHotTrackSpot = CreateHotTrackSpot();
  FBackgroundData = CreateBackgroundData();

  FHorzScrollBarPanelControl = CreateHorzScrollBarPanel();
  FHorzScrollBarPanelControl->SetName(QStringLiteral("HorzScrollBarPanelControl"));
  FVertScrollBarPanelControl = CreateVertScrollBarPanel();
  FVertScrollBarPanelControl->SetName(QStringLiteral("VertScrollBarPanelControl"));
  FCornerScrollBarPanelControl = CreateSizeGripPanel();
  FCornerScrollBarPanelControl->SetName(QStringLiteral("CornerScrollBarPanelControl"));
  // This grip is made directly and not through CreateSizeGripPanel, so overriding that factory
  // changes the corner panel only.
  FExtraSizeGripControl = new TSizeGripPanelEh(this);
  FExtraSizeGripControl->SetGripActiveStatus(gasNeverEh);
  for (TCustomPanel* Panel : std::initializer_list<TCustomPanel*>{
           FHorzScrollBarPanelControl, FVertScrollBarPanelControl, FCornerScrollBarPanelControl,
           FExtraSizeGripControl}) {
    Panel->SetParent(this);
    // The four panels start hidden and without size, so a grid that needs no scroll bars shows
    // none of them.
    Panel->SetVisible(false);
    Panel->SetBounds(0, 0, 0, 0);
    Panel->SetParentBackground(false);
  }

  FHorzAxis->SetRolCelCount(5);
  FVertAxis->SetRolCelCount(5);
  FHorzAxis->SetFixedCelCount(1);
  FVertAxis->SetFixedCelCount(1);
  // The counts must be set by now because the size is computed from them: 1 fixed + 5 rolling = 6
  // cells each way, so 6 * 50 = 300 by 6 * 20 = 120.
  SetBounds(Left(), Top(), ColCount() * DefaultColWidth(), RowCount() * DefaultRowHeight());
  // SelectionDrawParams() answers null until this point, also while the sizing calls above run.
  FSelectionDrawParams = new TGridSelectionDrawParamsEh(this);
}

// Cuts the ties that could call back into a grid being destroyed: the draw style's change notice
// and the timer. FDrawStyle stays null from here on, which is why the style-dependent defaults
// test it first.
void TCustomGridEh::BeforeDestruction() {
  if (FDrawStyle) FDrawStyle->RemoveChangeNotification(this);
  FDrawStyle = nullptr;
  FreeAndNil(FGridTimer);
  TCustomControlEh::BeforeDestruction();
}

TCustomGridEh::~TCustomGridEh() {
  // The panels and the editor are components the owner mechanism frees.
  delete std::exchange(FSelectionDrawParams, nullptr);
  // Each field is set to null before its object is deleted, so code running during the deletion
  // finds null and not a dying object.
  delete std::exchange(FHorzAxis, nullptr);
  delete std::exchange(FVertAxis, nullptr);
  delete std::exchange(FOutBoundaryData, nullptr);
  delete std::exchange(FHorzScrollBar, nullptr);
  delete std::exchange(FVertScrollBar, nullptr);
  delete std::exchange(FGridLineColors, nullptr);
  delete std::exchange(FOldHotTrackSpot, nullptr);
  delete std::exchange(FNewHotTrackSpot, nullptr);
  // The paint buffer is a GDI bitmap, not a C++ object, so it goes back through DeleteObject, and
  // only if a paint ever made one.
  if (FPaintBuffer) gdi::DeleteObject(std::exchange(FPaintBuffer, nullptr));
  // Last: painting during the inherited destruction may still read it.
  delete std::exchange(FBackgroundData, nullptr);
}

void TCustomGridEh::CreateParams(TCreateParams& Params) {
  TCustomControlEh::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  // Assigned, not or-ed in: any class style set by the inherited call is dropped, and only
  // double-click reporting remains.
  Params.ClassStyle = CS_DBLCLKS;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) {
      // The sunken client edge replaces the thin border; with both styles set the window would get
      // two frames.
      Params.Style &= ~WS_BORDER;
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
  // Keeps the grid's own painting out of its child windows, such as the scroll bar panels and the
  // editor.
  Params.Style |= WS_CLIPCHILDREN;
}

// ---------------------------------------------------------------------------
// counts, sizes and positions

void TCustomGridEh::SetLeftCol(Integer Value) {
  // Value counts from the first fixed column, the axis from the first rolling one: with one fixed
  // column, column 3 is rolling cell 2. The position goes to the axis directly, without the
  // CheckRolStartVisPos step that SetLeftPos takes.
  FHorzAxis->SetRolStartVisPos(FHorzAxis->GetRolLocCelPosArr(Value - FixedColCount()));
}

void TCustomGridEh::SetTopRow(Integer Value) {
  FVertAxis->SetRolStartVisPos(FVertAxis->GetRolLocCelPosArr(Value - FixedRowCount()));
}

void TCustomGridEh::SetLeftPos(Int64 ALeftPos) { FHorzAxis->SetRolStartVisPos(FHorzAxis->CheckRolStartVisPos(ALeftPos)); }

void TCustomGridEh::SetTopPos(Int64 ATopPos) { FVertAxis->SetRolStartVisPos(FVertAxis->CheckRolStartVisPos(ATopPos)); }

void TCustomGridEh::SafeSetTopRow(Integer ARow) { FVertAxis->SafeSetRolStartVisCel(ARow - FixedRowCount(), sstByPixelEh); }

// Adds the widths one by one, so the cost grows with Count. A Count of zero or less gives 0;
// StartCol 1 with Count 3 adds columns 1, 2 and 3, or 150 at the default width.
Integer TCustomGridEh::GetColsExtent(Integer StartCol, Integer Count) const {
  Integer Extent = 0;
  for (Integer I = StartCol; I < StartCol + Count; ++I) Extent += ColWidths(I);
  return Extent;
}

Integer TCustomGridEh::GetRowsExtent(Integer StartRow, Integer Count) const {
  Integer Extent = 0;
  for (Integer I = StartRow; I < StartRow + Count; ++I) Extent += RowHeights(I);
  return Extent;
}

void TCustomGridEh::SetCol(Integer Value) {
  // Only the column changes; the row is taken from the current cell. Setting the same column again
  // does nothing, so it does not update the editor either.
  if (Value != FCurCell.X) FocusCell(Value, FCurCell.Y);
}

void TCustomGridEh::SetRow(Integer Value) {
  if (Value != FCurCell.Y) FocusCell(FCurCell.X, Value);
}

// ---------------------------------------------------------------------------
// properties

void TCustomGridEh::SetSizeGripAlwaysShow(bool Value) {
  if (Value == FSizeGripAlwaysShow) return;
  FSizeGripAlwaysShow = Value;
  UpdateScrollBars();
}

void TCustomGridEh::SetSizeGripPostion(TSizeGripPosition Value) {
  if (Value == FSizeGripPostion) return;
  FSizeGripPostion = Value;
  UpdateScrollBars();
}

// Copies the settings into the grid's own object. The pointer passed in is not kept, so the caller
// still owns it; the three setters below work the same way.
void TCustomGridEh::SetHorzScrollBar(TGridScrollBarEh* Value) { FHorzScrollBar->Assign(Value); }

void TCustomGridEh::SetVertScrollBar(TGridScrollBarEh* Value) { FVertScrollBar->Assign(Value); }

void TCustomGridEh::SetSelectionDrawParams(TGridSelectionDrawParamsEh* Value) { FSelectionDrawParams->Assign(Value); }

void TCustomGridEh::SetGridLineColors(TGridLineColorsEh* Value) { FGridLineColors->Assign(Value); }

void TCustomGridEh::SetEditorMode(bool Value) {
  if (Value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGridEh::SetDrawStyle(TGridDrawStyleEh* Style) {
  if (Style == FDrawStyle) return;
  if (FDrawStyle) FDrawStyle->RemoveChangeNotification(this);
  // Must be cleared before attaching to the global style. AttachToGlobalDrawStyle returns early
  // when the global style equals FDrawStyle, so a grid already on the global style would otherwise
  // stay unregistered after the removal above.
  FDrawStyle = nullptr;
  if (!Style) {
    AttachToGlobalDrawStyle();
    return;
  }
  FDrawStyle = Style;
  FDrawStyle->AddChangeNotification(this);
}

// Overwrites FDrawStyle without removing an earlier registration, so a caller must have detached
// from any other style first, as SetDrawStyle does. The early return keeps the grid from
// registering twice with the same style.
void TCustomGridEh::AttachToGlobalDrawStyle() {
  TGridDrawStyleEh* Global = GetGridDrawStyleEh();
  if (Global && Global == FDrawStyle) return;
  FDrawStyle = Global;
  if (FDrawStyle)
    FDrawStyle->AddChangeNotification(this);
  else
    DrawStyleChanged();
}

// ---------------------------------------------------------------------------
// streaming of the cell extents

bool TCustomGridEh::extentsDiffer(TFiler* Filer, bool Horizontal) {
  // Decides whether the lengths need writing. With an ancestor grid, as in an inherited form, they
  // are written only when they differ from the ancestor's.
  TGridAxisDataEh* Axis = Horizontal ? FHorzAxis : FVertAxis;
  if (auto* Ancestor = dynamic_cast<TCustomGridEh*>(Filer->Ancestor()))
    return !SameAxisCelLens(Horizontal ? Ancestor->FHorzAxis : Ancestor->FVertAxis, Axis);
  // Reached with no ancestor, or with one that is not a grid, since the cast gives null for both.
  return Axis->CelCount() > 0;
}

void TCustomGridEh::DefineProperties(TFiler* Filer) {
  TCustomControlEh::DefineProperties(Filer);
  // With the flag off neither property is defined, so the extents are neither written nor
  // understood when read.
  if (!FSaveCellExtents) return;
  // The last argument governs writing only; the reader procedure is registered in either case.
  Filer->DefineProperty(QStringLiteral("ColWidths"), TReaderProc(this, &TCustomGridEh::streamColWidths),
                        TWriterProc(this, &TCustomGridEh::writeColWidths), extentsDiffer(Filer, true));
  Filer->DefineProperty(QStringLiteral("RowHeights"), TReaderProc(this, &TCustomGridEh::streamRowHeights),
                        TWriterProc(this, &TCustomGridEh::writeRowHeights), extentsDiffer(Filer, false));
}

namespace {
// A stream may hold more or fewer values than there are cells: extra values
// are read and dropped.
void readExtents(TReader* Reader, Integer Count, const std::function<void(Integer, Integer)>& Set) {
  Reader->ReadListBegin();
  for (Integer I = 0; !Reader->EndOfList(); ++I) {
    const Integer Value = Reader->ReadInteger();
    // The value is read before this test because the list must be consumed to its end marker. With
    // six columns, eight values set columns 0 to 5 and drop two; four values leave columns 4 and 5
    // as they were.
    if (I < Count) Set(I, Value);
  }
  Reader->ReadListEnd();
}

// Writes no count: the end marker alone tells readExtents where to stop, so the two must keep the
// same layout.
void writeExtents(TWriter* Writer, Integer Count, const std::function<Integer(Integer)>& Get) {
  Writer->WriteListBegin();
  for (Integer I = 0; I < Count; ++I) Writer->WriteInteger(Get(I));
  Writer->WriteListEnd();
}
}  // namespace

void TCustomGridEh::streamColWidths(TReader* Reader) {
  // ColCount is taken once, before the first value is read, so the column count must already be in
  // place when the widths arrive.
  readExtents(Reader, ColCount(), [this](Integer I, Integer V) { SetColWidths(I, V); });
}

void TCustomGridEh::streamRowHeights(TReader* Reader) {
  readExtents(Reader, RowCount(), [this](Integer I, Integer V) { SetRowHeights(I, V); });
}

void TCustomGridEh::writeColWidths(TWriter* Writer) {
  writeExtents(Writer, ColCount(), [this](Integer I) { return ColWidths(I); });
}

void TCustomGridEh::writeRowHeights(TWriter* Writer) {
  writeExtents(Writer, RowCount(), [this](Integer I) { return RowHeights(I); });
}

// ---------------------------------------------------------------------------
// editing hooks

bool TCustomGridEh::CanEditShow() {
  // Row selection rules the editor out even when editing is allowed, and goAlwaysShowEditorEh
  // below lifts only the need for focus, not the need for FEditorMode.
  if (!FOptions.Contains(goEditingEh) || FOptions.Contains(goRowSelectEh) || !FEditorMode) return false;
  if (ComponentState().Contains(csDesigning) || !HandleAllocated()) return false;
  return FOptions.Contains(goAlwaysShowEditorEh) || IsActiveControl();
}

void TCustomGridEh::ShowEditor() {
  // Set first because CanEditShow tests it. It stays true even if the editor cannot appear now, so
  // a later UpdateEditor can still show it.
  FEditorMode = true;
  UpdateEditor();
}

void TCustomGridEh::HideEditor() {
  if (!FEditorMode) return;
  // Dropped before hiding, so CanEditShow already answers false to anything the hiding sets off.
  FEditorMode = false;
  if (FInplaceEdit) FInplaceEdit->Hide();
}

// Forces a reload of the current cell. With the editor's cell set to -1, UpdateEditor sees a
// mismatch, and UpdateEditText writes nothing, so the editor's old text does not overwrite the
// cell.
void TCustomGridEh::InvalidateEditor() {
  FInplaceCol = -1;
  FInplaceRow = -1;
  UpdateEditor();
}

void TCustomGridEh::ShowEditorChar(Char Ch) {
  ShowEditor();
  // The character is posted, not sent, so the editor handles it from the message queue after the
  // current call is done. If the editor could not be shown, the character is dropped.
  if (FInplaceEdit && FInplaceEdit->Visible())
    PostMessage(FInplaceEdit->Handle(), WM_CHAR, WPARAM(Ch.unicode()), 0);
}

// Answers true only when the editor is made by this call, which tells UpdateEditor that it still
// has to be loaded. Later calls reuse the same editor.
bool TCustomGridEh::EnsureInplaceEdit() {
  if (FInplaceEdit) return false;
  FInplaceEdit = CreateEditor();
  FInplaceEdit->SetGrid(this);
  FInplaceEdit->SetParent(this);
  FInplaceEdit->SetAutoSelect(false);
  return true;
}

// The editor going on to another cell keeps the focus, and its window
// stays shown, while it is reloaded: a trip of the focus through the grid
// and back would repaint the whole grid (its look follows its own focus)
// on every move.
void TCustomGridEh::UpdateEditor() {
  if (!CanEditShow()) {
    HideEdit();
    return;
  }
  bool Load = EnsureInplaceEdit();
  // A new editor has no earlier cell to write back, so it is never moving on. Otherwise any
  // difference between the current cell and the editor's cell counts, including the -1 left by
  // InvalidateEditor.
  const bool MovingOn = !Load && (FCurCell.X != FInplaceCol || FCurCell.Y != FInplaceRow);
  // Set up before the mark is raised, so the mark also drops when writing back or loading throws.
  const TScopeExit Placed([this, MovingOn] {
    if (MovingOn) FInplaceEdit->SetMovingOn(false);
  });
  if (MovingOn) {
    FInplaceEdit->SetMovingOn(true);
    // Writes the text to the old cell while FInplaceCol and FInplaceRow still name it. Going from
    // (1, 1) to (2, 1), the text goes to (1, 1), both fields become -1, and then (2, 1) is
    // recorded and loaded below.
    HideEdit();
    Load = true;
  }
  if (Load) {
    FInplaceCol = FCurCell.X;
    FInplaceRow = FCurCell.Y;
    FInplaceEdit->LoadContents();
    // A maximum length of -1 after loading marks the cell as not modifiable; CanEditModify hands
    // this answer on.
    FCanEditModify = FInplaceEdit->MaxLength() != -1;
  }
  // Asked again because the write-back and the load run overridable code that may have changed the
  // options, the mode or the focus.
  if (CanEditShow()) FInplaceEdit->Move(CellEditRect(FCurCell.X, FCurCell.Y));
}

void TCustomGridEh::HideEdit() {
  if (!FInplaceEdit) return;
  // The cell is forgotten before the editor is hidden, so if hiding leads back to UpdateEditText,
  // there is no cell left to write to.
  const TScopeExit Forget([this] {
    FInplaceCol = -1;
    FInplaceRow = -1;
    FInplaceEdit->Hide();
  });
  UpdateEditText(/*Changing=*/false);
}

// The base grid writes back whatever the argument says. Both indexes must be set, and they are
// only set once an editor exists, so FInplaceEdit is not tested here.
void TCustomGridEh::UpdateEditText(bool) {
  if (FInplaceCol != -1 && FInplaceRow != -1) SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

void TCustomGridEh::InternalSetFocus(TWinControl* Control) {
  FInternalFocusResetting = true;
  const TScopeExit Lower([this] { FInternalFocusResetting = false; });
  Control->SetFocus();
}

void TCustomGridEh::DoExit() {
  TCustomControlEh::DoExit();
  // With goAlwaysShowEditorEh the editor stays up after the focus has left the grid.
  if (!FOptions.Contains(goAlwaysShowEditorEh)) HideEditor();
}

void TCustomGridEh::Resize() {
  TCustomControlEh::Resize();
  UpdateGridLayout();
}

// ---------------------------------------------------------------------------
// focus

bool TCustomGridEh::IsActiveControl() {
  // Inside a form the form's own record decides, and only the grid itself matches. Without a form,
  // the walk up from the focused window also accepts a focused child of the grid.
  if (TCustomForm* Form = GetParentForm(this)) return Form->ActiveControl() == this;
  if (!HandleAllocated()) return false;
  for (HWND Window = GetFocus(); Window; Window = GetParent(Window))
    if (Window == Handle()) return true;
  return false;
}

// Goes by windows alone and never asks the form, so it is true while a child such as the in-place
// editor has the focus.
bool TCustomGridEh::FocusInsideGrid() {
  if (!HandleAllocated()) return false;
  for (HWND Window = GetFocus(); Window; Window = GetParent(Window))
    if (Window == Handle()) return true;
  return false;
}

void TCustomGridEh::SetFocusInternally(TWinControl* Control) {
  FInternalFocusResetting = true;
  const TScopeExit Clear([this] { FInternalFocusResetting = false; });
  // Focuses the window directly, where InternalSetFocus goes through the control's own SetFocus.
  // Both raise the same mark for the duration of the call.
  gdi::SetFocus(Control->Handle());
}

bool TCustomGridEh::FocusGridOnMouseDown() {
  if (!ComponentState().Contains(csDesigning) && CanFocus()) SetFocus();
  // Answers true even when the focus was not taken, as at design time or when the grid cannot be
  // focused.
  return true;
}

void TCustomGridEh::NotifyDesignerModified() {
  // Designers do not run here: no form ever has one.
}

// ---------------------------------------------------------------------------
// cell moves

void TCustomGridEh::CelMoved(TGridAxisDataEh* Axis, Integer FromIndex, Integer ToIndex) {
  Invalidate();
  if (Axis == FHorzAxis)
    ColumnMoved(FromIndex, ToIndex);
  else
    RowMoved(FromIndex, ToIndex);
}

// Keeps the current cell on the same column's content after a move. Moving 2 to 5 turns current
// column 2 into 5 and 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 2, 3, 4 into 3, 4, 5. Columns
// outside the span keep their number.
void TCustomGridEh::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  if (FOptions.Contains(goRowSelectEh)) return;
  // Copied before C, a reference into FCurCell, changes it; the anchor test below needs the old
  // value.
  const TGridCoord OldCur = FCurCell;
  Integer& C = FCurCell.X;
  if (C == FromIndex)
    C = ToIndex;
  else if (C > FromIndex && C <= ToIndex)
    --C;
  else if (C < FromIndex && C >= ToIndex)
    ++C;
  // The anchor follows only when it stood on the current cell, so a single-cell selection stays
  // one. An anchor elsewhere keeps its index.
  if (FAnchorCell == OldCur) FAnchorCell = FCurCell;
}

void TCustomGridEh::RowMoved(Integer, Integer) {}

// ---------------------------------------------------------------------------
// base answers of the introduced virtuals

bool TCustomGridEh::EditorCanAcceptChar(Char) { return true; }
bool TCustomGridEh::CanEditModify() { return FCanEditModify; }
// Codes below 32 are control characters, such as Backspace (8) and Enter (13); the space, 32, is
// the first one accepted.
bool TCustomGridEh::CanEditAcceptKey(Char Key) { return Key.unicode() >= 32; }
bool TCustomGridEh::CanGridAcceptKey(Word, TShiftState) { return true; }
bool TCustomGridEh::CanHotTrackCell(Integer, Integer) { return false; }
bool TCustomGridEh::CanBeginColMoving(Integer, Integer, TPoint) { return true; }
bool TCustomGridEh::CanBeginRowMoving(Integer, Integer, TPoint) { return true; }
bool TCustomGridEh::WantDoubleClicksAt(TGridCoord, TMouseButton, TShiftState, TPoint, TPoint) { return true; }

bool TCustomGridEh::CanCellDblClick(const TWMMouse& Message) {
  // A double click is refused during sizing and moving, and at negative coordinates, which lie
  // left of or above the client area.
  return (FGridState == gsNormalEh || FGridState == gsSelectingEh) && Message.XPos >= 0 && Message.YPos >= 0;
}

bool TCustomGridEh::CanMoveColTo(Integer, Integer, TPoint) { return true; }

bool TCustomGridEh::GridLinesDrawn(bool Horizontal) {
  if (Horizontal) return FOptions.Contains(goFixedHorzLineEh) || FOptions.Contains(goHorzLineEh);
  return FOptions.Contains(goFixedVertLineEh) || FOptions.Contains(goVertLineEh);
}

bool TCustomGridEh::CanMoveRowTo(Integer, Integer, TPoint) { return true; }
TGridBackgroundDataEh* TCustomGridEh::CreateBackgroundData() { return new TGridBackgroundDataEh(this); }
TInplaceEdit* TCustomGridEh::CreateEditor() {
  auto* Editor = new TInplaceEdit(this);
  // The C++ constructor does not run this step by itself, so an override that makes its own editor
  // has to call it too.
  Editor->AfterConstruction();
  return Editor;
}
TGridLineColorsEh* TCustomGridEh::CreateGridLineColors() { return new TGridLineColorsEh(this); }

TGridScrollBarPanelControlEh* TCustomGridEh::CreateHorzScrollBarPanel() {
  return new TGridScrollBarPanelControlEh(this, sbHorizontal);
}

TGridHotTrackSpotEh* TCustomGridEh::CreateHotTrackSpot() { return new TGridHotTrackSpotEh; }
TGridScrollBarEh* TCustomGridEh::CreateScrollBar(TScrollBarKind Kind) { return new TGridScrollBarEh(this, Kind); }
TSizeGripPanelEh* TCustomGridEh::CreateSizeGripPanel() { return new TSizeGripPanelEh(this); }

TGridScrollBarPanelControlEh* TCustomGridEh::CreateVertScrollBarPanel() {
  return new TGridScrollBarPanelControlEh(this, sbVertical);
}

bool TCustomGridEh::GetDefaultDrawFocusFrame() { return FDrawStyle ? FDrawStyle->DrawFocusFrame() : true; }


bool TCustomGridEh::CanEndRowMoving(Integer&, Integer&, TPoint) { return true; }
bool TCustomGridEh::FixedColsSizable() { return false; }
bool TCustomGridEh::FixedRowsSizable() { return false; }
bool TCustomGridEh::BackgroundShowing() { return FBackgroundData->Showing(); }

// Falls back to the classic look when no draw style is attached, which is also the case once
// BeforeDestruction has run.
TGridSelectionDrawStyleEh TCustomGridEh::DefaultSelectionStyle() {
  return FDrawStyle ? FDrawStyle->GetActualSelectionStyle() : gsdsClassicEh;
}

Integer TCustomGridEh::GetEditLimit() { return 0; }
String TCustomGridEh::GetEditMask(Integer, Integer) { return {}; }
String TCustomGridEh::GetEditText(Integer, Integer) { return {}; }
Integer TCustomGridEh::VertScrollStep() { return FVertAxis->GetScrollStep(); }
Integer TCustomGridEh::MouseWheelScrollStep() { return FVertAxis->GetScrollStep(); }
bool TCustomGridEh::IsCellNavigable(Integer) { return true; }
bool TCustomGridEh::BackgroundDrawn() { return FBackgroundData->Showing(); }

Integer TCustomGridEh::GetHorzLineWidth() {
  // Either option is enough: with only the fixed lines switched on, the answer is still the full
  // line width, not 0.
  return FOptions.Contains(goFixedHorzLineEh) || FOptions.Contains(goHorzLineEh) ? FGridLineWidth : 0;
}

Integer TCustomGridEh::GetVertLineWidth() {
  return FOptions.Contains(goFixedVertLineEh) || FOptions.Contains(goVertLineEh) ? FGridLineWidth : 0;
}

bool TCustomGridEh::HotTrackSpotsEqual(TGridHotTrackSpotEh* Spot1, TGridHotTrackSpotEh* Spot2) {
  return Spot1->Col == Spot2->Col && Spot1->Row == Spot2->Row;
}

// The selection always spans the anchor and the current cell, so one selected cell does not count
// as a range.
bool TCustomGridEh::HasSelectionRange() { return !(FAnchorCell == FCurCell); }
bool TCustomGridEh::IsSmoothHorzScroll() { return FHorzScrollBar->SmoothStep(); }
bool TCustomGridEh::IsSmoothVertScroll() { return FVertScrollBar->SmoothStep(); }
bool TCustomGridEh::SelectCell(Integer, Integer) { return true; }
bool TCustomGridEh::IsSizingHitAt(TPoint Pos) { return CalcGridStateAtPos(Pos) != gsNormalEh; }
void TCustomGridEh::CurCellMoved(TGridCoord) {}
// An override sees only the changes made through this call; SetColWidths goes straight to the axis
// and bypasses it.
void TCustomGridEh::ChangeColWidth(Integer ACol, Integer AWidth) { SetColWidths(ACol, AWidth); }
void TCustomGridEh::ChangeRowHeight(Integer ARow, Integer AHeight) { SetRowHeights(ARow, AHeight); }

void TCustomGridEh::SetAnchorCell(Integer ACol, Integer ARow) {
  if (FAnchorCell == TGridCoord{ACol, ARow}) return;
  // The limits are the full counts, so with six full columns 0 to 5 are valid. The exception comes
  // before any change and leaves the selection as it was.
  if (ACol < 0 || ARow < 0 || ACol >= FullColCount() || ARow >= FullRowCount())
    throw EInvalidGridOperationEh(QStringLiteral("TCustomGridEh.SetAnchorCell: Grid index out of range"));
  // Taken before the anchor moves, because Selection() is computed from the anchor and the current
  // cell at each call.
  const TGridRect OldSelection = Selection();
  FAnchorCell = {ACol, ARow};
  ScrollCellIntoView(FAnchorCell, true, true);
  InvalidateSelectionArea(OldSelection);
}

void TCustomGridEh::ScrollBarsUpdated() {}

// Repaints both the old and the new range. When the anchor goes from column 4 back to 2 with the
// current cell in column 1, columns 3 and 4 are only in the old range and would otherwise stay
// highlighted.
void TCustomGridEh::InvalidateSelectionArea(const TGridRect& OldSelection) {
  InvalidateRect(OldSelection);
  InvalidateRect(Selection());
}

// The base grid stores no cell text, so what UpdateEditText passes here is dropped unless a
// descendant overrides this.
void TCustomGridEh::SetEditText(Integer, Integer, const String&) {}
void TCustomGridEh::DrawStyleChanged() { Invalidate(); }
void TCustomGridEh::AfterGridLayoutChanged() {}
void TCustomGridEh::DefaultCellMouseClick(TGridCoord, TMouseButton, TShiftState, const TRect&, TPoint, TPoint) {}
void TCustomGridEh::DefaultCellMouseDown(TGridCoord, TMouseButton, TShiftState, const TRect&, TPoint, TPoint) {}

void TCustomGridEh::FocusCell(Integer ACol, Integer ARow, bool) {
  // Comes before UpdateEditor, which compares FCurCell with the editor's cell to find out that it
  // has to move. The third parameter has no effect here.
  MoveCurrentCell(ACol, ARow, true, true);
  UpdateEditor();
}
