/*
 * Runs a drop-down data grid and the popup form around it. The inner grid's input handlers raise a
 * flag while they work, so a key change made in that time is reported as the user's, and a mouse
 * release can then ask the owner to close the list. Sizes go through the box, which has the grid
 * round the height and then stretches the grid over itself. Wheel messages and the grip notice
 * pass from the box to the grid. An adapter offers the box to the axis bars, and its factory is
 * installed over the previous one and later gives way to it again.
 */
#include "gridlib/services/popupdatagridbox.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/sizegrip.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/fields.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/messages.h"

#include <algorithm>

using namespace gdi;

namespace {

// Marks the flag for the duration of one handler of the user's input.
class TUserAction {
public:
  // The destructor writes false rather than the earlier value, so two of these must not be nested
  // on one flag: the inner one would end the outer one's mark early.
  explicit TUserAction(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TUserAction() { FFlag = false; }
  TUserAction(const TUserAction&) = delete;
  TUserAction& operator=(const TUserAction&) = delete;

private:
  bool& FFlag;
};

// The typed text's marker: red 255, green 255, blue 150.
constexpr Byte HighlightRed = 255, HighlightGreen = 255, HighlightBlue = 150;

}  // namespace

// ---------------------------------------------------------------------------
// TPopupInnerDataGridEh

const TMessageMap& TPopupInnerDataGridEh::MessageMap() {
  static const TMessageMap Map(TDBLookupGridEh::MessageMap(), {
      {gdi::WM_ERASEBKGND, &TPopupInnerDataGridEh::WMEraseBkgnd},
      {gdi::WM_SIZE, &TPopupInnerDataGridEh::WMSize},
      {WM_SIZEGRIPCHANGE_EH, &TPopupInnerDataGridEh::WMSizeGripChange},
  });
  return Map;
}

TPopupInnerDataGridEh::TPopupInnerDataGridEh(TComponent* AOwner) : TDBLookupGridEh(AOwner) {
  SetControlStyle(ControlStyle().Include(csNoDesignVisible).Include(csReplicatable));
  FPopup = true;
}

// The constraints and the grip need the grid's parts.
void TPopupInnerDataGridEh::AfterConstruction() {
  TDBLookupGridEh::AfterConstruction();
  SetShowHint(true);
  SetSizeGripAlwaysShow(true);
  // The constraints stop at one scroll bar in each direction; CanResize asks for more, two scroll
  // bar widths and a full data row.
  Constraints()->SetMinWidth(GetSystemMetrics(SM_CXVSCROLL));
  Constraints()->SetMinHeight(GetSystemMetrics(SM_CYVSCROLL));
}

TColor TPopupInnerDataGridEh::HighlightColor() { return RGBToColorEh(HighlightRed, HighlightGreen, HighlightBlue); }

// The grid's one parameter object is reused: it is taken out of use, emptied, and put back only
// when there is text to mark. With an empty text the repaint removes the old marks.
void TPopupInnerDataGridEh::ResetHighlightSubstr(const String& Text, bool AllColumns) {
  TGridHighlightTextParamsEh* Params = HighlightTextParams();
  RemoveHighlightTextParams(Params);
  Params->SetColumnsList({});
  Params->Text.clear();
  if (Text.isEmpty()) {
    Invalidate();
    return;
  }
  Params->CaseInsensitivity = true;
  Params->Text = Text;
  Params->Color = HighlightColor();
  std::vector<TColumnEh*> Marked;
  for (Integer I = 0; I < Columns()->Count(); ++I) {
    TColumnEh* Column = Columns()->Items(I);
    if (!Column->Visible()) continue;
    // Without AllColumns and with no list field resolved, no column matches and Marked stays
    // empty.
    if (AllColumns || (ListFieldObj() && Column->Field() == ListFieldObj())) Marked.push_back(Column);
  }
  Params->SetColumnsList(Marked);
  AddHighlightTextParams(Params);
}

// The grid fills its box, so a width that follows from a column resize has to be given to the box.
// Under another kind of owner the call does nothing.
void TPopupInnerDataGridEh::SetColResizedControlWidth(Integer NewControlWidth) {
  if (auto* Box = dynamic_cast<TPopupDataGridBoxEh*>(Owner())) Box->SetColResizedControlWidth(NewControlWidth);
}

// Runs for changes made by the program too; the flag, set during KeyDown, MouseDown and MouseMove,
// tells the user's changes apart.
void TPopupInnerDataGridEh::KeyValueChanged() {
  TDBLookupGridEh::KeyValueChanged();
  if (FUserKeyValueChanged && OnUserKeyValueChange) OnUserKeyValueChange(this);
}

void TPopupInnerDataGridEh::KeyDown(Word& Key, TShiftState Shift) {
  TUserAction User(FUserKeyValueChanged);
  TDBLookupGridEh::KeyDown(Key, Shift);
}

void TPopupInnerDataGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TUserAction User(FUserKeyValueChanged);
  FKeySelection = true;
  TDBLookupGridEh::MouseDown(Button, Shift, X, Y);
  // a press in a tree area clears FKeySelection once the data grid answers
  // where its tree elements lie
}

// Moving the pointer with no button held selects the row under it, and as the flag is set this
// counts as a change by the user. With a button down the movement is left to the base class.
void TPopupInnerDataGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  TUserAction User(FUserKeyValueChanged);
  TDBLookupGridEh::MouseMove(Shift, X, Y);
  const bool ButtonHeld = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
  if (!ButtonHeld && !ReadOnly()) SelectRowAtPos(X, Y);
}

bool TPopupInnerDataGridEh::isCloseUpRelease(Integer X, Integer Y) {
  const TGridCoord Cell = MouseCoord(X, Y);
  const TGridRect Box = DataBox();
  if (Cell.X >= Box.Left && Cell.X <= Box.Right && Cell.Y >= Box.Top && Cell.Y <= Box.Bottom) return true;
  // The special row lies directly above the first data row: with a data offset of 2 it is row 1. A
  // release on a title is in neither place and leaves the list open.
  return SpecRowVisible() && Cell.Y == TopDataOffset() - 1;
}

void TPopupInnerDataGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before the base handler, which may end a column resize or another drag and so hide that
  // the release belonged to it.
  const TGridStateEh StateBefore = GridState();
  TDBLookupGridEh::MouseUp(Button, Shift, X, Y);
  if (StateBefore != gsNormalEh || !FKeySelection || !OnMouseCloseUp) return;
  // A release outside the grid closes the list without accepting (false); one on a data row or the
  // special row accepts (true).
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
    OnMouseCloseUp(this, false);
  else if (isCloseUpRelease(X, Y))
    OnMouseCloseUp(this, true);
}

// Corrects the proposed size instead of refusing it, hence the constant true. With a frame of 2,
// rows of 17 and a special row of 17, a height of 20 becomes 36.
bool TPopupInnerDataGridEh::CanResize(int& NewWidth, int& NewHeight) {
  NewWidth = std::max(NewWidth, 2 * GetSystemMetrics(SM_CXVSCROLL));
  const Integer MinHeight =
      GetFrameHeight() + GetDataRowHeight() + (SpecRowVisible() ? GetSpecRowHeight() : 0);
  NewHeight = std::max(NewHeight, MinHeight);
  return true;
}

void TPopupInnerDataGridEh::WMSize(TWMSize& Message) {
  DispatchAs<TDBLookupGridEh>(Message);
  // Set by any WM_SIZE, also one the program causes; code that wants to detect a later resize
  // clears it first with SetSizeGripResized.
  FSizeGripResized = true;
  Invalidate();
}

// Reports the background as erased, so Windows does not clear it before the grid paints, which
// would flicker.
void TPopupInnerDataGridEh::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TPopupInnerDataGridEh::WMSizeGripChange(TMessage& Message) {
  // The new corner is worked out from the present one, so the order of the notices matters.
  SetSizeGripPostion(ChangedSizeGripPositionEh(SizeGripPostion(), Integer(Message.WParam)));
}

// ---------------------------------------------------------------------------
// TPopupDataGridBoxEh

const TMessageMap& TPopupDataGridBoxEh::MessageMap() {
  static const TMessageMap Map(TPopupInactiveFormEh::MessageMap(), {
      {CM_MOUSEWHEEL, &TPopupDataGridBoxEh::CMMouseWheel},
      {DropDownSideNoticeEh, &TPopupDataGridBoxEh::WMDropDownSideNotice},
  });
  return Map;
}

TPopupDataGridBoxEh::TPopupDataGridBoxEh(TComponent* AOwner) : TPopupInactiveFormEh(AOwner) {
  FInnerDataGrid = CreateGridEh<TPopupInnerDataGridEh>(this);
  FInnerDataGrid->SetParent(this);
  FInnerDataGrid->SetAlign(alClient);
  FInnerDataGrid->SetParentColor(true);
  SetMasterActionsControl(FInnerDataGrid);
}

void TPopupDataGridBoxEh::SetRowCount(Integer Value) {
  // A count of 0 becomes 1, so the list keeps room for at least one row.
  const Integer Rows = std::clamp(Value, 1, TDBLookupGridEh::MaxLookupRowCount);
  FInnerDataGrid->SetLookupRowCount(Rows);
  SetHeight(FInnerDataGrid->CalcAutoHeightForRowCount(Rows));
}

// Without the client alignment the box no longer dictates the grid's size. To be paired with
// StopInitSize, which restores the alignment.
void TPopupDataGridBoxEh::StartInitSize() {
  FInnerDataGrid->SetAlign(alNone);
  FInnerDataGrid->SetBounds(0, 0, FInnerDataGrid->Width(), FInnerDataGrid->Height());
}

void TPopupDataGridBoxEh::StopInitSize() {
  // The height is taken over before the alignment returns; the other way round the grid would
  // first be stretched to the box's old height.
  SetHeight(FInnerDataGrid->Height());
  FInnerDataGrid->SetAlign(alClient);
}

void TPopupDataGridBoxEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The test covers a size that is set before the inner grid exists.
  if (FInnerDataGrid) AHeight = FInnerDataGrid->AdjustHeight(AHeight);
  TPopupInactiveFormEh::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TPopupDataGridBoxEh::HandleNeeded() {
  TPopupInactiveFormEh::HandleNeeded();
  FInnerDataGrid->HandleNeeded();
}

void TPopupDataGridBoxEh::SetColResizedControlWidth(Integer NewControlWidth) {
  if (!UseRightToLeftAlignment()) {
    SetWidth(NewControlWidth);
    return;
  }
  NewControlWidth = FInnerDataGrid->RightToLeftResizedWidth(NewControlWidth);
  // The right edge stays in place: with left 100, width 200 and a new width of 150, the left
  // becomes 150 and the right edge remains at 300.
  SetBounds(Left() + Width() - NewControlWidth, Top(), NewControlWidth, Height());
}

bool TPopupDataGridBoxEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TPopupInactiveFormEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return FInnerDataGrid->GridMouseWheel(Shift, WheelDelta, MousePos);
}

void TPopupDataGridBoxEh::CMMouseWheel(TMessage& Message) {
  DispatchAs<TPopupInactiveFormEh>(Message);
  // The flag stops a loop: if the grid hands the wheel message back to its parent, the box returns
  // here instead of forwarding it again.
  if (Message.Result != 0 || FMouseWheelInInnerDataGrid) return;
  FMouseWheelInInnerDataGrid = true;
  // Clears the flag when the handler ends, also by an exception.
  TUserAction Forwarding(FMouseWheelInInnerDataGrid);
  Message.Result = FInnerDataGrid->Perform(Message.Msg, Message.WParam, Message.LParam);
}

// The drop-down code tells the box where it placed it; the grip moves to
// the corner facing away from the anchor.
void TPopupDataGridBoxEh::WMDropDownSideNotice(TMessage& Message) {
  FInnerDataGrid->Perform(WM_SIZEGRIPCHANGE_EH, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------
// the data list box of the axis bars

namespace {

// The bars' view of one box; the adapter owns the box and frees it with
// itself.
class TPopupDataListBoxEh : public IDataListBoxEh {
public:
  // Created without an owner, so the destructor here is what frees the form and, with it, the
  // inner grid.
  TPopupDataListBoxEh() : FBox(CreateForm<TPopupDataGridBoxEh>(nullptr)) {}
  ~TPopupDataListBoxEh() override { FBox->Free(); }
  TPopupDataListBoxEh(const TPopupDataListBoxEh&) = delete;
  TPopupDataListBoxEh& operator=(const TPopupDataListBoxEh&) = delete;

  String Name() override { return FBox->Name(); }
  void SetName(const String& Value) override { FBox->SetName(Value); }
  void SetAxisBarOwner(TPersistent* Value) override { FBox->InnerDataGrid()->SetAxisBarOwner(Value); }
  TSpecRowEh* SpecRow() override { return FBox->SpecRow(); }
  void SetSpecRow(TSpecRowEh* Value) override { FBox->SetSpecRow(Value); }
  Integer Options() override { return Integer(FBox->Options().Bits()); }
  void SetOptions(Integer Value) override { FBox->SetOptions(TDBLookupGridEhOptions::FromBits(UInt64(Value))); }
  TDataSource* ListSource() override { return FBox->ListSource(); }
  void SetListSource(TDataSource* Value) override { FBox->SetListSource(Value); }
  String KeyField() override { return FBox->KeyField(); }
  void SetKeyField(const String& Value) override { FBox->SetKeyField(Value); }
  String ListField() override { return FBox->ListField(); }
  void SetListField(const String& Value) override { FBox->SetListField(Value); }
  TCustomDBAxisGridEh* InnerGrid() override { return FBox->InnerDataGrid(); }
  bool SortLocal() override { return FBox->InnerDataGrid()->SortLocal(); }
  void SetSortLocal(bool Value) override { FBox->InnerDataGrid()->SetSortLocal(Value); }

private:
  TPopupDataGridBoxEh* FBox;
};

// The factory in force before the install. A second install without an uninstall between them
// would store this unit's own factory here and lose the earlier one.
TDataListBoxFactoryEh previousFactory = nullptr;

}  // namespace

void InstallDataListBoxFactoryEh() {
  previousFactory = SetDataListBoxFactoryEh([]() -> IDataListBoxEh* { return new TPopupDataListBoxEh(); });
}

void UninstallDataListBoxFactoryEh() {
  SetDataListBoxFactoryEh(previousFactory);
  previousFactory = nullptr;
}
