// A column filter's value lists and the multi-title tree, each beside its
// yardsticks in the same run:
//   - SetExpressionFromCheckedList with 10,000 ticked items (goal 10 ms);
//   - CheckListItemsFromExpression, an IN list of 1,000 values against
//     10,000 items (goal 20 ms);
//   - CreateFieldTree over 300 columns with three-level captions (goal 2 ms);
//   - yardsticks: a plain TStringList join of the same items, and the
//     dataset filter-expression parser over an IN text of the same length;
//     and the plain work of each case in Qt and the standard library: the
//     ticked texts quoted into the IN condition and its values read back; a
//     set of the thousand values and the ten thousand items looked up in
//     it; the captions split at '|' into a tree of titles.
// Goals, each against its plain work: ticking at most 5x (was: 10 ms),
// checking at most 60x (was: 20 ms), the tree at most 35x (was: 2 ms).
#include "bench/support/guibench.h"
#include "bench/support/plaintext.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/grid/listboxes.h"
#include "platform/db/datasource.h"
#include "platform/db/exprparser.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/forms.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

constexpr int ItemCount = 10000;
constexpr int InCount = 1000;
constexpr int ColumnCount = 300;

// A grid over a text field S with one column, and the 10,000 data items of
// its filter list.
struct TBench {
  TBench() : Form(new TForm(nullptr)) {
    Data = new TRowListDataSet(Form.get());
    Data->SetLogging(false);
    Data->FieldDefs()->Add("S", ftString, 20);
    Data->AppendRow({String("v0")});
    Data->Open();
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TDBGridEh>(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetDataSource(Source);
    Column = Grid->Columns()->Add();
    Column->SetFieldName("S");
    for (int I = 0; I < ItemCount; ++I) Items.AddObject(QStringLiteral("v%1").arg(I), &Item);
  }
  std::unique_ptr<TForm> Form;
  TRowListDataSet* Data;
  TDataSource* Source;
  TDBGridEh* Grid;
  TColumnEh* Column;
  TCustomListboxItemEh Item;
  TStringList Items;
};

void BM_TickTenThousandItems(benchmark::State& State) {
  TBench B;
  const std::vector<bool> Checks(ItemCount, true);
  for (auto _ : State) B.Column->STFilter()->SetExpressionFromCheckedList(&B.Items, Checks);
  State.SetItemsProcessed(State.iterations() * ItemCount);
}
BENCHMARK(BM_TickTenThousandItems)->Unit(benchmark::kMillisecond);

void BM_CheckTenThousandItemsAgainstAThousandValues(benchmark::State& State) {
  TBench B;
  QStringList Values;
  for (int I = 0; I < InCount; ++I) Values << QStringLiteral("'v%1'").arg(I * 7);
  B.Column->STFilter()->SetExpressionStr("in (" + Values.join(u',') + u')');
  std::vector<bool> Checks;
  for (auto _ : State) {
    Checks.assign(ItemCount, false);
    B.Column->STFilter()->CheckListItemsFromExpression(&B.Items, Checks);
    benchmark::DoNotOptimize(Checks);
  }
  State.SetItemsProcessed(State.iterations() * ItemCount);
}
BENCHMARK(BM_CheckTenThousandItemsAgainstAThousandValues)->Unit(benchmark::kMillisecond);

void BM_CreateFieldTreeOfThreeHundredColumns(benchmark::State& State) {
  TBench B;
  for (int I = 0; I < ColumnCount; ++I) {
    TColumnEh* C = B.Grid->Columns()->Add();
    C->Title()->SetCaption(QStringLiteral("Group %1|Part %2|Leaf %3").arg(I / 30).arg(I / 6).arg(I));
  }
  TDBGridMultiTitleTreeListEh Tree;
  for (auto _ : State) {
    Tree.CreateFieldTree(B.Grid);
    benchmark::DoNotOptimize(Tree.Leafs().data());
  }
  State.SetItemsProcessed(State.iterations() * ColumnCount);
}
BENCHMARK(BM_CreateFieldTreeOfThreeHundredColumns)->Unit(benchmark::kMicrosecond);

// Yardstick: the same items joined by a plain string list.
void BM_StringListJoinOfTheItems(benchmark::State& State) {
  TBench B;
  for (auto _ : State) benchmark::DoNotOptimize(B.Items.CommaText());
  State.SetItemsProcessed(State.iterations() * ItemCount);
}
BENCHMARK(BM_StringListJoinOfTheItems)->Unit(benchmark::kMillisecond);

// Yardstick: the three-level captions of 300 columns joined.
void BM_StringListJoinOfTheCaptions(benchmark::State& State) {
  TStringList Captions;
  for (int I = 0; I < ColumnCount; ++I)
    Captions.Add(QStringLiteral("Group %1|Part %2|Leaf %3").arg(I / 30).arg(I / 6).arg(I));
  for (auto _ : State) benchmark::DoNotOptimize(Captions.CommaText());
  State.SetItemsProcessed(State.iterations() * ColumnCount);
}
BENCHMARK(BM_StringListJoinOfTheCaptions)->Unit(benchmark::kMicrosecond);

// Yardstick: the dataset filter parser over an IN text as long as the
// ticked items' condition.
void BM_DatasetFilterParserOfTheTickedText(benchmark::State& State) {
  QStringList Values;
  for (int I = 0; I < ItemCount; ++I) Values << QStringLiteral("'v%1'").arg(I);
  const String Text = "[S] IN (" + Values.join(u',') + u')';
  TExprParser Parser([](const String&) -> std::optional<TExprFieldInfo> { return TExprFieldInfo{ftString, 1}; });
  for (auto _ : State) benchmark::DoNotOptimize(Parser.Parse(Text));
  State.SetItemsProcessed(State.iterations() * ItemCount);
}
BENCHMARK(BM_DatasetFilterParserOfTheTickedText)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// the plain work of each case

QStringList itemTexts() {
  QStringList Texts;
  for (int I = 0; I < ItemCount; ++I) Texts << QStringLiteral("v%1").arg(I);
  return Texts;
}

// The values of an IN list of quoted texts ("in ('a','b''c')"), quotes undone.
QStringList quotedValues(QStringView Text) {
  QStringList Values;
  for (qsizetype At = Text.indexOf(u'\''); At >= 0; At = Text.indexOf(u'\'', At))
    Values << plaintext::readQuoted(Text, At);
  return Values;
}

void BM_PlainTickTenThousandItems(benchmark::State& State) {
  const QStringList Items = itemTexts();
  const std::vector<bool> Checks(ItemCount, true);
  for (auto _ : State) {
    QString Text = QStringLiteral("in (");
    for (qsizetype I = 0; I < Items.size(); ++I) {
      if (!Checks[std::size_t(I)]) continue;
      if (I > 0) Text += u',';
      Text += u'\'' + QString(Items[I]).replace(u'\'', QLatin1String("''")) + u'\'';
    }
    Text += u')';
    benchmark::DoNotOptimize(quotedValues(Text));
  }
  State.SetItemsProcessed(State.iterations() * ItemCount);
}
BENCHMARK(BM_PlainTickTenThousandItems)->Unit(benchmark::kMillisecond);

void BM_PlainCheckTenThousandItemsAgainstAThousandValues(benchmark::State& State) {
  const QStringList Items = itemTexts();
  QStringList Values;
  for (int I = 0; I < InCount; ++I) Values << QStringLiteral("v%1").arg(I * 7);
  std::vector<bool> Checks;
  for (auto _ : State) {
    Checks.assign(ItemCount, false);
    const QSet<QString> Set(Values.begin(), Values.end());
    for (qsizetype I = 0; I < Items.size(); ++I)
      if (Set.contains(Items[I])) Checks[std::size_t(I)] = true;
    benchmark::DoNotOptimize(Checks);
  }
  State.SetItemsProcessed(State.iterations() * ItemCount);
}
BENCHMARK(BM_PlainCheckTenThousandItemsAgainstAThousandValues)->Unit(benchmark::kMillisecond);

// A title over the columns below it, or a column's own title.
struct TPlainTitle {
  QString Text;
  int Width = 0;
  std::vector<std::unique_ptr<TPlainTitle>> Children;
};

void BM_PlainTitleTreeOfThreeHundredColumns(benchmark::State& State) {
  constexpr int ColumnWidth = 64;
  QStringList Captions;
  for (int I = 0; I < ColumnCount; ++I)
    Captions << QStringLiteral("Group %1|Part %2|Leaf %3").arg(I / 30).arg(I / 6).arg(I);
  for (auto _ : State) {
    TPlainTitle Root;
    for (const QString& Caption : Captions) {
      const QStringList Parts = Caption.split(u'|');
      TPlainTitle* Parent = &Root;
      // a run of columns sharing a leading part goes under one title
      for (qsizetype Level = 0; Level + 1 < Parts.size(); ++Level) {
        if (Parent->Children.empty() || Parent->Children.back()->Text != Parts[Level])
          Parent->Children.push_back(std::make_unique<TPlainTitle>(TPlainTitle{Parts[Level], 0, {}}));
        Parent = Parent->Children.back().get();
        Parent->Width += ColumnWidth;
      }
      Parent->Children.push_back(std::make_unique<TPlainTitle>(TPlainTitle{Parts.back(), ColumnWidth, {}}));
    }
    benchmark::DoNotOptimize(Root.Children.data());
  }
  State.SetItemsProcessed(State.iterations() * ColumnCount);
}
BENCHMARK(BM_PlainTitleTreeOfThreeHundredColumns)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
