// System information: the OS version the ported code asks about, and the
// processor and memory answers the chart engine's processor query reads.
//
// Linux has no answer that the version checks of the original could use, so
// a fixed stand-in record answers: Windows 10 (NT 10.0, build 19045), which
// sends every "at least version X" check down its modern branch.  Tests
// install another record to reach the other branches.
#pragma once

#include "platform/rtl/system.h"

#include <optional>

inline constexpr Integer VER_PLATFORM_WIN32s = 0;
inline constexpr Integer VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr Integer VER_PLATFORM_WIN32_NT = 2;

struct TWin32Version {
  Integer Platform = VER_PLATFORM_WIN32_NT;
  Integer MajorVersion = 10;
  Integer MinorVersion = 0;
  Integer BuildNumber = 19045;
  String CSDVersion;  // the service pack text
};

// The record in use: the innermost TWin32VersionScope's, else the stand-in.
const TWin32Version& Win32Version();
Integer Win32Platform();
Integer Win32MajorVersion();
Integer Win32MinorVersion();
Integer Win32BuildNumber();
String Win32CSDVersion();
// Whether the version is AMajor.AMinor or later.
bool CheckWin32Version(Integer AMajor, Integer AMinor = 0);

// Installs Version for the lifetime of the scope, then puts the previous
// record back.  Set while no other thread asks.
class TWin32VersionScope {
public:
  explicit TWin32VersionScope(const TWin32Version& Version);
  ~TWin32VersionScope();
  TWin32VersionScope(const TWin32VersionScope&) = delete;
  TWin32VersionScope& operator=(const TWin32VersionScope&) = delete;

private:
  TWin32Version FVersion;
  const TWin32Version* FPrevious;
};

// ------------------------------------------------------------ processor

// The four registers one CPUID leaf answers.
struct TCpuIdLeaf {
  Cardinal Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
};

// CPUID leaf 0 or 1 of the processor on x86; zeros elsewhere and for any
// other leaf.
TCpuIdLeaf CpuIdLeaf(Cardinal Leaf);
// XGETBV of register 0: the extended states the system saves; 0 when the
// system does not enable XGETBV (leaf 1 ECX bit 27) or off x86.
UInt64 XGetBV0();
// The process affinity mask (the first 64 processors); none when it cannot
// be read.
std::optional<UInt64> ProcessAffinityMask();
// The allocator's bytes in use: the arena in use plus the mapped blocks (the
// sanitizer's allocator answers for itself in a sanitized build).
UInt64 AllocatedMemoryBytes();
// The text of /proc/cpuinfo; "" when it cannot be read.
String CpuInfoText();

// Answers that replace the machine's for the lifetime of a
// TCpuAnswersScope; an unset member keeps the real answer.
struct TCpuAnswers {
  std::optional<TCpuIdLeaf> Leaf0{}, Leaf1{};
  std::optional<UInt64> XCR0{};
  std::optional<std::optional<UInt64>> AffinityMask{};  // {nullopt}: unreadable
  std::optional<UInt64> AllocatedBytes{};
  std::optional<String> CpuInfo{};
};

// Installs Answers, then puts the previous ones back.  Set while no other
// thread asks.
class TCpuAnswersScope {
public:
  explicit TCpuAnswersScope(const TCpuAnswers& Answers);
  ~TCpuAnswersScope();
  TCpuAnswersScope(const TCpuAnswersScope&) = delete;
  TCpuAnswersScope& operator=(const TCpuAnswersScope&) = delete;

private:
  TCpuAnswers FAnswers;
  const TCpuAnswers* FPrevious;
};
