// A form of charts shown by the X server: the test builds charts on Form,
// shows it, takes the server's picture of it (saved for a person to look
// at) and finds chart points in that picture.
#pragma once

#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"

#include "tests/chartlib/engine/x11/chartpanelx11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QDir>
#include <QImage>

class ChartFormX11Test : public ChartPanelX11Test {
protected:
  static void SetUpTestSuite() {
    ChartPanelX11Test::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    ChartPanelX11Test::SetUp();
    Form = new TForm(nullptr);
  }
  void TearDown() override {
    Form->Free();
    ChartPanelX11Test::TearDown();
  }
  bool show() {
    Form->Show();
    QWidget* Top = x11test::widgetOf(Form);
    return Top && x11test::waitUntil([&] { return x11test::shownOnServer(Top); }) && x11test::waitHandled();
  }
  // The server's picture of the form, also saved as FileName in the working
  // folder.
  QImage shot(const QString& FileName) {
    QWidget* Top = x11test::widgetOf(Form);
    EXPECT_TRUE(x11test::waitHandled());
    const QImage Image = x11test::serverShot(Top);
    Image.save(QDir::currentPath() + "/" + FileName);
    return Image;
  }
  // P on Chart as a pixel of the form's shot.
  TPoint inShot(TChart* Chart, TPoint P) {
    const QRect Top = x11test::widgetOf(Form)->geometry();
    const TPoint Screen = Chart->ClientToScreen(P);
    return {Screen.X - Top.x(), Screen.Y - Top.y()};
  }

  TForm* Form = nullptr;
};
