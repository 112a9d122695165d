/*
 * Sets up a two-column grid over the data module's journal query and leaves storing and closing to
 * the side-table base.
 */
#include "app/journal.h"

#include "app/datamodule.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/fd/fdquery.h"

TfmJournal::TfmJournal(TComponent* AOwner)
    : TSideTableForm(AOwner, "fmJournal", "Journal abbreviations", dmCatalog->fdqJournal, dmCatalog->dsJournal,
                     {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete}) {
  DBNavigator1->SetConfirmDelete(false);
  TColumnEh* FullName = AddColumn("full_name", "Journal title", 480);
  TColumnEh* ShortName = AddColumn("short_name", "Abbreviation", 220);
  SetFooters(FullName, "Journals number:", ShortName);
  // Marker and index are set before SortLocally, so the full title is already the sort key when it
  // is called.
  FullName->Title()->SetSortMarker(smDownEh);
  FullName->Title()->SetSortIndex(1);
  SortLocally(false);
}
