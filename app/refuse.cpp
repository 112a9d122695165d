/*
 * Sets up the side-table grid for the cleaning pairs: the constructor adds the columns, footers
 * and type choices to the data module's query and hooks FormCreate, which reopens that query with
 * its full select.
 */
#include "app/refuse.h"

#include "app/datamodule.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/stringlist.h"

namespace {

// The order is data: a name's index plus one is the code stored in the row, so "archive" at index
// 2 is 3, and inserting or reordering names would relabel existing rows.
constexpr const char* TypeNames[] = {"title", "abstract", "archive", "everywhere"};

}  // namespace

TfmRefuse::TfmRefuse(TComponent* AOwner)
    : TSideTableForm(AOwner, "fmRefuse", "Replacing garbage", dmCatalog->fdqRefuse, dmCatalog->dsRefuse,
                     {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete}) {
  DBNavigator1->SetConfirmDelete(false);
  TColumnEh* Removal = AddColumn("refuse", "Removal", 300);
  TColumnEh* Substitution = AddColumn("replace", "Substitution", 300);
  TColumnEh* Type = AddColumn("type", "Type", 100);
  SetFooters(Removal, "Number of entries:", Substitution);
  Removal->Title()->SetSortMarker(smDownEh);
  Removal->Title()->SetSortIndex(1);
  Type->SetAlignment(taCenter);
  for (int Code = 1; const char* Name : TypeNames) {
    Type->PickList()->Add(String::fromUtf8(Name));
    Type->KeyList()->Add(String::number(Code++));
  }
  SortLocally(false);
  OnCreate = TNotifyEvent(this, &TfmRefuse::FormCreate);
}

void TfmRefuse::FormCreate(TObject*) {
  TFDQuery* Refuse = Query();
  Refuse->Close();
  Refuse->SQL()->SetText(QStringLiteral("select * from refuse"));
  Refuse->Open();
}
