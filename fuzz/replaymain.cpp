// A harness as a plain program: replays every file named, or found in the
// folders named, through the harness's entry point, in name order.  Paths
// that do not exist are skipped (a harness may have no seeds of its own),
// but a run that replays nothing fails, so a test cannot pass empty.
//
//   <name>_replay [--memory-limit-mb N] PATH...
//
// With a memory limit the run fails, naming the input, as soon as the
// process's resident memory passes N MB: an input that makes a reader
// allocate without bound fails at once instead of passing slowly.  A watch
// thread stops a runaway input early; the peak checked after each input
// catches one that rose and fell between two looks.
#include "platform/rtl/sanitizers.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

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

long long residentMb() {
  long long Pages = 0, Resident = 0;
  if (FILE* F = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(F, "%lld %lld", &Pages, &Resident) != 2) Resident = 0;
    std::fclose(F);
  }
  return Resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

long long peakMb() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss / 1024;  // kilobytes on Linux
}

constexpr bool Sanitized = BIBLIONA_ADDRESS_SANITIZER;
// Under AddressSanitizer every byte has a shadow and freed blocks wait in a
// quarantine of 256 MB before they are reused, so the same inputs take
// about twice the memory and that quarantine more.
constexpr long long SanitizerHeadroomMb = 256;

// The input being replayed, for the message of the watch thread.
std::atomic<const char*> CurrentInput{""};

[[noreturn]] void overLimit(const char* Input, long long Mb, long long LimitMb) {
  std::fprintf(stderr, "%s: %lld MB resident, over the replay's limit of %lld MB\n", Input, Mb, LimitMb);
  std::fflush(stderr);
  std::_Exit(1);
}

// Polls the resident size until Stop; ends the process over the limit.
void watchMemory(long long LimitMb, const std::atomic<bool>& Stop) {
  using namespace std::chrono_literals;
  while (!Stop) {
    const long long Mb = residentMb();
    if (Mb > LimitMb) overLimit(CurrentInput.load(), Mb, LimitMb);
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int First = 1;
  long long LimitMb = 0;
  if (argc > 2 && std::strcmp(argv[1], "--memory-limit-mb") == 0) {
    LimitMb = std::atoll(argv[2]);
    First = 3;
  }
  if (LimitMb > 0 && Sanitized) LimitMb = LimitMb * 2 + SanitizerHeadroomMb;
  std::atomic<bool> Stop{false};
  std::thread Watch;
  if (LimitMb > 0) Watch = std::thread(watchMemory, LimitMb, std::cref(Stop));

  int Replayed = 0;
  for (int I = First; I < argc; ++I) {
    for (const QString& Name : filesUnder(QString::fromLocal8Bit(argv[I]))) {
      QFile File(Name);
      if (!File.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(Name));
        return 1;
      }
      const QByteArray Bytes = File.readAll();
      const QByteArray Input = Name.toLocal8Bit();
      CurrentInput = Input.constData();
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size()));
      if (LimitMb > 0 && peakMb() > LimitMb) overLimit(Input.constData(), peakMb(), LimitMb);
      CurrentInput = "";
      ++Replayed;
    }
  }
  Stop = true;
  if (Watch.joinable()) Watch.join();
  std::printf("%d inputs replayed, %lld MB resident at the peak\n", Replayed, peakMb());
  return Replayed > 0 ? 0 : 1;
}
