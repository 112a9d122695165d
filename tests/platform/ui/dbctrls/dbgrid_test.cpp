/*
 * Tests a database grid through what a user sees and does: column settings, cell drawing, keys,
 * mouse and scroll bar. Simulated input goes to the focused grid, and the checks then read the
 * current ID, the state and the stored rows from the dataset behind it. Drawing is checked either
 * through the cell event or by reading pixels of the grid's image. The tests that loop over cases
 * share one grid and one dataset, so each pass has to restore what the next one expects.
 */
#include "platform/ui/dbctrls/dbgrid.h"

#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/scrollinfo.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <algorithm>
#include <functional>

using namespace gdi;

namespace {

// A shown form with a grid over five rows (ID 1..5, Name "Row n", Note a
// two-line memo) and an edit beside it to take the focus away.
class DBGridTest : public FormFixture {
protected:
  DBGridTest() : FormFixture(NoClipboard, Bounds(100, 100, 460, 260)) {}
  void SetUp() override {
    FormFixture::SetUp();
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Name", ftString, 20);
    DataSet.FieldDefs()->Add("Note", ftMemo);
    for (int I = 1; I <= 5; ++I) DataSet.AppendRow({I, String("Row %1").arg(I), String("line %1\r\nnext").arg(I)});
    Source.SetDataSet(&DataSet);
    Grid = make<TDBGrid>(Bounds(0, 0, 400, 200));
    Other = make<TEdit>(Bounds(0, 210, 100, 21));
    Grid->SetDataSource(&Source);
    // The columns are added while the dataset is closed. They name their fields, and the fields
    // are there to be found once it opens.
    addColumn("ID", 40);
    addColumn("Name", 120);
    addColumn("Note", 120);
    DataSet.Open();
    Form->Show();
    // The simulated keys go to the focused control, so the tests begin with the focus on the grid.
    Grid->SetFocus();
  }
  void TearDown() override {
    // The grid goes with the form, before DataSet and Source, which are members of the fixture and
    // live until after TearDown.
    Form->Free();
    FormFixture::TearDown();
  }

  TColumn* addColumn(const char* Field, int Width) {
    TColumn* Column = Grid->Columns()->Add();
    Column->SetFieldName(QString::fromLatin1(Field));
    Column->SetWidth(Width);
    return Column;
  }
  // 0 stands for an empty dataset. A newly inserted row gives 0 as well, because its ID has no
  // value yet.
  int currentId() { return DataSet.IsEmpty() ? 0 : DataSet.FieldByName("ID")->AsInteger(); }
  // Reads the stored rows and not the current record, so text that has not been posted does not
  // appear.
  QStringList names() {
    QStringList Result;
    for (int I = 0; I < DataSet.RowCount(); ++I) Result.append(DataSet.Row(I)[1].AsString());
    return Result;
  }
  // A client rectangle of the grid in its window image, which holds the
  // border.
  TRect inWindow(TRect R) {
    // The shift is the distance from the grid's outer corner to its client area, both taken in
    // screen coordinates. With a border of 2 pixels, a cell at (0, 0) moves to (2, 2).
    const TPoint Client = Grid->ClientOrigin();
    const TPoint Window = Form->ClientToScreen(Grid->BoundsRect().TopLeft());
    OffsetRect(R, Client.X - Window.X, Client.Y - Window.Y);
    return R;
  }
  // Data cells count from 0. Elsewhere in these tests row -1 is the title row and column -1 the
  // indicator.
  TPoint centreOf(int Col, int Row) {
    const TRect R = Grid->CellRect(Col, Row);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TDBGrid* Grid = nullptr;
  TEdit* Other = nullptr;
};

TEST_F(DBGridTest, PublishesItsDefaults) {
  // A new grid is needed, since SetUp has already given the fixture's grid a source and columns.
  auto* Fresh = new TDBGrid(Form);
  EXPECT_EQ(GetSetProp(Fresh, "Options"),
            "dgEditing,dgTitles,dgIndicator,dgColumnResize,dgColLines,dgRowLines,dgTabs,dgConfirmDelete,"
            "dgCancelOnExit");
  EXPECT_EQ(GetEnumProp(Fresh, "DefaultDrawing"), "True");
  ExpectPublishedOnceAtDefaults(Fresh, {"Columns", "DataSource", "PopupMenu", "OnDrawColumnCell", "OnDblClick",
                                        "OnKeyDown"});
  // A column's title and alignment come from its field until set.
  TColumn* Name = Grid->Columns()->Items(1);
  EXPECT_EQ(Name->Title()->Caption(), "Name");
  EXPECT_EQ(Grid->Columns()->Items(0)->Alignment(), taRightJustify) << "an integer field's";
  Name->Title()->SetCaption("Title");
  Name->SetAlignment(taCenter);
  EXPECT_EQ(Name->Title()->Caption(), "Title");
  EXPECT_EQ(Name->Alignment(), taCenter);
}

TEST_F(DBGridTest, WithoutColumnsShowsEveryField) {
  Grid->Columns()->Clear();
  // ColumnCount and ShownColumn go by what is on screen, while Columns holds only what was set
  // explicitly. That is how 3 and 0 can both be right.
  ASSERT_EQ(Grid->ColumnCount(), 3);
  EXPECT_EQ(Grid->ShownColumn(2)->FieldName(), "Note");
  EXPECT_EQ(Grid->Columns()->Count(), 0) << "default columns are not the user's";
  // Dragging a default column's border makes the columns the grid's own.
  const TRect Title = Grid->CellRect(0, -1);
  // Takes hold of the first title's right edge, 3 pixels below its top, and drags it 30 pixels to
  // the right. All three columns become the grid's own, not just the dragged one.
  test::MouseDown(Grid, {Title.Right, Title.Top + 3});
  test::MouseMove(Grid, {Title.Right + 30, Title.Top + 3});
  test::MouseUp(Grid, {Title.Right + 30, Title.Top + 3});
  ASSERT_EQ(Grid->Columns()->Count(), 3);
  EXPECT_EQ(Grid->Columns()->Items(0)->Width(), Title.Width() + 30);
}

// A column left at its default width shows its whole title: a short field
// under a long name would otherwise show the middle of the name.
TEST_F(DBGridTest, ADefaultWidthHoldsTheWholeTitle) {
  DataSet.FieldByName("Name")->SetDisplayWidth(8);
  TColumn* Name = Grid->Columns()->Items(1);
  // A width of 0 gives up the 120 from SetUp and returns the column to its default width.
  Name->SetWidth(0);
  TCanvas Measure;
  Integer Digit = 0, Caption = 0, Long = 0;
  MeasureOnScreen(&Measure, [&] {
    Measure.SetFont(Grid->Font());
    Digit = Measure.TextWidth("0");
    Caption = Measure.TextWidth("Name");
    Long = Measure.TextWidth("A caption longer than eight digits");
  });
  // The default is the display width in digits plus 4 pixels: with digits 6 pixels wide, 8 * 6 + 4
  // = 52. A title needs its text width plus the same 4, and the larger of the two wins.
  const Integer Data = 8 * Digit + 4;
  ASSERT_LT(Caption + 4, Data) << "the field's own width holds a short title";
  EXPECT_EQ(Name->Width(), Data);
  Name->Title()->SetCaption("A caption longer than eight digits");
  EXPECT_EQ(Name->Width(), Long + 4);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  EXPECT_EQ(Name->Width(), Data) << "no titles, nothing to hold";
}

TEST_F(DBGridTest, DrawsEachRowFromItsRecordWithoutMovingTheDataSet) {
  DataSet.Next();
  struct TDrawn {
    int Col;
    String Field;
    int Id;  // the active record's while the cell is drawn
    bool Selected;
  };
  std::vector<TDrawn> Drawn;
  Grid->OnDrawColumnCell = TDrawColumnCellEvent(
      [&](TObject* Sender, const TRect&, Integer DataCol, TColumn* Column, TGridDrawState State) {
        EXPECT_EQ(Sender, Grid);
        const bool Selected = State.Contains(gdSelected);
        EXPECT_EQ(Grid->Canvas()->Brush()->Color(), Selected ? clHighlight : clWindow);
        Drawn.push_back({DataCol, Column->FieldName(), currentId(), Selected});
      });
  // While a cell is drawn, its row's record is the active one. The log shows whether this leaked
  // out as a scroll event, and the ID check below whether the second record is current again.
  DataSet.ClearLog();
  Grid->Repaint();
  EXPECT_EQ(currentId(), 2);
  EXPECT_EQ(std::count(DataSet.Log().begin(), DataSet.Log().end(), String("AfterScroll")), 0);
  ASSERT_EQ(Drawn.size(), 15u) << "five rows of three columns";
  // Cells come row by row and from left to right: entry 7 is column 7 % 3 = 1 of the record with
  // ID 7 / 3 + 1 = 3.
  for (size_t I = 0; I < Drawn.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Drawn[I].Col, int(I % 3));
    EXPECT_EQ(Drawn[I].Id, int(I / 3) + 1);
    EXPECT_EQ(Drawn[I].Selected, Drawn[I].Id == 2 && Drawn[I].Col == 0) << "the current cell";
  }
  // Whole rows with dgRowSelect; nothing when the focus is elsewhere.
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
  Drawn.clear();
  Grid->Repaint();
  EXPECT_EQ(std::count_if(Drawn.begin(), Drawn.end(), [](const TDrawn& D) { return D.Selected; }), 3);
  Other->SetFocus();
  Drawn.clear();
  Grid->Repaint();
  EXPECT_EQ(std::count_if(Drawn.begin(), Drawn.end(), [](const TDrawn& D) { return D.Selected; }), 0);
  // dgRowSelect is still on, so what remains visible without the focus is the whole row again,
  // three cells.
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowSelection});
  Drawn.clear();
  Grid->Repaint();
  EXPECT_EQ(std::count_if(Drawn.begin(), Drawn.end(), [](const TDrawn& D) { return D.Selected; }), 3);
}

TEST_F(DBGridTest, PaintsTitlesIndicatorLinesAndMemoText) {
  // A name column holding the memo's text on one line draws the same ink.
  DataSet.Close();
  DataSet.AppendRow({6, String("line 1 next"), String("line 1\r\nnext")});
  DataSet.Open();
  DataSet.Last();
  // Without the focus no cell is drawn as selected. A highlight on one of the two cells compared
  // below would make their images differ.
  Other->SetFocus();
  std::unique_ptr<TBitmap> Shot = ShownImage(Grid);
  ASSERT_GE(Grid->VisibleRowCount(), 6);
  // The sixth record, counted from 0. Last has made it current, so its indicator cell holds the
  // arrow and that of row 0 is empty.
  const int Row = 5;
  TRect NameCell = inWindow(Grid->CellRect(1, Row));
  TRect NoteCell = inWindow(Grid->CellRect(2, Row));
  // The last pixel row of a cell belongs to the silver row line, as the check at Y - 1 below
  // shows. It is left out so that only text counts as ink.
  NameCell.Bottom -= 1;
  NoteCell.Bottom -= 1;
  ASSERT_GT(InkIn(Shot.get(), NoteCell), 20) << "the memo's text, not an empty cell";
  auto cellImage = [&](const TRect& R) {
    TBitmap B;
    B.SetImage(Shot->Image().copy(R.Left, R.Top, R.Width(), R.Height()));
    return B.Image();
  };
  EXPECT_EQ(cellImage(NameCell), cellImage(NoteCell));
  // The title row and the indicator are button faces; lines in silver.
  const TRect Title = inWindow(Grid->CellRect(1, -1));
  // More than half of the title must have the face colour; the rest is left for the caption and
  // the edges.
  EXPECT_GT(CountPixels(Shot.get(), Title, TColor(ColorToRGB(clBtnFace))), Title.Width() * Title.Height() / 2);
  EXPECT_GT(InkIn(Shot.get(), Title), 10) << "the caption";
  EXPECT_GT(InkIn(Shot.get(), inWindow(Grid->CellRect(-1, Row))), 5) << "the current row's arrow";
  EXPECT_EQ(InkIn(Shot.get(), inWindow(Grid->CellRect(-1, 0))), 0);
  const TPoint Line = inWindow(Grid->CellRect(0, 1)).BottomRight();
  EXPECT_EQ(PixelAt(Shot.get(), Line.X, Line.Y - 3), clSilver) << "the column line";
  EXPECT_EQ(PixelAt(Shot.get(), Line.X - 3, Line.Y - 1), clSilver) << "the row line";
  // Without lines, titles and indicator the first cell starts at the corner.
  Grid->SetOptions({dgEditing});
  EXPECT_EQ(Grid->CellRect(0, 0).TopLeft(), (TPoint{0, 0}));
}

TEST_F(DBGridTest, KeysMoveEditInsertAndDelete) {
  struct Case {
    const char* Name;
    // Starts from the first record and the first column, so a case that types a name moves right
    // once to get from ID to Name.
    std::function<void()> Keys;
    int Rows;         // afterwards, posted or not
    int Id;           // the current record's ID; 0 in a new row
    TDataSetState State;
    // The stored names, without pending text: after "typing and tab" the first is still "Row 1",
    // and only leaving the row turns it into "Zed".
    const char* Names;
  };
  const char* Five = "Row 1,Row 2,Row 3,Row 4,Row 5";
  const Case Cases[] = {
      {"down and up", [] { test::Key(VK_DOWN), test::Key(VK_DOWN), test::Key(VK_UP); }, 5, 2, dsBrowse, Five},
      {"page down", [] { test::Key(VK_NEXT); }, 5, 5, dsBrowse, Five},
      {"ctrl end, ctrl home", [] { test::Key(VK_END, {ssCtrl}), test::Key(VK_HOME, {ssCtrl}); }, 5, 1, dsBrowse,
       Five},
      {"down at the end appends", [] { test::Key(VK_END, {ssCtrl}), test::Key(VK_DOWN); }, 5, 0, dsInsert, Five},
      {"a second down keeps the one new row",
       [] { test::Key(VK_END, {ssCtrl}), test::Key(VK_DOWN), test::Key(VK_DOWN); }, 5, 0, dsInsert, Five},
      {"up leaves the new row", [] { test::Key(VK_END, {ssCtrl}), test::Key(VK_DOWN), test::Key(VK_UP); }, 5, 5,
       dsBrowse, Five},
      {"insert, then esc", [] { test::Key(VK_INSERT), test::Key(VK_ESCAPE); }, 5, 1, dsBrowse, Five},
      {"typing and tab write the field",
       [] { test::Key(VK_RIGHT), test::Type("Zed"), test::Key(VK_TAB); }, 5, 1, dsEdit, "Row 1,Row 2,Row 3,Row 4,Row 5"},
      {"leaving the row posts it",
       [] { test::Key(VK_RIGHT), test::Type("Zed"), test::Key(VK_TAB), test::Key(VK_DOWN); }, 5, 2, dsBrowse,
       "Zed,Row 2,Row 3,Row 4,Row 5"},
      {"f2 edits the whole text; enter writes",
       [] { test::Key(VK_RIGHT), test::Key(VK_F2), test::Key(VK_END), test::Type("x"), test::Key(VK_RETURN),
            test::Key(VK_DOWN); },
       5, 2, dsBrowse, "Row 1x,Row 2,Row 3,Row 4,Row 5"},
      {"esc drops the typing", [] { test::Key(VK_RIGHT), test::Type("Zed"), test::Key(VK_ESCAPE); }, 5, 1, dsBrowse,
       Five},
      {"an appended row typed into is posted",
       [] { test::Key(VK_END, {ssCtrl}), test::Key(VK_DOWN), test::Key(VK_RIGHT), test::Type("New"),
            test::Key(VK_UP); },
       6, 5, dsBrowse, "Row 1,Row 2,Row 3,Row 4,Row 5,New"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Keys();
    EXPECT_EQ(DataSet.RowCount(), C.Rows);
    EXPECT_EQ(DataSet.State(), C.State);
    EXPECT_EQ(currentId(), C.Id);
    EXPECT_EQ(names().join(','), C.Names);
    // Back to the five rows, the first current and the first column.
    test::Key(VK_ESCAPE);
    DataSet.Close();
    // Only the last case adds a row, and it stands at the end, so deleting from there leaves the
    // first five.
    while (DataSet.RowCount() > 5) {
      DataSet.Open(), DataSet.Last(), DataSet.Delete(), DataSet.Close();
    }
    DataSet.Open();
    DataSet.First();
    // Two of the cases store another name in the first row, "Zed" and "Row 1x". Writing "Row 1"
    // after every case covers both.
    DataSet.Edit(), DataSet.FieldByName("Name")->SetAsString("Row 1"), DataSet.Post();
    Grid->SetSelectedIndex(0);
  }
}

TEST_F(DBGridTest, CtrlDeleteAsksFirstWithConfirmDelete) {
  DataSet.Next();
  test::ModalScript Script;
  // The answers are used in order: the first Ctrl+Delete is cancelled, the second confirmed. No
  // third is prepared, since the later deletions run without dgConfirmDelete and must not ask.
  Script.Then([](TModalRequest& R) {
    EXPECT_EQ(R.Text, "Delete record?");
    EXPECT_EQ(TMsgDlgButtons::FromBits(UInt64(R.Buttons)), mbOKCancel);
    R.Result = mrCancel;
  });
  Script.Answer(mrOk);
  test::Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(DataSet.RowCount(), 5) << "Cancel keeps the row";
  test::Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(names().join(','), "Row 1,Row 3,Row 4,Row 5");
  // Without the option nothing asks; a plain Delete deletes nothing.
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgConfirmDelete});
  test::Key(VK_DELETE);
  EXPECT_EQ(DataSet.RowCount(), 4);
  test::Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(DataSet.RowCount(), 3);
  // A read-only grid neither deletes nor inserts nor edits.
  Grid->SetReadOnly(true);
  test::Key(VK_DELETE, {ssCtrl});
  test::Key(VK_INSERT);
  test::Type("a");
  EXPECT_EQ(DataSet.RowCount(), 3);
  EXPECT_EQ(DataSet.State(), dsBrowse);
  EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(DBGridTest, CancelOnExitDropsAnUntouchedInsert) {
  struct Case {
    const char* Name;
    TDBGridOptions Remove;
    const char* Typed;
    int Rows;  // after the focus left and the dataset was posted
  };
  const Case Cases[] = {
      {"untouched insert", {}, "", 5},
      {"typed insert stays", {}, "Typed", 6},
      {"without the option", {dgCancelOnExit}, "", 6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->SetOptions(Grid->Options() - C.Remove);
    Grid->SetFocus();
    test::Key(VK_INSERT);
    // Moves to the Name column, so that the text of the second case goes into a string field and
    // not into ID.
    Grid->SetSelectedIndex(1);
    if (*C.Typed) test::Type(QString::fromLatin1(C.Typed));
    Other->SetFocus();
    // An insert that survived the loss of the focus is posted to make it countable: it gives 5 + 1
    // = 6 rows, while a cancelled one leaves 5.
    if (DataSet.State() == dsInsert) DataSet.Post();
    EXPECT_EQ(DataSet.RowCount(), C.Rows);
    // The record just posted is the current one, so this removes the added row and the next case
    // starts with five again.
    if (C.Rows > 5) {
      DataSet.Delete();
    }
    Grid->SetOptions(Grid->Options() + C.Remove);
  }
}

TEST_F(DBGridTest, MouseAndScrollBarMoveTheCurrentRecord) {
  TNotifyEvent Count;
  int DblClicks = 0;
  Grid->OnDblClick = [&](TObject*) { ++DblClicks; };
  test::Click(Grid, centreOf(1, 3));
  EXPECT_EQ(currentId(), 4);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  test::DblClick(Grid, centreOf(2, 1));
  EXPECT_EQ(DblClicks, 1);
  EXPECT_EQ(currentId(), 2);
  // A negative delta of one notch moves the current record on by one, from 2 to 3.
  test::Wheel(Grid, centreOf(0, 0), -120);
  EXPECT_EQ(currentId(), 3);
  // The bar spans the records, its thumb on the first shown one.
  SCROLLINFO Info;
  Info.fMask = SIF_ALL;
  GetScrollInfo(Grid->Handle(), SB_VERT, &Info);
  // Positions run from 0 to 4 for five records. The third record is current, but all rows fit and
  // the first is still at the top, so the thumb stays at 0.
  EXPECT_EQ(Info.nMax, 4);
  EXPECT_EQ(Info.nPos, 0);
  // These messages move the current record and not just the view: to the last, back by one, then
  // to the first.
  Grid->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(currentId(), 5);
  Grid->Perform(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(currentId(), 4);
  Grid->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(currentId(), 1);
}

TEST_F(DBGridTest, ScrollsOverMoreRecordsThanFit) {
  DataSet.Close();
  for (int I = 6; I <= 40; ++I) DataSet.AppendRow({I, String("Row %1").arg(I), String()});
  DataSet.Open();
  const int Rows = Grid->VisibleRowCount();
  // The test makes sense only if the 40 records do not all fit.
  ASSERT_LT(Rows, 40);
  test::Key(VK_NEXT);
  test::Key(VK_NEXT);
  // Each Page Down moves by the number of visible rows: with 9 of them, from ID 1 to 10 and then
  // to 19, which is 1 + 2 * 9.
  EXPECT_EQ(currentId(), 1 + 2 * Rows);
  SCROLLINFO Info;
  Info.fMask = SIF_ALL;
  GetScrollInfo(Grid->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nMax, 39);
  EXPECT_EQ(int(Info.nPage), Rows);
  // With 9 rows and ID 19 current, this is 19 - 1 - 8 = 10, so the first shown record has ID 11.
  // That agrees with the 2 + Rows expected of the first drawn row below.
  EXPECT_EQ(Info.nPos, currentId() - 1 - (Rows - 1)) << "the current row at the bottom";
  // Every shown row is drawn from its own record.
  std::vector<int> Ids;
  Grid->OnDrawColumnCell = TDrawColumnCellEvent(
      [&](TObject*, const TRect&, Integer DataCol, TColumn*, TGridDrawState) {
        // Recorded for the first column only, which gives one ID for each drawn row.
        if (DataCol == 0) Ids.push_back(currentId());
      });
  Grid->Repaint();
  ASSERT_EQ(int(Ids.size()), Rows);
  EXPECT_EQ(Ids.back(), 1 + 2 * Rows);
  EXPECT_EQ(Ids.front(), 2 + Rows);
}

}  // namespace
