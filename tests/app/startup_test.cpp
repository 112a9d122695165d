// The program's start-up: the choice and probe of the display, and the real
// executable started from a temporary program folder.
#include "app/startup.h"

#include "app/mainwindow.h"
#include "platform/os/instanceguard.h"
#include "platform/os/program.h"
#include "platform/rtl/strutils.h"
#include "tests/app/buildfolder.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

TEST(ChooseQtPlatformTest, KeepsTheSetPlatformElsePrefersX) {
  struct TCase {
    TDisplayEnvironment Env;
    const char* Platform;
  };
  // The fields are, in order, the set Qt platform, DISPLAY, the Wayland display and the runtime
  // folder. A set platform wins whatever else is there; X wins over Wayland when both are offered;
  // a runtime folder by itself selects nothing.
  const TCase Cases[] = {
      {{"offscreen", ":0", "wayland-0", ""}, "offscreen"},
      {{"wayland", ":0", "", ""}, "wayland"},
      {{"", ":0", "wayland-0", "/run/user/1"}, "xcb"},
      {{"", ":1", "", ""}, "xcb"},
      {{"", "", "wayland-0", "/run/user/1"}, "wayland"},
      {{"", "", "", "/run/user/1"}, ""},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(ChooseQtPlatform(Case.Env), QString::fromUtf8(Case.Platform))
        << Case.Env.QtPlatform.toStdString() << " " << Case.Env.Display.toStdString();
}

// A local stream socket listening on Path (abstract: in the abstract
// namespace) while it lives, as a display server's.
class TListener {
public:
  // An abstract name starts after a leading zero byte, which the zeroed Address already supplies,
  // and has no terminator because its length alone ends it. A file path starts at once and counts
  // its terminating zero. Either way the length is one more than Path.size(). A failed bind or
  // listen does not throw; callers must ask Listening().
  TListener(const QByteArray& Path, bool Abstract) {
    FSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const int Offset = Abstract ? 1 : 0;
    std::copy(Path.begin(), Path.end(), Address.sun_path + Offset);
    const auto Length = socklen_t(offsetof(sockaddr_un, sun_path) + Offset + Path.size() + (Abstract ? 0 : 1));
    FListening = ::bind(FSocket, reinterpret_cast<sockaddr*>(&Address), Length) == 0 && ::listen(FSocket, 4) == 0;
  }
  // Closing frees an abstract name at once, while the file of a path socket stays until its folder
  // is removed.
  ~TListener() { ::close(FSocket); }
  bool Listening() const { return FListening; }
  int Socket() const { return FSocket; }

private:
  int FSocket;
  bool FListening = false;
};

// An X server that turns every client down, as one at its client limit
// does: it reads a client's greeting and answers the setup's "Failed" with
// a reason, in the client's byte order, until it is destroyed.  It notes
// how many other connections were open when the toolkit's greeting came:
// an X server with none left resets, failing the connection coming in.
class TRefusingXServer {
public:
  // The thread uses FListener, which is declared first and so is ready by now. It starts only if
  // the socket listens, hence the joinable() test in the destructor.
  explicit TRefusingXServer(int Number)
      : FListener(QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(Number), true) {
    if (FListener.Listening()) FThread = std::thread([this] { serve(); });
  }
  // Shutting the listening socket down wakes the poll in serve(), where accept then fails and the
  // loop ends. The join must come before the members go, since the thread still uses the socket
  // and the counters.
  ~TRefusingXServer() {
    ::shutdown(FListener.Socket(), SHUT_RDWR);  // ends the wait
    if (FThread.joinable()) FThread.join();
  }
  bool Listening() const { return FListener.Listening(); }
  int Refused() const { return FRefused; }
  int OpenBesideTheGreeting() const { return FOpenBeside; }

private:
  // Runs on the server's own thread. Slot 0 of Watched is the listening socket and the rest are
  // clients. A client stays open while it is silent; once it sends something it is refused and
  // closed, and if it hangs up it is just closed. A client accepted in this round has revents 0
  // and waits for the next poll.
  void serve() {
    std::vector<pollfd> Watched{{FListener.Socket(), POLLIN, 0}};
    while (::poll(Watched.data(), Watched.size(), -1) > 0) {
      if (Watched[0].revents) {
        const int Client = ::accept(FListener.Socket(), nullptr, nullptr);
        if (Client < 0) break;
        Watched.push_back({Client, POLLIN, 0});
      }
      for (std::size_t I = 1; I < Watched.size(); ++I) {
        if (!Watched[I].revents) continue;
        unsigned char Byte;
        // Peeking leaves the byte in the socket, so refuse() can still read the greeting from its
        // start. A result of 0 means the client has closed.
        if (::recv(Watched[I].fd, &Byte, 1, MSG_PEEK) > 0) {
          // On a connection that is open but silent, a non-blocking peek fails for want of data,
          // giving -1; on one closed by its peer it returns 0. Counting the negative results
          // therefore counts the other clients still holding on without having spoken.
          FOpenBeside = int(std::count_if(Watched.begin() + 1, Watched.end(), [&](const pollfd& Other) {
            return Other.fd != Watched[I].fd && ::recv(Other.fd, &Byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0;
          }));
          refuse(Watched[I].fd);
        }
        ::close(Watched[I].fd);
        Watched.erase(Watched.begin() + std::ptrdiff_t(I--));
      }
    }
    // The loop can end with clients still connected; their sockets are closed here.
    for (std::size_t I = 1; I < Watched.size(); ++I) ::close(Watched[I].fd);
  }
  // A stream may deliver a block in pieces, so reading goes on until Size bytes are in. False
  // means the client closed or the read failed first.
  static bool readAll(int Socket, unsigned char* Into, std::size_t Size) {
    while (Size > 0) {
      const ssize_t Got = ::read(Socket, Into, Size);
      if (Got <= 0) return false;
      Into += Got;
      Size -= std::size_t(Got);
    }
    return true;
  }
  // Follows the X11 connection setup. The fixed greeting is 12 bytes: byte 0 is 'l' for a
  // little-endian client, and the 16-bit values at 6 and 8 are the lengths of the authorization
  // name and data that follow, each padded to a multiple of four. An 18-byte name and 16 bytes of
  // data thus make 20 + 16 = 36 more bytes to read before answering.
  void refuse(int Client) {
    unsigned char Greeting[12];
    if (!readAll(Client, Greeting, sizeof Greeting)) return;
    const bool Little = Greeting[0] == 'l';
    const auto number = [Little](const unsigned char* At) { return Little ? At[0] | At[1] << 8 : At[0] << 8 | At[1]; };
    // Rounds up to a multiple of four: 33 gives 36 / 4 * 4 = 36, and 36 stays 36.
    const auto padded = [](int Length) { return (Length + 3) / 4 * 4; };
    std::vector<unsigned char> Authorization(std::size_t(padded(number(Greeting + 6)) + padded(number(Greeting + 8))));
    if (!readAll(Client, Authorization.data(), Authorization.size())) return;
    const QByteArray Reason = QByteArrayLiteral("Maximum number of clients reached");
    // The reason is 33 bytes long, padded to 36, so Units is 9 and the answer 8 + 36 = 44 bytes.
    // The vector is zeroed, which supplies the three padding bytes.
    const int Units = padded(int(Reason.size())) / 4;
    const auto put = [Little](unsigned char* At, int Value) {
      At[Little ? 0 : 1] = static_cast<unsigned char>(Value & 0xFF);
      At[Little ? 1 : 0] = static_cast<unsigned char>(Value >> 8);
    };
    std::vector<unsigned char> Answer(std::size_t(8 + Units * 4), 0);
    Answer[0] = 0;  // Failed
    // The true length without padding, which tells the client where the text ends; the padded
    // length goes in at offset 6, counted in units of four bytes.
    Answer[1] = static_cast<unsigned char>(Reason.size());
    // Protocol version 11.0, the major number here and the minor one after it.
    put(&Answer[2], 11);
    put(&Answer[4], 0);
    put(&Answer[6], Units);
    std::copy(Reason.begin(), Reason.end(), Answer.begin() + 8);
    // Counted only when the whole answer was written, so Refused() does not include clients that
    // left early.
    if (::write(Client, Answer.data(), Answer.size()) == ssize_t(Answer.size())) ++FRefused;
  }

  TListener FListener;
  std::thread FThread;
  std::atomic<int> FRefused = 0;
  // -1 means that no client has sent a greeting yet, which a count of 0 could not tell apart. Both
  // counters are atomic because the test thread reads what the server thread writes.
  std::atomic<int> FOpenBeside = -1;
};

TEST(ProbeDisplayTest, AnswersOnlyWhereAServerListens) {
  // A display number no X server of this machine uses.
  const int Number = 5000 + int(::getpid() % 1000);
  const String Display = QStringLiteral(":%1").arg(Number);
  const TDisplayEnvironment X{"", Display, "", ""};
  // Nothing listens yet, so the probe must return a message, and one that names the display. An
  // empty string means the display answers.
  EXPECT_TRUE(ProbeDisplay(QStringLiteral("xcb"), X).contains(Display));
  {
    // The listener never accepts. A connection waiting in its queue is enough for the probe, which
    // therefore needs no reply from the server. The block ends the listener's life before the
    // checks that follow.
    TListener Server(QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(Number), true);
    ASSERT_TRUE(Server.Listening());
    EXPECT_EQ(ProbeDisplay(QStringLiteral("xcb"), X), String());
    // The screen suffix .0 is not part of the socket's name, so the same listener must be found.
    EXPECT_EQ(ProbeDisplay(QStringLiteral("xcb"), {"", Display + QStringLiteral(".0"), "", ""}), String());
  }
  // A DISPLAY that is empty or cannot be parsed gives a message too.
  EXPECT_NE(ProbeDisplay(QStringLiteral("xcb"), {"", "", "", ""}), String());
  EXPECT_NE(ProbeDisplay(QStringLiteral("xcb"), {"", "nonsense", "", ""}), String());

  QTemporaryDir Runtime;
  const TDisplayEnvironment Wayland{"", "", "wayland-7", Runtime.path()};
  EXPECT_TRUE(ProbeDisplay(QStringLiteral("wayland"), Wayland).contains(QStringLiteral("wayland-7")));
  {
    // The Wayland socket is a file named after the display inside the runtime folder, so the
    // listener takes a real path here and not an abstract name.
    TListener Compositor(QFile::encodeName(Runtime.filePath(QStringLiteral("wayland-7"))), false);
    ASSERT_TRUE(Compositor.Listening());
    EXPECT_EQ(ProbeDisplay(QStringLiteral("wayland"), Wayland), String());
  }

  // A platform without a display server to reach passes unprobed, even with an empty environment;
  // having no platform at all is an error.
  EXPECT_EQ(ProbeDisplay(QStringLiteral("offscreen"), {}), String());
  EXPECT_NE(ProbeDisplay(String(), {}), String());
}

// The built program copied into a temporary program folder with the sample
// catalog, run with its lock folder and display of the test's choosing.
class ProgramStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid() && Home.isValid() && Runtime.isValid());
    // The program is copied and not run in place, so that it finds this test's own catalog and
    // settings beside it and the build folder stays untouched.
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/app/bibliona"), path("bibliona")));
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/tests/sample/bibliona.sqlite"), path("bibliona.sqlite")));
  }

  String path(const char* Name) const { return Folder.filePath(QString::fromUtf8(Name)); }

  struct TRun {
    // The defaults describe a failure, so a run that timed out cannot satisfy a test that expects
    // a normal exit.
    int ExitCode = -1;
    bool Crashed = true;
    String Out;
    String Err;
  };

  // Runs Name from the folder; Change edits its environment first.
  TRun run(const char* Name, const std::function<void(QProcessEnvironment&)>& Change = {}) {
    QProcessEnvironment Env = IsolatedEnvironment(Home.path(), Runtime.path());
    // Set before Change is called, so a test that needs a real display choice can remove it again.
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (Change) Change(Env);
    QProcess Process;
    Process.setProcessEnvironment(Env);
    Process.start(path(Name), {});
    TRun Run;
    // After a minute the program is killed and waited for, so that no process lives on into the
    // next test. The failure is recorded here, and the caller gets the default TRun.
    if (!Process.waitForFinished(60000)) {
      Process.kill();
      Process.waitForFinished();
      ADD_FAILURE() << Name << " did not end";
      return Run;
    }
    Run.ExitCode = Process.exitCode();
    Run.Crashed = Process.exitStatus() != QProcess::NormalExit;
    Run.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Run.Err = QString::fromUtf8(Process.readAllStandardError());
    return Run;
  }

  QByteArray contents(const char* Name) const {
    QFile File(path(Name));
    // A file that cannot be opened reads the same as an empty one.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  void write(const char* Name, const QByteArray& Bytes) { WriteFileBytes(path(Name), Bytes); }

  QTemporaryDir Folder;
  QTemporaryDir Home;
  QTemporaryDir Runtime;
};

TEST_F(ProgramStartTest, ASecondInstanceIsRefusedAndTouchesNothing) {
  const QByteArray Settings = "[System]\nFirstPart=1,108,357,523,627\nDataBase=bibliona.sqlite\n";
  {
    QFile File(path("bibliona.ini"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Settings);
  }
  const QByteArray Catalog = contents("bibliona.sqlite");
  // A running instance holds the lock of the program's title.
  auto Running = std::make_unique<TInstanceGuard>(Runtime.path() + u'/');
  ASSERT_TRUE(Running->Check(QStringLiteral("bibliona")));
  // The second start shows that a refused one does not release or damage the lock of the running
  // instance.
  for (int Start = 0; Start < 2; ++Start) {
    const TRun Refused = run("bibliona");
    EXPECT_FALSE(Refused.Crashed);
    EXPECT_NE(Refused.ExitCode, 0);
    EXPECT_TRUE(Refused.Err.contains(QStringLiteral("The program is already running."))) << Refused.Err.toStdString();
  }
  EXPECT_EQ(contents("bibliona.sqlite"), Catalog);
  EXPECT_EQ(contents("bibliona.ini"), Settings);
  // The exact list also rules out new files, such as a journal beside the catalog.
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("bibliona"), QStringLiteral("bibliona.ini"), QStringLiteral("bibliona.sqlite")}));

  // A copy under another name, and a start after a normal exit, come up
  // with their window: the X11 suite starts them (x11/program_x11_test).
}

TEST_F(ProgramStartTest, AMissingCatalogStopsEvenWhenTheSettingsNameAnother) {
  // The catalog exists only under the name that the settings give, so the start could succeed only
  // by following them. It must stop over the fixed name bibliona.sqlite instead.
  ASSERT_TRUE(QFile::rename(path("bibliona.sqlite"), path("other.sqlite")));
  {
    QFile File(path("bibliona.ini"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("[System]\nDataBase=other.sqlite\n");
  }
  // Taken after the settings are written, so any difference later is the program's doing.
  const QStringList Before = QDir(Folder.path()).entryList(QDir::Files);
  const QByteArray Other = contents("other.sqlite");
  const TRun Run = run("bibliona");
  EXPECT_FALSE(Run.Crashed);
  EXPECT_NE(Run.ExitCode, 0);
  EXPECT_TRUE(Run.Err.contains(QStringLiteral("No database file bibliona.sqlite in %1/").arg(Folder.path()))) << Run.Err.toStdString();
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), Before);
  EXPECT_EQ(contents("other.sqlite"), Other);
}

// A catalog the program cannot work on: one message naming the file, then
// the end with a non-zero code before any window shows; neither the catalog
// nor the settings are touched.
TEST_F(ProgramStartTest, ABadCatalogIsSaidOnceAndEndsTheProgram) {
  QByteArray Garbage(4096, '\0');
  // A fixed formula keeps the bytes the same on every run: the first is 13, the second 7932 % 251
  // = 151. They do not form SQLite's file header.
  for (int I = 0; I < Garbage.size(); ++I) Garbage[I] = char((I * 7919 + 13) % 251);
  // Read before the loop, which overwrites the file with each row's bytes.
  const QByteArray Sample = contents("bibliona.sqlite");
  const QByteArray Settings = "[System]\nIsLastCatalog=1\nDataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2026-12-01\n";
  struct Case {
    const char* Name;
    QByteArray Bytes;
    const char* Said;
  } const Cases[] = {
      {"random bytes", Garbage, "cannot be opened: file is not a database"},
      {"a text file", "not a catalog at all\n", "cannot be opened: file is not a database"},
      {"truncated", Sample.left(Sample.size() / 3), "cannot be opened: database disk image is malformed"},
      {"no tables", {}, "cannot be read:\nno such table: gr_name"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    write("bibliona.sqlite", C.Bytes);
    write("bibliona.ini", Settings);
    const QStringList Before = QDir(Folder.path()).entryList(QDir::Files);
    const TRun Run = run("bibliona");
    EXPECT_FALSE(Run.Crashed);
    EXPECT_EQ(Run.ExitCode, ExitCatalogUnusable);
    EXPECT_TRUE(Run.Err.contains(path("bibliona.sqlite"))) << Run.Err.toStdString();
    EXPECT_TRUE(Run.Err.contains(QString::fromUtf8(C.Said))) << Run.Err.toStdString();
    EXPECT_EQ(contents("bibliona.sqlite"), C.Bytes);
    EXPECT_EQ(contents("bibliona.ini"), Settings);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), Before);
  }
}

// A catalog this user may not write ends the program the same way, with the
// one notice; nothing can show as changed that was not stored.
TEST_F(ProgramStartTest, AReadOnlyCatalogIsSaidOnceAndEndsTheProgram) {
  if (RanUnprivileged()) return;
  const QByteArray Settings = "[System]\nIsLastCatalog=1\nDataBase=bibliona.sqlite\n";
  write("bibliona.ini", Settings);
  QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner);
  // Root may write whatever the permission bits say, so the file is tried first; if it opens for
  // writing, the case cannot be set up and is skipped.
  if (QFile Probe(path("bibliona.sqlite")); Probe.open(QIODevice::ReadWrite))
    GTEST_SKIP() << "this user writes read-only files (root)";
  const QByteArray Catalog = contents("bibliona.sqlite");
  const TRun Run = run("bibliona");
  EXPECT_FALSE(Run.Crashed);
  EXPECT_EQ(Run.ExitCode, ExitCatalogUnusable);
  EXPECT_TRUE(Run.Err.contains(
      QStringLiteral("The catalog %1 is read-only: changes cannot be stored.").arg(path("bibliona.sqlite"))))
      << Run.Err.toStdString();
  // The count catches a notice given twice, which contains() above would let through.
  EXPECT_EQ(Run.Err.count(QStringLiteral("read-only")), 1) << Run.Err.toStdString();
  EXPECT_EQ(contents("bibliona.sqlite"), Catalog);
  EXPECT_EQ(contents("bibliona.ini"), Settings);
}

TEST_F(ProgramStartTest, NoDisplayEndsWithAMessageNotAnAbort) {
  const String Unused = QStringLiteral(":%1").arg(5000 + int(::getpid() % 1000));
  struct TCase {
    // An empty optional leaves the variable unset, while an empty string sets it to nothing. The
    // first two rows show that both lead to the same message.
    std::optional<String> Display;
    std::optional<String> Wayland;
    String Said;
  };
  // In the fourth row both displays are named and neither answers: the message is about X alone,
  // as X is preferred when both are set. Wayland is reported only when DISPLAY is missing, with
  // the full path of its socket in the runtime folder.
  const TCase Cases[] = {
      {{}, {}, QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")},
      {String(), {}, QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")},
      {Unused, {}, QStringLiteral("no X server answers on DISPLAY \"%1\"").arg(Unused)},
      {Unused, QStringLiteral("wayland-9"), QStringLiteral("no X server answers on DISPLAY \"%1\"").arg(Unused)},
      {{}, QStringLiteral("wayland-9"), QStringLiteral("no Wayland compositor answers on \"%1/wayland-9\"").arg(Runtime.path())},
  };
  for (const TCase& Case : Cases) {
    const TRun Run = run("bibliona", [&](QProcessEnvironment& Env) {
      // All three are removed first, so that neither the offscreen default of run() nor an
      // inherited display decides the outcome.
      for (const char* Name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) Env.remove(QString::fromUtf8(Name));
      if (Case.Display) Env.insert(QStringLiteral("DISPLAY"), *Case.Display);
      if (Case.Wayland) Env.insert(QStringLiteral("WAYLAND_DISPLAY"), *Case.Wayland);
    });
    EXPECT_FALSE(Run.Crashed) << Case.Said.toStdString();
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_TRUE(Run.Err.contains(QStringLiteral("cannot open a display: ") + Case.Said)) << Run.Err.toStdString();
    EXPECT_TRUE(Run.Out.isEmpty()) << Run.Out.toStdString();
  }
}

// A server that listens but refuses the connection (the probe passes, Qt's
// own connection fails): the program's message and code 1, never an abort.
TEST_F(ProgramStartTest, AServerThatRefusesTheConnectionEndsWithAMessageNotAnAbort) {
  // A different range from the 5000 to 5999 of the tests that need an unused display, so the two
  // do not meet.
  const int Number = 6000 + int(::getpid() % 1000);
  const String Display = QStringLiteral(":%1").arg(Number);
  TRefusingXServer Server(Number);
  ASSERT_TRUE(Server.Listening());
  const TRun Run = run("bibliona", [&](QProcessEnvironment& Env) {
    // Without a set platform, and with no Wayland display to turn to, the program has to choose X
    // and reach the refusing server.
    Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Env.insert(QStringLiteral("DISPLAY"), Display);
  });
  EXPECT_GT(Server.Refused(), 0) << "the program never asked the server";
  // The connection counted is the probe's own: it must still be open when Qt sends its greeting,
  // so that the server is never left without a client in between.
  EXPECT_GE(Server.OpenBesideTheGreeting(), 1) << "the probe left before Qt came: a server would reset between";
  EXPECT_FALSE(Run.Crashed);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_TRUE(Run.Err.contains(
      QStringLiteral("cannot open a display: the X server on DISPLAY \"%1\" refused the connection").arg(Display)))
      << Run.Err.toStdString();
  EXPECT_TRUE(Run.Out.isEmpty()) << Run.Out.toStdString();
}

}  // namespace
