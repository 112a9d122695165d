#include "platform/ui/windowing/classicframe.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/caption_p.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/wmhints_p.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <utility>

using namespace gdi;

namespace {

constexpr DWORD FrameStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD FrameExStyle = WS_EX_DLGMODALFRAME;

// The frame as a child laid over the dialog, masked to the frame's ring so
// the dialog's own contents stay reachable; it follows the dialog's size and
// activation.
class TClassicFrame : public QWidget {
public:
  explicit TClassicFrame(QWidget* Dialog) : QWidget(Dialog), FDialog(Dialog), FFrame(FormFrame(bsDialog)) {
    Dialog->setWindowFlag(Qt::FramelessWindowHint);
    Dialog->setContentsMargins(FFrame.Border, FFrame.Border + FFrame.Caption, FFrame.Border, FFrame.Border);
    Dialog->installEventFilter(this);
    follow();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != FDialog) return false;
    switch (Event->type()) {
      case QEvent::Resize: follow(); break;
      case QEvent::Show:
        // Qt's frameless window carries a type for which a manager takes its
        // moves; ours go over Qt's hints, as for every window of the program.
        ui_detail::SetWindowManagerHints(FDialog, FrameStyle);
        follow();
        break;
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::WindowTitleChange: update(); break;
      default: break;
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    TBitmap Picture;
    Picture.SetSize(width(), height());
    TCanvas* Canvas = Picture.Canvas();
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->FillRect(TRect(0, 0, width(), height()));
    ui_detail::PaintCaptionBar(Canvas, bar(), FDialog->windowTitle(), FrameStyle, FrameExStyle,
                               FDialog->isActiveWindow(), false, FPressed ? HTCLOSE : HTNOWHERE);
    QPainter(this).drawImage(0, 0, Picture.Image());
  }

  void mousePressEvent(QMouseEvent* Event) override {
    if (Event->button() != Qt::LeftButton) return;
    const QPoint P = Event->position().toPoint();
    if (onClose(P)) {
      FPressed = true;
      update();
    } else if (bar().Contains(TPoint{P.x(), P.y()})) {
      // The grip's place in the box, not the box's place on the screen: a
      // manager that frames the box may leave Qt's idea of that at the
      // frame's corner, and the first move would jump there.
      FDragFrom = P;
      FDragging = true;
    }
  }
  void mouseMoveEvent(QMouseEvent* Event) override {
    if (FDragging) FDialog->move(Event->globalPosition().toPoint() - FDragFrom);
  }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    FDragging = false;
    if (!std::exchange(FPressed, false)) return;
    update();
    if (onClose(Event->position().toPoint())) FDialog->close();
  }

private:
  TRect bar() const {
    return TRect(FFrame.Border, FFrame.Border, width() - FFrame.Border, FFrame.Border + FFrame.Caption);
  }
  bool onClose(QPoint P) const {
    return ui_detail::CaptionLayout(bar(), FrameStyle, FrameExStyle).Close.Contains(TPoint{P.x(), P.y()});
  }
  // Over the whole dialog, showing only the ring around its contents.
  void follow() {
    setGeometry(FDialog->rect());
    setMask(QRegion(FDialog->rect()) - QRegion(FDialog->contentsRect()));
    raise();
    update();
  }

  QWidget* FDialog;
  const TFormFrame FFrame;
  bool FPressed = false;
  bool FDragging = false;
  QPoint FDragFrom;
};

}  // namespace

void DressInClassicFrame(QWidget* Dialog) { new TClassicFrame(Dialog); }
