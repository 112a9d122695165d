/*
 * Checks the free functions and start-up settings that charts share: date steps, field splitting,
 * the default palette, naming, hit tests, sorting, bitmap loading, registry options and the
 * cursor. The tests call the functions directly and compare results, without building a chart. The
 * palette, the control hook and the unit's start-up count are global, so a test that changes one
 * of them puts it back before it ends. The sort tests draw their keys from generators with fixed
 * seeds, so a failure repeats on the next run.
 */
#include "chartlib/engine/panelunit.h"

#include "chartlib/canvas/teegeometry.h"
#include "platform/os/shell.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/resources.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/cursorres.h"

#include "tests/chartlib/engine/enginefixture.h"
#include "tests/platform/os/recordingshell.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <random>

namespace {

using PanelUnitTest = EngineTest;

TEST_F(PanelUnitTest, DateStepsFollowAndMatchTheTable) {
  // The next step is the table entry after the given one, and the last entry, 365 days, answers
  // itself. Zero does not lead to the smallest step but to that largest one.
  EXPECT_EQ(TeeNextDateTimeStep(1.0), 2.0);
  EXPECT_EQ(TeeNextDateTimeStep(0), 365.0);
  EXPECT_EQ(TeeNextDateTimeStep(365), 365.0);
  EXPECT_EQ(TeeNextDateTimeStep(1.0 / 86400.0), 5.0 / 86400.0);
  // The lookup wants an exact entry: 7 days is index 19, while 8 days gives TeeNoDateTimeStep and
  // not the nearest entry. These indexes are the Step values that the rounding test passes.
  EXPECT_EQ(TeeFindDateTimeStep(7.0), 19);
  EXPECT_EQ(TeeFindDateTimeStep(8.0), TeeNoDateTimeStep);
  EXPECT_EQ(TeeFindDateTimeStep(1.0 / 24.0), 12);
  EXPECT_EQ(TeeDateTimeDefaultFormat(1), FormatSettings().ShortTimeFormat);
  EXPECT_EQ(TeeDateTimeDefaultFormat(2), FormatSettings().ShortDateFormat);
}

TEST_F(PanelUnitTest, RoundDateToCalendarSteps) {
  // The half month, month and year steps cut back to the start of the period, while the day and
  // week steps go to the nearer start. So 14:00 on 1 March is past noon and becomes 2 March,
  // Thursday the 14th goes back to Monday the 11th, and Friday the 15th goes on to Monday the
  // 18th.
  const TDateTime Afternoon = EncodeDateTime(2024, 3, 1, 14, 0, 0, 0);
  struct Case {
    const char* Name;
    TDateTime Value;
    Integer Step;
    TDateTime Expected;
  } Cases[] = {
      {"half month, early", Afternoon, 20, EncodeDate(2024, 3, 1)},
      {"half month, late", EncodeDate(2024, 3, 20), 20, EncodeDate(2024, 3, 15)},
      {"month", EncodeDate(2024, 3, 20), 23, EncodeDate(2024, 3, 1)},
      {"year", EncodeDate(2024, 8, 20), 26, EncodeDate(2024, 1, 1)},
      {"week, Thursday", EncodeDate(2024, 3, 14), 19, EncodeDate(2024, 3, 11)},
      {"week, Friday", EncodeDate(2024, 3, 15), 19, EncodeDate(2024, 3, 18)},
      {"day", Afternoon, 16, EncodeDate(2024, 3, 2)},
      {"below a day", Afternoon, 15, Afternoon},
      {"zero stays", 0, 26, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TeeRoundDate(C.Value, C.Step), C.Expected);
  }
}

TEST_F(PanelUnitTest, FieldsSplitAtTheSeparator) {
  EXPECT_EQ(TeeNumFields("a;b;c"), 3);
  // A separator at the very end opens no further field, but an empty field between two separators
  // does count.
  EXPECT_EQ(TeeNumFields("a;b;"), 2);
  EXPECT_EQ(TeeNumFields(""), 0);
  EXPECT_EQ(TeeNumFields("a;;b"), 3);
  EXPECT_EQ(TeeExtractField("a;b;c", 2), "b");
  EXPECT_EQ(TeeExtractField("a;b;c", 3), "c");
  // Fields are numbered from 1. Zero and numbers past the last field give an empty string, not an
  // error.
  EXPECT_EQ(TeeExtractField("a;b;c", 4), "");
  EXPECT_EQ(TeeExtractField("a;b;c", 0), "");
  EXPECT_EQ(TeeExtractField("a,b", 2, ","), "b");
  // A longer separator is matched as a whole, so no blank is left in front of the b.
  EXPECT_EQ(TeeNumFields("a, b, c", ", "), 3);
  EXPECT_EQ(TeeExtractField("a, b, c", 2, ", "), "b");
  EXPECT_EQ(TeeFieldSeparator, ";");
  EXPECT_EQ(TeeReplaceChar("a\nb\n", u'\n', u' '), "a b ");
  // Without a replacement the character is dropped and the string gets shorter.
  EXPECT_EQ(TeeReplaceChar("a\nb\n", u'\n'), "ab");
}

TEST_F(PanelUnitTest, PaletteWrapsAndRestores) {
  EXPECT_EQ(TeeGetDefaultColor(0), clRed);
  // Indexes wrap round the palette: 21 mod 20 is 1, the entry that index 1 gives below.
  EXPECT_EQ(TeeGetDefaultColor(21), clGreen);
  EXPECT_EQ(TeeGetDefaultColor(19), clMedGray);
  const TColor Two[] = {clNavy, clLime, clAqua};
  // The second argument is the highest index to take, not a count: 1 takes two colours, leaves
  // clAqua out and returns 2. Index 3 then wraps to 3 mod 2 = 1, which is clLime.
  EXPECT_EQ(TeeSetDefaultPalette(Two, 1), 2);
  EXPECT_EQ(TeeGetDefaultColor(3), clLime);
  // An empty array with -1 brings back the built-in 20 colours and so undoes the change to the
  // global palette.
  EXPECT_EQ(TeeSetDefaultPalette({}, -1), 20);
  EXPECT_EQ(TeeGetDefaultColor(1), clGreen);
}

TEST_F(PanelUnitTest, UniqueNameTakesTheFirstFreeNumber) {
  TComponent Form(nullptr);
  EXPECT_EQ(TeeGetUniqueName(&Form, "Series"), "Series1");
  (new TComponent(&Form))->SetName("Series1");
  (new TComponent(&Form))->SetName("Series2");
  EXPECT_EQ(TeeGetUniqueName(&Form, "Series"), "Series3");
  // Without an owner there are no names to collide with, so the number stays 1.
  EXPECT_EQ(TeeGetUniqueName(nullptr, "Series"), "Series1");
}

TEST_F(PanelUnitTest, HitTests) {
  const TPoint Square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The left edge counts as inside and the right edge as outside, so two squares side by side do
  // not both claim a point on their common edge.
  EXPECT_TRUE(TeePointInPolygon({0, 5}, Square));
  EXPECT_FALSE(TeePointInPolygon({10, 5}, Square));
  EXPECT_TRUE(TeePointInPolygon({5, 5}, Square));
  const TPoint One[] = {{5, 5}};
  EXPECT_FALSE(TeePointInPolygon({5, 5}, One));

  // Far out in the pixel range the crossing products need 64 bits.
  const TPoint Far[] = {{-32000, -32000}, {32000, -32000}, {32000, 32000}, {-32000, 32000}};
  // The offsets reach 64000 by 63000 here, a product of about 4.03e9, while a signed 32-bit
  // integer ends at 2147483647.
  EXPECT_TRUE(TeePointInPolygon({31000, 31000}, Far));
  EXPECT_FALSE(TeePointInPolygon({32500, 31000}, Far));

  // A tolerance of 0 still accepts a point one pixel off the line, but not one three pixels off.
  EXPECT_TRUE(TeePointInLine({5, 1}, 0, 0, 10, 0, 0));
  EXPECT_FALSE(TeePointInLine({5, 3}, 0, 0, 10, 0, 0));
  EXPECT_TRUE(TeePointInLine({10, 0}, 0, 0, 10, 0, -5));  // an end point
  // (13, 4) lies beyond the segment's end, so the distance runs to (10, 0): the root of 9 + 16 is
  // 5. A segment of zero length is measured as a point, with the same sum.
  EXPECT_FLOAT_EQ(TeeDistanceToSegment({13, 4}, 0, 0, 10, 0), 5);
  EXPECT_FLOAT_EQ(TeeDistanceToSegment({3, 4}, 0, 0, 0, 0), 5);

  EXPECT_TRUE(TeePointInEllipse({5, 5}, TRect{0, 0, 10, 10}));
  // Measured in radii of 5, the point is 4/5 off the centre both ways, and 0.64 + 0.64 = 1.28 is
  // more than 1.
  EXPECT_FALSE(TeePointInEllipse({1, 1}, TRect{0, 0, 10, 10}));
  EXPECT_FALSE(TeePointInEllipse({5, 5}, TRect{5, 0, 5, 10}));  // zero width
  // The base lies at Y 10 and the tip at (5, 0). At Y 1 the triangle spans only 4.5 to 5.5, so X 1
  // is outside although it is within the bounding box.
  EXPECT_TRUE(TeePointInTriangle({5, 8}, 0, 10, 10, 0));
  EXPECT_FALSE(TeePointInTriangle({1, 1}, 0, 10, 10, 0));
  EXPECT_TRUE(TeePointInHorizTriangle({2, 5}, 0, 10, 0, 10));
  // A second radius of 0 takes over the first, which gives a square from 7 to 13.
  EXPECT_EQ(TeeRectFromCenter(10, 10, 3, 0), (TRect{7, 7, 13, 13}));
}

TEST_F(PanelUnitTest, SortAgreesWithTheStandardSort) {
  std::mt19937 Random(7);
  for (int Size : {1, 2, 3, 10, 257}) {
    std::vector<int> Values(static_cast<size_t>(Size));
    for (int& V : Values) V = int(Random() % 50);  // with duplicates
    std::vector<int> Expected = Values;
    std::sort(Expected.begin(), Expected.end());
    // TeeSort sees positions only: both callbacks get indexes into the same array, and the bounds
    // are inclusive, hence Size - 1.
    TeeSort(
        0, Size - 1, [&Values](Integer A, Integer B) { return Values[size_t(A)] - Values[size_t(B)]; },
        [&Values](Integer A, Integer B) { std::swap(Values[size_t(A)], Values[size_t(B)]); });
    EXPECT_EQ(Values, Expected) << Size;
  }
}

TEST_F(PanelUnitTest, InlineSortSwapsAsTheMethodSortDoes) {
  struct TLog {
    std::vector<int> Keys;
    std::vector<std::pair<Integer, Integer>> Swaps;
    Integer Compare(Integer A, Integer B) { return Keys[size_t(A)] - Keys[size_t(B)]; }
    void Swap(Integer A, Integer B) {
      Swaps.emplace_back(A, B);
      std::swap(Keys[size_t(A)], Keys[size_t(B)]);
    }
  };
  std::mt19937 Random(3);
  std::vector<int> Keys(300);
  for (int& K : Keys) K = int(Random() % 20);  // many equal keys
  TLog ByMethod{Keys, {}}, Inline{Keys, {}};
  TeeSort(0, 299, TTeeSortCompare(&ByMethod, &TLog::Compare), TTeeSortSwap(&ByMethod, &TLog::Swap));
  TeeSortWith(
      0, 299, [&Inline](Integer A, Integer B) { return Inline.Compare(A, B); },
      [&Inline](Integer A, Integer B) { Inline.Swap(A, B); });
  // Equal keys would hide a different path, since the sorted keys look the same either way. Equal
  // swap logs prove that both sorts move every element alike, so data carried along with the keys
  // ends in the same order too.
  EXPECT_EQ(Inline.Swaps, ByMethod.Swaps);
  EXPECT_TRUE(std::is_sorted(Inline.Keys.begin(), Inline.Keys.end()));
}

// Bitmap resources: a 2 x 1 DIB whose first pixel is Colour (BGR bytes).
QByteArray dib(QRgb Colour) {
  QByteArray D(40, '\0');
  auto Put = [&D](int At, quint32 V, int Size) {
    for (int I = 0; I < Size; ++I) D[At + I] = char(V >> (8 * I) & 0xFF);
  };
  // The header fields are written low byte first: header size 40, width 2, height 1, one plane, 24
  // bits a pixel.
  Put(0, 40, 4);
  Put(4, 2, 4);
  Put(8, 1, 4);
  Put(12, 1, 2);
  Put(14, 24, 2);
  // Two pixels of 3 bytes make 6, and a DIB row is padded to a multiple of 4, hence 8 bytes.
  const char Pixels[8] = {char(qBlue(Colour)), char(qGreen(Colour)), char(qRed(Colour)), 0, 0, 0, 0, 0};
  return D + QByteArray(Pixels, 8);
}

TEST_F(PanelUnitTest, LoadBitmapSearchesModulesInOrderSkippingBrokenOnes) {
  TResourceModuleScope Broken;
  TResourceModuleScope Good;
  TResourceModuleScope Later;
  Broken.Add("PICTURE", RT_BITMAP, QByteArray("not a bitmap"));
  Good.Add("PICTURE", RT_BITMAP, dib(qRgb(255, 0, 0)));
  Later.Add("PICTURE", RT_BITMAP, dib(qRgb(0, 0, 255)));
  Later.Add("OTHER", RT_BITMAP, dib(qRgb(0, 255, 0)));

  TBitmap Bitmap;
  // The first module has the name but no usable bitmap, so the search goes on to the second and
  // stops there: red, not the third module's blue. The second name is not needed.
  TeeLoadBitmap(&Bitmap, "Picture", "Other");
  ASSERT_EQ(Bitmap.Width(), 2);
  EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), clRed);

  TeeLoadBitmap(&Bitmap, "", "Other");
  EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), clLime);

  TeeLoadBitmap(&Bitmap, "Missing", "");
  EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), clLime) << "nothing found leaves the bitmap alone";
}

TEST_F(PanelUnitTest, GotoURLAndControlHook) {
  TRecordingShell Shell;
  const TShellScope Scope(Shell);
  TeeGotoURL(0, "https://www.example.org/");
  EXPECT_EQ(Shell.Calls, (std::vector<TRecordingShell::TCall>{{"open", "https://www.example.org/", 1}}));

  TeeCallControlHook(nullptr);  // no hook: nothing
  static int Hooked = 0;
  // A call with an empty list adds 1 and one with entries adds 100, so a total of 1 proves both a
  // single call and an empty list.
  TeeControlHook = [](TControl*, const std::vector<String>& Exclude) { Hooked += Exclude.empty() ? 1 : 100; };
  TeeCallControlHook(nullptr);
  // The hook is global and would otherwise stay set after this test.
  TeeControlHook = nullptr;
  EXPECT_EQ(Hooked, 1);
}

TEST_F(PanelUnitTest, EditorOptionsGiveTheDefaultForMissingOrMistypedValues) {
  struct Case {
    const char* Name;
    bool KeyExists;
    std::optional<Integer> Stored;
  } Cases[] = {{"missing key", false, {}}, {"missing value", true, {}}, {"integer stored", true, 7}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case gets a store of its own, so a key made by one case cannot turn up in the next.
    TRegistryStoreScope Own;
    if (C.KeyExists) {
      TRegistry R;
      ASSERT_TRUE(R.OpenKey(String::fromUtf16(TeeEditorKey), true));
      if (C.Stored) R.WriteInteger("DefaultCanvas", *C.Stored);
    }
    EXPECT_EQ(TeeReadStringOption("DefaultCanvas", "TGDIPlusCanvas"), "TGDIPlusCanvas");
  }
  TeeSaveIntegerOption("GalleryMode", 3);
  EXPECT_EQ(TeeReadStringOption("GalleryMode", "x"), "x");
  EXPECT_EQ(TeeReadIntegerOption("GalleryMode", 0), 3);
}

TEST_F(PanelUnitTest, StartUpAndShutdownSetAndClearTheUnitsSettings) {
  // The unit started with the first suite of the program; the windowing
  // state reset between the tests of a form suite since has dropped the
  // cursors registered then.  Started again, the unit is checked as it
  // starts, and left started as the suites after expect it.
  FinalizePanelUnit();
  InitializePanelUnit();
  EXPECT_EQ(TeeDefaultCanvasName, "TGDIPlusCanvas");
  EXPECT_EQ(TeeDefaultPalette.size(), 20u);
  const gdi::HCURSOR Hand = Screen->Cursors(crTeeHand);
  EXPECT_EQ(Hand, gdi::LoadCursor(gdi::MainInstance(), u"TEE_CURSOR_HAND"));
  EXPECT_NE(Hand, Screen->Cursors(crDefault));

  InitializePanelUnit();  // counted: a second start-up changes nothing
  FinalizePanelUnit();
  EXPECT_EQ(TeeDefaultPalette.size(), 20u);

  // This call takes the count from 1 to 0, and only then are the settings cleared.
  FinalizePanelUnit();
  EXPECT_TRUE(TeeDefaultPalette.empty());
  EXPECT_EQ(TeeDefaultCanvasName, "");
  EXPECT_EQ(TeeFieldSeparator, "");
  EXPECT_EQ(Screen->Cursors(crTeeHand), Screen->Cursors(crDefault));
  EXPECT_EQ(TeeGetDefaultColor(21), clGreen) << "the built-in table answers for an empty palette";

  InitializePanelUnit();
  EXPECT_EQ(Screen->Cursors(crTeeHand), Hand);
  EXPECT_EQ(TeeFieldSeparator, ";");
}

}  // namespace
