// The memory table's data core over catalog-shaped records: integer ID, a
// 60-character Title, Year, a 3-character Type, the Entered date and a float
// Score.  Goals: appending 1,000,000 records with a unique index on ID and
// a records view in 2 s; 1 us a key lookup; saving and loading 100,000
// records through the stream in 0.5 s each way.  Beside the lookup, in the
// same run, std::lower_bound over a sorted vector of the same keys; beside
// the save and the load, the same rows as plain structs written as plain
// bytes into a QByteArray and read back.  At the yardsticks' times when
// these ratios were fixed, the goals become: a lookup at most 5.5 times
// lower_bound's, a save at most 200 times and a load at most 140 times the
// plain loop's.  The sorts here are the records list's own (the view's sort
// is built on the same comparison), reported against std::stable_sort of
// the bare keys (goal for the sort by Year: at most 3 times, in process
// CPU time, which the machine's load and page faults disturb less than the
// wall clock); their compares read the stored values where the records keep
// them.  "bytes/rec" is the heap the records and the index take per record.
#include "bench/support/plainbytes.h"
#include "gridlib/memtable/blockpool.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr Integer Million = 1000000;
constexpr Integer HundredThousand = 100000;
const char* const Types[] = {"atl", "art", "bok", "chp", "rev"};

struct TCatalog {
  explicit TCatalog(Integer Count, bool WithIndex = true, bool WithView = false)
      : Data(new TMemTableDataEh(nullptr)) {
    TMTDataStructEh* Struct = Data->DataStruct();
    Struct->BuildDataFieldForDef(QStringLiteral("ID"), ftInteger, 0, 0);
    Struct->BuildDataFieldForDef(QStringLiteral("Title"), ftString, 60, 0);
    Struct->BuildDataFieldForDef(QStringLiteral("Year"), ftInteger, 0, 0);
    Struct->BuildDataFieldForDef(QStringLiteral("Type"), ftString, 3, 0);
    Struct->BuildDataFieldForDef(QStringLiteral("Entered"), ftDate, 0, 0);
    Struct->BuildDataFieldForDef(QStringLiteral("Score"), ftFloat, 0, 0);
    if (WithIndex) {
      Index = Data->RecordsList()->Indexes()->Add();
      Index->SetFields(QStringLiteral("ID"));
      Index->SetUnique(true);
      Index->SetActive(true);
    }
    if (WithView) {
      View = new TRecordsViewEh(nullptr);
      View->SetMemTableData(Data);
    }
    fill(Count);
  }
  ~TCatalog() {
    if (View) View->Free();
    Data->Free();
  }

  void fill(Integer Count) {
    std::mt19937 Random(7);
    TRecordsListEh* List = Data->RecordsList();
    for (Integer I = 0; I < Count; I++) {
      TMemoryRecordEh* Rec = List->NewRecord();
      String Title(60, u'a');
      for (QChar& C : Title) C = QChar(char16_t(u'a' + Random() % 26));
      Rec->SetDataValue(0, dvvValueEh, I);
      Rec->SetDataValue(1, dvvValueEh, Title);
      Rec->SetDataValue(2, dvvValueEh, Integer(1950 + Random() % 75));
      Rec->SetDataValue(3, dvvValueEh, QString::fromLatin1(Types[Random() % 5]));
      Rec->SetDataValue(4, dvvValueEh, VarFromDateTime(40000 + Random() % 9000));
      Rec->SetDataValue(5, dvvValueEh, double(Random() % 1000) / 10);
      Rec->Post();
    }
  }

  TMemTableDataEh* Data;
  TMTIndexEh* Index = nullptr;
  TRecordsViewEh* View = nullptr;  // rows in records-list order
};

// Records and view items live in block pools, which malloc does not count.
std::size_t heapInUse() { return mallinfo2().uordblks + TBlockPoolEh::BytesInUse(); }

// One timed build of the catalog Make makes, freed off the clock, and the
// heap it took per record.
template <class MakeCatalog>
void timeColdBuild(benchmark::State& State, MakeCatalog Make) {
  for (auto _ : State) {
    const std::size_t Before = heapInUse();
    auto Catalog = Make();
    State.counters["bytes/rec"] = double(heapInUse() - Before) / Million;
    State.PauseTiming();
    Catalog.reset();
    State.ResumeTiming();
  }
}

// The same build into memory the process already holds.  On the shared
// build VM a first touch of a 4 KB page costs about 30-44 us (800 MB of fresh
// memory alone takes about 9 s), so the cold figure measures the host's page
// faults; this one measures the code.
template <class MakeCatalog>
void timeWarmBuild(benchmark::State& State, MakeCatalog Make) {
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());  // keep freed pages mapped
  mallopt(M_MMAP_THRESHOLD, 32 << 20);                          // big lists from the heap too
  TBlockPoolEh::SetKeepFreedChunks(true);                       // records and view items too
  Make().reset();
  for (auto _ : State) {
    auto Catalog = Make();
    State.PauseTiming();
    Catalog.reset();
    State.ResumeTiming();
  }
}

std::unique_ptr<TCatalog> appendedCatalog() {
  return std::make_unique<TCatalog>(Million, /*WithIndex=*/true, /*WithView=*/true);
}

void BM_AppendWithUniqueIndex(benchmark::State& State) { timeColdBuild(State, appendedCatalog); }
BENCHMARK(BM_AppendWithUniqueIndex)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AppendWithUniqueIndexWarm(benchmark::State& State) { timeWarmBuild(State, appendedCatalog); }
BENCHMARK(BM_AppendWithUniqueIndexWarm)->Unit(benchmark::kMillisecond)->Iterations(1);

// The yardstick of the two above: the same million rows generated the same
// way into a vector of plain structs, each ID checked unique in a hash set.
// Each figure is cold only as the first case of a fresh process: run the
// cases one by one (--benchmark_filter).
struct TPlainRow {
  Integer ID;
  String Title;
  Integer Year;
  String Type;
  double Entered;
  double Score;
};

struct TPlainCatalog {
  std::vector<TPlainRow> Rows;
  std::unordered_set<Integer> IDs;

  explicit TPlainCatalog(Integer Count) {
    std::mt19937 Random(7);
    for (Integer I = 0; I < Count; I++) {
      String Title(60, u'a');
      for (QChar& C : Title) C = QChar(char16_t(u'a' + Random() % 26));
      if (!IDs.insert(I).second) throw std::logic_error("duplicate ID");
      const Integer Year = Integer(1950 + Random() % 75);
      String Type = QString::fromLatin1(Types[Random() % 5]);
      const double Entered = 40000 + Random() % 9000;
      Rows.push_back({I, std::move(Title), Year, std::move(Type), Entered, double(Random() % 1000) / 10});
    }
  }
};

std::unique_ptr<TPlainCatalog> plainCatalog() { return std::make_unique<TPlainCatalog>(Million); }

void BM_AppendYardstick(benchmark::State& State) { timeColdBuild(State, plainCatalog); }
BENCHMARK(BM_AppendYardstick)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AppendYardstickWarm(benchmark::State& State) { timeWarmBuild(State, plainCatalog); }
BENCHMARK(BM_AppendYardstickWarm)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FindRecordIndexByKey(benchmark::State& State) {
  static TCatalog Catalog(Million);
  std::mt19937 Random(11);
  Integer Found = 0;
  for (auto _ : State) {
    Catalog.Index->FindRecordIndexByKey(Variant(Integer(Random() % Million)), Found);
    benchmark::DoNotOptimize(Found);
  }
}
BENCHMARK(BM_FindRecordIndexByKey)->Unit(benchmark::kNanosecond);

// Its yardstick: the same keys in a sorted vector, found by std::lower_bound.
void BM_FindKeyLowerBound(benchmark::State& State) {
  std::vector<Integer> Keys(Million);
  std::iota(Keys.begin(), Keys.end(), 0);
  std::mt19937 Random(11);
  Integer Found = 0;
  for (auto _ : State) {
    const Integer Key = Integer(Random() % Million);
    const auto At = std::lower_bound(Keys.begin(), Keys.end(), Key);
    Found = At != Keys.end() && *At == Key ? Integer(At - Keys.begin()) : -1;
    benchmark::DoNotOptimize(Found);
  }
}
BENCHMARK(BM_FindKeyLowerBound)->Unit(benchmark::kNanosecond);

// A text is compared undecoded, a number read from the record's own variant.
const Variant& storedVariant(TMemoryRecordEh* Rec, size_t Index) { return Rec->Row(dvvValueEh).View(Index).Stored(); }

Integer compareYear(TMemoryRecordEh* A, TMemoryRecordEh* B, TObject*) {
  return storedVariant(A, 2).AsInteger() - storedVariant(B, 2).AsInteger();
}

Integer compareTitleThenEnteredDesc(TMemoryRecordEh* A, TMemoryRecordEh* B, TObject*) {
  const int ByTitle = TRecDataValues::CompareTexts(A->Row(dvvValueEh).View(1), B->Row(dvvValueEh).View(1));
  if (ByTitle != 0) return ByTitle;
  const double EnteredA = storedVariant(A, 4).AsDouble();
  const double EnteredB = storedVariant(B, 4).AsDouble();
  return EnteredA < EnteredB ? 1 : EnteredA > EnteredB ? -1 : 0;
}

void BM_SortByYear(benchmark::State& State) {
  TCatalog Catalog(Million, /*WithIndex=*/false);
  for (auto _ : State) Catalog.Data->RecordsList()->SortData(TCompareRecords(&compareYear), nullptr);
}
BENCHMARK(BM_SortByYear)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

void BM_SortTitleThenEnteredDesc(benchmark::State& State) {
  TCatalog Catalog(HundredThousand, /*WithIndex=*/false);
  for (auto _ : State)
    Catalog.Data->RecordsList()->SortData(TCompareRecords(&compareTitleThenEnteredDesc), nullptr);
}
BENCHMARK(BM_SortTitleThenEnteredDesc)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same order over bare keys: the floor the records' sort is measured against.
void BM_StableSortBareKeys(benchmark::State& State) {
  TCatalog Catalog(HundredThousand, /*WithIndex=*/false);
  struct Key {
    String Title;
    double Entered;
  };
  std::vector<Key> Keys;
  TRecordsListEh* List = Catalog.Data->RecordsList();
  for (Integer I = 0; I < List->Count(); I++)
    Keys.push_back({List->GetValue(I, 1).AsString(), List->GetValue(I, 4).AsDouble()});
  for (auto _ : State) {
    std::vector<Key> Copy = Keys;
    std::stable_sort(Copy.begin(), Copy.end(), [](const Key& A, const Key& B) {
      const int ByTitle = A.Title.compare(B.Title);
      return ByTitle != 0 ? ByTitle < 0 : A.Entered > B.Entered;
    });
    benchmark::DoNotOptimize(Copy.data());
  }
}
BENCHMARK(BM_StableSortBareKeys)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of the sort by Year: the million bare years, each with the
// position of its record.
void BM_StableSortBareYears(benchmark::State& State) {
  TCatalog Catalog(Million, /*WithIndex=*/false);
  std::vector<std::pair<Integer, Integer>> Keys;
  TRecordsListEh* List = Catalog.Data->RecordsList();
  for (Integer I = 0; I < List->Count(); I++) Keys.emplace_back(List->GetValue(I, 2).AsInteger(), I);
  for (auto _ : State) {
    // The records' sort works in place on a list that is already there.
    State.PauseTiming();
    std::vector<std::pair<Integer, Integer>> Copy = Keys;
    State.ResumeTiming();
    std::stable_sort(Copy.begin(), Copy.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    benchmark::DoNotOptimize(Copy.data());
  }
}
BENCHMARK(BM_StableSortBareYears)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

void writeCatalog(TMemTableDataEh* Data, TStream* Stream) {
  Data->SetStoreStructInStream(true);
  Data->SetStoreRecordsInStream(true);
  TWriter Writer(Stream);
  Writer.WriteRootComponent(Data);
}

// Each save into a stream of its own and each load into a table of its own,
// freed off the clock; warm, as the appends' warm figures are, since into
// fresh memory both these and their yardstick measure the host's page
// faults (a lone run of either side took 51 ms cold and 2-19 ms warm).
void BM_Save(benchmark::State& State) {
  TCatalog Catalog(HundredThousand, /*WithIndex=*/false);
  timeWarmBuild(State, [&] {
    auto Stream = std::make_unique<TMemoryStream>();
    writeCatalog(Catalog.Data, Stream.get());
    return Stream;
  });
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Load(benchmark::State& State) {
  TMemoryStream Stream;
  {
    TCatalog Catalog(HundredThousand, /*WithIndex=*/false);
    writeCatalog(Catalog.Data, &Stream);
  }
  timeWarmBuild(State, [&] {
    std::unique_ptr<TMemTableDataEh, void (*)(TMemTableDataEh*)> Data(new TMemTableDataEh(nullptr),
                                                                      [](TMemTableDataEh* D) { D->Free(); });
    Stream.SetPosition(0);
    TReader Reader(&Stream);
    Reader.ReadRootComponent(Data.get());
    return Data;
  });
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick of the two above: the same 100,000 rows as plain structs,
// written as a count and each row's values as plain bytes into a
// QByteArray of its own, and read back into a vector of rows of its own.
std::unique_ptr<QByteArray> savePlain(const std::vector<TPlainRow>& Rows) {
  auto Bytes = std::make_unique<QByteArray>();
  plainbytes::TWriter Writer(*Bytes);
  Writer.value(quint32(Rows.size()));
  for (const TPlainRow& Row : Rows) {
    Writer.value(Row.ID);
    Writer.text(Row.Title);
    Writer.value(Row.Year);
    Writer.text(Row.Type);
    Writer.value(Row.Entered);
    Writer.value(Row.Score);
  }
  return Bytes;
}

std::unique_ptr<std::vector<TPlainRow>> loadPlain(const QByteArray& Bytes) {
  plainbytes::TReader Reader(Bytes);
  auto Rows = std::make_unique<std::vector<TPlainRow>>();
  const auto Count = Reader.value<quint32>();
  Rows->reserve(std::min<std::size_t>(Count, std::size_t(Bytes.size())));
  for (quint32 I = 0; I < Count; I++) {
    TPlainRow Row;
    Row.ID = Reader.value<Integer>();
    Row.Title = Reader.text();
    Row.Year = Reader.value<Integer>();
    Row.Type = Reader.text();
    Row.Entered = Reader.value<double>();
    Row.Score = Reader.value<double>();
    Rows->push_back(std::move(Row));
  }
  return Rows;
}

void BM_SaveYardstick(benchmark::State& State) {
  const TPlainCatalog Catalog(HundredThousand);
  timeWarmBuild(State, [&] { return savePlain(Catalog.Rows); });
}
BENCHMARK(BM_SaveYardstick)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadYardstick(benchmark::State& State) {
  const std::unique_ptr<QByteArray> Bytes = savePlain(TPlainCatalog(HundredThousand).Rows);
  timeWarmBuild(State, [&] { return loadPlain(*Bytes); });
}
BENCHMARK(BM_LoadYardstick)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The runtime's unit must be up before any container exists.
int main(int argc, char** argv) {
  InitializeUnits({RtlUnit});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeUnits();
  return 0;
}
