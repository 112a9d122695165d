/*
 * Checks what a program learns about itself and its surroundings: its path, folder, title and
 * version, and the user's data folder. Tests replace the executable path or environment variables
 * through scope objects that put the former state back at their end. The build supplies the
 * expected version as a macro, which is packed here into two numbers for comparison.
 */
#include "platform/os/program.h"

#include "platform/os/osunit.h"
#include "tests/support/testing.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override { InitializeUnits({OsUnit}); }
};

TEST_F(ProgramTest, RealExecutableAndFolder) {
  const String Path = ExecutablePath();
  EXPECT_EQ(QFileInfo(Path).fileName(), QStringLiteral("platform_os_tests"));
  EXPECT_TRUE(Path.startsWith(u'/'));
  EXPECT_EQ(ProgramFolder(), QFileInfo(Path).path() + u'/');
  EXPECT_EQ(ExecutableTitle(), QStringLiteral("platform_os_tests"));
}

// The title ends at the first dot of the file name, so a.b.c gives a and .hidden gives nothing.
// The first letter stays as spelled and the rest is lowered, beyond ASCII too: ÄBC.exe gives Äbc.
TEST_F(ProgramTest, ExecutableTitleTable) {
  struct Case {
    const char* Path;
    const char* Expected;
  } Cases[] = {
      {"/opt/x/Lexoria.exe", "Lexoria"}, {"/opt/x/LEXORIA.EXE", "Lexoria"}, {"/usr/bin/bibliona", "bibliona"},
      {"/a.b.c", "a"},                   {"/opt/x/ÄBC.exe", "Äbc"},          {"/opt/x/.hidden", ""},
      {"/opt/x/", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Path);
    const TProgramPathScope Scope(QString::fromUtf8(C.Path));
    EXPECT_EQ(ExecutableTitle(), QString::fromUtf8(C.Expected));
  }
}

TEST_F(ProgramTest, OverrideMovesTheFolderAndRestores) {
  const String Real = ExecutablePath();
  {
    const TProgramPathScope Outer(QStringLiteral("/tmp/run/bibliona"));
    EXPECT_EQ(ProgramFolder(), QStringLiteral("/tmp/run/"));
    {
      const TProgramPathScope Inner(QStringLiteral("/x/y/z"));
      EXPECT_EQ(ProgramFolder(), QStringLiteral("/x/y/"));
    }
    // Scopes nest: the inner one puts back the outer path, not the real one.
    EXPECT_EQ(ExecutablePath(), QStringLiteral("/tmp/run/bibliona"));
  }
  EXPECT_EQ(ExecutablePath(), Real);
}

// Sets an environment variable (unsets it for a null Value) for the
// lifetime of the scope, then puts the previous state back.
class TEnvironmentScope {
public:
  // The old state is taken in the initializer list, before the body changes the variable. FHad is
  // needed besides the value because qgetenv gives an empty array both for an unset variable and
  // for an empty one.
  TEnvironmentScope(const char* Name, const char* Value)
      : FName(Name), FHad(qEnvironmentVariableIsSet(Name)), FPrevious(qgetenv(Name)) {
    if (Value)
      qputenv(Name, Value);
    else
      qunsetenv(Name);
  }
  ~TEnvironmentScope() {
    if (FHad)
      qputenv(FName, FPrevious);
    else
      qunsetenv(FName);
  }
  // A copy would restore the variable a second time, perhaps over a newer value.
  TEnvironmentScope(const TEnvironmentScope&) = delete;
  TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;

private:
  // Just the pointer is kept, so the text must outlive the scope; string literals do.
  const char* FName;
  bool FHad;
  QByteArray FPrevious;
};

// XDG_DATA_HOME counts when it holds an absolute path. Unset, empty or relative, it gives way to
// .local/share below HOME. The answer ends in a single slash even if the variable already had one.
TEST_F(ProgramTest, UserDataFolderFollowsTheDesktopRules) {
  struct Case {
    const char* Name;
    const char* DataHome;
    const char* Home;
    const char* Expected;
  } Cases[] = {
      {"set", "/srv/data", "/home/u", "/srv/data/"},
      {"set with its delimiter", "/srv/data/", "/home/u", "/srv/data/"},
      {"unset", nullptr, "/home/u", "/home/u/.local/share/"},
      {"empty", "", "/home/u/", "/home/u/.local/share/"},
      {"relative, which the rules ignore", "data", "/home/u", "/home/u/.local/share/"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TEnvironmentScope DataHome("XDG_DATA_HOME", C.DataHome);
    const TEnvironmentScope Home("HOME", C.Home);
    EXPECT_EQ(UserDataFolder(), QString::fromUtf8(C.Expected));
  }
}

// The four numbers the suite expects from the project version.
void projectVersion(Cardinal& MS, Cardinal& LS) {
  QStringList Parts = QStringLiteral(OS_TEST_PROJECT_VERSION).split(u'.');
  while (Parts.size() < 4) Parts.push_back(QStringLiteral("0"));
  MS = Parts[0].toUInt() << 16 | Parts[1].toUInt();
  LS = Parts[2].toUInt() << 16 | Parts[3].toUInt();
}

TEST_F(ProgramTest, FileVersionOnlyForTheProgramItself) {
  Cardinal ExpectedMS = 0;
  Cardinal ExpectedLS = 0;
  projectVersion(ExpectedMS, ExpectedLS);
  // 7 is a marker: success must overwrite it, and a failed call must leave it in MS.
  Cardinal MS = 7;
  Cardinal LS = 7;
  ASSERT_TRUE(GetFileVersion(ExecutablePath(), MS, LS));
  EXPECT_EQ(MS, ExpectedMS);
  EXPECT_EQ(LS, ExpectedLS);

  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const String Copy = Dir.filePath(QStringLiteral("bibliona"));
  ASSERT_TRUE(QFile::copy(ExecutablePath(), Copy));
  MS = LS = 7;
  EXPECT_FALSE(GetFileVersion(Copy, MS, LS)) << "an equal copy is another file";
  EXPECT_FALSE(GetFileVersion(Dir.filePath(QStringLiteral("missing")), MS, LS));
  EXPECT_EQ(MS, 7u);

  const String Link = Dir.filePath(QStringLiteral("link"));
  // Hard links work within one file system and may be refused, as when the temporary folder is on
  // another one; the check is then left out.
  if (::link(QFile::encodeName(ExecutablePath()).constData(), QFile::encodeName(Link).constData()) == 0) {
    EXPECT_TRUE(GetFileVersion(Link, MS, LS)) << "a hard link is the same file";
  }

  const TProgramPathScope Program(Copy);
  EXPECT_TRUE(GetFileVersion(Copy, MS, LS)) << "the program is now the copy";
  EXPECT_EQ(MS, ExpectedMS);
}

}  // namespace
