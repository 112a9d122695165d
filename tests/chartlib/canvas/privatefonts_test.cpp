/*
 * Checks that TeeAddPrivateFontsProc offers family names when a font resource was registered, and
 * is null otherwise. The state outlives a test, so each changed setting is put in place first and
 * the fonts are then removed and loaded again.
 */
#include "chartlib/canvas/privatefonts.h"

#include "chartlib/canvas/teemodules.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/stringlist.h"

#include "tests/chartlib/canvas/canvasfixture.h"
#include "tests/support/testing.h"

#include <memory>

namespace {

class PrivateFontsTest : public CanvasTest {
protected:
  void TearDown() override {
    // Resource and export scopes are locals of the test body, already gone here, so this reload
    // sees neither.
    TeeRemovePrivateFonts();
    TeeLoadPrivateFonts();  // as start-up left it: no resources ship
  }
};

TEST_F(PrivateFontsTest, WithoutResourcesNoPrivateNamesAreOffered) {
  std::unique_ptr<TStream> Missing(TeeFindResourceStream("DEVAVARIDI"));
  EXPECT_EQ(Missing, nullptr);
  // no font was registered, so no family may be offered
  EXPECT_EQ(TeeAddPrivateFontsProc(), nullptr);
}

TEST_F(PrivateFontsTest, ResourceFontsAreRegisteredAndNamed) {
  const QByteArray Font = DejaVuSansFile();
  ASSERT_FALSE(Font.isEmpty());
  TResourceScope Led("TEELEDFONT", RT_RCDATA, Font);
  TeeRemovePrivateFonts();
  TeeLoadPrivateFonts();
  ASSERT_NE(TeeAddPrivateFontsProc(), nullptr);
  TStringList Names;
  TeeAddPrivateFontsProc()(&Names);
  // The data is DejaVu Sans, so these names do not come from the font itself.
  EXPECT_EQ(Names.CommaText(), "Elektra,DS-Digital");
}

TEST_F(PrivateFontsTest, WithoutTheFontMemoryLookupNothingIsOffered) {
  TResourceScope Led("TEELEDFONT", RT_RCDATA, DejaVuSansFile());
  TModuleExportScope Hide("gdi32.dll", "AddFontMemResourceEx");
  TeeRemovePrivateFonts();
  TeeLoadPrivateFonts();
  EXPECT_EQ(TeeAddPrivateFontsProc(), nullptr);
}

}  // namespace
