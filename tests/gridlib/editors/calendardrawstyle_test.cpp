/*
 * Checks the colours, cell backgrounds and fonts that the calendar's shared drawing style hands
 * out under three kinds of style services: none, a dark fake, and a recorder that logs theme
 * calls. Colours are read through a table of getters, while backgrounds are drawn into small
 * bitmaps and judged by their pixels or by the logged calls. The style object and the installed
 * services are global, so the fixture puts the services back after each test, and a test that
 * alters the style object itself undoes that before it ends.
 */
#include "gridlib/editors/calendardrawstyle.h"

#include "gridlib/base/colors.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <gtest/gtest.h>

namespace {

// A dark theme: only the window, text and highlight colours change.
class TDarkStyleServices : public TCustomStyleServices {
public:
  // Colours other than these three come back unchanged and stay symbolic, which is why the
  // selected font is expected as clHighlightText in both columns of the colour table.
  TColor GetSystemColor(TColor Color) const override {
    if (Color == clWindow) return TColor(0x202020);
    if (Color == clWindowText) return TColor(0xE0E0E0);
    if (Color == clHighlight) return TColor(0x996633);
    return Color;
  }
};

class CalendarDrawStyleEhTest : public EditorsFixture {
protected:
  // each test installs the services it draws with
  void SetUp() override {
    EditorsFixture::SetUp();
    // Null services stand for the classic style, the starting point of each test. Going through
    // the scope lets Restore undo whatever services a test sets later.
    Styles.Install(SetStyleServices, nullptr);
  }
  void TearDown() override {
    Styles.Restore();
    EditorsFixture::TearDown();
  }
  TSeamScope Styles;
  TDateTimeCalendarPickerDrawStyleEh* Style() { return GetDateTimeCalendarPickerDrawStyleEh(); }
};

// Get is a pointer to a member function, so one loop can call the getters on whichever style
// object is current.
struct ColorCase {
  const char* Name;
  TColor (TDateTimeCalendarPickerDrawStyleEh::*Get)();
  TColor Classic, Dark;
};

}  // namespace

// Classic: window white, text black, highlight RGB(0, 120, 215); dark: the
// fake above.  Mixed colours are resolved, the plain ones stay system
// colours under the classic style.
TEST_F(CalendarDrawStyleEhTest, ColoursFollowTheSystemColoursOfTheStyle) {
  using S = TDateTimeCalendarPickerDrawStyleEh;
  // The values hold blue, green and red from the high byte down. Lines lie about 8 % of the way
  // from window to text, 255 to 235 or 32 to 47; the outside period lies halfway, 128 in both
  // styles. The hot brush mixes in 15 % highlight on white, so 255 and 215 give 249 (F9), and 40 %
  // on the dark window, so 32 and 153 give 80 (50). Red at lightness 100 / 256 is 2 * 100 / 256 *
  // 255 = 199 (C7).
  const ColorCase Cases[] = {
      {"normal brush", &S::NormalCellBrushColor, clWindow, 0x202020},
      {"normal font", &S::NormalCellFontColor, clWindowText, 0xE0E0E0},
      {"hot font", &S::HotTrackCellFontColor, clWindowText, 0xE0E0E0},
      {"selected brush", &S::SelectedCellBrushColor, clHighlight, 0x996633},
      {"selected font", &S::SelectedCellFontColor, clHighlightText, clHighlightText},
      {"horizontal lines", &S::InsideHorzFrameColor, 0xEBEBEB, 0x2F2F2F},
      {"vertical lines", &S::InsideVertFrameColor, 0xEBEBEB, 0x2F2F2F},
      {"outside period", &S::OutsidePeriodCellFontColor, 0x808080, 0x808080},
      {"today frame", &S::TodayCellFrameColor, 0x492900, 0xC8B7A5},
      // strong contrast: 15 %; dark window, contrast 30: 30 + 10 %
      {"hot brush", &S::HotTrackCellBrushColor, 0xF9EBD9, 0x503C28},
      // red at lightness 100 / 256 under dark text, 160 / 256 under light
      {"holiday", &S::HolidayFontColor, 0x0000C7, 0x4040FF},
      {"holiday selected", &S::HolidaySelectedFontColor, 0x6868FF, 0x6868FF},
      {"holiday outside", &S::HolidayOutsidePeriodFontColor, 0x545498, 0x6A6AAB},
  };
  TDarkStyleServices Dark;
  for (bool IsDark : {false, true}) {
    SetStyleServices(IsDark ? &Dark : nullptr);
    for (const ColorCase& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (IsDark ? " dark" : " classic"));
      // Compared as text so that a failure prints a readable colour. It also keeps clWindow apart
      // from the white it resolves to, which matters where a system colour must be passed on
      // unresolved.
      EXPECT_EQ(ColorToString((Style()->*C.Get)()), ColorToString(IsDark ? C.Dark : C.Classic));
    }
  }
}

TEST_F(CalendarDrawStyleEhTest, HolidayBaseColourPostsOneThemeChangeAndTintsHolidays) {
  // Messages left from the set-up would spoil the count below.
  test::ResetQueue();
  Style()->SetHolidayBaseFontColor(clBlue);
  Style()->SetHolidayBaseFontColor(clGreen);
  // Two changes in a row must leave a single pending message, or each colour set would cause its
  // own round of repainting. The ASSERT also guards the [0] on the next line against an empty
  // list.
  ASSERT_EQ(test::Pending().size(), 1u);
  EXPECT_EQ(test::Pending()[0].message, gdi::WM_THEMECHANGED);
  EXPECT_EQ(ColorToString(Style()->HolidayFontColor()), ColorToString(ColorWithLightnessEh(clGreen, 100)));
  // The base colour lives in the shared style object, so it goes back to the default. That may
  // post again, hence the second emptying of the queue.
  Style()->SetHolidayBaseFontColor(clDefault);
  test::ResetQueue();
}

TEST_F(CalendarDrawStyleEhTest, ClassicCellsAreFilledAndTodayIsFramed) {
  // Brush is what the caller has selected before the call, and the cell is filled with it. Border
  // is the colour expected in the outermost ring: for the hot cell it equals the inside, meaning
  // no frame.
  struct Case {
    const char* Name;
    TColor Brush;
    TCalendarViewDrawStateEh State;
    TColor Inside, Border;
  } const Cases[] = {
      {"selected today", clHighlight, {cvdsSelectedEh, cvdsNowEh}, 0xD77800, 0x492900},
      {"hot", Style()->HotTrackCellBrushColor(), {cvdsHotTrackEh}, 0xF9EBD9, 0xF9EBD9},
      {"normal today", clWindow, {cvdsNowEh}, 0xFFFFFF, 0x492900},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBitmap Image;
    Image.SetSize(30, 30);
    Image.Canvas()->Brush()->SetColor(C.Brush);
    Style()->DrawCalendarViewCellBackgraund(nullptr, Image.Canvas(), TRect(5, 5, 25, 25), C.State);
    EXPECT_EQ(Image.Canvas()->Brush()->Color(), C.Brush);  // restored after the frame
    EXPECT_EQ(ColorToString(PixelAt(&Image, 15, 15)), ColorToString(C.Inside));
    // Counting in the whole cell and taking off the part without its outer ring leaves the ring
    // alone: 20 * 20 - 18 * 18 = 76 pixels, so the frame must be closed and one pixel wide at
    // least.
    EXPECT_EQ(CountPixels(&Image, TRect(5, 5, 25, 25), C.Border) - CountPixels(&Image, TRect(6, 6, 24, 24), C.Border),
              76);
  }
}

TEST_F(CalendarDrawStyleEhTest, ThemedCellsKeepTheWindowColourAndTheThemePaints) {
  TRecordingStyleServices Recording;
  SetStyleServices(&Recording);
  ASSERT_TRUE(Style()->CanDrawSelectionByStyle());
  // When the theme paints selection and hot tracking, the brushes fall back to the window colour
  // and the selected font to the normal text colour, so the highlight is not applied twice.
  EXPECT_EQ(Style()->SelectedCellBrushColor(), clWindow);
  EXPECT_EQ(Style()->SelectedCellFontColor(), clWindowText);
  EXPECT_EQ(Style()->HotTrackCellBrushColor(), clWindow);
  struct Case {
    const char* Name;
    TCalendarViewDrawStateEh State;
    QStringList Calls;
  } const Cases[] = {
      {"selected hot", {cvdsSelectedEh, cvdsHotTrackEh}, {"DrawElement(teMonthCal,2,3,(1,2,21,22))"}},
      {"selected", {cvdsSelectedEh}, {"DrawElement(teMonthCal,2,1,(1,2,21,22))"}},
      {"hot today",
       {cvdsHotTrackEh, cvdsNowEh},
       {"DrawElement(teMonthCal,2,2,(1,2,21,22))", "DrawElement(teMonthCal,2,5,(1,2,21,22))"}},
      {"plain", {}, {"DrawElement(teMonthCal,1,1,(1,2,21,22))"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The log runs on over calls, so it is emptied to hold just this case's drawing. A hot cell
    // that is also today needs two entries in this order, the second drawn over the first.
    Recording.Calls.clear();
    TBitmap Image;
    Image.SetSize(30, 30);
    Image.Canvas()->Brush()->SetColor(clWindow);
    Style()->DrawCalendarViewCellBackgraund(nullptr, Image.Canvas(), TRect(1, 2, 21, 22), C.State);
    EXPECT_EQ(Recording.Calls, C.Calls);
    // The corner pixel would carry the classic today frame. The recorder paints nothing, so white
    // here shows that the style left the frame to the theme.
    EXPECT_EQ(PixelAt(&Image, 1, 2), TColor(0xFFFFFF));  // no today frame of its own
  }
}

TEST_F(CalendarDrawStyleEhTest, CalendarFontsGrowByATenthAndWeekNumbersShrink) {
  struct Case {
    // WeekNo is derived from the calendar font, not from the master: 12 grows by a tenth to 13.2,
    // so 13, and that 13 shrinks to 10.
    Integer Master, Calendar, WeekNo;
  } const Cases[] = {{8, 9, 7}, {9, 10, 8}, {10, 11, 9}, {12, 13, 10}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Master);
    TFont Master, Calendar, WeekNo;
    Master.SetName(QStringLiteral("Tahoma"));
    Master.SetSize(C.Master);
    Master.SetStyle({fsBold});
    Style()->SetCalendarFontData(nullptr, &Master, &Calendar);
    // The master's font name is replaced while its bold style is carried over.
    EXPECT_EQ(Calendar.Name(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(Calendar.Size(), C.Calendar);
    EXPECT_EQ(Calendar.Style(), TFontStyles({fsBold}));
    EXPECT_EQ(Calendar.Color(), clWindowText);
    Style()->SetCalendarWeekNoFontData(nullptr, &Calendar, &WeekNo);
    EXPECT_EQ(WeekNo.Size(), C.WeekNo);
  }
  // Even a size of 2 must not shrink to 0. A black calendar font gives week numbers in the window
  // text colour, while another colour, here blue, is kept.
  struct WeekCase {
    Integer Calendar, WeekNo;
    TColor Color, WeekNoColor;
  } const WeekCases[] = {{10, 8, clBlack, clWindowText}, {2, 1, clBlue, clBlue}};
  for (const WeekCase& C : WeekCases) {
    SCOPED_TRACE(C.Calendar);
    TFont Calendar, WeekNo;
    Calendar.SetSize(C.Calendar);
    Calendar.SetColor(C.Color);
    Style()->SetCalendarWeekNoFontData(nullptr, &Calendar, &WeekNo);
    EXPECT_EQ(WeekNo.Size(), C.WeekNo);
    EXPECT_EQ(WeekNo.Color(), C.WeekNoColor);
  }
}

TEST_F(CalendarDrawStyleEhTest, AnInstalledStyleIsHandedBackToItsCaller) {
  auto* Mine = new TDateTimeCalendarPickerDrawStyleEh;
  TDateTimeCalendarPickerDrawStyleEh* Previous = SetDateTimeCalendarPickerDrawStyleEh(Mine);
  EXPECT_EQ(Style(), Mine);
  // The previous style goes back in before Mine is freed, so the global never points at a deleted
  // object. The setter frees nothing: what it returns belongs to the caller.
  EXPECT_EQ(SetDateTimeCalendarPickerDrawStyleEh(Previous), Mine);
  Mine->Free();
}
