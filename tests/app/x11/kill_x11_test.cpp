// The program as shipped, killed (SIGKILL) with the reference editor open on
// a new reference that Ins made: another process reading the catalog file
// meanwhile sees every reference as before Ins, and so does the program
// started again, whether the editor or its import's file dialog was open.
// A reference that the editor stored (its caption's x) stays through the
// kill.  The windows are driven by input the X server makes, the catalog
// read back with SQLite.
#include "tests/app/x11/shippedx11fixture.h"

#include <csignal>
#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

// What the tests type: letters no reference of the sample holds.
constexpr const char* Typed = "ZQXJZQXJ";
constexpr const char* OfTyped = "SELECT count(*) FROM bibliona WHERE source LIKE '%ZQXJZQXJ%'";
// Fewer pixels than this differing between two pictures of a window are the
// caret.
constexpr int CaretPixels = 60;
// Where a window's client area starts in it: the frame, then the caption
// the program draws itself.
const QPoint ClientOrigin{4, 4 + 22};
// The middle of the editor's first tool button, "Import reference", in its
// client area: the upper bar's first 25-pixel button.
const QPoint ImportButton{12, 14};

// The count of the references and a checksum of every column of every one;
// empty when the catalog cannot be read.
QString everyReference(const QString& Catalog) {
  const QString Rows = CatalogValue(
      Catalog, "SELECT count(*) || char(10) || coalesce(group_concat(r, char(10)), '') FROM (SELECT "
               "quote(number) || quote(sbgr4_nmb) || quote(source) || quote(summary) || quote(author) || "
               "quote(data_make) || quote(journal) || quote(file_doc) || quote(file_doc1) || "
               "quote(data_input) || quote(file_type) || quote(doi) AS r FROM bibliona ORDER BY number)");
  if (Rows.isEmpty()) return Rows;
  return Rows.section(u'\n', 0, 0) + QStringLiteral(" references, checksum ") +
         QString::fromLatin1(QCryptographicHash::hash(Rows.toUtf8(), QCryptographicHash::Sha256).toHex());
}

class KillX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    writeSettingsBackedUpToday();
    Before = references();
    ASSERT_FALSE(Before.isEmpty());
    ASSERT_EQ(count(OfTyped), 0);
    startProgram();
  }

  QString references() { return everyReference(path("bibliona.sqlite")); }
  int count(const char* Sql) { return CatalogValue(path("bibliona.sqlite"), Sql).toInt(); }
  // The program killed where it stands, then started again: its first read
  // of the catalog rolls back what the killed one left unfinished.
  void killAndRestart() {
    ASSERT_EQ(::kill(pid_t(Program->processId()), SIGKILL), 0);
    ASSERT_TRUE(Program->waitForFinished(WindowSeconds * 1000));
    EXPECT_EQ(Program->exitStatus(), QProcess::CrashExit);
    startProgram();
  }

  // Ins over the main window: the reference editor, drawn.
  std::optional<TShownWindow> addDrawnReference() {
    std::optional<TShownWindow> Editor = addReference();
    if (Editor) picture(*Editor, QStringLiteral("kill-editor"));
    return Editor;
  }
  // Typed into the editor's focused title, once the editor shows it.
  void typeTitle(const TShownWindow& Editor) {
    X.Activate(Editor.Id);
    const QPoint Centre = areaNow(Editor).center();
    Input.MoveTo(Centre.x(), Centre.y());
    const QImage Shown = GrabPainted(Editor.Id);
    for (const char* C = Typed; *C; ++C) Input.Key(TKeySym(static_cast<unsigned char>(*C)));
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(GrabPainted(Editor.Id), Shown).AtLeast(CaretPixels); }, 10))
        << "the typing went unseen";
  }

  QString Before;  // every reference at the start
};

TEST_F(KillX11Test, AKillWithTheEditorOpenOnANewReferenceLeavesTheCatalogAsBefore) {
  const std::optional<TShownWindow> Editor = addDrawnReference();
  ASSERT_TRUE(Editor) << "Ins showed no editor";
  EXPECT_EQ(references(), Before) << "another process sees the new row before the editor stored it";
  typeTitle(*Editor);
  EXPECT_EQ(references(), Before) << "another process sees the typing before the editor stored it";
  killAndRestart();
  EXPECT_EQ(references(), Before);
}

TEST_F(KillX11Test, AKillWithTheEditorsImportDialogOpenLeavesTheCatalogAsBefore) {
  const std::optional<TShownWindow> Editor = addDrawnReference();
  ASSERT_TRUE(Editor) << "Ins showed no editor";
  const std::set<xcb_window_t> Known = shownNow();
  std::optional<TShownWindow> Dialog;
  tries("Import reference", [&] { clickHandedOn(areaNow(*Editor).topLeft() + ClientOrigin + ImportButton); },
        [&] { return (Dialog = waitForNew(Known, 0)).has_value() || !running(); });
  ASSERT_TRUE(Dialog) << "the import showed no dialog";
  picture(*Dialog, QStringLiteral("kill-import"), DialogDrawn);
  EXPECT_EQ(references(), Before) << "another process sees the new row while the import's dialog is open";
  killAndRestart();
  EXPECT_EQ(references(), Before);
}

TEST_F(KillX11Test, AReferenceTheEditorStoredStaysThroughAKill) {
  const int References = count("SELECT count(*) FROM bibliona");
  const std::optional<TShownWindow> Editor = addDrawnReference();
  ASSERT_TRUE(Editor) << "Ins showed no editor";
  typeTitle(*Editor);
  EXPECT_EQ(count("SELECT count(*) FROM bibliona"), References) << "stored before the editor stored it";
  closeByCaption(*Editor);
  EXPECT_TRUE(WaitUntil([&] { return count(OfTyped) == 1; }, WindowSeconds)) << "the editor's x stored nothing";
  killAndRestart();
  EXPECT_EQ(count(OfTyped), 1);
  EXPECT_EQ(count("SELECT count(*) FROM bibliona"), References + 1);
}

}  // namespace
