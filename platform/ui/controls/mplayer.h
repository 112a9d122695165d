// The media player: plays a sound file through an external player program,
// started as a process; where no player is installed it stays silent.  It
// shows no buttons of its own.
//
// Notify applies to the next command only.  A play asked to notify reports
// how it ended through OnNotify, posted to our message queue: nvSuccessful
// when the player ran to its end, nvFailure when it failed, nvSuperseded when
// another play replaced it, nvAborted when Stop or Close ended it.  Freeing
// the player ends a running player process.
#pragma once

#include "platform/ui/windowing/controls.h"

#include <functional>

class QProcess;

RTL_ENUM(TMPNotifyValues, nvSuccessful, nvSuperseded, nvAborted, nvFailure)

RTL_DECLARE_EXCEPTION(EMCIDeviceError, Exception)

// The command line (program first) that plays FileName, or empty when no
// player is installed.
using TPlayerCommand = std::function<QStringList(const String& FileName)>;

class TMediaPlayer : public TComponent {
  RTL_CLASS(TMediaPlayer, TComponent)
public:
  explicit TMediaPlayer(TComponent* AOwner);
  ~TMediaPlayer() override;

  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool Notify() const { return FNotify; }
  void SetNotify(bool Value) { FNotify = Value; }
  // How the last notifying command ended.
  TMPNotifyValues NotifyValue() const { return FNotifyValue; }
  TNotifyEvent OnNotify;

  // Opens FileName; EMCIDeviceError when it does not exist.
  void Open();
  // Plays the open file from its start, replacing a play that runs.
  void Play();
  void Stop();
  void Close();

private:
  void wndProc(TMessage& Message);
  // Posts the end of the command numbered Command (0: none asked).
  void postNotify(int Command, TMPNotifyValues Value);
  // Ends the running player; its pending notification gets Value.
  void endPlay(TMPNotifyValues Value);
  // The number of this command when it notifies, else 0; Notify is used up.
  int takeNotify();

  String FFileName;
  bool FOpen = false;
  bool FNotify = false;
  TMPNotifyValues FNotifyValue = nvSuccessful;
  gdi::HWND FHandle;
  QProcess* FProcess = nullptr;
  int FPlayNotify = 0;   // the running play's command number when it notifies
  gdi::LPARAM FPlaySerial = 0;  // the running play's command number
  int FCommands = 0;
};

// The installed player's command line for FileName: the first of the known
// players found in PATH; empty when none is.
QStringList InstalledPlayerCommand(const String& FileName);

// Makes every media player use Command while the scope lives (tests record
// and choose the player process this way).
class TPlayerCommandScope {
public:
  explicit TPlayerCommandScope(TPlayerCommand Command);
  ~TPlayerCommandScope();
  TPlayerCommandScope(const TPlayerCommandScope&) = delete;
  TPlayerCommandScope& operator=(const TPlayerCommandScope&) = delete;

private:
  TPlayerCommand FPrevious;
};
