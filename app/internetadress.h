// The web-address window TfmInternetAdress "Internet address": table
// `society` (dmCatalog->fdqSociety) filtered by kind, the current address
// opened in the browser.  Only "Exit" stores: a close by any other way ends
// the window's level with the edits still pending in the query's cache,
// which stays open for the next store.  The navigator asks "Delete record?"
// before the data module's own question.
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

  // The filter emptied and switched off; without "Exit" nothing is stored.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnJournalClick(TObject* Sender);
  void tbtnDocClick(TObject* Sender);
  void btnSocietyClick(TObject* Sender);
  void TbtnSeekClick(TObject* Sender);
  void tbtnAllAdressClick(TObject* Sender);
  // The current row's address, whole, opened maximised by the shell.
  void btnInternetClick(TObject* Sender);
  // Stores the query and commits the level (the window stays open when that
  // fails), then closes the query and the window.
  void tbtnExitClick(TObject* Sender);

private:
  void filterOn(const char* Filter);
};
