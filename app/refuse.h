// The cleaning-pair window TfmRefuse "Replacing garbage": table `refuse`
// (dmCatalog->fdqRefuse), sorted locally by a title click; "Type" shows the
// stored 1-4 as "title", "abstract", "archive", "everywhere".  The navigator
// deletes without a prompt of its own: only the data module asks.
#pragma once

#include "app/sidetables.h"

class TfmRefuse : public TSideTableForm {
  RTL_CLASS(TfmRefuse, TSideTableForm)
public:
  explicit TfmRefuse(TComponent* AOwner);

  // Opens fdqRefuse with "select * from refuse".
  void FormCreate(TObject* Sender);
};
