#include "tests/support/sourcepath.h"

// Only this file sees the clone's folder: a path in every test's command
// line would keep a second clone from reusing the compiler cache.
String SourcePath(const String& Relative) {
  return QStringLiteral(BIBLIONA_SOURCE_DIR "/") + Relative;
}
