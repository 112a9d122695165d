// What the chart panels' X11 tests share: the chart units started once,
// borderless panels on the GDI canvas, and a form shown and grabbed from the
// X server.
#pragma once

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/platform/ui/x11/x11fixture.h"

#include <QDir>

// A form as the server showed it; Offset turns the form's client points
// into the picture's.
struct TFormShot {
  QImage Image;
  QPoint Offset;
  QColor At(TControl* C, int X, int Y) const { return QColor(Image.pixel(Offset + QPoint(C->Left() + X, C->Top() + Y))); }
};

class ChartPanelX11Test : public x11test::X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit});
  }

  // A panel of class T on Form, without bevel, drawing on the GDI canvas.
  template <class T>
  static T* panel(TForm* Form, TRect Bounds) {
    auto* P = new T(Form);
    P->SetParent(Form);
    P->SetBoundsRect(Bounds);
    P->SetInternalCanvas(new TTeeCanvas3D());
    P->SetBevelOuter(bvNone);
    return P;
  }

  // Shows Form, grabs it once the server shows it drawn and saves the
  // picture as FileName in the temporary folder; a null image when the
  // window never appeared.
  static TFormShot showAndGrab(TForm* Form, const QString& FileName) {
    using namespace x11test;
    Form->Show();
    QWidget* Top = widgetOf(Form);
    if (!Top || !waitUntil([&] { return shownOnServer(Top); }) || !waitHandled()) return {};
    TFormShot Shot{serverShot(Top), QPoint()};
    Shot.Image.save(QDir::tempPath() + "/" + FileName);
    const TPoint Origin = Form->ClientToScreen({0, 0});
    Shot.Offset = QPoint(Origin.X - Top->geometry().x(), Origin.Y - Top->geometry().y());
    return Shot;
  }
};
