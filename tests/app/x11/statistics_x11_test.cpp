// The statistics window and its histogram as the X server shows them, driven
// by mouse clicks and drags that the server itself makes: on the sample
// catalog (416 references, 1997-2024), with a band dragged over the chart and
// undone, and on the 100,000-reference catalog of the data benchmarks.  Each
// picture is saved for a person to look at
// (statistics.png, histogram-sample.png, histogram-marks.png, setup.png,
// histogram-band.png mid-drag, histogram-zoomed.png, histogram-1850-2300.png,
// histogram-100k.png, histogram-save-dialog.png); Return typed at once on
// the 100,000 opens the histogram once they are counted.
#include "app/combgraph.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/inform.h"
#include "app/settings.h"
#include "bench/support/referencecatalog.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/teezoom.h"
#include "platform/fd/fdconnection.h"
#include "platform/os/osunit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/app/x11/filedialogx11.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

using namespace x11test;

constexpr QRgb BarColor = qRgb(47, 79, 79);

class StatisticsX11Test : public X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit, EngineUnit, ChartUnit});
  }
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    FPreviousMessage = SetMessageHandler([this](TMessageKind, const String& Text) { Shown.push_back(Text); });
    Settings.Year2 = 2024;
  }
  void TearDown() override {
    if (Window) Window->Free();
    if (Dm) Dm->Free();
    SetMessageHandler(FPreviousMessage);
    X11Fixture::TearDown();
  }

  // The module on the catalog at Path, inside the program-wide transaction,
  // and the window on it.
  void open(const String& Path) {
    Dm = new TdmCatalog(nullptr);
    ASSERT_TRUE(Dm->OpenCatalog(Path));
    Dm->StartProgramTransaction();
    Window = new TfmInform(nullptr, Dm, Settings);
  }
  // The sample catalog, made from the program's own SQL texts.
  String sampleCatalog() {
    const String Path = Folder.filePath(QStringLiteral("bibliona.sqlite"));
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.toUtf8().constData(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const QByteArray Sql = "BEGIN;" + FileBytes(SourcePath(QStringLiteral("app/catalog/schema.sql"))) +
                           FileBytes(SourcePath(QStringLiteral("app/catalog/sample.sql"))) + "COMMIT;";
    EXPECT_EQ(sqlite3_exec(Db, Sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(Db);
    return Path;
  }

  // A left click at the centre of Control; the program has handled it when
  // Done holds and every event the click made has been handled.
  void clickCentre(TControl* Control, const std::function<bool()>& Done = {}) {
    const QPoint P = screenCentre(Control);
    Input.Click(P.x(), P.y());
    if (Done) {
      EXPECT_TRUE(waitUntil(Done)) << "a click on " << Control->Name().toStdString() << " went unseen";
    }
    EXPECT_TRUE(waitHandled());
  }
  // A left-button drag over Chart from From to To in eight moves, each one
  // followed by the chart's zoom band before the next.
  void drag(TChart* Chart, TPoint From, TPoint To) {
    TTeeZoom* Zoom = Chart->Zoom();
    const auto at = [&](Integer Step) {
      return TPoint{From.X + (To.X - From.X) * Step / 8, From.Y + (To.Y - From.Y) * Step / 8};
    };
    const auto moveTo = [&](TPoint Local) {
      const QPoint P = screenPoint(Chart, Local);
      Input.MoveTo(P.x(), P.y());
    };
    moveTo(From);
    const QImage Before = shown(Chart);
    Input.Press(XLeft);
    bool Followed = waitUntil([Zoom] { return Zoom->Active(); });
    for (Integer Step = 1; Followed && Step <= 8; ++Step) {
      moveTo(at(Step));
      Followed = waitUntil([&] { return Zoom->X1 == at(Step).X; });
    }
    // the screen shows the band while the button is still down
    const Integer Top = std::min(From.Y, To.Y);
    const Integer Left = std::min(From.X, To.X), Right = std::max(From.X, To.X);
    int Changed = 0;
    waitUntil([&] {
      const QImage During = shown(Chart);
      Changed = 0;
      for (Integer X = Left + 1; X < Right; ++X) Changed += During.pixel(X, Top) != Before.pixel(X, Top);
      return Changed > (Right - Left) / 2;
    });
    EXPECT_GT(Changed, (Right - Left) / 2) << "the band's top edge is not on the screen during the drag";
    SaveForReview(shown(Chart), QStringLiteral("histogram-band.png"));
    // released even when the band went astray, so no later test starts
    // with the button held
    Input.Release(XLeft);
    EXPECT_TRUE(Followed) << "the chart's band did not follow the pointer";
    EXPECT_TRUE(waitUntil([Zoom] { return !Zoom->Active(); }));
    EXPECT_TRUE(waitHandled());
  }
  // What the server shows of Control.
  static QImage shown(TControl* Control) {
    QWidget* Top = widgetOf(GetParentForm(Control));
    const QImage Screen = serverShot(Top);
    const TPoint Origin = Control->ClientToScreen({0, 0});
    const QPoint At = Top->mapFromGlobal(QPoint(Origin.X, Origin.Y));
    return Screen.copy(At.x(), At.y(), Control->ClientWidth(), Control->ClientHeight());
  }
  // The same, saved for review as Name.
  static QImage shot(TControl* Control, const QString& Name) {
    const QImage Shot = shown(Control);
    SaveForReview(Shot, Name);
    return Shot;
  }
  static int pixelsOf(const QImage& Image, QRgb Color) {
    int Count = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) Count += (Image.pixel(X, Y) & 0xFFFFFF) == (Color & 0xFFFFFF);
    return Count;
  }
  // Closes the shown chart window through its "Exit" button.
  void closeGraph(TfmCombGraph* Graph) {
    clickCentre(Graph->tbtnClose, [Graph] { return Graph->ModalResult() != mrNone || !Graph->Visible(); });
  }

  // The histogram of First..Last, typed into the year edits and drawn by a
  // click on "Histogram"; Inspect runs while its window is shown, which it
  // then closes.
  void histogram(const char* First, const char* Last, const std::function<void(TfmCombGraph*)>& Inspect) {
    Window->seYearMin->SetText(QString::fromLatin1(First));
    Window->seYearMax->SetText(QString::fromLatin1(Last));
    Script.Then([this, Inspect](TModalRequest&) {
      TfmCombGraph* Graph = fmCombGraph;
      waitShown(Graph);
      Inspect(Graph);
      closeGraph(Graph);
    });
    clickCentre(Window->bbtnHistogr, [this] { return Script.Remaining() == 0; });
  }

  QTemporaryDir Folder;
  TSettings Settings;
  TdmCatalog* Dm = nullptr;
  TXInput Input;
  TfmInform* Window = nullptr;
  test::ModalScript Script;
  std::vector<String> Shown;

private:
  TMessageBoxHandler FPreviousMessage;
};

TEST_F(StatisticsX11Test, TheSampleCatalogsCountsHistogramMarksAndSetup) {
  open(sampleCatalog());
  Script.Then([&](TModalRequest&) {
    waitShown(Window);
    ASSERT_TRUE(waitUntil([&] { return !Window->Counting(); })) << "the counts never came in";
    const QImage Stats = shot(Window, QStringLiteral("statistics.png"));
    EXPECT_EQ(Window->lblReferencesN->Caption(), QStringLiteral(":  416"));
    EXPECT_EQ(Window->lblYearsN->Caption(), QStringLiteral(":  1997-2024"));
    // each value label shows its text
    for (TLabel* L : {Window->lblReferencesN, Window->lblYearsN, Window->lblSizeN}) {
      const TPoint At = L->ClientToScreen({0, 0});
      const TPoint Form = Window->ClientToScreen({0, 0});
      const QImage Text = Stats.copy(At.X - Form.X, At.Y - Form.Y, L->Width(), L->Height());
      int Ink = 0;
      for (int Y = 0; Y < Text.height(); ++Y)
        for (int X = 0; X < Text.width(); ++X) Ink += QColor(Text.pixel(X, Y)).lightness() < 100;
      EXPECT_GT(Ink, 15) << L->Caption().toStdString();
    }

    histogram("1990", "2024", [&](TfmCombGraph* Graph) {
      TChart* Chart = Graph->Chart1;
      EXPECT_EQ(Chart->Series(0)->Count(), 35);
      const QImage Bars = shot(Chart, QStringLiteral("histogram-sample.png"));
      EXPECT_GT(pixelsOf(Bars, BarColor), 1000);
      // a band over the middle years zooms in; one dragged right to left
      // undoes it; "Unscaling" undoes a second band
      TChartAxis* Bottom = Chart->BottomAxis();
      const TRect R = Chart->ChartRect;
      const TPoint BandFrom{R.Left + R.Width() * 3 / 10, R.Top + 10};
      const TPoint BandTo{R.Left + R.Width() * 6 / 10, R.Bottom - 10};
      drag(Chart, BandFrom, BandTo);
      EXPECT_FALSE(Bottom->Automatic());
      EXPECT_GT(Bottom->Minimum(), 5);
      EXPECT_LT(Bottom->Maximum(), 26);
      shot(Chart, QStringLiteral("histogram-zoomed.png"));
      drag(Chart, BandTo, BandFrom);
      EXPECT_TRUE(Bottom->Automatic());
      EXPECT_TRUE(Chart->RestoredAxisScales);
      drag(Chart, BandFrom, BandTo);
      EXPECT_FALSE(Bottom->Automatic());
      clickCentre(Graph->tbtnUnZoom, [Bottom] { return Bottom->Automatic(); });
      EXPECT_EQ(Bottom->Minimum(), 0);
      EXPECT_EQ(Bottom->Maximum(), 34);
      // "Values" shows the marks through a real click
      clickCentre(Graph->tbtnNumbers, [Graph] { return Graph->cMarks; });
      EXPECT_TRUE(Chart->Series(0)->Marks()->Visible());
      shot(Chart, QStringLiteral("histogram-marks.png"));
      // "Graph setup" opens the setup dialog
      Script.Then([](TModalRequest& Request) {
        waitShown(static_cast<TCustomForm*>(Request.Form));
        shot(Request.Form, QStringLiteral("setup.png"));
        Request.Form->SetModalResult(mrCancel);
      });
      clickCentre(Graph->tbtbGraphSetup, [this] { return Script.Remaining() == 0; });
    });

    histogram("1850", "2300", [&](TfmCombGraph* Graph) {
      EXPECT_EQ(Graph->Chart1->Series(0)->Count(), 451);
      shot(Graph->Chart1, QStringLiteral("histogram-1850-2300.png"));
    });
    clickCentre(Window->bbtnOK, [this] { return Window->ModalResult() != mrNone; });
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(StatisticsX11Test, TheHundredThousandReferenceCatalog) {
  open(refcatalog::catalogFile().Path());
  Script.Then([&](TModalRequest&) {
    waitShown(Window);
    ASSERT_TRUE(waitUntil([&] { return !Window->Counting(); })) << "the counts never came in";
    EXPECT_EQ(Window->lblReferencesN->Caption(), QStringLiteral(":  100000"));
    shot(Window, QStringLiteral("statistics-100k.png"));
    histogram("1990", "2024", [&](TfmCombGraph* Graph) {
      const QImage Bars = shot(Graph->Chart1, QStringLiteral("histogram-100k.png"));
      EXPECT_GT(pixelsOf(Bars, BarColor), 1000);
    });
    clickCentre(Window->bbtnOK, [this] { return Window->ModalResult() != mrNone; });
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
}

// Return typed as soon as the window has the keyboard opens the histogram
// once the counts of the 100,000 references are in; it never closes the
// window.  Whether they were still coming in is recorded with the result
// (here they were mostly in by then; the offscreen statistics tests hold
// them back).
TEST_F(StatisticsX11Test, ReturnTypedAtOnceOpensTheHistogramOnceCounted) {
  open(refcatalog::catalogFile().Path());
  bool CountingAtReturn = false, Drawn = false;
  Script.Then([&](TModalRequest&) {
    waitShown(Window);
    ASSERT_TRUE(waitActive(Window));
    Script.Then([&](TModalRequest&) {
      waitShown(fmCombGraph);
      Drawn = !Window->Counting();
      closeGraph(fmCombGraph);
    });
    CountingAtReturn = Window->Counting();
    Input.Key(SymReturn);
    EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0 || Window->ModalResult() != mrNone; }));
    EXPECT_EQ(Window->ModalResult(), mrNone) << "Return closed the window";
    clickCentre(Window->bbtnOK, [this] { return Window->ModalResult() != mrNone; });
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
  EXPECT_EQ(Script.Remaining(), 0) << "Return opened no histogram";
  EXPECT_TRUE(Drawn) << "the histogram opened before the counts were in";
  RecordProperty("CountingAtReturn", CountingAtReturn ? "yes" : "no");
}

// Escape in the histogram first ends a band being dragged, then closes the
// window; its picture's file dialog wears the program's caption and closes
// by its x, and so does the statistics window.
TEST_F(StatisticsX11Test, EscapeAndTheCaptionsCloseButton) {
  open(sampleCatalog());
  TFileDialogSeen Seen;
  Script.Then([&](TModalRequest&) {
    waitShown(Window);
    Script.Then([&](TModalRequest&) {
      TfmCombGraph* Graph = fmCombGraph;
      waitShown(Graph);
      Script.Then([&](TModalRequest& Request) {
        Seen = CloseFileDialogByItsX(Request, Input, QStringLiteral("histogram-save-dialog.png"));
      });
      clickCentre(Graph->tbtnSaveToFile, [this] { return Script.Remaining() == 0; });
      TChart* Chart = Graph->Chart1;
      const TRect R = Chart->ChartRect;
      const QPoint From = screenPoint(Chart, TPoint{R.Left + R.Width() / 4, R.Top + 10});
      const QPoint To = screenPoint(Chart, TPoint{R.Left + R.Width() / 2, R.Bottom - 10});
      Input.MoveTo(From.x(), From.y());
      Input.Press(XLeft);
      Input.MoveTo(To.x(), To.y());
      EXPECT_TRUE(waitUntil([Chart] { return Chart->Zoom()->Active(); })) << "no band followed the pointer";
      Input.Key(SymEscape);
      EXPECT_TRUE(waitUntil([Chart] { return !Chart->Zoom()->Active(); })) << "Escape left the band";
      Input.Release(XLeft);
      EXPECT_TRUE(waitHandled());
      EXPECT_EQ(Graph->ModalResult(), mrNone) << "Escape closed the histogram during the drag";
      EXPECT_TRUE(Chart->BottomAxis()->Automatic()) << "the ended band zoomed";
      Input.Key(SymEscape);
      EXPECT_TRUE(waitUntil([Graph] { return Graph->ModalResult() != mrNone; })) << "Escape left the histogram";
    });
    clickCentre(Window->bbtnHistogr, [this] { return Script.Remaining() == 0; });
    // Clicked where the server shows the statistics window, once the
    // histogram the program has closed is gone from there too.
    TXServer Server;
    const xcb_window_t Id = xcb_window_t(widgetOf(Window)->winId());
    const QRect Place = Server.Area(Id);
    const QPoint Close = Place.topLeft() + QPoint(Place.width() - 17, 15);
    EXPECT_TRUE(waitUntil([&] { return Server.OnTopAt(Id, Close); })) << "the histogram stayed over the window";
    Input.Click(Close.x(), Close.y());
    EXPECT_TRUE(waitUntil([this] { return Window->ModalResult() != mrNone; })) << "the caption's x left the window";
  });
  EXPECT_EQ(Window->ShowModal(), mrCancel);
  EXPECT_TRUE(Seen.Shown);
  EXPECT_TRUE(Seen.Frameless);
  EXPECT_EQ(Seen.Title, QStringLiteral("Save As"));
  EXPECT_TRUE(Seen.CaptionShown) << "no caption of the program along the top";
  EXPECT_TRUE(Seen.ClosedByItsX);
}

}  // namespace
