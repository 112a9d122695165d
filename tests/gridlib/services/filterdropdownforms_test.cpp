// The value check list drop-down, driven directly and through a data grid's
// title filter button: rows under a search text, the select-all row, clicks
// and drags over the rows, OK, Cancel and Esc, pasting into the search box,
// the grid's menu rows, the cap on checked values and the whole-row height.
#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/services/datasetfeatures.h"
#include "gridlib/services/dbgridfilterdropdownforms.h"
#include "gridlib/services/servicesunit.h"
#include "gridlib/services/simplefilterdialog.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <memory>
#include <random>
#include <utility>

using namespace gdi;

namespace {

// Features that cap the checked values at three.
class TCappedFeaturesEh : public TDatasetFeaturesEh {
  RTL_CLASS(TCappedFeaturesEh, TDatasetFeaturesEh)
public:
  // The same cap applies to any column and dataset that uses these features. The drop-down reports
  // it through SelectedValuesFilterLimit().
  Integer GetFilterListValuesLimit(TObject*, TDataSet*) override { return 3; }
};

// The positions here are the indices open() ticks. With no search text a value's row is its index
// plus one, because row 0 is select-all: Brown is index 2 and row 3. The empty string at index 1
// is shown under the language constant for empties.
const char* const Names[] = {"Adams", "", "Brown", "Carter", "Davis", "Evans", "Fox", "Green"};

class FilterDropDownTest : public DBGridFixture {
protected:
  FilterDropDownTest() : DBGridFixture(NoClipboard) {}  // makes its own
  // The clipboard and the services must exist before the grid is wired up, and the form is
  // activated last so that simulated keys reach a focused grid.
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeClipboard();
    auto Backend = std::make_unique<TMemoryClipboardBackend>();
    // The move hands the backend over to the clipboard, so nothing here may use or free it
    // afterwards.
    Clipboard()->SetBackend(std::move(Backend));
    InitializeGridLibServicesEh();
    // These are the names of the form-only list without the empty one. In the tests through the
    // grid Brown is therefore row 2, not row 3.
    Data = keyedNames("Name", {"Adams", "Brown", "Carter", "Davis", "Evans", "Fox", "Green"});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    // the grid's list: the dataset's names
    Grid->OnFillSTFilterListValues = [this](TCustomDBGridEh*, TColumnEh*, TStrings* Items, bool& Processed) {
      // The handler runs through the dataset itself, so the current record moves while the list is
      // being filled.
      for (Data->First(); !Data->Eof(); Data->Next()) Items->Add(Data->FieldByName("Name")->AsString());
      Processed = true;
    };
    Grid->STFilter()->SetVisible(true);
    Grid->STFilter()->SetLocation(stflInTitleFilterEh);
    // One entry is added per apply, holding the Name expression at that moment. The size of the
    // list therefore counts applies, and an empty list proves that none took place.
    Grid->OnApplyFilter = [this](TObject*) { Applied << nameFilter()->ExpressionStr(); };
    focusGrid(true);
    test::Activate(Form);
  }
  // Undoes SetUp in reverse: services first, then the clipboard, then the base fixture with its
  // form and grid.
  void TearDown() override {
    FinalizeGridLibServicesEh();
    FinalizeClipboard();
    DBGridFixture::TearDown();
  }

  // The form is one global instance, so ticks, search text and column outlast a single drop-down.
  // Tests have to reset what they depend on and close the form when done.
  TDBGridFilterDropDownForm* form() {
    return static_cast<TDBGridFilterDropDownForm*>(TDBGridFilterDropDownForm::GetGlobalRef());
  }
  TColumnEh* nameColumn() { return Grid->Columns()->Items(1); }
  TSTColumnFilterEh* nameFilter() { return nameColumn()->STFilter(); }
  TFilterDropDownFormListboxEh* list() { return form()->FilterList(); }

  // The form dropped down by itself (no column) over Names, Checked ticked.
  void open(std::initializer_list<int> Checked = {}) {
    TDBGridFilterDropDownForm* F = form();
    F->SetColumn(nullptr);
    F->BaseList()->Clear();
    for (const char* N : Names) F->BaseList()->Add(N);
    // Has to come between filling the list and ticking: the ticks below index the checking state,
    // which needs one entry per listed value by then.
    F->InitDataForBaseList();
    for (int I : Checked) F->ListValuesCheckingState()[size_t(I)] = true;
    Closes = 0;
    F->ExecuteNomodal(Bounds(150, 150, 100, 20), nullptr, daLeft, nullptr, nullptr,
                      [this](TCustomForm*, bool Accept, TDynVarsEh*, TDropDownFormSysParams*) {
                        ++Closes;
                        Accepted = Accept;
                      });
    ASSERT_TRUE(F->Visible());
  }
  void search(const char* Text) { form()->SearchEdit()->SetText(Text); }
  QStringList rows() {
    // Reads the displayed text, not the stored string, so the empty value comes back as its label.
    // The select-all row is included as row 0.
    QStringList R;
    for (Integer I = 0; I < list()->Items()->Count(); ++I) R << list()->GetVisibleItemText(I);
    return R;
  }
  // Goes over the full value list instead of the shown rows, so ticks hidden by a search text
  // still count. The result is in list order, not click order, and the empty value appears as "".
  QStringList checked() {
    QStringList R;
    const std::vector<bool>& C = form()->ListValuesCheckingState();
    for (size_t I = 0; I < C.size(); ++I)
      if (C[I]) R << form()->BaseList()->Strings(Integer(I));
    return R;
  }
  // Nothing is scrolled here, so the row has to be in view already.
  TPoint rowCentre(Integer Row) {
    const TRect R = list()->ItemRect(Row);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void clickRow(Integer Row) { test::Click(list(), rowCentre(Row)); }
  // Moves through the rows one at a time, as a real drag would, and releases on To. For drag(7, 4)
  // the moves go to rows 7, 6 and 5 in the loop and to row 4 after it.
  void drag(Integer From, Integer To) {
    test::MouseDown(list(), rowCentre(From));
    for (Integer Row = From; Row != To; Row += From < To ? 1 : -1) test::MouseMove(list(), rowCentre(Row), {ssLeft});
    test::MouseMove(list(), rowCentre(To), {ssLeft});
    test::MouseUp(list(), rowCentre(To));
  }
  // Takes the cancel path, so the ticks are not applied. It does run the close callback, so Closes
  // must be checked before this call.
  void closeIfOpen() {
    if (form()->Visible()) form()->bCancelClick(nullptr);
  }

  TRowListDataSet* Data = nullptr;
  QStringList Applied;
  int Closes = 0;
  bool Accepted = false;
};

}  // namespace

// The state is worked out from the shown values alone. Under "AR" just Carter (index 3) is shown
// and ticked, which gives cbChecked although seven other values are not ticked. Under "a" Adams is
// ticked but Carter, Davis and Evans are not, which gives cbGrayed.
TEST_F(FilterDropDownTest, RowsFollowTheSearchTextAndTheSelectAllRowCountsOnlyShownValues) {
  const String Empties = GetGridLibLanguageConsts()->STFilterListItem_Empties;
  const String All = GetGridLibLanguageConsts()->STFilterListItem_SelectAll;
  EXPECT_EQ(Empties, QStringLiteral("(Пустые)"));
  EXPECT_EQ(All, QStringLiteral("(Выбрать все элементы)"));
  struct Case {
    const char* Search;
    std::initializer_list<int> Checked;
    QStringList Rows;
    TCheckBoxState State;
  } Cases[] = {
      {"", {}, {All, "Adams", Empties, "Brown", "Carter", "Davis", "Evans", "Fox", "Green"}, cbUnchecked},
      {"", {0, 1, 2, 3, 4, 5, 6, 7}, {All, "Adams", Empties, "Brown", "Carter", "Davis", "Evans", "Fox", "Green"},
       cbChecked},
      {"zz", {0, 2}, {All}, cbUnchecked},           // no match: only the select-all row
      {"AR", {3}, {All, "Carter"}, cbChecked},      // case-insensitive, the hidden Adams unchecked
      {"a", {0}, {All, "Adams", "Carter", "Davis", "Evans"}, cbGrayed},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Search);
    // The ticks are set before the search text, so a case can tick values that its search then
    // hides, as "zz" does with Adams and Brown.
    open(C.Checked);
    search(C.Search);
    EXPECT_EQ(rows(), C.Rows);
    EXPECT_EQ(form()->SelectAllState(), C.State);
    // There is one state per shown row, select-all included, so "zz" leaves exactly one.
    EXPECT_EQ(form()->ListRefCheckingState().size(), size_t(C.Rows.size()));
    closeIfOpen();
  }
  // an empty list: the select-all row alone, and its click changes nothing
  TDBGridFilterDropDownForm* F = form();
  F->BaseList()->Clear();
  F->InitDataForBaseList();
  // The column is still null from the last open(), so the form shows the cleared list and asks no
  // grid for values. The empty callback means nobody is told of the close.
  F->ExecuteNomodal(Bounds(150, 150, 100, 20), nullptr, daLeft, nullptr, nullptr, {});
  EXPECT_EQ(rows(), QStringList({All}));
  clickRow(0);
  EXPECT_TRUE(F->ListValuesCheckingState().empty());
  closeIfOpen();
}

TEST_F(FilterDropDownTest, ClicksAndDragsToggleValuesAndSelectAllTouchesOnlyShownOnes) {
  // The ticks carry over from step to step in this test, so each expected list depends on all the
  // steps above it.
  open({0});
  clickRow(3);  // Brown
  EXPECT_EQ(checked(), QStringList({"Adams", "Brown"}));
  EXPECT_EQ(form()->SelectAllState(), cbGrayed);
  // Releasing the mouse forgets the pressed row. An index left behind would make later moves look
  // like part of a drag.
  EXPECT_EQ(form()->PopupListboxDownIndex(), -1);

  // select-all on a grayed state unchecks the shown values, hidden ones keep theirs
  search("o");  // Brown, Fox
  // Brown is ticked and Fox is not, so the state is grayed and the first click clears both. The
  // second click starts from unchecked and ticks both. Adams is hidden by the search and keeps its
  // tick throughout.
  clickRow(0);
  EXPECT_EQ(checked(), QStringList({"Adams"}));
  clickRow(0);
  EXPECT_EQ(checked(), QStringList({"Adams", "Brown", "Fox"}));
  EXPECT_EQ(form()->SelectAllState(), cbChecked);

  // a drag from the select-all row to row 5 sets rows 1-5 opposite to row 1
  search("");
  // Adams, Brown and Fox are ticked at this point. Row 1 (Adams) decides the new value, so rows 1
  // to 5 are cleared, while Fox on row 7 lies outside the drag.
  drag(0, 5);  // Adams (checked) .. Davis
  EXPECT_EQ(checked(), QStringList({"Fox"}));
  // The pressed row decides here: Fox was ticked, so rows 7 to 4 (Fox, Evans, Davis, Carter) all
  // become unticked.
  drag(7, 4);  // Fox (checked) .. Carter, upwards
  EXPECT_EQ(checked(), QStringList({}));
  EXPECT_EQ(form()->SelectAllState(), cbUnchecked);
  // a press on a value ending on the select-all row changes nothing
  drag(3, 0);
  EXPECT_EQ(checked(), QStringList({}));

  // Space runs the current row
  list()->SetItemIndex(2);
  test::Key(VK_SPACE);
  EXPECT_EQ(checked(), QStringList({""}));
  closeIfOpen();
}

// The ticks survive each way of closing. Only the Accept flag passed to the callback tells OK from
// the others, so it is the caller that decides whether the ticks count.
TEST_F(FilterDropDownTest, OkAcceptsEscAndCancelDoNotShiftEscIsIgnored) {
  struct Case {
    const char* Name;
    std::function<void()> Act;
    bool Open, Accepted;
  } Cases[] = {
      {"ok", [this] { test::Click(form()->bOk, {5, 5}); }, false, true},
      {"cancel", [this] { test::Click(form()->bCancel, {5, 5}); }, false, false},
      {"esc", [] { test::Key(VK_ESCAPE); }, false, false},
      {"shift esc", [] { test::Key(VK_ESCAPE, {ssShift}); }, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // open() resets Closes but not Accepted, so the true left by the "ok" case would otherwise
    // leak into "cancel".
    Accepted = false;
    open({2});
    C.Act();
    EXPECT_EQ(form()->Visible(), C.Open);
    EXPECT_EQ(Closes, C.Open ? 0 : 1);
    EXPECT_EQ(Accepted, C.Accepted);
    EXPECT_EQ(checked(), QStringList({"Brown"}));
    // Needed for "shift esc", which leaves the form open. It comes after the checks because it
    // raises Closes itself.
    closeIfOpen();
  }
}

TEST_F(FilterDropDownTest, CtrlVPastesOneLineIntoTheSearchBoxAndEmptiesItWithoutText) {
  open();
  Clipboard()->SetAsText("Ev\r\nans");
  // The focus is on the list, not on the search box, so the text can arrive there only if the form
  // passes the shortcut on.
  list()->SetFocus();
  test::Key('V', {ssCtrl});
  // The CR LF pair becomes a single space, which keeps the one-line box to one line without
  // joining the two words.
  EXPECT_EQ(form()->SearchEdit()->Text(), QStringLiteral("Ev ans"));
  Clipboard()->Clear();
  list()->SetFocus();
  test::Key('V', {ssCtrl});
  EXPECT_EQ(form()->SearchEdit()->Text(), String());
  // With the box empty the search is over: the select-all row plus the eight names.
  EXPECT_EQ(rows().size(), 9);
  closeIfOpen();
}

TEST_F(FilterDropDownTest, SearchHitsArePaintedYellowAndCheckedBoxesDifferFromUnchecked) {
  open({0});
  search("a");
  // Paints at once, so the image read below shows the rows and hits of the new search text.
  list()->Repaint();
  const QImage& Image = test::WindowImage(list());
  // Counts the pixels of exactly this colour. The mask drops the alpha byte, so only red, green
  // and blue are compared.
  auto countColour = [&Image](const TRect& R, QRgb Colour) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += (Image.pixel(X, Y) & 0xFFFFFF) == (Colour & 0xFFFFFF);
    return N;
  };
  const QRgb Hit = qRgb(255, 255, 150);
  EXPECT_EQ(countColour(list()->ItemRect(0), Hit), 0) << "the select-all row shows no hits";
  EXPECT_GT(countColour(list()->ItemRect(1), Hit), 10) << "Adams";
  // the check box areas of a checked (Adams) and an unchecked row (Carter)
  const TRect A = list()->ItemRect(1), C = list()->ItemRect(2);
  // A square with the row's height as its side, taken at the left edge, where a left-to-right row
  // has its check box.
  const int Box = A.Height();
  EXPECT_NE(Image.copy(A.Left, A.Top, Box, Box), Image.copy(C.Left, C.Top, Box, Box));
  closeIfOpen();
}

TEST_F(FilterDropDownTest, TheTitleButtonOpensTheFormAndOkFiltersTheGridByTheTickedValues) {
  // Opening the drop-down turns the column's present expression back into ticks. This one names
  // Brown, one of seven values, hence the grayed select-all state below.
  nameFilter()->SetExpressionStr(QStringLiteral("='Brown'"));
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  TDBGridFilterDropDownForm* F = form();
  ASSERT_TRUE(F->Visible());
  EXPECT_EQ(F->Column(), nameColumn());
  EXPECT_EQ(checked(), QStringList({"Brown"}));
  EXPECT_EQ(F->SelectAllState(), cbGrayed);
  // no auto sort marking: the menu starts with clearing the filter
  EXPECT_FALSE(F->SortButton1()->Visible());
  EXPECT_EQ(F->ClearFilterButton()->Top(), F->ControlClientRect().Top);
  EXPECT_EQ(F->ClearFilterButton()->Caption(), QStringLiteral("(Очистить фильтр)"));
  EXPECT_EQ(F->SearchEdit()->Top(), F->LineMenuButton2()->Top() + F->LineMenuButton2()->Height() + 5);

  const Integer Fox = list()->Items()->IndexOf("Fox");
  // Greater than 0, not just found: row 0 is select-all, and -1 would mean that Fox is missing.
  ASSERT_GT(Fox, 0);
  clickRow(Fox);
  test::Click(F->bOk, {5, 5});
  EXPECT_FALSE(F->Visible());
  // Brown's earlier tick and the new one on Fox are joined into one expression in list order, and
  // the grid applies it once.
  EXPECT_EQ(nameFilter()->ExpressionStr(), QStringLiteral("in ('Brown','Fox')"));
  EXPECT_EQ(Applied, QStringList({"in ('Brown','Fox')"}));
}

TEST_F(FilterDropDownTest, SortRowsShowWithAutoSortMarkingAndATitleButton) {
  // Both this option and the title button are set before the drop-down opens. The test above has
  // no auto sort marking and finds the sort rows hidden.
  Grid->SetOptionsEh(TDBGridEhOptions(Grid->OptionsEh()).Include(dghAutoSortMarking));
  nameColumn()->Title()->SetTitleButton(true);
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  TDBGridFilterDropDownForm* F = form();
  ASSERT_TRUE(F->Visible());
  EXPECT_TRUE(F->SortButton1()->Visible());
  const Integer Top = F->ControlClientRect().Top;
  EXPECT_EQ(F->SortButton1()->Top(), Top);
  EXPECT_EQ(F->SortButton2()->Top(), Top + F->MenuItemHeight());
  // The menu rows stack from the top of the client area: two sort rows of MenuItemHeight each,
  // then a separator 5 pixels high, then the clear row.
  EXPECT_EQ(F->LineMenuButton1()->Top(), Top + 2 * F->MenuItemHeight());
  EXPECT_EQ(F->ClearFilterButton()->Top(), Top + 2 * F->MenuItemHeight() + 5);
  EXPECT_EQ(F->SortButton1()->Caption(), QStringLiteral("(Сортировка по возрастанию)"));

  // a menu row closes without applying the ticks, then runs its command
  clickRow(1);
  test::Click(F->SortButton2(), {20, 5});
  EXPECT_FALSE(F->Visible());
  // The second sort row sets the down marker. The tick on Adams made just before is dropped, so
  // the column's expression stays empty.
  EXPECT_EQ(nameColumn()->Title()->SortMarker(), smDownEh);
  EXPECT_TRUE(Applied.isEmpty());
  EXPECT_EQ(nameFilter()->ExpressionStr(), String());
}

TEST_F(FilterDropDownTest, RightToLeftRowsKeepTheirCheckBoxesOnTheRightClearOfTheText) {
  // The locale flag is global. The scope guard resets it even when an ASSERT leaves the test
  // early, so later tests do not run with it set.
  SysLocale.MiddleEast = true;
  const TScopeExit Back([] { SysLocale.MiddleEast = false; });
  Grid->SetBiDiMode(bdRightToLeft);
  nameFilter()->SetExpressionStr(QStringLiteral("='Brown'"));
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  TDBGridFilterDropDownForm* F = form();
  // The pixel checks below assume mirrored rows, so there is no point in going on without them.
  ASSERT_TRUE(F->UseRightToLeftAlignment());
  list()->Invalidate();
  list()->Repaint();
  // The copy keeps its own pixels, so a later repaint of the list cannot change what is measured.
  const QImage Image = test::WindowImage(list()).copy();
  const Integer Width = list()->ClientWidth();
  // rows: select-all, Adams, Brown (ticked), Carter
  const auto rowTop = [this](Integer Row) { return list()->ItemRect(Row).Top; };
  const Integer Box = list()->ItemRect(1).Height();
  // Mirrored rows have the check box at the right edge, so its square starts one row height in
  // from there.
  const auto leadingBox = [&](Integer Row) { return Image.copy(Width - Box, rowTop(Row), Box, Box); };
  // Adams and Carter are different words, so their squares can be equal only if no part of the
  // text reaches into them.
  EXPECT_EQ(leadingBox(1), leadingBox(3)) << "unticked boxes alike, no text over them";
  EXPECT_NE(leadingBox(1), leadingBox(2)) << "a ticked box differs";
  // Counts the dark pixels between two x positions of a row. The gray limit of 100 picks out text
  // and passes over a light background.
  const auto inkIn = [&](Integer Row, Integer Left, Integer Right) {
    int N = 0;
    for (int Y = rowTop(Row); Y < rowTop(Row) + Box; ++Y)
      for (int X = Left; X < Right; ++X) N += qGray(Image.pixel(X, Y)) < 100;
    return N;
  };
  EXPECT_GT(inkIn(1, Width - Box - 50, Width - Box), 10) << "Adams right-aligned beside its box";
  // A left-aligned name would leave ink in this half.
  EXPECT_EQ(inkIn(1, 0, Width / 2), 0);
  closeIfOpen();
}

TEST_F(FilterDropDownTest, RightToLeftMenuTextsKeepTheMarkerColumnFree) {
  SysLocale.MiddleEast = true;
  const TScopeExit Back([] { SysLocale.MiddleEast = false; });
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetOptionsEh(TDBGridEhOptions(Grid->OptionsEh()).Include(dghAutoSortMarking));
  nameColumn()->Title()->SetTitleButton(true);
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  TDBGridFilterDropDownForm* F = form();
  for (TDBGridMenuButtonEh* B : {F->SortButton1(), F->ClearFilterButton()}) {
    SCOPED_TRACE(B->Caption().toStdString());
    B->Invalidate();
    B->Repaint();
    const QImage Image = test::WindowImage(B).copy();
    const auto ink = [&](Integer Left, Integer Right) {
      int N = 0;
      for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = Left; X < Right; ++X) N += qGray(Image.pixel(X, Y)) < 100;
      return N;
    };
    // Right to left, the marker column of LeftMargin() pixels lies at the right edge, so the
    // caption has to end at Width - LeftMargin().
    const Integer Free = B->Width() - F->LeftMargin();
    EXPECT_GT(ink(Free - 60, Free), 10) << "the caption ends at the marker column";
    // the column holds at most the sort marker, away from its edges
    EXPECT_EQ(ink(Free, Free + 3), 0);
  }
  closeIfOpen();
}

TEST_F(FilterDropDownTest, RightToLeftTypingReachesTheSearchBox) {
  SysLocale.MiddleEast = true;
  const TScopeExit Back([] { SysLocale.MiddleEast = false; });
  Grid->SetBiDiMode(bdRightToLeft);
  // Can be fetched before the drop-down opens and kept for both rounds, because the form is the
  // global instance.
  TDBEditEh* Search = form()->SearchEdit();
  // the middle, and the leading side where the (disabled) search button lies
  for (const Integer X : {Search->ClientWidth() / 2, 4}) {
    SCOPED_TRACE(X);
    Grid->ShowColumnTitleFilterDropDown(nameColumn());
    ASSERT_TRUE(form()->Visible());
    test::Click(Search, TPoint{X, Search->Height() / 2});
    EXPECT_TRUE(Search->Focused());
    test::Type(QStringLiteral("ar"));
    // Exactly "ar" in the second round too: text left from the first would give a longer string,
    // so this also shows that the box starts out empty on each opening.
    EXPECT_EQ(Search->Text(), QStringLiteral("ar"));
    EXPECT_EQ(rows(), QStringList({"(Выбрать все элементы)", "Carter"}));
    closeIfOpen();
    // Lets anything the close left in the message queue run before the form is opened again.
    Application->ProcessMessages();
  }
}

TEST_F(FilterDropDownTest, ClearRowsEmptyTheFiltersAndApply) {
  struct Case {
    const char* Name;
    // A pointer to the getter, so each case can name its button in the table and ask the form for
    // it only when it runs.
    TDBGridMenuButtonEh* (TDBGridFilterDropDownForm::*Button)() const;
    const char* OtherAfter;
  } Cases[] = {{"clear all", &TDBGridFilterDropDownForm::ClearFilterButton, ""},
               {"clear column", &TDBGridFilterDropDownForm::ClearColumnFilterButton, "=1"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Application->ProcessMessages();
    // Setting the expressions below does not apply them by itself, so after this clear the single
    // entry at the end comes from the menu row.
    Applied.clear();
    Grid->Columns()->Items(0)->STFilter()->SetExpressionStr("=1");
    nameFilter()->SetExpressionStr("='Fox'");
    Grid->ShowColumnTitleFilterDropDown(nameColumn());
    ASSERT_TRUE(form()->Visible());
    test::Click((form()->*C.Button)(), {20, 5});
    EXPECT_FALSE(form()->Visible());
    EXPECT_EQ(nameFilter()->ExpressionStr(), String());
    // Clear all empties this other column too, while clear column leaves its "=1" alone.
    EXPECT_EQ(Grid->Columns()->Items(0)->STFilter()->ExpressionStr(), QString(C.OtherAfter));
    EXPECT_EQ(Applied.size(), 1);
  }
}

TEST_F(FilterDropDownTest, OverTheCapOkShowsTheMessageAndStaysOpenEscThenDropsIt) {
  // The registration ties the capped features to the dataset's class. It comes before the
  // drop-down opens, so that the form finds the limit of 3.
  RegisterDatasetFeaturesClass(TCappedFeaturesEh::StaticClass(), TRowListDataSet::StaticClass());
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  TDBGridFilterDropDownForm* F = form();
  ASSERT_TRUE(F->Visible());
  EXPECT_EQ(F->SelectedValuesFilterLimit(), 3);
  // Four ticks against a cap of three. Clicking by hand also ends the automatic ticking, so the
  // search below narrows the rows without changing the ticks.
  for (const char* N : {"Adams", "Brown", "Carter", "Davis"}) clickRow(list()->Items()->IndexOf(N));
  search("s");  // Adams and Davis shown, Brown and Carter hidden but still checked
  test::ModalScript Script;
  // Queued before the click, because the click on OK does not return until the message has been
  // answered.
  Script.Answer(mrOk);
  test::Click(F->bOk, {5, 5});
  ASSERT_EQ(Script.Log().size(), 1);
  EXPECT_TRUE(Script.Log()[0].contains(QStringLiteral("не может превышать 3"))) << Script.Log()[0].toStdString();
  EXPECT_TRUE(F->Visible());
  // The refused OK must leave no accepting result behind, or the later close could count as an
  // accept.
  EXPECT_EQ(F->ModalResult(), mrCancel);
  test::Key(VK_ESCAPE);
  EXPECT_FALSE(F->Visible());
  EXPECT_TRUE(Applied.isEmpty());
}

TEST_F(FilterDropDownTest, UnderACapTypingTicksExactlyTheFoundValuesUntilAHandToggle) {
  RegisterDatasetFeaturesClass(TCappedFeaturesEh::StaticClass(), TRowListDataSet::StaticClass());
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  TDBGridFilterDropDownForm* F = form();
  ASSERT_TRUE(F->AutoSelectAllOnFilterSearching());
  // The select-all row counts towards the cap. "ar" shows 2 rows, fewer than 3, so its value is
  // ticked. "a" shows 5 rows and leaves the ticks as they were.
  search("ar");  // Carter alone: 2 rows, under the cap
  EXPECT_EQ(checked(), QStringList({"Carter"}));
  search("a");  // 5 rows, not under the cap: the ticks stay
  EXPECT_EQ(checked(), QStringList({"Carter"}));
  search("re");  // Green
  EXPECT_EQ(checked(), QStringList({"Green"}));
  // Row 1 is Green, which the search had ticked, so the click unticks it and no tick is left.
  clickRow(1);  // a hand toggle ends it
  EXPECT_FALSE(F->AutoSelectAllOnFilterSearching());
  // Fox alone makes 2 rows and would have been ticked before the hand toggle. The empty list
  // proves that the automatic ticking has stopped.
  search("ox");
  EXPECT_EQ(checked(), QStringList({}));
  closeIfOpen();
}

TEST_F(FilterDropDownTest, ResizingKeepsWholeRowsInTheList) {
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  TDBGridFilterDropDownForm* F = form();
  ASSERT_TRUE(F->Visible());
  const Integer Row = list()->DefaultRowHeight();
  ASSERT_GT(Row, 1);
  // One pixel, half a row, and a row plus three pixels: growths that in general do not end on a
  // row boundary.
  for (int Extra : {1, Row / 2, Row + 3}) {
    SCOPED_TRACE(Extra);
    // CanResize takes both sizes by reference and may correct them, so the check below reads H as
    // it came back.
    int W = F->Width(), H = F->Height() + Extra;
    EXPECT_TRUE(F->CanResize(W, H));
    // The list takes up the form's change in height, so its present height plus that change has to
    // be a multiple of the row height.
    EXPECT_EQ((list()->ClientHeight() + H - F->Height()) % Row, 0);
  }
  closeIfOpen();
}

TEST_F(FilterDropDownTest, TheConditionRowOpensTheCustomFilterDialogForTheColumn) {
  nameFilter()->SetExpressionStr("='Fox'");
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  ASSERT_TRUE(form()->Visible());
  EXPECT_EQ(form()->CustomFilterButton()->Caption(), QStringLiteral("(Условие...)"));
  test::ModalScript Script;
  // Runs while the dialog is open and sets its result, which lets the modal call inside the click
  // return.
  Script.Then([](TModalRequest& R) {
    auto* D = dynamic_cast<TDBGridEhSimpleFilterDialog*>(R.Form);
    ASSERT_TRUE(D);
    // The dialog starts from the column's expression, taken apart into an operator and a value.
    EXPECT_EQ(SimpleFilterOperatorCodeEh(D->ComboBox1), 1);
    EXPECT_EQ(D->DBComboBoxEh1->Text(), QStringLiteral("Fox"));
    D->ComboBox1->SetItemIndex(11);  // "содержит"
    D->DBComboBoxEh1->SetText("o");
    D->SetModalResult(mrOk);
  });
  test::Click(form()->CustomFilterButton(), {20, 5});
  EXPECT_FALSE(form()->Visible());
  // Proves that the dialog really came up. Without it the checks inside the script could be
  // skipped unnoticed.
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(nameFilter()->ExpressionStr(), QStringLiteral("~'%o%'"));
}

TEST_F(FilterDropDownTest, FreeingTheGridWhileOpenClosesUnappliedAndForgetsTheColumn) {
  Grid->ShowColumnTitleFilterDropDown(nameColumn());
  ASSERT_TRUE(form()->Visible());
  clickRow(2);
  // Grid is set to null before the object is freed, so later code that uses the member, teardown
  // included, never sees a dangling pointer.
  std::exchange(Grid, nullptr)->Free();
  EXPECT_FALSE(form()->Visible());
  // The form outlives the grid, so it has to let go of the column and of the limit it got through
  // it. -1 is the limit it reports without one.
  EXPECT_EQ(form()->Column(), nullptr);
  EXPECT_EQ(form()->SelectedValuesFilterLimit(), -1);
  EXPECT_TRUE(Applied.isEmpty());
  Application->ProcessMessages();
}

// The ticked data items become an expression that names exactly them again,
// whatever quotes, wildcards, commas, brackets and line breaks they hold; the
// first round is "_" ticked beside "(" and ",\n!\r~".
TEST_F(FilterDropDownTest, TickedValuesWithAwkwardCharactersReadBackFromTheirExpression) {
  // Ticks to expression and back. Back starts out all false, so each tick in it must come from the
  // expression, and the comparison catches both lost values and extra ones.
  auto roundTrip = [this](const QStringList& Texts, const std::vector<bool>& Ticks) {
    TStringList Values;
    for (const QString& T : Texts) Values.AddObject(T, DDFormListboxItemEhData());
    QString Shown;
    // Percent-encoding makes line breaks and other unprintable characters readable in the failure
    // trace, while spaces stay as they are.
    for (const QString& T : Texts) Shown += QString::fromLatin1(T.toUtf8().toPercentEncoding(" ")) + " | ";
    SCOPED_TRACE(Shown.toStdString());
    nameFilter()->SetExpressionFromCheckedList(&Values, Ticks);
    std::vector<bool> Back(Ticks.size(), false);
    nameFilter()->CheckListItemsFromExpression(&Values, Back);
    EXPECT_EQ(Back, Ticks) << "expression: [" << nameFilter()->ExpressionStr().toStdString() << "]";
  };
  roundTrip({"_", "(", ",\n!\r~"}, {true, false, false});
  // Texts that look like parts of an expression (a Null, an in list, an OR, an operator), all
  // ticked, so each has to come back as a plain value.
  roundTrip({"", "Null", "'", "''", "in (x)", "a OR b", "<>"}, {true, true, true, true, true, true, true});
  // Random texts over quotes, wildcards, commas, brackets and line breaks.
  const QString Alphabet = QStringLiteral("ab '%_,()\r\n\"=~!");
  // The seed is fixed and the standard defines this generator's sequence, so a failing round can
  // be repeated exactly.
  std::mt19937 Random(20261213);
  for (int Round = 0; Round < 200; ++Round) {
    QStringList Texts;
    const int Count = 1 + int(Random() % 6);
    while (Texts.size() < Count) {
      QString Text;
      for (int L = 1 + int(Random() % 8); L > 0; --L) Text += Alphabet[qsizetype(Random() % Alphabet.size())];
      // Duplicates are drawn again: with the same text listed twice and ticked once, no expression
      // by value could tell the two apart.
      if (!Texts.contains(Text)) Texts << Text;
    }
    std::vector<bool> Ticks(static_cast<size_t>(Count), false);
    // A vector<bool> hands out proxy objects, so auto&& is needed to write through them.
    for (auto&& T : Ticks) T = Random() % 2;
    // At least one tick, so that each round has a value for the expression to name.
    if (std::find(Ticks.begin(), Ticks.end(), true) == Ticks.end()) Ticks[0] = true;
    roundTrip(Texts, Ticks);
  }
}
