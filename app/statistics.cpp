/*
 * Counts a catalog through fdqSeek, formats the counts as label texts and builds the histogram's
 * yearly series. Start reads the range of reference numbers once and leaves the slice statement in
 * the query; each Step binds the next bounds, runs it and adds to the caller's totals, and Calc
 * repeats Step to the end before it takes the file size. The query is shared state:
 * HistogramSeries puts its own statement there, so it must not run between Start and the last
 * Step.
 */
#include "app/statistics.h"

#include "app/fcommon.h"
#include "platform/db/fields.h"
#include "platform/fd/fdparams.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/stringlist.h"

#include <map>

namespace {

// The six counts of a slice of reference numbers; the conditions are those
// of the window's statements.
constexpr const char* SliceSQL =
    "select count(*), count(Summary), count(case when file_doc<>'' then 1 end), "
    "count(case when file_type in ('bk', 'bks') then 1 end), count(case when file_type='rec' then 1 end), "
    "count(case when file_type='atl' then 1 end) from bibliona where number between :first and :last";
// The year range, the newest entry and the range of reference numbers, each
// found in an index.
constexpr const char* RangeSQL =
    "select (select min(Data_make) from bibliona), (select max(Data_make) from bibliona), "
    "(select max(Data_input) from bibliona), (select min(number) from bibliona), "
    "(select max(number) from bibliona)";
constexpr const char* SeriesSQL =
    "select Data_make, count(*) from bibliona where Data_make between :first and :last group by Data_make";

constexpr double BytesPerMb = 1048576.0;
constexpr int SizeWidth = 4;
constexpr int MeanPrecision = 8;

void openSeek(TFDQuery* fdqSeek, const char* SQL) {
  fdqSeek->Close();
  fdqSeek->SQL()->SetText(QString::fromLatin1(SQL));
}

// The selected expressions have no aliases, so values are read by position: reordering a select
// list means changing its reader too.
TField* column(TFDQuery* Query, int Index) { return Query->Fields()->Fields(Index); }

}  // namespace

void TStatisticsCounter::Start(TFDQuery* fdqSeek, TCatalogStatistics& S) {
  openSeek(fdqSeek, RangeSQL);
  fdqSeek->Open();
  S.YearMin = column(fdqSeek, 0)->AsString();
  S.YearMax = column(fdqSeek, 1)->AsString();
  S.fLastDate = column(fdqSeek, 2)->AsString();
  // An empty catalog has no numbers: no slice to count.
  TField* First = column(fdqSeek, 3);
  // With 1 and 0 Done() is true at once, so Step returns before it runs the slice statement.
  FNext = First->IsNull() ? 1 : First->AsLargeInt();
  FLast = First->IsNull() ? 0 : column(fdqSeek, 4)->AsLargeInt();
  openSeek(fdqSeek, SliceSQL);
}

bool TStatisticsCounter::Step(TFDQuery* fdqSeek, TCatalogStatistics& S) {
  if (Done()) return true;
  // A slice is a range of numbers, not of rows, so gaps only make it count less. For numbers 1 to
  // 20000 the first slice ends at 16384; then 20000 - 16385 = 3615 is below SliceNumbers and the
  // second ends at 20000.
  const Int64 SliceLast = FLast - FNext < SliceNumbers ? FLast : FNext + SliceNumbers - 1;
  // The previous slice's result is still open; it is closed so that Open runs the statement with
  // the new bounds.
  fdqSeek->Close();
  fdqSeek->ParamByName(QStringLiteral("first"))->SetValue(FNext);
  fdqSeek->ParamByName(QStringLiteral("last"))->SetValue(SliceLast);
  fdqSeek->Open();
  // Same order as the columns of SliceSQL. Step adds to these, so S must start from zeros.
  Integer* const Counts[] = {&S.SourceNmb, &S.ReferatNmb, &S.ArticleNmb, &S.BookNmb, &S.RecNmb, &S.ArtNmb};
  for (int I = 0; I < 6; ++I) *Counts[I] += column(fdqSeek, I)->AsInteger();
  FNext = SliceLast + 1;
  return Done();
}

void Calc(TFDQuery* fdqSeek, const String& DataBaseFile, TCatalogStatistics& S) {
  TStatisticsCounter Counter;
  Counter.Start(fdqSeek, S);
  while (!Counter.Step(fdqSeek, S)) {
  }
  S.Size = FileSizeBytes(DataBaseFile);
}

TCatalogStatistics Calc(TFDQuery* fdqSeek, const String& DataBaseFile) {
  TCatalogStatistics S;
  Calc(fdqSeek, DataBaseFile, S);
  return S;
}

TStatisticsLabels StatisticsLabels(const TCatalogStatistics& S) {
  const String Wide = WideLabelText;
  const String Narrow = NarrowLabelText;
  // The wide text already ends in a blank, so one more here matches the two blanks that the narrow
  // text gets below.
  const auto one = [](const String& Stored, const String& Value) { return Stored + u' ' + Value; };
  const auto two = [](const String& Stored, Integer Count) { return Stored + QStringLiteral("  ") + IntToStr(Count); };
  // In the member order of TStatisticsLabels: Articles takes ArtNmb, while Documents takes
  // ArticleNmb.
  return {one(Wide, IntToStr(S.SourceNmb)),
          one(Wide, IntToStr(S.ReferatNmb)),
          two(Narrow, S.ArtNmb),
          two(Narrow, S.RecNmb),
          two(Narrow, S.BookNmb),
          one(Wide, IntToStr(S.ArticleNmb)),
          one(Wide, S.YearMin + u'-' + S.YearMax),
          one(Wide, S.fLastDate),
          one(Wide, SizeText(S.Size) + QStringLiteral(" Mb"))};
}

String SizeText(Int64 Bytes) { return Str(double(Bytes) / BytesPerMb, SizeWidth, 1); }

THistogram HistogramSeries(TFDQuery* fdqSeek, Integer First, Integer Last, const TFormatSettings& Settings) {
  THistogram H;
  std::map<Integer, Integer> PerYear;
  if (Last >= First) {
    openSeek(fdqSeek, SeriesSQL);
    fdqSeek->ParamByName(QStringLiteral("first"))->SetValue(First);
    fdqSeek->ParamByName(QStringLiteral("last"))->SetValue(Last);
    fdqSeek->Open();
    for (fdqSeek->First(); !fdqSeek->Eof(); fdqSeek->Next())
      PerYear[column(fdqSeek, 0)->AsInteger()] += column(fdqSeek, 1)->AsInteger();
  }
  double Sum = 0;
  // Years missing from the result get 0 through PerYear[Year] and still count in the mean: 3, 0, 5
  // and 2 give 10 / 4 = 2.5.
  for (Integer Year = First; Year <= Last; ++Year) {
    H.Years.push_back(Year);
    H.Counts.push_back(PerYear[Year]);
    Sum += PerYear[Year];
  }
  const double Mean = H.Years.empty() ? 0.0 : Sum / double(H.Years.size());
  H.Mean = FloatToStrF(Mean, ffFixed, MeanPrecision, 1, Settings);
  return H;
}
