/*
 * Exercises chart series on their own and inside a panel: their points, colours, labels, legend,
 * data sources, selection settings and ownership. A test changes a series through its setters and
 * then reads back its lists, or the Repaints and Events that TTestAxisPanel gathers. Events are
 * gathered from the call to Listen on, and Repaints is set to zero just before the part being
 * measured, so the order of these calls matters. Series made by the fixture are owned by the form,
 * while tests that need no chart may keep a series on the stack.
 */
#include "chartlib/engine/series.h"

#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/exceptions.h"

#include "tests/chartlib/canvas/streamhost.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/seriesvalues.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <cmath>
#include <random>

namespace {

TEST(SeriesMarkPositionTest, OffsetMovesTheMarkNotTheArrowsStart) {
  TSeriesMarkPosition M;
  M.ArrowFrom = {0, 0};
  M.ArrowTo = {20, 20};
  M.LeftTop = {5, 7};
  M.Width = 10;
  M.Height = 4;
  M.MidPoint = {3, 3};
  // The bounds come from the corner and the size: 5 + 10 = 15 and 7 + 4 = 11.
  EXPECT_EQ(M.Bounds(), TRect(5, 7, 15, 11));
  TSeriesMarkPosition Copy;
  // The copy is taken before the move, so it still has the old position for the second half of the
  // test.
  Copy.Assign(M);

  M.Offset({10, 5});
  EXPECT_EQ(M.ArrowFrom, (TPoint{0, 0}));
  EXPECT_EQ(M.ArrowTo, (TPoint{30, 25}));
  EXPECT_EQ(M.LeftTop, (TPoint{15, 12}));
  EXPECT_EQ(M.MidPoint, (TPoint{3, 3})) << "no bend in use";
  // The bend point moves only while HasMid is set: (3, 3) becomes (13, 8) here, but stayed put
  // above.
  Copy.HasMid = true;
  Copy.Offset({10, 5});
  EXPECT_EQ(Copy.MidPoint, (TPoint{13, 8}));
  EXPECT_EQ(Copy.Bounds(), TRect(15, 12, 25, 16));
}

TEST(SeriesMarkPositionTest, RectanglesIntersectOnlyWithArea) {
  struct Case {
    const char* Name;
    TRect R2;
    bool Result;
    TRect Dest;
  } Cases[] = {
      {"overlap", TRect(5, 5, 20, 20), true, TRect(5, 5, 10, 10)},
      {"touching at the right edge", TRect(10, 0, 20, 10), false, TRect()},
      {"touching at a corner", TRect(10, 10, 20, 20), false, TRect()},
      {"inside", TRect(2, 2, 3, 3), true, TRect(2, 2, 3, 3)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Dest starts with a value that no case expects, so a call that returns true without writing
    // it is noticed. What it holds after a false result is not checked.
    TRect Dest(1, 1, 1, 1);
    EXPECT_EQ(TeeIntersectRect(Dest, TRect(0, 0, 10, 10), C.R2), C.Result);
    if (C.Result) {
      EXPECT_EQ(Dest, C.Dest);
    }
  }
}

// Makes panels and series owned by the form, so a test need not free them but may do so early. A
// series made without a chart has no panel to repaint or to broadcast through.
class SeriesTest : public PanelTest {
protected:
  TTestAxisPanel* panel() { return new TTestAxisPanel(Form); }
  TChartSeries* series(TCustomAxisPanel* Chart = nullptr) {
    auto* S = new TChartSeries(Form);
    if (Chart) Chart->AddSeries(S);
    return S;
  }
};

// ---------------------------------------------------------------------------
// the element and series layers

TEST_F(SeriesTest, LegendIsMadeOnlyWhenWritten) {
  TChartSeries* S = series();
  // Both getters answer with defaults while there is no legend object, so merely asking does not
  // create one.
  EXPECT_TRUE(S->ShowInLegend());
  EXPECT_EQ(S->LegendTitle(), "");
  EXPECT_FALSE(S->HasLegend()) << "reading makes no legend";
  S->SetLegendTitle("Years");
  ASSERT_TRUE(S->HasLegend());
  EXPECT_TRUE(S->Legend()->Visible());
  EXPECT_EQ(S->LegendTitle(), "Years");

  TChartSeries* Copy = series();
  Copy->Assign(S);
  EXPECT_EQ(Copy->LegendTitle(), "Years");
  // The source is a fresh series without a legend, so assigning it must take away the legend
  // copied just before and not keep the old title.
  Copy->Assign(series());
  EXPECT_FALSE(Copy->HasLegend()) << "a source without a legend frees it";
}

TEST_F(SeriesTest, SettersRepaintOnlyOnChangeAndTitlesAlwaysBroadcast) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* S = series(Chart);
  Chart->Listen();
  Chart->Repaints = 0;

  // SetDoubleProperty gets the field by reference, compares, stores and repaints on a difference.
  // NaN is unequal even to itself, so setting it twice repaints twice, while the second 1 finds an
  // equal value.
  double Field = std::nan("");
  S->SetDoubleProperty(Field, std::nan(""));
  S->SetDoubleProperty(Field, std::nan(""));
  EXPECT_EQ(Chart->Repaints, 2) << "a NaN always differs";
  S->SetDoubleProperty(Field, 1);
  S->SetDoubleProperty(Field, 1);
  EXPECT_EQ(Chart->Repaints, 3);

  S->SetTitle("A");
  EXPECT_EQ(Chart->Repaints, 4);
  S->SetTitle("A");
  EXPECT_EQ(Chart->Repaints, 4) << "the same title repaints nothing";
  // The unchanged title was still broadcast, so a listener must expect seChangeTitle without a
  // real change.
  EXPECT_EQ(Chart->Events, (std::vector<TChartSeriesEvent>{seChangeTitle, seChangeTitle}));

  S->Pen()->SetColor(clBlue);
  EXPECT_EQ(Chart->Repaints, 5) << "the pen's change repaints";
  TTeePen Other{TNotifyEvent{}};
  Other.SetWidth(4);
  TTeePen* Own = S->Pen();
  // SetPen copies the settings into the series' own pen and does not keep the pointer. Other is a
  // local here, and code that holds on to S->Pen() goes on working.
  S->SetPen(&Other);
  EXPECT_EQ(S->Pen(), Own);
  EXPECT_EQ(S->Pen()->Width(), 4);
}

TEST_F(SeriesTest, AssignFromAnotherKindRaises) {
  TChartSeries* S = series();
  S->SetTitle("kept");
  TPersistent NotAnElement;
  EXPECT_THROW(S->Assign(&NotAnElement), EConvertError);
  // The failed assignment must raise before it changes anything in the target.
  EXPECT_EQ(S->Title(), "kept");
}

TEST_F(SeriesTest, IdentifierAndStyleAreStoredAndStyleKeepsSixFlags) {
  TChartSeries* S = series();
  EXPECT_TRUE(StreamedProperties(S).filter("Identifier").isEmpty());
  S->SetIdentifier("id7");
  S->SetStyle({tssDenyDelete, tssHideDataSource});
  TChartSeries* Read = series();
  TMemoryStream Binary;
  {
    TWriter W(&Binary);
    W.WriteRootComponent(S);
  }
  // Writing leaves the position at the end of the stream, so the reader would find nothing without
  // this.
  Binary.SetPosition(0);
  TReader R(&Binary);
  R.ReadRootComponent(Read);
  EXPECT_EQ(Read->Identifier(), "id7");
  EXPECT_EQ(Read->Style(), (TChartSeriesStyle{tssDenyDelete, tssHideDataSource}));

  readStored("object S: TChartSeries\r\n  Style = 1023\r\nend\r\n", Read);
  // 1023 has ten bits set, but only the lowest six are kept: 1023 and 63 give 63.
  EXPECT_EQ(Read->Style().Bits(), 63u);
}

// ---------------------------------------------------------------------------
// points

TEST_F(SeriesTest, AddsKeepPositionOrderWithLabelsAndColoursAlongside) {
  struct Case {
    const char* Name;
    TChartListOrder Order;
    std::vector<double> X;
    std::vector<String> Labels;
  } Cases[] = {
      {"ascending, the second 1 after the first", loAscending, {1, 1, 2, 3}, {"b", "d", "c", "a"}},
      {"unordered keeps the add order", loNone, {3, 1, 2, 1}, {"a", "b", "c", "d"}},
  };
  const TColor Colors[] = {clRed, clGreen, clBlue, clYellow};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartSeries S;
    S.XValues()->SetOrder(C.Order);
    const double Adds[] = {3, 1, 2, 1};
    const char* Names[] = {"a", "b", "c", "d"};
    // The add number goes into Y, the label and the colour alike, so each point can be traced
    // after sorting. The label "c" stands for add 2, and so the same index must hold Y 2 and
    // clBlue.
    for (int I = 0; I < 4; ++I) S.AddXY(Adds[I], I, Names[I], Colors[I]);
    EXPECT_EQ(ValuesOf(*S.XValues()), C.X);
    for (int I = 0; I < 4; ++I) {
      const int Added = C.Labels[size_t(I)].at(0).unicode() - 'a';
      EXPECT_EQ(S.GetXLabel(I), C.Labels[size_t(I)]);
      EXPECT_EQ(S.YValue(I), Added);
      EXPECT_EQ(S.StoredColor(I), Colors[Added]);
    }
  }
}

TEST_F(SeriesTest, ColourListIsMadeByTheFirstOwnColour) {
  TChartSeries S;
  S.AddXY(0, 1);
  S.AddXY(1, 1, "", clDefault);
  EXPECT_FALSE(S.HasColors());
  // A null point is marked through its colour, so this add creates the colour list. The two points
  // before it get clDefault, which keeps the list as long as the points.
  S.AddNull();
  ASSERT_TRUE(S.HasColors());
  EXPECT_EQ(S.StoredColor(0), clDefault);
  EXPECT_TRUE(S.IsNull(2));

  // the histogram's adds
  TTestAxisPanel* Chart = panel();
  TChartSeries* H = series(Chart);
  for (int Year = 0; Year < 3; ++Year) H->AddXY(Year, 10 + Year, QString::number(2001 + Year), TColor(0x4F4F2F));
  EXPECT_TRUE(H->HasColors());
  for (int I = 0; I < 3; ++I) EXPECT_EQ(H->ValueColor(I), TColor(0x4F4F2F));
  EXPECT_EQ(H->DataFlags(), TeeDataColors | TeeDataLabels) << "X 0, 1, 2 are the indexes";
}

TEST_F(SeriesTest, SettingALabelPastTheEndAddsNullPoints) {
  TChartSeries S;
  S.SetDefaultNullValue(-1);
  // Setting label 5 on an empty series has to create points 0 to 5. The labelled point is a null
  // like the rest, and each takes the default null value as Y.
  S.SetXLabel(5, "a");
  EXPECT_EQ(S.Count(), 6);
  EXPECT_EQ(S.Labels()->Count(), 6);
  EXPECT_EQ(S.GetXLabel(5), "a");
  for (int I = 0; I < 6; ++I) {
    EXPECT_TRUE(S.IsNull(I));
    EXPECT_EQ(S.YValue(I), -1);
  }
}

TEST_F(SeriesTest, AfterAddFiresPerAddOutsideABatchOnly) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* S = series(Chart);
  std::vector<Integer> Added;
  S->OnAfterAdd = TSeriesOnAfterAdd([&](TChartSeries*, Integer Index) { Added.push_back(Index); });
  S->AddXY(5, 1);
  S->AddXY(2, 1);
  // X is kept ascending, so the second point, X 2, goes in front of X 5 and reports index 0 as
  // well. The handler gets the position the point ended at, not the number of the add.
  EXPECT_EQ(Added, (std::vector<Integer>{0, 0}));
  Chart->Listen();
  // Batches nest: the first EndUpdate only leaves the inner one, and the second ends the batch
  // with a single seDataChanged for all three points.
  S->BeginUpdate();
  S->BeginUpdate();
  S->AddArray(std::vector<double>{1, 2, 3});
  S->EndUpdate();
  EXPECT_TRUE(Chart->Events.empty());
  S->EndUpdate();
  S->EndUpdate();  // unmatched: nothing
  EXPECT_EQ(Added.size(), 2u) << "neither inside nor at the end of a batch";
  EXPECT_EQ(Chart->Events, (std::vector<TChartSeriesEvent>{seDataChanged}));
  EXPECT_EQ(S->Count(), 5);

  S->OnBeforeAdd = TSeriesOnBeforeAdd([](TChartSeries*) { return false; });
  // A before-add handler that returns false stops the add: the result is -1 and no list grows.
  EXPECT_EQ(S->AddXY(9, 9), -1);
  EXPECT_EQ(S->Count(), 5);
}

TEST_F(SeriesTest, DeleteChecksBothBoundsAndKeepsListsAligned) {
  TChartSeries S;
  for (int I = 0; I < 3; ++I) S.Add(I);
  for (Integer Bad : {3, -1}) {
    SCOPED_TRACE(Bad);
    EXPECT_EQ(RaisedMessage([&] { S.Delete(Bad); }), String("Series Delete: ValueIndex %1 out of bounds (0 to 2).").arg(Bad));
  }
  // With a quantity, a negative start still raises, but a start past the end is ignored below,
  // unlike the single-point form, where 3 raised.
  EXPECT_EQ(RaisedMessage([&] { S.Delete(-1, 2); }), "Series Delete: ValueIndex -1 out of bounds (0 to 2).");
  S.Delete(1, -2);
  EXPECT_EQ(S.Count(), 3) << "a negative quantity removes nothing";
  S.Delete(7, 1);
  EXPECT_EQ(S.Count(), 3);

  TChartSeries R;
  for (int I = 0; I < 8; ++I) R.Add(I);
  // Only the first 3 of 8 points have labels, so the removed range 1 to 5 runs past the end of the
  // label list. Points 0, 6 and 7 stay, and the colour of point 7 must move with it to index 2.
  for (int I = 0; I < 3; ++I) R.SetXLabel(I, QString(QChar(u'a' + I)));
  R.SetValueColor(7, clRed);
  R.Delete(1, 5);
  EXPECT_EQ(R.Count(), 3);
  EXPECT_EQ(R.Labels()->List, (std::vector<String>{"a"}));
  EXPECT_EQ(ValuesOf(*R.YValues()), (std::vector<double>{0, 6, 7}));
  EXPECT_EQ(R.StoredColor(2), clRed);
  R.Delete(0, 3, /*RemoveGap=*/true);
  EXPECT_FALSE(R.HasColors()) << "emptied colours go";
}

TEST_F(SeriesTest, LabelsListStaysEmptyUntilALabelArrives) {
  TChartSeries S;
  for (int I = 0; I < 5; ++I) S.Add(I);
  EXPECT_EQ(S.Labels()->Count(), 0);
  EXPECT_FALSE(S.HasLabels());
  S.SetXLabel(3, "x");
  // The list grows only as far as the label set, to 4 entries for 5 points. Reading beyond it
  // gives an empty string, so its length must not be taken for the point count.
  EXPECT_EQ(S.Labels()->Count(), 4);
  EXPECT_EQ(S.GetXLabel(10), "");
  EXPECT_TRUE(S.HasLabels());

  TLabelsList L(nullptr);
  for (const char* T : {"a", "b", "c"}) L.InsertLabel(L.Count(), T);
  L.InsertLabel(2, "x");
  EXPECT_EQ(L.List, (std::vector<String>{"a", "b", "x", "c"}));
  // The list has 4 entries, so inserting at 6 first fills 4 and 5 with empty labels. An insert
  // within the list, as at 2, shifts the rest instead.
  L.InsertLabel(6, "y");
  EXPECT_EQ(L.List, (std::vector<String>{"a", "b", "x", "c", "", "", "y"}));
  // The search ignores case unless the second argument is true.
  EXPECT_EQ(L.IndexOfLabel("X"), 2);
  EXPECT_EQ(L.IndexOfLabel("X", true), -1);
}

TEST_F(SeriesTest, StoredDataFlagsLookAtEveryPoint) {
  struct Case {
    const char* Name;
    std::vector<double> X;
    std::vector<TColor> Colors;
    std::vector<String> Labels;
    Byte Flags;
  } Cases[] = {
      {"indexes as X", {0, 1, 2, 3}, {}, {}, 0},
      {"X from 1", {1, 2, 3, 4}, {}, {}, TeeDataCustomX},
      {"default colours only", {0, 1}, {clDefault, clDefault}, {}, 0},
      {"a point coloured like the series", {0, 1}, {clDefault, clRed}, {}, TeeDataColors},
      {"only empty labels", {0, 1}, {}, {"", ""}, 0},
      {"years labelled", {0, 1, 2}, {}, {"2001", "2002", "2003"}, TeeDataLabels},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartSeries S;
    S.SetSeriesColor(clRed);
    for (size_t I = 0; I < C.X.size(); ++I)
      S.AddXY(C.X[I], 1, I < C.Labels.size() ? C.Labels[I] : String(), I < C.Colors.size() ? C.Colors[I] : clDefault);
    // The flags tell which data cannot be rebuilt from defaults. X equal to the indexes, clDefault
    // and empty labels do not count, but an own colour does, even if it equals the series colour.
    EXPECT_EQ(S.DataFlags(), C.Flags);
  }

  // late positions, colours and labels count as much as early ones
  TChartSeries S;
  // The odd values sit far back, so a check of only the first points would miss them. X 10050.5
  // lies between its neighbours 10049 and 10051, so writing it directly keeps the ascending order.
  for (int I = 0; I < 10100; ++I) S.Add(1);
  EXPECT_EQ(S.DataFlags(), 0);
  S.XValues()->Value[10050] = 10050.5;
  S.SetXLabel(150, "late");
  S.SetValueColor(10060, clBlue);
  EXPECT_EQ(S.DataFlags(), TeeDataCustomX | TeeDataColors | TeeDataLabels);
}

TEST_F(SeriesTest, PointColoursFallBackToSeriesOrPalette) {
  TTestAxisPanel* Chart = panel();
  Chart->ColorPalette = {clRed, clGreen, clBlue, clYellow};
  TChartSeries* S = series(Chart);
  for (int I = 0; I < 3; ++I) S->Add(I);
  S->SetSeriesColor(clNavy);
  S->SetValueColor(1, clRed);
  // A point's own colour wins. Otherwise the series colour is used, or, with a colour for each
  // point, the palette entry at the point's index.
  EXPECT_EQ(S->ValueColor(0), clNavy);
  EXPECT_EQ(S->ValueColor(1), clRed);
  S->SetColorEachPoint(true);
  EXPECT_EQ(S->ValueColor(0), clRed);
  EXPECT_EQ(S->ValueColor(2), clBlue);

  TChartSeries* Auto = series(Chart);
  EXPECT_EQ(Auto->SeriesColor(), clRed) << "the first free palette colour";
  // Setting the colour a series already has does not make it fixed. When S then takes red,
  // assigning free colours may still move Auto on to green, but the really new blue below does fix
  // it.
  Auto->SetSeriesColor(clRed);
  S->SetSeriesColor(clRed);
  Chart->AssignFreeColors();
  EXPECT_EQ(Auto->SeriesColor(), clGreen) << "still automatic";
  Auto->SetSeriesColor(clBlue);
  Chart->AssignFreeColors();
  EXPECT_EQ(Auto->SeriesColor(), clBlue);
  Auto->SetAutomaticColor();
  EXPECT_EQ(Auto->SeriesColor(), clGreen);
}

TEST_F(SeriesTest, SortByLabelsMovesWholePoints) {
  TChartSeries S;
  const char* Labels[] = {"pear", "Apple", "fig", "apple"};
  for (int I = 0; I < 4; ++I) S.Add(I * 10, Labels[I], TColor(I + 1));
  // With loNone the call changes nothing, neither the order nor the points.
  S.SortByLabels(loNone);
  EXPECT_EQ(S.GetXLabel(0), "pear");
  S.SortByLabels(loDescending);
  EXPECT_EQ(S.GetXLabel(0), "pear");
  EXPECT_EQ(S.GetXLabel(1), "fig");
  // "fig" was added as point 2 with Y 20 and colour 3, and all of them have to arrive at index 1
  // together. The order of "Apple" and "apple" behind it is not checked.
  EXPECT_EQ(S.YValue(1), 20);
  EXPECT_EQ(S.StoredColor(1), TColor(3));
  EXPECT_EQ(ValuesOf(*S.XValues()), (std::vector<double>{0, 1, 2, 3})) << "positions renumbered";
}

// Random adds, deletes, exchanges and label sorts against a model of the
// points: every per-point list stays aligned with it.
TEST_F(SeriesTest, RandomChangesKeepEveryListAligned) {
  struct Point {
    double X, Y;
    String Label;
    TColor Color;
  };
  std::mt19937 Random(7);
  TChartSeries S;
  // Without an order, a new point goes to the end, which is what push_back does in the model. With
  // ascending X the indexes of the two would drift apart.
  S.XValues()->SetOrder(loNone);
  std::vector<Point> Model;
  for (int Step = 0; Step < 2000; ++Step) {
    const int Op = int(Random() % 10);
    // Of ten draws, five add, two delete, two exchange and one sorts. An empty model forces an
    // add, since the other steps need a point to work on.
    if (Op < 5 || Model.empty()) {
      const Point P{double(Random() % 50), double(Random() % 1000), Random() % 3 ? String() : QString::number(Random() % 9),
                    Random() % 4 ? clDefault : TColor(Random() % 0xFFFFFF)};
      S.AddXY(P.X, P.Y, P.Label, P.Color);
      Model.push_back(P);
    } else if (Op < 7) {
      // The draw runs from -1 to the last index. On -1 the test deletes one past the end, which
      // must raise and leave all lists as they were.
      const Integer I = Integer(Random() % (Model.size() + 1)) - 1;  // sometimes out of bounds
      if (I < 0 || size_t(I) >= Model.size()) {
        EXPECT_THROW(S.Delete(Integer(Model.size())), ChartException);
      } else {
        S.Delete(I);
        Model.erase(Model.begin() + I);
      }
    } else if (Op < 9) {
      const Integer A = Integer(Random() % Model.size()), B = Integer(Random() % Model.size());
      // A and B may be the same index, and the exchange must then change nothing.
      S.SwapValueIndex(A, B);
      std::swap(Model[size_t(A)], Model[size_t(B)]);
    } else {
      S.SortByLabels(loAscending);
      std::vector<Point> Sorted;
      for (Integer I = 0; I < S.Count(); ++I) {
        // the sort is not stable: find the model point it moved
        auto It = std::find_if(Model.begin(), Model.end(), [&](const Point& P) {
          // X is left out of the comparison because the sort has just renumbered it. Each match is
          // erased from the model, so two equal points cannot both be paired with the same entry.
          return P.Y == S.YValue(I) && P.Label == S.GetXLabel(I) && P.Color == S.StoredColor(I);
        });
        ASSERT_NE(It, Model.end());
        Sorted.push_back(*It);
        Model.erase(It);
      }
      // The model takes over the order found in the series, so this step proves that points move
      // whole and none is lost, not that the labels are in order.
      Model = Sorted;
      for (size_t I = 0; I < Model.size(); ++I) Model[I].X = double(I);
    }
    ASSERT_EQ(S.Count(), Integer(Model.size()));
    ASSERT_EQ(S.YValues()->Count(), S.Count());
    // The label list may be shorter than the series, as it grows only up to the last label set,
    // but it must never be longer.
    ASSERT_LE(S.Labels()->Count(), S.Count());
    for (size_t I = 0; I < Model.size(); ++I) {
      ASSERT_EQ(S.XValue(Integer(I)), Model[I].X) << Step;
      ASSERT_EQ(S.YValue(Integer(I)), Model[I].Y) << Step;
      ASSERT_EQ(S.GetXLabel(Integer(I)), Model[I].Label) << Step;
      ASSERT_EQ(S.StoredColor(Integer(I)), Model[I].Color) << Step;
    }
  }
}

// ---------------------------------------------------------------------------
// the panel's series

TEST_F(SeriesTest, PanelListsItsSeriesAndFreesThoseLeft) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* A = series(Chart);
  TChartSeries* B = series(Chart);
  B->SetActive(false);
  EXPECT_EQ(Chart->SeriesCount(), 2);
  EXPECT_EQ(Chart->GetSeries(1), B);
  EXPECT_EQ(B->SeriesIndex(), 1);
  // An inactive series keeps its place and index in the list and is only left out of the active
  // count.
  EXPECT_EQ(Chart->CountActiveSeries(), 1);
  EXPECT_THROW(Chart->GetSeries(2), EListError);

  A->Free();
  EXPECT_EQ(Chart->SeriesCount(), 1) << "a freed series leaves the list";
  EXPECT_EQ(Chart->GetSeries(0), B);
  // Counted after A is gone, so the difference is the panel and B alone: a panel frees the series
  // it still lists.
  const Integer Components = Form->ComponentCount();
  Chart->Free();
  EXPECT_EQ(Form->ComponentCount(), Components - 2) << "the panel and its last series";
}

TEST_F(SeriesTest, FreeSeriesColoursSkipTheLastEntryAndTheBackground) {
  TTestAxisPanel* Chart = panel();
  for (int I = 0; I < 12; ++I) Chart->ColorPalette.push_back(TColor(0x10 + I));
  // Each new series takes the first palette entry not in use, so the first three get entries 0, 1
  // and 2.
  for (int I = 0; I < 3; ++I) EXPECT_EQ(series(Chart)->SeriesColor(), TColor(0x10 + I));
  for (int I = 3; I < 11; ++I) series(Chart);
  EXPECT_EQ(Chart->GetFreeSeriesColor(true, nullptr), Chart->GetDefaultColor(11)) << "11 listed series";
  // White is no palette colour, so this series occupies no entry. With 13 series listed the
  // fallback is entry 13 mod 12 = 1, colour 0x11.
  series(Chart)->SetSeriesColor(clWhite);
  series(Chart);
  EXPECT_EQ(Chart->GetFreeSeriesColor(true, nullptr), TColor(0x10 + 1)) << "entry 11 is free but never tried";

  TTestAxisPanel* Plain = panel();
  Plain->ColorPalette = {clRed, clGreen, clBlue};
  Plain->SetColor(clRed);
  // With true as the first argument a colour equal to the panel's background is passed over, so
  // red gives way to green. With false it is allowed.
  EXPECT_EQ(Plain->GetFreeSeriesColor(true, nullptr), clGreen);
  EXPECT_EQ(Plain->GetFreeSeriesColor(false, nullptr), clRed);
}

TEST_F(SeriesTest, FreeAllSeriesOfOneClassKeepsTheOthersInOrder) {
  TTestAxisPanel* Chart = panel();
  auto* A1 = Chart->AddSeries(new TThemedSeries(Form));
  auto* B1 = series(Chart);
  auto* A2 = Chart->AddSeries(new TThemedSeries(Form));
  auto* B2 = series(Chart);
  (void)A1;
  (void)A2;
  // The two kinds alternate in the list, so a walk that skips an entry after removing one would
  // leave a series behind or disturb the order. A1 and A2 point to freed objects from here on.
  Chart->FreeAllSeries(TThemedSeries::StaticClass());
  ASSERT_EQ(Chart->SeriesCount(), 2);
  EXPECT_EQ(Chart->GetSeries(0), B1);
  EXPECT_EQ(Chart->GetSeries(1), B2);
}

TEST_F(SeriesTest, ExchangeSkipsInternalSeries) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* S[3];
  for (auto*& X : S) X = series(Chart);
  S[0]->IInternalUse = true;
  Chart->Listen();
  // Position 0 is internal, so the exchange moves on to 1 and would swap 1 with itself. No event
  // comes from that, as the single seSwap below shows.
  Chart->ExchangeSeries(0, 1);
  EXPECT_EQ(Chart->GetSeries(1), S[1]) << "nothing changes";
  // Position 0 again stands for 1, so series 1 and 2 change places.
  Chart->ExchangeSeries(0, 2);
  EXPECT_EQ(Chart->GetSeries(1), S[2]);
  EXPECT_EQ(Chart->GetSeries(2), S[1]);
  EXPECT_EQ(Chart->Events, (std::vector<TChartSeriesEvent>{seSwap}));
  EXPECT_THROW(Chart->ExchangeSeries(0, 3), EListError);
  S[1]->IInternalUse = S[2]->IInternalUse = true;
  Chart->ExchangeSeries(1, 2);  // the skip runs off the list
  EXPECT_EQ(Chart->GetSeries(1), S[2]);

  TTestAxisPanel* Other = panel();
  TChartSeries* Moved = series(Other);
  // Given two series in different charts, the call exchanges their charts, and each chart keeps
  // its number of series.
  Chart->ExchangeSeries(S[0], Moved);
  EXPECT_EQ(S[0]->ParentChart(), Other);
  EXPECT_EQ(Moved->ParentChart(), Chart);
  EXPECT_EQ(Other->SeriesCount(), 1);
}

TEST_F(SeriesTest, LegendPositionsAndTitles) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* A = series(Chart);
  TChartSeries* B = series(Chart);
  TChartSeries* C = series(Chart);
  B->SetShowInLegend(false);
  // Legend positions count only the series shown there: with B hidden, position 1 is C, and
  // position 2 is past the end and gives null.
  EXPECT_EQ(Chart->SeriesLegend(1, false), C);
  EXPECT_EQ(Chart->SeriesLegend(2, false), nullptr);
  A->SetTitle("a\r\nb");
  // A line break would split the legend entry, so CR and LF together become one blank.
  EXPECT_EQ(Chart->SeriesTitleLegend(0), "a b");
  // Without a title or a name, the text comes from the place in the chart's list: C is the third
  // series although it is second in the legend.
  EXPECT_EQ(Chart->SeriesTitleLegend(1), "Series3");
  C->SetName("Sales");
  EXPECT_EQ(Chart->SeriesTitleLegend(1), "Sales");
  EXPECT_EQ(TCustomAxisPanel::CleanLegendTitle("a\nb"), "a b");
  EXPECT_EQ(TCustomAxisPanel::CleanLegendTitle(QString("a") + QChar(6) + "b"), "a b");
}

TEST_F(SeriesTest, SeriesEventsReachListeners) {
  TTestAxisPanel* Chart = panel();
  Chart->Listen();
  TChartSeries* S = series(Chart);
  S->SetActive(false);
  Chart->RemoveSeries(S);
  // Removing does not free the series, so S is still valid here and can be added again below.
  Chart->RemoveSeries(S);  // not listed: nothing
  // The colour event comes before seAdd, so a listener can hear of a series before it is told that
  // it was added.
  EXPECT_EQ(Chart->Events, (std::vector<TChartSeriesEvent>{seChangeColor, seAdd, seChangeActive, seRemove, seAfterRemove}));
  EXPECT_EQ(S->ParentChart(), nullptr);
  Chart->DoNotBroadcast = true;
  Chart->AddSeries(S);
  EXPECT_EQ(Chart->Events.size(), 5u);
}

TEST_F(SeriesTest, SourceCyclesAreRefusedThroughAnySource) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* A = series(Chart);
  TChartSeries* B = series(Chart);
  TChartSeries* C = series(Chart);
  TChartSeries* D = series(Chart);
  B->DataSources()->InternalAdd(D);
  B->DataSources()->InternalAdd(A);  // the second source of B
  C->SetDataSource(B);
  // C reads from B and B reads from A, so A reading from C would close a ring. A is only the
  // second source of B, so the search has to follow every source and not just the first.
  EXPECT_EQ(RaisedMessage([&] { A->SetDataSource(C); }), "Circular Series dependences are not allowed");
  EXPECT_EQ(A->DataSource(), nullptr);
  EXPECT_EQ(RaisedMessage([&] { A->SetDataSource(A); }), "No valid DataSource: TChartSeries") << "the chart refuses it first";
}

TEST_F(SeriesTest, DeactivatedAppendingSourceKeepsThePoints) {
  // a source component is validated by the series' chart
  TChartSeries* S = series(panel());
  auto* Source = new TTeeSeriesSource(Form);
  Source->SetSeries(S);
  EXPECT_EQ(S->DataSource(), Source);
  EXPECT_TRUE(Source->HasSeries(S));
  Source->Open();
  S->Add(1);
  // The mode that counts is the one set when the source closes: lmAppend leaves the point in
  // place, and lmClear empties the series in the second round.
  Source->SetLoadMode(TSourceLoadMode::lmAppend);
  Source->Close();
  EXPECT_EQ(S->Count(), 1);
  Source->Open();
  Source->SetLoadMode(TSourceLoadMode::lmClear);
  Source->Close();
  EXPECT_EQ(S->Count(), 0);
  Source->Free();
  // Freeing the source must clear the series' link to it, or the series would be left pointing to
  // a freed component.
  EXPECT_EQ(S->DataSource(), nullptr);
}

// Vetoes every data source it is asked about.
struct TSourceVeto {
  // Valid is passed by reference, so the handler can overrule the answer the chart has worked out.
  void refuse(TChartSeries*, TComponent*, bool& Valid) { Valid = false; }
};

TEST_F(SeriesTest, ChartValidatesDataSourcesAndForgetsDroppedSources) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* S = series(Chart);
  TChartSeries* Other = series(Chart);
  auto* Source = new TTeeSeriesSource(Form);
  auto* Plain = new TComponent(Form);
  struct Case {
    TComponent* Component;
    bool Valid;
  } Cases[] = {{Other, true}, {S, false}, {Source, true}, {Plain, false}};
  for (const Case& C : Cases) EXPECT_EQ(Chart->IsValidDataSource(S, C.Component), C.Valid) << C.Component->ClassName().toStdString();
  TSourceVeto Veto;
  Chart->OnValidDataSource = TValidDataSourceEvent(&Veto, &TSourceVeto::refuse);
  EXPECT_FALSE(Chart->IsValidDataSource(S, Other)) << "the event has the last word";
  // The event points to Veto, a local of this test, so it is unhooked before later calls and
  // before the chart is freed.
  Chart->OnValidDataSource = TValidDataSourceEvent();

  Source->SetSeries(S);
  // The source belongs to S, so dropping it on behalf of another series must not break that link.
  Chart->DataSourceRemoved(Other, Source);
  EXPECT_EQ(Source->Series(), S) << "not that series' source";
  Chart->DataSourceRemoved(S, Source);
  EXPECT_EQ(Source->Series(), nullptr);
  EXPECT_EQ(S->DataSource(), nullptr);
}

TEST_F(SeriesTest, AssignFormatCopiesTheLookNotThePoints) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* Source = series(Chart);
  Source->AddXY(1, 2);
  Source->XValues()->SetDateTime(true);
  Source->SetColorEachPoint(true);
  Source->SetValueFormat(QStringLiteral("0.0"));
  Source->SetTransparency(30);
  Source->SetTreatNulls(tnSkip);
  Source->SetCursor(-21);
  Source->SetDepth(7);
  Source->Marks()->SetStyle(smsValue);
  Source->Marks()->SetVisible(true);
  Source->Selected()->Hover()->SetVisible(false);
  Source->Pen()->SetWidth(3);
  Source->SetRecalcOptions({rOnClear});
  TChartAxis* Custom = Chart->CustomAxes()->Add();
  Source->SetCustomVertAxis(Custom);
  TChartSeries* Feeder = series(Chart);

  TChartSeries* Target = series(Chart);
  // Target starts with a source that Source does not have, which shows that taking over the format
  // also ends the old link.
  Target->SetDataSource(Feeder);
  Target->AssignFormat(Source);
  EXPECT_EQ(Target->Count(), 0) << "no points";
  EXPECT_EQ(Target->DataSource(), nullptr);
  EXPECT_TRUE(Target->XValues()->DateTime());
  EXPECT_TRUE(Target->ColorEachPoint());
  EXPECT_EQ(Target->ValueFormat(), "0.0");
  EXPECT_EQ(Target->Transparency(), 30);
  EXPECT_EQ(Target->TreatNulls(), tnSkip);
  EXPECT_EQ(Target->Cursor(), -21);
  EXPECT_EQ(Target->Depth(), 7);
  EXPECT_EQ(Target->Marks()->Style(), smsValue);
  EXPECT_FALSE(Target->Marks()->Visible()) << "its own marks visibility";
  EXPECT_FALSE(Target->Selected()->Hover()->Visible()) << "the selection settings";
  EXPECT_EQ(Target->Pen()->Width(), 3);
  EXPECT_EQ(Target->RecalcOptions(), TSeriesRecalcOptions({rOnClear}));
  // The custom axis belongs to the chart that holds both series, so Target can use the same
  // object.
  EXPECT_EQ(Target->GetVertAxis(), Custom) << "the axes are resolved again";

  TChartSeries* Horizontal = series(panel());
  // A horizontal series has its values along X and its positions along Y, so the date setting of
  // Source's X list must land in the Y list.
  Horizontal->SetHorizontalMandatory();
  Horizontal->AssignFormat(Source);
  EXPECT_TRUE(Horizontal->YValues()->DateTime()) << "X goes to Y across orientations";
  EXPECT_EQ(Horizontal->CustomVertAxis(), nullptr) << "another chart's axis is not taken";
}

// Ownership: series freed in a chart, charts freed under living series,
// series moving between charts.
TEST_F(SeriesTest, OwnershipAcrossChartsHoldsUnderFrees) {
  TTestAxisPanel* First = panel();
  TTestAxisPanel* Second = panel();
  TChartSeries* S = series(First);
  // This series has no owner component, so only the chart can free it. S is moved to the second
  // chart next, which takes it off the first one's list.
  TChartSeries* Kept = new TChartSeries(nullptr);
  First->AddSeries(Kept);
  Second->AddSeries(S);
  EXPECT_EQ(First->SeriesCount(), 1);
  EXPECT_EQ(Second->GetSeries(0), S);
  // Freed while still listed, S has to take itself off its chart, or the chart would later free it
  // again.
  S->Free();
  EXPECT_EQ(Second->SeriesCount(), 0);
  First->Free();  // frees the series it still lists
  {
    TTestAxisPanel* Third = panel();
    // The form owns the panel, which therefore outlives this block. The series must leave the list
    // in its destructor, or the panel would later try to free an object on the stack.
    TChartSeries OnStack;
    Third->AddSeries(&OnStack);
  }  // the stack series leaves its chart as it goes
}

// ---------------------------------------------------------------------------
// hover and selection settings

TEST_F(SeriesTest, SelectionSettingsAreMadeOnFirstUseAndRedrawTheSeries) {
  TTestAxisPanel* Chart = panel();
  TChartSeries* S = series(Chart);
  EXPECT_FALSE(S->HasSelected());
  TTeeSelected* Sel = S->Selected();
  EXPECT_EQ(Sel->HoverIndex(), -1);
  EXPECT_EQ(Sel->ItemIndex(), -1);
  EXPECT_FALSE(Sel->Visible());
  EXPECT_EQ(Sel->Pen()->Width(), 2);
  EXPECT_EQ(Sel->Hover()->Pen()->Width(), 3);
  EXPECT_EQ(Sel->Hover()->Pen()->Color(), ColorFrom(TColor(255), 128));
  // A property is streamed only if it differs from its default, and for the hover pen that is 3,
  // not the 2 of the selection pen.
  EXPECT_TRUE(StreamedProperties(Sel->Hover()).filter("Width").isEmpty()) << "3 is the hover pen's default";

  Chart->Repaints = 0;
  Sel->SetItemIndex(2);
  EXPECT_EQ(Chart->Repaints, 0) << "a hidden selection does not redraw";
  // The first call changes the index and repaints, and the second finds it unchanged.
  Sel->SetHoverIndex(4);
  Sel->SetHoverIndex(4);
  EXPECT_EQ(Chart->Repaints, 1) << "the hover look shows by default";
  Sel->Show();
  // Counting starts again after Show, so only the change of the item is measured.
  Chart->Repaints = 0;
  Sel->SetItemIndex(3);
  EXPECT_EQ(Chart->Repaints, 1) << "a shown selection redraws the series";

  TChartSeries* Other = series(Chart);
  Sel->Hover()->SetVisible(false);
  // The settings are copied into Other, which makes its own object for them, and passing null
  // takes that object away again.
  Other->SetSelected(Sel);
  EXPECT_FALSE(Other->Selected()->Hover()->Visible());
  Other->SetSelected(nullptr);
  EXPECT_FALSE(Other->HasSelected());
  EXPECT_EQ(Chart->Hover()->Font()->Color(), TColor(255));
}

TEST_F(SeriesTest, AutomaticTextSwitchesNotifyOnChangeAndCopy) {
  Integer Changes = 0;
  TAutomaticText A(TNotifyEvent([&](TObject*) { ++Changes; }));
  EXPECT_TRUE(StreamedProperties(&A).isEmpty()) << "all on by default";
  A.SetMove(false);
  A.SetMove(false);
  A.SetWrap(false);
  // Three calls give two notifications, because the second SetMove finds the switch already off.
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(StreamedProperties(&A), (QStringList{"Move = False", "Wrap = False"}));
  TAutomaticText B;
  // B was made without a notify event, so the copy must also work when there is nobody to tell.
  B.Assign(&A);
  EXPECT_FALSE(B.Move());
  EXPECT_FALSE(B.Wrap());
  EXPECT_TRUE(B.Hide());
}

TEST_F(SeriesTest, SeriesLeavingTheChartPutsBackItsCursor) {
  TTestAxisPanel* Chart = panel();
  Chart->SetOriginalCursor(crArrow);
  TChartSeries* S = series(Chart);
  S->SetCursor(crHandPoint);
  // The chart now shows the series' cursor. Removing the series must put back the original one, or
  // the chart would keep the cursor of a series it no longer has.
  Chart->SetCursor(crHandPoint);
  Chart->RemoveSeries(S);
  EXPECT_EQ(Chart->Cursor(), crArrow);
}

}  // namespace
