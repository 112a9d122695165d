/*
 * Checks the way a target takes from ShellExecute to the program that opens it: telling URLs from
 * paths, turning drive paths into native ones, building the argument vector, and answering or
 * reporting failure. Scope objects put a fake launcher, drive map, opener command or shell in
 * place until their block ends, so most tests start no process and compare recorded calls. The
 * FIFO test and the failing-opener test do start children. A fake is declared before the scope
 * that refers to it, and so outlives it.
 */
#include "platform/os/shell.h"

#include "platform/os/drivemap.h"
#include "platform/os/osunit.h"
#include "platform/os/process.h"
#include "platform/rtl/threads.h"
#include "tests/platform/os/oshelper.h"
#include "tests/platform/os/recordingshell.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records the starts the real shell asks for instead of starting anything.
class TStartRecorder : public IProcessLauncher {
public:
  // Resolves by prefix alone, so the expected argv[0] is the same on a machine without xdg-open.
  // The one name that yields an empty string plays a program that is not installed.
  String FindProgram(const String& Program) override {
    return Program == QStringLiteral("no-opener") ? String() : QStringLiteral("/usr/bin/") + Program;
  }
  // Keeps each argument vector, but Detached of the last start only. The pid is made up: no child
  // stands behind it.
  pid_t SpawnProcess(const TArgv& Argv, const TSpawnOptions& Options) override {
    Spawns.push_back(Argv);
    Detached = Options.Detached;
    return 4242;
  }
  Integer RunAndWait(const TArgv&, Integer) override { return -1; }

  std::vector<TArgv> Spawns;
  bool Detached = false;
};

class ShellTest : public ::testing::Test {
protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs without its
  // folder.
  void SetUp() override {
    InitializeUnits({OsUnit});
    ASSERT_TRUE(Dir.isValid());
  }
  // Creates an empty file and returns its full path. EXPECT is used because ASSERT works only in
  // functions returning void.
  String touch(const String& Name) {
    const String Path = Dir.filePath(Name);
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    return Path;
  }

  // Removed with its contents when the fixture is destroyed after each test.
  QTemporaryDir Dir;
};

// A single letter before the colon reads as a drive: D:\docs\a.pdf is a path, while ab:c, one
// letter longer, is a URL. A blank or a slash before the colon rules out a scheme too.
TEST(IsURLTargetTest, SchemeOfTwoOrMoreCharacters) {
  struct Case {
    const char* Name;
    String Target;
    bool Expected;
  } Cases[] = {
      {"https", QStringLiteral("https://x/y?q=a b"), true},
      {"mailto", QStringLiteral("mailto:a@b.c"), true},
      {"scheme characters", QStringLiteral("svn+ssh.x-1:a"), true},
      {"two characters", QStringLiteral("ab:c"), true},
      {"drive letter", QStringLiteral("D:\\docs\\a.pdf"), false},
      {"drive letter with slash", QStringLiteral("c:/a"), false},
      {"blank in scheme", QStringLiteral("a b:c"), false},
      {"no colon", QStringLiteral("report\\list.txt"), false},
      {"path before colon", QStringLiteral("/tmp/a:b"), false},
      {"empty", String(), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(IsURLTarget(C.Target), C.Expected);
  }
}

TEST_F(ShellTest, OpenerGetsTheTargetAsOneArgument) {
  // The opener writes into a FIFO: the read below waits for it without a
  // time limit and ends when the opener closes its end.
  const String Fifo = Dir.filePath(QStringLiteral("opened"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
  // The quotes keep the program and the FIFO path one word each, even if a folder name has blanks.
  // The target is then added behind them as the last argument.
  const TOpenerCommandScope Opener(u'"' + OsHelperProgram + QStringLiteral("\" argv \"") + Fifo + u'"');
  // Blanks, quotes, a newline and a command substitution in one file name: a shell that got to
  // parse it would split it or run the touch.
  const String Target = touch(QStringLiteral("a b; $(touch pwned) \"q\" 'x' `y`\nz.pdf"));

  ASSERT_EQ(ShellExecute(0, QStringLiteral("open"), Target, String(), String(), SW_SHOWMAXIMIZED), ShellLaunched);
  // Opening a FIFO for reading blocks until some process opens it for writing.
  const int Reader = ::open(QFile::encodeName(Fifo).constData(), O_RDONLY);
  ASSERT_GE(Reader, 0);
  QByteArray Written;
  char Buffer[256];
  // The bytes may arrive in pieces; read gives 0 once the last writer has closed, which ends the
  // loop.
  for (ssize_t Got; (Got = ::read(Reader, Buffer, sizeof Buffer)) > 0;) Written.append(Buffer, Got);
  ::close(Reader);
  // The expected bytes hold one NUL, at the very end, so a target cut into several arguments would
  // not match.
  EXPECT_EQ(Written, QFile::encodeName(Target) + '\0');
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST_F(ShellTest, TargetsAreMappedOrPassedOn) {
  TStartRecorder Launcher;
  const TProcessLauncherScope Scope(Launcher);
  const TDriveMapScope Drives({{u'D', Dir.path()}});
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("docs")));
  touch(QStringLiteral("docs/a b.pdf"));

  // The verb is matched without regard to case, and the blank in the mapped path does not split
  // the argument.
  EXPECT_EQ(ShellExecute(0, QStringLiteral("OPEN"), QStringLiteral("D:\\docs\\a b.pdf"), String(), String(),
                         SW_SHOWNORMAL),
            ShellLaunched);
  // An empty verb opens as well, and a URL reaches the opener unmapped.
  EXPECT_EQ(ShellExecute(0, String(), QStringLiteral("https://x/y?q=a b"), String(), String(), SW_SHOWNORMAL),
            ShellLaunched);
  EXPECT_EQ(ShellExecute(0, String(), QStringLiteral("D:\\docs"), String(), String(), SW_SHOWDEFAULT),
            ShellLaunched)
      << "a folder opens too";
  EXPECT_EQ(ShellExecute(0, String(), QStringLiteral("D:\\docs\\missing.pdf"), String(), String(), SW_SHOWNORMAL),
            SE_ERR_FNF);
  // The same kind of target opens above, so here the verb alone causes the refusal.
  EXPECT_EQ(ShellExecute(0, QStringLiteral("print"), QStringLiteral("https://x"), String(), String(), SW_SHOWNORMAL),
            SE_ERR_NOASSOC);

  const std::vector<TArgv> Expected = {
      {QStringLiteral("/usr/bin/xdg-open"), Dir.path() + QStringLiteral("/docs/a b.pdf")},
      {QStringLiteral("/usr/bin/xdg-open"), QStringLiteral("https://x/y?q=a b")},
      {QStringLiteral("/usr/bin/xdg-open"), Dir.path() + QStringLiteral("/docs")},
  };
  EXPECT_EQ(Launcher.Spawns, Expected) << "no start for a missing file or an unknown verb";
  EXPECT_FALSE(Launcher.Detached) << "the shell waits for its opener's status itself";
}

// An opener that ends with a failing status (no program takes the target)
// is handed to the main thread with the target; one that succeeds says
// nothing.
TEST_F(ShellTest, AFailingOpenerIsReportedOnTheMainThread) {
  struct TCall {
    String Target;
    Integer Status;
    bool Main;
  };
  std::vector<TCall> Calls;
  // The handler holds a reference to Calls, so it must not stay installed beyond this test.
  const TOpenerFailedHandler Previous = SetOpenerFailedHandler(
      [&Calls](const String& Target, Integer Status) { Calls.push_back({Target, Status, IsMainThread()}); });
  const String Fine = touch(QStringLiteral("fine.pdf"));
  const String Failing = touch(QStringLiteral("failing.pdf"));
  {
    // The target is appended after the script, where sh takes it as $0, so it has no effect on the
    // exit status.
    const TOpenerCommandScope Opener(QStringLiteral("sh -c \"exit 0\""));
    ASSERT_EQ(ShellExecute(0, String(), Fine, String(), String(), SW_SHOWNORMAL), ShellLaunched);
  }
  {
    const TOpenerCommandScope Opener(QStringLiteral("sh -c \"exit 3\""));
    ASSERT_EQ(ShellExecute(0, String(), Failing, String(), String(), SW_SHOWNORMAL), ShellLaunched)
        << "started: the failure comes later";
  }
  // Polled, no time asserted: the bound only keeps a broken build from hanging.
  for (int Round = 0; Calls.empty() && Round < 600; ++Round) CheckSynchronize(100);
  // Put back before the assertions: a failing ASSERT returns at once and would leave a handler
  // that refers to a destroyed vector.
  SetOpenerFailedHandler(Previous);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Target, Failing);
  EXPECT_EQ(Calls[0].Status, 3);
  EXPECT_TRUE(Calls[0].Main);
}

TEST_F(ShellTest, NoOpenerAnswersNoAssociation) {
  TStartRecorder Launcher;
  const TProcessLauncherScope Scope(Launcher);
  // Only the first word is looked up as a program. The lookup fails, so nothing may be started
  // even though the URL itself is fine.
  const TOpenerCommandScope Opener(QStringLiteral("no-opener --x"));
  EXPECT_EQ(ShellExecute(0, String(), QStringLiteral("https://x"), String(), String(), SW_SHOWNORMAL),
            SE_ERR_NOASSOC);
  EXPECT_TRUE(Launcher.Spawns.empty());
}

TEST_F(ShellTest, OpenerCommandLineKeepsItsArguments) {
  TStartRecorder Launcher;
  const TProcessLauncherScope Scope(Launcher);
  {
    // Quotes group words and are then dropped: the command gives opener, --new-window and a b,
    // followed by the target.
    const TOpenerCommandScope Opener(QStringLiteral("opener --new-window \"a b\""));
    EXPECT_EQ(OpenerCommand(), QStringLiteral("opener --new-window \"a b\""));
    ShellExecute(0, String(), QStringLiteral("https://x"), String(), String(), SW_SHOWNORMAL);
  }
  // With the scope gone the default command is back.
  EXPECT_EQ(OpenerCommand(), QStringLiteral("xdg-open"));
  ASSERT_EQ(Launcher.Spawns.size(), 1u);
  EXPECT_EQ(Launcher.Spawns[0], (TArgv{QStringLiteral("/usr/bin/opener"), QStringLiteral("--new-window"),
                                       QStringLiteral("a b"), QStringLiteral("https://x")}));
}

TEST_F(ShellTest, ShellScopeSeesTheNativeTarget) {
  TRecordingShell Recorder;
  {
    const TShellScope Scope(Recorder);
    // A replaced shell sits behind the path mapping: e:\docs\a.pdf arrives as /data/e/docs/a.pdf.
    // Verb and show command arrive as given, including the empty verb and the upper-case one.
    const TDriveMapScope Drives({{u'e', QStringLiteral("/data/e")}});
    ShellExecute(0, QStringLiteral("open"), QStringLiteral("e:\\docs\\a.pdf"), String(), String(), SW_SHOWMAXIMIZED);
    // Without a drive, only the separators change; the path stays relative.
    ShellExecute(0, String(), QStringLiteral("report\\filelist.txt"), String(), String(), SW_SHOWDEFAULT);
    // A backslash inside a URL is left alone.
    ShellExecute(0, QStringLiteral("OPEN"), QStringLiteral("http://a\\b"), String(), String(), SW_SHOWNORMAL);
  }
  const std::vector<TRecordingShell::TCall> Expected = {
      {QStringLiteral("open"), QStringLiteral("/data/e/docs/a.pdf"), SW_SHOWMAXIMIZED},
      {String(), QStringLiteral("report/filelist.txt"), SW_SHOWDEFAULT},
      {QStringLiteral("OPEN"), QStringLiteral("http://a\\b"), SW_SHOWNORMAL},
  };
  EXPECT_EQ(Recorder.Calls, Expected);
}

}  // namespace
