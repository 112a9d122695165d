/*
 * A check box that shows a dataset field as checked, unchecked or grayed, or, without data
 * binding, a value kept in its data link. From data to box, DataChange works the state out in
 * GetFieldState and hands it to InternalSetState, where state changes are made, repainted and
 * reported as clicks. From box to data, the user's Toggle asks the link for edit mode, changes the
 * state and marks the link modified; the write through UpdateData waits for the link's update, at
 * focus exit for one. SetState, the programmatic way, writes at once. The box is painted here from
 * the state and the focus, hover and press flags.
 */
#include "gridlib/editors/dbcheckbox.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/drawtext.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {

// Between the square and its caption.
constexpr Integer CaptionGap = 5;

}  // namespace

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TCustomDBCheckBoxEh::MessageMap() {
  static const TMessageMap Map(TCustomCheckBox::MessageMap(), {
      {CM_EXIT, &TCustomDBCheckBoxEh::CMExit},
      {CM_DIALOGCHAR, &TCustomDBCheckBoxEh::CMDialogChar},
      {CM_WANTSPECIALKEY, &TCustomDBCheckBoxEh::CMWantSpecialKey},
      {CM_GETDATALINK, &TCustomDBCheckBoxEh::CMGetDataLink},
      {CM_MOUSEENTER, &TCustomDBCheckBoxEh::CMMouseEnter},
      {CM_MOUSELEAVE, &TCustomDBCheckBoxEh::CMMouseLeave},
      {WM_CANCELMODE, &TCustomDBCheckBoxEh::WMCancelMode},
  });
  return Map;
}

TCustomDBCheckBoxEh::TCustomDBCheckBoxEh(TComponent* AOwner) : TCustomCheckBox(AOwner) {
  FCanvas = new TControlCanvas;
  FCanvas->SetControl(this);
  if (SysLocale.FarEast) SetImeMode(imDisable);
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
  // Without this style the second press of a double click comes as an ordinary press, so two fast
  // clicks toggle twice.
  FControlStyle.Exclude(csDoubleClicks);
  // Lets a replicating container paint the box for other records; PaintCheckControl has a branch
  // for such copies.
  FControlStyle.Include(csReplicatable);
  FValueCheck = SValueCheckedEh;
  FValueUncheck = SValueUncheckedEh;
  FDataLink = new TFieldDataLinkEh;
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(this, &TCustomDBCheckBoxEh::DataChange);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TCustomDBCheckBoxEh::DataLinkUpdateData);
  FDynProps = new TDynVarsEh(this);
  // An unbound box reads its state from this value: false gives unchecked, while a value equal to
  // neither true nor false would show as grayed.
  FDataLink->DataIndependentValue = Variant(false);
}

void TCustomDBCheckBoxEh::BeforeDestruction() {
  // The source is let go while the object is still whole, so a change notice caused by detaching
  // finds the link and canvas in place.
  SetDataSource(nullptr);
  TCustomCheckBox::BeforeDestruction();
}

TCustomDBCheckBoxEh::~TCustomDBCheckBoxEh() {
  delete FDataLink;
  delete FCanvas;
  delete FDynProps;
}

// ---------------------------------------------------------------------------
// properties

TField* TCustomDBCheckBoxEh::Field() const { return FDataLink->Field(); }
TDataSource* TCustomDBCheckBoxEh::DataSource() const { return FDataLink->DataSource(); }
String TCustomDBCheckBoxEh::DataField() const { return FDataLink->FieldName(); }
bool TCustomDBCheckBoxEh::ReadOnly() const { return FDataLink->ReadOnly(); }
void TCustomDBCheckBoxEh::SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
void TCustomDBCheckBoxEh::SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
bool TCustomDBCheckBoxEh::IsDataIndepended() { return FDataLink->DataIndepended(); }
// A bound box takes its state from the field, so only an unbound one stores it, and only when it
// differs from the unchecked state of a new box.
bool TCustomDBCheckBoxEh::IsStateStored() const { return FDataLink->DataIndepended() && FState != cbUnchecked; }

void TCustomDBCheckBoxEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  FDataLink->SetDataSource(Value);
  // The source may belong to another owner. This request brings its removal to Notification, which
  // then clears the link instead of leaving a dangling pointer.
  if (Value) Value->FreeNotification(this);
}

void TCustomDBCheckBoxEh::SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }

void TCustomDBCheckBoxEh::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomDBCheckBoxEh::SetAlwaysShowBorder(bool Value) {
  if (FAlwaysShowBorder == Value) return;
  FAlwaysShowBorder = Value;
  Invalidate();
}

void TCustomDBCheckBoxEh::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  RecreateWnd();
}

void TCustomDBCheckBoxEh::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TCustomDBCheckBoxEh::SetValueChecked(const String& Value) {
  FValueCheck = Value;
  // The new list can give the field's present text another meaning, so the state is read again; if
  // it changes, a click is reported too.
  DataChange(this);
}

void TCustomDBCheckBoxEh::SetValueUnchecked(const String& Value) {
  FValueUncheck = Value;
  DataChange(this);
}

TAlignment TCustomDBCheckBoxEh::GetControlsAlignment() {
  return UseRightToLeftAlignment() && FAlignment == taRightJustify ? taLeftJustify : taRightJustify;
}

bool TCustomDBCheckBoxEh::squareOnLeft() {
  // The alignment names the caption's side, and right-to-left reading swaps it. With
  // taRightJustify the square is on the left in left-to-right reading and on the right in
  // right-to-left; with taLeftJustify it is the other way round.
  return (FAlignment == taRightJustify) != UseRightToLeftAlignment();
}

// ---------------------------------------------------------------------------
// field to state

// Items are split as field-name lists are (spaces trimmed) and compared
// without case; an empty list or one ending in ";" also takes the empty
// text.
bool TCustomDBCheckBoxEh::ValueMatchesText(const String& List, const String& Text) {
  int Pos = 1;
  while (Pos <= List.size())
    if (CompareTextLocaleEh(ExtractFieldName(List, Pos), Text) == 0) return true;
  // The loop does not see the empty item after a final separator: in "N;" it reads "N", Pos
  // becomes 3, past the size of 2, and the loop ends. This test supplies that item, and the one of
  // an empty list.
  return Text.isEmpty() && (List.isEmpty() || List.endsWith(u';'));
}

// The text to store for a state. Reading accepts every item of a list but writing needs one, so
// "Y;Yes" matches both texts and stores "Y".
String TCustomDBCheckBoxEh::FirstText(const String& List) {
  int Pos = 1;
  return ExtractFieldName(List, Pos);
}

TCheckBoxState TCustomDBCheckBoxEh::GetFieldState() {
  // The mirror of the unbound branch in WriteStateToField: true, false and Null there come back
  // here as checked, unchecked and grayed.
  if (IsDataIndepended()) {
    const Variant& V = FDataLink->DataIndependentValue;
    if (VariantsEqualEh(V, Variant(true))) return cbChecked;
    if (VariantsEqualEh(V, Variant(false))) return cbUnchecked;
    return cbGrayed;
  }
  TField* F = Field();
  if (!F) return cbUnchecked;
  // A boolean field is read by value only while both texts are the defaults. Once either is
  // changed, it is matched by its display text like any other field.
  const bool DefaultTexts = FValueCheck == SValueCheckedEh && FValueUncheck == SValueUncheckedEh;
  if (F->DataType() == ftBoolean && DefaultTexts) {
    if (F->IsNull()) return cbGrayed;
    return F->AsBoolean() ? cbChecked : cbUnchecked;
  }
  const String T = F->Text();
  // The checked list goes first, so a text found in both lists checks the box. A text in neither
  // grays it. An empty text is grayed too, unless a list takes it: an unchecked list of "N;" shows
  // it as unchecked.
  if (ValueMatchesText(FValueCheck, T)) return cbChecked;
  if (ValueMatchesText(FValueUncheck, T)) return cbUnchecked;
  return cbGrayed;
}

void TCustomDBCheckBoxEh::DataChange(TObject*) {
  if (ComponentState().Contains(csDestroying)) return;
  InternalSetState(GetFieldState());
  // Must follow InternalSetState, which sets the flag on a change; a state that came from the data
  // is no modification by the user.
  FModified = false;
}

// ---------------------------------------------------------------------------
// state to field

void TCustomDBCheckBoxEh::WriteStateToField() {
  if (IsDataIndepended()) {
    FDataLink->SetValue(FState == cbGrayed ? Null() : Variant(FState == cbChecked));
    return;
  }
  TField* F = Field();
  if (!F) return;
  // Grayed stands for no value and clears the field. A boolean field gets the boolean itself;
  // other types get the first text of the matching list, converted by the field as if typed.
  if (FState == cbGrayed)
    F->Clear();
  else if (F->DataType() == ftBoolean)
    F->SetAsBoolean(FState == cbChecked);
  else
    F->SetText(FirstText(FState == cbChecked ? FValueCheck : FValueUncheck));
}

void TCustomDBCheckBoxEh::UpdateData() {
  bool Handled = false;
  {
    // While the handler runs, a SetState call from it changes the state but does not come back
    // into UpdateData. If the handler leaves Handled false, the write below stores the state it
    // set. The scope guard resets the flag even when the handler throws.
    FDataPosting = true;
    const TScopeExit Done([this] { FDataPosting = false; });
    if (OnUpdateData) OnUpdateData(this, Handled);
  }
  if (!Handled) WriteStateToField();
}

void TCustomDBCheckBoxEh::DataLinkUpdateData(TObject*) { UpdateData(); }

// Without a data source or dataset there is nothing to put into edit
// state: the state changes and the link, having no field, writes nothing.
void TCustomDBCheckBoxEh::SetState(TCheckBoxState Value) {
  // At design time a bound box ignores assignments, so the designer does not edit live data.
  if (ComponentState().Contains(csDesigning) && !IsDataIndepended()) return;
  // Edit comes before the state change: if the dataset refuses by an exception, the box still
  // shows the old state.
  if (!IsDataIndepended() && DataSource() && DataSource()->DataSet()) DataSource()->DataSet()->Edit();
  InternalSetState(Value);
  if (FDataPosting) return;
  try {
    UpdateData();
  } catch (const Exception&) {
    // The write failed, so the link reports its data again and the box returns to the stored state
    // before the error goes on.
    FDataLink->Reset();
    throw;
  }
}

void TCustomDBCheckBoxEh::InternalSetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  // Keeps the native window's own check state equal to FState. Without a handle nothing is sent;
  // CreateWnd passes the state on later.
  if (HandleAllocated()) SendMessage(Handle(), BM_SETCHECK, WPARAM(Value), 0);
  // The qualified call reports the click to the handler. This class's own Click toggles, so a
  // plain call would change the state again. FState is already set, so the handler sees the new
  // state. Changes coming from the field, such as a move to another record, are reported here as
  // well.
  if (!ClicksDisabled()) TControl::Click();
  Invalidate();
  FModified = true;
}

// ---------------------------------------------------------------------------
// the user's toggling

void TCustomDBCheckBoxEh::Toggle() {
  // The link refuses when the data cannot be edited, and then nothing changes. FState is looked at
  // only afterwards, since entering edit mode may refresh it from the field.
  if (!FDataLink->Edit()) return;
  switch (FState) {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate. A box grayed by its field goes to checked in either case.
    case cbUnchecked: InternalSetState(AllowGrayed() ? cbGrayed : cbChecked); break;
    case cbChecked: InternalSetState(cbUnchecked); break;
    case cbGrayed: InternalSetState(cbChecked); break;
  }
  // Marks the link so that its next UpdateRecord writes the state. Until then the field keeps its
  // old value, which is what lets Escape undo the toggle.
  FDataLink->Modified();
  Invalidate();
}

// A completed click only toggles; the click event follows from InternalSetState, and so not when
// the link refuses the edit.
void TCustomDBCheckBoxEh::Click() { Toggle(); }

bool TCustomDBCheckBoxEh::ExecuteAction(TBasicAction* Action) {
  return TCustomCheckBox::ExecuteAction(Action) || FDataLink->ExecuteAction(Action);
}

bool TCustomDBCheckBoxEh::UpdateAction(TBasicAction* Action) {
  return TCustomCheckBox::UpdateAction(Action) || FDataLink->UpdateAction(Action);
}

// A press on an unfocused box focuses it first, without toggling; a press
// that got no focus (a handler refused it) is dropped.
void TCustomDBCheckBoxEh::WndProc(TMessage& Message) {
  const bool Press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
  if (Press && !ComponentState().Contains(csDesigning) && !Focused()) {
    // Moving the focus can make other controls write their data or the window report a click;
    // state changes of this box meanwhile raise no click event.
    SetClicksDisabled(true);
    {
      const TScopeExit Done([this] { SetClicksDisabled(false); });
      if (CanFocus()) gdi::SetFocus(Handle());
    }
    if (!Focused()) return;
  }
  TCustomCheckBox::WndProc(Message);
}

void TCustomDBCheckBoxEh::KeyPress(Char& Key) {
  TCustomCheckBox::KeyPress(Key);
  if (Key == Backspace || Key == Space) {
    // Only asks for edit mode; the state is not changed here.
    FDataLink->Edit();
  } else if (Key == Escape) {
    // The reset reloads the box from the field and so drops an unwritten toggle; only then is a
    // record that the toggle started taken back.
    FDataLink->Reset();
    TFieldEscape::TakeBack(FDataLink->DataSet());
  }
}

void TCustomDBCheckBoxEh::KeyDown(Word& Key, TShiftState Shift) {
  // A held key repeats its key-down message; the flag lets only the first one repaint. It also
  // gives the pressed look until KeyUp clears it.
  if (Key == VK_SPACE && !FToggleKeyDown) {
    FToggleKeyDown = true;
    Invalidate();
  }
  TCustomCheckBox::KeyDown(Key, Shift);
}

void TCustomDBCheckBoxEh::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE) {
    FToggleKeyDown = false;
    Invalidate();
  }
  TCustomCheckBox::KeyUp(Key, Shift);
}

void TCustomDBCheckBoxEh::CMDialogChar(TCMDialogChar& Message) {
  if (!IsAccel(Message.CharCode, Caption()) || !CanFocus()) {
    DispatchAs<TCustomCheckBox>(reinterpret_cast<TMessage&>(Message));
    return;
  }
  SetFocus();
  // Another control may keep the focus, for example when its exit fails; the box then stays as it
  // is. The key still counts as used, so it is not offered to other controls.
  if (Focused()) Toggle();
  Message.Result = 1;
}

// A box toggled back holds its field's state: Escape is the window's, unless
// the toggle started a record that waits to be taken back.
void TCustomDBCheckBoxEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DispatchAs<TCustomCheckBox>(reinterpret_cast<TMessage&>(Message));
  TFieldEscape::Answer(Message, FState != GetFieldState() || TFieldEscape::StartedRecord(FDataLink->DataSet()));
}

void TCustomDBCheckBoxEh::CMExit(TCMExit& Message) {
  try {
    // Writes a pending toggle before the focus is gone. If that fails, the focus comes back and
    // the exception skips the inherited exit handling, so the user stays on the box with the
    // error.
    FDataLink->UpdateRecord();
  } catch (const Exception&) {
    SetFocus();
    throw;
  }
  DispatchAs<TCustomCheckBox>(reinterpret_cast<TMessage&>(Message));
}

// Hands the sender the link itself; it stays owned by this control.
void TCustomDBCheckBoxEh::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink); }

void TCustomDBCheckBoxEh::CMMouseEnter(TMessage& Message) {
  DispatchAs<TCustomCheckBox>(Message);
  FMouseAboveControl = true;
  Invalidate();
}

void TCustomDBCheckBoxEh::CMMouseLeave(TMessage& Message) {
  DispatchAs<TCustomCheckBox>(Message);
  FMouseAboveControl = false;
  Invalidate();
}

// A press cut off by a dialog ends with a release outside the box, so the
// held look goes without a click.
void TCustomDBCheckBoxEh::WMCancelMode(TMessage& Message) {
  // Read before the inherited handling, which may release the capture and hide that a press was
  // under way.
  const bool Held = MouseCapture();
  DispatchAs<TCustomCheckBox>(Message);
  if (!Held) return;
  SetMouseCapture(false);
  // The release is sent only if the button is still down. Its position of -1, -1 lies outside the
  // client area, so the press ends without counting as a click.
  if (IsMouseButtonDownEh(mbLeft)) Perform(WM_LBUTTONUP, 0, MAKELPARAM(WORD(-1), WORD(-1)));
}

// ---------------------------------------------------------------------------
// the window and its stored form

void TCustomDBCheckBoxEh::CreateWnd() {
  TCustomCheckBox::CreateWnd();
  // A new window starts without a check mark. This also runs after each RecreateWnd, so a change
  // of alignment or flatness does not lose the native state.
  SendMessage(Handle(), BM_SETCHECK, WPARAM(FState), 0);
}

void TCustomDBCheckBoxEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomCheckBox::Notification(AComponent, Operation);
  // The link is tested first because DataSource reads through it, and a notice could come before
  // the constructor has made it.
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
}

void TCustomDBCheckBoxEh::DefineProperties(TFiler* Filer) {
  TCustomCheckBox::DefineProperties(Filer);
  // The texts are stored only when they differ from the defaults; an empty text differs too and is
  // kept. Reading goes through the setters, so the state is worked out again with the loaded text.
  Filer->DefineProperty("ValueChecked", TReaderProc(this, &TCustomDBCheckBoxEh::readValueChecked),
                        TWriterProc(this, &TCustomDBCheckBoxEh::writeValueChecked), FValueCheck != SValueCheckedEh);
  Filer->DefineProperty("ValueUnchecked", TReaderProc(this, &TCustomDBCheckBoxEh::readValueUnchecked),
                        TWriterProc(this, &TCustomDBCheckBoxEh::writeValueUnchecked),
                        FValueUncheck != SValueUncheckedEh);
}

void TCustomDBCheckBoxEh::readValueChecked(TReader* Reader) { SetValueChecked(Reader->ReadString()); }
void TCustomDBCheckBoxEh::writeValueChecked(TWriter* Writer) { Writer->WriteString(FValueCheck); }
void TCustomDBCheckBoxEh::readValueUnchecked(TReader* Reader) { SetValueUnchecked(Reader->ReadString()); }
void TCustomDBCheckBoxEh::writeValueUnchecked(TWriter* Writer) { Writer->WriteString(FValueUncheck); }

// ---------------------------------------------------------------------------
// painting

void TCustomDBCheckBoxEh::PaintWindow(HDC DC) { PaintOnCanvas(FCanvas, DC, [this] { PaintCheckControl(); }); }

void TCustomDBCheckBoxEh::PaintCheckControl() {
  // A copy stands for whichever record the field now holds, so its state is read from the field
  // instead of FState. Focus, hover and press belong to the live control and are left out.
  if (ControlState().Contains(csPaintCopy)) {
    DrawCheckControl(GetFieldState(), false, false, false);
    return;
  }
  // A mouse press looks pressed only while the pointer is over the box; the space key needs no
  // pointer.
  DrawCheckControl(FState, Focused(), FMouseAboveControl, (FMouseAboveControl && Pressed()) || FToggleKeyDown);
}

void TCustomDBCheckBoxEh::DrawCheckControl(TCheckBoxState State, bool Focused, bool Hot, bool Pressed) {
  const TRect Client = ClientRect();
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->Brush()->SetColor(GetStyledSystemColorEh(Color()));
  // The background is filled first, as the caption is drawn with a clear brush and would otherwise
  // lie over the old picture.
  FCanvas->FillRect(Client);
  const bool Left = squareOnLeft();
  const TRect Square = PlaceCheckBoxInRectEh(Client, Left ? taLeftJustify : taRightJustify, tlCenter);
  // The caption gets what the square leaves, less the gap. A square ending at x = 13 starts the
  // caption at 18; on the right, a square beginning at 84 ends the caption area at 79.
  const TRect CaptionArea = Left ? TRect(Square.Right + CaptionGap, 0, Client.Right, Client.Bottom)
                                 : TRect(0, 0, Square.Left - CaptionGap, Client.Bottom);
  DrawCaption(CaptionArea, Focused, Hot, Pressed);
  DrawCheckGlyph(Square, State, Focused, Hot, Pressed);
}

void TCustomDBCheckBoxEh::DrawCheckGlyph(const TRect& Rect, TCheckBoxState State, bool Focused, bool Hot,
                                         bool Pressed) {
  const bool Designing = ComponentState().Contains(csDesigning);
  // The frame is emphasized under focus or hover, or constantly with AlwaysShowBorder. At design
  // time a disabled box is drawn as enabled.
  PaintButtonControlEh(FCanvas, Rect, Color(), bcsCheckboxEh, Pressed ? 1 : 0, FFlat,
                       Focused || Hot || FAlwaysShowBorder, Enabled() || Designing, State);
}

void TCustomDBCheckBoxEh::DrawCaption(const TRect& Rect, bool Focused, bool, bool) {
  const String Text = Caption();
  FCanvas->Font()->Assign(Font());
  FCanvas->Font()->SetColor(GetStyledSystemColorEh(Font()->Color()));
  FCanvas->Brush()->SetColor(GetStyledSystemColorEh(Color()));
  FCanvas->Brush()->SetStyle(bsClear);
  const UINT Flags = DT_LEFT | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  TRect R(0, 0, Rect.Width(), 0);
  // Measures without drawing. With word wrap the given width holds and the height grows with the
  // lines; a single line widens the rectangle instead.
  DrawTextW(FCanvas->Handle(), Text.constData(), int(Text.size()), &R, Flags | DT_CALCRECT);
  // Centres the measured text: 13 high in a client height of 17 gives a top of 2. Text taller than
  // the client gets a negative top and is cut at both ends.
  const Integer Top = (ClientHeight() - R.Height()) / 2;
  Integer Left = Rect.Left;
  // Here the square is on the right, so the caption is moved against it; in the other cases it
  // starts at the left of its area.
  if (UseRightToLeftAlignment() && FAlignment == taRightJustify) Left = Rect.Right - R.Width();
  R = TRect(Left, Top, Left + R.Width(), Top + R.Height());
  if (Enabled() || ComponentState().Contains(csDesigning)) {
    DrawTextW(FCanvas->Handle(), Text.constData(), int(Text.size()), &R, Flags);
  } else {
    // The disabled look is a highlight copy one pixel right and down with the gray text over it;
    // drawn in the other order, the highlight would cover the gray.
    TRect Emboss = R;
    OffsetRect(Emboss, 1, 1);
    FCanvas->Font()->SetColor(clHighlightText);
    DrawTextW(FCanvas->Handle(), Text.constData(), int(Text.size()), &Emboss, Flags);
    FCanvas->Font()->SetColor(clGrayText);
    DrawTextW(FCanvas->Handle(), Text.constData(), int(Text.size()), &R, Flags);
  }
  // The focus frame lies one pixel outside the text, two at the bottom, and is clipped to the
  // client: text at (18, 2, 60, 15) gives (17, 1, 61, 17).
  InflateRect(R, 1, 1);
  R.Bottom += 1;
  IntersectRect(R, R, ClientRect());
  if (Focused) {
    FCanvas->Brush()->SetStyle(bsSolid);
    FCanvas->DrawFocusRect(R);
  }
}

// ---------------------------------------------------------------------------
// TDBCheckBoxEh

void TDBCheckBoxEh::DescribeProperties(TPropertyTable& Props) {
  using B = TCustomDBCheckBoxEh;
  Props.Add<TControl>("Action", &TControl::Action, &TControl::SetAction);
  // A property equal to its Default is left out of the stored form, so each default must match
  // what a newly built control has, or a loaded form would differ from the saved one.
  Props.Add<B>("Alignment", &B::Alignment, &B::SetAlignment).Default(taRightJustify);
  Props.Add<TCustomCheckBox>("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed)
      .Default(false);
  Props.Add<B>("AlwaysShowBorder", &B::AlwaysShowBorder, &B::SetAlwaysShowBorder).Default(false);
  Props.Add<TControl>("Caption", &TControl::Caption, &TControl::SetCaption);
  // State carries the value in the stored form; Checked is its two-state view.
  Props.Add<TCustomCheckBox>("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Stored(false);
  Props.Add<B>("DataField", &B::DataField, &B::SetDataField);
  Props.Add<B>("DataSource", &B::DataSource, &B::SetDataSource);
  Props.Add<B>("DynProps", &B::DynProps, &B::SetDynProps);
  Props.Add<B>("Flat", &B::Flat, &B::SetFlat).Default(false);
  Props.Add<B>("ReadOnly", &B::ReadOnly, &B::SetReadOnly).Default(false);
  Props.Add<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  // Loading goes through SetState, so an unbound box's stored state reaches the link's value as
  // well as the picture.
  Props.Add<B>("State", &B::State, &B::SetState).Stored(&B::IsStateStored);
  Props.Add<B>("WordWrap", &B::WordWrap, &B::SetWordWrap).Default(false);
  Props.Add<TControl>("Color", &TControl::Color, &TControl::SetColor).Stored(&B::IsColorStored);
  Props.Add<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  Props.Add<TControl>("Font", &TControl::Font, &TControl::SetFont);
  Props.Add<TControl>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  Props.Add<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  Props.Add<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  Props.Add<TControl>("OnClick", &TControl::OnClick, &TControl::OnClick);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
}
