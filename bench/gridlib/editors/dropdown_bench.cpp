// Costs of an edit button's drop-down form: from the press to a shared
// 300 x 200 form placed, shown and painted with its elements (goal 3 ms),
// the same for a form made from its class name at each press (15 ms), and
// from the accepting close through write-back, post, hide and the posted
// WM_USER (1 ms).
//
// Beside them, in the same run, the plain Qt work they stand for: a
// top-level QWidget of 300 x 200 placed and shown, and its image painted
// with the same elements (border, sizing bar, close button, two grips),
// one made once and one made at each press; and for the accept, a value
// written, the widget hidden and a posted event delivered.  At the
// yardsticks' times when these ratios were fixed, the goals above become:
// the shared form at most
// 74 times BM_PlainOpenSharedWidget, the form made by class name 300 times
// BM_PlainOpenNewWidget, the accept 120 times BM_PlainAcceptHideAndPost.
#include "bench/support/guibench.h"
#include "bench/support/plainclassic.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editorsunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace {

// A drop-down form of 300 x 200 with every element.
class TBenchDropDownFormEh : public TCustomDropDownFormEh {
  RTL_CLASS_META(TBenchDropDownFormEh, TCustomDropDownFormEh, TDropDownFormClassOf<TBenchDropDownFormEh>)
public:
  explicit TBenchDropDownFormEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) { SetBounds(0, 0, 300, 200); }
};

// The same class with one shared instance.
class TSharedBenchDropDownFormEh : public TBenchDropDownFormEh {
  RTL_CLASS_META(TSharedBenchDropDownFormEh, TBenchDropDownFormEh, TDropDownFormClassOf<TSharedBenchDropDownFormEh>)
public:
  explicit TSharedBenchDropDownFormEh(TComponent* AOwner) : TBenchDropDownFormEh(AOwner) {}
  static TCustomDropDownFormEh* GetGlobalRef() {
    if (!Instance) Instance = new TSharedBenchDropDownFormEh(Application);
    return Instance;
  }
  static inline TSharedBenchDropDownFormEh* Instance = nullptr;
};

// A shown form with an edit bound to Name of a one-row dataset, its main
// button opening FormClassName's form; the buttons box filled as the
// edit's layout fills it.
struct TDropDownScene {
  explicit TDropDownScene(const char* FormClassName) {
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Name", ftString, 40);
    DataSet.AppendRow({1, String("Smith")});
    DataSet.SetLogging(false);
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Edit = new TDBEditEh(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 200, 21);
    Edit->SetDataSource(&Source);
    Edit->SetDataField("Name");
    TEditButtonEh* Button = Edit->EditButton();
    Button->SetVisible(true);
    Button->DropDownFormParams()->SetDropDownFormClassName(FormClassName);
    TEditButtonsBoxEh* Box = Edit->ButtonsBox();
    if (Box->ButtonsCount() == 0) {
      Box->BeginLayout();
      Box->FMaxButtonHeight = Edit->ClientHeight();
      Box->SetButtonsCount(1);
      Box->Entry(0).EditButton = Button;
      Box->EndLayout();
    }
    Form->Show();
    Edit->SetFocus();
  }
  ~TDropDownScene() {
    Form->Free();
    ProcessMessages();
  }

  // The press of the main button, the form painted.
  TCustomDropDownFormEh* open() {
    bool AutoRepeat = false, Handled = false;
    Edit->EditButtonDown(Edit->ButtonsBox()->Entry(0).EditButtonControl, false, AutoRepeat, Handled);
    auto* Shown = dynamic_cast<TCustomDropDownFormEh*>(Screen->ActiveForm());
    if (Shown) Shown->Update();
    return Shown;
  }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TForm* Form;
  TDBEditEh* Edit;
};

void openToPainted(benchmark::State& State, const char* FormClassName) {
  RegisterClasses({TBenchDropDownFormEh::StaticClass(), TSharedBenchDropDownFormEh::StaticClass()});
  {
    TDropDownScene Scene(FormClassName);
    for (auto _ : State) {
      TCustomDropDownFormEh* Shown = Scene.open();
      State.PauseTiming();
      if (!Shown) State.SkipWithError("no drop-down form shown");
      else Shown->Close();
      ProcessMessages();
      State.ResumeTiming();
    }
  }
  if (TSharedBenchDropDownFormEh::Instance) TSharedBenchDropDownFormEh::Instance->Free();
  TSharedBenchDropDownFormEh::Instance = nullptr;
  ProcessMessages();
  UnRegisterClasses({TBenchDropDownFormEh::StaticClass(), TSharedBenchDropDownFormEh::StaticClass()});
}

void BM_OpenSharedFormToPainted(benchmark::State& State) { openToPainted(State, "TSharedBenchDropDownFormEh"); }
BENCHMARK(BM_OpenSharedFormToPainted)->Unit(benchmark::kMicrosecond);

void BM_OpenClassNameFormToPainted(benchmark::State& State) { openToPainted(State, "TBenchDropDownFormEh"); }
BENCHMARK(BM_OpenClassNameFormToPainted)->Unit(benchmark::kMicrosecond);

void BM_AcceptToWritten(benchmark::State& State) {
  RegisterClasses({TSharedBenchDropDownFormEh::StaticClass()});
  {
    TDropDownScene Scene("TSharedBenchDropDownFormEh");
    int Round = 0;
    for (auto _ : State) {
      State.PauseTiming();
      ProcessMessages();
      TCustomDropDownFormEh* Shown = Scene.open();
      if (!Shown) {
        State.SkipWithError("no drop-down form shown");
        break;
      }
      Shown->DynParams()->Items(0)->SetValue(Variant(String("Name %1").arg(++Round)));
      State.ResumeTiming();
      Shown->SetModalResult(mrOk);
      Shown->Close();
    }
    if (Round > 0 && Scene.DataSet.FieldByName("Name")->AsString() != String("Name %1").arg(Round))
      State.SkipWithError("the accepted value was not written");
  }
  TSharedBenchDropDownFormEh::Instance->Free();
  TSharedBenchDropDownFormEh::Instance = nullptr;
  ProcessMessages();
  UnRegisterClasses({TSharedBenchDropDownFormEh::StaticClass()});
}
BENCHMARK(BM_AcceptToWritten)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// the yardsticks: a plain top-level QWidget and its image

constexpr int DropWidth = 300;
constexpr int DropHeight = 200;
// A frameless tool window that stays on top, as the drop-down's window is.
constexpr Qt::WindowFlags DropFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// The drop-down's look on an image of its size: the face, a one-pixel
// border, the sizing bar along the bottom with a grip at each end and the
// close button at the top right.
void paintPlainDropDown(QImage& Image) {
  using namespace plainclassic;
  constexpr int Bar = 12, Close = 16;
  QPainter P(&Image);
  const QRect Client(0, 0, DropWidth, DropHeight);
  P.fillRect(Client, Face);
  P.setPen(DarkShadow);
  P.drawRect(Client.adjusted(0, 0, -1, -1));
  const QRect Sizing(1, DropHeight - 1 - Bar, DropWidth - 2, Bar);
  P.fillRect(Sizing, Face);
  P.setPen(Shadow);
  P.drawLine(Sizing.topLeft(), Sizing.topRight());
  for (int K = 3; K < Bar; K += 4) {
    P.drawLine(Sizing.right() - K, Sizing.bottom(), Sizing.right(), Sizing.bottom() - K);
    P.drawLine(Sizing.left() + K, Sizing.bottom(), Sizing.left(), Sizing.bottom() - K);
  }
  const QRect Button = raisedFace(P, QRect(DropWidth - 2 - Close, 2, Close, Close));
  P.setPen(Text);
  P.drawLine(Button.topLeft() + QPoint(2, 2), Button.bottomRight() - QPoint(2, 2));
  P.drawLine(Button.topRight() + QPoint(-2, 2), Button.bottomLeft() + QPoint(2, -2));
}

// A press: the widget placed under the edit, shown and its image painted;
// hidden (and, made at each press, freed) off the clock.
void plainOpenToPainted(benchmark::State& State, bool MadeEachPress) {
  QImage Image(DropWidth, DropHeight, QImage::Format_RGB32);
  std::unique_ptr<QWidget> Shared;
  if (!MadeEachPress) Shared = std::make_unique<QWidget>(nullptr, DropFlags);
  for (auto _ : State) {
    std::unique_ptr<QWidget> Made;
    if (MadeEachPress) Made = std::make_unique<QWidget>(nullptr, DropFlags);
    QWidget* Drop = MadeEachPress ? Made.get() : Shared.get();
    Drop->setGeometry(110, 131, DropWidth, DropHeight);
    Drop->show();
    paintPlainDropDown(Image);
    State.PauseTiming();
    Drop->hide();
    Made.reset();
    ProcessMessages();
    State.ResumeTiming();
  }
}

void BM_PlainOpenSharedWidget(benchmark::State& State) { plainOpenToPainted(State, false); }
BENCHMARK(BM_PlainOpenSharedWidget)->Unit(benchmark::kMicrosecond);

void BM_PlainOpenNewWidget(benchmark::State& State) { plainOpenToPainted(State, true); }
BENCHMARK(BM_PlainOpenNewWidget)->Unit(benchmark::kMicrosecond);

// The accept: the value written into the row, the widget hidden, and an
// event posted to the edit's widget and delivered.
void BM_PlainAcceptHideAndPost(benchmark::State& State) {
  QWidget Edit;
  QWidget Drop(nullptr, DropFlags);
  Drop.setGeometry(110, 131, DropWidth, DropHeight);
  std::vector<QVariant> Row{1, QStringLiteral("Smith")};
  const auto Posted = QEvent::Type(QEvent::User + 1);
  int Round = 0;
  for (auto _ : State) {
    State.PauseTiming();
    ProcessMessages();
    Drop.show();
    const QString Value = QStringLiteral("Name %1").arg(++Round);
    State.ResumeTiming();
    Row[1] = Value;
    Drop.hide();
    QCoreApplication::postEvent(&Edit, new QEvent(Posted));
    QCoreApplication::sendPostedEvents(&Edit, Posted);
  }
}
BENCHMARK(BM_PlainAcceptHideAndPost)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
