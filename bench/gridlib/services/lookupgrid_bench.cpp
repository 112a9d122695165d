// The lookup grid over 10,000 journals in a SQLite file, each case beside
// its yardstick in the same run:
// - a KeyValue change (locate and repaint) against the dataset's own Locate
//   and a data grid of the same size repainted: goal 1.3x;
// - a column's popup box of 20 rows opened to its first paint, against a
//   plain data grid of the same size made and painted: aim 30 ms, beyond
//   which a user notices the wait;
// - one incremental-search character against Locate with a partial key
//   alone: goal 1.2x.
#include "bench/support/guibench.h"
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/services/lookupgrid.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QTemporaryDir>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int JournalCount = 10000;
constexpr Integer BoxRows = 20;
// Keys far apart, so that every change moves the list a long way.
constexpr int KeyStep = 3571;

// The journals file, made once for the run: ID 1 .. 10,000, NAME
// "Journal of topic NNNNN".
const QString& journalsFile() {
  static QTemporaryDir Folder;
  static const QString Path = [] {
    const QString P = Folder.filePath(QStringLiteral("journals.db"));
    sqlite3* Db = nullptr;
    sqlite3_open(P.toUtf8().constData(), &Db);
    sqlite3_exec(Db,
                 "CREATE TABLE journals (ID INTEGER PRIMARY KEY, NAME VARCHAR(60), ABBR VARCHAR(20));"
                 "CREATE TABLE refs (ID INTEGER PRIMARY KEY, TITLE VARCHAR(60), JOURNAL_ID INTEGER);"
                 "INSERT INTO refs VALUES (1, 'A reference', 17);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                 "INSERT INTO journals SELECT i, printf('Journal of topic %05d', i), printf('J%05d', i) FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(Db);
    return P;
  }();
  return Path;
}

// A shown form with the journals query and its source, freed with it.
struct TJournalsForm {
  TJournalsForm() {
    Connection = new TFDConnection(nullptr);
    Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
    Connection->Params()->Add(QStringLiteral("Database=") + journalsFile());
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 640, 600);
    List = query("SELECT * FROM journals ORDER BY ID");
    Source = new TDataSource(Form);
    Source->SetDataSet(List);
    Form->Show();
  }
  ~TJournalsForm() {
    Form->Free();
    Connection->Free();
  }
  TJournalsForm(const TJournalsForm&) = delete;
  TJournalsForm& operator=(const TJournalsForm&) = delete;
  TFDQuery* query(const char* Sql) {
    auto* Q = new TFDQuery(Form);
    Q->SetConnection(Connection);
    Q->SQL()->SetText(QString::fromUtf8(Sql));
    return Q;
  }
  // A lookup grid over the open journals keyed by ID.
  TDBLookupGridEh* lookupGrid(const char* ListField) {
    List->Open();
    auto* Lookup = grid<TDBLookupGridEh>(nullptr, 400, 300);
    Lookup->SetListSource(Source);
    Lookup->SetKeyField("ID");
    Lookup->SetListField(QString::fromLatin1(ListField));
    return Lookup;
  }
  template <class G>
  G* grid(TDataSource* On, Integer Width, Integer Height) {
    auto* Grid = CreateGridEh<G>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, Width, Height);
    if (On) Grid->SetDataSource(On);
    return Grid;
  }

  TFDConnection* Connection;
  TForm* Form;
  TFDQuery* List;
  TDataSource* Source;
};

int nextKey(int Key) { return (Key + KeyStep - 1) % JournalCount + 1; }

void BM_KeyValueChange10k(benchmark::State& State) {
  TJournalsForm F;
  TDBLookupGridEh* Lookup = F.lookupGrid("NAME;ABBR");
  int Key = 1;
  for (auto _ : State) {
    Key = nextKey(Key);
    Lookup->SetKeyValue(Key);
    Lookup->Repaint();
  }
}
BENCHMARK(BM_KeyValueChange10k)->Unit(benchmark::kMicrosecond);

void BM_Yardstick_LocateAndGridRepaint10k(benchmark::State& State) {
  TJournalsForm F;
  F.List->Open();
  auto* Grid = F.grid<TDBGridEh>(F.Source, 400, 300);
  Grid->Columns()->Add()->SetFieldName("NAME");
  Grid->Columns()->Add()->SetFieldName("ABBR");
  int Key = 1;
  for (auto _ : State) {
    Key = nextKey(Key);
    F.List->Locate("ID", Key, TLocateOptions());
    Grid->Repaint();
  }
}
BENCHMARK(BM_Yardstick_LocateAndGridRepaint10k)->Unit(benchmark::kMicrosecond);

// The references' grid with the lookup column JOURNAL, its editor shown.
TDBAxisGridInplaceEdit* lookupColumnEditor(TJournalsForm& F) {
  TFDQuery* Refs = F.query("SELECT * FROM refs ORDER BY ID");
  Refs->FieldDefs()->Update();
  for (Integer I = 0; I < Refs->FieldDefs()->Count(); ++I) Refs->FieldDefs()->Items(I)->CreateField(Refs);
  TField* Journal = new TStringField(Refs);
  Journal->SetFieldName("JOURNAL");
  Journal->SetSize(60);
  Journal->SetFieldKind(fkLookup);
  Journal->SetKeyFields("JOURNAL_ID");
  Journal->SetLookupDataSet(F.List);
  Journal->SetLookupKeyFields("ID");
  Journal->SetLookupResultField("NAME");
  Journal->SetDataSet(Refs);
  F.List->Open();
  Refs->Open();
  auto* RefsSource = new TDataSource(F.Form);
  RefsSource->SetDataSet(Refs);
  auto* Grid = F.grid<TDBGridEh>(RefsSource, 500, 80);
  Grid->Columns()->Add()->SetFieldName("TITLE");
  TColumnEh* Column = Grid->Columns()->Add();
  Column->SetFieldName("JOURNAL");
  Column->SetWidth(250);
  Column->SetDropDownRows(BoxRows);
  Column->SetDropDownShowTitles(true);
  Column->SetLookupDisplayFields("NAME;ABBR");
  Grid->SetFocus();
  Grid->SetSelectedIndex(1);
  Grid->ShowEditor();
  return dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor());
}

void BM_OpenColumnBox20Rows(benchmark::State& State) {
  TJournalsForm F;
  TDBAxisGridInplaceEdit* Editor = lookupColumnEditor(F);
  Integer BoxHeight = 0;
  for (auto _ : State) {
    Editor->DropDown();
    TWinControl* Box = Editor->ActiveList();
    Box->Repaint();
    BoxHeight = Box->Height();
    State.PauseTiming();
    Editor->CloseUp(false);
    State.ResumeTiming();
  }
  State.counters["box height"] = double(BoxHeight);
}
BENCHMARK(BM_OpenColumnBox20Rows)->Unit(benchmark::kMillisecond);

// A plain data grid of the box's size over the same list, made and painted.
void BM_Yardstick_MakeAndPaintDataGrid20Rows(benchmark::State& State) {
  TJournalsForm F;
  F.List->Open();
  for (auto _ : State) {
    auto* Grid = F.grid<TDBGridEh>(F.Source, 250, 20 * 18 + 40);
    Grid->Columns()->Add()->SetFieldName("NAME");
    Grid->Columns()->Add()->SetFieldName("ABBR");
    Grid->Repaint();
    State.PauseTiming();
    Grid->Free();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_Yardstick_MakeAndPaintDataGrid20Rows)->Unit(benchmark::kMillisecond);

// The search text "journal of topic 0999" is one character short of the
// 9,990th record; each round types the last character anew.
const String SearchPrefix = QStringLiteral("journal of topic 0999");

void BM_IncrementalSearchChar10k(benchmark::State& State) {
  TJournalsForm F;
  TDBLookupGridEh* Lookup = F.lookupGrid("NAME");
  for (auto _ : State) {
    State.PauseTiming();
    F.List->First();
    Lookup->SetSearchText(SearchPrefix);
    LastSearchTick = GetTickCountEh();
    State.ResumeTiming();
    Lookup->SearchCharTyped(u'0');
  }
  State.counters["key"] = Lookup->KeyValue().AsDouble();
}
BENCHMARK(BM_IncrementalSearchChar10k)->Unit(benchmark::kMicrosecond);

void BM_Yardstick_LocatePartialKey10k(benchmark::State& State) {
  TJournalsForm F;
  F.List->Open();
  const String Text = SearchPrefix + u'0';
  for (auto _ : State) {
    State.PauseTiming();
    F.List->First();
    State.ResumeTiming();
    F.List->Locate("NAME", Text, TLocateOptions{loCaseInsensitive, loPartialKey});
  }
}
BENCHMARK(BM_Yardstick_LocatePartialKey10k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridsUnitEh,
                           GridLibEditorsUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibServicesUnitEh});
}
