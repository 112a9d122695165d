/*
 * Checks the chart component in four respects: its properties and lists, its storing as form text
 * and reading back, its drawing logged call by call, and its export to a bitmap. ChartTest
 * supplies charts and bar series that belong to the fixture's form, so a series can outlive its
 * chart. ChartDrawTest puts a recording canvas and fixed text metrics under the chart, and its
 * tests read the log after draw. ChartExportTest builds the same chart twice, one shown and one
 * not, and compares the exported pixels.
 */
#include "chartlib/chart/chart.h"

#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefilters.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/palettes.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/teepanelext.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/window.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/platform/ui/streamhost.h"

#include <QImage>
#include <functional>
#include <memory>

namespace {

// A chart that counts its invalidations and shows its children.
class TTestChart : public TChart {
  RTL_CLASS(TTestChart, TChart)
public:
  using TChart::TChart;
  using TChart::GetChildren;
  void Invalidate() override {
    ++Repaints;
    TChart::Invalidate();
  }
  // Counts calls of Invalidate, not paintings. Setting a chart up may add to it, so tests compare
  // it with an earlier reading.
  Integer Repaints = 0;
};

// A tool that logs the keys it hears as "name:kind:key".
class TKeyTool : public TTeeCustomTool {
  RTL_CLASS(TKeyTool, TTeeCustomTool)
public:
  using TTeeCustomTool::TTeeCustomTool;
  void ChartKeyEvent(TChartKeyEvent Kind, Word& Key, Char& KeyChar, TShiftState) override {
    // A key press carries a character, the other kinds a key code: the A key logs "a" for the
    // press and 65 for down and up.
    Log->append(QStringLiteral("%1:%2:%3").arg(Name()).arg(Integer(Kind)).arg(Kind == ckePress ? String(KeyChar)
                                                                                                 : String::number(Key)));
  }
  // Has to be set before the first key arrives, as ChartKeyEvent uses it unchecked. The list
  // belongs to the test.
  QStringList* Log = nullptr;
};

// An animation that does nothing when run; it is only there to be listed among the chart's
// children.
class TStillAnimation : public TTeeCustomAnimation {
  RTL_CLASS(TStillAnimation, TTeeCustomAnimation)
public:
  using TTeeCustomAnimation::TTeeCustomAnimation;
  void Animate() override {}
};

// An owner in the design-time state, as a form designer holds it.
class TDesignedOwner : public TComponent {
  RTL_CLASS(TDesignedOwner, TComponent)
public:
  // The state is set while the owner is constructed, so a chart made with this owner finds it from
  // the start.
  explicit TDesignedOwner() : TComponent(nullptr) { SetDesigning(true); }
};

class ChartTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  TTestChart* chart() {
    // The form owns the chart but is not its parent yet. Tests that need a window, focus or child
    // controls call SetParent themselves.
    auto* C = new TTestChart(Form);
    C->SetBounds(0, 0, 400, 300);
    return C;
  }
  TBarSeries* bars(TCustomChart* C, const QString& Name = QString()) {
    // Owned by the form and not by C: removing the series or freeing the chart leaves it alive.
    // The name matters only where the series is stored as text.
    auto* S = new TBarSeries(Form);
    if (!Name.isEmpty()) S->SetName(Name);
    S->Add(1);
    C->AddSeries(S);
    return S;
  }
};

TEST_F(ChartTest, PaletteIndexFromTheEditorOptions) {
  TTestChart* C = chart();
  EXPECT_EQ(C->ColorPaletteIndex(), 13) << "without the option";
  EXPECT_EQ(bars(C)->SeriesColor(), TColor(0xA36644)) << "the first colour of palette 13, RGB 4466A3";

  // The option is looked up when a chart is made, so the check below needs a new one.
  TeeSaveIntegerOption(QStringLiteral("DefaultPalette"), 5);
  EXPECT_EQ(chart()->ColorPaletteIndex(), 5);
}

TEST_F(ChartTest, SettingTheSameIndexChangesNothing) {
  TTestChart* C = chart();
  TBarSeries* S = bars(C);
  // A colour of its own serves as a marker: any recolouring from the palette would overwrite it.
  S->SetAutoSeriesColor(clRed);
  const Integer Repaints = C->Repaints;
  C->SetColorPaletteIndex(13);
  EXPECT_EQ(S->SeriesColor(), clRed) << "not recoloured";
  EXPECT_EQ(C->Repaints, Repaints) << "not invalidated";
  C->SetColorPaletteIndex(1);
  EXPECT_GT(C->Repaints, Repaints);
  EXPECT_NE(S->SeriesColor(), clRed);
}

TEST_F(ChartTest, CustomPaletteKeepsTheColoursInUse) {
  TTestChart* C = chart();
  TColorArray Opera;
  // Palette 13 is the one a new chart uses, so these are the colours in use when the index
  // changes.
  TColorPalettes::GetPalette(13, Opera);
  // -2 stands for a custom palette and -1 for none. Going to -2 takes over the current colours,
  // and only from an empty palette does it fall back to the default ones.
  C->SetColorPaletteIndex(-2);
  EXPECT_EQ(C->ColorPaletteIndex(), -2);
  EXPECT_EQ(C->ColorPalette, Opera);
  C->SetColorPaletteIndex(-1);
  EXPECT_TRUE(C->ColorPalette.empty());
  C->SetColorPaletteIndex(-2);
  EXPECT_EQ(C->ColorPalette, TeeDefaultPalette) << "from no palette: the default one";
}

TEST_F(ChartTest, OlderFormsAndStoredPalettes) {
  struct Case {
    const char* Name;
    const char* Stored;
    Integer Index;
    TColor Back;
  } Cases[] = {
      {"an empty custom palette", "  ColorPaletteIndex = -2\r\n  ColorPalette = ()\r\n", -1, clSilver},
      {"a custom palette", "  ColorPaletteIndex = -2\r\n  ColorPalette = (\r\n    255\r\n    65280)\r\n", -2, clSilver},
      {"BackColor by name", "  BackColor = clRed\r\n", 13, clRed},
      {"BackColor as a number", "  BackColor = 65280\r\n", 13, clLime},
  };
  // An empty custom palette is read as no palette, index -1. A stored BackColor ends up as the
  // back wall's colour, whether given by name or number; without it the wall stays silver.
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto* C = new TChart(nullptr);
    readStored(QByteArray("object Chart1: TChart\r\n") + K.Stored + "end\r\n", C);
    EXPECT_EQ(C->ColorPaletteIndex(), K.Index);
    EXPECT_EQ(C->BackWall()->Color(), K.Back);
    if (K.Index == -2) {
      // The lowest byte of a TColor is red, so the stored 255 and 65280 are clRed and clLime.
      EXPECT_EQ(C->ColorPalette, (std::vector<TColor>{clRed, clLime}));
    }
    C->Free();
  }
}

TEST_F(ChartTest, StreamRoundTrip) {
  auto* C = new TChart(Form);
  C->SetName(QStringLiteral("Chart1"));
  C->Title()->SetCaption(QStringLiteral("References"));
  // With a custom palette the colours have to travel in the text as well, and the comparison of
  // both ColorPalette arrays below relies on that.
  C->SetColorPaletteIndex(-2);
  bars(C, QStringLiteral("Series1"))->SetBarStyle(bsPyramid);
  const QStringList Written = storedLines(C);
  EXPECT_TRUE(Written.contains("  ColorPaletteIndex = -2")) << Written.join('\n').toStdString();

  auto* Read = new TChart(nullptr);
  readStored(Written.join("\r\n").toUtf8() + "\r\n", Read);
  // Storing the copy again and comparing the whole text covers the properties that have no check
  // of their own.
  EXPECT_EQ(storedLines(Read), Written);
  EXPECT_EQ(Read->ColorPalette, C->ColorPalette);
  EXPECT_EQ(Read->Title()->Caption(), "References");
  ASSERT_EQ(Read->SeriesCount(), 1);
  EXPECT_TRUE(Is<TBarSeries>(Read->Series(0)));
  Read->Free();
}

TEST_F(ChartTest, RemoveAllSeriesKeepsThemAlive) {
  TTestChart* C = chart();
  TBarSeries* S[] = {bars(C), bars(C), bars(C)};
  std::vector<TCustomChartSeries*> Removed;
  // The handler records the order of removal, which has to be first to last and not from the end
  // of the list.
  C->OnRemoveSeries = TSeriesNotifyEvent([&](TCustomChartSeries* Sender) { Removed.push_back(Sender); });
  C->RemoveAllSeries();
  EXPECT_EQ(C->SeriesCount(), 0);
  EXPECT_EQ(Removed, (std::vector<TCustomChartSeries*>{S[0], S[1], S[2]}));
  for (TBarSeries* Each : S) EXPECT_EQ(Each->ParentChart(), nullptr) << "alive, without a chart";
  C->Free();
  EXPECT_EQ(S[2]->Count(), 1) << "the form still owns them";
}

TEST_F(ChartTest, SeriesUpAndDownStopAtTheEnds) {
  TTestChart* C = chart();
  TBarSeries* A = bars(C);
  TBarSeries* B = bars(C);
  // Up means towards index 0. A is already first and B already last, so neither call may move
  // anything or wrap around.
  C->SeriesUp(A);
  C->SeriesDown(B);
  EXPECT_EQ(C->Series(0), A);
  EXPECT_EQ(C->Series(1), B);
  C->SeriesUp(B);
  EXPECT_EQ(C->Series(0), B);
  C->SeriesDown(B);
  EXPECT_EQ(C->Series(1), B);
}

TEST_F(ChartTest, AxisTitleOrName) {
  TTestChart* C = chart();
  const std::pair<TChartAxis*, const char*> Cases[] = {
      {C->LeftAxis(), "Left Axis"},  {C->RightAxis(), "Right Axis"},  {C->TopAxis(), "Top Axis"},
      {C->BottomAxis(), "Bottom Axis"}, {C->DepthAxis(), "Depth Right"}, {C->DepthTopAxis(), "Depth Top"}};
  // No axis has a title caption yet, so the fixed names are answered; once a caption is set, it
  // takes precedence.
  for (auto [Axis, Name] : Cases) EXPECT_EQ(C->AxisTitleOrName(Axis), Name);
  C->RightAxis()->Title()->SetCaption(QStringLiteral("Share"));
  EXPECT_EQ(C->AxisTitleOrName(C->RightAxis()), "Share");
}

TEST_F(ChartTest, ADesignedChartIsTitledWithItsClassName) {
  EXPECT_EQ(chart()->Title()->Lines()->Count(), 0) << "at run time";
  auto* Owner = new TDesignedOwner();
  auto* Designed = new TTestChart(Owner);
  // The title is the name of the actual class, TTestChart and not TChart. The subtitle stays empty
  // at design time too.
  EXPECT_EQ(Designed->Title()->Caption(), "TTestChart");
  EXPECT_EQ(Designed->Title()->Lines()->Count(), 1);
  EXPECT_EQ(Designed->SubTitle()->Lines()->Count(), 0);
  Owner->Free();
}

TEST_F(ChartTest, ValueSourceItemsNameTheSourceSeriesValueLists) {
  TTestChart* C = chart();
  TBarSeries* Source = bars(C);
  TBarSeries* Fed = bars(C);
  QStringList Names;
  const TGetStrProc Collect([&Names](const String& S) { Names << S; });
  C->FillValueSourceItems(Fed->ValueList(1), Collect);
  EXPECT_TRUE(Names.isEmpty()) << "no series feeds it";
  Fed->SetDataSource(Source);
  C->FillValueSourceItems(Fed->ValueList(1), Collect);
  // The items are the names of the source's value lists, not of the lists of the series being fed.
  EXPECT_EQ(Names, QStringList({"X", "Bar"}));
  // Collect only appends, so the names have to be cleared before the next question.
  Names.clear();
  C->FillSeriesSourceItems(Fed, Collect);
  EXPECT_TRUE(Names.isEmpty());
}

TEST_F(ChartTest, ChildrenInOrder) {
  TTestChart* C = chart();
  C->SetParent(Form);
  TBarSeries* A = bars(C);
  TBarSeries* B = bars(C);
  auto* Inset = new TPanel(Form);
  Inset->SetParent(C);
  (new TPanel(Inset))->SetParent(C);  // made by another control for itself: not the form's
  auto* Tool = new TKeyTool(Form);
  Tool->SetParentChart(C);
  auto* Animation = new TStillAnimation(Form);
  Animation->SetParentChart(C);
  std::vector<TComponent*> Children;
  // Form is passed as the root: children it owns are reported, the panel owned by Inset is left
  // out. Controls come first, then series, tools and animations.
  C->GetChildren(TGetChildProc([&](TComponent* Child) { Children.push_back(Child); }), Form);
  EXPECT_EQ(Children, (std::vector<TComponent*>{Inset, A, B, Tool, Animation}));
}

TEST_F(ChartTest, AChildControlIsStoredBeforeTheSeriesAndReadBackIntoTheChart) {
  // The reader creates objects from class names in the text, so both classes have to stay
  // registered until the copy has been read.
  const TClassRegistrationScope Classes{TPanel::StaticClass(), TTestChart::StaticClass()};
  auto* Host = new TStreamHost(nullptr);
  // Freed through a scope guard because a failing ASSERT leaves the test early.
  const TScopeExit FreeHost([Host] { Host->Free(); });
  auto* C = new TTestChart(Host);
  C->SetName(QStringLiteral("Chart"));
  C->SetParent(Host);
  auto* S = new TBarSeries(Host);
  S->SetName(QStringLiteral("Bars"));
  S->Add(1);
  C->AddSeries(S);
  auto* Inset = new TPanel(Host);
  Inset->SetName(QStringLiteral("Inset"));
  Inset->SetParent(C);
  Inset->SetBounds(10, 20, 60, 30);
  (new TPanel(C))->SetParent(C);  // the chart's own part: made again, never written
  const String Written = StreamText(Host);
  EXPECT_LT(Written.indexOf(QStringLiteral("object Inset")), Written.indexOf(QStringLiteral("object Bars")))
      << Written.toStdString();

  auto* Copy = new TStreamHost(nullptr);
  const TScopeExit FreeCopy([Copy] { Copy->Free(); });
  ReadStreamText(Copy, Written);
  auto* Read = dynamic_cast<TTestChart*>(Copy->FindComponent(QStringLiteral("Chart")));
  ASSERT_NE(Read, nullptr);
  // Just the inset: the panel the chart owns was not in the text, so it must not turn up here.
  ASSERT_EQ(Read->ControlCount(), 1);
  auto* InsetCopy = dynamic_cast<TPanel*>(Read->Controls(0));
  ASSERT_NE(InsetCopy, nullptr);
  EXPECT_EQ(InsetCopy->Name(), QStringLiteral("Inset"));
  EXPECT_EQ(InsetCopy->BoundsRect(), Inset->BoundsRect());
  ASSERT_EQ(Read->SeriesCount(), 1);
  EXPECT_EQ(Read->Series(0)->Name(), QStringLiteral("Bars"));
  EXPECT_EQ(StreamText(Copy), Written) << "each child once";
}

TEST_F(ChartTest, OrthogonalDepthTakesItsRoom) {
  TTestChart* C = chart();
  bars(C);
  C->SetView3D(true);
  C->View3DOptions()->SetOrthogonal(true);
  C->View3DOptions()->SetOrthoAngle(45);
  C->SetChart3DPercent(30);  // 0.03 of a 400 pixels wide rectangle: 12 deep
  auto wallsRect = [C] {
    // CalcWallsRect shrinks the rectangle in place. Without starting from the full one each time,
    // the walls' room would add up from call to call.
    C->ChartRect = TRect(0, 0, 400, 300);
    C->ReCalcWidthHeight();
    C->CalcWallsRect();
    return C->ChartRect;
  };
  // At 45 degrees the depth of 12 goes equally far right and up: the right edge becomes 400 - 12 =
  // 388 and the top 12.
  EXPECT_EQ(wallsRect(), TRect(0, 12, 388, 300));
  EXPECT_EQ(C->Width3D(), 12);
  C->RightWall()->SetVisible(true);
  C->RightWall()->SetSize(5);
  // 388 - (5 + 1) = 382.
  EXPECT_EQ(wallsRect(), TRect(0, 12, 382, 300)) << "the right wall's size and a pixel more";
  C->View3DOptions()->SetOrthoAngle(135);
  // The depth now leans left: 12 + (0 + 1) = 13, and the right edge gets its full 400 back
  // although the right wall is still visible.
  EXPECT_EQ(wallsRect(), TRect(13, 12, 400, 300)) << "turned past 90: the left side, with its wall of size 0";
}

TEST_F(ChartTest, KeysReachEveryActiveToolInOrder) {
  TTestChart* C = chart();
  C->SetParent(Form);
  QStringList Log;
  for (const char* Name : {"first", "second", "off"}) {
    auto* T = new TKeyTool(Form);
    T->SetName(Name);
    T->Log = &Log;
    T->SetParentChart(C);
  }
  // The tools are numbered in the order they joined the chart, so index 2 is "off".
  static_cast<TKeyTool*>(C->Tools()->Items(2))->SetActive(false);
  // Keys go to the focused control, so the form has to be shown and active before the chart can
  // take the focus.
  Form->Show();
  test::Activate(Form);
  C->SetFocus();
  test::Key(Word('A'));
  // Each event reaches both active tools before the next one starts. The kinds come as 0, 2, 1:
  // down, press, up.
  EXPECT_EQ(Log, (QStringList{"first:0:65", "second:0:65", "first:2:a", "second:2:a", "first:1:65", "second:1:65"}));
}

TEST_F(ChartTest, BackColorFollowsTheOpaqueBackWall) {
  TTestChart* C = chart();
  const TColor Panel = C->Color();
  EXPECT_EQ(C->BackColor(), TCustomTeePanel::ActualColor(Panel)) << "a transparent back wall";
  C->SetParent(Form);
  C->SetBackColor(clRed);
  // Setting the colour also makes the wall's brush solid, but the wall has to be opaque as well
  // before BackColor answers it.
  EXPECT_EQ(C->BackWall()->Brush()->Style(), bsSolid);
  C->BackWall()->SetTransparent(false);
  EXPECT_EQ(C->BackColor(), clRed);
  C->Walls()->SetVisible(false);
  EXPECT_NE(C->BackColor(), clRed) << "hidden walls";
}

TEST_F(ChartTest, ClearChartBringsTheDefaultsBack) {
  TTestChart* C = chart();
  bars(C);
  C->Title()->SetCaption(QStringLiteral("gone"));
  C->Legend()->SetAlignment(laTop);
  // Fixed limits take the axis out of automatic scaling, which ClearChart has to switch on again.
  C->LeftAxis()->SetMinMax(2, 3);
  C->SetColorPaletteIndex(4);
  C->ClearChart();
  EXPECT_EQ(C->SeriesCount(), 0);
  EXPECT_TRUE(C->Title()->Caption().isEmpty());
  EXPECT_EQ(C->Legend()->Alignment(), laRight);
  EXPECT_TRUE(C->LeftAxis()->Automatic());
  EXPECT_EQ(C->ColorPaletteIndex(), 13);
}

}  // namespace

// The chart drawn whole on a recording canvas.
class ChartDrawTest : public ChartTest {
protected:
  void SetUp() override {
    ChartTest::SetUp();
    // Fixed metrics keep text sizes, and with them the layout, independent of installed fonts. The
    // choice is global, so TearDown goes back to the Qt engine for the tests that follow.
    SetTextEngine(TTextEngine::FixedMetrics);
    Chart = chart();
    Canvas = new TRecordingCanvas(400, 300);
    Canvas->Log3D = true;
    // From here on the chart draws on this canvas; the fixture keeps the pointer only to read the
    // logs.
    Chart->SetInternalCanvas(Canvas);
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    ChartTest::TearDown();
  }
  void draw() {
    // Both logs are emptied first, so they hold one drawing only and a test can draw several
    // times.
    Canvas->Calls.clear();
    Canvas->Groups.clear();
    Chart->Draw(Target.Canvas(), TRect(0, 0, 400, 300));
  }
  QStringList groups() const {
    QStringList Result;
    for (const auto& G : Canvas->Groups) Result << G.Name;
    return Result;
  }
  TTestChart* Chart = nullptr;
  TRecordingCanvas* Canvas = nullptr;
  TBitmap Target;
};

TEST_F(ChartDrawTest, TitlesInTheirGroupsAndTheirRoom) {
  bars(Chart);
  Chart->Title()->SetCaption(QStringLiteral("Top"));
  Chart->Foot()->SetCaption(QStringLiteral("Bottom"));
  Chart->SubTitle()->SetVisible(false);
  draw();
  const QStringList G = groups();
  const qsizetype Titles = G.indexOf("Titles");
  ASSERT_GE(Titles, 0);
  // Three neighbouring entries are compared, so a group for the subtitle between title and foot
  // would show up.
  EXPECT_EQ(G.mid(Titles, 3), (QStringList{"Titles", "Title", "Foot"})) << "an invisible subtitle has no group";
  EXPECT_GT(Chart->ChartRect.Top, Chart->Title()->TitleRect().Bottom);
  EXPECT_LT(Chart->ChartRect.Bottom, Chart->Foot()->TitleRect().Top);
}

TEST_F(ChartDrawTest, FlatBackWallOnePixelWider) {
  bars(Chart);
  Chart->SetView3D(false);
  Chart->BackWall()->SetTransparent(false);
  draw();
  const TRect& R = Chart->ChartRect;
  // A rectangle's right and bottom edges are not painted, so one more pixel is needed to cover the
  // last column and row of ChartRect.
  const QString Back = QStringLiteral("Rectangle(%1,%2,%3,%4)").arg(R.Left).arg(R.Top).arg(R.Right + 1).arg(R.Bottom + 1);
  const QStringList Calls = Canvas->Calls;
  const qsizetype Group = Calls.indexOf("BeginGroup(Back)");
  ASSERT_GE(Group, 0);
  // The wall has to be the very first call inside its group, not just somewhere later in the log.
  EXPECT_EQ(Calls.indexOf(Back, Group), Group + 1) << Calls.join('\n').toStdString();
  EXPECT_TRUE(Chart->View3DWalls());
  Chart->SetView3DWalls(false);
  draw();
  EXPECT_FALSE(groups().contains("Back")) << "walls hidden";
}

TEST_F(ChartDrawTest, SideWallsBehindOrInFront) {
  bars(Chart);
  Chart->SetView3D(true);
  Chart->View3DOptions()->SetOrthogonal(true);
  struct Case {
    const char* Name;
    Integer Angle;
    bool AutoHide;
    // At 45 degrees the left wall is behind the chart and AutoHide has no effect. At 135 degrees
    // it is in front, and AutoHide decides whether it is drawn.
    bool LeftDrawn;
  } Cases[] = {{"seen from inside", 45, true, true},
               {"seen from outside, drawn in front", 135, false, true},
               {"seen from outside and hidden", 135, true, false}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Chart->View3DOptions()->SetOrthoAngle(K.Angle);
    Chart->LeftWall()->SetAutoHide(K.AutoHide);
    // the left axis' group has the same name: count against a hidden wall
    auto leftGroups = [this] {
      draw();
      return groups().count("Left");
    };
    const qsizetype Shown = leftGroups();
    Chart->LeftWall()->SetVisible(false);
    const qsizetype Hidden = leftGroups();
    // Shown again, because the next case draws with the same wall.
    Chart->LeftWall()->SetVisible(true);
    EXPECT_EQ(Shown > Hidden, K.LeftDrawn);
  }
}

namespace {

// ---------------------------------------------------------------------------
// export of a chart already shown

// What a shown chart draws through its off-screen buffer: blurred and
// translucent shadows, blurred text shadows, transparent pictures laid over
// what is under them, picture filters.
struct TExportCase {
  const char* Name;
  // Called once the series has joined the chart and before anything is drawn, so it may change
  // either of them.
  std::function<void(TChart*, TBarSeries*)> Effect;
};

const TExportCase ExportCases[] = {
    {"blurred translucent bar shadows", [](TChart*, TBarSeries* S) { S->Shadow()->SetSize(8); }},
    {"plain translucent bar shadows",
     [](TChart*, TBarSeries* S) {
       S->Shadow()->SetSize(8);
       S->Shadow()->SetSmooth(false);
     }},
    {"blurred title shadow",
     [](TChart* C, TBarSeries*) {
       C->Title()->SetCaption(QStringLiteral("Shadows"));
       TTeeShadow* Shadow = C->Title()->Font()->Shadow();
       Shadow->SetSize(3);
       Shadow->SetSmoothBlur(2);
     }},
    {"transparent tiled back image",
     [](TChart* C, TBarSeries*) {
       TBitmap Tile;
       Tile.SetSize(20, 20);
       Tile.Canvas()->Brush()->SetColor(clWhite);
       Tile.Canvas()->FillRect(TRect(0, 0, 20, 20));
       Tile.Canvas()->Brush()->SetColor(clBlue);
       Tile.Canvas()->FillRect(TRect(5, 5, 10, 10));
       Tile.SetTransparent(true);
       // White becomes see-through, so only the 5 x 5 blue square of each tile covers what is
       // under it.
       Tile.SetTransparentColor(clWhite);
       C->BackImage()->Assign(&Tile);
       C->BackImage()->SetMode(pbmTile);
     }},
    {"inverted chart picture",
     [](TChart* C, TBarSeries*) {
       auto* Picture = new TTeePicture();
       Picture->Filters()->Add(TInvertFilter::StaticClass());
       C->SetGlobalPicture(Picture);
     }},
    {"translucent title inverting what is under it",
     [](TChart* C, TBarSeries*) {
       TChartTitle* Title = C->Title();
       Title->SetCaption(QStringLiteral("Inverted"));
       // The title needs a background of its own first; the transparency then lets the chart show
       // through it.
       Title->SetTransparent(false);
       Title->SetTransparency(30);
       Title->Picture()->Filters()->Add(TInvertFilter::StaticClass());
     }},
};

class ChartExportTest : public ChartTest {
protected:
  // A flat 400 x 300 chart of four bars on Canvas, with the case's effect.
  TChart* exportChart(TTeeCanvas3D* Canvas, const TExportCase& Case) {
    auto* C = new TChart(Form);
    C->SetBounds(0, 0, 400, 300);
    C->SetInternalCanvas(Canvas);
    C->SetView3D(false);
    C->Legend()->SetVisible(false);
    auto* S = new TBarSeries(Form);
    for (Integer I = 0; I < 4; ++I) S->Add(2 + I);
    C->AddSeries(S);
    Case.Effect(C, S);
    return C;
  }
  // The bitmap SaveToBitmapFile writes, of a smaller rectangle than the
  // window's: screen content under it would not line up with the chart.
  static QImage exported(TChart* C) {
    const std::unique_ptr<TBitmap> B(C->TeeCreateBitmap(clWhite, TRect(0, 0, 320, 240), pfDevice, 0));
    // Both exports are brought to the same pixel format, so that comparing them comes down to the
    // colours.
    return B->Image().convertToFormat(QImage::Format_RGB32);
  }
};

// An export draws straight onto its bitmap, so a chart whose window has a
// buffer exports as one never shown; the buffer, kept meanwhile, still holds
// the screen picture afterwards.
TEST_F(ChartExportTest, AShownChartExportsAsIfNeverShownAndKeepsItsScreenPicture) {
  // The form is larger than the 400 x 300 chart, so the whole chart is visible for the screen
  // picture.
  Form->SetBounds(0, 0, 500, 400);
  Form->Show();
  for (const bool GdiPlus : {false, true})
    for (const TExportCase& Case : ExportCases) {
      SCOPED_TRACE(testing::Message() << (GdiPlus ? "GDI+: " : "GDI: ") << Case.Name);
      // Makes a new canvas on each call, since the shown chart and the one it is compared with
      // each need their own.
      auto Canvas = [GdiPlus]() -> TTeeCanvas3D* {
        return GdiPlus ? new TGDIPlusCanvas : new TTeeCanvas3D;
      };
      TChart* Shown = exportChart(Canvas(), Case);
      Shown->SetParent(Form);
      // Painting now fills the buffer, so the export below starts from a chart that really has
      // one.
      Shown->Repaint();
      // A deep copy, so later painting cannot change the picture it is compared with.
      const QImage Screen = test::WindowImage(Shown).copy();
      const QImage FromShown = exported(Shown);
      // repainted from the buffer kept through the export
      gdi::InvalidateRect(Shown->Handle(), nullptr, /*Erase=*/0);
      gdi::UpdateWindow(Shown->Handle());
      EXPECT_TRUE(test::WindowImage(Shown) == Screen) << "the screen picture changed";
      // The second chart never gets a parent and so has no window or screen buffer; canvas kind
      // and effect are the same.
      EXPECT_TRUE(FromShown == exported(exportChart(Canvas(), Case))) << "the export differs";
      // Freed in each round, so the next chart is not shown on top of this one.
      Shown->Free();
    }
}

}  // namespace
