// The journals list over a real SQLite file that the lookup grid and the
// popup box suites share: journals 1..5 (ID, Name, Abbr, Year) as the list,
// references carrying a journal key (JournalID) as the data.
#pragma once

#include "gridlib/base/mrulist.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/variant.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

// A query whose Locate can be made to fail, as a broken list would.
class TFailingLocateQuery : public TFDQuery {
public:
  using TFDQuery::TFDQuery;
  bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) override {
    if (Fail) DatabaseError("list unreachable");
    return TFDQuery::Locate(KeyFields, KeyValues, Options);
  }
  bool Fail = false;
};

// Journals 1..5 as the list (a query whose Locate can fail); the references
// query opened on demand.
class JournalsFixture : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Raw.Exec("CREATE TABLE journals (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Abbr VARCHAR(10), Year INTEGER)");
    Raw.Exec("INSERT INTO journals VALUES (1, 'alpha', 'A', 2001), (2, 'beta', 'B', 2002), (3, 'gamma', 'G', 2003),"
             " (4, 'delta', 'D', 2004), (5, 'bravo', 'BR', 2005)");
    Raw.Exec("CREATE TABLE refs (ID INTEGER PRIMARY KEY, Title VARCHAR(40), JournalID INTEGER)");
    Raw.Exec("INSERT INTO refs VALUES (1, 'On lists', 2), (2, 'On keys', NULL)");
    Connection = new TFDConnection(Form);
    fdtest::SetParams(*Connection, File.Path);
    List = new TFailingLocateQuery(Form);
    List->SetConnection(Connection);
    List->SQL()->SetText("SELECT * FROM journals ORDER BY ID");
    List->Open();
    ListSource = new TDataSource(Form);
    ListSource->SetDataSet(List);
  }
  // The references query with the lookup field Journal over the list.
  TFDQuery* openRefs(bool WithLookupField = false) {
    Refs = new TFDQuery(Form);
    Refs->SetConnection(Connection);
    Refs->SQL()->SetText("SELECT * FROM refs ORDER BY ID");
    if (WithLookupField) {
      Refs->FieldDefs()->Update();
      for (Integer I = 0; I < Refs->FieldDefs()->Count(); ++I) Refs->FieldDefs()->Items(I)->CreateField(Refs);
      TField* Journal = new TStringField(Refs);
      Journal->SetFieldName("Journal");
      Journal->SetFieldKind(fkLookup);
      Journal->SetKeyFields("JournalID");
      Journal->SetLookupDataSet(List);
      Journal->SetLookupKeyFields("ID");
      Journal->SetLookupResultField("Name");
      Journal->SetDataSet(Refs);
    }
    Refs->Open();
    RefsSource = new TDataSource(Form);
    RefsSource->SetDataSet(Refs);
    return Refs;
  }
  static void showSpecRow(TSpecRowEh* SpecRow, const char* Text = "(нет)", Variant Value = Null()) {
    SpecRow->SetCellsText(QString::fromUtf8(Text));
    SpecRow->SetValue(Value);
    SpecRow->SetVisible(true);
  }

  fdtest::TTempDatabase File;
  fdtest::TRawConnection Raw{File.Path};
  TFDConnection* Connection = nullptr;
  TFailingLocateQuery* List = nullptr;
  TDataSource* ListSource = nullptr;
  TFDQuery* Refs = nullptr;
  TDataSource* RefsSource = nullptr;
};
