/*
 * Connects Qt's drag-and-drop events to the message queue. DragAcceptFiles puts an event filter on
 * the window's widget; on a drop of local files the filter stores their paths in a table under a
 * fresh number and posts that number as the handle. DragQueryFile and DragFinish work on that
 * table alone, so the paths outlive the Qt event and stay until the handle is finished. DropFiles
 * in the test namespace sends the same events by hand and so runs the same path.
 */
#include "platform/ui/windowing/dropfiles.h"

#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <unordered_map>

using namespace gdi;

namespace {

// The paths of the drops not finished yet, by handle number.  Numbers are
// never reused, so a finished handle stays unknown.
struct TDrops {
  std::unordered_map<std::uintptr_t, QStringList> Files;
  // Raised before use, so the first handle is 1 and a null HDROP matches no entry.
  std::uintptr_t Last = 0;
};

TDrops& drops() {
  static TDrops D;
  return D;
}

// The pointer leads into the table: later drops leave it valid, finishing this handle does not.
const QStringList* filesOf(HDROP Drop) {
  auto It = drops().Files.find(reinterpret_cast<std::uintptr_t>(Drop));
  return It == drops().Files.end() ? nullptr : &It->second;
}

QStringList localFiles(const QMimeData* Data) {
  QStringList Paths;
  if (!Data) return Paths;
  for (const QUrl& Url : Data->urls())
    if (Url.isLocalFile()) Paths << Url.toLocalFile();
  return Paths;
}

// Watches the widget of a window that accepts files; a child of the widget,
// so it goes with it.
class TDropTarget : public QObject {
public:
  TDropTarget(QWidget* Widget, HWND Window) : QObject(Widget), FWindow(Window) {}

  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* Drag = static_cast<QDragMoveEvent*>(Event);
        if (localFiles(Drag->mimeData()).isEmpty()) {
          Drag->ignore();
        } else {
          // Settles on a copy even where the source proposes a move, which could make it remove
          // its files.
          Drag->setDropAction(Qt::CopyAction);
          Drag->accept();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* Drop = static_cast<QDropEvent*>(Event);
        const QStringList Paths = localFiles(Drop->mimeData());
        if (Paths.isEmpty() || !IsWindow(FWindow)) {
          Drop->ignore();
          return true;
        }
        TDrops& D = drops();
        // The paths are stored before the post, so the handle is known whenever the message is
        // handled.
        D.Files.emplace(++D.Last, Paths);
        PostMessage(FWindow, WM_DROPFILES, WPARAM(D.Last), 0);
        Drop->setDropAction(Qt::CopyAction);
        Drop->accept();
        return true;
      }
      default:
        return false;
    }
  }

  HWND Window() const { return FWindow; }

private:
  HWND FWindow;
};

// Finds the filter among the widget's direct children, which is where its constructor puts it.
TDropTarget* targetOf(QWidget* Widget) {
  for (QObject* Child : Widget->children())
    if (auto* Target = dynamic_cast<TDropTarget*>(Child)) return Target;
  return nullptr;
}

}  // namespace

namespace gdi {

void DragAcceptFiles(HWND Window, BOOL Accept) {
  IWindow* Object = FindWindowObject(Window);
  QWidget* Widget = Object ? Object->Widget() : nullptr;
  if (!Widget) return;
  TDropTarget* Target = targetOf(Widget);
  if (Accept && !Target) {
    // Added only when none is there: a second filter could post the same drop twice.
    Widget->installEventFilter(new TDropTarget(Widget, Window));
  } else if (!Accept && Target) {
    delete Target;  // a deleted filter takes itself off the widget
  }
  Widget->setAcceptDrops(Accept);
}

UINT DragQueryFile(HDROP Drop, UINT Index, Char* File, UINT Size) {
  const QStringList* Files = filesOf(Drop);
  if (Index == 0xFFFFFFFF) return Files ? UINT(Files->size()) : 0;
  const bool Known = Files && Index < UINT(Files->size());
  // A bad handle or index goes on as an empty path: length 0, or just the null written to File.
  const String Path = Known ? Files->at(Index) : String();
  if (!File) return UINT(Path.size());
  if (Size == 0) return 0;
  // A cut path would name another file.
  if (UINT(Path.size()) >= Size) {
    // A path of 10 characters with Size 10 ends here, as its null needs an eleventh place; Size 11
    // takes it.
    File[0] = Char();
    return 0;
  }
  std::copy(Path.cbegin(), Path.cend(), File);
  File[Path.size()] = Char();
  return UINT(Path.size());
}

void DragFinish(HDROP Drop) { drops().Files.erase(reinterpret_cast<std::uintptr_t>(Drop)); }

}  // namespace gdi

namespace test {

bool DropFiles(TWinControl* Control, const QStringList& Paths, TPoint Point) {
  const HWND Window = Control->Handle();
  IWindow* Object = FindWindowObject(Window);
  QWidget* Widget = Object ? Object->Widget() : nullptr;
  if (!Widget) return false;
  // The client point in the widget's own pixels.
  const TPoint Screen = Object->ClientToScreen(Point);
  const TPoint Origin = Object->WidgetToScreen({0, 0});
  // With the widget's corner at screen 100, 100 and Point at screen 115, 135, At is 15, 35.
  const QPointF At(Screen.X - Origin.X, Screen.Y - Origin.Y);
  QMimeData Data;
  QList<QUrl> Urls;
  for (const QString& Path : Paths) Urls << QUrl::fromLocalFile(Path);
  Data.setUrls(Urls);
  QDragEnterEvent Enter(At.toPoint(), Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Widget, &Enter);
  bool Accepted = false;
  if (Enter.isAccepted()) {
    QDropEvent Drop(At, Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget, &Drop);
    Accepted = Drop.isAccepted();
  }
  // The drop only posted its message; pumping lets the window handle it before the caller looks at
  // the outcome.
  ProcessMessages();
  return Accepted;
}

}  // namespace test
