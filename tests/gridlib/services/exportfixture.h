// A data grid over a query on a real SQLite file in a temporary folder, with
// the services started and a memory clipboard, for the export and clipboard
// suites.
#pragma once

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/services/gridclipboard.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/support/testing.h"

#include <initializer_list>
#include <string>

class ExportFixture : public DBGridFixture {
protected:
  ExportFixture() : DBGridFixture(NoClipboard) {}  // makes its own
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeClipboard();
    auto Backend = std::make_unique<TMemoryClipboardBackend>();
    Board = Backend.get();
    Clipboard()->SetBackend(std::move(Backend));
    InitializeGridLibServicesEh();
    Connection = new TFDConnection(Form);
    fdtest::SetParams(*Connection, File.Path);
    Query = new TFDQuery(Form);
    Query->SetConnection(Connection);
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid->SetDataSource(Source);
  }
  void TearDown() override {
    FinalizeGridLibServicesEh();
    FinalizeClipboard();
    DBGridFixture::TearDown();
  }

  // Opens SQL and shows one column per name, in order.
  void open(const String& SQL, std::initializer_list<const char*> Columns) {
    Query->Close();
    Query->SQL()->SetText(SQL);
    Query->Open();
    Grid->Columns()->Clear();
    for (const char* Name : Columns) Grid->Columns()->Add()->SetFieldName(Name);
  }
  // Table t(A INTEGER, B VARCHAR(20)) holding the given rows, shown as A, B.
  void twoColumns(const char* Rows) {
    Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER, B VARCHAR(20))");
    Raw.Exec((std::string("INSERT INTO t (A, B) VALUES ") + Rows).c_str());
    open("SELECT * FROM t ORDER BY ID", {"A", "B"});
  }

  template <class TExporter, class Configure>
  QByteArray exportWith(bool All, Configure Setup) {
    TOwned<TExporter> Exporter(new TExporter());
    Exporter->SetDBGridEh(Grid);
    Setup(*Exporter);
    TMemoryStream Stream;
    Exporter->ExportToStream(&Stream, All);
    return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
  }
  template <class TExporter>
  QByteArray exportAs(bool All = true) {
    return exportWith<TExporter>(All, [](TExporter&) {});
  }

  static String goldenPath(const char* Name) {
    return SourcePath(QStringLiteral("tests/gridlib/services/data/") + Name);
  }

  fdtest::TTempDatabase File;
  fdtest::TRawConnection Raw{File.Path};
  TFDConnection* Connection = nullptr;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
  TMemoryClipboardBackend* Board = nullptr;
};
