/*
 * Keeps a row of edit button controls, each paired with a thin separator line, in step with the
 * button definitions they show, and lays them out side by side. SetButtonsCount sizes the list of
 * records first; each record then needs its EditButton set before UpdateEditButtonControlList
 * copies the properties, adds up the widths and places the row. UpdateEditButtonControlsState
 * comes last, because it refines the enabled state that the copy has set. FButtonsWidth and
 * FButtonHeight carry the resulting size.
 */
#include "gridlib/editors/buttonsbox.h"

#include "gridlib/base/painters.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/graphics/metrics.h"

#include <algorithm>
#include <limits>

namespace {

// Start value for a running minimum: the height of the first visible button replaces it. If it
// survives, no button is visible, so placement is skipped and FButtonHeight holds this value.
constexpr Integer NoButtonHeight = std::numeric_limits<Integer>::max();

}  // namespace

TEditButtonControlEh* NewEditButtonControlEh(TComponent* Owner) {
  auto* Control = new TEditButtonControlEh(Owner);
  TControlStyle Style = Control->ControlStyle();
  Style.Include(csReplicatable);
  Control->SetControlStyle(Style);
  Control->SetBounds(0, 0, 10, 17);
  Control->SetVisible(true);
  Control->SetTransparent(false);
  return Control;
}

// Entry must hold both a button and its control, as neither is checked. ButtonHeight is read as
// well as written: it shrinks to the smallest height among the visible buttons passed so far.
void AssignEditButtonToControl(TEditButtonControlLineRec& Entry, Integer /*Index*/, bool Flat, Integer MaxHeight,
                               Integer& ButtonHeight) {
  TEditButtonEh* B = Entry.EditButton;
  TEditButtonControlEh* C = Entry.EditButtonControl;
  C->SetVisible(B->Visible());
  C->SetEnabled(B->Enabled());
  C->SetStyle(B->Style());
  C->SetGlyph(B->Glyph());
  C->SetNumGlyphs(B->NumGlyphs());
  C->SetHint(B->Hint());
  C->SetDrawBackTime(B->DrawBackTime());
  C->SetFlat(Flat);
  C->SetExternalEditButtonImages(B->Images());

  // A hidden button keeps width 0 and so takes up no room in the row.
  Integer Width = 0;
  if (B->Visible()) {
    Width = B->Width();
    if (Width < 1) Width = Flat ? DefaultEditButtonWidthEh() : GetSystemMetrics(SM_CXVSCROLL);
  }
  C->SetWidthNoNotify(Width);

  if (B->Visible()) {
    Integer Height = MaxHeight;
    // Caps tall buttons at a default height: a width of 16 gives 24, so a MaxHeight of 40 is
    // replaced while one of 20 stays.
    if (Round(Width * 3 / 2.0) < Height) Height = DefaultEditButtonHeightEh(Width, Flat);
    ButtonHeight = std::min(ButtonHeight, Height);
  }

  if (!Entry.ButtonLine) return;
  const bool Separator = Flat && B->Visible() && !IsStyleServicesEnabledEh();
  Entry.ButtonLine->SetVisible(Separator);
  Entry.ButtonLine->SetWidth(Separator ? 1 : 0);
}

// ---------------------------------------------------------------------------
// TEditButtonsBoxEh

TEditButtonsBoxEh::TEditButtonsBoxEh(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FControlStyle.Include(csParentBackground);
  SetCursor(crArrow);
}

// Calls nest through FLayoutCount, and only the one that brings it back to zero triggers the
// layout.
void TEditButtonsBoxEh::EndLayout() {
  if (--FLayoutCount == 0) LayoutChanged();
}

void TEditButtonsBoxEh::SetButtonsCount(Integer Value) {
  Value = std::max(Value, 0);
  // Records hold plain pointers, so both controls are freed before their record is dropped from
  // the end.
  while (ButtonsCount() > Value) {
    TEditButtonControlLineRec& Last = FBtnCtlList.back();
    if (Last.EditButtonControl) Last.EditButtonControl->Free();
    if (Last.ButtonLine) Last.ButtonLine->Free();
    FBtnCtlList.pop_back();
  }
  while (ButtonsCount() < Value) {
    TEditButtonControlLineRec Entry;
    if (FOnCreateEditButtonControl) FOnCreateEditButtonControl(Entry.EditButtonControl);
    if (Entry.EditButtonControl) Entry.EditButtonControl->SetParent(this);
    Entry.ButtonLine = new TShape(this);
    Entry.ButtonLine->SetParent(this);
    FBtnCtlList.push_back(Entry);
  }
}

// Only repaints the box; the buttons and separators take on the flag in
// UpdateEditButtonControlsState.
void TEditButtonsBoxEh::SetBorderActive(bool Value) {
  if (FBorderActive == Value) return;
  FBorderActive = Value;
  Invalidate();
}

void TEditButtonsBoxEh::UpdateEditButtonControlList() {
  Integer ButtonHeight = NoButtonHeight;
  for (size_t I = 0; I < FBtnCtlList.size(); ++I) {
    TEditButtonControlLineRec& Entry = FBtnCtlList[I];
    AssignEditButtonToControl(Entry, Integer(I), FFlat, FMaxButtonHeight, ButtonHeight);
    TEditButtonControlEh* C = Entry.EditButtonControl;
    C->OnDown = FOnDown;
    C->OnClick = FOnClick;
    C->OnMouseMove = FOnMouseMove;
    C->OnMouseUp = FOnMouseUp;
    // The tag is the button's index in the list.
    C->SetTag(NativeInt(I));
  }
  FButtonsWidth = 0;
  for (const TEditButtonControlLineRec& Entry : FBtnCtlList)
    FButtonsWidth += Entry.EditButtonControl->Width() + (Entry.ButtonLine ? Entry.ButtonLine->Width() : 0);
  // Runs while FButtonsWidth is still the full sum, which right-to-left placement starts from. Two
  // flat 17-pixel buttons with 1-pixel lines add up to 36, and 35 is kept afterwards.
  if (ButtonHeight != NoButtonHeight) placeEntries(ButtonHeight);
  // The last separator lies under the owner's frame.
  if (FFlat && FButtonsWidth > 0 && !IsStyleServicesEnabledEh()) --FButtonsWidth;
  FButtonHeight = ButtonHeight;
}

// Right to left, X is lowered before each placement because bounds take the left edge: from 36, a
// 17-pixel button lands at 19 and its line at 18.
void TEditButtonsBoxEh::placeEntries(Integer ButtonHeight) {
  const bool RightToLeft = UseRightToLeftAlignment();
  Integer X = RightToLeft ? FButtonsWidth : 0;
  for (const TEditButtonControlLineRec& Entry : FBtnCtlList) {
    TEditButtonControlEh* C = Entry.EditButtonControl;
    const Integer LineWidth = Entry.ButtonLine ? Entry.ButtonLine->Width() : 0;
    if (RightToLeft) {
      X -= C->Width();
      C->SetBounds(X, 0, C->Width(), ButtonHeight);
      X -= LineWidth;
      if (Entry.ButtonLine) Entry.ButtonLine->SetBounds(X, 0, LineWidth, ButtonHeight);
    } else {
      C->SetBounds(X, 0, C->Width(), ButtonHeight);
      X += C->Width();
      if (Entry.ButtonLine) Entry.ButtonLine->SetBounds(X, 0, LineWidth, ButtonHeight);
      X += LineWidth;
    }
  }
}

void TEditButtonsBoxEh::UpdateEditButtonControlsState() {
  for (const TEditButtonControlLineRec& Entry : FBtnCtlList) {
    TEditButtonControlEh* C = Entry.EditButtonControl;
    // A button is enabled only if the box is too; a record without an EditButton is disabled.
    C->SetEnabled(Enabled() && Entry.EditButton && Entry.EditButton->Enabled());
    C->SetActive(FBorderActive);
    if (Entry.ButtonLine) Entry.ButtonLine->Pen()->SetColor(FBorderActive ? clBtnFace : Color());
  }
}
