/*
 * Keeps a caption label beside an edit and works out where it stands. The label and its location
 * object hold no link to each other: a new label size or a changed location setting is reported to
 * the edit through IControlLabelOwnerEh, and PlaceControlLabelEh then joins the two by asking the
 * location for a point and moving the label there. Parent, visibility and caption are each
 * recomputed from the label's own fields and its owner, so they can be refreshed again at any
 * time.
 */
#include "gridlib/editors/controllabel.h"

#include "gridlib/base/winroutines.h"
#include "gridlib/editors/dbedit.h"
#include "platform/ui/graphics/metrics.h"

// ---------------------------------------------------------------------------
// TControlLabelEh

TControlLabelEh::TControlLabelEh(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetName("SubLabel");
  SetSubComponent(true);
  // Calls the owner back before the constructor has returned, so the owner can be asked for a
  // position while it holds no pointer to this label yet.
  AdjustBounds();
  TControl::SetVisible(false);
  UpdateCaption();
}

void TControlLabelEh::DescribeProperties(TPropertyTable& Props) {
  using L = TControlLabelEh;
  // The edit places the label: its position is shown, never stored.
  Props.Redeclare<TControl>("Left", &TControl::Left);
  Props.Redeclare<TControl>("Top", &TControl::Top);
  Props.Override("Width").Stored(&L::IsSizeStored);
  Props.Override("Height").Stored(&L::IsSizeStored);
  Props.Add("Caption", &L::Caption, &L::SetCaption).Stored(&L::IsCaptionStored);
  Props.Add("Visible", &L::Visible, &L::SetVisible).Default(false);
  Props.Add<TCustomLabel>("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  Props.Add<TCustomLabel>("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar)
      .Default(true);
  Props.Add<TCustomLabel>("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  Props.Add<TCustomLabel>("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent)
      .Default(false);
  Props.Add<TControl>("Color", &TControl::Color, &TControl::SetColor);
  Props.Add<TControl>("Font", &TControl::Font, &TControl::SetFont);
  Props.Add<TControl>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  Props.Add<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  Props.Add<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  Props.Add<TControl>("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  Props.Add<TControl>("OnClick", &TControl::OnClick, &TControl::OnClick);
  Props.Add<TControl>("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
}

IControlLabelOwnerEh* TControlLabelEh::owner() const { return dynamic_cast<IControlLabelOwnerEh*>(Owner()); }

void TControlLabelEh::SetCaption(const String& Value) {
  if (Value.isEmpty()) {
    // Cleared first, because UpdateCaption returns early while the flag is set and the old text
    // would stay.
    FCaptionStored = false;
    UpdateCaption();
    return;
  }
  TControl::SetCaption(Value);
  FCaptionStored = true;
  Invalidate();
}

void TControlLabelEh::UpdateCaption() {
  if (FCaptionStored) return;
  if (IControlLabelOwnerEh* O = owner()) TControl::SetCaption(O->GetControlLabelCaption());
}

void TControlLabelEh::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Set before the two updates, since both read FVisible.
  FVisible = Value;
  UpdateParent();
  UpdateVisibility();
  Invalidate();
}

void TControlLabelEh::UpdateVisibility() {
  if (ComponentState().Contains(csDesigning)) {
    if (FVisible)
      FControlStyle.Exclude(csNoDesignVisible);
    else
      FControlStyle.Include(csNoDesignVisible);
  }
  auto* OwnerControl = dynamic_cast<TControl*>(Owner());
  const bool Show = FVisible && OwnerControl && OwnerControl->Visible();
  // An unchanged flag still sends the message, so its handlers also run when only the design style
  // above has changed. With FVisible set and a hidden owner, Show is false and the label stays
  // hidden, but FVisible keeps the wish for later.
  if (Show == TControl::Visible())
    Perform(CM_VISIBLECHANGED, gdi::WPARAM(Show), 0);
  else
    TControl::SetVisible(Show);
}

void TControlLabelEh::UpdateParent() {
  // While loading, the label stays without a parent; Loaded makes up for it.
  if (FVisible && FocusControl() && !ComponentState().Contains(csLoading)) {
    SetParent(FocusControl()->Parent());
    AdjustBounds();
  } else {
    SetParent(nullptr);
  }
}

void TControlLabelEh::Loaded() {
  // The inherited call comes first because it ends the csLoading state, which would make
  // UpdateParent drop the parent again.
  TCustomLabel::Loaded();
  UpdateParent();
}

void TControlLabelEh::AdjustBounds() {
  // The size must be settled first: positions above, left, centred or right-aligned are computed
  // from the label's width and height.
  TCustomLabel::AdjustBounds();
  if (IControlLabelOwnerEh* O = owner()) O->UpdateControlLabelPosition();
}

// ---------------------------------------------------------------------------
// TControlLabelLocationEh

TControlLabelLocationEh::TControlLabelLocationEh(TControl* EditControl) : FEditControl(EditControl) {}

void TControlLabelLocationEh::DescribeProperties(TPropertyTable& Props) {
  using L = TControlLabelLocationEh;
  Props.Add("LabelSpacingBound", &L::LabelSpacingBound, &L::SetLabelSpacingBound).Default(sbNearBoundEh);
  Props.Add("Spacing", &L::Spacing, &L::SetSpacing).Default(3);
  Props.Add("Offset", &L::Offset, &L::SetOffset).Default(0);
  Props.Add("Position", &L::Position, &L::SetPosition).Default(lpAboveLeftEh);
}

// Goes through the setters, so each setting that differs notifies the edit on its own, up to four
// times. A source of another type, or null, is left to the base class.
void TControlLabelLocationEh::Assign(TPersistent* Source) {
  auto* From = dynamic_cast<TControlLabelLocationEh*>(Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  SetLabelSpacingBound(From->LabelSpacingBound());
  SetSpacing(From->Spacing());
  SetOffset(From->Offset());
  SetPosition(From->Position());
}

void TControlLabelLocationEh::changed() {
  if (auto* Owner = dynamic_cast<IControlLabelOwnerEh*>(FEditControl)) Owner->ControlLabelLocationChanged();
}

void TControlLabelLocationEh::SetLabelSpacingBound(TSpacingBoundEh Value) {
  if (FLabelSpacingBound == Value) return;
  FLabelSpacingBound = Value;
  changed();
}

void TControlLabelLocationEh::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  changed();
}

void TControlLabelLocationEh::SetOffset(Integer Value) {
  if (FOffset == Value) return;
  FOffset = Value;
  changed();
}

void TControlLabelLocationEh::SetPosition(TLabelPositionEh Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  changed();
}

// The edit control must not be null here. Example for a 40 x 13 label and an edit at (100, 50) of
// 120 x 21, with spacing 3, offset 0 and the near bound: above left gives (100, 50 - 13 - 3) =
// (100, 34), so the label ends at 47, three pixels over the edit.
void TControlLabelLocationEh::CalcLabelPosForControl(Integer LabelWidth, Integer LabelHeight, TPoint& LabelPos) {
  const Integer L = FEditControl->Left(), T = FEditControl->Top();
  const Integer W = FEditControl->Width(), H = FEditControl->Height();
  const Integer S = FSpacing, O = FOffset;
  // Relies on the enum order: the six above and below positions come before the left and right
  // ones.
  const bool AboveOrBelow = FPosition <= lpBelowRightEh;
  const Integer A = FLabelSpacingBound == sbNearBoundEh ? 0 : AboveOrBelow ? LabelHeight : LabelWidth;
  auto* Owner = dynamic_cast<IControlLabelOwnerEh*>(FEditControl);
  const Integer Baseline = Owner ? Owner->GetControlTextBaseline() : 0;

  const Integer Above = T - LabelHeight - S + A, Below = T + H + S + A;
  const Integer Left = L - LabelWidth - S + A, Right = L + W + S + A;
  // The offset shifts the label along the edit's side, never away from it. A label wider than the
  // edit is centred by a negative half: 160 on 120 at left 100 starts at 80.
  const Integer AlignLeft = L + O, AlignCenter = L + (W - LabelWidth) / 2 + O, AlignRight = L + W - LabelWidth + O;
  // Puts the label's bottom edge at the baseline: with top 50, baseline 17 and height 13 it starts
  // at 54 and ends at 67.
  const Integer AlignTop = T + O, AlignBaseline = T + Baseline - LabelHeight + O;
  const Integer AlignMiddle = T + (H - LabelHeight) / 2 + O, AlignBottom = T + H - LabelHeight + O;
  switch (FPosition) {
    case lpAboveLeftEh: LabelPos = {AlignLeft, Above}; break;
    case lpAboveCenterEh: LabelPos = {AlignCenter, Above}; break;
    case lpAboveRightEh: LabelPos = {AlignRight, Above}; break;
    case lpBelowLeftEh: LabelPos = {AlignLeft, Below}; break;
    case lpBelowCenterEh: LabelPos = {AlignCenter, Below}; break;
    case lpBelowRightEh: LabelPos = {AlignRight, Below}; break;
    case lpLeftTopEh: LabelPos = {Left, AlignTop}; break;
    case lpLeftTextBaselineEh: LabelPos = {Left, AlignBaseline}; break;
    case lpLeftCenterEh: LabelPos = {Left, AlignMiddle}; break;
    case lpLeftBottomEh: LabelPos = {Left, AlignBottom}; break;
    case lpRightTopEh: LabelPos = {Right, AlignTop}; break;
    case lpRightTextBaselineEh: LabelPos = {Right, AlignBaseline}; break;
    case lpRightCenterEh: LabelPos = {Right, AlignMiddle}; break;
    case lpRightBottomEh: LabelPos = {Right, AlignBottom}; break;
  }
}

Integer OneLineEditHeightEh(TFont* Font, bool Ctl3D) {
  TCanvas Measure;
  Integer TextHeight = 0;
  // Measures on a local canvas, so the owner needs no window yet. A text height of 13 with
  // one-pixel borders gives 15, or 16 with Ctl3D.
  MeasureOnScreen(&Measure, [&] { TextHeight = GetFontTextHeightEh(&Measure, Font, /*WithExternalLeading=*/false); });
  return TextHeight + 2 * GetSystemMetrics(SM_CYBORDER) + (Ctl3D ? 1 : 0);
}

void PlaceControlLabelEh(TControlLabelEh* Label, TControlLabelLocationEh* Location) {
  if (!Label || !Location) return;
  TPoint P;
  Location->CalcLabelPosForControl(Label->Width(), Label->Height(), P);
  // Passes the current size back unchanged, so this only moves the label.
  Label->SetBounds(P.X, P.Y, Label->Width(), Label->Height());
}

void ControlLabelParentChangedEh(TControlLabelEh* Label) {
  if (!Label) return;
  // The parent comes first, so the visibility change already applies to the new one.
  Label->UpdateParent();
  Label->UpdateVisibility();
  Label->UpdateCaption();
}
