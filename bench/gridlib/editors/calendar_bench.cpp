// Costs of the calendar picker's pieces, each beside its yardstick in the
// same run:
// - one zoom frame of the image transformator at a day page's size (goal:
//   1.2 x the two stretched alpha blends it is made of, called directly),
//   from which the frames a 300 ms page turn shows follow;
// - a repaint of the day page at its recommended size with holidays (goal:
//   1.3 x the same 56 backgrounds, lines and texts drawn plainly into a
//   bitmap of that size, and 1 ms);
// - a picker made and painted (10 ms), and a popup from ShowPopup to its
//   painted picker (5 ms);
// - the date-time edit's TextToValue of a full date and time (goal: the
//   platform's TryStrToDateTime of the same text).
#include "bench/gridlib/editors/shownform.h"
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/editors/calendarviews.h"
#include "gridlib/editors/datetimepicker.h"
#include "gridlib/editors/dbdatetimeedit.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/editors/popupdatetimecalendar.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "gridlib/editors/imagetransformator.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int PageWidth = 250, PageHeight = 200;
const TRect Cell(70, 60, 105, 90);

std::unique_ptr<TBitmap> solidBitmap(TColor Color) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(PageWidth, PageHeight);
  B->Canvas()->Brush()->SetColor(Color);
  B->Canvas()->FillRect(TRect(0, 0, PageWidth, PageHeight));
  return B;
}

void BM_TransformatorZoomFrame(benchmark::State& State) {
  TShownForm Shown;
  auto* Transformator = new TImageTransformatorEh(Shown.Form);
  Transformator->SetParent(Shown.Form);
  Transformator->SetBounds(0, 0, PageWidth, PageHeight);
  Transformator->Reset(nullptr, nullptr);
  Transformator->SetTransformStyle(itsZoomInTransformEh);
  Transformator->SetZoomWinRect(Cell);
  Integer Elapsed = 1;
  for (auto _ : State) {
    Transformator->DrawZoomFrame(Elapsed, 300);
    Elapsed = Elapsed % 299 + 1;
  }
}
BENCHMARK(BM_TransformatorZoomFrame)->Unit(benchmark::kMicrosecond);

// The yardstick: a fill and two stretched constant-alpha blends into a
// bitmap of the same size.
void BM_PlainStretchedBlends(benchmark::State& State) {
  auto Old = solidBitmap(clRed), New = solidBitmap(clBlue), Result = solidBitmap(clWhite);
  gdi::BLENDFUNCTION Blend;
  Blend.SourceConstantAlpha = 128;
  const gdi::HDC Dest = Result->Canvas()->Handle();
  for (auto _ : State) {
    Result->Canvas()->FillRect(TRect(0, 0, PageWidth, PageHeight));
    gdi::AlphaBlend(Dest, -150, -120, PageWidth * 3, PageHeight * 3, Old->Canvas()->Handle(), 0, 0, PageWidth,
                    PageHeight, Blend);
    gdi::AlphaBlend(Dest, 35, 30, PageWidth / 2, PageHeight / 2, New->Canvas()->Handle(), 0, 0, PageWidth,
                    PageHeight, Blend);
  }
}
BENCHMARK(BM_PlainStretchedBlends)->Unit(benchmark::kMicrosecond);

void BM_DayPageRepaint(benchmark::State& State) {
  TShownForm Shown;
  auto* Picker = new TDateTimeCalendarPickerEh(Shown.Form);
  Picker->SetParent(Shown.Form);
  Picker->SetDateTime(EncodeDate(2024, 6, 15));
  for (auto _ : State) Picker->DaysView()->Repaint();
}
BENCHMARK(BM_DayPageRepaint)->Unit(benchmark::kMicrosecond);

// The yardstick: 56 cells of a same-size bitmap filled, framed and written.
void BM_PlainDayPagePaint(benchmark::State& State) {
  TShownForm Shown;
  auto* Picker = new TDateTimeCalendarPickerEh(Shown.Form);
  Picker->SetParent(Shown.Form);
  TDaysCalendarViewEh* Days = Picker->DaysView();
  TBitmap Page;
  Page.SetSize(Days->Width(), Days->Height());
  TCanvas* C = Page.Canvas();
  C->Font()->Assign(Picker->Font());
  for (auto _ : State)
    for (Integer Row = 0; Row < Days->RowCount(); ++Row)
      for (Integer Col = 0; Col < Days->ColCount(); ++Col) {
        const TRect R = Days->CalcCellRect(Col, Row);
        C->Brush()->SetColor(clWindow);
        C->FillRect(R);
        C->Brush()->SetColor(clBtnFace);
        C->FrameRect(R);
        DrawTextInRectEh(C, R, /*FillRect=*/false, 0, 0, IntToStr(Row * 7 + Col), taCenter, tlCenter,
                         /*WordWrap=*/true, /*EndEllipsis=*/false, 0, 0, /*RightToLeft=*/false, /*SingleLine=*/true);
      }
}
BENCHMARK(BM_PlainDayPagePaint)->Unit(benchmark::kMicrosecond);

void BM_PickerMadeAndPainted(benchmark::State& State) {
  TShownForm Shown;
  for (auto _ : State) {
    auto* Picker = new TDateTimeCalendarPickerEh(Shown.Form);
    Picker->SetParent(Shown.Form);
    Picker->Repaint();
    Picker->DaysView()->Repaint();
    Picker->Free();
  }
}
BENCHMARK(BM_PickerMadeAndPainted)->Unit(benchmark::kMillisecond);

void BM_PopupShownAndPainted(benchmark::State& State) {
  TShownForm Shown;
  auto* Popup = new TPopupDateTimeCalendarFormEh(Shown.Form);
  Popup->AfterConstruction();
  Popup->SetPopupFont(Shown.Form->Font());
  Popup->UpdateSize();
  for (auto _ : State) {
    Popup->ShowPopup(EncodeDate(2024, 6, 15), TPoint(100, 100), TCloseWinCallbackProcEh());
    Popup->Calendar->DaysView()->Repaint();
    State.PauseTiming();
    Popup->ClosePopup();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_PopupShownAndPainted)->Unit(benchmark::kMillisecond);

// Day-month-year with four-digit years for the two parsers below.
struct TDayMonthYear {
  TDayMonthYear() {
    FormatSettings().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    FormatSettings().DateSeparator = u'/';
    FormatSettings().TimeSeparator = u':';
  }
  TFormatSettingsScope Scope;
};
const String FullDateTime = QStringLiteral("31/12/2024 23:59:59");

void BM_DateTimeEditTextToValue(benchmark::State& State) {
  TShownForm Shown;
  TDayMonthYear Locale;
  auto* Edit = new TDBDateTimeEditEh(Shown.Form);
  Edit->SetKind(dtkDateTimeEh);
  for (auto _ : State) {
    Variant V = Null();
    benchmark::DoNotOptimize(Edit->TextToValue(FullDateTime, V, false));
  }
}
BENCHMARK(BM_DateTimeEditTextToValue)->Unit(benchmark::kMicrosecond);

// The yardstick: the platform's parser of the same text.
void BM_TryStrToDateTime(benchmark::State& State) {
  TDayMonthYear Locale;
  for (auto _ : State) {
    TDateTime V = 0;
    benchmark::DoNotOptimize(TryStrToDateTime(FullDateTime, V));
  }
}
BENCHMARK(BM_TryStrToDateTime)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
