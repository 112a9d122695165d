// The search window and the selection buffer on a real X server, driven by
// keys and clicks the server itself makes: F6 on the main window, a query
// typed and run with Enter, then "Copy all to buffer" and the buffer
// window.  The pictures are saved for a person to look at
// (search-x11.png, buffer-x11.png): the result columns and their widths, the
// type images, the italic centred titles, the memos under the grid with no
// "(MEMO)", the status; the buffer's plain grid with its lines, indicator
// and title row.
#include "app/buffer.h"
#include "app/seekallform.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/dbctrls/dbgrid.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/x11/catalogx11fixture.h"

namespace {

using namespace x11test;

// The main window on a copy of the sample catalog, with the search window
// made as the start-up makes it, on the X server.
class SeekAllX11Test : public SearchX11Fixture {
protected:
  static int inkIn(const QImage& Image, QRect Rect) {
    int Ink = 0;
    for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y)
      for (int X = Rect.left(); X <= Rect.right(); ++X) Ink += QColor(Image.pixel(X, Y)).lightness() < 100;
    return Ink;
  }
};

TEST_F(SeekAllX11Test, F6AQueryRunWithEnterAndTheBufferFilledFromIt) {
  const int BufferBefore = dmCatalog->fdqSelected->RecordCount();
  int Found = 0;
  test::ModalScript Script;  // after the fixture's own answers, so it takes the windows first
  Script.Then([&](TModalRequest&) {
    TfmSeekAll* Window = fmSeekAll;
    waitShown(Window);
    pointAt(Window->edTitle);
    type("diabetes");
    Input.Key(SymReturn);
    const auto status = [Window] { return Window->StatusBar1->Panels()->Items(0)->Text(); };
    // The search has run once the status counts what it found.
    ASSERT_TRUE(waitUntil([&] {
      return status() == QStringLiteral("References: %1").arg(Found = dmCatalog->fdqSeek->RecordCount());
    })) << status().toStdString();
    // The citation memo under the grid shows the current reference's text.
    const TPoint Memo = Window->DBMemo1->ClientToScreen({0, 0});
    const TPoint Form = Window->ClientToScreen({0, 0});
    const QPoint Origin = widgetOf(Window)->mapFromGlobal(QPoint(Form.X, Form.Y));
    const QRect MemoText(Origin.x() + Memo.X - Form.X + 4, Origin.y() + Memo.Y - Form.Y + 4,
                         Window->DBMemo1->Width() - 8, Window->DBMemo1->Height() - 8);
    EXPECT_TRUE(waitUntil([&] { return inkIn(serverShot(widgetOf(Window)), MemoText) > 50; }))
        << "no text in the citation memo";
    shot(Window, QStringLiteral("search-x11.png"));
    // Keys still reach the window after the search: a second word and Enter.
    type("+2022");
    Input.Key(SymReturn);
    EXPECT_TRUE(waitUntil([&] { return dmCatalog->fdqSeek->RecordCount() < Found; }))
        << Window->edTitle->Text().toStdString();
    Found = dmCatalog->fdqSeek->RecordCount();

    click(Window->tbtnAllToBuffer1,
          [&] { return dmCatalog->fdqSelected->RecordCount() == BufferBefore + Found; });
    Script.Then([](TModalRequest& Request) {
      auto* Buffer = static_cast<TfmBuffer*>(Request.Form);
      waitShown(Buffer);
      EXPECT_EQ(Buffer->Caption(), QStringLiteral("Reference sampling"));
      shot(Buffer, QStringLiteral("buffer-x11.png"));
      Request.Form->SetModalResult(mrCancel);
    });
    click(Window->tbtnBuffer, [&] { return Script.Remaining() == 0 && takesInput(Window); });
    Window->SetModalResult(mrCancel);
  });
  test::Activate(fmMain);
  pointAt(fmMain);
  Input.Key(SymF6);
  EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0 && !fmSeekAll->Visible(); }, 60));
  EXPECT_GT(Found, 0);
}

}  // namespace
