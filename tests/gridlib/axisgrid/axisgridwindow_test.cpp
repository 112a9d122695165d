// The axis grid's window: styles and border, messages, focus and IME,
// scaling, the prepared selection colour, the streaming of its bars and the
// grid timer; with its line parameters.
#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/base/colors.h"
#include "gridlib/grid/inplaceedit.h"
#include "gridlib/base/painters.h"
#include "platform/os/locales.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

// The protected window operations, reached through the grid's own class.
struct WindowAccess : TTestDBAxisGridEh {
  // A protected member may be named through the derived class, and the resulting member pointer
  // still applies to any grid of the declaring base. This gives access without a cast of the
  // object.
  static void CreateParamsOf(TCustomDBAxisGridEh* Grid, TCreateParams& Params) {
    (Grid->*(&WindowAccess::CreateParams))(Params);
  }
  static void PrepareColorsOf(TCustomDBAxisGridEh* Grid) { (Grid->*(&WindowAccess::PrepareInternalColors))(); }
};

// The window DC covers the frame as well as the client area, so (0, 0) is the outer corner and
// border pixels can be read.
COLORREF windowPixel(TWinControl* Control, int X, int Y) {
  const HDC DC = GetWindowDC(Control->Handle());
  const COLORREF C = GetPixel(DC, X, Y);
  ReleaseDC(Control->Handle(), DC);
  return C;
}

// Shows the form before each test, since focus and painting need a visible window. The text
// helpers send a component through the binary stream format into readable text and back, so tests
// can search or alter what is stored.
class AxisGridWindowTest : public AxisGridFixture {
protected:
  void SetUp() override {
    AxisGridFixture::SetUp();
    Form->Show();
  }
  static String toText(TMemoryStream& Binary) {
    // Writing left the position at the end, and the conversion reads from the current position.
    Binary.SetPosition(0);
    TStringStream Text;
    ObjectBinaryToText(&Binary, &Text);
    return Text.DataString();
  }
  static String componentText(TComponent* C) {
    TMemoryStream Binary;
    {
      // The writer buffers its output and flushes it when destroyed, so it has to go out of scope
      // before the stream is read.
      TWriter Writer(&Binary);
      Writer.WriteRootComponent(C);
    }
    return toText(Binary);
  }
  String descendentText(TComponent* Ancestor) {
    TMemoryStream Binary;
    {
      // Writes only what differs from the ancestor, with the same scope rule for the flush.
      TWriter Writer(&Binary);
      Writer.WriteDescendent(Grid, Ancestor);
    }
    return toText(Binary);
  }
  static void readText(TComponent* Target, const String& Text) {
    TStringStream Source(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(&Source, &Binary);
    Binary.SetPosition(0);
    TReader Reader(&Binary);
    Reader.ReadRootComponent(Target);
  }
  // Counts the requests to recreate the window that reach the grid while the action runs. The spy
  // lives for this one call.
  int recreations(const std::function<void()>& Action) {
    TMessageSpy Spy(*Grid);
    Action();
    return int(Spy.Ids(CM_RECREATEWND, CM_RECREATEWND).size());
  }
};

// ---------------------------------------------------------------------------
// styles and border

TEST_F(AxisGridWindowTest, CreateParamsFollowTheBorderMode) {
  // ClientEdge is the system's sunken edge and BorderWidth the frame the grid draws itself. A
  // single border uses exactly one of the two, and bsNone uses neither. The last case shows that
  // the drawing mode decides this, not Flat.
  struct Case {
    bool Flat;
    bool ExtendedDraw;
    TBorderStyle Style;
    bool ClientEdge;
    int BorderWidth;
  };
  for (const Case& C : {Case{false, false, bsSingle, true, 0}, Case{false, false, bsNone, false, 0},
                        Case{true, true, bsSingle, false, 1},
                        Case{true, true, bsNone, false, 0}, Case{false, true, bsSingle, false, 1}}) {
    SCOPED_TRACE(testing::Message() << C.Flat << C.ExtendedDraw << int(C.Style));
    Grid->SetFlat(C.Flat);
    Grid->SetBorderStyle(C.Style);
    Grid->Border()->SetExtendedDraw(C.ExtendedDraw);
    TCreateParams Params;
    // The style bit is set beforehand so that the test can see CreateParams remove it.
    Params.Style = WS_BORDER;
    WindowAccess::CreateParamsOf(Grid, Params);
    EXPECT_EQ((Params.ExStyle & WS_EX_CLIENTEDGE) != 0, C.ClientEdge);
    EXPECT_EQ(Params.Style & WS_BORDER, 0u);
    EXPECT_NE(Params.Style & WS_CLIPCHILDREN, 0u);
    EXPECT_EQ(Grid->BorderWidth(), C.BorderWidth);
  }
}

// The width is taken when the window is created, so after SetFlat the window is recreated before
// 12 is expected.
TEST_F(AxisGridWindowTest, EditorButtonWidthFollowsFlatOnCreation) {
  Grid->HandleNeeded();
  EXPECT_EQ(Grid->InplaceEditorButtonWidth(), 17);
  Grid->SetFlat(true);
  Grid->RecreateWnd();
  Grid->HandleNeeded();
  EXPECT_EQ(Grid->InplaceEditorButtonWidth(), 12);
}

// A coloured border is drawn as lines in the frame, one pixel per present
// edge; the default colour draws a sunken edge.
TEST_F(AxisGridWindowTest, FlatGridDrawsItsOwnBorder) {
  Grid->SetFlat(true);
  Grid->SetCtl3D(false);
  Grid->Border()->SetColor(clRed);
  Grid->Border()->SetEdgeBorders({ebLeft, ebTop, ebBottom});
  Grid->HandleNeeded();
  // A wParam of 1 asks for the whole frame to be painted.
  Grid->Perform(WM_NCPAINT, 1, 0);
  // Of the two side edges only the left one is present, which costs one pixel of width. Top and
  // bottom together cost two of height.
  EXPECT_EQ(Grid->Width() - Grid->ClientWidth(), 1);
  EXPECT_EQ(Grid->Height() - Grid->ClientHeight(), 2);
  EXPECT_EQ(windowPixel(Grid, 0, 50), COLORREF(clRed));
  EXPECT_EQ(windowPixel(Grid, 50, 0), COLORREF(clRed));
  EXPECT_EQ(windowPixel(Grid, 50, Grid->Height() - 1), COLORREF(clRed));
  // The right edge is absent, so this pixel belongs to something else than the border.
  EXPECT_NE(windowPixel(Grid, Grid->Width() - 1, 50), COLORREF(clRed));

  Grid->Border()->SetColor(clDefault);
  Grid->Perform(WM_NCPAINT, 1, 0);
  // the mono edge's outer ring
  EXPECT_EQ(windowPixel(Grid, 0, 50), COLORREF(ColorToRGB(clWindowFrame)));

  Grid->SetBorderStyle(bsNone);
  Grid->RecreateWnd();
  Grid->HandleNeeded();
  EXPECT_EQ(Grid->Width() - Grid->ClientWidth(), 0);
}

// Unless a mode is stored, it is derived: the grid draws its own border only when it is flat and
// the border asks for something special, such as a missing edge. The window is recreated when the
// mode flips, not on every border change.
TEST_F(AxisGridWindowTest, DefaultBorderModeAndWhatRecreatesTheWindow) {
  Grid->HandleNeeded();
  Grid->Border()->SetColor(clRed);
  Grid->Border()->SetEdgeBorders({ebLeft});
  EXPECT_FALSE(Grid->Border()->ExtendedDraw());  // never on a grid that is not flat

  Grid->Border()->SetColor(clDefault);
  Grid->Border()->SetEdgeBorders({ebLeft, ebTop, ebRight, ebBottom});
  Grid->SetFlat(true);
  Grid->SetCtl3D(false);
  Grid->HandleNeeded();
  EXPECT_FALSE(Grid->Border()->ExtendedDraw());
  // Dropping the first edge flips the mode and costs one recreation. Dropping a second leaves the
  // mode as it is and costs none.
  EXPECT_EQ(recreations([&] { Grid->Border()->SetEdgeBorders({ebLeft, ebTop, ebRight}); }), 1);
  EXPECT_TRUE(Grid->Border()->ExtendedDraw());
  EXPECT_EQ(recreations([&] { Grid->Border()->SetEdgeBorders({ebLeft, ebTop}); }), 0);

  // a stored mode wins, and storing it again changes nothing
  EXPECT_EQ(recreations([&] { Grid->Border()->SetExtendedDraw(false); }), 1);
  EXPECT_FALSE(Grid->Border()->ExtendedDraw());
  EXPECT_EQ(recreations([&] { Grid->Border()->SetExtendedDraw(false); }), 0);
  // Removing the stored mode brings the derived one back, which is true because two edges are
  // still missing.
  Grid->Border()->SetExtendedDrawStored(false);
  EXPECT_TRUE(Grid->Border()->ExtendedDraw());
  EXPECT_EQ(Grid->Border()->Style(), Grid->BorderStyle());
  Grid->Border()->SetCtl3D(true);
  EXPECT_TRUE(Grid->Ctl3D());
}

// ---------------------------------------------------------------------------
// messages

TEST_F(AxisGridWindowTest, EraseWantSpecialKeyAndFontChange) {
  open();
  Grid->HandleNeeded();
  // Answering 1 reports the background as done, so the system does not erase it before the grid
  // paints.
  EXPECT_EQ(Grid->Perform(WM_ERASEBKGND, 0, 0), 1);

  // The grid claims Escape only while there is a change to cancel. Otherwise the key stays
  // available to the form.
  EXPECT_EQ(Grid->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0);
  Data->Edit();
  Data->FieldByName("B")->SetAsString("changed");
  EXPECT_EQ(Grid->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
  Data->Cancel();

  // bars take the grid's new font, in one rebuild
  Grid->LayoutCount = 0;
  TFont F;
  F.SetName("Serif");
  F.SetHeight(-20);
  // Name and height both change in this assignment, but the bars must follow in a single rebuild.
  Grid->Font()->Assign(&F);
  EXPECT_EQ(Grid->LayoutCount, 1);
  for (int I = 0; I < Grid->AxisBars()->Count(); ++I) EXPECT_EQ(bar(I)->Font()->Height(), -20);
}

// Fonts assigned to a bar or title are scaled by 3/2 on their own: -12 becomes -18 and -14 becomes
// -21. A bar without its own font must not be scaled separately, or it would drift from the grid's
// font.
TEST_F(AxisGridWindowTest, ChangeScaleScalesOnlyAssignedFonts) {
  open();
  bar(0)->Font()->SetHeight(-12);
  bar(1)->Title()->Font()->SetHeight(-14);
  Grid->ChangeScale(3, 2, false);
  EXPECT_EQ(bar(0)->Font()->Height(), -18);
  EXPECT_EQ(bar(1)->Title()->Font()->Height(), -21);
  // the others follow the grid's font, whatever its scaling did
  EXPECT_EQ(bar(2)->Font()->Height(), Grid->Font()->Height());
}

TEST_F(AxisGridWindowTest, FocusFromTheEditorKeepsTheImeFarEastOnly) {
  open();
  Grid->SetImeName("grid");
  Grid->HandleNeeded();
  bar(0)->SetImeName("bar");
  Grid->SetSelectedIndex(0);
  // WM_SETFOCUS names the window that loses the focus. The form stands for any window other than
  // the editor.
  const HWND Other = Form->Handle();
  {
    TUserLocaleScope Latin("en_US");
    Grid->Perform(WM_SETFOCUS, WPARAM(Other), 0);
    EXPECT_EQ(Grid->ImeName(), "grid");
  }
  TUserLocaleScope Japanese("ja_JP", true);
  // A value that differs from the bar's shows whether the next message changed it.
  Grid->SetImeName("other");
  Grid->ShowEditor();
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  // Focus coming back from the grid's own editor is no new entry into the grid, so the IME name
  // stays.
  Grid->Perform(WM_SETFOCUS, WPARAM(Grid->InplaceEditor()->Handle()), 0);
  EXPECT_EQ(Grid->ImeName(), "other");
  // Focus from elsewhere under the Japanese locale applies the selected bar's name to both the
  // grid and its editor. The Latin case above left it alone.
  Grid->Perform(WM_SETFOCUS, WPARAM(Other), 0);
  EXPECT_EQ(Grid->ImeName(), "bar");
  EXPECT_EQ(Grid->InplaceEditor()->ImeName(), "bar");
}

TEST_F(AxisGridWindowTest, SelectionActiveFollowsTheFocus) {
  open();
  Form->SetActiveControl(Grid);
  EXPECT_TRUE(Grid->IsFocusInsideGrid());
  EXPECT_TRUE(Grid->AcquireFocusOnRequest());
  auto* Other = CreateGridEh<TTestDBAxisGridEh>(Form);
  Other->SetParent(Form);
  Other->SetBounds(0, 220, 50, 30);
  Other->SetFocus();
  EXPECT_FALSE(Grid->IsFocusInsideGrid());
  // The request succeeds both when the grid already has the focus and, as here, when it first has
  // to take it.
  EXPECT_TRUE(Grid->AcquireFocusOnRequest());
  EXPECT_TRUE(Grid->Focused());
}

// ---------------------------------------------------------------------------
// colours

TEST_F(AxisGridWindowTest, PreparedSelectionColour) {
  WindowAccess::PrepareColorsOf(Grid);
  EXPECT_EQ(Grid->InternalCurrentStyleCellColor(), clHighlight);
  EXPECT_EQ(Grid->InternalCurrentStyleCellColorLuminance(), ColorLuminanceEh(clHighlight));

  // This object lives on the stack, so the previous services are put back before it goes away.
  // That happens ahead of the assertions, because a failed ASSERT returns at once.
  TRecordingStyleServices Styles;
  TCustomStyleServices* Old = SetStyleServices(&Styles);
  Grid->SelectionDrawParams()->SetSelectionStyle(gsdsGridThemedEh);
  WindowAccess::PrepareColorsOf(Grid);
  SetStyleServices(Old);
  // The recording services draw nothing: the white fill shows at (8, 8).
  ASSERT_EQ(Styles.Calls.size(), 1);
  EXPECT_TRUE(Styles.Calls[0].startsWith("DrawElement(teGrid,1,2,(0,0,15,15))")) << Styles.Calls[0].toStdString();
  EXPECT_EQ(Grid->InternalCurrentStyleCellColor(), TColor(0xFFFFFF));
  EXPECT_EQ(Grid->InternalCurrentStyleCellColorLuminance(), ColorLuminanceEh(TColor(0xFFFFFF)));
}

TEST_F(AxisGridWindowTest, ThemedCellDetailsByStyle) {
  // A value that none of the styles produces. If it is still there after the call, the function
  // wrote nothing.
  const TThemedElementDetails Unset{teButton, 9, 9};
  TCustomStyleServices* S = StyleServices();
  Form->SetActiveControl(Grid);
  struct Case {
    TGridSelectionDrawStyleEh Style;
    TGridDrawState State;
    bool Focused;
    TThemedElementDetails Expected;
  };
  // In the list view style a selected cell depends on the focus, while a merely current one looks
  // unfocused even in a focused grid. The themed grid style gives the selected look for an empty
  // state too, and the classic style gives no details.
  for (const Case& C : {
           Case{gsdsListViewThemedEh, {gdSelected}, true, S->GetElementDetails(tlGroupHeaderCloseSelected)},
           Case{gsdsListViewThemedEh, {gdSelected}, false,
                S->GetElementDetails(tlListItemSelectedNotFocus)},
           Case{gsdsListViewThemedEh, {gdCurrent}, true, S->GetElementDetails(tlListItemSelectedNotFocus)},
           Case{gsdsListViewThemedEh, {}, true, Unset},
           Case{gsdsGridThemedEh, {}, false, S->GetElementDetails(tgCellSelected)},
           Case{gsdsClassicEh, {gdSelected}, true, Unset},
       }) {
    if (C.Focused) Grid->SetFocus();
    else Form->SetFocus();
    TThemedElementDetails D = Unset;
    Grid->GetThemedCellDetails(D, C.Style, C.State);
    EXPECT_EQ(D, C.Expected) << int(C.Style) << " " << C.Focused;
  }
}

// ---------------------------------------------------------------------------
// streaming

TEST_F(AxisGridWindowTest, BarsAreStoredOnlyWhenCustomisedAndReadBackCleared) {
  // A generated bar can be made again from the fields, so it is not written.
  Grid->AxisBars()->AddAutoBar();
  EXPECT_FALSE(componentText(Grid).contains("Columns"));
  Grid->AxisBars()->Clear();
  Grid->AxisBars()->Add();
  Grid->AxisBars()->Add();
  const String Text = componentText(Grid);
  EXPECT_TRUE(Text.contains("Columns = <")) << Text.toStdString();

  auto* Copy = CreateGridEh<TTestDBAxisGridEh>(Form);
  // Reading must replace these three bars. If it added to them, the count would be 5 instead of 2.
  for (int I = 0; I < 3; ++I) Copy->AxisBars()->Add();
  readText(Copy, Text);
  EXPECT_EQ(Copy->AxisBars()->Count(), 2);

  // a stored design collection is read past
  auto* Third = CreateGridEh<TTestDBAxisGridEh>(Form);
  String WithDesign = Text;
  // The extra collection stands in front of the bars. The reader has to consume it completely, or
  // the bars after it would be lost.
  WithDesign.replace("Columns = <", "DesignInfoCollection = <\n    item\n    end>\n  Columns = <");
  ASSERT_NE(WithDesign, Text);
  readText(Third, WithDesign);
  EXPECT_EQ(Third->AxisBars()->Count(), 2);
}

// Equal collections are inherited and left out: one plain bar on each side writes nothing, while
// two against one writes them.
TEST_F(AxisGridWindowTest, AnInheritedGridStoresItsBarsOnlyWhenTheyDiffer) {
  auto* Ancestor = CreateGridEh<TTestDBAxisGridEh>(Form);
  Ancestor->AxisBars()->Add();
  Grid->AxisBars()->Add();
  EXPECT_FALSE(descendentText(Ancestor).contains("Columns"));
  Grid->AxisBars()->Add();
  EXPECT_TRUE(descendentText(Ancestor).contains("Columns"));
  // The counts match again at one bar each, but this one is generated and the ancestor's is not.
  Grid->AxisBars()->Clear();
  Grid->AxisBars()->AddAutoBar();
  EXPECT_TRUE(descendentText(Ancestor).contains("Columns"));  // the states differ
}

// ---------------------------------------------------------------------------
// timer

TEST_F(AxisGridWindowTest, StartingTheRunningIntervalChangesNothing) {
  Grid->HandleNeeded();
  Grid->StartGridTimer(100);
  EXPECT_TRUE(Grid->GridTimerEnabled());
  EXPECT_EQ(Grid->GridTimerInterval(), 100u);
  // Asking for the interval that is already running keeps the timer. Another interval replaces it,
  // and both getters then report 400.
  Grid->StartGridTimer(100);
  EXPECT_EQ(Grid->TimerInterval(), 100);
  Grid->StartGridTimer(400);
  EXPECT_EQ(Grid->GridTimerInterval(), 400u);
  EXPECT_EQ(Grid->TimerInterval(), 400);
  Grid->StopGridTimer();
  EXPECT_FALSE(Grid->GridTimerEnabled());
  EXPECT_FALSE(Grid->TimerActive());
  // A stopped timer reports -1 rather than its last interval.
  EXPECT_EQ(Grid->TimerInterval(), -1);
}

}  // namespace
