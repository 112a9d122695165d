// Where the program's suites find what the build made beside them.
#pragma once

#include "platform/os/program.h"
#include "platform/rtl/strutils.h"

#include <QDir>

// The build folder: it holds tests/app/<this test>, the program
// app/bibliona, app/makecatalog and the tests' sample catalog
// tests/sample/bibliona.sqlite.
inline String BuildFolder() { return QDir::cleanPath(ExtractFilePath(ExecutablePath()) + QStringLiteral("../..")); }
