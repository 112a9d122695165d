/*
 * Checks which labels an axis computes, how their texts are written and how much room they take.
 * The first tests use a bare axis on a plain panel and call the text and size functions directly.
 * The others set up a panel's axis, call layout() and then CalcLabels(), which leaves the labels
 * in Items() and their pixels in Tick. Changes of range or chart size are followed by a new
 * layout(), since the pixel positions depend on them.
 */
#include "chartlib/engine/axislabels.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/textengine.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <limits>

namespace {

class TLabelsPanel : public TCustomAxisPanel {
  RTL_CLASS(TLabelsPanel, TCustomAxisPanel)
public:
  using TCustomAxisPanel::TCustomAxisPanel;
};

class AxisLabelsTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    SetTextEngine(TTextEngine::FixedMetrics);
    // The expected texts contain separators and date orders that otherwise depend on the system's
    // locale, so the global settings are fixed here.
    FormatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    Panel = new TLabelsPanel(Form);
    Axis = new TChartAxis(Panel);
  }
  // The axis is deleted before the base class tears down, while the panel it was built on still
  // exists. The text engine is global, so it is set back for the tests that follow.
  void TearDown() override {
    // a standard axis: the chart does not free it
    delete Axis;
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  // As a member it is constructed before SetUp changes the global formats and destroyed after
  // TearDown.
  TFormatSettingsScope Settings;
  TLabelsPanel* Panel = nullptr;
  TChartAxis* Axis = nullptr;
};

TEST_F(AxisLabelsTest, DegreesMinutesAndSeconds) {
  const QString Sec = QStringLiteral("\"");
  // Parts that are zero at the end are left out: 45.25 has 0.25 * 60 = 15 minutes and no seconds.
  // 12.51 gives 30.6 minutes, so 30 minutes and 36 seconds. Seconds are cut, not rounded: 10.0025
  // as a float lies slightly below, its 8.998 seconds become 8. With a direction the sign turns
  // into the letter.
  struct Case {
    float Value;
    int Lat;  // -1 plain, 0 longitude, 1 latitude
    QString Text;
  } Cases[] = {
      {45.25f, -1, u"45°15'"_qs},
      {12.51f, -1, u"12°30'36"_qs + Sec},
      {10.0025f, -1, u"10°0'8"_qs + Sec},
      {7.0f, -1, u"7°"_qs},
      {-33.5f, 1, u"33°30' S"_qs},
      {33.5f, 1, u"33°30' N"_qs},
      {-0.5f, 0, u"0°30' W"_qs},
      {3e15f, -1, u"+INF"_qs},
      {-3e15f, -1, u"-INF"_qs},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(C.Lat < 0 ? TChartAxis::ToDegree(C.Value) : TChartAxis::ToDegree(C.Value, C.Lat == 1), C.Text)
        << C.Value;
}

TEST_F(AxisLabelsTest, ValueTexts) {
  EXPECT_EQ(Axis->LabelValue(1234.5678), "1,234.568");
  Axis->SetAxisValuesFormat("0.0");
  EXPECT_EQ(Axis->LabelValue(2), "2.0");

  // The fields are set directly, without a layout, to choose the branch LabelValue takes. IRange
  // is in days: 0.25 is six hours and shows times, 3 shows dates. A format of one's own then wins
  // over both.
  Axis->IAxisDateTime = true;
  const TDateTime Noon = EncodeDate(2024, 3, 5) + 0.5;
  Axis->IRange = 0.25;
  EXPECT_EQ(Axis->LabelValue(Noon), "12:00") << "a quarter day: times";
  Axis->IRange = 3;
  EXPECT_EQ(Axis->LabelValue(Noon), "05.03.2024") << "three days: dates";
  Axis->SetDateTimeFormat("yyyy");
  EXPECT_EQ(Axis->LabelValue(Noon), "2024");
  Axis->IAxisDateTime = false;

  Axis->IAxisGeo = true;
  EXPECT_EQ(Axis->LabelValue(-33.5), u"33°30' S"_qs) << "a vertical axis shows latitudes";
  Axis->IAxisGeo = false;

  // A value label belongs to no point, so the event gets a null series and the index -1. The
  // breaks are made after the event has run, since the spaces it adds become line breaks too.
  struct THandler {
    void label(TChartAxis*, TChartSeries* Series, Integer Index, String& Text) {
      EXPECT_EQ(Series, nullptr);
      EXPECT_EQ(Index, -1);
      Text = "a " + Text + " b";
    }
  } Handler;
  Panel->OnGetAxisLabel = TAxisOnGetLabel(&Handler, &THandler::label);
  Axis->SetLabelsMultiLine(true);
  EXPECT_EQ(Axis->LabelValue(2), "a\r2.0\rb") << "the event's text, broken at its spaces";
}

TEST_F(AxisLabelsTest, SettingsAndTheirRules) {
  TAxisLabels* L = Axis->Labels();
  // Whole turns are removed and the sign stays: 450 - 360 = 90, and -450 + 360 = -90.
  for (auto [Set, Stored] : {std::pair{450, 90}, {-90, -90}, {720, 0}, {-450, -90}}) {
    L->SetAngle(Set);
    EXPECT_EQ(L->Angle(), Stored) << Set;
  }
  // 0 is the lowest value accepted. A refused value throws before anything is stored, so the 0 is
  // still there afterwards.
  L->SetSeparation(0);
  try {
    L->SetSeparation(-1);
    ADD_FAILURE() << "accepted";
  } catch (const AxisException& E) {
    EXPECT_EQ(E.Message, "Labels Separation % must be greater than 0");
  }
  EXPECT_EQ(L->Separation(), 0);

  Axis->SetLabelsVisible(false);
  EXPECT_FALSE(Axis->LabelsFormat()->Visible());
  TChartAxis Other(Panel);
  L->SetRoundFirst(false);
  L->SetPosition(lpCenter);
  Other.Labels()->Assign(L);
  EXPECT_FALSE(Other.RoundFirstLabel());
  EXPECT_EQ(Other.Labels()->Position(), lpCenter);
  EXPECT_EQ(Other.Labels()->Separation(), 0);
}

TEST_F(AxisLabelsTest, SizeAlongTheAxisTurnsWithTheAngle) {
  Panel->AssignFontToCanvas(Axis->LabelsFont());
  TCanvas3D* C = Panel->Canvas();
  const Integer Width = C->TextWidth("1,000");
  const Integer Line = C->FontHeight();
  // The sizes must differ, or a swap of width and height would go unnoticed in the cases below. At
  // 45 degrees both directions take the larger of the two.
  ASSERT_GT(Width, Line);
  struct Case {
    Integer Angle;
    Integer Horizontal, Vertical;
  } Cases[] = {{0, Width, Line}, {90, Line, Width}, {180, Width, Line}, {-90, Line, Width}, {45, Width, Width}};
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Angle);
    Axis->SetLabelsAngle(Cs.Angle);
    EXPECT_EQ(Axis->LabelWidth(1000), Cs.Horizontal);
    EXPECT_EQ(Axis->LabelHeight(1000), Cs.Vertical);
  }
  Axis->SetLabelsMultiLine(true);
  // The format writes 55 as "5 5", which the multi-line setting breaks into two lines. Turned by
  // 90 degrees, the stacked lines lie along the horizontal.
  Axis->SetAxisValuesFormat("0 0");
  Axis->SetLabelsAngle(90);
  EXPECT_EQ(Axis->LabelWidth(55), 2 * Line) << "two lines";
}


TEST_F(AxisPanelTest, ValueLabelsRunFromTheTopDown) {
  TChartAxis* A = left();
  A->SetLabelStyle(talValue);
  A->SetMinMax(0, 1000);
  A->SetIncrement(200);
  layout(A);
  A->CalcLabels();
  // The axis is 600 pixels high, so a unit takes 0.6 pixels and the label 800 lies at (1000 - 800)
  // * 0.6 = 120.
  EXPECT_EQ(labelValues(A), (std::vector<double>{1000, 800, 600, 400, 200, 0}));
  EXPECT_EQ(labelTexts(A), (QStringList{"1,000", "800", "600", "400", "200", "0"}));
  ASSERT_EQ(A->Tick.size(), 6u);
  EXPECT_EQ(A->Tick.front(), 0);
  EXPECT_EQ(A->Tick.back(), 600);
  EXPECT_EQ(A->Items()->Get(1)->LabelPos, 120);

  A->SetLabelsOnAxis(false);
  A->CalcLabels();
  EXPECT_EQ(labelValues(A), (std::vector<double>{800, 600, 400, 200})) << "none on the ends";

  A->SetLabelsOnAxis(true);
  // An increment of 0 leaves the step to the axis. The range moves to 1 before the logarithmic
  // setting comes on, since 0 has no logarithm. These labels are listed from the lowest up, unlike
  // the linear ones.
  A->SetIncrement(0);
  A->SetMinMax(1, 1000);
  A->SetLogarithmic(true);
  layout(A);
  A->CalcLabels();
  EXPECT_EQ(labelValues(A), (std::vector<double>{1, 10, 100, 1000}));

  A->SetLogarithmic(false);
  A->SetLabelStyle(talNone);
  A->CalcLabels();
  EXPECT_EQ(A->Items()->Count(), 0);
  EXPECT_TRUE(A->Tick.empty()) << "no labels, no ticks";

  A->SetLabelStyle(talValue);
  // A range of a million with a step of 1 exceeds the limit of 10,000 increments, and the result
  // is an empty list, not a thinned one.
  A->SetMinMax(0, 1e6);
  A->SetIncrement(1);
  A->SetLabelsSeparation(0);
  layout(A);
  A->CalcLabels();
  EXPECT_EQ(A->Items()->Count(), 0) << "10,000 increments or more";
}

TEST_F(AxisPanelTest, LogarithmicLabelsAreBoundedAsValueLabelsAre) {
  TChartAxis* A = left();
  A->SetLabelStyle(talValue);
  A->SetLabelsSeparation(0);
  A->SetLogarithmic(true);
  // The largest double is about 1.8e308, so the powers run from 10^0 to 10^308, which makes 309.
  A->SetMinMax(1, std::numeric_limits<double>::max());
  layout(A);
  A->CalcLabels();
  ASSERT_EQ(A->Items()->Count(), 309) << "1 to 1e308";
  EXPECT_NEAR(A->Items()->Get(308)->Value() / 1e308, 1, 1e-12) << "powers by multiplication, rounded on the way";

  // With a base this close to 1 the same range holds about ln(1.8e308) / ln(1.0001), or 7.1
  // million powers.
  A->SetLogarithmicBase(1.0001);
  layout(A);
  A->CalcLabels();
  EXPECT_EQ(A->Items()->Count(), 0) << "10,000 powers or more";
}

// A label cannot show more characters than the chart being drawn has
// pixels; measuring and drawing a longer one only costs.
TEST_F(AxisPanelTest, LabelsAreCutToTheChartsLongerSide) {
  TChartAxis* B = bottom();
  const QString Written = B->LabelValue(1e300);
  ASSERT_EQ(Written.size(), 401) << "301 digits and their group separators, as long as no chart is drawn";
  TBitmap Window;
  Window.SetSize(240, 160);
  // The limit comes from this drawing and still holds for the calls after it: the longer side is
  // 240, so the first 240 characters remain.
  Panel->Draw(Window.Canvas(), TRect(0, 0, 240, 160));
  EXPECT_EQ(B->LabelValue(1e300), Written.left(240));
  EXPECT_EQ(B->LabelValue(1e6), "1,000,000") << "a shorter label stays whole";
}

TEST_F(AxisPanelTest, EventLabels) {
  TChartAxis* A = left();
  A->SetLabelStyle(talValue);
  A->SetMinMax(0, 100);
  A->SetIncrement(50);
  layout(A);
  struct THandler {
    // Leaving Stop untouched counts as stopping, and at index 0 that brings back the standard
    // labels. Otherwise the handler supplies values until one is out of range: 500 ends the list,
    // so 70 is not reached.
    void next(TChartAxis*, Integer Index, double& Value, bool& Stop) {
      if (Index == 0 && StopAtOnce) return;
      Stop = false;
      Value = Values[size_t(Index)];
    }
    bool StopAtOnce = true;
    std::vector<double> Values{10, 30, 500, 70};
  } Handler;
  Panel->OnGetNextAxisLabel = TAxisOnGetNextLabel(&Handler, &THandler::next);
  A->CalcLabels();
  EXPECT_EQ(labelValues(A), (std::vector<double>{100, 50, 0})) << "stopped at once: the standard labels";
  Handler.StopAtOnce = false;
  A->CalcLabels();
  EXPECT_EQ(labelValues(A), (std::vector<double>{10, 30})) << "a value outside the range ends the labels";
}

TEST_F(AxisPanelTest, PointTextsAreThinnedAndKeptApart) {
  TChartAxis* B = bottom();
  std::vector<double> Y(5000, 1.0);
  TChartSeries* S = Panel->addSeries(Y);
  for (Integer I = 0; I < 5000; ++I) S->SetXLabel(I, IntToStr(I));
  Panel->SetBounds(0, 0, 500, 600);
  Panel->ChartRect = TRect(0, 0, 500, 600);
  Panel->ReCalcWidthHeight();
  B->SetLabelsSeparation(0);
  layout(B);
  B->CalcLabels();
  // 5000 points on 500 pixels are 10 a pixel; taking each 20th leaves 250 labels, 2 pixels apart.
  ASSERT_EQ(B->Items()->Count(), 250) << "every 20th point";
  EXPECT_EQ(B->Items()->Get(1)->Value(), 20);

  // A single empty text ends the regular stepping. The labels are then limited by the pixels 0 to
  // 500, which are 501.
  S->SetXLabel(7, String());
  B->CalcLabels();
  EXPECT_EQ(B->Items()->Count(), 501) << "an empty text: every point is asked, one label per pixel";
}

// The histogram's bottom axis: a year per bar, turned upright.
TEST_F(AxisPanelTest, UprightYearsKeepApart) {
  TChartAxis* B = bottom();
  TChartSeries* S = Panel->addSeries(std::vector<double>(50, 3.0));
  for (Integer I = 0; I < 50; ++I) S->SetXLabel(I, IntToStr(1975 + I));
  B->SetLabelsAngle(90);
  B->SetMinorTickCount(1);
  TCanvas3D* C = Panel->Canvas();
  // Turned labels need a text line's height along the axis. At 1000 pixels a bar has about 20,
  // enough for all 50 years; at 400 it has about 8, and some are dropped.
  for (Integer Width : {1000, 400}) {
    SCOPED_TRACE(Width);
    Panel->ChartRect = TRect(0, 0, Width, 600);
    layout(B);
    B->CalcLabels();
    Panel->AssignFontToCanvas(B->LabelsFont());
    const Integer Line = C->FontHeight();
    if (Width == 1000)
      EXPECT_EQ(B->Items()->Count(), 50);
    else
      EXPECT_LT(B->Items()->Count(), 50);
    for (Integer I = 1; I < B->Items()->Count(); ++I)
      EXPECT_GE(std::abs(B->Items()->Get(I)->LabelPos - B->Items()->Get(I - 1)->LabelPos), Line);
  }
}

TEST_F(AxisPanelTest, DepthAxisShowsSeriesTitles) {
  for (const char* Name : {"first", "second", "hidden", "third"}) Panel->addSeries({1})->SetName(Name);
  Panel->GetSeries(2)->SetActive(false);
  Panel->SetWidth3D(90);
  TChartAxis* D = Panel->axis(4);
  // Three units on 90 pixels of depth are 30 each, so 2 lies at (2 + 0.5) * 30 = 75. The first
  // series gets the highest value, and the inactive one takes no place in the numbering.
  D->SetMinMax(-0.5, 2.5);
  layout(D);
  D->CalcLabels();
  EXPECT_EQ(labelValues(D), (std::vector<double>{2, 1, 0}));
  EXPECT_EQ(labelTexts(D), (QStringList{"first", "second", "third"})) << "active series only";
  EXPECT_EQ(D->Tick, (std::vector<Integer>{75, 45, 15}));
}

TEST_F(AxisPanelTest, CustomItemsUpToTheBreak) {
  TChartAxis* A = left();
  A->SetMinMax(0, 100);
  A->Items()->Add(50, "half");
  A->Items()->Add(120, "");
  A->Items()->Add(-1, "below");
  EXPECT_FALSE(A->Items()->Automatic());
  layout(A);
  A->CalcLabels();
  EXPECT_EQ(A->Tick.size(), 1u);
  EXPECT_EQ(A->Items()->Get(0)->LabelPos, 300);
  // The break extends the range past its maximum to 100 + 20, and 120 itself still counts. The
  // item at -1 stays without a tick.
  A->IBreakSize = 20;
  A->CalcLabels();
  EXPECT_EQ(A->Tick.size(), 2u) << "up to the maximum and the break";
  EXPECT_EQ(A->Items()->Count(), 3) << "the program's items stay";
}

TEST_F(AxisPanelTest, RoomAcrossTheAxis) {
  TChartAxis* B = bottom();
  B->SetLabelStyle(talValue);
  B->SetMinMax(0, 1000);
  layout(B);
  Panel->AssignFontToCanvas(B->LabelsFont());
  TCanvas3D* C = Panel->Canvas();
  const Integer Line = C->FontHeight();
  EXPECT_EQ(B->CalcLabelsSize(), Line);
  B->SetLabelsAlternate(true);
  EXPECT_EQ(B->CalcLabelsSize(), 2 * Line);
  B->SetLabelsAlternate(false);
  // Turned by 90 degrees, the labels' width counts across the axis, with one line added. That
  // width includes a space besides the longest text. A size set by hand replaces the computed one.
  B->SetLabelsAngle(90);
  EXPECT_EQ(B->CalcLabelsSize(), B->MaxLabelsWidth() + Line) << "turned labels stand up";
  EXPECT_EQ(B->MaxLabelsWidth(), C->TextWidth("1,000") + C->TextWidth(" "));
  B->SetLabelsSize(33);
  EXPECT_EQ(B->CalcLabelsSize(), 33);

  TChartAxis* A = left();
  A->SetLabelStyle(talValue);
  A->SetMinMax(0, 1000);
  layout(A);
  EXPECT_EQ(A->CalcLabelsSize(), A->MaxLabelsWidth()) << "across a vertical axis: the widest label";
}

TEST_F(AxisPanelTest, ItemsStreamRoundTripsAndRefusesShortData) {
  TChartAxis* A = left();
  EXPECT_TRUE(A->Items()->Automatic());
  A->Items()->Add(50, "half");
  A->Items()->Add(-1.25, "below")->Format()->SetClipText(true);
  EXPECT_FALSE(A->Items()->Automatic()) << "one add makes the list the program's";
  TMemoryStream Stream;
  A->Items()->WriteData(&Stream);

  TChartAxis* B = bottom();
  B->Items()->InternalAdd(7, "computed");
  // Reading begins at the current position, which writing left at the end. The list's earlier item
  // is replaced, not kept, so the count afterwards is 2.
  Stream.SetPosition(0);
  B->Items()->ReadData(&Stream);
  EXPECT_EQ(Stream.Position(), Stream.Size());
  EXPECT_FALSE(B->Items()->Automatic());
  ASSERT_EQ(B->Items()->Count(), 2);
  EXPECT_EQ(B->Items()->Get(0)->Value(), 50);
  EXPECT_EQ(B->Items()->Get(0)->Text(), "half");
  EXPECT_EQ(B->Items()->Get(1)->Value(), -1.25);
  EXPECT_TRUE(B->Items()->Get(1)->Format()->ClipText());

  // every truncation raises and never crashes; one too short for the count
  // leaves the list as it was
  for (Int64 Size = 0; Size < Stream.Size(); ++Size) {
    SCOPED_TRACE(Size);
    TMemoryStream Short;
    Short.WriteBuffer(Stream.Memory(), Size);
    Short.SetPosition(0);
    TChartAxis* Target = Panel->RightAxis();
    // The list is filled anew in each round, because a longer truncation may already have changed
    // it before it failed. That is also why "kept" is checked below 8 bytes only.
    Target->Items()->Clear();
    Target->Items()->InternalAdd(1, "kept");
    EXPECT_THROW(Target->Items()->ReadData(&Short), EReadError);
    if (Size < 8) {
      EXPECT_EQ(Target->Items()->Get(0)->Text(), "kept");
    }
  }

  TMemoryStream Empty;
  // These four bytes are a complete stream: a count of 0 asks for no more data, whereas the same
  // length cut from the real stream fails.
  Empty.WriteInt32(0);
  Empty.SetPosition(0);
  B->Items()->ReadData(&Empty);
  EXPECT_EQ(B->Items()->Count(), 2) << "a count of 0 changes nothing";
}

TEST_F(AxisPanelTest, FirstLabelHookMovesTheStart) {
  TChartAxis* A = left();
  A->SetLabelStyle(talValue);
  A->SetMinMax(0, 1000);
  A->SetIncrement(200);
  layout(A);
  struct THook {
    // The hook moves the first label from 1000 to 900, and the increment of 200 is then counted
    // from there. The next value after 100 would be -100, below the minimum.
    void first(TChartAxis*, Integer Index, double& Value, bool&) {
      if (Index == 0) Value = 900;
    }
  } Hook;
  A->OnCalcMaxLabel = TAxisOnGetNextLabel(&Hook, &THook::first);
  A->CalcLabels();
  EXPECT_EQ(labelValues(A), (std::vector<double>{900, 700, 500, 300, 100}));
}

TEST_F(AxisPanelTest, TrimShortensOverlappingTextsUntilTheyFit) {
  TChartAxis* B = bottom();
  TChartSeries* S = Panel->addSeries({1, 1, 1, 1});
  const QString Long = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  for (Integer I = 0; I < 4; ++I) S->SetXLabel(I, Long);
  Panel->ChartRect = TRect(0, 0, 200, 600);
  Panel->ReCalcWidthHeight();
  layout(B);
  B->CalcLabels();
  const Integer Whole = B->Items()->Count();
  EXPECT_LT(Whole, 4) << "overlapping texts are dropped";
  // Trimming keeps more labels by shortening them from the end, so each later text must be a
  // non-empty beginning of the long one. The first has no label before it to overlap and stays
  // whole.
  B->Labels()->Automatic()->SetTrim(true);
  B->CalcLabels();
  ASSERT_GT(B->Items()->Count(), Whole);
  EXPECT_EQ(B->Items()->Get(0)->Text(), Long) << "the first is whole";
  for (Integer I = 1; I < B->Items()->Count(); ++I) {
    const QString T = B->Items()->Get(I)->Text();
    EXPECT_TRUE(!T.isEmpty() && T.size() < Long.size() && Long.startsWith(T)) << T.toStdString();
  }
}

}  // namespace
