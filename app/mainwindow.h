// The catalog's main window, reached from the start-up once the guard, the
// catalog test and the settings have passed.
#pragma once

#include "platform/rtl/system.h"

class TSettings;

// Runs the program from the data module on (the splash, the data module, the
// main window and its message loop) with the settings read at start-up, and
// answers the exit code.
int RunMainWindow(TSettings& Settings);

// Tells on stdout that the catalog FullPath does not exist and how to build
// the sample one or name another.
void ReportMissingCatalog(const String& FullPath);
