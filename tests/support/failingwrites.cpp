/*
 * Puts an SQLite file system in front of the previous default one and passes calls on to it,
 * except for writes that are told to fail. SQLite allocates one block per open file; diskOpen uses
 * its start as a wrapper and lets the real file system use the rest, and the file methods step
 * from one to the other. The counter, the armed write and the method table sit in the one global
 * Disk. FailFrom and Heal change only that state, so they take effect at once on files already
 * open through it.
 */
#include "tests/support/failingwrites.h"

#include <cassert>
#include <cstring>

namespace {

// One file of the failing file system: its methods first, then the real
// file of the file system it wraps, in the same block.
struct TFailingFile {
  // Must stay the first member: SQLite hands the methods a sqlite3_file pointer, and they cast it
  // straight to TFailingFile.
  sqlite3_file Base;
  bool Catalog;  // a main database file, not a journal or a temporary file
  // The real file starts right behind the wrapper. Where the wrapper takes 16 bytes, that is byte
  // 16 of the block, room which szOsFile has to include.
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

struct TDisk {
  sqlite3_vfs Vfs{};
  sqlite3_vfs* Real = nullptr;
  int Writes = 0;
  int FailAt = 0;  // 0: never
  int Code = SQLITE_FULL;
  TFailingFiles Files = TFailingFiles::All;
  bool Fired = false;
  sqlite3_io_methods Methods{};
};

TDisk Disk;

sqlite3_file* real(sqlite3_file* File) { return reinterpret_cast<TFailingFile*>(File)->Real(); }

int diskWrite(sqlite3_file* File, const void* Data, int Amount, sqlite3_int64 Offset) {
  // With CatalogOnly a write to a journal or a temporary file is neither counted nor failed, so N
  // counts main database writes alone.
  if (Disk.Files == TFailingFiles::All || reinterpret_cast<TFailingFile*>(File)->Catalog) ++Disk.Writes;
  const bool Fails = Disk.Files == TFailingFiles::All || reinterpret_cast<TFailingFile*>(File)->Catalog;
  // With FailAt 3, writes 1 and 2 go through; the third makes Writes 3 and fails, and so do the
  // fourth and later ones, since failed writes are counted too. A failing write returns before the
  // real file is touched, so none of its bytes arrive.
  if (Fails && Disk.FailAt > 0 && Disk.Writes >= Disk.FailAt) {
    Disk.Fired = true;
    return Disk.Code;
  }
  return real(File)->pMethods->xWrite(real(File), Data, Amount, Offset);
}

int diskClose(sqlite3_file* File) {
  // After a failed open the real file may have no methods; there is nothing to close then, and the
  // answer is SQLITE_OK.
  const int Result = real(File)->pMethods ? real(File)->pMethods->xClose(real(File)) : SQLITE_OK;
  File->pMethods = nullptr;
  return Result;
}

int diskRead(sqlite3_file* F, void* Data, int Amount, sqlite3_int64 Offset) {
  return real(F)->pMethods->xRead(real(F), Data, Amount, Offset);
}
int diskTruncate(sqlite3_file* F, sqlite3_int64 Size) { return real(F)->pMethods->xTruncate(real(F), Size); }
int diskSync(sqlite3_file* F, int Flags) { return real(F)->pMethods->xSync(real(F), Flags); }
int diskFileSize(sqlite3_file* F, sqlite3_int64* Size) { return real(F)->pMethods->xFileSize(real(F), Size); }
int diskLock(sqlite3_file* F, int Level) { return real(F)->pMethods->xLock(real(F), Level); }
int diskUnlock(sqlite3_file* F, int Level) { return real(F)->pMethods->xUnlock(real(F), Level); }
int diskCheckReservedLock(sqlite3_file* F, int* Out) { return real(F)->pMethods->xCheckReservedLock(real(F), Out); }
int diskFileControl(sqlite3_file* F, int Op, void* Arg) { return real(F)->pMethods->xFileControl(real(F), Op, Arg); }
int diskSectorSize(sqlite3_file* F) { return real(F)->pMethods->xSectorSize(real(F)); }
int diskDeviceCharacteristics(sqlite3_file* F) { return real(F)->pMethods->xDeviceCharacteristics(real(F)); }
// Shared memory and memory mapping are left out (version 1 methods): the
// engine then writes every page through xWrite, where the failure is.

int diskOpen(sqlite3_vfs*, sqlite3_filename Name, sqlite3_file* File, int Flags, int* OutFlags) {
  auto* Wrapper = reinterpret_cast<TFailingFile*>(File);
  // Clears the wrapper only; the bytes of the real file behind it are left to the real xOpen.
  std::memset(Wrapper, 0, sizeof(TFailingFile));
  Wrapper->Catalog = (Flags & SQLITE_OPEN_MAIN_DB) != 0;
  // The real file system gets itself as first argument, not Disk, because its functions look up
  // their own data through that pointer.
  const int Result = Disk.Real->xOpen(Disk.Real, Name, Wrapper->Real(), Flags, OutFlags);
  // The engine calls xClose when pMethods is set, even after a failed open.
  File->pMethods = &Disk.Methods;
  return Result;
}

int diskRemove(sqlite3_vfs*, const char* Name, int SyncDir) { return Disk.Real->xDelete(Disk.Real, Name, SyncDir); }
int diskAccess(sqlite3_vfs*, const char* Name, int Flags, int* Out) {
  return Disk.Real->xAccess(Disk.Real, Name, Flags, Out);
}
int diskFullPathname(sqlite3_vfs*, const char* Name, int Size, char* Out) {
  return Disk.Real->xFullPathname(Disk.Real, Name, Size, Out);
}
void* diskDlOpen(sqlite3_vfs*, const char* Name) { return Disk.Real->xDlOpen(Disk.Real, Name); }
void diskDlError(sqlite3_vfs*, int Size, char* Out) { Disk.Real->xDlError(Disk.Real, Size, Out); }
void (*diskDlSym(sqlite3_vfs*, void* Handle, const char* Symbol))() {
  return Disk.Real->xDlSym(Disk.Real, Handle, Symbol);
}
void diskDlClose(sqlite3_vfs*, void* Handle) { Disk.Real->xDlClose(Disk.Real, Handle); }
int diskRandomness(sqlite3_vfs*, int Size, char* Out) { return Disk.Real->xRandomness(Disk.Real, Size, Out); }
int diskSleep(sqlite3_vfs*, int Micro) { return Disk.Real->xSleep(Disk.Real, Micro); }
int diskCurrentTime(sqlite3_vfs*, double* Out) { return Disk.Real->xCurrentTime(Disk.Real, Out); }
int diskLastError(sqlite3_vfs*, int Size, char* Out) {
  // xGetLastError may be null in a file system, so it is checked before the call; 0 means no error
  // code to tell.
  return Disk.Real->xGetLastError ? Disk.Real->xGetLastError(Disk.Real, Size, Out) : 0;
}

}  // namespace

TFailingWrites::TFailingWrites() {
  assert(!Disk.Real && "one failing disk at a time");
  sqlite3_initialize();
  // Null asks for the current default. This has to come before Disk is registered: afterwards the
  // lookup would answer Disk itself, and every forwarded call would call itself again.
  Disk.Real = sqlite3_vfs_find(nullptr);
  // The values follow the member order of sqlite3_io_methods, version first. Members after the
  // last one given stay null, and version 1 tells SQLite not to use them.
  Disk.Methods = sqlite3_io_methods{
      1,        diskClose, diskRead,   diskWrite,       diskTruncate,   diskSync,
      diskFileSize, diskLock, diskUnlock, diskCheckReservedLock, diskFileControl, diskSectorSize,
      diskDeviceCharacteristics};
  Disk.Vfs = sqlite3_vfs{};
  Disk.Vfs.iVersion = 1;
  // SQLite allocates this many bytes per file. With a wrapper of 16 bytes and a real file of 120,
  // it is 136; anything less would let the real file system write past the block.
  Disk.Vfs.szOsFile = int(sizeof(TFailingFile)) + Disk.Real->szOsFile;
  Disk.Vfs.mxPathname = Disk.Real->mxPathname;
  Disk.Vfs.zName = "bibliona-failing-writes";
  Disk.Vfs.xOpen = diskOpen;
  Disk.Vfs.xDelete = diskRemove;
  Disk.Vfs.xAccess = diskAccess;
  Disk.Vfs.xFullPathname = diskFullPathname;
  Disk.Vfs.xDlOpen = diskDlOpen;
  Disk.Vfs.xDlError = diskDlError;
  Disk.Vfs.xDlSym = diskDlSym;
  Disk.Vfs.xDlClose = diskDlClose;
  Disk.Vfs.xRandomness = diskRandomness;
  Disk.Vfs.xSleep = diskSleep;
  Disk.Vfs.xCurrentTime = diskCurrentTime;
  Disk.Vfs.xGetLastError = diskLastError;
  // Disk outlives each TFailingWrites, so an arming left by an earlier one is cleared before
  // SQLite can reach this file system.
  Heal();
  sqlite3_vfs_register(&Disk.Vfs, /*makeDflt=*/1);
}

// Connections opened through Disk must be closed before this runs: they keep its address, and
// deleting a journal, for one, goes through Disk.Real, which is null afterwards. That null also
// lets the next TFailingWrites pass the constructor's assert.
TFailingWrites::~TFailingWrites() {
  sqlite3_vfs_unregister(&Disk.Vfs);
  sqlite3_vfs_register(Disk.Real, /*makeDflt=*/1);
  Disk.Real = nullptr;
}

void TFailingWrites::FailFrom(int N, int Code, TFailingFiles Files) {
  // Counting restarts here, so N is relative to this call and not to the writes made before it.
  Disk.Writes = 0;
  Disk.Files = Files;
  Disk.FailAt = N;
  Disk.Code = Code;
  Disk.Fired = false;
}

// Clears Fired as well, so a test has to ask Fired() before it heals. Code keeps its value, which
// is not used while FailAt is 0.
void TFailingWrites::Heal() {
  Disk.Writes = 0;
  Disk.Files = TFailingFiles::All;
  Disk.FailAt = 0;
  Disk.Fired = false;
}

bool TFailingWrites::Fired() const { return Disk.Fired; }
int TFailingWrites::Writes() const { return Disk.Writes; }
