// What the citation parser's tests and its year rule's tests share: the
// tables of tests/app/data and the plain year rule the parser is measured
// against.
#pragma once

#include "app/citationparser.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace apptest {

// The current year of the tables of cases: a year they give none for.
inline constexpr Integer CitationsYear = 2024;

// A citation and the year it gives (CitationsYear when it gives none).
struct TYearCase {
  const char* Name;
  const char* Text;
  Integer Year;
};

// The rows of a tab-separated file of tests/app/data, without its comment
// lines.
inline std::vector<QStringList> tableRows(const char* Name) {
  std::vector<QStringList> Rows;
  const String Text = String::fromUtf8(FileBytes(SourcePath(QStringLiteral("tests/app/data/") + Name)));
  for (const String& Line : Text.split(u'\n', Qt::SkipEmptyParts))
    if (!Line.startsWith(u'#')) Rows.push_back(Line.split(u'\t'));
  return Rows;
}

// The plain year rule, stated once: the four characters before the first
// ";" (read after a month between the year and the ";" is dropped, "2020
// Jan;" as "2020;") give the year when they are a number, or the current
// year when that number is 50 or more years old; without one, the first run
// of digits of the whole text from 40 years ago to next year gives it; else
// the current year.  Short of reading the text, it is what any parser can
// do, so the parser must never do worse.
inline Integer plainRuleYear(const String& Citation, Integer CurrentYear) {
  constexpr int YearDigits = 4, OldYears = 50, PlausibleYears = 40;
  String T = Citation.trimmed();
  for (const char* Month : {" Jan;", " Feb;", " Mar;", " Apr;", " May;", " Jun;", " Jul;", " Aug;", " Sep;",
                            " Oct;", " Nov;", " Dec;"}) {
    const qsizetype At = T.indexOf(QLatin1String(Month));
    if (At < 0) continue;
    T.remove(At, YearDigits);
    break;
  }
  if (const qsizetype Semicolon = T.indexOf(u';'); Semicolon >= 0) {
    const qsizetype From = std::max<qsizetype>(0, Semicolon - YearDigits);
    bool IsNumber = false;
    const int Year = T.mid(From, Semicolon - From).trimmed().toInt(&IsNumber);
    if (IsNumber && Year != 0) return Year > CurrentYear - OldYears ? Year : CurrentYear;
  }
  for (const String& Run : FindNumbers(T)) {
    const qlonglong Value = Run.toLongLong();
    if (Run.size() <= YearDigits && Value > CurrentYear - PlausibleYears && Value <= CurrentYear + 1)
      return Integer(Value);
  }
  return CurrentYear;
}

}  // namespace apptest
