// The classification editor: its layout from one table of levels, the name
// routines, the commands and the store on "Exit".
#include "app/editcat.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/menus.h"

#include <span>

namespace {

// Builds and runs the modal window that edits the classification in six stacked grids: five levels
// and the references below them. The table Levels ties each grid to its query, data source, key,
// name field and columns, and layout, commands and storing all work from it. The toolbar and popup
// commands look up the focused grid and act on its query in dmCatalog, so they change the shared
// queries, not copies. FLevel holds the window's nested transaction: it starts at FormShow,
// FormClose stores through it, and destruction rolls it back. Renames are applied at once inside
// that level, while typed edits wait in the caches for an apply.
constexpr Integer ClientW = 900;
constexpr Integer Margin = 4;
constexpr Integer LevelGridHeight = 104;
constexpr Integer CatalogGridHeight = 200;
// What the first column leaves of the client width: the indicator and the
// vertical scroll bar.
constexpr Integer FirstColumnSlack = 31;

// The first column of each table carries width 0 because FormCreate ignores it and gives that
// column the space the others leave. The remaining widths are taken as they stand.
struct TColumnDesign {
  const char* Field;
  const char* Title;
  Integer Width;  // the columns after the first
  TAlignment Alignment = taLeftJustify;
};

constexpr TColumnDesign Part1Columns[] = {{"gr_title", "Root", 0}, {"gr_number", "№", 50}};
constexpr TColumnDesign Part2Columns[] = {
    {"sbgr1_name", "Section1", 0}, {"sbgr1_nmb", "№", 50}, {"gr_number", "Root № ", 50}};
constexpr TColumnDesign DiseaseColumns[] = {
    {"sbgr2_name", "Section2", 0}, {"sbgr2_nmb", "№", 50}, {"sbgr1_nmb", "Section1 № ", 70}};
constexpr TColumnDesign DisPropetyColumns[] = {
    {"sbgr3_name", "Section3", 0}, {"sbgr3_nmb", "№", 50}, {"sbgr2_nmb", "Section2 № ", 70}};
constexpr TColumnDesign SubPropetyColumns[] = {
    {"sbgr4_name", "Section4", 0}, {"sbgr4_nmb", "№", 50}, {"sbgr3_nmb", "Section3 № ", 70}};
constexpr TColumnDesign CatalogColumns[] = {
    {"source", "Reference", 0}, {"author", "Author", 50},   {"data_make", "Year", 50, taRightJustify},
    {"journal", "Source", 70},             {"number", "№", 50},        {"sbgr4_nmb", "Section4 №", 70}};

// The tables hold UTF-8 literals, and captions such as "№" are not Latin-1, so they must be
// decoded as UTF-8.
String text(const char* Utf8) { return String::fromUtf8(Utf8); }
// True for a changed row and for a new one alike; in both cases the row is not yet posted and so
// not yet in the query's change log.
bool editing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

// These four share one signature so that renameFocused can take any of them as a function pointer;
// an unused argument stays unnamed. With the name "Types" and the text "..", replaced gives "..",
// prefixed gives "..Types" and upper gives "TYPES". Only the case changes trim blanks at the ends.
String replaced(const String&, const String& Text) { return Text; }
String prefixed(const String& Name, const String& Text) { return Text + Name; }
String upper(const String& Name, const String&) { return Trim(AnsiUpperCase(Name)); }
String lower(const String& Name, const String&) { return Trim(AnsiLowerCase(Name)); }

// Down moves on unless the row is the last: the grid would append one there.
void keepOffTheEnd(TFDQuery* Query, Word& Key) {
  if (Key != gdi::VK_DOWN) return;
  // The move posts an edit, and with the controls disabled the cell editor
  // would not hand its text over first: the typed name would be lost.
  if (editing(Query)) Query->UpdateRecord();
  // The trial step below would otherwise make the grids follow it and flicker. The scope guard
  // enables the controls again even when the post that the move causes raises an error.
  Query->DisableControls();
  const TScopeExit Enable([Query] { Query->EnableControls(); });
  // Eof is set only by a step that finds no further row. On row 3 of 3, Next stays there and sets
  // it, so the key is swallowed. On row 2 of 3, Next reaches row 3 without Eof, Prior returns to
  // row 2, and the untouched key lets the grid make the real move. An empty list is at Eof too, so
  // Down appends nothing there either.
  Query->Next();
  if (Query->Eof())
    Key = 0;
  else
    Query->Prior();
}

}  // namespace

// One grid of the window, top to bottom, with what the commands use of it.
struct TfmEditCat::TLevel {
  // Members are named by pointer, not by object, so the table can exist before any window or data
  // module does; each use applies them to the current window and dmCatalog.
  TDBGridEh* TfmEditCat::*Grid;
  const char* GridName;
  TFDQuery* TdmCatalog::*Query;
  TDataSource* TdmCatalog::*Source;
  const char* Key;
  const char* Name;  // nullptr: the references have none
  void (TfmEditCat::*KeyDown)(TObject*, Word&, TShiftState);
  std::span<const TColumnDesign> Columns;
};

namespace {

// The order matters: it is the order of the grids on the window, the key handlers pick their
// entries by fixed index, and CatalogLevel takes the last entry to be the references. A new level
// must keep all three in step.
const TfmEditCat::TLevel Levels[] = {
    {&TfmEditCat::dbgrPart1, "dbgrPart1", &TdmCatalog::fdqPart1, &TdmCatalog::dsPart1, "gr_number", "gr_title",
     &TfmEditCat::dbgrPart1KeyDown, Part1Columns},
    {&TfmEditCat::dbgrPart2, "dbgrPart2", &TdmCatalog::fdqPart2, &TdmCatalog::dsPart2, "sbgr1_nmb", "sbgr1_name",
     &TfmEditCat::dbgrPart2KeyDown, Part2Columns},
    {&TfmEditCat::dbgrDisease, "dbgrDisease", &TdmCatalog::fdqDisease, &TdmCatalog::dsDisease, "sbgr2_nmb",
     "sbgr2_name", &TfmEditCat::dbgrDiseaseKeyDown, DiseaseColumns},
    {&TfmEditCat::dbgrDisPropety, "dbgrDisPropety", &TdmCatalog::fdqDisPropety, &TdmCatalog::dsDisPropety,
     "sbgr3_nmb", "sbgr3_name", &TfmEditCat::dbgrDisPropetyKeyDown, DisPropetyColumns},
    {&TfmEditCat::dbgrSubPropety, "dbgrSubPropety", &TdmCatalog::fdqSubPropety, &TdmCatalog::dsSubPropety,
     "sbgr4_nmb", "sbgr4_name", &TfmEditCat::dbgrSubPropetyKeyDown, SubPropetyColumns},
    {&TfmEditCat::dbgrCatalog, "dbgrCatalog", &TdmCatalog::fdqCatalog, &TdmCatalog::dsCatalog, "number", nullptr,
     &TfmEditCat::dbgrCatalog1KeyDown, CatalogColumns},
};
constexpr size_t CatalogLevel = std::size(Levels) - 1;

// The popup's items in order; a null field is a separator.
struct TPopupDesign {
  TMenuItem* TfmEditCat::*Item;
  const char* Caption;
  // Run gets the window as an argument because the table is shared by all instances; Text is
  // passed even to the commands that ignore it.
  void (*Run)(TfmEditCat* Form, const String& Text);
  const char* Text;
};

// These adapters bring member routines with different parameters to the one signature of
// TPopupDesign::Run. The last two call the toolbar's handlers, so menu and toolbar behave alike.
void replaceName(TfmEditCat* Form, const String& Text) { Form->ReplaceName(Text); }
void prefixName(TfmEditCat* Form, const String& Text) { Form->PrefixName(Text); }
void upperName(TfmEditCat* Form, const String&) { Form->UpperName(); }
void lowerName(TfmEditCat* Form, const String&) { Form->LowerName(); }
void addRow(TfmEditCat* Form, const String&) { Form->tbtnAddClick(Form); }
void deleteRow(TfmEditCat* Form, const String&) { Form->tbtnDeleteClick(Form); }

constexpr TPopupDesign PopupDesigns[] = {
    {&TfmEditCat::pmnAdd1, "Add '.'", prefixName, "."},
    {&TfmEditCat::pmnAdd2, "Add '..'", prefixName, ".."},
    {nullptr, "-", nullptr, ""},
    {&TfmEditCat::pmn2, "Replace with '.'", replaceName, "."},
    {&TfmEditCat::pmn1, "Replace with '..'", replaceName, ".."},
    {&TfmEditCat::GUIDELINES1, "Replace with '.GUIDELINES, BOOKS'", replaceName, ".GUIDELINES, BOOKS"},
    {&TfmEditCat::COMPARISON1, "Replace with '.COMPARISON'", replaceName, ".COMPARISON"},
    {&TfmEditCat::ReplacewithCLINICALTYPES2, "Replace with 'CLINICAL TYPES'", replaceName, "CLINICAL TYPES"},
    {&TfmEditCat::DIAGNOSIS1, "Replace with 'DIAGNOSIS'", replaceName, "DIAGNOSIS"},
    {&TfmEditCat::ReplacewithDIAGNOSIS1, "Replace with 'EPIDEMIOLOGY'", replaceName, "EPIDEMIOLOGY"},
    {&TfmEditCat::ReplacewithRISKFACTORS1, "Replace with 'RISK FACTORS'", replaceName, "RISK FACTORS"},
    {&TfmEditCat::TREATMENT1, "Replace with 'TREATMENT'", replaceName, "TREATMENT"},
    {nullptr, "-", nullptr, ""},
    {&TfmEditCat::UPPERCASE1, "UPPERCASE", upperName, ""},
    {&TfmEditCat::lowercase1, "lowercase", lowerName, ""},
    {nullptr, "-", nullptr, ""},
    {&TfmEditCat::pmnAdd, "Add section", addRow, ""},
    {&TfmEditCat::pmnDel, "Remove section", deleteRow, ""},
};

// Looks dmCatalog up at each call, so it must only be used while the data module exists.
TFDQuery* query(const TfmEditCat::TLevel& Level) { return dmCatalog->*Level.Query; }

}  // namespace

void ShowEditCat(TComponent* Owner) {
  auto* Window = new TfmEditCat(Owner);
  // Frees the window however ShowModal ends, including by an exception; otherwise it would live on
  // until Owner is destroyed. Freeing it also reaches the rollback in BeforeDestruction.
  const TScopeExit FreeWindow([Window] { Window->Free(); });
  Window->ShowModal();
}

// ---------------------------------------------------------------------------
// creation

TfmEditCat::TfmEditCat(TComponent* AOwner) : TForm(AOwner), FLevel(dmCatalog) {
  SetName(QStringLiteral("fmEditCat"));
  SetCaption(QStringLiteral("Edit directories"));
  SetPosition(poScreenCenter);
  SetShowHint(true);
  SetClientWidth(ClientW);
  OnCreate = TNotifyEvent(this, &TfmEditCat::FormCreate);
  OnShow = TNotifyEvent(this, &TfmEditCat::FormShow);
  OnClose = TCloseEvent(this, &TfmEditCat::FormClose);
  // createGrids comes last because it reads the toolbar's height and attaches the popup menu.
  // FormCreate in turn needs the grids and their columns.
  createToolBar();
  createPopupMenu();
  createGrids();
}

void TfmEditCat::BeforeDestruction() {
  // Runs before the form is torn down, so that a window destroyed without a completed close does
  // not leave its nested level open on the shared connection, where later work would land inside
  // it.
  FLevel.Rollback();
  TForm::BeforeDestruction();
}

void TfmEditCat::createToolBar() {
  ToolBar1 = AddWindowToolBar(this, /*ShowCaptions=*/false);
  ToolBar1->SetImages(dmCatalog->ImageList2);
  struct TButtonDesign {
    TToolButton* TfmEditCat::*Button;
    const char* Hint;
    Integer Image;  // of the main tool bar's images
    void (TfmEditCat::*Click)(TObject*);
  };
  static constexpr TButtonDesign Buttons[] = {
      {&TfmEditCat::tbtnAdd, "Add", 5, &TfmEditCat::tbtnAddClick},
      {&TfmEditCat::tbtnDelete, "Delete", 6, &TfmEditCat::tbtnDeleteClick},
      {&TfmEditCat::tbtnUndoRec, "Undo changes ", 13, nullptr},
      {&TfmEditCat::tbtnFirst, "First reference", 15, &TfmEditCat::tbtnFirstClick},
      {&TfmEditCat::tbtnLast, "Last reference", 16, &TfmEditCat::tbtnLastClick},
      {&TfmEditCat::tbtnExit, "Exit", 1, &TfmEditCat::tbtnExitClick},
  };
  for (const TButtonDesign& Design : Buttons) {
    const TNotifyEvent Click = Design.Click ? TNotifyEvent(this, Design.Click) : TNotifyEvent();
    this->*Design.Button = AddToolButton(ToolBar1, this, Design.Hint, "", Design.Image, Click);
  }
}

void TfmEditCat::createPopupMenu() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
  for (const TPopupDesign& Design : PopupDesigns) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(text(Design.Caption));
    // A separator keeps only its "-" caption: it has no member to fill and no command. It is still
    // added below, so the menu follows the table's order.
    if (Design.Item) {
      this->*Design.Item = Item;
      const auto Run = Design.Run;
      const String Text = text(Design.Text);
      // The closure takes Run and Text by value, as both locals are gone when the item is clicked.
      // Clicking "Add '..'" thus runs prefixName with "..", which ends in renameFocused.
      Item->OnClick = TNotifyEvent([this, Run, Text](TObject*) { Run(this, Text); });
    }
    PopupMenu1->Items()->Add(Item);
  }
}

void TfmEditCat::createGrids() {
  Integer Top = ToolBar1->Height() + Margin;
  for (const TLevel& Level : Levels) {
    const bool References = Level.Name == nullptr;
    auto* Grid = CreateGridEh<TDBGridEh>(this);
    Grid->SetName(QString::fromLatin1(Level.GridName));
    Grid->SetParent(this);
    const Integer Height = References ? CatalogGridHeight : LevelGridHeight;
    Grid->SetBounds(Margin, Top, ClientW - 2 * Margin, Height);
    // Top is always the upper edge of the next grid. Five level grids take 5 * (104 + 4) = 540 and
    // the references 200 + 4, so after the loop it is the toolbar's height plus 4 + 744, which
    // becomes the client height.
    Top += Height + Margin;
    Grid->SetDataSource(dmCatalog->*Level.Source);
    TDBGridOptions Options{dgEditing, dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs, dgConfirmDelete,
                           dgCancelOnExit};
    if (References) Options.Include(dgColumnResize);
    Grid->SetOptions(Options);
    if (References) {
      Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnResize, dghColumnMove});
      Grid->SetDrawMemoText(true);
    }
    Grid->OnKeyDown = TKeyEvent(this, Level.KeyDown);
    for (const TColumnDesign& Design : Level.Columns) {
      TColumnEh* Column = Grid->Columns()->Add();
      Column->SetFieldName(text(Design.Field));
      Column->SetAlignment(Design.Alignment);
      Column->Title()->SetCaption(text(Design.Title));
    }
    this->*Level.Grid = Grid;
  }
  // Stands after the loop because the grid members are filled there. The root and reference grids
  // get no menu. Its commands act on the focused grid, not on the one the menu belongs to.
  for (TDBGridEh* Grid : {dbgrPart2, dbgrDisease, dbgrDisPropety, dbgrSubPropety}) Grid->SetPopupMenu(PopupMenu1);
  SetClientHeight(Top);
}

// ---------------------------------------------------------------------------
// the window

void TfmEditCat::FormCreate(TObject*) {
  for (const TLevel& Level : Levels) {
    TDBGridEh* Grid = this->*Level.Grid;
    // The client width read below depends on the grid's window, so the handle is created first.
    Grid->HandleNeeded();
    Integer Others = 0;
    for (size_t I = 1; I < Level.Columns.size(); ++I) {
      Grid->Columns()->Items(Integer(I))->SetWidth(Level.Columns[I].Width);
      Others += Level.Columns[I].Width;
    }
    // For the Section1 grid the other columns take 50 + 50 = 100; with a client width of 888 the
    // name column gets 888 - 100 - 31 = 757.
    Grid->Columns()->Items(0)->SetWidth(Grid->ClientWidth() - Others - FirstColumnSlack);
  }
}

void TfmEditCat::FormShow(TObject*) { FLevel.Start(); }

void TfmEditCat::FormClose(TObject*, TCloseAction& Action) {
  // Without an active level there is nothing of this window's to commit, and the close simply goes
  // on.
  if (!FLevel.Active()) return;
  FLevel.StoreOnClose([] {
    // All open edits are posted before any cache is applied, since applying covers only posted
    // rows. A post that raises an error therefore stops the store before this step has written
    // anything.
    for (const TLevel& Level : Levels)
      if (editing(query(Level))) query(Level)->Post();
    for (const TLevel& Level : Levels) TdmCatalog::ApplyAndClear(query(Level));
  }, Action);
}

const TfmEditCat::TLevel* TfmEditCat::focusedLevel() const {
  // Answers nullptr when the focus is on none of the six grids; every caller then does nothing.
  for (const TLevel& Level : Levels)
    if (ActiveControl() == this->*Level.Grid) return &Level;
  return nullptr;
}

// ---------------------------------------------------------------------------
// the name routines

void TfmEditCat::renameFocused(String (*Rename)(const String& Name, const String& Text), const String& Text) {
  const TLevel* Level = focusedLevel();
  // The references have no name field, so a rename leaves them alone.
  if (!Level || !Level->Name) return;
  TFDQuery* Query = query(*Level);
  TField* Name = Query->FieldByName(QString::fromLatin1(Level->Name));
  // A null name also covers an empty list, where Edit would have no row to work on.
  if (Name->IsNull()) return;
  Query->Edit();
  Name->SetAsString(Rename(Name->AsString(), Text));
  Query->Post();
  // Applies the query's whole cache, so changes posted earlier but still pending are written along
  // with the new name. They stay inside the window's level and become durable only with its
  // commit.
  TdmCatalog::ApplyAndClear(Query);
}

void TfmEditCat::ReplaceName(const String& Text) { renameFocused(replaced, Text); }
void TfmEditCat::PrefixName(const String& Text) { renameFocused(prefixed, Text); }
void TfmEditCat::UpperName() { renameFocused(upper); }
void TfmEditCat::LowerName() { renameFocused(lower); }

// ---------------------------------------------------------------------------
// commands

void TfmEditCat::tbtnAddClick(TObject*) {
  // No post is needed for a level's new row: the query's new-record handler names it ".." and
  // stores it at once, inside this window's level.
  if (const TLevel* Level = focusedLevel()) query(*Level)->Append();
}

void TfmEditCat::tbtnDeleteClick(TObject*) {
  const TLevel* Level = focusedLevel();
  if (!Level) return;
  TFDQuery* Query = query(*Level);
  // A row without a key is not offered for deletion, nor is an empty list.
  if (Query->IsEmpty() || Query->FieldByName(QString::fromLatin1(Level->Key))->IsNull()) return;
  try {
    // The question comes from the query's before-delete handler, and No arrives here as EAbort.
    // Other exceptions, such as a deletion that could not be stored, pass on to the caller.
    Query->Delete();
  } catch (const EAbort&) {
    // declined: the row stays
  }
}

void TfmEditCat::tbtnFirstClick(TObject*) {
  // Moving the focus makes the references the target of the next Add or Delete. The check is
  // needed because focusing a control that cannot take the focus raises an error; the list moves
  // either way.
  if (dbgrCatalog->CanFocus()) dbgrCatalog->SetFocus();
  dmCatalog->fdqCatalog->First();
}

void TfmEditCat::tbtnLastClick(TObject*) {
  if (dbgrCatalog->CanFocus()) dbgrCatalog->SetFocus();
  dmCatalog->fdqCatalog->Last();
}

// Storing is left to FormClose, so this button and the window's own close button take the same
// path.
void TfmEditCat::tbtnExitClick(TObject*) { Close(); }

// ---------------------------------------------------------------------------
// keys

void TfmEditCat::dbgrPart1KeyDown(TObject*, Word& Key, TShiftState) { keepOffTheEnd(query(Levels[0]), Key); }
void TfmEditCat::dbgrPart2KeyDown(TObject*, Word& Key, TShiftState) { keepOffTheEnd(query(Levels[1]), Key); }
void TfmEditCat::dbgrDiseaseKeyDown(TObject*, Word& Key, TShiftState) { keepOffTheEnd(query(Levels[2]), Key); }
void TfmEditCat::dbgrDisPropetyKeyDown(TObject*, Word& Key, TShiftState) {
  keepOffTheEnd(query(Levels[3]), Key);
}
void TfmEditCat::dbgrSubPropetyKeyDown(TObject*, Word& Key, TShiftState) {
  keepOffTheEnd(query(Levels[4]), Key);
}
// Unlike the level grids' handlers, this one uses CatalogLevel, which follows the table's length;
// the fixed indexes 0 to 4 hold only while the levels keep their places.
void TfmEditCat::dbgrCatalog1KeyDown(TObject*, Word& Key, TShiftState) {
  keepOffTheEnd(query(Levels[CatalogLevel]), Key);
}
