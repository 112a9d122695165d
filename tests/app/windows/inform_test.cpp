// The statistics window on a copy of the sample catalog (416 references,
// 1997-2024), its counts checked against the window's own statements run raw
// through a second connection, on the sample and on references spread over
// many slices of numbers; its first frame and the input that comes while it
// counts, under the pump as its modal loop runs it; the histogram's chart
// window inspected while it is shown; every way out of the window checked
// for its transaction level and fdqSeek's statement.
#include "app/inform.h"

#include "app/combgraph.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "app/settings.h"
#include "app/splash.h"
#include "app/statistics.h"
#include "platform/os/osunit.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/app/datamodulefixture.h"
#include "tests/platform/ui/formfixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>

using namespace dmtest;

namespace {

// The statement fdqSeek holds before the window shows: the search window's.
const String SearchSQL = QStringLiteral("select * from bibliona order by DATA_INPUT desc, NUMBER desc");

// The sample's references three times more, numbered a slice and more
// apart, and one reference far beyond: gaps wider than a slice and a last
// slice of one number, 101 slices in all.
constexpr Int64 Spread = 3 * TStatisticsCounter::SliceNumbers + 1;
const QByteArray SpreadRows =
    QStringLiteral("INSERT INTO bibliona (number, summary, file_doc, file_type, data_make, data_input) "
                   "SELECT number + %1 * k, summary, file_doc, file_type, data_make, data_input "
                   "FROM bibliona, (SELECT 1 AS k UNION SELECT 2 UNION SELECT 5);"
                   "INSERT INTO bibliona (number, file_type) VALUES (%2, 'bks');")
        .arg(Spread)
        .arg(100 * TStatisticsCounter::SliceNumbers + 1)
        .toUtf8();

class InformTest : public FormFixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit, EngineUnit, ChartUnit});
  }

  void SetUp() override {
    FormFixture::SetUp();
    FPreviousMessage = SetMessageHandler([this](TMessageKind, const String& Text) { Shown.push_back(Text); });
    Application->OnException = TExceptionEvent([this](TObject*, Exception* E) { Errors.push_back(E->Message); });
    Settings.Year2 = 2024;
    Settings.ReportCatalog = Dir.filePath(QStringLiteral("report/"));
  }
  void TearDown() override {
    reset();
    SetMessageHandler(FPreviousMessage);
    FormFixture::TearDown();
  }

  // Frees the window and the module and removes the catalog file.
  void reset() {
    Locker.reset();
    if (Window) Window->Free();
    Window = nullptr;
    if (Dm) Dm->Free();
    Dm = nullptr;
    QFile::remove(Path);
  }

  // The sample catalog with Sql after it, opened as the main window opens it,
  // inside the program-wide transaction.
  void openCatalog(const QByteArray& Sql = QByteArray()) {
    execOnFile(Path, "BEGIN;" + FileBytes(schemaPath()) + FileBytes(samplePath()) + Sql + "COMMIT;");
    Dm = new TdmCatalog(Application);
    ASSERT_TRUE(Dm->OpenCatalog(Path));
    Dm->StartProgramTransaction();
    Dm->fdqSeek->SQL()->SetText(SearchSQL);
    Window = new TfmInform(Application, Dm, Settings);
  }
  // Runs Sql in the program-wide transaction, as stored work of the run.
  void execInRun(const char* Sql) {
    Dm->FDQuery1->SQL()->SetText(QString::fromUtf8(Sql));
    Dm->FDQuery1->ExecSQL();
  }

  int level() const { return Dm->myFDConnection1->TransactionLevel(); }
  // The rows of one of the window's statements, run raw.
  Integer rows(const String& Where) {
    return Integer(TRawConnection(Path).Rows(("SELECT * FROM bibliona " + Where).toUtf8().constData()).size());
  }
  String first(const char* Sql) {
    const std::vector<String> R = TRawConnection(Path).Rows(Sql);
    return R.empty() ? String() : R.front();
  }
  // The figures of the window's own statements, one statement per figure.
  TCatalogStatistics rawStatistics() {
    TCatalogStatistics S;
    S.SourceNmb = rows("");
    S.ReferatNmb = rows("where Summary is not null");
    S.ArticleNmb = rows("where file_doc<>''");
    S.BookNmb = rows("where ((file_type='bk') or (file_type='bks'))");
    S.RecNmb = rows("where file_type='rec'");
    S.ArtNmb = rows("where file_type='atl'");
    S.YearMin = first("SELECT Data_make FROM bibliona WHERE Data_make=(SELECT Min(Data_make) FROM bibliona)");
    S.YearMax = first("SELECT Data_make FROM bibliona WHERE Data_make=(SELECT Max(Data_make) FROM bibliona)");
    S.fLastDate = first("SELECT Data_input FROM bibliona WHERE Data_input=(SELECT Max(Data_input) FROM bibliona)");
    S.Size = QFileInfo(Path).size();
    return S;
  }
  std::vector<String> valueLabels() const {
    std::vector<String> Texts;
    for (TLabel* L : {Window->lblReferencesN, Window->lblAbstractsN, Window->lblArticlesN, Window->lblGuidelinesN,
                      Window->lblBooksN, Window->lblDocumentsN, Window->lblYearsN, Window->lblUpdatedN,
                      Window->lblSizeN})
      Texts.push_back(L->Caption());
    return Texts;
  }
  static std::vector<String> texts(const TStatisticsLabels& L) {
    return {L.References, L.Abstracts, L.Articles, L.Guidelines, L.Books, L.Documents, L.Years, L.Updated, L.Size};
  }
  // The chart windows and bar series the statistics window owns.
  Integer owned(const char* ClassName) const {
    Integer Count = 0;
    for (Integer I = 0; I < Window->ComponentCount(); ++I)
      Count += Window->Components(I)->ClassName() == QLatin1String(ClassName);
    return Count;
  }
  void setRange(const char* First, const char* Last) {
    Window->seYearMin->SetText(QString::fromUtf8(First));
    Window->seYearMax->SetText(QString::fromUtf8(Last));
  }
  // Pumps the window's ticks until its counts are all in.
  void counted() {
    constexpr int MaxSteps = 1000;
    for (int Step = 0; Window->Counting() && Step < MaxSteps; ++Step) Application->ProcessMessages();
    ASSERT_FALSE(Window->Counting()) << "the counting never ended";
  }
  // Rounds of the pump as the window's modal loop runs them, until Done
  // holds or the counting has ended.
  void pumpWhileCounting(const std::function<bool()>& Done) {
    RunMessageLoop([&] { return Done() || !Window->Counting(); });
  }
  QWidget* widget() const { return FindWindowObject(Window->Handle())->Widget(); }
  // Dark pixels of Label as its panel's image holds them.
  int ink(TLabel* Label) const {
    const QImage Image = test::WindowImage(Window->Panel1).copy(Label->Left(), Label->Top(), Label->Width(),
                                                                Label->Height());
    int Count = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) Count += QColor(Image.pixel(X, Y)).lightness() < 100;
    return Count;
  }
  // The caption's x, in the window's own coordinates (its widget's).
  QPoint closeButton() const {
    for (Integer Y = 0; Y < Window->Height() - Window->ClientHeight(); ++Y)
      for (Integer X = Window->Width() - 1; X >= 0; --X)
        if (gdi::SendMessage(Window->Handle(), gdi::WM_NCHITTEST, 0,
                             gdi::PointToLParam(TPoint{Window->Left() + X, Window->Top() + Y})) == gdi::HTCLOSE)
          return QPoint(X - 3, Y + 3);  // inside its top right corner
    ADD_FAILURE() << "no close button on the caption";
    return QPoint();
  }
  void clickHistogram() { test::Click(Window->bbtnHistogr, Point(10, 10)); }
  void clickExit() { test::Click(Window->bbtnOK, Point(10, 10)); }

  QTemporaryDir Dir;
  String Path = Dir.filePath(QStringLiteral("bibliona.sqlite"));
  // Each read moves the clock on a millisecond: the counting's ticks come
  // due at every round of a pump that never waits.
  test::TStepClock Clock{1000, 1, EncodeDate(2024, 5, 17)};
  TClockScope ClockScope{Clock};
  TSettings Settings;
  TdmCatalog* Dm = nullptr;
  TfmInform* Window = nullptr;
  std::unique_ptr<TRawConnection> Locker;  // a second connection holding the file
  std::vector<String> Shown;   // message boxes
  std::vector<String> Errors;  // errors the application showed

private:
  TMessageBoxHandler FPreviousMessage;
};

// The window shows before the counts are in: the years and the newest entry
// at once, the counts under the SQL-wait cursor with "Histogram" disabled
// until every slice is counted.
TEST_F(InformTest, TheWindowShowsAtOnceCountsInStepsThenExitCommitsAndPutsTheStatementBack) {
  openCatalog();
  // Stored work of the run before the window: it counts, and Exit must
  // leave it durable.
  execInRun("UPDATE bibliona SET author='Durable A.' WHERE number=(SELECT max(number) FROM bibliona)");
  execInRun("UPDATE bibliona SET file_type='rec' WHERE number=(SELECT min(number) FROM bibliona WHERE file_type<>'rec')");
  const int Before = level();
  TCatalogStatistics Raw = rawStatistics();
  ++Raw.RecNmb;  // the run's own change, which a second connection cannot see
  const std::vector<String> Stored = valueLabels();

  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    ASSERT_TRUE(Window->Counting());
    EXPECT_FALSE(Window->bbtnHistogr->Enabled());
    EXPECT_EQ(Screen->Cursor(), crSQLWait);
    EXPECT_TRUE(Dm->fdqCatalog->ControlsDisabled());
    EXPECT_EQ(Window->lblYearsN->Caption(), StatisticsLabels(Raw).Years);
    EXPECT_EQ(Window->lblReferencesN->Caption(), Stored[0]) << "no count before all are in";
    EXPECT_EQ(fmMessage, nullptr) << "no wait window";
    counted();
    const TCatalogStatistics Fresh = rawStatistics();
    Raw.Size = Fresh.Size;
    EXPECT_EQ(valueLabels(), texts(StatisticsLabels(Raw)));
    EXPECT_EQ(Window->SourceNmb, 416);
    EXPECT_EQ(Window->YearMin, "1997");
    EXPECT_EQ(Window->YearMax, "2024");
    EXPECT_EQ(Window->fLastDate, Raw.fLastDate);
    EXPECT_EQ(Window->sql0.Text.trimmed(), SearchSQL);
    EXPECT_EQ(Window->seYearMin->Value(), 1990);
    EXPECT_EQ(Window->seYearMax->Value(), Settings.Year2);
    EXPECT_EQ(level(), Before + 1);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_FALSE(Dm->fdqCatalog->ControlsDisabled());
    EXPECT_TRUE(Window->bbtnHistogr->Enabled());
    EXPECT_EQ(Window->ActiveControl(), Window->bbtnHistogr);
    clickExit();
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
  EXPECT_EQ(level(), Before);
  EXPECT_EQ(Dm->fdqSeek->SQL()->Text().trimmed(), SearchSQL);
  EXPECT_FALSE(Dm->fdqSeek->Active());
  EXPECT_EQ(first("SELECT count(*) FROM bibliona WHERE author='Durable A.'"), "1");
  EXPECT_TRUE(Errors.empty());
}

// References numbered across many slices, with gaps wider than a slice and
// a last slice of one number: every count as a count(*) of its condition.
TEST_F(InformTest, CountsOverManySlicesAreThoseOfEachCondition) {
  openCatalog(SpreadRows);
  const TCatalogStatistics Raw = rawStatistics();
  ASSERT_EQ(Raw.SourceNmb, 4 * 416 + 1);
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    EXPECT_EQ(valueLabels(), texts(StatisticsLabels(Raw)));
    clickExit();
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
  EXPECT_TRUE(Errors.empty());
}

// The window is on the screen with its labels, the years and the newest
// entry before its counts are in; they fill in after.  The pump runs as the
// window's modal loop runs it, which lets Qt paint only when nothing else
// waits.
TEST_F(InformTest, TheFirstFrameComesBeforeTheLastCount) {
  openCatalog(SpreadRows);
  const test::TPaintCount Paints;
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    pumpWhileCounting([&] { return Paints.Of(Window->Handle()) > 0; });
    ASSERT_TRUE(Window->Counting()) << "the first frame came with every count in";
    EXPECT_EQ(Window->lblReferencesN->Caption(), String(WideLabelText));
    EXPECT_EQ(Window->lblYearsN->Caption(), QStringLiteral(":  1997-2024"));
    EXPECT_GT(ink(Window->lblYearsN), 30) << "the years are not drawn";
    const int CountInk = ink(Window->lblReferencesN);
    pumpWhileCounting([] { return false; });
    const int Painted = Paints.Of(Window->Panel1->Handle());
    ASSERT_TRUE(test::PumpUntilIdle());
    EXPECT_EQ(Window->lblReferencesN->Caption(), QStringLiteral(":  1665"));
    EXPECT_GT(ink(Window->lblReferencesN), CountInk + 30) << "the count is not drawn";
    EXPECT_GT(Paints.Of(Window->Panel1->Handle()), Painted);
    clickExit();
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
  EXPECT_TRUE(Errors.empty());
}

// Input that comes while the window counts is answered after the slice under
// way, not after the last: the window closes without its counts and rolls
// its level back.  The events wait in Qt, as a person's do, until the pump
// lets Qt hand them over.
TEST_F(InformTest, InputWhileCountingIsAnsweredBetweenSlices) {
  const auto post = [](QWidget* Widget, QEvent* Event) { QCoreApplication::postEvent(Widget, Event); };
  const auto key = [&](QWidget* Widget) {
    post(Widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    post(Widget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  };
  const auto click = [&](QWidget* Widget) {
    const QPoint At = closeButton();
    const QPoint Global = Widget->mapToGlobal(At);
    post(Widget, new QMouseEvent(QEvent::MouseButtonPress, At, Global, Qt::LeftButton, Qt::LeftButton, {}));
    post(Widget, new QMouseEvent(QEvent::MouseButtonRelease, At, Global, Qt::LeftButton, {}, {}));
  };
  const struct {
    const char* Name;
    std::function<void(QWidget*)> Send;
  } Cases[] = {
      {"Escape", key},
      {"a click on the caption's x", click},
      {"the window system's close", [&](QWidget* Widget) { post(Widget, new QCloseEvent); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    reset();
    openCatalog(SpreadRows);
    const int Before = level();
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) {
      C.Send(widget());
      pumpWhileCounting([&] { return Window->ModalResult() != mrNone; });
      EXPECT_NE(Window->ModalResult(), mrNone) << "answered only after the last count";
      EXPECT_EQ(Window->lblReferencesN->Caption(), String(WideLabelText));
    });
    EXPECT_EQ(Window->ShowModal(), mrCancel);
    EXPECT_FALSE(Window->Counting());
    EXPECT_EQ(level(), Before);
    EXPECT_EQ(Dm->fdqSeek->SQL()->Text().trimmed(), SearchSQL);
  }
  EXPECT_TRUE(Errors.empty());
}

// Return or Space typed while the counts come in (the focus on "Exit", as
// "Histogram" is disabled then) never closes the window: each does what it
// does on the ready window, where the focus is on "Histogram", and opens
// the histogram once the counts are in.
TEST_F(InformTest, ReturnOrSpaceTypedWhileCountingOpensTheHistogramOnceCounted) {
  for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(Key);
    reset();
    openCatalog(SpreadRows);
    bool Drawn = false;
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) {
      ASSERT_EQ(Window->ActiveControl(), Window->bbtnOK);
      const QString Text = Key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral(" ");
      QCoreApplication::postEvent(widget(), new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier, Text));
      QCoreApplication::postEvent(widget(), new QKeyEvent(QEvent::KeyRelease, Key, Qt::NoModifier, Text));
      Script.Then([&](TModalRequest&) {
        Drawn = fmCombGraph && fmCombGraph->Chart1->SeriesCount() == 1;
        fmCombGraph->SetModalResult(mrOk);
      });
      pumpWhileCounting([] { return false; });
      EXPECT_EQ(Window->ModalResult(), mrNone) << "the key closed the window";
      EXPECT_TRUE(Drawn) << "the key was lost";
      EXPECT_EQ(Window->ActiveControl(), Window->bbtnHistogr);
      clickExit();
    });
    EXPECT_EQ(Window->ShowModal(), mrOk);
  }
  EXPECT_TRUE(Errors.empty());
}

// Every label fits its box with the largest values a catalog gives: each
// caption ends before its value, each value inside the panel, and the
// interval's captions before the edits that follow them.
TEST_F(InformTest, EveryLabelFitsItsBox) {
  openCatalog();
  TCatalogStatistics Largest;
  Largest.SourceNmb = Largest.ReferatNmb = Largest.ArticleNmb = 100000;
  Largest.BookNmb = Largest.ArtNmb = Largest.RecNmb = 99999;
  Largest.YearMin = QStringLiteral("1850");
  Largest.YearMax = QStringLiteral("2300");
  Largest.fLastDate = QStringLiteral("28.12.2024 23:58:59");
  Largest.Size = Int64(1999) * 1024 * 1024;
  const TStatisticsLabels L = StatisticsLabels(Largest);
  const struct {
    TLabel* Caption;
    TLabel* Value;
    String Text;
  } Rows[] = {
      {Window->lblReferences, Window->lblReferencesN, L.References},
      {Window->lblAbstracts, Window->lblAbstractsN, L.Abstracts},
      {Window->lblArticles, Window->lblArticlesN, L.Articles},
      {Window->lblGuidelines, Window->lblGuidelinesN, L.Guidelines},
      {Window->lblBooks, Window->lblBooksN, L.Books},
      {Window->lblDocuments, Window->lblDocumentsN, L.Documents},
      {Window->lblYears, Window->lblYearsN, L.Years},
      {Window->lblUpdated, Window->lblUpdatedN, L.Updated},
      {Window->lblSize, Window->lblSizeN, L.Size},
  };
  constexpr Integer Bevel = 1;  // the panels' lowered edge
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Caption->Caption().toStdString());
    R.Value->SetCaption(R.Text);
    EXPECT_LT(R.Caption->Left() + R.Caption->Width(), R.Value->Left());
    EXPECT_LE(R.Value->Left() + R.Value->Width(), Window->Panel1->ClientWidth() - Bevel) << R.Text.toStdString();
    EXPECT_LE(R.Value->Top() + R.Value->Height(), Window->Panel1->ClientHeight() - Bevel);
  }
  EXPECT_LE(Window->lblInterval->Left() + Window->lblInterval->Width(), Window->Panel2->ClientWidth() - Bevel);
  EXPECT_LT(Window->lblYearsRange->Left() + Window->lblYearsRange->Width(), Window->seYearMin->Left());
  EXPECT_LT(Window->lblDash->Left() + Window->lblDash->Width(), Window->seYearMax->Left());
}

TEST_F(InformTest, AnEmptyCatalogShowsZerosAndAnEmptyRange) {
  openCatalog("DELETE FROM bibliona;");
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    const std::vector<String> L = valueLabels();
    for (int Row : {0, 1, 5}) EXPECT_EQ(L[Row], ":  0");
    for (int Row : {2, 3, 4}) EXPECT_EQ(L[Row], ":  0");
    EXPECT_EQ(L[6], ":  -");
    EXPECT_EQ(L[7], ":  ");
    // a zero bar per year; the view's buttons work on the all-zero range
    setRange("2020", "2024");
    Script.Then([&](TModalRequest&) {
      TfmCombGraph* Graph = fmCombGraph;
      TChartSeries* S = Graph->Chart1->Series(0);
      ASSERT_EQ(S->Count(), 5);
      for (Integer I = 0; I < S->Count(); ++I) EXPECT_EQ(S->YValue(I), 0);
      EXPECT_EQ(Graph->lblStat->Caption(), QStringLiteral("Mean: 0.0  "));
      for (TToolButton* Button : {Graph->tbtnLeft, Graph->tbtnRight, Graph->tbtnUp, Graph->tbtnDown,
                                  Graph->tbtnZoomIn, Graph->tbtnZoomOut, Graph->tbtnUnZoom})
        test::Click(Button, Point(12, 12));
      Graph->Chart1->Repaint();
      Graph->SetModalResult(mrOk);
    });
    clickHistogram();
    clickExit();
  });
  Window->ShowModal();
  EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
}

// Years that no range may hold stand in the Years row as they are stored.
TEST_F(InformTest, OddYearsShowAsStoredAndStayOutOfTheHistogram) {
  openCatalog(
      "INSERT INTO bibliona (data_make, data_input) VALUES (0, '2024-01-01'), (9999, '2024-01-01'),"
      "(8589934592, '2024-01-01');");
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    EXPECT_EQ(Window->lblYearsN->Caption(), ":  0-8589934592");
    setRange("1997", "2024");
    Script.Then([&](TModalRequest&) {
      TChartSeries* S = fmCombGraph->Chart1->Series(0);
      double Sum = 0;
      for (Integer I = 0; I < S->Count(); ++I) Sum += S->YValue(I);
      EXPECT_EQ(Sum, 416);
      fmCombGraph->SetModalResult(mrOk);
    });
    clickHistogram();
    clickExit();
  });
  Window->ShowModal();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(InformTest, TheHistogramWindowHoldsOneBarPerYearAndIsFreedAfterItsShow) {
  openCatalog();
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    setRange("1990", "2024");
    clickHistogram();
    // freed with its series; a second click makes a new window
    EXPECT_EQ(fmCombGraph, nullptr);
    EXPECT_EQ(owned("TfmCombGraph"), 0);
    EXPECT_EQ(owned("TBarSeries"), 0);
    clickHistogram();
    clickExit();
  });
  Script.Then([&](TModalRequest& Request) {
    TfmCombGraph* Graph = fmCombGraph;
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Request.Form, Graph);
    EXPECT_EQ(Graph->Owner(), Window);
    EXPECT_EQ(Graph->Caption(), QStringLiteral("Histogram of references"));
    EXPECT_EQ(Graph->ClientWidth(), 900);
    EXPECT_EQ(Graph->ClientHeight(), 600);
    EXPECT_FALSE(Graph->cMarks);
    EXPECT_EQ(Graph->st, Settings.ReportCatalog + "biblio.jpg");
    TChart* C = Graph->Chart1;
    EXPECT_FALSE(C->Legend()->Visible());
    TChartAxis* B = C->BottomAxis();
    EXPECT_EQ(B->MinorTickCount(), 1);
    EXPECT_EQ(B->LabelsAngle(), 90);
    EXPECT_EQ(B->LabelsFont()->Size(), 8);
    EXPECT_FALSE(B->Grid()->Visible());
    EXPECT_EQ(B->Title()->Caption(), QStringLiteral("Publishing year"));
    EXPECT_EQ(C->LeftAxis()->Title()->Caption(), QStringLiteral("Number of documents"));
    EXPECT_EQ(C->MarginLeft(), 1);
    ASSERT_EQ(C->SeriesCount(), 1);
    auto* S = dynamic_cast<TBarSeries*>(C->Series(0));
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->Owner(), Window);
    EXPECT_FALSE(S->Marks()->Visible());
    EXPECT_EQ(S->Marks()->Style(), smsValue);
    ASSERT_EQ(S->Count(), 35);
    double Sum = 0;
    for (Integer I = 0; I < S->Count(); ++I) {
      SCOPED_TRACE(I);
      EXPECT_EQ(S->XValue(I), I);
      EXPECT_EQ(S->GetXLabel(I), IntToStr(1990 + I));
      EXPECT_EQ(S->YValue(I), rows(QStringLiteral("where Data_make=%1").arg(1990 + I)));
      EXPECT_EQ(S->ValueColor(I), TColor(5197615));
      Sum += S->YValue(I);
    }
    EXPECT_EQ(Graph->lblStat->Caption(), "Mean: " + FormatFloat(QStringLiteral("0.0"), Sum / 35) + "  ");
    Graph->SetModalResult(mrOk);
  });
  Script.Then([&](TModalRequest&) {
    EXPECT_EQ(fmCombGraph->Chart1->SeriesCount(), 1);
    EXPECT_EQ(owned("TfmCombGraph"), 1);
    fmCombGraph->SetModalResult(mrOk);
  });
  Window->ShowModal();
  EXPECT_EQ(owned("TfmCombGraph"), 0);
  EXPECT_EQ(owned("TBarSeries"), 0);
  EXPECT_TRUE(Errors.empty());
}

// Two, four and nine references in three years beyond the sample's.
QByteArray threeYears() {
  QByteArray Sql;
  for (auto [Year, Count] : {std::pair{2290, 2}, {2291, 4}, {2292, 9}})
    for (int I = 0; I < Count; ++I)
      Sql += QByteArray("INSERT INTO bibliona (data_make, data_input) VALUES (") + QByteArray::number(Year) +
             ", '2024-05-04');";
  return Sql;
}

TEST_F(InformTest, TheMeanUsesTheLocaleAndEmptyYearsGiveZeroBars) {
  openCatalog(threeYears());
  struct Case {
    const char* First;
    const char* Last;
    const char* Locale;
    std::vector<double> Counts;
    const char* Stat;
  } Cases[] = {
      {"2290", "2292", "en-US", {2, 4, 9}, "Mean: 5.0  "},
      {"2290", "2292", "ru-RU", {2, 4, 9}, "Mean: 5,0  "},
      {"2288", "2294", "en-US", {0, 0, 2, 4, 9, 0, 0}, "Mean: 2.1  "},
      {"2290", "2290", "en-US", {2}, "Mean: 2.0  "},
  };
  const TFormatSettings Saved = FormatSettings();
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    for (const Case& C : Cases) {
      SCOPED_TRACE(testing::Message() << C.First << "-" << C.Last << " " << C.Locale);
      FormatSettings() = TFormatSettings::Create(QString::fromLatin1(C.Locale));
      setRange(C.First, C.Last);
      Script.Then([&](TModalRequest&) {
        TChartSeries* S = fmCombGraph->Chart1->Series(0);
        std::vector<double> Counts;
        for (Integer I = 0; I < S->Count(); ++I) Counts.push_back(S->YValue(I));
        EXPECT_EQ(Counts, C.Counts);
        EXPECT_EQ(S->GetXLabel(0), QString::fromLatin1(C.First));
        EXPECT_EQ(fmCombGraph->lblStat->Caption(), QString::fromUtf8(C.Stat));
        fmCombGraph->SetModalResult(mrOk);
      });
      clickHistogram();
    }
    FormatSettings() = Saved;
    clickExit();
  });
  Window->ShowModal();
  FormatSettings() = Saved;
  EXPECT_TRUE(Errors.empty());
}

// A range outside the limits, inverted or not a number is refused with the
// focus on the edit at fault, and no chart window is made; the limits
// themselves are taken.
TEST_F(InformTest, AnOddRangeIsRefusedAndTheLimitsAreTaken) {
  openCatalog();
  struct Case {
    const char* First;
    const char* Last;
    int Bars;        // 0: refused
    bool FirstAtFault;
  } Cases[] = {
      {"1990", "99999", 0, false}, {"99999", "2024", 0, true}, {"2024", "1990", 0, false},
      {"1849", "1990", 0, true},   {"1990", "2301", 0, false}, {"", "2000", 0, true},
      {"-", "2000", 0, true},      {"1990", "99999999999", 0, false},
      {"1850", "2300", 451, false}, {"2000", "2000", 1, false},
  };
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    for (const Case& C : Cases) {
      SCOPED_TRACE(testing::Message() << "'" << C.First << "' - '" << C.Last << "'");
      Shown.clear();
      setRange(C.First, C.Last);
      Window->bbtnHistogr->SetFocus();
      if (C.Bars > 0)
        Script.Then([&](TModalRequest&) {
          EXPECT_EQ(fmCombGraph->Chart1->Series(0)->Count(), C.Bars);
          fmCombGraph->SetModalResult(mrOk);
        });
      test::Key(gdi::VK_RETURN);
      EXPECT_EQ(Script.Remaining(), 0);
      if (C.Bars > 0) {
        EXPECT_TRUE(Shown.empty());
        continue;
      }
      EXPECT_EQ(Shown, std::vector<String>{String(RangeRefused)});
      EXPECT_EQ(Window->ActiveControl(), C.FirstAtFault ? Window->seYearMin : Window->seYearMax);
      EXPECT_EQ(owned("TfmCombGraph"), 0);
    }
    clickExit();
  });
  Window->ShowModal();
  EXPECT_TRUE(Errors.empty());
}

// Enter in a year edit runs the default button.
TEST_F(InformTest, EnterInAYearEditDrawsTheHistogram) {
  openCatalog();
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    setRange("2020", "2024");
    Window->seYearMax->SetFocus();
    Script.Then([&](TModalRequest&) {
      EXPECT_EQ(fmCombGraph->Chart1->Series(0)->Count(), 5);
      fmCombGraph->SetModalResult(mrOk);
    });
    test::Key(gdi::VK_RETURN);
    EXPECT_EQ(Script.Remaining(), 0);
    clickExit();
  });
  Window->ShowModal();
}

// Every way out ends the window's level and gives fdqSeek its statement back.
// The search window lives from start-up with its memos on fdqSeek's SOURCE
// and FILE_DOC; the counts and the histogram's series return other columns.
// The memos let go while the window counts, and follow the next search,
// which opens the statement put back with its bound criterion.
TEST_F(InformTest, ControlsOnTheSearchResultLetGoWhileCountingAndFollowTheNextSearch) {
  openCatalog();
  TFDQuery* Seek = Dm->fdqSeek;
  Seek->SQL()->SetText(QStringLiteral("select * from bibliona where data_input >= :date1 order by number"));
  Seek->ParamByName(QStringLiteral("date1"))->SetValue(QStringLiteral("2000-01-01"));
  Seek->Open();
  const auto memo = [&](const char* Field) {
    auto* Memo = new TDBMemo(Form);
    Memo->SetParent(Form);
    Memo->SetDataSource(Dm->dsSeekAll);
    Memo->SetDataField(QString::fromLatin1(Field));
    return Memo;
  };
  TDBMemo* const Memos[] = {memo("SOURCE"), memo("FILE_DOC")};
  const String Citation = Seek->FieldByName(QStringLiteral("source"))->AsString();
  ASSERT_FALSE(Citation.isEmpty());
  EXPECT_EQ(Memos[0]->Text(), Citation);

  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    EXPECT_EQ(Window->SourceNmb, 416);
    EXPECT_EQ(Memos[0]->Field(), nullptr);
    setRange("2020", "2024");
    clickHistogram();
    clickExit();
  });
  Script.Then([&](TModalRequest&) {
    EXPECT_EQ(fmCombGraph->Chart1->Series(0)->Count(), 5);
    fmCombGraph->SetModalResult(mrOk);
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
  EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
  EXPECT_TRUE(Dm->dsSeekAll->Enabled());
  // The next search opens the statement put back, and the memos show it.
  Seek->Open();
  EXPECT_EQ(Memos[0]->Text(), Citation);
  EXPECT_EQ(Memos[1]->Field(), Seek->FieldByName(QStringLiteral("file_doc")));
}

TEST_F(InformTest, TheWindowSystemsCloseRollsTheLevelBack) {
  openCatalog();
  const int Before = level();
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    setRange("2020", "2024");
    clickHistogram();
    EXPECT_NE(Dm->fdqSeek->SQL()->Text().trimmed(), SearchSQL);
    gdi::PostMessage(Window->Handle(), gdi::WM_CLOSE, 0, 0);
  });
  Script.Then([&](TModalRequest&) { fmCombGraph->SetModalResult(mrOk); });
  EXPECT_EQ(Window->ShowModal(), mrCancel);
  EXPECT_EQ(level(), Before);
  EXPECT_EQ(Dm->fdqSeek->SQL()->Text().trimmed(), SearchSQL);
}

TEST_F(InformTest, AStoringFailureOnExitRollsBackPutsTheStatementBackAndCloses) {
  openCatalog();
  execInRun("CREATE TRIGGER refuse_update BEFORE UPDATE ON bibliona BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const int Before = level();
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    setRange("2020", "2024");
    clickHistogram();
    // A pending change in fdqSeek that the database refuses to store.
    TFDQuery* Seek = Dm->fdqSeek;
    Seek->Close();
    Seek->SQL()->SetText(QStringLiteral("select * from bibliona where number=(select min(number) from bibliona)"));
    Seek->Open();
    Seek->Edit();
    Seek->FieldByName(QStringLiteral("author"))->SetAsString(QStringLiteral("Changed"));
    Seek->Post();
    clickExit();
  });
  Script.Then([&](TModalRequest&) { fmCombGraph->SetModalResult(mrOk); });
  EXPECT_EQ(Window->ShowModal(), mrOk);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("refused"))) << Errors[0].toStdString();
  EXPECT_EQ(level(), Before);
  EXPECT_EQ(Dm->fdqSeek->SQL()->Text().trimmed(), SearchSQL);
  EXPECT_EQ(first("SELECT count(*) FROM bibliona WHERE author='Changed'"), "0");
}

// A count the engine refuses (a renamed column, a file another connection
// holds locked) or no catalog open, at the show or in a step: the error
// reaches the caller or the application, with the cursor, fdqCatalog's
// controls and the level as they were and fdqSeek's statement back.
TEST_F(InformTest, AFailingCountRestoresEverythingAndEndsTheLevel) {
  struct Case {
    const char* Name;
    bool AtShow;  // the show raises; else a step fails and the window stays
    std::function<void()> Break;
  } Cases[] = {
      {"a renamed column", false, [this] { execInRun("ALTER TABLE bibliona RENAME COLUMN Summary TO Abstract"); }},
      {"a locked file", true,
       [this] {
         Locker = std::make_unique<TRawConnection>(Path);
         ASSERT_EQ(Locker->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
       }},
      {"no catalog open", true,
       [this] {
         Window->Free();
         Dm->Free();
         Dm = new TdmCatalog(Application);
         // A file of the test's own that is not there: the module's default
         // name is relative and would open a catalog in the working folder.
         Dm->myFDConnection1->Params()->SetDatabase(Dir.filePath(QStringLiteral("absent.sqlite")));
         Dm->fdqSeek->SQL()->SetText(SearchSQL);
         Window = new TfmInform(Application, Dm, Settings);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    reset();
    Errors.clear();
    openCatalog();
    C.Break();
    const int Before = level();
    test::ModalScript Script;
    if (C.AtShow) {
      EXPECT_ANY_THROW(Window->ShowModal());
    } else {
      Script.Then([&](TModalRequest&) {
        counted();
        EXPECT_EQ(Errors.size(), 1u);
        EXPECT_FALSE(Window->bbtnHistogr->Enabled());
        clickExit();
      });
      EXPECT_EQ(Window->ShowModal(), mrOk);
    }
    EXPECT_EQ(level(), Before);
    EXPECT_EQ(Dm->fdqSeek->SQL()->Text().trimmed(), SearchSQL);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_FALSE(Dm->fdqCatalog->ControlsDisabled());
  }
}

// The catalog file removed while open: the counts show, the Size row keeps
// its stored text, and one message names the file and the reason.
TEST_F(InformTest, AMissingCatalogFileLeavesTheSizeOut) {
  openCatalog();
  const TCatalogStatistics Raw = rawStatistics();
  ASSERT_TRUE(QFile::remove(Path));
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    counted();
    std::vector<String> Expected = texts(StatisticsLabels(Raw));
    Expected.back() = QStringLiteral(": ");
    EXPECT_EQ(valueLabels(), Expected);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].contains(Path)) << Shown[0].toStdString();
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("No such file"))) << Shown[0].toStdString();
    clickExit();
  });
  EXPECT_EQ(Window->ShowModal(), mrOk);
}

}  // namespace
