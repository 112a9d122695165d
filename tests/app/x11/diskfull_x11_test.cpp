// The program as shipped on a disk that fills up while the user stores a new
// reference: Ins, a citation typed into the editor, the disk full, the
// editor's x.  The editor's level is stored (its journal still takes
// writes), and the commit that puts the new reference in the catalog fails
// with a message naming the file.  Nothing the user typed is lost: the list
// keeps the reference, and once the disk has room again the program's close
// writes it whole; no row holding less ever reaches the file.  The disk is a
// library loaded into the program that fails its writes to the catalog file
// while a trigger file exists.
#include "tests/app/x11/shippedx11fixture.h"

#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

constexpr const char* Citation = "Zeta G. Commit full test. J Test. 2025;5:9-10.";
// Rows that hold no citation, no type and no entry date: what a store of a
// new row without its values leaves.
constexpr const char* Blank =
    "SELECT count(*) FROM bibliona WHERE source IS NULL AND file_type IS NULL AND data_input IS NULL";

class DiskFullX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    writeSettingsBackedUpToday();
    Environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(BIBLIONA_FAILING_DISK));
    Environment.insert(QStringLiteral("BIBLIONA_FAILING_DISK_TRIGGER"), path("disk-full"));
    Environment.insert(QStringLiteral("BIBLIONA_FAILING_DISK_FILE"), path("bibliona.sqlite"));
    startProgram();
  }

  QString value(const char* Sql) { return CatalogValue(path("bibliona.sqlite"), Sql); }
  void setDiskFull(bool Full) {
    if (Full)
      writeFile("disk-full", "");
    else
      ASSERT_TRUE(QFile::remove(path("disk-full")));
  }
};

TEST_F(DiskFullX11Test, AFullDiskAtTheEditorsStoreLosesNoTypingAndWritesNoBlankRow) {
  const int References = value("SELECT count(*) FROM bibliona").toInt();
  const QString Blanks = value(Blank);

  const std::optional<TShownWindow> Editor = addReference();
  ASSERT_TRUE(Editor) << "Ins showed no editor";
  X.Activate(Editor->Id);
  const QPoint Centre = areaNow(*Editor).center();
  Input.MoveTo(Centre.x(), Centre.y());
  const QImage Empty = GrabPainted(Editor->Id);
  for (const char* C = Citation; *C; ++C) Input.Key(TKeySym(static_cast<unsigned char>(*C)));
  ASSERT_TRUE(WaitUntil([&] { return DifferingPixels(GrabPainted(Editor->Id), Empty).AtLeast(200); }, 10))
      << "the typing went unseen";

  setDiskFull(true);
  const std::set<xcb_window_t> Known = shownNow();
  closeByCaption(*Editor);
  const std::optional<TShownWindow> Box = waitForNew(Known);
  ASSERT_TRUE(Box) << "the failed store showed no message";
  picture(*Box, QStringLiteral("diskfull-message"), DialogDrawn);
  EXPECT_FALSE(shownNow().count(Editor->Id)) << "the editor had stored its level";
  escape(*Box);
  picture(Main, QStringLiteral("diskfull-list"));

  // Room again: the close stores what is pending.
  setDiskFull(false);
  const auto altX = [&] {
    X.Activate(Main.Id);
    const QPoint Middle = areaNow(Main).center();
    Input.MoveTo(Middle.x(), Middle.y());
    Input.Chord(SymAlt, TKeySym('x'));
  };
  EXPECT_TRUE(tries("Alt+X", altX, [&] { return !running(); }));
  ASSERT_FALSE(running());
  EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program->exitCode(), 0);
  // While the disk was full the catalog could not even be read (the
  // engine's undoing of the commit needs a write); what the list met then,
  // behind the box, went to standard error.
  for (const QString& Line : errors().split(u'\n', Qt::SkipEmptyParts))
    EXPECT_TRUE(Line.contains(QStringLiteral("disk is full")) || Line.contains(QStringLiteral("rolled back")))
        << Line.toStdString();
  EXPECT_EQ(value("PRAGMA integrity_check"), QStringLiteral("ok"));
  EXPECT_EQ(value(Blank), Blanks) << "a row without its values was written";
  EXPECT_EQ(value("SELECT count(*) FROM bibliona").toInt(), References + 1);
  EXPECT_EQ(value("SELECT count(*) || '|' || min(data_make) || '|' || min(file_type) FROM bibliona "
                  "WHERE source LIKE 'Zeta G. Commit full test%'"),
            QStringLiteral("1|2025|sum"))
      << "the typed reference is not in the file whole";
}

}  // namespace
