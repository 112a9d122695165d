/*
 * File operations on stored paths, done mostly with direct POSIX calls. Names go through osPath or
 * NativePath first, so callers may pass drive-letter paths. CopyFile and WriteFileAtomically fill
 * a temporary file and then rename it, so the destination never holds half the data. Failures come
 * back as false with errno or a reason text, as an empty result, or, from FileSize and
 * RaiseLastOSError, as an exception.
 */
#include "platform/os/filesys.h"

#include "platform/os/drivemap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray osPath(const String& Path) { return QFile::encodeName(NativePath(Path)); }

// Follows symbolic links, so a link counts as what it points to; a failing stat gives false.
bool statIs(const String& Path, mode_t Type) {
  struct stat Info;
  return ::stat(osPath(Path).constData(), &Info) == 0 && (Info.st_mode & S_IFMT) == Type;
}

// New folders: everything the umask allows, as mkdir -p makes them.
constexpr mode_t NewFolderMode = 0777;
// Large enough that a database copy costs few system calls.
constexpr size_t CopyChunk = 1 << 20;

bool writeAll(int Handle, const char* Data, ssize_t Count) {
  while (Count > 0) {
    const ssize_t Done = ::write(Handle, Data, size_t(Count));
    if (Done < 0 && errno == EINTR) continue;
    if (Done <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the caller to report.
      if (Done == 0) errno = ENOSPC;
      return false;
    }
    // A write may be short: with 10 bytes to go and 4 written, the loop continues with the last 6.
    Data += Done;
    Count -= Done;
  }
  return true;
}

bool copyBytes(int From, int To) {
  QByteArray Buffer(CopyChunk, Qt::Uninitialized);
  for (;;) {
    const ssize_t Got = ::read(From, Buffer.data(), CopyChunk);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return false;
    if (Got == 0) return true;
    if (!writeAll(To, Buffer.constData(), Got)) return false;
  }
}

// Fills the open temporary file To from From and gives it From's mode and
// times.
bool fillCopy(int From, const struct stat& Info, int To) {
  const struct timespec Times[2] = {Info.st_atim, Info.st_mtim};
  // The times are set after the bytes because writing would change the modification time again.
  // The chain stops at the first failure, leaving that step's errno for CopyFile.
  return copyBytes(From, To) && ::fchmod(To, Info.st_mode & 07777) == 0 && ::futimens(To, Times) == 0 &&
         ::fsync(To) == 0;
}

}  // namespace

bool FileExists(const String& FileName) { return statIs(FileName, S_IFREG); }

bool DirectoryExists(const String& Directory) { return statIs(Directory, S_IFDIR); }

bool ForceDirectories(const String& Dir) {
  const QByteArray Path = osPath(ExcludeTrailingPathDelimiter(Dir));
  if (Path.isEmpty()) return false;
  if (DirectoryExists(Dir)) return true;
  const qsizetype Slash = Path.lastIndexOf('/');
  // Parents are made first: for "/mnt/d/a/b" the recursion climbs through "/mnt/d/a" and "/mnt/d"
  // until a folder exists, then creates downwards. A slash at 0 or none at all leaves no parent to
  // make.
  if (Slash > 0 && !ForceDirectories(QFile::decodeName(Path.left(Slash)))) return false;
  if (::mkdir(Path.constData(), NewFolderMode) == 0) return true;
  // Another process may have made it meanwhile.
  return errno == EEXIST && DirectoryExists(Dir);
}

bool CopyFile(const String& Source, const String& Dest, bool FailIfExists) {
  const QByteArray DestPath = osPath(Dest);
  if (FailIfExists && ::access(DestPath.constData(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  const int From = ::open(osPath(Source).constData(), O_RDONLY | O_CLOEXEC);
  if (From < 0) return false;
  struct stat Info;
  // The temporary file lies beside the destination because rename cannot cross file systems.
  // mkostemp replaces the X's in place, so TempPath then holds the real name.
  QByteArray TempPath = DestPath + ".XXXXXX";
  int To = -1;
  int Code = 0;
  if (::fstat(From, &Info) != 0 || (To = ::mkostemp(TempPath.data(), O_CLOEXEC)) < 0 || !fillCopy(From, Info, To))
    Code = errno;
  // close can report a write error that came late; an earlier error takes precedence.
  if (To >= 0 && ::close(To) != 0 && Code == 0) Code = errno;
  ::close(From);
  if (Code == 0 && ::rename(TempPath.constData(), DestPath.constData()) != 0) Code = errno;
  if (Code == 0) return true;
  if (To >= 0) ::unlink(TempPath.constData());
  // Code kept the first error, because close and unlink may overwrite errno.
  errno = Code;
  return false;
}

bool WriteFileAtomically(const String& FileName, const QByteArray& Bytes, String& Reason) {
  QSaveFile File(NativePath(FileName));
  // commit() renames the temporary file over FileName; without it the destructor discards the new
  // bytes and the old file stays.
  if (File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit()) return true;
  Reason = File.errorString();
  return false;
}

bool DeleteFile(const String& FileName) { return ::unlink(osPath(FileName).constData()) == 0; }

Int64 FileSize(const String& FileName) {
  const int Handle = ::open(osPath(FileName).constData(), O_RDONLY | O_CLOEXEC);
  struct stat Info;
  if (Handle >= 0 && ::fstat(Handle, &Info) == 0) {
    ::close(Handle);
    return Info.st_size;
  }
  // Saved before close, which could change errno.
  const int Code = errno;
  if (Handle >= 0) ::close(Handle);
  throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, SysErrorMessage(Code)), Code);
}

String GetCurrentDir() {
  // With a null buffer getcwd allocates the result itself, hence the free below.
  char* Path = ::getcwd(nullptr, 0);
  if (!Path) return String();
  const String Result = QFile::decodeName(Path);
  std::free(Path);
  return Result;
}

bool MatchesFileMask(const String& Name, const String& Mask) {
  const String N = Name.toCaseFolded();
  const String M = Mask.toCaseFolded();
  // Greedy matching with one backtrack point: the last '*' seen and the
  // name position it was tried at; linear enough for file masks.
  qsizetype I = 0, J = 0, Star = -1, Resume = 0;
  while (I < N.size()) {
    if (J < M.size() && (M[J] == u'?' || M[J] == N[I])) {
      ++I;
      ++J;
    } else if (J < M.size() && M[J] == u'*') {
      Star = J++;
      Resume = I;
    } else if (Star >= 0) {
      // The last '*' takes one more character and matching resumes behind it. For "aab" and "*ab",
      // the first "a" fits but then "b" meets "a"; the star takes the first "a", and "ab" matches
      // from position 1.
      J = Star + 1;
      I = ++Resume;
    } else {
      return false;
    }
  }
  while (J < M.size() && M[J] == u'*') ++J;
  // Only trailing stars may be left over: "a*" matches "a", but "*.*" does not match "readme",
  // because its dot must be found.
  return J == M.size();
}

std::vector<String> FindFiles(const String& Folder, const String& Mask) {
  std::vector<String> Names;
  const QByteArray Path = osPath(Folder);
  DIR* Dir = ::opendir(Path.constData());
  if (!Dir) return Names;
  while (const dirent* Entry = ::readdir(Dir)) {
    const String Name = QFile::decodeName(Entry->d_name);
    // The mask is tested first, which spares a stat for names that do not match. The type check
    // drops folders, "." and ".." among them.
    if (MatchesFileMask(Name, Mask) && statIs(IncludeTrailingPathDelimiter(Folder) + Name, S_IFREG))
      Names.push_back(Name);
  }
  ::closedir(Dir);
  // readdir promises no order; sorting makes the result repeatable.
  std::sort(Names.begin(), Names.end());
  return Names;
}

void RaiseLastOSError(const String& Op, const String& Path, int Code) {
  throw EOSError(QStringLiteral("%1 '%2': %3").arg(Op, Path, SysErrorMessage(Code)), Code);
}
