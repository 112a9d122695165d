// TTeeGDIPlus: a non-visual component that switches a chart panel to a GDI+
// canvas and back, and carries that canvas's options as published
// properties.  The component remembers the canvas it installed (the mark
// the canvas's Tag would carry; chart canvases have no Tag).
#pragma once

#include "chartlib/canvas/gdipluscanvas.h"
#include "platform/rtl/component.h"

class TCustomTeePanel;

class TTeeGDIPlus : public TComponent {
  RTL_CLASS(TTeeGDIPlus, TComponent)
public:
  explicit TTeeGDIPlus(TComponent* AOwner);
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);

  // The panel's canvas when it is a GDI+ one, else nil.
  TGDIPlusCanvas* Canvas() const;
  // The panel's canvas is the one this component installed.
  bool Installed() const { return FInstalled && Canvas() == FInstalled; }

  // properties
  bool Active() const { return FActive; }
  // True: the panel draws through a new GDI+ canvas; false: a GDI one
  // replaces a GDI+ canvas.
  void SetActive(bool Value);
  bool Antialias() const { return FAntialias; }
  void SetAntialias(bool Value);
  TGDIPlusFontQuality AntiAliasText() const { return FAntiAliasText; }
  void SetAntiAliasText(TGDIPlusFontQuality Value);
  float Scale() const { return FScale; }
  void SetScale(float Value);
  TCustomTeePanel* TeePanel() const { return FTeePanel; }
  // The old panel gets a GDI canvas back when it had a GDI+ one.
  void SetTeePanel(TCustomTeePanel* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ApplyActive();
  void ApplyOptions();
  void ReleaseCanvas();
  bool scaleStored() const { return FScale != 1; }

  bool FActive = false;
  bool FAntialias = true;
  TGDIPlusFontQuality FAntiAliasText = gpfDefault;
  float FScale = 1;
  TCustomTeePanel* FTeePanel = nullptr;
  TGDIPlusCanvas* FInstalled = nullptr;  // compared only, never dereferenced
};
