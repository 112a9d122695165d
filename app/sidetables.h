// The side-table windows' logic: the statement of the formatting-rule
// window (Tfmreference) for its three radio groups, and what the four
// side-table windows share.
#pragma once

#include "app/modalwindow.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/system.h"
#include "platform/ui/dbctrls/dbnavigator.h"
#include "platform/ui/windowing/forms.h"

class TColumnEh;
class TDataSource;
class TDBGridEh;
class TFDQuery;
class TToolBar;
class TToolButton;

// The statement for the item indexes of "Medium" (rgrpPaper: paper,
// electronic, all), "Standard" (rgrpGost: GOST 7.0.100-2018, GOST 7.0.5-2008,
// NLM, all) and "Kind" (rgrpDoc: book, collection, article, report, tutorial,
// dissertation, law, patent, resource, all).  An index outside a group's
// items means "all".
String FilterRulesSQL(int Paper, int Gost, int Doc);

// FilterRules: posts an open edit of fdqReference and stores its cache, then
// reopens it with FilterRulesSQL.
void FilterRules(TFDQuery* fdqReference, int Paper, int Gost, int Doc);

// ---------------------------------------------------------------------------
// What the four side-table windows share: a tool bar with a navigator on the
// table's data source and an "Exit" button, an editable grid with one footer
// row filling the rest, and the window's own transaction level
// (modalwindow.h).  Each window is made on demand with its caller as owner,
// shown modally and freed (ShowSideWindow).  Freed without a close, the
// window rolls its level back.

class TSideTableForm : public TForm {
  RTL_CLASS(TSideTableForm, TForm)
public:
  // Query and Source belong to dmCatalog, which must exist.
  TSideTableForm(TComponent* AOwner, const char* Name, const char* Caption, TFDQuery* Query, TDataSource* Source,
                 TButtonSet NavigatorButtons);
  // Rolls back a level still open.
  void BeforeDestruction() override;

  TToolBar* ToolBar1 = nullptr;
  TDBNavigator* DBNavigator1 = nullptr;
  TToolButton* tbtnExit = nullptr;  // "Exit"
  TDBGridEh* DBGridEh1 = nullptr;

  // The journal and cleaning-pair windows' own; the others set theirs.
  // The query open (when closed) and in edit state, then the window's level.
  void FormShow(TObject* Sender);
  // Stores the query and commits the level (the window stays open when that
  // fails), then closes the query.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void tbtnExitClick(TObject* Sender);

protected:
  // A column of Field with Title, Width pixels wide.
  TColumnEh* AddColumn(const char* Field, const char* Title, Integer Width);
  // A title click sorts in memory on its column (with Multi Ctrl+click adds
  // columns); call it after the columns are added.
  void SortLocally(bool Multi);
  // The first column's footer shows Text, Counted's the row count.
  void SetFooters(TColumnEh* Labelled, const char* Text, TColumnEh* Counted);
  // The query open (when closed) and, unless empty, in edit state, then
  // StartLevel.
  void StartEditing();
  // Starts the window's level unless it is open.
  void StartLevel();
  // The open row posted (a row added and left blank cancelled), the cache
  // applied and cleared and the level committed.  On failure the level is rolled back and started again, the
  // error shown and Action set so that the window stays open; answers
  // whether it stored.
  bool StoreEditing(TCloseAction& Action);
  TFDQuery* Query() const { return FQuery; }

private:
  TFDQuery* FQuery;
  TWindowLevel FLevel;
};

// Makes a T with Owner, shows it modally and frees it.
template <class T>
void ShowSideWindow(TComponent* Owner) {
  T* Window = CreateForm<T>(Owner);
  const TScopeExit FreeWindow([Window] { Window->Free(); });
  Window->ShowModal();
}
