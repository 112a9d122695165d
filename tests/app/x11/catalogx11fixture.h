// What the catalog's suites on the real X server share: the main window's
// fixture on the X11 platform, input the X server itself sends, and the
// windows as the server shows them.
#pragma once

#include "app/seekallform.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <functional>
#include <vector>

namespace x11test {

// How long a click or key is given to take: a machine with every core busy
// turns the program's loop seldom.
constexpr int InputSeconds = 60;

// The part of Form's picture on the server that Control covers.
inline QImage serverShotOf(TCustomForm* Form, TControl* Control) {
  const TPoint Corner = Control->ClientToScreen({0, 0});
  const QPoint At = widgetOf(Form)->mapFromGlobal(QPoint(Corner.X, Corner.Y));
  return serverShot(widgetOf(Form)).copy(QRect(At, QSize(Control->Width(), Control->Height())));
}

class CatalogX11Fixture : public mwtest::MainWindowFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    MainWindowFixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
  }
  void TearDown() override {
    for (auto Free = FMadeAtStart.rbegin(); Free != FMadeAtStart.rend(); ++Free) (*Free)();
    FMadeAtStart.clear();
    MainWindowFixture::TearDown();
  }

  // The main window shown, with the windows the start-up makes besides it
  // (Forms, in the order made); they are freed at the end, last made first.
  template <class... Form>
  void startWith(Form*&... Forms) {
    start();
    (Application->CreateForm(Forms), ...);
    (FMadeAtStart.push_back([Made = &Forms] { freeForms(Made); }), ...);
    waitShown(fmMain);
  }
  // Frees the windows a test made besides the main window, in this order.
  template <class... Form>
  static void freeForms(Form**... Forms) {
    ((*Forms ? (*Forms)->Free() : void()), ...);
    ((*Forms = nullptr), ...);
  }
  // Without a window manager the keys go to the window under the pointer.
  void pointAt(TControl* Control) {
    const QPoint P = screenCentre(Control);
    Input.MoveTo(P.x(), P.y());
  }
  // A left click at Control's centre; the program has handled it when Done
  // holds.
  void click(TControl* Control, const std::function<bool()>& Done) {
    const QPoint P = screenCentre(Control);
    Input.Click(P.x(), P.y());
    EXPECT_TRUE(waitUntil(Done, InputSeconds)) << "a click on " << Control->Name().toStdString() << " \""
                                 << Control->Hint().toStdString() << "\" went unseen";
  }
  // Form takes input again: no window it opened modally is up, and a click
  // on it is no longer lost.
  static bool takesInput(TCustomForm* Form) { return IsWindowEnabled(Form->Handle()); }
  // The keys of Text, in order; the caller waits for what they do.
  void type(const char* Text) {
    for (const char* C = Text; *C; ++C) Input.Key(TKeySym(static_cast<unsigned char>(*C)));
  }
  // The form as the server shows it, saved for review as Name.
  static QImage shot(TCustomForm* Form, const QString& Name) {
    const QImage Shot = serverShot(widgetOf(Form));
    SaveForReview(Shot, Name);
    return Shot;
  }

  TXInput Input;

private:
  std::vector<std::function<void()>> FMadeAtStart;
};

// The main window with the search window the start-up makes beside it.
class SearchX11Fixture : public CatalogX11Fixture {
protected:
  void SetUp() override {
    CatalogX11Fixture::SetUp();
    startWith(fmSeekAll);
  }
};

}  // namespace x11test
