// Chart panel fixtures: the engine's units, a form (FormFixture) and a test
// panel that records what each InternalDraw saw, plus a canvas that logs the
// steps of the paint cycle around the 2D drawing log of TRecordingCanvas.
#pragma once

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/teepanel.h"
#include "platform/os/osunit.h"
#include "platform/os/registry.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/chartlib/canvas/recordingcanvas.h"
#include "tests/platform/ui/formfixture.h"

#include <algorithm>
#include <functional>

// What InternalDraw was given and found.
struct TDrawSeen {
  TRect Bounds;
  TRect ChartRect;
  Integer Width = 0, Height = 0, XCenter = 0, YCenter = 0;
};

class TTestPanel : public TCustomTeePanel {
  RTL_CLASS(TTestPanel, TCustomTeePanel)
public:
  using TCustomTeePanel::TCustomTeePanel;
  using TCustomTeePanel::ChangeScale;
  using TCustomTeePanel::CreateParams;
  using TCustomTeePanel::DblClick;
  using TCustomTeePanel::SetDesigning;
  using TCustomTeePanel::InitDefaultCanvas;
  using TCustomTeePanel::Loaded;

  void InternalDraw(const TRect& Rect) override {
    Seen.push_back({Rect, ChartRect, ChartWidth(), ChartHeight(), ChartXCenter(), ChartYCenter()});
    if (auto* C = dynamic_cast<TRecordingCanvas*>(InternalCanvas)) C->Calls << QStringLiteral("InternalDraw");
    if (OnDraw) OnDraw();
  }
  std::vector<TDrawSeen> Seen;
  std::function<void()> OnDraw;
};

// A form being designed: what it owns is designed too.
class TDesigner : public TComponent {
  RTL_CLASS(TDesigner, TComponent)
public:
  TDesigner() : TComponent(nullptr) { SetDesigning(true); }
};

// TRecordingCanvas with the paint-cycle steps logged too.
class TCycleCanvas : public TRecordingCanvas {
  RTL_CLASS_META(TCycleCanvas, TRecordingCanvas, TCanvas3DClassOf<TCycleCanvas>)
public:
  TRect InitWindow(TCanvas* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor, bool Is3D,
                   const TRect& UserRect) override {
    Calls << QStringLiteral("InitWindow(%1,%2,%3)").arg(ABackColor, 6, 16, QLatin1Char('0')).arg(Is3D).arg(
                 A3DOptions != nullptr);
    Dest = DestCanvas;
    FBounds = UserRect;
    return UserRect;
  }
  void ShowImage(TCanvas* DestCanvas, TCanvas*, const TRect&) override {
    Calls << QStringLiteral("ShowImage");
    Dest = DestCanvas;
  }
  bool ReDrawBitmap() override {
    Calls << QStringLiteral("ReDrawBitmap");
    return BufferValid;
  }
  bool BufferValid = false;
  TCanvas* Dest = nullptr;
};

// The component's stored lines in the text form (against Ancestor, if any).
inline QStringList storedLines(TComponent* Root, TComponent* Ancestor = nullptr) {
  TMemoryStream Binary, Text;
  {
    TWriter W(&Binary);
    if (Ancestor)
      W.WriteDescendent(Root, Ancestor);
    else
      W.WriteRootComponent(Root);
  }
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, &Text);
  return QString::fromUtf8(static_cast<const char*>(Text.Memory()), int(Text.Size()))
      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Reads the text form Stored into Component.
inline void readStored(const QByteArray& Stored, TComponent* Component) {
  TMemoryStream Text, Binary;
  Text.WriteBuffer(Stored.constData(), Integer(Stored.size()));
  Text.SetPosition(0);
  ObjectTextToBinary(&Text, &Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(Component);
}

class PanelTest : public FormFixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit});
  }
  void SetUp() override {
    FormFixture::SetUp();
    TeeCanvasClassList().push_back(Canvas3DMeta(TCycleCanvas::StaticClass()));
  }
  void TearDown() override {
    auto& List = TeeCanvasClassList();
    List.erase(std::find(List.begin(), List.end(), Canvas3DMeta(TCycleCanvas::StaticClass())));
    FormFixture::TearDown();
  }
  // A panel made in code, owned by the form, not on it.
  TTestPanel* loosePanel() { return new TTestPanel(Form); }
  // A panel on the shown form at (0, 0), with a canvas that logs the cycle.
  TTestPanel* shownPanel() {
    auto* P = make<TTestPanel>(Bounds(0, 0, 400, 250));
    P->SetInternalCanvas(new TCycleCanvas());
    Form->Show();
    test::Activate(Form);
    return P;
  }
  static TCycleCanvas* cycle(TCustomTeePanel* P) { return static_cast<TCycleCanvas*>(P->Canvas()); }

  TRegistryStoreScope Registry;
};
