/*
 * Checks the version and processor answers that the program gets: a fixed Windows version by
 * default, the machine's own processor values, and the replacements a scope object puts in place
 * until its block ends. Scopes nest, and the end of an inner one brings back the answers of the
 * outer.
 */
#include "platform/os/sysinfo.h"

#include "tests/support/testing.h"

namespace {

TEST(SysInfoTest, StandInIsWindowsTen) {
  EXPECT_EQ(Win32Platform(), VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(Win32MajorVersion(), 10);
  EXPECT_EQ(Win32MinorVersion(), 0);
  EXPECT_EQ(Win32BuildNumber(), 19045);
  EXPECT_EQ(Win32CSDVersion(), String());
}

TEST(SysInfoTest, CheckWin32VersionAroundTheInstalledVersion) {
  const TWin32VersionScope Vista({VER_PLATFORM_WIN32_NT, 6, 1, 7601, QStringLiteral("Service Pack 1")});
  struct Case {
    Integer Major;
    Integer Minor;
    bool Expected;
  } Cases[] = {
      {5, 1, true}, {6, 0, true}, {6, 1, true}, {6, 2, false}, {6, 3, false}, {7, 0, false}, {10, 0, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Major << "." << C.Minor);
    EXPECT_EQ(CheckWin32Version(C.Major, C.Minor), C.Expected);
  }
  EXPECT_TRUE(CheckWin32Version(6));
  EXPECT_EQ(Win32CSDVersion(), QStringLiteral("Service Pack 1"));
}

TEST(SysInfoTest, ScopesNestAndRestore) {
  {
    const TWin32VersionScope Nine({VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222, QStringLiteral("A")});
    {
      const TWin32VersionScope Eight({VER_PLATFORM_WIN32_NT, 6, 2, 9200, String()});
      EXPECT_EQ(Win32MinorVersion(), 2);
    }
    EXPECT_EQ(Win32Platform(), VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(Win32MinorVersion(), 10);
    // Installed is 4.10 here, and the higher minor does not make up for a major below 5.
    EXPECT_FALSE(CheckWin32Version(5));
  }
  EXPECT_EQ(Win32MajorVersion(), 10);
  EXPECT_TRUE(CheckWin32Version(6, 3));
}

TEST(SysInfoTest, ProcessorAnswersAreTheMachinesUntilAScopeReplacesThem) {
  // Real answers: a readable affinity mask with at least one processor, and
  // an allocator that counts what this test allocates.
  const std::optional<UInt64> Mask = ProcessAffinityMask();
  ASSERT_TRUE(Mask.has_value());
  EXPECT_NE(*Mask, 0u);
  EXPECT_GT(AllocatedMemoryBytes(), 0u);
  EXPECT_EQ(CpuIdLeaf(7).Eax, 0u);

  {
    const TCpuAnswersScope Scope({.Leaf1 = TCpuIdLeaf{1, 2, 3, 4}, .AffinityMask = std::optional<UInt64>(),
                                  .AllocatedBytes = 42, .CpuInfo = QStringLiteral("x")});
    EXPECT_EQ(CpuIdLeaf(1).Edx, 4u);
    EXPECT_FALSE(ProcessAffinityMask().has_value());
    EXPECT_EQ(AllocatedMemoryBytes(), 42u);
    EXPECT_EQ(CpuInfoText(), QStringLiteral("x"));
    // leaf 1 without OSXSAVE: the extended-state register is not read
    EXPECT_EQ(XGetBV0(), 0u);
    // This scope names the register's value itself and gets it back, where the outer one, which
    // names none, gave 0.
    const TCpuAnswersScope Inner({.XCR0 = 6});
    EXPECT_EQ(XGetBV0(), 6u);
  }
  EXPECT_EQ(ProcessAffinityMask(), Mask);
}

}  // namespace
