// libcurl, loaded when the HTTP client makes its first request rather than
// linked: it brings some 25 libraries of its own (TLS stacks, Kerberos,
// LDAP, SSH), which every start would otherwise load for the few requests
// the update download and the look-ups make.  Only its headers are used at
// build time, for the types and constants.
//
// CurlApi() loads the library and makes libcurl's process-wide state on its
// first call, under a lock, so the first request may come from any thread.
// A library that cannot be loaded, or lacks one of the functions, raises
// ENetHTTPClientException naming it, at that request; the next call tries
// again.
#pragma once

#include "platform/rtl/system.h"

#include <curl/curl.h>

#include <memory>

// The libcurl functions the HTTP client calls.
struct TCurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_global_cleanup) global_cleanup;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_strerror) multi_strerror;
};

// The loaded functions, libcurl's global state made.
const TCurlApi& CurlApi();
// Releases libcurl's global state if it was made (the os unit's shutdown);
// the library stays loaded and a later CurlApi() makes the state again.
void ReleaseCurl();

namespace test {

// While it lives, libcurl is looked for under Library (a name no file has
// shows how a missing libcurl is reported); a library loaded before is set
// aside meanwhile and back afterwards.
class TCurlLibraryScope {
public:
  explicit TCurlLibraryScope(const String& Library);
  ~TCurlLibraryScope();
  TCurlLibraryScope(const TCurlLibraryScope&) = delete;
  TCurlLibraryScope& operator=(const TCurlLibraryScope&) = delete;

private:
  struct TSaved;
  std::unique_ptr<TSaved> FSaved;
};

}  // namespace test
