/*
 * Swaps the canvas of the linked panel between GDI+ and plain GDI, and keeps the drawing options
 * here so that they outlive each canvas. Setters store a changed value, then push it to the
 * panel's current GDI+ canvas, if there is one. Activation and a change of panel both end in
 * ApplyActive, which builds or replaces the canvas; the panel owns the result.
 */
#include "chartlib/engine/teegdiplus.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/engine/teepanel.h"
#include "platform/rtl/typinfo.h"

TTeeGDIPlus::TTeeGDIPlus(TComponent* AOwner) : TComponent(AOwner) {}

void TTeeGDIPlus::BeforeDestruction() {
  ReleaseCanvas();
  SetTeePanel(nullptr);
  TComponent::BeforeDestruction();
}

void TTeeGDIPlus::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Active", &TTeeGDIPlus::Active, &TTeeGDIPlus::SetActive).Default(false);
  Props.Add("Antialias", &TTeeGDIPlus::Antialias, &TTeeGDIPlus::SetAntialias).Default(true);
  Props.Add("AntiAliasText", &TTeeGDIPlus::AntiAliasText, &TTeeGDIPlus::SetAntiAliasText).Default(gpfDefault);
  Props.Add("Scale", &TTeeGDIPlus::Scale, &TTeeGDIPlus::SetScale).Stored(&TTeeGDIPlus::scaleStored);
  Props.Add("TeePanel", &TTeeGDIPlus::TeePanel, &TTeeGDIPlus::SetTeePanel);
}

TGDIPlusCanvas* TTeeGDIPlus::Canvas() const {
  return FTeePanel ? dynamic_cast<TGDIPlusCanvas*>(FTeePanel->Canvas()) : nullptr;
}

void TTeeGDIPlus::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  ApplyActive();
}

void TTeeGDIPlus::SetAntialias(bool Value) {
  if (FAntialias == Value) return;
  FAntialias = Value;
  ApplyOptions();
}

void TTeeGDIPlus::SetAntiAliasText(TGDIPlusFontQuality Value) {
  if (FAntiAliasText == Value) return;
  FAntiAliasText = Value;
  ApplyOptions();
}

void TTeeGDIPlus::SetScale(float Value) {
  if (FScale == Value) return;
  FScale = Value;
  ApplyOptions();
}

void TTeeGDIPlus::SetTeePanel(TCustomTeePanel* Value) {
  if (FTeePanel == Value) return;
  if (FTeePanel) {
    // The old panel gets its GDI canvas back while FTeePanel still points to it, because Canvas()
    // looks through that field.
    FTeePanel->RemoveFreeNotification(this);
    if (Canvas()) FTeePanel->SetInternalCanvas(new TTeeCanvas3D());
  }
  FTeePanel = Value;
  if (FTeePanel)
    FTeePanel->FreeNotification(this);
  else
    FActive = false;
  ApplyActive();
}

void TTeeGDIPlus::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTeePanel) {
    // the panel is going: its canvas goes with it
    FTeePanel = nullptr;
    FActive = false;
    FInstalled = nullptr;
  }
}

void TTeeGDIPlus::ApplyActive() {
  if (!FTeePanel) return;
  if (FActive) {
    auto* New = new TGDIPlusCanvas();
    // SetInternalCanvas may delete the panel's present canvas, so its buffer mode is read first.
    // The options go in after the installation, which assigns the former canvas's settings to the
    // new one and could overwrite them.
    New->SetUseBuffer(FTeePanel->Canvas()->UseBuffer());
    FTeePanel->SetInternalCanvas(New);
    ApplyOptions();
    FInstalled = New;
    New->GetGraphics();
    return;
  }
  ReleaseCanvas();
  if (Canvas()) FTeePanel->SetInternalCanvas(new TTeeCanvas3D());
}

void TTeeGDIPlus::ApplyOptions() {
  if (TGDIPlusCanvas* C = Canvas()) {
    C->SetAntiAlias(FAntialias);
    C->SetAntiAliasText(FAntiAliasText);
    C->SetScale(FScale);
  }
}

void TTeeGDIPlus::ReleaseCanvas() {
  // Only the mark is dropped; the canvas itself belongs to the panel.
  FInstalled = nullptr;
}
