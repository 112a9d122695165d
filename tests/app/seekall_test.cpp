// The search statements on a copy of the sample catalog, checked against a
// brute-force filter of every reference.
#include "app/seekall.h"

#include "platform/fd/fdparams.h"
#include "platform/rtl/stringlist.h"
#include "tests/app/datamodulefixture.h"

#include <algorithm>

using namespace dmtest;

namespace {

// Used twice, as the text of row 90005 and as the word searched for in the 300-character case, so
// the two always agree.
const String LongText = String(300, u'w');

// References with hostile and wildcard texts, besides the sample's.
QByteArray searchRows() {
  // A doubled apostrophe is SQL's way to write one, so O''Brien is stored as O'Brien. The "%1" in
  // row 90005 is replaced by LongText through arg(); the other percent signs stay, because no
  // digit follows them.
  return (QStringLiteral(
              "INSERT INTO bibliona (number, sbgr4_nmb, source, author, data_make, journal, file_doc, data_input, "
              "file_type) VALUES "
              "(90001, 627, 'Smith J, O''Brien K. Diabetes care in 2022. Lancet. 2022;1:2.', 'Smith', 2022, 'Lancet', "
              "'d:\\lit\\O''Brien 100%.pdf', '2023-02-01', 'rci'),"
              "(90002, 627, 'Quoted a\"b text. 2022.', 'Quote', 2022, 'BMJ', '', '2023-02-02', 'atl'),"
              "(90003, 627, 'Injection x'') or 1=1 -- attempt. 2021.', 'Hacker', 2021, 'BMJ', '', '2023-02-03', 'sum'),"
              "(90004, 627, 'Dose of 100 mg, not 100%. 2020.', 'Dose', 2020, 'JAMA', '', '2023-02-04', 'sum'),"
              "(90005, 627, 'Long %1 word. 2019.', 'Long', 2019, 'JAMA', '', '2023-02-05', 'bk'),"
              "(90006, 627, 'Иванов И. Статья. 2021.', 'Иванов И.', 2021, 'Кардиология', '', '2024-02-20', 'bks');")
              .arg(LongText))
      .toUtf8();
}

// ---------------------------------------------------------------- oracle

Char fold(Char C) { return C >= u'A' && C <= u'Z' ? Char(C.unicode() + 32) : C; }

// The engine's LIKE: "%" any run, "_" any one character, A-Z folded.
bool like(const String& Pattern, const String& Text) {
  // Star is the place of the last "%" met in the pattern, or -1, and Mark is the place in the text
  // where its run ends for now. Going back to the last "%" is enough, since its run can take in
  // whatever an earlier one might have left.
  qsizetype P = 0, T = 0, Star = -1, Mark = 0;
  while (T < Text.size()) {
    // The test against "%" keeps a percent sign in the text from matching the wildcard as a plain
    // letter, which would lose its meaning of any run.
    if (P < Pattern.size() && (Pattern[P] == u'_' || (Pattern[P] != u'%' && fold(Pattern[P]) == fold(Text[T])))) {
      ++P, ++T;
    } else if (P < Pattern.size() && Pattern[P] == u'%') {
      // The run starts out empty: the pattern moves on while the text stays where it is.
      Star = P++, Mark = T;
    } else if (Star >= 0) {
      // A mismatch gives the run one more character and tries the rest again. For "%ab" on "aab",
      // "b" fails against the second "a", so the run takes the first "a" and "ab" then matches.
      P = Star + 1, T = ++Mark;
    } else {
      // No "%" has been passed, so nothing can be stretched to make up for the mismatch.
      return false;
    }
  }
  while (P < Pattern.size() && Pattern[P] == u'%') ++P;
  // The text is used up, and trailing "%" were skipped above as empty runs; any other pattern
  // character left over means no match.
  return P == Pattern.size();
}

// One row as the filter sees it. A NULL arrives as 0 or as an empty string, so the flags keep it
// apart from a real value in the columns where the filter needs the difference.
struct TReference {
  Integer Number;
  Integer Year;
  String Author, Source, File, Journal, Input, Type;
  bool HasYear, HasAuthor, HasFile, HasInput;
};

std::vector<TReference> allReferences(const String& Path) {
  std::vector<TReference> Rows;
  sqlite3* Db = nullptr;
  // The rows are read through SQLite directly and not through the module's queries, so a fault
  // there cannot hide itself in the expected results.
  sqlite3_open_v2(Path.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* Stmt = nullptr;
  sqlite3_prepare_v2(Db, "SELECT number, data_make, author, source, file_doc, journal, data_input, file_type FROM bibliona",
                     -1, &Stmt, nullptr);
  // A NULL column gives a null pointer, which fromUtf8 turns into an empty string. The text is
  // converted at once, because SQLite's pointer does not outlive the next step.
  const auto text = [&Stmt](int I) {
    return String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, I)));
  };
  const auto isNull = [&Stmt](int I) { return sqlite3_column_type(Stmt, I) == SQLITE_NULL; };
  while (sqlite3_step(Stmt) == SQLITE_ROW)
    Rows.push_back({sqlite3_column_int(Stmt, 0), sqlite3_column_int(Stmt, 1), text(2), text(3), text(4), text(5),
                    text(6), text(7), !isNull(1), !isNull(2), !isNull(4), !isNull(6)});
  sqlite3_finalize(Stmt);
  sqlite3_close(Db);
  return Rows;
}

// Only A to Z change, so "ИВАНОВ" stays as it is and does not find "Иванов".
String lowerAscii(const String& S) {
  String Result = S;
  for (Char& C : Result) C = fold(C);
  return Result;
}

// The first criterion that fails rejects the row. Blank texts ask for nothing, whereas years and
// entry dates are always tested, so a row with a NULL in either is never found.
bool matches(const TReference& R, const TSeekCriteria& C) {
  if (!R.HasYear || R.Year < C.Year1 || R.Year > C.Year2) return false;
  const String Author = lowerAscii(C.Author.trimmed());
  if (!Author.isEmpty() && (!R.HasAuthor || !like(u'%' + Author + u'%', R.Author))) return false;
  // Every part between the plus signs must occur in the source, in any order: "Heart+FAILURE+2008"
  // asks for three words.
  if (!C.Words.trimmed().isEmpty())
    for (const String& Word : lowerAscii(C.Words.trimmed()).split(u'+'))
      if (!like(u'%' + Word + u'%', R.Source)) return false;
  if (!C.File.trimmed().isEmpty() && (!R.HasFile || !like(u'%' + C.File.trimmed() + u'%', R.File))) return false;
  // The journal must be equal, case included; it is the one text here that is not searched as a
  // part.
  if (!C.Journal.trimmed().isEmpty() && R.Journal != C.Journal.trimmed()) return false;
  // Dates are compared as text, which works because year, month and day stand in that order with
  // fixed widths. Both ends belong to the range.
  if (!R.HasInput || R.Input < C.Date1 || R.Input > C.Date2) return false;
  // A type is also searched as a part, so "bk" finds "bks" as well.
  const String Type = C.TypeKey.trimmed();
  return Type.isEmpty() || Type == QLatin1String("all") || like(u'%' + Type + u'%', R.Type);
}

// ---------------------------------------------------------------- fixture

class SeekAllTest : public ::testing::Test {
protected:
  void SetUp() override {
    execOnFile(Path, "BEGIN;" + FileBytes(schemaPath()) + FileBytes(samplePath()) + searchRows() + "COMMIT;");
    ASSERT_TRUE(Dm->OpenCatalog(Path));
    All = allReferences(Path);
    // The 422 rows include the six from searchRows(); adding a row there means raising this
    // number.
    ASSERT_EQ(All.size(), 422u);
  }
  // The module has no owner to free it, and it must let go of the catalog before the temporary
  // folder is removed along with the fixture.
  void TearDown() override { Dm->Free(); }

  // The widest search, which each test then narrows. Date2 lies after the newest entry date of the
  // added rows, 2024-02-20.
  static TSeekCriteria criteria() {
    TSeekCriteria C;
    C.Year1 = 1900;
    C.Year2 = 2300;
    C.Date1 = QStringLiteral("2000-01-01");
    C.Date2 = QStringLiteral("2024-05-19");
    C.TypeKey = QStringLiteral("all");
    return C;
  }
  // Sorted by number, so that it can be compared with expected() whatever the order of the
  // statement. The query is left at its end.
  std::vector<Integer> found() const {
    std::vector<Integer> Numbers;
    for (Dm->fdqSeek->First(); !Dm->fdqSeek->Eof(); Dm->fdqSeek->Next())
      Numbers.push_back(Dm->fdqSeek->FieldByName(QStringLiteral("number"))->AsInteger());
    std::sort(Numbers.begin(), Numbers.end());
    return Numbers;
  }
  std::vector<Integer> expected(const TSeekCriteria& C) const {
    std::vector<Integer> Numbers;
    for (const TReference& R : All)
      if (matches(R, C)) Numbers.push_back(R.Number);
    std::sort(Numbers.begin(), Numbers.end());
    return Numbers;
  }

  QTemporaryDir Dir;
  String Path = Dir.filePath(QStringLiteral("bibliona.sqlite"));
  TdmCatalog* Dm = new TdmCatalog(nullptr);
  std::vector<TReference> All;
};

TEST_F(SeekAllTest, TheStatementBindsEveryTextInTheWindowsOrder) {
  TSeekCriteria C = criteria();
  C.Year1 = 2015;
  C.Year2 = 2024;
  C.Author = QStringLiteral(" Smith ");
  C.Words = QStringLiteral("diabetes+2022");
  TSeekStatement S = SeekStatement(C);
  // The years are numbers and stand in the statement itself, while each text appears only as a
  // named parameter.
  EXPECT_EQ(S.SQL,
            "Select * from bibliona where ((DATA_MAKE>=2015) and (DATA_MAKE<=2024)) and AUTHOR like :author and "
            "(SOURCE like :word1 AND SOURCE like :word2) and (DATA_INPUT >=:date1 and DATA_INPUT <=:date2) order "
            "by DATA_MAKE desc, DATA_INPUT desc");
  // The parameters come in the order of their places in the SQL. " Smith " has lost its blanks and
  // its capital and gained a "%" on both sides.
  const std::vector<std::pair<String, Variant>> Params = {{"author", "%smith%"},     {"word1", "%diabetes%"},
                                                          {"word2", "%2022%"},       {"date1", "2000-01-01"},
                                                          {"date2", "2024-05-19"}};
  ASSERT_EQ(S.Params.size(), Params.size());
  for (std::size_t I = 0; I < Params.size(); ++I) {
    EXPECT_EQ(S.Params[I].first, Params[I].first);
    EXPECT_EQ(S.Params[I].second.AsString(), Params[I].second.AsString());
  }

  C.File = QStringLiteral("pdf");
  C.Journal = QStringLiteral("JAMA");
  C.TypeKey = QStringLiteral("bk");
  S = SeekStatement(C);
  EXPECT_TRUE(S.SQL.endsWith(
      "(SOURCE like :word1 AND SOURCE like :word2) and (FILE_DOC like :file) and JOURNAL=:journal and (DATA_INPUT "
      ">=:date1 and DATA_INPUT <=:date2) and FILE_TYPE like :type order by DATA_MAKE desc, DATA_INPUT desc"))
      << S.SQL.toStdString();
  // The type condition comes after the entry dates, so its parameter is the last one.
  EXPECT_EQ(S.Params.back().second.AsString(), "%bk%");

  // blanks and "all" add nothing
  C = criteria();
  C.Author = C.Journal = C.File = C.Words = QStringLiteral("   ");
  for (const char* Type : {"all", "", " "}) {
    C.TypeKey = QString::fromUtf8(Type);
    EXPECT_EQ(SeekStatement(C).SQL,
              "Select * from bibliona where ((DATA_MAKE>=1900) and (DATA_MAKE<=2300)) and (DATA_INPUT >=:date1 and "
              "DATA_INPUT <=:date2) order by DATA_MAKE desc, DATA_INPUT desc");
  }
}

TEST_F(SeekAllTest, SearchesFindExactlyWhatABruteForceFilterFinds) {
  // Each case changes the wide criteria in one respect, through a lambda that captures nothing and
  // so fits a plain function pointer. The hostile texts must act as ordinary ones: "x') or 1=1 --"
  // finds row 90003, which holds just that.
  struct Case {
    const char* Name;
    void (*Set)(TSeekCriteria&);
    std::size_t AtLeast;  // guards against a filter that finds nothing
  } Cases[] = {
      {"all", [](TSeekCriteria&) {}, 400},
      {"years", [](TSeekCriteria& C) { C.Year1 = 2015, C.Year2 = 2020; }, 10},
      {"upper-case author", [](TSeekCriteria& C) { C.Author = "SMITH"; }, 2},
      {"Cyrillic is not folded", [](TSeekCriteria& C) { C.Author = "ИВАНОВ"; }, 0},
      {"Cyrillic as stored", [](TSeekCriteria& C) { C.Author = "Иванов"; }, 1},
      {"words joined by +", [](TSeekCriteria& C) { C.Words = "Heart+FAILURE+2008"; }, 2},
      {"a hyphen is a letter", [](TSeekCriteria& C) { C.Words = "nt-probnp"; }, 2},
      {"apostrophe", [](TSeekCriteria& C) { C.Words = "O'Brien"; }, 1},
      {"double quote", [](TSeekCriteria& C) { C.Words = "a\"b"; }, 1},
      {"SQL in the words", [](TSeekCriteria& C) { C.Words = "x') or 1=1 --"; }, 1},
      {"SQL in the file", [](TSeekCriteria& C) { C.File = "\") or 1=1 --"; }, 0},
      {"% is a wildcard", [](TSeekCriteria& C) { C.Words = "100%"; }, 2},
      {"_ is a wildcard", [](TSeekCriteria& C) { C.Words = "2_22"; }, 2},
      {"a 300-character word", [](TSeekCriteria& C) { C.Words = LongText; }, 1},
      {"file", [](TSeekCriteria& C) { C.File = "O'Brien 100%"; }, 1},
      {"journal", [](TSeekCriteria& C) { C.Journal = " JAMA "; }, 3},
      {"entry dates", [](TSeekCriteria& C) { C.Date1 = "2023-02-02", C.Date2 = "2023-02-04"; }, 3},
      {"books are bk and bks", [](TSeekCriteria& C) { C.TypeKey = "bk"; }, 15},
      {"everything at once",
       [](TSeekCriteria& C) {
         // Row 90001 meets all of these at once: 2022, Smith, both words, a pdf, Lancet and rci.
         C.Year1 = 2020, C.Author = "smith", C.Words = "diabetes+2022", C.File = "pdf", C.Journal = "Lancet",
         C.TypeKey = "rci";
       },
       1},
  };
  // Counted through a connection of its own before the searches and again after them, so a text
  // that ran as a statement and added or removed rows would show.
  const std::vector<String> Before = TRawConnection(Path).Rows("SELECT count(*) FROM bibliona");
  for (const Case& Test : Cases) {
    SCOPED_TRACE(Test.Name);
    TSeekCriteria C = criteria();
    Test.Set(C);
    const TSeekResult Result = MakeQuery(Dm->fdqSeek, C);
    const std::vector<Integer> Expected = expected(C);
    // Without this, a filter and a search that both find nothing would agree and pass.
    EXPECT_GE(Expected.size(), Test.AtLeast);
    EXPECT_EQ(found(), Expected);
    EXPECT_EQ(Result.Count, int(Expected.size()));
    EXPECT_EQ(Result.Status, QStringLiteral("References: %1").arg(Expected.size()));
  }
  EXPECT_EQ(TRawConnection(Path).Rows("SELECT count(*) FROM bibliona"), Before) << "no statement was injected";

  // newest first: year, then entry date
  MakeQuery(Dm->fdqSeek, criteria());
  Dm->fdqSeek->First();
  // Sorts after every key that starts with a smaller four-digit year, so the first row passes.
  String Last = QStringLiteral("9999");
  for (; !Dm->fdqSeek->Eof(); Dm->fdqSeek->Next()) {
    // Year and entry date joined, as in "2022|2023-02-02", compare as text in the order of the
    // statement. Equal keys are allowed, since their order is not fixed.
    const String Key = Dm->fdqSeek->FieldByName(QStringLiteral("data_make"))->AsString() + u'|' +
                       Dm->fdqSeek->FieldByName(QStringLiteral("data_input"))->AsString();
    EXPECT_LE(Key, Last);
    Last = Key;
  }
}

TEST_F(SeekAllTest, AStatementTheEngineRefusesIsABadRequest) {
  TSeekCriteria C = criteria();
  // Far longer than the pattern SQLite accepts for LIKE by default, so the error comes from the
  // engine while the statement runs.
  C.Words = String(100000, u'x');
  try {
    MakeQuery(Dm->fdqSeek, C);
    ADD_FAILURE() << "no error";
  } catch (const EBadRequest& E) {
    EXPECT_EQ(E.Message, "Bad request");
    // The message stays general, and the engine's own text is kept beside it in Reason.
    EXPECT_EQ(E.Reason, "LIKE or GLOB pattern too complex");
  }
  // Uses the same query object again, so a failed search must not leave it in a state that blocks
  // the next.
  EXPECT_EQ(MakeQuery(Dm->fdqSeek, criteria()).Count, int(expected(criteria()).size())) << "the next search runs";
}

TEST_F(SeekAllTest, LastMonthRunsFromTheSameDayOfThePreviousMonth) {
  // A day that February lacks becomes the 28th, in the leap year 2024 too, and January goes back
  // to December of the year before.
  struct Case {
    TDateTime Today;
    const char* Start;
    const char* End;
  } Cases[] = {
      {EncodeDate(2024, 3, 15), "2024-02-15", "2024-03-15"},
      {EncodeDate(2024, 3, 31), "2024-02-28", "2024-03-31"},
      {EncodeDate(2024, 1, 10), "2023-12-10", "2024-01-10"},
      {EncodeDate(2023, 3, 3), "2023-02-03", "2023-03-03"},
  };
  int Found = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Start);
    EXPECT_EQ(LastMonthStart(C.Today), C.Start);
    String Date1, Date2;
    // Date1 and Date2 are filled in by the call, and the expected rows are then worked out from
    // them.
    const TSeekResult Result = LastMonthQuery(Dm->fdqSeek, C.Today, Date1, Date2);
    EXPECT_EQ(Date1, C.Start);
    EXPECT_EQ(Date2, C.End);
    EXPECT_EQ(Dm->fdqSeek->SQL()->Text().trimmed(),
              "Select * from bibliona where (DATA_INPUT >=:date1 and DATA_INPUT <=:date2) order by DATA_INPUT desc, "
              "NUMBER desc");
    // The filter also asks for a year from 1900 to 2300, which this statement does not, so the two
    // agree only while the rows of these months all have such a year.
    TSeekCriteria Month = criteria();
    Month.Date1 = Date1;
    Month.Date2 = Date2;
    EXPECT_EQ(found(), expected(Month));
    Found += Result.Count;
    EXPECT_EQ(Result.Status, QStringLiteral("References: %1 (added in the last month)").arg(expected(Month).size()));
  }
  // Some months may be empty, but not all four, or the comparisons above would prove nothing.
  EXPECT_GT(Found, 0);
}

}  // namespace
