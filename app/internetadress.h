// The web-address window TfmInternetAdress "Internet address": table
// `society` (dmCatalog->fdqSociety) filtered by kind, the current address
// opened in the browser.  Every close stores, as the other side tables'
// do.  The navigator asks "Delete record?" before the data module's own
// question.
#pragma once

#include "app/sidetables.h"

class TfmInternetAdress : public TSideTableForm {
  RTL_CLASS(TfmInternetAdress, TSideTableForm)
public:
  explicit TfmInternetAdress(TComponent* AOwner);

  TToolButton* btnJournal = nullptr;     // "Journal": [Type_Inf]='j'
  TToolButton* tbtnDoc = nullptr;        // "Site ": [Type_Inf]='w'
  TToolButton* btnSociety = nullptr;     // "Society": [Type_Inf]='s'
  TToolButton* TbtnSeek = nullptr;       // "Search": [Type_Inf]='f'
  TToolButton* tbtnAllAdress = nullptr;  // "All address": no filter
  TToolButton* btnInternet = nullptr;    // "Internet"

  // The filter emptied and switched off, then the side table's close.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnJournalClick(TObject* Sender);
  void tbtnDocClick(TObject* Sender);
  void btnSocietyClick(TObject* Sender);
  void TbtnSeekClick(TObject* Sender);
  void tbtnAllAdressClick(TObject* Sender);
  // The current row's address, whole, opened maximised by the shell.
  void btnInternetClick(TObject* Sender);

private:
  void filterOn(const char* Filter);
};
