// What a test gives a process it starts: a home and a runtime folder of its
// own, and, for tests of file permissions, a user those permissions bind.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// The test's own environment with HOME and the XDG data, config, cache and
// state folders under Home and XDG_RUNTIME_DIR at Runtime.  The program's
// single-instance lock lives in the runtime folder, so a copy the user runs
// does not refuse the test's copy, and the user's home stays untouched.
inline QProcessEnvironment IsolatedEnvironment(const QString& Home, const QString& Runtime) {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("HOME"), Home);
  Env.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/.local/share"));
  Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/.config"));
  Env.insert(QStringLiteral("XDG_CACHE_HOME"), Home + QStringLiteral("/.cache"));
  Env.insert(QStringLiteral("XDG_STATE_HOME"), Home + QStringLiteral("/.local/state"));
  Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
  return Env;
}

// Whether nobody may start Program: every folder on its path may be entered
// by others and the file executed by them.
inline bool OthersCanRun(const QString& Program) {
  struct stat Info {};
  if (::stat(QFile::encodeName(Program).constData(), &Info) != 0 || !(Info.st_mode & S_IXOTH)) return false;
  QDir Folder = QFileInfo(Program).dir();
  do {
    if (::stat(QFile::encodeName(Folder.path()).constData(), &Info) != 0 || !(Info.st_mode & S_IXOTH)) return false;
  } while (!Folder.isRoot() && Folder.cdUp());
  return true;
}

// Root passes every permission check, so a test of what a user may not read
// or write proves nothing as root.  Started as root, the current test runs
// again in a child process as the user "nobody" (through setpriv, with a home,
// runtime and temporary folder of its own, and the X cookie), its result
// becomes this test's, and the answer is true: the caller returns at once.
// Answers false when the caller is no superuser, when setpriv is missing or
// when the test program lies where nobody cannot reach it (a clone under
// /root, say): the caller's own check then skips.
inline bool RanUnprivileged() {
  constexpr uid_t Nobody = 65534;
  constexpr int WaitMs = 300000;
  if (::geteuid() != 0) return false;
  const QString SetPriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  const QString Program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (SetPriv.isEmpty() || !OthersCanRun(Program)) return false;
  const ::testing::TestInfo* Test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString Filter = QString::fromUtf8(Test->test_suite_name()) + u'.' + QString::fromUtf8(Test->name());

  QTemporaryDir Home;
  const QString Runtime = Home.filePath(QStringLiteral("runtime"));
  if (!Home.isValid() || !QDir().mkdir(Runtime)) {
    ADD_FAILURE() << "no home for the unprivileged run";
    return true;
  }
  for (const QString& Folder : {Home.path(), Runtime}) {
    if (::chown(QFile::encodeName(Folder).constData(), Nobody, Nobody) != 0) {
      ADD_FAILURE() << "cannot give " << Folder.toStdString() << " to nobody";
      return true;
    }
  }
  QProcessEnvironment Env = IsolatedEnvironment(Home.path(), Runtime);
  Env.insert(QStringLiteral("TMPDIR"), Home.path());
  // An X server started by xvfb-run admits whoever shows its cookie, which
  // lies in a folder only the caller reads: the child gets a copy of its own.
  if (const QString Cookie = Env.value(QStringLiteral("XAUTHORITY")); !Cookie.isEmpty()) {
    const QString Copy = Home.filePath(QStringLiteral(".Xauthority"));
    if (!QFile::copy(Cookie, Copy) || ::chown(QFile::encodeName(Copy).constData(), Nobody, Nobody) != 0) {
      ADD_FAILURE() << "cannot hand the X cookie " << Cookie.toStdString() << " to nobody";
      return true;
    }
    Env.insert(QStringLiteral("XAUTHORITY"), Copy);
  }
  QProcess Child;
  Child.setProcessEnvironment(Env);
  Child.setProcessChannelMode(QProcess::MergedChannels);
  Child.start(SetPriv, {QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                        QStringLiteral("--clear-groups"), QStringLiteral("--"),
                        Program,
                        QStringLiteral("--gtest_filter=") + Filter});
  if (!Child.waitForFinished(WaitMs)) {
    Child.kill();
    Child.waitForFinished();
  }
  const QByteArray Output = Child.readAll();
  // A child that skipped, or ran no test, has proved nothing either.
  EXPECT_TRUE(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0 &&
              Output.contains("[  PASSED  ] 1 test"))
      << "the run as nobody:\n" << Output.toStdString();
  return true;
}
