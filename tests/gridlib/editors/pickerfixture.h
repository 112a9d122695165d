// A date-time calendar picker on the editors' form, with the clock at
// 15 June 2024 10:30 and a locale per test (British by default: day-month-
// year, Monday first, a 24-hour clock).  The clock moves a few ms at every
// read, so the page animations run to their end.
#pragma once

#include "gridlib/base/gridlibmanager.h"
#include "gridlib/editors/calendarviews.h"
#include "gridlib/editors/datetimepicker.h"
#include "gridlib/editors/imagetransformator.h"
#include "gridlib/editors/timeviews.h"
#include "platform/os/kernel.h"
#include "platform/os/locales.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <QPainter>
#include <memory>

class PickerFixture : public EditorsFixture {
protected:
  explicit PickerFixture(TClipboardUse ClipboardUse = NoClipboard) : EditorsFixture(ClipboardUse) {}
  static constexpr UInt64 StepMs = 1;

  void SetUp() override {
    EditorsFixture::SetUp();
    useLocale(QStringLiteral("en_GB"));
    makePicker();
    Form->Show();
  }
  void TearDown() override {
    GetGridLibManager()->SetDateTimeCalendarPickerShowTimeSelectionPage(true);
    GetGridLibManager()->SetDateTimeCalendarPickerHighlightHolidays(true);
    DebugSink.Restore();
    EditorsFixture::TearDown();
    Locale.reset();
  }

  // The user locale and the format settings of Name for the rest of the test.
  void useLocale(const String& Name) {
    Locale.reset();
    Locale = std::make_unique<TUserLocaleScope>(Name);
    FormatSettings() = TFormatSettings::Create(Name);
  }
  // A new picker (its pages read the locale's clock at their creation).
  void recreatePicker() {
    Picker->Free();
    makePicker();
  }
  void makePicker() {
    Picker = new TDateTimeCalendarPickerEh(Form);
    Picker->SetParent(Form);
    Picker->SetLeft(10);
    Picker->SetTop(10);
    Picker->SetDateTime(EncodeDateTime(2024, 6, 15, 10, 30, 0, 0));
    Picker->OnDateTimeSelected = [this](TObject*) { ++Selections; };
    Picker->ImageTrans()->SetOutputDebugString(true);
    DebugSink.Install(SetDebugOutputSink,
                      [this](const String& Text) { Animations += Text.startsWith(QStringLiteral("Start Time: ")); });
  }

  TCustomCalendarViewEh* Current() { return Picker->CurrentCalendarView(); }
  // The centre of Cell of the current page, in the page's coordinates.
  TPoint cellCentre(TCustomGridEh* Page, Integer Col, Integer Row) {
    const TRect R = Page->CalcCellRect(Col, Row);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void clickCell(TCustomGridEh* Page, Integer Col, Integer Row, TMouseButton Button = mbLeft) {
    test::MouseMove(Page, cellCentre(Page, Col, Row));
    test::Click(Page, cellCentre(Page, Col, Row), Button);
  }
  // The picker repainted as the screen shows it: its window's image with
  // the images of its shown child windows (the pages) laid over it.
  TBitmap* pickerImage() {
    Picker->Repaint();
    gdi::RECT Window;
    gdi::GetWindowRect(Picker->Handle(), &Window);
    QImage Shown = test::WindowImage(Picker).copy();
    QPainter Painter(&Shown);
    for (Integer I = 0; I < Picker->ControlCount(); ++I) {
      auto* Child = dynamic_cast<TWinControl*>(Picker->Controls(I));
      if (!Child || !Child->Visible()) continue;
      Child->Repaint();
      const TPoint At = Child->ClientOrigin();
      Painter.drawImage(At.X - Window.Left, At.Y - Window.Top, test::WindowImage(Child));
    }
    Painter.end();
    Image = std::make_unique<TBitmap>();
    Image->SetImage(Shown);
    return Image.get();
  }

  // Page repainted and read back from its window.
  TBitmap* pageImage(TWinControl* Page) {
    Page->Repaint();
    Image = std::make_unique<TBitmap>();
    Image->SetImage(test::WindowImage(Page).copy());
    return Image.get();
  }
  // Pixels of Color (resolved) in cell (Col, Row) of Page.
  int cellPixels(TCustomGridEh* Page, Integer Col, Integer Row, TColor Color) {
    return CountPixels(pageImage(Page), Page->CalcCellRect(Col, Row), TColor(ColorToRGB(Color)));
  }
  TDateTimePickCalendarPaintBufferEh* colours() {
    Picker->UpdatePaintBuffer();
    return Picker->PaintBuffer();
  }

  test::TStepClock PickerClock{1000, StepMs, EncodeDateTime(2024, 6, 15, 10, 30, 0, 0)};
  TClockScope PickerClockScope{PickerClock};
  TFormatSettingsScope SettingsScope;
  std::unique_ptr<TUserLocaleScope> Locale;
  TDateTimeCalendarPickerEh* Picker = nullptr;
  Integer Selections = 0;
  Integer Animations = 0;  // that the picker's transformator ran
  std::unique_ptr<TBitmap> Image;
  TSeamScope DebugSink;
};
