// The generic search panel over a recording master: the keys and clicks of
// its editor and buttons turned into master operations, the buttons' images,
// hints and enabling, the layout (left to right and mirrored) and the
// unimplemented master operations of the base class.
#include "gridlib/services/searchpanelcontrol.h"

#include "gridlib/base/imageresources.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/editors/editimage.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

// Records the master operations it receives; shows the filter and options
// buttons while asked to.
class TRecordingSearchPanel : public TSearchPanelControlEh {
public:
  explicit TRecordingSearchPanel(TComponent* AOwner) : TSearchPanelControlEh(AOwner) {}

  bool CancelSearchFilterEnable() override { return true; }
  // Answers from a plain field, so the mode the panel reads back is the one it last set.
  bool GetMasterControlSearchEditMode() override { return EditMode; }
  // Logs before storing and without comparing, so setting the mode it already has still leaves an
  // entry. The bool prints as a digit: false gives "mode 0", true gives "mode 1".
  void SetMasterControlSearchEditMode(bool Value) override {
    Log << QStringLiteral("mode %1").arg(Value);
    EditMode = Value;
  }
  bool FilterButtonVisible() override { return ShowFilter; }
  bool OptionsButtonVisible() override { return ShowOptions; }
  // Empty and unlogged, so a focus request leaves no trace in the expected logs.
  void AcquireMasterControlFocus() override {}
  // The entry carries the panel's own search text, so a log of "filter ab" also proves that the
  // typed "ab" got through.
  void MasterControlApplySearchFilter() override { Log << QStringLiteral("filter ") + GetSearchingText(); }
  void MasterControlCancelSearchEditorMode() override { Log << QStringLiteral("cancel"); }
  void MasterControlFindNext() override { Log << QStringLiteral("next"); }
  void MasterControlFindPrev() override { Log << QStringLiteral("prev"); }
  // Leaves the key as it came, so the master swallows nothing and the panel's own key handling
  // decides the outcome.
  void MasterControlProcessFindEditorKeyDown(Word&, TShiftState) override {}
  void ProcessMasterControlSearchPanelFindEditorKeyPress(Char&) override {}
  bool CanPerformSearchActionInMasterControl() override { return true; }
  bool FilterOnTyping() override { return false; }
  // Tied to the same flag as the button's visibility, so a test that sets ShowFilter changes both
  // answers at once.
  bool FilterEnabled() override { return ShowFilter; }
  // Both ends of the gradient get one colour, which makes the fill flat and lets the paint test
  // compare a single pixel.
  void GetPaintColors(TColor& From, TColor& To, TColor& Highlight) override {
    From = To = clYellow;
    Highlight = clHighlight;
  }

  // Entries stand in call order; typeInEditor empties it, so a test sees just what follows the
  // typing.
  QStringList Log;
  bool EditMode = false;
  bool ShowFilter = true;
  bool ShowOptions = true;
};

class SearchPanelControlTest : public ExportFixture {
protected:
  // The layout test's rectangles are worked out from this size of 300 by 23. ResetVisibleControls
  // comes last, when the parent, the bounds and the shown form are in place.
  void SetUp() override {
    ExportFixture::SetUp();
    Panel = CreateGridEh<TRecordingSearchPanel>(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 300, 23);
    Form->Show();
    Panel->ResetVisibleControls();
  }
  TNavFindButtonEh* button(TDBGridEhNavigatorFindBtn Kind) { return Panel->GetFindButtons(Kind); }
  // Type names no target, so the editor has to take the focus first. It adds to whatever text is
  // there. Clearing the log last drops what focusing and typing recorded.
  void typeInEditor(const String& Text) {
    Panel->FindEditor()->SetFocus();
    test::Type(Text);
    Panel->Log.clear();
  }
  TRect bounds(TControl* C) { return C->BoundsRect(); }

  TRecordingSearchPanel* Panel = nullptr;
};

}  // namespace

TEST_F(SearchPanelControlTest, KeysInTheEditorBecomeMasterOperations) {
  // Log is the whole record expected after the key; an empty list means that the key must reach no
  // master operation.
  struct Case {
    const char* Name;
    const char* Text;
    bool FilterShown;
    Word Key;
    TShiftState Shift;
    QStringList Log;
  };
  // Enter depends on two things: the text and the filter button. With "ab" it applies the filter
  // while the button is shown and otherwise finds the next hit, or the previous one with Shift;
  // with no text it cancels. Ctrl or Alt with an arrow leaves the master alone.
  const Case Cases[] = {
      {"down finds the next hit", "ab", true, VK_DOWN, {}, {"next"}},
      {"up finds the previous hit", "ab", true, VK_UP, {}, {"prev"}},
      {"tab leaves search-edit mode", "ab", true, VK_TAB, {}, {"mode 0"}},
      {"escape cancels with any text", "ab", true, VK_ESCAPE, {}, {"cancel"}},
      {"enter in an empty editor cancels", "", true, VK_RETURN, {}, {"cancel"}},
      {"enter with the filter button applies the filter", "ab", true, VK_RETURN, {}, {"filter ab"}},
      {"enter without it finds the next hit", "ab", false, VK_RETURN, {}, {"next"}},
      {"shift+enter without it finds the previous hit", "ab", false, VK_RETURN, {ssShift}, {"prev"}},
      {"ctrl+down goes to the combo box", "ab", true, VK_DOWN, {ssCtrl}, {}},
      {"alt+up goes to the combo box", "ab", true, VK_UP, {ssAlt}, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Panel->ShowFilter = C.FilterShown;
    // The cases share one editor, so the text of the case before must go first: otherwise "ab"
    // would be added to it, and the empty-editor case would not start empty. Whatever this logs is
    // dropped by typeInEditor.
    Panel->FindEditor()->CancelFilter();
    typeInEditor(QString::fromUtf8(C.Text));
    test::Key(C.Key, C.Shift);
    // Comparing whole lists makes an extra or repeated operation fail as well as a lacking one.
    EXPECT_EQ(Panel->Log, C.Log);
  }
}

TEST_F(SearchPanelControlTest, TheFilterButtonFollowsTheTextsFilterState) {
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  TGridLibImageResources* Res = GetGridLibImageResources();
  // One button plays both parts, whatever its kind is called: it applies the filter while the text
  // is not yet applied and cancels it afterwards. The hint and image checks below follow that
  // switch.
  TNavFindButtonEh* Filter = button(gnfbCancelSearchFilterEh);
  // The negated "or" demands that the button be both disabled and hidden while there is nothing to
  // find.
  EXPECT_FALSE(button(gnfbFindNextEh)->Enabled() || button(gnfbFindNextEh)->Visible()) << "empty editor";
  EXPECT_FALSE(button(gnfbFindPrevEh)->Enabled() || button(gnfbFindPrevEh)->Visible());
  typeInEditor(QStringLiteral("a"));
  EXPECT_TRUE(button(gnfbFindNextEh)->Enabled() && button(gnfbFindPrevEh)->Enabled()) << "one character typed";
  EXPECT_EQ(Filter->Hint(), T->SearchPanelApplyFilterEh);
  EXPECT_EQ(Filter->ResourceImageItem(), Res->SearchPanelFilterImageItem());
  // ShowFilter is true by default, so Enter applies the text as a filter here instead of finding
  // the next hit.
  test::Key(VK_RETURN);
  EXPECT_TRUE(Panel->FindEditor()->TextAppliedAsFilter());
  EXPECT_EQ(Filter->Hint(), T->SearchPanelCancelFilterEh);
  EXPECT_EQ(Filter->ResourceImageItem(), Res->SearchPanelCancelSearchImageItem());
  // the filter button's click now cancels: the editor empties
  test::Click(Filter, TPoint{Filter->Width() / 2, Filter->Height() / 2});
  // The log spans Enter and the click. Enter gives "filter a" alone, as the key cases show, so
  // "mode 1" and "cancel" come from the click.
  EXPECT_EQ(Panel->Log, (QStringList{"filter a", "mode 1", "cancel"}));
  EXPECT_TRUE(Panel->FindEditor()->Text().isEmpty());
  EXPECT_EQ(Filter->Hint(), T->SearchPanelApplyFilterEh);
  EXPECT_EQ(button(gnfbFindNextEh)->Hint(), T->SearchPanelFindNextEh);
  EXPECT_EQ(button(gnfbFindPrevEh)->Hint(), T->SearchPanelFindPrevEh);
  EXPECT_EQ(button(gnfbOptionsEh)->Hint(), T->SearchPanelOptionsEh);
  EXPECT_EQ(Panel->FindEditor()->EmptyDataInfo()->Text(), QStringLiteral("Поиск..."));
}

TEST_F(SearchPanelControlTest, LayoutAtTheGridTopLeftToRightAndMirrored) {
  typeInEditor(QStringLiteral("a"));
  // 300 wide, 23 high: options, prev, next, filter of 22 from x = 297 down
  EXPECT_EQ(Panel->ButtonWidth(), 22);
  // A margin of 3 is kept at the right: 300 - 3 = 297, and 297 - 22 = 275. The two find buttons
  // take the next 44 down to 231, which puts the filter button at 209 to 231.
  EXPECT_EQ(bounds(button(gnfbOptionsEh)), TRect(275, 0, 297, 22));
  EXPECT_EQ(bounds(button(gnfbCancelSearchFilterEh)), TRect(209, 0, 231, 22));
  // The box still takes its place in the row, left of the filter button, but its left and right
  // edges meet at 209.
  EXPECT_EQ(bounds(button(gnfbSearchInfoBoxEh)), TRect(209, 0, 209, 22)) << "no count: no width";
  // The right edge stays one pixel short of the box at 209, and 3 + 16 gives the bottom of 19.
  EXPECT_EQ(bounds(Panel->FindEditor()), TRect(3, 3, 208, 19)) << "16 high at top 3";

  // The flags alone move nothing; ResetVisibleControls asks for them again and lays the row out
  // anew. Two find buttons remain, so the row starts at 297 - 44 = 253 and the editor ends at 252.
  Panel->ShowFilter = Panel->ShowOptions = false;
  Panel->ResetVisibleControls();
  EXPECT_EQ(bounds(button(gnfbOptionsEh)), TRect(0, 0, 0, 0));
  EXPECT_EQ(bounds(Panel->FindEditor()), TRect(3, 3, 252, 19)) << "hidden buttons give the editor their room";

  Panel->ShowFilter = Panel->ShowOptions = true;
  // This setting is shared by the whole process, so the guard puts it back when the test ends;
  // otherwise later tests would lay out under it.
  const bool WasMiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  const TScopeExit Restore([WasMiddleEast] { SysLocale.MiddleEast = WasMiddleEast; });
  Panel->SetBiDiMode(bdRightToLeft);
  Panel->ResetVisibleControls();
  // Mirroring maps x to 300 - x, so 275 to 297 becomes 3 to 25.
  EXPECT_EQ(bounds(button(gnfbOptionsEh)), TRect(3, 0, 25, 22)) << "options at the left edge";
  // The left edge mirrors 208 as 300 - 208 = 92. The right edge is 296, one less than the mirrored
  // 297, so the editor is 204 wide here against 205 before.
  EXPECT_EQ(bounds(Panel->FindEditor()), TRect(92, 3, 296, 19)) << "editor at the right";
}

TEST_F(SearchPanelControlTest, InTheScrollBarStripTheEditorIsCentredAndCompact) {
  Panel->SetLocation(splHorzScrollBarExtraPanelEh);
  Panel->SetBounds(0, 0, 300, 30);
  // Read after SetLocation, because the location decides whether the editor is compact and so how
  // high it wants to be.
  const Integer H = Panel->FindEditor()->GetAutoHeight();
  EXPECT_TRUE(Panel->FindEditor()->MiniHeight());
  EXPECT_EQ(Panel->FindEditor()->Height(), H);
  // The integer division gives an odd leftover pixel to the space below: an H of 17 would give 47
  // / 2 - 17 = 6 above and 7 below.
  EXPECT_EQ(Panel->FindEditor()->Top(), (H + 30) / 2 - H);
  EXPECT_EQ(Panel->CalcAutoHeight(), Panel->FindEditor()->GetAutoHeight() + 7);
}

TEST_F(SearchPanelControlTest, TheGradientFillAndTheBottomBorderAtTheGridTop) {
  // TColor keeps red in its lowest byte while QRgb keeps blue there, so the bytes are taken apart
  // and put together again. ColorToRGB first turns a system colour such as cl3DDkShadow into a
  // real one.
  const auto rgb = [](TColor Color) {
    const Cardinal C = ColorToRGB(Color);
    return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
  };
  Panel->Repaint();
  const QImage& Image = test::WindowImage(Panel);
  // The masks drop the alpha byte, so just the colours are compared. In a panel of 300 by 23 the
  // last row is 22 and the last column 299, which makes row 21 the last one of the fill.
  EXPECT_EQ(Image.pixel(100, 21) & 0xFFFFFF, rgb(clYellow) & 0xFFFFFF) << "the fill";
  EXPECT_EQ(Image.pixel(100, 22) & 0xFFFFFF, rgb(cl3DDkShadow) & 0xFFFFFF) << "the bottom line";
  EXPECT_EQ(Image.pixel(299, 10) & 0xFFFFFF, rgb(cl3DDkShadow) & 0xFFFFFF) << "the right line";
}

TEST_F(SearchPanelControlTest, OnlyALeftPressOnOptionsOpensTheSharedMenu) {
  QStringList Opened;
  // Stands in for the user: it notes the captions of the menu that opens and returns null, so no
  // item is chosen.
  const TMenuResponder Previous = SetMenuResponder([&Opened](const TMenuRequest& Request) -> TMenuItem* {
    for (Integer I = 0; I < Request.Menu->Items()->Count(); ++I) Opened << Request.Menu->Items()->Items(I)->Caption();
    return nullptr;
  });
  // The responder holds a reference to Opened, so it must be replaced before that list goes out of
  // scope.
  const TScopeExit Restore([Previous] { SetMenuResponder(Previous); });
  TNavFindButtonEh* Options = button(gnfbOptionsEh);
  test::MouseDown(Options, TPoint{5, 5}, mbRight);
  test::MouseUp(Options, TPoint{5, 5}, mbRight);
  EXPECT_TRUE(Opened.isEmpty()) << "a right click opens nothing";
  // Opened was still empty after the right click, so the one caption found next must come from
  // this left click.
  test::Click(Options, TPoint{5, 5});
  EXPECT_EQ(Opened, QStringList{"Test"}) << "the base panel's placeholder item";
  EXPECT_NE(Options->State(), bsPressedEh) << "the button does not stay pressed";
  // Asking for the shared menu is what empties it, so the item shown a moment ago is gone when it
  // is fetched here.
  EXPECT_EQ(SearchPanelOptionsPopupMenuEh()->Items()->Count(), 0) << "emptied before each use";
}

TEST_F(SearchPanelControlTest, TheBaseMasterOperationsAreNotImplemented) {
  TOwned<TSearchPanelControlEh> Base(CreateGridEh<TSearchPanelControlEh>(nullptr));
  // The messages are compared to the last character: this one ends in a full stop, the two below
  // in a space.
  EXPECT_EQ(RaisedMessage([&] { Base->MasterControlFindNext(); }),
            QStringLiteral("Method TSearchPanelControlEh.MasterControlFindNext is not implemented."));
  EXPECT_EQ(RaisedMessage([&] { Base->FilterEnabled(); }),
            QStringLiteral("Method TSearchPanelControlEh.FilterEnabled is not implemented "));
  EXPECT_EQ(RaisedMessage([&] { Base->FilterOnTyping(); }),
            QStringLiteral("Method TSearchPanelControlEh.FilterOnTyping is not implemented "));
  // Unlike the operations above, these queries have working defaults in the base class: no info
  // box, no optional buttons and a fixed answer for the width.
  EXPECT_EQ(Base->GetSearchInfoBoxWidth(), 0);
  EXPECT_FALSE(Base->OptionsButtonVisible() || Base->FilterButtonVisible());
  EXPECT_EQ(Base->CalcAutoWidthForHeight(20), 200);
}
