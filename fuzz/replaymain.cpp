// A harness as a plain program: replays every file named, or found in the
// folders named, through the harness's entry point, in name order.  Paths
// that do not exist are skipped (a harness may have no seeds of its own),
// but a run that replays nothing fails, so a test cannot pass empty.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

QStringList filesUnder(const QString& Path) {
  const QFileInfo Info(Path);
  if (Info.isFile()) return {Path};
  QStringList Files;
  if (!Info.isDir()) return Files;
  QDirIterator It(Path, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) Files << It.next();
  Files.sort();
  return Files;
}

}  // namespace

int main(int argc, char** argv) {
  int Replayed = 0;
  for (int I = 1; I < argc; ++I) {
    for (const QString& Name : filesUnder(QString::fromLocal8Bit(argv[I]))) {
      QFile File(Name);
      if (!File.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(Name));
        return 1;
      }
      const QByteArray Bytes = File.readAll();
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size()));
      ++Replayed;
    }
  }
  std::printf("%d inputs replayed\n", Replayed);
  return Replayed > 0 ? 0 : 1;
}
