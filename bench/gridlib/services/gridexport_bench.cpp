// The grid exports over 100,000 records x 10 columns of a query on SQLite,
// each beside a yardstick in the same run:
// - text and CSV export of the grid into a file vs the sqlite3 shell writing
//   the same query's CSV into a file (`sqlite3 -csv`, `.once`), what a user
//   could run instead (goal 1.5x); the shell's start is in its time;
// - VCLDBIF (the clipboard's binary form) and the XML grid export vs the
//   text export into memory (goal 1.3x); a plain loop writing the field
//   values and the XML Spreadsheet writer fed the same cells show beside
//   them what each format's own writing costs;
// - RTF vs the text export (goal 2x);
// - the whole copy of six formats for 10,000 records (aim: under 1 s);
// - text paste of 10,000 rows vs the same field assignments in a plain loop
//   (goal 1.5x), and a 10 MB text, a line of 100,000 TABs and an unclosed
//   quote split (linear, no crash).
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/services/exportrtf.h"
#include "gridlib/services/gridexport.h"
#include "gridlib/services/exportxmlspsh.h"
#include "gridlib/services/gridclipboard.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <memory>

namespace {

// Builds temporary SQLite files of generated rows, opens each behind a grid on a form, and times
// exporters, clipboard copy and paste, and text splitting against hand-written loops and the
// sqlite3 shell. Two lazily built setups, of 100,000 and 10,000 records, are shared by the
// benchmarks, so building them falls outside the timed loops. The shared query carries its cursor,
// control state and cached edits from one benchmark to the next, so each loop that disables
// controls enables them again and each paste loop cancels its updates. The process runs on a
// clipboard backend installed in main.
constexpr int ColumnCount = 10;

// A file of Rows records: ID, five integers, two reals, two texts.
String makeFile(const QTemporaryDir& Dir, int Rows) {
  // The row count is part of the name, so the two setups get separate files in the one directory
  // they share.
  const String Path = Dir.filePath(QStringLiteral("bench%1.sqlite").arg(Rows));
  sqlite3* Db = nullptr;
  sqlite3_open_v2(Path.toUtf8().constData(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The script ends by opening a transaction that the COMMIT after the loop closes. Without it
  // SQLite would commit every insert on its own, and filling 100,000 rows would take far longer.
  sqlite3_exec(Db,
               "CREATE TABLE t (ID INTEGER PRIMARY KEY, I1 INTEGER, I2 INTEGER, I3 INTEGER, I4 INTEGER,"
               " I5 INTEGER, R1 REAL, R2 REAL, S1 VARCHAR(40), S2 VARCHAR(40), S3 VARCHAR(40));"
               "BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* Insert = nullptr;
  sqlite3_prepare_v2(Db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &Insert, nullptr);
  for (int R = 1; R <= Rows; ++R) {
    sqlite3_bind_int(Insert, 1, R);
    // The product is taken before the remainder, so values stay below 100000: row 30000 gives
    // 20000 for C = 4 (120000 % 100000).
    for (int C = 2; C <= 6; ++C) sqlite3_bind_int(Insert, C, R * C % 100000);
    sqlite3_bind_double(Insert, 7, R * 0.25);
    // The divisor is a double, so row 1 stores 0.333... rather than 0. Quarters have short decimal
    // texts and thirds long ones, so formatting meets both.
    sqlite3_bind_double(Insert, 8, R / 3.0);
    const QByteArray Text = QStringLiteral("Запись номер %1 каталога").arg(R).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the binding doesn't depend
    // on how long Text lives.
    for (int C = 9; C <= 11; ++C) sqlite3_bind_text(Insert, C, Text.constData(), int(Text.size()), SQLITE_TRANSIENT);
    sqlite3_step(Insert);
    // The statement must be reset before its parameters can be bound again for the next row.
    sqlite3_reset(Insert);
  }
  // Finalizing comes before closing, because sqlite3_close refuses a connection that still has
  // open statements.
  sqlite3_finalize(Insert);
  sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(Db);
  return Path;
}

// One file of records with the connection, query and grid over it. The components are created with
// Form as their owner, so the raw pointers here are for access only and must not be deleted
// separately.
struct TSetup {
  TForm Form{nullptr};
  TFDQuery* Query;
  TDBGridEh* Grid;
  String Path;

  explicit TSetup(int Rows) {
    // Shared by every setup. It is complete before the first setup's constructor ends, so it is
    // destroyed after the static setups, and the files outlive the connections that use them.
    static QTemporaryDir Dir;
    Path = makeFile(Dir, Rows);
    auto* Connection = new TFDConnection(&Form);
    Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
    Connection->Params()->Add(QStringLiteral("Database=") + Path);
    Query = new TFDQuery(&Form);
    Query->SetConnection(Connection);
    Query->SQL()->SetText("SELECT * FROM t ORDER BY ID");
    // The paste benchmarks undo their edits with CancelUpdates, so that
    // every iteration writes changed values and no edit reaches the file.
    Query->SetCachedUpdates(true);
    auto* Source = new TDataSource(&Form);
    Source->SetDataSet(Query);
    Grid = CreateGridEh<TDBGridEh>(&Form);
    Grid->SetParent(&Form);  // the RTF export measures text on the grid's window
    // ID is left out, so column 0 is I1, columns 0 to 6 are the numbers and 7 to 9 the texts. The
    // XML yardstick's C < 7 and the paste benchmarks' start at column 5 rely on this order.
    for (const char* Name : {"I1", "I2", "I3", "I4", "I5", "R1", "R2", "S1", "S2", "S3"})
      Grid->Columns()->Add()->SetFieldName(Name);
    Query->Open();
    Grid->SetDataSource(Source);
  }
};

// Built on the first call, so a run filtered to the small benchmarks never pays for the large
// file.
TSetup& large() {
  static TSetup Setup(100000);
  return Setup;
}

TSetup& small() {
  static TSetup Setup(10000);
  return Setup;
}

// Each iteration writes to a new stream, so the growth of its memory is part of the time. The
// items rate reads as records per second.
template <class TExporter>
void exportAll(benchmark::State& State, TSetup& S) {
  for (auto _ : State) {
    TMemoryStream Stream;
    DBGridEhExportToStream(TExporter::StaticClass(), S.Grid, &Stream, /*IsExportAll=*/true);
    benchmark::DoNotOptimize(Stream.Size());
  }
  State.SetItemsProcessed(State.iterations() * S.Query->RecordCount());
}

void BM_ExportText(benchmark::State& State) { exportAll<TDBGridEhExportAsText>(State, large()); }
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

void BM_ExportCSV(benchmark::State& State) { exportAll<TDBGridEhExportAsCSV>(State, large()); }
BENCHMARK(BM_ExportCSV)->Unit(benchmark::kMillisecond);

// Every iteration exports to the same path, and the size is read while Dir still exists, so the
// counter can be compared with the shell's. Callers use real time because the shell yardstick
// works in another process, whose CPU time this one's doesn't include.
template <class TExporter>
void exportAllToFile(benchmark::State& State, TSetup& S) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("export.txt"));
  for (auto _ : State) {
    auto* Exporter = static_cast<TDBGridEhExport*>(TExporter::StaticClass()->Create());
    Exporter->SetDBGridEh(S.Grid);
    Exporter->ExportToFile(Path, /*IsExportAll=*/true);
    Exporter->Free();
  }
  State.counters["bytes"] = double(QFileInfo(Path).size());
  State.SetItemsProcessed(State.iterations() * S.Query->RecordCount());
}

void BM_ExportTextToFile(benchmark::State& State) { exportAllToFile<TDBGridEhExportAsText>(State, large()); }
BENCHMARK(BM_ExportTextToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportCSVToFile(benchmark::State& State) { exportAllToFile<TDBGridEhExportAsCSV>(State, large()); }
BENCHMARK(BM_ExportCSVToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shell's CSV of the grid's columns, every row, into a file.
void BM_Yardstick_SqliteShellCSV(benchmark::State& State) {
  TSetup& S = large();
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("shell.csv"));
  // .once sends the output of the next statement alone to the file. The column list and order
  // match the grid's, so both sides write the same cells.
  const QByteArray Script = ".once '" + Path.toUtf8() + "'\nSELECT I1, I2, I3, I4, I5, R1, R2, S1, S2, S3 FROM t ORDER BY ID;\n";
  for (auto _ : State) {
    QProcess Shell;
    Shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), S.Path});
    Shell.write(Script);
    // The end of input is what makes the shell exit after the script.
    Shell.closeWriteChannel();
    // -1 removes the default time limit, so a slow run isn't mistaken for a failed one. A shell
    // that can't start also ends up here, and the loop must be left once the error is set.
    if (!Shell.waitForFinished(-1) || Shell.exitCode() != 0) {
      State.SkipWithError("the sqlite3 shell did not run");
      break;
    }
  }
  State.counters["bytes"] = double(QFileInfo(Path).size());
  State.SetItemsProcessed(State.iterations() * S.Query->RecordCount());
}
BENCHMARK(BM_Yardstick_SqliteShellCSV)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportVCLDBIF(benchmark::State& State) { exportAll<TDBGridEhExportAsVCLDBIF>(State, large()); }
BENCHMARK(BM_ExportVCLDBIF)->Unit(benchmark::kMillisecond);

void BM_Yardstick_FieldValuesLoop(benchmark::State& State) {
  TSetup& S = large();
  std::vector<TField*> Fields;
  // Fields are resolved once, before timing, so the loop measures reading and writing values
  // rather than finding columns.
  for (Integer C = 0; C < ColumnCount; ++C) Fields.push_back(S.Grid->Columns()->Items(C)->Field());
  for (auto _ : State) {
    TMemoryStream Stream;
    // Keeps the grid from following the cursor through every record; EnableControls below must
    // match it.
    S.Query->DisableControls();
    S.Query->First();
    while (!S.Query->Eof()) {
      for (TField* F : Fields) {
        if (F->DataType() == ftFloat)
          Stream.WriteDouble(F->AsFloat());
        else if (F->DataType() == ftInteger)
          Stream.WriteInt32(F->AsInteger());
        else {
          // Texts go out as a 32-bit length followed by the bytes. The length counts converted
          // bytes, not characters, so it has to be taken after the conversion.
          const QByteArray Bytes = F->AsAnsiString().Bytes();
          Stream.WriteInt32(Integer(Bytes.size()));
          Stream.WriteBuffer(Bytes.constData(), Bytes.size());
        }
      }
      S.Query->Next();
    }
    S.Query->EnableControls();
    benchmark::DoNotOptimize(Stream.Size());
  }
  State.SetItemsProcessed(State.iterations() * S.Query->RecordCount());
}
BENCHMARK(BM_Yardstick_FieldValuesLoop)->Unit(benchmark::kMillisecond);

void BM_ExportXMLSpreadsheet(benchmark::State& State) {
  exportAll<TDBGridEhExportAsXMLSpreadsheet>(State, large());
}
BENCHMARK(BM_ExportXMLSpreadsheet)->Unit(benchmark::kMillisecond);

void BM_Yardstick_XMLWriterSameCells(benchmark::State& State) {
  TSetup& S = large();
  TDBGridColumnsEh* Columns = S.Grid->Columns();
  for (auto _ : State) {
    TXMLSpreadsheetExportEh Writer;
    for (Integer C = 0; C < ColumnCount; ++C) Writer.AddColumn(Columns->Items(C)->Width());
    // One style, with the first column's font, serves every cell, so the yardstick leaves out the
    // cost of styling cells separately.
    TSpShStyleEh Style;
    Writer.InitializeStyle(Style);
    Writer.SetFont(Style, Columns->Items(0)->Font());
    S.Query->DisableControls();
    S.Query->First();
    while (!S.Query->Eof()) {
      Writer.BeginRow();
      for (Integer C = 0; C < ColumnCount; ++C) {
        TField* F = Columns->Items(C)->Field();
        Writer.AddCell(Style, String(), C < 7 ? QStringLiteral("Number") : QStringLiteral("String"), F->AsString());
      }
      Writer.EndRow();
      S.Query->Next();
    }
    S.Query->EnableControls();
    TMemoryStream Stream;
    Writer.ExportToStream(&Stream);
    benchmark::DoNotOptimize(Stream.Size());
  }
  State.SetItemsProcessed(State.iterations() * S.Query->RecordCount());
}
BENCHMARK(BM_Yardstick_XMLWriterSameCells)->Unit(benchmark::kMillisecond);

void BM_ExportRTF(benchmark::State& State) { exportAll<TDBGridEhExportAsRTF>(State, large()); }
BENCHMARK(BM_ExportRTF)->Unit(benchmark::kMillisecond);

void BM_CopySixFormats10k(benchmark::State& State) {
  TSetup& S = small();
  for (auto _ : State) DBGridEhCopyToClipboard(S.Grid, /*ForceAll=*/true);
  State.SetItemsProcessed(State.iterations() * S.Query->RecordCount());
}
BENCHMARK(BM_CopySixFormats10k)->Unit(benchmark::kMillisecond);

// Row 7 is "7", "14" and "текст 7" between TABs. Joining leaves no line break at the end, so
// splitting on CRLF gives exactly 10,000 lines, one for each record of the small setup.
String pasteText() {
  QStringList Lines;
  for (int R = 0; R < 10000; ++R) Lines << QStringLiteral("%1\t%2\tтекст %3").arg(R).arg(R * 2).arg(R);
  return Lines.join(QStringLiteral("\r\n"));
}

void BM_PasteText10k(benchmark::State& State) {
  TSetup& S = small();
  Clipboard()->SetAsText(pasteText());
  for (auto _ : State) {
    S.Query->First();
    // Column 5 is R1, so the three cells of a line fall on R1, R2 and S1: two numbers and a text,
    // as pasteText writes them.
    S.Grid->SetSelectedIndex(5);
    DBGridEhPasteFromClipboard(S.Grid, /*ForceAll=*/false);
    // Posting first puts a record still in edit among the cached updates, which the next call then
    // drops.
    S.Query->Post();
    S.Query->CancelUpdates();
  }
  State.SetItemsProcessed(State.iterations() * 10000);
}
BENCHMARK(BM_PasteText10k)->Unit(benchmark::kMillisecond);

void BM_Yardstick_PasteAssignmentsLoop(benchmark::State& State) {
  TSetup& S = small();
  const String Text = pasteText();
  std::vector<TField*> Fields;
  // The same three columns the paste fills. They are indexed by cell number without a check, so a
  // fourth cell in pasteText needs a wider range here.
  for (Integer C = 5; C < 8; ++C) Fields.push_back(S.Grid->Columns()->Items(C)->Field());
  for (auto _ : State) {
    // The split is timed too, since a paste also has to take the clipboard text apart.
    const QStringList Lines = Text.split(QStringLiteral("\r\n"));
    S.Query->DisableControls();
    S.Query->First();
    for (const String& Line : Lines) {
      const QStringList Cells = Line.split(u'\t');
      S.Query->Edit();
      for (int C = 0; C < Cells.size(); ++C) Fields[size_t(C)]->SetAsString(Cells[C]);
      // Moving on posts the edited record, the last one included, so no separate Post is needed.
      // The loop doesn't test Eof; it relies on there being as many lines as records.
      S.Query->Next();
    }
    S.Query->EnableControls();
    S.Query->CancelUpdates();
  }
  State.SetItemsProcessed(State.iterations() * 10000);
}
BENCHMARK(BM_Yardstick_PasteAssignmentsLoop)->Unit(benchmark::kMillisecond);

void BM_SplitHostileTexts(benchmark::State& State) {
  // The line is 9 characters long, so this makes 1,165,084 lines, just under 10 * 1024 * 1024
  // characters.
  const String Big = String(QStringLiteral("abc\tdef\r\n")).repeated(10 * 1024 * 1024 / 9);
  const String Tabs(100000, u'\t');
  const String Unclosed = u'"' + String(100000, u'x');
  for (auto _ : State) {
    benchmark::DoNotOptimize(SplitClipboardTextEh(Big).size());
    benchmark::DoNotOptimize(SplitClipboardTextEh(Tabs).size());
    benchmark::DoNotOptimize(SplitClipboardTextEh(Unclosed).size());
  }
}
BENCHMARK(BM_SplitHostileTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, WindowingUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh,
                                       DBGridsUnitEh, GridLibServicesUnitEh, {"memory clipboard", [] {
                                         // Listed after the units, as it acts on the windowing
                                         // unit's clipboard. The copy and paste benchmarks then
                                         // work on this backend instead of the desktop's
                                         // clipboard.
                                         Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
                                       }, [] {}}});
}
