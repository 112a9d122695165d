/*
 * Walks the journal query once and copies its abbreviations into a string list.
 */
#include "app/journallist.h"

#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"

#include <cassert>

void FillJournalList(TDataSet* Journal, TStrings* Items) {
  assert(Journal && Items && "FillJournalList needs the journal query and a list");
  Journal->Open();
  // Runs on an exception too, and leaves the query closed even if the caller passed it open.
  const TScopeExit CloseJournal([Journal] { Journal->Close(); });
  TField* ShortName = Journal->FieldByName(QStringLiteral("short_name"));
  String Previous;
  Items->BeginUpdate();
  const TScopeExit EndUpdate([Items] { Items->EndUpdate(); });
  for (Journal->First(); !Journal->Eof(); Journal->Next()) {
    const String Name = ShortName->AsString().trimmed();
    // The query orders by abbreviation, so equal ones are neighbours.
    if (!Name.isEmpty() && Name != Previous) Items->Add(Name);
    // Updated for skipped rows as well; "AB", "AB ", "CD" adds AB and CD.
    Previous = Name;
  }
}
