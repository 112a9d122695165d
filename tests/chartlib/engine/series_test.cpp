#include "chartlib/engine/series.h"

#include "chartlib/engine/axispanel.h"

#include "tests/chartlib/engine/panelfixture.h"

namespace {

class TTestAxisPanel : public TCustomAxisPanel {
  RTL_CLASS(TTestAxisPanel, TCustomAxisPanel)
public:
  using TCustomAxisPanel::TCustomAxisPanel;
};

TEST(SeriesMarkPositionTest, OffsetMovesTheMarkNotTheArrowsStart) {
  TSeriesMarkPosition M;
  M.ArrowFrom = {0, 0};
  M.ArrowTo = {20, 20};
  M.LeftTop = {5, 7};
  M.Width = 10;
  M.Height = 4;
  M.MidPoint = {3, 3};
  EXPECT_EQ(M.Bounds(), TRect(5, 7, 15, 11));
  TSeriesMarkPosition Copy;
  Copy.Assign(M);

  M.Offset({10, 5});
  EXPECT_EQ(M.ArrowFrom, (TPoint{0, 0}));
  EXPECT_EQ(M.ArrowTo, (TPoint{30, 25}));
  EXPECT_EQ(M.LeftTop, (TPoint{15, 12}));
  EXPECT_EQ(M.MidPoint, (TPoint{3, 3})) << "no bend in use";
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
    TRect Dest(1, 1, 1, 1);
    EXPECT_EQ(TeeIntersectRect(Dest, TRect(0, 0, 10, 10), C.R2), C.Result);
    if (C.Result) {
      EXPECT_EQ(Dest, C.Dest);
    }
  }
}

class SeriesTest : public PanelTest {};

TEST_F(SeriesTest, FlagsByteDescribesTheStoredData) {
  struct Case {
    const char* Name;
    std::vector<double> X;
    std::vector<TColor> Colors;
    std::vector<String> Labels;
    Byte Flags;
  } Cases[] = {
      {"indexes as X", {0, 1, 2}, {}, {}, 0},
      {"years as X, every point labelled", {2001, 2002, 2003}, {}, {"a", "b", "c"}, 5},
      {"X from 1", {1, 2, 3}, {}, {}, 1},
      {"a step inside", {0, 1, 5, 3}, {}, {}, 1},
      {"default and series colours", {0, 1}, {clDefault, clRed}, {}, 0},
      {"a colour of its own", {0, 1}, {clDefault, clBlue}, {}, 2},
      {"only empty labels", {0, 1}, {}, {"", ""}, 0},
      {"no points", {}, {}, {}, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartSeries S;
    S.XValues()->Value = C.X;
    S.YValues()->Value.assign(C.X.size(), 1.0);
    S.ValueColors = C.Colors;
    S.Labels = C.Labels;
    EXPECT_EQ(S.DataFlags(), C.Flags);
  }

  // the tests stop at the first 10,001 points and 101 labels
  TChartSeries S;
  for (int I = 0; I < 10100; ++I) S.XValues()->Value.push_back(I);
  S.XValues()->Value.back() = 10099;
  S.XValues()->Value[10050] = -1;
  S.YValues()->Value.assign(10100, 1.0);
  S.Labels.assign(200, String());
  S.Labels[150] = "late";
  S.ValueColors.assign(10100, clDefault);
  S.ValueColors[10050] = clBlue;
  EXPECT_EQ(S.DataFlags(), 0);
  S.Labels[100] = "last looked at";
  EXPECT_EQ(S.DataFlags(), TeeDataLabels);
}

TEST_F(SeriesTest, PanelListsItsSeriesAndFreesThoseLeft) {
  auto* Panel = new TTestAxisPanel(Form);
  auto* A = new TChartSeries(Form);
  auto* B = new TChartSeries(Form);
  A->SetParentChart(Panel);
  B->SetParentChart(Panel);
  B->SetActive(false);
  EXPECT_EQ(Panel->SeriesCount(), 2);
  EXPECT_EQ(Panel->GetSeries(1), B);
  EXPECT_EQ(Panel->CountActiveSeries(), 1);
  EXPECT_THROW(Panel->IsFreeSeriesColor(clRed, false, A), EAbstractError);

  A->Free();
  EXPECT_EQ(Panel->SeriesCount(), 1) << "a freed series leaves the list";
  EXPECT_EQ(Panel->GetSeries(0), B);
  const Integer Components = Form->ComponentCount();
  Panel->Free();
  EXPECT_EQ(Form->ComponentCount(), Components - 2) << "the panel and its last series";
}

}  // namespace
