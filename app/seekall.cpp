/*
 * Builds the catalog's search statements and opens them in a query the caller supplies.
 * TConditions gathers SQL conditions together with the values of their markers, and Statement
 * joins them into one select. MakeQuery and LastMonthQuery differ in conditions and sort order,
 * but both end in OpenSeek, which binds the values, opens the query and turns a refused statement
 * into EBadRequest.
 */
#include "app/seekall.h"

#include "app/datamodule.h"
#include "platform/db/dbconsts.h"
#include "platform/fd/fdparams.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <QStringList>

namespace {

constexpr const char* SeekSelect = "Select * from bibliona where ";
constexpr const char* SeekOrder = " order by DATA_MAKE desc, DATA_INPUT desc";
constexpr const char* LastMonthOrder = " order by DATA_INPUT desc, NUMBER desc";
constexpr const char* DateRange = "(DATA_INPUT >=:date1 and DATA_INPUT <=:date2)";
constexpr const char* AllTypes = "all";
constexpr const char* CountStatus = "References: ";
constexpr const char* LastMonthStatus = " (added in the last month)";
constexpr Word LastFullDay = 28;  // every month has it

String pattern(const String& Text) { return u'%' + Text + u'%'; }

// Collects the conditions and the values of their markers.
class TConditions {
public:
  void Add(const String& Condition) { FParts.push_back(Condition); }
  void Bind(const String& Name, const String& Value) { FParams.emplace_back(Name, Variant(Value)); }

  // Needs at least one condition, or the order clause would directly follow "where". Both users
  // add one unconditionally.
  TSeekStatement Statement(const char* Order) const {
    return {QLatin1String(SeekSelect) + FParts.join(QStringLiteral(" and ")) + QLatin1String(Order), FParams};
  }

private:
  QStringList FParts;
  std::vector<std::pair<String, Variant>> FParams;
};

// Both ends are included. The bounds are bound as text in year-month-day form, whose alphabetical
// order is also the order of time.
void addDates(TConditions& Where, const String& Date1, const String& Date2) {
  Where.Add(QLatin1String(DateRange));
  Where.Bind(QStringLiteral("date1"), Date1);
  Where.Bind(QStringLiteral("date2"), Date2);
}

// "a+b+c": one SOURCE pattern per word, joined by AND in one condition.
void addWords(TConditions& Where, const String& Words) {
  // "Liver+Cell" yields (SOURCE like :word1 AND SOURCE like :word2) with the values %liver% and
  // %cell%. The pieces are not trimmed, so blanks around a plus sign belong to the pattern.
  const QStringList List = LowerCase(Words).split(u'+');
  QStringList Patterns;
  for (qsizetype I = 0; I < List.size(); ++I) {
    const String Name = QStringLiteral("word%1").arg(I + 1);
    Patterns.push_back(QStringLiteral("SOURCE like :") + Name);
    Where.Bind(Name, pattern(List[I]));
  }
  Where.Add(u'(' + Patterns.join(QStringLiteral(" AND ")) + u')');
}

}  // namespace

EBadRequest::EBadRequest(const String& AReason) : Exception(BadRequestText), Reason(AReason) {}

TSeekStatement SeekStatement(const TSeekCriteria& Criteria) {
  TConditions Where;
  // The years are integers, so they can be written into the text without a marker.
  Where.Add(QStringLiteral("((DATA_MAKE>=%1) and (DATA_MAKE<=%2))").arg(Criteria.Year1).arg(Criteria.Year2));
  const String Author = LowerCase(Trim(Criteria.Author));
  if (!Author.isEmpty()) {
    Where.Add(QStringLiteral("AUTHOR like :author"));
    Where.Bind(QStringLiteral("author"), pattern(Author));
  }
  const String Words = Trim(Criteria.Words);
  if (!Words.isEmpty()) addWords(Where, Words);
  const String File = Trim(Criteria.File);
  if (!File.isEmpty()) {
    Where.Add(QStringLiteral("(FILE_DOC like :file)"));
    Where.Bind(QStringLiteral("file"), pattern(File));
  }
  const String Journal = Trim(Criteria.Journal);
  if (!Journal.isEmpty()) {
    // Compared as a whole, so "%" and "_" are ordinary characters here.
    Where.Add(QStringLiteral("JOURNAL=:journal"));
    Where.Bind(QStringLiteral("journal"), Journal);
  }
  addDates(Where, Criteria.Date1, Criteria.Date2);
  const String Type = Trim(Criteria.TypeKey);
  if (!Type.isEmpty() && Type != QLatin1String(AllTypes)) {
    // a substring match, so "bk" also finds the old code "bks"
    Where.Add(QStringLiteral("FILE_TYPE like :type"));
    Where.Bind(QStringLiteral("type"), pattern(Type));
  }
  return Where.Statement(SeekOrder);
}

TSeekResult OpenSeek(TFDQuery* fdqSeek, const TSeekStatement& Statement, const String& StatusSuffix) {
  try {
    fdqSeek->Close();
    // The text has to be set before the values, since ParamByName looks up the markers of the
    // current statement.
    fdqSeek->SQL()->SetText(Statement.SQL);
    for (const auto& [Name, Value] : Statement.Params) fdqSeek->ParamByName(Name)->SetValue(Value);
    fdqSeek->Open();
    fdqSeek->First();
  } catch (const EDatabaseError& E) {
    // A file that cannot be read now is not the request's fault.
    if (IsFileFailure(E)) throw;
    // The engine's message survives only in Reason; Message becomes the fixed warning.
    throw EBadRequest(E.Message);
  }
  const int Count = fdqSeek->RecordCount();
  return {Count, QLatin1String(CountStatus) + IntToStr(Count) + StatusSuffix};
}

TSeekResult MakeQuery(TFDQuery* fdqSeek, const TSeekCriteria& Criteria) {
  return OpenSeek(fdqSeek, SeekStatement(Criteria));
}

// January steps back to December of the year before. The cap at 28 applies to every month: 31
// March gives 28 February, and 30 May gives 28 April. Month and day are padded to two digits to
// keep the text comparable.
String LastMonthStart(TDateTime Today) {
  Word Year = 0, Month = 0, Day = 0;
  DecodeDate(Today, Year, Month, Day);
  if (Month > 1) {
    --Month;
  } else {
    Month = 12;
    --Year;
  }
  return QStringLiteral("%1-%2-%3")
      .arg(Year)
      .arg(Month, 2, 10, QChar(u'0'))
      .arg(std::min(Day, LastFullDay), 2, 10, QChar(u'0'));
}

TSeekResult LastMonthQuery(TFDQuery* fdqSeek, TDateTime Today, String& Date1, String& Date2) {
  // Both dates are assigned before the query opens, so the caller's values stay changed even when
  // OpenSeek raises.
  Date1 = LastMonthStart(Today);
  Date2 = FormatDateTime(QStringLiteral("yyyy-mm-dd"), Today);
  TConditions Where;
  addDates(Where, Date1, Date2);
  return OpenSeek(fdqSeek, Where.Statement(LastMonthOrder), QLatin1String(LastMonthStatus));
}
