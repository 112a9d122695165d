// The indicator column's width for record numbers and the small signs it
// draws: the title's drop-down sign and the small down arrow.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "platform/db/datasource.h"
#include "platform/db/dataset.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"

#include <cmath>
#include <vector>

namespace {

// The record-number area is never narrower than the glyph area.
constexpr Integer MinRecNoAreaWidth = 11;
// Text margins of the numbers; 2 more without the glyph area beside them.
constexpr Integer RecNoTextMargin = 2;
// The most digits a record count can add to the sample text.
constexpr Integer MaxRecNoExtraDigits = 101;
// The drop-down picture of the marker image list.
constexpr Integer DropDownImageIndex = 2;

}  // namespace

Integer TCustomDBGridEh::DefaultCalcIndicatorRowNumAreaWidth() {
  TDataSet* DataSet = DataLink()->DataSet();
  const Integer Count = DataLink()->Active() && DataSet && DataSet->Active() ? DataSet->RecordCount() : 0;
  String Sample = QStringLiteral("0");
  for (Integer N = Count / 10, Extra = 0; N > 0 && Extra < MaxRecNoExtraDigits; N /= 10, ++Extra)
    Sample += QLatin1Char('0');
  if (!HandleAllocated()) return MinRecNoAreaWidth;
  // the numbers are written in the grid font one point smaller
  TFont* Font = Canvas()->Font();
  Font->Assign(this->Font());
  Font->SetSize(Font->Size() - 1);
  Integer Result = Canvas()->TextWidth(Sample) + RecNoTextMargin;
  if (!FOptions.Contains(dgIndicator)) Result += RecNoTextMargin;
  return Result <= 10 ? MinRecNoAreaWidth : Result;
}

void TCustomDBGridEh::UpdateIndicatorWidth() {
  FSizeChanged = false;
  const bool Designing = ComponentState().Contains(csDesigning);
  const bool IndicatorStale = IsIndicatorVisible() && ColWidths(0) != CalcIndicatorColWidth();
  if (!Designing && (IsAutoFitColWidthsActive() || IndicatorStale)) {
    LayoutChanged();
    InvalidateEditor();
    return;
  }
  LayoutRows();
  UpdateScrollBars();
  UpdateFilterEdit(/*Reload=*/false);
}

bool TCustomDBGridEh::CheckIndicatorColWidthChanged() {
  const Integer Width = CalcIndicatorColWidth();
  if (Width == FRecNoTextWidth) return false;
  FRecNoTextWidth = Width;
  FSizeChanged = true;
  return true;
}

void TCustomDBGridEh::DrawIndicatorTitleDropDownSign(Integer, Integer, const TRect& ARect, bool Pressed) {
  if (!IsStyleServicesEnabledEh()) {
    TCustomImageList* Images = SortMarkerImagesEh();
    if (!Images) return;
    Images->Draw(Canvas(), (ARect.Left + ARect.Right - Images->Width()) / 2,
                 (ARect.Top + ARect.Bottom - Images->Height()) / 2, DropDownImageIndex, /*Enabled=*/true);
    return;
  }
  if (ARect.Height() <= 6) return;
  // a downward triangle whose size follows the square root of the scale
  const Integer Rows = Integer(Round(4 * std::sqrt(ScaleFactor())));
  std::vector<TPoint> Segments;
  for (Integer I = 0; I < Rows; ++I) {
    Segments.push_back({I, I});
    Segments.push_back({2 * Rows - I - 1, I});
  }
  TColor From = MixColorsPercentEh(clWhite, clBlack, 7), To = clWhite;
  if (!Pressed) {
    From = MixColorsPercentEh(cl3DDkShadow, clBlack, 30);
    To = cl3DDkShadow;
    if (IsCustomStyleActiveEh()) customStyleSignColors(From, To);
  }
  const TPoint Origin{(ARect.Left + ARect.Right - 7) / 2 + 1, (ARect.Top + ARect.Bottom - 7) / 2};
  DrawGradientSegmentsEh(Canvas(), Origin, Segments, Integer(Segments.size()) - 1, From, To);
}

void TCustomDBGridEh::DrawSmallDownSign(const TRect& ARect, bool Highlighted) {
  static constexpr TPoint Arrow[] = {{0, 0}, {5, 0}, {1, 1}, {4, 1}, {2, 2}, {3, 2},
                                     {2, 3}, {3, 3}, {2, 4}, {3, 4}, {3, 5}, {3, 5}};
  const TColor Dark = GridLineParams()->GetDarkColor();
  const TColor From = Highlighted ? MixColorsPercentEh(clWhite, Dark, 7) : MixColorsPercentEh(Dark, clBlack, 30);
  const TColor To = Highlighted ? clWhite : Dark;
  const TPoint Origin{(ARect.Left + ARect.Right - 6) / 2 + 1, (ARect.Top + ARect.Bottom - 6) / 2};
  DrawGradientSegmentsEh(Canvas(), Origin, Arrow, Integer(std::size(Arrow)) - 1, From, To);
}
