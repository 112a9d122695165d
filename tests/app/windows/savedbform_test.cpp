// The backup window on a copy of the sample catalog: shown by "Save" and by
// the close, answered through the modal seam with real presses, its archive
// read back with the user's tools (unzip, sqlite3) and its settings file
// compared byte for byte.
#include "app/savedb.h"
#include "app/savedbform.h"

#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/windows/mainwindowfixture.h"

#include <QDir>
#include <QProcess>

using namespace mwtest;

namespace {

// The clock is set to this day in launch(), so archive names, recorded dates and day counts in the
// tests follow from it. An archive of 2024-05-01, for example, is 18 days old.
const TDateTime BackupDay = EncodeDate(2024, 5, 19);
// The date is written out here, in recorded() and in several expected texts, so they must change
// together with BackupDay.
constexpr const char* ZipName = "arc/qv2024-05-19.zip";
constexpr const char* CopyName = "arc/bibliona.sqlite";

// A test first calls launch(), which writes the settings file and starts the window, then opens
// the backup window through save() or further(), or by closing the main window. Log and Result
// carry what happened in the modal window back to the test, and the helpers below read the files
// that were left.
class SaveDBFormTest : public MainWindowFixture {
protected:
  // The settings: the archive folder "arc" in the test's folder, the kind,
  // the interval and the last backup.
  void launch(bool InternalZip = true, const char* LastSave = "2024-01-01", int Interval = 14) {
    Today.SetNow(BackupDay);
    // The ends of lines are CRLF and the folder gets its closing slash here, because tests compare
    // the file with these bytes. An empty LastSave leaves "LastSaveDate=" without a value, the
    // state before a first backup.
    Ini = QStringLiteral("[System]\r\nIsLastCatalog=0\r\nDataBase=bibliona.sqlite\r\n[Save]\r\nInternalZip=%1\r\n"
                         "ArcCatalog=%2/\r\nArc1=arc a -r\r\nInterval=%3\r\nLastSaveDate=%4\r\n")
              .arg(InternalZip ? 1 : 0)
              .arg(path("arc"))
              .arg(Interval)
              .arg(QString::fromLatin1(LastSave))
              .toUtf8();
    // The file has to be there before start(), since the window's settings come from it. Ini keeps
    // the same bytes to compare with or to restore.
    writeFile("bibliona.ini", Ini);
    start();
  }

  // The cast is unchecked, so it may be used only in a step that answers the backup window, not
  // one that answers an error box or the folder dialog.
  static TfmSaveDB* form(const TModalRequest& Request) { return static_cast<TfmSaveDB*>(Request.Form); }
  // The kind chosen as a user does: Down on the closed box from the first.
  static void chooseKind(TfmSaveDB* Form, TArchiveKind Kind) {
    // Starting from item 0 makes Kind both the number of key presses and the expected index. The
    // keys go to the focused control, hence SetFocus() before them.
    Form->cbxArcSel->SetItemIndex(0);
    Form->cbxArcSel->SetFocus();
    for (int I = 0; I < Kind; ++I) test::Key(gdi::VK_DOWN);
    ASSERT_EQ(Form->cbxArcSel->ItemIndex(), Kind);
  }
  // "Save" with Step answering the window; the answers after it (error
  // boxes) by Extra.  Answers the window's result.
  TModalResult save(test::ModalScript::TStep Step, int ErrorBoxes = 0) {
    // The script must exist before the click, because the click returns only after the modal
    // windows have been answered. Result is not set here: it keeps its earlier value, at first
    // mrNone, unless Step assigns it, as further() does.
    test::ModalScript Script;
    Script.Then(std::move(Step));
    // Answers are used in order, so the error boxes come after the window. With ErrorBoxes = 1 the
    // log has two entries, the window and then the box.
    for (int I = 0; I < ErrorBoxes; ++I) Script.Answer(mrOk);
    fmMain->miCatalogSave->Click();
    Log = Script.Log();
    return Result;
  }
  // "Further" after Prepare.
  TModalResult further(const std::function<void(TfmSaveDB*)>& Prepare = {}, int ErrorBoxes = 0) {
    return save(
        [this, Prepare](TModalRequest& Request) {
          // Prepare works on the shown window before the press. The test for an empty function is
          // needed because calling an empty std::function throws.
          if (Prepare) Prepare(form(Request));
          press(form(Request)->bbtnOK1);
          // The result is read inside the step, while the request still holds the form.
          Result = form(Request)->ModalResult();
        },
        ErrorBoxes);
  }
  // Only standard output is returned. Empty parts are skipped, so "ok\n" gives one element, "ok",
  // and not a second empty one. A tool that does not finish fails the test, but the call still
  // returns what was read.
  static QStringList run(const char* Program, const QStringList& Arguments) {
    QProcess Tool;
    Tool.start(QString::fromLatin1(Program), Arguments);
    EXPECT_TRUE(Tool.waitForFinished()) << Program;
    return QString::fromUtf8(Tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  // The archive's entries, and its one database unpacked to "unpacked.sqlite".
  QStringList zipEntries() { return run("unzip", {QStringLiteral("-Z1"), path(ZipName)}); }
  // The database is binary, so it goes straight to a file; run() would decode it as UTF-8 and
  // split it at line feeds. A later call overwrites the file of the earlier one.
  String unpack() {
    QProcess Tool;
    Tool.setStandardOutputFile(path("unpacked.sqlite"));
    Tool.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path(ZipName), QStringLiteral("bibliona.sqlite")});
    EXPECT_TRUE(Tool.waitForFinished());
    return path("unpacked.sqlite");
  }
  static QStringList integrity(const String& File) {
    return run("sqlite3", {File, QStringLiteral("PRAGMA integrity_check")});
  }
  bool exists(const char* Name) const { return QFile::exists(path(Name)); }
  // An archiver script that copies the copy to "<archive>.arc" and exits
  // with Code.
  String archiver(int Code) {
    // The first argument is the archive's path without an extension and the second is the copy, in
    // the order the window's command line gives them. The copy is made before the exit, so a
    // failing code still leaves an .arc file.
    const QByteArray Script = "#!/bin/sh\ncp \"$2\" \"$1.arc\"\nexit " + QByteArray::number(Code) + "\n";
    writeFile("archiver.sh", Script);
    // The script is started as a program, so it needs the execute right, and the shell needs the
    // read right to load it.
    QFile::setPermissions(path("archiver.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path("archiver.sh");
  }
  // This looks at the file on disk, not at the settings in memory. It proves a backup only if the
  // file held another date before, so the test launched with 2024-05-19 compares the whole file
  // instead.
  bool recorded() const { return contents("bibliona.ini").contains("LastSaveDate=2024-05-19"); }

  QByteArray Ini;
  QStringList Log;
  TModalResult Result = mrNone;
};

// Without a backup made the window names no date that never was.
TEST_F(SaveDBFormTest, WithoutABackupThePreviousArchiveIsNoneYet) {
  launch(/*InternalZip=*/true, "");
  save([this](TModalRequest& Request) {
    EXPECT_EQ(form(Request)->lbLastArc->Caption(), "Previous archive: none yet");
    press(form(Request)->bbtnCancel);
  });
}

TEST_F(SaveDBFormTest, ShowFillsTheControlsFromTheSettingsAndToday) {
  launch();
  save([this](TModalRequest& Request) {
    TfmSaveDB* Form = form(Request);
    EXPECT_EQ(Form->Caption(), "Save database");
    EXPECT_EQ(Form->lbLastArc->Caption(), "Previous archive: 2024-01-01");
    EXPECT_EQ(Form->edArcCatalog->Text(), path("arc") + "/");
    EXPECT_EQ(Form->Flarcdate, "qv2024-05-19");
    EXPECT_EQ(Form->edFlName->Text(), "qv2024-05-19");
    EXPECT_EQ(Form->edArc->Text(), "arc a -r");
    // Both paths are quoted, so a space in the folder does not split them. The full line is the
    // archiver's command, a space and this pair: arc a -r "<folder>/qv2024-05-19"
    // "<folder>/bibliona.sqlite".
    const String Arc = u'"' + path("arc") + "/qv2024-05-19\" \"" + path("arc") + "/bibliona.sqlite\"";
    EXPECT_EQ(Form->arc, Arc);
    EXPECT_EQ(Form->edFullArc->Text(), "arc a -r " + Arc);
    EXPECT_EQ(Form->seSaveInterval->Value(), 14);
    EXPECT_EQ(Form->cbxArcSel->ItemIndex(), akInternal);
    EXPECT_TRUE(Form->bbtnOK1->Default());
    EXPECT_FALSE(Form->lbReason->Visible()) << "asked for, the backup needs no reason";
    press(Form->bbtnCancel);
  });
  EXPECT_EQ(Log, QStringList{"form TfmSaveDB 'Save database'"});
}

TEST_F(SaveDBFormTest, TheKindEnablesItsControls) {
  struct Case {
    const char* Name;
    TArchiveKind Kind;
    bool FileName;
    bool Archiver;
  };
  const Case Cases[] = {
      {"internal", akInternal, true, false}, {"external", akExternal, true, true}, {"none", akNone, false, false}};
  launch();
  save([&](TModalRequest& Request) {
    TfmSaveDB* Form = form(Request);
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Name);
      chooseKind(Form, C.Kind);
      EXPECT_EQ(Form->lbFlName->Enabled(), C.FileName);
      EXPECT_EQ(Form->edFlName->Enabled(), C.FileName);
      for (TControl* Control : std::initializer_list<TControl*>{Form->lbArc, Form->edArc, Form->lbFullArc,
                                                                Form->edFullArc})
        EXPECT_EQ(Control->Enabled(), C.Archiver);
    }
    press(Form->bbtnCancel);
  });
}

// The archive file's name goes into the external command line; the zip keeps
// the date's name.
TEST_F(SaveDBFormTest, TheArchiveFileNameChangesOnlyTheExternalLine) {
  launch();
  further([this](TfmSaveDB* Form) {
    // Selecting the whole text first makes the typed name replace the date's name instead of being
    // added to it.
    Form->edFlName->SetFocus();
    Form->edFlName->SelectAll();
    test::Type(QStringLiteral("mine"));
    EXPECT_TRUE(Form->edFullArc->Text().contains(path("arc") + "/mine\"")) << Form->edFullArc->Text().toStdString();
    Form->edArc->SetText(QStringLiteral("other"));
    EXPECT_TRUE(Form->edFullArc->Text().startsWith("other \"")) << Form->edFullArc->Text().toStdString();
  });
  EXPECT_EQ(Result, mrOk);
  EXPECT_TRUE(exists(ZipName));
  EXPECT_FALSE(exists("arc/mine.zip"));
}

TEST_F(SaveDBFormTest, TheInternalZipHoldsTheRunsWorkAndReplacesTheDaysArchive) {
  launch(/*InternalZip=*/true, "2024-01-01", 30);
  list()->First();
  // The number is read before the edit, to find the same row later in the unpacked database.
  const String Number = value(list(), "number");
  list()->Edit();
  list()->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("pending edit"));
  list()->Post();
  // The second run meets the zip of the first, since both fall on the same day. It has to replace
  // that file, and the changed interval, 45 after 30, shows that each run stores its own.
  for (int Run = 0; Run < 2; ++Run) {
    SCOPED_TRACE(Run);
    Shown.clear();
    further([Run](TfmSaveDB* Form) { Form->seSaveInterval->SetValue(Run == 0 ? 30 : 45); });
    EXPECT_EQ(Result, mrOk);
    EXPECT_EQ(Shown, std::vector<String>{"The backup is made in " + path("arc") + "/."});
    EXPECT_EQ(zipEntries(), QStringList{"bibliona.sqlite"});
    const String Unpacked = unpack();
    EXPECT_EQ(integrity(Unpacked), QStringList{"ok"});
    EXPECT_EQ(TRawConnection(Unpacked).Rows(("select source from bibliona where number=" + Number).toUtf8()),
              Lines({"pending edit"}));
    // The list must match exactly, so a bibliona.sqlite left after packing, or a second archive,
    // would fail here.
    EXPECT_EQ(QDir(path("arc")).entryList(QDir::Files), QStringList{"qv2024-05-19.zip"}) << "no copy stays";
    EXPECT_TRUE(recorded());
    EXPECT_TRUE(contents("bibliona.ini").contains(Run == 0 ? "Interval=30" : "Interval=45"));
    EXPECT_EQ(fmMessage, nullptr) << "the wait window is freed";
  }
  EXPECT_EQ(fmMain->Settings.SaveDateStr, "2024-05-19");
  EXPECT_EQ(fmMain->Settings.SaveInterval, 45);
}

TEST_F(SaveDBFormTest, AnExternalArchiverIsRecordedOnlyWhenItSucceeds) {
  struct Case {
    const char* Name;
    int Code;  // -1: no such program
    const char* Message;
    bool Recorded;
  };
  const Case Cases[] = {
      {"exit 0", 0, nullptr, true},
      {"exit 3", 3, "The archiver ended with exit code 3.", false},
      {"missing", -1, "was not found. Specify the settings.", false},
  };
  launch(/*InternalZip=*/false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The first case records the date, so without the old settings file recorded() would be true
    // for the failing cases too. The folder is removed for the same reason: its copy and .arc file
    // would pass for the next case's.
    writeFile("bibliona.ini", Ini);
    QDir(path("arc")).removeRecursively();
    Shown.clear();
    const String Program = C.Code < 0 ? path("missing-archiver") : archiver(C.Code);
    further([&Program](TfmSaveDB* Form) {
      EXPECT_EQ(Form->cbxArcSel->ItemIndex(), akExternal);
      Form->edArc->SetText(Program);
    });
    EXPECT_EQ(recorded(), C.Recorded);
    // The copy is removed exactly when the archiver succeeded. After exit code 3 or a missing
    // program it is the only backup the window itself has made.
    EXPECT_EQ(exists(CopyName), !C.Recorded) << "the copy stays when no archive was made";
    EXPECT_FALSE(exists(ZipName));
    if (C.Code >= 0) {
      EXPECT_TRUE(exists("arc/qv2024-05-19.arc"));
    }
    if (C.Message) {
      // The assertion stops the test before Shown[0] is read from an empty list.
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_TRUE(Shown[0].contains(QString::fromUtf8(C.Message))) << Shown[0].toStdString();
    } else {
      EXPECT_EQ(Shown, std::vector<String>{"The backup is made in " + path("arc") + "/."});
    }
  }
}

TEST_F(SaveDBFormTest, NoArchiveKeepsTheCopyAndRecords) {
  launch();
  further([](TfmSaveDB* Form) { chooseKind(Form, akNone); });
  EXPECT_TRUE(exists(CopyName));
  EXPECT_EQ(integrity(path(CopyName)), QStringList{"ok"});
  EXPECT_FALSE(exists(ZipName));
  EXPECT_TRUE(recorded());
}

TEST_F(SaveDBFormTest, CancelLeavesTheSettingsFileAlone) {
  launch();
  save([this](TModalRequest& Request) {
    // The edit reaches the settings in memory at once and Cancel does not take it back, while the
    // file keeps its old folder.
    form(Request)->edArcCatalog->SetText(path("elsewhere") + "/");
    press(form(Request)->bbtnCancel);
  });
  EXPECT_EQ(contents("bibliona.ini"), Ini);
  EXPECT_FALSE(exists("arc"));
  EXPECT_EQ(fmMain->Settings.ArcCatalog, path("elsewhere") + "/") << "the folder changes in memory only";
}

// An interval of 0 offers the backup at every close; Cancel records nothing,
// so the next close offers it again.
TEST_F(SaveDBFormTest, TheCloseOffersADueBackupUntilOneIsMade) {
  // The last backup is of the same day, so 0 days have passed and an interval of 0 is already
  // reached.
  launch(/*InternalZip=*/true, "2024-05-19", 0);
  for (int Close = 0; Close < 2; ++Close) {
    SCOPED_TRACE(Close);
    // The program is started again on the file the first close left. Calling launch() here would
    // rewrite that file and hide a date recorded by mistake.
    if (Close > 0) {
      fmMain->Free();
      fmMain = nullptr;
      dmCatalog->Free();
      dmCatalog = nullptr;
      start();
    }
    test::ModalScript Script;
    Script.Then([](TModalRequest& Request) { press(form(Request)->bbtnCancel); });
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(Script.Log(), QStringList{"form TfmSaveDB 'Save database'"});
    EXPECT_EQ(contents("bibliona.ini"), Ini);
  }
}

// The offer says why it appears, above the controls it pushes down; a
// second close while it is up (the caption's close button, Alt+F4) is
// refused, so the offer is shown once and the first close goes on.
TEST_F(SaveDBFormTest, TheCloseOffersTheBackupOnceAndSaysWhy) {
  launch(/*InternalZip=*/true, "2024-05-01", 14);
  test::ModalScript Script;
  // It starts as true so that the check after the close fails if the step never ran or the second
  // close threw.
  bool SecondClosed = true;
  Script.Then([&](TModalRequest& Request) {
    TfmSaveDB* Form = form(Request);
    EXPECT_TRUE(Form->lbReason->Visible());
    EXPECT_EQ(Form->lbReason->Caption(), "The last archive was made on 2024-05-01 (18 days ago), and a backup is "
                                         "offered every 14 days.");
    // The reason must end above the first control, and the buttons pushed down by it must still
    // fit in the window's client area.
    EXPECT_GE(Form->lbLastArc->Top(), Form->lbReason->Top() + Form->lbReason->Height());
    EXPECT_LE(Form->bbtnOK1->Top() + Form->bbtnOK1->Height(), Form->ClientHeight());
    SaveForReview(test::Snapshot(Form)->Image(), QStringLiteral("savedb-offer.png"));
    EXPECT_NO_THROW(SecondClosed = closeWindow());
    press(Form->bbtnCancel);
  });
  EXPECT_TRUE(closeWindow());
  EXPECT_FALSE(SecondClosed);
  EXPECT_EQ(Script.Log(), QStringList{"form TfmSaveDB 'Save database'"});
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
}

TEST_F(SaveDBFormTest, TheCloseMakesTheBackupBeforeItStores) {
  // From 2024-01-01 to 2024-05-19 is 139 days, well past the interval of 30, so the close offers
  // the backup.
  launch(/*InternalZip=*/true, "2024-01-01", 30);
  list()->First();
  const String Number = value(list(), "number");
  list()->Edit();
  list()->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("typed before the close"));
  list()->Post();
  test::ModalScript Script;
  Script.Then([](TModalRequest& Request) { press(form(Request)->bbtnOK1); });
  EXPECT_TRUE(closeWindow());
  EXPECT_TRUE(recorded());
  EXPECT_EQ(TRawConnection(unpack()).Rows(("select source from bibliona where number=" + Number).toUtf8()),
            Lines({"typed before the close"}));
}

TEST_F(SaveDBFormTest, ABackupNotDueIsNotOffered) {
  // Only 9 days have passed of the 14, so the close goes through with no window. The script has no
  // answers, and its empty log shows that none was asked for.
  launch(/*InternalZip=*/true, "2024-05-10", 14);
  test::ModalScript Script;
  EXPECT_TRUE(closeWindow());
  EXPECT_TRUE(Script.Log().isEmpty());
}

TEST_F(SaveDBFormTest, AFolderThatCannotBeMadeIsNamedAndNothingRecorded) {
  launch();
  // A plain file stands where a parent folder is needed, so making "plain/arc" fails whatever
  // rights the user running the test has.
  writeFile("plain", "a file, not a folder");
  const String Folder = path("plain") + "/arc/";
  further([&Folder](TfmSaveDB* Form) { Form->edArcCatalog->SetText(Folder); }, /*ErrorBoxes=*/1);
  EXPECT_EQ(Result, mrOk) << "Further closes the window whatever happens";
  ASSERT_EQ(Log.size(), 2);
  EXPECT_TRUE(Log[1].contains(path("plain") + "/arc")) << Log[1].toStdString();
  EXPECT_EQ(contents("bibliona.ini"), Ini);
  // The wait window has to be freed on the failing path as well.
  EXPECT_EQ(fmMessage, nullptr);
}

TEST_F(SaveDBFormTest, TheFolderButtonTakesTheChosenFilesFolder) {
  launch();
  test::ModalScript Script;
  // The steps nest: the press in the first opens the folder dialog, the second answers it, and
  // only then does the first go on to check the edits.
  Script
      .Then([this](TModalRequest& Request) {
        press(form(Request)->sbtnCatArc);
        EXPECT_EQ(form(Request)->edArcCatalog->Text(), path("picked") + "/");
        EXPECT_TRUE(form(Request)->edFullArc->Text().contains(path("picked") + "/qv2024-05-19"));
        press(form(Request)->bbtnCancel);
      })
      .Then([this](TModalRequest& Request) {
        EXPECT_EQ(Request.Caption, "Catalog select");
        // The dialog returns a file name, and its last part is dropped: "picked/No" becomes the
        // folder "picked/".
        Request.Value = path("picked") + "/No";
        Request.Result = mrOk;
      });
  fmMain->miCatalogSave->Click();
  EXPECT_EQ(fmMain->Settings.ArcCatalog, path("picked") + "/");
}

}  // namespace
