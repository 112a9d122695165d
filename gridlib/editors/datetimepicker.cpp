/*
 * Shows a calendar in which a date and time is picked by turning through periods and zooming
 * between pages of decades, years, months, days and time. FDateTime is the one shared value:
 * SetDateTime hands it to the current page only, and a page that was hidden receives it when it is
 * shown. Buttons, labels and the wheel change the value or the page, while keys are passed to the
 * current page. FTimeUnits decides which pages are listed and so where the picker starts. A final
 * choice leaves through OnDateTimeSelected.
 */
#include "gridlib/editors/datetimepicker.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/editors/calendardrawstyle.h"
#include "gridlib/editors/calendarviews.h"
#include "gridlib/editors/imagetransformator.h"
#include "gridlib/editors/timeviews.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/canvas.h"

using namespace gdi;

namespace {

// The arrow of a period button: vertical lines of 7, 5, 3 and 1 pixels,
// each one pixel shorter at both ends, the long one at the base.
constexpr Integer ArrowWidth = 4, ArrowHeight = 7;
// Between the today marker and the today text.
constexpr Integer TodayMarkerGap = 5;

void fillLabel(TGraphicControl* Label, TCanvas* Canvas, TDateTimeCalendarPickerEh* Picker, bool Hot,
               bool HotBackground) {
  // Refreshed here as well as in the picker's Paint, because a button or label can repaint alone,
  // for example when the mouse enters it.
  Picker->UpdatePaintBuffer();
  const TDateTimePickCalendarPaintBufferEh* Colors = Picker->PaintBuffer();
  Canvas->Brush()->SetColor(Hot ? Colors->HotTrackCellBrushColor : Colors->NormalCellBrushColor);
  const TRect Client = Label->ClientRect();
  Canvas->FillRect(Client);
  if (Hot && HotBackground)
    GetDateTimeCalendarPickerDrawStyleEh()->DrawCalendarViewCellBackgraund(nullptr, Canvas, Client, {cvdsHotTrackEh});
}

}  // namespace

// ---------------------------------------------------------------------------
// paint buffer, buttons and labels

TDateTimePickCalendarPaintBufferEh::TDateTimePickCalendarPaintBufferEh() : CalendarWeekNoFont(new TFont) {}

TDateTimePickCalendarPaintBufferEh::~TDateTimePickCalendarPaintBufferEh() { delete CalendarWeekNoFont; }

TDateTimeCalendarPickerEh* TDateTimePickCalendarButtonEh::PickCalendar() const {
  // The cast is unchecked, so these controls must be created with the picker as their owner.
  return static_cast<TDateTimeCalendarPickerEh*>(Owner());
}

void TDateTimePickCalendarButtonEh::Paint() {
  fillLabel(this, Canvas(), PickCalendar(), MouseInControl(), /*HotBackground=*/true);
  TCanvas* C = Canvas();
  C->Brush()->SetColor(GetStyledSystemColorEh(clWindowText));
  // Centres the arrow. In a 40 x 21 button it starts at (18, 7): the next arrow draws 7 pixels at
  // x 18, then 5, 3 and 1 up to x 21, and the prior arrow runs the same lines from x 21 back to
  // 18.
  const Integer Left = (Width() - ArrowWidth) / 2, Top = (Height() - ArrowHeight) / 2;
  for (Integer Line = 0; Line < ArrowWidth; ++Line) {
    const Integer X = FStyle == cmpsNextPeriodEh ? Left + Line : Left + ArrowWidth - 1 - Line;
    C->FillRect(TRect(X, Top + Line, X + 1, Top + ArrowHeight - Line));
  }
}

TDateTimeCalendarPickerEh* TDateTimePickCalendarDateInfoLabelEh::PickCalendar() const {
  return static_cast<TDateTimeCalendarPickerEh*>(Owner());
}

void TDateTimePickCalendarDateInfoLabelEh::Paint() {
  TDateTimeCalendarPickerEh* Picker = PickCalendar();
  fillLabel(this, Canvas(), Picker, MouseInControl(), /*HotBackground=*/true);
  if (!Picker->CurrentCalendarView()) return;
  Canvas()->Font()->Assign(Font());
  Canvas()->Font()->SetColor(GetStyledSystemColorEh(Font()->Color()));
  DrawTextInRectEh(Canvas(), ClientRect(), /*FillRect=*/false, 0, 0, Picker->CurrentCalendarView()->GetDateInfoText(),
                   taCenter, tlCenter, /*WordWrap=*/false, /*EndEllipsis=*/false, 0, 0, /*RightToLeft=*/false,
                   /*SingleLine=*/true);
}

TDateTimeCalendarPickerEh* TDateTimePickCalendarTodayInfoLabelEh::PickCalendar() const {
  return static_cast<TDateTimeCalendarPickerEh*>(Owner());
}

String TDateTimePickCalendarTodayInfoLabelEh::TodayText() const {
  // The text is right-justified, so the trailing space keeps it off the edge. MarkerRect measures
  // this same string, which keeps the marker clear of the text.
  return GetGridLibLanguageConsts()->TodayEh + QStringLiteral(": ") + DateToStr(Date()) + QStringLiteral(" ");
}

// Takes the marker's size from a cell of the days page and sets it left of the text. With a 200 x
// 20 label, an 80 pixel text and a 30 x 18 cell, the text starts at 120 and the marker is 30 x 17
// at (85, 2).
TRect TDateTimePickCalendarTodayInfoLabelEh::MarkerRect() {
  TDaysCalendarViewEh* Days = PickCalendar()->DaysView();
  const TRect Cell = Days->CalcCellRect(1, 1);
  const Integer W = Cell.Width(), H = Cell.Height() - 1;
  // The font must be on the canvas before TextWidth, or the text is measured in whatever font was
  // there.
  Canvas()->Font()->Assign(Font());
  const Integer TextLeft = Width() - Canvas()->TextWidth(TodayText());
  const Integer Top = (Height() - H) / 2 + 1;
  return Bounds(TextLeft - TodayMarkerGap - W, Top, W, H);
}

void TDateTimePickCalendarTodayInfoLabelEh::Paint() {
  TDateTimeCalendarPickerEh* Picker = PickCalendar();
  const bool Hot = MouseInControl();
  fillLabel(this, Canvas(), Picker, Hot, /*HotBackground=*/false);
  TCalendarViewDrawStateEh State{cvdsNowEh};
  if (Hot) State.Include(cvdsHotTrackEh);
  GetDateTimeCalendarPickerDrawStyleEh()->DrawCalendarViewCellBackgraund(nullptr, Canvas(), MarkerRect(), State);
  Canvas()->Font()->Assign(Font());
  Canvas()->Font()->SetColor(GetStyledSystemColorEh(Font()->Color()));
  DrawTextInRectEh(Canvas(), ClientRect(), /*FillRect=*/false, 0, 0, TodayText(), taRightJustify, tlCenter,
                   /*WordWrap=*/false, /*EndEllipsis=*/false, 0, 0, /*RightToLeft=*/false, /*SingleLine=*/true);
}

// ---------------------------------------------------------------------------
// TDateTimeCalendarPickerEh

const TMessageMap& TDateTimeCalendarPickerEh::MessageMap() {
  // Built on the first call and chained to the base map, so messages not listed here are still
  // handled by the base class.
  static const TMessageMap Map(TCustomControlEh::MessageMap(), {
      {WM_GETDLGCODE, &TDateTimeCalendarPickerEh::WMGetDlgCode},
      {WM_THEMECHANGED, &TDateTimeCalendarPickerEh::WMThemeChanged},
      {CM_SHOWINGCHANGED, &TDateTimeCalendarPickerEh::CMShowingChanged},
      {CM_PARENTFONTCHANGED, &TDateTimeCalendarPickerEh::CMParentFontChanged},
      {CM_FONTCHANGED, &TDateTimeCalendarPickerEh::CMFontChanged},
  });
  return Map;
}

TDateTimeCalendarPickerEh::TDateTimeCalendarPickerEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  // Paint fills the whole client area, so nothing behind the picker needs drawing first.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetDoubleBuffered(true);
  SetTabStop(true);

  FPriorPeriodButton = new TDateTimePickCalendarButtonEh(this);
  FNextPeriodButton = new TDateTimePickCalendarButtonEh(this);
  FPriorPeriodButton->SetStyle(cmpsPriorPeriodEh);
  FNextPeriodButton->SetStyle(cmpsNextPeriodEh);
  FDateInfo = new TDateTimePickCalendarDateInfoLabelEh(this);
  FTodayInfo = new TDateTimePickCalendarTodayInfoLabelEh(this);
  for (TSpeedButtonEh* B : {static_cast<TSpeedButtonEh*>(FPriorPeriodButton), static_cast<TSpeedButtonEh*>(FNextPeriodButton)}) {
    B->SetParent(this);
    B->OnDown = TButtonDownEventEh(this, &TDateTimeCalendarPickerEh::PeriodButtonDown);
    // the button's repeats follow its property, the press its handler's answer
    B->SetAutoRepeat(true);
  }
  for (TSpeedButtonEh* L : {static_cast<TSpeedButtonEh*>(FDateInfo), static_cast<TSpeedButtonEh*>(FTodayInfo)}) {
    L->SetParent(this);
    L->OnDown = TButtonDownEventEh(this, &TDateTimeCalendarPickerEh::InfoLabelDown);
  }

  // The list must only refer to the pages: UpdateCalendarViewList clears it and adds the same
  // pages again.
  FCalendarViewList = new TObjectListEh;
  addPage(FDecadesView = CreateGridEh<TDecadesCalendarViewEh>(this), /*Listed=*/true);
  addPage(FYearsView = CreateGridEh<TYearsCalendarViewEh>(this), /*Listed=*/true);
  addPage(FMonthsView = CreateGridEh<TMonthsCalendarViewEh>(this), /*Listed=*/true);
  addPage(FDaysView = CreateGridEh<TDaysCalendarViewEh>(this), /*Listed=*/true);
  // The hour, minute and second pages stay out of the list and are therefore never a start page,
  // but Resize still keeps them in place with the others.
  addPage(FHours24View = CreateGridEh<THours24CalendarViewEh>(this), /*Listed=*/false);
  addPage(FHours12View = CreateGridEh<THours12CalendarViewEh>(this), /*Listed=*/false);
  addPage(FMinutesView = CreateGridEh<TMinutesCalendarViewEh>(this), /*Listed=*/false);
  addPage(FSecondsView = CreateGridEh<TSecondsCalendarViewEh>(this), /*Listed=*/false);
  addPage(FTimeView = CreateGridEh<TTimeCalendarViewEh>(this), /*Listed=*/true);
  FCurrentCalendarView = FDaysView;
  FDaysView->SetVisible(true);

  FImageTrans = new TImageTransformatorEh(this);
  FImageTrans->SetParent(this);
  FImageTrans->SetVisible(false);
  FPaintBuffer = new TDateTimePickCalendarPaintBufferEh;

  // Set directly, not through SetTimeUnits, so the list is rebuilt by hand below. That needs the
  // pages, buttons and labels to exist, and it drops the time page because no time unit is set.
  FTimeUnits = {cdtuYearEh, cdtuMonthEh, cdtuDayEh};
  UpdateCalendarViewList();
  ResetFont();
}

TDateTimeCalendarPickerEh::~TDateTimeCalendarPickerEh() {
  delete FCalendarViewList;
  delete FPaintBuffer;
}

void TDateTimeCalendarPickerEh::addPage(TCustomCalendarViewEh* View, bool Listed) {
  View->SetParent(this);
  View->SetVisible(false);
  View->SetDateTime(Now());
  if (Listed) FCalendarViewList->Add(View);
}

void TDateTimeCalendarPickerEh::SetDateTime(TDateTime Value) {
  if (Value == FDateTime) return;
  FDateTime = Value;
  // The page takes the value before the date label is repainted, since the label's text comes from
  // the page.
  if (FCurrentCalendarView) FCurrentCalendarView->SetDateTime(Value);
  Invalidate();
  if (HandleAllocated()) FDateInfo->Repaint();
}

void TDateTimeCalendarPickerEh::SetTimeUnits(TCalendarDateTimeUnitsEh Value) {
  if (Value == FTimeUnits) return;
  FTimeUnits = Value;
  // The list must be rebuilt first, because the start page is chosen from it.
  UpdateCalendarViewList();
  ResetStartCalendarView();
}

void TDateTimeCalendarPickerEh::SetInputMethod(TInteractiveInputMethodEh Value) {
  if (Value == FInputMethod) return;
  FInputMethod = Value;
  Invalidate();
  if (FCurrentCalendarView) FCurrentCalendarView->Invalidate();
}

// Slides to a value outside the period on view; a value the page already covers is set without any
// animation.
void TDateTimeCalendarPickerEh::SetDateTimeAnimated(TDateTime Value) {
  if (Value == FDateTime || !FCurrentCalendarView) return;
  TCustomCalendarViewEh* Page = FCurrentCalendarView;
  if (Page->DateInViewRange(Value)) {
    SetDateTime(Value);
    return;
  }
  // Compared before SetDateTime, which would make the page's own value equal to the new one. A
  // later value slides in from the right, an earlier one from the left.
  FImageTrans->SetTransformStyle(Value > Page->DateTime() ? itsRightToLeftTransformEh : itsLeftToRightTransformEh);
  // Takes the picture of the old period while the page still shows it.
  FImageTrans->Reset(Page, Page);
  SetDateTime(Value);
  FImageTrans->Reset(nullptr, Page);  // the first image keeps the old page
  FImageTrans->SetTransformTime(PeriodMoveTime);
  FImageTrans->BringToFront();
  FImageTrans->Show();
  // Hide follows at once, so the whole slide has to run within this call.
  FImageTrans->AnimatedTransform();
  FImageTrans->Hide();
  Invalidate();
}

// Goes to the finest date page in the list, with the time page last. Year and month units without
// days start on the months page. With an empty list the current page stays.
void TDateTimeCalendarPickerEh::ResetStartCalendarView() {
  TCustomCalendarViewEh* Start = nullptr;
  for (TCustomCalendarViewEh* View : {static_cast<TCustomCalendarViewEh*>(FDaysView),
                                      static_cast<TCustomCalendarViewEh*>(FMonthsView),
                                      static_cast<TCustomCalendarViewEh*>(FYearsView),
                                      static_cast<TCustomCalendarViewEh*>(FDecadesView),
                                      static_cast<TCustomCalendarViewEh*>(FTimeView)})
    if (FCalendarViewList->IndexOf(View) >= 0) {
      Start = View;
      break;
    }
  if (!Start || Start == FCurrentCalendarView) return;
  FCurrentCalendarView->Hide();
  FCurrentCalendarView = Start;
  Start->Show();
  // A hidden page misses the changes made by SetDateTime, so it catches up here.
  Start->SetDateTime(FDateTime);
  UpdateTodayInfoVisibility();
}

void TDateTimeCalendarPickerEh::ApplyRecommendedSize() {
  Integer W = Width(), H = Height();
  CalcRecommendedSize(W, H);
  SetBounds(Left(), Top(), W, H);
}

void TDateTimeCalendarPickerEh::ResetFont() {
  FInternalFontSet = true;
  UpdateInternalFont();
  FInternalFontSet = false;
  // Sent by hand because UpdateInternalFont mutes the font's own notice. The flag is already
  // cleared, so CMFontChanged passes the message on without restyling the font a second time.
  Perform(CM_FONTCHANGED, 0, 0);
}

void TDateTimeCalendarPickerEh::UpdateInternalFont() {
  if (!FInternalFontSet) return;
  // the change must not come back here as a font change of its own
  const TNotifyEvent Saved = Font()->OnChange;
  Font()->OnChange = TNotifyEvent();
  GetDateTimeCalendarPickerDrawStyleEh()->SetCalendarFontData(this, GetMasterFont(), Font());
  Font()->OnChange = Saved;
}

TDaysCalendarViewDayInfoItem* TDateTimeCalendarPickerEh::CreateDayInfoItem() {
  return new TDaysCalendarViewDayInfoItem;
}

TFont* TDateTimeCalendarPickerEh::GetMasterFont() { return Font(); }

// Moves in steps of 2 pixels, repainting each time so the movement is seen, and sets the exact
// height at the end. From 200 to 205 it goes 202, 204, then 205.
void TDateTimeCalendarPickerEh::AnimateHeightTo(Integer NewHeight) {
  constexpr Integer Step = 2;
  while (std::abs(Height() - NewHeight) > Step) {
    SetHeight(Height() + (NewHeight > Height() ? Step : -Step));
    Repaint();
  }
  SetHeight(NewHeight);
}

void TDateTimeCalendarPickerEh::UpdateTodayInfoVisibility() {
  FTodayInfo->SetVisible(FCurrentCalendarView && FCurrentCalendarView->ShowTodayInfo());
  Invalidate();
}

// The date label zooms out one level. The today label moves to today, and clicked again on the
// days page with today already set, it counts as the final choice. From another page, the first
// click therefore only brings up the days page and today.
void TDateTimeCalendarPickerEh::InfoLabelDown(TObject* Sender, bool& /*AutoRepeat*/, bool& /*Handled*/) {
  if (Sender == FDateInfo) {
    FCurrentCalendarView->ShowNextView(/*ZoomIn=*/false, /*Animated=*/true);
    return;
  }
  if (FCalendarViewList->IndexOf(FDaysView) >= 0 && FCurrentCalendarView != FDaysView) {
    SetCurrentCalendarView(FDaysView, /*ZoomIn=*/false, /*Animated=*/false);
  } else if (DateOf(FDateTime) == Date()) {
    DateTimeElementSelected(WholeValueElement);
    return;
  }
  TDateTime Today = Date();
  // Keeps the time of day: yesterday 14:30 becomes today 14:30.
  ReplaceTimeEh(Today, FDateTime);
  SetDateTime(Today);
}

// Gives the measures shared by Resize and CalcRecommendedSize, which must agree on them: text
// height, row height, side margin and button width. A text height of 13 and digits 6 wide give 13,
// 20, 3 and 18. Both callers check for a window handle first, since the canvas needs one.
void TDateTimeCalendarPickerEh::layoutMetrics(Integer& H, Integer& F, Integer& M, Integer& W) {
  Canvas()->Font()->Assign(Font());
  H = Canvas()->TextHeight(QStringLiteral("Wg"));
  F = Integer(Round(1.5 * H));
  M = Canvas()->TextWidth(QStringLiteral("0")) / 2;
  W = Canvas()->TextWidth(QStringLiteral("000"));
}

void TDateTimeCalendarPickerEh::CalcRecommendedSize(Integer& AWidth, Integer& AHeight) {
  // The incoming values are ignored and overwritten, so callers may pass unset variables. Without
  // a window the current size is the answer.
  AWidth = Width();
  AHeight = Height();
  if (!HandleAllocated()) return;
  Integer H, F, M, W;
  layoutMetrics(H, F, M, W);
  // Offers the days page the room left after the header and footer, then adds these back to the
  // height it asks for. With H 13 and F 20, a page height of 150 gives 26 + 150 + 20 + 2 = 198.
  // The days page is asked whichever page is current.
  AHeight = Height() - 2 * H - F;
  FDaysView->HandleNeeded();
  FDaysView->GetRecommendedSize(AWidth, AHeight);
  AHeight = 2 * H + AHeight + F + 2;
}

void TDateTimeCalendarPickerEh::PeriodButtonDown(TObject* Sender, bool& AutoRepeat, bool& /*Handled*/) {
  if (Sender == FNextPeriodButton)
    MoveToNextPeriod(/*Animated=*/true);
  else
    MoveToPriorPeriod(/*Animated=*/true);
  AutoRepeat = true;
}

void TDateTimeCalendarPickerEh::DateTimeElementSelected(Integer Element) {
  // Only the whole value ends the picking; other elements raise no event.
  if (Element == WholeValueElement) DateTimeSelected();
}

// Copies everything from the style at each paint, so a changed style or theme shows at the next
// repaint without separate tracking.
void TDateTimeCalendarPickerEh::UpdatePaintBuffer() {
  TDateTimeCalendarPickerDrawStyleEh* Style = GetDateTimeCalendarPickerDrawStyleEh();
  TDateTimePickCalendarPaintBufferEh* B = FPaintBuffer;
  B->HolidayFontColor = Style->HolidayFontColor();
  B->HolidayOutsidePeriodFontColor = Style->HolidayOutsidePeriodFontColor();
  B->HolidaySelectedFontColor = Style->HolidaySelectedFontColor();
  B->HotTrackCellBrushColor = Style->HotTrackCellBrushColor();
  B->HotTrackCellFontColor = Style->HotTrackCellFontColor();
  B->InsideHorzFrameColor = Style->InsideHorzFrameColor();
  B->InsideVertFrameColor = Style->InsideVertFrameColor();
  B->NormalCellBrushColor = Style->NormalCellBrushColor();
  B->NormalCellFontColor = Style->NormalCellFontColor();
  B->OutsidePeriod = Style->OutsidePeriodCellFontColor();
  B->SelectedCellBrushColor = Style->SelectedCellBrushColor();
  B->SelectedCellFontColor = Style->SelectedCellFontColor();
  B->TodayCellFrameColor = Style->TodayCellFrameColor();
  Style->SetCalendarWeekNoFontData(this, Font(), B->CalendarWeekNoFont);
}

// Switches pages, with a zoom if Animated is set. The transformer's picture covers the page area
// while the real pages are swapped beneath it, and the height is adjusted at the end in either
// case.
void TDateTimeCalendarPickerEh::SetCurrentCalendarView(TCustomCalendarViewEh* View, bool ZoomIn, bool Animated) {
  if (View == FCurrentCalendarView) return;
  TCustomCalendarViewEh* Old = FCurrentCalendarView;
  if (Animated) {
    // The new page needs the value before its picture is taken, or the zoom would show an old
    // period.
    View->SetDateTime(FDateTime);
    FImageTrans->Reset(Old, View);
    FImageTrans->SetTransformTime(PageTurnTime);
    if (ZoomIn) {
      FImageTrans->SetTransformStyle(itsZoomInTransformEh);
      // Zooming in grows out of the old page's current cell, so the cell is read while that page
      // is still in place.
      FImageTrans->SetZoomWinRect(Old->CalcCellRect(Old->Col(), Old->Row()));
    }
    FImageTrans->BringToFront();
    FImageTrans->Show();
  }
  Old->Hide();
  FCurrentCalendarView = View;
  View->Show();
  View->SetDateTime(FDateTime);
  View->UpdateMousePos();
  UpdateTodayInfoVisibility();
  Repaint();
  if (Animated) {
    if (!ZoomIn) {
      FImageTrans->SetTransformStyle(itsZoomOutTransformEh);
      // Zooming out shrinks into the new page's current cell, which is known only after that page
      // has the value.
      FImageTrans->SetZoomWinRect(View->CalcCellRect(View->Col(), View->Row()));
    }
    FImageTrans->AnimatedTransform();
    FImageTrans->Hide();
  }
  Integer W, H;
  CalcRecommendedSize(W, H);
  // Only the height is used; the width stays as it is.
  AnimateHeightTo(H);
}

void TDateTimeCalendarPickerEh::MoveToNextPeriod(bool Animated) {
  // The current page decides how far one period reaches, so the same button steps differently on
  // each page.
  const TDateTime Value = FCurrentCalendarView->GetNextPeriodDate(FDateTime, /*MoveForward=*/true);
  Animated ? SetDateTimeAnimated(Value) : SetDateTime(Value);
}

void TDateTimeCalendarPickerEh::MoveToPriorPeriod(bool Animated) {
  const TDateTime Value = FCurrentCalendarView->GetNextPeriodDate(FDateTime, /*MoveForward=*/false);
  Animated ? SetDateTimeAnimated(Value) : SetDateTime(Value);
}

// Adds the pages from coarsest to finest. Year, month and day units give decades, years, months
// and days. Hour and minute units alone give at most the time page, if the manager allows it, and
// hide the period buttons and the date label.
void TDateTimeCalendarPickerEh::UpdateCalendarViewList() {
  FCalendarViewList->Clear();
  const TCalendarDateTimeUnitsEh U = FTimeUnits;
  if (U.Contains(cdtuYearEh)) {
    FCalendarViewList->Add(FDecadesView);
    FCalendarViewList->Add(FYearsView);
  }
  if (U.Contains(cdtuMonthEh)) FCalendarViewList->Add(FMonthsView);
  if (U.Contains(cdtuDayEh)) FCalendarViewList->Add(FDaysView);
  const bool HasTime = U.Contains(cdtuHourEh) || U.Contains(cdtuMinuteEh) || U.Contains(cdtuSecondEh);
  if (HasTime && GetGridLibManager()->DateTimeCalendarPickerShowTimeSelectionPage()) FCalendarViewList->Add(FTimeView);
  FTimeView->ResetGrid();
  const bool HasDate = U.Contains(cdtuYearEh) || U.Contains(cdtuMonthEh) || U.Contains(cdtuDayEh);
  FPriorPeriodButton->SetVisible(HasDate);
  FNextPeriodButton->SetVisible(HasDate);
  FDateInfo->SetVisible(HasDate);
}

void TDateTimeCalendarPickerEh::DateTimeSelected() {
  if (OnDateTimeSelected) OnDateTimeSelected(this);
}

bool TDateTimeCalendarPickerEh::FillDayInfo(TDaysCalendarViewDayInfoItem* Item, TDateTime ADate) {
  // A holiday is whatever the shared working time calendar does not count as a workday; the result
  // repeats the flag just set.
  Item->SetIsHoliday(!GetWorkingTimeCalendarEh()->IsWorkday(ADate));
  return Item->IsHoliday();
}

void TDateTimeCalendarPickerEh::CreateParams(TCreateParams& Params) {
  TCustomControlEh::CreateParams(Params);
  // Without child clipping, the fill in Paint would draw over the pages, buttons and labels.
  Params.Style |= WS_CLIPCHILDREN | WS_BORDER;
}

void TDateTimeCalendarPickerEh::CreateWnd() {
  TCustomControlEh::CreateWnd();
  // Before the window exists CalcRecommendedSize only returns the current size, so this is the
  // first real fit.
  ApplyRecommendedSize();
}

void TDateTimeCalendarPickerEh::Paint() {
  UpdatePaintBuffer();
  Canvas()->Brush()->SetColor(GetStyledSystemColorEh(clWindow));
  Canvas()->FillRect(ClientRect());
}

void TDateTimeCalendarPickerEh::Resize() {
  TCustomControlEh::Resize();
  if (!HandleAllocated()) return;
  Integer H, F, M, W;
  layoutMetrics(H, F, M, W);
  const Integer CW = ClientWidth(), CH = ClientHeight();
  // Header of two text heights, then the page, then the footer. With H 13, F 20, M 3, W 18 and a
  // 200 x 200 client area, the page is 194 x 154 at (3, 26).
  const TRect PageRect = Bounds(M, 2 * H, CW - 2 * M, CH - 2 * H - F);
  // The transformer gets the same rectangle as the pages, so its picture covers them exactly
  // during an animation.
  for (TControl* Page : {static_cast<TControl*>(FDecadesView), static_cast<TControl*>(FYearsView),
                         static_cast<TControl*>(FMonthsView), static_cast<TControl*>(FDaysView),
                         static_cast<TControl*>(FHours24View), static_cast<TControl*>(FHours12View),
                         static_cast<TControl*>(FMinutesView), static_cast<TControl*>(FSecondsView),
                         static_cast<TControl*>(FTimeView), static_cast<TControl*>(FImageTrans)})
    Page->SetBoundsRect(PageRect);
  const Integer T = (2 * H - F) / 2;
  // In the same example the buttons stand at x 5 and 177, and the date label fills the 154 pixels
  // from 23 to 177 between them.
  FPriorPeriodButton->SetBounds(5, T, W, F);
  FNextPeriodButton->SetBounds(CW - W - 5, T, W, F);
  FDateInfo->SetBounds(W + 5, T, CW - 2 * (W + 5), F);
  FTodayInfo->SetBounds(W + 5, CH - F, CW - 2 * (W + 5), F - 5);
}

void TDateTimeCalendarPickerEh::KeyDown(Word& Key, TShiftState Shift) {
  SetInputMethod(iimKeyboardEh);
  // The picker handles no key itself; the current page receives it by a direct call and may change
  // Key.
  FCurrentCalendarView->KeyDown(Key, Shift);
}

void TDateTimeCalendarPickerEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetInputMethod(iimMouseEh);
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
  FCurrentCalendarView->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(this)));
}

void TDateTimeCalendarPickerEh::MouseMove(TShiftState Shift, int X, int Y) {
  // Windows also sends mouse moves when the pointer has not moved, for instance after a window
  // changes beneath it. Without this test such a message would switch keyboard input back to the
  // mouse.
  if (TPoint{X, Y} != FMousePos) {
    FMousePos = TPoint{X, Y};
    SetInputMethod(iimMouseEh);
  }
  TCustomControlEh::MouseMove(Shift, X, Y);
}

void TDateTimeCalendarPickerEh::turnByWheel(bool Down, TShiftState Shift) {
  // With Ctrl the wheel changes the page instead of the period: up zooms in, down zooms out.
  if (Shift.Contains(ssCtrl)) {
    FCurrentCalendarView->ShowNextView(/*ZoomIn=*/!Down, /*Animated=*/true);
    return;
  }
  // a fast spin animates only its last notch
  const bool Animated = WheelAccumulator() == 0;
  if (Down)
    MoveToNextPeriod(Animated);
  else
    MoveToPriorPeriod(Animated);
}

bool TDateTimeCalendarPickerEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The inherited call goes first, so a wheel event already handled there does not turn the period
  // too. The result is true either way, which keeps the event from going further.
  if (!TCustomControlEh::DoMouseWheelDown(Shift, MousePos)) turnByWheel(/*Down=*/true, Shift);
  return true;
}

bool TDateTimeCalendarPickerEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!TCustomControlEh::DoMouseWheelUp(Shift, MousePos)) turnByWheel(/*Down=*/false, Shift);
  return true;
}

// Without this, a dialog would use the arrow keys to move the focus and they would not reach
// KeyDown.
void TDateTimeCalendarPickerEh::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TDateTimeCalendarPickerEh::WMThemeChanged(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  Invalidate();
}

void TDateTimeCalendarPickerEh::CMShowingChanged(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  if (FCurrentCalendarView)
    FCurrentCalendarView->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(this)));
}

void TDateTimeCalendarPickerEh::CMParentFontChanged(TMessage& Message) {
  // a font taken from the parent becomes the calendar font too
  FInternalFontSet = true;
  // If this dispatch takes over the parent's font, the font change arrives in CMFontChanged while
  // the flag is set, and only then is the font restyled.
  DispatchAs<TCustomControlEh>(Message);
  FInternalFontSet = false;
}

void TDateTimeCalendarPickerEh::CMFontChanged(TMessage& Message) {
  // Does nothing unless ResetFont or CMParentFontChanged has set the flag, so a font assigned
  // directly is kept as given. It runs before the dispatch so that the inherited handling sees the
  // final font.
  UpdateInternalFont();
  DispatchAs<TCustomControlEh>(Message);
}
