// A column flicked by its title: the data grid's first column pressed at its
// title, moved past the second in six moves 10 ms apart and released there,
// then flicked back; beside it, in the same run and interleaved, the same
// flicks on a QTableView's header (sections movable, of the same width, in a
// window of the same size over a model of the same rows).  Per flick:
// - from the release until the window shows the column in its new place
//   (the grabbed pixels of the grid, or of the table view, equal those the
//   same flick leaves once everything has settled), goal: within 1.3 x the
//   table view's time plus the grid style's finishing slide;
// - the GUI thread's CPU time from the press until nothing of the flick
//   runs any more (the title drag window's slides over), goal: at most
//   1.5 x the table view's.
// Counters give each side's median over the run and the ratios.  Offscreen
// (each top level's pixels are its own backing store's, so the dragged
// picture sliding over the grid does not hide what the grid shows).
// RelWithDebInfo, pinned to one core of a machine busy on others, medians
// of 30 flicks a side:
// - the slides as loops repainting as fast as they could, the release
//   moving the column after its slide (three runs): painted 150.7-151.0 ms
//   after the release beside 0.98-1.21 ms (125-153 times), 271-272 ms CPU
//   a flick beside 2.4-3.7 ms (73-112 times);
// - the slides on the window's timer (five runs): painted 1.11-1.45 ms
//   after the release beside 0.81-1.04 ms (1.35-1.44 times; the goal,
//   151.1-151.3 ms), 4.3-7.4 ms CPU beside 1.5-2.7 ms (2.73-2.99 times).
//   Without the slides (both times 0) the grid's flick costs 1.26-1.33
//   times the table view's;
// - the picture sized one way only during a slide (its edges rounded
//   apart had sized it up and down, each time painting the title again),
//   and its shadow reading only the band's new pixels, in one grab a step:
//   eleven runs interleaved with eleven of the code before, stderr
//   discarded, on a machine whose load doubled both sides' times in most
//   of them: painted 1.24-2.03 ms after the release beside 1.01-1.67 ms
//   (1.19-1.31 times), 6.3-12.0 ms CPU beside 2.5-5.4 ms: 2.18-2.51 times
//   (median 2.25), where the code before cost 2.40-2.69 times (median
//   2.50).  Of the grid's flick the slides' 16 or so steps still cost
//   about 0.15-0.2 ms each: a third the shadow (two thirds of it the one
//   screen grab, here the offscreen screen composing the top levels), a
//   fifth setting the window's mask to the band's pixels known (the
//   pixels over the picture's old places change at every step), a sixth
//   moving the marker, the rest the fade and the move; then the paint of
//   the band, and the window system's events of the two moved windows.
//   The press shows the picture (about half of its cost), the release
//   ends one slide and starts the other;
// - the shadow's grab of a moved band also reading where the band's next
//   moves would take it, the moves after taking their new pixels from it
//   (204 grabs a run for 507 moved bands, against 505): the band's making
//   57-67 us a step, grab included, against 69-88 us, a step 134-161 us
//   against 137-180 us (four runs interleaved with four of the code
//   before, timed inside).  Twelve runs interleaved with twelve of the
//   code before, on a machine whose load doubled both sides' times in a
//   third of them: 6.4-12.2 ms CPU beside 2.6-5.7 ms, 2.15-2.49 times
//   (median 2.32), where the code before cost 2.16-2.64 times (median
//   2.34): the gain lies within the runs' spread; painted 1.09-1.36 times
//   the table view's time after the release.  Left out again: no gain
//   beyond the spread, and pixels read up to three moves ahead may show
//   what changed under the band since.  A step still costs about
//   0.15 ms: the marker's move about 35 us, the picture's (without its
//   shadow) about 20 us, the band's making about 25 us and its mask about
//   20 us, the fade about 10 us, the shadow's grab 45-60 us where it still
//   reads (about two steps in five), and the band's paint after it about
//   25 us.
#include "bench/gridlib/services/memtablegridbench.h"
#include "bench/support/guibench.h"
#include "bench/support/medians.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/services/servicesunit.h"
#include "gridlib/services/titledragwin.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>


namespace {

constexpr int FlickRows = 50;
constexpr int FlickColumns = 4;
constexpr int FlickColumnWidth = 120;
constexpr int FlickMoves = 6;
constexpr int FlickPaceMs = 10;
// How far inside a title a flick is pressed and released.
constexpr int FlickInset = 30;
// Longer than any flick takes: a side that shows nothing by then has failed.
constexpr int FlickPatienceMs = 5000;

// Counts the paints of one top level's widgets: its pixels are read again
// only after a paint.
class TPaintWatch : public QObject {
public:
  explicit TPaintWatch(QWidget* Top) : FTop(Top) { QCoreApplication::instance()->installEventFilter(this); }
  ~TPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
  int Paints = 0;

protected:
  bool eventFilter(QObject* Receiver, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && Receiver->isWidgetType() && static_cast<QWidget*>(Receiver)->window() == FTop)
      ++Paints;
    return false;
  }

private:
  QWidget* FTop;
};

// One side of the comparison: its input, one turn of its event loop (which
// may wait for events), and the widget whose pixels tell the result.
class TFlickSide {
public:
  explicit TFlickSide(QWidget* Shown) : FShown(Shown), FWatch(Shown->window()) {}
  virtual ~TFlickSide() = default;
  TFlickSide(const TFlickSide&) = delete;
  TFlickSide& operator=(const TFlickSide&) = delete;

  // Points in the shown widget's coordinates.
  virtual void Press(QPoint P) = 0;
  virtual void Move(QPoint P) = 0;
  virtual void Release(QPoint P) = 0;
  virtual void Turn() = 0;
  // Nothing of the flick still runs.
  virtual bool Over() { return true; }
  // Everything the flick left to do done.
  virtual void Settle() = 0;

  // The shown widget's pixels as the window shows them now.
  QImage Grab() const {
    QWidget* Top = FShown->window();
    const QPoint At = FShown->mapTo(Top, QPoint(0, 0));
    return Top->screen()->grabWindow(Top->winId(), At.x(), At.y(), FShown->width(), FShown->height()).toImage();
  }
  // Whether a paint since the last call left the pixels Expected.
  bool PaintedAs(const QImage& Expected) {
    if (FWatch.Paints == FChecked) return false;
    FChecked = FWatch.Paints;
    return Grab() == Expected;
  }

  // The first two movable columns' outer edges and the title row's middle.
  int Left = 0, Right = 0, TitleY = 0;

private:
  QWidget* FShown;
  TPaintWatch FWatch;
  int FChecked = -1;
};

// Turns Side's loop until Done holds, a Qt timer waking it at At; False
// when At comes first.
bool turnUntil(TFlickSide& Side, const std::function<bool()>& Done, QDeadlineTimer At) {
  QTimer Wake;
  Wake.setTimerType(Qt::PreciseTimer);
  Wake.setSingleShot(true);
  Wake.start(std::max<qint64>(0, At.remainingTime()));
  while (!Done()) {
    if (At.hasExpired()) return false;
    Side.Turn();
  }
  return true;
}

void waitTill(TFlickSide& Side, QDeadlineTimer At) {
  turnUntil(Side, [&At] { return At.hasExpired(); }, At);
}

struct TFlickFigures {
  double ReleaseToPaintMs;
  double CpuMs;
};

// A press at From, FlickMoves moves evenly on to To and the release there,
// FlickPaceMs apart, on the title row.  With Expected, the figures of the
// flick; False when the side never showed Expected or never ended the flick.
bool flick(TFlickSide& Side, int From, int To, const QImage* Expected, TFlickFigures& Figures) {
  const double Cpu = benchmeasure::threadCpuMilliseconds();
  Side.Press(QPoint(From, Side.TitleY));
  QDeadlineTimer Next(FlickPaceMs, Qt::PreciseTimer);
  for (int I = 1; I <= FlickMoves; ++I) {
    waitTill(Side, Next);
    Side.Move(QPoint(From + (To - From) * I / FlickMoves, Side.TitleY));
    Next = QDeadlineTimer(FlickPaceMs, Qt::PreciseTimer);
  }
  waitTill(Side, Next);
  QElapsedTimer Released;
  Released.start();
  Side.Release(QPoint(To, Side.TitleY));
  const QDeadlineTimer Patience(FlickPatienceMs);
  if (Expected && !turnUntil(Side, [&] { return Side.PaintedAs(*Expected); }, Patience)) return false;
  Figures.ReleaseToPaintMs = double(Released.nsecsElapsed()) / 1e6;
  if (!turnUntil(Side, [&] { return Side.Over(); }, Patience)) return false;
  Figures.CpuMs = benchmeasure::threadCpuMilliseconds() - Cpu;
  Side.Settle();
  return true;
}

// The pictures a flick right and a flick back leave, each the same twice.
struct TSettledPictures {
  QImage Moved, Back;
};

bool settledPictures(TFlickSide& Side, TSettledPictures& Pictures) {
  TFlickFigures Ignored{};
  const int There = Side.Right - FlickInset, Back = Side.Left + FlickInset;
  if (!flick(Side, Back, There, nullptr, Ignored)) return false;
  Pictures.Moved = Side.Grab();
  if (!flick(Side, There, Back, nullptr, Ignored)) return false;
  Pictures.Back = Side.Grab();
  return flick(Side, Back, There, &Pictures.Moved, Ignored) && flick(Side, There, Back, &Pictures.Back, Ignored);
}

// ---------------------------------------------------------------------------
// the data grid

QWidget* widgetOf(TWinControl* Control) { return FindWindowObject(Control->Handle())->Widget(); }

class TGridSide : public TFlickSide {
public:
  explicit TGridSide(const TMemTableGridBench& Bench) : TFlickSide(widgetOf(Bench.Grid)), FGrid(Bench.Grid) {
    const TRect First = FGrid->CalcCellRect(FGrid->DataColToGridCol(0), 0);
    const TRect Second = FGrid->CalcCellRect(FGrid->DataColToGridCol(1), 0);
    const QPoint Client = clientOrigin();
    Left = First.Left + Client.x();
    Right = Second.Right + Client.x();
    TitleY = (First.Top + First.Bottom) / 2 + Client.y();
  }
  void Press(QPoint P) override { test::MouseDown(FGrid, client(P)); }
  void Move(QPoint P) override { test::MouseMove(FGrid, client(P), {ssLeft}); }
  void Release(QPoint P) override { test::MouseUp(FGrid, client(P)); }
  void Turn() override { HandleMessage(); }
  bool Over() override { return !GetTitleDragWin()->Visible() && !GetTitleDragWin()->MovePoint()->Visible(); }
  void Settle() override { test::PumpUntilIdle(); }

private:
  // The grid's client area within its window, which its widget shows whole.
  QPoint clientOrigin() const {
    const TPoint Screen = FGrid->ClientToScreen(TPoint{0, 0});
    const TRect Window = FGrid->BoundsRect();
    const TPoint WindowScreen = FGrid->Parent()->ClientToScreen(TPoint{Window.Left, Window.Top});
    return QPoint(Screen.X - WindowScreen.X, Screen.Y - WindowScreen.Y);
  }
  TPoint client(QPoint P) const {
    const QPoint Client = clientOrigin();
    return TPoint{P.x() - Client.x(), P.y() - Client.y()};
  }
  TDBGridEh* FGrid;
};

TMemTableGridBench makeGrid() {
  TMemTableGridBench Bench = MakeMemTableGridBench(
      [](TMemTableEh* Table) {
        for (int C = 0; C < FlickColumns; ++C) Table->FieldDefs()->Add(QStringLiteral("F%1").arg(C), ftString, 30);
      },
      FlickRows,
      [](TMemTableEh* Table, int I) {
        for (int C = 0; C < FlickColumns; ++C)
          Table->Fields()->Fields(C)->SetAsString(QStringLiteral("Reference %1.%2").arg(I).arg(C));
      });
  Bench.Grid->SetOptionsEh(Bench.Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  for (int C = 0; C < FlickColumns; ++C) Bench.Grid->Columns()->Items(C)->SetWidth(FlickColumnWidth);
  test::Activate(Bench.Form);
  Bench.Grid->SetFocus();
  Bench.Grid->Repaint();
  return Bench;
}

// ---------------------------------------------------------------------------
// the table view

class TTableSide : public TFlickSide {
public:
  explicit TTableSide(QTableView* View) : TFlickSide(View), FView(View) {
    QHeaderView* Header = View->horizontalHeader();
    const QPoint Origin = Header->viewport()->mapTo(View, QPoint(0, 0));
    Left = Header->sectionViewportPosition(Header->logicalIndex(0)) + Origin.x();
    Right = Header->sectionViewportPosition(Header->logicalIndex(1)) + Header->sectionSize(Header->logicalIndex(1)) +
            Origin.x();
    TitleY = Header->height() / 2 + Origin.y();
  }
  void Press(QPoint P) override { send(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton); }
  void Move(QPoint P) override { send(QEvent::MouseMove, P, Qt::NoButton, Qt::LeftButton); }
  void Release(QPoint P) override { send(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton); }
  void Turn() override { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }
  void Settle() override { QCoreApplication::processEvents(); }

private:
  void send(QEvent::Type Type, QPoint InView, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QWidget* Target = FView->horizontalHeader()->viewport();
    const QPoint P = Target->mapFrom(FView, InView);
    QMouseEvent Event(Type, QPointF(P), QPointF(Target->mapTo(Target->window(), P)), QPointF(Target->mapToGlobal(P)),
                      Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Target, &Event);
  }
  QTableView* FView;
};

struct TTableWindow {
  TTableWindow() : Model(FlickRows, FlickColumns) {
    for (int R = 0; R < FlickRows; ++R)
      for (int C = 0; C < FlickColumns; ++C)
        Model.setItem(R, C, new QStandardItem(QStringLiteral("Reference %1.%2").arg(R).arg(C)));
    Window.setGeometry(0, 0, 600, 400);
    View = new QTableView(&Window);
    View->setGeometry(0, 0, 580, 380);
    View->setModel(&Model);
    View->horizontalHeader()->setSectionsMovable(true);
    View->horizontalHeader()->setDefaultSectionSize(FlickColumnWidth);
    Window.show();
    QCoreApplication::processEvents();
  }
  QStandardItemModel Model;
  QWidget Window;
  QTableView* View;
};

// ---------------------------------------------------------------------------

struct TFlickRecord {
  std::vector<double> ReleaseToPaint, Cpu;
  bool Add(TFlickSide& Side, int From, int To, const QImage& Expected) {
    TFlickFigures Figures{};
    if (!flick(Side, From, To, &Expected, Figures)) return false;
    ReleaseToPaint.push_back(Figures.ReleaseToPaintMs);
    Cpu.push_back(Figures.CpuMs);
    return true;
  }
};

// Both ways, the grid and the table view taking turns at going first.
void BM_ColumnFlickBesideTableViewHeader(benchmark::State& State) {
  TMemTableGridBench Bench = makeGrid();
  TTableWindow Table;
  TGridSide Grid(Bench);
  TTableSide View(Table.View);
  TSettledPictures GridPictures, ViewPictures;
  if (!settledPictures(Grid, GridPictures) || !settledPictures(View, ViewPictures)) {
    State.SkipWithError("a flick leaves other pictures each time, or never ends");
    Bench.Form->Free();
    return;
  }
  TFlickRecord GridRecord, ViewRecord;
  bool GridFirst = true;
  for (auto _ : State) {
    const auto both = [&](TFlickSide& Side, TFlickRecord& Record, const TSettledPictures& Pictures) {
      return Record.Add(Side, Side.Left + FlickInset, Side.Right - FlickInset, Pictures.Moved) &&
             Record.Add(Side, Side.Right - FlickInset, Side.Left + FlickInset, Pictures.Back);
    };
    const bool Done = GridFirst ? both(Grid, GridRecord, GridPictures) && both(View, ViewRecord, ViewPictures)
                                : both(View, ViewRecord, ViewPictures) && both(Grid, GridRecord, GridPictures);
    GridFirst = !GridFirst;
    if (!Done) {
      State.SkipWithError("a flick never showed its column moved, or never ended");
      break;
    }
  }
  const double GridPaint = benchmeasure::median(GridRecord.ReleaseToPaint);
  const double ViewPaint = benchmeasure::median(ViewRecord.ReleaseToPaint);
  const double GridCpu = benchmeasure::median(GridRecord.Cpu), ViewCpu = benchmeasure::median(ViewRecord.Cpu);
  const double Slide = Bench.Grid->Style()->TitleFinishColumnMovingAnimationTime();
  State.counters["grid_paint_ms"] = GridPaint;
  State.counters["view_paint_ms"] = ViewPaint;
  State.counters["paint_goal_ms"] = 1.3 * ViewPaint + Slide;
  State.counters["paint_x"] = ViewPaint > 0 ? GridPaint / ViewPaint : 0;
  State.counters["grid_cpu_ms"] = GridCpu;
  State.counters["view_cpu_ms"] = ViewCpu;
  State.counters["cpu_x"] = ViewCpu > 0 ? GridCpu / ViewCpu : 0;
  Bench.Form->Free();
}
BENCHMARK(BM_ColumnFlickBesideTableViewHeader)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, WindowingUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh,
                           GridLibServicesUnitEh});
}
