// The settings window on a copy of the sample catalog: opened by the tool
// button, answered through the modal seam with real presses and typing, its
// settings file read back, its replacement checked in the grid and on disk,
// its downloads fetched from a loopback server.
#include "app/config.h"
#include "app/configform.h"
#include "app/settings.h"

#include "platform/os/http.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/labelededit.h"
#include "platform/ui/controls/mask.h"
#include "platform/ui/controls/pages.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/windows/leavingfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/httpserver.h"

#include <QDir>

using namespace mwtest;
using testhttp::TLoopbackServer;
using testhttp::TScriptedResponse;

namespace {

using TStep = test::ModalScript::TStep;

// Settings unlike every default, so a control that shows or stores the wrong
// field is seen.
TSettings distinctSettings(const String& Folder) {
  // Fields not set here keep their defaults, among them the database name, which the first test
  // expects as bibliona.sqlite.
  TSettings S;
  S.IsDriveSel = true;
  S.IsLastCatalog = true;
  // Stored as an index into the drive list and not as a letter. The window shows item 7 of its 9
  // entries as k:/.
  S.LitCatalogInt = 7;
  S.Paste = QStringLiteral("Вставка");
  S.FirstPart = QStringLiteral("1,108,357,523,627,42092");
  S.Server = QStringLiteral("http://127.0.0.1:1/update");
  S.FileInServer = QStringLiteral("update.7z");
  S.prFontSize = 11;
  S.prFontName = QStringLiteral("Liberation Serif");
  S.Year1 = 1999;
  S.Year2 = 2031;
  S.InternalZip = false;
  S.ArcCatalog = Folder + QStringLiteral("архив/");
  S.Arc1 = QStringLiteral("7z a -mx9");
  S.SaveInterval = 300;
  S.SaveDateStr = QStringLiteral("2025-03-07");
  S.ReportCatalog = QStringLiteral("c:\\reports\\");
  S.ReferatOut = true;
  S.ReportEdit = true;
  return S;
}

// Fixture for the settings window inside the running main window. launch starts the program on
// known settings, settingsWindow opens the dialog and runs a step in it, and stored reads the file
// back. Most tests compare the file with Ini to see whether anything was written.
class ConfigFormTest : public MainWindowFixture {
protected:
  // The file has to be written before start, which brings up the program that reads it. Ini keeps
  // its exact bytes, so that later checks can tell an untouched file from a rewritten one.
  void launch() {
    distinctSettings(folder()).WriteSettings(path("bibliona.ini"));
    Ini = contents("bibliona.ini");
    start();
  }

  // The settings window opened with the tool button: Step acts on it, the
  // further steps answer the runs it starts, in order.  Answers the log.
  QStringList settingsWindow(const std::function<void(TfmConfig*)>& Step, std::vector<TStep> Nested = {}) {
    // The first entry of the script answers the settings window itself. Runs that Step starts from
    // inside it take the Nested entries in order while the first has not yet returned. The script
    // must be complete before the click, since the whole modal run happens within it.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      EXPECT_EQ(fmConfig, Request.Form);
      Step(static_cast<TfmConfig*>(Request.Form));
      // Read here because the form is freed as it closes; afterwards the result could no longer be
      // asked for.
      Result = Request.Form->ModalResult();
    });
    for (TStep& S : Nested) Script.Then(std::move(S));
    test::Activate(fmMain);
    test::Click(fmMain->tbtnSettings, Point(12, 12));
    EXPECT_EQ(fmConfig, nullptr) << "freed when closed";
    return Script.Log();
  }

  static void press(TControl* Control) { test::Click(Control, Point(Control->Width() / 2, Control->Height() / 2)); }
  static void page(TfmConfig* Form, TTabSheet* Page) {
    TPageControl* Pages = Form->PageControl1;
    // The middle of the tab is clicked, as a user would do it: a tab from 10 to 50 is hit at 30. A
    // failed check returns from this helper alone, and the caller carries on with the old page.
    const TRect Tab = Pages->TabRect(Page->TabIndex());
    test::Click(Pages, Point((Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2));
    ASSERT_EQ(Pages->ActivePage(), Page);
  }
  // Replaces the text of Edit as a user does: focus, select all, type.
  static void type(TCustomEdit* Edit, const char* Text) {
    Edit->SetFocus();
    Edit->SelectAll();
    // Typing nothing would leave the selected text in place, so an empty text is entered by
    // deleting the selection.
    if (*Text)
      test::Type(String::fromUtf8(Text));
    else
      test::Key(gdi::VK_DELETE);
  }
  // An error box: its text into Into.
  static TStep error(String& Into) {
    // The step keeps a reference to Into, so the string must outlive the modal run. Callers
    // declare it before they open the window.
    return [&Into](TModalRequest& Request) {
      EXPECT_EQ(Request.Kind, "error");
      Into = Request.Text;
      Request.Result = mrOk;
    };
  }

  // The program folder, with its trailing delimiter.
  String folder() const { return path("") + u'/'; }

  TSettings stored() const {
    // Reads the file afresh into new settings, so that a value which is right in memory but was
    // not written is not mistaken for a stored one.
    TSettings S;
    S.ReadSettings(path("bibliona.ini"));
    return S;
  }

  QByteArray Ini;
  TModalResult Result = mrNone;
};

TEST_F(ConfigFormTest, TheWindowShowsEverySettingAndSaveUnchangedKeepsTheFile) {
  launch();
  const QStringList Log = settingsWindow([this](TfmConfig* Form) {
    EXPECT_EQ(Form->Width(), 373);
    EXPECT_EQ(Form->Height(), 287);
    EXPECT_EQ(Form->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->tsGeneral);
    QStringList Tabs;
    for (Integer I = 0; I < Form->PageControl1->PageCount(); ++I) Tabs << Form->PageControl1->Pages(I)->Caption();
    EXPECT_EQ(Tabs, (QStringList{"General", "Output", "Archiving", "Substitution", "Download"}));
    EXPECT_EQ(Form->seYear1->Value(), 1999);
    EXPECT_EQ(Form->seYear2->Value(), 2031);
    EXPECT_EQ(Form->seYear1->Hint(), "First year");
    EXPECT_EQ(Form->seYear2->Hint(), "Last year");
    EXPECT_EQ(Form->edDataBase->Text(), "bibliona.sqlite");
    EXPECT_EQ(Form->edPaste->Text(), "Вставка");
    EXPECT_EQ(Form->cbxDrive->Text(), "k:/");
    EXPECT_EQ(Form->cbxDrive->Items()->Count(), 9);
    EXPECT_TRUE(Form->cbxDriveSel->Checked());
    // Item 0 is the choice that goes with IsLastCatalog being on. A later test with the setting
    // off finds item 1.
    EXPECT_EQ(Form->grStartCatalog->ItemIndex(), 0);
    EXPECT_EQ(Form->edRepCatalog->Text(), "c:\\reports\\");
    EXPECT_TRUE(Form->cbxReferatOut->Checked());
    EXPECT_TRUE(Form->cbxReportEdit->Checked());
    EXPECT_EQ(Form->edArcCatalog->Text(), folder() + "архив/");
    EXPECT_EQ(Form->edArc1->Text(), "7z a -mx9");
    EXPECT_EQ(Form->seSaveInterval->Value(), 300);
    EXPECT_EQ(Form->meSaveDate->Text(), "2025-03-07");
    EXPECT_FALSE(Form->cbxInternalZip->Checked());
    EXPECT_EQ(Form->edFTP->Text(), "http://127.0.0.1:1/update");
    EXPECT_EQ(Form->edDBname->Text(), "update.7z");
    EXPECT_EQ(Form->edFolder->Text(), folder());
    EXPECT_EQ(Form->cnt, 0);
    EXPECT_EQ(Form->NetHTTPClient1->ConnectionTimeout(), 5000);
    EXPECT_EQ(Form->NetHTTPClient1->ResponseTimeout(), 5000);
    EXPECT_TRUE(Form->bbtnSave->Default());
    press(Form->bbtnSave);
  });
  // One entry means that no other box or dialog was opened, neither while the window was filled
  // nor while it saved.
  EXPECT_EQ(Log, QStringList{"form TfmConfig 'Settings'"});
  EXPECT_EQ(Result, mrOk);
  // Compared byte for byte: an unchanged save must reproduce each value as it was read, including
  // the non-Latin text and the backslashes.
  EXPECT_EQ(contents("bibliona.ini"), Ini);
  EXPECT_TRUE(Shown.empty());
}

// Every page's controls lie inside the page and apart from each other, so
// nothing is cut or covered at 373 x 287; the pages are saved for review.
TEST_F(ConfigFormTest, EveryPageHoldsItsControlsApart) {
  launch();
  settingsWindow([](TfmConfig* Form) {
    for (Integer P = 0; P < Form->PageControl1->PageCount(); ++P) {
      TTabSheet* Page = Form->PageControl1->Pages(P);
      SCOPED_TRACE(Page->Caption().toStdString());
      page(Form, Page);
      const TRect Inside(0, 0, Page->ClientWidth(), Page->ClientHeight());
      // Keeps a page without controls from passing, since the loops below would then have nothing
      // to check.
      EXPECT_GT(Page->ControlCount(), 3);
      for (Integer I = 0; I < Page->ControlCount(); ++I) {
        TControl* A = Page->Controls(I);
        const TRect R = A->BoundsRect();
        SCOPED_TRACE(A->ClassName().toStdString() + " " + WindowText(A).toStdString());
        // Right and Bottom are exclusive, so a control may end exactly at the page's width or
        // height.
        EXPECT_TRUE(R.Left >= 0 && R.Top >= 0 && R.Right <= Inside.Right && R.Bottom <= Inside.Bottom);
        for (Integer J = I + 1; J < Page->ControlCount(); ++J) {
          TRect Common;
          EXPECT_FALSE(IntersectRect(Common, R, Page->Controls(J)->BoundsRect()))
              << "covers " << Page->Controls(J)->ClassName().toStdString();
        }
      }
      Form->Repaint();
      SaveForReview(test::Snapshot(Form)->Image(), QStringLiteral("settings-%1.png").arg(P + 1));
    }
    press(Form->bbtnCancel);
  });
}

TEST_F(ConfigFormTest, SaveStoresEveryControlInItsKey) {
  launch();
  settingsWindow([](TfmConfig* Form) {
    type(Form->seYear1, "1960");
    Form->seYear2->SetValue(2100);
    type(Form->edDataBase, "other.sqlite");
    type(Form->edPaste, "Paste me");
    Form->cbxDrive->SetItemIndex(0);
    // A press flips the box, so the stored value must be the opposite of what distinctSettings
    // gave: this one goes from on to off.
    press(Form->cbxDriveSel);
    page(Form, Form->tsOutput);
    // The blanks around the path must go, and the missing delimiter must be added, so that file
    // names can be appended to the stored folder directly.
    type(Form->edRepCatalog, "  /srv/reports ");
    press(Form->cbxReferatOut);
    press(Form->cbxReportEdit);
    page(Form, Form->tsArchiving);
    type(Form->edArcCatalog, "/srv/arc");
    type(Form->edArc1, "zip -r");
    Form->seSaveInterval->SetValue(0);
    // The digits go in without separators; the mask supplies them, and the file holds 2026-01-01.
    type(Form->meSaveDate, "20260101");
    press(Form->cbxInternalZip);
    page(Form, Form->tsDownload);
    type(Form->edFTP, "https://mirror.example/x");
    type(Form->edDBname, "new.7z");
    press(Form->bbtnSave);
  });
  const TSettings S = stored();
  EXPECT_EQ(S.Year1, 1960);
  EXPECT_EQ(S.Year2, 2100);
  EXPECT_EQ(S.DataBase, "other.sqlite");
  EXPECT_EQ(S.Paste, "Paste me");
  EXPECT_EQ(S.LitCatalogInt, 0);
  EXPECT_FALSE(S.IsDriveSel);
  EXPECT_TRUE(S.IsLastCatalog);
  EXPECT_EQ(S.ReportCatalog, "/srv/reports/") << "trimmed, a delimiter added";
  EXPECT_FALSE(S.ReferatOut);
  EXPECT_FALSE(S.ReportEdit);
  EXPECT_EQ(S.ArcCatalog, "/srv/arc/");
  EXPECT_EQ(S.Arc1, "zip -r");
  EXPECT_EQ(S.SaveInterval, 0);
  EXPECT_EQ(S.SaveDateStr, "2026-01-01");
  EXPECT_TRUE(S.InternalZip);
  EXPECT_EQ(S.Server, "https://mirror.example/x");
  EXPECT_EQ(S.FileInServer, "new.7z");
  // Has no edit in the steps above. It checks that a save writes back settings the user did not
  // touch and does not reset them.
  EXPECT_EQ(S.prFontName, "Liberation Serif");
  // The running program has to take over the new date as well as the file, without a restart.
  EXPECT_EQ(fmMain->Settings.SaveDate, EncodeDate(2026, 1, 1));
  EXPECT_TRUE(Shown.empty());
}

TEST_F(ConfigFormTest, ANonDateSavesTodayAfterTheMessageAndABlankOneNoBackup) {
  struct Case {
    const char* Name;
    const char* Typed;
  } Cases[] = {{"month and day out of range", "20241340"}, {"half typed", "2024"}};
  // The program is started once and the window opened again for each case, so Shown has to be
  // cleared between them.
  launch();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Shown.clear();
    settingsWindow([&](TfmConfig* Form) {
      page(Form, Form->tsArchiving);
      type(Form->meSaveDate, C.Typed);
      press(Form->bbtnSave);
    });
    EXPECT_EQ(Shown, std::vector<String>{String(ConfigDateFormatMessage)});
    // The replaced date must be in the file and in the program's settings alike. Otherwise the two
    // would disagree until the next start.
    EXPECT_EQ(stored().SaveDateStr, "2026-12-12");
    EXPECT_EQ(fmMain->Settings.SaveDate, EncodeDate(2026, 12, 12));
  }
  // Left blank, the date says no backup has been made: nothing to correct.
  Shown.clear();
  settingsWindow([&](TfmConfig* Form) {
    page(Form, Form->tsArchiving);
    type(Form->meSaveDate, "");
    press(Form->bbtnSave);
  });
  // The text after the check is evaluated only when it fails, so front is not called on an empty
  // list.
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
  EXPECT_EQ(stored().SaveDateStr, QString());
  EXPECT_FALSE(fmMain->Settings.BackupMade());
}

// The start choice acts on the settings at the click; "Cancel" keeps it, and
// the close writes the position whenever IsLastCatalog is on by then.
struct TStartCase {
  // Becomes the last part of the test's name, so it has to be made of letters and digits without
  // blanks.
  const char* Name;
  std::vector<Integer> Clicks;  // items of "Start", in order
  bool LastCatalog;
};

class ConfigStartTest : public ConfigFormTest, public ::testing::WithParamInterface<TStartCase> {};

TEST_P(ConfigStartTest, TheChoiceOutlivesCancelUntilTheClose) {
  const TStartCase& C = GetParam();
  launch();
  list()->Last();  // another reference than the one the file names
  const String Position = fmMain->SetPosition();
  // If both positions were the same, the checks below could not tell a position that was taken
  // from one that was kept.
  ASSERT_NE(Position, "1,108,357,523,627,42092");
  settingsWindow([&](TfmConfig* Form) {
    for (Integer Item : C.Clicks) press(Form->grStartCatalog->Buttons(Item));
    press(Form->bbtnCancel);
  });
  EXPECT_EQ(Result, mrCancel);
  EXPECT_EQ(contents("bibliona.ini"), Ini) << "Cancel writes nothing";
  EXPECT_EQ(fmMain->Settings.IsLastCatalog, C.LastCatalog);
  // Either click takes the current position into the settings, whichever item it hits. Without a
  // click the one from the file stays.
  EXPECT_EQ(fmMain->Settings.FirstPart, C.Clicks.empty() ? "1,108,357,523,627,42092" : Position);
  ASSERT_TRUE(closeWindow());
  // Two conditions meet here. With clicks {1} the settings hold the new position, but
  // IsLastCatalog is off, so the file keeps the old one. With {1, 0} or no click it is on, and the
  // close writes the current position.
  EXPECT_EQ(stored().FirstPart, C.LastCatalog ? Position : "1,108,357,523,627,42092");
}

INSTANTIATE_TEST_SUITE_P(Clicks, ConfigStartTest,
                         ::testing::Values(TStartCase{"CurrentDirectory", {1}, false},
                                           TStartCase{"CurrentThenLatestDirectory", {1, 0}, true},
                                           TStartCase{"NoClick", {}, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ConfigFormTest, ShowingTheCurrentDirectoryChoiceTakesNoPosition) {
  // Written by hand in place of launch, because the setting has to be off before the program
  // starts. Ini stays empty in this test.
  TSettings S = distinctSettings(folder());
  S.IsLastCatalog = false;
  S.WriteSettings(path("bibliona.ini"));
  start();
  list()->Last();
  settingsWindow([](TfmConfig* Form) {
    // Showing item 1 sets the choice from code. That must not act like a click, which would take
    // the current position; the list was moved to its last record so that the difference would
    // show in the file.
    EXPECT_EQ(Form->grStartCatalog->ItemIndex(), 1);
    press(Form->bbtnSave);
  });
  EXPECT_EQ(stored().FirstPart, "1,108,357,523,627,42092");
}

TEST_F(ConfigFormTest, TheFontDialogChangesTheWordFontAtOnce) {
  launch();
  TFontDialog* Asked = nullptr;
  settingsWindow(
      [](TfmConfig* Form) {
        page(Form, Form->tsOutput);
        press(Form->btnFont);
        press(Form->bbtnCancel);
      },
      {[&](TModalRequest& Request) {
        EXPECT_EQ(Request.Kind, "fontdialog");
        // The pointer is taken while the dialog is open. Afterwards it is compared with null and
        // not followed, as the settings window that used the dialog has gone by then.
        Asked = static_cast<TFontDialog*>(Request.Dialog);
        EXPECT_EQ(Asked->Device, fdPrinter);
        EXPECT_EQ(Asked->Font()->Name(), "Liberation Serif");
        EXPECT_EQ(Asked->Font()->Size(), 11);
        // The fonts are changed on the dialog itself, as its user would, and the mrOk makes the
        // program take them over.
        Asked->Font()->SetName(QStringLiteral("Liberation Mono"));
        Asked->Font()->SetSize(14);
        Request.Result = mrOk;
      }});
  ASSERT_NE(Asked, nullptr);
  // The new font is in the settings although the window was left by "Cancel", while the file stays
  // as it was until a save.
  EXPECT_EQ(fmMain->Settings.prFontName, "Liberation Mono");
  EXPECT_EQ(fmMain->Settings.prFontSize, 14);
  EXPECT_EQ(contents("bibliona.ini"), Ini);
}

TEST_F(ConfigFormTest, TheBrowseButtonsFillTheirEdits) {
  launch();
  // Pages, buttons and edits are given as functions of the form, since the form is created anew at
  // each opening and does not exist yet when the table is built.
  struct Case {
    const char* Name;
    std::function<TTabSheet*(TfmConfig*)> Page;
    std::function<TSpeedButton*(TfmConfig*)> Button;
    std::function<TEdit*(TfmConfig*)> Edit;
    const char* Kind;
    const char* Caption;
    const char* Answer;
    // Folders gain a trailing delimiter unless they have one: /srv/rep becomes /srv/rep/, and
    // /srv/arc/ is left alone. A database keeps its file name alone, so the folder /elsewhere is
    // dropped.
    const char* Expected;
  } Cases[] = {
      {"report folder", [](TfmConfig* F) { return F->tsOutput; }, [](TfmConfig* F) { return F->sbtnRepCatalog; },
       [](TfmConfig* F) { return F->edRepCatalog; }, "selectdirectory", "Catalog selection", "/srv/rep", "/srv/rep/"},
      {"archive folder", [](TfmConfig* F) { return F->tsArchiving; }, [](TfmConfig* F) { return F->sbtnArcCatalog; },
       [](TfmConfig* F) { return F->edArcCatalog; }, "selectdirectory", "Catalog selection", "/srv/arc/", "/srv/arc/"},
      {"download folder", [](TfmConfig* F) { return F->tsDownload; }, [](TfmConfig* F) { return F->sbtnFolder; },
       [](TfmConfig* F) { return F->edFolder; }, "selectdirectory", "Catalog selection", "/tmp", "/tmp/"},
      {"database in another folder", [](TfmConfig* F) { return F->tsGeneral; },
       [](TfmConfig* F) { return F->sbtnDataBase; }, [](TfmConfig* F) { return F->edDataBase; }, "opendialog",
       "Database selection", "/elsewhere/Кат.mb", "Кат.mb"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    String Edit;
    settingsWindow(
        [&](TfmConfig* Form) {
          page(Form, C.Page(Form));
          press(C.Button(Form));
          // Copied while the window is open, because it is freed once "Cancel" has closed it.
          Edit = C.Edit(Form)->Text();
          press(Form->bbtnCancel);
        },
        {[&](TModalRequest& Request) {
          EXPECT_EQ(Request.Kind, C.Kind);
          EXPECT_EQ(Request.Caption, String::fromUtf8(C.Caption));
          // The folder cases come with another kind of request, where the cast gives null and the
          // two checks are passed over.
          if (auto* Open = dynamic_cast<TOpenDialog*>(Request.Dialog)) {
            EXPECT_EQ(Open->Filter, "files SQLite|*.sqlite;*.mb");
            EXPECT_EQ(Open->InitialDir, folder());
          }
          Request.Value = String::fromUtf8(C.Answer);
          Request.Result = mrOk;
        }});
    EXPECT_EQ(Edit, String::fromUtf8(C.Expected));
  }
}

// ---------------------------------------------------------------- replacement

TEST_F(ConfigFormTest, TheFieldListOffersTheFixedNamesThenTheTextColumns) {
  launch();
  settingsWindow([](TfmConfig* Form) {
    QStringList Items;
    for (Integer I = 0; I < Form->cbxFieldName->Items()->Count(); ++I) Items << Form->cbxFieldName->Items()->Strings(I);
    EXPECT_EQ(Items, (QStringList{"AUTHOR", "FILE_DOC", "FILE_TYPE", "JOURNAL", "SOURCE", "SUMMARY", "source",
                                  "summary", "author", "journal", "file_doc", "file_doc1", "data_input", "file_type",
                                  "doi"}));
    EXPECT_EQ(Form->cbxFieldName->Text(), "AUTHOR");
    press(Form->bbtnCancel);
  });
}

TEST_F(ConfigFormTest, ASurnameIsReplacedEverywhereAndTheGridShowsItAtOnce) {
  // One Smith in the subgroup on screen, the sample's others elsewhere.
  TRawConnection(path("bibliona.sqlite"))
      .Exec("UPDATE bibliona SET author = 'Smith J., Lee K.' WHERE number = "
            "(SELECT min(number) FROM bibliona WHERE sbgr4_nmb = 627)");
  // The program starts after the change above, so its grid loads the altered author with the rest.
  launch();
  // The record numbers are noted before the replacement. The same list must come back for the new
  // name, which shows that no reference was missed and none added.
  const auto Before = durable("SELECT number FROM bibliona WHERE author LIKE '%Smith%' ORDER BY number");
  ASSERT_GE(Before.size(), 3u);
  Answers = {TMessageAnswer::Yes};
  settingsWindow([](TfmConfig* Form) {
    page(Form, Form->tsSubstitution);
    // The blanks around the name are dropped before the search, as the question below shows by
    // quoting "Smith" without them. The apostrophe in the other string would end an SQL literal if
    // it were pasted in unescaped.
    type(Form->LabeledEdit1, " Smith ");
    type(Form->LabeledEdit2, "O'Smyth");
    press(Form->btnReplace);
    press(Form->bbtnCancel);
  });
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::Confirmation);
  EXPECT_EQ(Asked[0].Text,
            QStringLiteral("Replace \"Smith\" with \"O'Smyth\" in %1 references?").arg(Before.size()));
  EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("%1 references changed.").arg(Before.size())});
  EXPECT_EQ(durable("SELECT number FROM bibliona WHERE author LIKE '%O''Smyth%' ORDER BY number"), Before);
  EXPECT_EQ(durable("SELECT count(*) FROM bibliona WHERE author LIKE '%Smith%'"), Lines({"0"}));
  // Read from the grid and not from the disk: the reference on screen must show the new name
  // without being reloaded by the user.
  const std::vector<String> Authors = column("author");
  EXPECT_NE(std::find(Authors.begin(), Authors.end(), "O'Smyth J., Lee K."), Authors.end());
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
}

// The replacement asks first, with the number it would change; No, the
// default, changes nothing.  A text that occurs nowhere or is empty is said
// so without a question.  What is stored is read over a second connection.
TEST_F(ConfigFormTest, TheReplacementAsksWithItsCountAndSaysWhatItDid) {
  TRawConnection(path("bibliona.sqlite"))
      .Exec("UPDATE bibliona SET journal = 'Zqx' "
            "WHERE number IN (SELECT number FROM bibliona ORDER BY number LIMIT 2)");
  launch();
  const auto Two = durable("SELECT number FROM bibliona WHERE journal = 'Zqx' ORDER BY number");
  ASSERT_EQ(Two.size(), 2u);
  // A snapshot of the whole column, so that a case which should change nothing can be checked
  // against all references and not just the two prepared ones.
  const auto Journals = durable("SELECT number, journal FROM bibliona ORDER BY number");
  // The cases share one database, so the one that replaces stands last. Each case before it still
  // has to find the two references with Zqx, and a case added after it would find none.
  struct Case {
    const char* Name;
    const char* Replaced;
    const char* Replacement;
    std::vector<TMessageAnswer> Answers;
    const char* Question;  // nullptr: none asked
    const char* Said;
    int Changed;  // references that hold the replacement afterwards
  } Cases[] = {
      {"No leaves every reference", "Zqx", "Wvu", {TMessageAnswer::No},
       "Replace \"Zqx\" with \"Wvu\" in 2 references?", nullptr, 0},
      {"the text occurs nowhere", "Nowhere at all", "Wvu", {}, nullptr,
       "No reference holds \"Nowhere at all\" in JOURNAL: nothing was replaced.", 0},
      {"the case differs", "zqx", "Wvu", {}, nullptr,
       "No reference holds \"zqx\" in JOURNAL: nothing was replaced.", 0},
      {"an empty replaced string", "  ", "Wvu", {}, nullptr,
       "The replaced string is empty: nothing was replaced.", 0},
      {"an empty replacement string", "Zqx", "", {}, nullptr,
       "The replacement string is empty: nothing was replaced.", 0},
      {"Yes replaces", "Zqx", "Wvu", {TMessageAnswer::Yes},
       "Replace \"Zqx\" with \"Wvu\" in 2 references?", "2 references changed.", 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The fixture's lists of questions and messages outlive an opening, so they are emptied to
    // keep one case's boxes out of the next.
    Asked.clear();
    Shown.clear();
    Answers = C.Answers;
    settingsWindow([&C](TfmConfig* Form) {
      page(Form, Form->tsSubstitution);
      Form->cbxFieldName->SetItemIndex(Form->cbxFieldName->Items()->IndexOf(QStringLiteral("JOURNAL")));
      type(Form->LabeledEdit1, C.Replaced);
      type(Form->LabeledEdit2, C.Replacement);
      press(Form->btnReplace);
      press(Form->bbtnCancel);
    });
    if (C.Question) {
      ASSERT_EQ(Asked.size(), 1u);
      EXPECT_EQ(Asked[0].Text, String::fromUtf8(C.Question));
    } else {
      EXPECT_TRUE(Asked.empty());
    }
    // The refusal ends without a message, so the expected list is empty when Said is null. Both
    // lists are compared whole, which also catches a message too many.
    EXPECT_EQ(Shown, C.Said ? std::vector<String>{String::fromUtf8(C.Said)} : std::vector<String>{});
    EXPECT_EQ(durable("SELECT count(*) FROM bibliona WHERE journal = 'Wvu'"),
              Lines({QByteArray::number(C.Changed).constData()}));
    if (C.Changed == 0) {
      EXPECT_EQ(durable("SELECT number, journal FROM bibliona ORDER BY number"), Journals);
    }
    EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
  }
  // The references that now hold the new text are the two that held the old one, not merely two of
  // them.
  EXPECT_EQ(durable("SELECT number FROM bibliona WHERE journal = 'Wvu' ORDER BY number"), Two);
}

TEST_F(ConfigFormTest, AnEmptyTextStoresThePendingEditOnly) {
  launch();
  list()->First();
  const String Number = value(list(), "number");
  list()->Edit();
  // The field is changed but not posted, so at this point the text lives in the edit buffer and
  // not in the database.
  list()->FieldByName(QStringLiteral("journal"))->SetAsString(QStringLiteral("Pending journal"));
  const auto Authors = durable("SELECT group_concat(author) FROM bibliona");
  settingsWindow([](TfmConfig* Form) {
    page(Form, Form->tsSubstitution);
    // The second string stays empty, so no replacement can take place. The press still has to post
    // the open edit, and the authors, the field chosen by default, must remain as they were.
    type(Form->LabeledEdit1, "a");
    press(Form->btnReplace);
    press(Form->bbtnCancel);
  });
  EXPECT_EQ(durable(("SELECT journal FROM bibliona WHERE number = " + Number).toUtf8().constData()),
            Lines({"Pending journal"}));
  EXPECT_EQ(durable("SELECT group_concat(author) FROM bibliona"), Authors);
}

TEST_F(ConfigFormTest, ATypedFieldNameThatIsNoTextColumnIsRefused) {
  launch();
  const auto Before = durable("SELECT * FROM bibliona ORDER BY number");
  String Message;
  settingsWindow(
      [](TfmConfig* Form) {
        page(Form, Form->tsSubstitution);
        Form->cbxFieldName->SetFocus();
        Form->cbxFieldName->SelectAll();
        // The field list accepts typed text. A column name cannot be bound as an SQL parameter, so
        // text that is no text column has to be refused before it gets into a statement.
        test::Type(QStringLiteral("AUTHOR=1;--"));
        EXPECT_EQ(Form->cbxFieldName->Text(), "AUTHOR=1;--");
        type(Form->LabeledEdit1, "a");
        type(Form->LabeledEdit2, "b");
        press(Form->btnReplace);
        press(Form->bbtnCancel);
      },
      {error(Message)});
  EXPECT_TRUE(Message.contains("AUTHOR=1;--")) << Message.toStdString();
  // All columns are compared, since a statement built from the typed text could touch more than
  // the author.
  EXPECT_EQ(durable("SELECT * FROM bibliona ORDER BY number"), Before);
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
}

// ---------------------------------------------------------------- download

class ConfigDownloadTest : public ConfigFormTest {
protected:
  void SetUp() override {
    ConfigFormTest::SetUp();
    // The target folder is made before the program starts. It is empty, so whatever downloads
    // finds later was left by a download.
    ASSERT_TRUE(QDir().mkpath(path("downloads")));
    launch();
  }
  // Downloads Times times in one opening with the download page's fields
  // set; Nested answers the runs the downloads start.
  void download(int Times, const String& Server, std::vector<TStep> Nested = {}) {
    // The parameter Server is the address and hides the fixture's member of that name, which is
    // the loopback server itself.
    settingsWindow(
        [&](TfmConfig* Form) {
          page(Form, Form->tsDownload);
          type(Form->edFolder, path("downloads").toUtf8().constData());  // no trailing delimiter
          type(Form->edFTP, Server.toUtf8().constData());
          type(Form->edDBname, "bibliona.7z");
          // The presses share one opening of the window, which is what lets its counter go on from
          // one download to the next.
          for (int I = 0; I < Times; ++I) press(Form->btnDownload);
          // The bar and the counter belong to the form, so they are copied out before "Cancel"
          // frees it.
          Bar = {Form->ProgressBar1->Max(), Form->ProgressBar1->Position()};
          Count = Form->cnt;
          press(Form->bbtnCancel);
        },
        std::move(Nested));
  }
  // Hidden files are listed too, so that a leftover partial file under a hidden name would be
  // noticed.
  QStringList downloads() const { return QDir(path("downloads")).entryList(QDir::Files | QDir::Hidden); }

  TLoopbackServer Server;
  std::pair<Integer, Integer> Bar;
  Integer Count = 0;
};

TEST_F(ConfigDownloadTest, EachDownloadOfAnOpeningTakesTheNextNumberedName) {
  const QByteArray Body(300000, 'z');
  TScriptedResponse Ok;
  Ok.Body = Body;
  // One answer for each of the three downloads; the server plays them in order.
  Server.Script({Ok, Ok, Ok});
  download(3, Server.Url(QStringLiteral("/program")));
  EXPECT_EQ(downloads(), (QStringList{"bibliona.7z", "bibliona1.7z", "bibliona2.7z"}));
  EXPECT_EQ(FileBytes(path("downloads/bibliona2.7z")), Body);
  EXPECT_EQ(Server.Requests().front(), "GET /program/bibliona.7z HTTP/1.1");
  EXPECT_EQ(Shown, std::vector<String>(3, String(DownloadedText)));
  EXPECT_EQ(Bar, std::make_pair(Integer(Body.size()), Integer(0))) << "the bar's length, then back to 0";
  // The first download takes the plain name and leaves the counter at 0. The second makes it 1 and
  // the third 2, the numbers seen in the file names.
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(contents("bibliona.ini"), Ini);
}

// The columns of the bar's middle row painted otherwise than the empty bar.
int filledColumns(TProgressBar* Bar, const QImage& Empty) {
  // Compares the bar as it is now with a picture taken while it was empty, pixel by pixel along
  // the middle row, so no colour of the theme has to be known. Empty must have been taken at the
  // same size.
  const QImage Image = test::WindowImage(Bar);
  const int Y = Bar->Height() / 2;
  int Filled = 0;
  for (int X = 0; X < Bar->Width(); ++X) Filled += Image.pixel(X, Y) != Empty.pixel(X, Y);
  return Filled;
}

TEST_F(ConfigDownloadTest, TheProgressBarFollowsTheBody) {
  settingsWindow([](TfmConfig* Form) {
    page(Form, Form->tsDownload);
    TProgressBar* Bar = Form->ProgressBar1;
    // Taken before the first progress call, since the bar is still empty and serves as the
    // reference for both measurements.
    const QImage Empty = test::WindowImage(Bar);
    // The handler is called directly with the length and the amount read, so the half-way state
    // can be looked at without timing a real transfer.
    Form->NetHTTPClient1ReceiveData(1000, 500);
    EXPECT_EQ(Bar->Max(), 1000);
    EXPECT_EQ(Bar->Position(), 500);
    const int Half = filledColumns(Bar, Empty);
    // The limits are wide because frame and blocks differ between styles. For a bar 200 pixels
    // wide, half filled means between 60 and 120 columns.
    EXPECT_GT(Half, Bar->Width() * 3 / 10);
    EXPECT_LT(Half, Bar->Width() * 6 / 10);
    Form->NetHTTPClient1ReceiveData(1000, 1000);
    EXPECT_GT(filledColumns(Bar, Empty), Bar->Width() * 8 / 10);
    // Two to the power of 40 does not fit a 32-bit integer, and its low 32 bits are zero. Cutting
    // it off would give the bar a length of 0, which the check would catch.
    Form->NetHTTPClient1ReceiveData(Int64(1) << 40, Int64(1) << 39);
    EXPECT_GT(Bar->Max(), 0) << "a length past the bar's range is clamped";
    press(Form->bbtnCancel);
  });
}

TEST_F(ConfigDownloadTest, AFailedDownloadShowsWhyAndSavesNothing) {
  TScriptedResponse Missing;
  Missing.Status = 404;
  Missing.Reason = "Not Found";
  TScriptedResponse Silent;
  Silent.Body = QByteArray(1000, 'x');
  // With no byte of the body sent and the connection held open, the download can end by its
  // timeout alone. The window sets that to 5000, so this case takes noticeably longer than the
  // others.
  Silent.CutAfter = 0;
  Silent.Stall = true;
  TScriptedResponse Cut;
  Cut.Body = QByteArray(100000, 'x');
  Cut.CutAfter = 5000;
  struct Case {
    const char* Name;
    std::vector<TScriptedResponse> Script;
    bool Closed;
    const char* Shown;  // a message box, or else an error box holding Error
    // Null means that no error box is expected. An empty string asks for one with any text, as a
    // cut transfer may be worded in several ways; "onnect" fits both a capital and a small first
    // letter.
    const char* Error;
  } Cases[] = {
      {"404", {Missing}, false, "Not Found", nullptr},
      {"a server that never answers", {Silent}, false, nullptr, "Timeout"},
      {"a body cut mid-transfer", {Cut}, false, nullptr, ""},
      {"connection refused", {}, true, nullptr, "onnect"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Shown.clear();
    Server.Script(C.Script);
    String Error;
    std::vector<TStep> Nested;
    // The answer is queued just for cases that raise an error box. The 404 is told in a plain
    // message, which the fixture collects in Shown.
    if (C.Error) Nested.push_back(error(Error));
    download(1, C.Closed ? QStringLiteral("http://127.0.0.1:%1/p").arg(TLoopbackServer::ClosedPort())
                         : Server.Url(QStringLiteral("/p")),
             std::move(Nested));
    EXPECT_TRUE(downloads().isEmpty()) << downloads().join(u' ').toStdString();
    if (C.Shown) {
      EXPECT_EQ(Shown, std::vector<String>{String::fromUtf8(C.Shown)});
    }
    if (C.Error) {
      EXPECT_TRUE(Shown.empty());
      EXPECT_FALSE(Error.isEmpty());
      EXPECT_TRUE(Error.contains(String::fromUtf8(C.Error))) << Error.toStdString();
    }
    // A failed download must not use up a number, so the next try would still take the plain name.
    EXPECT_EQ(Count, 0);
  }
}

}  // namespace

namespace {

// Every field of the settings that Save stores, typed into and left by
// every way: what the field shows is in the file after Save (the default
// button, which Return presses), and nothing is written when the window
// goes any other way (Cancel, Escape, the caption's x).  The fields are
// read from the window; the replacement's two strings and the download
// folder are inputs of their page's own command, not settings.
TEST_F(ConfigFormTest, EveryTypedSettingIsSavedHoweverItIsLeftAndOnlyBySave) {
  launch();
  // The order carries meaning: the ways before Cancel end in a save, the ways from Cancel on do
  // not, and the check after the window compares with Cancel. The names below are indexed by the
  // same order.
  enum class TWay { Tab, ShiftTab, Up, ClickField, Return, Cancel, Escape, CloseBox };
  static const char* const WayNames[] = {"Tab", "Shift+Tab", "Up", "a click on another field", "Return",
                                         "Cancel", "Escape", "the caption's x"};
  // Indexes are kept and not pointers, because this first opening only collects the fields and
  // each later one builds a new form with the same component order.
  std::vector<std::pair<Integer, String>> Fields;  // component index, name
  settingsWindow([&](TfmConfig* Form) {
    for (Integer I = 0; I < Form->ComponentCount(); ++I)
      if (auto* Edit = dynamic_cast<TCustomEdit*>(Form->Components(I));
          Edit && Edit != Form->LabeledEdit1 && Edit != Form->LabeledEdit2 && Edit != Form->edFolder)
        Fields.emplace_back(I, Edit->Name());
    press(Form->bbtnCancel);
  });
  // Guards against a search that finds too little, which would let the loops below pass with
  // hardly any field tried.
  ASSERT_GE(Fields.size(), 11u);
  int Count = 0;
  for (const auto& Field : Fields)
    for (const TWay Way : {TWay::Tab, TWay::ShiftTab, TWay::Up, TWay::ClickField, TWay::Return, TWay::Cancel,
                           TWay::Escape, TWay::CloseBox}) {
      const Integer Index = Field.first;
      SCOPED_TRACE(Field.second.toStdString() + " left by " + WayNames[int(Way)]);
      // Counts every combination, the skipped ones too, so that the typed text differs from one
      // opening to the next and an old value in the file is not taken for the new one.
      ++Count;
      const QByteArray Before = contents("bibliona.ini");
      String Typed, Stored;
      settingsWindow([&](TfmConfig* Form) {
        auto* Edit = static_cast<TCustomEdit*>(Form->Components(Index));
        auto* Spin = dynamic_cast<TSpinEdit*>(Edit);
        // Leaves Typed and Stored empty, which is how the code after the window knows that there
        // is nothing to check.
        if (Way == TWay::Up && Spin) return press(Form->bbtnCancel);  // Up steps the number
        // Walks up from the field to the tab sheet that holds it and opens that page, since a
        // field on a hidden page could not take the focus.
        for (TWinControl* P = Edit->Parent(); P; P = P->Parent())
          if (auto* Sheet = dynamic_cast<TTabSheet*>(P)) page(Form, Sheet);
        if (Edit == Form->meSaveDate) {
          // The day runs from 10 to 27, so it has two digits and exists in the month. A count of
          // 20 gives 20190512 to type and 2019-05-12 to find in the file.
          Typed = QStringLiteral("201905%1").arg(10 + Count % 18);
          Stored = Typed.left(4) + u'-' + Typed.mid(4, 2) + u'-' + Typed.mid(6);
        } else if (Spin) {
          // Starts one above the minimum and adds at most 39, so the number is above the lower
          // limit and differs between neighbouring openings.
          Typed = Stored = QString::number(Spin->MinValue() + 1 + Count % 40);
        } else {
          // The closing letter keeps one text from being the start of another: Lv2q is not found
          // in Lv20q, while Lv2 would be found in Lv20.
          Typed = Stored = QStringLiteral("Lv%1q").arg(Count);
        }
        type(Edit, Typed.toUtf8().constData());
        EXPECT_EQ(Edit->Text(), Stored);
        switch (Way) {
          case TWay::Tab: test::Key(gdi::VK_TAB); break;
          case TWay::ShiftTab: test::Key(gdi::VK_TAB, {ssShift}); break;
          case TWay::Up: test::Key(gdi::VK_UP); break;
          case TWay::ClickField:
            // Takes the first of these fields that is not the edited one and lies on the same
            // parent, since a field on another page could not be clicked.
            for (TControl* Other : {static_cast<TControl*>(Form->edPaste), static_cast<TControl*>(Form->edArc1),
                                    static_cast<TControl*>(Form->edRepCatalog), static_cast<TControl*>(Form->edFTP)})
              if (Other != Edit && Other->Parent() == Edit->Parent()) {
                test::Click(Other, Point(4, 4));
                break;
              }
            break;
          // Return presses the default button and so saves and closes by itself. The three ways
          // after it close the window too; all four leave here and skip the press on "Save" below.
          case TWay::Return: test::Key(gdi::VK_RETURN); return;
          case TWay::Cancel: return press(Form->bbtnCancel);
          case TWay::Escape: test::Key(gdi::VK_ESCAPE); return;
          case TWay::CloseBox: return pressCloseBox(Form);
        }
        // Reached by Tab, Shift+Tab, Up and the click, which move within the window and leave it
        // open. The text has to survive the loss of focus and still be there for the save.
        press(Form->bbtnSave);
      });
      if (Stored.isEmpty()) continue;
      const bool Saved = Way < TWay::Cancel;
      // The equals sign ties the text to the start of a value, so a match in the middle of another
      // entry does not count. The check works both ways: the text must be there after a save and
      // missing otherwise.
      EXPECT_EQ(contents("bibliona.ini").contains(QByteArray("=") + Stored.toUtf8()), Saved) << Stored.toStdString();
      if (!Saved) {
        EXPECT_EQ(contents("bibliona.ini"), Before) << "a window not saved wrote the file";
      }
      EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
    }
}

}  // namespace
