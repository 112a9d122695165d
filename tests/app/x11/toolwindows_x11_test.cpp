// The bookmarks, backup and document check windows as the X server shows
// them over the main window on a copy of the sample catalog, driven by
// clicks and keys the server itself makes.  Each picture is saved for a
// person to look at (bookmarks.png, savedb-external.png, documents.png).
#include "app/aboutbox.h"
#include "app/bookmarks.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/filedir.h"
#include "app/mainwindow.h"
#include "app/savedbform.h"
#include "app/splash.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/grids.h"
#include "platform/os/osunit.h"
#include "platform/os/program.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/units.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/app/x11/catalogx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xserver.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace x11test;

// Deep enough that the list's name takes more than one line of "Report:".
constexpr const char* ReportFolder = "reports of the catalog/a folder with a rather long name for the document lists";

// Drives modal windows from inside their own modal run. A test queues a step with Script.Then,
// then calls the handler that opens the window; the step gets the shown form, sends it real clicks
// and keys through Input, and must close it for the handler to return. SetUp builds the catalog
// copy, settings, data module and main window anew for each test, and TearDown undoes them.
class ToolWindowsX11Test : public X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh,
                     DBGridsUnitEh});
  }
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    // The sample is found from the test program's own place: for a program in /build/tests/app/
    // the path cleans to /build/sample/bibliona.sqlite.
    const String Catalog = QDir::cleanPath(ExtractFilePath(ExecutablePath()) +
                                           QStringLiteral("../../sample/bibliona.sqlite"));
    ASSERT_TRUE(QFile::copy(Catalog, path("bibliona.sqlite")));
    // QFile::copy carries the source's permissions over, so a read-only sample would otherwise
    // give a catalog that cannot be written.
    QFile(path("bibliona.sqlite")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QDir(Folder.path()).mkpath(QString::fromLatin1(ReportFolder));
    writeIni();
    // Opening for writing is enough to create the file, empty; the temporary QFile closes it at
    // the end of the statement.
    QFile(path("bibliona")).open(QIODevice::WriteOnly);  // the program file, whose version the caption shows
    ProgramScope = std::make_unique<TProgramPathScope>(path("bibliona"));
    // Messages are swallowed and questions answered No, so neither waits for a person during a
    // test. The handlers replaced are kept for TearDown to put back.
    FPreviousMessage = SetMessageHandler([](TMessageKind, const String&) {});
    FPreviousQuestion = SetQuestionHandler(
        [](TMessageKind, const String&, const String&, TMessageButtons) { return TMessageAnswer::No; });
    dmCatalog = new TdmCatalog(Application);
    Application->CreateForm(fmMain);
    fmMain->Show();
    waitShown(fmMain);
  }
  // The forms go before the data module, the reverse of their creation. Each global is cleared
  // after its Free, so the next test starts from null, and a window this test never made is
  // skipped.
  void TearDown() override {
    if (fmBookMark) fmBookMark->Free();
    fmBookMark = nullptr;
    if (fmMain) fmMain->Free();
    fmMain = nullptr;
    if (dmCatalog) dmCatalog->Free();
    dmCatalog = nullptr;
    if (fmFirst) fmFirst->Free();
    fmFirst = nullptr;
    SetMessageHandler(FPreviousMessage);
    SetQuestionHandler(FPreviousQuestion);
    ProgramScope.reset();
    X11Fixture::TearDown();
  }

  // Deep archive and report folders, so the long texts show how they fit.
  void writeIni() {
    QFile Ini(path("bibliona.ini"));
    ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
    // Both folders go in by one arg call, which fills %1 and %2 in a single pass, so a percent
    // sign in a folder's name is not taken for a placeholder. Ini closes on return, before SetUp
    // creates the data module.
    Ini.write(QStringLiteral("[System]\nIsLastCatalog=0\nDataBase=bibliona.sqlite\n[Save]\nInternalZip=1\n"
                             "ArcCatalog=%1/archives/catalog backups/\nArc1=arc a -r -ep\nInterval=30\n"
                             "LastSaveDate=2026-11-01\n[Report]\nReportCatalog=%2/\n")
                  .arg(Folder.path(), path(ReportFolder))
                  .toUtf8());
  }
  String path(const char* Name) const { return Folder.filePath(QString::fromUtf8(Name)); }

  // The click travels through the X server, so its effect is awaited through Done rather than
  // checked at once. A control 80 by 24 is clicked at its client point (40, 12), turned into
  // screen coordinates. A miss is recorded without ending the script's step.
  void clickCentre(TControl* Control, const std::function<bool()>& Done) {
    const TPoint P = Control->ClientToScreen(TPoint{Control->Width() / 2, Control->Height() / 2});
    Input.Click(P.X, P.Y);
    EXPECT_TRUE(waitUntil(Done)) << "a click on " << Control->Name().toStdString() << " went unseen";
  }

  // The whole window as the server shows it, saved as Name.
  static QImage shot(TCustomForm* Form, const QString& Name) {
    const QImage Shot = serverShot(widgetOf(Form));
    SaveForReview(Shot, Name);
    return Shot;
  }
  // Tells that the form has its modal result, not that it has left the screen; the About box test
  // asks the server for that.
  static bool closed(TCustomForm* Form) { return Form->ModalResult() != mrNone; }

  // Removes the directory with all its files when the fixture is destroyed, which is after
  // TearDown.
  QTemporaryDir Folder;
  std::unique_ptr<TProgramPathScope> ProgramScope;
  TXInput Input;
  // Holds the steps still to run. Each test checks that none remain, since a window that never
  // opened would otherwise let it pass with its checks unmade.
  test::ModalScript Script;

private:
  TMessageBoxHandler FPreviousMessage;
  TQuestionHandler FPreviousQuestion;
};

TEST_F(ToolWindowsX11Test, TheBookmarksWindowWithThreeBookmarks) {
  fmBookMark = CreateForm<TfmBookMark>(Application);
  Script.Then([this](TModalRequest&) {
    waitShown(fmBookMark);
    // Waiting for the exact count after each click ties a lost click to its own round: the second
    // click must bring the count to 2 before the third is made.
    for (int I = 1; I <= 3; ++I)
      clickCentre(fmBookMark->tbtnAdd, [I] { return fmBookMark->ListBox1->Count() == I; });
    EXPECT_TRUE(fmBookMark->tbtnGoTo->Enabled());
    shot(fmBookMark, QStringLiteral("bookmarks.png"));
    clickCentre(fmBookMark->tbtnExit, [] { return closed(fmBookMark); });
  });
  fmMain->BookmarksClick(nullptr);
  EXPECT_EQ(Script.Remaining(), 0);
}

// Escape leaves the bookmarks as its "Exit" does, from the list as from the
// name box.
TEST_F(ToolWindowsX11Test, TheBookmarksWindowClosesByEscape) {
  fmBookMark = CreateForm<TfmBookMark>(Application);
  // Both rounds use the same form, so the second also shows that a window closed by Escape can be
  // opened again.
  for (const bool InTheNameBox : {false, true}) {
    SCOPED_TRACE(InTheNameBox ? "from the name box" : "from the list");
    Script.Then([this, InTheNameBox](TModalRequest&) {
      waitShown(fmBookMark);
      // Moves the focus first, so that Escape comes from the box; in the other round the focus
      // stays where the window put it on showing.
      if (InTheNameBox) clickCentre(fmBookMark->Edit1, [] { return fmBookMark->Edit1->Focused(); });
      Input.Key(SymEscape);
      EXPECT_TRUE(waitUntil([] { return closed(fmBookMark); })) << "Escape left the window open";
    });
    fmMain->BookmarksClick(nullptr);
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_FALSE(fmBookMark->Visible());
  }
}

// The About box has nothing to type into: Enter and Escape close it.
TEST_F(ToolWindowsX11Test, TheAboutBoxClosesByEnterAndByEscape) {
  // Kept outside the loop for the check after it, and overwritten each round: in the end it names
  // the box closed by Enter.
  xcb_window_t BoxWindow = 0;
  for (const TKeySym Key : {SymEscape, SymReturn}) {
    SCOPED_TRACE(Key == SymEscape ? "Escape" : "Enter");
    // Set by the step, so null after ShowAboutBox means that the step never ran. It is only
    // compared with null there, never used as a form.
    TCustomForm* Box = nullptr;
    Script.Then([&](TModalRequest& Request) {
      Box = Request.Form;
      waitShown(Box);
      // The server's id is taken while the box is up, as it must still be known once the form has
      // closed.
      BoxWindow = xcb_window_t(widgetOf(Box)->winId());
      if (Key == SymEscape) shot(Box, QStringLiteral("about-before-escape.png"));
      Input.Key(Key);
      EXPECT_TRUE(waitUntil([Box] { return closed(Box); })) << "the key left the box open";
    });
    ShowAboutBox(fmMain);
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_TRUE(Box) << "no box was shown";
  }
  TXServer X;
  // The server's list of windows is polled, because it may still hold the box for a moment after
  // the program closed it.
  EXPECT_TRUE(waitUntil([&] {
    for (const TShownWindow& W : X.Shown())
      if (W.Id == BoxWindow) return false;
    return true;
  })) << "the server still shows the box";
  shot(fmMain, QStringLiteral("about-closed-by-escape.png"));
}

TEST_F(ToolWindowsX11Test, SaveDatabaseWithTheExternalArchiverChosen) {
  Script.Then([this](TModalRequest& Request) {
    // The cast is unchecked: it relies on SaveDBClick showing this form as its first modal window.
    auto* Form = static_cast<TfmSaveDB*>(Request.Form);
    waitShown(Form);
    // The Down key goes to whatever has the focus, so the list of archivers must have it first.
    Form->cbxArcSel->SetFocus();
    // Taken before the key as the picture to compare with: Enabled alone would not show that the
    // box was drawn anew on the screen.
    const QImage Disabled = serverShotOf(Form, Form->edArc);
    Input.Key(SymDown);
    EXPECT_TRUE(waitUntil([Form] { return Form->cbxArcSel->ItemIndex() == 1; }));
    EXPECT_TRUE(waitUntil([Form] { return Form->edArc->Enabled(); }));
    EXPECT_TRUE(waitUntil([&] { return serverShotOf(Form, Form->edArc) != Disabled; })) << "the archiver's box looks as before";
    shot(Form, QStringLiteral("savedb-external.png"));
    clickCentre(Form->bbtnCancel, [Form] { return closed(Form); });
  });
  fmMain->SaveDBClick(nullptr);
  EXPECT_EQ(Script.Remaining(), 0);
}

TEST_F(ToolWindowsX11Test, DocumentsAfterACheck) {
  Script.Then([this](TModalRequest& Request) {
    auto* Form = static_cast<TfmFileDir*>(Request.Form);
    waitShown(Form);
    // An exclamation mark in the label is taken as the end of the check, so the label must hold
    // none before the click, or the wait would end at once.
    clickCentre(Form->bbtnVerify, [Form] { return Form->lblTxt->Caption().contains(u'!'); });
    shot(Form, QStringLiteral("documents.png"));
    clickCentre(Form->bbtnOK, [Form] { return closed(Form); });
  });
  fmMain->DocumentsClick(nullptr);
  EXPECT_EQ(Script.Remaining(), 0);
}

}  // namespace
