/*
 * Builds the filter statement for the formatting rules and supplies the common behaviour of the
 * side-table windows. A filter change stores what is pending in the query before reopening it with
 * a new statement. A window opens its query on showing, puts the current row in edit state and
 * then starts its transaction level. Closing posts the row, applies the cached changes and
 * commits, and the query is closed only if that succeeded. The query belongs to the data module
 * and outlives the window, so its state has to be settled on each close.
 */
#include "app/sidetables.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/dataset.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/comctrls.h"

#include <array>
#include <bit>

namespace {

// Ends in "where", so a condition must always follow. The medium supplies it, even for "all".
constexpr const char* RulesSelect = "select * from [reference] where ";
// the letters of the radio groups' items, in item order; the last item of
// each group is "all"
constexpr std::array<char, 2> MediumCodes = {'n', 'u'};
constexpr std::array<char, 3> StandardCodes = {'g', 't', 'i'};
constexpr std::array<char, 9> KindCodes = {'b', 's', 'a', 'o', 'p', 'd', 'l', 't', 'r'};

// The array's size is the limit, so the "all" item falls just outside it: with the two medium
// codes, 0 and 1 are chosen, while 2 and -1 (no item selected) are not. Test with this before
// indexing the array.
template <std::size_t N>
bool chosen(const std::array<char, N>&, int Index) {
  return Index >= 0 && Index < int(N);
}

// Gives for example type1='a'. The value is put between quotes without escaping, which suffices
// because the codes are single letters from the arrays above.
String equals(const char* Column, char Code) {
  return QStringLiteral("%1='%2'").arg(QLatin1String(Column)).arg(QChar(Code));
}

}  // namespace

// Indexes 0, 1, 9 give "select * from [reference] where electr='n' and system1='t'": 9 lies past
// the nine kinds and adds nothing.
String FilterRulesSQL(int Paper, int Gost, int Doc) {
  String SQL = QLatin1String(RulesSelect);
  // For "all" both codes are listed, so a row whose electr is empty or holds another value is left
  // out. The parentheses are needed because "and" binds tighter than "or": without them the later
  // conditions would limit the second code alone.
  SQL += chosen(MediumCodes, Paper) ? equals("electr", MediumCodes[Paper])
                                    : u'(' + equals("electr", MediumCodes[0]) + QStringLiteral(" or ") +
                                          equals("electr", MediumCodes[1]) + u')';
  if (chosen(StandardCodes, Gost)) SQL += QStringLiteral(" and ") + equals("system1", StandardCodes[Gost]);
  if (chosen(KindCodes, Doc)) SQL += QStringLiteral(" and ") + equals("type1", KindCodes[Doc]);
  return SQL;
}

void FilterRules(TFDQuery* fdqReference, int Paper, int Gost, int Doc) {
  // The order matters: Post puts the open row into the cache, and the cache must be applied while
  // the query is still open, since closing discards it. If either step throws, the query keeps its
  // old statement and rows.
  if (fdqReference->State() == dsEdit || fdqReference->State() == dsInsert) fdqReference->Post();
  if (fdqReference->Active()) TdmCatalog::ApplyAndClear(fdqReference);
  fdqReference->Close();
  fdqReference->SQL()->SetText(FilterRulesSQL(Paper, Gost, Doc));
  fdqReference->Open();
}

namespace {

constexpr Integer WindowWidth = 760;
constexpr Integer WindowHeight = 480;
constexpr Integer NavigatorButtonWidth = 25;

}  // namespace

TSideTableForm::TSideTableForm(TComponent* AOwner, const char* Name, const char* Caption, TFDQuery* Query,
                               TDataSource* Source, TButtonSet NavigatorButtons)
    : TForm(AOwner), FQuery(Query), FLevel(dmCatalog) {
  SetName(String::fromUtf8(Name));
  SetCaption(String::fromUtf8(Caption));
  SetPosition(poScreenCenter);
  SetClientWidth(WindowWidth);
  SetClientHeight(WindowHeight);
  ToolBar1 = AddWindowToolBar(this, false);
  DBNavigator1 = new TDBNavigator(this);
  DBNavigator1->SetParent(ToolBar1);
  DBNavigator1->SetDataSource(Source);
  DBNavigator1->SetVisibleButtons(NavigatorButtons);
  // Each bit set in the button set is one visible button, so four buttons make the navigator 100
  // pixels wide.
  DBNavigator1->SetBounds(0, 0, NavigatorButtonWidth * Integer(std::popcount(NavigatorButtons.Bits())), NavigatorButtonWidth);
  tbtnExit = AddToolButton(ToolBar1, this, "Exit", "Exit", -1, TNotifyEvent(this, &TSideTableForm::tbtnExitClick));
  DBGridEh1 = CreateGridEh<TDBGridEh>(this);
  DBGridEh1->SetName(QStringLiteral("DBGridEh1"));
  DBGridEh1->SetParent(this);
  DBGridEh1->SetAlign(alClient);
  DBGridEh1->SetOptions({dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                         dgConfirmDelete, dgCancelOnExit});
  DBGridEh1->SetFooterRowCount(1);
  // The footer's row count comes from this list, which calculates only while active.
  DBGridEh1->SumList()->SetActive(true);
  DBGridEh1->SetDataSource(Source);
  OnShow = TNotifyEvent(this, &TSideTableForm::FormShow);
  OnClose = TCloseEvent(this, &TSideTableForm::FormClose);
}

void TSideTableForm::FormShow(TObject*) { StartEditing(); }

void TSideTableForm::FormClose(TObject*, TCloseAction& Action) {
  // After a failed store the query must stay open, because the window remains and still shows its
  // rows.
  if (StoreEditing(Action)) FQuery->Close();
}

void TSideTableForm::BeforeDestruction() {
  FLevel.Rollback();
  TForm::BeforeDestruction();
}

void TSideTableForm::tbtnExitClick(TObject*) { Close(); }

TColumnEh* TSideTableForm::AddColumn(const char* Field, const char* Title, Integer Width) {
  TColumnEh* Column = DBGridEh1->Columns()->Add();
  Column->SetFieldName(String::fromUtf8(Field));
  Column->SetWidth(Width);
  Column->Title()->SetCaption(String::fromUtf8(Title));
  Column->Title()->SetAlignment(taCenter);
  return Column;
}

void TSideTableForm::SortLocally(bool Multi) {
  // Reaches only the columns that exist now; one added later would have no clickable title.
  for (Integer I = 0; I < DBGridEh1->Columns()->Count(); ++I) DBGridEh1->Columns()->Items(I)->Title()->SetTitleButton(true);
  DBGridEh1->SetSortLocal(true);
  TDBGridEhOptions Options{dghAutoSortMarking};
  if (Multi) Options.Include(dghMultiSortMarking);
  // Added to the options already set, so the grid's other settings survive.
  DBGridEh1->SetOptionsEh(DBGridEh1->OptionsEh() + Options);
}

void TSideTableForm::SetFooters(TColumnEh* Labelled, const char* Text, TColumnEh* Counted) {
  Labelled->Footer()->SetValueType(fvtStaticText);
  Labelled->Footer()->SetValue(String::fromUtf8(Text));
  Counted->Footer()->SetValueType(fvtCount);
}

void TSideTableForm::StartEditing() {
  if (!FQuery->Active()) FQuery->Open();
  // The rows in the order the sort markers show.
  if (DBGridEh1->SortLocal()) DBGridEh1->DefaultApplySorting();
  // An empty table stays in browse state: Edit would insert a blank row
  // that the close then stores.
  if (!FQuery->IsEmpty()) FQuery->Edit();
  // Comes last: if opening or sorting throws, no level has been started that someone would have to
  // end.
  StartLevel();
}

void TSideTableForm::StartLevel() { FLevel.Start(); }

bool TSideTableForm::StoreEditing(TCloseAction& Action) {
  return FLevel.StoreOnClose([this] {
    if (FQuery->State() == dsEdit || FQuery->State() == dsInsert) {
      // The text still in the cell editor first; then a row added and left
      // blank (its typing abandoned with Escape, or a Tab past the last
      // cell) is no row the user made.
      FQuery->UpdateRecord();
      // UpdateRecord has to run before this test, because text taken over from the cell editor is
      // what marks a new row as modified. Tested earlier, a row with its first value still being
      // typed would be cancelled.
      if (FQuery->State() == dsInsert && !FQuery->Modified())
        FQuery->Cancel();
      else
        FQuery->Post();
    }
    // Runs even when no row is open: rows posted earlier, while moving through the grid, are still
    // waiting in the cache.
    TdmCatalog::ApplyAndClear(FQuery);
  }, Action);
}
