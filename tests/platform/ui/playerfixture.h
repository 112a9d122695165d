// The recording player of the media player tests: every play is recorded and
// runs a real shell script of the test's choosing instead of a player.
#pragma once

#include "platform/ui/controls/mplayer.h"
#include "platform/ui/windowing/application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

class RecordingPlayer {
public:
  // Script(n) is the shell script of the n-th play (from 0).
  explicit RecordingPlayer(std::function<QString(int Play)> Script)
      : FScript(std::move(Script)), FScope([this](const String& FileName) {
          const int Play = int(Played.size());
          Played.push_back(FileName);
          // The shell writes its id, then becomes the script's last command.
          return QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                             QStringLiteral("echo $$ > '%1'; %2").arg(pidFile(Play), FScript(Play))};
        }) {}

  // The process id of the n-th play, once it has started.
  qint64 Pid(int Play) const {
    QFile File(pidFile(Play));
    return File.open(QIODevice::ReadOnly) ? File.readAll().trimmed().toLongLong() : 0;
  }
  // Whether that process still exists (as a process or an unreaped child).
  bool Alive(int Play) const { return ::kill(pid_t(Pid(Play)), 0) == 0; }

  std::vector<String> Played;

private:
  QString pidFile(int Play) const { return FFolder.filePath(QStringLiteral("play%1.pid").arg(Play)); }

  QTemporaryDir FFolder;
  std::function<QString(int Play)> FScript;
  TPlayerCommandScope FScope;
};

// Pumps our queue until Done answers true or 20 seconds pass; answers Done().
inline bool PumpUntil(const std::function<bool()>& Done) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done() && Clock.elapsed() < 20000) {
    Application->ProcessMessages();
    QThread::msleep(5);
  }
  return Done();
}

// Pumps our queue for Milliseconds.
inline void PumpFor(int Milliseconds) {
  QElapsedTimer Clock;
  Clock.start();
  PumpUntil([&] { return Clock.elapsed() >= Milliseconds; });
}
