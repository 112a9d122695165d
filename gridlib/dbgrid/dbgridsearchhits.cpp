// The search panel's text inside the cells: whether a cell holds it, the
// records filtered down to those that do, and the hits marked where the
// cell painter wrote the text, with the extra highlight texts of the grid
// services beside them.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/columnsearchtext.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "platform/db/dataset.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/graphics/textengine.h"

#include <algorithm>

namespace {

// Both texts already upper-cased when the case is ignored; the library's
// replaceable search folds characters further when it is installed.
Integer findSearchText(const String& SearchText, const String& Text, bool IgnoreCase, bool WholeWords) {
  const TFindSubstringFuncEh Replaceable = FindSubstringFuncEh();
  if (IgnoreCase && Replaceable) return Replaceable(SearchText, Text, true, WholeWords, 1);
  // Case is passed as false even when it is ignored, since both texts are already folded. The
  // caller reads the result as a position counted from one, with nothing above zero meaning no
  // match.
  return FindSubstringEh(SearchText, Text, false, WholeWords, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// mode and filter

void TCustomDBGridEh::SetSearchPanelMode(bool Value) {
  if (Value == FSearchPanelMode) return;
  FSearchPanelMode = Value;
  // The mode is stored even when there is no panel yet; only the steps that need the panel are
  // skipped.
  if (!FSearchPanel) return;
  FSearchPanel->SetSearchEditorActive(Value);
  // Entering the mode moves the found column to the selected one, so the search continues from
  // where the user is.
  if (Value && FSearchPanel->FoundColumnIndex() != SelectedIndex()) FSearchPanel->SetFoundColumnIndex(SelectedIndex());
  Invalidate();
}

// A missing panel counts as not searching, so callers need no null test of their own.
bool TCustomDBGridEh::IsSearchingState() { return FSearchPanel && FSearchPanel->Active(); }

void TCustomDBGridEh::SetSearchFilter(const String& Value) {
  FSearchFilter = Value;
  // When the filter event is already in use, setting the flag again would change nothing, so the
  // new text is applied by an explicit refresh.
  if (FSearchPanel->DataSetFilterEventNeeded())
    RefreshDataSetFilterEvent();
  else
    FSearchPanel->SetDataSetFilterEventNeeded(true);
}

// Only the filter event is switched off; FSearchFilter keeps its last text.
void TCustomDBGridEh::ClearSearchFilter() { FSearchPanel->SetDataSetFilterEventNeeded(false); }

// ---------------------------------------------------------------------------
// matching

void TCustomDBGridEh::CheckCellHitSearchPanelData(TColumnEh* Column, bool& Accept, const String& SearchText) {
  // A handler replaces the default match altogether. It is not given SearchText, and Accept keeps
  // the caller's value unless the handler sets it.
  if (FSearchPanel->OnCheckCellHitSearch)
    FSearchPanel->OnCheckCellHitSearch(this, Column, Accept);
  else
    DefaultCheckCellHitSearchPanelData(Column, Accept, SearchText);
}

void TCustomDBGridEh::DefaultCheckCellHitSearchPanelData(TColumnEh* Column, bool& Accept, const String& SearchText) {
  // An empty search accepts the cell without fetching the column's text, which for a lookup column
  // would cost a lookup.
  if (SearchText.isEmpty())
    Accept = true;
  else
    CheckCellHitSearchPanelText(GetColumnSearchText(Column), Accept, SearchText);
}

void TCustomDBGridEh::CheckCellHitSearchPanelText(const String& Text, bool& Accept, const String& SearchText) {
  // Refusal is the default, so every early return below that does not set Accept leaves the cell
  // unmatched.
  Accept = false;
  if (Text.isEmpty() && !SearchText.isEmpty()) return;
  const bool IgnoreCase = !FSearchPanel->CaseSensitive();
  // Both texts are folded in the same way before the comparison, which findSearchText relies on.
  const String In = IgnoreCase ? UpperCaseTextEh(Text) : Text;
  const String Sought = IgnoreCase ? UpperCaseTextEh(SearchText) : SearchText;
  if (In.isEmpty() && Sought.isEmpty()) {
    Accept = true;
    return;
  }
  const Integer Hit = findSearchText(Sought, In, IgnoreCase, FSearchPanel->WholeWords());
  // Searching "green" in "Blue Green" without regard to case finds the hit at position 6: accepted
  // as a plain match, refused when cells must begin with the text.
  Accept = FSearchPanel->CellBeginsWithMode() ? Hit == 1 : Hit > 0;
}

String TCustomDBGridEh::GetColumnSearchText(TColumnEh* Column) {
  TDBLookupDataEh* Lookup = Column->LookupParams();
  // A column without an active lookup gives its own text. Otherwise the text is found through the
  // lookup dataset, so the search sees the displayed value and not the key.
  if (!Lookup->LookupActive()) return ColumnSearchTextEh(Column, true);
  TDataSet* LookupSet = Lookup->LookupDataSet();
  TDataSet* DataSet = DataLink()->DataSet();
  // Without an open lookup dataset the text is empty, and CheckCellHitSearchPanelText then refuses
  // the cell for a search text that is not empty.
  if (!LookupSet || !LookupSet->Active() || !DataSet) return String();
  // The key values come from the current record, so the dataset must stand on the row being
  // tested.
  const Variant Keys = DataSet->FieldValues(Lookup->KeyFieldNames());
  return VarToStr(LookupSet->Lookup(Lookup->LookupKeyFieldNames(), Keys, Lookup->LookupDisplayFieldName()));
}

// ---------------------------------------------------------------------------
// painting

void TCustomDBGridEh::DrawSearchMatches(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect,
                                        TColCellParamsEh& Params) {
  // The cell counts as current when it is painted as focused or when it lies in the current row
  // and selected column, so its hits keep their own colour even while the grid lacks the focus.
  const bool CurrentCell = Params.State.Contains(gdFocused) || (Params.Row == Row() && Column == SelectedBar());
  const TColor Color = CurrentCell ? FSearchPanel->GetCurrentCellHitHighlightColor()
                                   : FSearchPanel->GetHitHighlightColor();
  // Wrapping also depends on the height of this cell, so the hits are measured with the line
  // breaks that apply to this rectangle.
  const bool WordWrap = Column->WordWrap() && Column->CurLineWordWrap(ARect.Height());
  WriteCellTextWithSearchHits(Column, ACanvas, ARect, Params.XFrameOffs, Params.YFrameOffs, Params.Text,
                              Params.Alignment, Column->Layout(), WordWrap, Column->EndEllipsis(),
                              FSearchPanel->SearchingText(), !FSearchPanel->CaseSensitive(),
                              FSearchPanel->WholeWords(), FSearchPanel->CellBeginsWithMode(), Color);
}

void TCustomDBGridEh::WriteCellTextWithSearchHits(TColumnEh* Column, TCanvas* ACanvas, const TRect& ARect,
                                                  Integer DX, Integer DY, const String& Text, TAlignment Alignment,
                                                  TTextLayout Layout, bool WordWrap, bool EndEllipsis,
                                                  const String& SearchText, bool IgnoreCase, bool WholeWords,
                                                  bool BeginsWith, TColor HighlightColor) {
  std::vector<String> Strings;
  // Texts supplied by the handler take the place of the panel's own text, and the scope test below
  // is then not applied.
  if (FSearchPanel->OnGetHighlightStrings) FSearchPanel->OnGetHighlightStrings(this, Column, Strings);
  if (Strings.empty()) {
    // The index is checked against both ends before use, as no column may be chosen. Outside the
    // whole-grid scope only the searched column is marked.
    const Integer Searching = FSearchPanel->SearchingColumnIndex();
    const bool InScope = FSearchPanel->SearchScope() == gssEntireGridEh ||
                         (Searching >= 0 && Searching < Columns()->Count() && Columns()->Items(Searching) == Column);
    if (InScope && !SearchText.isEmpty()) Strings.push_back(SearchText);
  }
  Integer Hidden = 0;
  for (const String& Sought : Strings) {
    Integer Count = 0;
    DrawTextHighlightMatchesEh(ACanvas, ARect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, 0, 0,
                               UseRightToLeftAlignment(), Sought, IgnoreCase, WholeWords, BeginsWith,
                               HighlightColor, clNone, !WordWrap, Count);
    // The counts of all sought texts are added into one number: 2 for the first text and 3 for the
    // second show as 5.
    Hidden += Count;
  }
  // The count is drawn in half the cell's font size and at least 1, so size 9 gives 4 and size 1
  // does not fall to 0. Wrapped text gets no count.
  if (Hidden > 0 && !WordWrap)
    DrawSearchHitCount(IntToStr(Hidden), ARect, Font(), std::max(1, Font()->Size() / 2), HighlightColor);
}

void TCustomDBGridEh::DrawSearchHitCount(const String& Text, const TRect& ARect, TFont* AFont, Integer Size,
                                         TColor Color) {
  TCanvas* C = Canvas();
  C->Font()->Assign(AFont);
  C->Font()->SetSize(Size);
  C->Brush()->SetColor(StyleServices()->GetSystemColor(Color));
  const TSize Extent = C->TextExtent(Text);
  // The box sits in the top right corner with a margin of 2 on each side. A text 12 wide and 10
  // high in a cell with right edge 200 and top 50 gets the box from 184 to 200 and 50 to 64, and
  // the inset below leaves exactly 12 by 10.
  const TRect Box(ARect.Right - Extent.cx - 4, ARect.Top, ARect.Right, ARect.Top + Extent.cy + 4);
  C->FillRect(Box);
  TRect TextRect = Box;
  InflateRect(TextRect, -2, -2);
  gdi::DrawTextW(C->Handle(), Text.constData(), Text.length(), &TextRect,
                 gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
}

// ---------------------------------------------------------------------------
// extra highlight texts

void TCustomDBGridEh::AddHighlightTextParams(TGridHighlightTextParamsEh* Item) {
  // An item is listed once however often it is added, so one removal is enough. Items are drawn in
  // the order they were added.
  if (std::find(FHighlightTextParamsList.begin(), FHighlightTextParamsList.end(), Item) !=
      FHighlightTextParamsList.end())
    return;
  FHighlightTextParamsList.push_back(Item);
  Invalidate();
}

void TCustomDBGridEh::RemoveHighlightTextParams(TGridHighlightTextParamsEh* Item) {
  const auto Found = std::find(FHighlightTextParamsList.begin(), FHighlightTextParamsList.end(), Item);
  if (Found == FHighlightTextParamsList.end()) return;
  // Only the pointer leaves the list; the item is not freed here and must stay alive for as long
  // as it is listed.
  FHighlightTextParamsList.erase(Found);
  Invalidate();
}

void TCustomDBGridEh::DrawHighlightTextMatches(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect,
                                               TColCellParamsEh& Params) {
  // Most work is avoided here when no texts are registered, since this is called while cells are
  // painted.
  if (FHighlightTextParamsList.empty()) return;
  const bool WordWrap = Column->WordWrap() && Column->CurLineWordWrap(ARect.Height());
  DrawHighlightTextParamsMatches(ACanvas, Column, ARect, Params.XFrameOffs, Params.YFrameOffs, Params.Text,
                                 Params.Alignment, Column->Layout(), WordWrap, Column->EndEllipsis());
}

void TCustomDBGridEh::DrawHighlightTextParamsMatches(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect,
                                                     Integer DX, Integer DY, const String& Text,
                                                     TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                                     bool EndEllipsis) {
  for (TGridHighlightTextParamsEh* Item : FHighlightTextParamsList) {
    const std::vector<TColumnEh*>& Marked = Item->ColumnsList();
    // An item marks only the columns it names, so one with an empty column list marks nothing.
    if (Item->Text.isEmpty() || std::find(Marked.begin(), Marked.end(), Column) == Marked.end()) continue;
    // The call needs somewhere to put its count, but extra highlight texts show none, so the value
    // is dropped.
    Integer Hidden = 0;
    // The text and colour belong to the item, while case, whole words and the match at the
    // beginning follow the search panel's settings.
    DrawTextHighlightMatchesEh(ACanvas, ARect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, 0, 0,
                               UseRightToLeftAlignment(), Item->Text, !FSearchPanel->CaseSensitive(),
                               FSearchPanel->WholeWords(), FSearchPanel->CellBeginsWithMode(), Item->Color, clNone,
                               !WordWrap, Hidden);
  }
}
