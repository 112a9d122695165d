/*
 * Runs the HTTP client against a scripted server on the loopback interface, so that replies,
 * delays and broken transfers can be repeated exactly. A test first hands the server its replies,
 * then calls Client.Get, and compares the response with what the receive handler recorded in
 * Progress. An HTTP error status comes back as an ordinary response, whereas a transfer that
 * cannot be completed raises ENetHTTPClientException. The last test swaps the library that the
 * client loads.
 */
#include "platform/os/http.h"

#include "platform/os/curlloader.h"

#include "platform/rtl/streams.h"
#include "tests/support/httpserver.h"
#include "tests/support/testing.h"

#include <functional>

namespace {

using testhttp::TLoopbackServer;
using testhttp::TScriptedResponse;

// Copies the bytes out, so the result stays valid after the response is destroyed. It takes the
// whole memory block whatever the stream's position is.
QByteArray bodyOf(const THTTPResponse& Response) {
  TMemoryStream* Content = Response.ContentStream();
  return QByteArray(static_cast<const char*>(Content->Memory()), qsizetype(Content->Size()));
}

// Repeats the alphabet: index 0 and index 26 both give 'a', index 27 gives 'b'. A lost or
// misplaced piece shows up in a comparison unless it shifts the data by a multiple of 26.
QByteArray pattern(qsizetype Size) {
  QByteArray Bytes(Size, Qt::Uninitialized);
  for (qsizetype I = 0; I < Size; ++I) Bytes[I] = char('a' + I % 26);
  return Bytes;
}

TScriptedResponse ok(const QByteArray& Body) {
  TScriptedResponse R;
  R.Body = Body;
  return R;
}

class HttpTest : public ::testing::Test {
protected:
  // Five seconds is an upper limit that keeps a hanging request from blocking the run; tests that
  // need a time-out shorten it. The handler records its calls and asks for an abort once Read
  // reaches AbortAt.
  HttpTest() {
    Client.SetConnectionTimeout(5000);
    Client.SetResponseTimeout(5000);
    Client.OnReceiveData = TReceiveDataEvent([this](TObject* Sender, Int64 Length, Int64 Read, bool& Abort) {
      EXPECT_EQ(Sender, &Client);
      Progress.emplace_back(Length, Read);
      if (AbortAt > 0 && Read >= AbortAt) Abort = true;
    });
  }
  ~HttpTest() override { Client.Free(); }

  TLoopbackServer Server;
  // Created on the heap and released through Free in the destructor. That body runs before the
  // members are destroyed, so the client is gone before the server it talks to.
  TNetHTTPClient& Client = *new TNetHTTPClient(nullptr);
  // Pairs of announced length and bytes read so far, in the order of the calls.
  std::vector<std::pair<Int64, Int64>> Progress;
  // Zero switches aborting off.
  Int64 AbortAt = 0;
};

TEST_F(HttpTest, GetReadsTheBodyWithProgressUpToItsLength) {
  const QByteArray Body = pattern(1024 * 1024);
  Server.Script({ok(Body)});
  const std::unique_ptr<THTTPResponse> Response = Client.Get(Server.Url("/program/bibliona.7z"));
  EXPECT_EQ(Server.Requests(), std::vector<QByteArray>{"GET /program/bibliona.7z HTTP/1.1"});
  EXPECT_EQ(Response->StatusCode(), 200);
  EXPECT_EQ(Response->StatusText(), "OK");
  // The stream must be rewound after the download, so that a caller can read from the start
  // without seeking.
  EXPECT_EQ(Response->ContentStream()->Position(), 0);
  EXPECT_EQ(bodyOf(*Response), Body);
  ASSERT_FALSE(Progress.empty());
  for (std::size_t I = 0; I < Progress.size(); ++I) {
    EXPECT_EQ(Progress[I].first, Body.size());
    if (I > 0) {
      // Strictly greater: the handler is not called twice for the same amount.
      EXPECT_GT(Progress[I].second, Progress[I - 1].second);
    }
  }
  EXPECT_EQ(Progress.back().second, Body.size());
}

TEST_F(HttpTest, AnErrorStatusIsAResponse) {
  TScriptedResponse Missing = ok("no such file");
  Missing.Status = 404;
  Missing.Reason = "Not Found";
  Server.Script({Missing});
  const std::unique_ptr<THTTPResponse> Response = Client.Get(Server.Url("/x"));
  EXPECT_EQ(Response->StatusCode(), 404);
  EXPECT_EQ(Response->StatusText(), "Not Found");
  EXPECT_EQ(bodyOf(*Response), "no such file");
}

TEST_F(HttpTest, SlowChunkedAndRedirectedBodiesArrive) {
  TScriptedResponse Drip = ok("0123456789");
  // Ten bytes at 100 ms apart take about a second, far beyond the 300 ms response time-out set
  // below. The request must still succeed, so the time-out limits a pause in the data and not the
  // whole transfer.
  Drip.DripMs = 100;
  TScriptedResponse Chunked = ok(pattern(5000));
  Chunked.Chunked = true;
  struct Case {
    const char* Name;
    std::vector<TScriptedResponse> Script;
    QByteArray Body;
    Int64 Length;  // as OnReceiveData hears it
    std::size_t Requests;
  } Cases[] = {
      {"a byte every 100 ms inside a 300 ms response time-out", {Drip}, "0123456789", 10, 1},
      {"chunked: no length", {Chunked}, pattern(5000), 0, 1},
      {"302 then 200", {TScriptedResponse::Redirect("/final"), ok("final body")}, "final body", 10, 2},
  };
  Client.SetResponseTimeout(300);
  for (Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The server's request list grows across the cases, so only the difference belongs to this
    // one. The redirect case adds two: "/start" and "/final".
    const std::size_t Before = Server.Requests().size();
    Progress.clear();
    Server.Script(C.Script);
    const std::unique_ptr<THTTPResponse> Response = Client.Get(Server.Url("/start"));
    EXPECT_EQ(Response->StatusCode(), 200);
    EXPECT_EQ(bodyOf(*Response), C.Body);
    EXPECT_EQ(Server.Requests().size() - Before, C.Requests);
    ASSERT_FALSE(Progress.empty());
    // The last call must report the complete body. For the redirect that is the ten bytes of
    // "final body", not the body of the 302 reply.
    EXPECT_EQ(Progress.back(), std::make_pair(C.Length, Int64(C.Body.size())));
  }
}

TEST_F(HttpTest, IncompleteTransfersRaiseWithLibcurlsText) {
  TScriptedResponse Short = ok(pattern(1000));
  // The reply announces 1000 bytes and ends after 500, which is where the "500 bytes remaining" of
  // the expected message comes from.
  Short.CutAfter = 500;
  TScriptedResponse Stall = ok(pattern(1000));
  Stall.CutAfter = 100;
  // The connection stays open but silent after 100 bytes, so the time-out has to end the request,
  // not a closed connection.
  Stall.Stall = true;
  // One more than the five that are followed, so the sixth redirect is the one that fails.
  std::vector<TScriptedResponse> Redirects(6, TScriptedResponse::Redirect("/again"));
  struct Case {
    const char* Name;
    std::vector<TScriptedResponse> Script;
    QString Url;
    const char* Message;  // a part of it
  } Cases[] = {
      {"body cut short", {Short}, Server.Url("/"), "transfer closed with 500 bytes remaining"},
      {"stall past the response time-out", {Stall}, Server.Url("/"), "Timeout was reached"},
      {"closed port", {}, QStringLiteral("http://127.0.0.1:%1/").arg(TLoopbackServer::ClosedPort()),
       "Couldn't connect to server"},
      {"more than 5 redirects", Redirects, Server.Url("/"), "Maximum (5) redirects followed"},
      {"not HTTP", {}, QStringLiteral("file:///etc/hostname"), "Protocol \"file\" not supported"},
  };
  Client.SetResponseTimeout(300);
  for (Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Server.Script(C.Script);
    try {
      Client.Get(C.Url);
      ADD_FAILURE() << "no error";
    } catch (const ENetHTTPClientException& E) {
      EXPECT_TRUE(E.Message.contains(QLatin1String(C.Message))) << E.Message.toStdString();
    }
  }
}

TEST_F(HttpTest, TheReceiveHandlerCanAbort) {
  Server.Script({ok(pattern(200000))});
  // The first call that reports at least one byte asks for the abort. A Progress of size one then
  // shows that the handler is not called again afterwards.
  AbortAt = 1;
  EXPECT_RAISES(Client.Get(Server.Url("/")), ENetHTTPClientException,
                "Operation was aborted by an application callback");
  EXPECT_EQ(Progress.size(), 1u);

  // an exception of the handler passes through as it is
  Server.Script({ok(pattern(200000))});
  Client.OnReceiveData = TReceiveDataEvent([](TObject*, Int64, Int64, bool&) { throw EAbort(QStringLiteral("stop")); });
  EXPECT_RAISES(Client.Get(Server.Url("/")), EAbort, "stop");
}

// libcurl is loaded by the first request: a library that is missing, or is
// not libcurl, is an error of that request naming it; the program and later
// requests go on.
TEST_F(HttpTest, ALibcurlThatCannotBeLoadedIsAnErrorOfTheRequest) {
  struct Case {
    const char* Library;
    // The first name fails while the library is being opened. The second library opens, and fails
    // only when a libcurl function is looked up in it.
    const char* Reason;  // a part of the message
  } Cases[] = {
      {"libcurl-not-installed.so.4", "cannot open shared object file"},
      {"libz.so.1", "undefined symbol: curl_global_init"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Library);
    const test::TCurlLibraryScope Missing(QString::fromLatin1(C.Library));
    try {
      Client.Get(Server.Url("/"));
      ADD_FAILURE() << "no error";
    } catch (const ENetHTTPClientException& E) {
      EXPECT_TRUE(E.Message.startsWith(QStringLiteral("The HTTP client needs %1, which could not be loaded: ")
                                           .arg(QLatin1String(C.Library))))
          << E.Message.toStdString();
      EXPECT_TRUE(E.Message.contains(QLatin1String(C.Reason))) << E.Message.toStdString();
    }
  }
  // The scopes have ended, so the usual library is in force again and the same client object must
  // work after two failed loads.
  Server.Script({ok("after")});
  EXPECT_EQ(bodyOf(*Client.Get(Server.Url("/"))), "after");
}

}  // namespace
