/*
 * Checks how a TDBGridEhStyle chooses selection colours, tells its grids about changed settings,
 * and paints fixed cells and sort markers. SetUp adds a Style to the fixture's form and grids, and
 * Grid and Other stay on the default style until SetStyle registers them with another one. From
 * then on a changed setting travels from the style to its registered grids, while a question about
 * a cell's colour goes in through the grid, with the colour and the font as in-out arguments.
 * Tables of cases run against shared objects, so what one case sets stays for the next unless the
 * loop resets it. The default style, the global draw style and DisplayColorCountEh are global
 * state that tests here change directly.
 */
#include "gridlib/dbgrid/dbgridstyle.h"

#include "gridlib/base/colors.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/messages.h"
#include "gridlib/base/winroutines.h"
#include "platform/rtl/exceptions.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <functional>
#include <memory>

namespace {

class DBGridStyleTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    // Form is passed as the owner. No grid is attached here, so a test that needs notifications
    // has to call SetStyle first, and a test about the default style can start straight away.
    Style = new TDBGridEhStyle(Form);
  }
  TDBGridEhStyle* Style = nullptr;
};

// A style whose colour-depth update can be made to raise.
class TRaisingStyleEh : public TDBGridEhStyle {
  RTL_CLASS(TRaisingStyleEh, TDBGridEhStyle)
public:
  using TDBGridEhStyle::TDBGridEhStyle;
  void UpdateSystemColorDepth() override {
    // Counted before the throw, so a failing update still shows up in Updates.
    ++Updates;
    if (Raise) throw Exception("colour depth unreadable");
  }
  Integer Updates = 0;
  bool Raise = false;
};

// System colours such as clHighlight are symbolic values, not RGB. They have to be resolved before
// they can be compared with a mixed colour or with a pixel read back from a bitmap.
TColor rgb(TColor C) { return ColorToRGB(C); }

}  // namespace

// ---------------------------------------------------------------------------
// settings and notification

TEST_F(DBGridStyleTest, NewStyleAnswersTheSystemSelectionColours) {
  EXPECT_EQ(Style->GetSelectionColor(), clHighlight);
  EXPECT_EQ(Style->GetSelectionFontColor(), clHighlightText);
  EXPECT_EQ(Style->GetSelectionInactiveColor(), ColorToGrayEh(clHighlight));
  EXPECT_EQ(Style->GetDataCellHorzOffset(Grid, nullptr), 3);
  ExpectPublishedOnceAtDefaults(Style, {"SelectionColor", "IsDrawFocusRect", "SortMarkerStyle"});
  Style->SetDataCellHorzOffset(0);
  EXPECT_EQ(Style->GetDataCellHorzOffset(Grid, nullptr), 0);
}

// The cases run in order on one style. The first sets clDefault while the setting still holds it
// and so expects no notification; placed after the clRed case it would be a real change. The last
// three settings do change, yet expect 0, because they are not among the notifying ones.
TEST_F(DBGridStyleTest, OnlyRealChangesOfNotifyingSettingsReachEveryGrid) {
  Grid->SetStyle(Style);
  Other->SetStyle(Style);
  struct Case {
    const char* Name;
    std::function<void()> Change;
    int Expected;
  } Cases[] = {
      {"selection colour unchanged", [&] { Style->SetSelectionColor(clDefault); }, 0},
      {"selection colour", [&] { Style->SetSelectionColor(clRed); }, 1},
      {"selection font colour", [&] { Style->SetSelectionFontColor(clBlue); }, 1},
      {"luminate selection", [&] { Style->SetLuminateSelection(false); }, 1},
      {"sort marker style", [&] { Style->SetSortMarkerStyle(smstSolidEh); }, 1},
      {"gradient in classic theme", [&] { Style->SetGradientEnabledInClassicTheme(true); }, 1},
      {"inactive colour", [&] { Style->SetSelectionInactiveColor(clGreen); }, 0},
      {"default sort marker style", [&] { Style->SetDefaultSortMarkerStyle(smstSolidEh); }, 0},
      {"data cell offset", [&] { Style->SetDataCellHorzOffset(5); }, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Reset for each case, so the counts below belong to a single change. Both grids are checked
    // because a notification has to reach the whole list, not just the first grid.
    Grid->StyleChanges = Other->StyleChanges = 0;
    C.Change();
    EXPECT_EQ(Grid->StyleChanges, C.Expected);
    EXPECT_EQ(Other->StyleChanges, C.Expected);
  }
}

TEST_F(DBGridStyleTest, IsDrawFocusRectFollowsTheGlobalDrawStyleUntilSet) {
  TGridDrawStyleEh* Global = GetGridDrawStyleEh();
  // The draw style is global, so its value is kept here and put back at the end for whatever runs
  // afterwards.
  const bool Saved = Global->DrawFocusFrame();
  for (bool Value : {false, true}) {
    Global->SetDrawFocusFrame(Value);
    EXPECT_EQ(Style->IsDrawFocusRect(), Value);
  }
  Grid->SetStyle(Style);
  Grid->StyleChanges = 0;
  // The loop above ended with the global value true, so an own value of false is a real change and
  // notifies once. From here on the style's own value wins, and setting the global one to true no
  // longer shows through.
  Style->SetIsDrawFocusRect(false);
  EXPECT_EQ(Grid->StyleChanges, 1);
  Global->SetDrawFocusFrame(true);
  EXPECT_FALSE(Style->IsDrawFocusRect());
  Global->SetDrawFocusFrame(Saved);
}

// Each colour channel is worked out on its own. Red 0x0000FF over black gives 0x8787BA: the low
// byte, 255 mixed with 0, ends at 0xBA just as black over white does, and the two zero channels
// end at 0x87 just as black over black does. Even black over black therefore comes out grey. With
// Ungray set the same inputs come out lighter, and white has to stop at 0xFF instead of
// overflowing into the next channel.
TEST_F(DBGridStyleTest, LightenColorMixesHalfwayThenTowardsLightGrey) {
  struct Case {
    TColor Color, Glass;
    bool Ungray;
    TColor Expected;
  } Cases[] = {
      {clBlack, clWhite, false, 0xBABABA},
      {clBlack, clWhite, true, 0xCACACA},
      {clBlack, clBlack, false, 0x878787},
      {clBlack, clBlack, true, 0x8A8A8A},
      {clWhite, clWhite, true, 0xFFFFFF},  // clamped
      {0x0000FF, 0x000000, false, 0x8787BA},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << C.Color << " " << C.Glass << " " << C.Ungray);
    EXPECT_EQ(Style->LightenColor(C.Color, C.Glass, C.Ungray), C.Expected);
  }
}

TEST_F(DBGridStyleTest, GridsRegisterOnceAndFollowTheirStyle) {
  TDBGridEhStyle* Default = GetDefaultDBGridEhStyle();
  EXPECT_EQ(Grid->Style(), Default);
  EXPECT_TRUE(Default->GridInChangeNotification(Grid));
  // Registration is a set, not a count: two adds are undone by one remove. If the list held
  // duplicates, the grid would still be registered after the remove and would hear of each change
  // twice.
  Style->AddChangeNotification(Grid);
  Style->AddChangeNotification(Grid);
  Style->RemoveChangeNotification(Grid);
  EXPECT_FALSE(Style->GridInChangeNotification(Grid));

  // Changing the style has to unregister the grid from the old one, or a later change to the
  // default style would still reach it. A null style means the default style, not no style, as
  // long as a default exists.
  Grid->SetStyle(Style);
  EXPECT_FALSE(Default->GridInChangeNotification(Grid));
  Grid->SetStyle(nullptr);
  EXPECT_EQ(Grid->Style(), Default);
  EXPECT_TRUE(Default->GridInChangeNotification(Grid));
}

TEST_F(DBGridStyleTest, DestroyingAStyleMovesItsGridsToTheDefaultStyle) {
  Grid->SetStyle(Style);
  Other->SetStyle(Style);
  Style->Free();
  EXPECT_EQ(Grid->Style(), GetDefaultDBGridEhStyle());
  EXPECT_EQ(Other->Style(), GetDefaultDBGridEhStyle());
  // Pointing the grid at the default style is not enough. It also has to be registered there, or
  // it would miss later changes.
  EXPECT_TRUE(GetDefaultDBGridEhStyle()->GridInChangeNotification(Other));
}

TEST_F(DBGridStyleTest, DestroyingTheDefaultStyleLeavesGridsWithoutAStyle) {
  // Style goes first, while there is still a default style for its grids to fall back on.
  // FinalizeDBGridsEh then takes the default away, and from there on the grids hold a null style.
  Style->Free();
  FinalizeDBGridsEh();
  EXPECT_EQ(GetDefaultDBGridEhStyle(), nullptr);
  EXPECT_EQ(Grid->Style(), nullptr);
  EXPECT_EQ(Other->Style(), nullptr);
  TColor Color = clWindow;
  // Goes through the grid, which has no style to ask at this point and must answer false instead
  // of calling through a null pointer.
  EXPECT_FALSE(Grid->HighlightDataCellColor(0, 0, String(), {gdSelected}, Color, Grid->Font()));
  Grid->SetStyle(nullptr);  // no default style to take
  EXPECT_EQ(Grid->Style(), nullptr);
  // Creates the default style again, since the other tests here rely on GetDefaultDBGridEhStyle
  // returning one.
  InitializeDBGridsEh();
}

// However a style dies, its grids move to the default style and its utility
// window goes with it: a window left behind would take the next system
// colour change into the dead style.
TEST_F(DBGridStyleTest, AStyleDyingAnyWayLeavesNoWindowOrGridBehind) {
  // Counts every window handle the enumeration reports, not just those of styles. The absolute
  // number means nothing, so the checks compare it with the count taken just before the style was
  // made.
  const auto windowCount = [] {
    int Count = 0;
    ForEachWindowHandle([&Count](gdi::HWND) { ++Count; });
    return Count;
  };
  using TUse = std::function<void(TDBGridEhStyle*)>;
  struct Case {
    const char* Name;
    std::function<void(const TUse&)> Live;  // makes a style, hands it to Use, ends it
  } Cases[] = {
      {"Free",
       [this](const TUse& Use) {
         auto* S = new TDBGridEhStyle(Form);
         Use(S);
         S->Free();
       }},
      {"plain delete",
       [this](const TUse& Use) {
         auto* S = new TDBGridEhStyle(Form);
         Use(S);
         delete S;
       }},
      {"on the stack",
       [](const TUse& Use) {
         // This style has no owner, and its destructor runs when the lambda returns. Use has
         // finished by then, but both grids still point at the style, so the destructor itself has
         // to move them.
         TDBGridEhStyle S(nullptr);
         Use(&S);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Before = windowCount();
    C.Live([&](TDBGridEhStyle* S) {
      // The extra window exists as soon as the style is constructed, before any grid uses it.
      EXPECT_EQ(windowCount(), Before + 1);
      Grid->SetStyle(S);
      Other->SetStyle(S);
    });
    EXPECT_EQ(windowCount(), Before);
    EXPECT_EQ(Grid->Style(), GetDefaultDBGridEhStyle());
    EXPECT_EQ(Other->Style(), GetDefaultDBGridEhStyle());
    BroadcastToTopLevels(gdi::WM_SYSCOLORCHANGE, 0, 0);
  }
}

TEST_F(DBGridStyleTest, SystemColourChangeUpdatesTheDepthAndReportsAFailure) {
  auto* Raising = new TRaisingStyleEh(Form);
  // Taken as a baseline so that the test does not depend on whether construction itself runs an
  // update.
  const Integer AtCreation = Raising->Updates;
  BroadcastToTopLevels(gdi::WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(Raising->Updates, AtCreation + 1);

  QStringList Reported;
  // The exception is expected to end up in the application's handler and not to escape from the
  // broadcast. The handler captures the local Reported by reference, so it has to be cleared again
  // before this test returns.
  Application->OnException = [&Reported](TObject*, Exception* E) { Reported.append(E->Message); };
  Raising->Raise = true;
  BroadcastToTopLevels(gdi::WM_SYSCOLORCHANGE, 0, 0);
  Application->OnException = {};
  EXPECT_EQ(Reported, QStringList{"colour depth unreadable"});
  // The second broadcast counts although it threw, which shows that the override was reached and
  // that the message came from it.
  EXPECT_EQ(Raising->Updates, AtCreation + 2);
}

// ---------------------------------------------------------------------------
// algorithm A: data cells

TEST_F(DBGridStyleTest, HighlightDataCellColorTable) {
  // Grid row 1 and column 1 hold the current cell: data row 0, data column 0.
  ASSERT_EQ(Grid->Row(), 1);
  // The cases depend on this position. Data cell 0,0 is the current cell, 2,0 lies in the same
  // row, and 1,1 is in another row and column. If the grid started elsewhere, the expected colours
  // would belong to different cells.
  ASSERT_EQ(Grid->Col(), 1);
  const TColor Entry = clWindow;
  const TColor Inactive = ColorToGrayEh(clHighlight);
  const TColor LightSel = rgb(Style->LightenColor(Entry, clHighlight, true));
  const TColor LightShadow = rgb(Style->LightenColor(Entry, clBtnShadow, false));
  struct Case {
    const char* Name;
    bool Focus;
    // Added to the grid's options before the case and subtracted after it. A case must therefore
    // name only options that are off at the start, or the subtraction would turn them off for the
    // cases that follow.
    TDBGridOptions AddOptions;
    TDBGridEhOptions AddOptionsEh;
    Integer DataCol, DataRow;
    TGridDrawState State;
    // The value for DisplayColorCountEh: -1 stands for a true-colour screen, 256 for a palette
    // screen, where a mixed shade gives way to the plain clBtnFace.
    Integer ColorCount;
    bool Luminate;
    // The return value says whether the cell counts as highlighted, not whether its colour
    // changed. The case without luminating returns true and leaves the entry colour as it was.
    bool Expected;
    TColor Color;
    TColor FontColor;  // clNone: unchanged
  } Cases[] = {
      {"focused current cell", true, {}, {}, 0, 0, {gdSelected, gdFocused}, -1, true, true, clHighlight,
       clHighlightText},
      {"unfocused current cell, always show", false, {dgAlwaysShowSelection}, {}, 0, 0, {gdSelected}, -1, true,
       true, Inactive, clHighlightText},
      {"unfocused current cell", false, {}, {}, 0, 0, {gdSelected}, -1, true, false, Entry, clNone},
      {"focused row select, other cell", true, {dgRowSelect}, {}, 2, 0, {gdRowSelected}, -1, true, true,
       clHighlight, clHighlightText},
      {"focused row highlight, other cell", true, {}, {dghRowHighlight}, 2, 0, {}, -1, true, true, LightSel,
       clNone},
      {"row highlight without luminating", true, {}, {dghRowHighlight}, 2, 0, {}, -1, false, true, Entry, clNone},
      {"unfocused selected other cell", false, {dgAlwaysShowSelection}, {}, 1, 1, {gdSelected}, -1, true, true,
       LightShadow, clNone},
      {"unfocused selected other cell, palette", false, {dgAlwaysShowSelection}, {dghHotTrack}, 1, 1,
       {gdSelected}, 256, true, true, clBtnFace, clNone},
      {"focused unselected cell", true, {}, {}, 1, 1, {}, -1, true, false, Entry, clNone},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->SetStyle(Style);
    Grid->SetOptions(Grid->Options() + C.AddOptions);
    Grid->SetOptionsEh(Grid->OptionsEh() + C.AddOptionsEh);
    Style->SetLuminateSelection(C.Luminate);
    focusGrid(C.Focus);
    DisplayColorCountEh = C.ColorCount;
    TColor Color = Entry;
    // The font belongs to the grid and keeps the colour the previous case gave it, so it is reset
    // before each call, as is the local Color.
    Grid->Font()->SetColor(clWindowText);
    EXPECT_EQ(Grid->HighlightDataCellColor(C.DataCol, C.DataRow, String(), C.State, Color, Grid->Font()),
              C.Expected);
    EXPECT_EQ(Color, C.Color);
    EXPECT_EQ(Grid->Font()->Color(), C.FontColor == clNone ? clWindowText : C.FontColor);
    Grid->SetOptions(Grid->Options() - C.AddOptions);
    Grid->SetOptionsEh(Grid->OptionsEh() - C.AddOptionsEh);
  }
}

TEST_F(DBGridStyleTest, HotTrackedRowIsLightenedOnlyOnTrueColourScreens) {
  Grid->SetStyle(Style);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghHotTrack});
  focusGrid(true);  // the window's creation lays the grid out
  Grid->SetColCount(4);
  Grid->SetRowCount(4);
  // Grid cell 2,2 is data cell 1,1, because data cell 0,0 sits at grid cell 1,1. The point two
  // pixels inside its corner makes it the hot cell without landing on a border.
  const TRect Cell = Grid->CellRect(2, 2, false);
  Grid->UpdateHotTrackAtPos({Cell.Left + 2, Cell.Top + 2});
  ASSERT_EQ(Grid->HotTrackCell().X, 2);
  ASSERT_EQ(Grid->HotTrackCell().Y, 2);
  for (Integer Count : {-1, 256}) {
    SCOPED_TRACE(Count);
    DisplayColorCountEh = Count;
    TColor HotCell = clWindow, Neighbour = clWindow;
    // Hot tracking changes the colour but still returns false, since the cell is not selected. The
    // neighbour in the same row keeps clWindow, so only the cell under the pointer is lightened
    // here. With 256 colours neither of them changes.
    EXPECT_FALSE(Grid->HighlightDataCellColor(1, 1, String(), {}, HotCell, Grid->Font()));
    EXPECT_FALSE(Grid->HighlightDataCellColor(0, 1, String(), {}, Neighbour, Grid->Font()));
    EXPECT_EQ(HotCell, Count == -1 ? rgb(Style->LightenColor(clWindow, clHighlight, true)) : clWindow);
    EXPECT_EQ(Neighbour, clWindow);
  }
}

// ---------------------------------------------------------------------------
// algorithm B: fixed cells

TEST_F(DBGridStyleTest, HighlightFixedCellColorTable) {
  Grid->SetStyle(Style);
  focusGrid(false);
  // The palette case also expects clBtnFace, the same as this entry colour, so there only the
  // return value tells a highlighted cell from an untouched one.
  const TColor Entry = clBtnFace;
  struct Case {
    const char* Name;
    TCellAreaTypeEh Area;
    bool IsSelected;
    Integer ColorCount;
    bool Expected;
    TColor Color;
    TColor FontColor;
  } Cases[] = {
      {"not selected", {hctDataEh, vctTitleEh}, false, -1, false, Entry, clWindowText},
      {"title", {hctDataEh, vctTitleEh}, true, -1, true, MixColorsEh(0x404040, clHighlight, 63), 0xFFFFFF},
      {"indicator footer", {hctIndicatorEh, vctFooterEh}, true, -1, true, MixColorsEh(0x404040, clHighlight, 63),
       0xFFFFFF},
      {"above footer, focus elsewhere", {hctDataEh, vctAboveFooterEh}, true, -1, true,
       Style->LightenColor(Entry, clBtnShadow, false), clWindowText},
      {"above footer, palette", {hctDataEh, vctAboveFooterEh}, true, 256, true, clBtnFace, clWindowText},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    DisplayColorCountEh = C.ColorCount;
    TColor Color = Entry;
    Grid->Font()->SetColor(clWindowText);
    EXPECT_EQ(Grid->HighlightFixedCellColor(0, 0, 0, 0, C.Area, {}, C.IsSelected, Color, Grid->Font()), C.Expected);
    EXPECT_EQ(Color, C.Color);
    EXPECT_EQ(Grid->Font()->Color(), C.FontColor);
  }
}

// ---------------------------------------------------------------------------
// painting

class DBGridStylePaintTest : public DBGridStyleTest {
protected:
  void SetUp() override {
    DBGridStyleTest::SetUp();
    Bitmap = std::make_unique<TBitmap>();
    // With 24 bits per pixel a drawn colour reads back exactly, without being rounded to a palette
    // or a shallower format.
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSize(120, 40);
    clear();
  }
  void clear() {
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect(0, 0, 120, 40));
  }
  TColor pixel(int X, int Y) { return Bitmap->Canvas()->Pixels(X, Y); }
  // Counts pixels that differ from the white background, so anything painted in white goes
  // unnoticed. Tests that rely on the count paint in another colour.
  int paintedCount() {
    int N = 0;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 120; ++X) N += pixel(X, Y) != 0xFFFFFF;
    return N;
  }
  std::unique_ptr<TBitmap> Bitmap;
};

TEST_F(DBGridStylePaintTest, SortMarkerNoneDrawsNothingAndKeepsThePen) {
  TCanvas* C = Bitmap->Canvas();
  // Lime is used by neither call, so a pen colour left behind by the drawing code would show. The
  // second call does draw a marker and has to put the pen back afterwards.
  C->Pen()->SetColor(clLime);
  Style->DrawSortMarkerNew(C, smstSolidEh, smNoneEh, false, TRect(2, 2, 12, 10), clWhite, clBlack, clBlack);
  EXPECT_EQ(paintedCount(), 0);
  EXPECT_EQ(C->Pen()->Color(), clLime);
  Style->DrawSortMarkerNew(C, smstSolidEh, smDownEh, false, TRect(2, 2, 12, 10), clWhite, clBlack, clBlack);
  EXPECT_EQ(C->Pen()->Color(), clLime);
}

TEST_F(DBGridStylePaintTest, SolidMarkerNarrowsByOnePixelAtEachEndPerRow) {
  for (TSortMarkerEh Direction : {smDownEh, smUpEh}) {
    SCOPED_TRACE(int(Direction));
    clear();
    Style->DrawSortMarkerNew(Bitmap->Canvas(), smstSolidEh, Direction, false, TRect(10, 10, 20, 15), clDefault,
                             clDefault, clBlack);
    // For the down marker, I = 0 is row 10 with columns 10 to 18 black and 9 and 19 white, and I =
    // 4 is row 14 with column 14 alone. The up marker has the same rows in reverse order, from 14
    // to 10.
    for (int I = 0; I < 5; ++I) {
      const int Y = 10 + (Direction == smDownEh ? I : 4 - I);
      SCOPED_TRACE(I);
      EXPECT_EQ(pixel(10 + I - 1, Y), 0xFFFFFF);
      EXPECT_EQ(pixel(10 + I, Y), 0);
      EXPECT_EQ(pixel(18 - I, Y), 0);
      EXPECT_EQ(pixel(19 - I, Y), 0xFFFFFF);
    }
    // The 25 pixels of the five rows are the whole marker. The edge checks above would miss stray
    // pixels elsewhere, but this total does not.
    EXPECT_EQ(paintedCount(), 9 + 7 + 5 + 3 + 1);
  }
}

TEST_F(DBGridStylePaintTest, FrameMarkersDrawTheirOutlines) {
  // The outline reaches the Right and Bottom coordinates themselves, unlike a filled rectangle,
  // which stops one short. The down marker runs from 10,10 and 18,10 to its tip at 14,18, and
  // 12,14 is the middle of its left slanting side.
  const TRect R(10, 10, 18, 18);
  struct Case {
    const char* Name;
    TSortMarkerStyleEh Style;
    TSortMarkerEh Direction;
    std::vector<TPoint> Dark;  // in FrameDarkColor
  } Cases[] = {
      {"frame down", smstFrameEh, smDownEh, {{10, 10}, {17, 10}, {18, 10}, {14, 18}, {12, 14}}},
      {"frame up", smstFrameEh, smUpEh, {{14, 10}, {18, 18}, {10, 18}, {12, 14}}},
      {"default is frame", smstDefaultEh, smDownEh, {{10, 10}, {17, 10}}},
      {"theme-defined is frame", smstThemeDefinedEh, smDownEh, {{10, 10}, {17, 10}}},
      {"3-D down", smst3DFrameEh, smDownEh, {{10, 10}, {17, 10}}},
      {"3-D up", smst3DFrameEh, smUpEh, {{10, 18}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    Style->DrawSortMarkerNew(Bitmap->Canvas(), C.Style, C.Direction, false, R, clWindow, clRed, clDefault);
    for (TPoint P : C.Dark) EXPECT_EQ(pixel(P.X, P.Y), clRed) << P.X << "," << P.Y;
  }
}

// Inside starts from the cell 0,0,100,20 and loses what the frame takes. A plain cell gives up one
// pixel left and right, hence 1,0,99,20. Border lines take one more on the right and one at the
// bottom, hence 1,0,98,19. Without FillInside the right edge stays at 99 while the bottom line
// still counts. A 3-D cell on a flat grid loses one more pixel on the right than on a normal grid,
// 97 instead of 98.
TEST_F(DBGridStylePaintTest, FixedCellInsideRectLeavesRoomForTheFrame) {
  struct Case {
    const char* Name;
    bool Flat;
    TGridCellFillStyleEh Fill;
    bool The3D, Horz, Vert, FillInside;
    TRect Expected;
  } Cases[] = {
      {"3-D", false, cfstSolidEh, true, false, false, true, TRect(2, 1, 98, 19)},
      {"3-D on a flat grid", true, cfstSolidEh, true, false, false, true, TRect(2, 1, 97, 19)},
      {"plain", false, cfstSolidEh, false, false, false, true, TRect(1, 0, 99, 20)},
      {"both borders", false, cfstSolidEh, false, true, true, true, TRect(1, 0, 98, 19)},
      {"both borders, not filled", false, cfstSolidEh, false, true, true, false, TRect(1, 0, 99, 19)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    Grid->SetFlat(C.Flat);
    TDBGridDrawFixedStateEh S;
    S.FillStyle = C.Fill;
    S.FillColor = clBtnFace;
    S.The3DRect = C.The3D;
    S.HorzBorderInFillStyle = C.Horz;
    S.VertBorderInFillStyle = C.Vert;
    S.HorzLineColor = S.VertLineColor = clBlack;
    TRect Inside;
    Style->DrawFixedCellBackground(Grid, Bitmap->Canvas(), TRect(0, 0, 100, 20), C.FillInside, Inside, {}, S);
    EXPECT_EQ(Inside, C.Expected);
  }
}

TEST_F(DBGridStylePaintTest, RaisedFrameOfAFixedCell) {
  TDBGridDrawFixedStateEh S;
  S.FillStyle = cfstSolidEh;
  S.The3DRect = true;
  TRect Inside;
  Style->DrawFixedCellBackground(Grid, Bitmap->Canvas(), TRect(0, 0, 100, 20), true, Inside, {}, S);
  // The samples lie in the middle of each edge, away from the corners, where two edge colours meet
  // and the result would depend on the drawing order.
  EXPECT_EQ(pixel(0, 10), rgb(clBtnHighlight));
  EXPECT_EQ(pixel(50, 0), rgb(clBtnHighlight));
  EXPECT_EQ(pixel(99, 10), rgb(clBtnShadow));
  EXPECT_EQ(pixel(50, 19), rgb(clBtnShadow));
  S.Pressed = true;
  Style->DrawFixedCellBackground(Grid, Bitmap->Canvas(), TRect(0, 0, 100, 20), true, Inside, {}, S);
  EXPECT_EQ(pixel(0, 10), rgb(cl3DDkShadow));  // sunken
  EXPECT_EQ(pixel(99, 10), rgb(cl3DLight));
}

TEST_F(DBGridStylePaintTest, FixedCellBackgroundRestoresTheClipRegion) {
  TCanvas* C = Bitmap->Canvas();
  // Outer is the clip region from before the call and is handed back to RestoreClipRgnEh at the
  // end. In between, the canvas is limited to 60 by 30, smaller than the bitmap, so that losing
  // the limit can be detected.
  const gdi::HRGN Outer = SelectClipRectEh(C, TRect(0, 0, 60, 30));
  for (TRect Clip : {TRect(), TRect(10, 0, 30, 20)}) {
    SCOPED_TRACE(Clip.Left);
    TDBGridDrawFixedStateEh S;
    S.FillStyle = cfstSolidEh;
    S.The3DRect = true;
    S.ClipRect = Clip;
    TRect Inside;
    Style->DrawFixedCellBackground(Grid, C, TRect(0, 0, 100, 20), true, Inside, {}, S);
    gdi::RECT Box{};
    gdi::GetClipBox(C->Handle(), &Box);
    // A cell clip left in place would give 10,0,30,20 in the second pass, and a clip dropped
    // altogether would give the whole 120 by 40 bitmap.
    EXPECT_EQ(TRect(Box), TRect(0, 0, 60, 30));
  }
  RestoreClipRgnEh(C, Outer);
}

TEST_F(DBGridStyleTest, SelectionOverlayFollowsTheGridsCurrentCellColour) {
  focusGrid(true);
  // The grid is painted before its current cell colour and luminance are read.
  Grid->Repaint();
  const Integer Luminance = Grid->InternalCurrentStyleCellColorLuminance();
  // Alpha starts at 0 below, so with a luminance of 0 a call that never wrote its result would
  // pass unnoticed.
  ASSERT_GT(Luminance, 0);
  for (bool Active : {true, false}) {
    TColor Color = clNone, RowColor = clNone;
    Integer Alpha = 0, RowAlpha = 0;
    Style->GetSelectionBackgroundParams(Grid, Active, Color, Alpha);
    Style->GetRowHighlightBackgroundParams(Grid, Active, RowColor, RowAlpha);
    // Activity decides the colour alone. The alpha is half the luminance in both states, and the
    // row highlight gets the same pair as the selection.
    EXPECT_EQ(Color, Active ? Grid->InternalCurrentStyleCellColor() : Style->GetSelectionInactiveColor());
    EXPECT_EQ(Alpha, Luminance / 2);
    EXPECT_EQ(RowColor, Color);
    EXPECT_EQ(RowAlpha, Alpha);
  }
}
