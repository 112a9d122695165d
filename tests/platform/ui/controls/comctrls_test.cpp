/*
 * Checks the status bar, progress bar and tool bar controls by setting them up on a host window
 * and reading back their geometry, state and painted pixels. Most tests put a control on Root,
 * call its setters, then compare bounds, or colours in a snapshot, with values worked out by hand.
 * Snapshots show how a control looks in its current state, while GrabWindow pictures depend on the
 * setters having invalidated the right area. The tool bar tests add a second fixture whose image
 * list holds one solid colour per index, so the colour of a pixel tells which image was drawn.
 */
#include "platform/ui/controls/comctrls.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/hostfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QImage>
#include <vector>

using namespace gdi;

namespace {

// System colours are symbolic values, so they are resolved to plain RGB here; otherwise they could
// not be compared with pixels read back from an image.
const TColor Shadow = TColor(ColorToRGB(clBtnShadow));
const TColor Light = TColor(ColorToRGB(clBtnHighlight));
const TColor Face = TColor(ColorToRGB(clBtnFace));

class ComCtrlsTest : public HostFixture {
protected:
  ComCtrlsTest() : HostFixture(clAqua) {}

  // Adds one panel per width in the given order; an empty list gives a bar without panels. Root
  // owns the bar, so tests need not free it.
  TStatusBar* statusBar(std::initializer_list<Integer> Widths) {
    auto* Bar = new TStatusBar(Root);
    Bar->SetParent(Root);
    for (Integer W : Widths) Bar->Panels()->Add()->SetWidth(W);
    return Bar;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// TStatusBar

TEST_F(ComCtrlsTest, StatusBarDefaults) {
  auto* Bar = statusBar({});
  EXPECT_EQ(Bar->Align(), alBottom);
  // Bounds takes left, top, width and height, so the bar covers rows 181 to 199 and ends at 200,
  // the lower edge of the host.
  EXPECT_EQ(Bar->BoundsRect(), Bounds(0, 181, 300, 19));
  EXPECT_EQ(Bar->Color(), clBtnFace);
  EXPECT_FALSE(Bar->SimplePanel());
  EXPECT_TRUE(Bar->SizeGrip());
  // This Add creates the panel that the next checks read as Items(0), so it has to come before
  // them.
  EXPECT_EQ(Bar->Panels()->Add()->Width(), 50);
  EXPECT_EQ(Bar->Panels()->Items(0)->Alignment(), taLeftJustify);
  ExpectPublishedOnceAtDefaults(Bar, {"Panels", "SimplePanel", "SimpleText", "SizeGrip", "Color", "ParentColor", "Align"});
  ExpectPublishedOnceAtDefaults(Bar->Panels()->Items(0), {"Text", "Width", "Alignment"});
  auto* Progress = new TProgressBar(Root);
  ExpectPublishedOnceAtDefaults(Progress, {"Min", "Max", "Position", "Smooth", "Step", "TabStop"});
}

TEST_F(ComCtrlsTest, PanelsLineUpAndTheLastTakesTheRest) {
  struct Case {
    const char* Name;
    std::vector<Integer> Widths;
    std::vector<std::pair<Integer, Integer>> Spans;  // left, right of each panel
  };
  // Each panel starts where the one before it ended, and the last ignores its own width and runs
  // to the bar's edge at 300. With 200, 150 and 20 the second panel already ends at 350, so the
  // last one becomes empty at 350 instead of getting a right edge left of its left one.
  const Case Cases[] = {
      {"one panel fills the bar", {40}, {{0, 300}}},
      {"fixed then rest", {90, 10}, {{0, 90}, {90, 300}}},
      {"three", {50, 60, 70}, {{0, 50}, {50, 110}, {110, 300}}},
      {"too wide: the last is empty", {200, 150, 20}, {{0, 200}, {200, 350}, {350, 350}}},
      {"negative width counts as none", {-10, 30}, {{0, 0}, {0, 300}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case builds its own bar and frees it at the end, so no two bars are docked on Root at
    // once and no panels carry over.
    auto* Bar = new TStatusBar(Root);
    Bar->SetParent(Root);
    for (Integer W : C.Widths) Bar->Panels()->Add()->SetWidth(W);
    for (Integer I = 0; I < Integer(C.Spans.size()); ++I) {
      SCOPED_TRACE(I);
      EXPECT_EQ(Bar->PanelRect(I), TRect(C.Spans[I].first, 0, C.Spans[I].second, 19));
    }
    Bar->Free();
  }
}

TEST_F(ComCtrlsTest, SimplePanelCoversTheBar) {
  auto* Bar = statusBar({90, 10});
  // Two panels make 0 and 1 the valid indexes; the values just outside on both sides must raise,
  // with the index in the message.
  EXPECT_RAISES(Bar->PanelRect(2), EListError, "List index out of bounds (2)");
  EXPECT_RAISES(Bar->PanelRect(-1), EListError, "List index out of bounds (-1)");
  // In simple mode rectangle 0 is the whole bar, whatever width the first panel has.
  Bar->SetSimplePanel(true);
  EXPECT_EQ(Bar->PanelRect(0), TRect(0, 0, 300, 19));

  // Both texts are set, so the bar holds a panel text and a simple text at the same time while
  // simple mode is on.
  Bar->Panels()->Items(0)->SetText(QStringLiteral("Panel"));
  Bar->SetSimpleText(QStringLiteral("Simple text"));
  auto Image = GrabWindow(Bar);
  // The simple text runs across where the first panel's frame would be.
  EXPECT_GT(InkIn(Image.get(), TRect(2, 2, 298, 17)), 0);
  // With panels showing, (90, 9) is the shadowed left edge of the second panel, as StatusBarPixels
  // checks. In simple mode no frame may stand there.
  EXPECT_NE(PixelAt(Image.get(), 90, 9), Shadow);
}

TEST_F(ComCtrlsTest, StatusBarPixels) {
  auto* Bar = statusBar({90, 10});
  // The grip is switched off first, so that the right end of the bar shows only the panel's frame.
  Bar->SetSizeGrip(false);
  auto Image = test::Snapshot(Bar);
  struct Probe {
    TPoint P;
    TColor Expected;
  };
  // Panel 0 covers columns 0 to 89 and panel 1 columns 90 to 299, rows 0 to 18. A sunken frame has
  // shadow on the left and top and light on the right and bottom, so columns 89 and 90 must
  // differ: one closes the first panel, the other opens the second.
  const Probe Probes[] = {
      {{0, 9}, Shadow},    {{45, 0}, Shadow},  {{89, 9}, Light},   {{45, 18}, Light},
      {{90, 9}, Shadow},   {{299, 9}, Light},  {{45, 9}, Face},    {{200, 9}, Face},
  };
  for (const Probe& Pr : Probes) {
    SCOPED_TRACE(testing::Message() << "at " << Pr.P.X << "," << Pr.P.Y);
    EXPECT_EQ(PixelAt(Image.get(), Pr.P.X, Pr.P.Y), Pr.Expected);
  }
  // The frames are on the image and yet no ink is found, so InkIn can be used for text without the
  // edge colours counting.
  EXPECT_EQ(InkIn(Image.get(), TRect(0, 0, 300, 19)), 0);

  // The grip must change the picture, but the number of face pixels in the first 280 columns has
  // to stay the same, which leaves it the last 20.
  Bar->SetSizeGrip(true);
  auto Gripped = test::Snapshot(Bar);
  EXPECT_FALSE(ImagesEqual(Image.get(), Gripped.get(), 0));
  // The grip keeps to its corner.
  EXPECT_EQ(CountPixels(Gripped.get(), TRect(0, 0, 280, 19), Face), CountPixels(Image.get(), TRect(0, 0, 280, 19), Face));
}

TEST_F(ComCtrlsTest, PanelTextChangeRepaints) {
  auto* Bar = statusBar({90, 10});
  // This first grab also uses up the pending painting, so ink in the next one can only come from
  // what the text change invalidated.
  auto Before = GrabWindow(Bar);
  EXPECT_EQ(InkIn(Before.get(), TRect(92, 2, 280, 17)), 0);
  Bar->Panels()->Items(1)->SetText(QStringLiteral("Records: 12"));
  auto After = GrabWindow(Bar);
  EXPECT_GT(InkIn(After.get(), TRect(92, 2, 280, 17)), 0);
  // The rectangle stops short of the first panel's frame, and that panel has no text yet, so it
  // must still be blank.
  EXPECT_EQ(InkIn(After.get(), TRect(2, 2, 88, 17)), 0);

  // Right alignment moves the text to the panel's right edge.
  Bar->Panels()->Items(0)->SetText(QStringLiteral("Ab"));
  Bar->Panels()->Items(0)->SetAlignment(taRightJustify);
  auto Right = GrabWindow(Bar);
  // The first panel is 90 wide and "Ab" is short, so a right-aligned text leaves columns 2 to 49
  // blank and puts its ink between 60 and 87.
  EXPECT_EQ(InkIn(Right.get(), TRect(2, 2, 50, 17)), 0);
  EXPECT_GT(InkIn(Right.get(), TRect(60, 2, 88, 17)), 0);
}

// ---------------------------------------------------------------------------
// TProgressBar

TEST_F(ComCtrlsTest, ProgressPositionClampsIntoTheRange) {
  struct Case {
    const char* Name;
    Integer Min, Max, Position;
    Integer Expected;
  };
  // The upper limit is applied before the lower one, so Min wins when the range is inverted. With
  // Min 0, Max -1 and Position 3, the cut to Max gives -1 and the lift to Min gives 0.
  const Case Cases[] = {
      {"inside", 0, 100, 40, 40},
      {"at max", 0, 100, 100, 100},
      {"above max", 0, 100, 101, 100},
      {"below min", 10, 100, 9, 10},
      {"negative range", -50, -10, -30, -30},
      {"max equals min", 5, 5, 7, 5},
      {"max below min", 0, -1, 3, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The bar gets an owner but no parent; this test is about the numbers, and nothing has to be
    // shown for them.
    auto* Bar = new TProgressBar(Root);
    EXPECT_EQ(Bar->Max(), 100);
    EXPECT_EQ(Bar->Step(), 10);
    // The range goes in before the position, because the position is clamped against the limits in
    // force when it is set.
    Bar->SetMin(C.Min);
    Bar->SetMax(C.Max);
    Bar->SetPosition(C.Position);
    EXPECT_EQ(Bar->Position(), C.Expected);
    Bar->Free();
  }
}

TEST_F(ComCtrlsTest, ProgressRangeChangePullsThePositionIn) {
  auto* Bar = new TProgressBar(Root);
  // Lowering Max to 50 pulls 80 down to 50. Min 60 then lies above Max, and the position follows
  // Min, the same rule as for a range set up inverted from the start.
  Bar->SetPosition(80);
  Bar->SetMax(50);
  EXPECT_EQ(Bar->Position(), 50);
  Bar->SetMin(60);
  EXPECT_EQ(Bar->Position(), 60);
}

TEST_F(ComCtrlsTest, StepItWrapsPastMax) {
  auto* Bar = new TProgressBar(Root);
  // 85 + 10 is 95, still in range. 95 + 10 is 105, which passes Max 100 by 5, so the bar starts
  // over at 5. Going down there is no wrap: 5 - 20 is -15, which stops at Min 0.
  Bar->SetPosition(85);
  Bar->StepIt();
  EXPECT_EQ(Bar->Position(), 95);
  Bar->StepIt();
  EXPECT_EQ(Bar->Position(), 5);
  Bar->SetStep(-20);
  Bar->StepIt();
  EXPECT_EQ(Bar->Position(), 0);
}

TEST_F(ComCtrlsTest, ProgressPaintsAtOnceAndAnEmptyRangeShowsNothing) {
  auto* Bar = new TProgressBar(Root);
  Bar->SetBounds(10, 10, 150, 16);
  Bar->SetParent(Root);
  auto Empty = test::Snapshot(Bar);
  // Finishes any outstanding painting, so that a difference found later comes from SetPosition
  // alone. The copy is a deep one, since later painting into the window's image must not alter the
  // picture kept for comparison.
  Bar->Update();
  const QImage Before = test::WindowImage(Bar).copy();

  // No message is processed between the setter and the look at the window's image.
  Bar->SetPosition(50);
  EXPECT_NE(test::WindowImage(Bar), Before);
  auto Half = test::Snapshot(Bar);
  EXPECT_FALSE(ImagesEqual(Empty.get(), Half.get(), 0));
  // Painted into the parent's image, the bar keeps its place.
  auto Whole = test::Snapshot(Root);
  EXPECT_EQ(Whole->Image().copy(10, 10, 150, 16), Half->Image());

  // Max -1 lies below Min 0, so the position falls from 50 to 0 and the range is empty. The bar
  // has to look exactly as it did before any progress.
  Bar->SetMax(-1);  // content length unknown
  auto Unknown = test::Snapshot(Bar);
  EXPECT_TRUE(ImagesEqual(Empty.get(), Unknown.get(), 0));
}

// The classic bar, 150 x 16: a one-pixel sunken frame (the edge painter's),
// a pixel of face, then 146 x 12 inside where the position reaches: blocks
// of 8 with gaps of 2, the last one cut by the frame, or one smooth bar.
TEST_F(ComCtrlsTest, ProgressShowsClassicBlocksOrASmoothBar) {
  const TColor Highlight = TColor(ColorToRGB(clHighlight));
  struct Case {
    const char* Name;
    Integer Position;
    bool Smooth;
    // The inside is 146 wide and starts at x = 2. A smooth bar at 37 percent lights 146 * 37 / 100
    // = 54 pixels, the last at 2 + 54 - 1 = 55. Blocks start every 10 pixels, and one that starts
    // within those 54 is drawn whole: starts 0 to 50 give six blocks, the last ending at 2 + 50 +
    // 7 = 59. At 100 percent 14 whole blocks fill 140 pixels and 6 pixels remain for the cut one.
    int Lit;       // highlighted pixels of a row inside
    int LastLit;   // the rightmost one; -1: none
  } Cases[] = {
      {"0 percent", 0, false, 0, -1},
      {"37 percent: six blocks", 37, false, 6 * 8, 59},
      {"100 percent: the last block cut", 100, false, 14 * 8 + 6, 147},
      {"37 percent smooth", 37, true, 54, 55},
      {"100 percent smooth", 100, true, 146, 147},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Bar = new TProgressBar(Root);
    Bar->SetBounds(10, 10, 150, 16);
    Bar->SetParent(Root);
    Bar->SetSmooth(C.Smooth);
    Bar->SetPosition(C.Position);
    auto Image = test::Snapshot(Bar);
    // The expected frame is drawn by DrawEdge on a plain face of the same size, so the test
    // follows the edge painter instead of listing frame pixels itself.
    auto Frame = PainterImage(150, 16, clBtnFace, [](HDC DC) {
      TRect R = Rect(0, 0, 150, 16);
      DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
    });
    EXPECT_TRUE(BandsEqual(Image.get(), Frame.get(), 2));
    // The first, a middle and the last row of the inside, which covers rows 2 to 13.
    for (int Y : {2, 8, 13}) {
      SCOPED_TRACE(Y);
      EXPECT_EQ(CountPixels(Image.get(), Rect(0, Y, 150, Y + 1), Highlight), C.Lit);
      // With nothing lit there is no last pixel to look at, and -1 is not a column that could be
      // read.
      if (C.LastLit >= 0) {
        EXPECT_EQ(PixelAt(Image.get(), C.LastLit, Y), Highlight);
        EXPECT_EQ(CountPixels(Image.get(), Rect(C.LastLit + 1, Y, 150, Y + 1), Highlight), 0);
      }
    }
    EXPECT_EQ(CountPixels(Image.get(), Rect(0, 1, 150, 2), Highlight), 0) << "a pixel of face above";
    Bar->Free();
  }
}

// ---------------------------------------------------------------------------
// TToolBar, TToolButton

namespace {

// A 16 x 16 bitmap of one colour.
std::unique_ptr<TBitmap> solidBitmap(TColor Color) {
  // The whole square is filled, so any pixel read within a drawn image has the colour that
  // identifies it.
  auto B = std::make_unique<TBitmap>();
  B->SetSize(16, 16);
  B->Canvas()->Brush()->SetColor(Color);
  B->Canvas()->FillRect(TRect(0, 0, 16, 16));
  return B;
}

// Unmasked images of the given colours.
TImageList* imageList(TComponent* Owner, std::initializer_list<TColor> Colors) {
  auto* List = new TImageList(Owner);
  // Masking is off because the images are added without a mask bitmap and all their pixels should
  // show.
  List->SetMasked(false);
  // The bitmap is a temporary that is destroyed at the end of this statement, so nothing may rely
  // on it once Add has returned.
  for (TColor C : Colors) List->Add(solidBitmap(C).get(), nullptr);
  return List;
}

// A control that is not a tool button, as an edit on a bar is.
class TEditLike : public TCustomControl {
  RTL_CLASS(TEditLike, TCustomControl)
public:
  using TCustomControl::TCustomControl;
};

// Gives each test a bar whose images 0, 1 and 2 are solid red, lime and blue. The button helper
// appends to that bar, and since the layout follows the order of arrival, the order of the calls
// in a test decides the positions it expects.
class ToolBarTest : public ComCtrlsTest {
protected:
  void SetUp() override {
    // The base set-up comes first because Root is used as owner and parent right after it.
    ComCtrlsTest::SetUp();
    Bar = new TToolBar(Root);
    Bar->SetParent(Root);
    Bar->SetImages(imageList(Root, {clRed, clLime, clBlue}));
  }
  void TearDown() override {
    ComCtrlsTest::TearDown();
    test::ResetUi();
  }

  // Appends a button to the bar; an index of -1 stands for no image, as separators and
  // caption-only buttons use it. The button is owned by Root, so callers may drop the pointer.
  TToolButton* button(Integer ImageIndex, TToolButtonStyle Style = tbsButton) {
    auto* B = new TToolButton(Root);
    B->SetParent(Bar);
    B->SetStyle(Style);
    B->SetImageIndex(ImageIndex);
    return B;
  }

  TToolBar* Bar = nullptr;
};

}  // namespace

TEST_F(ToolBarTest, Defaults) {
  EXPECT_EQ(Bar->Align(), alTop);
  EXPECT_EQ(Bar->BoundsRect(), Bounds(0, 0, 300, 29));
  EXPECT_EQ(Bar->Color(), clBtnFace);
  EXPECT_TRUE(Bar->Wrapable());
  TToolButton* B = button(0);
  EXPECT_EQ(B->Style(), tbsButton);
  EXPECT_EQ(B->BoundsRect(), Bounds(0, 0, 23, 22));
  ExpectPublishedOnceAtDefaults(Bar, {"ButtonWidth", "ButtonHeight", "Flat", "ShowCaptions", "Indent", "Wrapable",
                                "AutoSize", "Images", "DisabledImages", "Color"});
  // The button checked here has no bar, so its values are its own defaults and not the result of a
  // layout.
  ExpectPublishedOnceAtDefaults(new TToolButton(Root), {"ImageIndex", "Style", "Down", "Grouped", "AllowAllUp", "Action", "Tag"});
}

TEST_F(ToolBarTest, LaysOutVisibleChildrenInTheOrderTheyCame) {
  TToolButton* First = button(0);
  TToolButton* Hidden = button(1);
  TToolButton* Third = button(2);
  TToolButton* Gap = button(-1, tbsSeparator);
  auto* Edit = new TEditLike(Root);
  // Only the size survives the layout: the bar places the control itself, so the top of 3 given
  // here becomes 0.
  Edit->SetBounds(0, 3, 60, 20);
  Edit->SetParent(Bar);
  // Created after the edit joined the bar, so it stands behind it; tool buttons and other controls
  // share one sequence.
  TToolButton* Divider = button(-1, tbsDivider);
  Hidden->SetVisible(false);

  // Left edges add up over the visible children: 23 for the first button, 46 after the third, 54
  // after the 8-wide gap and 114 after the 60-wide edit. The hidden button takes no room.
  struct Case {
    TControl* Control;
    TRect Bounds;
  } Cases[] = {
      {First, Bounds(0, 0, 23, 22)},    {Third, Bounds(23, 0, 23, 22)}, {Gap, Bounds(46, 0, 8, 22)},
      {Edit, Bounds(54, 0, 60, 20)},    {Divider, Bounds(114, 0, 8, 22)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Control->ClassName().toStdString());
    EXPECT_EQ(C.Control->BoundsRect(), C.Bounds);
  }
  // Counts the tool buttons, hidden one, separator and divider included, but not the edit. That
  // makes the divider index 4 although it is the sixth child.
  EXPECT_EQ(Bar->ButtonCount(), 5);
  EXPECT_EQ(Bar->Buttons(1), Hidden);
  EXPECT_EQ(Bar->Buttons(4), Divider);
  EXPECT_RAISES(Bar->Buttons(5), EListError, "List index out of bounds (5)");

  // On the pixels: red, then blue where the hidden green one would be.
  auto Image = test::Snapshot(Bar);
  // (23 - 16) / 2 and (22 - 16) / 2 both round down to 3. Adding 8 then reads near the middle of
  // the image, away from its edges.
  const TPoint Glyph{3, 3};  // a 16-pixel image centred in 23 x 22
  EXPECT_EQ(PixelAt(Image.get(), Glyph.X + 8, Glyph.Y + 8), clRed);
  EXPECT_EQ(PixelAt(Image.get(), 23 + Glyph.X + 8, Glyph.Y + 8), clBlue);
  EXPECT_EQ(CountPixels(Image.get(), TRect(0, 0, 300, 29), clLime), 0);
  // Exactly 16 * 16 blue pixels mean that the image is drawn once and nothing covers part of it.
  EXPECT_EQ(CountPixels(Image.get(), TRect(0, 0, 300, 29), clBlue), 16 * 16);
  // The divider's etched line, in its middle.
  EXPECT_EQ(PixelAt(Image.get(), 114 + 3, 10), Shadow);
  // Of the divider's eight columns, 3 and 4 are the middle pair: shadow first, light beside it.
  EXPECT_EQ(PixelAt(Image.get(), 114 + 4, 10), Light);

  // Shown again, it takes its place back; Indent moves the row.
  Hidden->SetVisible(true);
  // With the indent of 5, the three buttons end at 5 + 69 = 74 and the gap at 82, where the edit
  // starts. Freeing the edit closes the hole, so the divider moves to 82.
  Bar->SetIndent(5);
  EXPECT_EQ(Hidden->Left(), 5 + 23);
  EXPECT_EQ(Edit->Left(), 5 + 23 * 3 + 8);
  Edit->Free();
  EXPECT_EQ(Divider->Left(), 5 + 23 * 3 + 8);
}

TEST_F(ToolBarTest, WrapsIntoRowsAndAutoSizeFitsThem) {
  TToolButton* Buttons[] = {button(0), button(1), button(2)};
  Bar->SetButtonHeight(24);
  // A top-aligned bar gets its width from the host, so the alignment has to go before a width of
  // 60 can hold.
  Bar->SetAlign(alNone);
  Bar->SetWidth(60);  // two buttons to a row
  EXPECT_EQ(Buttons[1]->BoundsRect(), Bounds(23, 0, 23, 24));
  EXPECT_EQ(Buttons[2]->BoundsRect(), Bounds(0, 24, 23, 24));
  EXPECT_EQ(Bar->Height(), 29) << "no AutoSize: the height stays";
  // Two rows of 24 give 48. Without wrapping there is one row and the height drops to 24, although
  // the third button, at 46 to 69, runs past the width of 60.
  Bar->SetAutoSize(true);
  EXPECT_EQ(Bar->Height(), 48);
  Bar->SetWrapable(false);
  EXPECT_EQ(Buttons[2]->BoundsRect(), Bounds(46, 0, 23, 24)) << "past the edge, on the same row";
  EXPECT_EQ(Bar->Height(), 24);
  // A new button width lays the row out again: the third button moves to 2 * 30 = 60.
  Bar->SetButtonWidth(30);
  EXPECT_EQ(Buttons[2]->Left(), 60);
}

TEST_F(ToolBarTest, ImageIndexChangeRepaints) {
  TToolButton* B = button(0);
  auto Before = GrabWindow(Bar);
  // (11, 11) lies in the middle of the image, which starts at (3, 3) and is 16 wide.
  EXPECT_EQ(PixelAt(Before.get(), 11, 11), clRed);
  B->SetImageIndex(1);
  // GrabWindow paints only what was invalidated.
  auto After = GrabWindow(Bar);
  EXPECT_EQ(PixelAt(After.get(), 11, 11), clLime);
  B->SetImageIndex(-1);
  auto None = GrabWindow(Bar);
  EXPECT_EQ(CountPixels(None.get(), TRect(0, 0, 23, 22), clLime), 0);
  // A change of the list repaints as well.
  B->SetImageIndex(2);
  // The picture is not needed; the grab paints the change of index, so that the next one shows
  // whether replacing the image invalidates the button by itself.
  GrabWindow(Bar);
  Bar->Images()->Replace(2, solidBitmap(clYellow).get(), nullptr);
  auto Replaced = GrabWindow(Bar);
  EXPECT_EQ(PixelAt(Replaced.get(), 11, 11), clYellow);
}

TEST_F(ToolBarTest, DisabledButtonsShowTheImageGreyedOrTheDisabledImages) {
  TToolButton* B = button(0);
  B->SetEnabled(false);
  auto Greyed = test::Snapshot(Bar);
  EXPECT_EQ(CountPixels(Greyed.get(), TRect(0, 0, 23, 22), clRed), 0);
  // A TColor keeps red in its lowest byte, then green, then blue. The shifts compare the three
  // channels, and unequal ones would mean that some colour was left.
  const TColor Grey = PixelAt(Greyed.get(), 11, 11);
  EXPECT_EQ(Grey & 0xFF, (Grey >> 8) & 0xFF) << "grey: equal channels";
  EXPECT_EQ(Grey & 0xFF, (Grey >> 16) & 0xFF);
  EXPECT_NE(Grey, Face) << "the image is still there";

  // This list holds a single image, so it serves index 0 but has nothing for index 1, which the
  // fallback check further down needs.
  Bar->SetDisabledImages(imageList(Root, {clNavy}));
  auto Own = test::Snapshot(Bar);
  EXPECT_EQ(PixelAt(Own.get(), 11, 11), clNavy);
  B->SetEnabled(true);
  auto Enabled = test::Snapshot(Bar);
  EXPECT_EQ(PixelAt(Enabled.get(), 11, 11), clRed);
  // An index the disabled list lacks falls back to the greyed image.
  B->SetImageIndex(1);
  B->SetEnabled(false);
  auto Fallback = test::Snapshot(Bar);
  EXPECT_EQ(CountPixels(Fallback.get(), TRect(0, 0, 23, 22), clLime), 0);
  EXPECT_EQ(CountPixels(Fallback.get(), TRect(0, 0, 23, 22), clNavy), 0);
  // A freed list is forgotten.
  Bar->DisabledImages()->Free();
  // The bar must drop its pointer when the list is destroyed by someone else; otherwise the next
  // paint of a disabled button would reach into freed memory.
  EXPECT_EQ(Bar->DisabledImages(), nullptr);
}

TEST_F(ToolBarTest, CaptionsShowWithShowCaptionsOrWithoutImage) {
  // One button has both image and caption, the other only a caption. Without ShowCaptions just the
  // second one shows its text, and only it grows for it.
  TToolButton* Image = button(0);
  Image->SetCaption(QStringLiteral("Wastebasket"));
  TToolButton* Text = button(-1);
  Text->SetCaption(QStringLiteral("Buffer"));
  auto Plain = test::Snapshot(Bar);
  EXPECT_EQ(InkIn(Plain.get(), Image->BoundsRect()), 0) << "an image hides the caption";
  EXPECT_GT(Text->Width(), 23) << "the caption widens its button";
  EXPECT_GT(InkIn(Plain.get(), Text->BoundsRect()), 0);

  Bar->SetShowCaptions(true);
  EXPECT_EQ(Image->Width(), Text->Width()) << "every button as wide as the widest caption";
  EXPECT_GT(Image->Width(), Text->Width() - 1);
  EXPECT_GT(Image->Height(), 22) << "room for the caption under the image";
  auto Shown = test::Snapshot(Bar);
  // The taller button reaches past the bar, which keeps its height: read
  // only what the snapshot holds.
  TRect Seen = Image->BoundsRect();
  Seen.Bottom = std::min(Seen.Bottom, Shown->Height());
  // Starting 16 rows lower leaves out the upper part of the button, so the ink is looked for where
  // the caption stands.
  TRect Below = Seen;
  Below.Top += 16;
  EXPECT_GT(InkIn(Shown.get(), Below), 0);
  EXPECT_GT(CountPixels(Shown.get(), Seen, clRed), 0);
}

TEST_F(ToolBarTest, FlatButtonsFrameUnderTheMouseAndClickOnReleaseInside) {
  Bar->SetFlat(true);
  TToolButton* B = button(0);
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  Root->Show();
  EXPECT_EQ(PixelAt(test::Snapshot(Bar).get(), 0, 0), Face) << "flat: no frame";
  // Mouse positions are relative to the control passed in, not to the bar or the host.
  test::MouseMove(B, {5, 5});
  auto Hot = test::Snapshot(Bar);
  EXPECT_EQ(PixelAt(Hot.get(), 0, 0), Light) << "raised under the mouse";
  EXPECT_EQ(PixelAt(Hot.get(), 22, 21), Shadow);
  test::MouseDown(B, {5, 5});
  auto Pressed = test::Snapshot(Bar);
  EXPECT_EQ(PixelAt(Pressed.get(), 0, 0), Shadow) << "lowered while pressed";
  EXPECT_EQ(PixelAt(Pressed.get(), 22, 21), Light);
  EXPECT_EQ(PixelAt(Pressed.get(), 12, 12), clRed) << "the image moves by one pixel";
  // (3, 3) is the first pixel of the image at rest. Moved by one it starts at (4, 4), so face
  // shows here while (12, 12) is still red.
  EXPECT_EQ(PixelAt(Pressed.get(), 3, 3), Face);
  // x = 60 is outside the 23-wide button while the mouse is still held, so neither the lowered nor
  // the raised frame may show.
  test::MouseMove(B, {60, 5});
  EXPECT_EQ(PixelAt(test::Snapshot(Bar).get(), 0, 0), Face) << "dragged out: neither";
  test::MouseUp(B, {60, 5});
  EXPECT_EQ(Clicks, 0) << "released outside";
  test::Click(B, {5, 5});
  test::Click(B, {6, 6});
  EXPECT_EQ(Clicks, 2) << "two quick clicks are two clicks";

  // A disabled button shows no frame and takes no click.
  B->SetEnabled(false);
  test::MouseMove(B, {5, 5});
  test::Click(B, {5, 5});
  EXPECT_EQ(PixelAt(test::Snapshot(Bar).get(), 0, 0), Face);
  EXPECT_EQ(Clicks, 2);
  // A standard bar's buttons are raised faces.
  Bar->SetFlat(false);
  B->SetEnabled(true);
  // The bottom right corner of a standard button has the darkest edge colour, where the flat frame
  // under the mouse has the ordinary shadow.
  EXPECT_EQ(PixelAt(test::Snapshot(Bar).get(), 22, 21), TColor(ColorToRGB(cl3DDkShadow)));
}

// WM_CANCELMODE (a dialog opens, the application deactivates) reaches the
// held button through the bar: it comes up, and a release inside afterwards
// is no click.
TEST_F(ToolBarTest, CancelModeLetsTheButtonUpWithoutAClick) {
  TToolButton* B = button(0);
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  Root->Show();
  // Taken before the press, so that the comparison after the cancel covers the whole bar and not
  // just a few frame pixels.
  auto Up = test::Snapshot(Bar);
  test::MouseDown(B, {5, 5});
  Bar->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_TRUE(ImagesEqual(Up.get(), test::Snapshot(Bar).get(), 0));
  test::MouseUp(B, {5, 5});
  EXPECT_EQ(Clicks, 0);
  // A full click afterwards must count again, so the cancel may not leave the button deaf or still
  // held.
  test::Click(B, {5, 5});
  EXPECT_EQ(Clicks, 1);
}

// Check buttons toggle on the click, before OnClick reads them, and stay
// sunken while down; grouped ones between separators are one choice.
TEST_F(ToolBarTest, CheckButtonsToggleAndGroupedOnesAreOneChoice) {
  Bar->SetFlat(true);
  TToolButton* Bold = button(0, tbsCheck);
  button(-1, tbsSeparator);
  // The creation order makes the groups: the separator before and the divider after these three
  // bound them, and Beyond stands alone behind the divider. Bold is not grouped at all.
  TToolButton* Group[] = {button(0, tbsCheck), button(1, tbsCheck), button(2, tbsCheck)};
  button(-1, tbsDivider);
  TToolButton* Beyond = button(1, tbsCheck);
  for (TToolButton* B : Group) B->SetGrouped(true);
  Beyond->SetGrouped(true);
  EXPECT_EQ(Group[0]->Width(), 23) << "a check button is sized as a button";
  std::vector<bool> SeenDown;
  // Records the state as the handler sees it. Two clicks must give true, then false, which holds
  // only if the toggle comes before OnClick.
  Bold->OnClick = [&](TObject*) { SeenDown.push_back(Bold->Down()); };
  Root->Show();

  // The states in bar order: Bold, the three of the group, then Beyond. The expected lists below
  // use the same order.
  auto downs = [&] {
    std::vector<bool> D;
    for (TToolButton* B : {Bold, Group[0], Group[1], Group[2], Beyond}) D.push_back(B->Down());
    return D;
  };
  test::Click(Bold, {5, 5});
  test::Click(Bold, {5, 5});
  EXPECT_EQ(SeenDown, (std::vector<bool>{true, false}));

  // The steps build on each other, each starting from the state the one before left. Clicking
  // Group[2] a second time keeps it down, because AllowAllUp is still off; Bold toggles without
  // touching the others.
  struct Step {
    TToolButton* Clicked;
    std::vector<bool> Downs;
  } Steps[] = {
      {Group[0], {false, true, false, false, false}},
      {Group[2], {false, false, false, true, false}},
      {Group[2], {false, false, false, true, false}},  // the choice stays
      {Beyond, {false, false, false, true, true}},     // past the divider: another group
      {Bold, {true, false, false, true, true}},
  };
  for (const Step& S : Steps) {
    test::Click(S.Clicked, {5, 5});
    EXPECT_EQ(downs(), S.Downs);
  }
  for (TToolButton* B : Group) B->SetAllowAllUp(true);
  test::Click(Group[2], {5, 5});
  EXPECT_FALSE(Group[2]->Down()) << "AllowAllUp lets the last one up";
  // Group[1] goes down first and has to come up again when Group[0] is set, so the rule of one
  // choice holds without a click too.
  Group[1]->SetDown(true);
  Group[0]->SetDown(true);
  EXPECT_EQ(downs(), (std::vector<bool>{true, true, false, false, true})) << "set in code, the group follows";

  // On the pixels, away from the mouse: sunken while down, flat when up.
  test::MouseMove(Bar, {290, 25});
  auto Image = test::Snapshot(Bar);
  SaveForReview(Image->Image(), QStringLiteral("comctrls_checkbuttons.png"));
  // Group[0] was set down last and Group[1] is up, so the two corners give one sunken and one
  // resting button in the same picture.
  const TPoint Down = Group[0]->BoundsRect().TopLeft(), Up = Group[1]->BoundsRect().TopLeft();
  EXPECT_EQ(PixelAt(Image.get(), Down.X, Down.Y), Shadow);
  EXPECT_EQ(PixelAt(Image.get(), Down.X + 22, Down.Y + 21), Light);
  EXPECT_EQ(PixelAt(Image.get(), Down.X + 12, Down.Y + 12), clRed) << "the image moves by one pixel";
  EXPECT_EQ(PixelAt(Image.get(), Up.X, Up.Y), Face);
  EXPECT_EQ(PixelAt(Image.get(), Up.X + 11, Up.Y + 11), clLime);
}
