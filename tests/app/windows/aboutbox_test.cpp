// The about box, with the recording player.
#include "app/aboutbox.h"

#include "platform/os/program.h"
#include "platform/ui/controls/mplayer.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/playerfixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class AboutBoxTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    ASSERT_TRUE(Folder.isValid());
    // Just a path at this point: the file exists after writeMusic().
    Music = Folder.filePath(QStringLiteral("bibliona.mid"));
  }
  void writeMusic() {
    QFile File(Music);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Four bytes are enough, because the recording player runs a shell command in place of real
    // playback.
    File.write("MThd");
  }
  // An open box playing Music.
  TfmAboutBx* openBox() {
    auto* Box = new TfmAboutBx(Form);
    // The music fields are set before Show, which starts the first play.
    Box->IsMusic = true;
    Box->FileMusic = Music;
    Box->Show();
    return Box;
  }

  QTemporaryDir Folder;
  String Music;
};

TEST_F(AboutBoxTest, TheAboutCommandShowsTheTextsAndIsSilentWithoutMusic) {
  RecordingPlayer Recorder([](int) { return QStringLiteral("exit 0"); });
  // The program folder (the tests' own) holds no music.
  test::ModalScript Script;
  // The step is queued before the box opens, since ShowAboutBox returns after the modal box has
  // ended, and mrOk is what ends it.
  Script.Then([](TModalRequest& Request) {
    auto* Box = dynamic_cast<TfmAboutBx*>(Request.Form);
    ASSERT_TRUE(Box);
    EXPECT_EQ(Box->Caption(), QStringLiteral("About "));
    EXPECT_EQ(Box->lbTitle1->Caption(), QStringLiteral("Bibliona"));
    EXPECT_EQ(Box->lbTitle2->Caption(), QStringLiteral("of bibliographic references"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Bibliona, version \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(Box->lbText1->Caption())
                    .hasMatch());
    EXPECT_FALSE(Box->lbText2->Caption().isEmpty());
    // Music is switched on here, so the silence comes from the missing file.
    EXPECT_TRUE(Box->IsMusic);
    EXPECT_EQ(Box->FileMusic, ProgramFolder() + QStringLiteral("bibliona.mid"));
    Request.Form->SetModalResult(mrOk);
  });
  ShowAboutBox(Form);
  // Proves that the step ran; otherwise its checks would have been skipped unnoticed.
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_TRUE(Recorder.Played.empty());
}

TEST_F(AboutBoxTest, TheMusicPlaysAgainUntilAPlayFails) {
  writeMusic();
  // Plays count from 0: plays 0 and 1 succeed and are repeated, play 2 fails and ends the loop,
  // which makes three recorded plays.
  RecordingPlayer Recorder([](int Play) { return Play < 2 ? QStringLiteral("exit 0") : QStringLiteral("exit 1"); });
  TfmAboutBx* Box = openBox();
  ASSERT_TRUE(PumpUntil([&] { return Box->MediaPlayer1->NotifyValue() == nvFailure; }));
  // Gives a fourth play time to start, if the loop were still running.
  PumpFor(100);
  EXPECT_EQ(Recorder.Played, (std::vector<String>{Music, Music, Music}));
  Box->Free();
}

TEST_F(AboutBoxTest, ASupersededOrAbortedPlayEndsTheLoopAndFreeingStopsIt) {
  writeMusic();
  // With exec the sleep takes over the shell's process, so the recorded pid belongs to the process
  // that has to be stopped.
  RecordingPlayer Recorder([](int) { return QStringLiteral("exec sleep 30"); });
  TfmAboutBx* Box = openBox();
  ASSERT_TRUE(PumpUntil([&] { return Recorder.Pid(0) != 0; }));
  Box->MediaPlayer1->Play();  // supersedes the looping play
  ASSERT_TRUE(PumpUntil([&] { return Box->MediaPlayer1->NotifyValue() == nvSuperseded; }));
  ASSERT_TRUE(PumpUntil([&] { return Recorder.Pid(1) != 0; }));
  PumpFor(100);
  EXPECT_EQ(Recorder.Played.size(), 2u);
  Box->Free();
  EXPECT_FALSE(Recorder.Alive(1)) << "no player process is left";

  // The recorder is still the same one, so the first play of the second box has index 2.
  TfmAboutBx* Again = openBox();
  ASSERT_TRUE(PumpUntil([&] { return Recorder.Pid(2) != 0; }));
  Again->MediaPlayer1->Stop();
  ASSERT_TRUE(PumpUntil([&] { return Again->MediaPlayer1->NotifyValue() == nvAborted; }));
  PumpFor(100);
  // Still three: a stopped play is not repeated.
  EXPECT_EQ(Recorder.Played.size(), 3u);
  EXPECT_FALSE(Recorder.Alive(2));
  Again->Free();
}

}  // namespace
