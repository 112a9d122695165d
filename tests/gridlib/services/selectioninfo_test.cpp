// The selection totals: the box text pinned whole for each selection kind
// over a memory table, the decimal sum beyond 64 bits, the click areas and
// the "Copy" menu, and no box without a memory table or a selection.
#include "gridlib/services/selectioninfo.h"

#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/navigatorpanel.h"
#include "platform/db/fields.h"
#include "platform/rtl/bcd.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/menus.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class SelectionInfoTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Table = new TMemTableEh(Form);
    Table->FieldDefs()->Add(QStringLiteral("N"), ftFloat);
    Table->FieldDefs()->Add(QStringLiteral("T"), ftString, 20);
    Table->FieldDefs()->Add(QStringLiteral("B"), ftLargeint);
    // Builds the table from the field definitions, so all three must be added before it.
    Table->CreateDataSet();
    MemSource = new TDataSource(Form);
    MemSource->SetDataSet(Table);
    Nav = newGrid();
    Nav->SetBounds(0, 0, 480, 200);
    // Without multi-select the tests could not mark several rows; the next line allows the four
    // selection kinds they use.
    Nav->SetOptions(Nav->Options() + TDBGridOptions{dgMultiSelect});
    Nav->SetAllowedSelections(TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll});
    // The totals box sits in the extra panel of the horizontal scroll bar, so that panel has to be
    // shown.
    static_cast<THorzDBGridEhScrollBar*>(Nav->HorzScrollBar())->ExtraPanel()->SetVisible(true);
    Nav->SetDataSource(MemSource);
  }
  // Rows of N (Null when NaN) and T.
  void fill(std::initializer_list<std::pair<Variant, const char*>> Rows) {
    for (const auto& [N, T] : Rows) {
      Table->Append();
      Table->FieldByName("N")->SetValue(N);
      Table->FieldByName("T")->SetAsString(QString::fromUtf8(T));
      Table->Post();
    }
    // Leaves two columns, N at index 0 and T at index 1. B stays out of the grid, so its empty
    // cells play no part in the totals.
    Nav->Columns()->Clear();
    Nav->Columns()->Add()->SetFieldName("N");
    Nav->Columns()->Add()->SetFieldName("T");
    Table->First();
    Form->Show();
  }
  // Moves the table to that record and leaves it there; record numbers start at one.
  TBookmark bookmarkOf(int RecNo) {
    Table->SetRecNo(RecNo);
    return Table->Bookmark();
  }
  TDBGridEhNavigatorPanel* navigator() {
    return static_cast<TDBGridEhScrollBarPanelControl*>(Nav->HorzScrollBarPanelControl())->ExtraPanel();
  }
  String text() { return navigator()->SelectionInfoPanelText(); }

  TMemTableEh* Table = nullptr;
  TDataSource* MemSource = nullptr;
  TCountingDBGridEh* Nav = nullptr;
};

}  // namespace

TEST_F(SelectionInfoTest, TheBoxTextFollowsEachSelectionKind) {
  fill({{1.5, "x"}, {2, ""}, {Null(), "y"}, {4, "z"}});
  TDBGridEhSelection* Sel = Nav->Selection();
  struct Case {
    const char* Name;
    std::function<void()> Select;
    const char* Expected;
  };
  // The count takes non-empty cells of both columns, while the other figures use the numbers
  // alone. The rectangle holds 1.5, 2, "x" and "y", so it counts 4, but its average is 3.5 / 2 =
  // 1.75. The text column has no numbers and shows just its count of 3, the empty text left out.
  const Case Cases[] = {
      {"rectangle over 1.5, 2, Null and a text",
       [&] {
         // The first call sets one corner; the second, with true, extends the rectangle to column
         // 1 and record 3.
         Sel->Rect()->Select(0, bookmarkOf(1), false);
         Sel->Rect()->Select(1, bookmarkOf(3), true);
       },
       " СУММ: 3.5    КОЛ-ВО: 4    СРЕДН: 1.75    МИН: 1.5    МАКС: 2 "},
      {"two rows",
       [&] {
         // The rectangle of the case before is still selected, since the cases share one grid, so
         // it is cleared before rows are marked.
         Nav->ClearSelection();
         for (int RecNo : {1, 4}) {
           // SetCurrentRowSelected marks the current record, so the table has to be moved there
           // first.
           Table->SetRecNo(RecNo);
           Nav->Bookmarks()->SetCurrentRowSelected(true);
         }
       },
       " СУММ: 5.5    КОЛ-ВО: 4    СРЕДН: 2.75    МИН: 1.5    МАКС: 4 "},
      {"the text column", [&] { Sel->Columns()->Select(Nav->Columns()->Items(1), false); }, " КОЛ-ВО: 3 "},
      {"all", [&] { Sel->SelectAll(); }, " СУММ: 7.5    КОЛ-ВО: 6    СРЕДН: 2.5    МИН: 1.5    МАКС: 4 "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Select();
    EXPECT_EQ(text(), QString::fromUtf8(C.Expected));
  }
  Nav->ClearSelection();
  Sel->SetSelectionType(gstNon);
  // The box is brought up to date by hand after the selection is taken away; then both its text
  // and its visibility are checked.
  navigator()->UpdateInfoPanels();
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(navigator()->SelectionInfoPanel()->Visible());
}

// The grid drops the bookmarks of records that go, so the selection's
// count and the totals box agree.
TEST_F(SelectionInfoTest, DeletedAndFilteredAwayRecordsLeaveTheSelection) {
  fill({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
  // Record 3 stays unmarked, so the sum starts at 1 + 2 + 4 = 7, and a total that took in the
  // whole table would show 10.
  for (int RecNo : {1, 2, 4}) {
    Table->SetRecNo(RecNo);
    Nav->Bookmarks()->SetCurrentRowSelected(true);
  }
  // the count takes both columns' cells
  const auto totals = [this](int Sum, int Rows) {
    return QString::fromUtf8(" СУММ: %1    КОЛ-ВО: %2 ").arg(Sum).arg(2 * Rows);
  };
  ASSERT_EQ(Nav->Selection()->Rows()->Count(), 3);
  ASSERT_TRUE(text().startsWith(totals(7, 3)));
  struct Step {
    const char* Name;
    std::function<void()> Change;
    int Left;
    int Sum;
  };
  // The steps build on each other. Deleting 2 leaves 1 + 4 = 5 in two rows; the filter then hides
  // 1 and leaves 4 in one row. Record 3 passes the filter too but was not selected, so it adds
  // nothing.
  const Step Steps[] = {
      {"the record of 2 deleted",
       [&] {
         Table->SetRecNo(2);
         Table->Delete();
       },
       2, 5},
      {"the record of 1 filtered away",
       [&] {
         Table->SetFilter(QStringLiteral("N > 1"));
         Table->SetFiltered(true);
       },
       1, 4},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Change();
    // Checked before the panels are updated, so the selection must have dropped the record by
    // itself.
    EXPECT_EQ(Nav->Selection()->Rows()->Count(), S.Left);
    EXPECT_EQ(Nav->Selection()->SelectionType(), gstRecordBookmarks);
    navigator()->UpdateInfoPanels();
    EXPECT_TRUE(text().startsWith(totals(S.Sum, S.Left))) << text().toStdString();
  }
}

TEST_F(SelectionInfoTest, SumsBeyond64BitsStayExact) {
  TGridAggrInfoArrEh Result;
  // Figures left Null are skipped in the text, which is why just the sum and the count appear.
  Result.fill(Null());
  // This is 2 to the power 64, one more than an unsigned 64-bit integer can hold, so it is built
  // as a decimal value.
  Result[gaiSumEh] = VarFMTBcdCreate(StrToBcd("18446744073709551616"));
  Result[gaiCountEh] = 2;
  std::vector<TSelectionInfoPanelDataItemEh> Items;
  // The measuring function gives a text its length as width, so the areas come out as character
  // positions and mid can cut the values from the text.
  const String Text = FormatSelectionInfoText(Result, [](const String& S) { return Integer(S.size()); }, Items);
  EXPECT_EQ(Text, QString::fromUtf8(" СУММ: 18446744073709551616    КОЛ-ВО: 2 "));
  ASSERT_EQ(Items.size(), 2u);
  // the areas cover each value, measured from the text's start
  EXPECT_EQ(Text.mid(Items[0].Start, Items[0].Finish - Items[0].Start), "18446744073709551616");
  EXPECT_EQ(Text.mid(Items[1].Start, Items[1].Finish - Items[1].Start), "2");
}

TEST_F(SelectionInfoTest, LargeValuesAddUpInDecimal) {
  // Twice 9223372036854775807 is 18446744073709551614, which a signed 64-bit sum cannot hold;
  // halving it for the average must give back the value exactly.
  for (int I = 0; I < 2; ++I) {
    Table->Append();
    Table->FieldByName("B")->SetValue(Variant(std::numeric_limits<Int64>::max()));
    Table->Post();
  }
  Nav->Columns()->Clear();
  Nav->Columns()->Add()->SetFieldName("B");
  Form->Show();
  Nav->Selection()->SelectAll();
  TGridAggrInfoArrEh Result;
  // Reads the figures straight from the grid, without the panel or its text.
  GetGridAggrInfo(Nav, Result);
  EXPECT_EQ(VarToStr(Result[gaiSumEh]), "18446744073709551614");
  EXPECT_EQ(VarToStr(Result[gaiAverageEh]), "9223372036854775807");
}

TEST_F(SelectionInfoTest, AClickOnAValueOffersItsCopyAndACaptionNothing) {
  fill({{2, "a"}, {3, "b"}});
  Nav->Selection()->SelectAll();
  const auto& Items = navigator()->SelectionInfoPanelDataEh();
  // Two numbers and two texts give a sum of 5, a count of 4, an average, a minimum and a maximum.
  // The count is therefore the second item.
  ASSERT_EQ(Items.size(), 5u);
  TDBGridEhRes* Res = DBGridEhRes();
  int Popups = 0;
  // Chooses "Copy" when the expected menu opens and nothing for another one, while counting the
  // menus.
  const TMenuResponder Old = SetMenuResponder([&](const TMenuRequest& Request) {
    ++Popups;
    return Request.Menu == Res->PopupMenu1 ? Res->Copy1 : nullptr;
  });
  TNavButtonEh* Box = navigator()->SelectionInfoPanel();
  TBitmap Measure;
  Measure.Canvas()->Font()->Assign(Nav->Font());
  // The areas are measured from the start of the text, which is centred in the box, so its left
  // edge is worked out here. That needs the grid's font, set on the line above, or the points
  // would miss their areas.
  const Integer TextLeft = (Box->Width() - Measure.Canvas()->TextWidth(text())) / 2;
  // on the caption before the first value
  navigator()->SelectionInfoPanelMouseUp(Box, mbRight, {}, TextLeft + Items[0].Start - 8, 5);
  EXPECT_EQ(Popups, 0);
  // on the count
  navigator()->SelectionInfoPanelMouseUp(Box, mbLeft, {}, TextLeft + (Items[1].Start + Items[1].Finish) / 2, 5);
  EXPECT_EQ(Popups, 1);
  // The sum would have copied "5", so the "4" shows that the clicked value was taken.
  EXPECT_EQ(Clipboard()->AsText(), "4");
  // Put back before Popups goes out of scope, since the responder refers to it.
  SetMenuResponder(Old);
}

TEST_F(SelectionInfoTest, NoBoxWithoutAMemoryTable) {
  Raw.Exec("CREATE TABLE q (A INTEGER)");
  Raw.Exec("INSERT INTO q VALUES (1), (2)");
  Query->SQL()->SetText("SELECT * FROM q");
  Query->Open();
  // The grid now shows a query instead of the memory table. All its rows are selected below, so
  // the empty text comes from the kind of dataset and not from an empty selection.
  Nav->SetDataSource(Source);
  Form->Show();
  Nav->Selection()->SelectAll();
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(navigator()->SelectionInfoPanel()->Visible());
}
