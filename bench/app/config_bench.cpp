// The two actions of the settings window on realistic sizes, each beside its
// yardstick in the same run.
//
// "Replace string" (ReplaceString: store the pending edits, the bound UPDATE
// in a nested level, commit, durable, refresh the list) over the
// 100,000-reference catalog, against a raw sqlite3 `UPDATE ... REPLACE` of
// the same column in a copy of the same file.  Each run swaps the surname
// back and forth, so every run changes the same rows.  Goal: at most 1.2x.
// Counters: the raw statement alone, the same in a savepoint inside a
// transaction (the nesting the program runs it in), and the list's refresh.
//
// "Download database from server" (DownloadDatabase: the GET through the HTTP
// client, the body written under a temporary name, synced and renamed)
// of a 50 MB body from a loopback server, against a plain socket that sends
// the same GET and reads the same body into memory.  Goal: at most 1.5x.
#include "app/config.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "bench/support/guibench.h"
#include "bench/support/referencecatalog.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dbunit.h"
#include "platform/fd/fdquery.h"
#include "platform/os/http.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/support/httpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace refcatalog;
using TClock = std::chrono::steady_clock;

double seconds(TClock::duration Span) { return std::chrono::duration<double>(Span).count(); }

// The surname the sample authors carry, and the one it becomes.
constexpr const char* Surname = "Smith";
constexpr const char* Other = "Smyth";

void rawReplace(sqlite3* Db, const char* From, const char* To, bool Nested = false) {
  if (Nested) sqlite3_exec(Db, "BEGIN; SAVEPOINT replace", nullptr, nullptr, nullptr);
  sqlite3_stmt* Stmt = nullptr;
  sqlite3_prepare_v2(Db, "UPDATE bibliona SET author = REPLACE(author, ?1, ?2)", -1, &Stmt, nullptr);
  sqlite3_bind_text(Stmt, 1, From, -1, SQLITE_STATIC);
  sqlite3_bind_text(Stmt, 2, To, -1, SQLITE_STATIC);
  sqlite3_step(Stmt);
  sqlite3_finalize(Stmt);
  if (Nested) sqlite3_exec(Db, "RELEASE replace; COMMIT", nullptr, nullptr, nullptr);
}

void BM_ReplaceStringAgainstRawUpdate(benchmark::State& State) {
  const String Catalog = catalogFile().Path();  // starts the runtime first
  QTemporaryDir Copies;
  const String Raw = Copies.filePath(QStringLiteral("raw.sqlite"));
  QFile::copy(Catalog, Raw);
  const String Ours = Copies.filePath(QStringLiteral("bibliona.sqlite"));
  QFile::copy(Catalog, Ours);
  sqlite3* Db = nullptr;
  sqlite3_open(Raw.toUtf8().constData(), &Db);
  auto* Dm = new TdmCatalog(nullptr);
  Dm->OpenCatalog(Ours);
  Dm->StartProgramTransaction();

  double OursSeconds = 0;
  double RawSeconds = 0;
  double NestedSeconds = 0;
  bool Forth = true;
  for (auto _ : State) {
    const char* From = Forth ? Surname : Other;
    const char* To = Forth ? Other : Surname;
    Forth = !Forth;
    const TClock::time_point Start = TClock::now();
    ReplaceString(Dm, QStringLiteral("author"), QString::fromLatin1(From), QString::fromLatin1(To));
    const TClock::time_point End = TClock::now();
    rawReplace(Db, From, To);
    const TClock::time_point RawEnd = TClock::now();
    // the same statement in a savepoint inside a transaction, as the
    // program's nesting runs it: what the nesting itself costs
    rawReplace(Db, To, From, /*Nested=*/true);
    rawReplace(Db, From, To);
    NestedSeconds += seconds(TClock::now() - RawEnd);
    OursSeconds += seconds(End - Start);
    RawSeconds += seconds(RawEnd - End);
    State.SetIterationTime(seconds(End - Start));
  }
  State.counters["raw_update_ms"] = RawSeconds * 1000 / double(State.iterations());
  // The list's refresh alone, which the replacement ends with so the grid
  // shows the new texts: the reference query reads its whole table.
  const TClock::time_point RefreshStart = TClock::now();
  Dm->fdqCatalog->Refresh();
  State.counters["refresh_ms"] = seconds(TClock::now() - RefreshStart) * 1000;
  State.counters["ratio_to_raw"] = OursSeconds / RawSeconds;
  State.counters["raw_nested_ms"] = (NestedSeconds - RawSeconds) * 1000 / double(State.iterations());
  Dm->Free();
  sqlite3_close(Db);
}
BENCHMARK(BM_ReplaceStringAgainstRawUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

constexpr qsizetype BodySize = 50 * 1024 * 1024;

// GET Path from Port on 127.0.0.1 over a plain socket; answers the bytes
// read (headers and body).
qsizetype socketGet(int Port, const QByteArray& Path) {
  const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(quint16(Port));
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  qsizetype Read = 0;
  if (::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0) {
    const QByteArray Request = "GET " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(Socket, Request.constData(), size_t(Request.size()), 0);
    QByteArray Body;
    Body.reserve(BodySize + 4096);
    char Chunk[1 << 16];
    for (ssize_t N; (N = ::recv(Socket, Chunk, sizeof Chunk, 0)) > 0;) Body.append(Chunk, N);
    Read = Body.size();
  }
  ::close(Socket);
  return Read;
}

void BM_DownloadAgainstPlainSocket(benchmark::State& State) {
  const TMessageBoxHandler Previous = SetMessageHandler([](TMessageKind, const String&) {});
  testhttp::TLoopbackServer Server;
  testhttp::TScriptedResponse Response;
  Response.Body = QByteArray(BodySize, 'x');
  QTemporaryDir Folder;
  auto* Client = new TNetHTTPClient(nullptr);
  Client->SetConnectionTimeout(5000);
  Client->SetResponseTimeout(5000);
  const TDownloadOrder Order{Folder.path(), Server.Url(QStringLiteral("/program")), QStringLiteral("bibliona.7z")};

  double Ours = 0;
  double Plain = 0;
  for (auto _ : State) {
    Server.Script({Response, Response});
    Integer cnt = 0;
    const TClock::time_point Start = TClock::now();
    const String Saved = DownloadDatabase(Client, Order, cnt);
    const TClock::time_point End = TClock::now();
    const qsizetype Read = socketGet(Server.Port(), "/program/bibliona.7z");
    Plain += seconds(TClock::now() - End);
    Ours += seconds(End - Start);
    State.SetIterationTime(seconds(End - Start));
    if (QFileInfo(Saved).size() != BodySize || Read < BodySize) State.SkipWithError("a body did not arrive whole");
    QFile::remove(Saved);
  }
  State.counters["socket_ms"] = Plain * 1000 / double(State.iterations());
  State.counters["ratio_to_socket"] = Ours / Plain;
  State.counters["MB_per_s"] = double(BodySize) / (1024.0 * 1024.0) * double(State.iterations()) / Ours;
  Client->Free();
  SetMessageHandler(Previous);
}
BENCHMARK(BM_DownloadAgainstPlainSocket)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
