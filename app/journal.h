// The journal-abbreviation window TfmJournal "Journal abbreviations": table
// `journal` (dmCatalog->fdqJournal), sorted locally by a title click.  The
// navigator deletes without a prompt of its own: only the data module asks.
#pragma once

#include "app/sidetables.h"

class TfmJournal : public TSideTableForm {
  RTL_CLASS(TfmJournal, TSideTableForm)
public:
  explicit TfmJournal(TComponent* AOwner);
};
