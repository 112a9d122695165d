// The lookup grid over journals in a real SQLite file: the key value and its
// record, the list fields, incremental search, keys, mouse, heights and the
// binding to a field of a second query.
#include "gridlib/services/lookupgrid.h"
#include "gridlib/services/lookupgridcolumns.h"

#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/services/lookupgridfixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gdi;

namespace {

// A lookup grid that asks for a new window each time it sizes itself to its
// dragged columns, and counts the windows it makes.
class TRecreatingLookupGridEh : public TDBLookupGridEh {
  RTL_CLASS(TRecreatingLookupGridEh, TDBLookupGridEh)
public:
  using TDBLookupGridEh::TDBLookupGridEh;
  void SetColResizedControlWidth(Integer NewControlWidth) override {
    RecreateWnd();
    TDBLookupGridEh::SetColResizedControlWidth(NewControlWidth);
  }
  void CreateWnd() override {
    ++Windows;
    TDBLookupGridEh::CreateWnd();
  }
  int Windows = 0;
};

class LookupGridTest : public JournalsFixture {
protected:
  void SetUp() override {
    JournalsFixture::SetUp();
    Lookup = CreateGridEh<TDBLookupGridEh>(Form);
    Lookup->SetParent(Form);
    Lookup->SetBounds(0, 0, 300, 150);
    Form->Show();
  }
  void bindList(const char* KeyField = "ID", const char* ListField = "Name") {
    Lookup->SetListSource(ListSource);
    Lookup->SetKeyField(KeyField);
    Lookup->SetListField(ListField);
  }
  void showSpecRow(const char* Text = "(нет)") { JournalsFixture::showSpecRow(Lookup->SpecRow(), Text); }
  // The painted colour near the left edge of data row DataRow (-1: the
  // spec row), clear of the text.
  TColor paintedAt(Integer DataRow) {
    Lookup->Invalidate();
    Lookup->Repaint();
    const TRect R = Lookup->CellRect(Lookup->IndicatorOffset(), Lookup->TopDataOffset() + DataRow, false);
    const QRgb P = test::WindowImage(Lookup).pixel(R.Right - 6, (R.Top + R.Bottom) / 2);
    return TColor(gdi::RGB(gdi::BYTE(qRed(P)), gdi::BYTE(qGreen(P)), gdi::BYTE(qBlue(P))));
  }
  // Name and Abbr under titles, their widths fitted to the grid's.
  void fitTwoColumns(TDBLookupGridEh* Grid) {
    Grid->SetListSource(ListSource);
    Grid->SetKeyField("ID");
    Grid->SetListField("Name;Abbr");
    Grid->SetShowTitles(true);
    Grid->SetLookupOptions(TDBLookupGridEhOptions{dlgColLinesEh, dlgColumnResizeEh});
    Grid->SetAutoFitColWidths(true);
  }
  // The client pixels the columns leave.
  static Integer unfilled(TDBLookupGridEh* Grid) {
    Integer Filled = 0;
    for (Integer I = 0; I < Grid->ColCount(); ++I) Filled += Grid->ColWidths(I);
    return Grid->ClientWidth() - Filled;
  }
  // A real drag of the first column's border in the titles by DX pixels
  // outwards (to the left in a right-to-left grid).
  static void dragFirstTitleBorder(TDBLookupGridEh* Grid, Integer DX) {
    const TRect Title = Grid->CellRect(Grid->IndicatorOffset(), 0, false);
    const bool Mirrored = Grid->UseRightToLeftAlignment();
    const TPoint Border{Mirrored ? Title.Left - 1 : Title.Right, (Title.Top + Title.Bottom) / 2};
    const TPoint To{Border.X + (Mirrored ? -DX : DX), Border.Y};
    test::MouseMove(Grid, Border);
    test::MouseDown(Grid, Border);
    test::MouseMove(Grid, To, TShiftState{ssLeft});
    test::MouseUp(Grid, To);
  }
  TPoint rowCentre(Integer DataRow) {
    const TRect R = Lookup->CellRect(Lookup->IndicatorOffset(), Lookup->TopDataOffset() + DataRow, false);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }

  TDBLookupGridEh* Lookup = nullptr;
};

}  // namespace

TEST_F(LookupGridTest, KeyValueMovesTheListAndNamesTheSelection) {
  bindList();
  ASSERT_TRUE(Lookup->ListActive());
  EXPECT_TRUE(VarIsNull(Lookup->KeyValue()));
  Lookup->SetKeyValue(3);
  EXPECT_EQ(List->RecNo(), 3);
  EXPECT_EQ(Lookup->SelectedItem(), "gamma");

  // the same key again, also after the list moved on: nothing moves
  List->Last();
  Lookup->SetKeyValue(3);
  EXPECT_EQ(List->RecNo(), 5);

  // a key no record carries: the list at its first record, no text
  Lookup->SetKeyValue(42);
  EXPECT_EQ(List->RecNo(), 1);
  EXPECT_EQ(Lookup->SelectedItem(), "");

  // text for an integer key matches nothing and raises nothing
  Lookup->SetKeyValue("gamma");
  EXPECT_EQ(Lookup->SelectedItem(), "");
}

TEST_F(LookupGridTest, UnknownKeySelectsTheSpecRowWhenItShows) {
  bindList();
  showSpecRow();
  Lookup->SetKeyValue(42);
  EXPECT_TRUE(Lookup->SpecRow()->Selected);
  EXPECT_EQ(Lookup->SelectedItem(), QString::fromUtf8("(нет)"));
  Lookup->SetKeyValue(2);
  EXPECT_FALSE(Lookup->SpecRow()->Selected);
  EXPECT_EQ(Lookup->SelectedItem(), "beta");
}

TEST_F(LookupGridTest, TwoKeyFieldsTakeAVariantArray) {
  bindList("ID;Year", "Name");
  Lookup->SetKeyValue(VarArrayOf({4, 2004}));
  EXPECT_EQ(List->RecNo(), 4);
  EXPECT_EQ(Lookup->SelectedItem(), "delta");
  // an equal array is no change
  List->First();
  Lookup->SetKeyValue(VarArrayOf({4, 2004}));
  EXPECT_EQ(List->RecNo(), 1);
  Lookup->SetKeyValue(VarArrayOf({4, 2003}));
  EXPECT_EQ(Lookup->SelectedItem(), "");
}

TEST_F(LookupGridTest, ListFieldsFallBackToTheKeyFields) {
  bindList("ID", "");
  ASSERT_TRUE(Lookup->ListActive());
  ASSERT_EQ(Lookup->ListFields()->Count(), 1);
  EXPECT_EQ(Lookup->ListFields()->Fields(0)->FieldName(), "ID");
  Lookup->SetKeyValue(2);
  EXPECT_EQ(Lookup->SelectedItem(), "2");

  try {
    Lookup->SetListField("Nope");
    FAIL() << "an unknown list field must raise";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message.contains("Field 'Nope' not found")) << E.Message.toStdString();
  }
  EXPECT_FALSE(Lookup->ListActive());
  EXPECT_EQ(Lookup->RecordCountInWindow(), 0);  // the record window was still updated
}

TEST_F(LookupGridTest, ListFieldIndexOutOfRangeTakesTheFirstListField) {
  const struct {
    Integer Index;
    const char* Expected;
  } Cases[] = {{-1, "Name"}, {0, "Name"}, {1, "Abbr"}, {2, "Name"}, {5, "Name"}};
  bindList("ID", "Name;Abbr");
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Index);
    Lookup->SetListFieldIndex(Case.Index);
    Lookup->SetListField("");
    Lookup->SetListField("Name;Abbr");
    EXPECT_EQ(Lookup->ListFieldObj()->FieldName(), Case.Expected);
  }
}

TEST_F(LookupGridTest, IncrementalSearchRestartsAfterAPauseAndHasALimit) {
  TManualClock Clock(0, 100000);
  const TClockScope ClockScope(Clock);
  bindList();
  Lookup->SearchCharTyped('b');
  EXPECT_EQ(Lookup->SelectedItem(), "beta");
  Clock.Advance(1000);
  Lookup->SearchCharTyped('r');
  EXPECT_EQ(Lookup->SearchText(), "br");
  EXPECT_EQ(Lookup->SelectedItem(), "bravo");
  Clock.Advance(2100);
  Lookup->SearchCharTyped('d');
  EXPECT_EQ(Lookup->SearchText(), "d");
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 4);

  Lookup->SearchCharTyped(Char(8));
  EXPECT_EQ(Lookup->SearchText(), "");
  Lookup->SetSearchText(String(32, 'x'));
  Lookup->SearchCharTyped('y');
  EXPECT_EQ(Lookup->SearchText(), String(32, 'x'));

  // a search that raises still takes the character, the selection stays
  Lookup->SetSearchText("");
  List->Fail = true;
  Lookup->SearchCharTyped('g');
  EXPECT_EQ(Lookup->SearchText(), "g");
  EXPECT_EQ(Lookup->SelectedItem(), "delta");
}

TEST_F(LookupGridTest, TypingIntoAnIntegerListFieldDoesNothing) {
  bindList("ID", "Year");
  Lookup->SearchCharTyped('2');
  EXPECT_EQ(Lookup->SearchText(), "");
  EXPECT_TRUE(VarIsNull(Lookup->KeyValue()));
}

TEST_F(LookupGridTest, FailingLocateKeepsTheShownText) {
  bindList();
  Lookup->SetKeyValue(2);
  List->Fail = true;
  EXPECT_FALSE(Lookup->LocateKey());
  EXPECT_EQ(Lookup->SelectedItem(), "beta");
  EXPECT_NO_THROW(Lookup->SetKeyValue(3));
}

TEST_F(LookupGridTest, KeysStepThroughTheSpecRowAndTheList) {
  bindList();
  showSpecRow();
  Lookup->SetKeyValue(1);
  Word Key = VK_UP;
  Lookup->KeyDown(Key, {});
  EXPECT_TRUE(Lookup->SpecRow()->Selected);
  EXPECT_TRUE(VarIsNull(Lookup->KeyValue()));
  Key = VK_DOWN;
  Lookup->KeyDown(Key, {});
  EXPECT_FALSE(Lookup->SpecRow()->Selected);
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 1);
  Key = VK_DOWN;
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 2);
  Key = VK_END;
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 5);
  Key = VK_HOME;
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 1);
  Key = VK_UP;
  Lookup->KeyDown(Key, {});
  ASSERT_TRUE(Lookup->SpecRow()->Selected);
  Key = VK_END;  // from the spec row any forward move lands on the first record
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 1);
}

TEST_F(LookupGridTest, LeftAndRightMoveOnlyWhileTheHorizontalBarIsHidden) {
  bindList("ID", "Name;Abbr");
  Lookup->SetKeyValue(2);
  Lookup->SetWidth(Lookup->GetColumnsWidthToFit() + 40);
  ASSERT_FALSE(Lookup->HorzScrollBar()->IsScrollBarShowing());
  Word Key = VK_RIGHT;
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 3);
  Key = VK_LEFT;
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 2);

  // columns wider than the grid show the bar; the keys leave the selection
  Lookup->SetWidth(Lookup->GetColumnsWidthToFit() / 2);
  ASSERT_TRUE(Lookup->HorzScrollBar()->IsScrollBarShowing());
  Key = VK_RIGHT;
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 2);
}

TEST_F(LookupGridTest, KeyValueSetByTheProgramFiresNoClick) {
  bindList();
  Integer Clicks = 0;
  Lookup->OnClick = TNotifyEvent([&](TObject*) { ++Clicks; });
  Lookup->SetKeyValue(2);
  Lookup->SetKeyValue(2);
  EXPECT_EQ(Clicks, 0);
  Word Key = VK_DOWN;
  Lookup->KeyDown(Key, {});
  EXPECT_EQ(Clicks, 1);
}

TEST_F(LookupGridTest, ClickSelectsTheRowAndADoubleClickOnItFiresDblClick) {
  bindList();
  Integer DblClicks = 0;
  Lookup->OnDblClick = TNotifyEvent([&](TObject*) { ++DblClicks; });
  test::Click(Lookup, rowCentre(2));
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 3);
  EXPECT_EQ(Lookup->SelectedItem(), "gamma");
  test::DblClick(Lookup, rowCentre(2));
  EXPECT_EQ(DblClicks, 1);

  // a second press on another row than the selected one fires nothing
  test::MouseDown(Lookup, rowCentre(0));
  test::MouseUp(Lookup, rowCentre(0));
  Lookup->MouseDown(mbLeft, TShiftState{ssLeft, ssDouble}, rowCentre(3).X, rowCentre(3).Y);
  EXPECT_EQ(DblClicks, 1);
}

TEST_F(LookupGridTest, WheelMovesTheWindowNotTheSelection) {
  bindList();
  Lookup->SetKeyValue(1);
  test::Wheel(Lookup, rowCentre(0), -120);
  EXPECT_EQ(List->RecNo(), 5);  // past the window of five records
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 1);
}

TEST_F(LookupGridTest, TrackingBelowTheGridStepsByTheDistance) {
  bindList();
  Lookup->SetKeyValue(1);
  test::MouseDown(Lookup, rowCentre(0));
  ASSERT_TRUE(Lookup->LookupTracking());
  const Integer H = Lookup->ClientHeight();
  const struct {
    Integer Y;
    Integer Interval;
  } Cases[] = {{H + 9, 50}, {H + 13, 0}, {H + 40, 0}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Y);
    const Integer Before = List->RecNo();
    Lookup->MouseMove(TShiftState{ssLeft}, 10, Case.Y);
    EXPECT_EQ(Lookup->TimerInterval(), Case.Interval);
    EXPECT_GE(List->RecNo(), Before);
  }
  test::MouseUp(Lookup, rowCentre(0));
  EXPECT_FALSE(Lookup->LookupTracking());
}

TEST_F(LookupGridTest, SequencedListBarSpansItsRecords) {
  bindList();
  Lookup->SetHeight(Lookup->CalcAutoHeightForRowCount(20));
  Integer Position = -1, Min = -1, Max = -1, Page = -1;
  Lookup->CalcVertScrollBarParams(Position, Min, Max, Page);
  EXPECT_EQ(Max, 4);

  // a list without record numbers whose records all fit has no range
  TRowListDataSet* Names = keyedNames("Name", {"one", "two", "three"});
  Names->SetSequenced(false);
  auto* NamesSource = new TDataSource(Form);
  NamesSource->SetDataSet(Names);
  Lookup->SetListSource(nullptr);
  Lookup->SetKeyField("K");
  Lookup->SetListSource(NamesSource);
  Lookup->CalcVertScrollBarParams(Position, Min, Max, Page);
  EXPECT_EQ(Max, 0);
}

TEST_F(LookupGridTest, DataFieldReceivesThePickedKey) {
  openRefs();
  bindList();
  Lookup->SetDataSource(RefsSource);
  Lookup->SetDataField("JournalID");
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 2);
  EXPECT_EQ(Lookup->SelectedItem(), "beta");
  Lookup->SelectKeyValue(4);
  EXPECT_EQ(Lookup->KeyValue().AsInteger(), 4);
  Refs->Post();
  EXPECT_EQ(Raw.Rows("SELECT JournalID FROM refs WHERE ID = 1"), std::vector<String>{"4"});

  // a dataset that cannot edit: nothing written, no error
  Lookup->SetReadOnly(true);
  EXPECT_NO_THROW(Lookup->SelectKeyValue(5));
  EXPECT_EQ(Refs->FieldByName("JournalID")->AsInteger(), 4);
}

TEST_F(LookupGridTest, LookupFieldBindsTheListAndFixesTheKey) {
  openRefs(/*WithLookupField=*/true);
  Lookup->SetDataSource(RefsSource);
  Lookup->SetDataField("Journal");
  ASSERT_TRUE(Lookup->LookupMode());
  EXPECT_EQ(Lookup->ListSource(), nullptr);
  EXPECT_EQ(Lookup->KeyField(), "");
  EXPECT_EQ(Lookup->SelectedItem(), "beta");
  try {
    Lookup->SetKeyField("ID");
    FAIL() << "the key is the lookup field's";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message, "Property already defined by lookup field");
  }
}

TEST_F(LookupGridTest, ListFollowingTheDataSourceIsCircular) {
  bindList();
  try {
    Lookup->SetDataSource(ListSource);
    Lookup->SetDataField("ID");
    FAIL() << "a list linked to the data source must raise";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message, "Circular datalinks are not allowed");
  }
}

TEST_F(LookupGridTest, DataDatasetFreedWhileShownLeavesNoFieldBehind) {
  openRefs();
  bindList();
  Lookup->SetDataSource(RefsSource);
  Lookup->SetDataField("JournalID");
  Refs->Free();
  Refs = nullptr;
  EXPECT_EQ(Lookup->Field(), nullptr);
  Lookup->Repaint();
  Word Key = VK_DOWN;
  EXPECT_NO_THROW(Lookup->KeyDown(Key, {}));
}

TEST_F(LookupGridTest, HeightsHoldWholeRows) {
  bindList();
  const Integer R = Lookup->GetDataRowHeight();
  const Integer One = Lookup->CalcAutoHeightForRowCount(1);
  const struct {
    Integer Rows;
    Integer ExpectedRows;
  } Cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {100, 100}, {250, 100}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Rows);
    EXPECT_EQ(Lookup->CalcAutoHeightForRowCount(Case.Rows), One + (Case.ExpectedRows - 1) * R);
  }
  EXPECT_EQ(Lookup->AdjustHeight(One + R + R / 2), One + R);
  EXPECT_EQ(Lookup->AdjustHeight(1), One);

  // the spec row adds one data row's height and gives it back
  showSpecRow();
  EXPECT_EQ(Lookup->CalcAutoHeightForRowCount(3), One + 3 * R);
  Lookup->SpecRow()->SetVisible(false);
  EXPECT_EQ(Lookup->CalcAutoHeightForRowCount(3), One + 2 * R);

  // row lines: one line more than the rows carry
  Lookup->SetLookupOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
  const Integer L = Lookup->GridLineWidth();
  const Integer F = Lookup->GetFrameHeight();
  const Integer T = Lookup->ShowTitles() ? Lookup->RowHeights(0) : 0;
  EXPECT_EQ(Lookup->CalcAutoHeightForRowCount(4), F + 4 * (Lookup->DefaultRowHeight() + L) + T + L);
}

// Rows fitted to their text: the box holds N of them as they are, a
// wrapped name taller than the others.
TEST_F(LookupGridTest, FittedRowsGiveTheHeightOfTheirOwnHeights) {
  List->Close();
  Raw.Exec("UPDATE journals SET Name = 'alpha beta gamma delta epsilon' WHERE ID = 2");
  List->Open();
  bindList();
  Lookup->Columns()->Items(0)->SetWordWrap(true);
  Lookup->Columns()->Items(0)->SetWidth(40);
  Lookup->SetLookupOptions(TDBLookupGridEhOptions{dlgAutoFitRowHeightEh});
  const Integer Three = Lookup->CalcAutoHeightForRowCount(3);
  const Integer Fixed = Lookup->FixedRowCount();
  ASSERT_GT(Lookup->RowHeights(Fixed + 1), Lookup->RowHeights(Fixed)) << "the wrapped name";
  const Integer T = Lookup->ShowTitles() ? Lookup->RowHeights(0) : 0;
  EXPECT_EQ(Three, Lookup->GetFrameHeight() + T + Lookup->RowHeights(Fixed) + Lookup->RowHeights(Fixed + 1) +
                       Lookup->RowHeights(Fixed + 2));
  EXPECT_GT(Three, Lookup->GetFrameHeight() + T + 3 * Lookup->DefaultRowHeight());
  // more rows than the list has: those there are
  EXPECT_EQ(Lookup->CalcAutoHeightForRowCount(50), Lookup->CalcAutoHeightForRowCount(5));
}

// Two title lines make the box taller by as much, with the same rows.
TEST_F(LookupGridTest, TheRowCountStaysWhenTheTitlesChange) {
  bindList();
  Lookup->SetShowTitles(true);
  Lookup->Columns()->Items(0)->Title()->SetCaption("Journal|Name");
  Lookup->SetLookupRowCount(4);
  const Integer OneLine = Lookup->Height();
  const Integer OldTitle = Lookup->RowHeights(0);
  Lookup->SetUseMultiTitle(true);
  ASSERT_GT(Lookup->RowHeights(0), OldTitle);
  EXPECT_EQ(Lookup->LookupRowCount(), 4);
  EXPECT_EQ(Lookup->Height(), OneLine + Lookup->RowHeights(0) - OldTitle);
}

// A selected record takes its text colour from the lookup highlight, so the
// column's own colour stands for every cell, where the data grid would give
// a selected cell the selection's text colour.
TEST_F(LookupGridTest, TheColumnFontColourIsTheColumnsOwnForAnyCell) {
  bindList();
  TColumnEh* Column = Lookup->Columns()->Items(0);
  Column->Font()->SetColor(clRed);
  for (const TGridDrawState State : {TGridDrawState{}, TGridDrawState{gdSelected, gdFocused}}) {
    EXPECT_EQ(Lookup->GetColumnFontColor(Column, State), clRed) << State.Contains(gdSelected);
  }
}

TEST_F(LookupGridTest, OptionsMapOntoTheGridOptions) {
  const TDBGridOptions Before = Lookup->Options();
  ASSERT_TRUE(Before.Contains(dgColLines));
  ASSERT_TRUE(Before.Contains(dgRowSelect));
  Lookup->SetLookupOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
  EXPECT_FALSE(Lookup->Options().Contains(dgColLines));
  EXPECT_TRUE(Lookup->Options().Contains(dgRowLines));
  TDBGridOptions After = Lookup->Options();
  TDBGridOptions Expected = Before;
  EXPECT_EQ(After.Exclude(dgRowLines), Expected.Exclude(dgColLines));
  Lookup->SetLookupOptions(TDBLookupGridEhOptions{dlgAutoSortMarkingEh});
  EXPECT_TRUE(Lookup->OptionsEh().Contains(dghAutoSortMarking));
}

TEST_F(LookupGridTest, TheKeyRecordAndTheSelectedSpecRowArePaintedSelected) {
  bindList();
  const TColor Highlight = TColor(ColorToRGB(clHighlight));
  const TColor Plain = paintedAt(1);
  Lookup->SetKeyValue(3);
  const TColor Selected = paintedAt(2);  // the grid's selection colour, unfocused here
  EXPECT_NE(Selected, Plain);
  EXPECT_EQ(paintedAt(1), Plain);
  // the selection follows the key, not the list cursor
  List->First();
  EXPECT_EQ(paintedAt(2), Selected);
  EXPECT_EQ(paintedAt(0), Plain);

  showSpecRow();
  Lookup->SelectSpecRow();
  EXPECT_EQ(paintedAt(-1), Highlight);
  EXPECT_EQ(paintedAt(2), Plain);
}

TEST_F(LookupGridTest, MovedColumnsCarryTheListFieldAndTheSpecTexts) {
  Lookup->SetListFieldIndex(1);
  bindList("ID", "Name;Abbr;Year");
  ASSERT_EQ(Lookup->Columns()->Count(), 3);
  ASSERT_EQ(Lookup->ListFieldObj()->FieldName(), "Abbr");
  showSpecRow();  // one text for three columns

  Lookup->Columns()->Items(1)->SetIndex(0);  // the list field's own column
  EXPECT_EQ(Lookup->ListField(), "Abbr;Name;Year");
  EXPECT_EQ(Lookup->ListFieldIndex(), 0);
  EXPECT_EQ(Lookup->ListFieldObj()->FieldName(), "Abbr");
  EXPECT_EQ(Lookup->SpecRow()->CellsText(), QString::fromUtf8(";(нет);"));

  Lookup->Columns()->Items(2)->SetIndex(0);  // another column across it
  EXPECT_EQ(Lookup->ListField(), "Year;Abbr;Name");
  EXPECT_EQ(Lookup->ListFieldIndex(), 1);
  EXPECT_EQ(Lookup->ListFieldObj()->FieldName(), "Abbr");
  EXPECT_EQ(Lookup->SpecRow()->CellsText(), QString::fromUtf8(";;(нет)"));
}

TEST_F(LookupGridTest, SpecCellsInheritFromTheSpecRowUntilAssigned) {
  bindList("ID", "Name;Abbr");
  showSpecRow("none;-");
  auto* Second = dynamic_cast<TDBLookupGridColumnEh*>(Lookup->Columns()->Items(1));
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->SpecCell()->Text(), "-");
  EXPECT_FALSE(Second->SpecCell()->TextAssigned());
  Lookup->SpecRow()->SetColor(clYellow);
  EXPECT_EQ(Second->SpecCell()->Color(), clYellow);
  Second->SpecCell()->SetText("n/a");
  Second->SpecCell()->SetColor(clRed);
  EXPECT_EQ(Second->SpecCell()->Text(), "n/a");
  EXPECT_EQ(Second->SpecCell()->Color(), clRed);
  EXPECT_FALSE(Second->SpecCell()->FontAssigned());
}

// The grid follows a dragged column border instead of squeezing the other
// columns; right to left it grows to the left, its right edge staying.
TEST_F(LookupGridTest, DraggedColumnBorderWidensTheFittedGrid) {
  const bool MiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  const TScopeExit Restore([&] { SysLocale.MiddleEast = MiddleEast; });
  for (const TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Mode == bdLeftToRight ? "left to right" : "right to left");
    Lookup->SetBiDiMode(Mode);
    fitTwoColumns(Lookup);
    const Integer Left = Lookup->Left(), Width = Lookup->Width();
    const Integer Unfilled = unfilled(Lookup);
    ASSERT_GE(Unfilled, 0) << "the data grid's fitting may leave a few pixels of the client area";
    dragFirstTitleBorder(Lookup, 30);
    if (Mode == bdLeftToRight) {
      EXPECT_EQ(Lookup->Width(), Width + 30 - Unfilled);
      EXPECT_EQ(Lookup->Left(), Left);
    } else {
      EXPECT_GE(Lookup->Width(), Width + 30 - Unfilled);
      EXPECT_EQ(Lookup->Left() + Lookup->Width(), Left + Width);
      EXPECT_EQ(unfilled(Lookup), 0) << "the widened grid holds its columns";
    }
    Lookup->SetBounds(0, 0, 300, 150);
  }
}

// The grid's own width change makes no new window while it sizes itself;
// any other request does.
TEST_F(LookupGridTest, SizingToTheColumnsMakesNoNewWindow) {
  auto* Recreating = CreateGridEh<TRecreatingLookupGridEh>(Form);
  Recreating->SetParent(Form);
  Recreating->SetBounds(0, 160, 300, 100);
  fitTwoColumns(Recreating);
  Recreating->HandleNeeded();
  const int Windows = Recreating->Windows;
  const Integer Width = Recreating->Width();
  dragFirstTitleBorder(Recreating, 30);
  ASSERT_GT(Recreating->Width(), Width);
  EXPECT_EQ(Recreating->Windows, Windows);
  Recreating->RecreateWnd();
  Recreating->HandleNeeded();
  EXPECT_EQ(Recreating->Windows, Windows + 1);
}

// Over the spec row the data grid's sizing cursor does not show, as it does
// on the same column border in the titles.
TEST_F(LookupGridTest, TheSpecRowShowsNoSizingCursor) {
  fitTwoColumns(Lookup);
  showSpecRow();
  const auto border = [this](Integer Row) {
    const TRect R = Lookup->CellRect(Lookup->IndicatorOffset(), Row, false);
    return TPoint{R.Right, (R.Top + R.Bottom) / 2};
  };
  const auto cursorAt = [this](TPoint P) {
    test::MouseMove(Lookup, P);
    return gdi::GetCursor();
  };
  const TPoint InTitle = border(0), InSpecRow = border(Lookup->TopDataOffset() - 1);
  ASSERT_EQ(Lookup->SizingCursorAt(InSpecRow), crHSplit) << "the data grid would size the column there";
  EXPECT_EQ(cursorAt(InTitle), GetCursorHandle(crHSplit));
  EXPECT_NE(cursorAt(InSpecRow), GetCursorHandle(crHSplit));
  EXPECT_EQ(cursorAt(InTitle), GetCursorHandle(crHSplit));
}

// A height the layout offers (anchors, alignment) holds whole rows; the
// width is the layout's.
TEST_F(LookupGridTest, AnOfferedHeightHoldsWholeRows) {
  bindList();
  const Integer R = Lookup->GetDataRowHeight(), One = Lookup->CalcAutoHeightForRowCount(1);
  const struct {
    Integer Offered, Given;
  } Cases[] = {{1, One}, {One + R - 1, One}, {One + R, One + R}, {One + 2 * R + R / 2, One + 2 * R}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Offered);
    int W = 123, H = C.Offered;
    EXPECT_TRUE(Lookup->CanResize(W, H));
    EXPECT_EQ(H, C.Given);
    EXPECT_EQ(W, 123);
  }
}

// Without a window the frame's height is not known: the first window gives
// the rows asked for before it their frame.
TEST_F(LookupGridTest, TheFirstWindowKeepsTheRowCountAskedForBeforeIt) {
  auto* Late = CreateGridEh<TDBLookupGridEh>(Form);
  Late->SetListSource(ListSource);
  Late->SetKeyField("ID");
  Late->SetListField("Name");
  Late->SetLookupRowCount(4);
  ASSERT_FALSE(Late->HandleAllocated());
  Late->SetParent(Form);
  Late->HandleNeeded();
  ASSERT_GT(Late->GetFrameHeight(), 0);
  EXPECT_EQ(Late->LookupRowCount(), 4);
  EXPECT_EQ(Late->Height(), Late->CalcAutoHeightForRowCount(4));
}
