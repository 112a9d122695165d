// Where the suites find the child process of oshelper.cpp, which the build
// makes beside them.
#pragma once

#include "platform/rtl/system.h"

inline const String OsHelperProgram = QStringLiteral(OS_TEST_HELPER);
