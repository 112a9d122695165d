/*
 * Checks how TMediaPlayer reports the end of a play, with short commands such as "exit 3" run in
 * place of a real player. The fixture writes a small file, player() opens it and hooks OnNotify,
 * and notified() collects the values that arrive. A play goes on while the test does, so the tests
 * pump messages until a process or a notification turns up before they check it.
 */
#include "platform/ui/controls/mplayer.h"

#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/playerfixture.h"

#include <QTemporaryDir>

namespace {

class MediaPlayerTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    ASSERT_TRUE(Folder.isValid());
    Music = Folder.filePath(QStringLiteral("a.mid"));
    QFile File(Music);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // File is flushed and closed when SetUp returns, before a test opens it by name.
    File.write("MThd");
  }

  // A player of Form whose notifications are recorded.
  TMediaPlayer* player() {
    auto* Player = new TMediaPlayer(Form);
    Player->OnNotify = TNotifyEvent(this, &MediaPlayerTest::notified);
    Player->SetFileName(Music);
    Player->Open();
    return Player;
  }
  void notified(TObject* Sender) { Notified.push_back(static_cast<TMediaPlayer*>(Sender)->NotifyValue()); }

  QTemporaryDir Folder;
  String Music;
  std::vector<TMPNotifyValues> Notified;
};

TEST_F(MediaPlayerTest, APlayReportsHowItsPlayerEnded) {
  // Play 0 exits with 0 and gives nvSuccessful; play 1 exits with 3 and gives nvFailure.
  RecordingPlayer Recorder([](int Play) { return Play == 0 ? QStringLiteral("exit 0") : QStringLiteral("exit 3"); });
  TMediaPlayer* Player = player();
  for (TMPNotifyValues Expected : {nvSuccessful, nvFailure}) {
    Notified.clear();
    // Play clears the request, so it is made anew in each round.
    Player->SetNotify(true);
    Player->Play();
    EXPECT_FALSE(Player->Notify()) << "a notification is asked per command";
    ASSERT_TRUE(PumpUntil([&] { return !Notified.empty(); }));
    EXPECT_EQ(Notified, std::vector<TMPNotifyValues>{Expected});
  }
  EXPECT_EQ(Recorder.Played, (std::vector<String>{Music, Music}));
  // A play that did not ask to be told ends unseen.
  Notified.clear();
  Player->Play();
  // Alive is also false for a process not yet started, so a nonzero Pid has to come first.
  ASSERT_TRUE(PumpUntil([&] { return Recorder.Pid(2) != 0 && !Recorder.Alive(2); }));
  PumpFor(100);
  EXPECT_TRUE(Notified.empty());
}

TEST_F(MediaPlayerTest, ReplacingStoppingAndFreeingEndTheRunningPlayer) {
  RecordingPlayer Recorder([](int) { return QStringLiteral("exec sleep 30"); });
  TMediaPlayer* Player = player();
  Player->SetNotify(true);
  Player->Play();
  ASSERT_TRUE(PumpUntil([&] { return Recorder.Pid(0) != 0; }));
  Player->SetNotify(true);
  Player->Play();
  // Checked without pumping: the old process must be gone when Play returns.
  EXPECT_FALSE(Recorder.Alive(0));
  ASSERT_TRUE(PumpUntil([&] { return Notified.size() == 1; }));
  EXPECT_EQ(Notified[0], nvSuperseded);

  ASSERT_TRUE(PumpUntil([&] { return Recorder.Pid(1) != 0; }));
  Player->Stop();
  EXPECT_FALSE(Recorder.Alive(1));
  ASSERT_TRUE(PumpUntil([&] { return Notified.size() == 2; }));
  EXPECT_EQ(Notified[1], nvAborted);

  // Without SetNotify, so freeing the player must leave the count at 2.
  Player->Play();
  ASSERT_TRUE(PumpUntil([&] { return Recorder.Pid(2) != 0; }));
  Player->Free();
  EXPECT_FALSE(Recorder.Alive(2)) << "no player process is left";
  PumpFor(100);
  EXPECT_EQ(Notified.size(), 2u);
}

TEST_F(MediaPlayerTest, WithoutAPlayerItIsSilentAndAMissingFileIsRefused) {
  // An empty command list means there is no player to run.
  TPlayerCommandScope NoPlayer([](const String&) { return QStringList(); });
  TMediaPlayer* Player = player();
  Player->SetNotify(true);
  Player->Play();
  PumpFor(100);
  EXPECT_TRUE(Notified.empty());

  Player->SetFileName(Folder.filePath(QStringLiteral("missing.mid")));
  EXPECT_THROW(Player->Open(), EMCIDeviceError);
  auto* Closed = new TMediaPlayer(Form);
  EXPECT_THROW(Closed->Play(), EMCIDeviceError);
}

}  // namespace
