/*
 * Opens libcurl with dlopen and hands out its functions as a table of pointers. One process-wide
 * TCurlState holds the library name, the handle, the table and whether the global state exists,
 * and one mutex covers its changes. Loading and global initialisation are separate steps: CurlApi
 * does whichever is still outstanding, while ReleaseCurl undoes only the second. The test scope
 * swaps the whole state out and later back.
 */
#include "platform/os/curlloader.h"

#include "platform/os/http.h"

#include <dlfcn.h>

#include <mutex>
#include <utility>

namespace {

// The library's run-time name, as the development package's link names it.
const String DefaultLibrary = QStringLiteral("libcurl.so.4");

struct TCurlState {
  String Library = DefaultLibrary;
  void* Handle = nullptr;
  TCurlApi Api{};
  // True implies that Handle and Api are set, so ReleaseCurl may call through the table without
  // checking Handle.
  bool GlobalMade = false;
};

std::mutex& curlLock() {
  static std::mutex Lock;
  return Lock;
}

TCurlState& curlState() {
  static TCurlState State;
  return State;
}

[[noreturn]] void raiseNotLoaded(const String& Library, const char* Reason) {
  throw ENetHTTPClientException(
      QStringLiteral("The HTTP client needs %1, which could not be loaded: %2").arg(Library, String::fromUtf8(Reason)));
}

template <class F>
void resolve(void* Handle, const String& Library, F& Function, const char* Name) {
  // Clears any older error, so the dlerror() below reports this lookup.
  dlerror();
  Function = reinterpret_cast<F>(dlsym(Handle, Name));
  if (!Function) raiseNotLoaded(Library, dlerror());
}

TCurlApi resolveAll(void* Handle, const String& Library) {
  TCurlApi Api;
  resolve(Handle, Library, Api.global_init, "curl_global_init");
  resolve(Handle, Library, Api.global_cleanup, "curl_global_cleanup");
  resolve(Handle, Library, Api.easy_init, "curl_easy_init");
  resolve(Handle, Library, Api.easy_cleanup, "curl_easy_cleanup");
  resolve(Handle, Library, Api.easy_setopt, "curl_easy_setopt");
  resolve(Handle, Library, Api.easy_getinfo, "curl_easy_getinfo");
  resolve(Handle, Library, Api.easy_strerror, "curl_easy_strerror");
  resolve(Handle, Library, Api.multi_init, "curl_multi_init");
  resolve(Handle, Library, Api.multi_cleanup, "curl_multi_cleanup");
  resolve(Handle, Library, Api.multi_add_handle, "curl_multi_add_handle");
  resolve(Handle, Library, Api.multi_remove_handle, "curl_multi_remove_handle");
  resolve(Handle, Library, Api.multi_perform, "curl_multi_perform");
  resolve(Handle, Library, Api.multi_poll, "curl_multi_poll");
  resolve(Handle, Library, Api.multi_info_read, "curl_multi_info_read");
  resolve(Handle, Library, Api.multi_strerror, "curl_multi_strerror");
  return Api;
}

void load(TCurlState& State) {
  const QByteArray File = State.Library.toLocal8Bit();
  // RTLD_NOW makes unresolved functions fail here, with a message, instead of at a later call;
  // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded afterwards.
  void* Handle = dlopen(File.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) raiseNotLoaded(State.Library, dlerror());
  try {
    State.Api = resolveAll(Handle, State.Library);
  } catch (...) {
    dlclose(Handle);
    throw;
  }
  // Set last: after a failed load Handle is still null, so the next CurlApi() starts over.
  State.Handle = Handle;
}

}  // namespace

const TCurlApi& CurlApi() {
  const std::lock_guard<std::mutex> Guard(curlLock());
  TCurlState& State = curlState();
  if (!State.Handle) load(State);
  if (!State.GlobalMade) {
    const CURLcode Code = State.Api.global_init(CURL_GLOBAL_DEFAULT);
    // GlobalMade stays false here but Handle is kept, so the next call repeats only the
    // initialisation.
    if (Code != CURLE_OK) raiseNotLoaded(State.Library, State.Api.easy_strerror(Code));
    State.GlobalMade = true;
  }
  return State.Api;
}

void ReleaseCurl() {
  const std::lock_guard<std::mutex> Guard(curlLock());
  TCurlState& State = curlState();
  if (State.GlobalMade) State.Api.global_cleanup();
  State.GlobalMade = false;
}

namespace test {

struct TCurlLibraryScope::TSaved {
  TCurlState State;
};

TCurlLibraryScope::TCurlLibraryScope(const String& Library) : FSaved(std::make_unique<TSaved>()) {
  const std::lock_guard<std::mutex> Guard(curlLock());
  FSaved->State = std::exchange(curlState(), TCurlState{Library});
}

TCurlLibraryScope::~TCurlLibraryScope() {
  const std::lock_guard<std::mutex> Guard(curlLock());
  // Handle, table and GlobalMade return together, so a library initialised before the scope is not
  // initialised again.
  curlState() = FSaved->State;
}

}  // namespace test
