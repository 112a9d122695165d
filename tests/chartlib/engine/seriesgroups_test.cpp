/*
 * Builds a chart with three series before each test and checks how groups of those series are
 * named, found, switched on and off, streamed and reordered. A group refers to the chart's own
 * series, so its stream holds positions in the chart's series list. Reading such a stream leaves
 * the members as they were until ResolveSeries is called with that list.
 */
#include "chartlib/engine/seriesgroups.h"

#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"

#include "tests/chartlib/canvas/streamhost.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

class SeriesGroupsTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
    for (auto*& S : Series) S = Chart->AddSeries(new TChartSeries(Form));
  }
  TTestAxisPanel* Chart = nullptr;
  TChartSeries* Series[3] = {};
};

TEST_F(SeriesGroupsTest, GroupsAreNamedInTurnAndFoundByName) {
  TSeriesGroups* Groups = Chart->SeriesGroups();
  auto* G1 = static_cast<TSeriesGroup*>(Groups->Add());
  auto* G2 = static_cast<TSeriesGroup*>(Groups->Add());
  EXPECT_EQ(G1->Name(), "Group1");
  EXPECT_EQ(G2->Name(), "Group2");
  // Names match without regard to case unless the second argument is true, so "group1" finds
  // "Group1" in the first call and nothing in the second.
  EXPECT_EQ(Groups->FindByName("group1"), G1);
  EXPECT_EQ(Groups->FindByName("group1", true), nullptr);
  G2->Add(Series[1]);
  // The result is the index of the group that holds the series, not a position inside it: G2 is
  // the second group, hence 1.
  EXPECT_EQ(Groups->Contains(Series[1]), 1);
  EXPECT_EQ(Groups->Contains(Series[0]), -1);
}

TEST_F(SeriesGroupsTest, ActiveSummarisesAndSwitchesTheSeries) {
  TSeriesGroup* G = Chart->SeriesList()->AddGroup("G");
  EXPECT_EQ(G->Active(), gaYes) << "empty";
  for (TChartSeries* S : Series) G->Add(S);
  Series[0]->SetActive(false);
  Series[1]->SetActive(false);
  EXPECT_EQ(G->Active(), gaSome);
  G->SetActive(gaSome);
  EXPECT_FALSE(Series[0]->Active()) << "gaSome changes nothing";
  G->Hide();
  EXPECT_EQ(G->Active(), gaNo);
  G->Show();
  EXPECT_TRUE(Series[0]->Active() && Series[1]->Active() && Series[2]->Active());
}

TEST_F(SeriesGroupsTest, StoredPositionsResolveAfterLoading) {
  TSeriesGroup* G = Chart->SeriesList()->AddGroup("G");
  EXPECT_TRUE(StreamedProperties(G).filter("Series").isEmpty()) << "no series, nothing written";
  // Added out of chart order, so that the positions 2 and 0 prove the group's own order survives
  // the stream.
  G->Add(Series[2]);
  G->Add(Series[0]);
  const QStringList Written = StreamedProperties(G);
  EXPECT_TRUE(Written.contains("Series = (")) << Written.join("|").toStdString();

  TSeriesGroup* Read = Chart->SeriesList()->AddGroup("R");
  Read->Add(Series[1]);
  StreamCopy(G, Read);
  EXPECT_EQ(Read->Series()->Items(0), Series[1]) << "reading only collects the positions";
  Read->ResolveSeries(Chart->SeriesList());
  ASSERT_EQ(Read->Series()->Count(), 2);
  EXPECT_EQ(Read->Series()->Items(0), Series[2]);
  EXPECT_EQ(Read->Series()->Items(1), Series[0]);

  // a bad position raises, and the stored positions are gone all the same
  TSeriesGroup* Bad = Chart->SeriesList()->AddGroup("B");
  TStreamHost Host;
  Host.FValue = Bad;
  // The chart holds three series, so position 7 parses as a number but lies outside the list.
  readStored("object TStreamHost\r\n  Value.Series = (\r\n    '7')\r\nend\r\n", &Host);
  EXPECT_THROW(Bad->ResolveSeries(Chart->SeriesList()), EListError);
  // This second call must not raise: the failed one has already dropped the stored 7, so nothing
  // is left to resolve.
  Bad->ResolveSeries(Chart->SeriesList());
  readStored("object TStreamHost\r\n  Value.Series = (\r\n    'x')\r\nend\r\n", &Host);
  EXPECT_THROW(Bad->ResolveSeries(Chart->SeriesList()), EConvertError);
}

TEST_F(SeriesGroupsTest, ExchangingSeriesKeepsAGroupsOrder) {
  TSeriesGroup* G = Chart->SeriesList()->AddGroup("G");
  G->Add(Series[0]);
  G->Add(Series[2]);
  // The group's two entries trade places along with the chart's, so Series[2] comes first in both.
  Chart->ExchangeSeries(0, 2);
  EXPECT_EQ(G->Series()->Items(0), Series[2]);
  EXPECT_EQ(G->Series()->Items(1), Series[0]);
}

}  // namespace
