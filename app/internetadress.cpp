/*
 * Builds the address grid and toolbar over the data module's society query and narrows its rows by
 * the stored kind code. The four kind buttons go through filterOn, which sets the filter on the
 * query itself rather than on the window. As the query belongs to the data module, FormClose
 * clears that filter before the base class closes.
 */
#include "app/internetadress.h"

#include "app/datamodule.h"
#include "app/showdoc.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/os/process.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/comctrls.h"

namespace {

// The codes here must agree with the literals in the click handlers' filters. "search" is stored
// as "f" because "s" already means society.
struct TKind {
  const char* Name;  // shown in "Type"
  const char* Code;  // stored in TYPE_INF
};
constexpr TKind Kinds[] = {{"journal", "j"}, {"society", "s"}, {"website", "w"}, {"search", "f"}};

}  // namespace

TfmInternetAdress::TfmInternetAdress(TComponent* AOwner)
    : TSideTableForm(AOwner, "fmInternetAdress", "Internet address", dmCatalog->fdqSociety, dmCatalog->dsSociety,
                     {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete}) {
  const auto button = [this](const char* Hint, void (TfmInternetAdress::*Click)(TObject*)) {
    return AddToolButton(ToolBar1, this, Hint, Hint, -1, TNotifyEvent(this, Click));
  };
  btnJournal = button("Journal", &TfmInternetAdress::btnJournalClick);
  tbtnDoc = button("Site ", &TfmInternetAdress::tbtnDocClick);
  btnSociety = button("Society", &TfmInternetAdress::btnSocietyClick);
  TbtnSeek = button("Search", &TfmInternetAdress::TbtnSeekClick);
  tbtnAllAdress = button("All address", &TfmInternetAdress::tbtnAllAdressClick);
  btnInternet = button("Internet", &TfmInternetAdress::btnInternetClick);
  // "Exit" stays the last button.
  tbtnExit->SetParent(nullptr);
  tbtnExit->SetParent(ToolBar1);

  TColumnEh* Name = AddColumn("FULL_NAME_", "Name", 260);
  TColumnEh* Abbreviation = AddColumn("SHORT_NAME", "Abbreviation", 120);
  AddColumn("ADRESS", "Address", 240);
  TColumnEh* Type = AddColumn("TYPE_INF", "Type", 80);
  SetFooters(Name, "Total number of records:", Abbreviation);
  // The two lists pair up by position, so both grow in the same pass: a row holding "w" shows
  // "website".
  for (const TKind& Kind : Kinds) {
    Type->PickList()->Add(String::fromUtf8(Kind.Name));
    Type->KeyList()->Add(String::fromUtf8(Kind.Code));
  }
  // Sort indexes count from 1 and Items from 0, so column 0 gets index 1.
  for (Integer I = 0; I < DBGridEh1->Columns()->Count(); ++I)
    DBGridEh1->Columns()->Items(I)->Title()->SetSortIndex(I + 1);
  SortLocally(true);
  // Set after the base constructor has run, so closing comes to this class's handler first;
  // otherwise the filter would stay on the query.
  OnClose = TCloseEvent(this, &TfmInternetAdress::FormClose);
}

void TfmInternetAdress::FormClose(TObject* Sender, TCloseAction& Action) {
  Query()->SetFilter(String());
  Query()->SetFiltered(false);
  TSideTableForm::FormClose(Sender, Action);
}

// A new kind replaces the one before, they do not add up: "Journal" and then "Society" leaves the
// rows with 's', not an empty list.
void TfmInternetAdress::filterOn(const char* Filter) {
  Query()->SetFilter(String::fromUtf8(Filter));
  Query()->SetFiltered(true);
}

void TfmInternetAdress::btnJournalClick(TObject*) { filterOn("[Type_Inf]='j'"); }

void TfmInternetAdress::tbtnDocClick(TObject*) { filterOn("[Type_Inf]='w'"); }

void TfmInternetAdress::btnSocietyClick(TObject*) { filterOn("[Type_Inf]='s'"); }

void TfmInternetAdress::TbtnSeekClick(TObject*) { filterOn("[Type_Inf]='f'"); }

// The filter's text stays in the query, merely switched off, until another kind button or the
// close replaces it.
void TfmInternetAdress::tbtnAllAdressClick(TObject*) { Query()->SetFiltered(false); }

void TfmInternetAdress::btnInternetClick(TObject*) {
  if (!Query()->Active() || Query()->IsEmpty()) return;
  // An address of blanks trims to nothing and starts no program.
  const String Address = Query()->FieldByName(QStringLiteral("adress"))->AsString().trimmed();
  if (!Address.isEmpty()) ShellOpen(QStringLiteral("open"), Address, SW_SHOWMAXIMIZED);
}
