// TDataSource and TDataLink wiring, detaching on free, and the master link
// a detail dataset follows.
#include "tests/platform/db/datasetfixture.h"

#include "platform/rtl/typinfo.h"

#include <functional>
#include <vector>

namespace {

using dbtest::Seq;
using dbtest::TDataSetFixture;

// A dataset following a master source, as a detail dataset class does.
class TDetailDataSet : public TRowListDataSet {
public:
  using TRowListDataSet::TRowListDataSet;
  TDataSource* Master = nullptr;
  TDataSource* GetDataSource() override { return Master; }
};

// Builds the chain DetailSource, Detail, F.Source, F.DataSet and asks about it from both ends. A
// dataset is linked to a source when following sources and masters from that source reaches the
// dataset. F.DataSet is therefore linked to DetailSource through Detail, while Detail is not
// linked to F.Source, which lies on its master's side.
TEST(DataSourceTest, CircularLinksAreRefused) {
  TDataSetFixture F;
  TDetailDataSet Detail(nullptr);
  Detail.Master = &F.Source;
  TDataSource DetailSource(nullptr);
  DetailSource.SetName("DetailSource");
  DetailSource.SetDataSet(&Detail);
  EXPECT_TRUE(Detail.IsLinkedTo(&DetailSource));
  EXPECT_TRUE(F.DataSet.IsLinkedTo(&F.Source));
  EXPECT_TRUE(F.DataSet.IsLinkedTo(&DetailSource));
  EXPECT_FALSE(Detail.IsLinkedTo(&F.Source));
  EXPECT_TRUE(F.Source.IsLinkedTo(&Detail));
  // The error text is prefixed with the component's name, so the source needs one before the
  // refused call.
  F.Source.SetName("MasterSource");
  EXPECT_RAISES(F.Source.SetDataSet(&Detail), EDatabaseError, "MasterSource: Circular datalinks are not allowed");
  EXPECT_EQ(F.Source.DataSet(), &F.DataSet);
}

TEST(DataSourceTest, FreeingEitherSideDetaches) {
  TDataSource Source(nullptr);
  TRecordingDataLink Link;
  Link.SetDataSource(&Source);
  auto* DataSet = new TRowListDataSet(nullptr);
  DataSet->FieldDefs()->Add("ID", ftInteger);
  DataSet->AppendRow({1});
  Source.SetDataSet(DataSet);
  DataSet->Open();
  EXPECT_TRUE(Link.Active());
  DataSet->Free();
  // The source has to drop its pointer here, since it outlives the dataset and would otherwise
  // answer from freed memory.
  EXPECT_EQ(Source.DataSet(), nullptr);
  EXPECT_FALSE(Link.Active());
  EXPECT_EQ(Source.State(), dsInactive);

  auto* Other = new TDataSource(nullptr);
  Link.SetDataSource(Other);
  Other->Free();
  EXPECT_EQ(Link.DataSource(), nullptr);
}

// A link told of the lost dataset before another asks that other one, which
// has not heard yet, as a grid repainting its neighbour would.
class TAskingLink : public TDataLink {
public:
  // Left empty, the notification does nothing; a test fills it to run code in the middle of the
  // source's round of calls.
  std::function<void()> OnActiveChanged;

protected:
  void ActiveChanged() override {
    if (OnActiveChanged) OnActiveChanged();
  }
};

// First's handler questions Second while the source is letting go of its dataset. Second has to
// take a new buffer count at that moment and still report no rows, active record 0 and neither Eof
// nor BOF.
TEST(DataSourceTest, ALinkNotYetToldOfALostDataSetAnswersAsInactive) {
  TDataSetFixture F(/*RowCount=*/3, /*LinkRows=*/2);
  F.DataSet.Open();
  TAskingLink First, Second;
  First.SetDataSource(&F.Source);
  Second.SetDataSource(&F.Source);
  std::vector<int> Seen;
  // Set after both links are attached, so that attaching to the open dataset does not run it. Seen
  // starts empty, so the comparison with four zeros also fails when the handler did not run.
  First.OnActiveChanged = [&] {
    Second.SetBufferCount(3);
    Seen = {Second.RecordCount(), Second.ActiveRecord(), Second.Eof(), Second.BOF()};
  };
  F.Source.SetDataSet(nullptr);
  EXPECT_EQ(Seen, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(Second.Active());
}

TEST(DataSourceTest, LinksLeavingShrinkTheWindow) {
  TDataSetFixture F(/*RowCount=*/10, /*LinkRows=*/2);
  F.DataSet.Open();
  {
    // The window is as large as the largest link needs: six rows while Grid lives, two once it is
    // destroyed at the end of the block.
    TRecordingDataLink Grid;
    Grid.SetBufferCount(6);
    Grid.SetDataSource(&F.Source);
    EXPECT_EQ(Grid.RecordCount(), 6);
    F.DataSet.MoveBy(5);
  }
  // The smaller window is cut around the current record: it keeps IDs 5 and 6, so the record that
  // was in slot 5 is now in slot 1.
  EXPECT_EQ(F.Link.RecordCount(), 2);
  EXPECT_EQ(F.CurrentId(), 6);
  EXPECT_EQ(F.Link.ActiveRecord(), 1);
}

TEST(DataSourceTest, LinkMembers) {
  TDataSetFixture F;
  EXPECT_EQ(F.Link.ActiveRecord(), 0);
  EXPECT_EQ(F.Link.RecordCount(), 0);
  EXPECT_FALSE(F.Link.Eof());
  EXPECT_FALSE(F.Link.DataSourceFixed());
  EXPECT_EQ(F.Link.DataSet(), &F.DataSet);
  F.DataSet.Open();
  EXPECT_TRUE(F.Link.BOF());
  // MoveBy returns the distance really moved: from ID 1 only five rows follow, so asking for ten
  // gives 5 and sets Eof.
  EXPECT_EQ(F.Link.MoveBy(10), 5);
  EXPECT_TRUE(F.Link.Eof());

  // Edit: through the source, unless the link is read-only or AutoEdit off.
  F.Link.SetReadOnly(true);
  EXPECT_FALSE(F.Link.Edit());
  EXPECT_EQ(F.DataSet.State(), dsBrowse);
  F.Link.SetReadOnly(false);
  F.Source.SetAutoEdit(false);
  EXPECT_FALSE(F.Link.Edit());
  F.Source.SetAutoEdit(true);
  EXPECT_TRUE(F.Link.Edit());
  EXPECT_EQ(F.Source.State(), dsEdit);
  // A read-only link does not count as editing.
  F.Link.SetReadOnly(true);
  EXPECT_FALSE(F.Link.Editing());
}

TEST(DataSourceTest, PublishedProperties) {
  TDataSetFixture F;
  EXPECT_EQ(GetObjectProp(&F.Source, "DataSet"), &F.DataSet);
  SetEnumProp(&F.Source, "Enabled", "False");
  EXPECT_FALSE(F.Source.Enabled());
  EXPECT_TRUE(IsPublishedProp(TDataSource::StaticClass(), "AutoEdit"));
  EXPECT_TRUE(IsPublishedProp(TDataSource::StaticClass(), "OnDataChange"));
  EXPECT_TRUE(IsPublishedProp(TDataSource::StaticClass(), "OnStateChange"));
  EXPECT_TRUE(IsPublishedProp(TDataSource::StaticClass(), "OnUpdateData"));
}

struct TMasterDetailFixture : TDataSetFixture {
  TRowListDataSet Detail{nullptr};
  TMasterDataLink MasterLink{&Detail};
  std::vector<String> Calls;

  TMasterDetailFixture() {
    Detail.FieldDefs()->Add("MasterID", ftInteger);
    Detail.AppendRow({1});
    Detail.Open();
    MasterLink.OnMasterChange = [this](TObject*) { Calls.push_back("change"); };
    MasterLink.OnMasterDisable = [this](TObject*) { Calls.push_back("disable"); };
    MasterLink.SetFieldNames("ID");
    MasterLink.SetDataSource(&Source);
    // Drops what the wiring itself may have reported, so each case starts from an empty list.
    Calls.clear();
  }
};

// Each case gets a fresh fixture and compares the notifications in order. Where opening or editing
// is only preparation, Calls is cleared just before the step under test, so the expected list
// holds that step alone.
TEST(DataSourceTest, MasterLink) {
  struct Case {
    const char* Name;
    std::function<void(TMasterDetailFixture&)> Action;
    std::vector<String> Calls;
  };
  const Case Cases[] = {
      {"opening the master resolves the fields", [](TMasterDetailFixture& F) { F.DataSet.Open(); },
       Seq("change")},
      {"a scroll of the master",
       [](TMasterDetailFixture& F) {
         F.DataSet.Open();
         F.Calls.clear();
         F.DataSet.Next();
       },
       Seq("change")},
      {"a change of a master field",
       [](TMasterDetailFixture& F) {
         F.DataSet.Open();
         F.DataSet.Edit();
         F.Calls.clear();
         F.DataSet.FieldByName("ID")->SetAsInteger(9);
       },
       Seq("change")},
      {"a change of another field",
       [](TMasterDetailFixture& F) {
         F.DataSet.Open();
         F.DataSet.Edit();
         F.Calls.clear();
         // Only ID is in the link's field list, so writing Name tells the detail nothing.
         F.DataSet.FieldByName("Name")->SetAsString("x");
       },
       {}},
      {"closing the master",
       [](TMasterDetailFixture& F) {
         F.DataSet.Open();
         F.Calls.clear();
         F.DataSet.Close();
       },
       Seq("disable")},
      {"a closed detail hears nothing",
       [](TMasterDetailFixture& F) {
         F.Detail.Close();
         F.DataSet.Open();
         F.DataSet.Next();
       },
       {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMasterDetailFixture F;
    C.Action(F);
    EXPECT_EQ(F.Calls, C.Calls);
  }
}

TEST(DataSourceTest, MasterLinkFieldsAndDetailPosting) {
  TMasterDetailFixture F;
  F.DataSet.Open();
  ASSERT_EQ(F.MasterLink.Fields().size(), 1u);
  EXPECT_EQ(F.MasterLink.Fields()[0], F.DataSet.FieldByName("ID"));
  EXPECT_EQ(F.MasterLink.GetDetailDataSet(), &F.Detail);
  EXPECT_RAISES(F.MasterLink.SetFieldNames("ID;Nope"), EDatabaseError, "Field 'Nope' not found");
  // A missing name empties the list: ID, which does exist, is not kept. The names have to be set
  // again before the link can follow the master.
  EXPECT_TRUE(F.MasterLink.Fields().empty());

  // The detail posts before its master moves.
  F.MasterLink.SetFieldNames("ID");
  F.Detail.Edit();
  F.Detail.FieldByName("MasterID")->SetAsInteger(2);
  // Moving the master makes the detail leave dsEdit with its value kept: row 0 holds 2 instead of
  // 1.
  F.DataSet.Next();
  EXPECT_EQ(F.Detail.State(), dsBrowse);
  EXPECT_EQ(F.Detail.Row(0)[0].AsInteger(), 2);
}

}  // namespace
