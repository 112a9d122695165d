// The starting inputs of the series "Data" harness, apart from seeds.cpp:
// the chart engine's and the grid library's headers cannot meet in one unit.
#pragma once

#include "platform/rtl/system.h"

// Writes "Data" of series with each kind of record field into Folder.
void SeriesDataSeeds(const String& Folder);
