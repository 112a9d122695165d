/*
 * Runs a blocking GET by driving libcurl's multi interface in a loop, so that a long silence can
 * be cut short by a clock kept here. Get builds a THTTPTransfer for one use: Run sets the options,
 * attaches the easy handle to the multi handle and pumps it, while libcurl calls onHeader and
 * onBody on the same thread to fill the response. onBody may not throw through libcurl's C frames,
 * so it leaves an abort or a handler's exception in members, and Run raises them once libcurl has
 * returned.
 */
#include "platform/os/http.h"

#include "platform/os/curlloader.h"
#include "platform/rtl/streams.h"

#include <QList>


#include <algorithm>
#include <chrono>
#include <exception>

namespace {

using TSteadyClock = std::chrono::steady_clock;

// A long because easy_setopt is variadic and reads this option as a long; 1L and the long() cast
// below are there for the same reason.
constexpr long MaxRedirects = 5;
constexpr const char* Protocols = "http,https";
// The longest single wait for the socket: the response time-out is checked
// at least this often.
constexpr int MaxPollMs = 100;

[[noreturn]] void raiseCurl(const String& Text) { throw ENetHTTPClientException(Text); }

String curlText(CURLcode Code) { return String::fromUtf8(CurlApi().easy_strerror(Code)); }
String curlText(CURLMcode Code) { return String::fromUtf8(CurlApi().multi_strerror(Code)); }

// The easy and multi handles of one request.
class TCurlHandles {
public:
  explicit TCurlHandles(const TCurlApi& Curl) : FCurl(Curl), FEasy(Curl.easy_init()), FMulti(Curl.multi_init()) {
    if (!FEasy || !FMulti) raiseCurl(QStringLiteral("The HTTP client could not start (out of memory)"));
  }
  // libcurl wants an easy handle detached from its multi handle before either is cleaned up;
  // FAdded skips that step when Add did not succeed. A transfer given up half-way, as after a
  // time-out, also ends here.
  ~TCurlHandles() {
    if (FAdded) FCurl.multi_remove_handle(FMulti, FEasy);
    FCurl.multi_cleanup(FMulti);
    FCurl.easy_cleanup(FEasy);
  }
  TCurlHandles(const TCurlHandles&) = delete;
  TCurlHandles& operator=(const TCurlHandles&) = delete;

  CURL* Easy() const { return FEasy; }
  CURLM* Multi() const { return FMulti; }
  void Add() {
    const CURLMcode Code = FCurl.multi_add_handle(FMulti, FEasy);
    if (Code != CURLM_OK) raiseCurl(curlText(Code));
    FAdded = true;
  }

private:
  const TCurlApi& FCurl;
  CURL* FEasy;
  CURLM* FMulti;
  bool FAdded = false;
};

}  // namespace

// One GET: the callbacks libcurl calls and the response they fill.
class THTTPTransfer {
public:
  explicit THTTPTransfer(TNetHTTPClient* Client)
      : FCurl(CurlApi()), FClient(Client), FResponse(std::make_unique<THTTPResponse>()) {}

  // Works once per object, because the response is moved out at the end. Handles is a local, so
  // libcurl lets go of the error buffer and the callback pointer before this object dies.
  std::unique_ptr<THTTPResponse> Run(const String& URL) {
    TCurlHandles Handles(FCurl);
    setOptions(Handles.Easy(), URL);
    Handles.Add();
    const CURLcode Result = perform(Handles);
    // The order of these checks matters: a handler's exception also sets FAborted, and a stop
    // asked for by onBody reaches Result as a write error, so the precise causes come before
    // libcurl's own code.
    if (FHandlerError) std::rethrow_exception(FHandlerError);
    if (FTimedOut)
      raiseCurl(QStringLiteral("%1: no data for more than %2 ms")
                    .arg(curlText(CURLE_OPERATION_TIMEDOUT))
                    .arg(FClient->ResponseTimeout()));
    if (FAborted) raiseCurl(curlText(CURLE_ABORTED_BY_CALLBACK));
    if (Result != CURLE_OK) raiseCurl(FErrorBuffer[0] ? String::fromUtf8(FErrorBuffer) : curlText(Result));
    // Writing left the stream at its end.
    FResponse->FContent->SetPosition(0);
    return std::move(FResponse);
  }

private:
  void setOptions(CURL* Easy, const String& URL) {
    // onBody asks this handle for the announced length, so it is set before the transfer runs.
    FEasy = Easy;
    const QByteArray Address = URL.toUtf8();
    const QByteArray Agent = FClient->UserAgent().toUtf8();
    FCurl.easy_setopt(Easy, CURLOPT_URL, Address.constData());  // libcurl copies strings
    FCurl.easy_setopt(Easy, CURLOPT_USERAGENT, Agent.constData());
    FCurl.easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, Protocols);
    FCurl.easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, Protocols);
    FCurl.easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L);
    FCurl.easy_setopt(Easy, CURLOPT_MAXREDIRS, MaxRedirects);
    if (FClient->ConnectionTimeout() > 0)
      FCurl.easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, long(FClient->ConnectionTimeout()));
    // libcurl keeps this pointer rather than a copy, so the buffer is a member and outlives the
    // handles.
    FCurl.easy_setopt(Easy, CURLOPT_ERRORBUFFER, FErrorBuffer);
    FCurl.easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &THTTPTransfer::onHeader);
    FCurl.easy_setopt(Easy, CURLOPT_HEADERDATA, this);
    FCurl.easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &THTTPTransfer::onBody);
    FCurl.easy_setopt(Easy, CURLOPT_WRITEDATA, this);
  }

  // Drives the transfer, waking at least every MaxPollMs to watch the gap
  // since the last byte; the transfer's own result code.
  CURLcode perform(const TCurlHandles& Handles) {
    FLastByte = TSteadyClock::now();
    for (int Running = 1;;) {
      const CURLMcode Code = FCurl.multi_perform(Handles.Multi(), &Running);
      if (Code != CURLM_OK) raiseCurl(curlText(Code));
      if (!Running || FAborted) break;
      if (!connected(Handles.Easy())) FLastByte = TSteadyClock::now();  // connecting has its own limit
      // With a limit of 5000 ms and polls of at most 100 ms, a silent server is noticed about 5000
      // to 5100 ms after its last byte.
      if (gapExceeded()) {
        FTimedOut = true;
        return CURLE_OPERATION_TIMEDOUT;
      }
      FCurl.multi_poll(Handles.Multi(), nullptr, 0, MaxPollMs, nullptr);
    }
    int Left = 0;
    // Only one easy handle is attached, so the first finished message carries this transfer's
    // result.
    while (CURLMsg* Message = FCurl.multi_info_read(Handles.Multi(), &Left))
      if (Message->msg == CURLMSG_DONE) return Message->data.result;
    return CURLE_OK;
  }

  bool connected(CURL* Easy) const {
    // The connect time stays 0 until the connection stands; a failed query counts as not
    // connected.
    curl_off_t Connect = 0;
    return FCurl.easy_getinfo(Easy, CURLINFO_CONNECT_TIME_T, &Connect) == CURLE_OK && Connect > 0;
  }

  bool gapExceeded() const {
    const Integer Limit = FClient->ResponseTimeout();
    return Limit > 0 && TSteadyClock::now() - FLastByte > std::chrono::milliseconds(Limit);
  }

  // Every header line of every response; a status line starts a response,
  // so the last one's code and reason phrase remain.
  static size_t onHeader(char* Data, size_t Size, size_t Count, void* User) {
    auto* Self = static_cast<THTTPTransfer*>(User);
    const size_t Bytes = Size * Count;
    Self->FLastByte = TSteadyClock::now();
    const QByteArray Line = QByteArray(Data, qsizetype(Bytes)).trimmed();
    if (Line.startsWith("HTTP/")) {
      // "HTTP/1.1 404 Not Found" gives code 404, and the text after the second space (index 12) is
      // "Not Found". "HTTP/2 200" has two parts only, so the text becomes "".
      const QList<QByteArray> Parts = Line.split(' ');
      Self->FResponse->FStatusCode = Parts.size() > 1 ? Parts[1].toInt() : 0;
      const qsizetype ReasonAt = Parts.size() > 2 ? Line.indexOf(' ', Line.indexOf(' ') + 1) : -1;
      Self->FResponse->FStatusText = ReasonAt < 0 ? String() : String::fromUtf8(Line.mid(ReasonAt + 1));
    }
    return Bytes;
  }

  // The body of the final response, chunk by chunk (libcurl drops the
  // bodies of the redirects it follows).
  static size_t onBody(char* Data, size_t Size, size_t Count, void* User) {
    auto* Self = static_cast<THTTPTransfer*>(User);
    const size_t Bytes = Size * Count;
    Self->FLastByte = TSteadyClock::now();
    try {
      Self->FResponse->FContent->WriteBuffer(Data, Integer(Bytes));
      // Counted before the event, so the handler sees this chunk included: chunks of 1000 and 500
      // bytes report 1000, then 1500.
      Self->FRead += Int64(Bytes);
      if (Self->FClient->OnReceiveData) {
        curl_off_t Length = -1;
        Self->FCurl.easy_getinfo(Self->FEasy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Length);
        bool Abort = false;
        Self->FClient->OnReceiveData(Self->FClient, std::max<Int64>(Length, 0), Self->FRead, Abort);
        Self->FAborted = Abort;
      }
    } catch (...) {
      // Kept for Run to rethrow; FAborted makes the return value 0, which stops libcurl.
      Self->FHandlerError = std::current_exception();
      Self->FAborted = true;
    }
    return Self->FAborted ? 0 : Bytes;  // a short count makes libcurl stop
  }

  const TCurlApi& FCurl;
  TNetHTTPClient* FClient;
  CURL* FEasy = nullptr;
  std::unique_ptr<THTTPResponse> FResponse;
  // All zero at first, so a zero first char tells Run that libcurl wrote no detail and the code's
  // general text is used.
  char FErrorBuffer[CURL_ERROR_SIZE] = {};
  TSteadyClock::time_point FLastByte;
  Int64 FRead = 0;
  bool FTimedOut = false;
  bool FAborted = false;
  std::exception_ptr FHandlerError;
};

THTTPResponse::THTTPResponse() : FContent(std::make_unique<TMemoryStream>()) {}
// Defined here because the header only forward-declares TMemoryStream, and unique_ptr needs the
// complete type to delete it.
THTTPResponse::~THTTPResponse() = default;

TNetHTTPClient::TNetHTTPClient(TComponent* AOwner) : TComponent(AOwner) {}

std::unique_ptr<THTTPResponse> TNetHTTPClient::Get(const String& URL) { return THTTPTransfer(this).Run(URL); }

void FinalizeHttp() { ReleaseCurl(); }
