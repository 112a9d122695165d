/*
 * Checks the legend at two levels. ChartLegendTest lays a legend out on a bare panel and reads
 * back its rows, columns, texts and rectangles, while LegendDrawTest draws a whole chart and reads
 * the calls its canvas recorded and the pixels of the target bitmap. Layout and drawing results
 * are those of the last draw(), so a test changes settings, draws, then reads. Both fixtures
 * measure text with fixed metrics, on which the expected sizes rest, and give the Qt engine back
 * in TearDown.
 */
#include "chartlib/chart/chartlegend.h"

#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/seriesmouse.h"

#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <functional>

namespace {

// A panel whose drawing is its legend's layout on the whole rectangle; value
// texts come from the legend, as on a chart control.
class TLegendPanel : public TStandardAxesPanel {
  RTL_CLASS(TLegendPanel, TStandardAxesPanel)
public:
  using TStandardAxesPanel::TStandardAxesPanel;
  // ChartRect has to be the whole rectangle before CalcRect runs, because the layout cuts the
  // legend's room off it. Legend is used unchecked, so it must be set before the panel draws.
  void InternalDraw(const TRect& Rect) override {
    ChartRect = Rect;
    ReCalcWidthHeight();
    Legend->CalcRect();
  }
  // Without a series the text is empty and Legend is not touched.
  String FormattedValueLegend(TChartSeries* ASeries, Integer ValueIndex) override {
    return ASeries ? Legend->FormattedValue(ASeries, ValueIndex) : String();
  }
  // Not owned: the fixture holds the legend and clears this pointer before destroying it.
  TChartLegend* Legend = nullptr;
};

// Public, so the table's cases can set it up.
class ChartLegendTest : public PanelTest {
public:
  // The base comes first because the panel is made on its Form, and the legend last because it is
  // made on the panel. The panel, its canvas and Target share one size, 1000 by 600, from which
  // the expected positions are worked out.
  void SetUp() override {
    PanelTest::SetUp();
    SetTextEngine(TTextEngine::FixedMetrics);
    Panel = new TLegendPanel(Form);
    Panel->SetBounds(0, 0, 1000, 600);
    Panel->SetInternalCanvas(new TRecordingCanvas(1000, 600));
    Legend = std::make_unique<TChartLegend>(Panel);
    Panel->Legend = Legend.get();
    Target.SetSize(1000, 600);
  }
  // The reverse of SetUp: the panel lets go of the legend, the legend is destroyed, and only then
  // does the base clean up.
  void TearDown() override {
    Panel->Legend = nullptr;
    Legend.reset();
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  // Runs the layout through the panel's own drawing, which ends in InternalDraw and so in
  // CalcRect.
  void draw() { Panel->Draw(Target.Canvas(), TRect(0, 0, 1000, 600)); }
  // A series of Count values labelled "v0", "v1", ...
  TChartSeries* valuesSeries(Integer Count, const String& Prefix = QStringLiteral("v")) {
    auto* S = new TChartSeries(Panel);
    // Each value is one more than the number in its label (value 1 is "v0"), so a check can tell
    // whether a value or a label was listed.
    for (Integer I = 0; I < Count; ++I) S->Add(I + 1, Prefix + String::number(I));
    S->SetParentChart(Panel);
    return S;
  }
  // The canvas measures with the font it currently has, so the legend's font is selected first.
  Integer fontHeight() {
    Panel->AssignFontToCanvas(Legend->Font());
    return Panel->Canvas()->FontHeight();
  }
  Integer textWidth(const String& S) {
    Panel->AssignFontToCanvas(Legend->Font());
    return Panel->Canvas()->TextWidth(S);
  }
  // The room the legend's shadow takes to the right or below.
  Integer shadowSize(bool Horiz) {
    // A hidden shadow takes no room, and neither does one of negative size, which the max turns
    // into 0.
    TTeeShadow* S = Legend->Shadow();
    return S->Visible() ? std::max(0, Horiz ? S->HorizSize() : S->VertSize()) : 0;
  }
  // ItemTexts counts from the first listed item and not from value 0, so the loop runs over the
  // difference: FirstValue 2 and LastValue 6 give the rows 0 to 4.
  QStringList firstTexts() {
    QStringList Result;
    for (Integer S = 0; S <= Legend->LastValue() - Legend->FirstValue(); ++S) Result << Legend->ItemTexts(S)[0];
    return Result;
  }

  TLegendPanel* Panel = nullptr;
  std::unique_ptr<TChartLegend> Legend;
  TBitmap Target;
};

// Each case fills a fresh fixture in Setup, is laid out once by draw(), and is judged in Check.
// The functions capture nothing and get the fixture as their argument, so one table serves every
// rebuilt fixture.
TEST_F(ChartLegendTest, LayoutExamples) {
  using TFixture = ChartLegendTest;
  struct Case {
    const char* Name;
    std::function<void(TFixture&)> Setup;
    std::function<void(TFixture&)> Check;
  };
  const Case Cases[] = {
      {"one active series lists its values",
       [](TFixture& F) { F.valuesSeries(4); },
       [](TFixture& F) {
         EXPECT_EQ(F.Legend->InternalLegendStyle(), lsValues);
         // The first column holds the values 1 to 4; the labels "v0" to "v3" are not in it.
         EXPECT_EQ(F.firstTexts(), QStringList({"1", "2", "3", "4"}));
       }},
      {"two series with legends list the series",
       [](TFixture& F) {
         F.valuesSeries(4)->SetTitle("first");
         F.valuesSeries(4)->SetTitle("second");
       },
       [](TFixture& F) {
         EXPECT_EQ(F.Legend->InternalLegendStyle(), lsSeries);
         EXPECT_EQ(F.firstTexts(), QStringList({"first", "second"}));
       }},
      {"check boxes list inactive series too",
       [](TFixture& F) {
         F.valuesSeries(4)->SetTitle("on");
         F.valuesSeries(4)->SetTitle("off");
         F.Panel->GetSeries(1)->SetActive(false);
         F.Legend->SetCheckBoxes(true);
       },
       [](TFixture& F) {
         // The inactive series still counts as an entry, so the legend lists two series instead of
         // the values of the one active series.
         EXPECT_EQ(F.Legend->InternalLegendStyle(), lsSeries);
         EXPECT_EQ(F.firstTexts(), QStringList({"on", "off"}));
       }},
      {"a vertical legend shows the rows that fit",
       [](TFixture& F) { F.valuesSeries(200); },
       [](TFixture& F) {
         EXPECT_GT(F.Legend->NumRows(), 0);
         EXPECT_LT(F.Legend->NumRows(), 200);
         // LastValue is an index from 0, so with every shown row filled it is one less than the
         // number of rows.
         EXPECT_EQ(F.Legend->LastValue(), F.Legend->NumRows() - 1);
         EXPECT_LE(F.Legend->RectLegend().Bottom, 600);
       }},
      {"MaxNumRows limits a vertical legend",
       [](TFixture& F) {
         F.valuesSeries(20);
         F.Legend->SetMaxNumRows(3);
       },
       [](TFixture& F) {
         EXPECT_EQ(F.Legend->NumRows(), 3);
         EXPECT_EQ(F.Legend->LastValue(), 2);
       }},
      {"a horizontal legend has at most 10 rows, justified",
       [](TFixture& F) {
         // The labels are long so that the width runs out before the 400 values do. Every column
         // is then full: 7 columns would make LastValue 7 * 10 - 1 = 69.
         F.valuesSeries(400, QStringLiteral("a long label "));
         F.Legend->SetAlignment(laTop);
       },
       [](TFixture& F) {
         EXPECT_EQ(F.Legend->NumRows(), 10);
         EXPECT_GT(F.Legend->NumCols(), 1);
         EXPECT_EQ(F.Legend->LastValue(), F.Legend->NumCols() * 10 - 1);
         EXPECT_LE(F.Legend->RectLegend().Width(), 1000);
       }},
      {"MaxNumRows 2 on a horizontal legend",
       [](TFixture& F) {
         F.valuesSeries(400, QStringLiteral("a long label "));
         F.Legend->SetAlignment(laBottom);
         F.Legend->SetMaxNumRows(2);
       },
       [](TFixture& F) {
         EXPECT_EQ(F.Legend->NumRows(), 2);
         // The shadow below and the frame both stay inside the panel. With a shadow of 3 and a pen
         // 1 wide the bottom is 600 - 3 - (0 + 1) = 596.
         EXPECT_EQ(F.Legend->RectLegend().Bottom, 600 - F.shadowSize(false) - (F.Legend->Pen()->Width() / 2 + 1));
       }},
      {"with ljNo and no fitting column nothing is listed",
       [](TFixture& F) {
         // One text of 301 characters, the 300 plus the index 0, is too wide for the panel, so not
         // even the first column fits.
         F.valuesSeries(1, String(300, QChar('x')));
         F.Legend->SetAlignment(laTop);
         F.Legend->SetHorizJustify(ljNo);
       },
       [](TFixture& F) {
         EXPECT_EQ(F.Legend->NumCols(), 0);
         EXPECT_EQ(F.Legend->NumRows(), 0);
       }},
      {"the default symbol is a square of the item height less 4 and the spacing",
       [](TFixture& F) {
         F.valuesSeries(3);
         F.Legend->SetVertSpacing(2);
       },
       [](TFixture& F) {
         // A font height of 13 would give rows of 13 + 2 = 15 and a symbol 15 - 4 - 2 = 9 wide:
         // the spacing makes the row taller but not the symbol.
         EXPECT_EQ(F.Legend->ItemHeight(), F.fontHeight() + 2);
         EXPECT_EQ(F.Legend->ColorWidth(), F.Legend->ItemHeight() - 4 - 2);
       }},
      {"shown dividing lines add their room to a vertical legend's rows",
       [](TFixture& F) {
         F.valuesSeries(3);
         F.Legend->DividingLines()->SetVisible(true);
       },
       [](TFixture& F) { EXPECT_EQ(F.Legend->ItemHeight(), F.fontHeight() + F.Legend->DividingLines()->Width() + 2); }},
      {"an unsquared symbol of 20 % is a fifth of its item's texts",
       [](TFixture& F) {
         // No series is added; the custom item alone gives the legend something to measure.
         F.Legend->Items()->Item(0)->SetText("Abcdefghij");
         F.Legend->SetAlignment(laTop);
         F.Legend->Symbol()->SetSquared(false);
       },
       [](TFixture& F) {
         // The measured width is a blank plus the item's text plus one pixel net. If that came to
         // 71, the symbol would be Round(14.2) = 14 wide.
         const Integer Texts = F.textWidth(" ") + F.textWidth("Abcdefghij") + 2 - 1;
         EXPECT_EQ(F.Legend->ColorWidth(), Integer(Round(Texts * 0.2)));
       }},
      {"column separators split a text into three parts",
       [](TFixture& F) {
         // The literals are split after each \x06 because a hex escape takes in all hex digits
         // that follow, and B, C and D are such digits. The helper appends the index, so the last
         // part reads "D0".
         F.valuesSeries(1, QStringLiteral("A\x06" "B\x06" "C\x06" "D"));
         F.Legend->SetTextStyle(ltsPlain);
       },
       [](TFixture& F) {
         const auto& T = F.Legend->ItemTexts(0);
         EXPECT_EQ(T[0], "A");
         EXPECT_EQ(T[1], "B");
         // Only the first two separators split; the third stays in the last part as an ordinary
         // character.
         EXPECT_EQ(T[2], QStringLiteral("C\x06" "D0"));
       }},
      {"a carriage return in a value text shows as a blank",
       [](TFixture& F) {
         F.valuesSeries(1, QStringLiteral("x\ry"));
         F.Legend->SetTextStyle(ltsPlain);
       },
       [](TFixture& F) { EXPECT_EQ(F.Legend->ItemTexts(0)[0], "x y0"); }},
      {"TopPos and the 3 % margin place a right legend",
       [](TFixture& F) { F.valuesSeries(3); },
       [](TFixture& F) {
         const TRect L = F.Legend->RectLegend();
         const Integer Frame = F.Legend->Pen()->Width();
         // Ten percent of the height of 600 is 60, and half the frame is added, which is 0 for a
         // pen 1 wide.
         EXPECT_EQ(L.Top, Integer(Round(10 * 600 * 0.01)) + Frame / 2);
         EXPECT_EQ(L.Right, 1000 - F.shadowSize(true) - (Frame / 2 + 1));
         // The chart ends 3 % of the width, 30 pixels, to the left of the legend.
         EXPECT_EQ(F.Panel->ChartRect.Right, L.Left - 3 * 1000 / 100);
       }},
      {"paging lists the current page's values",
       [](TFixture& F) {
         F.valuesSeries(20);
         // Pages count from 1, so page 2 of 5 points holds the indices 5 to 9, whose values are 6
         // to 10.
         F.Panel->SetMaxPointsPerPage(5);
         F.Panel->Pages()->SetCurrent(2);
       },
       [](TFixture& F) { EXPECT_EQ(F.firstTexts(), QStringList({"6", "7", "8", "9", "10"})); }},
      {"a custom position in percent of the panel",
       [](TFixture& F) {
         F.valuesSeries(3);
         F.Legend->SetCustomPosition(true);
         F.Legend->SetPositionUnits(muPercent);
         F.Legend->SetLeftPercent(50);
         F.Legend->SetTopPercent(10);
       },
       [](TFixture& F) {
         // The percentages give the corner directly, 50 % of 1000 and 10 % of 600, with nothing
         // added for the frame.
         EXPECT_EQ(F.Legend->RectLegend().Left, 500);
         EXPECT_EQ(F.Legend->RectLegend().Top, 60);
         // A legend placed by hand takes no room from the chart, so the rectangle stays whole.
         EXPECT_EQ(F.Panel->ChartRect, TRect(0, 0, 1000, 600));
       }},
      {"custom items from FirstValue on are measured and listed",
       [](TFixture& F) {
         // The texts are "a", "bb", "ccc", "dddd" and "eeeee", each of its own length, so the list
         // shows which item it starts from.
         for (Integer I = 0; I < 5; ++I) F.Legend->Items()->Item(I)->SetText(String(I + 1, QChar('a' + I)));
         F.Legend->SetFirstValue(2);
       },
       [](TFixture& F) {
         // Five rows are kept although only three items remain from index 2 on, so the last two
         // are blank.
         EXPECT_EQ(F.firstTexts(), QStringList({"ccc", "dddd", "eeeee", "", ""}));
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The test framework has already called SetUp once and will call TearDown once more at the
    // end. Tearing down first keeps the calls paired and gives each case a fixture with no series
    // or settings from the one before.
    TearDown();
    SetUp();
    C.Setup(*this);
    draw();
    C.Check(*this);
  }
}

TEST_F(ChartLegendTest, FirstValueRejectsNegatives) {
  EXPECT_THROW(Legend->SetFirstValue(-1), LegendException);
  // The refused value must not have been stored before the throw.
  EXPECT_EQ(Legend->FirstValue(), 0);
  Legend->SetFirstValue(0);
  // No series exists here, so the value is accepted without regard to how many items there are.
  Legend->SetFirstValue(3);
  EXPECT_EQ(Legend->FirstValue(), 3);
}

// A setting added to this test needs a value other than its default, or a missed copy would go
// unnoticed.
TEST_F(ChartLegendTest, AssignCopiesTheSettings) {
  TChartLegend Source(Panel);
  Source.SetAlignment(laBottom);
  Source.SetCheckBoxesStyle(cbsRadio);
  Source.SetFirstValue(2);
  Source.SetTopPos(25);
  Source.SetVertSpacing(3);
  Source.Symbol()->SetWidth(40);
  Source.DividingLines()->SetVisible(true);
  Source.SetCustomPosition(true);
  Source.SetLeft(17);
  Legend->Assign(&Source);
  EXPECT_EQ(Legend->Alignment(), laBottom);
  EXPECT_EQ(Legend->CheckBoxesStyle(), cbsRadio);
  EXPECT_EQ(Legend->FirstValue(), 2);
  EXPECT_EQ(Legend->TopPos(), 25);
  EXPECT_EQ(Legend->VertSpacing(), 3);
  EXPECT_EQ(Legend->Symbol()->Width(), 40);
  EXPECT_TRUE(Legend->DividingLines()->Visible());
  EXPECT_TRUE(Legend->CustomPosition());
  EXPECT_EQ(Legend->Left(), 17);
}

TEST_F(ChartLegendTest, ShownWithAnActiveSeriesOrCheckBoxes) {
  valuesSeries(3)->SetActive(false);
  EXPECT_FALSE(Legend->ShouldDraw());
  Legend->SetCheckBoxes(true);
  EXPECT_TRUE(Legend->ShouldDraw());
  // Being hidden outweighs the check boxes, which are still on.
  Legend->SetVisible(false);
  EXPECT_FALSE(Legend->ShouldDraw());
}

TEST_F(ChartLegendTest, ClickedFindsTheItemUnderThePoint) {
  valuesSeries(20);
  // Clicked returns the index of the value and not the row, so with FirstValue 5 the first row
  // answers 5 and the second 6.
  Legend->SetFirstValue(5);
  draw();
  const TRect L = Legend->RectLegend();
  const Integer Top = Legend->GetItemsTop() + 1, H = Legend->ItemHeight();
  // The middle of the width keeps the points well inside the frame, so only Y decides the row.
  const Integer X = (L.Left + L.Right) / 2;
  EXPECT_EQ(Legend->Clicked(X, Top - 1), -1);  // inside the frame, above the first row
  EXPECT_EQ(Legend->Clicked(X, Top + H / 2), 5);
  EXPECT_EQ(Legend->Clicked(X, Top + H + H / 2), 6);
  EXPECT_EQ(Legend->Clicked(L.Left - 1, Top + H / 2), -1);

  // a horizontal row of columns, then the same legend left without items
  Legend->SetFirstValue(0);
  Legend->SetAlignment(laTop);
  Panel->FreeAllSeries();
  valuesSeries(3);
  draw();
  // A copy, still used after the series are gone: the point that finds item 0 here must find
  // nothing once the empty legend has been laid out.
  const TRect Row = Legend->RectLegend();
  const Integer Y = Legend->GetItemsTop() + 1 + Legend->ItemHeight() / 2;
  EXPECT_EQ(Legend->Clicked(Row.Left + 2, Y), 0);
  // Columns start one pixel inside the frame, so this point lies just past the first column and
  // belongs to the second.
  EXPECT_EQ(Legend->Clicked(Row.Left + 1 + Legend->ColumnWidth(0) + 1, Y), 1);
  Panel->FreeAllSeries();
  draw();
  EXPECT_EQ(Legend->Clicked(Row.Left + 2, Y), -1);
}

TEST_F(ChartLegendTest, RadioCheckBoxesKeepOneSeriesActive) {
  std::vector<TChartSeries*> S;
  for (const char* Title : {"a", "b", "c"}) {
    S.push_back(valuesSeries(2));
    S.back()->SetTitle(Title);
  }
  Legend->SetCheckBoxes(true);
  EXPECT_TRUE(Legend->DoItemClick(1));  // check style toggles
  EXPECT_FALSE(S[1]->Active());
  EXPECT_TRUE(Legend->DoItemClick(1));
  EXPECT_TRUE(S[1]->Active());

  // All three series are active at this point; switching to radio style keeps the first and turns
  // the others off at once, without a click.
  Legend->SetCheckBoxesStyle(cbsRadio);
  EXPECT_EQ(std::vector<bool>({S[0]->Active(), S[1]->Active(), S[2]->Active()}),
            std::vector<bool>({true, false, false}));
  EXPECT_TRUE(Legend->DoItemClick(1));
  EXPECT_EQ(std::vector<bool>({S[0]->Active(), S[1]->Active(), S[2]->Active()}),
            std::vector<bool>({false, true, false}));
  // Clicked gives -1 where there is no item, and that result can be passed straight on: nothing
  // changes and the answer is false.
  EXPECT_FALSE(Legend->DoItemClick(-1));
  Legend->SetCheckBoxes(false);
  EXPECT_FALSE(Legend->DoItemClick(0));
}

// A legend drawn by its chart on a recording canvas, fixed-metrics text.
class LegendDrawTest : public PanelTest {
protected:
  // Runs once for the whole suite, before SetUp makes the first chart.
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    PanelTest::SetUp();
    SetTextEngine(TTextEngine::FixedMetrics);
    Chart = new TChart(Form);
    Chart->SetBounds(0, 0, 600, 400);
    Chart->SetView3D(false);
    Canvas = new TRecordingCanvas(600, 400);
    Canvas->Log3D = true;
    Chart->SetInternalCanvas(Canvas);
    // This legend belongs to the chart, so unlike the other fixture TearDown has no legend to
    // destroy.
    Legend = Chart->Legend();
    // Same size as the chart, and drawn from 0,0, so a symbol's rectangle can be used directly as
    // pixel positions.
    Target.SetSize(600, 400);
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  // Values run from 1 and labels from "v0". With clDefault the series keeps whatever colour it has
  // by itself.
  TChartSeries* series(Integer Count, TColor Color = clDefault) {
    auto* S = new TBarSeries(Form);
    for (Integer I = 0; I < Count; ++I) S->Add(I + 1, "v" + String::number(I));
    if (Color != clDefault) S->SetSeriesColor(Color);
    Chart->AddSeries(S);
    return S;
  }
  // The logs are emptied first, so checks see the latest drawing only. Calls and TextFonts are
  // matched by position and must be cleared together.
  void draw() {
    Canvas->Calls.clear();
    Canvas->TextFonts.clear();
    Canvas->Groups.clear();
    Chart->Draw(Target.Canvas(), TRect(0, 0, 600, 400));
  }
  bool legendDrawn() const {
    return std::any_of(Canvas->Groups.begin(), Canvas->Groups.end(), [](const auto& G) { return G.Name == "Legend"; });
  }
  // Valid for an item that exists and has been drawn, as the result of Find is used unchecked. The
  // rectangle is a copy and keeps its old place through later draws.
  TRect symbol(Integer Item) { return Legend->Items()->Find(Item)->SymbolRect; }
  TColor pixel(Integer X, Integer Y) { return Target.Canvas()->Pixels(X, Y); }
  // The x of the legend's TextOut of Text.
  Integer textX(const QString& Text) {
    const QStringList& Calls = Canvas->Calls;
    // The search starts at the legend's group because the same text may be written earlier, by an
    // axis for example. From "TextOut(520,40,v0)" it takes 520. Without the group indexOf gives
    // -1, the loop never runs, and the result is -1.
    for (qsizetype I = Calls.indexOf("BeginGroup(Legend)"); I >= 0 && I < Calls.size(); ++I)
      if (Calls[I].startsWith("TextOut") && Calls[I].endsWith("," + Text + ")"))
        return Calls[I].section('(', 1).section(',', 0, 0).toInt();
    return -1;
  }

  TChart* Chart = nullptr;
  TRecordingCanvas* Canvas = nullptr;
  TChartLegend* Legend = nullptr;
  TBitmap Target;
};

TEST_F(LegendDrawTest, DrawnOnlyWithAnActiveSeriesOrCheckBoxes) {
  TChartSeries* S = series(3);
  draw();
  EXPECT_TRUE(legendDrawn());
  S->SetActive(false);
  draw();
  EXPECT_FALSE(legendDrawn());
  Legend->SetCheckBoxes(true);
  draw();
  EXPECT_TRUE(legendDrawn());
}

TEST_F(LegendDrawTest, LeftValueRightAlignsTheValueBeforeTheLabel) {
  series(3);
  draw();
  // The value is written right-aligned, so its x is its right end, while the x of the label is its
  // left end.
  const Integer Value = textX("1"), Label = textX("v0");
  ASSERT_GE(Value, 0);
  const Integer Column = Legend->ColumnWidths[0][0];
  EXPECT_EQ(Value, Legend->XLegendText() - 2 + Column - 4) << "the value ends the first column";
  // Selected again so that the blank is measured in the legend's font, whatever font the drawing
  // left behind.
  Chart->AssignFontToCanvas(Legend->Font());
  EXPECT_EQ(Label, Value + Canvas->TextWidth(" ")) << "the label starts a blank after it";
}

TEST_F(LegendDrawTest, BlackSymbolOnABlackLegendGetsAWhiteFrame) {
  series(2, clBlack);
  Legend->SetColor(clBlack);
  draw();
  const TRect R = symbol(0);
  // One pixel inside the left edge lies on the frame, while the centre shows the symbol's own
  // colour.
  EXPECT_EQ(pixel(R.Left + 1, (R.Top + R.Bottom) / 2), clWhite);
  EXPECT_EQ(pixel((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), clBlack);
}

TEST_F(LegendDrawTest, ContinuousSymbolsTouch) {
  series(3);
  Legend->Symbol()->SetContinuous(true);
  draw();
  // The rows start a tenth of the item height, plus one, below the items' top; a height of 20 adds
  // 2 + 1.
  const Integer H = Legend->ItemHeight(), RowTop = Legend->GetItemsTop() + Integer(Round(H * 0.1)) + 1;
  EXPECT_EQ(symbol(0).Top, RowTop + 2) << "the first starts 2 below its row";
  // Touching means that one symbol's bottom reaches the next one's top or passes it; the gaps stay
  // only at the two outer ends.
  EXPECT_GE(symbol(0).Bottom, symbol(1).Top);
  EXPECT_GE(symbol(1).Bottom, symbol(2).Top);
  EXPECT_EQ(symbol(2).Bottom, RowTop + 2 * H + H + 1 - Legend->VertSpacing() - 3) << "the last ends above its row";
}

TEST_F(LegendDrawTest, PointPicturesAreTheirSymbols) {
  TChartSeries* S = series(3, clRed);
  TBitmap Picture;
  Picture.SetSize(4, 4);
  Picture.Canvas()->Brush()->SetColor(clBlue);
  Picture.Canvas()->FillRect(TRect(0, 0, 4, 4));
  // Only the middle point gets a picture, so its neighbours show that the others keep the series
  // colour.
  S->Pictures()->Put(1, TTeePictureList::FromGraphic(&Picture));
  draw();
  auto middle = [this](Integer Item) {
    const TRect R = symbol(Item);
    return pixel((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  };
  EXPECT_EQ(middle(0), clRed);
  EXPECT_EQ(middle(1), clBlue) << "the picture stretched over the symbol";
  // A second point near the lower left corner shows that the picture fills the symbol and is not
  // just drawn at its centre.
  EXPECT_EQ(pixel(symbol(1).Left + 1, symbol(1).Bottom - 2), clBlue);
  EXPECT_EQ(middle(2), clRed);
  Legend->Symbol()->SetUseImages(false);
  draw();
  EXPECT_EQ(middle(1), clRed) << "without UseImages the plain symbol";
}

TEST_F(LegendDrawTest, SymbolHandlerPaintsAloneAndSelectionShowsTheHand) {
  series(2, clRed);
  EXPECT_EQ(Legend->ItemsCursor(), crDefault);
  Legend->Selected()->SetVisible(true);
  // Marks item 0 as selected, so that the later drawing would have a selection frame to show
  // there.
  Legend->DoItemClick(0);
  EXPECT_EQ(Legend->ItemsCursor(), crHandPoint);
  std::vector<Integer> Painted;
  Legend->Symbol()->OnDraw = TSymbolDrawEvent(
      [&](TObject*, TChartSeries* S, Integer Index, const TRect&) { Painted.push_back(S ? Index : -1); });
  draw();
  EXPECT_EQ(Painted, (std::vector<Integer>{0, 1}));
  // The handler only records its calls and paints nothing, so item 0 must show the bare legend
  // colour both inside and at the corner.
  const TRect R = symbol(0);
  EXPECT_EQ(pixel((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), Legend->Color()) << "no symbol";
  EXPECT_EQ(pixel(R.Left, R.Top), Legend->Color()) << "no selection frame";
}

TEST_F(LegendDrawTest, ItemFontShowsOnlyWithSeriesColours) {
  series(2);
  Legend->Items()->Item(0)->SetText(QStringLiteral("own"));
  Legend->Items()->Item(1)->SetText(QStringLiteral("plain"));
  Legend->Items()->Item(0)->Font()->SetSize(20);
  // Finds the text's first TextOut, then uses its place among all TextOut calls as the index into
  // TextFonts, which has one entry per TextOut. A text that was not drawn gives -1.
  auto sizeOf = [this](const QString& Text) {
    for (qsizetype I = 0; I < Canvas->Calls.size(); ++I)
      if (Canvas->Calls[I].endsWith("," + Text + ")") && Canvas->Calls[I].startsWith("TextOut"))
        return Canvas->TextFonts[size_t(Canvas->CallsOf("TextOut").indexOf(Canvas->Calls[I]))].Size;
    return -1;
  };
  draw();
  EXPECT_EQ(sizeOf("own"), Legend->Font()->Size()) << "the legend font is selected again";
  Legend->SetFontSeriesColor(true);
  draw();
  EXPECT_EQ(sizeOf("own"), 20);
  EXPECT_EQ(sizeOf("plain"), Legend->Font()->Size()) << "the next item its own copy";
}

TEST_F(LegendDrawTest, ItemFontStartsAsTheFontTheLegendDrawsWith) {
  series(1);
  Legend->Font()->SetDefaultFont(true);
  Chart->DefaultFont()->SetSize(13);
  Chart->DefaultFont()->SetColor(clNavy);
  // The copy is made when the font is first asked for, so the chart's default font has to be set
  // up before this line.
  TTeeFont* Own = Legend->Items()->Item(0)->Font();
  EXPECT_FALSE(Own->DefaultFont()) << "the copy is drawn as it is";
  EXPECT_EQ(Own->Size(), 13);
  EXPECT_EQ(Own->Color(), clNavy);
  Legend->Font()->SetDefaultFont(false);
  Legend->Font()->SetSize(9);
  // Drops the item's copy; the next call of Font() makes a new one from the legend's font as it is
  // now.
  Legend->Items()->Item(0)->SetFont(nullptr);
  EXPECT_EQ(Legend->Items()->Item(0)->Font()->Size(), 9) << "a plain legend font is copied as it is";
}

TEST_F(LegendDrawTest, SymbolShadowAndEmbossTakeRoomAndPaintBesideTheSymbol) {
  series(2, clRed);
  draw();
  // The width and the two pixels beside the symbol are taken before the effects are switched on,
  // as the state to compare with.
  const Integer PlainWidth = Legend->ShapeBounds.Width();
  const TRect Plain = symbol(0);
  EXPECT_EQ(pixel(Plain.Left + 4, Plain.Bottom + 1), Legend->Color()) << "hidden by default";
  EXPECT_EQ(pixel(Plain.Left - 1, Plain.Top + 2), Legend->Color());

  TTeeShadow* Shadow = Legend->Symbol()->Shadow();
  Shadow->SetVisible(true);
  Shadow->SetSize(3);
  Shadow->SetColor(clBlue);
  // Smoothing and transparency would mix the colours, and the exact pixel checks below need them
  // pure.
  Shadow->SetSmooth(false);
  Shadow->SetTransparency(0);
  Legend->Symbol()->Emboss()->SetVisible(true);
  Legend->Symbol()->Emboss()->SetSize(2);
  Legend->Symbol()->Emboss()->SetSmooth(false);
  Legend->Symbol()->Emboss()->SetTransparency(0);
  draw();
  // The shadow's 3 and the emboss's 2 add up: the legend grows by 5.
  EXPECT_EQ(Legend->ShapeBounds.Width(), PlainWidth + 3 + 2);
  const TRect R = symbol(0);
  EXPECT_EQ(pixel(R.Left + 4, R.Bottom + 1), clBlue) << "the shadow below";
  EXPECT_EQ(pixel(R.Left - 1, R.Top + 2), Legend->Symbol()->Emboss()->Color()) << "the emboss to the left";
  EXPECT_EQ(pixel((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), clRed) << "the symbol over both";
}

TEST_F(LegendDrawTest, SymbolGradientTakesTheColourOfAGradientSeries) {
  TChartSeries* S = series(1, clRed);
  draw();
  EXPECT_NE(Legend->Symbol()->Gradient()->EndColor(), clRed) << "a plain brush paints the colour";
  // The cast holds because series() makes bar series only.
  auto* Bars = static_cast<TBarSeries*>(S);
  Bars->Gradient()->SetVisible(true);
  // The symbol's gradient takes the series colour while drawing, so the change shows only after
  // another draw.
  draw();
  EXPECT_EQ(Legend->Symbol()->Gradient()->EndColor(), clRed);
}

TEST_F(LegendDrawTest, PrintedCheckBoxesAreDrawnWithPlainLines) {
  series(2);
  series(2);
  Legend->SetCheckBoxes(true);
  Legend->SetCheckBoxesStyle(cbsRadio);  // leaves the first series alone active
  draw();
  // The platform paints these buttons itself, so no circle passes through the recording canvas.
  EXPECT_TRUE(Canvas->CallsOf("Ellipse").isEmpty()) << "the platform's radio buttons";
  Chart->SetPrinting(true);
  draw();
  Chart->SetPrinting(false);
  // a circle per item and the dot of the checked one
  EXPECT_EQ(Canvas->CallsOf("Ellipse").size(), 3);
}

}  // namespace
