// The free-drawing 3D panel and the stored-chart class names.
#include "chartlib/chart/editors/draw3d.h"

#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/editors/editorsunit.h"
#include "chartlib/engine/engineunit.h"
#include "platform/rtl/objtext.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"

namespace {

class Draw3DTest : public PanelTest {
protected:
  // This static function hides the one in PanelTest, so the base setup has to be called by name,
  // here before the chart units are initialized.
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit, ChartEditorsUnit});
  }
  // The panel drawn into a bitmap of its size.
  std::unique_ptr<TBitmap> draw(TDraw3D* Panel) {
    auto B = std::make_unique<TBitmap>();
    B->SetSize(Panel->Width(), Panel->Height());
    Panel->Draw(B->Canvas(), Rect(0, 0, Panel->Width(), Panel->Height()));
    return B;
  }
};

TEST_F(Draw3DTest, OnPaintDrawsOverTheBackground) {
  auto* Panel = make<TDraw3D>(Bounds(0, 0, 200, 100));
  Panel->SetColor(clYellow);
  TRect Given;
  Panel->OnPaint = TDraw3DPaintEvent([&](TObject* Sender, const TRect& R) {
    EXPECT_EQ(Sender, Panel);
    Given = R;
    // While Draw runs, the panel's own canvas leads to the bitmap passed in, so this square shows
    // up there.
    Panel->Canvas()->Brush()->SetColor(clBlue);
    Panel->Canvas()->FillRect(Rect(50, 40, 60, 50));
  });
  auto B = draw(Panel);
  EXPECT_EQ(Given, Rect(0, 0, 200, 100));
  // The point (55, 45) lies inside the square painted by the handler and (100, 80) outside it,
  // where the background must remain.
  EXPECT_EQ(B->Canvas()->Pixels(55, 45), clBlue);
  EXPECT_EQ(B->Canvas()->Pixels(100, 80), clYellow);
  EXPECT_EQ(Panel->Width3D(), 100);
}

TEST_F(Draw3DTest, WithoutOnPaintTheBackgroundAndAfterDrawStillRun) {
  auto* Panel = make<TDraw3D>(Bounds(0, 0, 120, 80));
  Panel->SetColor(clLime);
  int AfterDraw = 0;
  Panel->OnAfterDraw = TNotifyEvent([&](TObject*) { ++AfterDraw; });
  auto B = draw(Panel);
  EXPECT_EQ(B->Canvas()->Pixels(60, 40), clLime);
  // One Draw raises OnAfterDraw exactly once, with or without an OnPaint handler.
  EXPECT_EQ(AfterDraw, 1);
  EXPECT_TRUE(Panel->AutoRepaint());
}

TEST_F(Draw3DTest, PublishedDefaults) {
  auto* Panel = make<TDraw3D>(Bounds(0, 0, 120, 80));
  EXPECT_EQ(Panel->BevelOuter(), bvRaised);
  EXPECT_EQ(GetOrdProp(Panel, "MarginTop"), 4);
  EXPECT_EQ(GetEnumProp(Panel, "BackImageMode"), QStringLiteral("pbmStretch"));
  // Compares each current value with the default declared for the property, so a default that
  // differs from what the constructor sets fails here.
  for (const char* Name : {"MarginLeft", "MarginTop", "View3D", "BufferedDisplay", "Monochrome"})
    EXPECT_TRUE(IsDefaultPropertyValue(Panel, GetPropInfo(Panel, Name))) << Name;
}

TEST_F(Draw3DTest, OlderChartClassNamesAreRegistered) {
  for (const char* Name : {"TChartChart", "TODBCChart"}) {
    TClass C = GetClass(QString::fromLatin1(Name));
    // Stops the test on an unknown name, since the next line calls through C.
    ASSERT_NE(C, nullptr) << Name;
    EXPECT_TRUE(C->InheritsFrom(TChart::StaticClass()));
  }
}

}  // namespace
