/*
 * Checks the component that switches a panel between the GDI+ canvas and the plain GDI canvas.
 * Setting a panel and setting Active may come in either order, and the canvas changes once both
 * are in place. Switching off, or unlinking the panel, puts a GDI canvas back, and freeing the
 * panel clears the link. The last test streams the component to text to see which properties are
 * stored.
 */
#include "chartlib/engine/teegdiplus.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"

#include "tests/chartlib/engine/panelfixture.h"

namespace {

using TeeGDIPlusTest = PanelTest;

TEST_F(TeeGDIPlusTest, ActiveSwitchesThePanelsCanvasOnceAPanelIsSet) {
  auto* Switch = new TTeeGDIPlus(Form);
  Switch->SetActive(true);  // no panel yet: nothing to switch
  EXPECT_EQ(Switch->Canvas(), nullptr);

  TTestPanel* P = shownPanel();  // a GDI+ canvas needs the panel's device context
  // The panel starts on a GDI canvas with buffering off, so that both the switch and the
  // carried-over setting can be seen.
  P->SetInternalCanvas(new TTeeCanvas3D());
  P->SetBufferedDisplay(false);
  Switch->SetAntialias(false);
  Switch->SetTeePanel(P);
  ASSERT_EQ(P->Canvas()->ClassName(), "TGDIPlusCanvas");
  EXPECT_TRUE(Switch->Installed());
  EXPECT_EQ(Switch->Canvas(), P->Canvas());
  EXPECT_FALSE(Switch->Canvas()->AntiAlias());
  EXPECT_FALSE(P->BufferedDisplay()) << "the buffer setting goes over to the new canvas";
  Switch->SetScale(2);
  EXPECT_EQ(Switch->Canvas()->Scale(), 2);

  Switch->SetActive(false);
  EXPECT_EQ(P->Canvas()->ClassName(), "TTeeCanvas3D");
  TCanvas3D* GDI = P->Canvas();
  Switch->SetActive(true);
  Switch->SetActive(false);
  // Read again because switching on and off may have left another canvas object than the one noted
  // before.
  GDI = P->Canvas();
  Switch->SetActive(false);
  EXPECT_EQ(P->Canvas(), GDI) << "a second False leaves the GDI canvas alone";
}

TEST_F(TeeGDIPlusTest, FreeingThePanelOrSettingAnotherEndsTheLink) {
  // Made without an owner, so it outlives the panel freed below and is freed by hand at the end.
  auto* Switch = new TTeeGDIPlus(nullptr);
  TTestPanel* P = shownPanel();
  Switch->SetTeePanel(P);
  Switch->SetActive(true);
  P->Free();
  EXPECT_EQ(Switch->TeePanel(), nullptr);
  EXPECT_FALSE(Switch->Active());

  auto* Q = make<TTestPanel>(Bounds(0, 0, 100, 100));
  Switch->SetTeePanel(Q);
  Switch->SetActive(true);
  Switch->SetTeePanel(nullptr);
  EXPECT_EQ(Q->Canvas()->ClassName(), "TTeeCanvas3D") << "the old panel gets a GDI canvas back";
  EXPECT_FALSE(Switch->Active());
  Switch->Free();
}

TEST_F(TeeGDIPlusTest, ScaleIsStoredOnlyWhenNotOne) {
  auto Stored = [](TTeeGDIPlus* S) {
    TMemoryStream Binary, Text;
    {
      // The writer's scope closes before the stream is read, so that what it still buffers has
      // been written out.
      TWriter W(&Binary);
      W.WriteRootComponent(S);
    }
    // Back to the start, since the conversion reads from the current position.
    Binary.SetPosition(0);
    ObjectBinaryToText(&Binary, &Text);
    return QString::fromUtf8(static_cast<const char*>(Text.Memory()), int(Text.Size()));
  };
  TTeeGDIPlus S(nullptr);
  EXPECT_FALSE(Stored(&S).contains("Scale"));
  S.SetScale(2);
  EXPECT_TRUE(Stored(&S).contains("Scale = 2"));
  EXPECT_NE(GetClass("TTeeGDIPlus"), nullptr) << "registered for streaming";
}

}  // namespace
