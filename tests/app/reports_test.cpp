// The buffer's reports on a real catalog file: the text file's bytes, the
// Word calls as a recording Word sees them, and the RTF document read back.
#include "app/reports.h"

#include "app/settings.h"
#include "platform/os/shell.h"
#include "platform/os/wordapp.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "tests/app/datamodulefixture.h"
#include "tests/platform/os/recordingshell.h"
#include "tests/support/rtfreader.h"

#include <QDir>

#include <cerrno>
#include <cstring>

using namespace dmtest;

namespace {

// The buffer holds R1 ("Smith J. T. Lancet. 2020;1:2.", "Abs") and R2
// ("Иванов И. Статья. 2021.", Null); today is 2024-05-19 10:20:30.
class ReportsTest : public DataModuleTest {
protected:
  // The base SetUp has to come first, since the raw connection needs Path. The rows are written
  // before Open, so the buffer already holds them when a test starts.
  void SetUp() override {
    DataModuleTest::SetUp();
    TRawConnection(Path).Exec(
        "DELETE FROM cat_arc;"
        "INSERT INTO cat_arc (number, sbgr4_nmb, source, summary) VALUES (1, 874, 'Smith J. T. Lancet. 2020;1:2.', 'Abs'),"
        "(2, 874, 'Иванов И. Статья. 2021.', NULL);");
    ASSERT_TRUE(Open());
    // The fixed clock and the time format set next make the closing line of the Word report
    // predictable: "2024-05-19  10:20:30".
    Today.SetNow(EncodeDateTime(2024, 5, 19, 10, 20, 30, 0));
    FormatSettings().LongTimeFormat = QStringLiteral("hh:nn:ss");
    Settings.prFontName = QStringLiteral("Arial");
    Settings.prFontSize = 10;
    Settings.ReferatOut = true;
    Settings.ReportEdit = false;
    Settings.ReportCatalog = Reports;
    // Opening a file for writing does not create its folder, so the numbering test relies on this
    // one when it plants old reports.
    QDir().mkpath(Reports);
  }

  // Members are constructed before SetUp runs, so this scope already exists when SetUp changes the
  // global LongTimeFormat.
  TFormatSettingsScope KeepFormats;
  TRecordingShell Shell;
  // Declared after Shell because it holds on to that object; members are destroyed in reverse
  // order, so the scope ends first.
  TShellScope ShellScope{Shell};
  TSettings Settings;
  // The trailing slash matters: expected names are formed by plain joining, Reports +
  // "report1.doc".
  String Reports = Dir.filePath(QStringLiteral("reports")) + u'/';
  // Passed to MakeText1 as the owner, so that its ComponentCount shows whether a report left any
  // components behind.
  TComponent Owner{nullptr};
};

// Compares whole files byte for byte, so the mark, the CRLF pairs and the blank line after each
// entry all count. R2 has a Null summary and therefore gets no ABSTRACT block even with ReferatOut
// on.
TEST_F(ReportsTest, TheTextReportIsUtf8WithAMark) {
  const QByteArray Mark = "\xEF\xBB\xBF";
  struct Case {
    const char* Name;
    bool ReferatOut;
    bool Empty;
    QByteArray Bytes;
  } Cases[] = {
      {"with abstracts", true, false,
       Mark + "Smith J. T. Lancet. 2020;1:2.\r\n\r\nABSTRACT\r\nAbs\r\n\r\n"
              "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 \xD0\x98. \xD0\xA1\xD1\x82\xD0\xB0\xD1\x82\xD1\x8C"
              "\xD1\x8F. 2021.\r\n\r\n"},
      {"without abstracts", false, false,
       Mark + "Smith J. T. Lancet. 2020;1:2.\r\n\r\n" + QString::fromUtf8("Иванов И. Статья. 2021.").toUtf8() + "\r\n\r\n"},
      {"an empty buffer", true, true, Mark},
  };
  // The empty case must stay last, because it deletes the rows and nothing puts them back. All
  // cases write the same report.txt, each shorter than the one before, so leftover bytes from an
  // earlier report would show up as a mismatch.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Empty) {
      TRawConnection(Path).Exec("DELETE FROM cat_arc");
      // The rows were deleted through another connection, so the open dataset has to be read again
      // before it is empty.
      Dm->fdqSelected->Refresh();
    }
    Settings.ReferatOut = C.ReferatOut;
    const String File = Dir.filePath(QStringLiteral("report.txt"));
    // Messages pile up over the cases; clearing them lets each case expect exactly one.
    Shown.clear();
    ShownKinds.clear();
    LiterToFile(Dm->fdqSelected, File, Settings);
    EXPECT_EQ(FileBytes(File), C.Bytes);
    EXPECT_EQ(Shown, std::vector<String>{"The report is written to " + File + "."});
    EXPECT_EQ(ShownKinds, std::vector<TMessageKind>{TMessageKind::Information});
  }
  EXPECT_TRUE(Shell.Opened.empty());

  // The buffer is still empty here, which does not matter: only the request to open the file is
  // checked.
  Settings.ReportEdit = true;
  LiterToFile(Dm->fdqSelected, Dir.filePath(QStringLiteral("shown.txt")), Settings);
  EXPECT_EQ(Shell.Opened, std::vector<String>{"open " + Dir.filePath(QStringLiteral("shown.txt"))});
}

TEST_F(ReportsTest, TheWordReportCallForCall) {
  TRecordingWordServer Word;
  TWordServerScope Scope(Word);
  // Declared after Word, so it is gone before the recorder it refers to.
  Integer Cnt = 0;
  const String File = Reports + QStringLiteral("report1.doc");
  EXPECT_EQ(MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt), File);
  EXPECT_EQ(Cnt, 1);
  // The order is part of the expectation: font and alignment are set before the text they apply
  // to, then put back to size 10, not bold, alignment 0 for the entries.
  const std::vector<String> Heading = {"Connect", "Visible=False", "Documents.Add", "ActiveDocument", "Alignment=1",
                                       "Font.Name=Arial", "Font.Size=16", "Font.Bold=True",
                                       "TypeText(\r\nLiterature\r\n)", "Font.Bold=False", "Font.Size=10",
                                       "Alignment=0"};
  std::vector<String> Expected = Heading;
  for (const char* Call : {"TypeText(Smith J. T. Lancet. 2020;1:2.)", "TypeText(\r\n)", "TypeText(ABSTRACT)",
                           "TypeText(\r\n)", "TypeText(Abs)", "TypeText(\r\n)", "TypeText(Иванов И. Статья. 2021.)",
                           "TypeText(\r\n)", "TypeText(2024-05-19  10:20:30)", "Saved"})
    Expected.push_back(String::fromUtf8(Call));
  Expected.push_back("SaveAs(" + File + ")");
  Expected.push_back("Close(True)");
  Expected.push_back("Quit");
  EXPECT_EQ(Word.Log, Expected);
  EXPECT_EQ(Shown, std::vector<String>{"The report is written to " + File + "."});

  // shown: Word stays visible with the document, and no abstract is typed without ReferatOut
  Word.Log.clear();
  // Cnt goes in as 1 from the first report, and this one becomes report2.doc.
  Settings.ReportEdit = true;
  Settings.ReferatOut = false;
  EXPECT_EQ(MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt), Reports + QStringLiteral("report2.doc"));
  EXPECT_EQ(Word.Log[1], "Visible=True");
  EXPECT_EQ(std::count(Word.Log.begin(), Word.Log.end(), String("TypeText(ABSTRACT)")), 0);
  EXPECT_EQ(Word.Log.back(), "SaveAs(" + Reports + "report2.doc)") << "no Close, no Quit";
}

// No recording Word is installed here, so the report really reaches the disk and can be parsed.
// The heading is typed as "\r\nLiterature\r\n", which gives an empty paragraph 0, the heading at 1
// and the first source at 2.
TEST_F(ReportsTest, TheWordDocumentReadsBackWithItsCyrillicText) {
  Integer Cnt = 0;
  const String File = MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt);
  std::vector<String> Texts;
  for (const rtftest::Paragraph& P : rtftest::RtfReader(FileBytes(File)).Read()) Texts.push_back(P.Text());
  EXPECT_EQ(Texts, Lines({"", "Literature", "Smith J. T. Lancet. 2020;1:2.", "ABSTRACT", "Abs",
                          "Иванов И. Статья. 2021.", "2024-05-19  10:20:30"}));
  const std::vector<rtftest::Paragraph> Paragraphs = rtftest::RtfReader(FileBytes(File)).Read();
  // Stops the test before the indexing below could run past the end.
  ASSERT_GE(Paragraphs.size(), 3u);
  EXPECT_TRUE(Paragraphs[1].Centred);
  EXPECT_EQ(Paragraphs[1].Runs.front().Font, "Arial");
  // RTF counts font sizes in half points: 16 points read back as 32, and the 10 points of the
  // entries as 20.
  EXPECT_EQ(Paragraphs[1].Runs.front().HalfPoints, 32);
  EXPECT_TRUE(Paragraphs[1].Runs.front().Bold);
  EXPECT_FALSE(Paragraphs[2].Centred);
  EXPECT_EQ(Paragraphs[2].Runs.front().HalfPoints, 20);
  EXPECT_FALSE(Paragraphs[2].Runs.front().Bold);
  EXPECT_TRUE(Owner.ComponentCount() == 0) << "Word quit and its components went";
}

TEST_F(ReportsTest, ReportsAreNumberedOnToAnUnusedName) {
  TRecordingWordServer Word;
  TWordServerScope Scope(Word);
  for (const char* Old : {"report1.doc", "report2.doc"}) {
    QFile File(Reports + QString::fromLatin1(Old));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Each old file holds its own name, so the checks at the end can tell whether a report
    // overwrote it.
    File.write(Old);
  }
  Integer Cnt = 0;
  // Counting starts from Cnt = 0, but 1 and 2 are taken on disk, so the first free name is
  // report3.doc.
  EXPECT_EQ(MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt), Reports + QStringLiteral("report3.doc"));
  EXPECT_EQ(MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt), Reports + QStringLiteral("report4.doc"));
  EXPECT_EQ(FileBytes(Reports + QStringLiteral("report1.doc")), "report1.doc");
  EXPECT_EQ(FileBytes(Reports + QStringLiteral("report2.doc")), "report2.doc");

  EXPECT_EQ(ReportFileName(String(), 1), "report1.doc") << "Word's current folder";
  EXPECT_EQ(ReportFileName(QStringLiteral("c:\\rep\\"), 12), "c:\\rep\\report12.doc");
}

// The first report makes its folder; a folder that cannot be made is named
// with the setting to change, and no Word starts.
TEST_F(ReportsTest, TheReportFolderIsMadeAtTheFirstReportOrNamedWithItsSetting) {
  // Neither "new" nor "reports" exists yet, so both levels have to be made.
  Settings.ReportCatalog = Dir.filePath(QStringLiteral("new/reports/"));
  Integer Cnt = 0;
  const String File = MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt);
  EXPECT_EQ(File, Settings.ReportCatalog + QStringLiteral("report1.doc"));
  EXPECT_TRUE(FileBytes(File).startsWith("{\\rtf"));

  // Installed only now: the first report had to produce a real file, and the log should cover the
  // failing call alone.
  TRecordingWordServer Word;
  TWordServerScope Scope(Word);
  // A plain file sits where a parent folder is needed, so the path below it cannot be made.
  WriteFileBytes(Dir.filePath(QStringLiteral("plain")), "a file, not a folder");
  Settings.ReportCatalog = Dir.filePath(QStringLiteral("plain/reports/"));
  // The reason in brackets is the system's word for the failed step.
  EXPECT_RAISES(MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt), EFCreateError,
                QStringLiteral("The report folder %1 cannot be made (%2); choose another as "
                               "[Report] ReportCatalog in the settings file")
                    .arg(Settings.ReportCatalog, String::fromLocal8Bit(std::strerror(EEXIST))));
  // The folder is dealt with before Word is connected, and the failure uses up no number: Cnt
  // keeps the 1 from the first report.
  EXPECT_TRUE(Word.Log.empty());
  EXPECT_EQ(Cnt, 1);
}

TEST_F(ReportsTest, WithoutWordOrWithAFailingCall) {
  TRecordingWordServer Word;
  TWordServerScope Scope(Word);
  Word.Absent = true;
  Integer Cnt = 0;
  // A missing Word is reported by a message and an empty file name, not by an exception.
  EXPECT_EQ(MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt), String());
  EXPECT_EQ(Shown, Lines({"MS Word not installed"}));
  EXPECT_EQ(ShownKinds, std::vector<TMessageKind>{TMessageKind::Plain});
  EXPECT_TRUE(Word.Log.empty());
  EXPECT_FALSE(IsWordInstalled());

  Word.Absent = false;
  // Six entries from Connect to Font.Name=Arial are logged, the seventh call fails without an
  // entry, and Quit brings the log to seven. Adding or removing a call in the heading changes
  // which one fails.
  Word.FailAtCall = 7;
  Word.FailMessage = QStringLiteral("The remote procedure call failed");
  EXPECT_RAISES(MakeText1(&Owner, Dm->fdqSelected, Settings, Cnt), EOleException, "The remote procedure call failed");
  ASSERT_EQ(Word.Log.size(), 7u);
  EXPECT_EQ(Word.Log.back(), "Quit") << "the instance is not left running";
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

}  // namespace
