// Helpers shared by the test suites.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/system.h"
#include "tests/support/sourcepath.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Releases a component-model object with Free(), not delete, so its
// destruction protocol (free notifications, owned components) runs.
struct TFreeObject {
  template <class T>
  void operator()(T* Object) const {
    Object->Free();
  }
};
// An object a test owns for its scope.
template <class T>
using TOwned = std::unique_ptr<T, TFreeObject>;

// The whole file at Path; empty when there is none or it cannot be read
// (a folder, say), which the tests of untouched files rely on.
QByteArray FileBytes(const String& Path);
// Bytes as the whole file at Path; a test failure when it cannot be written.
void WriteFileBytes(const String& Path, const QByteArray& Bytes);

class TMemoryStream;
class TStrings;

// The bytes a memory stream holds, wherever its position.
QByteArray StreamBytes(TMemoryStream& Stream);
// A memory stream holding Bytes, positioned at 0.
std::unique_ptr<TMemoryStream> MemoryStreamOf(const QByteArray& Bytes);
// The lines of a string list, for whole-list comparisons.
QStringList LinesOf(const TStrings& Strings);
// The names of the files in Folder, hidden ones too.
QStringList FilesIn(const String& Folder);
// A font file every test machine has: DejaVu Sans (fonts-dejavu-core).
QByteArray DejaVuSansFile();

// Lets GoogleTest print QString values in failure messages.
inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }

// Asserts that Statement raises exception class E with exactly Message.
#define EXPECT_RAISES(Statement, E, Msg)                                  \
  do {                                                                        \
    try {                                                                     \
      Statement;                                                              \
      ADD_FAILURE() << "expected " #E " from: " #Statement;                   \
    } catch (const E& X) {                                                    \
      EXPECT_EQ(X.Message, String(Msg)) << "from: " #Statement;           \
    }                                                                         \
  } while (0)

// The message of the exception Call raises, "nothing raised" when none.
template <class F>
String RaisedMessage(F Call) {
  try {
    Call();
  } catch (const Exception& E) {
    return E.Message;
  }
  return "nothing raised";
}
