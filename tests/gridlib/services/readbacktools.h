// The external programs that read back what the services write (a
// spreadsheet converter, the zip tester).  A developer without one sees the
// test skipped; CI, which installs them and runs with CI set, fails instead,
// so a lost package cannot pass unnoticed.
#pragma once

#include "platform/rtl/system.h"

#include <QStandardPaths>

inline bool ReadBackToolsRequired() { return qEnvironmentVariableIsSet("CI"); }

// Ends the test when Path (found for the program Name) is empty.
#define REQUIRE_READBACK_TOOL(Path, Name)                                          \
  if ((Path).isEmpty()) {                                                          \
    if (ReadBackToolsRequired()) FAIL() << Name " is not installed, and CI requires it"; \
    GTEST_SKIP() << Name " is not installed";                                      \
  }
