// What the suites of stores on a failing disk share: the main window and the
// reference editor as the start-up makes them, on a fresh copy of the sample
// catalog, over a disk that fails on request (tests/support/failingwrites.h);
// a stand-in for the user at every modal window, by the window's class;
// every box shown recorded; and the checks of what the file holds.
#pragma once

#include "app/bookmarks.h"
#include "app/refeditor.h"
#include "app/seekallform.h"
#include "app/showfind.h"
#include "platform/os/filesys.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/support/failingwrites.h"

#include <functional>
#include <map>

namespace mwtest {

class StoreFixture : public MainWindowFixture {
protected:
  // No store reaches this many writes; a run that does is reported.
  static constexpr int MostWrites = 200;

  void SetUp() override {
    MainWindowFixture::SetUp();
    InitializeUnits({OsUnit});
    FPreviousResponder = SetModalResponder([this](TModalRequest& Request) { respond(Request); });
  }
  void TearDown() override {
    SetModalResponder(FPreviousResponder);
    freeGlobals(fmShowFind, fmSeekAll, fmBookMark, fmShow);
    MainWindowFixture::TearDown();
  }

  // Runs Round for N = 1, 2, ...: the store's N-th write and every one after
  // it fail.  Each round starts on a fresh copy of the catalog; the first
  // round that never reached its failing write was the store's success, and
  // is the last.
  void overEveryWrite(const std::function<void(int N)>& Round) {
    for (int N = 1; N <= MostWrites; ++N) {
      SCOPED_TRACE(testing::Message() << "write " << N << " and later ones fail");
      if (Used) anew();
      Used = true;
      if (HasFatalFailure()) return;
      Armed = Reached = false;
      Round(N);
      heal();
      if (HasFatalFailure() || !Reached) return;
    }
    ADD_FAILURE() << "the store made more than " << MostWrites << " writes";
  }

  // The test's state as a new test has it: the windows gone, a fresh copy
  // of the sample catalog, nothing recorded.
  void anew() {
    TearDown();
    Shown.clear();
    Asked.clear();
    Steps.clear();
    ChosenFile.clear();
    // A journal that a failed commit left belongs to the old copy: beside
    // the fresh one it would be rolled back into it.
    QFile::remove(path("bibliona.sqlite-journal"));
    ASSERT_TRUE(QFile::remove(path("bibliona.sqlite")));
    SetUp();
  }

  // The main window on the sample's start position (subgroup 627), and the
  // reference editor made after it, as the start-up makes them.
  void launch() {
    QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
    Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
    writeFile("bibliona.ini", Ini);
    start();
    Application->CreateForm(fmShow);
    ASSERT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
    ASSERT_TRUE(Shown.empty()) << Shown.front().toStdString();
  }

  void failFrom(int N) {
    Disk.FailFrom(N);
    Armed = true;
  }
  // The step of a window the user types into and stores with its Exit
  // button: at its first showing Type runs and the N-th write is armed;
  // shown again after a failed store, Kept checks what the window still
  // shows and the disk heals; each time the button stores.  Showings counts
  // the showings.
  using TFormStep = std::function<void(TCustomForm* Form)>;
  TFormStep typeThenStore(int N, int& Showings, TFormStep Type, TFormStep Kept,
                          std::function<TControl*(TCustomForm* Form)> Exit) {
    return [this, N, &Showings, Type = std::move(Type), Kept = std::move(Kept), Exit = std::move(Exit)](
               TCustomForm* Form) {
      if (++Showings == 1) {
        Type(Form);
        failFrom(N);
      } else {
        Kept(Form);
        heal();
      }
      press(Exit(Form));
    };
  }
  // typeThenStore for Fields, each retyped over its whole text, which each
  // still shows after a failed store; Exit stores.
  TFormStep retypeThenStore(int N, int& Showings, std::vector<std::pair<TCustomEdit*, String>> Fields,
                            TControl* Exit) {
    return typeThenStore(
        N, Showings,
        [Fields](TCustomForm*) {
          for (const auto& [Field, Text] : Fields) retype(Field, Text);
        },
        [Fields](TCustomForm*) {
          for (const auto& [Field, Text] : Fields) EXPECT_EQ(Field->Text(), Text);
        },
        [Exit](TCustomForm*) { return Exit; });
  }

  // The disk works again; Reached tells whether the armed write came.
  void heal() {
    if (!Armed) return;
    Reached = Disk.Fired();
    Disk.Heal();
    Armed = false;
  }

  // Real typing over the whole text of Control.
  static void retype(TCustomEdit* Control, const String& Text) {
    Control->SetFocus();
    Control->SelectAll();
    test::Type(Text);
  }
  static Integer count(TRawConnection& Raw, const char* Sql) { return Raw.Rows(Sql).at(0).toInt(); }
  static String one(TRawConnection& Raw, const String& Sql) {
    const std::vector<String> Rows = Raw.Rows(Sql.toUtf8().constData());
    return Rows.empty() ? QStringLiteral("<none>") : Rows.front();
  }

  // Every box shown names the catalog file and the disk's reason.
  void expectBoxesNameTheFileAndTheReason() {
    for (const String& Box : Shown) {
      EXPECT_TRUE(Box.contains(QStringLiteral("File: ") + path("bibliona.sqlite"))) << Box.toStdString();
      EXPECT_TRUE(Box.contains(QStringLiteral("database or disk is full"))) << Box.toStdString();
    }
  }
  // A failure the user is not told of is a store they believe made.
  void expectToldWhenReached() {
    if (Reached) {
      EXPECT_FALSE(Shown.empty()) << "the store failed without a word";
    } else {
      EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
    }
  }
  // The stores of the rest of the run still go into the program-wide
  // transaction (with a window's level over it where one is open): a window
  // level that took its place would make the next commit end it.
  static void expectLevels(int Levels = 1) {
    EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), Levels) << "transaction levels open";
  }
  // What the catalog file durably holds: read from a copy of the file and
  // its journal through the machine's own file system, where a hot journal
  // that a failed commit left is rolled back in the copy, as the next opener
  // of the file would.  The program's own file stays as the program left it,
  // and the disk's failure stays the program's.
  std::vector<String> durableRows(const char* Sql) {
    QTemporaryDir Copy;
    for (const char* Suffix : {"", "-journal"}) {
      const String From = path("bibliona.sqlite") + QLatin1String(Suffix);
      if (QFile::exists(From)) {
        EXPECT_TRUE(QFile::copy(From, Copy.filePath(QStringLiteral("c.sqlite") + QLatin1String(Suffix))));
      }
    }
    TRawConnection Raw(Copy.filePath(QStringLiteral("c.sqlite")), "unix");
    EXPECT_EQ(Raw.Rows("PRAGMA integrity_check"), Lines({"ok"}));
    return Raw.Rows(Sql);
  }
  static void expectIntact(TRawConnection& Raw) { EXPECT_EQ(Raw.Rows("PRAGMA integrity_check"), Lines({"ok"})); }
  // What the file holds of Sql right after the store: Old or New, New when
  // the store worked.  Answers it.
  std::vector<String> expectOldOrNew(const String& Sql, const std::vector<String>& Old,
                                     const std::vector<String>& New) {
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    const std::vector<String> Now = Raw.Rows(Sql.toUtf8().constData());
    EXPECT_TRUE(Now == Old || Now == New) << (Now.empty() ? std::string("<none>") : Now.front().toStdString());
    if (!Reached) {
      EXPECT_EQ(Now, New);
    }
    return Now;
  }
  // The main window's close stores what is left: Sql gives New.
  void expectNewAfterTheClose(const String& Sql, const std::vector<String>& New) {
    ASSERT_TRUE(closeWindow());
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    EXPECT_EQ(Raw.Rows(Sql.toUtf8().constData()), New);
  }

  TFailingWrites Disk;  // before the catalog opens: connections pick their file system then
  bool Armed = false;
  bool Reached = false;
  bool Used = false;  // a round ran on the fixture's state
  // What the user does in each modal window, by the window's class, each
  // time it is shown or stays open after a store.
  std::map<String, std::function<void(TCustomForm*)>> Steps;
  String ChosenFile;  // the open dialog's answer ("" cancels)

private:
  // Stands in for the user at every modal run.  A script of answers in order
  // cannot: how often a window is shown again depends on which write fails,
  // and so do the boxes of errors that reach the message loop.
  void respond(TModalRequest& Request) {
    if (Request.Form) {
      const auto Step = Steps.find(Request.ClassName);
      if (Step != Steps.end()) {
        // A window that stores on its Exit button itself stays open after a
        // failed store with no result: the user looks and presses again.
        for (int Tries = 0; Tries < 3 && Request.Form->ModalResult() == mrNone; ++Tries) Step->second(Request.Form);
        return;
      }
    } else if (Request.Kind == QLatin1String("error")) {
      // An exception that reached the message loop: its box, closed.
      Shown.push_back(Request.Text);
      Request.Result = Request.Default;
      return;
    } else if (dynamic_cast<TOpenDialog*>(Request.Dialog)) {
      Request.Value = ChosenFile;
      Request.Result = ChosenFile.isEmpty() ? mrCancel : mrOk;
      return;
    }
    FPreviousResponder(Request);
  }

  TModalResponder FPreviousResponder;
};

}  // namespace mwtest
