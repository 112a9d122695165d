// A grouped data grid over a memory table loaded from a SQLite file of
// references (author, year, journal, pages), for the group tree and group
// footer tests.
#pragma once

#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

#include <gtest/gtest.h>

namespace grouptest {

// The references: Null years, journals and pages among them.
inline const char* const ReferenceRows = R"(
CREATE TABLE refs (author VARCHAR(40), year INTEGER, journal VARCHAR(40), pages INTEGER);
INSERT INTO refs VALUES ('Smith', 2001, 'Nature', 10);
INSERT INTO refs VALUES ('Jones', 2002, 'Science', NULL);
INSERT INTO refs VALUES ('Brown', 2001, 'Science', 5);
INSERT INTO refs VALUES ('Adams', 2002, 'Nature', 7);
INSERT INTO refs VALUES ('Clark', 2001, 'Nature', NULL);
INSERT INTO refs VALUES ('Davis', NULL, 'Cell', 3);
INSERT INTO refs VALUES ('Evans', 2001, 'Nature', 2);
)";

// A grid that counts its row-count and row-height updates; the grid itself
// forwards the table's view events to its group tree.
class TGroupingGridEh : public TDBGridEh {
  RTL_CLASS(TGroupingGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void UpdateRowCount() override {
    ++RowCountUpdates;
    TDBGridEh::UpdateRowCount();
  }
  void UpdateAllDataRowHeights() override {
    ++RowHeightUpdates;
    TDBGridEh::UpdateAllDataRowHeights();
  }
  Integer RowCountUpdates = 0;
  Integer RowHeightUpdates = 0;
};

class GroupFixture : public DBGridFixture {
protected:
  GroupFixture() : Catalog(ReferenceRows) {}

  void SetUp() override {
    DBGridFixture::SetUp();
    Query = Catalog.Query("select author, year, journal, pages from refs order by rowid", /*Open=*/false);
    Driver = new TDataDriverEh(Form);
    Driver->SetProviderDataSet(Query);
    Table = new TMemTableEh(Form);
    Table->SetFetchAllOnOpen(true);
    Table->SetDataDriver(Driver);
    Table->Open();
    Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    G = CreateGridEh<TGroupingGridEh>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 400, 200);
    G->SetDataSource(Source);
    Author = addColumn("author", "Author");
    Year = addColumn("year", "Year");
    Journal = addColumn("journal", "Journal");
    Pages = addColumn("pages", "Pages");
    Groups = G->DataGrouping();
    Tree = Groups->GroupDataTree();
    Groups->SetDefaultStateExpanded(true);
  }

  TColumnEh* addColumn(const char* Field, const char* Caption) {
    TColumnEh* C = G->Columns()->Add();
    C->SetFieldName(Field);
    C->Title()->SetCaption(Caption);
    return C;
  }
  TDBGridEhDataGroupLevelEh* addLevel(TColumnEh* Column) {
    auto* Level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add());
    Level->SetColumn(Column);
    return Level;
  }
  // Grouped by year, then journal, with the tree built.
  void groupByYearAndJournal() {
    addLevel(Year);
    addLevel(Journal);
    Groups->SetActive(true);
  }
  // A footer of Footers with ValueType on the pages column.
  TGridDataGroupFooterEh* addFooter(TGridDataGroupFootersEh* Footers, TGroupFooterValueTypeEh Type,
                                    bool Visible = true) {
    TGridDataGroupFooterEh* Footer = Footers->Add();
    Footer->ColumnItems()->GetItem(Pages->Index())->SetValueType(Type);
    Footer->SetVisible(Visible);
    return Footer;
  }
  TField* field(const char* Name) { return Table->FieldByName(QString::fromLatin1(Name)); }
  // Moves the table to view row Row (0-based).
  void gotoRow(Integer Row) {
    Table->First();
    Table->MoveBy(Row);
  }
  // The group keys of the nodes below Node, as text, in order.
  static QStringList childKeys(TGroupDataTreeNodeEh* Node) {
    QStringList Keys;
    for (Integer I = 0; I < Node->Count(); ++I)
      Keys << (VarIsNull(Node->GetDataItem(I)->KeyValue()) ? QStringLiteral("<null>")
                                                            : VarToStr(Node->GetDataItem(I)->KeyValue()));
    return Keys;
  }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
  TDataDriverEh* Driver = nullptr;
  TMemTableEh* Table = nullptr;
  TDataSource* Source = nullptr;
  TGroupingGridEh* G = nullptr;
  TColumnEh* Author = nullptr;
  TColumnEh* Year = nullptr;
  TColumnEh* Journal = nullptr;
  TColumnEh* Pages = nullptr;
  TDBGridEhDataGroupsEh* Groups = nullptr;
  TGridGroupDataTreeEh* Tree = nullptr;
};

}  // namespace grouptest
