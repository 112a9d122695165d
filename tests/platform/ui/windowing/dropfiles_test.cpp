/*
 * Checks dropping files on a window through the Win32 calls, seen from the receiving end.
 * test::DropFiles offers paths to a sink window, whose WndProc reads the whole drop while handling
 * WM_DROPFILES and stores the results for the test to compare. The window must first have called
 * DragAcceptFiles, and its handle stays readable until DragFinish, which the sink calls itself
 * unless Finish is off.
 */
#include "platform/ui/windowing/dropfiles.h"

#include "platform/ui/windowing/hwnd.h"
#include "tests/platform/ui/hostfixture.h"

#include <QStringList>

#include <vector>

using namespace gdi;

namespace {

// Keeps what each WM_DROPFILES carried, read as a receiver with a
// 260-character buffer reads it, and finishes the drop.
class TDropSink : public THost {
  RTL_CLASS(TDropSink, THost)
public:
  using THost::THost;

  struct TReceived {
    UINT Count = 0;
    std::vector<UINT> Lengths;  // asked without a buffer
    QStringList Read;           // through the 260-character buffer
    std::vector<UINT> Answers;
  };
  std::vector<TReceived> Drops;
  bool Finish = true;
  HDROP Last = nullptr;

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg != WM_DROPFILES) return THost::WndProc(Message);
    auto* Drop = reinterpret_cast<HDROP>(Message.WParam);
    TReceived R;
    R.Count = DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT I = 0; I < R.Count; ++I) {
      Char Buffer[260];
      // The marker shows whether a refused read writes the buffer: the test expects an empty
      // string for the path that does not fit, so a leading '?' would fail it.
      Buffer[0] = u'?';
      R.Lengths.push_back(DragQueryFile(Drop, I, nullptr, 0));
      R.Answers.push_back(DragQueryFile(Drop, I, Buffer, 260));
      R.Read << String(Buffer);
    }
    Drops.push_back(R);
    Last = Drop;
    if (Finish) DragFinish(Drop);
  }
};

class DropFilesTest : public HostFixture {
protected:
  DropFilesTest() : HostFixture(clWindow) {}
  void SetUp() override {
    HostFixture::SetUp();
    Sink = add(new TDropSink(Root), Bounds(10, 10, 100, 80));
    Root->Show();
  }
  TDropSink* Sink = nullptr;
};

}  // namespace

TEST_F(DropFilesTest, AcceptedDropsComeAsMessagesAndLongPathsAreRefusedNotCut) {
  const String Short = QStringLiteral("/tmp/notes и заметки.rtf");
  const String Fits = QStringLiteral("/") + String(258, u'f');  // 259 characters and the null
  const String Long = QStringLiteral("/") + String(259, u'l');  // one more
  EXPECT_FALSE(test::DropFiles(Sink, {Short}, {5, 5})) << "not accepting yet";
  EXPECT_TRUE(Sink->Drops.empty());

  DragAcceptFiles(Sink->Handle(), true);
  EXPECT_FALSE(test::DropFiles(Sink, {}, {5, 5})) << "no files, no drop";
  ASSERT_TRUE(test::DropFiles(Sink, {Short, Fits, Long}, {5, 5}));
  ASSERT_EQ(Sink->Drops.size(), 1u);
  const TDropSink::TReceived& R = Sink->Drops[0];
  EXPECT_EQ(R.Count, 3u);
  EXPECT_EQ(R.Lengths, (std::vector<UINT>{UINT(Short.size()), 259, 260}));
  // Long has 260 characters and needs 261 places with its null, so it gets 0 and an empty string,
  // while Lengths still reports the 260 it would take.
  EXPECT_EQ(R.Answers, (std::vector<UINT>{UINT(Short.size()), 259, 0}));
  EXPECT_EQ(R.Read, QStringList({Short, Fits, String()}));

  // A finished handle reads as nothing; an unfinished one stays readable.
  const HDROP Finished = Sink->Last;
  // Starts as 'x' so that the null found below must have been written by the call on the finished
  // handle.
  Char Buffer[8] = {u'x'};
  EXPECT_EQ(DragQueryFile(Finished, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFile(Finished, 0, Buffer, 8), 0u);
  EXPECT_EQ(Buffer[0], Char());
  // From here the sink leaves the handle open, and the test has to call DragFinish itself.
  Sink->Finish = false;
  ASSERT_TRUE(test::DropFiles(Sink, {QStringLiteral("/a")}, {5, 5}));
  EXPECT_EQ(DragQueryFile(Sink->Last, 0, Buffer, 8), 2u);
  EXPECT_EQ(String(Buffer), QStringLiteral("/a"));
  EXPECT_EQ(DragQueryFile(Sink->Last, 1, Buffer, 8), 0u) << "past the last file";
  DragFinish(Sink->Last);
  EXPECT_EQ(DragQueryFile(Sink->Last, 0xFFFFFFFF, nullptr, 0), 0u);

  DragAcceptFiles(Sink->Handle(), false);
  EXPECT_FALSE(test::DropFiles(Sink, {Short}, {5, 5}));
  // The two are the three-file drop and "/a"; the refused ones sent no message.
  EXPECT_EQ(Sink->Drops.size(), 2u);
}
