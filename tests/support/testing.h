// Helpers shared by the test suites.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/system.h"
#include "tests/support/sourcepath.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>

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

// A process-wide seam (a hook, a factory, a handler) replaced for a scope:
// Install puts Value in and keeps what it replaced, which Restore (or the
// end of the scope) puts back.  A teardown that emptied the seam instead
// would drop what a unit's start-up or an enclosing fixture installed, and
// every suite run after it in the same program would run without it.
//   TSeamScope Pump(SetPumpHooks, Hooks);  // a setter that answers the old
//   TSeamScope Memo(DefaultDropDownMemoFormClass, SetDefaultDropDownMemoFormClass, Class);
// A fixture keeps one as a member, installs it in SetUp and restores it in
// TearDown before it frees what the installed value refers to.
class TSeamScope {
public:
  TSeamScope() = default;
  template <class Set, class V>
  TSeamScope(Set Setter, V Value) {
    Install(Setter, std::move(Value));
  }
  template <class Get, class Set, class V>
  TSeamScope(Get Getter, Set Setter, V Value) {
    Install(Getter, Setter, std::move(Value));
  }
  ~TSeamScope() { Restore(); }
  TSeamScope(const TSeamScope&) = delete;
  TSeamScope& operator=(const TSeamScope&) = delete;

  // Setter answers the value it replaced.
  template <class Set, class V>
  void Install(Set Setter, V Value) {
    Restore();
    FRestore = [Setter, Previous = Setter(std::move(Value))]() mutable { Setter(std::move(Previous)); };
  }
  // Getter answers the value Setter would replace.
  template <class Get, class Set, class V>
  void Install(Get Getter, Set Setter, V Value) {
    Restore();
    FRestore = [Setter, Previous = Getter()]() mutable { Setter(std::move(Previous)); };
    Setter(std::move(Value));
  }
  // Puts back what Install replaced; nothing when nothing is installed.
  void Restore() {
    if (FRestore) std::exchange(FRestore, nullptr)();
  }

private:
  std::function<void()> FRestore;
};
