// Costs of the calendar picker's pieces, each beside its yardstick in the
// same run:
// - one zoom frame of the image transformator at a day page's size (goal:
//   1.2 x the two stretched alpha blends it is made of, called directly),
//   from which the frames a 300 ms page turn shows follow;
// - a repaint of the day page at its recommended size with holidays (goal:
//   1.3 x the same 56 backgrounds, lines and texts drawn plainly into a
//   bitmap of that size, and 1 ms);
// - a picker made and painted (10 ms, and at most 30 times
//   BM_PlainPickerWidgetMadeAndPainted: a QWidget of the picker's size made
//   with its ten page widgets, shown, its image painted with a QPainter -
//   the header's arrows and caption, the day page's 56 cells, the today line
//   - and freed), and a popup from ShowPopup to its painted picker (5 ms,
//   and at most 25 times BM_PlainPopupWidgetShownAndPainted: a
//   frameless top-level QWidget placed and shown, the same image painted);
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

#include "bench/support/plainclassic.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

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
    Popup->ShowPopup(EncodeDate(2024, 6, 15), TPoint{100, 100}, TCloseWinCallbackProcEh());
    Popup->Calendar->DaysView()->Repaint();
    State.PauseTiming();
    Popup->ClosePopup();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_PopupShownAndPainted)->Unit(benchmark::kMillisecond);

// The picker's geometry, read once from a real one: its size, the day
// page's place and its cells, and the header and footer bands.
struct TPickerLayout {
  TPickerLayout() {
    TShownForm Shown;
    auto* Picker = new TDateTimeCalendarPickerEh(Shown.Form);
    Picker->SetParent(Shown.Form);
    Picker->SetDateTime(EncodeDate(2024, 6, 15));
    Size = QSize(Picker->Width(), Picker->Height());
    TDaysCalendarViewEh* Days = Picker->DaysView();
    Page = QRect(Days->Left(), Days->Top(), Days->Width(), Days->Height());
    for (Integer Row = 0; Row < Days->RowCount(); ++Row)
      for (Integer Col = 0; Col < Days->ColCount(); ++Col) {
        const TRect R = Days->CalcCellRect(Col, Row);
        Cells.push_back(QRect(R.Left, R.Top, R.Width(), R.Height()).translated(Page.topLeft()));
      }
    Header = QRect(0, 0, Size.width(), Page.top());
    Footer = QRect(0, Page.bottom() + 1, Size.width(), Size.height() - Page.bottom() - 1);
  }
  QSize Size;
  QRect Page, Header, Footer;
  std::vector<QRect> Cells;
};

const TPickerLayout& pickerLayout() {
  static const TPickerLayout Layout;
  return Layout;
}

// The picker's look on an image of its size.
void paintPlainPicker(QImage& Image, const TPickerLayout& L, const QFont& Font) {
  using namespace plainclassic;
  QPainter P(&Image);
  P.setFont(Font);
  P.fillRect(QRect(QPoint(0, 0), L.Size), Window);
  const int Arrow = L.Header.height() / 2;
  const int Middle = L.Header.center().y() - Arrow / 2;
  arrow(P, QRect(5, Middle, Arrow, Arrow), TArrow::Left);
  arrow(P, QRect(L.Size.width() - 5 - Arrow, Middle, Arrow, Arrow), TArrow::Right);
  P.setPen(Text);
  P.drawText(L.Header, Qt::AlignCenter, QStringLiteral("June 2024"));
  int Day = 0;
  for (const QRect& Cell : L.Cells) {
    P.fillRect(Cell, Window);
    P.setPen(Light);
    P.drawRect(Cell.adjusted(0, 0, -1, -1));
    P.setPen(Text);
    P.drawText(Cell, Qt::AlignCenter, QString::number(Day++ % 31 + 1));
  }
  P.drawText(L.Footer, Qt::AlignCenter, QStringLiteral("Today: 15/06/2024"));
}

// The picker's window and its ten page windows, the first of them shown.
std::unique_ptr<QWidget> plainPickerWidget(QWidget* Parent, const TPickerLayout& L) {
  auto Picker = std::make_unique<QWidget>(Parent);
  Picker->resize(L.Size);
  for (int I = 0; I < 10; ++I) {
    auto* Page = new QWidget(Picker.get());
    Page->setGeometry(L.Page);
    Page->setVisible(I == 0);
  }
  return Picker;
}

void BM_PlainPickerWidgetMadeAndPainted(benchmark::State& State) {
  const TPickerLayout& L = pickerLayout();
  QWidget Form;
  Form.resize(400, 300);
  Form.show();
  QImage Image(L.Size, QImage::Format_RGB32);
  const QFont Font = plainclassic::defaultFont();
  for (auto _ : State) {
    std::unique_ptr<QWidget> Picker = plainPickerWidget(&Form, L);
    Picker->show();
    paintPlainPicker(Image, L, Font);
  }
}
BENCHMARK(BM_PlainPickerWidgetMadeAndPainted)->Unit(benchmark::kMillisecond);

// A frameless tool window that stays on top, as the popup's window is.
constexpr Qt::WindowFlags PopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

void BM_PlainPopupWidgetShownAndPainted(benchmark::State& State) {
  const TPickerLayout& L = pickerLayout();
  QWidget Popup(nullptr, PopupFlags);
  std::unique_ptr<QWidget> Picker = plainPickerWidget(&Popup, L);
  QImage Image(L.Size, QImage::Format_RGB32);
  const QFont Font = plainclassic::defaultFont();
  for (auto _ : State) {
    Popup.setGeometry(100, 100, L.Size.width(), L.Size.height());
    Popup.show();
    paintPlainPicker(Image, L, Font);
    State.PauseTiming();
    Popup.hide();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_PlainPopupWidgetShownAndPainted)->Unit(benchmark::kMillisecond);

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
