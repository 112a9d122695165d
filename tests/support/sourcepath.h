// Where tests and benchmarks find the repository's own files (schemas,
// import samples).
#pragma once

#include "platform/rtl/system.h"

// The absolute path of Relative, a file of the repository.
String SourcePath(const String& Relative);
