// The data grid's keyboard with real keys on a shown, focused grid over a
// catalog query: record moves, selection with Shift and Ctrl, deleting with
// the question, appending at the end, tab columns, right-to-left arrows,
// characters, OnKeyDown, and closed, empty and failing datasets.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/gridlib/dbgrid/dbgridselectionmodel.h"
#include "tests/platform/fd/fdfixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace gdi;

namespace {

// Sends keys to a focused grid through test::Key and test::Type and checks what becomes of the
// dataset, the selection and the current column. The fixture replaces the base's grid with a
// recording subclass, bound through Source to a query over the stored references. Exceptions that
// reach the application are gathered in Reported, so a test can tell a quiet key from one that
// failed once. Row counts are read from the file over a separate connection, which shows what was
// stored and not what the query holds. The last two tests put an in-memory dataset behind the same
// Source.
constexpr int RecordCount = 40;

// Records the text the grid offers to incremental search.
class TSearchRecordingGridEh : public TDBGridEh {
  RTL_CLASS(TSearchRecordingGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  // Notes the text before anything can change it. With Consume set it then empties Text and leaves
  // the base out, so no search starts; otherwise the base grid searches as usual.
  void InplaceSearchKeyPress(String& Text) override {
    Offered.push_back(Text);
    if (Consume)
      Text.clear();
    else
      TDBGridEh::InplaceSearchKeyPress(Text);
  }
  std::vector<String> Offered;
  bool Consume = false;
};

// A focused grid on a shown form over the references 1 .. 40 (number,
// source, author), on the first record.
class DBGridKeysTest : public DBGridFixture {
protected:
  DBGridKeysTest() : Catalog(NumberedReferences(RecordCount).toUtf8().constData()) {}

  void SetUp() override {
    DBGridFixture::SetUp();
    // The base fixture's grid gives way to the recording one. Grid is null from here on, so the
    // tests must use Keys.
    Grid->Free();
    Grid = nullptr;
    Keys = CreateGridEh<TSearchRecordingGridEh>(Form);
    Keys->SetParent(Form);
    Keys->SetBounds(0, 0, 400, 200);
    Query = Catalog.Query("select number, source, author from bibliona order by number");
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Keys->SetDataSource(Source);
    Keys->HandleNeeded();
    Form->Show();
    // The keys go to the focused control, so the form is shown and activated before the grid takes
    // the focus.
    test::Activate(Form);
    Keys->SetFocus();
    Application->OnException = [this](TObject*, Exception* E) { Reported.push_back(E->Message); };
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it is removed before anything is torn down.
    Application->OnException = {};
    DBGridFixture::TearDown();
  }

  // The catalog's main-window browsing grid.
  void browseOnly() {
    Keys->SetOptions(Keys->Options() + TDBGridOptions{dgRowSelect, dgAlwaysShowSelection});
    Keys->SetReadOnly(true);
    // With no operation allowed, Down on the last record, Insert and Ctrl+Delete have to leave the
    // data alone.
    Keys->SetAllowedOperations({});
  }
  // The position in the query, while number() is the stored key. They agree until a row is
  // deleted: with reference 5 gone, the record in its place has number 6.
  int recNo() { return Query->RecNo(); }
  int number() { return Query->FieldByName(QStringLiteral("number"))->AsInteger(); }
  void goTo(int RecNo) { Query->SetRecNo(RecNo); }
  // The references stored in the file.
  int rowsInTable() { return int(fdtest::TRawConnection(Catalog.File.Path).Rows("select number from bibliona").size()); }

  fdtest::TCatalogFixture Catalog;
  TSearchRecordingGridEh* Keys = nullptr;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
  std::vector<String> Reported;
};

}  // namespace

TEST_F(DBGridKeysTest, BrowsingKeysMoveTheRecordAndChangeNoData) {
  browseOnly();
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    int From;
    int Expected;  // -1: computed below from the view
  };
  // The page is taken from the grid, so the cases don't depend on the row height. It may be 29
  // rows at most, since 30 - Page must not fall below record 1.
  const int Page = Keys->GetVisibleDataRowCount();
  const Case Cases[] = {
      {"Down", VK_DOWN, {}, 5, 6},
      {"Up", VK_UP, {}, 5, 4},
      {"Down on the last record", VK_DOWN, {}, RecordCount, RecordCount},
      {"Up on the first record", VK_UP, {}, 1, 1},
      {"PgDn", VK_NEXT, {}, 5, 5 + Page},
      {"PgUp", VK_PRIOR, {}, 30, 30 - Page},
      {"Home", VK_HOME, {}, 20, 1},
      {"End", VK_END, {}, 20, RecordCount},
      {"Ctrl+Home", VK_HOME, {ssCtrl}, 20, 1},
      {"Ctrl+End", VK_END, {ssCtrl}, 20, RecordCount},
      {"Ctrl+PgUp", VK_PRIOR, {ssCtrl}, 20, -1},
      {"Ctrl+PgDn", VK_NEXT, {ssCtrl}, 20, -1},
      {"Left", VK_LEFT, {}, 7, 7},
      {"Right", VK_RIGHT, {}, 7, 7},
      {"Tab", VK_TAB, {}, 7, 7},
      {"Enter", VK_RETURN, {}, 7, 7},
      {"F2", VK_F2, {}, 7, 7},
      {"Insert", VK_INSERT, {}, 7, 7},
      {"Delete", VK_DELETE, {}, 7, 7},
      {"Ctrl+Delete", VK_DELETE, {ssCtrl}, 7, 7},
      {"a letter", 'K', {}, 7, 7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    goTo(C.From);
    TDataLink* Link = Keys->DataLink();
    int Expected = C.Expected;
    // Ctrl+PgUp and Ctrl+PgDn go to the first and last record in view. ActiveRecord counts from 0
    // within the buffer: with record 20 at place 4 of 10 buffered rows, the targets are 20 - 4 =
    // 16 and 20 + 10 - 4 - 1 = 25. Both are worked out before the key, which changes ActiveRecord.
    if (C.Key == VK_PRIOR && C.Shift == TShiftState{ssCtrl}) Expected = C.From - Link->ActiveRecord();
    if (C.Key == VK_NEXT && C.Shift == TShiftState{ssCtrl})
      Expected = C.From + Link->BufferCount() - Link->ActiveRecord() - 1;
    test::Key(C.Key, C.Shift);
    EXPECT_EQ(recNo(), Expected);
    EXPECT_EQ(Query->State(), dsBrowse);
    EXPECT_EQ(Query->RecordCount(), RecordCount);
    EXPECT_FALSE(Keys->EditorMode());
  }
  EXPECT_EQ(rowsInTable(), RecordCount);
  EXPECT_TRUE(Reported.empty());
}

TEST_F(DBGridKeysTest, ShiftArrowsSelectRowsAndCtrlArrowsClearThem) {
  Keys->SetOptions(Keys->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect});
  // rows passed by Shift+arrows toggle where a key press does not clear
  Keys->SetOptionsEh(Keys->OptionsEh() - TDBGridEhOptions{dghClearSelection});
  goTo(3);
  // Three steps from record 3 select four rows, 3 to 6, because the starting row counts too.
  for (int I = 0; I < 3; ++I) test::Key(VK_DOWN, {ssShift});
  EXPECT_EQ(Keys->Bookmarks()->Count(), 4);
  EXPECT_EQ(recNo(), 6);
  Keys->SetOptionsEh(Keys->OptionsEh() + TDBGridEhOptions{dghClearSelection});
  test::Key(VK_DOWN, {ssCtrl});
  EXPECT_EQ(Keys->Bookmarks()->Count(), 0);
  // under the default options Shift+arrows extend the selection too
  for (int I = 0; I < 3; ++I) test::Key(VK_DOWN, {ssShift});
  EXPECT_EQ(Keys->Bookmarks()->Count(), 4);
  test::Key(VK_DOWN, {ssCtrl});
  EXPECT_EQ(Keys->Bookmarks()->Count(), 0);

  // Ctrl+Shift+A is consumed and selects nothing; Ctrl+A selects every row
  test::Key('A', {ssCtrl, ssShift});
  EXPECT_EQ(Keys->Selection()->SelectionType(), gstNon);
  test::Key('A', {ssCtrl});
  EXPECT_EQ(Keys->Bookmarks()->Count(), RecordCount);
  Keys->SetEditActions({geaSelectAllEh});
  // The forty bookmarks of the first Ctrl+A are dropped, so the type checked below can only come
  // from the second one.
  Keys->ClearSelection();
  test::Key('A', {ssCtrl});
  EXPECT_EQ(Keys->Selection()->SelectionType(), gstAll);
}

TEST_F(DBGridKeysTest, CtrlDeleteAsksAndDeletesTheRecordOrTheSelectedRows) {
  Keys->SetOptions(Keys->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect, dgConfirmDelete});
  Keys->SetOptionsEh(Keys->OptionsEh() - TDBGridEhOptions{dghClearSelection});
  goTo(5);
  {
    test::ModalScript Script;
    Script.Answer(mrCancel);
    test::Key(VK_DELETE, {ssCtrl});
    // One logged dialog is required before front() is read, and it also proves that the question
    // came only once.
    ASSERT_EQ(Script.Log().size(), 1);
    EXPECT_TRUE(Script.Log().front().contains(QStringLiteral("Delete record?")));
  }
  EXPECT_EQ(rowsInTable(), RecordCount);
  test::Key(VK_DELETE);  // plain Delete asks nothing and deletes nothing
  EXPECT_EQ(rowsInTable(), RecordCount);
  {
    test::ModalScript Script;
    Script.Answer(mrOk);
    test::Key(VK_DELETE, {ssCtrl});
  }
  EXPECT_EQ(rowsInTable(), RecordCount - 1);
  EXPECT_EQ(number(), 6);

  // From record 6, Shift+Down selects 6 and 7, so the question below is the one for several
  // records.
  test::Key(VK_DOWN, {ssShift});
  ASSERT_EQ(Keys->Bookmarks()->Count(), 2);
  {
    test::ModalScript Script;
    Script.Answer(mrOk);
    test::Key(VK_DELETE, {ssCtrl});
    ASSERT_EQ(Script.Log().size(), 1);
    EXPECT_TRUE(Script.Log().front().contains(QStringLiteral("Delete all selected records?")));
  }
  EXPECT_EQ(rowsInTable(), RecordCount - 3);
  // The count alone would not tell which rows went, so the three numbers are looked up: 5 from the
  // single delete, 6 and 7 from the selection.
  fdtest::TRawConnection Raw(Catalog.File.Path);
  EXPECT_TRUE(Raw.Rows("select number from bibliona where number in (5, 6, 7)").empty());
}

TEST_F(DBGridKeysTest, DownOnTheLastRecordAppendsAndUpCancelsTheUntouchedRow) {
  Keys->SetAllowedOperations({alopAppendEh});
  test::Key(VK_END, {ssCtrl});
  ASSERT_EQ(recNo(), RecordCount);
  test::Key(VK_DOWN);
  EXPECT_EQ(Query->State(), dsInsert);
  test::Key(VK_DOWN);  // the untouched new row stays
  EXPECT_EQ(Query->State(), dsInsert);
  // Leaving the untouched row cancels it, so nothing is posted: the count is still 40 and the last
  // reference is current again.
  test::Key(VK_UP);
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(Query->RecordCount(), RecordCount);
  EXPECT_EQ(number(), RecordCount);

  // Insert appends where inserting is not allowed; DataAdding only meanwhile
  bool AddingSeen = false;
  // The dataset calls this while the new row is being made, the only moment at which the flag can
  // be seen set.
  Query->OnNewRecord = [&](TDataSet*) { AddingSeen = Keys->DataAdding(); };
  test::Key(VK_INSERT);
  EXPECT_EQ(Query->State(), dsInsert);
  EXPECT_TRUE(AddingSeen);
  EXPECT_FALSE(Keys->DataAdding());
  Query->Cancel();
}

TEST_F(DBGridKeysTest, TabColumnsWrapToTheNextAndPreviousRow) {
  // the grid takes Tab from the form as dgTabs asks
  Keys->TCustomGridEh::SetOptions(Keys->TCustomGridEh::Options() + TGridOptionsEh{goTabsEh});
  // the key column is read-only: the source column is the first tab stop
  const Integer First = Keys->Columns()->GetFirstTabColumn()->Index();
  ASSERT_EQ(First, 1);
  goTo(5);
  Keys->SetSelectedIndex(First);
  // Both wraps land on the first tab stop: Shift+Tab from column 1 of record 5 goes to column 1 of
  // record 4, and Tab from column 2 of record 4 goes to column 1 of record 5.
  test::Key(VK_TAB, {ssShift});
  EXPECT_EQ(recNo(), 4);
  EXPECT_EQ(Keys->SelectedIndex(), First);
  Keys->SetSelectedIndex(2);
  test::Key(VK_TAB);
  EXPECT_EQ(recNo(), 5);
  EXPECT_EQ(Keys->SelectedIndex(), First);
  test::Key(VK_TAB);
  EXPECT_EQ(Keys->SelectedIndex(), 2);
  EXPECT_EQ(recNo(), 5);
}

TEST_F(DBGridKeysTest, ArrowsChangeTheColumnMirroredRightToLeft) {
  Keys->SetSelectedIndex(1);
  int Entered = 0;
  Keys->OnColEnter = [&Entered](TObject*) { ++Entered; };
  test::Key(VK_RIGHT);
  EXPECT_EQ(Keys->SelectedIndex(), 2);
  // Ctrl with an arrow jumps to the outermost column, here from 2 to 0 and then back to 2. With
  // the plain Right before them that makes three column changes, and OnColEnter runs once for
  // each.
  test::Key(VK_LEFT, {ssCtrl});
  EXPECT_EQ(Keys->SelectedIndex(), 0);
  test::Key(VK_RIGHT, {ssCtrl});
  EXPECT_EQ(Keys->SelectedIndex(), 2);
  EXPECT_EQ(Entered, 3);
  const bool MiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  // SysLocale is shared by the whole program, so the flag goes back even when the ASSERT below
  // leaves the test early.
  const TScopeExit Restore([MiddleEast] { SysLocale.MiddleEast = MiddleEast; });
  Keys->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(Keys->UseRightToLeftAlignment());
  Keys->SetSelectedIndex(1);
  // Mirrored, Left leads to the higher index: from column 1 to column 2.
  test::Key(VK_LEFT);
  EXPECT_EQ(Keys->SelectedIndex(), 2);
}

TEST_F(DBGridKeysTest, OnKeyDownComesFirstAndAZeroedKeyMatchesNothing) {
  goTo(5);
  std::vector<int> SeenAt;
  Keys->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    SeenAt.push_back(recNo());
    // Key is passed by reference, so zeroing it takes the key away from the grid.
    if (Key == VK_UP) Key = 0;
  };
  test::Key(VK_DOWN);
  test::Key(VK_UP);
  // The handler saw record 5 at Down and 6 at Up, so it ran before the grid acted on either key.
  EXPECT_EQ(SeenAt, (std::vector<int>{5, 6}));
  EXPECT_EQ(recNo(), 6);

  // a raising handler is reported once and the grid keeps working
  Keys->OnKeyDown = [](TObject*, Word&, TShiftState) { throw Exception("key refused"); };
  test::Key(VK_DOWN);
  EXPECT_EQ(Reported, (std::vector<String>{QStringLiteral("key refused")}));
  Keys->OnKeyDown = {};
  // This Down ends on 7, which shows that the one whose handler raised had left the record at 6.
  test::Key(VK_DOWN);
  EXPECT_EQ(recNo(), 7);
}

TEST_F(DBGridKeysTest, DotInANumericColumnFollowsTheDecimalSeparator) {
  TFormatSettings& Locale = FormatSettings();
  const TFormatSettings Saved = Locale;
  const TScopeExit Restore([&] { Locale = Saved; });
  String Typed;
  // The handler collects the character as it stands after the grid's replacement.
  Keys->OnKeyPress = [&Typed](TObject*, Char& Key) { Typed += Key; };
  struct Case {
    Char Decimal, Thousand;
    int Column;
    const char* Expected;
  };
  // In the numeric column 0 a dot becomes the decimal comma. It stays a dot when it is the
  // thousand separator itself, and also in the text column 1, whatever the separators are.
  const Case Cases[] = {{u',', u' ', 0, ","}, {u',', u'.', 0, "."}, {u',', u' ', 1, "."}};
  for (const Case& C : Cases) {
    Locale.DecimalSeparator = C.Decimal;
    Locale.ThousandSeparator = C.Thousand;
    Keys->SetSelectedIndex(C.Column);
    Typed.clear();
    test::Type(QStringLiteral("."));
    EXPECT_EQ(Typed, QString::fromLatin1(C.Expected)) << "column " << C.Column << " thousands " << int(C.Thousand.unicode());
  }
}

TEST_F(DBGridKeysTest, ACharacterBeyondTheFirstPlaneReachesTheSearchWhole) {
  const String Smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The character takes two UTF-16 units in a String; without that the test would not cover a key
  // press made of two parts.
  ASSERT_EQ(Smile.size(), 2);
  Keys->Consume = true;
  test::Type(Smile + QStringLiteral("!"));
  // Two offers for three units: the pair came together, and the "!" after it came alone.
  EXPECT_EQ(Keys->Offered, (std::vector<String>{Smile, QStringLiteral("!")}));
  EXPECT_TRUE(Keys->GetCompleteKeyPress().isEmpty());
}

TEST_F(DBGridKeysTest, ClosedAndEmptyDatasetsTakeEveryKeyQuietly) {
  const Word Every[] = {VK_DOWN, VK_UP,     VK_NEXT,   VK_PRIOR, VK_HOME, VK_END, VK_LEFT,
                        VK_RIGHT, VK_TAB,   VK_RETURN, VK_ESCAPE, VK_F2,  VK_INSERT, VK_DELETE};
  // Every operation is allowed, so only the state of the dataset can hold the 14 keys back, each
  // pressed plain, with Ctrl and with Shift.
  Keys->SetAllowedOperations({alopAppendEh, alopInsertEh, alopDeleteEh});
  const auto pressAll = [&] {
    for (Word Key : Every)
      for (TShiftState Shift : {TShiftState{}, TShiftState{ssCtrl}, TShiftState{ssShift}}) test::Key(Key, Shift);
  };
  Query->Close();
  pressAll();
  EXPECT_FALSE(Query->Active());
  EXPECT_TRUE(Reported.empty());
  // Called directly and not through a key, so an exception here would fail the test itself and not
  // land in Reported.
  Keys->DataFirst();
  Keys->DataLast();

  Query->SQL()->SetText(QStringLiteral("select number, source, author from bibliona where number < 0"));
  Query->Open();
  // Appending and inserting are still allowed, so it is the read-only grid that must not start a
  // new row in the empty dataset.
  Keys->SetReadOnly(true);
  pressAll();
  Keys->DataFirst();
  Keys->DataLast();
  EXPECT_TRUE(Query->IsEmpty());
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_TRUE(Reported.empty());
}

// A dataset whose scroll raises: the failure is reported once, the grid's
// locks are released and the next key moves again.
TEST_F(DBGridKeysTest, ARaisingScrollIsReportedOnceAndTheNextKeyWorks) {
  auto* Data = new TRowListDataSet(Form);
  Data->FieldDefs()->Add(QStringLiteral("A"), ftInteger);
  for (int I = 1; I <= RecordCount; ++I) Data->AppendRow({I});
  Data->Open();
  Source->SetDataSet(Data);
  Keys->SetOptions(Keys->Options() + TDBGridOptions{dgMultiSelect});
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
  };
  const Case Cases[] = {{"Down", VK_DOWN, {}},
                        {"Shift+Down", VK_DOWN, {ssShift}},
                        {"PgDn", VK_NEXT, {}},
                        {"Ctrl+End", VK_END, {ssCtrl}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Data->First();
    Reported.clear();
    // Set only after First(), whose own scroll would raise too, and removed again before the Up
    // below, which has to succeed.
    Data->AfterScroll = [](TDataSet*) { throw Exception("scroll refused"); };
    test::Key(C.Key, C.Shift);
    Data->AfterScroll = nullptr;
    EXPECT_EQ(Reported, (std::vector<String>{QStringLiteral("scroll refused")}));
    EXPECT_EQ(Keys->UpdateLock(), 0);
    EXPECT_EQ(Keys->LockRowPosFromDatasetPos(), 0);
    EXPECT_FALSE(Data->ControlsDisabled());
    // Each key lands elsewhere, so the place is read and not fixed. Down from 1 leaves A at 2, and
    // Up must give 1. Had the raising key not moved at all, A would be 1 and Up could not reach 0.
    const int At = Data->FieldByName(QStringLiteral("A"))->AsInteger();
    test::Key(VK_UP);
    EXPECT_EQ(Data->FieldByName(QStringLiteral("A"))->AsInteger(), At - 1);
  }
}

// Random arrow and page keys, with and without Shift, and Esc on a
// read-only multi-select grid where key presses toggle rows, against a
// model of the current record and the selected rows.
TEST_F(DBGridKeysTest, RandomKeysMatchTheSelectionModel) {
  constexpr int Total = 30;
  auto* Data = new TRowListDataSet(Form);
  Data->FieldDefs()->Add(QStringLiteral("A"), ftInteger);
  // The values start at 0, so that A equals the row index the model works with.
  for (int I = 0; I < Total; ++I) Data->AppendRow({I});
  Data->Open();
  Source->SetDataSet(Data);
  ToggleRowsOnly(Keys);
  // A fixed seed repeats the same 300 keys in each run, so a reported step can be reproduced.
  std::mt19937 Random(20261);
  TRowSelectionModel Model(Total);
  for (int Step = 0; Step < 300; ++Step) {
    // Kinds 0 and 1 are Down and Up, 2 and 3 the same with Shift, 4 and 5 Shift+PgDn and
    // Shift+PgUp, 6 is Esc. Even kinds go down: kind 5 gives Select, Page and Dir -1.
    const int Kind = int(Random() % 7);
    if (Kind == 6) {
      test::Key(VK_ESCAPE);
      Model.Clear();
    } else {
      const bool Select = Kind >= 2;
      const bool Page = Kind >= 4;
      const int Dir = Kind % 2 == 0 ? 1 : -1;
      const int Distance = Page ? Keys->GetVisibleDataRowCount() : 1;
      test::Key(Page ? (Dir > 0 ? VK_NEXT : VK_PRIOR) : (Dir > 0 ? VK_DOWN : VK_UP), Select ? TShiftState{ssShift}
                                                                                           : TShiftState{});
      if (!Select) {
        // A move without Shift ends the selecting run first, so that the next Shift key starts a
        // new one from the row reached.
        Model.EndSelecting();
        Model.Move(Distance * Dir);
      } else {
        // A shifted page is played as single steps, since each row passed may toggle. The loop
        // ends early once the model refuses a step.
        for (int N = 0; N < Distance && Model.SelectingStep(Dir); ++N) {}
      }
    }
    // ASSERT stops at the first mismatch, because after it the grid and the model would differ at
    // later steps as well.
    ASSERT_EQ(Data->FieldByName(QStringLiteral("A"))->AsInteger(), Model.Current())
        << "step " << Step << " kind " << Kind;
    ASSERT_EQ(SelectedValuesAscending(Keys, Data, QStringLiteral("A")), Model.Selected())
        << "step " << Step << " kind " << Kind;
  }
  EXPECT_EQ(Data->State(), dsBrowse);
  EXPECT_TRUE(Reported.empty());
}
