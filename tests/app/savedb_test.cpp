// The database backup on a real catalog file: the copy, the zip archive read
// back, a real external archiver, and the settings file it records into.
#include "app/savedb.h"

#include "app/settings.h"
#include "platform/os/drivemap.h"
#include "platform/os/process.h"
#include "platform/os/program.h"
#include "platform/os/zipfile.h"
#include "platform/rtl/streams.h"
#include "tests/app/datamodulefixture.h"
#include "tests/support/programenvironment.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace dmtest;

namespace {

// Finds the reference by number and posts its new subgroup into the query's cache, so the change
// reaches the database only when the cache is applied. ASSERT_TRUE leaves only this helper: if the
// number is missing, nothing is edited and the calling test still goes on.
void moveReference(TdmCatalog* Dm, Integer Number, Integer Subgroup) {
  ASSERT_TRUE(Dm->fdqCatalog->Locate(QStringLiteral("number"), Number, {}));
  Dm->fdqCatalog->Edit();
  Dm->fdqCatalog->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(Subgroup);
  Dm->fdqCatalog->Post();
}

// Edits the row the query stands on, with no search of its own, so the caller must have positioned
// Level first; in these tests PositionLevels in SetUp does that.
void rename(TFDQuery* Level, const char* Field, const char* Name) {
  Level->Edit();
  Level->FieldByName(QString::fromUtf8(Field))->SetAsString(QString::fromUtf8(Name));
  Level->Post();
}

TEST(SaveDBTextsTest, CommandLinesProgramsAndTheDueTest) {
  EXPECT_EQ(Flarcdate(EncodeDate(2024, 5, 19)), "qv2024-05-19");
  // The blanks round the name are given on purpose: the full command below must hold
  // "c:\arc\qv2024-05-19" without them, each path in its own quotes, the archive before the copy.
  const String Arc = BuildArc(QStringLiteral("c:\\arc\\"), QStringLiteral(" qv2024-05-19 "));
  EXPECT_EQ(BuildFullArc(QStringLiteral("c:\\tools\\arc\\arc.exe a -ep"), Arc),
            "c:\\tools\\arc\\arc.exe a -ep \"c:\\arc\\qv2024-05-19\" \"c:\\arc\\bibliona.sqlite\"");

  // Each pair is a command line and the program taken from it. An unquoted program ends at the
  // first blank, a quoted one keeps its inner blank and loses the quotes, and a blank line gives
  // an empty name.
  const char* Programs[][2] = {
      {"c:\\tools\\arc\\arc.exe a -ep", "c:\\tools\\arc\\arc.exe"},
      {"zip -j -q", "zip"},
      {"\"/opt/my tools/7z\" a -tzip", "/opt/my tools/7z"},
      {"  ", ""},
  };
  for (const auto& P : Programs) {
    SCOPED_TRACE(P[0]);
    EXPECT_EQ(ArchiverProgram(QString::fromUtf8(P[0])), QString::fromUtf8(P[1]));
  }

  // SaveDay 0: no backup has been made.
  const auto settings = [](int SaveDay, Integer Interval) {
    TSettings S;
    S.SaveInterval = Interval;
    if (SaveDay > 0) {
      // The day is padded to two digits, so SaveDay 5 gives "2024-05-05".
      S.SaveDateStr = QStringLiteral("2024-05-%1").arg(SaveDay, 2, 10, QChar(u'0'));
      S.SetSaveDate(EncodeDate(2024, 5, 19), QString());
    }
    return S;
  };
  // Today is 19 May throughout. A backup is due once the days passed reach the interval: from the
  // 5th it is 14 days, due at 14; from the 6th it is 13, not due. Interval 0 is due even on the
  // day of the last backup, and with no backup made even 365 is due.
  struct Due {
    int SaveDay;
    Integer Interval;
    bool Expected;
  } Dues[] = {{5, 14, true}, {6, 14, false}, {19, 0, true}, {19, 1, false}, {18, 1, true}, {0, 365, true}};
  for (const Due& D : Dues) {
    SCOPED_TRACE(testing::Message() << "05-" << D.SaveDay << ", interval " << D.Interval);
    EXPECT_EQ(BackupDue(EncodeDate(2024, 5, 19), settings(D.SaveDay, D.Interval)), D.Expected);
  }

  // The cases cover each change of wording: "today" for 0 days, the singular for 1, and the plural
  // for 18 (1 to 19 May). The interval likewise reads "at every close" for 0, "every day" for 1
  // and a number of days above that.
  struct Reason {
    int SaveDay;
    Integer Interval;
    const char* Expected;
  } Reasons[] = {
      {19, 0, "The last archive was made on 2024-05-19 (today), and a backup is offered at every close."},
      {18, 1, "The last archive was made on 2024-05-18 (1 day ago), and a backup is offered every day."},
      {1, 14, "The last archive was made on 2024-05-01 (18 days ago), and a backup is offered every 14 days."},
      {0, 255, "No backup has been made yet, and a backup is offered every 255 days."},
  };
  for (const Reason& R : Reasons) {
    SCOPED_TRACE(R.Expected);
    EXPECT_EQ(BackupReason(EncodeDate(2024, 5, 19), settings(R.SaveDay, R.Interval)), QString::fromUtf8(R.Expected));
  }
}

// The module on the fixture's catalog, which lies in the program folder; the
// archive folder is "arc" beside it; today is 2024-05-19.
class SaveDBTest : public DataModuleTest {
protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // The date is fixed before anything runs, because the archive name and the recorded save date
    // are both compared with 2024-05-19.
    Today.SetNow(EncodeDate(2024, 5, 19));
    ASSERT_TRUE(Open());
    Dm->StartProgramTransaction();
    // Puts the level queries on known rows, which rename() later edits in place.
    Dm->PositionLevels({1, 101, 1011, 10111, 627});
  }

  // The interval of 7 is the value recorded() looks for, so the two must change together. The two
  // empty strings are the archiver and its full command, which external() fills in.
  TBackupOrder order(TArchiveKind Kind) const { return {Kind, Arc, String(), String(), /*Interval=*/7}; }
  TBackupOrder external(const String& Archiver, const String& FullArc) const {
    TBackupOrder Order = order(akExternal);
    Order.Archiver = Archiver;
    Order.FullArc = FullArc;
    return Order;
  }

  // The tests take an empty text to mean that no backup has been recorded.
  String settingsText() const { return QString::fromUtf8(FileBytes(Dir.filePath(QStringLiteral("bibliona.ini")))); }
  // True only if the settings file and the Settings object in memory both hold the new date and
  // interval; a backup that updated just one of them fails here.
  bool recorded() const {
    return settingsText().contains(QLatin1String("LastSaveDate=2024-05-19")) &&
           settingsText().contains(QLatin1String("Interval=7")) && Settings.SaveDateStr == "2024-05-19" &&
           Settings.SaveInterval == 7 && Settings.SaveDate == EncodeDate(2024, 5, 19);
  }

  // Rows of Sql in the archive's "bibliona.sqlite", read back through a file.
  std::vector<String> archivedRows(const String& Archive, const char* Sql) {
    TZipFile Zip;
    Zip.Open(Archive, zmRead);
    EXPECT_EQ(Zip.FileCount(), 1);
    TStream* Entry = nullptr;
    TZipHeader Header;
    Zip.Read(BackupCopyName, Entry, Header);
    // The stream Read hands back is deleted here on every way out, while the raw pointer stays in
    // use for the next lines.
    const std::unique_ptr<TStream> Owned(Entry);
    const String Extracted = Dir.filePath(QStringLiteral("extracted.sqlite"));
    // The cast relies on Read handing out a memory stream. SQLite opens a database by its path, so
    // the entry must become a file before it can be queried.
    static_cast<TMemoryStream*>(Entry)->SaveToFile(Extracted);
    // The connection is a temporary that ends with this statement, so it is gone before the
    // extracted file is removed.
    const std::vector<String> Rows = TRawConnection(Extracted).Rows(Sql);
    QFile::remove(Extracted);
    return Rows;
  }

  // Members are initialized in the order they are declared: Archive is built from Arc, so it must
  // stay below it. Its name also repeats the date set in SetUp.
  TProgramPathScope Program{Dir.filePath(QStringLiteral("bibliona"))};
  String Arc = Dir.filePath(QStringLiteral("arc")) + u'/';
  String Archive = Arc + QStringLiteral("qv2024-05-19.zip");
  TSettings Settings;
};

TEST_F(SaveDBTest, TheInternalZipHoldsTheStoredWorkAndReplacesTheDaysArchive) {
  moveReference(Dm, 12, 628);  // posted, not stored yet
  std::vector<std::tuple<TBackupStage, Int64, Int64>> Steps;
  // The callback only collects the progress reports; their order is judged further down, once the
  // backup has ended.
  EXPECT_TRUE(SaveDB1(Dm, Settings, order(akInternal), [&Steps](TBackupStage Stage, Int64 Done, Int64 Total) {
    Steps.emplace_back(Stage, Done, Total);
  }));

  EXPECT_EQ(FilesIn(Arc), QStringList{"qv2024-05-19.zip"}) << "no copy is left";
  EXPECT_EQ(archivedRows(Archive, Reference12Subgroup), Lines({"628"}));
  EXPECT_EQ(archivedRows(Archive, "PRAGMA quick_check"), Lines({"ok"}));
  // A second opinion from an independent program, where one is installed: unzip -t tests the
  // archive and ends with 0 if it is sound.
  if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
    EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), Archive}), 0);
  }
  EXPECT_TRUE(recorded()) << settingsText().toStdString();
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"628"})) << "stored and made durable first";
  // The work is durable and yet a level is open, so the program transaction has been started again
  // after its commit.
  EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 1);

  // copy, pack and check in that order, each to its end
  std::vector<TBackupStage> Stages;
  // Runs of the same stage are folded into one entry, so Copy, Copy, Pack, Check becomes three.
  // Going back to an earlier stage would add a fourth entry and fail the comparison.
  for (const auto& [Stage, Done, Total] : Steps) {
    if (Stages.empty() || Stages.back() != Stage) Stages.push_back(Stage);
    EXPECT_LE(Done, Total);
  }
  EXPECT_EQ(Stages, (std::vector<TBackupStage>{TBackupStage::Copy, TBackupStage::Pack, TBackupStage::Check}));
  EXPECT_EQ(std::get<1>(Steps.back()), std::get<2>(Steps.back()));

  // the second backup of the day replaces the archive
  moveReference(Dm, 11, 628);
  // The same day gives the same archive name, so the folder must still hold one file. Reference 12
  // was moved before the first backup and 11 just now; finding both shows that the archive was
  // written anew.
  EXPECT_TRUE(SaveDB1(Dm, Settings, order(akInternal)));
  EXPECT_EQ(FilesIn(Arc), QStringList{"qv2024-05-19.zip"});
  EXPECT_EQ(archivedRows(Archive, "SELECT number FROM bibliona WHERE sbgr4_nmb = 628 ORDER BY number"),
            Lines({"11", "12", "21"}));
}

TEST_F(SaveDBTest, WithoutArchivingTheCheckedCopyIsTheBackup) {
  EXPECT_TRUE(SaveDB1(Dm, Settings, order(akNone)));
  EXPECT_EQ(FilesIn(Arc), QStringList{"bibliona.sqlite"});
  // Without an archive the copy itself must open as a database, so it is checked in place and not
  // through archivedRows().
  TRawConnection Copy(Arc + BackupCopyName);
  EXPECT_EQ(Copy.Rows("PRAGMA quick_check"), Lines({"ok"}));
  EXPECT_EQ(Copy.Count("bibliona"), 6);
  EXPECT_TRUE(recorded());
}

TEST_F(SaveDBTest, AnExternalArchiverIsRecordedOnlyWhenItRanAndEndedWell) {
  // Drive c: is mapped into the temporary folder, so the archiver path of the first case leads to
  // a place where no such program exists.
  const TDriveMapScope Drives{{u'c', Dir.filePath(QStringLiteral("c"))}};
  struct Case {
    const char* Name;
    TBackupOrder Order;
    const char* Message;  // "" for none
    TMessageKind Kind;
    QStringList Files;
  } Cases[] = {
      {"archiver missing",
       external(QStringLiteral("c:\\tools\\arc\\arc.exe a -ep"), QStringLiteral("c:\\tools\\arc\\arc.exe a -ep x")),
       "The archiver c:\\tools\\arc\\arc.exe was not found. Specify the settings.", TMessageKind::Confirmation,
       {"bibliona.sqlite"}},
      {"exit code 3", external(QStringLiteral("sh"), QStringLiteral("sh -c \"exit 3\"")),
       "The archiver ended with exit code 3.", TMessageKind::Error, {"bibliona.sqlite"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Both cases add to the same lists, so the first message would otherwise be compared again in
    // the second case.
    Shown.clear();
    ShownKinds.clear();
    EXPECT_FALSE(SaveDB1(Dm, Settings, C.Order));
    EXPECT_EQ(Shown, Lines({C.Message}));
    EXPECT_EQ(ShownKinds, std::vector<TMessageKind>{C.Kind});
    EXPECT_EQ(FilesIn(Arc), C.Files) << "the copy stays";
    // This holds only while no backup of this test has succeeded, which is why the failing cases
    // run before the real archiver.
    EXPECT_TRUE(settingsText().isEmpty()) << "nothing recorded";
    EXPECT_FALSE(Settings.BackupMade());
  }

  // The skip stands after the failing cases, so those are tested even where zip is not installed.
  if (FindProgram(QStringLiteral("zip")).isEmpty()) GTEST_SKIP() << "zip is not installed";
  const String Zip = QStringLiteral("zip -j -q");
  Shown.clear();
  // zip adds ".zip" to a name without an extension, so "qv2024-05-19" becomes the file expected
  // below. The switch -j drops the folders, which leaves the entry under the bare name that
  // archivedRows() asks for.
  EXPECT_TRUE(SaveDB1(Dm, Settings, external(Zip, BuildFullArc(Zip, BuildArc(Arc, Flarcdate(Date()))))));
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(FilesIn(Arc), QStringList{"qv2024-05-19.zip"}) << "the copy is deleted";
  EXPECT_EQ(archivedRows(Archive, "SELECT count(*) FROM bibliona"), Lines({"6"}));
  EXPECT_TRUE(recorded());
}

// The catalog in use is the connection's file, whatever its name, and the
// copy holds its committed state: not the work of a window still open.
TEST_F(SaveDBTest, TheCopyIsTheConnectionsFileWithoutUncommittedWork) {
  const String Other = Dir.filePath(QStringLiteral("other.sqlite"));
  // Row 99 exists in this file alone, so finding it in the copy proves which catalog was copied.
  execOnFile(Other, "BEGIN;" + FileBytes(schemaPath()) + CatalogRows + "INSERT INTO gr_name VALUES (99, 'OTHER');COMMIT;");
  ASSERT_TRUE(Dm->OpenCatalog(Other));
  Dm->StartProgramTransaction();
  Dm->myFDConnection1->StartTransaction();  // a window's level, still open
  Dm->myFDConnection1->ExecSQL(QStringLiteral("UPDATE gr_name SET gr_title = 'OPEN WORK' WHERE gr_number = 1"));

  EXPECT_TRUE(SaveDB1(Dm, Settings, order(akNone)));
  TRawConnection Copy(Arc + BackupCopyName);
  // Row 1 must still show its old title, since the UPDATE above has not been committed, while 99
  // shows that the right file was read.
  EXPECT_EQ(Copy.Rows("SELECT gr_title FROM gr_name WHERE gr_number IN (1, 99) ORDER BY gr_number"),
            Lines({"CARDIOLOGY", "OTHER"}));
  EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 2) << "the window's level stays open";
  // Both levels have to be committed before another connection can see the new title. That it
  // arrives shows the backup neither lost nor undid the window's work.
  Dm->myFDConnection1->Commit();
  Dm->CommitProgramTransaction();
  EXPECT_EQ(TRawConnection(Other).Rows("SELECT gr_title FROM gr_name WHERE gr_number = 1"), Lines({"OPEN WORK"}));
}

TEST_F(SaveDBTest, ALockedCatalogRaisesAndKeepsTheDaysArchive) {
  ASSERT_TRUE(SaveDB1(Dm, Settings, order(akInternal)));
  const QByteArray Before = FileBytes(Archive);
  const String SettingsBefore = settingsText();

  // With the next day set, a backup that got too far would show up as a file with a new name or as
  // a changed save date.
  Today.SetNow(EncodeDate(2024, 5, 20));
  TRawConnection Locker(Path);
  // Locker lives to the end of the test and never commits, so the catalog stays locked for both
  // kinds.
  ASSERT_EQ(Locker.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  for (const TArchiveKind Kind : {akInternal, akNone}) {
    SCOPED_TRACE(Kind);
    EXPECT_RAISES(SaveDB1(Dm, Settings, order(Kind)), EFDDBEngineException, "database is locked");
    EXPECT_EQ(FilesIn(Arc), QStringList{"qv2024-05-19.zip"});
    EXPECT_EQ(FileBytes(Archive), Before);
    EXPECT_EQ(settingsText(), SettingsBefore);
    EXPECT_EQ(Settings.SaveDateStr, "2024-05-19");
  }
}

TEST_F(SaveDBTest, AFailingApplyStopsTheBackupAndRollsNothingBack) {
  // The trigger makes each update of sbgr3_nm fail, so of the three pending changes below only the
  // one in fdqDisPropety cannot be applied.
  Dm->myFDConnection1->ExecSQL(QStringLiteral(
      "CREATE TRIGGER no_level4_changes BEFORE UPDATE ON sbgr3_nm BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  moveReference(Dm, 12, 628);
  rename(Dm->fdqSubPropety, "sbgr4_name", "Trials, all");
  rename(Dm->fdqDisPropety, "sbgr3_name", "ACE inhibitors");

  EXPECT_RAISES(SaveDB1(Dm, Settings, order(akInternal)), EFDDBEngineException, "injected failure");
  // These two were applied before the failure, so their caches are empty; the third still holds
  // its change. Level 1 then shows that the transaction was neither committed nor rolled back.
  EXPECT_FALSE(Dm->fdqCatalog->UpdatesPending());
  EXPECT_FALSE(Dm->fdqSubPropety->UpdatesPending());
  EXPECT_TRUE(Dm->fdqDisPropety->UpdatesPending()) << "the failing query keeps its cache";
  EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 1);
  // The query runs on the module's own connection, which sees work that is applied but not yet
  // committed.
  Dm->FDQuery1->SQL()->SetText(QString::fromUtf8(Reference12Subgroup));
  Dm->FDQuery1->Open();
  EXPECT_EQ(Dm->FDQuery1->Fields()->Fields(0)->AsInteger(), 628) << "applied inside the transaction";
  // Not even the folder exists: it is made only after the pending changes have been applied.
  EXPECT_FALSE(QFileInfo::exists(Arc)) << "nothing copied";
  EXPECT_TRUE(settingsText().isEmpty());
}

// An archive folder the backup cannot use is named as the setting that
// chooses it, whatever its path holds; nothing is copied or recorded.
TEST_F(SaveDBTest, AnArchiveFolderThatCannotBeUsedIsNamedAsItsSetting) {
  // The name holds "%1" and "%2C" to catch a message filled in by several arg() calls in a row,
  // where a later call would replace marks inside the path. The expected text passes both values
  // in one call, which leaves them alone.
  const String File = Dir.filePath(QStringLiteral("notes %1 %2C %%.txt"));  // a file where the folder would begin
  WriteFileBytes(File, "x");
  const String UnderFile = File + QStringLiteral("/arc/");
  const struct {
    const char* Name;
    String Folder;
    String Said;
  } Cases[] = {
      {"no folder", String(), String(NoArchiveFolderText)},
      {"blanks", QStringLiteral("  "), String(NoArchiveFolderText)},
      {"a folder under a file", UnderFile,
       String(ArchiveFolderUnmadeText).arg(UnderFile, String::fromLocal8Bit(std::strerror(EEXIST)))},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const TArchiveKind Kind : {akInternal, akNone}) {
      TBackupOrder Order = order(Kind);
      Order.ArcCatalog = C.Folder;
      EXPECT_RAISES(SaveDB1(Dm, Settings, Order), EFCreateError, C.Said);
      EXPECT_TRUE(settingsText().isEmpty());
      EXPECT_FALSE(Settings.BackupMade());
    }
  }
}

// The root as the archive folder is a folder that exists, not one to make:
// the box that refuses the backup there names the folder and its setting,
// with the real reason, never one an earlier failure left in errno nor a
// file in the making.
TEST_F(SaveDBTest, TheRootAsArchiveFolderIsRefusedWithTheFolderAndItsSetting) {
  if (RanUnprivileged()) return;
  // A user who may write there would not be refused, and the test would leave a backup in the real
  // root.
  if (::access("/", W_OK) == 0) GTEST_SKIP() << "this user writes into the root (root)";
  for (const TArchiveKind Kind : {akInternal, akExternal, akNone}) {
    SCOPED_TRACE(Kind);
    TBackupOrder Order = order(Kind);
    Order.ArcCatalog = QStringLiteral("/");
    // A stale error is planted here. The message must give the text for EACCES, so one built from
    // a leftover errno fails.
    errno = EAGAIN;
    const String Said =
        String(ArchiveFolderUnwritableText).arg(QStringLiteral("/"), String::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_RAISES(SaveDB1(Dm, Settings, Order), EFCreateError, Said);
    EXPECT_TRUE(settingsText().isEmpty());
    EXPECT_FALSE(Settings.BackupMade());
  }
}

TEST_F(SaveDBTest, ACopyOntoTheCatalogIsRefused) {
  // The catalog lies in this folder under the name the copy would get, so a copy made here would
  // overwrite the database being saved.
  const String ProgramFolder = Dir.path() + u'/';
  for (const TArchiveKind Kind : {akNone, akExternal}) {
    SCOPED_TRACE(Kind);
    TBackupOrder Order = order(Kind);
    Order.ArcCatalog = ProgramFolder;
    try {
      SaveDB1(Dm, Settings, Order);
      // Reached only if SaveDB1 returns; without it a backup that was not refused would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_TRUE(E.Message.contains(QLatin1String("holds the catalog"))) << E.Message.toStdString();
    }
    // The six rows are still there, so the refusal came before anything was written over the
    // catalog.
    EXPECT_EQ(Durable("SELECT count(*) FROM bibliona"), Lines({"6"}));
    EXPECT_TRUE(settingsText().isEmpty());
  }
  // a zip archive beside the catalog harms nothing
  TBackupOrder Order = order(akInternal);
  Order.ArcCatalog = ProgramFolder;
  EXPECT_TRUE(SaveDB1(Dm, Settings, Order));
  EXPECT_TRUE(QFileInfo::exists(ProgramFolder + QStringLiteral("qv2024-05-19.zip")));
  EXPECT_EQ(Durable("SELECT count(*) FROM bibliona"), Lines({"6"}));
}

}  // namespace
