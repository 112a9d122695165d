/*
 * Builds group levels over a small grid and checks the texts and keys they give, how a level finds
 * and loses its column, what a change of level does to the layout and sorting, and how colours and
 * fonts are inherited. The fixture leaves the dataset closed and the one level without a column,
 * so a test decides when the link opens and when the level becomes active. Group nodes come from a
 * tree owned by the fixture rather than from grouped data, which lets the text tests run on any
 * key and record count. Several expectations sit inside event handlers and count just as much as
 * those after the calls.
 */
#include "gridlib/dbgrid/datagroups.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <functional>

namespace {

// A grid that can be told it is being designed.
class TDesignableDBGridEh : public TDBGridEh {
  RTL_CLASS(TDesignableDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  using TDBGridEh::SetDesigning;
};

// A grid over Author (text) and Year, grouped by nothing yet.
class DataGroupsTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Rec = CreateGridEh<TDesignableDBGridEh>(Form);
    Rec->SetParent(Form);
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("Author", ftString, 20);
    Data->FieldDefs()->Add("Year", ftInteger);
    Data->AppendRow({String("Smith"), 2001});
    Data->AppendRow({String("Jones"), 2002});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Rec->SetDataSource(Source);
    Author = Rec->Columns()->Add();
    Author->SetFieldName("Author");
    Author->Title()->SetCaption("Author");
    Year = Rec->Columns()->Add();
    Year->SetFieldName("Year");
    Groups = Rec->DataGrouping();
    Level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add());
  }
  // Nodes was created over Groups, so it is freed while the grid and its grouping still exist. The
  // base TearDown must come after it.
  void TearDown() override {
    if (Nodes) Nodes->Free();
    DBGridFixture::TearDown();
  }
  // A group node of Level with Records records, in a tree of the test's own
  // (the grouping's tree drops its groups when the levels change).
  TGroupDataTreeNodeEh& groupNode(const Variant& Key, const String& Display, int Records) {
    // The tree is made on first use and shared by later calls, so nodes returned earlier stay
    // valid until TearDown.
    if (!Nodes) Nodes = new TGridGroupDataTreeEh(Groups, TGroupDataTreeNodeEh::StaticClass());
    TGridGroupDataTreeEh* Tree = Nodes;
    auto* Node = static_cast<TGroupDataTreeNodeEh*>(Tree->AddChild(String(), nullptr, nullptr));
    Node->SetNodeType(dntDataGroupEh);
    Node->SetDataGroupLevel(Level);
    Node->SetKeyValue(Key);
    Node->SetDisplayValue(Display);
    // The children carry no data. Their number is what the row text counts: three of them give the
    // "(3)" in "Smith (3)".
    for (int I = 0; I < Records; ++I) Tree->AddChild(String(), Node, nullptr);
    return *Node;
  }

  TDesignableDBGridEh* Rec = nullptr;
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TColumnEh* Author = nullptr;
  TColumnEh* Year = nullptr;
  TDBGridEhDataGroupsEh* Groups = nullptr;
  TDBGridEhDataGroupLevelEh* Level = nullptr;
  // Null until groupNode() is first called, which TearDown allows for.
  TGridGroupDataTreeEh* Nodes = nullptr;
};

}  // namespace

TEST_F(DataGroupsTest, GroupRowTexts) {
  QStringList Events;
  Rec->OnDataGroupGetRowText = [&](TCustomDBGridEh* Sender, TGroupDataTreeNodeEh*, String& Text) {
    EXPECT_EQ(Sender, Rec);
    Events << "grid " + Text;
  };
  Level->OnGetGroupRowText = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh*, String& Text) {
    Events << "level " + Text;
    Text += u'!';
  };
  TGroupDataTreeNodeEh& Node = groupNode(String("Smith"), "Smith", 3);

  // Without a column the text is just the display value and the count. The grid's handler runs,
  // but the level's does not: there is no "!" and no "level" entry.
  EXPECT_EQ(Level->GetGroupRowText(&Node), "Smith (3)");
  EXPECT_EQ(Events, QStringList({"grid Smith (3)"}));
  Events.clear();
  Level->SetColumn(Author);
  // With a column, its title caption goes in front. The grid's handler sees the text first, then
  // the level's, which logs before it appends "!", so the mark is in the result but not in Events.
  EXPECT_EQ(Level->GetGroupRowText(&Node), "Author: Smith (3)!");
  EXPECT_EQ(Events, QStringList({"grid Author: Smith (3)", "level Author: Smith (3)"}));
}

TEST_F(DataGroupsTest, KeysAndTheirTextsPassThroughTheColumnThenTheLevel) {
  Data->Open();
  Level->SetColumn(Author);
  // Opening the dataset puts it on its first row, whose Author is Smith.
  EXPECT_EQ(VarToStr(Level->GetKeyValue()), "Smith");
  Author->OnGroupGetKeyValue = [&](TCustomDBGridEh* Sender, TColumnEh* Column, Variant& Key) {
    EXPECT_EQ(Sender, Rec);
    EXPECT_EQ(Column, Author);
    Key = VarToStr(Key) + "/column";
  };
  Level->OnGetKeyValue = [&](TCustomDBGridEh*, TDBGridEhDataGroupLevelEh* L, Variant& Key) {
    EXPECT_EQ(L, Level);
    Key = VarToStr(Key) + "/level";
  };
  // The column's handler changes the key first and the level's receives the outcome: "Smith", then
  // "Smith/column", then "Smith/column/level".
  EXPECT_EQ(VarToStr(Level->GetKeyValue()), "Smith/column/level");

  TGroupDataTreeNodeEh& Node = groupNode(String("key"), "key", 1);
  Author->OnGroupGetKeyValueAsText = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh*, const Variant& Key, String& Text) {
    Text += "/" + VarToStr(Key);
  };
  Level->OnGetKeyValueAsText = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh*, const Variant&, String& Text) {
    Text += "/level";
  };
  // With a column the starting text is the Author value "Smith", not the node's key. The column's
  // handler then appends "/key" from the key it is given, and the level's handler adds "/level".
  EXPECT_EQ(Level->GetKeyValueAsText(&Node), "Smith/key/level");
  Level->SetColumn(nullptr);
  // Without a column the text starts from the node's key and the column's handler drops out, while
  // the level's own handler still runs.
  EXPECT_EQ(Level->GetKeyValueAsText(&Node), "key/level");
  // The key stays Null although OnGetKeyValue is still set. Had that handler run, it would have
  // turned the key into a string.
  EXPECT_TRUE(VarIsNull(Level->GetKeyValue()));
}

TEST_F(DataGroupsTest, ColumnsByNameDeletedAndLoaded) {
  Level->SetColumnName(Year->Name());
  EXPECT_EQ(Level->Column(), Year);
  EXPECT_EQ(Level->ColumnName(), Year->Name());
  Level->SetSortOrder(soDescEh);
  Level->SetColor(clRed);
  // Destroying the column clears the level's reference to it and makes the level inactive, but the
  // level's sort order and colour survive.
  Year->Free();
  EXPECT_EQ(Level->Column(), nullptr);
  EXPECT_EQ(Level->ColumnName(), "");
  EXPECT_EQ(Level->SortOrder(), soDescEh);
  EXPECT_EQ(Level->Color(), clRed);
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 0);

  auto* Second = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add());
  // While the grid is loading, a column name is only remembered, so Column() is still null below.
  // EndLoading() looks the names up. One that matches no column leaves its level inactive, hence
  // one active level out of two.
  BeginLoading(Rec);
  Level->SetColumnName(Author->Name());
  Second->SetColumnName("Column_9_Gone");
  EXPECT_EQ(Level->Column(), nullptr);
  EndLoading(Rec);
  EXPECT_EQ(Level->Column(), Author);
  EXPECT_EQ(Second->Column(), nullptr);
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 1);

  // This copy belongs to no collection and so has no grid; its look is what gets checked. Second
  // belongs to the same grid as Level, and there the column is taken over too.
  TDBGridEhDataGroupLevelEh Copy(nullptr);
  Copy.Assign(Level);
  EXPECT_EQ(Copy.SortOrder(), soDescEh);
  EXPECT_EQ(Copy.Color(), clRed);
  Second->Assign(Level);
  EXPECT_EQ(Second->Column(), Author);
}

// The grouping panel follows the active levels: a box for each, named by
// its column; the grid's sorting follows them once the link is open.
TEST_F(DataGroupsTest, ActiveAndTheActiveLevelsReLayTheGridOut) {
  Form->Show();
  Groups->SetGroupPanelVisible(true);
  Integer StructChanges = 0;
  Rec->OnActiveGroupingStructChanged = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Rec);
    ++StructChanges;
  };
  Groups->SetActive(true);
  EXPECT_EQ(StructChanges, 1);
  EXPECT_GT(Rec->OutBoundaryData()->TopIndent(), 0) << "the panel with its hint";

  // a closed link: the levels change without re-sorting
  Groups->SetHotTrackGroupLevelIdx(0);
  // Grouping is already active, so giving the level a column activates it at once. That fires the
  // structure event a second time and resets the hot-tracked index from 0 to -1.
  Level->SetColumn(Author);
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 1);
  EXPECT_EQ(Groups->GetActiveGroupLevels(0), Level);
  EXPECT_EQ(Groups->HotTrackGroupLevelIdx(), -1);
  EXPECT_EQ(StructChanges, 2);
  const TRect AuthorBox = Level->GroupPanelRect;
  ASSERT_FALSE(AuthorBox.IsEmpty());
  // The panel grows with its box: the top indent ends 5 units below the bottom of the Author box.
  EXPECT_EQ(Rec->OutBoundaryData()->TopIndent(), Groups->Top() + AuthorBox.Bottom + 5);

  // an open link: the grid's sorting follows the levels and their order
  Data->Open();
  Rec->SetOptionsEh(Rec->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
  Integer Sortings = 0;
  Rec->OnSortMarkingChanged = [&](TObject*) { ++Sortings; };
  Level->SetSortOrder(soDescEh);
  Level->SetColumn(Year);
  // With the link open, the new order and the new column each cause one sorting.
  EXPECT_EQ(Sortings, 2);
  EXPECT_NE(Level->GroupPanelRect.Width(), AuthorBox.Width()) << "the box names Year now";

  // a level's look repaints the grid only with a column
  const auto repaintsAfter = [this](const std::function<void()>& Change) {
    // Repainting first clears what was invalid before, so an update rectangle found afterwards can
    // only come from Change.
    Rec->Repaint();
    Change();
    gdi::RECT Invalid{};
    return gdi::GetUpdateRect(Rec->Handle(), &Invalid, /*Erase=*/0) != 0;
  };
  EXPECT_TRUE(repaintsAfter([this] { Level->SetRowHeight(30); }));
  // This call may itself invalidate the grid. The repaint at the start of the next check clears
  // that away.
  Level->SetColumn(nullptr);
  EXPECT_FALSE(repaintsAfter([this] { Level->SetRowLines(2); }));
}

TEST_F(DataGroupsTest, GroupingWorksOnlyOverAMemoryTableWithAnOpenLink) {
  Level->SetColumn(Author);
  Groups->SetActive(true);
  EXPECT_FALSE(Groups->IsGroupingWorks());
  Data->Open();
  // the row-list dataset has no memory-table interface
  EXPECT_FALSE(Groups->IsGroupingWorks());
  EXPECT_FALSE(Groups->IsGroupingWorksWithLevel());

  // only a designer is told why
  Groups->SetActive(false);
  Rec->SetDesigning(true, false);
  test::ModalScript Script;
  // The message is modal, so its answer must be queued before SetActive(true) shows it.
  Script.Answer(mrOk);
  Groups->SetActive(true);
  ASSERT_EQ(Script.Log().size(), 1);
  EXPECT_TRUE(Script.Log()[0].contains("DataSet doesn't support IMemTableEh interface. Grouping won't work."));
}

TEST_F(DataGroupsTest, ColoursAndFontsFollowTheirParents) {
  TDBGridEhGroupingPanelEh* Panel = Groups->GroupPanel();
  // Color() gives the stored value, while GetColor() resolves clDefault to the style's panel
  // colour.
  EXPECT_EQ(Panel->Color(), clDefault);
  EXPECT_EQ(Panel->GetColor(), Rec->Style()->GetGroupPanelColor(Rec));
  Panel->SetColor(clYellow);
  EXPECT_EQ(Panel->GetColor(), clYellow);

  Rec->SetColor(clAqua);
  EXPECT_EQ(Groups->Color(), clAqua);
  EXPECT_EQ(Level->Color(), clAqua);
  // Setting a colour on the groups cuts them off from the grid, but the level still follows the
  // groups.
  Groups->SetColor(clLime);
  EXPECT_FALSE(Groups->ParentColor());
  EXPECT_EQ(Level->Color(), clLime);

  Rec->Font()->SetSize(14);
  EXPECT_EQ(Level->Font()->Size(), 14);
  TFont Own;
  Own.SetSize(20);
  Level->SetFont(&Own);
  EXPECT_FALSE(Level->ParentFont());
  // The level has its own font by now and keeps size 20, while the groups still follow the grid
  // down to 9.
  Rec->Font()->SetSize(9);
  EXPECT_EQ(Level->Font()->Size(), 20);
  EXPECT_EQ(Groups->Font()->Size(), 9);
  EXPECT_EQ(Groups->GetDefaultFooterColor(), Rec->FooterParams()->GetColor());
  EXPECT_EQ(Groups->GetDefaultFooterFont(), Rec->FooterFont());
}
