/*
 * Answers questions about the Windows version, processor, memory and affinity, first from an
 * installed record and otherwise from a built-in record or the machine. Two file-wide pointers
 * hold the installed records; the scope objects set them and put them back, and queries look at
 * them anew, so an answer from the machine is not cached between calls. The pointers are plain and
 * unlocked, and scopes must end in reverse order of creation, or a pointer is left to a destroyed
 * record.
 */
#include "platform/os/sysinfo.h"

#include "platform/rtl/sanitizers.h"

#include <QFile>

#include <malloc.h>
#include <sched.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#if BIBLIONA_ADDRESS_SANITIZER
// The address sanitizer replaces the allocator, and mallinfo2 then reports
// nothing: its own allocator answers instead.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constinit const TWin32Version* VersionOverride = nullptr;
constinit const TCpuAnswers* CpuOverride = nullptr;

// Null without a scope or when the scope leaves this member unset. Callers write **O: the first
// star gives the optional, the second its value, which for AffinityMask is itself an optional and
// may be empty.
template <typename T>
const std::optional<T>* cpuOverride(std::optional<T> TCpuAnswers::*Member) {
  return CpuOverride && (CpuOverride->*Member) ? &(CpuOverride->*Member) : nullptr;
}

constexpr Cardinal OsXSaveBit = 1u << 27;

}  // namespace

const TWin32Version& Win32Version() {
  static const TWin32Version StandIn;
  return VersionOverride ? *VersionOverride : StandIn;
}

Integer Win32Platform() { return Win32Version().Platform; }
Integer Win32MajorVersion() { return Win32Version().MajorVersion; }
Integer Win32MinorVersion() { return Win32Version().MinorVersion; }
Integer Win32BuildNumber() { return Win32Version().BuildNumber; }
String Win32CSDVersion() { return Win32Version().CSDVersion; }

bool CheckWin32Version(Integer AMajor, Integer AMinor) {
  // Against 10.0, asking for 6.1 passes on the major number alone, while 10.1 fails because 0 >= 1
  // is false.
  const TWin32Version& V = Win32Version();
  return V.MajorVersion > AMajor || (V.MajorVersion == AMajor && V.MinorVersion >= AMinor);
}

TWin32VersionScope::TWin32VersionScope(const TWin32Version& Version)
    : FVersion(Version), FPrevious(VersionOverride) {
  VersionOverride = &FVersion;
}

TWin32VersionScope::~TWin32VersionScope() { VersionOverride = FPrevious; }

// ------------------------------------------------------------ processor

TCpuIdLeaf CpuIdLeaf(Cardinal Leaf) {
  if (Leaf > 1) return {};
  if (auto* O = cpuOverride(Leaf == 0 ? &TCpuAnswers::Leaf0 : &TCpuAnswers::Leaf1)) return **O;
  TCpuIdLeaf R;
#if defined(__x86_64__) || defined(__i386__)
  __cpuid(Leaf, R.Eax, R.Ebx, R.Ecx, R.Edx);
#endif
  return R;
}

UInt64 XGetBV0() {
  if (auto* O = cpuOverride(&TCpuAnswers::XCR0)) return **O;
#if defined(__x86_64__) || defined(__i386__)
  // The instruction faults unless the system enabled it.
  if (CpuIdLeaf(0).Eax >= 1 && (CpuIdLeaf(1).Ecx & OsXSaveBit) != 0) {
    Cardinal Low = 0, High = 0;
    __asm__ volatile("xgetbv" : "=a"(Low), "=d"(High) : "c"(0));
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return UInt64(High) << 32 | Low;
  }
#endif
  return 0;
}

std::optional<UInt64> ProcessAffinityMask() {
  if (auto* O = cpuOverride(&TCpuAnswers::AffinityMask)) return **O;
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof Set, &Set) != 0) return std::nullopt;
  // Processors 0 and 2 give 1 | 4 = 5; the one being shifted must be 64 bits wide for processors
  // from 32 up.
  UInt64 Mask = 0;
  for (int I = 0; I < 64; ++I)
    if (CPU_ISSET(I, &Set)) Mask |= UInt64(1) << I;
  return Mask;
}

UInt64 AllocatedMemoryBytes() {
  if (auto* O = cpuOverride(&TCpuAnswers::AllocatedBytes)) return **O;
#if BIBLIONA_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 Info = mallinfo2();
  return UInt64(Info.uordblks) + UInt64(Info.hblkhd);
#endif
}

String CpuInfoText() {
  if (auto* O = cpuOverride(&TCpuAnswers::CpuInfo)) return **O;
  QFile File(QStringLiteral("/proc/cpuinfo"));
  if (!File.open(QIODevice::ReadOnly)) return String();
  return String::fromUtf8(File.readAll());
}

TCpuAnswersScope::TCpuAnswersScope(const TCpuAnswers& Answers) : FAnswers(Answers), FPrevious(CpuOverride) {
  CpuOverride = &FAnswers;
}

TCpuAnswersScope::~TCpuAnswersScope() { CpuOverride = FPrevious; }
