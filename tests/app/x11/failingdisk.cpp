// A full disk for the program as shipped, loaded into it with LD_PRELOAD:
// while the file BIBLIONA_FAILING_DISK_TRIGGER exists, every write to the
// file BIBLIONA_FAILING_DISK_FILE (the catalog; its journal, a file of its
// own, takes writes) fails with ENOSPC, as the kernel answers on a full
// disk.  Every other write, and every write while the trigger is absent,
// goes through.
#include <dlfcn.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool failing(int Fd) {
  const char* Trigger = std::getenv("BIBLIONA_FAILING_DISK_TRIGGER");
  const char* File = std::getenv("BIBLIONA_FAILING_DISK_FILE");
  if (!Trigger || !File || access(Trigger, F_OK) != 0) return false;
  char Link[64];
  std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
  char Target[4096];
  const ssize_t Length = readlink(Link, Target, sizeof Target - 1);
  if (Length <= 0) return false;
  Target[Length] = '\0';
  if (std::strcmp(Target, File) != 0) return false;
  errno = ENOSPC;
  return true;
}

template <class F>
F next(const char* Name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

// The program's own children (a symbolizer the sanitizers start, the
// browser opener) write to disks of their own.
__attribute__((constructor)) void keepToTheProgram() { unsetenv("LD_PRELOAD"); }

}  // namespace

extern "C" {

ssize_t write(int Fd, const void* Data, size_t Count) {
  static const auto Real = next<ssize_t (*)(int, const void*, size_t)>("write");
  return failing(Fd) ? -1 : Real(Fd, Data, Count);
}

ssize_t pwrite(int Fd, const void* Data, size_t Count, off_t Offset) {
  static const auto Real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return failing(Fd) ? -1 : Real(Fd, Data, Count, Offset);
}

ssize_t pwrite64(int Fd, const void* Data, size_t Count, off64_t Offset) {
  static const auto Real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  return failing(Fd) ? -1 : Real(Fd, Data, Count, Offset);
}

ssize_t writev(int Fd, const iovec* Vectors, int Count) {
  static const auto Real = next<ssize_t (*)(int, const iovec*, int)>("writev");
  return failing(Fd) ? -1 : Real(Fd, Vectors, Count);
}

}  // extern "C"
