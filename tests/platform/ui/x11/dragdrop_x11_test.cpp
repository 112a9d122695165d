// Drag and drop with real X input (XTEST) on the real X11 platform: a press
// on a dmAutomatic pad and a move past the mouse's threshold start the
// drag, the pad under the pointer (found through the window tree, on this
// form or on another) sees it and lights up, the release drops it there,
// and Escape cancels it with the capture released.  The pictures go to the
// review folder of $TMPDIR.
#include "platform/ui/windowing/dragdrop.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QStringList>

namespace {

using namespace gdi;
using namespace x11test;

// A plain coloured pad; a drop target shows Lit while a drag is over it.
class TPad : public TCustomControl {
  RTL_CLASS(TPad, TCustomControl)
public:
  TPad(TWinControl* AParent, const String& AName, TColor AFace, TRect R) : TCustomControl(AParent), Face(AFace) {
    SetName(AName);
    SetParent(AParent);
    SetBoundsRect(R);
  }
  TColor Face;
  bool Lit = false;
  static constexpr TColor LitFace = clYellow;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Lit ? LitFace : Face);
    Canvas()->FillRect(ClientRect());
  }
};

class DragDropX11Test : public X11Fixture {
protected:
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    Mouse().SetDragImmediate(false);
    Form = CreateForm<TForm>(Application);
    Form->SetCaption(QStringLiteral("Drag"));
    Form->SetBounds(60, 60, 420, 220);
    Source = new TPad(Form, "Source", clBlue, Bounds(20, 40, 120, 120));
    Target = new TPad(Form, "Target", clLime, Bounds(260, 40, 120, 120));
    Other = CreateForm<TForm>(Application);
    Other->SetCaption(QStringLiteral("Other"));
    Other->SetBounds(520, 60, 200, 220);
    Far = new TPad(Other, "Far", clTeal, Bounds(20, 40, 150, 120));
    Source->SetDragMode(dmAutomatic);
    Source->OnEndDrag = [this](TObject*, TObject* To, int X, int Y) {
      Log.append(QStringLiteral("end %1 %2,%3").arg(To ? static_cast<TControl*>(To)->Name() : "none").arg(X).arg(Y));
    };
    for (TPad* Pad : {Target, Far}) takeDrops(Pad);
  }
  void TearDown() override {
    Input.Release(XLeft);
    X11Fixture::TearDown();
  }

  void takeDrops(TPad* Pad) {
    Pad->OnDragOver = [this, Pad](TObject*, TObject* From, int, int, TDragState State, bool& Accept) {
      if (State == dsDragEnter) Log.append(Pad->Name() + " sees " + static_cast<TControl*>(From)->Name());
      Pad->Lit = State != dsDragLeave;
      Pad->Invalidate();
      Accept = true;
    };
    Pad->OnDragDrop = [this, Pad](TObject*, TObject*, int X, int Y) {
      Log.append(QStringLiteral("%1 takes %2,%3").arg(Pad->Name()).arg(X).arg(Y));
    };
  }

  static void show(TForm* F) {
    F->Show();
    waitShown(F);
  }
  static QPoint onScreen(TControl* C, TPoint P) {
    const TPoint S = C->ClientToScreen(P);
    return {S.X, S.Y};
  }
  void moveTo(QPoint P) {
    Input.MoveTo(P.x(), P.y());
    EXPECT_TRUE(waitHandled());
  }
  QColor seen(TForm* F, TControl* C, TPoint P) {
    const QImage Shot = serverShot(widgetOf(F));
    const TPoint Screen = C->ClientToScreen(P);
    return Shot.pixelColor(Screen.X - F->Left(), Screen.Y - F->Top());
  }
  // Presses on the source and moves past the threshold onto Pad.
  void dragOnto(TPad* Pad) {
    const QPoint Start = onScreen(Source, {60, 60});
    moveTo(Start);
    Input.Press(XLeft);
    ASSERT_TRUE(waitUntil([&] { return Source->Dragging(); }));
    moveTo(Start + QPoint(4, 0));  // short of the threshold of 5
    EXPECT_EQ(DragObject()->DragTarget(), nullptr);
    moveTo(Start + QPoint(6, 0));
    EXPECT_EQ(DragObject()->DragTarget(), Source);
    moveTo(onScreen(Pad, {30, 30}));
    ASSERT_TRUE(waitUntil([&] { return Pad->Lit; }));
  }

  TXInput Input;
  TForm* Form = nullptr;
  TForm* Other = nullptr;
  TPad* Source = nullptr;
  TPad* Target = nullptr;
  TPad* Far = nullptr;
  QStringList Log;
};

TEST_F(DragDropX11Test, ADragFromOnePadDropsOnAnotherOfTheForm) {
  show(Form);
  dragOnto(Target);
  EXPECT_TRUE(waitUntil([&] { return seen(Form, Target, {60, 60}) == qtColor(TPad::LitFace); }))
      << "the pad under the drag is not lit";
  const QImage During = serverShot(widgetOf(Form));
  SaveForReview(During, QStringLiteral("dragdrop-x11-over-target.png"));
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return !Source->Dragging(); }));
  EXPECT_EQ(Log, QStringList({"Target sees Source", "Target takes 30,30", "end Target 30,30"}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(waitUntil([&] { return seen(Form, Target, {60, 60}) == qtColor(clLime); }))
      << "the leave at the drop put the pad back";
}

TEST_F(DragDropX11Test, ADropReachesAPadOnAnotherForm) {
  show(Form);
  show(Other);
  dragOnto(Far);
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return !Source->Dragging(); }));
  EXPECT_EQ(Log, QStringList({"Far sees Source", "Far takes 30,30", "end Far 30,30"}));
}

TEST_F(DragDropX11Test, EscapeCancelsAndReleasesTheCapture) {
  show(Form);
  test::Activate(Form);
  ASSERT_TRUE(waitActive(Form)) << "Escape would go elsewhere";
  dragOnto(Target);
  Input.Key(SymEscape);
  ASSERT_TRUE(waitUntil([&] { return !Source->Dragging(); }));
  EXPECT_EQ(GetCapture(), nullptr);
  Input.Release(XLeft);
  const QStringList Cancelled({"Target sees Source", "end none 0,0"});
  EXPECT_TRUE(staysTrue([&] { return Log == Cancelled && Form->Visible(); })) << Log.join(", ").toStdString();
  EXPECT_TRUE(Form->Visible()) << "Escape went to the drag, not to the form";
  // the pointer is the form's again: a new press drags anew
  dragOnto(Target);
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return !Source->Dragging(); }));
  EXPECT_EQ(Log.last(), QStringLiteral("end Target 30,30"));
}

}  // namespace
