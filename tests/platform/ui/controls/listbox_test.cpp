/*
 * Exercises TListBox through its methods, through simulated keys and mouse, and through the pixels
 * it paints. Each test starts with an empty list whose click handlers write the event and the
 * current ItemIndex to Log, so comparing Log checks which events fired, in what order and with
 * which row selected. Tests that send input show the form first, and key input needs the list
 * focused. Expected rows and scroll positions are worked out from VisibleRows and ItemHeight, so
 * they hold for whatever row height the list uses.
 */
#include "platform/ui/controls/listbox.h"

#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/scrollinfo.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

using namespace gdi;

namespace {

class ListBoxTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    List = make<TListBox>(Bounds(10, 10, 150, 100));
    List->OnClick = TNotifyEvent([this](TObject*) { logEvent("click"); });
    List->OnDblClick = TNotifyEvent([this](TObject*) { logEvent("dblclick"); });
  }

  // ItemIndex is read when the event fires, so a handler called before the selection moved would
  // log the old row.
  void logEvent(const String& Name) { Log.append(Name + " " + QString::number(List->ItemIndex())); }
  void addNumbered(Integer Count) {
    // The number in the text is the item's first index, which lets a test tell which item it is
    // after others are inserted or deleted.
    for (Integer I = 0; I < Count; ++I) List->Items()->Add("item " + QString::number(I));
  }
  // A point inside row Row counted from the top row shown.
  TPoint rowPoint(Integer Row) { return {20, Row * List->ItemHeight() + List->ItemHeight() / 2}; }

  TListBox* List = nullptr;
  QStringList Log;
};

// The frame in the non-client area: the edge painter's sunken 2-pixel client
// edge, or, without Ctl3D, a one-pixel frame in clWindowFrame.
TEST_F(ListBoxTest, ClientEdgeIsTheClassicSunkenEdgeOrAFlatFrame) {
  for (bool Ctl3D : {true, false}) {
    SCOPED_TRACE(Ctl3D ? "Ctl3D" : "flat");
    auto* Box = new TListBox(Form);
    Box->SetCtl3D(Ctl3D);
    Box->SetParent(Form);
    Box->SetBoundsRect(Bounds(180, 10, 100, 60));
    Form->Show();
    auto Image = test::Snapshot(Box);
    // The reference image is drawn by the painter itself at the box's own size, so the comparison
    // needs no fixed colour values.
    auto Painter = PainterImage(100, 60, clWindow, [&](HDC DC) {
      TRect R = Rect(0, 0, 100, 60);
      if (Ctl3D)
        DrawEdge(DC, &R, EDGE_SUNKEN, BF_RECT);
      else
        FrameRect(DC, R, GetSysColorBrush(COLOR_WINDOWFRAME));
    });
    // The left, top and bottom sides; the scroll bar takes the right.
    const int Band = Ctl3D ? 2 : 1;
    for (const TRect& Side : {Rect(0, 0, Band, 60), Rect(0, 0, 80, Band), Rect(0, 60 - Band, 80, 60)})
      EXPECT_TRUE(RectsEqual(Image.get(), Painter.get(), Side)) << Side.Left << "," << Side.Top;
    // The frame takes its band at the top and at the bottom: 60 becomes 56 with the sunken edge
    // and 58 with the flat one.
    EXPECT_EQ(Box->ClientRect().Height(), 60 - 2 * Band);
    // Freed in each pass, so the next box stands alone in the same place.
    Box->Free();
  }
}

TEST_F(ListBoxTest, SortedAddAnswersWhereTheLineWentIgnoringCase) {
  List->SetSorted(true);
  struct Case {
    const char* Line;
    Integer Expected;
  };
  // The cases run on one list, so each index depends on the lines before it. After m, B, a and Z
  // the list reads a,B,m,Z, and b then goes in at 1, just ahead of B.
  const Case Cases[] = {
      {"m", 0}, {"B", 0}, {"a", 0}, {"Z", 3}, {"b", 1},  // equal keys go before their equals
      {"Ё", 5}, {"ж", 6}, {"а", 5},                       // Cyrillic after Latin, case ignored
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    EXPECT_EQ(List->Items()->Add(QString::fromUtf8(C.Line)), C.Expected);
  }
  EXPECT_EQ(List->Items()->CommaText(), QString::fromUtf8("a,b,B,m,Z,а,Ё,ж"));
  // A sorted list chooses the position itself, so a caller who names one gets an exception instead
  // of a broken order.
  EXPECT_RAISES(List->Items()->Insert(0, "x"), EStringListError, "Operation not allowed on sorted list");
}

TEST_F(ListBoxTest, SortingKeepsObjectsAndTheSelectedItem) {
  // These live on the stack and serve only as addresses to compare, so the list must hold them
  // without freeing them.
  TObject Ant, Bee, Cat, Bee2;
  List->Items()->AddObject("cat", &Cat);
  List->Items()->AddObject("Bee", &Bee);
  List->Items()->AddObject("ant", &Ant);
  List->Items()->AddObject("bee", &Bee2);
  // Row 3 is bee, whose key equals that of Bee at row 1, so the selection has to travel with the
  // right one of the two.
  List->SetItemIndex(3);
  // Turning sorting on keeps equal keys in the order they had, unlike Add on a sorted list, which
  // puts a new line before its equals.
  List->SetSorted(true);
  EXPECT_EQ(List->Items()->CommaText(), "ant,Bee,bee,cat");
  EXPECT_EQ(List->Items()->Objects(0), &Ant);
  EXPECT_EQ(List->Items()->Objects(1), &Bee);
  EXPECT_EQ(List->Items()->Objects(2), &Bee2);
  EXPECT_EQ(List->Items()->Objects(3), &Cat);
  EXPECT_EQ(List->ItemIndex(), 2) << "the second of two equal keys stays second";
  EXPECT_EQ(List->Items()->IndexOfObject(&Cat), 3);
}

TEST_F(ListBoxTest, SelectionFollowsItsItemAndSettersFireNothing) {
  addNumbered(5);
  List->SetItemIndex(2);
  EXPECT_EQ(List->ItemIndex(), 2);
  List->Items()->Insert(0, "new");
  EXPECT_EQ(List->ItemIndex(), 3) << "inserted above";
  List->Items()->Add("last");
  EXPECT_EQ(List->ItemIndex(), 3) << "appended below";
  List->Items()->Delete(0);
  EXPECT_EQ(List->ItemIndex(), 2) << "deleted above";
  EXPECT_EQ(List->Items()->Strings(List->ItemIndex()), "item 2");
  // The list is now item 0 to item 4 and last, and row 2 is the selected one. Losing it clears the
  // selection instead of passing it to a neighbour.
  List->Items()->Delete(2);
  EXPECT_EQ(List->ItemIndex(), -1) << "the selected item went";
  List->SetItemIndex(4);
  List->Items()->Delete(4);
  EXPECT_EQ(List->ItemIndex(), -1);

  struct Case {
    Integer Value;
    Integer Expected;
  };
  // Five items, two more and three deletions leave four, so the valid indexes run from 0 to 3.
  ASSERT_EQ(List->Count(), 4);
  // 4 is tried right after 3 was selected, so its -1 shows that an index past the end clears the
  // selection and is not simply ignored.
  const Case Cases[] = {{-1, -1}, {0, 0}, {3, 3}, {4, -1}, {-7, -1}, {1, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    List->SetItemIndex(C.Value);
    EXPECT_EQ(List->ItemIndex(), C.Expected);
  }
  List->Clear();
  EXPECT_EQ(List->ItemIndex(), -1);
  EXPECT_EQ(List->Count(), 0);
  // Log has gathered everything since SetUp: selecting from code, inserting, deleting and clearing
  // fire no OnClick.
  EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
}

TEST_F(ListBoxTest, ItemIndexScrollsIntoViewAndTopIndexStopsAtTheLastPage) {
  Form->Show();
  addNumbered(30);
  const Integer Rows = List->VisibleRows();
  ASSERT_GT(Rows, 2);
  ASSERT_LT(Rows, 30);
  // A row that is only partly visible does not count: a client area 96 pixels high with 13-pixel
  // rows gives 7.
  EXPECT_EQ(Rows, List->ClientHeight() / List->ItemHeight());

  List->SetItemIndex(20);
  // With 7 visible rows the top becomes 14, so rows 14 to 20 show. The list scrolls only as far as
  // it must.
  EXPECT_EQ(List->TopIndex(), 20 - Rows + 1) << "the row comes in at the bottom";
  List->SetItemIndex(3);
  EXPECT_EQ(List->TopIndex(), 3) << "and at the top";
  // This is the last row of the page that starts at 3, row 9 when 7 rows are visible.
  List->SetItemIndex(3 + Rows - 1);
  EXPECT_EQ(List->TopIndex(), 3) << "already in view: no scroll";

  List->SetTopIndex(1000);
  // Values out of range are clamped. With 7 visible rows the highest top index is 23, which still
  // fills the page.
  EXPECT_EQ(List->TopIndex(), 30 - Rows);
  List->SetTopIndex(-5);
  EXPECT_EQ(List->TopIndex(), 0);
  EXPECT_EQ(List->ItemAtPos(rowPoint(1), true), 1);
  List->SetTopIndex(7);
  EXPECT_EQ(List->ItemAtPos(rowPoint(1), true), 8);
  // Item rectangles count from the top row shown, so the top item starts at 0 whatever its index.
  EXPECT_EQ(List->ItemRect(7).Top, 0);

  // Deleting from the end pulls the top row back so the last page stays full.
  List->SetTopIndex(30 - Rows);
  for (Integer I = 0; I < 5; ++I) List->Items()->Delete(List->Count() - 1);
  // 25 items are left, so the highest possible top index has dropped by five as well.
  EXPECT_EQ(List->TopIndex(), 25 - Rows);
}

TEST_F(ListBoxTest, ScrollBarShowsOnlyWhenTheItemsDoNotFit) {
  Form->Show();
  // Measured on the empty list, as the full row width to compare with later.
  const Integer Full = List->ClientWidth();
  // Exactly as many items as fit, so the next one added is the first to need the bar.
  addNumbered(List->VisibleRows());
  EXPECT_EQ(List->ItemAtPos({Full - 2, 2}, true), 0) << "rows span the whole width";
  List->Items()->Add("one more");
  EXPECT_EQ(List->ItemAtPos({Full - 2, 2}, true), -1) << "the bar takes the right edge";
  EXPECT_EQ(List->ItemRect(0).Right, Full - GetSystemMetrics(SM_CXVSCROLL));
  // Back to the number that fits, so the rows must take the full width again.
  List->Items()->Delete(0);
  EXPECT_EQ(List->ItemRect(0).Right, Full);
}

TEST_F(ListBoxTest, NavigationKeysMoveTheSelectionAndFireOnClick) {
  Form->Show();
  addNumbered(30);
  List->SetFocus();
  // A page key moves one row less than the view holds. With 7 visible rows Page is 6: Page Up goes
  // from 29 to 23, and Page Down from 0 to 6.
  const Integer Page = List->VisibleRows() - 1;
  struct Case {
    Word Key;
    Integer Expected;
  };
  const Case Cases[] = {
      {VK_DOWN, 0},  // nothing selected: the first item
      {VK_DOWN, 1},         {VK_END, 29},          {VK_DOWN, 29},  // at the end: stays, no click
      {VK_PRIOR, 29 - Page}, {VK_HOME, 0},         {VK_UP, 0},    {VK_NEXT, Page},
      {VK_UP, Page - 1},
  };
  QStringList Expected;
  Integer Last = -1;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Key);
    test::Key(C.Key);
    EXPECT_EQ(List->ItemIndex(), C.Expected);
    // A click is expected only when the index changes, so Down on the last row and Up on the first
    // add nothing. Last starts at -1, as the list starts with nothing selected.
    if (C.Expected != Last) Expected.append("click " + QString::number(C.Expected));
    Last = C.Expected;
  }
  EXPECT_EQ(Log, Expected);
  EXPECT_GE(List->ItemIndex(), List->TopIndex());
  EXPECT_LT(List->ItemIndex(), List->TopIndex() + List->VisibleRows());

  // OnKeyDown sees the key first and may swallow it.
  List->OnKeyDown = TKeyEvent([](TObject*, Word& Key, TShiftState) {
    // Key comes in by reference, and setting it to 0 keeps it from the list's own navigation.
    if (Key == VK_DOWN) Key = 0;
  });
  const Integer Before = List->ItemIndex();
  test::Key(VK_DOWN);
  EXPECT_EQ(List->ItemIndex(), Before);
}

TEST_F(ListBoxTest, TypedCharacterSelectsTheNextItemStartingWithItWrappingRound) {
  Form->Show();
  List->SetFocus();
  struct Case {
    const char* Name;
    const char* Items;
    Integer Current;
    const char* Typed;
    Integer Expected;
  };
  // The search starts on the row after Current, goes round the end and comes to the current row
  // last. From berry at 2, B passes cherry and apple and stops at Banana, row 1.
  const Case Cases[] = {
      {"none selected: from the top", "apple,Banana,berry,cherry", -1, "b", 1},
      {"the next after the current", "apple,Banana,berry,cherry", 1, "b", 2},
      {"wraps round, case ignored", "apple,Banana,berry,cherry", 2, "B", 1},
      {"wraps past the last item", "apple,Banana,berry,cherry", 3, "a", 0},
      {"the last item", "apple,Banana,berry,cherry", 0, "C", 3},
      {"no match: unchanged", "apple,Banana,berry,cherry", 1, "z", 1},
      {"the current item is the only match", "apple,Banana,cherry", 1, "b", 1},
      {"the first character only", "xb,ab,b", -1, "b", 2},
      {"empty items match nothing", ",b,", 0, "b", 1},
      {"digits", "10,2,20", 1, "2", 2},
      {"Cyrillic, case ignored", "яблоко,Ёлка,жук,ёж", 1, "ё", 3},
      {"Cyrillic wraps", "яблоко,Ёлка,жук,ёж", 3, "Ё", 1},
      {"Cyrillic capital typed", "яблоко,Ёлка,жук,ёж", -1, "Ж", 2},
      {"empty list", "", -1, "a", -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    List->Items()->SetCommaText(QString::fromUtf8(C.Items));
    // Set after the items, because an index is only accepted if the list already has that row.
    List->SetItemIndex(C.Current);
    Log.clear();
    test::Type(QString::fromUtf8(C.Typed));
    EXPECT_EQ(List->ItemIndex(), C.Expected);
    const QStringList Clicks{"click " + QString::number(C.Expected)};
    // A character that finds no other row leaves the selection where it was and fires no click.
    EXPECT_EQ(Log, C.Expected == C.Current ? QStringList() : Clicks);
  }
}

TEST_F(ListBoxTest, TypedCharacterScrollsIntoViewAfterOnKeyPress) {
  Form->Show();
  addNumbered(30);
  List->Items()->Add("zebra");
  List->SetFocus();
  test::Type("Z");
  EXPECT_EQ(List->ItemIndex(), 30);
  // There are 31 items, so with 7 visible rows the last page starts at 24.
  EXPECT_EQ(List->TopIndex(), 31 - List->VisibleRows()) << "scrolled to the bottom";

  // OnKeyPress sees the character first: it may swallow or replace it.
  List->OnKeyPress = TKeyPressEvent([](TObject*, Char& Key) { Key = Key == 'q' ? Char(0) : Char('i'); });
  Log.clear();
  // The handler turns q into 0, which ends the key there: no search and no click.
  test::Type("q");
  EXPECT_EQ(List->ItemIndex(), 30);
  // The handler turns z into i. From row 30 the search wraps to item 0, while z itself would have
  // stayed on zebra.
  test::Type("z");
  EXPECT_EQ(List->ItemIndex(), 0) << "the replaced character chooses";
  EXPECT_EQ(List->TopIndex(), 0);
  EXPECT_EQ(Log, QStringList({"click 0"}));
}

TEST_F(ListBoxTest, MouseSelectsClicksAndScrolls) {
  Form->Show();
  addNumbered(30);
  test::Click(List, rowPoint(2));
  EXPECT_TRUE(List->Focused()) << "a click focuses the list";
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(Log, QStringList({"click 2"}));

  Log.clear();
  test::DblClick(List, rowPoint(4));
  EXPECT_EQ(List->ItemIndex(), 4);
  // The double-click logs a single click, and both events already see row 4 selected.
  EXPECT_EQ(Log, QStringList({"click 4", "dblclick 4"}));

  // Dragging with the button down moves the selection; one click at the end.
  Log.clear();
  test::MouseDown(List, rowPoint(1));
  test::MouseMove(List, rowPoint(3));
  EXPECT_EQ(List->ItemIndex(), 3);
  test::MouseUp(List, rowPoint(3));
  EXPECT_EQ(Log, QStringList({"click 3"}));

  // The wheel scrolls three rows a notch and leaves the selection alone.
  Log.clear();
  test::Wheel(List, rowPoint(0), -120);
  EXPECT_EQ(List->TopIndex(), 3);
  // 120 is one notch, so 240 asks for six rows up, and the list stops at the top after three.
  test::Wheel(List, rowPoint(0), 240);
  EXPECT_EQ(List->TopIndex(), 0);
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_TRUE(Log.isEmpty());

  // The window's bar beside the rows: its down arrow scrolls a row.
  ASSERT_TRUE(GetWindowLong(List->Handle(), GWL_STYLE) & WS_VSCROLL);
  // ClientWidth leaves the bar out, so 8 pixels beyond it lies on the bar, and 3 pixels above the
  // bottom is its down arrow.
  test::Click(List, {List->ClientWidth() + 8, List->ClientHeight() - 3});
  EXPECT_EQ(List->TopIndex(), 1);
  // The window's own scroll position has to keep in step with TopIndex, or the thumb would show
  // the wrong place.
  EXPECT_EQ(GetScrollPos(List->Handle(), SB_VERT), 1);
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(ListBoxTest, EmptyListTakesClicksWithoutOnClick) {
  Form->Show();
  test::Click(List, rowPoint(0));
  // Down selects the first item when there is one. With no items the index stays at -1 and nothing
  // is logged.
  test::Key(VK_DOWN);
  EXPECT_EQ(List->ItemIndex(), -1);
  EXPECT_TRUE(Log.isEmpty());
  // Below the last item: the last one.
  addNumbered(2);
  test::Click(List, rowPoint(5));
  EXPECT_EQ(List->ItemIndex(), 1);
}

TEST_F(ListBoxTest, SelectedRowPaintsInHighlightColours) {
  List->SetBounds(10, 10, 120, 80);
  addNumbered(3);
  List->Items()->Add("");  // a row without text: its colour alone
  List->SetItemIndex(3);
  Form->Show();
  // With the focus on the list the selected row would carry a dotted frame, and the exact pixel
  // count below would fail.
  Form->SetFocus();  // from the list, the form's first tab stop
  auto Image = test::Snapshot(List);
  const Integer H = List->ItemHeight();
  // The client area starts inside the two-pixel sunken edge.
  const TRect Row3 = Bounds(2, 2 + 3 * H, List->ClientWidth(), H);
  // The row has no text, so every pixel of it must be in the highlight colour.
  EXPECT_EQ(CountPixels(Image.get(), Row3, ColorToRGB(clHighlight)), Row3.Width() * Row3.Height());
  const TRect Row1 = Bounds(2, 2 + H, List->ClientWidth(), H);
  EXPECT_EQ(CountPixels(Image.get(), Row1, ColorToRGB(clHighlight)), 0);
  EXPECT_GT(InkIn(Image.get(), Row1), 0) << "item text";
  // A point near the right edge, beyond the short text, shows the plain background of an
  // unselected row.
  EXPECT_EQ(PixelAt(Image.get(), Row1.Right - 2, Row1.Top + 1), ColorToRGB(clWindow));

  List->SetItemIndex(1);
  Image = test::Snapshot(List);
  // This row has text, so the highlight covers only part of it and the check cannot ask for every
  // pixel.
  EXPECT_GT(CountPixels(Image.get(), Row1, ColorToRGB(clHighlight)), 0);
  EXPECT_GT(LightIn(Image.get(), Row1), 0) << "text in the highlight text colour";
  EXPECT_EQ(CountPixels(Image.get(), Row3, ColorToRGB(clHighlight)), 0);

  // Focused: a dotted frame around the selected row breaks its top line.
  const TRect TopLine = Rect(Row1.Left, Row1.Top, Row1.Right, Row1.Top + 1);
  // The baseline without focus: the text does not reach the row's top line, so it is highlight
  // from end to end.
  EXPECT_EQ(CountPixels(Image.get(), TopLine, ColorToRGB(clHighlight)), TopLine.Width());
  List->SetFocus();
  Image = test::Snapshot(List);
  const int Dotted = CountPixels(Image.get(), TopLine, ColorToRGB(clHighlight));
  EXPECT_GT(Dotted, TopLine.Width() / 3);
  EXPECT_LT(Dotted, TopLine.Width() * 2 / 3);
}

TEST_F(ListBoxTest, ItemChangesRepaintTheWindow) {
  addNumbered(3);
  List->SetItemIndex(2);
  Form->Show();
  const Integer H = List->ItemHeight();
  const TRect Row2 = Bounds(0, 2 * H, List->ClientWidth(), H);  // client coordinates
  auto Image = GrabWindow(List, List->ClientRect());
  EXPECT_GT(CountPixels(Image.get(), Row2, ColorToRGB(clHighlight)), 0);
  // No repaint is requested before the next grab, so the deletion itself must get the window
  // redrawn. The selection moves from row 2 to row 1, and row 2 is left empty.
  List->Items()->Delete(0);  // the selected row moves up
  Image = GrabWindow(List, List->ClientRect());
  EXPECT_EQ(CountPixels(Image.get(), Row2, ColorToRGB(clHighlight)), 0);
  EXPECT_GT(CountPixels(Image.get(), Bounds(0, H, List->ClientWidth(), H), ColorToRGB(clHighlight)), 0);
  List->Items()->SetStrings(0, "");
  Image = GrabWindow(List, List->ClientRect());
  // Row 0 is not selected, so its text was drawn in clWindowText, and no pixel of that colour may
  // remain once the text is empty.
  EXPECT_EQ(CountPixels(Image.get(), Bounds(0, 0, List->ClientWidth(), H), ColorToRGB(clWindowText)), 0);
}

TEST_F(ListBoxTest, PublishesItsProperties) {
  // These lookups go by property name, so a property that is renamed or no longer published fails
  // here even if its getter still works.
  EXPECT_EQ(GetEnumProp(List, "Sorted"), "False");
  EXPECT_EQ(GetObjectProp(List, "Items"), List->Items());
  EXPECT_EQ(GetEnumProp(List, "TabStop"), "True");
  EXPECT_TRUE(IsPublishedProp(List, "OnKeyDown"));
  EXPECT_TRUE(IsPublishedProp(List, "ItemHeight"));
  EXPECT_EQ(List->Color(), clWindow);
}

}  // namespace

namespace {

// Multiple selection: a click selects one row, Ctrl toggles rows, and the
// flags follow their items when lines above them go.
TEST_F(ListBoxTest, MultiSelectTogglesWithCtrlAndFlagsFollowTheirItems) {
  addNumbered(5);
  List->SetMultiSelect(true);
  Form->Show();
  // A plain click sets the selection to row 1 alone, which gives the Ctrl clicks a known start.
  test::Click(List, rowPoint(1));
  test::Click(List, rowPoint(3), mbLeft, {ssCtrl});
  EXPECT_EQ(List->SelCount(), 2);
  EXPECT_TRUE(List->Selected(1) && List->Selected(3));
  test::Click(List, rowPoint(1), mbLeft, {ssCtrl});
  EXPECT_FALSE(List->Selected(1));
  // Rows 0 and 3 are now selected. Deleting row 0 removes its flag, and the other flag moves to
  // row 2 together with item 3.
  List->SetSelected(0, true);
  List->Items()->Delete(0);
  EXPECT_EQ(List->SelCount(), 1);
  EXPECT_TRUE(List->Selected(2));
  EXPECT_EQ(List->Items()->Strings(2), QStringLiteral("item 3"));
  // Without Ctrl the click also clears the flag on row 2, so the count stays at one.
  test::Click(List, rowPoint(0));
  EXPECT_EQ(List->SelCount(), 1);
  EXPECT_TRUE(List->Selected(0));
}

TEST_F(ListBoxTest, SingleSelectionAnswersThroughSelected) {
  addNumbered(3);
  // In single selection Selected and ItemIndex describe the same state: setting the flag selects
  // the row, and clearing it on that row leaves -1.
  List->SetSelected(2, true);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_TRUE(List->Selected(2));
  EXPECT_EQ(List->SelCount(), 1);
  List->SetSelected(2, false);
  EXPECT_EQ(List->ItemIndex(), -1);
  EXPECT_EQ(List->SelCount(), 0);
}

}  // namespace
