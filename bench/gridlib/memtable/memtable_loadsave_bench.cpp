// The memory table's loading and saving over the 100,000-reference catalog
// the data benchmarks share, each against the query's own fetch-all Open in
// the same run.  Targets (table / query Open): loading from the open query
// 1x; the binary SaveToStream 1x and LoadFromStream 1.5x; the text form 3x.
// The counters give the stream size, MB/s and the heap bytes per record and
// per query row.
// Measured in the tree tools/build makes (RelWithDebInfo, -O2), as users
// build it; run with --benchmark_repetitions=3 and compare medians.
//
// The text forms are two threads' work each.  Saving, the component writer
// makes the binary form and the other thread turns it into text; loading,
// one thread parses the text into the binary form and the other reads that
// form into records, the same reading the binary load does.  The wall time
// is the busier thread's.  A text outside ASCII is written as char codes
// (#1046), some 27 million per catalog, five bytes of text for two of
// UTF-8.  Instructions (callgrind, this tree, one save or load): the text
// writer 2.65 G, its char codes copied from a table; the parser 5.55 G, of
// which reading the char codes and turning them back into UTF-8 2.3 G
// (about 80 a code), the rest the tokens, the quoted runs and the joining
// of a string's "+" lines; the record reader 1.34 G.  The query's Open, the
// yardstick, takes 1.02 G.  Measured at load 5 to 15 on 8 cores, medians
// of six runs: the text save 2.3x Open's wall time, the text load 2.4x
// (single runs from 1.5x to 3.7x: Open's own time varies most).
#include "bench/support/referencecatalog.h"
#include "gridlib/memtable/blockpool.h"
#include "gridlib/memtable/memtable.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/streams.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using refcatalog::catalogFile;
using refcatalog::ReferenceCount;

// Records and view items live in block pools, which malloc does not count.
std::size_t heapInUse() { return mallinfo2().uordblks + TBlockPoolEh::BytesInUse(); }

template <class T>
struct TFree {
  void operator()(T* Object) const { Object->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree<T>>;

struct TCatalogQuery {
  TCatalogQuery() : Connection(new TFDConnection(nullptr)), Query(new TFDQuery(nullptr)) {
    Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
    Connection->Params()->Add(QStringLiteral("Database=") + catalogFile().Path());
    Connection->Open();
    Query->SetConnection(Connection.get());
    Query->SQL()->SetText(QStringLiteral("select * from bibliona"));
    Query->Open();
  }
  TOwned<TFDConnection> Connection;
  TOwned<TFDQuery> Query;
};

// The catalog file comes first: making it starts the runtime.
TCatalogQuery& catalogQuery() {
  catalogFile();
  static TCatalogQuery Catalog;
  return Catalog;
}

// A table holding the whole catalog, loaded once.
TCustomMemTableEh* loadedTable() {
  static TOwned<TMemTableEh> Table = [] {
    TOwned<TMemTableEh> T(new TMemTableEh(nullptr));
    T->DefaultLoadFromDataSet(catalogQuery().Query.get(), 0, lmCopy, /*UseCachedUpdates=*/false);
    return T;
  }();
  return Table.get();
}

void BM_QueryOpen(benchmark::State& State) {
  TFDQuery* Query = catalogQuery().Query.get();
  std::size_t Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Query->Close();
    const std::size_t Before = heapInUse();
    State.ResumeTiming();
    Query->Open();
    Bytes = heapInUse() - Before;
  }
  State.counters["bytes_per_row"] = double(Bytes) / ReferenceCount;
}
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DefaultLoadFromDataSet(benchmark::State& State) {
  TFDQuery* Query = catalogQuery().Query.get();
  TOwned<TMemTableEh> Table(new TMemTableEh(nullptr));
  std::size_t Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Table->DestroyTable();
    const std::size_t Before = heapInUse();
    State.ResumeTiming();
    benchmark::DoNotOptimize(Table->DefaultLoadFromDataSet(Query, 0, lmCopy, /*UseCachedUpdates=*/false));
    Bytes = heapInUse() - Before;
  }
  State.counters["records"] = Table->RecordCount();
  State.counters["bytes_per_record"] = double(Bytes) / ReferenceCount;
}
BENCHMARK(BM_DefaultLoadFromDataSet)->Unit(benchmark::kMillisecond)->Iterations(5);

// Saves into a new memory stream each time, as a caller with no stream yet
// does: its block is fresh memory, whose first touch costs more on some
// machines than the writes themselves (BM_FreshBlockWrite shows how much).
void saveToStream(benchmark::State& State, TDfmStreamFormatEh Format) {
  TCustomMemTableEh* Table = loadedTable();
  Int64 Size = 0;
  for (auto _ : State) {
    TMemoryStream Stream;
    Table->SaveToStream(&Stream, Format);
    Size = Stream.Size();
  }
  State.counters["stream_MB"] = double(Size) / 1e6;
  State.SetBytesProcessed(Size * State.iterations());
}

// Saves over the same stream each time, whose block stays, as the query's
// rows land in heap memory its previous Close gave back: the work of the
// save itself.
void saveToReusedStream(benchmark::State& State, TDfmStreamFormatEh Format) {
  TCustomMemTableEh* Table = loadedTable();
  TMemoryStream Stream;
  Table->SaveToStream(&Stream, Format);
  for (auto _ : State) {
    Stream.SetPosition(0);
    Table->SaveToStream(&Stream, Format);
  }
  State.counters["stream_MB"] = double(Stream.Size()) / 1e6;
  State.SetBytesProcessed(Stream.Size() * State.iterations());
}

// The binary form's bytes copied into a fresh heap block in 64 KB steps by a
// plain loop: what first writes to fresh 4 KB pages cost here, which a
// memory stream's block, mapped in huge pages, no longer pays.
void BM_FreshBlockWrite(benchmark::State& State) {
  TMemoryStream Saved;
  loadedTable()->SaveToStream(&Saved, dfmBinaryEh);
  const auto* Bytes = static_cast<const char*>(Saved.Memory());
  const std::size_t Size = std::size_t(Saved.Size());
  constexpr std::size_t Step = 0x10000;
  for (auto _ : State) {
    auto* Block = static_cast<char*>(std::malloc(Size));
    for (std::size_t At = 0; At < Size; At += Step) std::memcpy(Block + At, Bytes + At, std::min(Step, Size - At));
    benchmark::DoNotOptimize(Block);
    std::free(Block);
  }
  State.counters["stream_MB"] = double(Size) / 1e6;
}
BENCHMARK(BM_FreshBlockWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each load starts from an empty table: the previous load's records go off
// the clock, as the query's rows go in its Close off the clock.
void loadFromStream(benchmark::State& State, TDfmStreamFormatEh Format) {
  TMemoryStream Saved;
  loadedTable()->SaveToStream(&Saved, Format);
  TOwned<TMemTableEh> Table(new TMemTableEh(nullptr));
  for (auto _ : State) {
    State.PauseTiming();
    Table->DestroyTable();
    Saved.SetPosition(0);
    State.ResumeTiming();
    Table->LoadFromStream(&Saved);
  }
  State.counters["records"] = Table->MemTableData()->RecordsList()->Count();
  State.SetBytesProcessed(Saved.Size() * State.iterations());
}

void BM_SaveToStreamBinary(benchmark::State& State) { saveToStream(State, dfmBinaryEh); }
void BM_SaveToReusedStreamBinary(benchmark::State& State) { saveToReusedStream(State, dfmBinaryEh); }
void BM_LoadFromStreamBinary(benchmark::State& State) { loadFromStream(State, dfmBinaryEh); }
void BM_SaveToStreamText(benchmark::State& State) { saveToStream(State, dfmTextEh); }
void BM_SaveToReusedStreamText(benchmark::State& State) { saveToReusedStream(State, dfmTextEh); }
void BM_LoadFromStreamText(benchmark::State& State) { loadFromStream(State, dfmTextEh); }
BENCHMARK(BM_SaveToStreamBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveToReusedStreamBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadFromStreamBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
// The text forms convert on a second thread: their CPU time is the process's.
BENCHMARK(BM_SaveToStreamText)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_SaveToReusedStreamText)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_LoadFromStreamText)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace
