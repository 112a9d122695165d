// The exception report and the hand cursor as the X server shows them.
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/engine/exceptionform.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/cursorres.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/platform/ui/x11/x11fixture.h"

#include <QCursor>
#include <QDir>

namespace {

using namespace x11test;

class EngineX11Test : public X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit});
  }
};

// The darkest pixels of a row band: where text was drawn.
int darkPixels(const QImage& Image, QRect Area) {
  int Count = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (qGray(Image.pixel(X, Y)) < 100) ++Count;
  return Count;
}

// First: the forms' shutdown between tests makes a new Screen.
TEST_F(EngineX11Test, HandCursorIsTheRegisteredDrawing) {
  const gdi::HCURSOR Hand = Screen->Cursors(crTeeHand);
  ASSERT_NE(Hand, Screen->Cursors(crDefault));
  ASSERT_EQ(Hand, gdi::LoadCursor(gdi::MainInstance(), u"TEE_CURSOR_HAND"));
}

TEST_F(EngineX11Test, ReportFormShowsItsTextsUnclipped) {
  auto* Form = new TTeeExceptionForm(nullptr);
  Form->LabelError->SetCaption("Division by zero while drawing the histogram axes");
  Form->Show();
  QWidget* Top = widgetOf(Form);
  ASSERT_NE(Top, nullptr);
  waitShown(Top);
  const QImage Shot = serverShot(Top);
  Shot.save(QDir::tempPath() + "/exceptionform_x11.png");

  // Each caption drew ink inside its label, and no label ends past the
  // form's client area.
  const TPoint Origin = Form->ClientToScreen({0, 0});
  const QPoint Offset(Origin.X - Top->geometry().x(), Origin.Y - Top->geometry().y());
  auto Ink = [&](TControl* C) {
    TRect R = C->BoundsRect();
    TPoint P = C->Parent()->ClientToScreen({R.Left, R.Top});
    const QRect Area(P.X - Origin.X + Offset.x(), P.Y - Origin.Y + Offset.y(), R.Width(), R.Height());
    return darkPixels(Shot, Area);
  };
  EXPECT_GT(Ink(Form->Label1), 100);
  EXPECT_GT(Ink(Form->Label2), 100);
  EXPECT_GT(Ink(Form->LabelError), 100);
  EXPECT_GT(Ink(Form->Button1), 20);
  for (TControl* L : std::initializer_list<TControl*>{Form->Label1, Form->Label2, Form->Label3, Form->Label4})
    EXPECT_LE(L->Left() + L->Width(), Form->ClientWidth()) << L->Name().toStdString();
  Form->Free();
}

}  // namespace
