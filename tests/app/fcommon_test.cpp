/*
 * Checks the general helpers declared in app/fcommon.h, from colour and text conversion through
 * file facts and child processes to message and question boxes. Table-driven tests run their rows
 * under SCOPED_TRACE, so a failure names the row it came from. The box tests capture what would be
 * shown, either through an installed handler or, with no handler, through a ModalScript that
 * answers the platform's dialog. Handlers are process-wide state, so a test that installs one by
 * hand keeps the previous handler and puts it back before it checks the platform's own box.
 */
#include "app/fcommon.h"

#include "platform/os/program.h"
#include "platform/os/shell.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/threads.h"
#include "platform/ui/windowing/dialogs.h"
#include <QStringList>
#include "platform/ui/windowing/modaltest.h"  // after <QStringList>, which it uses unincluded
#include "tests/support/testing.h"

#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

// TColor keeps red in its lowest byte, the reverse of the order in the text: 0x123456 has red
// 0x56, green 0x34 and blue 0x12 and so becomes "#563412". A system colour has to be resolved to
// real channels first.
TEST(ColorTextTest, ColorToHexTextWritesRedGreenBlue) {
  struct Case {
    const char* Name;
    TColor Color;
    const char* Expected;
  } Cases[] = {
      {"pure red", clRed, "#FF0000"},
      {"pure green", clLime, "#00FF00"},
      {"pure blue", clBlue, "#0000FF"},
      {"channels in reverse byte order", 0x123456, "#563412"},
      {"black", clBlack, "#000000"},
      // A system colour would otherwise give its index as the red channel.
      {"system window colour resolved", clWindow, "#FFFFFF"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ColorToHexText(C.Color), QString::fromUtf8(C.Expected));
  }
}

// A leading "#" makes the reader drop every "#", and then the first six digits count: "##FF#0000"
// shrinks to FF0000, and "#0000FF99" is read as 0000FF. The first pair goes to the low byte, so
// "#ff8000" gives 0x0080FF.
TEST(ColorTextTest, HexTextToColorReadsSixDigits) {
  struct Case {
    const char* Name;
    const char* Text;
    TColor Expected;
  } Cases[] = {
      {"with mark", "#FF0000", clRed},
      {"without mark", "FF0000", clRed},
      {"lower case", "#ff8000", 0x0080FF},
      {"channels in reverse byte order", "#563412", 0x123456},
      {"every mark dropped after a leading one", "##FF#0000", clRed},
      {"digits after the sixth ignored", "#0000FF99", clBlue},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(HexTextToColor(QString::fromUtf8(C.Text)), C.Expected);
  }
}

TEST(ColorTextTest, HexTextToColorRoundTripsColorToHexText) {
  // The values are plain RGB ones, because only those can come back unchanged. A system colour
  // such as clWindow is written as the channels it resolves to, so the text no longer says which
  // system colour it was.
  for (const TColor Color : {clRed, clNavy, clTeal, TColor(0xA1B2C3), clWhite})
    EXPECT_EQ(HexTextToColor(ColorToHexText(Color)), Color);
}

// The first two cases pin the whole message, which quotes the rejected text even when it is empty.
// The bad digits sit once in the red pair and once in the green pair, so checking the first pair
// alone would not be enough.
TEST(ColorTextTest, HexTextToColorRejectsTextThatIsNotSixHexDigits) {
  EXPECT_RAISES(HexTextToColor(QString()), EConvertError,
                "'' is not a valid colour text: \"#\" and six hexadecimal digits expected");
  EXPECT_RAISES(HexTextToColor(QStringLiteral("#12345")), EConvertError,
                "'#12345' is not a valid colour text: \"#\" and six hexadecimal digits expected");
  EXPECT_THROW(HexTextToColor(QStringLiteral("#GG0000")), EConvertError);
  EXPECT_THROW(HexTextToColor(QStringLiteral("#00ZZ00")), EConvertError);
  // Without a leading "#" a later one stays and spoils its pair.
  EXPECT_THROW(HexTextToColor(QStringLiteral("FF#0000")), EConvertError);
}

// The cut is made at the first occurrence, and the sub-text itself is left out, which is why the
// archiver path keeps its final period. A sub-text that is empty or not found gives back the whole
// text, not an empty one.
TEST(TextRoutinesTest, TextBefore) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Sub;
    const char* Expected;
  } Cases[] = {
      {"archiver path", "c:\\tools\\winrar\\winrar.exe m -ep", "exe", "c:\\tools\\winrar\\winrar."},
      {"sub-text at the very start", "exe m", "exe", ""},
      {"sub-text absent", "7z a", "exe", "7z a"},
      {"empty sub-text", "abc", "", "abc"},
      {"first of two", "a.exe b.exe", "exe", "a."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TextBefore(QString::fromUtf8(C.Text), QString::fromUtf8(C.Sub)), QString::fromUtf8(C.Expected));
  }
}

// The two differ in reach: DeleteAllChars takes out every occurrence of one character,
// DeleteFirstText a single occurrence of a text. The doubled "TI  - " shows it, since one of the
// two tags must survive.
TEST(TextRoutinesTest, DeleteAllCharsAndDeleteFirstText) {
  EXPECT_EQ(DeleteAllChars(QStringLiteral("O'Brien's''"), u'\''), QStringLiteral("OBriens"));
  EXPECT_EQ(DeleteAllChars(QStringLiteral("..a..b."), u'.'), QStringLiteral("ab"));
  EXPECT_EQ(DeleteAllChars(QStringLiteral("none"), u'.'), QStringLiteral("none"));
  EXPECT_EQ(DeleteAllChars(QString(), u'.'), QString());

  EXPECT_EQ(DeleteFirstText(QStringLiteral("TI  - TI  - Title"), QStringLiteral("TI  - ")),
            QStringLiteral("TI  - Title"));
  EXPECT_EQ(DeleteFirstText(QStringLiteral("AU  - Smith"), QStringLiteral("TI  - ")), QStringLiteral("AU  - Smith"));
  EXPECT_EQ(DeleteFirstText(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}

// LowerCaseText changes its argument in place, while UpperCaseChar returns the new character. The
// Cyrillic and "Æ" samples would stay as they are under an ASCII-only conversion; blanks and
// digits have no case and pass through.
TEST(TextRoutinesTest, CaseChangesCoverEveryAlphabet) {
  String Text = QStringLiteral("ИВАНОВ И.И., SMITH J., ÆSOP");
  LowerCaseText(Text);
  EXPECT_EQ(Text, QStringLiteral("иванов и.и., smith j., æsop"));

  String Blank = QStringLiteral(" \t ");
  LowerCaseText(Blank);
  EXPECT_EQ(Blank, QStringLiteral(" \t "));

  EXPECT_EQ(UpperCaseChar(u'я'), QChar(u'Я'));
  EXPECT_EQ(UpperCaseChar(u'ё'), QChar(u'Ё'));
  EXPECT_EQ(UpperCaseChar(u'a'), QChar(u'A'));
  EXPECT_EQ(UpperCaseChar(u'7'), QChar(u'7'));
}

// Everything is lowered first, then a letter is raised at the start and after a separator. A
// period is a separator, so "j.a." becomes "J.A.", but "JA" is one word and ends as "Ja".
// Apostrophe and hyphen are not separators, hence "O'brien" and "Jean-luc".
TEST(TextRoutinesTest, CapitalizeWords) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"empty", "", ""},
      {"surnames with initials", "smith j.a., jones k.l., brown a.", "Smith J.A., Jones K.L., Brown A."},
      {"upper case input lowered first", "SMITH JA, JONES KL", "Smith Ja, Jones Kl"},
      {"apostrophe does not start a word", "o'brien j", "O'brien J"},
      {"hyphen does not start a word", "jean-luc picard", "Jean-luc Picard"},
      {"Cyrillic", "иванов и.и., петров п.п.", "Иванов И.И., Петров П.П."},
      {"brackets and quotes", "(dapa-hf) \"emperor\" [x]{y}", "(Dapa-hf) \"Emperor\" [X]{Y}"},
      {"slash colon semicolon backslash", "a/b:c;d\\e", "A/B:C;D\\E"},
      {"tab and line breaks", "a\tb\nc\rd", "A\tB\nC\rD"},
      {"leading blank", " x", " X"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(CapitalizeWords(QString::fromUtf8(C.Text)), QString::fromUtf8(C.Expected));
  }
}

class FileRoutinesTest : public ::testing::Test {
protected:
  // Only builds the name and creates nothing, so a test can also use it to name a file that does
  // not exist.
  String path(const char* Name) const { return Dir.filePath(QString::fromUtf8(Name)); }
  QTemporaryDir Dir;
};

TEST_F(FileRoutinesTest, FileSizeBytes) {
  QFile Small(path("five.bin"));
  ASSERT_TRUE(Small.open(QIODevice::WriteOnly));
  Small.write("12345");
  // QFile buffers what is written; closing it puts the five bytes on disk before the size is asked
  // for.
  Small.close();
  EXPECT_EQ(FileSizeBytes(Small.fileName()), 5);

  QFile Empty(path("empty.bin"));
  ASSERT_TRUE(Empty.open(QIODevice::WriteOnly));
  Empty.close();
  EXPECT_EQ(FileSizeBytes(Empty.fileName()), 0);

  EXPECT_THROW(FileSizeBytes(path("missing.bin")), EInOutError);
}

// A catalog past 2 GiB would wrap to a negative 32-bit size.
TEST_F(FileRoutinesTest, FileSizeBytesIsRightPastTwoGigabytes) {
  // The cast comes before the shift because 3 << 30 does not fit a 32-bit int. The result is
  // 3221225472, which a signed 32-bit size would show as -1073741824.
  constexpr Int64 ThreeGiB = Int64(3) << 30;
  QFile Big(path("big.sqlite"));
  ASSERT_TRUE(Big.open(QIODevice::WriteOnly));
  // Resizing extends the file without writing its contents, so on a file system with sparse files
  // it takes almost no space. Where the resize is refused the test is skipped, not failed.
  if (!Big.resize(ThreeGiB)) GTEST_SKIP() << "the temporary folder holds no sparse 3 GiB file";
  Big.close();
  EXPECT_EQ(FileSizeBytes(Big.fileName()), ThreeGiB);
}

TEST_F(FileRoutinesTest, GetExeVersionSplitsTheProgramVersion) {
  Cardinal MS = 0;
  Cardinal LS = 0;
  ASSERT_TRUE(GetFileVersion(ExecutablePath(), MS, LS));
  Integer Major = -1, Minor = -1, Release = -1, Build = -1;
  GetExeVersion(ExecutablePath(), Major, Minor, Release, Build);
  EXPECT_EQ(Major, Integer(MS >> 16));
  EXPECT_EQ(Minor, Integer(MS & 0xFFFF));
  EXPECT_EQ(Release, Integer(LS >> 16));
  EXPECT_EQ(Build, Integer(LS & 0xFFFF));
}

TEST_F(FileRoutinesTest, GetExeVersionOfAFileWithoutVersion) {
  QFile Other(path("other.exe"));
  ASSERT_TRUE(Other.open(QIODevice::WriteOnly));
  Other.close();
  Integer Major = 0, Minor = 0, Release = 0, Build = 0;
  // A file that exists but carries no version and a file that is missing raise the same message,
  // ending in the path that was asked for.
  EXPECT_RAISES(GetExeVersion(Other.fileName(), Major, Minor, Release, Build), Exception,
                QStringLiteral("Cannot read the file version of ") + Other.fileName());
  EXPECT_RAISES(GetExeVersion(path("missing.exe"), Major, Minor, Release, Build), Exception,
                QStringLiteral("Cannot read the file version of ") + path("missing.exe"));
}

// -1 stands for a command that could not be started; otherwise the program's own exit code comes
// back. The quoted "exit 3" must reach sh as a single argument for the code to be 3.
TEST(RunAndWaitTest, AnswersTheExitCodeOrMinusOne) {
  EXPECT_EQ(RunAndWait(QStringLiteral("no-such-archiver-program m -ep a.rar b.sqlite"), SW_HIDE), -1);
  EXPECT_EQ(RunAndWait(QStringLiteral("sh -c \"exit 3\""), SW_HIDE), 3);
  EXPECT_EQ(RunAndWait(QStringLiteral("true"), SW_HIDE), 0);
}

// A command line cut at 512 characters would run a different command.
TEST(RunAndWaitTest, RunsALongCommandLineWhole) {
  const String Word(300, u'x');
  // The line is 5 + 300 + 4 + 300 = 609 characters long. Cut at 512, it would leave only 203
  // characters of the second word, the words would differ, and test would answer 0 instead of 1.
  const String Line = QStringLiteral("test ") + Word + QStringLiteral(" != ") + Word;
  ASSERT_GT(Line.size(), 512);
  EXPECT_EQ(RunAndWait(Line, SW_HIDE), 1);  // the two words are equal
}

// An opener that started and then found no program for the target (no
// browser, no viewer) is said in a message box, not only on its standard
// error.
TEST(MessageBoxTest, AnOpenerThatFailsAfterItStartedIsSaid) {
  std::vector<String> Shown;
  const TSeamScope Messages(SetMessageHandler, [&](TMessageKind, const String& Text) { Shown.push_back(Text); });
  const TSeamScope Openers(SetOpenerFailedHandler, TOpenerFailedHandler());
  ReportFailedOpeners();
  {
    // A shell that exits with 3 takes the place of the desktop's opener, so no browser appears.
    // ShellExecute still reports ShellLaunched, because the start itself succeeds; the failure is
    // known only when the process ends.
    const TOpenerCommandScope Opener(QStringLiteral("sh -c \"exit 3\""));
    ASSERT_EQ(ShellExecute(0, String(), QStringLiteral("https://example.org/?q=a"), String(), String(), SW_SHOWNORMAL),
              ShellLaunched);
  }
  // Polled, no time asserted: the bound only keeps a broken build from hanging.
  for (int Round = 0; Shown.empty() && Round < 600; ++Round) CheckSynchronize(100);
  EXPECT_EQ(Shown, std::vector<String>{QStringLiteral(
                       "Cannot open https://example.org/?q=a: no program took it (the opener ended with status 3).")});
}

// The target is shown as it is, whatever place markers it holds: an
// address's "%2C" is a comma, not the status.
TEST(MessageBoxTest, AnOpenerThatFailsShowsItsTargetAsItIs) {
  std::vector<String> Shown;
  const TSeamScope Messages(SetMessageHandler, [&](TMessageKind, const String& Text) { Shown.push_back(Text); });
  const TSeamScope Openers(SetOpenerFailedHandler, TOpenerFailedHandler());
  ReportFailedOpeners();
  for (const char* Target : {"https://example.org/?term=Cox%20ME%2C%20Fern", "https://example.org/results%1",
                             "https://example.org/100%%"}) {
    SCOPED_TRACE(Target);
    // The wait below stops as soon as Shown holds something, so a message left from the previous
    // target would end it at once.
    Shown.clear();
    {
      const TOpenerCommandScope Opener(QStringLiteral("sh -c \"exit 3\""));
      ASSERT_EQ(ShellExecute(0, String(), QString::fromUtf8(Target), String(), String(), SW_SHOWNORMAL),
                ShellLaunched);
    }
    // Polled, no time asserted: the bound only keeps a broken build from hanging.
    for (int Round = 0; Shown.empty() && Round < 600; ++Round) CheckSynchronize(100);
    // A single arg() call puts the target in, and nothing is substituted after it. A second call
    // for the status would also replace markers inside the target: "results%1" would turn into
    // "results3".
    EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("Cannot open %1: no program took it (the opener ended with "
                                                        "status 3).")
                                             .arg(QString::fromUtf8(Target))});
  }
}

TEST(MessageBoxTest, GoesToTheInstalledHandlerThenBackToThePlatformBox) {
  std::vector<std::pair<TMessageKind, String>> Shown;
  const TMessageBoxHandler Previous =
      SetMessageHandler([&](TMessageKind Kind, const String& Text) { Shown.emplace_back(Kind, Text); });
  ShowMessageBox(TMessageKind::Warning, QStringLiteral("The program is already running."));
  ShowMessageBox(TMessageKind::Information, QStringLiteral("done"));
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0].first, TMessageKind::Warning);
  EXPECT_EQ(Shown[0].second, QStringLiteral("The program is already running."));
  EXPECT_EQ(Shown[1].first, TMessageKind::Information);
  // From here on the boxes go to the platform again. Shown must keep its two entries through the
  // loop below, which the last check of the test confirms.
  SetMessageHandler(Previous);

  struct Case {
    TMessageKind Kind;
    const char* Caption;
  } Cases[] = {{TMessageKind::Warning, "Warning"},
               {TMessageKind::Information, "Information"},
               {TMessageKind::Error, "Error"},
               {TMessageKind::Confirmation, "Confirmation"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TModalRequest Asked;
    test::ModalScript Script;
    // The answer has to be queued before the box is asked for. The lambda copies the request for
    // the checks that follow and then presses OK.
    Script.Then([&](TModalRequest& Request) {
      Asked = Request;
      Request.Result = mrOk;
    });
    ShowMessageBox(C.Kind, QStringLiteral("Файл не указан"));
    EXPECT_EQ(Asked.Kind, QStringLiteral("dialog"));
    EXPECT_EQ(Asked.Caption, QString::fromLatin1(C.Caption));
    EXPECT_EQ(Asked.Text, QStringLiteral("Файл не указан"));
    EXPECT_EQ(Asked.Buttons, Integer(TMsgDlgButtons{mbOK}.Bits()));
  }
  EXPECT_EQ(Shown.size(), 2u);
}

TEST(QuestionTest, TheInstalledHandlerAnswersWithKindCaptionAndButtons) {
  struct TAsked {
    TMessageKind Kind;
    String Caption;
    String Text;
    TMessageButtons Buttons;
  };
  std::vector<TAsked> Asked;
  const TQuestionHandler Previous =
      SetQuestionHandler([&](TMessageKind Kind, const String& Caption, const String& Text, TMessageButtons Buttons) {
        Asked.push_back({Kind, Caption, Text, Buttons});
        // The answer depends on the buttons, so each of the two calls must get its own result back
        // and not a fixed one.
        return Buttons == TMessageButtons::YesNo ? TMessageAnswer::Yes : TMessageAnswer::OK;
      });
  EXPECT_EQ(AskQuestion(TMessageKind::Warning, QStringLiteral("Are you sure you want to delete?"),
                        TMessageButtons::YesNo),
            TMessageAnswer::Yes);
  EXPECT_EQ(AskQuestion(TMessageKind::Error, QStringLiteral("database is locked"), TMessageButtons::OKCancel,
                        QStringLiteral("Database communication error")),
            TMessageAnswer::OK);
  SetQuestionHandler(Previous);

  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::Warning);
  // The handler gets the caption just as the caller gave it, here empty; the usual caption for the
  // kind is filled in only for the platform's box.
  EXPECT_EQ(Asked[0].Caption, String()) << "the box's usual caption";
  EXPECT_EQ(Asked[0].Buttons, TMessageButtons::YesNo);
  EXPECT_EQ(Asked[1].Caption, QStringLiteral("Database communication error"));
  EXPECT_EQ(Asked[1].Text, QStringLiteral("database is locked"));
  EXPECT_EQ(Asked[1].Buttons, TMessageButtons::OKCancel);
}

TEST(QuestionTest, WithoutAHandlerThePlatformBoxAsksWithTheRefusingButtonAsDefault) {
  struct Case {
    const char* Name;
    TMessageKind Kind;
    TMessageButtons Buttons;
    const char* Caption;
    // What the script presses. Rows without a caption answer with mr values, rows with a caption
    // with ID values, and the expected default button follows the same split.
    TModalResult Answer;
    // Anything but the accepting button counts as a refusal: in the last row mrCancel comes back
    // from a yes-or-no box and is turned into No.
    TMessageAnswer Expected;
    const char* AskedCaption;
    TMsgDlgButtons AskedButtons;
    TModalResult AskedDefault;
  } Cases[] = {
      {"yes or no, accepted", TMessageKind::Warning, TMessageButtons::YesNo, "", mrYes, TMessageAnswer::Yes,
       "Warning", {mbYes, mbNo}, mrNo},
      {"yes or no, refused", TMessageKind::Confirmation, TMessageButtons::YesNo, "", mrNo, TMessageAnswer::No,
       "Confirmation", {mbYes, mbNo}, mrNo},
      {"ok or cancel, accepted", TMessageKind::Information, TMessageButtons::OKCancel, "", mrOk, TMessageAnswer::OK,
       "Information", mbOKCancel, mrCancel},
      {"a caption: the message box, cancelled", TMessageKind::Error, TMessageButtons::OKCancel,
       "Database communication error", IDCANCEL, TMessageAnswer::Cancel, "Database communication error", mbOKCancel,
       IDCANCEL},
      {"a caption, yes or no", TMessageKind::Warning, TMessageButtons::YesNo, "Delete", IDYES, TMessageAnswer::Yes,
       "Delete", {mbYes, mbNo}, IDNO},
      {"an answer that is no button refuses", TMessageKind::Warning, TMessageButtons::YesNo, "", mrCancel,
       TMessageAnswer::No, "Warning", {mbYes, mbNo}, mrNo},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TModalRequest Asked;
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      Asked = Request;
      Request.Result = C.Answer;
    });
    EXPECT_EQ(AskQuestion(C.Kind, QStringLiteral("Удалить?"), C.Buttons, QString::fromUtf8(C.Caption)), C.Expected);
    EXPECT_EQ(Asked.Kind, QStringLiteral("dialog"));
    EXPECT_EQ(Asked.Caption, QString::fromUtf8(C.AskedCaption));
    EXPECT_EQ(Asked.Text, QStringLiteral("Удалить?"));
    EXPECT_EQ(Asked.Buttons, Integer(C.AskedButtons.Bits()));
    EXPECT_EQ(Asked.Default, C.AskedDefault);
  }
}

TEST(QuestionTest, WithNoOneToAnswerTheRefusingButtonAnswers) {
  // A precondition: an installed responder would answer the boxes itself, and the fallback to No
  // and Cancel would not be reached.
  ASSERT_FALSE(ModalResponderInstalled());
  EXPECT_EQ(AskQuestion(TMessageKind::Warning, QStringLiteral("Удалить?"), TMessageButtons::YesNo),
            TMessageAnswer::No);
  EXPECT_EQ(AskQuestion(TMessageKind::Error, QStringLiteral("database is locked"), TMessageButtons::OKCancel,
                        QStringLiteral("Database communication error")),
            TMessageAnswer::Cancel);
}

}  // namespace
