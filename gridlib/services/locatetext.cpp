/*
 * Searches a grid's cells by moving the dataset's own cursor, and supplies the default comparison
 * and search functions behind replaceable pointers. A search first gathers the columns it may
 * read. A walk object then steps by cell or by record, wraps once and tests each value, until one
 * matches, a key or the time limit interrupts, or the end comes up a second time. The bookmark
 * saved before the first move brings the grid back when nothing matched. Start-up installs the
 * search and two of the functions in slots that the grid and the base library call through.
 */
#include "gridlib/services/locatetext.h"

#include "gridlib/base/bookmarklist.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/dbgrid/columnsearchtext.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/msgqueue.h"

#include <algorithm>
#include <vector>

// The walk below calls TextPositionFuncEh alone, for any-part and whole-word matches; whole-cell
// and prefix matches compare the strings directly, so a replacement does not affect them.
TTextPositionFuncEh TextPositionFuncEh = &TextPositionNormalizedEh;
TTextFindFuncEh TextFindFuncEh = &FindSubstringNormalizedEh;
TTextCompareFuncEh TextCompareFuncEh = &CompareTextNormalizedEh;
// InitializeLocateTextEh does not touch this pointer, so a function set before start-up stays in
// force.
TTextPrepareFuncEh TextPrepareFuncEh = nullptr;

namespace {

String prepared(const String& S) { return TextPrepareFuncEh ? TextPrepareFuncEh(S) : S; }

}  // namespace

Integer CompareTextNormalizedEh(const String& S1, const String& S2) {
  return AnsiCompareText(prepared(S1), prepared(S2));
}

Integer FindSubstringNormalizedEh(const String& SubStr, const String& S, bool IgnoreCase, bool WholeWord,
                                  Integer Offset) {
  return FindSubstringEh(prepared(SubStr), prepared(S), IgnoreCase, WholeWord, Offset);
}

Integer TextPositionNormalizedEh(const String& SubStr, const String& S, Integer Offset) {
  // Offset and the result count characters of the prepared S; they fit the caller's own string
  // only while the preparing function keeps each character's place.
  return PosEx(prepared(SubStr), prepared(S), Offset);
}

namespace {

// The setter hands back the hooks it replaces. The first call therefore takes the current set out
// by putting an empty one in, and the second returns it with LocateText changed and the other
// hooks kept.
void setGridLocateText(TGridLocateTextProcEh Proc) {
  TGridServiceHooksEh Hooks = SetGridServiceHooksEh(TGridServiceHooksEh());
  Hooks.LocateText = Proc;
  SetGridServiceHooksEh(Hooks);
}

}  // namespace

// Also resets the three pointers, so a unit with its own function must assign it after this call.
void InitializeLocateTextEh() {
  setGridLocateText(&LocateTextInGrid);
  TextPositionFuncEh = &TextPositionNormalizedEh;
  TextFindFuncEh = &FindSubstringNormalizedEh;
  TextCompareFuncEh = &CompareTextNormalizedEh;
  // The base library gets these two functions by address; assigning TextCompareFuncEh or
  // TextFindFuncEh later does not reach it.
  SetCompareTextFuncEh(&CompareTextNormalizedEh);
  SetFindSubstringFuncEh(&FindSubstringNormalizedEh);
}

// Empties only the slots outside this unit; the pointers above keep their values and can still be
// called.
void FinalizeLocateTextEh() {
  setGridLocateText(nullptr);
  SetCompareTextFuncEh(nullptr);
  SetFindSubstringFuncEh(nullptr);
}

// ---------------------------------------------------------------------------
// LocateTextInGrid

namespace {

// One search's walk over the records and the listed columns.
struct TLocateWalkEh {
  // LocateTextInGrid fills the first six members by position, so their order is part of that call.
  TCustomDBGridEh* Grid;
  TDataSet* DataSet;
  bool AllFields;
  bool Forward;
  // ltoInsideSelectionEh over a bookmark or rectangle selection.
  TDBGridEhSelectionType Range = gstNon;
  std::vector<TColumnEh*> Columns;
  // An index into Columns, not the grid's column index; a match is turned back through
  // Column->Index().
  Integer ColPos = 0;
  // The place in the selection's bookmark list, used only when Range is gstRecordBookmarks.
  Integer RowPos = 0;
  // The first two stand in for Eof and Bof inside a selection, whose edges the dataset does not
  // know. Stepped notes a record step, so that keys and time are checked once per record and not
  // per cell.
  bool AtSelectionEnd = false, AtSelectionStart = false, Stepped = false;

  TBookmarkListEh* rows() const { return Grid->Selection()->Rows(); }
  Integer lastColumn() const { return Integer(Columns.size()) - 1; }
  bool isCurrent(const TBookmark& Mark) const { return DataSet->CompareBookmarks(DataSet->GetBookmark(), Mark) == 0; }
  void gotoRow(Integer Pos) {
    RowPos = Pos;
    DataSet->GotoBookmark(rows()->GetItem(Pos));
  }

  // Moves one record within the range. At the edge of a bookmark selection the record stays and an
  // end flag goes up: with three bookmarks and RowPos 2, a forward step sets AtSelectionEnd and
  // leaves RowPos at 2.
  void recordStep() {
    Stepped = true;
    if (Range == gstRecordBookmarks) {
      if (Forward && RowPos < rows()->Count() - 1)
        gotoRow(RowPos + 1);
      else if (!Forward && RowPos > 0)
        gotoRow(RowPos - 1);
      else
        (Forward ? AtSelectionEnd : AtSelectionStart) = true;
    } else if (Range == gstRectangle) {
      TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
      // The edge is tested before the move, so a step from the bottom record ends the pass instead
      // of leaving the rectangle.
      if (isCurrent(Forward ? Rect->BottomRow() : Rect->TopRow())) {
        (Forward ? AtSelectionEnd : AtSelectionStart) = true;
      } else if (Forward) {
        DataSet->Next();
        AtSelectionEnd = DataSet->Eof();
      } else {
        DataSet->Prior();
      }
    } else if (Forward) {
      DataSet->Next();
    } else {
      DataSet->Prior();
    }
  }
  // With all fields searched the columns form the inner loop. Going forward over three columns,
  // ColPos runs 0, 1, 2, and the next step changes the record and sets it to 0.
  void step() {
    if (!AllFields) {
      recordStep();
    } else if (Forward ? ColPos < lastColumn() : ColPos > 0) {
      ColPos += Forward ? 1 : -1;
    } else {
      recordStep();
      ColPos = Forward ? 0 : lastColumn();
    }
  }
  bool atEnd() const {
    if (Range != gstNon) return Forward ? AtSelectionEnd : AtSelectionStart;
    // Only the end in the walk's direction counts: First leaves Bof set and Last leaves Eof set,
    // and testing the wrong one would stop the walk where it starts.
    return Forward ? DataSet->Eof() : DataSet->Bof();
  }
  void gotoStart(bool FromFirst) {
    if (Range == gstRecordBookmarks)
      gotoRow(FromFirst ? 0 : rows()->Count() - 1);
    else if (Range == gstRectangle)
      DataSet->GotoBookmark(FromFirst ? Grid->Selection()->Rect()->TopRow() : Grid->Selection()->Rect()->BottomRow());
    else if (FromFirst)
      DataSet->First();
    else
      DataSet->Last();
  }
};

bool readable(TCustomDBGridEh* Grid, TColumnEh* Column) {
  return Grid->Center()->CanColumnValueReadAsText(Grid, Column);
}

// Picks the columns by a fixed preference: the named field, a column or rectangle selection, every
// visible column, then the current one. The named and the current column skip the readability
// test. An empty result ends the search before any record moves.
std::vector<TColumnEh*> searchedColumns(TCustomDBGridEh* Grid, const String& FieldName, TLocateTextOptionsEh Options) {
  std::vector<TColumnEh*> Result;
  TDBGridColumnsEh* All = Grid->Columns();
  const TDBGridEhSelectionType Kind = Grid->Selection()->SelectionType();
  const bool Inside = Options.Contains(ltoInsideSelectionEh);
  if (!FieldName.isEmpty()) {
    // A name that no column shows leaves nothing to read.
    const std::vector<TColumnEh*> Bound = Grid->GetFieldColumns(FieldName);
    // Several columns may show one field; only the first is searched.
    if (!Bound.empty()) Result.push_back(Bound.front());
  } else if (Inside && Kind == gstColumns) {
    TDBGridEhSelectionCols* Selected = Grid->Selection()->Columns();
    for (Integer I = 0; I < Selected->Count(); ++I)
      if (readable(Grid, Selected->Items(I))) Result.push_back(Selected->Items(I));
  } else if (Inside && Kind == gstRectangle) {
    TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
    for (Integer I = std::max(Rect->LeftCol(), 0); I <= Rect->RightCol() && I < All->Count(); ++I)
      if (All->Items(I)->Visible() && readable(Grid, All->Items(I))) Result.push_back(All->Items(I));
  } else if (Options.Contains(ltoAllFieldsEh)) {
    for (Integer I = 0; I < All->Count(); ++I)
      if (All->Items(I)->Visible() && readable(Grid, All->Items(I))) Result.push_back(All->Items(I));
  } else if (Grid->SelectedIndex() >= 0 && Grid->SelectedIndex() < All->Count()) {
    Result.push_back(All->Items(Grid->SelectedIndex()));
  }
  return Result;
}

bool hasVisibleColumn(TCustomDBGridEh* Grid) {
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
    if (Grid->Columns()->Items(I)->Visible()) return true;
  return false;
}

// Text as a whole word of Cell, bounded by the ends or by characters that
// are neither letters nor digits; case is always ignored.  Both texts are
// upper-cased.
bool containsWholeWord(const String& Cell, const String& Word) {
  if (Word.isEmpty()) return false;
  // Each hit is tried in turn, the next search starting one character further on. For CAT in
  // CATALOG CAT, the hit at 1 fails on the A behind it, while the hit at 9 has a space before it
  // and the cell's end after it.
  for (Integer At = TextPositionFuncEh(Word, Cell, 1); At > 0; At = TextPositionFuncEh(Word, Cell, At + 1)) {
    const qsizetype Start = At - 1, End = Start + Word.size();
    if ((Start == 0 || !Cell[Start - 1].isLetterOrNumber()) && (End >= Cell.size() || !Cell[End].isLetterOrNumber()))
      return true;
  }
  return false;
}

// Whether Cell begins with UpperText, which is upper-cased already.
// Upper-casing keeps every character's position, so only the cell's
// beginning is upper-cased: in-place search tests every row this way.
bool beginsWithUpperCased(const String& Cell, const String& UpperText) {
  qsizetype Length = UpperText.size();
  if (Cell.size() < Length) return false;
  if (Length > 0 && Length < Cell.size() && Cell[Length - 1].isHighSurrogate()) ++Length;  // a pair maps whole
  // The cut may be one character longer than UpperText when it takes in a whole surrogate pair,
  // hence startsWith and not equality.
  return AnsiUpperCase(Cell.left(Length)).startsWith(UpperText);
}

// Whether Cell matches Text (upper-cased already when CaseInsensitive).
bool textMatches(const String& Cell, const String& Text, TLocateTextOptionsEh Options, TLocateTextMatchingEh Matching) {
  // Both texts are upper-cased here because Text arrives in its own case when ltoCaseInsensitiveEh
  // is off.
  if (Options.Contains(ltoWholeWordsEh) && Matching == ltmAnyPartEh)
    return containsWholeWord(AnsiUpperCase(Cell), AnsiUpperCase(Text));
  const bool CaseInsensitive = Options.Contains(ltoCaseInsensitiveEh);
  switch (Matching) {
    case ltmWholeEh:
      return Cell.size() == Text.size() && (CaseInsensitive ? AnsiUpperCase(Cell) : Cell) == Text;
    case ltmFromBegingEh:
      return CaseInsensitive ? beginsWithUpperCased(Cell, Text) : Cell.startsWith(Text);
    default:
      return TextPositionFuncEh(Text, CaseInsensitive ? AnsiUpperCase(Cell) : Cell, 1) > 0;
  }
}

// A key that ends the walk is waiting: an Escape key-down for the grid
// (taken out), or any key-down for the focused window (left).
bool stopKeyWaiting(TCustomDBGridEh* Grid, TLocateTextOptionsEh Options) {
  using namespace gdi;
  MSG Msg;
  // The first look leaves the message queued, so a key other than Escape still reaches the grid.
  if (Options.Contains(ltoStopOnEscapeEh) && Grid->HandleAllocated() &&
      PeekMessage(Msg, Grid->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && Msg.wParam == VK_ESCAPE) {
    PeekMessage(Msg, Grid->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
    return true;
  }
  const HWND Focused = GetFocus();
  // Without the test for null, PeekMessage would look at the messages of every window of the
  // thread.
  return Options.Contains(ltoStopKeyMessageEh) && Focused &&
         PeekMessage(Msg, Focused, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
}

}  // namespace

bool LocateTextInGrid(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                      TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                      Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
  const UInt64 Start = GetTickCount64();
  TDataSet* DataSet = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  if (!DataSet || !DataSet->Active() || DataSet->IsEmpty() || !hasVisibleColumn(Grid)) return false;
  TLocateWalkEh Walk{Grid, DataSet, Options.Contains(ltoAllFieldsEh), Direction != ltdUpEh, gstNon,
                     searchedColumns(Grid, FieldName, Options)};
  if (Walk.Columns.empty()) return false;

  TDBGridSearchPanelEh* Panel = Grid->SearchPanel();
  const bool PanelActive = Panel && Panel->Active();
  // An active panel continues from the column of its last hit, otherwise the grid's selected
  // column serves; a negative index counts as column 0.
  const Integer CurrentIndex = std::max(PanelActive ? Panel->FoundColumnIndex() : Grid->SelectedIndex(), 0);
  if (CurrentIndex < Grid->Columns()->Count()) {
    const auto It = std::find(Walk.Columns.begin(), Walk.Columns.end(), Grid->Columns()->Items(CurrentIndex));
    if (It != Walk.Columns.end()) Walk.ColPos = Integer(It - Walk.Columns.begin());
  }
  const TDBGridEhSelectionType Kind = Grid->Selection()->SelectionType();
  // An empty bookmark list leaves Range at gstNon and the whole dataset is walked, so gotoRow is
  // not asked for a row that does not exist.
  if (Options.Contains(ltoInsideSelectionEh) &&
      ((Kind == gstRecordBookmarks && Walk.rows()->Count() > 0) || Kind == gstRectangle))
    Walk.Range = Kind;
  if (!PanelActive && Grid->Options().Contains(dgRowSelect) && FieldName.isEmpty()) Walk.ColPos = 0;
  // Upper-cased once here, as textMatches expects, and not again for each cell.
  const String Searched = Options.Contains(ltoCaseInsensitiveEh) ? AnsiUpperCase(Text) : Text;

  bool Found = false;
  // Keeps the grid from following each record of the walk; the scope exit enables the controls
  // again on every way out, exceptions included.
  DataSet->DisableControls();
  const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
  Grid->SaveBookmark();
  if (Walk.Range == gstRecordBookmarks) {
    Walk.RowPos = std::max(Walk.rows()->IndexOf(DataSet->GetBookmark()), 0);
    if (!Walk.rows()->CurrentRowSelected()) Walk.gotoRow(0);
  }
  if (Direction == ltdAllEh) {
    Walk.gotoStart(true);
    Walk.ColPos = 0;
  } else {
    // Stepping off the current cell first lets a repeated search move on from the previous match.
    Walk.step();
  }
  // One restart is allowed, and the second pass runs to the end, not just to the starting record.
  // From record 3 of 5 going forward, a search of one column without a match tests 4, 5, then 1 to
  // 5.
  for (bool Wrapped = false;;) {
    if (Walk.atEnd()) {
      if (Wrapped) break;
      Walk.gotoStart(Walk.Forward);
      Walk.ColPos = Walk.Forward ? 0 : Walk.lastColumn();
      Wrapped = true;
      // gotoStart does not clear these flags; left set, they could end the second pass after its
      // first cell.
      Walk.AtSelectionEnd = Walk.AtSelectionStart = false;
    }
    TColumnEh* Column = Walk.Columns[size_t(Walk.ColPos)];
    bool Match = false;
    if (CheckValueEvent) {
      CheckValueEvent(Grid, Column, Match);
    } else {
      Match = textMatches(ColumnSearchTextEh(Column, /*IsDisplayText=*/Options.Contains(ltoMatchFormatEh)), Searched,
                          Options, Matching);
    }
    if (Match) {
      Found = true;
      if (PanelActive)
        Panel->SetFoundColumnIndex(Column->Index());
      else
        Grid->SetSelectedIndex(Column->Index());
      break;
    }
    // The new record's first cell has been tested by now, so even a search interrupted at once has
    // looked at one more record.
    if (Walk.Stepped) {
      if (stopKeyWaiting(Grid, Options)) break;
      if (TimeOut != 0 && GetTickCount64() - Start > UInt64(TimeOut)) break;
      Walk.Stepped = false;
    }
    Walk.step();
  }
  // Interrupted walks come through here too, so a cancelled search also returns to the saved
  // record.
  if (!Found) {
    try {
      Grid->RestoreBookmark();
    } catch (const EDatabaseError&) {
      // The record may be gone; the walk's place stands then.
    }
  }
  return Found;
}
