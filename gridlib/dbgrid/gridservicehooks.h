// The calls from the data grid up to the grid services, which stand above
// this library: the filter text of a grid's filter row, the generic text
// search, the four clipboard operations, the find dialog and the factories
// of the panels the services provide.  The services
// install them at start-up; until then each does nothing and answers
// "none" (an empty text, not found).
#pragma once

#include "gridlib/base/datasetfeatureshook.h"
#include "platform/ui/controls/scrollbar.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics.h"

#include <vector>

class IDBGridEhNavigatorPanelEh;
class IDBGridSearchPanelControlEh;
class TColumnEh;
class TColumnTitleEh;
class TCustomDBGridEh;
class TCustomForm;
class TDataSource;
class TGridScrollBarPanelControlEh;
class TStrings;

// The filter-row conditions of all the grid's columns joined with " AND ",
// in the memory table's syntax when MemTableSyntax.
using TGridSTFilterToStringProcEh = String (*)(TCustomDBGridEh* Grid, bool MemTableSyntax);
// The generic search of a text in a grid's records (no tree range); true
// when a matching record became current.
using TGridLocateTextProcEh = bool (*)(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                                       TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                       TLocateTextMatchingEh Matching, Integer TimeOut,
                                       TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent);
// Copy, cut, paste or delete the grid's selection (everything with ForceAll).
using TDBGridEhClipboardProcEh = void (*)(TCustomDBGridEh* Grid, bool ForceAll);

struct TGridServiceHooksEh {
  TGridSTFilterToStringProcEh STFilterToString = nullptr;
  TGridLocateTextProcEh LocateText = nullptr;
  TDBGridEhClipboardProcEh CopyToClipboard = nullptr;
  TDBGridEhClipboardProcEh CutToClipboard = nullptr;
  TDBGridEhClipboardProcEh PasteFromClipboard = nullptr;
  TDBGridEhClipboardProcEh DeleteSelection = nullptr;
};

// Installs Hooks (a default-made set uninstalls them all); answers the set
// it replaces, so a test can put it back.
TGridServiceHooksEh SetGridServiceHooksEh(const TGridServiceHooksEh& Hooks);

String GridSTFilterToStringEh(TCustomDBGridEh* Grid, bool MemTableSyntax);
bool GridLocateTextEh(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                      TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                      Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent);
void DBGridEhCopyToClipboard(TCustomDBGridEh* Grid, bool ForceAll);
void DBGridEhCutToClipboard(TCustomDBGridEh* Grid, bool ForceAll);
void DBGridEhPasteFromClipboard(TCustomDBGridEh* Grid, bool ForceAll);
void DBGridEhDeleteSelection(TCustomDBGridEh* Grid, bool ForceAll);

// A column a find dialog may offer, under Caption (the column not owned).
struct TColumnFieldItemEh {
  String Caption;
  TColumnEh* Column = nullptr;
};
using TColumnFieldsArrEh = std::vector<TColumnFieldItemEh>;
// The find dialog's launcher; unset (nullptr) until the find dialog's unit
// stores it.
using TExecuteDBGridEhFindDialogProcEh = void (*)(TCustomDBGridEh* Grid, const String& Text,
                                                 const String& ColumnFieldName, const TColumnFieldsArrEh& ColumnFields,
                                                 bool Modal);
extern TExecuteDBGridEhFindDialogProcEh ExecuteDBGridEhFindDialogProc;

// The column's simple filter dialog, run modally; true when the user
// confirmed.  Unset until the services store it; the filter list's "dialog"
// command is hidden meanwhile.
using TShowSimpleFilterDialogProcEh = bool (*)(TColumnEh* Column);
extern TShowSimpleFilterDialogProcEh ShowSimpleFilterDialogProc;

// What the grid needs of the title filter drop-down form.  The form shows
// BaseList's values with ListValuesCheckingState's ticks and is run without
// a modal loop through its IDropDownFormEh (reached from Form()); the grid
// reads both lists back in the close callback.  The services own the form.
class TDBGridFilterDropDownFormIntfEh {
public:
  virtual ~TDBGridFilterDropDownFormIntfEh() = default;
  virtual TCustomForm* Form() = 0;
  virtual TStrings* BaseList() = 0;
  // One flag per entry of BaseList: true = the value is chosen.
  virtual std::vector<bool>& ListValuesCheckingState() = 0;
  virtual TColumnEh* Column() = 0;
  virtual void SetColumn(TColumnEh* Value) = 0;
  // Sizes the flags to BaseList (all cleared) once BaseList is filled.
  virtual void InitDataForBaseList() = 0;
};

// The shared title filter drop-down form, made on first use.  Unset until
// the services store it; a title filter button then opens nothing.
using TGetDBGridFilterDropDownFormProcEh = TDBGridFilterDropDownFormIntfEh* (*)();
extern TGetDBGridFilterDropDownFormProcEh GetDBGridFilterDropDownFormProc;

// What the grid needs of the title drag window, the one floating picture of
// a column title that follows the mouse while a column is moved, with a
// marker at the drop place under it.  Rectangles are screen rectangles;
// MovePointPos is the drop place's screen x, MoveSize the marker's stem
// length.  The services own the window.
class TDBGridTitleDragWinIntfEh {
public:
  virtual ~TDBGridTitleDragWinIntfEh() = default;
  // Shows Title's picture, sliding and fading in from SourceBounds to Bounds.
  // The slides run on a timer: these calls return as they start.
  virtual void StartShowAnimated(TColumnTitleEh* Title, const TRect& SourceBounds, const TRect& Bounds,
                                 Integer MovePointPos, Integer MoveSize) = 0;
  // Moves the shown window and its marker.
  virtual void SetBounds(const TRect& Bounds, Integer MovePointPos, Integer MoveSize) = 0;
  // Slides and fades the window into TargetBounds, then hides it.
  virtual void HideAnimated(const TRect& TargetBounds) = 0;
  // Shows a drag: false once it slides away, so a drag started before that
  // slide ends (the window lets the press through to the grid) shows the
  // picture afresh.
  virtual bool Visible() = 0;
};

// The program's title drag window, made on first use.  Unset until the
// services store it; the grid then draws the base grid's move line.
using TGetDBGridTitleDragWinProcEh = TDBGridTitleDragWinIntfEh* (*)();
extern TGetDBGridTitleDragWinProcEh GetDBGridTitleDragWinProc;

// The visible search panel of a grid (edit box, buttons, hit counter), made
// by the grid's constructor.  The control is a component owned by Grid and
// parented to it, so the grid never frees it through this interface.  Unset
// until the services store it; the grid then has no panel control and the
// edit-box calls do nothing.
using TCreateDBGridSearchPanelControlProcEh = IDBGridSearchPanelControlEh* (*)(TCustomDBGridEh* Grid);
extern TCreateDBGridSearchPanelControlProcEh CreateDBGridSearchPanelControlProc;

// What the data grid asks of a scroll-bar panel control the services made
// (reached by a cast of the grid's panel control; a base panel has none).
class IDBGridScrollBarPanelControlEh {
public:
  virtual ~IDBGridScrollBarPanelControlEh() = default;
  // The grid's selection changed: the records info and the totals follow.
  virtual void GridSelectionChanged() = 0;
  // The grid's data changed outside its data link's notices.
  virtual void DataSetChanged() = 0;
  // The navigator follows the grid's scroll-bar settings.
  virtual void UpdateNavigator(bool Visible, TDataSource* DataSource, TColor BorderColor) = 0;
  // The navigator panel, owned by the control.
  virtual IDBGridEhNavigatorPanelEh* NavigatorPanel() = 0;
};

// The scroll-bar panel control of Kind for Grid, made while the grid makes
// its parts.  The control is a component owned by Grid; the grid parents
// and places it.  Unset until the services store it; the grid then makes
// the base grid's plain panel, without a navigator.
using TCreateDBGridScrollBarPanelControlProcEh = TGridScrollBarPanelControlEh* (*)(TCustomDBGridEh* Grid,
                                                                                 TScrollBarKind Kind);
extern TCreateDBGridScrollBarPanelControlProcEh CreateDBGridScrollBarPanelControlProc;
