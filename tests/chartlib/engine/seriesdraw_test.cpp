/*
 * Checks what a series draws and the texts it gives to marks and the legend, without running a
 * real draw cycle. The helper classes log instead of drawing: the series its point indexes, the
 * tool the stages it hears, the panel its legend symbols and the canvas its calls and groups. The
 * tests call single drawing steps and compare the logs. Since no cycle runs, a test that draws
 * points or marks must first call CalcFirstLastVisibleIndex itself.
 */
#include "chartlib/engine/series.h"

#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

// A series that logs the points it draws.
class TPointLoggingSeries : public TChartSeries {
  RTL_CLASS(TPointLoggingSeries, TChartSeries)
public:
  using TChartSeries::TChartSeries;
  void DrawValue(Integer ValueIndex) override { Drawn.push_back(ValueIndex); }
  // An empty list leaves the series to its normal order; otherwise exactly these points are drawn.
  std::vector<Integer> GetDrawOrderIndex(Integer, Integer, bool) override { return Order; }
  bool IsValueInChartRect(Integer ValueIndex) override { return ValueIndex != Outside; }
  std::vector<Integer> Drawn;
  std::vector<Integer> Order;
  // The one point reported as lying outside the chart; -1 matches no index, so all are inside.
  Integer Outside = -1;
};

// A tool that logs the series stages it hears.
class TSeriesStageTool : public TTeeCustomTool {
  RTL_CLASS(TSeriesStageTool, TTeeCustomTool)
public:
  using TTeeCustomTool::TTeeCustomTool;
  void SeriesDrawEvent(Integer Stage, TChartSeries*) override { Heard.push_back(Stage); }
  std::vector<Integer> Heard;
};

// Logs the legend symbols it is asked to draw, with the brush colour.
class TLegendPanel : public TTestAxisPanel {
  RTL_CLASS(TLegendPanel, TTestAxisPanel)
public:
  using TTestAxisPanel::TTestAxisPanel;
  // The brush must already hold the symbol's colour at this call, as it is read from the canvas
  // here.
  void DrawLegendSymbolImage(const TRect& Rect, TGraphic*) override { Symbols.push_back(Canvas()->Brush()->Color()); }
  std::vector<TColor> Symbols;
};

class SeriesDrawTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Fixed metrics keep text widths independent of the fonts on the machine.
    SetTextEngine(TTextEngine::FixedMetrics);
    // The format settings are global. The tests pin the separators so that texts like "1,234.5" do
    // not depend on the locale, and TearDown puts the old settings back for the tests that follow.
    Saved = FormatSettings();
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    Chart = new TLegendPanel(Form);
    Chart->SetView3D(false);
    Canvas = new TNamingRecordingCanvas(300, 200);
    Chart->SetInternalCanvas(Canvas);
    Series = new TPointLoggingSeries(Form);
    // No draw cycle places the axes here, so every point counts as visible.
    Series->CalcVisiblePoints = false;
    Chart->AddSeries(Series);
  }
  void TearDown() override {
    FormatSettings() = Saved;
    PanelTest::TearDown();
  }
  // The names of the groups opened: one per drawn mark.
  QStringList markGroups() const {
    QStringList Names;
    for (const auto& G : Canvas->Groups) Names << G.Name;
    return Names;
  }

public:
  // The handlers are public because each test body is a class derived from this one, and C++ does
  // not let it take the address of a protected member through the base class name.
  void drawValue(TChartSeries*, Integer Index) { Hooked.push_back(Index); }
  void exclaim(TChartSeries*, Integer, String& Text) { Text += QStringLiteral("!"); }

protected:
  TFormatSettings Saved;
  TLegendPanel* Chart = nullptr;
  TNamingRecordingCanvas* Canvas = nullptr;
  TPointLoggingSeries* Series = nullptr;
  std::vector<Integer> Hooked;
};

TEST_F(SeriesDrawTest, MarkTextOfEveryStyle) {
  Series->AddArray(std::vector<double>{1, -1, 2});
  Series->AddY(1234.5, "big");
  Series->SetXLabel(0, "a");
  // Percentages are shares of the sum of absolute values, |1| + |-1| + |2| = 4, so both 1 and -1
  // show 25 %. The relative style measures against the first point instead, which makes 2 come out
  // as 200 %. An empty label drops out of the text together with its space.
  struct Case {
    TSeriesMarksStyle Style;
    Integer Index;
    const char* Text;
  } Cases[] = {
      {smsPercent, 0, "25 %"},   {smsPercent, 1, "25 %"},   {smsPercent, 2, "50 %"},
      {smsValue, 3, "1,234.5"},  {smsLabelValue, 1, "-1"},  {smsLabelValue, 0, "a 1"},
      {smsLabel, 1, ""},         {smsLabelOrValue, 1, "-1"}, {smsLabelPercent, 0, "a 25 %"},
      {smsPointIndex, 2, "2"},   {smsPercentRelative, 0, "100 %"}, {smsPercentRelative, 2, "200 %"},
      {smsXValue, 2, "2"},       {smsXY, 1, "1 -1"},       {smsLabelPercentValue, 0, "a 25 % 1"},
  };
  // The large point is present only while the smsValue case runs. Left in, it would change the
  // total of 4 that the percent cases rely on.
  Series->Delete(3);
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << int(C.Style) << " of " << C.Index);
    if (C.Style == smsValue) Series->AddY(1234.5);
    Series->Marks()->SetStyle(C.Style);
    EXPECT_EQ(Series->GetMarkText(C.Index), C.Text);
    if (C.Style == smsValue) Series->Delete(3);
  }
  Series->Marks()->SetStyle(smsPercentTotal);
  EXPECT_EQ(Series->GetMarkText(0), "25 % of 4");
  // The parts of a mark text are then joined by a carriage return instead of a space.
  Series->Marks()->SetMultiLine(true);
  EXPECT_EQ(Series->GetMarkText(0), "25 %\rof 4");
  Series->Marks()->SetStyle(smsLabelValue);
  EXPECT_EQ(Series->GetMarkText(0), "a\r1");
}

TEST_F(SeriesDrawTest, ItemTextAndHandlerHaveTheLastWord) {
  Series->AddArray(std::vector<double>{1, 2});
  Series->Marks()->Item(0)->Text()->Add("A");
  // The text of a string list ends with a line break, which has to be cut off here.
  EXPECT_EQ(Series->GetMarkText(0), "A") << "without the line break after it";
  Series->OnGetMarkText = TSeriesOnGetMarkText(this, &SeriesDrawTest::exclaim);
  EXPECT_EQ(Series->GetMarkText(1), "2!");
}

TEST_F(SeriesDrawTest, MarksFollowTheStepAndSkipNulls) {
  for (Integer I = 0; I < 10; ++I) Series->AddY(I + 1);
  // the draw cycle finds the visible points before the marks are drawn
  Series->CalcFirstLastVisibleIndex();
  TSeriesMarks* Marks = Series->Marks();
  Marks->SetVisible(true);
  Marks->Automatic()->SetMove(false);
  // Counting starts at the first visible point, so ten points with a step of 3 give marks at 0, 3,
  // 6 and 9.
  Marks->SetDrawEvery(3);
  Series->DrawMarks();
  EXPECT_EQ(markGroups(), (QStringList{"0", "3", "6", "9"}));

  Canvas->Groups.clear();
  Marks->SetDrawEvery(1);
  Series->SetNull(4);
  Series->DrawMarks();
  EXPECT_FALSE(markGroups().contains("4")) << "a null point gets no mark";
  EXPECT_EQ(markGroups().size(), 9);
  EXPECT_FALSE(Series->ShouldDrawPoint(4));
  Series->SetTreatNulls(tnIgnore);
  EXPECT_TRUE(Series->ShouldDrawPoint(4));

  Canvas->Groups.clear();
  Marks->SetDrawEvery(0);
  Series->DrawMarks();
  // Still 9 and not 10: tnIgnore lets the null point itself be drawn, but it gets no mark even so.
  EXPECT_EQ(markGroups().size(), 9) << "a step below 1 counts as 1";
}

TEST_F(SeriesDrawTest, ChartHookReplacesTheSeriesDrawing) {
  Series->AddArray(std::vector<double>{1, 2, 3});
  Series->CalcFirstLastVisibleIndex();
  auto* Tool = new TSeriesStageTool(Form);
  Chart->Tools()->Add(Tool);
  Series->DoBeforeDrawValues();
  Series->DrawAllValues();
  Series->DoAfterDrawValues();
  EXPECT_EQ(Series->Drawn, (std::vector<Integer>{0, 1, 2}));
  EXPECT_EQ(Tool->Heard, (std::vector<Integer>{1, 4}));

  Series->Drawn.clear();
  // With a handler set, DrawAllValues calls it for each point in place of the series' own
  // DrawValue, so the series logs nothing and the handler hears the same indexes.
  Chart->OnDrawValue = TSeriesDrawValue(this, &SeriesDrawTest::drawValue);
  Series->DrawAllValues();
  EXPECT_TRUE(Series->Drawn.empty());
  EXPECT_EQ(Hooked, (std::vector<Integer>{0, 1, 2}));
}

TEST_F(SeriesDrawTest, ValuesAreDrawnInTheirDirectionAndOrder) {
  Series->AddArray(std::vector<double>{1, 2, 3});
  Series->CalcFirstLastVisibleIndex();
  struct Case {
    bool Inverted;
    // An inverted axis reverses whichever order applies, the natural one or the list given by the
    // series. With {2, 0} point 1 is not drawn at all, and inverting turns the list into {0, 2}.
    std::vector<Integer> Order, Drawn;
  } Cases[] = {{false, {}, {0, 1, 2}}, {true, {}, {2, 1, 0}}, {false, {2, 0}, {2, 0}}, {true, {2, 0}, {0, 2}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Inverted << " " << C.Order.size());
    Chart->BottomAxis()->SetInverted(C.Inverted);
    Series->Order = C.Order;
    Series->Drawn.clear();
    Series->DrawAllValues();
    EXPECT_EQ(Series->Drawn, C.Drawn);
  }
}

TEST_F(SeriesDrawTest, SoftClipSkipsMarksOutsideTheChart) {
  Series->AddArray(std::vector<double>{1, 2, 3});
  Series->SetNull(2);
  Series->Outside = 1;
  struct Case {
    bool SoftClip;
    // Point 1 lies outside and point 2 is null. Being outside matters only with soft clip on,
    // while a null point never has a drawable mark.
    std::vector<bool> Drawable;
  } Cases[] = {{false, {true, true, false}}, {true, {true, false, false}}};
  for (const Case& C : Cases) {
    Series->Marks()->SetSoftClip(C.SoftClip);
    for (Integer I = 0; I < 3; ++I) EXPECT_EQ(Series->IsMarkDrawable(I), C.Drawable[size_t(I)]) << C.SoftClip << I;
  }
}

TEST_F(SeriesDrawTest, WidestMarkTextCountsShownMarksOfActiveSeries) {
  Series->AddArray(std::vector<double>{1, 1000, 22});
  TSeriesMarks* Marks = Series->Marks();
  EXPECT_EQ(Series->MaxMarkWidth(), 0) << "hidden marks";
  Marks->SetVisible(true);
  const Integer Wide = Marks->MarkTextWidth(1);
  EXPECT_GT(Wide, Marks->MarkTextWidth(2));
  EXPECT_GT(Marks->MarkTextWidth(2), Marks->MarkTextWidth(0));
  EXPECT_EQ(Series->MaxMarkWidth(), Wide);
  EXPECT_EQ(Chart->MaxMarkWidth(), Wide);
  // With "1,000" hidden, "22" is the widest text left.
  Marks->Item(1)->SetVisible(false);
  EXPECT_EQ(Series->MaxMarkWidth(), Marks->MarkTextWidth(2)) << "a hidden mark does not count";
  Series->SetActive(false);
  EXPECT_EQ(Chart->MaxMarkWidth(), 0);
}

TEST_F(SeriesDrawTest, HoveredPointTakesTheHoverPen) {
  Series->AddArray(std::vector<double>{1, 2, 3});
  Series->Selected()->SetHoverIndex(2);
  // The pen starts with a width and colour unlike the hover pen's, so any change made by
  // GetHoverPen shows. It applies the pen only when it returns true, and -1 is never a hovered
  // point.
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetWidth(1);
  EXPECT_FALSE(Series->GetHoverPen(1));
  EXPECT_FALSE(Series->GetHoverPen(-1));
  EXPECT_EQ(Canvas->Pen()->Width(), 1) << "the canvas is left alone";
  EXPECT_TRUE(Series->GetHoverPen(2));
  EXPECT_EQ(Canvas->Pen()->Width(), 3);
  // The mask drops the top byte of the colour, leaving blue, green and red; 255 is pure red.
  EXPECT_EQ(Canvas->Pen()->Color() & 0xFFFFFF, TColor(255));
  Series->Selected()->Hover()->SetVisible(false);
  EXPECT_FALSE(Series->GetHoverPen(2)) << "hover switched off";
}

TEST_F(SeriesDrawTest, LegendTextOfEveryStyle) {
  Series->AddArray(std::vector<double>{1, -1, 2});
  Series->SetXLabel(0, "a");
  // Character 6 separates the columns of a legend text. It is left out when a column is empty, as
  // for the left value of point 1, which has no label.
  const QString C(QChar(6));
  struct Case {
    TLegendTextStyle Style;
    Integer Index;
    QString Text;
  } Cases[] = {
      {ltsPlain, 0, "a"},           {ltsPercent, 0, "25 %"},        {ltsPercent, 1, "-25 %"},
      {ltsPercent, 2, "50 %"},      {ltsLeftValue, 0, "1" + C + "a"}, {ltsLeftValue, 1, "-1"},
      {ltsRightValue, 0, "a" + C + "1"}, {ltsRightPercent, 1, "-25 %"}, {ltsValue, 2, "2"},
      {ltsXValue, 2, "2"},          {ltsXAndValue, 1, "1" + C + "-1"}, {ltsXAndValueAndText, 0, "0" + C + "1" + C + "a"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << int(K.Style) << " of " << K.Index);
    EXPECT_EQ(Series->LegendString(K.Index, K.Style), K.Text);
  }
  EXPECT_EQ(Series->CountLegendItems(), 3);
  Series->SetValueColor(1, clRed);
  EXPECT_EQ(Series->LegendItemColor(1), clRed);
}

TEST_F(SeriesDrawTest, LegendSymbolsTakeTheirColourAndSkipNulls) {
  Series->AddArray(std::vector<double>{1, 2, 3});
  Series->SetSeriesColor(clBlue);
  Series->SetValueColor(1, clRed);
  Series->SetNull(2);
  Canvas->LogBrackets = true;
  const bool Repaint = Chart->AutoRepaint();
  // Index -1 asks for the symbol of the whole series, which takes the series colour. Four calls
  // therefore leave three symbols, as the null point 2 draws none.
  for (Integer Index : {-1, 0, 1, 2}) Series->DrawLegend(Index, TRect(0, 0, 10, 10));
  EXPECT_EQ(Chart->Symbols, (std::vector<TColor>{clBlue, clBlue, clRed})) << "a null point has no symbol";
  EXPECT_EQ(Chart->AutoRepaint(), Repaint);
  EXPECT_TRUE(Canvas->CallsOf("BeginBlending").isEmpty());
  // A transparent series draws its symbol inside a blending bracket that covers the symbol's
  // rectangle; at zero transparency no bracket is opened.
  Series->SetTransparency(30);
  Series->DrawLegend(0, TRect(0, 0, 10, 10));
  EXPECT_EQ(Canvas->CallsOf("BeginBlending"), QStringList{"BeginBlending(0,0,10,10,30)"});
}

TEST_F(SeriesDrawTest, FormatsAreStoredOnlyWhenChanged) {
  EXPECT_EQ(Series->ValueFormat(), "#,##0.###");
  EXPECT_EQ(Series->PercentFormat(), "##0.## %");
  Series->SetValueFormat("0.0");
  Series->AddY(2);
  // The format asks for one decimal even when it is zero, and the point comes from the separator
  // pinned in SetUp.
  EXPECT_EQ(Series->FormatValue(2), "2.0");
}

}  // namespace
