// The body of every test main: starts the runtime's unit, pins the format
// settings to the invariant ones (so no result depends on the host's locale),
// runs the tests and shuts the units down.
//
// A test folder's suites build into one program, and ctest runs each suite
// file on its own with --tests-in=<file name>: only the tests written in
// that file run.  A --gtest_filter given as well wins over it.
//
// A run in which no test failed but some skipped themselves (GTEST_SKIP:
// a tool, a font or a permission this machine lacks) ends with
// SkippedTestsExitCode, which ctest takes for a skipped suite (each test's
// SKIP_RETURN_CODE, cmake/Bibliona.cmake), so a skip never reads as a pass.
// A test that applies to some runs only (a child's half, a window
// manager's move) stays out of the others by their filter, not by a skip.
#pragma once

inline constexpr int SkippedTestsExitCode = 77;

int RunAllTests(int argc, char** argv);
