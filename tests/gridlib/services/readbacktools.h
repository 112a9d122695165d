// The external programs that read back what the services write (a
// spreadsheet converter, the zip tester).  A developer without one sees the
// test skipped; CI, which installs them and runs with CI set, fails instead,
// so a lost package cannot pass unnoticed.
#pragma once

#include "platform/rtl/system.h"

#include <QStandardPaths>
#include <QStringList>
#include <utility>
#include <vector>

inline bool ReadBackToolsRequired() { return qEnvironmentVariableIsSet("CI"); }

// Ends the test when Path (found for the program Name) is empty.
#define REQUIRE_READBACK_TOOL(Path, Name)                                          \
  if ((Path).isEmpty()) {                                                          \
    if (ReadBackToolsRequired()) FAIL() << Name " is not installed, and CI requires it"; \
    GTEST_SKIP() << Name " is not installed";                                      \
  }

using TCsvRows = std::vector<QStringList>;

// Rows of comma-separated fields (the converter's read-back), quoted with doubled quotes inside.
inline TCsvRows ParseCsv(const QString& Text) {
  TCsvRows Rows;
  QStringList Row;
  QString Field;
  bool Quoted = false;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const QChar C = Text[I];
    if (Quoted) {
      if (C == u'"' && I + 1 < Text.size() && Text[I + 1] == u'"') {
        Field += u'"';
        ++I;
      } else if (C == u'"') {
        Quoted = false;
      } else {
        Field += C;
      }
    } else if (C == u'"') {
      Quoted = true;
    } else if (C == u',') {
      Row += std::exchange(Field, QString());
    } else if (C == u'\n' || C == u'\r') {
      if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
      Row += std::exchange(Field, QString());
      Rows.push_back(std::exchange(Row, QStringList()));
    } else {
      Field += C;
    }
  }
  if (!Field.isEmpty() || !Row.isEmpty()) {
    Row += Field;
    Rows.push_back(Row);
  }
  return Rows;
}
