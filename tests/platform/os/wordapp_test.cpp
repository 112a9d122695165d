/*
 * Drives the Word automation classes the way a report writer does and reads the saved file back as
 * RTF paragraphs and runs. Control goes from an application to a new document and on to its
 * selection, which takes font, alignment and text in call order, so a setting affects what is
 * typed after it. Saving writes RTF even under a .doc name. Further tests cover ended interfaces
 * and refused values, and swap the server for one that logs calls. The last test passes a report
 * to an installed office suite, or skips.
 */
#include "platform/os/wordapp.h"

#include "platform/os/shell.h"
#include "tests/support/rtfreader.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cctype>
#include <map>
#include <utility>

namespace {

using rtftest::Paragraph;
using rtftest::RtfReader;
using rtftest::TextRun;

std::vector<Paragraph> readRtf(const QString& Path) { return RtfReader(FileBytes(Path)).Read(); }

// --------------------------------------------------------- the report

struct Row {
  String Citation;
  // Empty means that the citation gets no ABSTRACT block.
  String Abstract;
};

// Braces and backslashes are RTF syntax and must be escaped to survive the round trip, as must the
// Cyrillic letters.
const String Citation1 = QStringLiteral("Иванов И. И. Клинические исследования {том 2} \\ C:\\docs. — М.: Медицина, 2001.");
// The clef lies beyond the 16-bit range and is a surrogate pair in UTF-16, so it tests text that
// needs two RTF escapes for one character.
const String Abstract1 = QStringLiteral("Цель: оценить эффект.\tResults: ёлка, 𝄞, café.");
const String Citation2 = QStringLiteral("Smith J. Clinical trials. London, 1999.");

// The catalog's literature report, call for call: a centred bold heading,
// then one paragraph per citation with its abstract block, then the date.
struct ReportRun {
  bool Visible = false;
  String FileName;
};

// Owner frees the three components, so an exception halfway through leaves nothing to delete here.
void writeReport(TComponent& Owner, const ReportRun& How, const std::vector<Row>& Rows) {
  auto* Application = new TWordApplication(&Owner);
  auto* Document = new TWordDocument(&Owner);
  auto* Format = new TWordParagraphFormat(&Owner);
  Application->SetConnectKind(ckNewInstance);
  Application->Connect();
  Application->SetVisible(How.Visible);
  Application->Documents().Add();
  // A wrapper component has no object behind it until ConnectTo; before that its calls raise. The
  // document must therefore be added first.
  Document->ConnectTo(Application->ActiveDocument());
  Format->ConnectTo(Application->Selection().ParagraphFormat());
  Format->SetAlignment(wdAlignParagraphCenter);
  WordSelection Selection = Application->Selection();
  Selection.Font().SetName("Arial");
  Selection.Font().SetSize(16);
  Selection.Font().SetBold(true);
  // The first break ends an empty paragraph, the second ends the heading. Both are centred, and
  // the cursor is left in a third paragraph, which the lines below set to left-aligned, plain and
  // 10 points before the first citation is typed.
  Selection.TypeText("\r\nLiterature\r\n");
  Selection.Font().SetBold(false);
  Selection.Font().SetSize(10);
  Format->SetAlignment(wdAlignParagraphLeft);
  for (const Row& R : Rows) {
    Selection.TypeText(R.Citation);
    if (!R.Abstract.isEmpty()) {
      Selection.TypeText("\r\n");
      Selection.TypeText("ABSTRACT");
      Selection.TypeText("\r\n");
      Selection.TypeText(R.Abstract);
    }
    // Ends the row's last paragraph, so that the next citation or the date starts on its own.
    Selection.TypeText("\r\n");
  }
  Selection.TypeText("01.02.2024  10:20:30");
  // Typing has marked the document as changed, so this saves. It has to come before Close(true),
  // which raises for a document that has never had a file name.
  if (!Document->Saved()) Document->SaveAs(How.FileName);
  if (How.Visible) return;  // the user goes on editing
  Document->Close(true);
  Application->Quit();
}

class TOpenRecorder : public IShell {
public:
  Integer Open(const String& Verb, const String& Target, Integer) override {
    // Looks for the file at the moment of the call, so a shell asked to open a report before it is
    // written leaves a visible mark in the log.
    Calls.push_back(Verb + " " + Target + (QFile::exists(Target) ? "" : " (missing)"));
    return ShellLaunched;
  }
  std::vector<String> Calls;
};

}  // namespace

// ------------------------------------------------------------------ tests

TEST(WordAppTest, ReportBecomesRtfWithHeadingBodyAndCyrillicText) {
  QTemporaryDir Dir;
  TComponent Owner(nullptr);
  ASSERT_TRUE(WordServer().Installed());
  writeReport(Owner, {false, Dir.filePath("report1.doc")}, {{Citation1, Abstract1}, {Citation2, ""}});

  const QByteArray Rtf = FileBytes(Dir.filePath("report1.doc"));
  for (const char C : Rtf) ASSERT_LT(uchar(C), 0x80) << "RTF is plain ASCII";
  // И is U+0418, decimal 1048, and в is U+0432, decimal 1074; the question mark is what a reader
  // without Unicode support shows.
  EXPECT_TRUE(Rtf.contains("\\u1048?\\u1074?")) << "И в as signed 16-bit escapes with a fallback";

  const std::vector<Paragraph> Paragraphs = readRtf(Dir.filePath("report1.doc"));
  struct Expected {
    bool Centred;
    String Text;
  };
  // The empty centred entry comes from the break typed before the heading. Citation2 has no
  // abstract, so the date follows it directly.
  const std::vector<Expected> Wanted = {{true, ""},         {true, "Literature"}, {false, Citation1},
                                        {false, "ABSTRACT"}, {false, Abstract1},   {false, Citation2},
                                        {false, "01.02.2024  10:20:30"}};
  ASSERT_EQ(Paragraphs.size(), Wanted.size());
  for (size_t I = 0; I < Wanted.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Paragraphs[I].Centred, Wanted[I].Centred);
    EXPECT_EQ(Paragraphs[I].Text(), Wanted[I].Text);
  }
  // Stops the test before Runs[0] is read from an empty list.
  ASSERT_EQ(Paragraphs[1].Runs.size(), 1u);
  const TextRun& Heading = Paragraphs[1].Runs[0];
  EXPECT_EQ(Heading.Font, "Arial");
  // RTF counts font sizes in half points: 16 points give 32, and the body's 10 points give 20.
  EXPECT_EQ(Heading.HalfPoints, 32);
  EXPECT_TRUE(Heading.Bold);
  for (size_t I = 2; I < Paragraphs.size(); ++I)
    for (const TextRun& R : Paragraphs[I].Runs) {
      EXPECT_EQ(R.Font, "Arial");
      EXPECT_EQ(R.HalfPoints, 20);
      EXPECT_FALSE(R.Bold);
    }
}

TEST(WordAppTest, TypedLineBreaksMakeParagraphs) {
  struct Case {
    const char* Name;
    String Typed;
    std::vector<String> Paragraphs;
  };
  // A text with n breaks makes n + 1 paragraphs: two CR LF pairs leave three empty ones, and an
  // empty text still leaves one. CR and LF count as a single break in that order only.
  const Case Cases[] = {
      {"CR LF", "a\r\nb", {"a", "b"}},
      {"CR", "a\rb", {"a", "b"}},
      {"LF", "a\nb", {"a", "b"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"two CR LF", "\r\n\r\n", {"", "", ""}},
      {"trailing break", "a\r\n", {"a", ""}},
      {"nothing", "", {""}},
      {"RTF specials and a tab", "{x}\\y\tz;", {"{x}\\y\tz;"}},
  };
  QTemporaryDir Dir;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new application for each case, used without Connect: adding a document works all the same.
    TWordApplication Application(nullptr);
    TWordDocument Document(nullptr);
    Application.Documents().Add();
    Document.ConnectTo(Application.ActiveDocument());
    Application.Selection().TypeText(C.Typed);
    // A new document counts as saved until something is typed, and typing an empty string changes
    // nothing.
    EXPECT_EQ(Document.Saved(), C.Typed.isEmpty());
    Document.SaveAs(Dir.filePath("breaks.doc"));
    std::vector<String> Texts;
    for (const Paragraph& P : readRtf(Dir.filePath("breaks.doc"))) Texts.push_back(P.Text());
    EXPECT_EQ(Texts, C.Paragraphs);
  }
}

TEST(WordAppTest, VisibleOpensTheSavedFileOnce) {
  for (const bool Visible : {true, false}) {
    SCOPED_TRACE(Visible);
    QTemporaryDir Dir;
    TOpenRecorder Shell;
    TShellScope Scope(Shell);
    TComponent Owner(nullptr);
    const String Path = Dir.filePath("report2.doc");
    writeReport(Owner, {Visible, Path}, {{Citation2, ""}});
    EXPECT_TRUE(QFile::exists(Path));
    // The expected entry has no "(missing)" mark, so the file was already on disk when the shell
    // was called. A hidden run must not reach the shell.
    if (Visible)
      EXPECT_EQ(Shell.Calls, std::vector<String>{"open " + Path});
    else
      EXPECT_TRUE(Shell.Calls.empty());
  }
}

TEST(WordAppTest, SavingReplacesFilesAndReportsFailures) {
  QTemporaryDir Dir;
  const QString Previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  TWordApplication Application(nullptr);
  // The longer text goes first: if the second save wrote over the old file without cutting it, the
  // rest of the first version would remain at its end.
  for (const char* Text : {"first version, which is the longer one", "second"}) {
    WordDocument Document = Application.Documents().Add();
    Application.Selection().TypeText(Text);
    Document.SaveAs("report.doc");  // relative to the current folder
    EXPECT_TRUE(Document.Saved());
  }
  // The current folder belongs to the whole process, so it is put back before an ASSERT below can
  // leave the test and before Dir is removed.
  QDir::setCurrent(Previous);
  EXPECT_EQ(FilesIn(Dir.path()), QStringList{"report.doc"}) << "no temporary file is left";
  const std::vector<Paragraph> Paragraphs = readRtf(Dir.filePath("report.doc"));
  ASSERT_EQ(Paragraphs.size(), 1u);
  EXPECT_EQ(Paragraphs[0].Text(), "second");

  // The parent folder does not exist. The message must carry the full path and the system's own
  // reason.
  const String Missing = Dir.filePath("missing/report.doc");
  EXPECT_RAISES(Application.ActiveDocument().SaveAs(Missing), EOleException,
                "Cannot save \"" + Missing + "\": No such file or directory");
}

TEST(WordAppTest, QuitWithoutSavingWritesNothingAndEndsTheInterfaces) {
  QTemporaryDir Dir;
  TWordApplication Application(nullptr);
  TWordDocument Document(nullptr);
  EXPECT_RAISES(Document.Saved(), EOleException, "The object invoked has disconnected from its clients");
  WordDocument First = Application.Documents().Add();
  WordSelection Selection = Application.Selection();
  Selection.TypeText("never saved");
  // The refused Close leaves the document open, which is why it can be closed without saving right
  // after.
  EXPECT_RAISES(First.Close(true), EOleException, "The document has changes and has never been saved");
  First.Close(false);
  // The two interfaces end differently: the document's own is gone for good, while the selection
  // belongs to the application and only lacks a document. The same Selection object types again
  // once another document is added.
  EXPECT_RAISES(First.Saved(), EOleException, "Object has been deleted");
  EXPECT_RAISES(Selection.TypeText("x"), EOleException,
                "This command is not available because no document is open");

  Application.Documents().Add();
  Document.ConnectTo(Application.ActiveDocument());
  Selection.TypeText("dropped");
  // Quit drops the unsaved text without raising. After it, both the selection and the connected
  // document answer as disconnected.
  Application.Quit();
  EXPECT_TRUE(FilesIn(Dir.path()).isEmpty());
  EXPECT_RAISES(Selection.TypeText("x"), EOleException, "The object invoked has disconnected from its clients");
  EXPECT_RAISES(Document.SaveAs(Dir.filePath("late.doc")), EOleException,
                "The object invoked has disconnected from its clients");
}

TEST(WordAppTest, BadValuesRaise) {
  TWordApplication Application(nullptr);
  TWordParagraphFormat Format(nullptr);
  EXPECT_RAISES(Format.SetAlignment(wdAlignParagraphLeft), EOleException,
                "The object invoked has disconnected from its clients");
  EXPECT_RAISES(Application.Selection().TypeText("x"), EOleException,
                "This command is not available because no document is open");
  Application.Documents().Add();
  Format.ConnectTo(Application.Selection().ParagraphFormat());
  // The report uses 0 for left and 1 for centred; 2 is refused with its number in the message.
  EXPECT_RAISES(Format.SetAlignment(2), EOleException, "Paragraph alignment 2 is not supported");
  struct Case {
    double Size;
    const char* Expected;  // "" = accepted
  };
  // Both limits are allowed: 1 and 1638 pass, and half a point beyond either one raises.
  for (const Case& C : {Case{0.5, "Font size 0.5 is out of range (1 to 1638)"}, Case{1, ""}, Case{1638, ""},
                        Case{1638.5, "Font size 1638.5 is out of range (1 to 1638)"}}) {
    SCOPED_TRACE(C.Size);
    if (*C.Expected)
      EXPECT_RAISES(Application.Selection().Font().SetSize(C.Size), EOleException, C.Expected);
    else
      Application.Selection().Font().SetSize(C.Size);
  }
}

TEST(WordAppTest, RecordingServerLogsTheReportAndFailsOnDemand) {
  // Declared before its scope, and Owner after it, so the components are destroyed while the
  // recording server is still in place.
  TRecordingWordServer Server;
  TWordServerScope Scope(Server);
  TComponent Owner(nullptr);
  writeReport(Owner, {false, "report3.doc"}, {{"C", "A"}});
  // The log holds one entry per server call, in the order of writeReport, with alignments as
  // numbers. ConnectTo and the choice of the connect kind leave no entry.
  const std::vector<String> Expected = {
      "Connect", "Visible=False", "Documents.Add", "ActiveDocument", "Alignment=1", "Font.Name=Arial",
      "Font.Size=16", "Font.Bold=True", "TypeText(\r\nLiterature\r\n)", "Font.Bold=False", "Font.Size=10",
      "Alignment=0", "TypeText(C)", "TypeText(\r\n)", "TypeText(ABSTRACT)", "TypeText(\r\n)", "TypeText(A)",
      "TypeText(\r\n)", "TypeText(01.02.2024  10:20:30)", "Saved", "SaveAs(report3.doc)", "Close(True)", "Quit"};
  EXPECT_EQ(Server.Log, Expected);

  Server.Log.clear();
  // Five calls go through, from Connect to Alignment=1; the sixth, setting the font name, raises
  // and is not logged.
  Server.FailAtCall = 6;
  Server.FailMessage = "The remote procedure call failed";
  EXPECT_RAISES(writeReport(Owner, {false, "report4.doc"}, {}), EOleException, "The remote procedure call failed");
  EXPECT_EQ(Server.Log.size(), 5u) << "the report stops at the failing call";

  // An absent server is noticed in two ways: Installed answers false, and Connect raises.
  Server.Absent = true;
  TWordApplication Application(nullptr);
  EXPECT_FALSE(WordServer().Installed());
  EXPECT_RAISES(Application.Connect(), EOleException, "Invalid class string");
}

// The office suite's launcher, or why the conversion cannot be tried here.
// A suite installed with its spreadsheet alone (no word-processor library
// beside the launcher) turns a document into an empty PDF: that is a machine
// without a word processor, not a failed conversion.
std::pair<QString, QString> wordProcessor() {
  const QString Office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
  if (Office.isEmpty()) return {{}, QStringLiteral("no office suite is installed")};
  // The launcher found on the path is often a symbolic link. Its canonical folder is where the
  // suite's libraries lie, so the check below looks there and not beside the link.
  const QDir Program(QFileInfo(Office).canonicalPath());
  if (!Program.exists(QStringLiteral("libswlo.so")))
    return {{}, QStringLiteral("the office suite in %1 has no word processor (Debian: libreoffice-writer-nogui)")
                    .arg(Program.path())};
  return {Office, {}};
}

TEST(WordAppTest, WordProcessorConvertsTheReport) {
  const auto [Office, Missing] = wordProcessor();
  if (Office.isEmpty()) GTEST_SKIP() << Missing.toStdString();
  QTemporaryDir Dir;
  TComponent Owner(nullptr);
  writeReport(Owner, {false, Dir.filePath("report5.doc")}, {{Citation1, Abstract1}});
  QProcess Process;
  // A profile of its own inside Dir keeps the run apart from the user's settings and from an
  // office instance that is already open.
  Process.start(Office, {"-env:UserInstallation=file://" + Dir.filePath("profile"), "--headless", "--convert-to",
                         "pdf", "--outdir", Dir.path(), Dir.filePath("report5.doc")});
  // Waits up to three minutes, as the first start also has to build the new profile.
  ASSERT_TRUE(Process.waitForFinished(180000));
  const std::string Said = QString::fromLocal8Bit(Process.readAllStandardError()).toStdString();
  EXPECT_EQ(Process.exitCode(), 0) << Said;
  // The exit status alone does not prove a conversion. A PDF that was never written has size 0
  // here and fails as well.
  EXPECT_GT(QFileInfo(Dir.filePath("report5.pdf")).size(), 1000) << "the conversion failed: " << Said;
}
