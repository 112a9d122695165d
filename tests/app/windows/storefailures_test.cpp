// Each of the catalog's stores on a disk that fails: for every write a store
// makes, a run in which that write and every one after it fail, then the disk
// heals and the user stores again, as they would.  Whatever write failed, the
// file holds what the user gave whole or nothing of it (never a row with less
// in it), the user still sees their values (the window stays open with them,
// or the list shows them) and the next store writes them whole; a box about
// the failure names the catalog file and the reason.
#include "app/bookmarks.h"
#include "app/buffer.h"
#include "app/editcat.h"
#include "app/journal.h"
#include "app/refeditor.h"
#include "app/seekallform.h"
#include "app/showfind.h"
#include "platform/os/filesys.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/dbctrls/dbgrid.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/storefixture.h"

#include <functional>
#include <map>

using namespace mwtest;

namespace {

class StoreFailuresTest : public StoreFixture {};

// ---------------------------------------------------------------------------
// the reference editor

// Ins, a citation typed, Exit: a new row that holds the citation whole, now
// or at the main window's close, or no new row at all; after a store that
// worked the list is read again with the new reference current.
TEST_F(StoreFailuresTest, AddedReferenceIsStoredWholeOrNotAtAll) {
  const String Typed = QStringLiteral("Zeta G. Commit full test. J Test. 2025;5:9-10.");
  const char* const Whole =
      "SELECT sbgr4_nmb, author, data_make, file_type, data_input FROM bibliona WHERE source LIKE '%Commit full test%'";
  const char* const Blank = "SELECT count(*) FROM bibliona WHERE ifnull(source, '') = ''";
  const std::vector<String> Stored = Lines({"627|Zeta|2025|sum|2026-12-12"});
  overEveryWrite([&](int N) {
    launch();
    Integer Before = 0;
    {
      TRawConnection Raw(path("bibliona.sqlite"));
      Before = count(Raw, "SELECT count(*) FROM bibliona");
      ASSERT_EQ(count(Raw, Blank), 0);
    }
    int Showings = 0;
    Steps[QStringLiteral("TfmShow")] = retypeThenStore(N, Showings, {{fmShow->dbmSource, Typed}}, fmShow->tbtnExit);
    pressKey(gdi::VK_INSERT);
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    // The editor is gone: the list shows the reference, current, and after
    // a store that worked it is read again in its default order.
    EXPECT_TRUE(value(list(), "source").contains(QStringLiteral("Commit full test")))
        << value(list(), "source").toStdString();
    if (!Reached) {
      EXPECT_EQ(list()->SQL()->Text().trimmed(), DefaultCatalogSQL);
    }
    {
      TRawConnection Raw(path("bibliona.sqlite"));
      expectIntact(Raw);
      EXPECT_EQ(count(Raw, Blank), 0) << "a row without the typing";
      const std::vector<String> Now = Raw.Rows(Whole);
      EXPECT_TRUE(Now.empty() || Now == Stored) << Now.size();
      EXPECT_EQ(count(Raw, "SELECT count(*) FROM bibliona"), Before + Integer(Now.size()));
      if (!Reached) {
        EXPECT_EQ(Now, Stored);
      }
    }
    ASSERT_TRUE(closeWindow());
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    EXPECT_EQ(Raw.Rows(Whole), Stored);
    EXPECT_EQ(count(Raw, Blank), 0);
    EXPECT_EQ(count(Raw, "SELECT count(*) FROM bibliona"), Before + 1);
  });
}

// F4 on a reference, its citation and abstract retyped, Exit: the file holds
// both old or both new, and the F4 store of another reference writes the new
// ones when this one did not.
TEST_F(StoreFailuresTest, EditedReferenceIsStoredWholeOrNotAtAll) {
  const String Citation = QStringLiteral("Edited citation of a store that fails.");
  const String Abstract = QStringLiteral("Edited abstract of a store that fails.");
  overEveryWrite([&](int N) {
    launch();
    list()->Next();
    const Integer Number = key(list(), "number");
    const String Row = QStringLiteral("SELECT source, summary FROM bibliona WHERE number = %1").arg(Number);
    const String Old = TRawConnection(path("bibliona.sqlite")).Rows(Row.toUtf8().constData()).at(0);
    const String New = Citation + u'|' + Abstract;
    int Showings = 0;
    Steps[QStringLiteral("TfmShow")] = retypeThenStore(
        N, Showings, {{fmShow->dbmSource, Citation}, {fmShow->dbmSummary, Abstract}}, fmShow->tbtnExit);
    pressKey(gdi::VK_F4);
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    ASSERT_TRUE(list()->Locate(QStringLiteral("number"), Number, {}));
    EXPECT_EQ(value(list(), "source") + u'|' + value(list(), "summary"), New) << "the list shows the edit";
    expectOldOrNew(Row, {Old}, {New});
    // The next store: F4 on the first reference, Exit.
    list()->First();
    ASSERT_NE(key(list(), "number"), Number);
    Shown.clear();
    Steps[QStringLiteral("TfmShow")] = [](TCustomForm*) { press(fmShow->tbtnExit); };
    pressKey(gdi::VK_F4);
    EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    EXPECT_EQ(one(Raw, Row), New);
  });
}

// An NBIB file imported into the current reference, Exit: the file holds
// the import whole or the reference as it was, the imported file is kept
// until the catalog holds what it brought, and the main window's close
// writes the import.
TEST_F(StoreFailuresTest, ImportedReferenceIsStoredWholeOrNotAtAll) {
  const String Imported =
      QStringLiteral("Shruthi|2016|10.4103/2277-9175.180636|some things will be described Copyright 2015 "
                     "Tschechlov Press.");
  overEveryWrite([&](int N) {
    launch();
    const Integer Number = key(list(), "number");
    const String Row =
        QStringLiteral("SELECT author, data_make, doi, summary FROM bibliona WHERE number = %1").arg(Number);
    // The import keeps an abstract already there; stored through the
    // program's own connection, as a second one cannot write while it reads.
    list()->Edit();
    list()->FieldByName(QStringLiteral("summary"))->SetAsString(String());
    list()->Post();
    TdmCatalog::ApplyAndClear(list());
    dmCatalog->MakeStoredDurable();
    const String Old = TRawConnection(path("bibliona.sqlite")).Rows(Row.toUtf8().constData()).at(0);
    ChosenFile = Folder.filePath(QStringLiteral("medline_single_name_author.nbib"));
    WriteFileBytes(ChosenFile,
                   FileBytes(SourcePath(QStringLiteral("tests/app/data/medline_single_name_author.nbib"))));
    int Showings = 0;
    Steps[QStringLiteral("TfmShow")] = typeThenStore(
        N, Showings,
        [&](TCustomForm*) {
          press(fmShow->tbtnImportRis);
          ASSERT_TRUE(fmShow->dbmSource->Text().startsWith(QStringLiteral("Shruthi BS")));
        },
        [&](TCustomForm*) {
          EXPECT_TRUE(fmShow->dbmSource->Text().startsWith(QStringLiteral("Shruthi BS")));
        },
        [](TCustomForm*) -> TControl* { return fmShow->tbtnExit; });
    pressKey(gdi::VK_F4);
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    ASSERT_TRUE(list()->Locate(QStringLiteral("number"), Number, {}));
    EXPECT_EQ(value(list(), "author"), QStringLiteral("Shruthi")) << "the list shows the import";
    if (expectOldOrNew(Row, {Old}, {Imported}) != std::vector<String>{Imported}) {
      EXPECT_TRUE(FileExists(ChosenFile)) << "deleted while the catalog lacks its record";
    }
    expectNewAfterTheClose(Row, {Imported});
  });
}

// Ins, an NBIB file imported into the new reference, Exit: the imported file
// stays until the catalog holds the reference, whichever write failed; a
// failed store keeps the editor open with the import, and its next Exit
// stores it and then deletes the file.
TEST_F(StoreFailuresTest, AnAddsImportedFileGoesOnlyOnceTheCatalogHoldsIt) {
  const char* const Added = "SELECT count(*) FROM bibliona WHERE author = 'Shruthi' AND doi LIKE '10.4103/%'";
  overEveryWrite([&](int N) {
    launch();
    ChosenFile = Folder.filePath(QStringLiteral("medline_single_name_author.nbib"));
    WriteFileBytes(ChosenFile,
                   FileBytes(SourcePath(QStringLiteral("tests/app/data/medline_single_name_author.nbib"))));
    int Showings = 0;
    Steps[QStringLiteral("TfmShow")] = typeThenStore(
        N, Showings, [](TCustomForm*) { press(fmShow->tbtnImportRis); },
        [&](TCustomForm*) {
          EXPECT_TRUE(fmShow->dbmSource->Text().startsWith(QStringLiteral("Shruthi BS")));
          EXPECT_EQ(durableRows(Added), Lines({"0"}));
          EXPECT_TRUE(FileExists(ChosenFile)) << "deleted while the catalog lacks its reference";
        },
        [](TCustomForm*) -> TControl* { return fmShow->tbtnExit; });
    pressKey(gdi::VK_INSERT);
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    EXPECT_EQ(count(Raw, Added), 1) << "stored by the editor's last Exit";
    EXPECT_FALSE(FileExists(ChosenFile)) << "kept after the catalog held its reference";
  });
}

// ---------------------------------------------------------------------------
// the search window's viewer

// A found reference edited in the viewer, Exit: the edit is in the file as
// the viewer goes, while the search window stays open; a failed store keeps
// the viewer open with the edit for a second Exit.
TEST_F(StoreFailuresTest, ViewerEditIsInTheFileWhenTheViewerCloses) {
  const String Author = QStringLiteral("Smith J, O'Neil K");
  const String Citation = QStringLiteral("Edited in the viewer of found references.");
  const String Row = QStringLiteral("SELECT author, source FROM bibliona WHERE number = %1").arg(Smith2013);
  const String New = Author + u'|' + Citation;
  overEveryWrite([&](int N) {
    launch();
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    const String Old = TRawConnection(path("bibliona.sqlite")).Rows(Row.toUtf8().constData()).at(0);
    // The search shown (not modally, so the test drives it) on J. Smith's
    // reference of 2013.
    fmSeekAll->Show();
    test::Activate(fmSeekAll);
    fmSeekAll->seYear11->SetValue(2013);
    fmSeekAll->seYear21->SetValue(2013);
    fmSeekAll->edAuthor1->SetText(QStringLiteral("Smith"));
    fmSeekAll->edTitle->SetText(String());
    fmSeekAll->edTitle->SetFocus();
    test::Key(gdi::VK_RETURN);
    ASSERT_EQ(key(dmCatalog->fdqSeek, "number"), Smith2013);
    int Showings = 0;
    Steps[QStringLiteral("TfmShowFind")] = retypeThenStore(
        N, Showings, {{fmShowFind->DBEdit1, Author}, {fmShowFind->dbmSource, Citation}}, fmShowFind->tbtnExit);
    press(fmSeekAll->tbtnShowRec);
    heal();
    EXPECT_TRUE(fmSeekAll->Visible());
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels(2);  // the search window's own
    {
      TRawConnection Raw(path("bibliona.sqlite"));
      expectIntact(Raw);
      EXPECT_EQ(one(Raw, Row), New) << "in the file once the viewer is gone (was " << Old.toStdString() << ")";
    }
    Shown.clear();
    fmSeekAll->Close();
    EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    EXPECT_EQ(one(Raw, Row), New);
  });
}

// ---------------------------------------------------------------------------
// the modal data windows

// An author typed into the buffer window's grid, Exit: the buffer row holds
// it or its old author in the file, the buffer still shows it, and the
// main window's close writes it.
TEST_F(StoreFailuresTest, BufferWindowsTypingIsStoredWholeOrNotAtAll) {
  const String Typed = QStringLiteral("Zed Buffer");
  const char* const Authors = "SELECT ifnull(author, 'NULL') FROM cat_arc ORDER BY rowid";
  overEveryWrite([&](int N) {
    launch();
    const std::vector<String> Old = TRawConnection(path("bibliona.sqlite")).Rows(Authors);
    ASSERT_EQ(Old.size(), 1u) << "the sample's buffer holds one row";
    int Showings = 0;
    Steps[QStringLiteral("TfmBuffer")] = typeThenStore(
        N, Showings,
        [&](TCustomForm* Form) {
          auto* Window = static_cast<TfmBuffer*>(Form);
          test::Activate(Window);
          Window->DBGrid1->SetFocus();
          dmCatalog->fdqSelected->First();
          Window->DBGrid1->SetSelectedIndex(0);
          test::Type(Typed);
          test::Key(gdi::VK_TAB);
          ASSERT_EQ(value(dmCatalog->fdqSelected, "author"), Typed);
        },
        [&](TCustomForm*) {
          EXPECT_EQ(value(dmCatalog->fdqSelected, "author"), Typed);
        },
        [](TCustomForm* Form) -> TControl* { return static_cast<TfmBuffer*>(Form)->ToolButton2; });
    press(fmMain->tbtnSample);
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    dmCatalog->fdqSelected->First();
    EXPECT_EQ(value(dmCatalog->fdqSelected, "author"), Typed) << "the buffer shows the typing";
    expectOldOrNew(String::fromUtf8(Authors), Old, {Typed});
    expectNewAfterTheClose(String::fromUtf8(Authors), {Typed});
  });
}

// A journal's abbreviation typed in the journals window, Exit: a failed
// store keeps the window open with it, and the second Exit stores it.
TEST_F(StoreFailuresTest, SideTableTypingIsStoredByTheNextExit) {
  const String Typed = QStringLiteral("Zeta J Tests");
  overEveryWrite([&](int N) {
    launch();
    String FullName;
    int Showings = 0;
    Steps[QStringLiteral("TfmJournal")] = typeThenStore(
        N, Showings,
        [&](TCustomForm* Form) {
          auto* Window = static_cast<TfmJournal*>(Form);
          TFDQuery* Journals = dmCatalog->fdqJournal;
          test::Activate(Window);
          Window->DBGridEh1->SetFocus();
          Journals->First();
          Window->DBGridEh1->SetSelectedIndex(1);
          FullName = value(Journals, "full_name");
          test::Key(gdi::VK_F2);
          test::Key('A', {ssCtrl});
          test::Type(Typed);
          test::Key(gdi::VK_DOWN);
          Journals->First();
          ASSERT_EQ(value(Journals, "short_name"), Typed);
        },
        [&](TCustomForm*) {
          TFDQuery* Journals = dmCatalog->fdqJournal;
          EXPECT_TRUE(Journals->Locate(QStringLiteral("full_name"), FullName, {}));
          EXPECT_EQ(value(Journals, "short_name"), Typed) << "the window shows the typing";
        },
        [](TCustomForm* Form) -> TControl* { return static_cast<TfmJournal*>(Form)->tbtnExit; });
    ASSERT_TRUE(fmMain->miJournals->Enabled());
    fmMain->miJournals->Click();
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    if (Reached) {
      EXPECT_EQ(Showings, 2) << "the window stayed open after the failed store";
    }
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    EXPECT_EQ(Raw.Rows(QStringLiteral("SELECT short_name FROM journal WHERE full_name = '%1'").arg(FullName).toUtf8()),
              std::vector<String>{Typed});
    EXPECT_EQ(
        count(Raw, "SELECT count(*) FROM journal WHERE ifnull(short_name, '') = '' AND ifnull(full_name, '') = ''"), 0);
  });
}

// A section renamed in the classification editor, Exit: the file holds the
// new name or the old, the main window shows the new one, and its close
// writes it.
TEST_F(StoreFailuresTest, RenamedSectionIsStoredWholeOrNotAtAll) {
  const String Typed = QStringLiteral("Zeta section");
  overEveryWrite([&](int N) {
    launch();
    TFDQuery* Sections = dmCatalog->fdqDisPropety;
    Sections->First();
    const String Key = value(Sections, "sbgr3_nmb");
    const String Row = QStringLiteral("SELECT sbgr3_name FROM sbgr3_nm WHERE sbgr3_nmb = %1").arg(Key);
    const String Old = TRawConnection(path("bibliona.sqlite")).Rows(Row.toUtf8().constData()).at(0);
    int Showings = 0;
    Steps[QStringLiteral("TfmEditCat")] = typeThenStore(
        N, Showings,
        [&](TCustomForm* Form) {
          auto* Window = static_cast<TfmEditCat*>(Form);
          test::Activate(Window);
          Window->dbgrDisPropety->SetFocus();
          Window->dbgrDisPropety->SetSelectedIndex(0);
          test::Key(gdi::VK_F2);
          test::Type(Typed);
          test::Key(gdi::VK_DOWN);
        },
        [&](TCustomForm*) {
          EXPECT_TRUE(Sections->Locate(QStringLiteral("sbgr3_nmb"), Key.toInt(), {}));
          EXPECT_EQ(value(Sections, "sbgr3_name"), Typed) << "the window shows the name";
        },
        [](TCustomForm* Form) -> TControl* { return static_cast<TfmEditCat*>(Form)->tbtnExit; });
    test::Activate(fmMain);
    fmMain->dbgrCatalog1->SetFocus();
    test::Key(gdi::VK_F2);
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    ASSERT_TRUE(Sections->Locate(QStringLiteral("sbgr3_nmb"), Key.toInt(), {}));
    EXPECT_EQ(value(Sections, "sbgr3_name"), Typed) << "the main window shows the name";
    expectOldOrNew(Row, {Old}, {Typed});
    expectNewAfterTheClose(Row, {Typed});
  });
}

// ---------------------------------------------------------------------------
// the main window's commands

// Copy and the copies to the sample: the new rows all in the file, filled,
// or none; what the list or the buffer still shows after a failure is what
// the main window's close writes.
TEST_F(StoreFailuresTest, CopiesAreStoredWholeOrNotAtAll) {
  const struct {
    const char* Name;
    TToolButton* TfmMain::*Button;
    const char* Table;
    const char* Subgroup;          // what a copy's sbgr4_nmb holds
    TFDQuery* TdmCatalog::*Shows;  // where the user sees the copies
    bool All;                      // every reference of the list, else the current one
  } Cases[] = {
      {"Copy", &TfmMain::tbtnCopy, "bibliona", "sbgr4_nmb", &TdmCatalog::fdqCatalog, false},
      {"Copy to sample", &TfmMain::tbtnSelectOne, "cat_arc", "874", &TdmCatalog::fdqSelected, false},
      {"Copy all to sample", &TfmMain::tbtnSelectAll, "cat_arc", "874", &TdmCatalog::fdqSelected, true},
  };
  const String Columns = QStringLiteral("source, summary, author, data_make, journal, file_doc, file_type");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Table = QString::fromLatin1(C.Table);
    const QByteArray Count = QStringLiteral("SELECT count(*) FROM %1").arg(Table).toUtf8();
    const QByteArray Blank =
        QStringLiteral("SELECT count(*) FROM %1 WHERE ifnull(source, '') = ''").arg(Table).toUtf8();
    overEveryWrite([&](int N) {
      launch();
      list()->Next();
      const Integer Number = key(list(), "number");
      std::vector<String> Expected;
      Integer Before = 0;
      QByteArray After;  // the rows the command added, as the file holds them
      {
        TRawConnection Raw(path("bibliona.sqlite"));
        Before = count(Raw, Count.constData());
        ASSERT_EQ(count(Raw, Blank.constData()), 0);
        const String Last = one(Raw, QStringLiteral("SELECT ifnull(max(rowid), 0) FROM %1").arg(Table));
        After = QStringLiteral("SELECT sbgr4_nmb, %1 FROM %2 WHERE rowid > %3 ORDER BY source")
                    .arg(Columns, Table, Last)
                    .toUtf8();
        const String Which = C.All ? QStringLiteral("sbgr4_nmb = 627") : QStringLiteral("number = %1").arg(Number);
        Expected = Raw.Rows(QStringLiteral("SELECT %1, %2 FROM bibliona WHERE %3 ORDER BY source")
                                .arg(QLatin1String(C.Subgroup), Columns, Which)
                                .toUtf8()
                                .constData());
      }
      TFDQuery* Shows = dmCatalog->*C.Shows;
      const Integer ShownBefore = Shows->RecordCount();
      failFrom(N);
      press(fmMain->*C.Button);
      heal();
      expectToldWhenReached();
      expectBoxesNameTheFileAndTheReason();
      expectLevels();
      const bool StillShown = Shows->RecordCount() > ShownBefore;
      if (!Reached) {
        EXPECT_TRUE(StillShown);
      }
      {
        TRawConnection Raw(path("bibliona.sqlite"));
        expectIntact(Raw);
        EXPECT_EQ(count(Raw, Blank.constData()), 0) << "a row without its values";
        const std::vector<String> Now = Raw.Rows(After.constData());
        EXPECT_TRUE(Now.empty() || Now == Expected) << Now.size() << " of " << Expected.size();
        if (!Reached) {
          EXPECT_EQ(Now, Expected);
        }
        EXPECT_EQ(count(Raw, Count.constData()), Before + Integer(Now.size()));
      }
      ASSERT_TRUE(closeWindow());
      TRawConnection Raw(path("bibliona.sqlite"));
      expectIntact(Raw);
      EXPECT_EQ(count(Raw, Blank.constData()), 0);
      EXPECT_EQ(Raw.Rows(After.constData()), StillShown ? Expected : std::vector<String>{})
          << (StillShown ? "shown after the failure, so stored by the close" : "gone after the failure");
    });
    if (HasFatalFailure()) return;
  }
}

// "Move to bookmark" on a reference in the wastebasket: the move is stored
// at once, or the reference stays where the list shows it.
TEST_F(StoreFailuresTest, MoveToABookmarkIsStoredOrTheReferenceStaysWhereShown) {
  overEveryWrite([&](int N) {
    launch();
    fmBookMark = CreateForm<TfmBookMark>(Application);
    fmBookMark->Show();
    press(fmBookMark->tbtnAdd);
    ASSERT_EQ(fmBookMark->BkArray[1].sbgr4_nmb, 627);
    ASSERT_TRUE(dmCatalog->PositionLevels(Wastebasket874)[4]);
    const Integer Moved = key(list(), "number");
    const QByteArray Subgroup = QStringLiteral("SELECT sbgr4_nmb FROM bibliona WHERE number = %1").arg(Moved).toUtf8();
    fmBookMark->ListBox1->SetItemIndex(0);
    failFrom(N);
    press(fmBookMark->tbtnSendToCat);
    heal();
    expectToldWhenReached();
    expectBoxesNameTheFileAndTheReason();
    expectLevels();
    // Moved, the reference leaves the wastebasket's list.
    const std::vector<String> Listed = column("number");
    const bool ShownMoved = std::find(Listed.begin(), Listed.end(), QString::number(Moved)) == Listed.end();
    if (!Reached) {
      EXPECT_TRUE(ShownMoved);
    }
    {
      TRawConnection Raw(path("bibliona.sqlite"));
      expectIntact(Raw);
      const String Now = Raw.Rows(Subgroup.constData()).at(0);
      EXPECT_TRUE(Now == QStringLiteral("874") || Now == QStringLiteral("627")) << Now.toStdString();
      if (!Reached) {
        EXPECT_EQ(Now, QStringLiteral("627"));
      }
    }
    ASSERT_TRUE(closeWindow());
    TRawConnection Raw(path("bibliona.sqlite"));
    expectIntact(Raw);
    EXPECT_EQ(Raw.Rows(Subgroup.constData()), Lines({ShownMoved ? "627" : "874"}));
  });
}

}  // namespace
