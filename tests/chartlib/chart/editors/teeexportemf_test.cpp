// The metafile format: enhanced or placeable classic metafiles, read back
// record by record from the written files.
#include "chartlib/chart/editors/teeexportemf.h"

#include "platform/ui/controls/buttons.h"
#include "platform/ui/graphics/metafile.h"

#include "tests/chartlib/chart/editors/exportfixture.h"

#include <QtEndian>

namespace {

constexpr quint32 EmrHeader = 1;
// Read as little-endian, the value stands in the file as the bytes 20 45 4D 46, a space followed
// by the letters EMF.
constexpr quint32 EmfSignature = 0x464D4520;  // " EMF"
constexpr quint32 PlaceableKey = 0x9AC6CDD7;

class EMFExportTest : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    Format.SetPanel(Chart);
  }
  // An enhanced metafile starts with a header record of type 1 and has its signature at offset 40.
  // The size test comes first because the signature ends at byte 44, and && stops before reading
  // past a shorter array.
  static bool isEmf(const QByteArray& B) {
    return B.size() > 44 && qFromLittleEndian<quint32>(B.constData()) == EmrHeader &&
           qFromLittleEndian<quint32>(B.constData() + 40) == EmfSignature;
  }
  // The placeable header takes 22 bytes, so a file holding nothing but that header does not pass.
  static bool isPlaceableWmf(const QByteArray& B) {
    return B.size() > 22 && qFromLittleEndian<quint32>(B.constData()) == PlaceableKey;
  }
  TEMFExportFormat Format;
};

TEST_F(EMFExportTest, FreshFormatWritesEnhancedMetafiles) {
  // No options form has been made yet, so the enhanced kind and the extension come from the
  // format's own defaults.
  EXPECT_EQ(Format.Options(false), nullptr);
  EXPECT_EQ(Format.FileExtension(), QStringLiteral("emf"));
  Format.SaveToFile(path("chart.emf"));
  EXPECT_TRUE(isEmf(bytes(path("chart.emf"))));
  TMetafile Back;
  // Loading the file back checks more than the signature: the size of the 400 x 300 chart must
  // survive the round trip.
  Back.LoadFromFile(path("chart.emf"));
  EXPECT_EQ(Back.Width(), 400);
  EXPECT_EQ(Back.Height(), 300);
}

TEST_F(EMFExportTest, ClassicMetafilesAfterEnhancedIsCleared) {
  // The kind is set on the format directly, without an options form, and the extension has to
  // follow it.
  Format.SetEnhanced(false);
  EXPECT_EQ(Format.FileExtension(), QStringLiteral("wmf"));
  Format.SaveToFile(path("chart.wmf"));
  EXPECT_TRUE(isPlaceableWmf(bytes(path("chart.wmf"))));
}

// A separate options form decides the kind for that file only.
TEST_F(EMFExportTest, SeparateOptionsChooseTheKind) {
  TEMFOptions Other(nullptr);
  Other.CBEnhanced->SetChecked(false);
  Format.SaveToFile(path("other.wmf"), &Other);
  EXPECT_TRUE(isPlaceableWmf(bytes(path("other.wmf"))));
  // The form passed in had the box cleared, yet the format itself still reports the enhanced kind
  // afterwards.
  EXPECT_TRUE(Format.Enhanced());
}

TEST_F(EMFExportTest, TheOptionsFormPreviewsTheKindChosen) {
  Form->Show();
  auto* Options = static_cast<TEMFOptions*>(Format.Options(true));
  Options->Show();
  // dynamic_cast gives null both for an empty picture and for a graphic of another class, so the
  // assertion below covers both cases.
  auto* Shown = dynamic_cast<TMetafile*>(Options->ImagePreview->Picture()->Graphic());
  ASSERT_NE(Shown, nullptr);
  EXPECT_TRUE(Shown->Enhanced());
  test::Click(Options->CBEnhanced, TPoint{4, 8});
  // The graphic is fetched again after the click, because the preview may have been rebuilt and
  // the earlier pointer must not be relied on. One click has to change both the preview and the
  // format's own setting.
  Shown = dynamic_cast<TMetafile*>(Options->ImagePreview->Picture()->Graphic());
  ASSERT_NE(Shown, nullptr);
  EXPECT_FALSE(Shown->Enhanced());
  EXPECT_FALSE(Format.Enhanced());
}

TEST_F(EMFExportTest, CopyPutsAnEnhancedMetafileOnTheClipboard) {
  // the windowing unit made the clipboard; the test keeps off the system's
  Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
  Format.CopyToClipboard();
  // The clipboard data is tested by the same header check as the files, so the copy must be a
  // complete enhanced metafile.
  EXPECT_TRUE(isEmf(Clipboard()->GetAsHandle(CF_ENHMETAFILE)));
}

}  // namespace
