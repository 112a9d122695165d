#include "tests/support/testrunner.h"

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view TestsInOption = "--tests-in=";

// A compiler cache may leave a test's recorded path relative, so the file
// is matched by its name after the last separator.
bool WrittenIn(const char* Path, std::string_view File) {
  const std::string_view Recorded(Path ? Path : "");
  if (!Recorded.ends_with(File))
    return false;
  return Recorded.size() == File.size() || Recorded[Recorded.size() - File.size() - 1] == '/';
}

// The filter that runs the tests written in File, a whole suite as
// "Suite.*"; empty when the file has none.  A test written in any other
// kind of file (a shared header) would run under no suite, so it empties
// the filter too, with a message.
std::string FilterOfFile(std::string_view File) {
  std::string Filter;
  bool Unclaimed = false;
  const testing::UnitTest& Unit = *testing::UnitTest::GetInstance();
  for (int S = 0; S < Unit.total_test_suite_count(); ++S) {
    const testing::TestSuite& Suite = *Unit.GetTestSuite(S);
    std::vector<std::string> Names;
    for (int T = 0; T < Suite.total_test_count(); ++T) {
      const testing::TestInfo& Info = *Suite.GetTestInfo(T);
      if (WrittenIn(Info.file(), File))
        Names.emplace_back(Info.name());
      else if (!std::string_view(Info.file()).ends_with("_test.cpp")) {
        std::fprintf(stderr, "%s.%s is written in %s, not in a suite's file\n", Suite.name(), Info.name(),
                     Info.file());
        Unclaimed = true;
      }
    }
    if (Names.size() == static_cast<size_t>(Suite.total_test_count()))
      Names.assign(1, "*");
    for (const std::string& Name : Names) {
      if (!Filter.empty())
        Filter += ':';
      Filter.append(Suite.name()).append(".").append(Name);
    }
  }
  return Unclaimed ? std::string() : Filter;
}

// Applies --tests-in; false when it names a file without tests, which
// would otherwise pass a suite that ran nothing, or when a test belongs to
// no suite.
bool SelectTestsIn(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg(argv[I]);
    if (!Arg.starts_with(TestsInOption))
      continue;
    if (GTEST_FLAG_GET(filter) != "*")
      return true;
    const std::string_view File = Arg.substr(TestsInOption.size());
    const std::string Filter = FilterOfFile(File);
    if (Filter.empty()) {
      std::fprintf(stderr, "no test of this program runs as the suite %.*s\n", int(File.size()), File.data());
      return false;
    }
    GTEST_FLAG_SET(filter, Filter);
  }
  return true;
}

}  // namespace

int RunAllTests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!SelectTestsIn(argc, argv))
    return 1;
  InitializeUnits({RtlUnit});
  FormatSettings() = TFormatSettings::Invariant();
  const int Result = RUN_ALL_TESTS();
  FinalizeUnits();
  if (Result == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
    return SkippedTestsExitCode;
  return Result;
}
