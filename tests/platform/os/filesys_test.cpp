/*
 * Exercises the file functions on real files, with a temporary folder for each test that is
 * removed along with the fixture. The helpers path, write, read and info use Qt and stat directly,
 * so a result is not judged by the functions under test. Failures are checked three ways: by the
 * return value, by errno or the reason text, and by what is left on disk, where neither a damaged
 * target nor a stray temporary file may remain. Errors raised as exceptions are compared by code
 * and by full message.
 */
#include "platform/os/filesys.h"

#include "platform/os/drivemap.h"
#include "platform/os/osunit.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileSysTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeUnits({OsUnit});
    // A fatal failure here keeps the test body from running, so no test works with an unusable
    // folder.
    ASSERT_TRUE(Dir.isValid());
  }
  String path(const String& Name) const { return Dir.filePath(Name); }
  // The file is flushed and closed when F goes out of scope, so the data is on disk once the
  // helper returns. A fatal assertion leaves only this helper, not the calling test, though the
  // test is still marked as failed.
  void write(const String& Name, const QByteArray& Data) {
    QFile F(path(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Data);
  }
  // The marker text tells a file that cannot be opened from one that is empty, which gives an
  // empty array.
  QByteArray read(const String& Name) {
    QFile F(path(Name));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
  }
  // Follows links. The structure starts zeroed, so a failed stat yields zeros instead of leftover
  // memory.
  static struct stat info(const String& Path) {
    struct stat Info {};
    ::stat(QFile::encodeName(Path).constData(), &Info);
    return Info;
  }

  QTemporaryDir Dir;
};

TEST_F(FileSysTest, ExistenceTests) {
  write(QStringLiteral("file"), "x");
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder")));
  ASSERT_TRUE(QFile::link(path(QStringLiteral("file")), path(QStringLiteral("link"))));
  // The target "gone" is never created, so this link exists while what it points to does not. Both
  // tests must answer false for it: existence is judged by the target of a link.
  ASSERT_TRUE(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("dangling"))));
  struct Case {
    const char* Name;
    bool File;
    bool Folder;
  } Cases[] = {
      {"file", true, false},  {"folder", false, true}, {"link", true, false},
      {"dangling", false, false}, {"gone", false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FileExists(path(C.Name)), C.File);
    EXPECT_EQ(DirectoryExists(path(C.Name)), C.Folder);
  }
  // The same functions must also take drive paths: "D:\file" becomes the temporary folder plus
  // "/file". A trailing backslash does not stop a folder from being found.
  const TDriveMapScope Drives({{u'D', Dir.path()}});
  EXPECT_TRUE(FileExists(QStringLiteral("D:\\file")));
  EXPECT_TRUE(DirectoryExists(QStringLiteral("d:\\folder\\")));
}

TEST_F(FileSysTest, CopyFileReplacesTheWholeFile) {
  // 3 << 20 is 3145728 bytes, and the three bytes of "end" follow them. A copy that drops the last
  // short piece or repeats a chunk would differ from the source.
  write(QStringLiteral("src"), QByteArray(3 << 20, 'n') + "end");  // more than one copy chunk
  write(QStringLiteral("dst"), "old content that is longer than nothing");
  ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("src"))).constData(), 0640), 0);
  // The first entry is the access time, the second the modification time. Only the seconds of the
  // second one are compared below, since not every file system keeps the nanoseconds.
  const struct timespec Times[2] = {{1000000000, 0}, {1234567890, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(QStringLiteral("src"))).constData(), Times, 0), 0);

  ASSERT_TRUE(CopyFile(path(QStringLiteral("src")), path(QStringLiteral("dst"))));
  EXPECT_EQ(read(QStringLiteral("dst")), read(QStringLiteral("src")));
  const struct stat Copy = info(path(QStringLiteral("dst")));
  EXPECT_EQ(Copy.st_mtim.tv_sec, 1234567890);
  // The mask removes the file type bits, leaving only the permissions set on the source above.
  EXPECT_EQ(Copy.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"dst", "src"})) << "no temporary file left";
}

TEST_F(FileSysTest, CopyFileFailures) {
  write(QStringLiteral("src"), "new");
  write(QStringLiteral("dst"), "old");
  // Cleared so that EEXIST below can only come from this call and not from an earlier one.
  errno = 0;
  EXPECT_FALSE(CopyFile(path(QStringLiteral("src")), path(QStringLiteral("dst")), /*FailIfExists=*/true));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(read(QStringLiteral("dst")), QByteArray("old"));

  // A missing source must be noticed before the target is touched, so dst still reads "old"
  // afterwards.
  EXPECT_FALSE(CopyFile(path(QStringLiteral("missing")), path(QStringLiteral("dst"))));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(read(QStringLiteral("dst")), QByteArray("old"));

  EXPECT_FALSE(CopyFile(path(QStringLiteral("src")), path(QStringLiteral("no/such/folder/dst"))));
  EXPECT_EQ(errno, ENOENT);

  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder")));
  // The target name is taken by a folder. The copy must neither remove it nor put the file inside
  // it, and the listing below shows that a temporary file used on the way is gone too.
  EXPECT_FALSE(CopyFile(path(QStringLiteral("src")), path(QStringLiteral("folder"))));
  EXPECT_TRUE(DirectoryExists(path(QStringLiteral("folder"))));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"dst", "src"})) << "no temporary file left";
}

TEST_F(FileSysTest, WriteFileAtomicallyReplacesTheWholeFileOrNothing) {
  if (RanUnprivileged()) return;  // the read-only folder binds no superuser
  write(QStringLiteral("dst"), "old content that is longer than the new");
  String Reason;
  ASSERT_TRUE(WriteFileAtomically(path(QStringLiteral("dst")), "new", Reason));
  EXPECT_EQ(read(QStringLiteral("dst")), QByteArray("new"));

  // a folder that is a file, a missing folder: even root cannot write there
  for (const char* Name : {"dst/inner", "no/such/folder/dst"}) {
    SCOPED_TRACE(Name);
    // Emptied for each case, otherwise the text of the first failure would satisfy the check of
    // the second.
    Reason.clear();
    EXPECT_FALSE(WriteFileAtomically(path(Name), "other", Reason));
    EXPECT_FALSE(Reason.isEmpty());
  }
  EXPECT_EQ(read(QStringLiteral("dst")), QByteArray("new"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"dst"})) << "no temporary file left";

  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("locked")));
  // Mode 0500 lets the owner list and enter the folder but not create files in it, so even the
  // temporary file of an atomic write cannot be made there.
  ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("locked"))).constData(), 0500), 0);
  if (::access(QFile::encodeName(path(QStringLiteral("locked"))).constData(), W_OK) == 0)
    GTEST_SKIP() << "running as root: a read-only folder is writable";
  EXPECT_FALSE(WriteFileAtomically(path(QStringLiteral("locked/dst")), "new", Reason));
  EXPECT_TRUE(QDir(path(QStringLiteral("locked"))).entryList(QDir::Files).isEmpty()) << "no partial file";
}

TEST_F(FileSysTest, ForceDirectories) {
  EXPECT_TRUE(ForceDirectories(path(QStringLiteral("a/b/c"))));
  EXPECT_TRUE(DirectoryExists(path(QStringLiteral("a/b/c"))));
  // Success means that the folder exists at the end, not that it was created by this call.
  EXPECT_TRUE(ForceDirectories(path(QStringLiteral("a/b/c/"))) ) << "exists already";
  EXPECT_TRUE(ForceDirectories(path(QStringLiteral("a\\x\\y")))) << "backslashes separate";
  EXPECT_TRUE(DirectoryExists(path(QStringLiteral("a/x/y"))));

  write(QStringLiteral("file"), "x");
  // A plain file blocks the path, first as a parent and then as the last part. Unlike an existing
  // folder, an existing file of that name is a failure.
  EXPECT_FALSE(ForceDirectories(path(QStringLiteral("file/sub"))));
  EXPECT_FALSE(ForceDirectories(path(QStringLiteral("file"))));
  EXPECT_FALSE(ForceDirectories(String()));

  // The working folder belongs to the whole process, so it is remembered here and put back at the
  // end for the tests that follow.
  const String Saved = GetCurrentDir();
  ASSERT_EQ(::chdir(QFile::encodeName(Dir.path()).constData()), 0);
  // The system reports the working folder with links resolved, while the temporary folder's own
  // path may lead through a link. Hence the canonical form on the right.
  EXPECT_EQ(GetCurrentDir(), QDir(Dir.path()).canonicalPath());
  EXPECT_TRUE(ForceDirectories(QStringLiteral("report")));
  EXPECT_TRUE(DirectoryExists(path(QStringLiteral("report"))));
  ASSERT_EQ(::chdir(QFile::encodeName(Saved).constData()), 0);
}

TEST_F(FileSysTest, DeleteFile) {
  write(QStringLiteral("file"), "x");
  EXPECT_TRUE(DeleteFile(path(QStringLiteral("file"))));
  EXPECT_FALSE(FileExists(path(QStringLiteral("file"))));
  EXPECT_FALSE(DeleteFile(path(QStringLiteral("file"))));
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder")));
  // A folder is refused even when it is empty.
  EXPECT_FALSE(DeleteFile(path(QStringLiteral("folder"))));
  EXPECT_TRUE(DirectoryExists(path(QStringLiteral("folder"))));
}

TEST_F(FileSysTest, MaskMatching) {
  struct Case {
    const char* Name;
    const char* Mask;
    bool Matches;
  } Cases[] = {
      {"Langs.RUS.dfm", "langs.???.DFM", true},
      {"Langs.RU.dfm", "Langs.???.dfm", false},    // "?" is exactly one char
      {"Langs.RUSS.dfm", "Langs.???.dfm", false},
      {"Langs.RUS.dfm", "*.???.dfm", true},
      {".RUS.dfm", "*.???.dfm", true},             // "*" may be empty
      {"a.b.c.ENU.dfm", "*.???.dfm", true},        // backtracks past earlier dots
      {"Langs.RUS.dfm.bak", "*.???.dfm", false},
      {"Файл.РУС.dfm", "файл.???.dfm", true},      // case folding beyond ASCII
      {"", "*", true},
      {"", "?", false},
      {"abc", "a*c*", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(MatchesFileMask(QString::fromUtf8(C.Name), QString::fromUtf8(C.Mask)), C.Matches);
  }
}

TEST_F(FileSysTest, FindFilesListsMatchingFilesOnly) {
  for (const char* Name : {"Base.ENU.dfm", "base.rus.DFM", "Base.DEU.dfm.old", "Base.dfm", "Other.ENU.dfm"})
    write(QString::fromUtf8(Name), "x");
  // The name fits the mask, but it belongs to a folder and must not be listed.
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Base.FRA.dfm")));
  // The comparison includes the order of the names. "Base.DEU.dfm.old" has text after the mask's
  // end, and "Base.dfm" lacks the three-character part.
  EXPECT_EQ(FindFiles(Dir.path(), QStringLiteral("Base.???.dfm")),
            (std::vector<String>{QStringLiteral("Base.ENU.dfm"), QStringLiteral("base.rus.DFM")}));
  // A missing folder gives an empty list, not an exception.
  EXPECT_TRUE(FindFiles(path(QStringLiteral("missing")), QStringLiteral("*")).empty());
}

TEST_F(FileSysTest, FileSizeIsSixtyFourBit) {
  write(QStringLiteral("empty"), QByteArray());
  write(QStringLiteral("three"), "abc");
  EXPECT_EQ(FileSize(path(QStringLiteral("empty"))), 0);
  EXPECT_EQ(FileSize(path(QStringLiteral("three"))), 3);

  // The value is 4294967301. A size cut to 32 bits would come back as 5, so the small remainder
  // makes a truncation easy to recognise.
  const Int64 Big = (Int64(1) << 32) + 5;  // sparse: takes no disk space
  QFile F(path(QStringLiteral("big")));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  if (!F.resize(Big)) GTEST_SKIP() << "the temporary folder cannot hold a file past 4 GiB";
  F.close();
  EXPECT_EQ(FileSize(path(QStringLiteral("big"))), Big);
}

TEST_F(FileSysTest, FileSizeOfAMissingFileRaises) {
  const String Missing = path(QStringLiteral("missing"));
  try {
    FileSize(Missing);
    // Reached only if FileSize returns, so a missing exception fails the test instead of passing
    // unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.ErrorCode, ENOENT);
    EXPECT_EQ(E.Message, QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(Missing));
  }
}

TEST_F(FileSysTest, RaiseLastOSErrorNamesTheOperation) {
  // The first call passes no code and so takes it from errno; the later ones pass ENOENT
  // themselves. The message quotes the name as given: "D:\a.zip" is not translated to a native
  // path.
  errno = EACCES;
  EXPECT_RAISES(RaiseLastOSError(QStringLiteral("Copy"), QStringLiteral("D:\\a.zip")), EOSError,
                "Copy 'D:\\a.zip': Permission denied");
  EXPECT_RAISES(RaiseLastOSError(QStringLiteral("Delete"), QStringLiteral("x"), ENOENT), EOSError,
                "Delete 'x': No such file or directory");
  // Raised once more to look at the code stored in the exception, because the checks above are
  // given only its type and text.
  try {
    RaiseLastOSError(QStringLiteral("Delete"), QStringLiteral("x"), ENOENT);
  } catch (const EOSError& E) {
    EXPECT_EQ(E.ErrorCode, ENOENT);
  }
}

}  // namespace
