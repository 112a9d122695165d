/*
 * Tests the centre that grids share: it passes sorting, filtering, searching and row moves on to
 * the dataset's features, fills the title filter's lists and builds the search and indicator
 * menus. The fixture swaps three global hooks for logging ones, namely the features finder, the
 * service hooks and the find dialog. TLoggingFeaturesEh::Log and GenericCalls then show whether a
 * call reached the features or a fallback. The grid starts without a data source and the dataset
 * closed, so each test chooses how much of that is in place. The centre outlives the tests, so a
 * test that changes its settings must put them back.
 */
#include "gridlib/dbgrid/dbgridcenter.h"

#include "gridlib/base/fieldlists.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/popupmenus.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/memtable/memtable.h"
#include "platform/ui/windowing/menus.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/imagelist.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// Features that log what the centre routes to them.
class TLoggingFeaturesEh : public IDatasetFeaturesEh {
public:
  // The tests never look at this call or the next two; they are here to complete the interface.
  void FillFieldUniqueValues(TField*, TStrings*) override {}
  TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh*, TField*) override { return nullptr; }
  Integer WriteDataSetToMemTable(TDataSet*, TCustomMemTableEh*, Integer, TLoadMode, bool) override { return 0; }
  void ApplySorting(TCustomDBGridEh*, TDataSet*, bool IsReopen) override { log("sort", IsReopen); }
  void ApplyFilter(TCustomDBGridEh*, TDataSet*, bool IsReopen) override { log("filter", IsReopen); }
  void ApplySimpleTextFilter(TDataSet*, const String& FieldNames, TLSAutoFilterTypeEh, const String& Text) override {
    Log.append("simple " + FieldNames + " " + Text);
  }
  bool LocateText(TCustomDBGridEh*, const String&, const String& Text, TLocateTextOptionsEh, TLocateTextDirectionEh,
                  TLocateTextMatchingEh, TLocateTextTreeFindRangeEh, Integer,
                  TGridSearchPanelCheckColumnValueAcceptEventEh) override {
    Log.append("locate " + Text);
    // True tells this route from the generic hook, which returns false. MoveRecords does the same.
    return true;
  }
  bool MoveRecords(TCustomDBGridEh*, TBMListEh*, Integer ToRecNo, bool) override {
    Log.append(QString("move %1").arg(ToRecNo));
    return true;
  }
  void ExecuteFindDialog(TCustomDBGridEh*, const String& Text, const String&, bool) override {
    Log.append("find " + Text);
  }
  void FillSTFilterListDataValues(TCustomDBGridEh*, TColumnEh* Column, TStrings*) override {
    Log.append("data values " + Column->FieldName());
  }
  // The flag ends up as 1 or 0, so "sort 1" is a sort asked for with IsReopen set.
  void log(const char* What, bool IsReopen) { Log.append(QString("%1 %2").arg(QLatin1String(What)).arg(IsReopen)); }

  // Static because the finder is a plain function that cannot reach the fixture. SetUp clears the
  // log.
  static inline QStringList Log;
  // Null means that datasets have no features. A test that wants them points this at its fixture's
  // Features.
  static inline TLoggingFeaturesEh* Instance = nullptr;
};

// Gives the same answer for any dataset, so Instance alone decides between the features and the
// fallbacks.
IDatasetFeaturesEh* findLoggingFeatures(TDataSet*) { return TLoggingFeaturesEh::Instance; }

// Collects the calls that went to the generic search or the find dialog instead of the features.
QStringList GenericCalls;

// A filter-text builder that notes the condition of FilterColumn while it
// runs, and raises when asked to.
TColumnEh* FilterColumn = nullptr;
// Each run of the builder adds two entries, first Operator1 and then Relation.
std::vector<TSTFilterOperatorEh> SeenOperators;
bool FilterRaises = false;
String recordingFilterText(TCustomDBGridEh*, bool) {
  const TSTFilterExpressionEh E = FilterColumn->STFilter()->Expression();
  SeenOperators.push_back(E.Operator1);
  SeenOperators.push_back(E.Relation);
  // Thrown after the operators are noted, so even a failing run records what it saw.
  if (FilterRaises) throw Exception(QStringLiteral("no filter text"));
  return QStringLiteral("B = 'b'");
}

class DBGridCenterTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    // This is the process-wide default centre and not a copy, so changes to it reach later tests.
    Center = GetDefaultDBGridEhCenter();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("B", ftString, 20);
    Data->FieldDefs()->Add("M", ftMemo);
    Data->AppendRow({1, String("b"), String("m")});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    TLoggingFeaturesEh::Log.clear();
    GenericCalls.clear();
    // Each hook is saved as it is replaced; TearDown restores the three in the opposite order.
    OldFinder = SetFindDatasetFeaturesHookEh(&findLoggingFeatures);
    TGridServiceHooksEh Hooks;
    Hooks.LocateText = [](TCustomDBGridEh*, const String&, const String& Text, TLocateTextOptionsEh,
                          TLocateTextDirectionEh, TLocateTextMatchingEh, Integer,
                          TGridSearchPanelCheckColumnValueAcceptEventEh) {
      GenericCalls.append("generic locate " + Text);
      // False leaves Located unset when the fallback is used, while the features answer true.
      return false;
    };
    OldHooks = SetGridServiceHooksEh(Hooks);
    OldFindProc = ExecuteDBGridEhFindDialogProc;
    ExecuteDBGridEhFindDialogProc = [](TCustomDBGridEh*, const String& Text, const String& Field,
                                       const TColumnFieldsArrEh& Fields, bool) {
      GenericCalls.append(QString("dialog %1 [%2] %3").arg(Text, Field).arg(Fields.size()));
    };
  }
  void TearDown() override {
    ExecuteDBGridEhFindDialogProc = OldFindProc;
    SetGridServiceHooksEh(OldHooks);
    SetFindDatasetFeaturesHookEh(OldFinder);
    // Features is a member of the fixture, so the static pointer must not outlive the test.
    TLoggingFeaturesEh::Instance = nullptr;
    DBGridFixture::TearDown();
  }
  // Everything the centre routes, once.
  void routeAll() {
    Center->ApplySorting(Grid);
    Center->ApplyFilter(Grid);
    Center->ApplySimpleTextFilter(Grid, "B", lsftContainsEh, "x");
    // The results of this call and the next are kept, so a test can tell a refused call from one
    // that was carried out.
    Moved = Center->MoveRecords(Grid, nullptr, 3, false);
    Located = Center->LocateText(Grid, "B", "x", {}, ltdAllEh, ltmAnyPartEh, lttInAllNodesEh, 0, {});
    Center->ExecuteFindDialog(Grid, "y", "B", true);
  }

  TDBGridEhCenter* Center = nullptr;
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TLoggingFeaturesEh Features;
  TFindDatasetFeaturesHookEh OldFinder = nullptr;
  TGridServiceHooksEh OldHooks;
  TExecuteDBGridEhFindDialogProcEh OldFindProc = nullptr;
  bool Moved = false, Located = false;
};

// The captions of the menu's items, in order.
std::vector<String> captions(TPopupMenu* Menu) {
  std::vector<String> Result;
  for (Integer I = 0; I < Menu->Items()->Count(); ++I) Result.push_back(Menu->Items()->Items(I)->Caption());
  return Result;
}

}  // namespace

TEST_F(DBGridCenterTest, GridsTakeTheDefaultCentreAndLoseADestroyedOne) {
  ASSERT_NE(Center, nullptr);
  EXPECT_EQ(Grid->Center(), Center);
  EXPECT_TRUE(Center->GridInChangeNotification(Grid));
  EXPECT_EQ(Center->ColWidthsOptimizationMaxWaitingTime, 2000);
  EXPECT_EQ(Center->IndicatorTitleMenus, (TDBGridEhStyleIndicatorTitleMenusEh{itmVisibleColumnsEh, itmCut, itmCopy, itmPaste, itmDelete, itmSelectAll}));
  EXPECT_TRUE(Center->IndicatorTitleVisibleColumnsMenuAsDialog);

  auto* Own = new TDBGridEhCenter();
  Grid->SetCenter(Own);
  // A grid is registered with one centre at a time: taking a new one removes it from the old.
  EXPECT_FALSE(Center->GridInChangeNotification(Grid));
  // A centre that is destroyed clears the reference in its grids, so the grid holds null and not a
  // dangling pointer.
  Own->Free();
  EXPECT_EQ(Grid->Center(), nullptr);
  Grid->SetCenter(Center);
}

TEST_F(DBGridCenterTest, WithoutDataSourceOnlyTheFallbacksRun) {
  TLoggingFeaturesEh::Instance = &Features;
  routeAll();
  EXPECT_TRUE(TLoggingFeaturesEh::Log.isEmpty());
  EXPECT_FALSE(Moved);
  EXPECT_FALSE(Located);
  // Features are available, but without a data source there is no dataset to find them for.
  // Sorting, filtering and moving do nothing. Search falls back to the generic hook, and the
  // dialog opens with an empty field name and no fields although "B" was passed.
  EXPECT_EQ(GenericCalls, (QStringList{"generic locate x", "dialog y [] 0"}));
}

TEST_F(DBGridCenterTest, FeaturesOfTheDatasetReceiveTheRoutedCalls) {
  TLoggingFeaturesEh::Instance = &Features;
  Data->Open();
  Grid->SetDataSource(Source);
  routeAll();
  // The entries follow the order of calls in routeAll(). The dataset is open, so both the sort and
  // the filter arrive with IsReopen as 1.
  EXPECT_EQ(TLoggingFeaturesEh::Log,
            (QStringList{"sort 1", "filter 1", "simple B x", "move 3", "locate x", "find y"}));
  EXPECT_TRUE(Moved);
  EXPECT_TRUE(Located);
  EXPECT_TRUE(GenericCalls.isEmpty());
}

TEST_F(DBGridCenterTest, EventsReplaceTheDefaults) {
  TLoggingFeaturesEh::Instance = &Features;
  Grid->SetDataSource(Source);
  QStringList Events;
  Center->OnApplySorting = [&Events](TObject*) { Events.append("sorting"); };
  Center->OnLocateText = [&Events](TObject*, const String&, const String& Text, TLocateTextOptionsEh,
                                   TLocateTextDirectionEh, TLocateTextMatchingEh, TLocateTextTreeFindRangeEh) {
    Events.append("locating " + Text);
    return true;
  };
  Grid->DefaultApplySorting();
  // The true comes from the handler; nothing about this search reaches the features' log.
  EXPECT_TRUE(Center->LocateText(Grid, "B", "x", {}, ltdAllEh, ltmAnyPartEh, lttInAllNodesEh, 0, {}));
  // The handlers capture a local list, so they must be removed before the test ends. Clearing them
  // also brings the default back for the next call.
  Center->OnApplySorting = {};
  Center->OnLocateText = {};
  Grid->DefaultApplySorting();
  EXPECT_EQ(Events, (QStringList{"sorting", "locating x"}));
  // DefaultApplySorting() ran twice, but the first call stopped at the event, so the features see
  // just one.
  EXPECT_EQ(TLoggingFeaturesEh::Log, QStringList{"sort 0"});  // the dataset is closed
}

TEST_F(DBGridCenterTest, QueriesOfColumnsAndFooters) {
  TColumnEh* Number = Grid->Columns()->Add();
  Number->SetFieldName("A");
  TColumnEh* Text = Grid->Columns()->Add();
  Text->SetFieldName("B");
  TColumnEh* Memo = Grid->Columns()->Add();
  Memo->SetFieldName("M");
  // Has no field, to show what the centre answers when there is no type to go by.
  TColumnEh* Unbound = Grid->Columns()->Add();
  Data->Open();
  Grid->SetDataSource(Source);
  // The first click on a text or memo column gives the up marker; a number or a column without a
  // field starts with down.
  EXPECT_EQ(Center->GetFirstSortMarkerState(Grid, Text), smUpEh);
  EXPECT_EQ(Center->GetFirstSortMarkerState(Grid, Memo), smUpEh);
  EXPECT_EQ(Center->GetFirstSortMarkerState(Grid, Number), smDownEh);
  EXPECT_EQ(Center->GetFirstSortMarkerState(Grid, Unbound), smDownEh);

  EXPECT_EQ(Center->GetSortOrderForSortMarker(Grid, Text, smUpEh), soAscEh);
  // Up means ascending and down means descending. No marker has no order at all, so asking for one
  // raises.
  EXPECT_EQ(Center->GetSortOrderForSortMarker(Grid, Text, smDownEh), soDescEh);
  try {
    Center->GetSortOrderForSortMarker(Grid, Text, smNoneEh);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "SortOrder for SortMarker None is not defined.");
  }

  EXPECT_EQ(Center->GetGroupFooterFunctionNames(gfvSumEh), QString::fromUtf8("Сумма = "));
  // Static text is not computed, so it has no function name and the result is empty.
  EXPECT_EQ(Center->GetGroupFooterFunctionNames(gfvStaticTextEh), String());
  EXPECT_TRUE(Center->ColumnValueTypeIsComparable(Grid, Unbound));
  EXPECT_TRUE(Center->CanColumnValueReadAsText(Grid, Memo));
}

TEST_F(DBGridCenterTest, DefaultFilterOperatorFollowsTheOperandType) {
  TColumnEh* Column = Grid->Columns()->Add();
  // Four different operators, so a mix-up between the operand types would show.
  Center->STFilterDefaultNumberOperator = fdoGreaterThan;
  Center->STFilterDefaultStringOperator = fdoContains;
  Center->STFilterDefaultDateTimeOperator = fdoLessThan;
  Center->STFilterDefaultBooleanOperator = fdoNotEqual;
  struct Case {
    TSTOperandTypeEh Type;
    TSTFilterDefaultOperatorEh Expected;
  } Cases[] = {{botNumber, fdoGreaterThan}, {botDateTime, fdoLessThan}, {botBoolean, fdoNotEqual},
               {botString, fdoContains},    {botNon, fdoContains}};
  for (const Case& C : Cases) {
    TSTFilterExpressionEh Expression;
    Expression.ExpressionType = C.Type;
    EXPECT_EQ(Center->GetSTFilterDefaultOperator(Grid, Column, Expression), C.Expected) << int(C.Type);
  }
  // Back to automatic, as these settings sit on the shared centre.
  for (auto* Op : {&Center->STFilterDefaultNumberOperator, &Center->STFilterDefaultStringOperator,
                   &Center->STFilterDefaultDateTimeOperator, &Center->STFilterDefaultBooleanOperator})
    *Op = fdoAuto;
}

TEST_F(DBGridCenterTest, SettingsKeeperOptionsFollowTheGridOptions) {
  EXPECT_EQ(Center->GetGridSettingsKeeperOptions(Grid), TDBGridEhSettingsKeeperOptions());
  const TColumnEhSettingsKeeperOptions Expected{cskoColVisibleEh, cskoColWidthsEh, cskoColIndexEh,
                                                cskoDropDownRowsEh, cskoDropDownWidthEh};
  EXPECT_EQ(Center->GetColumnSettingsKeeperOptions(Grid), Expected);
  // The sort marker is among the kept column settings once the grid marks its sorting
  // automatically.
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
  EXPECT_TRUE(Center->GetColumnSettingsKeeperOptions(Grid).Contains(cskoSortMarkerEh));
}

TEST_F(DBGridCenterTest, SearchOptionsMenuShowsAndChangesThePanelSettings) {
  auto* Menu = new TPopupMenu(Form);
  // The builder takes the menu through this variable. It is set here, so the items go into the
  // test's own menu.
  TPopupMenu* Asked = Menu;
  TMenuItem* Root = Menu->Items();
  TDBGridSearchPanelEh* Panel = Grid->SearchPanel();
  // the panel control empties its menu before asking, and before it goes
  auto empty = [Root] {
    while (Root->Count() > 0) Root->Delete(0);
  };
  // Set before the menu is built, so that the check mark of item 2 has something to show.
  Panel->SetWholeWords(true);
  Center->BuildSearchPanelOptionsPopupMenu(Grid, Asked);
  ASSERT_EQ(Root->Count(), 5);
  TMenuItem* Scopes = Root->Items(0);
  ASSERT_EQ(Scopes->Count(), 2);
  TMenuItem* Current = Scopes->Items(0);
  TMenuItem* Entire = Scopes->Items(1);
  EXPECT_EQ(Scopes->Caption(), QString::fromUtf8("Область поиска"));
  EXPECT_FALSE(Current->Checked());
  EXPECT_TRUE(Entire->Checked());
  EXPECT_TRUE(Root->Items(2)->Checked());
  // The settings leave the menu open, so several can be changed in one go; the last item closes
  // it.
  EXPECT_FALSE(Current->CloseMenuOnClick());
  EXPECT_TRUE(Root->Items(4)->CloseMenuOnClick());

  // The two scopes behave like radio buttons: choosing one unchecks the other and sets the panel's
  // scope.
  Current->Click();
  EXPECT_TRUE(Current->Checked());
  EXPECT_FALSE(Entire->Checked());
  EXPECT_EQ(Panel->SearchScope(), gssCurrentColumnEh);
  Entire->Click();
  EXPECT_EQ(Panel->SearchScope(), gssEntireGridEh);
  EXPECT_FALSE(Current->Checked());
  Root->Items(1)->Click();
  EXPECT_TRUE(Panel->CaseSensitive());
  Root->Items(4)->Click();  // close: nothing changes
  EXPECT_TRUE(Panel->CaseSensitive());

  struct Case {
    TDBGridSearchPanelOptionsMenuItemsEh Items;
    Integer Count;
  } Cases[] = {{{gsmuCaseSensitiveEh}, 2}, {{}, 0}};
  for (const Case& C : Cases) {
    empty();
    Panel->SetOptionsPopupMenuItems(C.Items);
    Center->BuildSearchPanelOptionsPopupMenu(Grid, Asked);
    EXPECT_EQ(Root->Count(), C.Count);
  }
  empty();
}

TEST_F(DBGridCenterTest, FilterCommandListOffersTheSharedItems) {
  TColumnEh* B = Grid->Columns()->Add();
  B->SetFieldName("B");
  // On for every case, so here the sort commands depend on dghAutoSortMarking alone.
  B->Title()->SetTitleButton(true);
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  struct Case {
    bool AutoSort;
    bool Empties;
    bool DialogSlot;
    std::vector<TObject*> Items;
  };
  // These are shared objects, one for each command, so the lists can be compared by pointer.
  TObject* Clear = PopupListboxItemEhSpec(ptFilterSpecItemClearFilter);
  TObject* Apply = PopupListboxItemEhSpec(ptFilterApply);
  TObject* Dialog = PopupListboxItemEhSpec(ptFilterSpecItemDialog);
  TObject* All = PopupListboxItemEhSpec(ptFilterSpecItemAll);
  const Case Cases[] = {
      {false, false, true, {Clear, Apply, Dialog, All}},
      {false, true, true, {Clear, Apply, Dialog, All, PopupListboxItemEhSpec(ptFilterSpecItemNotEmties),
                           PopupListboxItemEhSpec(ptFilterSpecItemEmpties)}},
      {true, false, true, {PopupListboxItemEhSort(smUpEh), PopupListboxItemEhSort(smDownEh), PopupListboxItemEhLine(),
                           Clear, Apply, Dialog, All}},
      {false, false, false, {Clear, Apply, All}},  // no filter dialog installed: the command is hidden
  };
  // The dialog slot is global, so it is cleared even if the test is left early.
  const TScopeExit NoDialog([] { ShowSimpleFilterDialogProc = nullptr; });
  for (const Case& C : Cases) {
    // The unary plus turns the lambda into a plain function pointer, so that both arms of the
    // conditional can have one type.
    ShowSimpleFilterDialogProc = C.DialogSlot ? +[](TColumnEh*) { return false; } : TShowSimpleFilterDialogProcEh();
    Grid->SetOptionsEh(C.AutoSort ? Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking}
                                  : Grid->OptionsEh() - TDBGridEhOptions{dghAutoSortMarking});
    TStringList Items;
    // Both flags get the same value, so the entries for non-empty and empty values appear or stay
    // away together.
    Center->StandardFillSTFilterListCommandValues(Grid, B, &Items, C.Empties, C.Empties);
    std::vector<TObject*> Objects;
    for (Integer I = 0; I < Items.Count(); ++I) Objects.push_back(Items.Objects(I));
    EXPECT_EQ(Objects, C.Items) << C.AutoSort << C.Empties;
    // With automatic sorting, two sort commands and a line come first, which moves the clear
    // command from index 0 to 3.
    EXPECT_EQ(Items.Strings(C.AutoSort ? 3 : 0), Texts->STFilterListItem_ClearFilter);
  }
}

TEST_F(DBGridCenterTest, IndicatorTitleMenuOffersTheStandardItems) {
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  // A null menu asks the centre for its own shared one, which is handed back through this
  // variable.
  TPopupMenu* Menu = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Menu);
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(captions(Menu), (std::vector<String>{Texts->CustomizeColumnsDialog, Texts->Cut, Texts->Copy, Texts->Paste,
                                                 Texts->Delete, Texts->SelectAll}));
  EXPECT_FALSE(Menu->Items()->Items(2)->Enabled()) << "no data: nothing to copy";

  // open data and allowed actions enable copy; the shared menu is emptied first
  Data->Open();
  Grid->SetDataSource(Source);
  Grid->SetEditActions({geaCopyEh, geaSelectAllEh});
  TPopupMenu* Again = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Again);
  EXPECT_EQ(Again, Menu);
  // Six and not twelve: the shared menu was emptied before it was filled again.
  ASSERT_EQ(Menu->Items()->Count(), 6);
  EXPECT_TRUE(Menu->Items()->Items(2)->Enabled());
  EXPECT_TRUE(Menu->Items()->Items(5)->Enabled());
  // The data is open, but cut has no flag among the edit actions set above, so it stays disabled.
  EXPECT_FALSE(Menu->Items()->Items(1)->Enabled()) << "cut is not among the edit actions";
  EXPECT_EQ(Menu->Items()->Items(2)->ShortCut(), ShortCut('C', {ssCtrl}));

  {
    // a menu of the caller's gets a separator first, and takes the shared
    // copy item along when it goes
    TPopupMenu Own(nullptr);
    Own.Items()->Add(new TMenuItem(&Own));
    TPopupMenu* OwnPtr = &Own;
    const auto AllMenus = Center->IndicatorTitleMenus;
    // Cut down to the copy item so that the result is easy to count: the caller's item, a
    // separator and copy make 3. The full set is put back right after the build.
    Center->IndicatorTitleMenus = {itmCopy};
    Center->BuildIndicatorTitleMenu(Grid, OwnPtr);
    Center->IndicatorTitleMenus = AllMenus;
    EXPECT_EQ(captions(&Own).size(), 3u);
    EXPECT_EQ(captions(&Own)[1], "-");
  }
  // Own is gone and took the copy item with it. Asking for the shared menu again must create a new
  // one instead of using the destroyed item.
  Menu = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Menu);
  EXPECT_EQ(captions(Menu)[2], Texts->Copy) << "made again";
}

TEST_F(DBGridCenterTest, IndicatorTitlesDropdownMenuIsCopiedAfterTheStandardItems) {
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  auto* Dropdown = new TPopupMenu(Form);
  auto* Images = new TImageList(Form);
  Dropdown->SetImages(Images);
  int Clicks = 0;
  auto* Refresh = new TMenuItem(Dropdown);
  Refresh->SetCaption("Refresh");
  // Tag, image index and hint get values other than the defaults, so a property left out of the
  // copy would show.
  Refresh->SetTag(7);
  Refresh->SetImageIndex(2);
  Refresh->SetHint("Reload the rows");
  Refresh->OnClick = TNotifyEvent([&Clicks](TObject*) { ++Clicks; });
  Dropdown->Items()->Add(Refresh);
  auto* Wrap = new TMenuItem(Dropdown);
  Wrap->SetCaption("Wrap");
  // The second item carries the two flags that are checked on its copy: it checks itself and is
  // disabled.
  Wrap->SetAutoCheck(true);
  Wrap->SetEnabled(false);
  Dropdown->Items()->Add(Wrap);
  Grid->IndicatorTitle()->SetDropdownMenu(Dropdown);

  TPopupMenu* Menu = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Menu);
  EXPECT_EQ(captions(Menu), (std::vector<String>{Texts->CustomizeColumnsDialog, Texts->Cut, Texts->Copy, Texts->Paste,
                                                 Texts->Delete, Texts->SelectAll, "-", "Refresh", "Wrap"}));
  // Six standard items and the separator take indexes 0 to 6, so the copy of Refresh is at 7.
  auto* Copy = dynamic_cast<TMenuItemEh*>(Menu->Items()->Items(7));
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->ActualMenuItem(), Refresh);
  EXPECT_EQ(Copy->Tag(), 7);
  EXPECT_EQ(Copy->ImageIndex(), 2);
  EXPECT_EQ(Copy->Hint(), "Reload the rows");
  // The image index means something only together with its image list, so the copy must refer to
  // the dropdown's list.
  EXPECT_EQ(Copy->SubMenuImages(), Images);
  // Clicking the copy runs the handler of the original item.
  Copy->Click();
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(Menu->Items()->Items(8)->Enabled());
  EXPECT_TRUE(Menu->Items()->Items(8)->AutoCheck());

  // without the global menu only the grid's own items, and no line
  Grid->IndicatorTitle()->SetUseGlobalMenu(false);
  Menu = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Menu);
  EXPECT_EQ(captions(Menu), (std::vector<String>{"Refresh", "Wrap"}));
  // With neither the global items nor a dropdown the centre still supplies a menu, but an empty
  // one.
  Grid->IndicatorTitle()->SetDropdownMenu(nullptr);
  Menu = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Menu);
  EXPECT_TRUE(captions(Menu).empty());
}

TEST_F(DBGridCenterTest, VisibleColumnsSubmenuShowsAndHidesColumns) {
  for (const char* Name : {"A", "B"}) Grid->Columns()->Add()->SetFieldName(Name);
  Grid->Columns()->Add();  // no field, no caption: not listed
  Data->Open();
  Grid->SetDataSource(Source);
  // Makes the first item a submenu of columns instead of a command that opens the dialog. The flag
  // is on the shared centre, so it is put back as soon as the menu is built.
  Center->IndicatorTitleVisibleColumnsMenuAsDialog = false;
  TPopupMenu* Menu = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Menu);
  Center->IndicatorTitleVisibleColumnsMenuAsDialog = true;
  TMenuItem* Sub = Menu->Items()->Items(0);
  ASSERT_EQ(Sub->Count(), 2);
  auto* AItem = dynamic_cast<TColumnEhMenuItem*>(Sub->Items(0));
  auto* BItem = dynamic_cast<TColumnEhMenuItem*>(Sub->Items(1));
  ASSERT_TRUE(AItem && BItem);
  EXPECT_EQ(BItem->Caption(), "B");
  EXPECT_TRUE(BItem->Checked());
  EXPECT_FALSE(BItem->CloseMenuOnClick());

  // The unlisted third column is hidden first. Once B is hidden too, A is the last visible column.
  Grid->Columns()->Items(2)->SetVisible(false);
  BItem->Click();
  EXPECT_FALSE(Grid->Columns()->Items(1)->Visible());
  EXPECT_FALSE(BItem->Checked());
  // The click is refused: both the column and its check mark stay as they were.
  AItem->Click();  // the last visible column stays
  EXPECT_TRUE(Grid->Columns()->Items(0)->Visible());
  EXPECT_TRUE(AItem->Checked());
  BItem->Click();
  EXPECT_TRUE(Grid->Columns()->Items(1)->Visible());
}

TEST_F(DBGridCenterTest, StandardItemsRunTheDialogAndTheClipboardOperations) {
  // Static so that the lambdas can use it without a capture. It outlives the run, hence the
  // clearing.
  static std::vector<String> Calls;
  Calls.clear();
  const auto OldDialog = ExecuteCustomizeColumnsDialogProc;
  ExecuteCustomizeColumnsDialogProc = [](TCustomDBGridEh*, TSize& Size, TClass) {
    Calls.push_back(QString("dialog %1").arg(Size.cx));
    // The size is passed by reference and the centre keeps it, so the first dialog opens with
    // width 0 and the second with the 300 set here.
    Size.cx = 300;
    return true;
  };
  // Putting in empty hooks is the way to read the fixture's own, which are returned and restored
  // at the end.
  TGridServiceHooksEh Hooks = SetGridServiceHooksEh({});
  TGridServiceHooksEh Clip;
  Clip.CopyToClipboard = [](TCustomDBGridEh*, bool) { Calls.push_back("copy"); };
  Clip.DeleteSelection = [](TCustomDBGridEh*, bool) { Calls.push_back("delete"); };
  SetGridServiceHooksEh(Clip);
  TPopupMenu* Menu = nullptr;
  Center->BuildIndicatorTitleMenu(Grid, Menu);
  Menu->Items()->Items(0)->Click();
  Menu->Items()->Items(0)->Click();
  // Items 2 and 4 are copy and delete, the two operations that have a hook here.
  Menu->Items()->Items(2)->Click();
  Menu->Items()->Items(4)->Click();
  EXPECT_EQ(Calls, (std::vector<String>{"dialog 0", "dialog 300", "copy", "delete"}));
  SetGridServiceHooksEh(Hooks);
  ExecuteCustomizeColumnsDialogProc = OldDialog;
}

namespace {

QStringList texts(TStrings* Items) {
  QStringList Result;
  for (Integer I = 0; I < Items->Count(); ++I) Result.append(Items->Strings(I));
  return Result;
}

}  // namespace

TEST_F(DBGridCenterTest, DataListShowsPickTextsSortedWhileTheOwnConditionIsOff) {
  // Together with the row from SetUp, field A holds 1, 4 and 2.
  for (int V : {4, 2}) Data->AppendRow({V, String("b"), String("m")});
  TColumnEh* Column = Grid->Columns()->Add();
  Column->SetFieldName("A");
  // Keys and pick texts are matched by position: 1 is "one", 2 is "two" and 4 is "four".
  for (const char* Key : {"1", "2", "4"}) Column->KeyList()->Add(Key);
  for (const char* Pick : {"one", "two", "four"}) Column->PickList()->Add(Pick);
  Data->Open();
  Grid->SetDataSource(Source);
  // This condition leaves out the value 1. "one" is in the list all the same, because a column's
  // own condition must not narrow the values it offers.
  Column->STFilter()->SetExpressionStr("> 1 AND < 9");
  const TSTFilterExpressionEh Before = Column->STFilter()->Expression();
  // Guards the checks below: if the text had not been parsed, a condition that was never switched
  // off would look the same.
  ASSERT_NE(Before.Operator1, foNon);
  auto* Values = new TDatasetFieldValueListEh;
  Values->SetDataSource(Source);
  Values->SetFieldName("A");
  Column->FieldValueList() = IPtr<IMemTableDataFieldValueListEh>(Values);
  // Taken out and put back with one hook added, so the fixture's search hook stays in place.
  // TearDown restores the original set.
  TGridServiceHooksEh Hooks = SetGridServiceHooksEh({});
  Hooks.STFilterToString = &recordingFilterText;
  SetGridServiceHooksEh(Hooks);
  FilterColumn = Column;
  SeenOperators.clear();
  FilterRaises = false;

  TStringList Items;
  Center->DefaultFillSTFilterListDataValues(Grid, Column, &Items);
  // Sorted by the text shown and not by key, which would have given one, two, four.
  EXPECT_EQ(texts(&Items), (QStringList{"four", "one", "two"}));
  // The builder ran once, and during that run the column had neither an operator nor a relation.
  EXPECT_EQ(SeenOperators, (std::vector<TSTFilterOperatorEh>{foNon, foNon}));
  EXPECT_EQ(Column->STFilter()->Expression().Operator1, Before.Operator1);
  EXPECT_EQ(Column->STFilter()->Expression().Relation, Before.Relation);
  EXPECT_EQ(Column->STFilter()->ExpressionStr(), "> 1 AND < 9");

  // a builder that raises: the condition is back and the error passes on
  FilterRaises = true;
  // Emptied so that the count of 0 below proves the failed call added nothing.
  Items.Clear();
  EXPECT_THROW(Center->StandardFillSTFilterListDataValues(Grid, Column, &Items), Exception);
  EXPECT_EQ(Column->STFilter()->Expression().Operator1, Before.Operator1);
  EXPECT_EQ(Column->STFilter()->Expression().Relation, Before.Relation);
  EXPECT_EQ(Items.Count(), 0);

  // the dataset's features fill the list when it has them
  TLoggingFeaturesEh::Instance = &Features;
  // The default fill asks the features first. This is the first entry in the log, as none were
  // installed during the earlier calls.
  Center->DefaultFillSTFilterListDataValues(Grid, Column, &Items);
  EXPECT_EQ(TLoggingFeaturesEh::Log, QStringList{"data values A"});
}

TEST_F(DBGridCenterTest, DataListOfALookupStartsWithTheSpecialRowAndListSourcesStayAsTheyAre) {
  TRowListDataSet* Names = keyedNames("Name", {"Smith", "Adams"});
  TColumnEh* Column = Grid->Columns()->Add();
  Column->SetFieldName("A");
  TDBLookupDataEh* Lookup = lookUpIn(Column, Names, "Name");
  Column->DropDownSpecRow()->SetCellsText("(none)");
  Column->DropDownSpecRow()->SetVisible(true);
  Data->Open();
  Grid->SetDataSource(Source);
  // The lookup settles its state here, once the grid has its data. The check that follows makes
  // sure the list really comes from an active lookup.
  Lookup->UpdateLookupState();
  ASSERT_TRUE(Lookup->LookupActive());
  TStringList Items;
  Center->StandardFillSTFilterListDataValues(Grid, Column, &Items);
  const QStringList Shown = texts(&Items);
  // The data has one row, yet both names are listed along with the special row, so the values come
  // from the lookup list and not from the records.
  ASSERT_EQ(Shown.size(), 3);
  EXPECT_EQ(Shown[0], "(none)");
  EXPECT_TRUE(Shown.contains("Smith") && Shown.contains("Adams"));

  // a filter list source: its values as they are, no special row
  auto* NamesSource = new TDataSource(Form);
  NamesSource->SetDataSet(Names);
  TColumnEh* Plain = Grid->Columns()->Add();
  Plain->SetFieldName("B");
  Plain->STFilter()->SetListSource(NamesSource);
  Plain->STFilter()->SetListField("Name");
  Items.Clear();
  Center->StandardFillSTFilterListDataValues(Grid, Plain, &Items);
  // Compared in order with the list object's own values, so sorting or an extra row would be
  // noticed.
  EXPECT_EQ(texts(&Items), texts(Plain->FieldValueList()->GetValues()));
  EXPECT_EQ(Items.Count(), 2);
}

TEST_F(DBGridCenterTest, DataListOverAMemoryTableComesFromTheTableWithLookupKeysShownAsNames) {
  TRowListDataSet* Names = keyedNames("Name", {"Smith", "Adams"});
  auto* Table = new TMemTableEh(Form);
  Table->FieldDefs()->Add("A", ftInteger);
  Table->FieldDefs()->Add("B", ftString, 20);
  Table->CreateDataSet();
  // The row with 2 and "y" appears twice and the smaller values come second, so the lists have
  // both duplicates to drop and an order to correct.
  for (auto [A, B] : {std::pair{2, "y"}, {1, "x"}, {2, "y"}}) {
    Table->Append();
    Table->FieldByName("A")->SetAsInteger(A);
    Table->FieldByName("B")->SetAsString(B);
    Table->Post();
  }
  // The source now serves the memory table in place of the row-list dataset from SetUp.
  Source->SetDataSet(Table);
  TColumnEh* Keys = Grid->Columns()->Add();
  Keys->SetFieldName("A");
  TDBLookupDataEh* Lookup = lookUpIn(Keys, Names, "Name");
  TColumnEh* Plain = Grid->Columns()->Add();
  Plain->SetFieldName("B");
  Grid->SetDataSource(Source);
  Lookup->UpdateLookupState();
  // Without this interface the values would not be taken from the table, and the test would pass
  // through another route.
  ASSERT_TRUE(Grid->HasIntMemTable());
  ASSERT_TRUE(Lookup->LookupActive());

  TStringList Items;
  Center->StandardFillSTFilterListDataValues(Grid, Keys, &Items);
  // Keys 2, 1 and 2 give two distinct keys, each shown once by its name.
  EXPECT_EQ(texts(&Items), (QStringList{"Adams", "Smith"})) << "the table's keys as names, sorted";
  Items.Clear();
  Center->StandardFillSTFilterListDataValues(Grid, Plain, &Items);
  // The table holds y, x, y in that order. The list drops the repeat and puts x first.
  EXPECT_EQ(texts(&Items), (QStringList{"x", "y"})) << "the table's own distinct values";
}
