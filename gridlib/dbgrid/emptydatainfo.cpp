/*
 * Shows a short notice in the middle of a grid's data area while its dataset is open but has no
 * records. Showing decides whether the notice applies, ShownText picks its wording, GetDrawRect
 * measures and centres it, and PaintEmptyDataInfo draws it there. The font follows the grid's
 * until a change handler notices a change, so code that refreshes the font has to silence that
 * handler first.
 */
#include "gridlib/dbgrid/emptydatainfo.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/graphics/styles.h"

TGridEmptyDataInfoEh::TGridEmptyDataInfoEh(TCustomDBGridEh* AGrid) : FFont(new TFont), FGrid(AGrid) {
  FFont->Assign(AGrid->Font());
  FFont->SetColor(TColor(0x808080));
  // The handler is attached last: setting up the font with it in place would clear FParentFont.
  FFont->OnChange = TNotifyEvent(this, &TGridEmptyDataInfoEh::fontChanged);
}

TGridEmptyDataInfoEh::~TGridEmptyDataInfoEh() { delete FFont; }

void TGridEmptyDataInfoEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridEmptyDataInfoEh;
  Props.Add("Active", &T::Active, &T::SetActive).Default(false);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("Text", &T::Text, &T::SetText);
}

void TGridEmptyDataInfoEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridEmptyDataInfoEh*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetActive(S->FActive);
  // The font goes before ParentFont because a font change turns FParentFont off; a source with
  // ParentFont on then switches it back on and takes over this grid's font.
  SetFont(S->FFont);
  SetParentFont(S->FParentFont);
  SetText(S->FText);
}

void TGridEmptyDataInfoEh::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  FGrid->Invalidate();
}

void TGridEmptyDataInfoEh::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  FGrid->Invalidate();
}

void TGridEmptyDataInfoEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TGridEmptyDataInfoEh::fontChanged(TObject*) {
  FParentFont = false;
  FGrid->Invalidate();
}

void TGridEmptyDataInfoEh::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  RefreshDefaultFont();
  FGrid->Invalidate();
}

void TGridEmptyDataInfoEh::RefreshDefaultFont() {
  if (!FParentFont) return;
  const TNotifyEvent Saved = FFont->OnChange;
  // The handler is detached while the three values are copied, or fontChanged would turn
  // ParentFont off; the colour and style stay the notice's own.
  FFont->OnChange = TNotifyEvent();
  const TScopeExit Restore([&] { FFont->OnChange = Saved; });
  TFont* GridFont = FGrid->Font();
  FFont->SetSize(GridFont->Size());
  FFont->SetName(GridFont->Name());
  FFont->SetCharset(GridFont->Charset());
}

String TGridEmptyDataInfoEh::ShownText() const {
  if (!FText.isEmpty()) return FText;
  if (!DBGridEhEmptyDataInfoText.isEmpty()) return DBGridEhEmptyDataInfoText;
  return GetGridLibLanguageConsts()->NoDataEh;
}

bool TGridEmptyDataInfoEh::Showing() {
  if (!FActive || ShownText().isEmpty()) return false;
  TDataSource* Source = FGrid->DataSource();
  TDataSet* Data = Source ? Source->DataSet() : nullptr;
  return Data && Data->Active() && Data->IsEmpty();
}

void TGridEmptyDataInfoEh::GetDrawRect(TRect& ADrawRect) {
  TCanvas* Canvas = FGrid->Canvas();
  Canvas->Font()->Assign(FFont);
  const String Text = ShownText();
  const TSize Extent = Canvas->TextExtent(Text);
  TGridAxisDataEh* Horz = FGrid->HorzAxis();
  TGridAxisDataEh* Vert = FGrid->VertAxis();
  // Frozen cells count as data area, hence the subtraction, and 10 pixels stay free on each side.
  const TRect Area(Horz->FixedBoundary() - Horz->FrozenLen() + 10, Vert->FixedBoundary() - Vert->FrozenLen() + 10,
                   Horz->ContraStart() - 10, Vert->ContraStart() - 10);
  if (Extent.cx > Area.Width()) {
    ADrawRect = Area;
    // DT_CALCRECT only measures; it may also narrow the rectangle, so the full width is put back
    // afterwards.
    gdi::DrawTextW(Canvas->Handle(), Text.constData(), Text.length(), &ADrawRect,
                   gdi::DT_CALCRECT | gdi::DT_WORDBREAK);
    ADrawRect.Right = Area.Right;
  } else {
    ADrawRect = TRect(0, 0, Extent.cx, Extent.cy + 2);
  }
  // With Area.Left 30, an area 200 wide and a text 80 wide, DX is 30 + 60 - 0 = 90; a wrapped text
  // already fills the width and gets 0.
  const Integer DX = Area.Left + (Area.Width() - ADrawRect.Width()) / 2 - ADrawRect.Left;
  const Integer DY = Area.Top + (Area.Height() - ADrawRect.Height()) / 2 - ADrawRect.Top;
  OffsetRect(ADrawRect, DX, DY);
}

void TGridEmptyDataInfoEh::PaintEmptyDataInfo() {
  TRect R;
  GetDrawRect(R);
  InflateRect(R, 5, 5);
  TCanvas* Canvas = FGrid->Canvas();
  Canvas->Font()->Assign(FFont);
  Canvas->Brush()->SetColor(StyleServices()->GetSystemColor(FGrid->Color()));
  DrawTextInRectEh(Canvas, R, true, 0, 0, ShownText(), taCenter, tlCenter, true, false, 0, 0, false, false);
  if (!FGrid->OptionsEh().Contains(dghExtendVertLines)) return;
  // The frame lies one pixel outside the box: a text rectangle of 80 x 18 gives a box of 90 x 28
  // and a frame of 92 x 30.
  InflateRect(R, 1, 1);
  Canvas->Brush()->SetColor(MixColorsEh(FFont->Color(), FGrid->Color(), 192));
  Canvas->FrameRect(R);
}
