// The sample catalog that the build puts beside the program, read through
// SQLite's C API, and the tool that makes it.
#include "app/fcommon.h"
#include "app/settings.h"
#include "platform/os/program.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/strutils.h"
#include "tests/app/buildfolder.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <set>
#include <vector>

namespace {

using TRow = std::vector<String>;

// The test binary lies in tests/app of the build folder, so BuildFolder climbs two levels from the
// binary itself and the path does not depend on the working directory.
String catalogPath() { return BuildFolder() + QStringLiteral("/tests/sample/bibliona.sqlite"); }
String toolPath() { return BuildFolder() + QStringLiteral("/app/makecatalog"); }
String sqlPath(const char* Name) {
  return SourcePath(QStringLiteral("app/catalog/") + QString::fromUtf8(Name));
}

// A read-only connection to one catalog file.
class TCatalog {
public:
  // Opening read-only without the create flag makes a missing file an error, where SQLite would
  // otherwise start a new empty database. A failed open usually still hands back a handle, needed
  // for the error text and then to be closed. FDb is reset to null so that isOpen answers false
  // and the destructor does not close the handle again.
  explicit TCatalog(const String& FileName) {
    if (sqlite3_open_v2(FileName.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << FileName.toStdString() << ": " << sqlite3_errmsg(FDb);
      sqlite3_close(FDb);
      FDb = nullptr;
    }
  }
  // Closing a null handle does nothing in SQLite, so this also serves an object whose open failed.
  ~TCatalog() { sqlite3_close(FDb); }
  // A copy would share FDb, and both destructors would close the same connection.
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;

  bool isOpen() const { return FDb != nullptr; }

  // Runs one statement and returns its rows as text. SQLite converts numbers on the way, so an
  // integer 35 arrives as "35". A NULL comes as a null pointer and becomes an empty String, so the
  // tests that must tell NULL from the empty text do so in their SQL. A statement that cannot be
  // prepared fails the test and yields no rows.
  std::vector<TRow> rows(const char* Sql) const {
    std::vector<TRow> Result;
    sqlite3_stmt* Statement = nullptr;
    if (sqlite3_prepare_v2(FDb, Sql, -1, &Statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << Sql << ": " << sqlite3_errmsg(FDb);
      return Result;
    }
    while (sqlite3_step(Statement) == SQLITE_ROW) {
      TRow Row;
      // SQLite's text pointer stays valid no longer than the next step or finalize, so each value
      // is copied into a String while the row is current.
      for (int I = 0; I < sqlite3_column_count(Statement); ++I)
        Row.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, I))));
      Result.push_back(Row);
    }
    // sqlite3_close refuses a connection that still has unfinalized statements, so each statement
    // is finalized before its rows are returned.
    sqlite3_finalize(Statement);
    return Result;
  }

  // The first column of the first row. The result is empty when no row matches, when the value is
  // NULL and when the statement fails, so comparing it with a non-empty text also checks that the
  // row exists.
  String value(const char* Sql) const {
    const std::vector<TRow> Rows = rows(Sql);
    return Rows.empty() || Rows[0].empty() ? String() : Rows[0][0];
  }

  // An empty or non-numeric value counts as 0. An expected 0 is still not met silently by a broken
  // statement, since rows has by then recorded a failure.
  int count(const char* Sql) const { return value(Sql).toInt(); }

  // The column names of Table, in order.
  QStringList columns(const char* Table) const {
    QStringList Names;
    // In each row of table_info the second field is the column's name, and the rows come in the
    // table's column order. A table that does not exist gives no rows, hence an empty list and a
    // failed comparison.
    for (const TRow& Row : rows(QStringLiteral("PRAGMA table_info(%1)").arg(QString::fromUtf8(Table)).toUtf8()))
      Names << Row[1];
    return Names;
  }

  // The first column of every index of Table.
  std::set<String> leadingIndexColumns(const char* Table) const {
    std::set<String> Result;
    // Takes two steps: index_list gives each index's name in its second field, then index_info
    // gives that index's columns in key order with the name in the third. An index on (journal,
    // number) would therefore add "journal" alone to the set.
    for (const TRow& Index : rows(QStringLiteral("PRAGMA index_list(%1)").arg(QString::fromUtf8(Table)).toUtf8())) {
      const std::vector<TRow> Info = rows(QStringLiteral("PRAGMA index_info(%1)").arg(Index[1]).toUtf8());
      if (!Info.empty()) Result.insert(Info[0][2]);
    }
    return Result;
  }

private:
  std::vector<TRow> rows(const QByteArray& Sql) const { return rows(Sql.constData()); }

  // Null after a failed open, and otherwise owned by this object until its destructor closes it.
  sqlite3* FDb = nullptr;
};

// A fatal failure in SetUp keeps the test body from running, so a catalog that was not built gives
// one clear message in place of a string of SQL errors.
class CatalogTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(catalogPath())) << "the build makes " << catalogPath().toStdString();
  }
};

// The comparison is exact in names, letter case and order, so a column that is added, renamed or
// moved in the schema has to be changed here too. The two reference tables differ on purpose in
// this list: cat_arc has no file_doc1 or doi, and puts journal before data_make.
TEST_F(CatalogTest, HoldsEveryTableWithItsColumns) {
  TCatalog Db(catalogPath());
  ASSERT_TRUE(Db.isOpen());
  struct Case {
    const char* Table;
    QStringList Columns;
  } Cases[] = {
      {"gr_name", {"gr_number", "gr_title"}},
      {"sbgr1_nm", {"sbgr1_nmb", "gr_number", "sbgr1_name"}},
      {"sbgr2_nm", {"sbgr2_nmb", "sbgr1_nmb", "sbgr2_name"}},
      {"sbgr3_nm", {"sbgr3_nmb", "sbgr2_nmb", "sbgr3_name"}},
      {"sbgr4_nm", {"sbgr4_nmb", "sbgr3_nmb", "sbgr4_name"}},
      {"bibliona",
       {"number", "sbgr4_nmb", "source", "summary", "author", "data_make", "journal", "file_doc", "file_doc1",
        "data_input", "file_type", "doi"}},
      {"cat_arc",
       {"number", "sbgr4_nmb", "source", "summary", "author", "journal", "data_make", "file_doc", "file_type",
        "data_input"}},
      {"journal", {"short_name", "full_name"}},
      {"society", {"SHORT_NAME", "FULL_NAME_", "ADRESS", "TYPE_INF"}},
      {"refuse", {"refuse", "replace", "type"}},
      {"reference", {"refer", "comment", "electr", "system1", "type1"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Table);
    EXPECT_EQ(Db.columns(C.Table), C.Columns);
  }
}

// The group numbers and titles are compared as literals. The inner joins then climb from subgroup
// 874 one parent at a time; a missing link at any level leaves no row, and the empty result
// differs from "35". The last count is of distinct groups, so a group with several subgroups still
// adds one, and 4 means that each of the four listed has a full path.
TEST_F(CatalogTest, HoldsTheSpecialRows) {
  TCatalog Db(catalogPath());
  EXPECT_EQ(Db.value("SELECT gr_title FROM gr_name WHERE gr_number = 14"), QStringLiteral("COMORBIDITY"));
  EXPECT_EQ(Db.value("SELECT gr_title FROM gr_name WHERE gr_number = 24"), QStringLiteral("PROGNOSIS models, scales"));
  EXPECT_EQ(Db.value("SELECT gr_title FROM gr_name WHERE gr_number = 26"), QStringLiteral("PSYCHOSOMATICS"));
  EXPECT_EQ(Db.value("SELECT gr_title FROM gr_name WHERE gr_number = 35"), QStringLiteral("WASTEBASKET"));

  // Subgroup 874 lies in group 35, level by level.
  EXPECT_EQ(Db.value("SELECT g.gr_number FROM sbgr4_nm s4 "
                     "JOIN sbgr3_nm s3 ON s3.sbgr3_nmb = s4.sbgr3_nmb "
                     "JOIN sbgr2_nm s2 ON s2.sbgr2_nmb = s3.sbgr2_nmb "
                     "JOIN sbgr1_nm s1 ON s1.sbgr1_nmb = s2.sbgr1_nmb "
                     "JOIN gr_name g ON g.gr_number = s1.gr_number WHERE s4.sbgr4_nmb = 874"),
            QStringLiteral("35"));
  // SQLite ignores letter case in column names, so SBGR4_NMB finds the column declared as
  // sbgr4_nmb.
  EXPECT_GT(Db.count("Select count(*) from bibliona where SBGR4_NMB=874"), 0) << "the wastebasket button shows it full";
  // Every special group can be browsed down to a level-5 subgroup.
  EXPECT_EQ(Db.count("SELECT count(DISTINCT s1.gr_number) FROM sbgr4_nm s4 "
                     "JOIN sbgr3_nm s3 ON s3.sbgr3_nmb = s4.sbgr3_nmb "
                     "JOIN sbgr2_nm s2 ON s2.sbgr2_nmb = s3.sbgr2_nmb "
                     "JOIN sbgr1_nm s1 ON s1.sbgr1_nmb = s2.sbgr1_nmb WHERE s1.gr_number IN (14, 24, 26, 35)"),
            4);
}

TEST_F(CatalogTest, DefaultStartPositionResolvesLevelByLevel) {
  TCatalog Db(catalogPath());
  TLevelKeys Keys;
  // Fatal, because the queries below are built from Keys and mean nothing if the start position
  // could not be parsed.
  ASSERT_TRUE(ParseFirstPart(TSettings().FirstPart, Keys));
  EXPECT_EQ(Db.count(QStringLiteral("SELECT count(*) FROM gr_name WHERE gr_number = %1").arg(Keys[0]).toUtf8()), 1);
  // Levels[Level - 1] is the table and key column for Keys[Level], and Parents[Level - 1] is that
  // table's column for the level above. For Level 2 the query reads sbgr1_nmb from sbgr2_nm where
  // sbgr2_nmb is Keys[2], and expects Keys[1]. Both arrays have four entries, so a further level
  // in TLevelKeys needs a further entry in each.
  const char* Levels[][2] = {{"sbgr1_nm", "sbgr1_nmb"}, {"sbgr2_nm", "sbgr2_nmb"}, {"sbgr3_nm", "sbgr3_nmb"},
                             {"sbgr4_nm", "sbgr4_nmb"}};
  const char* Parents[] = {"gr_number", "sbgr1_nmb", "sbgr2_nmb", "sbgr3_nmb"};
  for (size_t Level = 1; Level < Keys.size(); ++Level) {
    SCOPED_TRACE(Levels[Level - 1][0]);
    // The first arg call fills %1 to %3 with names and leaves %4, which the second fills with the
    // number.
    const QByteArray Sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                               .arg(QString::fromUtf8(Parents[Level - 1]), QString::fromUtf8(Levels[Level - 1][0]),
                                    QString::fromUtf8(Levels[Level - 1][1]))
                               .arg(Keys[Level])
                               .toUtf8();
    EXPECT_EQ(Db.value(Sql), QString::number(Keys[Level - 1])) << "the key's parent is the level above";
  }
  // The subgroup is written out and not taken from Keys; the test of the shipped documents uses
  // the same 627, so the two change together.
  EXPECT_GE(Db.count("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 627"), 10);
  EXPECT_EQ(Db.value("SELECT sbgr4_nmb FROM bibliona WHERE number = 42092"), QStringLiteral("627"));
}

// Each query checks one link of the hierarchy, so a failure shows which level has a row with an
// unknown parent. The last one ties the references to the lowest level.
TEST_F(CatalogTest, ClassificationHasNoOrphans) {
  TCatalog Db(catalogPath());
  EXPECT_EQ(Db.count("SELECT count(*) FROM sbgr1_nm WHERE gr_number NOT IN (SELECT gr_number FROM gr_name)"), 0);
  EXPECT_EQ(Db.count("SELECT count(*) FROM sbgr2_nm WHERE sbgr1_nmb NOT IN (SELECT sbgr1_nmb FROM sbgr1_nm)"), 0);
  EXPECT_EQ(Db.count("SELECT count(*) FROM sbgr3_nm WHERE sbgr2_nmb NOT IN (SELECT sbgr2_nmb FROM sbgr2_nm)"), 0);
  EXPECT_EQ(Db.count("SELECT count(*) FROM sbgr4_nm WHERE sbgr3_nmb NOT IN (SELECT sbgr3_nmb FROM sbgr3_nm)"), 0);
  EXPECT_EQ(Db.count("SELECT count(*) FROM bibliona WHERE sbgr4_nmb NOT IN (SELECT sbgr4_nmb FROM sbgr4_nm)"), 0);
}

TEST_F(CatalogTest, ReferencesCoverEveryTypeSubgroupsAndYears) {
  TCatalog Db(catalogPath());
  EXPECT_GE(Db.count("SELECT count(*) FROM bibliona"), 300);
  // The codes are gathered in a set and looked up one by one, so the sample may hold further types
  // but must not lack one of these.
  std::set<String> Codes;
  for (const TRow& Row : Db.rows("SELECT DISTINCT file_type FROM bibliona")) Codes.insert(Row[0]);
  for (const char* Code : {"sum", "atl", "bk", "rec", "met", "rci", "reg", "pic", "onln"})
    EXPECT_TRUE(Codes.count(QString::fromUtf8(Code))) << Code;
  EXPECT_GE(Db.count("SELECT count(DISTINCT sbgr4_nmb) FROM bibliona"), 20);
  EXPECT_GE(Db.count("SELECT count(DISTINCT data_make) FROM bibliona"), 20);
  EXPECT_GT(Db.count("SELECT count(*) FROM bibliona WHERE file_doc <> ''"), 0);
  EXPECT_GT(Db.count("SELECT count(*) FROM bibliona WHERE Summary is not null"), 0);
  // The two states are kept apart in SQL because rows would show both as an empty String.
  EXPECT_EQ(Db.count("SELECT count(*) FROM bibliona WHERE file_doc IS NULL"), 0) << "no document is the empty text";
  EXPECT_EQ(Db.count("SELECT count(*) FROM bibliona WHERE data_make NOT BETWEEN 1900 AND 2100"), 0);

  const QRegularExpression IsoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  // The pattern checks the form, and SQLite's date checks the day. A day past the month's end is
  // carried over, so 2023-02-30 comes back as 2023-03-02 and differs from the stored text; a month
  // of 13 gives NULL, which differs as well.
  for (const TRow& Row : Db.rows("SELECT number, data_input, date(data_input) FROM bibliona")) {
    SCOPED_TRACE(Row[0].toStdString());
    EXPECT_TRUE(IsoDate.match(Row[1]).hasMatch()) << Row[1].toStdString();
    EXPECT_EQ(Row[2], Row[1]) << "a real day";
  }
}

TEST_F(CatalogTest, JournalFullNamesOccurInTheirCitations) {
  TCatalog Db(catalogPath());
  // The left join keeps a reference whose abbreviation the journal table lacks, with an empty full
  // name, so that the loop can report it. An inner join would drop the row and hide the gap.
  const std::vector<TRow> Rows =
      Db.rows("SELECT b.number, b.source, j.full_name FROM bibliona b LEFT JOIN journal j ON j.short_name = b.journal "
              "WHERE b.journal <> ''");
  // Guards the loop, which would pass without checking anything if the query returned no rows.
  EXPECT_GE(Rows.size(), 200u);
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row[0].toStdString());
    // Must come before the next check and be fatal: every text contains the empty one, so an
    // unknown journal would pass there.
    ASSERT_FALSE(Row[2].isEmpty()) << "the journal table knows the abbreviation";
    EXPECT_TRUE(Row[1].contains(Row[2])) << Row[1].toStdString();
  }
}

// Each inner query lists the distinct kinds in order and group_concat joins them with commas, so
// one comparison fails both for a kind that is missing and for one that is new.
TEST_F(CatalogTest, SideTablesHoldEveryKind) {
  TCatalog Db(catalogPath());
  EXPECT_EQ(Db.value("SELECT group_concat(type) FROM (SELECT DISTINCT type FROM refuse ORDER BY type)"),
            QStringLiteral("1,2,3,4"));
  EXPECT_EQ(Db.value("SELECT group_concat(TYPE_INF) FROM (SELECT DISTINCT TYPE_INF FROM society ORDER BY 1)"),
            QStringLiteral("f,j,s,w"));
  EXPECT_EQ(Db.value("SELECT group_concat(electr) FROM (SELECT DISTINCT electr FROM [reference] ORDER BY 1)"),
            QStringLiteral("n,u"));
  EXPECT_EQ(Db.value("SELECT group_concat(system1) FROM (SELECT DISTINCT system1 FROM [reference] ORDER BY 1)"),
            QStringLiteral("g,i,t"));
  EXPECT_GT(Db.count("select count(*) from [reference] where electr='n' and system1='g'"), 0)
      << "the rule window's first statement shows rules";
}

// SQLite normally uses an index to filter or sort by a column when that column leads it, so a
// column in second place would not count here. Other indexes may exist beside these. The subgroup
// tables need theirs on the parent key, by which the rows under one parent are found.
TEST_F(CatalogTest, IndexesLeadWithTheFilteredAndOrderedColumns) {
  TCatalog Db(catalogPath());
  const std::set<String> Bibliona = Db.leadingIndexColumns("bibliona");
  for (const char* Column : {"sbgr4_nmb", "data_make", "data_input", "author", "file_type", "journal", "file_doc"})
    EXPECT_TRUE(Bibliona.count(QString::fromUtf8(Column))) << Column;
  EXPECT_TRUE(Db.leadingIndexColumns("sbgr1_nm").count(QStringLiteral("gr_number")));
  EXPECT_TRUE(Db.leadingIndexColumns("sbgr2_nm").count(QStringLiteral("sbgr1_nmb")));
  EXPECT_TRUE(Db.leadingIndexColumns("sbgr3_nm").count(QStringLiteral("sbgr2_nmb")));
  EXPECT_TRUE(Db.leadingIndexColumns("sbgr4_nm").count(QStringLiteral("sbgr3_nmb")));
  EXPECT_TRUE(Db.leadingIndexColumns("journal").count(QStringLiteral("short_name")));
}

class MakeCatalogTest : public ::testing::Test {
protected:
  // Builds one command line with the tool, the target and each script in double quotes, so that
  // folders with spaces stay single arguments, and returns what RunAndWait reports. The tests
  // expect 0 for success and 1 for failing SQL.
  Integer make(const String& Target, std::initializer_list<String> SqlFiles) {
    String Line = u'"' + toolPath() + QStringLiteral("\" \"") + Target + u'"';
    for (const String& File : SqlFiles) Line += QStringLiteral(" \"") + File + u'"';
    return RunAndWait(Line, SW_HIDE);
  }
  // Each test gets a fixture of its own, hence an empty folder, which is what lets the tests
  // compare the whole file list afterwards.
  QTemporaryDir Dir;
};

TEST_F(MakeCatalogTest, BuildsTheCatalogFromTheRepositorysSql) {
  const String Target = Dir.filePath(QStringLiteral("bibliona.sqlite"));
  ASSERT_EQ(make(Target, {sqlPath("schema.sql"), sqlPath("sample.sql")}), 0);
  TCatalog Built(Target);
  TCatalog Shipped(catalogPath());
  // Compares with the catalog from the build and not with a fixed number, so adding references to
  // the sample needs no change here.
  EXPECT_EQ(Built.count("SELECT count(*) FROM bibliona"), Shipped.count("SELECT count(*) FROM bibliona"));
  EXPECT_EQ(Built.value("SELECT gr_title FROM gr_name WHERE gr_number = 35"), QStringLiteral("WASTEBASKET"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("bibliona.sqlite")})
      << "no temporary file is left";
}

TEST_F(MakeCatalogTest, LeavesAnExistingCatalogAlone) {
  const String Target = Dir.filePath(QStringLiteral("bibliona.sqlite"));
  QFile Existing(Target);
  ASSERT_TRUE(Existing.open(QIODevice::WriteOnly));
  // The content is not a database at all, so the test shows that the tool neither replaces the
  // file nor needs it to be a valid catalog. Finding a file there still counts as success, with
  // exit code 0.
  Existing.write("the user's catalog");
  Existing.close();
  EXPECT_EQ(make(Target, {sqlPath("schema.sql"), sqlPath("sample.sql")}), 0);
  ASSERT_TRUE(Existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(Existing.readAll(), QByteArray("the user's catalog"));
}

TEST_F(MakeCatalogTest, FailingSqlLeavesNoCatalog) {
  const String Bad = Dir.filePath(QStringLiteral("bad.sql"));
  QFile Sql(Bad);
  ASSERT_TRUE(Sql.open(QIODevice::WriteOnly));
  // The first statement succeeds and the second fails, so the tool has already done work when it
  // has to give up. Afterwards the folder may hold the script written here and nothing else,
  // neither a partial catalog nor a temporary file.
  Sql.write("CREATE TABLE a (x);\nINSERT INTO missing VALUES (1);\n");
  Sql.close();
  const String Target = Dir.filePath(QStringLiteral("bibliona.sqlite"));
  EXPECT_EQ(make(Target, {sqlPath("schema.sql"), Bad}), 1);
  EXPECT_FALSE(QFile::exists(Target));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("bad.sql")});
}

// Places the sample's settings file and documents into Dir as the build
// places them beside the program.
bool placeSample(const QTemporaryDir& Dir) {
  QProcess Process;
  // Runs CMake in script mode. The definitions have to stand before -P, or the script would not
  // see them.
  Process.start(QStringLiteral(BIBLIONA_CMAKE_COMMAND),
                {QStringLiteral("-DSOURCE=") + SourcePath(QStringLiteral("app/catalog/bibliona.ini")),
                 QStringLiteral("-DDOCUMENTS=") + SourcePath(QStringLiteral("app/catalog/documents")),
                 QStringLiteral("-DFOLDER=") + Dir.path(), QStringLiteral("-P"),
                 SourcePath(QStringLiteral("app/catalog/samplefiles.cmake"))});
  // Waiting is false when CMake could not be started or is still running after a minute, so the
  // exit code is looked at for a finished run.
  return Process.waitForFinished(60000) && Process.exitCode() == 0;
}

// The documents shipped with the sample, relative to the catalog's folder.
QStringList sampleDocuments() {
  const QDir Documents(SourcePath(QStringLiteral("app/catalog/documents")));
  QStringList Names;
  QDirIterator It(Documents.path(), QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) Names << Documents.relativeFilePath(It.next());
  // Directory iteration has no fixed order; sorting makes the first document, which the test of
  // kept files overwrites, the same on each run.
  Names.sort();
  return Names;
}

// The sample settings, placed as the build places them, read without a
// complaint, open the sample catalog at its default start position, and
// keep the reports and backups in folders beside the program, wherever it
// lies: the file names them relative to its own folder.
TEST(SampleSettingsTest, ReadsCleanlyAndNamesTheSampleCatalog) {
  QTemporaryDir Folder;
  ASSERT_TRUE(placeSample(Folder));
  std::vector<String> Shown;
  // The handler collects messages in Shown by reference, so it has to be taken off before Shown
  // goes out of scope. The checks made until then are EXPECT and not ASSERT, since an early return
  // would leave the handler in place.
  const TMessageBoxHandler Previous =
      SetMessageHandler([&](TMessageKind, const String& Text) { Shown.push_back(Text); });
  TSettings Settings;
  EXPECT_TRUE(Settings.ReadSettings(Folder.filePath(QStringLiteral("bibliona.ini"))));
  Settings.SetSaveDate(Now(), MainDateFormatMessage);
  SetMessageHandler(Previous);
  EXPECT_EQ(Shown, std::vector<String>{});
  EXPECT_EQ(Settings.DataBase, QStringLiteral("bibliona.sqlite"));
  // Compared with a default TSettings, whose start position CatalogTest follows through the
  // catalog's levels.
  EXPECT_EQ(Settings.FirstPart, TSettings().FirstPart);
  EXPECT_TRUE(Settings.InternalZip);
  // The expected folder is absolute and ends in a slash, while DataBase above is expected just as
  // a bare file name.
  EXPECT_EQ(Settings.ReportCatalog, Folder.path() + QStringLiteral("/report/"));
  EXPECT_EQ(Settings.ArcCatalog, Folder.path() + QStringLiteral("/arc/"));
  EXPECT_TRUE(QFileInfo(Settings.ReportCatalog).isDir());
  EXPECT_TRUE(QFileInfo(Settings.ArcCatalog).isDir());
}

// Placing the sample never replaces a settings file, whatever its letter
// case, nor a document.
TEST(SampleSettingsTest, AnExistingSettingsFileIsKept) {
  // The sample's folders and documents lie beside the program, and the
  // placing makes them.
  QTemporaryDir Empty;
  ASSERT_TRUE(placeSample(Empty));
  EXPECT_EQ(FileBytes(Empty.filePath(QStringLiteral("bibliona.ini"))),
            FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini"))));
  for (const char* Name : {"report", "arc"}) EXPECT_TRUE(QFileInfo(Empty.filePath(QString::fromUtf8(Name))).isDir());
  const QStringList Documents = sampleDocuments();
  // Fatal, because the loop further down takes the first document of the list.
  ASSERT_FALSE(Documents.isEmpty());
  for (const String& Document : Documents) {
    SCOPED_TRACE(Document.toStdString());
    EXPECT_EQ(FileBytes(Empty.filePath(Document)),
              FileBytes(SourcePath(QStringLiteral("app/catalog/documents/") + Document)));
  }

  // The second name differs in the case of one letter. On a case-sensitive file system a plain
  // check for bibliona.ini would miss it and place a second file beside it, which the file list
  // below would show.
  for (const char* Name : {"bibliona.ini", "Bibliona.ini"}) {
    QTemporaryDir Dir;
    WriteFileBytes(Dir.filePath(QString::fromUtf8(Name)), "[System]\nIsLastCatalog=0\n");
    ASSERT_TRUE(QDir(Dir.path()).mkpath(ExtractFilePath(Documents.front())));
    WriteFileBytes(Dir.filePath(Documents.front()), "the user's own");
    ASSERT_TRUE(placeSample(Dir));
    // The list covers the top folder and not those below it, so it holds one name as long as the
    // sample's documents lie in subfolders.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(Name)});
    EXPECT_EQ(FileBytes(Dir.filePath(QString::fromUtf8(Name))), QByteArray("[System]\nIsLastCatalog=0\n"));
    EXPECT_EQ(FileBytes(Dir.filePath(Documents.front())), QByteArray("the user's own"));
  }
}

// The sample's document paths name files relative to the catalog's folder,
// so the documents shipped beside it are found wherever it lies; each
// shipped one is a real PDF that a reference of the start subgroup names.
TEST_F(CatalogTest, DocumentPathsAreRelativeAndTheShippedDocumentsAreNamed) {
  TCatalog Db(catalogPath());
  // Collects the paths of both document columns and of cat_arc into one list. UNION ALL keeps
  // duplicates, so the count below is of paths in use and not of different files.
  const std::vector<TRow> Paths =
      Db.rows("SELECT file_doc FROM bibliona WHERE file_doc <> '' UNION ALL "
              "SELECT file_doc1 FROM bibliona WHERE file_doc1 <> '' UNION ALL "
              "SELECT file_doc FROM cat_arc WHERE file_doc <> ''");
  EXPECT_GE(Paths.size(), 200u);
  for (const TRow& Row : Paths) {
    SCOPED_TRACE(Row[0].toStdString());
    EXPECT_FALSE(TPath::IsPathRooted(Row[0]));
    EXPECT_FALSE(Row[0].contains(u'\\')) << "a Linux path";
  }
  for (const String& Document : sampleDocuments()) {
    SCOPED_TRACE(Document.toStdString());
    // A PDF file begins with this mark, so an empty or placeholder file would fail.
    EXPECT_TRUE(FileBytes(SourcePath(QStringLiteral("app/catalog/documents/") + Document)).startsWith("%PDF-"));
    const QByteArray Sql = QStringLiteral("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 627 AND file_doc = '%1'")
                               .arg(Document)
                               .toUtf8();
    // Exactly one: the stored path must equal the file's path relative to the documents folder,
    // and no two references of the subgroup may name the same document.
    EXPECT_EQ(Db.count(Sql.constData()), 1);
  }
}

// The program started where no catalog lies names the file it looked for
// and how to build the sample one.
TEST(ProgramTest, AMissingCatalogIsNamedWithHowToBuildIt) {
  QTemporaryDir Dir;
  const String Program = Dir.filePath(QStringLiteral("bibliona"));
  // The program is copied alone into an empty folder, so there is no catalog beside it.
  // QFile::copy carries the permissions over, which keeps the copy executable.
  ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/app/bibliona"), Program));
  QTemporaryDir Home;
  QTemporaryDir Runtime;
  QProcess Process;
  QProcessEnvironment Env = IsolatedEnvironment(Home.path(), Runtime.path());
  // Set last so that it holds whatever the environment had before; the offscreen platform lets the
  // program run without a display.
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Process.setProcessEnvironment(Env);
  Process.start(Program, {});
  // The program has to end by itself within a minute; one that stayed open would fail here.
  ASSERT_TRUE(Process.waitForFinished(60000));
  const QString Output = QString::fromUtf8(Process.readAllStandardOutput());
  EXPECT_NE(Process.exitCode(), 0);
  // The message is looked for on standard output, with the full path in the copy's own folder,
  // which shows that the program searched beside itself and not in the working directory.
  EXPECT_TRUE(Output.contains(QStringLiteral("The catalog file ") + Dir.filePath(QStringLiteral("bibliona.sqlite")) +
                              QStringLiteral(" does not exist")))
      << Output.toStdString();
  EXPECT_TRUE(Output.contains(QStringLiteral("tools/build catalog"))) << Output.toStdString();
}

}  // namespace
