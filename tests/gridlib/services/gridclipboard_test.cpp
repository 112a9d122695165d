// The grid's clipboard: the six formats of a copy, the text splitting, the
// paste into a query over a real SQLite file, the error dialog and the
// deletion of the selection, with the memory clipboard and the modal seam.
#include "gridlib/services/gridclipboard.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/windowing/forms.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

namespace {

// Four records of A INTEGER, B and C texts, D INTEGER, shown in that order.
class GridClipboardTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    // Needed by selectRecords(), which marks whole records through the grid's bookmarks.
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
    Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER, B VARCHAR(20), C VARCHAR(20), D INTEGER)");
    Raw.Exec("INSERT INTO t (A, B, C, D) VALUES (1, 'b1', 'c1', 10), (2, 'b2', 'c2', 20), (3, 'b3', 'c3', 30),"
             " (4, 'b4', 'c4', 40)");
    // ID orders the records but gets no column. Record number N is thus the Nth row inserted
    // above, and column index 0 is A.
    open("SELECT * FROM t ORDER BY ID", {"A", "B", "C", "D"});
    Grid->ClearSelection();
    // Answers each modal request without showing it: the text is logged and the next queued answer
    // is used up, or mrOk is given once the queue is empty. The lambda holds this, so TearDown has
    // to put the previous responder back.
    Previous = SetModalResponder([this](TModalRequest& Request) {
      Questions << Request.Text;
      Request.Result = Answers.isEmpty() ? mrOk : Answers.takeFirst();
    });
  }
  void TearDown() override {
    SetModalResponder(Previous);
    ExportFixture::TearDown();
  }
  // Every record as "A|B|C|D", Null as "-".
  QStringList records(TDataSet* Data = nullptr) {
    if (!Data) Data = Query;
    QStringList Rows;
    const TBookmark Keep = Data->Bookmark();
    Data->First();
    while (!Data->Eof()) {
      QStringList Cells;
      for (const char* Name : {"A", "B", "C", "D"}) {
        TField* F = Data->FieldByName(Name);
        Cells << (F->IsNull() ? QStringLiteral("-") : F->AsString());
      }
      Rows << Cells.join(u'|');
      Data->Next();
    }
    if (!Keep.isEmpty()) Data->GotoBookmark(Keep);
    return Rows;
  }
  // Selecting works on the current record, so the query is left on the last record number given.
  void selectRecords(std::initializer_list<int> RecNos) {
    for (int RecNo : RecNos) {
      Query->SetRecNo(RecNo);
      Grid->Bookmarks()->SetCurrentRowSelected(true);
    }
  }
  // Posts the record if the paste leaves it in edit or insert state, so that the tests compare
  // stored values.
  void pasteText(const String& Text) {
    Clipboard()->SetAsText(Text);
    DBGridEhPasteFromClipboard(Grid, false);
    if (Query->State() == dsEdit || Query->State() == dsInsert) Query->Post();
  }

  QStringList Questions;
  QList<TModalResult> Answers;
  TModalResponder Previous;
};

}  // namespace

TEST_F(GridClipboardTest, ACopyLeavesSixFormatsWithTheirTerminatorsInOneChange) {
  Grid->ClearSelection();
  // Compared as a difference of one: all six formats must arrive in a single clipboard change, not
  // one change each.
  const Cardinal Changes = Board->ChangeCount();
  DBGridEhCopyToClipboard(Grid, false);
  EXPECT_EQ(Board->ChangeCount(), Changes + 1);
  const TClipboardItems& Items = Board->Items();
  const std::vector<Word> Expected{CF_TEXT, CF_UNICODETEXT, CF_CSV, CF_RICH_TEXT_FORMAT, CF_VCLDBIF,
                                   CF_XML_SPREADSHEET};
  ASSERT_EQ(Items.size(), Expected.size());
  for (size_t I = 0; I < Items.size(); ++I) EXPECT_EQ(Items[I].Format, Expected[I]) << I;
  // The explicit length 2 takes in the literal's own terminator, so the expected bytes are the
  // digit and one zero.
  EXPECT_EQ(Items[0].Data, QByteArray("1", 2));  // the current cell, one zero
  // Two bytes per character in little-endian order: "1" followed by a two-byte zero.
  EXPECT_EQ(Items[1].Data, QByteArray("1\0\0\0", 4));
  EXPECT_EQ(Items[2].Data, QByteArray("\"1\"\0", 4));
  EXPECT_TRUE(Items[3].Data.endsWith(QByteArray("}\0", 2)));
  EXPECT_EQ(Items[4].Data.right(6), QByteArray("\x03\x01\x00\x00\x00\x00", 6));
  // Unlike the text formats above, the spreadsheet XML ends with its last line break and has no
  // zero after it.
  EXPECT_TRUE(Items[5].Data.endsWith("</Workbook>\r\n"));

  DBGridEhCopyToClipboard(Grid, /*ForceAll=*/true);
  // Forcing all gives a heading line and then the records, whereas the copy of a single cell above
  // has no heading.
  EXPECT_TRUE(Board->Items()[0].Data.startsWith("A\tB\tC\tD\r\n1\tb1\tc1\t10\r\n"));
}

// A TAB separates cells, it does not end them: the four TABs in "\ta\t\tb\t" give five cells, the
// first, third and last of them empty. A closing quote ends its cell, so "q"rest gives two cells.
TEST_F(GridClipboardTest, TextIsSplitIntoRowsAndCells) {
  const struct {
    const char* Name;
    const char* Text;
    QList<QStringList> Rows;
  } Cases[] = {
      {"CR LF, CR and LF", "a\r\nb\rc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"a trailing break adds no row", "a\tb\r\n", {{"a", "b"}}},
      {"an empty line has no cells", "a\r\n\r\nb", {{"a"}, {}, {"b"}}},
      {"leading, double and trailing TABs", "\ta\t\tb\t", {{"", "a", "", "b", ""}}},
      {"quoted with doubled quotes and a TAB", "\"x\"\"y\tz\"\tw", {{"x\"y\tz", "w"}}},
      {"text after the closing quote", "\"q\"rest\tw", {{"q", "rest", "w"}}},
      {"an unclosed quote runs to the line end", "\"open\tstill\nnext", {{"open\tstill"}, {"next"}}},
      {"spaces stay", " a \t b ", {{" a ", " b "}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TVarDynaTableEh Table = SplitClipboardTextEh(QString::fromUtf8(C.Text));
    QList<QStringList> Rows;
    // Rows keep their own lengths and are not padded, so they are compared as lists: an empty line
    // has to give an empty list, not one empty cell.
    for (const TVariantArrayEh& Row : Table) {
      QStringList Cells;
      for (const Variant& V : Row) Cells << VarToStr(V);
      Rows << Cells;
    }
    EXPECT_EQ(Rows, C.Rows);
  }
}

TEST_F(GridClipboardTest, ThreeRowsIntoTheSecondColumnFillThreeRecords) {
  Query->SetRecNo(1);
  // Column index 1 is B. The text is two cells wide and covers B and C, so A and D keep their
  // values, as does record 4, which the three rows do not reach.
  Grid->SetSelectedIndex(1);
  pasteText("x1\ty1\r\nx2\ty2\r\nx3\ty3");
  EXPECT_EQ(records(), QStringList({"1|x1|y1|10", "2|x2|y2|20", "3|x3|y3|30", "4|b4|c4|40"}));
}

TEST_F(GridClipboardTest, OneRowOverSelectedRecordsWritesEachOfThem) {
  selectRecords({1, 2, 4});
  // The one row is repeated for each selected record: 7 goes into A and seven into B. Record 3 is
  // not selected and stays as it was.
  pasteText("7\tseven");
  EXPECT_EQ(records(), QStringList({"7|seven|c1|10", "7|seven|c2|20", "3|b3|c3|30", "7|seven|c4|40"}));
}

TEST_F(GridClipboardTest, RowsBeyondTheLastRecordAreAppendedWhenAllowed) {
  Query->SetRecNo(3);
  Grid->SetSelectedIndex(3);
  // Five rows starting at record 3: 31 and 41 overwrite records 3 and 4, and the other three
  // become new records with only D filled.
  pasteText("31\n41\n51\n61\n71");
  EXPECT_EQ(records(), QStringList({"1|b1|c1|10", "2|b2|c2|20", "3|b3|c3|31", "4|b4|c4|41", "-|-|-|51", "-|-|-|61",
                                    "-|-|-|71"}));
  Grid->SetAllowedOperations(Grid->AllowedOperations() - TDBGridEhAllowedOperations{alopAppendEh});
  Query->SetRecNo(3);
  pasteText("32\n42\n52");
  EXPECT_EQ(Query->RecordCount(), 7);
}

TEST_F(GridClipboardTest, InInsertStateEachRowBecomesANewRecord) {
  Query->Last();
  // The open new record takes the first pasted row and the second row gets a record of its own, so
  // four records grow to six and no existing one is overwritten.
  Query->Append();
  Grid->SetSelectedIndex(0);
  pasteText("5\tb5\n6\tb6");
  EXPECT_EQ(records().mid(4), QStringList({"5|b5|-|-", "6|b6|-|-"}));
}

TEST_F(GridClipboardTest, ATrailingTabGivesNullToANumericField) {
  Query->SetRecNo(2);
  Grid->SetSelectedIndex(2);
  // The trailing TAB makes a second, empty cell. For the integer field D that means Null and not a
  // conversion error, and no dialog comes up.
  pasteText("c\t");
  EXPECT_EQ(records()[1], "2|b2|c|-");
}

TEST_F(GridClipboardTest, TheErrorDialogAnswersYesNoAndAll) {
  // The message is built from this heading, the error's own text, a blank line and the question
  // whether to go on. Only the two fixed ends are compared.
  const String Prefix = GetGridLibLanguageConsts()->ErrorDuringInsertValue + "\n";
  const struct {
    const char* Name;
    QList<TModalResult> Answers;
    qsizetype Dialogs;
    const char* Second;
    bool Aborted;
  } Cases[] = {
      {"no ends the paste", {mrNo}, 1, "2|b2|c2|20", true},
      {"yes goes on", {mrYes, mrYes}, 2, "2|ok2|c2|20", false},
      {"all passes over the rest", {mrAll}, 1, "2|ok2|c2|20", false},
  };
  // Each of the two rows has a text for the integer column A, so each fails once. No stops at the
  // first row and leaves record 2 untouched, yes asks again at the second, and all lets one answer
  // stand for both.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Questions.clear();
    Answers = C.Answers;
    Query->SetRecNo(1);
    Grid->SetSelectedIndex(0);
    Clipboard()->SetAsText("bad\tok1\nworse\tok2");
    // Refusing ends the paste with the silent abort exception, which the caller has to expect.
    if (C.Aborted)
      EXPECT_THROW(DBGridEhPasteFromClipboard(Grid, false), EAbort);
    else
      DBGridEhPasteFromClipboard(Grid, false);
    // Drops an edit that is still open. records() moves through the query, and moving would post
    // the half-written record.
    if (Query->State() == dsEdit) Query->Cancel();
    EXPECT_EQ(Questions.size(), C.Dialogs);
    for (const String& Q : Questions) {
      EXPECT_TRUE(Q.startsWith(Prefix)) << Q.toStdString();
      EXPECT_TRUE(Q.endsWith("\n\n" + GetGridLibLanguageConsts()->IgnoreError)) << Q.toStdString();
    }
    EXPECT_EQ(records()[1], C.Second);
  }
  Questions.clear();
  // The last case above also answered all. If that answer outlived its paste, this one would ask
  // nothing and the count would be 0.
  Answers = {mrAll};
  Query->SetRecNo(1);
  Clipboard()->SetAsText("bad\nworse");
  DBGridEhPasteFromClipboard(Grid, false);
  EXPECT_EQ(Questions.size(), 1) << "the next paste asks again";
}

TEST_F(GridClipboardTest, TypedValuesTravelToAGridOverAnotherFile) {
  Query->SetRecNo(2);
  Query->Edit();
  // A non-ASCII letter and both kinds of quotes show that the value arrives unchanged, and the
  // cleared D below checks that Null does too.
  Query->FieldByName("B")->SetAsString(QStringLiteral("Ёж 'a\""));
  Query->FieldByName("D")->Clear();
  Query->Post();
  DBGridEhCopyToClipboard(Grid, /*ForceAll=*/true);

  fdtest::TTempDatabase OtherFile;
  fdtest::TRawConnection OtherRaw(OtherFile.Path);
  OtherRaw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER, B VARCHAR(20), C VARCHAR(20), D INTEGER)");
  // Four records for the paste to overwrite. D starts at 0, so the Null expected in record 2 can
  // come only from the pasted data.
  OtherRaw.Exec("INSERT INTO t (A, D) VALUES (0, 0), (0, 0), (0, 0), (0, 0)");
  // The form owns this connection and the query, so they outlive the local temporary database.
  // That is why both are closed by hand at the end.
  auto* OtherConnection = new TFDConnection(Form);
  fdtest::SetParams(*OtherConnection, OtherFile.Path);
  auto* OtherQuery = new TFDQuery(Form);
  OtherQuery->SetConnection(OtherConnection);
  OtherQuery->SQL()->SetText("SELECT * FROM t ORDER BY ID");
  OtherQuery->Open();
  auto* OtherSource = new TDataSource(Form);
  OtherSource->SetDataSet(OtherQuery);
  Other->SetDataSource(OtherSource);
  // The same columns in the same order as in the source grid.
  for (const char* Name : {"A", "B", "C", "D"}) Other->Columns()->Add()->SetFieldName(Name);
  DBGridEhPasteFromClipboard(Other, /*ForceAll=*/true);
  EXPECT_EQ(records(OtherQuery), QStringList({"1|b1|c1|10", "2|Ёж 'a\"|c2|-", "3|b3|c3|30", "4|b4|c4|40"}));
  OtherQuery->Close();
  OtherConnection->Close();
}

TEST_F(GridClipboardTest, AForeignVCLDBIFBlockIsRefusedAndNothingIsPasted) {
  // One open and close around both calls puts the two formats on the clipboard together, as a
  // single copy would.
  Clipboard()->Open();
  Clipboard()->SetAsHandle(CF_VCLDBIF, QByteArray("not ours"));
  // Text that would go into the integer column A without trouble. The exception below therefore
  // shows that the paste does not fall back to it.
  Clipboard()->SetAsText("9");
  Clipboard()->Close();
  Query->SetRecNo(1);
  EXPECT_THROW(DBGridEhPasteFromClipboard(Grid, false), Exception);
  EXPECT_EQ(records()[0], "1|b1|c1|10");
}

TEST_F(GridClipboardTest, DeletionAsksTheKindsQuestionAndCancelChangesNothing) {
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgConfirmDelete});
  const struct {
    const char* Name;
    std::function<void()> Select;
    String Question;
  } Cases[] = {
      {"one record", [&] { selectRecords({2}); }, "Delete record?"},
      {"three records", [&] { selectRecords({1, 2, 3}); }, Format(Texts->DeleteMultipleRecordsQuestionEh, {3})},
      {"all", [&] { Grid->Selection()->SelectAll(); }, Texts->DeleteAllRecordsQuestionEh},
      {"rectangle",
       [&] {
         Query->SetRecNo(1);
         // The rectangle runs between two corners, each a column index and a bookmark. The first
         // bookmark is taken before the query moves on to the second record.
         const TBookmark Top = Query->Bookmark();
         Query->SetRecNo(2);
         Grid->Selection()->Rect()->Select(1, Top, false);
         Grid->Selection()->Rect()->Select(2, Query->Bookmark(), true);
       },
       Texts->ClearSelectedCells},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cancelling deletes nothing, so the last case's selection may still be there and would mix
    // with the next one.
    Grid->ClearSelection();
    C.Select();
    Questions.clear();
    Answers = {mrCancel};
    DBGridEhDeleteSelection(Grid, false);
    // Compares the whole list, so a second question would fail as well as a wrong one.
    EXPECT_EQ(Questions, QStringList{C.Question});
    EXPECT_EQ(records().size(), 4);
    EXPECT_EQ(records()[0], "1|b1|c1|10");
  }
}

TEST_F(GridClipboardTest, DeletionRemovesRecordsOrClearsCells) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgConfirmDelete});
  // Column index 2 is C. Its values are cleared in all four records, and the records themselves
  // stay.
  Grid->Selection()->Columns()->Select(Grid->Columns()->Items(2), false);
  DBGridEhDeleteSelection(Grid, false);
  EXPECT_TRUE(Questions.isEmpty()) << "a column selection is cleared without a question";
  EXPECT_EQ(records(), QStringList({"1|b1|-|10", "2|b2|-|20", "3|b3|-|30", "4|b4|-|40"}));

  Grid->ClearSelection();
  selectRecords({2, 4});
  // No answer is queued, so the responder confirms with mrOk and the two selected records are
  // deleted.
  DBGridEhDeleteSelection(Grid, false);
  EXPECT_EQ(records(), QStringList({"1|b1|-|10", "3|b3|-|30"}));
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);

  // Copies before it deletes: the clipboard text still has the records although the query is empty
  // afterwards.
  DBGridEhCutToClipboard(Grid, /*ForceAll=*/true);
  EXPECT_EQ(Query->RecordCount(), 0);
  // The cleared C is Null and is written as an empty cell, hence the two TABs in a row.
  EXPECT_TRUE(Clipboard()->AsText().startsWith("A\tB\tC\tD\r\n1\tb1\t\t10"));
  // If the deletion disables the query's controls while it works, it has to enable them again, or
  // the grid would stop following the data.
  EXPECT_FALSE(Query->ControlsDisabled());
}
