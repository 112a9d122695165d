// The chart window and its setup dialog on the histogram chart, driven by
// clicks on their buttons; modal runs answered by a script, printing on the
// recording printer, the clipboard in memory, pictures in a temporary folder.
#include "app/combgraph.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/drivemap.h"
#include "platform/os/osunit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/jpeg.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/chartlib/chart/histogramchart.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/platform/ui/formfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture for the window, printing and dialog tests. SetUp leaves Graph with a histogram and
// Recorder installed as the printer, yet Graph is still hidden; a test that needs painted axis
// ranges calls shown first. The helpers go through real clicks and typing, so the event handlers
// of the window and dialog run rather than being called directly.
class CombGraphTest : public FormFixture {
protected:
  // The test library runs this once per suite, before the first SetUp, so the units are ready when
  // make builds a chart. The derived suite for saving inherits it, so a run of both suites passes
  // through here twice.
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit, EngineUnit, ChartUnit});
  }
  // The base SetUp comes first because make needs Form as the owner. The recording printer is in
  // place before the window exists, so nothing the window does can reach a real printer.
  void SetUp() override {
    FormFixture::SetUp();
    // SetBackend hands back the backend it replaces. Passing null takes out the current one, which
    // OldPrinter keeps until TearDown.
    OldPrinter = Printer()->SetBackend(nullptr);
    // Recorder is a borrowed pointer: the printer takes ownership on the next line, and the tests
    // keep this one to read the log and the pages.
    Recorder = new TRecordingPrinterBackend(2480, 3508, 300);
    Printer()->SetBackend(std::unique_ptr<TPrinterBackend>(Recorder));
    Graph = make();
  }
  // Runs in reverse of SetUp. Putting the old printer back drops the recording one, so Recorder
  // must not be used after that. The two globals are cleared so that no window of this test is
  // still named when the next one starts.
  void TearDown() override {
    Printer()->SetBackend(std::move(OldPrinter));
    fmCombGraph = nullptr;
    fmCombGrafCfg = nullptr;
    FormFixture::TearDown();
  }

  // A chart window owned by Form, named by fmCombGraph, with a histogram
  // from 2020 as the statistics window fills it.
  TfmCombGraph* make(const std::vector<Integer>& Counts = {2, 4, 9, 0, 5}) {
    auto* G = new TfmCombGraph(Form);
    // The latest call wins: a second make moves the global to the new window while Graph may still
    // point at the first. The ownership tests at the end rely on this.
    fmCombGraph = G;
    histogram::histogramAxes(G->Chart1);
    histogram::addHistogram(G->Chart1, G, 2020, Counts);
    return G;
  }
  // Shown (not modally) and painted, so the axes hold their ranges.
  TfmCombGraph* shown(TfmCombGraph* G = nullptr) {
    // Null stands for the fixture's own window. The grabbed picture is thrown away; the grab is
    // there for the painting, which gives the axes their ranges.
    G = G ? G : Graph;
    G->Show();
    test::Activate(G);
    GrabWindow(G);
    return G;
  }
  static void press(TToolButton* Button) { test::Click(Button, Point(Button->Width() / 2, Button->Height() / 2)); }
  static TChart* chart(TfmCombGraph* G) { return G->Chart1; }
  static bool marksShown(TfmCombGraph* G) { return G->Chart1->Series(0)->Marks()->Visible(); }
  // The setup dialog run modally through "Graph setup", Step acting on it.
  static void setup(TfmCombGraph* G, std::function<void(TfmCombGrafCfg*)> Step) {
    // The script has to exist before the press, because the modal run happens inside the click.
    // Step therefore acts while press has not yet returned, with the dialog open.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      auto* Dialog = dynamic_cast<TfmCombGrafCfg*>(Request.Form);
      ASSERT_TRUE(Dialog);
      Step(Dialog);
      // A step that clicked "Further" has set mrOk and keeps it. Any step that leaves mrNone gets
      // mrCancel, so that the modal run ends.
      if (Dialog->ModalResult() == mrNone) Dialog->SetModalResult(mrCancel);
    });
    press(G->tbtbGraphSetup);
    // Shows that the click really opened the dialog. Without it, a button that does nothing would
    // leave the checks inside Step unrun and the test would pass.
    EXPECT_EQ(Script.Remaining(), 0);
  }
  static void click(TControl* Control) { test::Click(Control, Point(Control->Width() / 2, Control->Height() / 2)); }
  // Types Value into a spin edit as a user would.
  static void enter(TSpinEdit* Edit, Integer Value) {
    Edit->SetFocus();
    // The old text is selected so that the digits replace it. With 3 in the edit, typing 12 must
    // give 12, not a number that still contains the 3.
    Edit->SelectAll();
    test::Type(IntToStr(Value));
  }

  TfmCombGraph* Graph = nullptr;
  // Valid while the recording backend is installed. A test that sets another backend destroys it,
  // since the returned owner is discarded.
  TRecordingPrinterBackend* Recorder = nullptr;
  std::unique_ptr<TPrinterBackend> OldPrinter;
  // A member, so the scope covers the fixture from construction to destruction, with SetUp and
  // TearDown inside it.
  TRegistryStoreScope Registry;
};

// ---------------------------------------------------------------------------
// the window

TEST_F(CombGraphTest, TheWindowHasItsToolBarLabelAndStoredChart) {
  EXPECT_EQ(Graph->Caption(), QStringLiteral("Graphics"));
  // The row number is also the position in the tool bar, so a new button must be entered at its
  // place and not merely appended.
  const struct {
    TToolButton* Button;
    const char* Hint;
  } Buttons[] = {
      {Graph->tbtnLeft, "Shift left"},       {Graph->tbtnRight, "Shift right"},
      {Graph->tbtnDown, "Shift down"},       {Graph->tbtnUp, "Shift up"},
      {Graph->tbtnZoomIn, "Zoom in"},        {Graph->tbtnZoomOut, "Zoom Out"},
      {Graph->tbtnUnZoom, "Unscaling"},      {Graph->tbtnNumbers, "Values"},
      {Graph->tbtbGraphSetup, "Graph setup"}, {Graph->tbtnPrint, "Print"},
      {Graph->tbtnSaveToFile, "Save to file"}, {Graph->tbtnPicToBuffer, "Image to buffer"},
      {Graph->tbtnClose, "Exit"},
  };
  // Fatal on purpose: the loop below indexes the tool bar by table row, and a shorter bar would be
  // read past its end.
  ASSERT_EQ(Graph->ToolBar1->ButtonCount(), Integer(std::size(Buttons)));
  EXPECT_EQ(Graph->ToolBar1->Images(), Graph->ImageList1);
  QSet<QByteArray> Glyphs;
  for (Integer I = 0; I < Integer(std::size(Buttons)); ++I) {
    SCOPED_TRACE(Buttons[I].Hint);
    EXPECT_EQ(Graph->ToolBar1->Buttons(I), Buttons[I].Button) << "in tool-bar order";
    EXPECT_EQ(Buttons[I].Button->Hint(), String::fromUtf8(Buttons[I].Hint));
    EXPECT_EQ(Buttons[I].Button->Width(), 24);
    EXPECT_EQ(Buttons[I].Button->Height(), 24);
    TBitmap Glyph;
    ASSERT_TRUE(Graph->ImageList1->GetBitmap(Buttons[I].Button->ImageIndex(), &Glyph));
    // The bytes are copied, since Glyph dies at the end of the turn. Equal images collapse into
    // one entry of the set, so its final size equals the number of buttons just when no two glyphs
    // match.
    Glyphs.insert(QByteArray(reinterpret_cast<const char*>(Glyph.Image().constBits()), Glyph.Image().sizeInBytes()));
  }
  EXPECT_EQ(Glyphs.size(), qsizetype(std::size(Buttons))) << "every button its own image";

  EXPECT_EQ(Graph->lblStat->Caption(), QStringLiteral("Mean:"));
  EXPECT_EQ(Graph->lblStat->Font()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(Graph->lblStat->Font()->Height(), -12);
  EXPECT_EQ(Graph->lblStat->Align(), alBottom);
  EXPECT_EQ(Graph->SaveDialog1->DefaultExt, QStringLiteral("jpg"));
  EXPECT_EQ(Graph->SaveDialog1->Filter, QStringLiteral("JPEG pictures (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp"));

  TChart* C = chart(Graph);
  EXPECT_EQ(C->Align(), alClient);
  EXPECT_TRUE(dynamic_cast<TGDIPlusCanvas*>(C->Canvas()));
  EXPECT_EQ(C->ColorPaletteIndex(), 13);
  EXPECT_FALSE(C->View3D());
  EXPECT_EQ(C->Chart3DPercent(), 10);
  EXPECT_EQ(C->MarginTop(), 3);
  EXPECT_EQ(C->MarginBottom(), 6);
  EXPECT_EQ(C->PrintMargins, TRect(15, 22, 15, 22));
  EXPECT_EQ(C->BackWall()->Gradient()->StartColor(), histogram::LightGray);
  EXPECT_EQ(C->BottomAxis()->Axis()->Color(), histogram::AxisGray);
  EXPECT_EQ(C->TopAxis()->Grid()->Color(), clBlack);
  EXPECT_EQ(C->RightAxis()->Grid()->Color(), histogram::GridGray);
  EXPECT_EQ(C->LeftAxis()->LabelsFont()->Name(), QStringLiteral("Verdana"));
  // The left axis starts with a fixed minimum of 0. The dialog's "Y-axis from 0:" box switches
  // exactly this state, as a later test checks.
  EXPECT_FALSE(C->LeftAxis()->Automatic());
  EXPECT_FALSE(C->LeftAxis()->AutomaticMinimum());
  EXPECT_EQ(C->LeftAxis()->Minimum(), 0.0);
}

TEST_F(CombGraphTest, ShiftButtonsMoveBothAxesOfTheirDirectionByATenth) {
  shown();
  TChart* C = chart(Graph);
  // The two directions get different spans, so a tenth is 1 across and 2 upwards. A shift that
  // took its step from the wrong axis would miss the expected numbers.
  C->BottomAxis()->SetMinMax(0, 10);
  C->TopAxis()->SetMinMax(0, 10);
  C->LeftAxis()->SetMinMax(0, 20);
  C->RightAxis()->SetMinMax(0, 20);
  // The steps build on each other, so their order matters. Left takes 0..10 to 1..11 and Right
  // brings it back; Up takes 0..20 to -2..18 and Down brings it back. The columns for the
  // direction that is not moved must stay as they were.
  struct Step {
    TToolButton* Button;
    double Horizontal0, Horizontal1, Vertical0, Vertical1;
  } Steps[] = {
      {Graph->tbtnLeft, 1, 11, 0, 20},  {Graph->tbtnRight, 0, 10, 0, 20},
      {Graph->tbtnUp, 0, 10, -2, 18},   {Graph->tbtnDown, 0, 10, 0, 20},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Button->Hint().toStdString());
    press(S.Button);
    for (TChartAxis* A : {C->BottomAxis(), C->TopAxis()}) {
      EXPECT_NEAR(A->Minimum(), S.Horizontal0, 1e-9);
      EXPECT_NEAR(A->Maximum(), S.Horizontal1, 1e-9);
      EXPECT_FALSE(A->Automatic());
    }
    for (TChartAxis* A : {C->LeftAxis(), C->RightAxis()}) {
      EXPECT_NEAR(A->Minimum(), S.Vertical0, 1e-9);
      EXPECT_NEAR(A->Maximum(), S.Vertical1, 1e-9);
    }
  }
  // the shifts save no scales, so "Unscaling" leaves them
  press(Graph->tbtnLeft);
  press(Graph->tbtnUnZoom);
  // The minimum is still 1 from the last shift to the left. Had the shift saved the earlier scale,
  // "Unscaling" would have brought back 0.
  EXPECT_NEAR(C->BottomAxis()->Minimum(), 1, 1e-9);
  EXPECT_FALSE(C->BottomAxis()->Automatic());
}

TEST_F(CombGraphTest, ZoomButtonsZoomByAFifthOfATenthAndUnscalingUndoes) {
  shown();
  TChart* C = chart(Graph);
  TChartAxis* Bottom = C->BottomAxis();
  TChartAxis* Left = C->LeftAxis();
  // fixed ranges, so the visible range the zoom works on is the axis' own
  Bottom->SetMinMax(0, 10);
  Left->SetMinMax(0, 20);
  // Painted again so that the chart works with the ranges just set and not with those of the first
  // painting.
  GrabWindow(Graph);
  // One press moves each end by a twentieth of the span, together a tenth. For the bottom axis
  // that is 0.5 per end, giving 0.5..9.5; for the left axis with its span of 20 it is 1 per end,
  // giving 1..19.
  const double Bottom0 = 0, Bottom1 = 10, Left0 = 0, Left1 = 20, Width = 10;
  press(Graph->tbtnZoomIn);
  EXPECT_NEAR(Bottom->Minimum(), Bottom0 + Width * 0.05, 1e-9);
  EXPECT_NEAR(Bottom->Maximum(), Bottom1 - Width * 0.05, 1e-9);
  EXPECT_NEAR(Left->Minimum(), 1, 1e-9);
  EXPECT_NEAR(Left->Maximum(), 19, 1e-9);
  press(Graph->tbtnUnZoom);
  GrabWindow(Graph);
  EXPECT_NEAR(Bottom->Minimum(), Bottom0, 1e-9);
  EXPECT_NEAR(Bottom->Maximum(), Bottom1, 1e-9);
  EXPECT_NEAR(Left->Minimum(), Left0, 1e-9);
  EXPECT_NEAR(Left->Maximum(), Left1, 1e-9);

  // Starts from the restored 0..10 and must give -0.5..10.5. An undo that had left a trace of the
  // zoom would show here as well.
  press(Graph->tbtnZoomOut);
  EXPECT_NEAR(Bottom->Minimum(), Bottom0 - Width * 0.05, 1e-9);
  EXPECT_NEAR(Bottom->Maximum(), Bottom1 + Width * 0.05, 1e-9);
}

// The wheel over the chart zooms about the middle, in one notch towards the
// user and out the other way, and "Unscaling" undoes it; the counts' axis
// keeps its zero.
TEST_F(CombGraphTest, TheWheelZoomsAndUnscalingUndoes) {
  shown();
  TChart* C = chart(Graph);
  TChartAxis* Bottom = C->BottomAxis();
  Bottom->SetMinMax(0, 10);
  C->LeftAxis()->SetMinMax(0, 20);
  GrabWindow(Graph);
  const TPoint Middle{C->Width() / 2, C->Height() / 2};
  // The amount of a wheel zoom is left open. The checks ask for both ends to move inwards, which
  // tells a zoom from a shift, where one end would move outwards.
  test::Wheel(C, Middle, 120);
  EXPECT_GT(Bottom->Minimum(), 0);
  EXPECT_LT(Bottom->Maximum(), 10);
  press(Graph->tbtnUnZoom);
  EXPECT_NEAR(Bottom->Minimum(), 0, 1e-9);
  EXPECT_NEAR(Bottom->Maximum(), 10, 1e-9);
  // The range is back at 0..10 by now, so ends outside it come from this turn alone and not from
  // what the first one left.
  test::Wheel(C, Middle, -120);
  EXPECT_LT(Bottom->Minimum(), 0);
  EXPECT_GT(Bottom->Maximum(), 10);
}

TEST_F(CombGraphTest, AnEmptyCatalogsAllZeroRangeShiftsAndZoomsSoundly) {
  // The window from SetUp is freed and Graph set to the new one, because the helpers and checks go
  // through Graph and would otherwise use a freed window.
  Graph->Free();
  Graph = make({0, 0, 0});
  shown();
  TChartAxis* Left = chart(Graph)->LeftAxis();
  // A script without answers serves as a listener: any message box a button raised would stand in
  // its log, which must be empty at the end.
  test::ModalScript NoErrorShown;
  for (TToolButton* B : {Graph->tbtnUp, Graph->tbtnDown, Graph->tbtnLeft, Graph->tbtnRight, Graph->tbtnZoomIn,
                         Graph->tbtnZoomOut, Graph->tbtnUnZoom}) {
    SCOPED_TRACE(B->Hint().toStdString());
    press(B);
    GrabWindow(Graph);
    // The presses add up and the window is painted after each of them. With all counts 0 the value
    // range has no height of its own, so a division by it would appear here as an infinite or
    // undefined limit.
    EXPECT_TRUE(std::isfinite(Left->Minimum()) && std::isfinite(Left->Maximum()));
  }
  EXPECT_TRUE(NoErrorShown.Log().isEmpty());
}

TEST_F(CombGraphTest, TheValuesButtonTogglesTheMarks) {
  // Set before the show, because the marks take their state from cMarks at that moment. From then
  // on the button has to change both together.
  Graph->cMarks = false;
  shown();
  EXPECT_FALSE(marksShown(Graph)) << "the show follows cMarks";
  press(Graph->tbtnNumbers);
  EXPECT_TRUE(marksShown(Graph));
  EXPECT_TRUE(Graph->cMarks);
  press(Graph->tbtnNumbers);
  EXPECT_FALSE(marksShown(Graph));
  EXPECT_FALSE(Graph->cMarks);
}

TEST_F(CombGraphTest, ImageToBufferCopiesTheChartAsABitmap) {
  // The previous clipboard is kept in System and put back on the way out. System is declared
  // before Restore, so it is still alive when Restore runs, also when an ASSERT leaves the test
  // early.
  std::unique_ptr<TClipboardBackend> System = Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
  const TScopeExit Restore([&System] { Clipboard()->SetBackend(std::move(System)); });
  shown();
  press(Graph->tbtnPicToBuffer);
  ASSERT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  TPicture Pasted;
  Pasted.Assign(Clipboard());
  // The caller owns the bitmap that TeeCreateBitmap returns, hence the smart pointer.
  const std::unique_ptr<TBitmap> Expected(chart(Graph)->TeeCreateBitmap());
  EXPECT_EQ(Pasted.Width(), chart(Graph)->Width());
  EXPECT_EQ(Pasted.Height(), chart(Graph)->Height());
  // Both pictures are brought to the same pixel format first, since images in different formats
  // compare as unequal even when their colours agree.
  EXPECT_EQ(Pasted.Bitmap()->Image().convertToFormat(QImage::Format_RGB32),
            Expected->Image().convertToFormat(QImage::Format_RGB32));
}

// ---------------------------------------------------------------------------
// printing

TEST_F(CombGraphTest, PrintDrawsTheChartTenPixelsInsideALandscapePage) {
  shown();
  TCursor WhilePrinting = crDefault;
  // The waiting cursor is there only during the print, so it is read from inside, in the event
  // raised before the drawing. After the press it must be the default again.
  chart(Graph)->OnBeforePrint =
      TTeePrintEvent([&WhilePrinting](TCustomTeePanel*, TCanvas*, TRect&) { WhilePrinting = Screen->Cursor(); });
  press(Graph->tbtnPrint);
  EXPECT_EQ(WhilePrinting, crSQLWait);
  EXPECT_EQ(Recorder->Log(), QStringList({QStringLiteral("BeginDoc(, poLandscape)"), QStringLiteral("EndDoc")}));
  ASSERT_EQ(Recorder->PageCount(), 1);
  const QImage& Page = Recorder->Page(0);
  EXPECT_GT(Page.width(), Page.height()) << "landscape";
  const int W = Page.width(), H = Page.height();
  EXPECT_EQ(chart(Graph)->ICustomPrinterRect, TRect(10, 10, W - 10, H - 10));
  // The drawn extent along the page's middle lines: the panel runs from
  // white at its top to grey at its bottom, so rows are measured near the
  // bottom.  The device mapping may round by a pixel or two.
  const auto inked = [&Page](int X, int Y) { return QColor(Page.pixel(X, Y)) != QColor(Qt::white); };
  int Left = -1, Right = -1, Bottom = -1;
  // The row lies 20 pixels above the page's lower edge, inside the panel, which ends 10 above it.
  // The first drawn column gives the left edge and the last one the right.
  for (int X = 0; X < W; ++X) {
    if (!inked(X, H - 20)) continue;
    if (Left < 0) Left = X;
    Right = X;
  }
  // The last drawn row of the middle column wins, so white gaps further up do no harm.
  for (int Y = 0; Y < H; ++Y)
    if (inked(W / 2, Y)) Bottom = Y;
  EXPECT_NEAR(Left, 10, 3);
  // The rectangle's right side is exclusive: it ends at W - 10, so the last drawn column is W -
  // 11. The bottom follows the same count.
  EXPECT_NEAR(Right, W - 11, 3);
  EXPECT_NEAR(Bottom, H - 11, 3);
  EXPECT_EQ(Printer()->Orientation(), poLandscape) << "the printer stays in landscape";
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(CombGraphTest, AFailingPrintAbortsOnlyAndShowsTheFirstError) {
  shown();
  // The cases run in order on one window. The throwing handler of the first is still set in the
  // second, where the expected message shows that the missing printer is reported before any
  // drawing is tried.
  struct Case {
    const char* Name;
    std::function<void()> Arrange;
    QString Shown;
    QStringList Log;
  } Cases[] = {
      {"the drawing fails",
       [this] {
         chart(Graph)->OnBeforePrint = TTeePrintEvent([](TCustomTeePanel*, TCanvas*, TRect&) {
           // Thrown after BeginDoc, so the job is open and has to end with Abort. An EndDoc in the
           // log would mean that a half-drawn page was sent.
           throw EPrinter(QStringLiteral("out of paper"));
         });
       },
       QStringLiteral("out of paper"), {QStringLiteral("BeginDoc(, poLandscape)"), QStringLiteral("Abort")}},
      {"no printer", [] { Printer()->SetBackend(MakeNoPrinterBackend()); },
       QStringLiteral("There is no default printer currently selected"), {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Arrange();
    test::ModalScript Script;
    Script.Answer(mrOk);
    press(Graph->tbtnPrint);
    // One entry means one error box: the abort must not raise a second message over the first. The
    // fatal check also guards the index on the next line.
    ASSERT_EQ(Script.Log().size(), 1);
    EXPECT_TRUE(Script.Log()[0].contains(C.Shown)) << Script.Log()[0].toStdString();
    EXPECT_FALSE(Printer()->Printing()) << "no job left open";
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // In the second case the recording backend has been replaced and destroyed, so Recorder must
    // not be read. Its empty log keeps this branch from doing so.
    if (!C.Log.isEmpty()) {
      EXPECT_EQ(Recorder->Log(), C.Log);
    }
  }
}

// ---------------------------------------------------------------------------
// saving a picture

class CombGraphSaveTest : public CombGraphTest {
protected:
  // The path in st is what the save dialog starts from: it is split into the start folder and the
  // name biblio.jpg. A failed ASSERT here skips the test body.
  void SetUp() override {
    CombGraphTest::SetUp();
    ASSERT_TRUE(Folder.isValid());
    Graph->st = Folder.path() + QStringLiteral("/biblio.jpg");
  }
  // "Save to file" answered with Name in Folder; the dialog's start seen.
  void save(const String& Name) {
    // A successful save has two modal runs: the dialog and then the message with the file's place.
    // What the dialog was opened with is copied out before the answer overwrites it. Use this
    // helper for saves that succeed, since it insists on the success text.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      auto* Dialog = dynamic_cast<TSaveDialog*>(Request.Dialog);
      ASSERT_TRUE(Dialog);
      StartFolder = Dialog->InitialDir;
      StartName = Dialog->FileName;
      Request.Value = Name;
      Request.Result = mrOk;
    });
    Script.Answer(mrOk);
    press(Graph->tbtnSaveToFile);
    EXPECT_EQ(Script.Remaining(), 0);
    // Where the picture went, said once it is there.
    ASSERT_EQ(Script.Log().size(), 2);
    EXPECT_TRUE(Script.Log()[1].contains(String(PictureSavedText).arg(Name))) << Script.Log()[1].toStdString();
  }
  QImage windowAtChart() { return test::WindowImage(chart(Graph)).convertToFormat(QImage::Format_RGB32); }
  // The largest difference in one colour channel, so 0 means equal pictures. Pixels (10, 20, 30)
  // and (10, 25, 28) give 5. B must be at least as large as A, whose size drives the loops.
  static int worstChannel(const QImage& A, const QImage& B) {
    int Worst = 0;
    for (int Y = 0; Y < A.height(); ++Y)
      for (int X = 0; X < A.width(); ++X) {
        const QColor P(A.pixel(X, Y)), Q(B.pixel(X, Y));
        Worst = std::max({Worst, std::abs(P.red() - Q.red()), std::abs(P.green() - Q.green()),
                          std::abs(P.blue() - Q.blue())});
      }
    return Worst;
  }
  // The average difference per channel, which suits a lossy format where single pixels may be far
  // off. The pixels (10, 20, 30) and (10, 25, 28) give (0 + 5 + 2) / 3, about 2.3. A must not be
  // empty, as its size is the divisor.
  static double meanError(const QImage& A, const QImage& B) {
    double Sum = 0;
    for (int Y = 0; Y < A.height(); ++Y)
      for (int X = 0; X < A.width(); ++X) {
        const QColor P(A.pixel(X, Y)), Q(B.pixel(X, Y));
        Sum += std::abs(P.red() - Q.red()) + std::abs(P.green() - Q.green()) + std::abs(P.blue() - Q.blue());
      }
    return Sum / (3.0 * A.width() * A.height());
  }

  // Removed with its contents when the fixture is destroyed, so pictures need no cleaning up.
  QTemporaryDir Folder;
  String StartFolder, StartName;
};

TEST_F(CombGraphSaveTest, TheFormatFollowsTheNameAndHoldsTheWindowsPixels) {
  shown();
  const QImage Shown = windowAtChart();
  save(Folder.path() + QStringLiteral("/chart.jpg"));
  EXPECT_EQ(StartFolder, Folder.path() + QStringLiteral("/"));
  EXPECT_EQ(StartName, QStringLiteral("biblio.jpg"));
  TJPEGImage Jpeg;
  Jpeg.LoadFromFile(Folder.path() + QStringLiteral("/chart.jpg"));
  TBitmap Decoded;
  Decoded.Assign(&Jpeg);
  const QImage Read = Decoded.Image().convertToFormat(QImage::Format_RGB32);
  // The sizes must agree before the pixel loops run, since those read both images with the same
  // coordinates.
  ASSERT_EQ(Read.size(), Shown.size());
  EXPECT_LT(meanError(Read, Shown), 3.0) << "within JPEG's loss";

  // The upper-case ending checks that the choice of format ignores case. The file's first two
  // bytes decide it, because a reader that goes by content could open mislabelled JPEG data
  // without complaint.
  save(Folder.path() + QStringLiteral("/chart.BMP"));
  QFile Bmp(Folder.path() + QStringLiteral("/chart.BMP"));
  ASSERT_TRUE(Bmp.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Bmp.peek(2) == "BM") << "a bitmap, not JPEG data";
  TBitmap Read2;
  Read2.LoadFromFile(Folder.path() + QStringLiteral("/chart.BMP"));
  // A bitmap loses nothing, so not a single channel may differ; the JPEG above is allowed an
  // average of 3.
  EXPECT_EQ(worstChannel(Read2.Image().convertToFormat(QImage::Format_RGB32), Shown), 0);
}

TEST_F(CombGraphSaveTest, AStoredWindowsFolderOpensMappedAndACancelSavesNothing) {
  const TDriveMapScope Drives({{u'D', Folder.path()}});
  Graph->st = QStringLiteral("D:\\charts\\biblio.jpg");
  shown();
  test::ModalScript Script;
  Script.Then([&](TModalRequest& Request) {
    auto* Dialog = static_cast<TSaveDialog*>(Request.Dialog);
    StartFolder = Dialog->InitialDir;
    StartName = Dialog->FileName;
    Request.Result = mrCancel;
  });
  press(Graph->tbtnSaveToFile);
  EXPECT_EQ(StartFolder, Folder.path() + QStringLiteral("/charts/"));
  EXPECT_EQ(StartName, QStringLiteral("biblio.jpg"));
  EXPECT_TRUE(QDir(Folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CombGraphSaveTest, AnUnwritablePlaceNamesTheFileAndLeavesNoPartialFile) {
  shown();
  // a folder that is a file: even root cannot write there
  QFile Blocker(Folder.path() + QStringLiteral("/plain"));
  ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
  Blocker.close();
  const String Name = Folder.path() + QStringLiteral("/plain/chart.jpg");
  test::ModalScript Script;
  Script.Then([&](TModalRequest& Request) {
    Request.Value = Name;
    Request.Result = mrOk;
  });
  // The second run is the error box, which takes the place of the success message. It must name
  // the file that could not be written.
  Script.Answer(mrOk);
  press(Graph->tbtnSaveToFile);
  ASSERT_EQ(Script.Log().size(), 2);
  EXPECT_TRUE(Script.Log()[1].contains(Name)) << Script.Log()[1].toStdString();
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList({"plain"})) << "no partial file";
  EXPECT_TRUE(Graph->Visible()) << "the window stays";
}

// ---------------------------------------------------------------------------
// the setup dialog

TEST_F(CombGraphTest, TheSetupDialogStartsWithItsStoredControls) {
  // Built but not shown, so the controls hold their stored values and not the chart's: the top
  // edge reads 6 here, while the next test finds the chart's 3 after the show.
  auto* D = new TfmCombGrafCfg(Graph);
  EXPECT_EQ(D->Caption(), QStringLiteral("Setup"));
  EXPECT_EQ(D->BorderStyle(), bsDialog);
  // the nearest caption left of a control on its row
  const auto captionOf = [D](TControl* Control) {
    TLabel* Nearest = nullptr;
    for (Integer I = 0; I < D->ComponentCount(); ++I) {
      auto* L = dynamic_cast<TLabel*>(D->Components(I));
      // Labels that start at or right of the control are passed over, as are those 8 or more
      // pixels off in height. Of the rest, the one furthest right is the nearest.
      if (!L || L->Left() >= Control->Left() || std::abs(L->Top() - Control->Top()) >= 8) continue;
      if (!Nearest || L->Left() > Nearest->Left()) Nearest = L;
    }
    return Nearest ? Nearest->Caption() : String();
  };
  const struct {
    TSpinEdit* Edit;
    const char* Caption;
    Integer Min, Max, Value;
    bool Enabled;
  } Edits[] = {
      {D->seTop, "Top edge:", 1, 50, 6, true},           {D->seBottom, "Bottom edge:", 1, 50, 3, true},
      {D->seRight, "Right edge:", 1, 50, 3, true},       {D->seLeft, "Left edge:", 1, 50, 3, true},
      {D->sedAngle, "Climb:", 1, 600, 345, false},       {D->sedRotation, "Turn:", 1, 600, 345, false},
      {D->sedChart3DPercent, "Depth:", 1, 50, 15, true}, {D->sedFontSizeX, "X axis font:", 1, 18, 12, true},
      {D->sedFontSizeY, "Y axis font:", 1, 18, 12, true}, {D->seCanvasWidth, "Canvas length:", 1, 3000, 900, true},
      {D->seCanvasHeight, "Canvas height:", 1, 2000, 600, true},
  };
  for (const auto& E : Edits) {
    SCOPED_TRACE(E.Caption);
    EXPECT_EQ(captionOf(E.Edit), QString::fromUtf8(E.Caption));
    EXPECT_EQ(E.Edit->MinValue(), E.Min);
    EXPECT_EQ(E.Edit->MaxValue(), E.Max);
    EXPECT_EQ(E.Edit->Value(), E.Value);
    EXPECT_EQ(E.Edit->Enabled(), E.Enabled);
  }
  EXPECT_EQ(D->lblAngle->Caption(), QStringLiteral("Climb:"));
  EXPECT_EQ(D->lblRotation->Caption(), QStringLiteral("Turn:"));
  EXPECT_EQ(D->lblChart3DPercent->Caption(), QStringLiteral("Depth:"));
  const struct {
    TCheckBox* Box;
    const char* Caption;
    bool Checked, Enabled;
  } Boxes[] = {
      {D->cbxGridX, "Grid X:", false, true},       {D->cbxGridY, "Grid Y:", false, true},
      {D->cbxMarks, "Values:", false, true},       {D->cbxAxYzero, "Y-axis from 0:", true, true},
      {D->cbx3D, "3D View:", false, true},         {D->cbxOrtogonal, "Perpendicular:", true, false},
  };
  for (const auto& B : Boxes) {
    SCOPED_TRACE(B.Caption);
    EXPECT_EQ(B.Box->Caption(), QString::fromUtf8(B.Caption));
    EXPECT_EQ(B.Box->Checked(), B.Checked);
    EXPECT_EQ(B.Box->Enabled(), B.Enabled);
  }
  EXPECT_EQ(D->btnOK->Caption(), QStringLiteral("Further"));
  EXPECT_EQ(D->btnOK->ModalResult(), mrOk);
  EXPECT_EQ(D->Graph(), Graph);
}

TEST_F(CombGraphTest, ShowingTheSetupDialogChangesNothingAndShowsTheChart) {
  TChart* C = chart(Graph);
  // With 3 and 6 at top and bottom, 1 and 7 make all four margins different, so an edit filled
  // from the wrong side is seen.
  C->SetMarginLeft(1);
  C->SetMarginRight(7);
  shown();
  const QStringList Before = storedLines(C);
  setup(Graph, [](TfmCombGrafCfg* D) {
    EXPECT_EQ(D->seTop->Value(), 3);
    EXPECT_EQ(D->seBottom->Value(), 6);
    EXPECT_EQ(D->seLeft->Value(), 1);
    EXPECT_EQ(D->seRight->Value(), 7);
    EXPECT_EQ(D->sedChart3DPercent->Value(), 10);
    EXPECT_FALSE(D->cbxGridX->Checked());
    EXPECT_TRUE(D->cbxGridY->Checked());
    EXPECT_FALSE(D->cbxMarks->Checked());
  });
  // Filling the edits can fire their change handlers. The chart's stored form must come out the
  // same, which shows that filling them writes nothing back.
  EXPECT_EQ(storedLines(C), Before);
}

TEST_F(CombGraphTest, SetupEditsChangeTheChartAtOnce) {
  shown();
  TChart* C = chart(Graph);
  setup(Graph, [&](TfmCombGrafCfg* D) {
    enter(D->seTop, 12);
    EXPECT_EQ(C->MarginTop(), 12);
    enter(D->seLeft, 9);
    EXPECT_EQ(C->MarginLeft(), 9);
    enter(D->sedFontSizeY, 15);
    EXPECT_EQ(C->LeftAxis()->LabelsFont()->Size(), 15);
    click(D->cbxGridX);
    EXPECT_TRUE(C->BottomAxis()->Grid()->Visible());
    click(D->cbxGridY);
    EXPECT_FALSE(C->LeftAxis()->Grid()->Visible());

    // the canvas length alone: the X label font takes "X axis font:" now,
    // the size waits
    D->sedFontSizeX->SetValue(12);
    // The font is moved to 8 after the edit already holds 12. The 12 found below can then come
    // only from the change to the canvas length.
    C->BottomAxis()->LabelsFont()->SetSize(8);
    enter(D->seCanvasWidth, 700);
    EXPECT_EQ(C->BottomAxis()->LabelsFont()->Size(), 12);
    // The size of the window waits for "Further"; until then it stays at 900 although the edit
    // says 700.
    EXPECT_EQ(Graph->ClientWidth(), 900);
  });
  EXPECT_EQ(C->MarginTop(), 12) << "closing keeps the changes";
}

TEST_F(CombGraphTest, YAxisFromZeroSwitchesTheLeftAxisMinimum) {
  Graph->Free();
  Graph = make({5, 7, 9});
  TChart* C = chart(Graph);
  // With the bars' origin left out of the range, the automatic minimum comes from the counts
  // alone, so it is the smallest of 5, 7 and 9.
  static_cast<TBarSeries*>(C->Series(0))->SetUseYOrigin(false);
  shown();
  setup(Graph, [&](TfmCombGrafCfg* D) {
    click(D->cbxAxYzero);
    EXPECT_TRUE(C->LeftAxis()->AutomaticMinimum());
    // An automatic minimum is worked out when the chart is painted, so the 5 can be read after
    // this grab. The switch back to 0 further down needs no painting.
    GrabWindow(Graph);
    EXPECT_EQ(C->LeftAxis()->Minimum(), 5.0) << "the smallest value, not 0";
    click(D->cbxAxYzero);
    EXPECT_FALSE(C->LeftAxis()->AutomaticMinimum());
    EXPECT_EQ(C->LeftAxis()->Minimum(), 0.0);
  });
}

TEST_F(CombGraphTest, ThreeDAndPerpendicularEnableTheirEdits) {
  shown();
  TChart* C = chart(Graph);
  setup(Graph, [&](TfmCombGrafCfg* D) {
    struct Enabled {
      bool Depth, Perpendicular, Angles;
    };
    // Two edits and their two labels share the Angles flag, since turning and climbing are free
    // just when the view is 3D and not perpendicular. Depth and the perpendicular box need 3D
    // alone.
    const auto expect = [D](Enabled E) {
      EXPECT_EQ(D->sedChart3DPercent->Enabled(), E.Depth);
      EXPECT_EQ(D->lblChart3DPercent->Enabled(), E.Depth);
      EXPECT_EQ(D->cbxOrtogonal->Enabled(), E.Perpendicular);
      for (TControl* Part : {static_cast<TControl*>(D->sedAngle), static_cast<TControl*>(D->lblAngle),
                             static_cast<TControl*>(D->sedRotation), static_cast<TControl*>(D->lblRotation)})
        EXPECT_EQ(Part->Enabled(), E.Angles);
    };
    {
      SCOPED_TRACE("2D at the show");
      expect({false, false, false});
    }
    click(D->cbx3D);
    {
      SCOPED_TRACE("3D, perpendicular");
      EXPECT_TRUE(C->View3D());
      expect({true, true, false});
    }
    click(D->cbxOrtogonal);
    {
      SCOPED_TRACE("3D, not perpendicular");
      EXPECT_FALSE(C->View3DOptions()->Orthogonal());
      expect({true, true, true});
    }
    enter(D->sedAngle, 300);
    enter(D->sedRotation, 330);
    enter(D->sedChart3DPercent, 25);
    EXPECT_EQ(C->View3DOptions()->Elevation(), 300);
    EXPECT_EQ(C->View3DOptions()->Rotation(), 330);
    EXPECT_EQ(C->Chart3DPercent(), 25);
    click(D->cbx3D);
    {
      SCOPED_TRACE("2D again");
      EXPECT_FALSE(C->View3D());
      expect({false, false, false});
    }
  });
  // a second showing in 3D, not perpendicular, finds the edits enabled
  C->SetView3D(true);
  setup(Graph, [](TfmCombGrafCfg* D) {
    EXPECT_TRUE(D->cbx3D->Checked());
    EXPECT_FALSE(D->cbxOrtogonal->Checked());
    EXPECT_TRUE(D->sedAngle->Enabled());
    EXPECT_EQ(D->sedAngle->Value(), 300);
  });
}

TEST_F(CombGraphTest, FurtherSizesTheWindowAndSetsTheMarks) {
  shown();
  setup(Graph, [](TfmCombGrafCfg* D) {
    // The marks and the size are applied by "Further", unlike margins and grids, which change
    // while the dialog is open.
    click(D->cbxMarks);
    enter(D->seCanvasWidth, 1200);
    enter(D->seCanvasHeight, 700);
    click(D->btnOK);
    EXPECT_EQ(D->ModalResult(), mrOk);
  });
  EXPECT_EQ(Graph->ClientWidth(), 1200);
  EXPECT_EQ(Graph->ClientHeight(), 700);
  EXPECT_TRUE(Graph->cMarks);
  EXPECT_TRUE(marksShown(Graph));
  TChart* C = chart(Graph);
  EXPECT_EQ(C->Width(), 1200);
  // The grab repaints the window, and the chart's drawn bounds follow from that painting. The
  // bitmap itself is kept just to free it.
  const std::unique_ptr<TBitmap> Shot = GrabWindow(Graph, C->BoundsRect());
  EXPECT_EQ(C->ChartBounds().Width(), 1200) << "drawn at the new size";
}

TEST_F(CombGraphTest, FurtherWithTheSmallestCanvasAndWidestMarginsDrawsSoundly) {
  shown();
  setup(Graph, [](TfmCombGrafCfg* D) {
    // 3D goes on first, because the depth edit is disabled in 2D and could not take the typed 50.
    click(D->cbx3D);
    // 50 is the upper limit of these five edits and 1 the lower limit of the canvas edits, so this
    // is the tightest drawing area the dialog can ask for.
    for (TSpinEdit* E : {D->seTop, D->seBottom, D->seLeft, D->seRight, D->sedChart3DPercent}) enter(E, 50);
    enter(D->seCanvasWidth, 1);
    enter(D->seCanvasHeight, 1);
    click(D->btnOK);
  });
  EXPECT_EQ(Graph->ClientWidth(), 1);
  EXPECT_EQ(Graph->ClientHeight(), 1);
  GrabWindow(Graph);
  const std::unique_ptr<TBitmap> Whole(chart(Graph)->TeeCreateBitmap());
  EXPECT_TRUE(Whole);
}

// ---------------------------------------------------------------------------
// ownership and the globals

TEST_F(CombGraphTest, EachWindowAndDialogActsOnItsOwnChart) {
  shown();
  // The global now names Other while the test goes on with Graph. A handler that used the global
  // in place of its own window would change the wrong chart.
  TfmCombGraph* Other = make();  // now named by fmCombGraph
  TChart* Mine = chart(Graph);
  TChart* Theirs = chart(Other);
  Theirs->BottomAxis()->SetMinMax(0, 10);
  Mine->BottomAxis()->SetMinMax(0, 10);
  press(Graph->tbtnLeft);
  EXPECT_NEAR(Mine->BottomAxis()->Minimum(), 1, 1e-9);
  EXPECT_NEAR(Theirs->BottomAxis()->Minimum(), 0, 1e-9);
  setup(Graph, [&](TfmCombGrafCfg* D) {
    EXPECT_EQ(D->Graph(), Graph);
    enter(D->seTop, 20);
  });
  EXPECT_EQ(Mine->MarginTop(), 20);
  EXPECT_EQ(Theirs->MarginTop(), 3);
}

TEST_F(CombGraphTest, FreedWindowsLeaveTheGlobalsNull) {
  shown();
  ASSERT_EQ(fmCombGrafCfg, Graph->SetupDialog());
  ASSERT_NE(fmCombGrafCfg, nullptr);
  EXPECT_EQ(fmCombGrafCfg->Owner(), Graph);
  press(Graph->tbtnClose);
  EXPECT_FALSE(Graph->Visible());
  EXPECT_EQ(fmCombGrafCfg, nullptr) << "the close frees the dialog";
  EXPECT_EQ(Graph->SetupDialog(), nullptr);
  // Closing hides the window and frees its dialog, but the global still names the window. It turns
  // null when the window itself is freed.
  EXPECT_EQ(fmCombGraph, Graph);
  Graph->Free();
  EXPECT_EQ(fmCombGraph, nullptr);

  // a window the global does not name leaves it alone
  TfmCombGraph* First = make();
  TfmCombGraph* Second = make();
  First->Free();
  EXPECT_EQ(fmCombGraph, Second);
  // a dialog without a chart window acts on what the global names
  auto* Loose = new TfmCombGrafCfg(Form);
  EXPECT_EQ(Loose->Graph(), Second);
  Second->Free();
  EXPECT_EQ(Loose->Graph(), nullptr);
  // Both handlers are called directly with no chart window left. They have to return without one,
  // and the test passes by getting to its end.
  Loose->FormShow(Loose);
  Loose->btnOKClick(Loose);
}

}  // namespace
