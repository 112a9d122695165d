// The body of every test main: starts the runtime's unit, pins the format
// settings to the invariant ones (so no result depends on the host's locale),
// runs the tests and shuts the units down.
//
// A test folder's suites build into one program, and ctest runs each suite
// file on its own with --tests-in=<file name>: only the tests written in
// that file run.  A --gtest_filter given as well wins over it.
#pragma once

int RunAllTests(int argc, char** argv);
