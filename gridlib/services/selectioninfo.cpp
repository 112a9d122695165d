/*
 * Turns the grid's current selection into totals, formats them as one line of text and lets the
 * user click a value in it. A selection is first reduced to a row range and a column list; the
 * rows are then read in place one at a time and their cells fed to an aggregator, which writes its
 * totals out in Finish. Formatting measures where each shown value lies in pixels, and the mouse
 * handler later tests clicks against those same ranges, so text, ranges and font must stay in
 * step.
 */
#include "gridlib/services/selectioninfo.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/base/bookmarklist.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/services/gridexport.h"
#include "gridlib/services/navigatorpanel.h"
#include "platform/db/fields.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/menus.h"

#include <optional>

namespace {

// Adds the values of the selected cells into the five totals.  The totals
// stay decimals until Finish: a variant per step costs twice the reading.
class TAggregatorEh {
public:
  // Filling the result here means that a caller which returns before Finish still hands back a
  // count of 0 and Null for the rest.
  explicit TAggregatorEh(TGridAggrInfoArrEh& Result) : FResult(Result) {
    FResult.fill(Null());
    FResult[gaiCountEh] = Integer(0);
  }

  void Add(const Variant& V) {
    if (VarIsNull(V) || VarIsEmpty(V)) return;
    if (VarIsStr(V) && VarToStr(V).isEmpty()) return;
    // Counted before the number test, so text adds to the count but not to the sum or average: 10,
    // "abc" and 20 give count 3, sum 30 and average 15.
    ++FCount;
    if (!isNumber(V)) return;
    const TBcd N = VarToBcd(V);
    ++FNumericCount;
    if (!FSumOverflow) addToSum(N);
    if (!FMin || BcdCompare(*FMin, N) > 0) FMin = N;
    if (!FMax || BcdCompare(*FMax, N) < 0) FMax = N;
  }

  void Finish() {
    FResult[gaiCountEh] = FCount;
    if (FMin) FResult[gaiMinEh] = VarFMTBcdCreate(*FMin);
    if (FMax) FResult[gaiMaxEh] = VarFMTBcdCreate(*FMax);
    // After an overflow both sum and average stay Null, while count, minimum and maximum are still
    // reported. A set FSum also implies FNumericCount is at least 1, so the division below cannot
    // be by zero.
    if (!FSum || FSumOverflow) return;
    FResult[gaiSumEh] = VarFMTBcdCreate(*FSum);
    FResult[gaiAverageEh] = VarFMTBcdCreate(*FSum / IntegerToBcd(FNumericCount));
  }

private:
  // Dates and Booleans are counted but not summed.
  static bool isNumber(const Variant& V) { return VarIsNumeric(V) && VarType(V) != varBoolean; }

  // A sum beyond the decimal range is dropped, never shown wrong.
  void addToSum(const TBcd& N) {
    try {
      // When the addition throws, the assignment does not happen; the flag then stops Add from
      // trying further sums.
      FSum = FSum ? *FSum + N : N;
    } catch (const EBcdOverflowException&) {
      FSumOverflow = true;
    }
  }

  TGridAggrInfoArrEh& FResult;
  Integer FCount = 0;
  Integer FNumericCount = 0;
  std::optional<TBcd> FSum;
  std::optional<TBcd> FMin;
  std::optional<TBcd> FMax;
  bool FSumOverflow = false;
};

Variant columnValue(TColumnEh* Column) {
  TField* Field = Column->Field();
  return Field ? Field->Value() : Null();
}

struct TAggrRange {
  Integer FirstRow = -1;
  Integer LastRow = -1;
  TColumnsEhList Columns;
  // rows are counted in the bookmark list, not in the table
  bool ByBookmarks = false;
  // hidden columns after the first are skipped
  bool SkipHidden = false;
};

// Gives an inclusive row range. With gstNon FirstRow stays -1, which the caller takes as nothing
// to read; an empty table gives 0 to -1, so the loop does not run and the count is 0.
TAggrRange selectionRange(TCustomDBGridEh* Grid, IMemTableEh* Table) {
  TDBGridEhSelection* Sel = Grid->Selection();
  TAggrRange R;
  switch (Sel->SelectionType()) {
    case gstRectangle: {
      R.FirstRow = Table->InstantReadIndexOfBookmark(Sel->Rect()->TopRow());
      R.LastRow = Table->InstantReadIndexOfBookmark(Sel->Rect()->BottomRow());
      // The columns are clamped to those the grid has: a rectangle from -1 to 9 in a grid of 4
      // columns yields columns 0 to 3.
      const Integer Last = std::min(Sel->Rect()->RightCol(), Grid->Columns()->Count() - 1);
      for (Integer I = std::max(Sel->Rect()->LeftCol(), 0); I <= Last; ++I) R.Columns.push_back(Grid->Columns()->Items(I));
      R.SkipHidden = true;
      break;
    }
    case gstColumns:
      R.FirstRow = 0;
      R.LastRow = Table->InstantReadRowCount() - 1;
      R.Columns = Sel->Columns()->List();
      break;
    case gstAll:
      R.FirstRow = 0;
      R.LastRow = Table->InstantReadRowCount() - 1;
      R.Columns = VisibleColumnsOfGridEh(Grid);
      break;
    case gstRecordBookmarks:
      R.FirstRow = 0;
      R.LastRow = Sel->Rows()->Count() - 1;
      R.Columns = VisibleColumnsOfGridEh(Grid);
      R.ByBookmarks = true;
      break;
    case gstNon: break;
  }
  return R;
}

void addRow(TAggregatorEh& Aggr, const TAggrRange& R) {
  for (size_t I = 0; I < R.Columns.size(); ++I) {
    if (R.SkipHidden && I > 0 && !R.Columns[I]->Visible()) continue;
    Aggr.Add(columnValue(R.Columns[I]));
  }
}

}  // namespace

void GetGridAggrInfo(TCustomDBGridEh* Grid, TGridAggrInfoArrEh& ResultArr) {
  TAggregatorEh Aggr(ResultArr);
  IMemTableEh* Table = Grid->IntMemTable();
  if (!Table || !Grid->DataLink()->Active()) return;
  const TAggrRange R = selectionRange(Grid, Table);
  if (R.FirstRow < 0) return;
  const Integer RowCount = Table->InstantReadRowCount();
  for (Integer Row = R.FirstRow; Row <= R.LastRow; ++Row) {
    Integer TableRow = Row;
    if (R.ByBookmarks) {
      // a selected record the table no longer shows is skipped
      TableRow = Table->InstantReadIndexOfBookmark(Grid->Selection()->Rows()->GetItem(Row));
      // Skipped before InstantReadEnter, so no unmatched InstantReadLeave follows.
      if (TableRow < 0) continue;
    } else if (Row >= RowCount) {
      break;
    }
    Table->InstantReadEnter(TableRow);
    // Leaves the row at the end of each pass, also when reading a value throws.
    const TScopeExit Leave([Table] { Table->InstantReadLeave(); });
    addRow(Aggr, R);
  }
  Aggr.Finish();
}

String FormatSelectionInfoText(const TGridAggrInfoArrEh& ResultArr,
                               const std::function<Integer(const String&)>& TextWidth,
                               std::vector<TSelectionInfoPanelDataItemEh>& Items) {
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  const std::array<String, 5> Captions{T->GridSelectionInfo_Sum, T->GridSelectionInfo_Cnt,
                                       T->GridSelectionInfo_Evg, T->GridSelectionInfo_Min,
                                       T->GridSelectionInfo_Max};
  Items.clear();
  String Text;
  for (size_t I = 0; I < ResultArr.size(); ++I) {
    if (VarIsNull(ResultArr[I])) continue;
    if (!Text.isEmpty()) Text += QStringLiteral("   ");
    Text += u' ' + Captions[I] + QStringLiteral(": ");
    TSelectionInfoPanelDataItemEh Item;
    Item.Text = VarToStr(ResultArr[I]);
    // The whole text so far is measured, caption included, so Start is where the value itself
    // begins and a click on a caption falls outside the range.
    Item.Start = TextWidth(Text);
    Text += Item.Text;
    Item.Finish = TextWidth(Text);
    Items.push_back(Item);
  }
  if (!Text.isEmpty()) Text += u' ';
  return Text;
}

// ---------------------------------------------------------------------------
// the navigator panel's totals box

namespace {

// A row selection without rows selects nothing, so it shows no count of 0.
bool aggregatable(TCustomDBGridEh* Grid) {
  if (!Grid || !Grid->IntMemTable()) return false;
  TDBGridEhSelection* Sel = Grid->Selection();
  if (Sel->SelectionType() == gstRecordBookmarks) return Sel->Rows()->Count() > 0;
  return Sel->SelectionType() != gstNon;
}

// Measures in the grid's font.
class TGridFontMeasure {
public:
  explicit TGridFontMeasure(TCustomDBGridEh* Grid) { FBitmap.Canvas()->Font()->Assign(Grid->Font()); }
  Integer operator()(const String& Text) { return FBitmap.Canvas()->TextWidth(Text); }

private:
  TBitmap FBitmap;
};

}  // namespace

String TDBGridEhNavigatorPanel::GetSelectionInfoPanelText() {
  // Cleared before the early return, so that no click ranges of an earlier selection survive when
  // there is nothing to show.
  FSelectionInfoPanelDataEh.clear();
  TCustomDBGridEh* G = Grid();
  if (!aggregatable(G)) return {};
  TGridAggrInfoArrEh Result;
  GetGridAggrInfo(G, Result);
  TGridFontMeasure Measure(G);
  // std::ref makes the std::function call this Measure instead of copying it together with its
  // bitmap.
  return FormatSelectionInfoText(Result, std::ref(Measure), FSelectionInfoPanelDataEh);
}

// The click areas start at the text, which the box draws centred.
void TDBGridEhNavigatorPanel::SelectionInfoPanelMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  TCustomDBGridEh* G = Grid();
  if (!G || !DBGridEhRes()) return;
  TGridFontMeasure Measure(G);
  // Converts from box to text coordinates: a box 200 wide with text 120 wide gives 40, so a value
  // ranging from 30 to 50 is hit by X from 70 to 90, both ends included.
  const Integer TextLeft = (FSelectionInfoPanel->Width() - Measure(FSelectionInfoPanelText)) / 2;
  for (const TSelectionInfoPanelDataItemEh& Item : FSelectionInfoPanelDataEh) {
    if (X - TextLeft < Item.Start || X - TextLeft > Item.Finish) continue;
    // The hint carries the clicked value's text and has to be set before the menu opens.
    DBGridEhRes()->Copy1->SetHint(Item.Text);
    const TPoint P = FSelectionInfoPanel->ClientToScreen(TPoint{X, Y});
    DBGridEhRes()->PopupMenu1->Popup(P.X, P.Y);
    return;
  }
}
