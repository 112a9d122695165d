// The whole catalog walked once on a real X server, with the windows the
// start-up makes and keys and clicks the server itself sends: a reference
// added from a pasted citation, found, copied to the buffer, the buffer
// opened, a bookmark set and gone back to, a section renamed, every side
// window and the SQL window opened, the settings saved, and the close with a
// backup due answered with "Further".  Then a second connection finds the
// work on disk and the archive unpacks.  The main window after the walk is
// saved for review (walk-main.png).
#include "app/bookmarks.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "app/buffer.h"
#include "app/configform.h"
#include "app/editcat.h"
#include "app/refeditor.h"
#include "app/savedbform.h"
#include "app/seekallform.h"
#include "app/sidetables.h"
#include "app/sqlform.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/x11/catalogx11fixture.h"

#include <QProcess>

namespace {

using namespace x11test;
using mwtest::Lines;

constexpr const char* Citation =
    "Quillfeather Q, Brown K. Walked through the catalog once. Lancet. 2021;397:11-19.";

class WalkX11Test : public CatalogX11Fixture {
protected:
  void SetUp() override {
    CatalogX11Fixture::SetUp();
    // A backup is due at the close: 30 days have passed long ago.
    writeFile("bibliona.ini", QStringLiteral("[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,627,1\n"
                                             "DataBase=bibliona.sqlite\n[Save]\nInternalZip=1\nArcCatalog=%1/\n"
                                             "Interval=30\nLastSaveDate=2026-01-01\n[Report]\nReportCatalog=%2/\n")
                                  .arg(path("arc"), path(""))
                                  .toUtf8());
    ASSERT_TRUE(QDir().mkpath(path("arc")));
    // The windows the start-up makes besides the main window.
    startWith(fmShow, fmBookMark, fmSeekAll);
    // After the fixture's responder, so the script answers the windows.
    ScriptHolder = std::make_unique<test::ModalScript>();
  }
  void TearDown() override {
    ScriptHolder.reset();
    CatalogX11Fixture::TearDown();
  }

  // A key of the main window's: it is active, the pointer over its list.
  void mainKey(TKeySym Sym, const std::function<bool()>& Done) {
    test::Activate(fmMain);
    pointAt(fmMain->dbgrCatalog1);
    key(Sym, Done);
  }
  void key(TKeySym Sym, const std::function<bool()>& Done) {
    Input.Key(Sym);
    EXPECT_TRUE(waitUntil(Done, InputSeconds)) << "the key " << Sym << " went unseen";
  }
  static bool closed(TCustomForm* Form) { return Form->ModalResult() != mrNone; }
  // A window run by Open: it shows, then its tool button Exit closes it.
  void openAndLeave(const std::function<void()>& Open, const char* Class, TControl* (*Exit)(TCustomForm*)) {
    ScriptHolder->Then([&, Class, Exit](TModalRequest& Request) {
      EXPECT_EQ(Request.ClassName, QString::fromLatin1(Class));
      waitShown(Request.Form);
      click(Exit(Request.Form), [&Request] { return closed(Request.Form); });
      if (!closed(Request.Form)) Request.Form->SetModalResult(mrCancel);  // reported above
    });
    Open();
    EXPECT_EQ(ScriptHolder->Remaining(), 0) << Class;
  }

  std::unique_ptr<test::ModalScript> ScriptHolder;
};

TEST_F(WalkX11Test, EveryCommandOnceAndTheWorkIsOnDisk) {
  test::ModalScript& Script = *ScriptHolder;
  // Every command of the main window runs something: none waits for a window.
  for (Integer B = 0; B < fmMain->MainMenu1->Items()->Count(); ++B)
    for (Integer I = 0; I < fmMain->MainMenu1->Items()->Items(B)->Count(); ++I) {
      TMenuItem* Item = fmMain->MainMenu1->Items()->Items(B)->Items(I);
      EXPECT_TRUE(Assigned(Item->OnClick)) << Item->Caption().toStdString();
    }
  for (Integer I = 0; I < fmMain->ToolBar1->ButtonCount(); ++I)
    EXPECT_TRUE(Assigned(fmMain->ToolBar1->Buttons(I)->OnClick)) << fmMain->ToolBar1->Buttons(I)->Hint().toStdString();
  EXPECT_TRUE(fmMain->miSetup->Enabled() && fmMain->tbtnSettings->Enabled());

  // Insert: a new reference from a pasted citation in the editor.
  Script.Then([&](TModalRequest&) {
    waitShown(fmShow);
    Clipboard()->SetAsText(QString::fromLatin1(Citation));
    click(fmShow->tbtnClear, [] { return fmShow->dbmSource->Text().isEmpty(); });
    click(fmShow->tbtnPaste0, [] { return fmShow->dbmSource->Text().contains(QLatin1String("Quillfeather")); });
    click(fmShow->tbtnAuthor, [] { return fmShow->dbeAuthor->Text().startsWith(QLatin1String("Quillfeather")); });
    click(fmShow->tbtnExit, [] { return closed(fmShow); });
  });
  mainKey(SymInsert, [&] { return Script.Remaining() == 0; });

  // F6: the search finds it by its author and copies it to the buffer, whose
  // window opens from there.
  int Found = 0;
  Script.Then([&](TModalRequest&) {
    TfmSeekAll* Window = fmSeekAll;
    waitShown(Window);
    click(Window->edAuthor1, [Window] { return Window->edAuthor1->Focused(); });
    type("Quillfeather");
    // The search has ended once its status counts what it found.
    key(SymReturn, [Window] {
      return dmCatalog->fdqSeek->RecordCount() == 1 &&
             Window->StatusBar1->Panels()->Items(0)->Text() == QLatin1String("References: 1");
    });
    Found = dmCatalog->fdqSeek->RecordCount();
    const int Before = dmCatalog->fdqSelected->RecordCount();
    click(Window->tbtnAllToBuffer1, [Before] { return dmCatalog->fdqSelected->RecordCount() == Before + 1; });
    Script.Then([&](TModalRequest& Request) {
      waitShown(Request.Form);
      EXPECT_EQ(Request.ClassName, "TfmBuffer");
      Request.Form->SetModalResult(mrCancel);
    });
    click(Window->tbtnBuffer, [&] { return Script.Remaining() == 0 && takesInput(Window); });
    click(Window->tbtnExit, [Window] { return closed(Window); });
  });
  mainKey(SymF6, [&] { return Script.Remaining() == 0; });
  EXPECT_EQ(Found, 1);

  // A bookmark here, a move to the next level-5 section, and back.
  const String Marked = levels();
  // Insert marked its new reference: the mark is taken back, so the click's
  // own one is seen.
  fmMain->SetMark = false;
  click(fmMain->tbtnMark, [] { return fmMain->SetMark; });
  dmCatalog->fdqSubPropety->Next();
  ASSERT_NE(levels(), Marked);
  click(fmMain->tbtnGoToPos, [&] { return levels() == Marked; });
  // With a mark set, only the commands of the current reference's document
  // file depend on the state.
  for (Integer B = 0; B < fmMain->MainMenu1->Items()->Count(); ++B)
    for (Integer I = 0; I < fmMain->MainMenu1->Items()->Items(B)->Count(); ++I) {
      TMenuItem* Item = fmMain->MainMenu1->Items()->Items(B)->Items(I);
      if (Item != fmMain->miShowFile) {
        EXPECT_TRUE(Item->Enabled()) << Item->Caption().toStdString();
      }
    }
  for (Integer I = 0; I < fmMain->ToolBar1->ButtonCount(); ++I) {
    TToolButton* Button = fmMain->ToolBar1->Buttons(I);
    if (Button != fmMain->tbtnViewFile) {
      EXPECT_TRUE(Button->Enabled()) << Button->Hint().toStdString();
    }
  }

  // F2: the classification editor renames the first level-3 section.
  TFDQuery* Level3 = dmCatalog->fdqDisPropety;
  const String Section = value(Level3, "sbgr3_nmb");
  Script.Then([&](TModalRequest& Request) {
    auto* Window = static_cast<TfmEditCat*>(Request.Form);
    waitShown(Window);
    TDBGridEh* Grid = Window->dbgrDisPropety;
    const TRect Cell = Grid->CalcCellRect(Grid->Col(), Grid->Row());
    const QPoint At = screenPoint(Grid, TPoint{Cell.Left + 20, (Cell.Top + Cell.Bottom) / 2});
    // A press on the current cell opens its editor.  The release follows
    // once the press is handled: on a busy machine a release queued before
    // the grid captures the mouse could come to the program only at the
    // next press, which it then spoils.
    Input.MoveTo(At.x(), At.y());
    Input.Press(XLeft);
    EXPECT_TRUE(waitUntil([Grid] { return Grid->InplaceEditorVisible(); })) << "the press opened no editor";
    Input.Release(XLeft);
    EXPECT_TRUE(waitUntil([] { return !gdi::GetCapture(); })) << "the release went unseen";
    Input.Chord(SymControl, TKeySym('a'));  // the whole name is replaced
    type("Walked section");
    key(SymDown, [Level3] { return Level3->State() == dsBrowse; });
    click(Window->tbtnExit, [Window] { return closed(Window); });
  });
  mainKey(SymF2, [&] { return Script.Remaining() == 0; });

  // The side windows and the SQL window, each opened and left.
  const auto exitButton = [](TCustomForm* Form) -> TControl* {
    if (auto* Side = dynamic_cast<TSideTableForm*>(Form)) return Side->tbtnExit;
    return static_cast<TfmSQL*>(Form)->tbtnExit;
  };
  const std::pair<TMenuItem*, const char*> Windows[] = {
      {fmMain->miJournals, "TfmJournal"},         {fmMain->miGarbage, "TfmRefuse"},
      {fmMain->miDesignRules, "Tfmreference"},    {fmMain->miInternetAddress, "TfmInternetAdress"},
      {fmMain->miSqlQuery, "TfmSQL"},
  };
  for (const auto& [Item, Class] : Windows) {
    SCOPED_TRACE(Class);
    openAndLeave([Item = Item] { Item->Click(); }, Class, +exitButton);
  }

  // The settings, saved unchanged.
  Script.Then([&](TModalRequest& Request) {
    auto* Window = static_cast<TfmConfig*>(Request.Form);
    waitShown(Window);
    SaveForReview(serverShot(widgetOf(Window)), QStringLiteral("walk-settings.png"));
    click(Window->bbtnSave, [Window] { return closed(Window); });
  });
  click(fmMain->tbtnSettings, [&] { return Script.Remaining() == 0 && takesInput(fmMain); });
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
  SaveForReview(serverShot(widgetOf(fmMain)), QStringLiteral("walk-main.png"));

  // The close offers the backup: "Further".
  Script.Then([&](TModalRequest& Request) {
    auto* Window = static_cast<TfmSaveDB*>(Request.Form);
    waitShown(Window);
    click(Window->bbtnOK1, [Window] { return closed(Window); });
  });
  ASSERT_TRUE(closeWindow());
  EXPECT_EQ(Script.Remaining(), 0);

  // A second connection sees every step's work.
  EXPECT_EQ(durable("SELECT count(*) FROM bibliona WHERE author LIKE 'Quillfeather%'"), Lines({"1"}));
  EXPECT_EQ(durable("SELECT count(*) FROM cat_arc WHERE author LIKE 'Quillfeather%'"), Lines({"1"}));
  EXPECT_EQ(durable(("SELECT sbgr3_name FROM sbgr3_nm WHERE sbgr3_nmb = " + Section).toUtf8().constData()),
            Lines({"Walked section"}));
  EXPECT_EQ(durable("PRAGMA integrity_check"), Lines({"ok"}));
  const QStringList Archives = QDir(path("arc")).entryList({QStringLiteral("*.zip")}, QDir::Files);
  ASSERT_EQ(Archives.size(), 1);
  QProcess Unzip;
  Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path("arc") + u'/' + Archives.front()});
  ASSERT_TRUE(Unzip.waitForFinished());
  EXPECT_EQ(Unzip.exitCode(), 0) << Unzip.readAllStandardOutput().toStdString();
}

}  // namespace
