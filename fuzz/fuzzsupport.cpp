/*
 * Keeps process-wide state behind function-local statics, so a harness can call StartFuzzing for
 * each input and pay for the start only once. Failures here end in abort instead of an exception,
 * which a harness's catch block would swallow.
 */
#include "fuzz/fuzzsupport.h"

#include "platform/db/dbunit.h"
#include "platform/os/osunit.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/graphicsunit.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* tempDir() {
  static QTemporaryDir* Dir = new QTemporaryDir;
  return Dir;
}

}  // namespace

void StartFuzzing() {
  static bool Started = false;
  if (Started) return;
  Started = true;
  // Must precede the QApplication, which picks its platform plugin while being constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to these, so they must outlive it.
  static int Argc = 1;
  static char Name[] = "fuzz";
  static char* Argv[] = {Name, nullptr};
  new QApplication(Argc, Argv);  // lives as long as the process
  InitializeUnits({RtlUnit, DbUnit, OsUnit, GraphicsUnit});
  SetExceptionHandler([](std::exception_ptr) {});
}

String FuzzText(const uint8_t* Data, size_t Size) {
  // The explicit size keeps zero bytes inside the text instead of ending it there.
  return QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

String FuzzFile(const uint8_t* Data, size_t Size, const char* Name) {
  const String Path = tempDir()->filePath(QString::fromLatin1(Name));
  QFile File(Path);
  // The same Name gives the same path, so Truncate drops what a longer earlier input left.
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      File.write(reinterpret_cast<const char*>(Data), qint64(Size)) != qint64(Size)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
    std::abort();
  }
  return Path;
}

void FuzzMismatch(const char* What, const String& Expected, const String& Got) {
  // Only the first 2000 characters are printed, so two sides differing later look alike here.
  std::fprintf(stderr, "round trip: %s\n  expected: %s\n  got:      %s\n", What, qPrintable(Expected.left(2000)),
               qPrintable(Got.left(2000)));
  std::abort();
}
