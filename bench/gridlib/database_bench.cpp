// Costs of the data-side objects of the library base over 100,000 records of
// an in-memory dataset, and of one hyperlink cell.  Goals: Find in 100,000
// bookmarks 2 us; SelectAll over 100,000 records 100 ms; RecalcAll with five
// aggregates at most 1.5 times a plain loop reading the same five fields;
// the lookup cache filled from 100,000 rows in 150 ms and read in 1 us; the
// distinct values of 100,000 rows (1,000 of them) in 100 ms; splitting,
// laying out and drawing a 200-character cell with two links in 50 us.
//
// Beside them, in the same run, the plain work each stands for, on the same
// rows held in a std::vector: a binary search of the same bookmarks with
// std::lower_bound; the 100,000 bookmarks made and appended in order; a
// QHash filled from the keys and display values, and one key looked up in
// it; the key texts gathered in a QSet and sorted without case; the cell's
// links found, its words measured and wrapped, and drawn with a QPainter.
// At the yardsticks' CPU times when these ratios were fixed, the goals above
// become: Find at most 50 times BM_PlainLowerBound, SelectAll
// 30 times BM_PlainAppendBookmarks, the cache filled 15 times
// BM_PlainFillHash and read 160 times BM_PlainHashLookup, the distinct
// values 20 times BM_PlainDistinctTexts, the cell 0.8 times
// BM_PlainLinkedTextCell.
#include "bench/support/guibench.h"
#include "bench/support/plainclassic.h"
#include "gridlib/base/bookmarklist.h"
#include "gridlib/base/fieldlists.h"
#include "gridlib/base/laflow.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/sumlist.h"
#include "gridlib/base/textdraw.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

constexpr int RowCount = 100000;

// ID, Key (ID mod 1000), A .. E floats; opened, logging off.
struct TBigDataSet {
  TBigDataSet() {
    DataSet.SetLogging(false);
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Key", ftInteger);
    for (const char* Name : {"A", "B", "C", "D", "E"}) DataSet.FieldDefs()->Add(Name, ftFloat);
    for (int I = 1; I <= RowCount; ++I)
      DataSet.AppendRow({I, I % 1000, I * 1.0, I * 2.0, I * 3.0, I * 0.5, I * 0.25});
    DataSet.Open();
  }
  TRowListDataSet DataSet{nullptr};
};

// The same rows as plain values.
struct TPlainRow {
  qint64 ID;
  int Key;
  double A, B, C, D, E;
};

std::vector<TPlainRow> plainRows() {
  std::vector<TPlainRow> Rows;
  Rows.reserve(RowCount);
  for (int I = 1; I <= RowCount; ++I) Rows.push_back({I, I % 1000, I * 1.0, I * 2.0, I * 3.0, I * 0.5, I * 0.25});
  return Rows;
}

// A bookmark of the in-memory dataset is its row's ID in eight bytes.
TBookmark plainBookmark(qint64 ID) { return TBookmark(reinterpret_cast<const char*>(&ID), sizeof ID); }

qint64 idOfBookmark(const TBookmark& Bookmark) {
  qint64 ID = 0;
  std::memcpy(&ID, Bookmark.constData(), sizeof ID);
  return ID;
}

bool bookmarkLess(const TBookmark& A, const TBookmark& B) { return idOfBookmark(A) < idOfBookmark(B); }

class TList : public TBMListEh {
public:
  explicit TList(TDataSet* D) : FDataSet(D) {}
  TDataSet* GetDataSet() override { return FDataSet;}

private:
  TDataSet* FDataSet;
};

void BM_BookmarkListFind(benchmark::State& State) {
  TBigDataSet Big;
  auto* List = new TList(&Big.DataSet);
  List->SetLinkActive(true);
  List->SelectAll();
  std::vector<TBookmark> Probes;
  for (int I = 0; I < 1000; ++I) Probes.push_back(List->GetItem(Integer((I * 7919) % RowCount)));
  size_t N = 0;
  Integer Index;
  for (auto _ : State) benchmark::DoNotOptimize(List->Find(Probes[N++ % Probes.size()], Index));
  List->Free();
}
BENCHMARK(BM_BookmarkListFind);

void BM_PlainLowerBound(benchmark::State& State) {
  std::vector<TBookmark> List;
  for (const TPlainRow& Row : plainRows()) List.push_back(plainBookmark(Row.ID));
  std::vector<TBookmark> Probes;
  for (int I = 0; I < 1000; ++I) Probes.push_back(List[size_t((I * 7919) % RowCount)]);
  size_t N = 0;
  for (auto _ : State) {
    const TBookmark& Probe = Probes[N++ % Probes.size()];
    const auto Found = std::lower_bound(List.begin(), List.end(), Probe, bookmarkLess);
    benchmark::DoNotOptimize(Found != List.end() && !bookmarkLess(Probe, *Found));
  }
}
BENCHMARK(BM_PlainLowerBound);

void BM_BookmarkListSelectAll(benchmark::State& State) {
  TBigDataSet Big;
  auto* List = new TList(&Big.DataSet);
  List->SetLinkActive(true);
  for (auto _ : State) {
    List->Clear();
    List->SelectAll();
  }
  List->Free();
}
BENCHMARK(BM_BookmarkListSelectAll)->Unit(benchmark::kMillisecond);

// Each row's bookmark made and, being past the last one, appended.
void BM_PlainAppendBookmarks(benchmark::State& State) {
  const std::vector<TPlainRow> Rows = plainRows();
  std::vector<TBookmark> List;
  for (auto _ : State) {
    List.clear();
    for (const TPlainRow& Row : Rows) {
      TBookmark Bookmark = plainBookmark(Row.ID);
      if (List.empty() || bookmarkLess(List.back(), Bookmark)) List.push_back(std::move(Bookmark));
    }
  }
}
BENCHMARK(BM_PlainAppendBookmarks)->Unit(benchmark::kMillisecond);

void BM_PlainLoopFiveFields(benchmark::State& State) {
  TBigDataSet Big;
  TDataSet& D = Big.DataSet;
  std::vector<TField*> Fields;
  for (const char* Name : {"A", "B", "C", "D", "E"}) Fields.push_back(D.FieldByName(Name));
  for (auto _ : State) {
    D.DisableControls();
    D.First();
    while (!D.Eof()) {
      for (TField* F : Fields) benchmark::DoNotOptimize(F->AsVariant());
      D.Next();
    }
    D.EnableControls();
  }
}
BENCHMARK(BM_PlainLoopFiveFields)->Unit(benchmark::kMillisecond);

void BM_RecalcAllFiveAggregates(benchmark::State& State) {
  TBigDataSet Big;
  auto* Producer = new TDBSumListProducer(nullptr);
  const TGroupOperation Ops[] = {goSum, goAvg, goCount, goMin, goMax};
  const char* Names[] = {"A", "B", "C", "D", "E"};
  for (int I = 0; I < 5; ++I) {
    auto* Sum = static_cast<TDBSum*>(Producer->SumCollection()->Add());
    Sum->SetGroupOperation(Ops[I]);
    Sum->SetFieldName(Names[I]);
  }
  Producer->SetDataSet(&Big.DataSet);
  for (auto _ : State) Producer->RecalcAll();
  Producer->SetDataSet(nullptr);
  Producer->Free();
}
BENCHMARK(BM_RecalcAllFiveAggregates)->Unit(benchmark::kMillisecond);

class TBar : public ILookupDataBarEh {
public:
  TDataSource* Source = nullptr;
  TDataSource* GetGridDataSource() override { return Source; }
  TComponent* GetGridComponent() override { return nullptr; }
  TField* BoundField() override { return nullptr; }
  TField* GetField() override { return nullptr; }
  void NotifyGridBarChanged() override {}
};

struct TLookupSetUp {
  TLookupSetUp() {
    Grid.SetLogging(false);
    Grid.FieldDefs()->Add("Ref", ftInteger);
    Grid.AppendRow({4242});
    Grid.Open();
    GridSource.SetDataSet(&Grid);
    Bar.Source = &GridSource;
    Lookup = new TDBLookupDataEh(&Bar);
    Lookup->SetKeyFieldNames("Ref");
    Lookup->SetLookupDataSet(&Big.DataSet);
    Lookup->SetLookupKeyFieldNames("ID");
    Lookup->SetLookupDisplayFieldName("A");
  }
  ~TLookupSetUp() { Lookup->Free(); }
  TBigDataSet Big;
  TRowListDataSet Grid{nullptr};
  TDataSource GridSource{nullptr};
  TBar Bar;
  TDBLookupDataEh* Lookup;
};

void BM_RefreshLookupListCache(benchmark::State& State) {
  TLookupSetUp S;
  for (auto _ : State) S.Lookup->RefreshLookupListCache();
}
BENCHMARK(BM_RefreshLookupListCache)->Unit(benchmark::kMillisecond);

void BM_GetLookupValueCached(benchmark::State& State) {
  TLookupSetUp S;
  for (auto _ : State) benchmark::DoNotOptimize(S.Lookup->GetLookupValue());
}
BENCHMARK(BM_GetLookupValueCached);

using TPlainCache = QHash<qint64, QVariant>;

void fillPlainCache(TPlainCache& Cache, const std::vector<TPlainRow>& Rows) {
  Cache.clear();
  for (const TPlainRow& Row : Rows) Cache.insert(Row.ID, QVariant(Row.A));
}

void BM_PlainFillHash(benchmark::State& State) {
  const std::vector<TPlainRow> Rows = plainRows();
  TPlainCache Cache;
  for (auto _ : State) fillPlainCache(Cache, Rows);
}
BENCHMARK(BM_PlainFillHash)->Unit(benchmark::kMillisecond);

void BM_PlainHashLookup(benchmark::State& State) {
  TPlainCache Cache;
  fillPlainCache(Cache, plainRows());
  const qint64 Key = 4242;
  for (auto _ : State) benchmark::DoNotOptimize(Cache.value(Key));
}
BENCHMARK(BM_PlainHashLookup);

void BM_FieldValueList(benchmark::State& State) {
  TBigDataSet Big;
  auto* List = new TDatasetFieldValueListEh;
  IPtr<IMemTableDataFieldValueListEh> Holder(List);
  List->SetFieldName("Key");
  List->SetDataSet(&Big.DataSet);
  Integer Count = 0;
  for (auto _ : State) {
    List->DataEvent(deDataSetChange, 0);
    Count = List->Values()->Count();
  }
  State.counters["values"] = Count;
}
BENCHMARK(BM_FieldValueList)->Unit(benchmark::kMillisecond);

void BM_PlainDistinctTexts(benchmark::State& State) {
  const std::vector<TPlainRow> Rows = plainRows();
  qsizetype Count = 0;
  for (auto _ : State) {
    QSet<QString> Distinct;
    for (const TPlainRow& Row : Rows) Distinct.insert(QString::number(Row.Key));
    QStringList Values = Distinct.values();
    std::sort(Values.begin(), Values.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    Count = Values.size();
  }
  State.counters["values"] = double(Count);
}
BENCHMARK(BM_PlainDistinctTexts)->Unit(benchmark::kMillisecond);

// About 200 characters with two links.
String linkedText() {
  String Text = QStringLiteral("Full text at http://www.ncbi.nlm.nih.gov/pubmed/12345 and the journal page "
                               "https://journal.example.org/article/987 ");
  while (Text.size() < 200) Text += QStringLiteral("more words ");
  Text.truncate(200);
  return Text;
}

void BM_HyperlinkCell(benchmark::State& State) {
  TBitmap Bitmap;
  Bitmap.SetSize(400, 100);
  TCanvas* Canvas = Bitmap.Canvas();
  const String Text = linkedText();
  auto* Block = new TLaFlowRichBlockEh(nullptr);
  Block->Margins()->SetBounds(2, 2, 0, 0);
  Block->SetWordWrap(true);
  for (auto _ : State) {
    SplitTextToLinksEh(Text, Block, /*AddTailAlways=*/true);
    Block->QueryLayout({300, 100}, Canvas);
    Block->PerformLayout(TRect(0, 0, 300, 100), Canvas);
    Block->Draw(TRect(0, 0, Block->Size().cx, Block->Size().cy), Canvas);
  }
  Block->Free();
}
BENCHMARK(BM_HyperlinkCell);

// A word of the cell and whether it belongs to a link.
struct TPlainWord {
  QString Text;
  bool Link;
};

// Words split at spaces, those of a word starting with a scheme marked.
std::vector<TPlainWord> splitPlainWords(const QString& Text) {
  std::vector<TPlainWord> Words;
  for (const QString& Word : Text.split(u' ', Qt::SkipEmptyParts))
    Words.push_back({Word, Word.startsWith(QLatin1String("http://")) || Word.startsWith(QLatin1String("https://"))});
  return Words;
}

// The words measured and wrapped at 296 pixels (a 300-pixel cell less its
// margins), then drawn, links blue and underlined, on a white cell.
void BM_PlainLinkedTextCell(benchmark::State& State) {
  QImage Image(400, 100, QImage::Format_RGB32);
  const QFont Font = plainclassic::defaultFont();
  QFont LinkFont = Font;
  LinkFont.setUnderline(true);
  const QFontMetrics Metrics(Font), LinkMetrics(LinkFont);
  const QString Text = linkedText();
  constexpr int Margin = 2, Width = 296;
  const int Space = Metrics.horizontalAdvance(u' ');
  for (auto _ : State) {
    const std::vector<TPlainWord> Words = splitPlainWords(Text);
    std::vector<QPoint> Places;
    int X = 0, Y = 0;
    for (const TPlainWord& W : Words) {
      const int Advance = (W.Link ? LinkMetrics : Metrics).horizontalAdvance(W.Text);
      if (X > 0 && X + Advance > Width) {
        X = 0;
        Y += Metrics.height();
      }
      Places.push_back({Margin + X, Margin + Y + Metrics.ascent()});
      X += Advance + Space;
    }
    QPainter P(&Image);
    P.fillRect(QRect(0, 0, 300, 100), Qt::white);
    for (size_t I = 0; I < Words.size(); ++I) {
      P.setFont(Words[I].Link ? LinkFont : Font);
      P.setPen(Words[I].Link ? Qt::blue : Qt::black);
      P.drawText(Places[I], Words[I].Text);
    }
  }
}
BENCHMARK(BM_PlainLinkedTextCell);

}  // namespace

constexpr TUnit SharedTextBitmap{"sharedtextbitmap", &AcquireSharedTextBitmapEh, &ReleaseSharedTextBitmapEh};

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit, SharedTextBitmap}); }
