// The data grid's column widths fitted to their contents: the title, the
// data of the records and the footers.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/textengine.h"

#include <algorithm>
#include <climits>

namespace {

// The text is measured in whatever font the canvas holds, so the caller assigns the font first.
Integer unwrappedTextWidth(TCanvas* Canvas, const String& Text) {
  TSize Size{};
  MeasureWrappedTextEh(Canvas, INT_MAX, Text, false, Size);
  return Size.cx;
}

Integer alignmentMargin(TAlignment Alignment) { return Alignment == taLeftJustify ? 5 : 6; }

}  // namespace

// Works out the width that shows the title in full, or 0 when the grid has no titles. A sort mark
// of 3 pixels or more replaces the basic pad of 5 instead of adding to it: a mark 12 wide gives a
// pad of 15.
Integer TCustomDBGridEh::optimizedTitleWidth(TColumnEh* Column) {
  if (!FOptions.Contains(dgTitles)) return 0;
  TColumnTitleEh* Title = Column->Title();
  Integer Pad = 5;
  if (const Integer Marking = Title->GetSortMarkingWidth(); Marking >= 3) Pad = Marking + 3;
  if (FSTFilter->Visible() && Column->STFilter()->Visible() && FSTFilter->Location() == stflInTitleFilterEh)
    Pad += TitleFilterButtonWidth();
  const bool HasImage = TitleImages() && Title->ImageIndex() != -1;
  // Beside an image the pad counts twice, once here and once at the end. With a pad of 5, an image
  // 16 wide and text 40 wide the result is 21 + 40 + 5 = 66; an image shown without text gives 21.
  Integer Width = HasImage ? Pad + TitleImages()->Width() : 0;
  if (HasImage && !Title->ShowImageAndText()) return Width;
  TRect R = CellRect(DataColToGridCol(Column->Index()), 0, false);
  R.Right -= Pad;
  String Text = Title->Caption();
  if (IsUseMultiTitle()) {
    // With multi-titles the column owns just the lowest node of its title tree, so both the text
    // and the height to fit come from that leaf, not from the whole title cell.
    if (TDBGridMultiTitleNodeEh* Leaf = leafNode(Column->Index())) {
      Text = Leaf->Text();
      R.Top = R.Bottom - Leaf->Height() + 1;
    }
  }
  const bool Vertical = Title->Orientation() == tohVertical;
  const bool Wrap = !Vertical && (IsUseMultiTitle() || FTitleParams->RowHeight() != 0 || FTitleParams->RowLines() != 0);
  // Vertical text runs along the cell's height, so the rectangle is turned on its side for
  // measuring. The measured text height then becomes the column width in the return statement.
  if (Vertical) R = TRect(R.Left, R.Top, R.Left + R.Height(), R.Top + R.Width());
  Canvas()->Font()->Assign(Title->Font());
  Integer TextWidth = 0, TextHeight = 0;
  CellTextOverflowsEh(UseRightToLeftReading() ? gdi::DT_RTLREADING : 0, Canvas(), 0, Interlinear(), Text, R, Wrap, !Wrap,
                      TextWidth, TextHeight, Title->Alignment(), false);
  return Width + (Vertical ? TextHeight : TextWidth) + Pad;
}

// Measures the record the dataset stands on at the moment of the call; OptimizeColsWidth moves the
// dataset and applies the column's cap to the result.
Integer TCustomDBGridEh::optimizedDataWidth(TColumnEh* Column) {
  TCanvas* C = Canvas();
  Integer Width = alignmentMargin(Column->Alignment());
  if (Column->AlwaysShowEditButton()) Width += Column->EditButtonsWidth();
  if (Column->Index() == firstVisibleColumn()) Width += GetCellTreeElmentsAreaWidth();
  TCustomImageList* Images = Column->ImageList();
  if (Column->ShowImageAndText() && Images) Width += Images->Width() + 4;
  // Image and check box columns have a fixed width, so they return before the cell parameters are
  // filled and the handlers are called.
  switch (Column->GetBarType()) {
    case ctKeyImageList: return Width + (Images ? Images->Width() : 0);
    case ctCheckboxes: return Width + CheckBoxSizeEh().cx;
    default: break;
  }
  C->Font()->Assign(Column->Font());
  TAxisColCellParamsEh* P = ColCellParams();
  Column->FillColCellParams(P);
  P->Background = C->Brush()->Color();
  P->Font = C->Font();
  P->State = TGridDrawState();
  P->Alignment = Column->Alignment();
  P->Col = Column->Index() + FIndicatorOffset;
  P->Row = 0;
  // P->Font is the canvas's own font, so a font that a handler changes here is already in force
  // when the text is measured below.
  GetCellParams(Column, P->Font, P->Background, P->State);
  Column->GetColCellParams(false, P);
  return Width + unwrappedTextWidth(C, P->Text);
}

// Gives the widest footer of the column over the footer rows, or 0 when there are none.
Integer TCustomDBGridEh::optimizedFooterWidth(TColumnEh* Column) {
  TCanvas* C = Canvas();
  TAxisColCellParamsEh* P = ColCellParams();
  Integer Result = 0;
  for (Integer Row = 0; Row < FFooterRowCount; ++Row) {
    TColumnFooterEh* Footer = Column->ColumnUsedFooter(Row);
    C->Font()->Assign(Footer->Font());
    C->Brush()->SetColor(Footer->Color());
    P->Background = Footer->Color();
    P->Alignment = Footer->Alignment();
    String Text = GetFooterValue(Footer, Column);
    // This call may change the font, the alignment and the text, so the measuring comes after it
    // and the margin is taken from P->Alignment, not from the footer's own setting.
    GetFooterParams(Column->Index(), Row, Column, C->Font(), P->Background, P->Alignment, TGridDrawState(), Text);
    TSize Size{};
    const bool Wrap = Footer->WordWrap() && AllowWordWrap();
    MeasureWrappedTextEh(C, Wrap ? 0 : INT_MAX, Text, Wrap, Size);
    Result = std::max(Result, alignmentMargin(P->Alignment) + Size.cx);
  }
  return Result;
}

// Measures the titles, then the records from the first one on, and sets the widths at the very
// end. A negative CheckRowCount means no limit on rows, and a MaxWaitingTime of 0 or less means no
// limit on time. Widths[I] belongs to ColumnsList[I] throughout.
void TCustomDBGridEh::OptimizeColsWidth(const TColumnsEhList& ColumnsList, Integer CheckRowCount,
                                        Integer MaxWaitingTime) {
  // a cap of 0 or less is no cap
  auto capped = [](TColumnEh* Column, Integer W) {
    return Column->MaxWidth() > 0 ? std::min(W, Column->MaxWidth()) : W;
  };
  std::vector<Integer> Widths;
  for (TColumnEh* Column : ColumnsList) Widths.push_back(capped(Column, optimizedTitleWidth(Column)));
  // With no active dataset the method ends here, and the columns keep the widths they had.
  if (!DataLink()->Active()) return;
  TDataSet* DataSet = DataLink()->DataSet();
  DataSet->DisableControls();
  const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
  {
    // The inner block ends before the widths are set, so the dataset is back on its old record
    // while the footers are measured, and controls are enabled again last.
    const TBookmark Saved = DataSet->Bookmark();
    const TScopeExit Restore([DataSet, &Saved] {
      if (DataSet->BookmarkValid(Saved)) DataSet->GotoBookmark(Saved);
    });
    DataSet->First();
    const Integer Count = DataSet->RecordCount();
    const Cardinal Start = MaxWaitingTime > 0 ? GetTickCountEh() : 0;
    while (!DataSet->Eof()) {
      const Integer RecNo = DataSet->RecNo();
      bool AllCapped = true;
      for (size_t I = 0; I < ColumnsList.size(); ++I) {
        TColumnEh* Column = ColumnsList[I];
        if (Column->MaxWidth() > 0 && Widths[I] >= Column->MaxWidth()) continue;
        Widths[I] = capped(Column, std::max(Widths[I], optimizedDataWidth(Column)));
        if (Column->MaxWidth() <= 0 || Widths[I] < Column->MaxWidth()) AllCapped = false;
      }
      // The limits are tested after the record has been measured, so a CheckRowCount of 0 still
      // takes in the first record. One column without a cap keeps AllCapped false, and an empty
      // column list leaves it true and ends the loop at once.
      if (AllCapped || (CheckRowCount >= 0 && RecNo >= CheckRowCount) || (DataSet->IsSequenced() && RecNo >= Count) ||
          (MaxWaitingTime > 0 && Integer(GetTickCountEh() - Start) > MaxWaitingTime))
        break;
      DataSet->Next();
    }
  }
  if (!FAutoFitColWidths) BeginLayout();
  const TScopeExit End([this] {
    if (!FAutoFitColWidths) EndLayout();
  });
  // the footers are not capped: the column's own setter limits them
  for (size_t I = 0; I < ColumnsList.size(); ++I)
    ColumnsList[I]->SetWidth(std::max(Widths[I], optimizedFooterWidth(ColumnsList[I])));
}
