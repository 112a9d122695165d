// A disk that fails on request, under SQLite: while a TFailingWrites lives,
// it is the engine's default file system, so every connection opened meanwhile
// (the program's, its read-only second one, a test's own) reads and writes
// through it.  It counts the writes made to every file (a catalog, its
// journal, temporary files) and, once told, fails one of them and every write
// after it, as a full disk does, until it is healed.
//
// A test runs a store over the whole population of its writes: it arms the
// n-th write, for n = 1, 2, ... until a run no longer reaches the n-th write
// (Fired() stays false), heals, and checks what the file holds.
#pragma once

#include <sqlite3.h>

// Which writes fail: every file's, or the catalog's alone while its journal
// is still written (a disk whose last blocks the journal took).
enum class TFailingFiles { All, CatalogOnly };

class TFailingWrites {
public:
  // Registers the file system as the default one; connections opened before
  // keep theirs.
  TFailingWrites();
  // The previous default comes back.
  ~TFailingWrites();
  TFailingWrites(const TFailingWrites&) = delete;
  TFailingWrites& operator=(const TFailingWrites&) = delete;

  // The N-th write from now (1: the next) and every one after it fail with
  // Code (SQLITE_FULL: a full disk; SQLITE_IOERR_WRITE: a device error).
  // With CatalogOnly only the main database files' writes count and fail.
  void FailFrom(int N, int Code = SQLITE_FULL, TFailingFiles Files = TFailingFiles::All);
  // Writes succeed again; the count starts again.
  void Heal();
  // Whether an armed write was reached.
  bool Fired() const;
  // Writes counted since the last FailFrom or Heal.
  int Writes() const;
};
