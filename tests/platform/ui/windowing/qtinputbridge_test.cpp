// What Qt does with input handed to its window-system entry, which the
// router relies on for the program's own Qt windows: a key reaches the
// focused widget with its text, and an access key presses its button (in
// Qt's active window).  A Qt whose entry stops doing either fails here
// first.
#include "platform/ui/windowing/qtinputbridge_p.h"

#include "platform/ui/windowing/msgqueue.h"
#include "tests/support/testing.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

using ui_detail::HandKeyToQt;

class QtInputBridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto* Layout = new QVBoxLayout(&Dialog);
    Field = new QLineEdit(&Dialog);
    No = new QPushButton(QStringLiteral("&No"), &Dialog);
    Layout->addWidget(Field);
    Layout->addWidget(No);
    QObject::connect(No, &QPushButton::clicked, [this] { ++Clicks; });
    Dialog.setGeometry(100, 100, 200, 100);
    Dialog.show();
    Dialog.activateWindow();
    Field->setFocus();
    ASSERT_TRUE(test::PumpUntil([this] { return QApplication::activeWindow() == &Dialog; }));
  }
  QWindow* window() { return Dialog.windowHandle(); }
  void key(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text) {
    HandKeyToQt(window(), QEvent::KeyPress, Key, Modifiers, Text, false);
    HandKeyToQt(window(), QEvent::KeyRelease, Key, Modifiers, QString(), false);
  }

  QDialog Dialog;
  QLineEdit* Field = nullptr;
  QPushButton* No = nullptr;
  int Clicks = 0;
};

TEST_F(QtInputBridgeTest, KeysTypeIntoTheFocusedWidgetAndAltLetterPressesItsButton) {
  key(Qt::Key_A, {}, QStringLiteral("a"));
  key(Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"));
  EXPECT_EQ(Field->text(), QStringLiteral("aB"));
  EXPECT_EQ(Clicks, 0);
  // An access key presses its button at once and clicks it once Qt's
  // animation of the press has run.
  HandKeyToQt(window(), QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, QStringLiteral("n"), false);
  EXPECT_TRUE(No->isDown()) << "Alt+N did not press \"&No\"";
  HandKeyToQt(window(), QEvent::KeyRelease, Qt::Key_N, Qt::AltModifier, QString(), false);
  EXPECT_EQ(Field->text(), QStringLiteral("aB")) << "the access key typed its letter";
}

}  // namespace
