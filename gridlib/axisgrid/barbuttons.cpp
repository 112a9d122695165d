/*
 * Paints the buttons of a grid bar inside its cells, answers the mouse on in-cell buttons and
 * links edit buttons to drop-down forms. Painting starts in paintState, which works out position,
 * fade and pressed look; an in-cell button then fills a parameter object that a handler may change
 * before the default drawing. A press is offered in turn to handlers, form, menu, up-down stepping
 * and default action until one sets Handled, and MouseUp finishes it. One timer per in-cell button
 * serves both step repeat and the pause after a menu. Forms report their closing through a message
 * posted to the grid, which the next press checks.
 */
#include "gridlib/axisgrid/barbuttons.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/cellbuttonpaint.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/buttonsbox.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/padding.h"
#include "platform/ui/windowing/timers.h"

namespace {

bool isUpDownStyle(TEditButtonStyleEh Style) { return Style == ebsUpDownEh || Style == ebsAltUpDownEh; }

// Only the top-left corner is converted; the size is added afterwards, so the result keeps R's
// width and height.
TRect screenRect(TControl* Control, TRect R) {
  const TPoint TopLeft = Control->ClientToScreen(R.TopLeft());
  return TRect(TopLeft.X, TopLeft.Y, TopLeft.X + R.Width(), TopLeft.Y + R.Height());
}

}  // namespace

// ---------------------------------------------------------------------------
// TAxisBarEditButtonEh

TAxisBarEditButtonEh::TAxisBarEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection) {
  // Stays null when the collection's owner is not a bar; defaultFont and grid() below allow for
  // that.
  FAxisBar = Collection ? dynamic_cast<TAxisBarEh*>(Collection->Owner()) : nullptr;
  // A virtual call made in the base constructor cannot reach this class's
  // CreateDropDownFormParams, so the parameters are renewed once this class is under construction.
  RenewDropDownFormParams();
}

TAxisBarEditButtonEh::TAxisBarEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl) {
  RenewDropDownFormParams();
}

void TAxisBarEditButtonEh::DescribeProperties(TPropertyTable& Props) {
  using B = TAxisBarEditButtonEh;
  // The default has to match the initial value of FAutoFade, since a property equal to its
  // declared default is not written out.
  Props.Add("AutoFade", &B::AutoFade, &B::SetAutoFade).Default(true);
}

void TAxisBarEditButtonEh::Assign(TPersistent* Source) {
  TEditButtonEh::Assign(Source);
  if (auto* S = dynamic_cast<TAxisBarEditButtonEh*>(Source)) SetAutoFade(S->FAutoFade);
}

void TAxisBarEditButtonEh::SetAutoFade(bool Value) {
  if (FAutoFade == Value) return;
  FAutoFade = Value;
  EditButtonChanged();
}

// The parameters keep a pointer to this button and look its bar up at each use, so a bar assigned
// after construction, as the main edit button does, is still found.
TDropDownFormCallParamsEh* TAxisBarEditButtonEh::CreateDropDownFormParams() {
  return new TAxisBarDropDownFormCallParamsEh(this);
}

// An edit button leaves the press to the cell editor, where its live counterpart sits;
// TCellButtonEh returns false and handles the press itself.
bool TAxisBarEditButtonEh::PassMouseDownToEditor(Integer, Integer, TInCellPlaceBoxEh*, TMouseButton, TShiftState,
                                                 Integer, Integer) {
  return true;
}

TAxisBarEditButtonEh::TPaintState TAxisBarEditButtonEh::paintState(TGridCoord Cell, TAxisBarEh* AxisBar,
                                                                   const TRect& CellRect,
                                                                   TAxisColCellParamsEh* CellParams,
                                                                   TInCellPlaceBoxEh* PlaceBox) {
  TCustomDBAxisGridEh* Grid = AxisBar->Grid();
  TPaintState S;
  S.Rect = PlaceBox->CtrlClientRect();
  // The place box holds its rectangle relative to the cell; the cell's origin moves it to grid
  // coordinates, which the mouse test and the painting need.
  OffsetRect(S.Rect, CellRect.Left, CellRect.Top);
  // The grid's fade survives only for a button that is not hot and whose background is always
  // drawn. If the grid answers 70, the button paints at 70 with the mouse elsewhere and at 0 under
  // the mouse; the other two background modes reset it to 0.
  if (FAutoFade) S.Transparency = Grid->GetCellButtonTransparency(Cell.X, Cell.Y, AxisBar, CellParams->State, this);
  S.Hot = Grid->IsMouseInRect(S.Rect);
  if (S.Hot) S.Transparency = 0;
  switch (DrawBackTime()) {
    case edbtAlwaysEh:
      break;
    case edbtWhenHotEh:
      S.DrawBack = S.Hot;
      S.Transparency = 0;
      break;
    case edbtNeverEh:
      S.DrawBack = false;
      S.Transparency = 0;
      break;
  }
  // Both the box and the cell must match the press before the button is painted down.
  if (Grid->MouseDownInCellPlaceBox() == PlaceBox && Grid->PressedCell() == Cell) S.DownButton = pressedDownButton();
  return S;
}

void TAxisBarEditButtonEh::Draw(TCanvas* Canvas, TGridCoord Cell, TGridCoord, TAxisBarEh* AxisBar,
                                const TRect& CellRect, TAxisColCellParamsEh* CellParams,
                                TInCellPlaceBoxEh* PlaceBox) {
  const TPaintState S = paintState(Cell, AxisBar, CellRect, CellParams, PlaceBox);
  TCustomDBAxisGridEh* Grid = AxisBar->Grid();
  // The enabled argument follows the data link here, not the button's own Enabled; the empty
  // caption and null font mean that only in-cell buttons paint text.
  PaintAxisBarEditButtonEh(Grid, AxisBar, Canvas, Style(), S.Rect, CellRect, S.DownButton, S.Hot, Grid->Flat(),
                           Grid->DataLink()->Active(), clNone, Glyph(), S.Transparency, Images()->NormalImages(),
                           Images()->NormalIndex(), S.DrawBack, String(), nullptr);
}

Integer TAxisBarEditButtonEh::pressedDownButton() { return isUpDownStyle(Style()) ? 0 : 1; }

// ---------------------------------------------------------------------------
// TAxisBarVisibleEditButtonEh

TAxisBarVisibleEditButtonEh::TAxisBarVisibleEditButtonEh(TCollection* Collection)
    : TAxisBarEditButtonEh(Collection) {
  FShortCut = AltDownShortCutEh;
  TEditButtonEh::SetVisible(true);
}

TAxisBarVisibleEditButtonEh::TAxisBarVisibleEditButtonEh(TWinControl* EditControl)
    : TAxisBarEditButtonEh(EditControl) {
  FShortCut = AltDownShortCutEh;
  TEditButtonEh::SetVisible(true);
}

void TAxisBarVisibleEditButtonEh::DescribeProperties(TPropertyTable& Props) {
  // These defaults repeat what the constructors set. Change both together, or a button at its
  // initial value is saved needlessly and one at the declared default is lost on loading.
  Props.Override("ShortCut").Default(AltDownShortCutEh);
  Props.Override("Visible").Default(true);
}

// ---------------------------------------------------------------------------
// TAxisBarMainEditButtonEh

TAxisBarMainEditButtonEh::TAxisBarMainEditButtonEh(TAxisBarEh* AxisBar)
    : TAxisBarEditButtonEh(static_cast<TWinControl*>(nullptr)) {
  FAxisBar = AxisBar;
  // The form parameters ask the bar whether its data may be changed, so the form follows the same
  // read-only rule as the cell editor.
  DropDownFormParams()->OnCheckDataIsReadOnly = TCheckDataIsReadOnlyEventEh(AxisBar, &TAxisBarEh::IsEditorReadOnly);
}

void TAxisBarMainEditButtonEh::DescribeProperties(TPropertyTable& Props) {
  using B = TAxisBarMainEditButtonEh;
  // There is no fixed default to compare with, as DefaultVisible depends on the bar; the stored
  // flag alone decides whether Visible is written.
  Props.Override("Visible").NoDefault().Stored(&B::VisibleStored);
}

void TAxisBarMainEditButtonEh::Assign(TPersistent* Source) {
  TAxisBarEditButtonEh::Assign(Source);
  // Comes after the base copy so that an unstored source leaves Visible unstored here too, even if
  // that copy went through SetVisible.
  if (auto* S = dynamic_cast<TAxisBarMainEditButtonEh*>(Source)) SetVisibleStored(S->FVisibleStored);
}

TEditButtonDrawBackTimeEh TAxisBarMainEditButtonEh::DefaultDrawBackTime() {
  return TEditButtonDrawBackTimeEh(FAxisBar->DefaultEditButtonDrawBackTime());
}

bool TAxisBarMainEditButtonEh::GetVisible() const { return FVisibleStored ? FVisible : DefaultVisible(); }

void TAxisBarMainEditButtonEh::SetVisible(bool Value) {
  // An equal value is skipped only when already stored. With a default of true, the first
  // SetVisible(true) still has to store it, or the button would vanish when the default later
  // turns false.
  if (FVisibleStored && FVisible == Value) return;
  FVisibleStored = true;
  FVisible = Value;
  EditButtonChanged();
}

void TAxisBarMainEditButtonEh::SetVisibleStored(bool Value) {
  if (Value == FVisibleStored) return;
  // Storing freezes the present default; forgetting goes back to it.
  FVisibleStored = Value;
  // Needed when storing, because FVisible may hold an outdated value; while unstored, GetVisible
  // does not read it.
  FVisible = DefaultVisible();
}

// Each test can only say yes; a failed one falls through to the next. Read-only rules out pick
// lists and dates but not lookups, data lists or forms, so a read-only pick list still shows a
// button when a drop-down form is set.
bool TAxisBarMainEditButtonEh::DefaultVisible() const {
  TAxisBarEh* Bar = FAxisBar;
  if (Bar->LookupParams()->LookupActive()) return true;
  const TAxisBarEhType Type = Bar->GetBarType();
  if ((Type == ctPickList || Type == ctKeyPickList) && !Bar->ReadOnly()) return true;
  if (Type == ctDataList) return true;
  if (TField* F = Bar->Field()) {
    const TFieldType DT = F->DataType();
    if ((DT == ftDate || DT == ftDateTime || DT == ftTimeStamp) && !Bar->ReadOnly()) return true;
  }
  TDropDownFormCallParamsEh* Params = DropDownFormParams();
  return Params->DropDownForm() || !Params->DropDownFormClassName().isEmpty();
}

// Folds visibility and style into one value. An unstored Visible reads as cbsAuto whatever the
// style is, and so does a visible button whose style has no counterpart in the enumeration.
TCellButtonStyleEh TAxisBarMainEditButtonEh::AxisBarButtonStyle() const {
  if (!FVisibleStored) return cbsAuto;
  if (!GetVisible()) return cbsNone;
  switch (Style()) {
    case ebsDropDownEh:
      return cbsDropDown;
    case ebsEllipsisEh:
      return cbsEllipsis;
    case ebsUpDownEh:
      return cbsUpDown;
    case ebsAltDropDownEh:
      return cbsAltDropDown;
    case ebsAltUpDownEh:
      return cbsAltUpDown;
    default:
      return cbsAuto;
  }
}

// The reverse of AxisBarButtonStyle. Explicit styles go through SetVisible, which marks Visible as
// stored; without that the getter would keep answering cbsAuto. cbsAuto only drops the stored flag
// and leaves Style alone, while cbsNone also puts Style back to the drop-down kind.
void TAxisBarMainEditButtonEh::SetAxisBarButtonStyle(TCellButtonStyleEh Value) {
  if (Value == AxisBarButtonStyle()) return;
  switch (Value) {
    case cbsAuto:
      return SetVisibleStored(false);
    case cbsNone:
      SetVisible(false);
      return SetStyle(ebsDropDownEh);
    case cbsEllipsis:
      SetVisible(true);
      return SetStyle(ebsEllipsisEh);
    case cbsUpDown:
      SetVisible(true);
      return SetStyle(ebsUpDownEh);
    case cbsDropDown:
      SetVisible(true);
      return SetStyle(ebsDropDownEh);
    case cbsAltUpDown:
      SetVisible(true);
      return SetStyle(ebsAltUpDownEh);
    case cbsAltDropDown:
      SetVisible(true);
      return SetStyle(ebsAltDropDownEh);
  }
}

// ---------------------------------------------------------------------------
// drawing parameters

TCellButtonDrawParamsEh::TCellButtonDrawParamsEh() : FFont(new TFont()) {}
TCellButtonDrawParamsEh::~TCellButtonDrawParamsEh() { delete FFont; }
void TCellButtonDrawParamsEh::SetFont(TFont* Value) { FFont->Assign(Value); }

// ---------------------------------------------------------------------------
// TCellButtonEh

TCellButtonEh::TCellButtonEh(TCollection* Collection)
    : TAxisBarVisibleEditButtonEh(Collection),
      FButtonDrawParams(new TCellButtonDrawParamsEh()),
      FCellButtonMouseParams(new TCellButtonMouseParamsEh()),
      FFont(new TFont()),
      FMargins(new TPadding(/*Control=*/nullptr)) {
  // The default font is copied before OnChange is attached; the other way round, fontChanged would
  // mark every new button as having a font set by the user.
  FFont->Assign(defaultFont());
  FFont->OnChange = TNotifyEvent(this, &TCellButtonEh::fontChanged);
  FMargins->OnChange = TNotifyEvent(this, &TCellButtonEh::marginsChanged);
}

TCellButtonEh::~TCellButtonEh() {
  // The timer has no owner and its event points at this object, so it must go along with the
  // button.
  delete FTimer;
  delete FButtonDrawParams;
  delete FCellButtonMouseParams;
  delete FFont;
  delete FMargins;
}

void TCellButtonEh::DescribeProperties(TPropertyTable& Props) {
  using B = TCellButtonEh;
  Props.Add("HorzPlacement", &B::HorzPlacement, &B::SetHorzPlacement).Default(ebhpRightEh);
  Props.Add("Pressable", &B::Pressable, &B::SetPressable).Default(true);
  Props.Add("Caption", &B::Caption, &B::SetCaption);
  // The font is written only when the user set it; a saved copy of the default would stop
  // following the bar's font after loading.
  Props.Add("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  Props.Add("Margins", &B::Margins, &B::SetMargins);
  Props.Add("OnGetEnabledState", &B::OnGetEnabledState, &B::OnGetEnabledState);
  Props.Add("OnDraw", &B::OnDraw, &B::OnDraw);
  Props.Add("OnMouseClick", &B::OnMouseClick, &B::OnMouseClick);
  Props.Add("OnMouseDown", &B::OnMouseDown, &B::OnMouseDown);
}

void TCellButtonEh::Assign(TPersistent* Source) {
  TAxisBarVisibleEditButtonEh::Assign(Source);
  auto* S = dynamic_cast<TCellButtonEh*>(Source);
  if (!S) return;
  SetHorzPlacement(S->FHorzPlacement);
  SetPressable(S->FPressable);
  SetCaption(S->FCaption);
  // A source still on its default font leaves this button's font as it is, so the default is not
  // turned into a user font by copying.
  if (S->FFontChaned) SetFont(S->FFont);
  SetMargins(S->FMargins);
}

TFont* TCellButtonEh::defaultFont() const { return FAxisBar ? FAxisBar->Font() : Screen->MenuFont(); }

TCustomDBAxisGridEh* TCellButtonEh::grid() const { return FAxisBar ? FAxisBar->Grid() : nullptr; }

// Runs for SetFont and equally for edits made directly on the object that Font() returns; either
// way RefreshDefaultFont leaves the font alone from then on.
void TCellButtonEh::fontChanged(TObject*) {
  FFontChaned = true;
  EditButtonChanged();
}

void TCellButtonEh::SetHorzPlacement(TEditButtonHorzPlacementEh Value) {
  if (FHorzPlacement == Value) return;
  FHorzPlacement = Value;
  EditButtonChanged();
}

void TCellButtonEh::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  EditButtonChanged();
}

void TCellButtonEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TCellButtonEh::SetMargins(TPadding* Value) { FMargins->Assign(Value); }

void TCellButtonEh::marginsChanged(TObject*) { EditButtonChanged(); }

void TCellButtonEh::RefreshDefaultFont() {
  if (FFontChaned) return;
  TNotifyEvent Saved = FFont->OnChange;
  // With the event detached the copy does not count as a change by the user. The scope exit puts
  // the handler back even if Assign throws.
  FFont->OnChange = nullptr;
  const TScopeExit Restore([this, Saved] { FFont->OnChange = Saved; });
  FFont->Assign(defaultFont());
}

bool TCellButtonEh::isUpDown() const { return isUpDownStyle(Style()); }

Integer TCellButtonEh::pressedDownButton() { return isUpDown() ? FUpDownButtonNum : 1; }

bool TCellButtonEh::PassMouseDownToEditor(Integer, Integer, TInCellPlaceBoxEh*, TMouseButton, TShiftState, Integer,
                                          Integer) {
  return false;
}

bool TCellButtonEh::GetEnabledState() {
  TCustomDBAxisGridEh* Grid = grid();
  bool Result = Grid && Grid->DataLink()->Active() && Enabled();
  // The handler gets the computed state by reference and has the last word: it can disable the
  // button or enable it against the link state and Enabled.
  if (OnGetEnabledState) OnGetEnabledState(Grid, FAxisBar, this, Result);
  return Result;
}

// Computes the common paint state, applies the held-down and not-pressable rules, then hands
// everything to OnDraw through FButtonDrawParams. Without a handler that sets Handled,
// DefaultDrawEditButton paints from the same object.
void TCellButtonEh::Draw(TCanvas* Canvas, TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                         const TRect& CellRect, TAxisColCellParamsEh* CellParams, TInCellPlaceBoxEh* PlaceBox) {
  TPaintState S = paintState(Cell, AxisBar, CellRect, CellParams, PlaceBox);
  // One button object paints the cells of every row, so the row test keeps the pressed look to the
  // current row while a form or menu is open.
  if (FPersistentDown && Cell.Y == AxisBar->Grid()->Row()) {
    S.DownButton = 1;
    S.DrawBack = DrawBackTime() != edbtNeverEh;
    S.Transparency = 0;
  }
  // Comes last so that it overrides both a mouse press and the held-down state.
  if (!FPressable) S.DownButton = 0;
  TCellButtonDrawParamsEh* P = FButtonDrawParams;
  // The object is reused for each cell, so every field is written again; otherwise a change made
  // by OnDraw for one cell would show up in the next.
  P->FMasterRect = CellRect;
  P->DownButton = S.DownButton;
  P->Pressed = S.DownButton > 0;
  P->Transparency = S.Transparency;
  P->HotTrack = S.Hot;
  P->DrawButtonBack = S.DrawBack;
  P->Enabled = GetEnabledState();
  const TButtonStateEh ImageState = P->Enabled ? bsNormalEh : bsDisabledEh;
  P->ImageList = Images()->GetStateImages(ImageState);
  P->ImageIndex = Images()->GetStateIndex(ImageState);
  P->Glyph = Glyph();
  P->Caption = FCaption;
  P->SetFont(FFont);
  bool Handled = false;
  if (OnDraw) OnDraw(AxisBar->Grid(), AxisBar, this, Canvas, Cell, AreaCell, S.Rect, P, Handled);
  if (!Handled) DefaultDrawEditButton(AxisBar, Canvas, Cell, AreaCell, S.Rect, P);
}

// Reads the parameter object rather than the button, so changes made by an OnDraw that leaves
// Handled false take effect. The pressed look comes from DownButton; Pressed is not passed on.
// Style is still the button's own.
void TCellButtonEh::DefaultDrawEditButton(TAxisBarEh* AxisBar, TCanvas* Canvas, TGridCoord, TGridCoord,
                                          const TRect& ARect, TCellButtonDrawParamsEh* P) {
  TCustomDBAxisGridEh* Grid = AxisBar->Grid();
  PaintAxisBarEditButtonEh(Grid, AxisBar, Canvas, Style(), ARect, P->MasterRect(), P->DownButton, P->HotTrack,
                           Grid->Flat(), P->Enabled, clNone, P->Glyph, P->Transparency, P->ImageList, P->ImageIndex,
                           P->DrawButtonBack, P->Caption, P->Font());
}

// Fills the one object both mouse events share; its values last only until the next press or
// release overwrites them, so a handler should copy what it wants to keep.
void TCellButtonEh::fillMouseParams(Integer Col, Integer Row, const TRect& CellRect, bool AutoRepeat,
                                    TInCellPlaceBoxEh* Box) {
  TCellButtonMouseParamsEh* M = FCellButtonMouseParams;
  M->FCell = TGridCoord{Col, Row};
  M->FCellRect = CellRect;
  M->AutoRepeat = AutoRepeat;
  M->FTopButton = true;
  M->FButtonRect = Box->CtrlClientRect();
}

// Offers the press in a fixed order: OnDown, OnMouseDown, drop-down form, menu, up-down step,
// default action. Each stage is tried only while Handled is false, so a handler can suppress
// everything after it. X and Y are relative to the button.
void TCellButtonEh::MouseDown(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                              TShiftState Shift, Integer X, Integer Y) {
  if (!GetEnabledState()) return;
  TCustomDBAxisGridEh* Grid = grid();
  // the bar's own part of a cell that holds several (a row panel's column)
  const TRect CellRect = Grid->CellEditRectAbs(Col, Row, FAxisBar);
  const TRect ScreenRect = screenRect(Grid, CellRect);
  // MouseUp compares its box with this one to recognise a click, and paintState uses it to draw
  // the button down.
  Grid->SetMouseDownInCellPlaceBox(PlaceBox);
  Grid->InvalidateCell(Col, Row);
  bool Handled = false;
  bool AutoRepeat = false;
  if (OnDown()) OnDown()(this, true, AutoRepeat, Handled);
  if (!Handled && OnMouseDown) {
    fillMouseParams(Col, Row, CellRect, AutoRepeat, PlaceBox);
    OnMouseDown(Grid, FAxisBar, this, MouseButton, Shift, TPoint{X, Y}, FCellButtonMouseParams, Handled);
  }
  // The same value PostDropDownFormClosedNoticeEh posts as its last parameter. While that message
  // still waits in the queue, the click that closed the form must not open it again.
  const gdi::LPARAM Notice = gdi::LPARAM(PlaceBox);
  if (!Handled && !Grid->IsPostedUserMessagePending(Notice) &&
      Grid->ShowCellButtonDropDownForm(PlaceBox, this, FAxisBar, ScreenRect, Handled)) {
    FPersistentDown = true;
    Grid->InvalidateCell(Col, Row);
  }
  if (!Handled && DropdownMenu() && !IsWaitingForRepress(PlaceBox)) {
    TPopupMenu* Menu = DropdownMenu();
    const TRect& Box = PlaceBox->CtrlClientRect();
    // a right-to-left grid paints the cell mirrored, the button too
    Integer MenuX = Grid->UseRightToLeftAlignment() ? ScreenRect.Right - Box.Right : ScreenRect.Left + Box.Left;
    if (Menu->Alignment() == paRight) MenuX += Box.Width();
    FPersistentDown = true;
    Grid->InvalidateCell(Col, Row);
    {
      // Popup returns once the menu has closed; the scope exit then lifts the button even if a
      // menu handler throws.
      const TScopeExit Release([this, Grid, Col, Row] {
        FPersistentDown = false;
        Grid->InvalidateCell(Col, Row);
      });
      Menu->Popup(MenuX, ScreenRect.Bottom);
    }
    // The menu has taken the real button release, so the grid is sent one to end its own press
    // state.
    Grid->Perform(gdi::WM_LBUTTONUP, 0, 0);
    Handled = true;
    // Started after the menu closes, so that a press on the same box within the next 100 ms,
    // typically the click that dismissed the menu, does not reopen it.
    StartRepressWait(PlaceBox);
  }
  // Handles only the up-down styles and leaves Handled unchanged for others, which then go on to
  // the grid's default action.
  if (!Handled && DefaultAction()) UpDownMouseDown(PlaceBox, Y, Handled);
  if (!Handled && DefaultAction() && !Grid->IsPostedUserMessagePending(Notice)) {
    Grid->EditButtonDefaultAction(FAxisBar, nullptr, PlaceBox, this, nullptr, ScreenRect, true, Handled);
    if (Handled) Grid->InvalidateCell(Col, Row);
  }
}

void TCellButtonEh::MouseUp(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                            TShiftState Shift, Integer X, Integer Y) {
  // The timer may instead be running the pause after a menu, which a release must not cut short;
  // hence the check of its handler.
  if (FTimer && FTimer->Enabled() && FTimer->OnTimer() == TNotifyEvent(this, &TCellButtonEh::RepeatTimerTick))
    stopTimer();
  TCustomDBAxisGridEh* Grid = grid();
  // A release away from the pressed box is no click: neither the click
  // handlers nor the default action run.
  bool Handled = true;
  if (Grid && PlaceBox && PlaceBox == Grid->MouseDownInCellPlaceBox()) {
    Handled = false;
    const TRect& Box = PlaceBox->CtrlClientRect();
    // The position is relative to the button, with the far edges excluded: a width of 20 accepts X
    // from 0 to 19.
    if (X >= 0 && Y >= 0 && X < Box.Width() && Y < Box.Height()) Click(this, Handled);
    if (!Handled && OnMouseClick) {
      fillMouseParams(Col, Row, Grid->CellRectAbs(Col, Row, false), false, PlaceBox);
      OnMouseClick(Grid, FAxisBar, this, MouseButton, Shift, TPoint{X, Y}, FCellButtonMouseParams, Handled);
    }
  }
  if (!Handled && DefaultAction() && !Grid->IsPostedUserMessagePending(gdi::LPARAM(PlaceBox))) {
    const TRect ScreenRect = screenRect(Grid, Grid->CellRectAbs(Col, Row, false));
    Grid->EditButtonDefaultAction(FAxisBar, nullptr, PlaceBox, this, nullptr, ScreenRect, false, Handled);
    if (Handled) Grid->InvalidateCell(Col, Row);
  }
  // Cleared last, so click handlers can still read from UpDownButtonNum which half was pressed.
  FUpDownButtonNum = 0;
}

void TCellButtonEh::UpDownMouseDown(TInCellPlaceBoxEh* PlaceBox, Integer Y, bool& Handled) {
  if (!isUpDown()) return;
  const Integer H = PlaceBox->CtrlClientRect().Height();
  // For a height of 20, Y from 0 to 9 gives 1 and Y from 11 to 19 gives 2.
  FUpDownButtonNum = Y < H / 2 ? 1 : Y > H - H / 2 ? 2 : 0;
  StepValue();
  // The first step is made at once; the repeat begins only after 400 ms, so a short click changes
  // the value once.
  StartRepeatTimer(400);
  Handled = true;
}

TTimer* TCellButtonEh::timer() {
  if (!FTimer) {
    FTimer = new TTimer(nullptr);
    // A new timer starts out enabled, and StartRepressWait would take that for a timer already in
    // use.
    FTimer->SetEnabled(false);
  }
  return FTimer;
}

// Expects the timer to exist. Clearing the handler as well lets MouseUp tell which job, if any,
// the timer is doing.
void TCellButtonEh::stopTimer() {
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(TNotifyEvent());
}

void TCellButtonEh::StartRepeatTimer(Integer Interval) {
  TTimer* T = timer();
  const TNotifyEvent Tick(this, &TCellButtonEh::RepeatTimerTick);
  // A timer already running with the same settings is left alone, since setting it up again would
  // restart its countdown.
  if (T->Enabled() && T->OnTimer() == Tick && T->Interval() == Cardinal(Interval)) return;
  T->SetEnabled(false);
  T->SetOnTimer(Tick);
  T->SetInterval(Interval);
  T->SetEnabled(true);
}

void TCellButtonEh::RepeatTimerTick(TObject*) {
  // An interval of 400 marks the first tick; from there on steps follow every 100 ms. The steps
  // thus fall at 0, 400, 500 and 600 ms of holding.
  if (FTimer->Interval() == 400) StartRepeatTimer(100);
  StepValue();
  // Ends the repeat if the style was changed away from up-down while the button was held.
  if (!isUpDown()) stopTimer();
}

void TCellButtonEh::StepValue() {
  const double Increment = FAxisBar->Increment();
  FAxisBar->SetNextFieldValue(FUpDownButtonNum == 1 ? Increment : -Increment);
}

void TCellButtonEh::StartRepressWait(TInCellPlaceBoxEh* PlaceBox) {
  TTimer* T = timer();
  // The timer is shared, so a wait does not displace a job already running on it.
  if (T->Enabled()) return;
  FWaitingForRepress = true;
  FPressedPlaceBox = PlaceBox;
  T->SetOnTimer(TNotifyEvent(this, &TCellButtonEh::RepressWaitTimerTick));
  T->SetInterval(100);
  T->SetEnabled(true);
}

void TCellButtonEh::RepressWaitTimerTick(TObject*) {
  stopTimer();
  FWaitingForRepress = false;
}

// Sends a press and release at the button's top-left corner. That point counts as inside, so Click
// runs, and on an up-down button it lies in the upper half: the value goes up one step, and the
// release stops the timer before it repeats.
void TCellButtonEh::DoDownUpAction() {
  TCustomDBAxisGridEh* Grid = grid();
  TInCellPlaceBoxEh* CellBox = Grid->GetCellPlaceBox(Grid->Col(), Grid->Row());
  TInCellPlaceBoxEh* Box = CellBox ? CellBox->FindChildBoxByControl(this) : nullptr;
  MouseDown(Grid->Col(), Grid->Row(), Box, mbLeft, TShiftState(), 0, 0);
  MouseUp(Grid->Col(), Grid->Row(), Box, mbLeft, TShiftState(), 0, 0);
}

// ---------------------------------------------------------------------------
// TCellButtonsEh

TCellButtonEh* TCellButtonsEh::GetButtonByShortCut(TShortCut ShortCut) const {
  // Collection order decides between equal shortcuts, which is common as each button starts with
  // Alt+Down.
  for (Integer I = 0; I < Count(); ++I)
    if (CellButton(I)->ShortCut() == ShortCut) return CellButton(I);
  return nullptr;
}

Integer TCellButtonsEh::InContentButtonCount() const {
  Integer N = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (CellButton(I)->HorzPlacement() == ebhpInContentEh) ++N;
  return N;
}

// Unlike InContentButtonCount this leaves out hidden buttons: of three in-content buttons with one
// hidden, that one counts 3 and this one 2.
Integer TCellButtonsEh::InContentVisibleButtonCount() const {
  Integer N = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (CellButton(I)->HorzPlacement() == ebhpInContentEh && CellButton(I)->Visible()) ++N;
  return N;
}

void TCellButtonsEh::RefreshDefaultFont() {
  for (Integer I = 0; I < Count(); ++I) CellButton(I)->RefreshDefaultFont();
}

// ---------------------------------------------------------------------------
// TAxisBarDropDownFormCallParamsEh

Variant TAxisBarDropDownFormCallParamsEh::GetVarValue() {
  if (TWinControl* Editor = GetEditControl()) return Variant(Editor->Text());
  TField* F = bar() ? bar()->Field() : nullptr;
  return F ? F->Value() : Variant();
}

TDropDownFormSysParams* TAxisBarDropDownFormCallParamsEh::CreateSysParams() {
  return new TAxisGridDropDownFormSysParams;
}

// Copies the origin of the call into the parameters; the open and close steps below read the place
// box from there, not from this object. Parameters of another class are left untouched.
void TAxisBarDropDownFormCallParamsEh::FillSysParams(TDropDownFormSysParams* SysParams) {
  auto* P = dynamic_cast<TAxisGridDropDownFormSysParams*>(SysParams);
  if (!P) return;
  P->FAxisBar = bar();
  P->FEditButton = FEditButton;
  P->FEditorScreenRect = FEditControlScreenRect;
  P->FPlaceBox = FPlaceBox;
}

void TAxisBarDropDownFormCallParamsEh::PressEditButtonOnOpen(TCustomForm* DropDownForm, TDynVarsEh* DynParams,
                                                             TDropDownFormSysParams* SysParams) {
  TDropDownFormCallParamsEh::PressEditButtonOnOpen(DropDownForm, DynParams, SysParams);
  auto* P = dynamic_cast<TAxisGridDropDownFormSysParams*>(SysParams);
  // A place box means the form was opened from a painted button; without one there is no cell
  // button to hold down.
  if (P && P->FPlaceBox)
    if (auto* CellButton = dynamic_cast<TCellButtonEh*>(FEditButton)) CellButton->SetPersistentDown(true);
}

void PostDropDownFormClosedNoticeEh(TCustomDBAxisGridEh* Grid, TDropDownFormSysParams* SysParams) {
  auto* P = dynamic_cast<TAxisGridDropDownFormSysParams*>(SysParams);
  // A grid without a window has no message queue entry to wait for, so nothing is posted.
  if (!P || !P->FPlaceBox || !Grid->HandleAllocated()) return;
  // Posted rather than sent: the message has to stay in the queue for a while so that
  // IsPostedUserMessagePending can find it. The place box serves as the key and must match the
  // Notice in MouseDown.
  PostMessage(Grid->Handle(), gdi::WM_USER, gdi::WPARAM(Grid->Handle()), gdi::LPARAM(P->FPlaceBox));
}

void TAxisBarDropDownFormCallParamsEh::ReleaseEditButtonsOnClose(bool Accept, TCustomForm* DropDownForm,
                                                                 TDynVarsEh* DynParams,
                                                                 TDropDownFormSysParams* SysParams) {
  TDropDownFormCallParamsEh::ReleaseEditButtonsOnClose(Accept, DropDownForm, DynParams, SysParams);
  // Releases the buttons of the live editor; the painted cell button is handled separately below,
  // as a form can come from either.
  if (TWinControl* Editor = GetEditControl()) {
    for (Integer C = 0; C < Editor->ControlCount(); ++C)
      if (auto* Box = dynamic_cast<TEditButtonsBoxEh*>(Editor->Controls(C)))
        for (Integer I = 0; I < Box->ButtonsCount(); ++I)
          if (TEditButtonControlEh* Control = Box->Entry(I).EditButtonControl) Control->SetAlwaysDown(false);
  }
  TAxisBarEh* Bar = bar();
  auto* P = dynamic_cast<TAxisGridDropDownFormSysParams*>(SysParams);
  if (P && P->FPlaceBox && Bar && Bar->Grid()) {
    if (auto* CellButton = dynamic_cast<TCellButtonEh*>(FEditButton)) CellButton->SetPersistentDown(false);
    Bar->Grid()->Invalidate();
    PostDropDownFormClosedNoticeEh(Bar->Grid(), P);
  }
  // Fires after the buttons are released, for accepted and cancelled forms alike; Accept tells
  // them apart.
  if (Bar && Bar->OnCloseDropDownForm)
    Bar->OnCloseDropDownForm(Bar->Grid(), Bar, FEditButton, Accept, DropDownForm, DynParams);
}

void TAxisBarDropDownFormCallParamsEh::CallOpenDropDownFormProc(TCustomForm*& DropDownForm, TDynVarsEh* DynParams,
                                                                TDropDownFormSysParams* SysParams) {
  TDropDownFormCallParamsEh::CallOpenDropDownFormProc(DropDownForm, DynParams, SysParams);
  TAxisBarEh* Bar = bar();
  // Runs after the base step, so the bar's handler sees the form as that step left it.
  if (Bar && Bar->OnOpenDropDownForm) Bar->OnOpenDropDownForm(Bar->Grid(), Bar, FEditButton, DropDownForm, DynParams);
}

void TAxisBarDropDownFormCallParamsEh::CallSetVarValueProc(const Variant& Value) {
  TAxisBarEh* Bar = bar();
  if (TWinControl* Editor = GetEditControl()) {
    Editor->SetText(VarToStr(Value));
    // The text is read back from the editor, so the bar receives what the editor really holds.
    // Without an editor the value goes to the bar as a variant and is not turned into text here.
    if (Bar) Bar->SetValueAsText(Editor->Text());
  } else if (Bar) {
    Bar->SetValueAsVariant(Value);
  }
}
