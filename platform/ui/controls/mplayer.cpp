/*
 * Plays a media file by starting an external program as a child process and reports its end
 * through a hidden window's message queue. Open, Play, Stop and Close each take a command number
 * from takeNotify, end a running play with endPlay and post their outcome to wndProc. A play's own
 * notification waits in FPlayNotify until the process ends or is ended. The program to run comes
 * from one function shared by all players, which a scope object can swap.
 */
#include "platform/ui/controls/mplayer.h"

#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

using namespace gdi;

namespace {

// The player process ended: WParam 1 when it ran to its end, LParam the play.
constexpr UINT PlayEndedMessage = WM_USER + 1;
// A notification for OnNotify: WParam the TMPNotifyValues.
constexpr UINT MM_MCINOTIFY = 0x03B9;

TPlayerCommand& playerCommand() {
  static TPlayerCommand Command = InstalledPlayerCommand;
  return Command;
}

}  // namespace

QStringList InstalledPlayerCommand(const String& FileName) {
  // Each plays a file to its end without a window and then exits.
  static const QStringList Players[] = {
      {QStringLiteral("timidity"), QStringLiteral("-idqq")},
      {QStringLiteral("wildmidi")},
      {QStringLiteral("mpv"), QStringLiteral("--no-video"), QStringLiteral("--really-quiet")},
      {QStringLiteral("ffplay"), QStringLiteral("-nodisp"), QStringLiteral("-autoexit"), QStringLiteral("-loglevel"),
       QStringLiteral("quiet")},
      {QStringLiteral("cvlc"), QStringLiteral("--play-and-exit"), QStringLiteral("--quiet")},
  };
  // The table's order is the preference: the first program found wins.
  for (const QStringList& Player : Players) {
    const QString Path = QStandardPaths::findExecutable(Player.first());
    if (Path.isEmpty()) continue;
    QStringList Line = Player;
    Line.first() = Path;
    Line.append(FileName);
    return Line;
  }
  return {};
}

// Scopes must end in reverse order of their making, since each puts back the command it found.
TPlayerCommandScope::TPlayerCommandScope(TPlayerCommand Command)
    : FPrevious(std::exchange(playerCommand(), std::move(Command))) {}

TPlayerCommandScope::~TPlayerCommandScope() { playerCommand() = std::move(FPrevious); }

TMediaPlayer::TMediaPlayer(TComponent* AOwner) : TComponent(AOwner) {
  FHandle = AllocateHWnd(TWndMethod(this, &TMediaPlayer::wndProc));
}

TMediaPlayer::~TMediaPlayer() {
  // Comes before the window goes: it disconnects the callbacks that post to FHandle.
  endPlay(nvAborted);
  DeallocateHWnd(FHandle);
}

// Counting up before use keeps 0 free for "no notice asked". With Notify set, the third command
// returns 3; a fourth returns 0 unless Notify is set again.
int TMediaPlayer::takeNotify() {
  ++FCommands;
  return std::exchange(FNotify, false) ? FCommands : 0;
}

void TMediaPlayer::postNotify(int Command, TMPNotifyValues Value) {
  if (Command != 0) PostMessage(FHandle, MM_MCINOTIFY, WPARAM(Value), 0);
}

void TMediaPlayer::endPlay(TMPNotifyValues Value) {
  QProcess* Process = std::exchange(FProcess, nullptr);
  if (!Process) return;
  // Disconnected first, or the kill would post a PlayEndedMessage for a play ended here.
  QObject::disconnect(Process, nullptr, nullptr, nullptr);
  Process->kill();
  Process->waitForFinished(5000);
  delete Process;
  postNotify(std::exchange(FPlayNotify, 0), Value);
}

void TMediaPlayer::Open() {
  const int Command = takeNotify();
  // Checked before endPlay, so a failed Open leaves a running play alone, though its Notify is
  // used up.
  if (!QFileInfo(FFileName).isFile())
    throw EMCIDeviceError(QStringLiteral("Cannot open the media file \"%1\"").arg(FFileName));
  endPlay(nvAborted);
  FOpen = true;
  postNotify(Command, nvSuccessful);
}

void TMediaPlayer::Play() {
  const int Command = takeNotify();
  if (!FOpen) throw EMCIDeviceError(QStringLiteral("No media file is open"));
  endPlay(nvSuperseded);
  const QStringList Line = playerCommand()(FFileName);
  if (Line.isEmpty()) return;  // no player: silent
  auto* Process = new QProcess;
  Process->setProgram(Line.first());
  Process->setArguments(Line.mid(1));
  Process->setStandardInputFile(QProcess::nullDevice());
  Process->setStandardOutputFile(QProcess::nullDevice());
  Process->setStandardErrorFile(QProcess::nullDevice());
  // The end is handled from our queue, where the process may be freed.
  const HWND Handle = FHandle;
  // takeNotify has just raised FCommands, so the number belongs to this play alone.
  const LPARAM Play = FCommands;
  QObject::connect(Process, &QProcess::finished, [Handle, Play](int ExitCode, QProcess::ExitStatus Status) {
    PostMessage(Handle, PlayEndedMessage, WPARAM(Status == QProcess::NormalExit && ExitCode == 0), Play);
  });
  QObject::connect(Process, &QProcess::errorOccurred, [Handle, Play](QProcess::ProcessError Error) {
    // A process that fails to start emits no finished signal; after a crash finished still comes,
    // so only this error is posted.
    if (Error == QProcess::FailedToStart) PostMessage(Handle, PlayEndedMessage, 0, Play);
  });
  FProcess = Process;
  FPlayNotify = Command;
  FPlaySerial = Play;
  Process->start();
}

void TMediaPlayer::Stop() {
  const int Command = takeNotify();
  endPlay(nvAborted);
  postNotify(Command, nvSuccessful);
}

void TMediaPlayer::Close() {
  const int Command = takeNotify();
  endPlay(nvAborted);
  FOpen = false;
  postNotify(Command, nvSuccessful);
}

void TMediaPlayer::wndProc(TMessage& Message) {
  if (Message.Msg == PlayEndedMessage) {
    // A message may already be queued when its play is replaced: play 3 ends, play 4 starts, and
    // LParam 3 no longer matches FPlaySerial 4.
    if (!FProcess || Message.LParam != FPlaySerial) return;  // a play already ended
    delete std::exchange(FProcess, nullptr);
    postNotify(std::exchange(FPlayNotify, 0), Message.WParam ? nvSuccessful : nvFailure);
  } else if (Message.Msg == MM_MCINOTIFY) {
    // Stored before the event, so the handler can read NotifyValue.
    FNotifyValue = TMPNotifyValues(Message.WParam);
    if (OnNotify) OnNotify(this);
  } else {
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}
