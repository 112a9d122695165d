// The found-reference viewer and the document viewer on a copy of the sample
// catalog: opened from the search window and the main window as the program
// opens them, driven by real clicks while modal, their effects read back
// through a second connection.
#include "app/editgrid.h"
#include "app/seekallform.h"
#include "app/showdoc.h"
#include "app/showfind.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/os/osunit.h"
#include "platform/os/process.h"
#include "platform/os/shell.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/os/recordingshell.h"

#include <functional>

using namespace mwtest;

namespace {

// Tests call launch() first, because search(), view() and stored() work on the forms it creates.
// Transaction levels tie the helpers together: ProgramLevel is the level with no search window
// open, OuterLevel the one just before a viewer opens.
class ViewerTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InitializeUnits({OsUnit});
  }
  void TearDown() override {
    // The forms that launch() added after start() are handed over here, ahead of the base class's
    // tear-down of what it set up itself.
    freeGlobals(fmEditGrid, fmShowFind, fmSeekAll);
    MainWindowFixture::TearDown();
  }

  // The main window with a settings file (Ini: its text, "" none), then the
  // start-up's search window and viewers.
  void launch(const QByteArray& Ini = defaultIni()) {
    if (!Ini.isEmpty()) writeFile("bibliona.ini", Ini);
    start();
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    Application->CreateForm(fmEditGrid);
    // Taken once the forms exist but before any is shown, so it is the level to which closing the
    // search window must return.
    ProgramLevel = level();
  }
  static QByteArray defaultIni() {
    QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
    // Only the exact text "IsLastCatalog=1" is changed; the rest of the settings file reaches the
    // test as it stands in the source tree.
    Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
    return Ini;
  }

  static int level() { return dmCatalog->myFDConnection1->TransactionLevel(); }
  static TFDQuery* seek() { return dmCatalog->fdqSeek; }

  // The search window shown (not modally, so the test drives it) on the
  // references of Author in Year.
  void search(Integer Year, const char* Author) {
    fmSeekAll->Show();
    test::Activate(fmSeekAll);
    // Both ends of the range get the same year, so search(2013, "Smith") covers 2013 alone.
    fmSeekAll->seYear11->SetValue(Year);
    fmSeekAll->seYear21->SetValue(Year);
    fmSeekAll->edAuthor1->SetText(String::fromUtf8(Author));
    // Words left by an earlier search would narrow this one, so the box is emptied. It also gets
    // the focus, as Enter there is what runs the search.
    fmSeekAll->edTitle->SetText(String());
    fmSeekAll->edTitle->SetFocus();
    test::Key(gdi::VK_RETURN);
  }

  // Opens the viewer with Open, runs Body in it and leaves it with "Exit"
  // unless Body closed it.
  void view(const std::function<void()>& Open, const std::function<void()>& Body) {
    test::ModalScript Script;
    // This step is only queued here. It runs inside Open(), once the viewer is modal, which is why
    // OuterLevel can be set further down and still be right when the step reads it.
    Script.Then([&](TModalRequest& Request) {
      EXPECT_EQ(Request.Form, fmShowFind);
      EXPECT_EQ(level(), OuterLevel + 1) << "the viewer's own level";
      Body();
      // A result other than mrNone means Body has already closed the viewer, for instance with
      // Esc, and no second way out is then taken.
      if (fmShowFind->ModalResult() == mrNone) press(fmShowFind->tbtnExit);
    });
    OuterLevel = level();
    Open();
    // A step still waiting means no modal request came. Without this check a viewer that failed to
    // open would skip all of Body's expectations unnoticed.
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), OuterLevel) << "every way out ends the level";
  }
  void viewSmith(const std::function<void()>& Body) {
    search(2013, "Smith");
    // A failed ASSERT leaves only this helper, so the viewer is not opened on a wrong row, but the
    // calling test goes on with its next statement.
    ASSERT_EQ(value(seek(), "number"), QString::number(Smith2013));
    view([] { press(fmSeekAll->tbtnShowRec); }, Body);
  }

  // What the file holds once the search window has closed.
  String stored(Integer Number, const char* Columns) {
    // The search window keeps a transaction level of its own while it shows. Closing it first lets
    // the read see what was finally stored; tests that need the window open read with durable()
    // instead.
    if (fmSeekAll->Visible()) fmSeekAll->Close();
    // Columns goes into the statement as SQL text, so a caller may pass an expression such as
    // "file_doc || '|' || file_type" and compare several fields in one string.
    const String Sql = QStringLiteral("SELECT %1 FROM bibliona WHERE number = %2").arg(QString::fromUtf8(Columns)).arg(Number);
    const std::vector<String> Rows = durable(Sql.toUtf8().constData());
    // The marker keeps a missing row apart from a row whose value is empty.
    return Rows.empty() ? QStringLiteral("<none>") : Rows.front();
  }
  static void answerDialog(test::ModalScript& Script, const String& FileName) {
    Script.Then([FileName](TModalRequest& Request) {
      Request.Value = FileName;
      Request.Result = FileName.isEmpty() ? mrCancel : mrOk;
    });
  }

  int ProgramLevel = 0;
  // A member rather than a local of view(), because a test may compare the level with it again
  // after view() has returned.
  int OuterLevel = 0;
  // Declared before ShellScope, which refers to it: members are built in this order and destroyed
  // in reverse, so the recorder outlives the scope.
  TRecordingShell Shell;
  TShellScope ShellScope{Shell};
};

// ---------------------------------------------------------------------------
// the found-reference viewer

TEST(TitleSentenceQueryTest, TheTitleWhenLongEnoughElseTheWholeCitation) {
  // The title is the text between the first two periods. With 26 letters it is the query by
  // itself; with 25 the whole citation is used. With fewer than two periods the citation comes
  // back with its outer blanks kept, yet a citation of blanks alone gives an empty query.
  struct Case {
    const char* Name;
    const char* Citation;
    const char* Query;
  } Cases[] = {
      {"title sentence", "Smith J. Effect of drug X on mortality in heart failure. Lancet. 2020;1:1.",
       "Effect of drug X on mortality in heart failure"},
      {"short title", "Smith J. Short title. Lancet.", "Smith J. Short title. Lancet."},
      {"exactly 26", "A. abcdefghijklmnopqrstuvwxyz. B.", "abcdefghijklmnopqrstuvwxyz"},
      {"25 is short", "A. abcdefghijklmnopqrstuvwxy. B.", "A. abcdefghijklmnopqrstuvwxy. B."},
      {"one period", " Smith J. A long title without its closing period ", " Smith J. A long title without its closing period "},
      {"no period", "just words", "just words"},
      {"blank", "   ", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TitleSentenceQuery(String::fromUtf8(C.Citation)), String::fromUtf8(C.Query));
  }
}

TEST_F(ViewerTest, ControlsAreBoundToTheSearchResultAndEditOpensTheViewer) {
  launch();
  EXPECT_EQ(fmShowFind->Caption(), "Reference");
  EXPECT_EQ(fmShowFind->tbtnCopy0all->Hint(), QString::fromUtf8("Copy reference to clipboard"));
  EXPECT_EQ(fmShowFind->dbcboxJournals->DropDownCount(), 28);
  EXPECT_GT(fmShowFind->dbcboxJournals->Items()->Count(), 0);
  EXPECT_EQ(fmShowFind->sbtnFindInGoogle->Hint(), "Web search");
  viewSmith([] {
    // The row is already in edit state when the viewer opens, so typing or setting a field needs
    // no Edit() call first.
    EXPECT_EQ(seek()->State(), dsEdit);
    EXPECT_EQ(fmShowFind->DBEdit1->Text(), value(seek(), "author"));
    EXPECT_EQ(fmShowFind->dbmSource->Text(), value(seek(), "source"));
  });
  EXPECT_TRUE(fmSeekAll->IsEdit);
  // The double click on a found row and F3 in the grid open it too; Esc closes.
  view([] { test::DblClick(fmSeekAll->dbgrSeekAll, Point(60, 30)); }, [] { test::Key(gdi::VK_ESCAPE); });
  view([] {
    fmSeekAll->dbgrSeekAll->SetFocus();
    test::Key(gdi::VK_F3);
  }, [] {});
}

TEST_F(ViewerTest, F3OnAnEmptyResultOpensTheViewerAndStoresNoBlankRow) {
  launch();
  const String Count = durable("SELECT count(*) FROM bibliona").front();
  // No row matches this year and author, so the viewer opens with no current reference to edit.
  search(1901, "nobody");
  ASSERT_TRUE(seek()->IsEmpty());
  view([] {
    fmSeekAll->dbgrSeekAll->SetFocus();
    // With no row the dataset stays in browse state, unlike the dsEdit seen on a found reference.
    // An edit begun here would have to append a row.
    test::Key(gdi::VK_F3);
  }, [] { EXPECT_EQ(seek()->State(), dsBrowse); });
  // Closed before the second count, so that a blank row stored within the search window's level
  // would show up in it.
  fmSeekAll->Close();
  EXPECT_EQ(durable("SELECT count(*) FROM bibliona").front(), Count);
}

// The viewer's close puts the edit in the file at once, with the search
// window still open: a kill meanwhile keeps what the user stored.
TEST_F(ViewerTest, ClosingStoresTheRowDurablyWhileTheSearchWindowStaysOpen) {
  launch();
  viewSmith([] {
    fmShowFind->DBEdit1->SetFocus();
    // The typed text has to replace the old authors, not join them. Its apostrophe also checks
    // that a quote is stored as plain text.
    fmShowFind->DBEdit1->SelectAll();
    test::Type(QStringLiteral("Smith J, O'Neil K"));
  });
  ASSERT_TRUE(fmSeekAll->Visible());
  // Read with durable() and not stored(), since stored() would close the search window and hide
  // whether the viewer's close alone had put the row in the file.
  const String Sql = QStringLiteral("SELECT author FROM bibliona WHERE number = %1").arg(Smith2013);
  EXPECT_EQ(durable(Sql.toUtf8().constData()), Lines({"Smith J, O'Neil K"}));
  EXPECT_EQ(level(), OuterLevel) << "the search window's level open again";
  EXPECT_EQ(stored(Smith2013, "author"), "Smith J, O'Neil K");
  EXPECT_EQ(level(), ProgramLevel);
}

TEST_F(ViewerTest, DeleteFileAsksNothingAndKeepsTheFile) {
  launch();
  WriteFileBytes(path("doc.pdf"), "pdf");
  search(2013, "Smith");
  // The row is given a document and the article type "atl" first, so the button has both a path to
  // clear and a type to turn back.
  seek()->Edit();
  seek()->FieldByName(QStringLiteral("file_doc"))->SetAsString(path("doc.pdf"));
  seek()->FieldByName(QStringLiteral("file_type"))->SetAsString(QStringLiteral("atl"));
  seek()->Post();
  view([] { press(fmSeekAll->tbtnShowRec); }, [] { press(fmShowFind->sbDel1); });
  EXPECT_TRUE(Asked.empty());
  // In SQL a null in a || chain makes the whole result null, so "||sum" shows that file_doc and
  // journal hold empty texts, not nulls, and that the type went from "atl" to "sum".
  EXPECT_EQ(stored(Smith2013, "file_doc || '|' || journal || '|' || file_type"), "||sum");
  EXPECT_TRUE(QFile::exists(path("doc.pdf")));
}

TEST_F(ViewerTest, AddFileKeepsTheChosenPathsCaseAndACancelStillMakesAnAbstractAnArticle) {
  launch();
  struct Case {
    const char* Name;
    const char* Type;
    // An empty string stands for a cancelled dialog.
    String Chosen;
    const char* Stored;  // file_doc | file_type
  } Cases[] = {
      {"cancelled on an abstract", "sum", String(), "|atl"},
      {"cancelled on a book", "bk", String(), "|bk"},
      {"chosen", "sum", QStringLiteral("/Docs/Paper.PDF"), "/Docs/Paper.PDF|atl"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    search(2013, "Smith");
    // Each case works on the same reference, so the path and type stored by the case before are
    // overwritten before the viewer opens.
    seek()->Edit();
    seek()->FieldByName(QStringLiteral("file_doc"))->SetAsString(String());
    seek()->FieldByName(QStringLiteral("file_type"))->SetAsString(QString::fromLatin1(C.Type));
    seek()->Post();
    view([] { press(fmSeekAll->tbtnShowRec); }, [&] {
      // The file dialog opens while the viewer's own step is still running, so it gets a script of
      // its own inside Body.
      test::ModalScript Dialog;
      TOpenDialog* Seen = nullptr;
      Dialog.Then([&](TModalRequest& Request) {
        Seen = dynamic_cast<TOpenDialog*>(Request.Dialog);
        Request.Value = C.Chosen;
        Request.Result = C.Chosen.isEmpty() ? mrCancel : mrOk;
      });
      press(fmShowFind->sbAdd1);
      ASSERT_NE(Seen, nullptr);
      EXPECT_EQ(Seen->Title, QString::fromUtf8("Document selection"));
      EXPECT_EQ(Seen->InitialDir, ExtractFilePath(path("bibliona.sqlite")));
      EXPECT_TRUE(Seen->Filter.startsWith(QString::fromUtf8("documents|*.chm;*.doc;*.docx;*.djvu;*.htm;")));
    });
    // A cancel may leave file_doc null, which would make the whole || chain null; coalesce turns
    // it into an empty text. An abstract then reads "|atl" and a book "|bk".
    EXPECT_EQ(stored(Smith2013, "coalesce(file_doc, '') || '|' || file_type"), QString::fromUtf8(C.Stored));
  }
}

TEST_F(ViewerTest, LookUpsOpenTheirAddresses) {
  launch();
  viewSmith([this] {
    // The record is cleared before each click, so the answer belongs to this button alone, and
    // "<nothing>" means that the click opened no address.
    const auto opened = [this](TControl* Button) {
      Shell.Opened.clear();
      press(Button);
      return Shell.Opened.empty() ? QStringLiteral("<nothing>") : Shell.Opened.front();
    };
    TFDQuery* Seek = seek();
    Seek->FieldByName(QStringLiteral("doi"))->SetAsString(String());
    EXPECT_EQ(opened(fmShowFind->sbtnShowDoi), "open https://doi.org/") << "an empty box opens the bare prefix";
    EXPECT_EQ(Shell.Calls.back().ShowCmd, SW_SHOWMAXIMIZED);
    Seek->FieldByName(QStringLiteral("doi"))->SetAsString(QStringLiteral("10.1/x y"));
    // The blank in the DOI is passed on as it is, not encoded.
    EXPECT_EQ(opened(fmShowFind->sbtnShowDoi), "open https://doi.org/10.1/x y");

    Seek->FieldByName(QStringLiteral("source"))
        ->SetAsString(QStringLiteral("Smith J. Effect of drug X on mortality in heart failure. Lancet. 2020;1:1."));
    // The title has 46 characters, enough to be searched by itself. The verb is compared with its
    // case: "OPEN" for the searches, "open" for the DOI.
    EXPECT_EQ(opened(fmShowFind->sbtnFindInPubmed),
              "OPEN " + WebSearchURL(" pubmed Effect of drug X on mortality in heart failure"));
    Seek->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Smith J. Short title. Lancet."));
    EXPECT_EQ(opened(fmShowFind->sbtnFindInPubmed), "OPEN " + WebSearchURL(" pubmed Smith J. Short title. Lancet."));
    // Counted from 0, position 9 follows "Smith J. ", so five characters select "Short". A
    // selection takes the place of the title or citation in this search.
    fmShowFind->dbmSource->SetSelStart(9);
    fmShowFind->dbmSource->SetSelLength(5);
    EXPECT_EQ(opened(fmShowFind->sbtnFindInPubmed), "OPEN " + WebSearchURL(" pubmed Short"));
    // The general web search gets the whole citation, although no line here has cleared the
    // selection of "Short".
    EXPECT_EQ(opened(fmShowFind->sbtnFindInGoogle), "OPEN " + WebSearchURL("Smith J. Short title. Lancet."));
    Seek->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("  "));
    EXPECT_EQ(opened(fmShowFind->sbtnFindInPubmed), "<nothing>");
    // Drops the trial values of doi and source, so that leaving the viewer does not store them in
    // the reference.
    Seek->Cancel();
  });
}

// ---------------------------------------------------------------------------
// the document viewer

class DocumentViewerTest : public ViewerTest {
protected:
  // Opens the viewer with F3 on the main window and runs Body in it.
  void read(const std::function<void()>& Body) {
    // Works as view() does, but for the other form and without the level checks. The main window
    // is activated and its grid focused first, because the key press goes to the control that has
    // the focus.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      EXPECT_EQ(Request.Form, fmEditGrid);
      Body();
      if (fmEditGrid->ModalResult() == mrNone) press(fmEditGrid->tbtnExit);
    });
    test::Activate(fmMain);
    fmMain->dbgrCatalog1->SetFocus();
    test::Key(gdi::VK_F3);
    EXPECT_EQ(Script.Remaining(), 0);
  }
  String iniKey(const char* Key) {
    const QByteArray Text = contents("bibliona.ini");
    // The leading line break ties the match to the start of a line, so a key is not found inside a
    // longer name. A key on the file's very first line would not be found, and sections are not
    // told apart.
    const QByteArray Prefix = QByteArray("\n") + Key + "=";
    const qsizetype At = Text.indexOf(Prefix);
    if (At < 0) return QStringLiteral("<none>");
    const qsizetype Start = At + Prefix.size();
    return String::fromUtf8(Text.mid(Start, Text.indexOf('\n', Start) - Start)).trimmed();
  }
};

TEST_F(DocumentViewerTest, DefaultLookSavedWritesTheFourKeys) {
  launch();
  EXPECT_EQ(fmEditGrid->Caption(), "View document");
  EXPECT_EQ(fmEditGrid->DBNavigator2->ButtonHint(nbFirst), "First ");
  EXPECT_EQ(fmEditGrid->tbtSaveConfig->Hint(), QString::fromUtf8("Save settings"));
  read([] {
    // Red is set first so that the default button has something to undo; the "#FFFFFF" read below
    // then comes from the button and not from an untouched box.
    fmEditGrid->dbmSummary->SetColor(clRed);
    press(fmEditGrid->tbtnDefaultColor);
    press(fmEditGrid->tbtSaveConfig);
  });
  EXPECT_EQ(iniKey("AbstractFontSize"), "11");
  EXPECT_EQ(iniKey("AbstractFontName"), "Arial");
  EXPECT_EQ(iniKey("AbstractFontColor"), "#000000");
  EXPECT_EQ(iniKey("AbstractColor"), "#FFFFFF");
}

TEST_F(DocumentViewerTest, TheLookIsReadAtCreationAndBadValuesKeepTheirDefaults) {
  launch();
  // Valid only until the loop frees this viewer. The table below copies size, name and colours out
  // of it beforehand, and the loop must compare with those copies.
  const TFont* Built = fmEditGrid->dbmSummary->Font();
  struct Case {
    const char* Name;
    const char* Font;  // the [Font] section's keys
    Integer Size;
    String FontName;
    // TColor keeps red in its lowest byte while the file writes red first, so "#0000FF" is read as
    // 0xFF0000 and "#FFFF00" as 0x00FFFF.
    TColor Color, Background;
    // Notices expected while the viewer is created: one for a value that can't be read, none for a
    // key that is absent. A key present but empty counts as unreadable.
    size_t Messages;
  } Cases[] = {
      {"all set", "AbstractFontSize=14\nAbstractFontName=Courier New\nAbstractFontColor=#0000FF\nAbstractColor=#FFFF00\n",
       14, "Courier New", TColor(0xFF0000), TColor(0x00FFFF), 0},
      {"short colour", "AbstractColor=#12\n", Built->Size(), Built->Name(), Built->Color(),
       fmEditGrid->dbmSummary->Color(), 1},
      {"empty colour", "AbstractFontColor=\n", Built->Size(), Built->Name(), Built->Color(),
       fmEditGrid->dbmSummary->Color(), 1},
      {"no section", "", Built->Size(), Built->Name(), Built->Color(), fmEditGrid->dbmSummary->Color(), 0},
      {"a size of letters", "AbstractFontSize=big\n", Built->Size(), Built->Name(), Built->Color(),
       fmEditGrid->dbmSummary->Color(), 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Built afresh from the default text, so no case inherits the [Font] keys of the one before.
    QByteArray Ini = defaultIni();
    if (*C.Font) Ini += QByteArray("\n[Font]\n") + C.Font;
    writeFile("bibliona.ini", Ini);
    // Notices from the launch or from the previous case would otherwise be counted too.
    Shown.clear();
    // The look is read only while the form is being created, so a new settings file takes effect
    // through a new viewer.
    fmEditGrid->Free();
    Application->CreateForm(fmEditGrid);
    const TfmEditGrid* Viewer = fmEditGrid;
    EXPECT_EQ(Shown.size(), C.Messages);
    EXPECT_EQ(Viewer->dbmSummary->Font()->Size(), C.Size);
    EXPECT_EQ(Viewer->dbmSummary->Font()->Name(), C.FontName);
    EXPECT_EQ(Viewer->dbmSummary->Font()->Color(), C.Color);
    EXPECT_EQ(Viewer->dbmSummary->Color(), C.Background);
  }
}

// The start-up names the missing file; the viewer, made right after, does
// not name it again.
TEST_F(DocumentViewerTest, AMissingSettingsFileIsReportedOnce) {
  launch(QByteArray());
  // Shown has gathered the notices of the whole launch, the start-up's and those of the viewer's
  // creation, so a second report from either would raise the count to 2.
  const auto Notices = std::count_if(Shown.begin(), Shown.end(), [](const String& Text) {
    return Text.contains(QStringLiteral("configuration file"), Qt::CaseInsensitive);
  });
  EXPECT_EQ(Notices, 1);
}

TEST_F(DocumentViewerTest, NavigatorFollowsTheDocumentOfEachReference) {
  launch();
  // The first three references get no document, a path and no document, so each step of the
  // navigator has to change the button's state.
  list()->First();
  list()->Edit();
  list()->FieldByName(QStringLiteral("file_doc"))->SetAsString(String());
  list()->Post();
  list()->Next();
  list()->Edit();
  list()->FieldByName(QStringLiteral("file_doc"))->SetAsString(QStringLiteral("/docs/a.pdf"));
  list()->Post();
  list()->Next();
  list()->Edit();
  list()->FieldByName(QStringLiteral("file_doc"))->SetAsString(String());
  list()->Post();
  // The viewer opens on the list's current row, so the list goes back to the first before F3.
  list()->First();
  read([this] {
    TDBNavigator* Nav = fmEditGrid->DBNavigator2;
    const auto click = [Nav](TNavigateBtn Button) {
      const TRect R = Nav->ButtonRect(Button);
      test::Click(Nav, Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    };
    EXPECT_FALSE(fmEditGrid->tbtnSeeFile->Enabled());
    click(nbNext);
    EXPECT_TRUE(fmEditGrid->tbtnSeeFile->Enabled());
    click(nbNext);
    EXPECT_FALSE(fmEditGrid->tbtnSeeFile->Enabled());
    // RecNo counts from 1, so two steps from the first row give 3. It is read from the main
    // window's list, which shows that the navigator moves that list itself.
    EXPECT_EQ(list()->RecNo(), 3);
  });
}

TEST_F(DocumentViewerTest, BackgroundAndFontDialogsChangeTheAbstractAndExitKeepsTheLook) {
  launch();
  read([] {
    // The steps are used up in the order they are queued, so the colour dialog must come before
    // the font dialog, just as the buttons are pressed below.
    test::ModalScript Dialogs;
    Dialogs.Then([](TModalRequest& Request) {
      auto* Dialog = dynamic_cast<TColorDialog*>(Request.Dialog);
      ASSERT_NE(Dialog, nullptr);
      Dialog->Color = clYellow;
      Request.Result = mrOk;
    });
    Dialogs.Then([](TModalRequest& Request) {
      auto* Dialog = dynamic_cast<TFontDialog*>(Request.Dialog);
      ASSERT_NE(Dialog, nullptr);
      Dialog->Font()->SetName(QStringLiteral("Times New Roman"));
      Dialog->Font()->SetSize(16);
      Dialog->Font()->SetColor(clNavy);
      Request.Result = mrOk;
    });
    press(fmEditGrid->tbtnColorBcgr);
    press(fmEditGrid->tbtnFont);
    EXPECT_EQ(Dialogs.Remaining(), 0);
  });
  // Read after the viewer was left with "Exit" and without saving the settings: the chosen look
  // stays in the form's own fields.
  EXPECT_EQ(fmEditGrid->AbstractColor, clYellow);
  EXPECT_EQ(fmEditGrid->AbstractFontName, "Times New Roman");
  EXPECT_EQ(fmEditGrid->AbstractFontSize, 16);
  EXPECT_EQ(fmEditGrid->AbstractFontColor, clNavy);
}

}  // namespace
