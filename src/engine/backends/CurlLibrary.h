// libcurl, opened with the first web request instead of at program start: with its TLS, LDAP,
// SSH and Kerberos stacks it is a third of the libraries the program would otherwise load before
// its first frame, for requests that come (if ever) much later. The functions are the header's
// own, reached through this table.
//
// get() opens it once per process and never closes it; without it (not installed, or a version
// missing a function) get() says why in one log line and returns nullptr, and every request
// fails with "libcurl is not available". Safe to call from any thread.
#pragma once

#include "engine/backends/SharedLibrary.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace engine {

struct CurlLibrary
{
    static constexpr const char* kFileName = "libcurl.so.4";

    static const CurlLibrary* get();
    // Opens the library at `fileName` and binds every function; nullptr with the reason in `why`.
    static std::unique_ptr<CurlLibrary> load(const char* fileName, std::string& why);

    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_global_cleanup) globalCleanup = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_multi_wakeup) multiWakeup = nullptr;

private:
    SharedLibrary _library;
};

} // namespace engine
