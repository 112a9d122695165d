// The reference editor as the X server shows it, opened by a real double
// click on the main window's reference list of the sample catalog, with a
// citation pasted and parsed and the type list dropped.  The two pictures are
// saved for a person to look at (refeditor.png, refeditor-types.png): both
// tool bars with an image per button and a hint under the pointer, the title
// above the abstract, the field panel with its six speed buttons, the type
// box with its image and label.
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/refeditor.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dbunit.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/os/osunit.h"
#include "platform/os/program.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/testing.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

using namespace x11test;

class RefEditorX11Test : public X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({DbUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, GridLibBaseUnitEh, GridsUnitEh,
                     AxisGridsUnitEh, DBGridsUnitEh});
  }
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    FPreviousMessage = SetMessageHandler([this](TMessageKind, const String& Text) { Shown.push_back(Text); });
    writeSampleCatalog();
    writeSettings();
    QFile(Folder.filePath(QStringLiteral("bibliona"))).open(QIODevice::WriteOnly);
    ProgramScope = std::make_unique<TProgramPathScope>(Folder.filePath(QStringLiteral("bibliona")));
  }
  void TearDown() override {
    if (fmShow) fmShow->Free();
    fmShow = nullptr;
    if (fmMain) fmMain->Free();
    fmMain = nullptr;
    if (dmCatalog) dmCatalog->Free();
    dmCatalog = nullptr;
    ProgramScope.reset();
    SetMessageHandler(FPreviousMessage);
    X11Fixture::TearDown();
  }

  // The sample catalog, made from the program's own SQL texts.
  void writeSampleCatalog() {
    const String Path = Folder.filePath(QStringLiteral("bibliona.sqlite"));
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.toUtf8().constData(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const QByteArray Sql = "BEGIN;" + FileBytes(SourcePath(QStringLiteral("app/catalog/schema.sql"))) +
                           FileBytes(SourcePath(QStringLiteral("app/catalog/sample.sql"))) +
                           "INSERT INTO journal VALUES ('Lancet', 'Lancet');COMMIT;";
    EXPECT_EQ(sqlite3_exec(Db, Sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(Db);
  }

  // Starts at the sample's first subgroup; no backup is due at the close.
  void writeSettings() {
    QFile Settings(Folder.filePath(QStringLiteral("bibliona.ini")));
    ASSERT_TRUE(Settings.open(QIODevice::WriteOnly));
    Settings.write("[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,614,1\nDataBase=bibliona.sqlite\n"
                   "[Save]\nLastSaveDate=2026-01-01\nInterval=365\n");
  }

  // A left click at Local in Control; the program has handled it when Done
  // holds.
  void clickAt(TControl* Control, TPoint Local, const std::function<bool()>& Done) {
    const QPoint P = screenPoint(Control, Local);
    Input.Click(P.x(), P.y());
    EXPECT_TRUE(waitUntil(Done)) << "a click on " << Control->Name().toStdString() << " went unseen";
  }
  void clickCentre(TControl* Control, const std::function<bool()>& Done) {
    clickAt(Control, TPoint{Control->Width() / 2, Control->Height() / 2}, Done);
  }
  // The screen around the editor (the hint and the drop-down list may reach
  // outside its window), saved for review as Name.
  static QImage shot(const QString& Name) {
    QWidget* Top = widgetOf(fmShow);
    QImage Screen = Top->screen()->grabWindow(0).toImage();
    const QRect Around = Top->frameGeometry().adjusted(-8, -8, 8, 140).intersected(Screen.rect());
    const QImage Shot = Screen.copy(Around);
    SaveForReview(Shot, Name);
    return Shot;
  }

  QTemporaryDir Folder;
  std::unique_ptr<TProgramPathScope> ProgramScope;
  TXInput Input;
  std::vector<String> Shown;

private:
  TMessageBoxHandler FPreviousMessage;
};

TEST_F(RefEditorX11Test, OpenedByADoubleClickWithACitationParsedAndTheTypesDropped) {
  dmCatalog = new TdmCatalog(Application);
  Application->CreateForm(fmMain);
  Application->CreateForm(fmShow);
  fmMain->Show();
  waitShown(fmMain);
  // a reference with an abstract
  TFDQuery* List = dmCatalog->fdqCatalog;
  for (List->First(); !List->Eof() && List->FieldByName(QStringLiteral("summary"))->AsString().isEmpty();)
    List->Next();
  ASSERT_FALSE(List->Eof()) << "the start subgroup has a reference with an abstract";

  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    waitShown(fmShow);
    Clipboard()->SetAsText(QStringLiteral(
        "Smith J, Brown K. Dapagliflozin in heart failure. Lancet. 2020;395:1-10. doi:10.1016/S0140-6736(20)30001-1"));
    clickCentre(fmShow->tbtnClear, [] { return fmShow->dbmSource->Text().isEmpty(); });
    clickCentre(fmShow->tbtnPaste0, [] { return fmShow->dbmSource->Text().contains(QLatin1String("Dapagliflozin")); });
    clickCentre(fmShow->tbtnAuthor, [] { return fmShow->dbeAuthor->Text() == QLatin1String("Smith"); });
    EXPECT_EQ(fmShow->dbeAuthor->Text(), QStringLiteral("Smith"));
    // the pointer rests on the clipboard button until its hint shows
    const QPoint Hover = screenPoint(fmShow->tbtnCopy0all, TPoint{12, 12});
    Input.MoveTo(Hover.x(), Hover.y());
    THintManager* Hints = Application->HintManager();
    EXPECT_TRUE(waitUntil([Hints] {
      return Hints->HintShowing() && !serverShot(widgetOf(Hints->HintWindow())).isNull();
    })) << "no hint over the clipboard button";
    shot(QStringLiteral("refeditor.png"));

    TDBComboBoxEh* Types = fmShow->dbcboxTypeEh;
    const TPoint TypesButton{Types->Width() - 8, Types->Height() / 2};
    clickAt(Types, TypesButton, [Types] {
      return Types->ListVisible() && !serverShot(widgetOf(Types->PopupListbox())->window()).isNull();
    });
    shot(QStringLiteral("refeditor-types.png"));
    clickAt(Types, TypesButton, [Types] { return !Types->ListVisible(); });
    clickCentre(fmShow->tbtnExit, [] { return fmShow->ModalResult() != mrNone; });
  });
  // the current row, which the list keeps in view
  TDBGridEh* Grid = fmMain->dbgrCatalog1;
  const TRect Cell = Grid->CalcCellRect(Grid->Col(), Grid->Row());
  const QPoint At = screenPoint(Grid, TPoint{Cell.Left + 40, (Cell.Top + Cell.Bottom) / 2});
  Input.Click(At.x(), At.y());
  Input.Click(At.x(), At.y());
  EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0; }, 60)) << "the editor did not open";
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
}

}  // namespace
