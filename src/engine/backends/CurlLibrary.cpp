/*
 * Fills a table of libcurl functions from a shared library found at run time. get() is the way in
 * for callers and keeps one result for the process, while load() does the opening and binding for
 * a given file name.
 */
#include "engine/backends/CurlLibrary.h"

namespace engine {

std::unique_ptr<CurlLibrary> CurlLibrary::load(const char* fileName, std::string& why)
{
    auto curl = std::make_unique<CurlLibrary>();
    curl->_library = SharedLibrary(fileName, why);
    const SharedLibrary& so = curl->_library;
    // The && chain stops at the first failure, so no function is bound from a library that did not
    // open and `why` is not passed to a further bind.
    const bool bound = so.isOpen() && so.bind(curl->globalInit, "curl_global_init", why) &&
                       so.bind(curl->globalCleanup, "curl_global_cleanup", why) &&
                       so.bind(curl->easyInit, "curl_easy_init", why) &&
                       so.bind(curl->easyCleanup, "curl_easy_cleanup", why) &&
                       so.bind(curl->easySetopt, "curl_easy_setopt", why) &&
                       so.bind(curl->easyGetinfo, "curl_easy_getinfo", why) &&
                       so.bind(curl->easyStrerror, "curl_easy_strerror", why) &&
                       so.bind(curl->multiInit, "curl_multi_init", why) &&
                       so.bind(curl->multiCleanup, "curl_multi_cleanup", why) &&
                       so.bind(curl->multiAddHandle, "curl_multi_add_handle", why) &&
                       so.bind(curl->multiRemoveHandle, "curl_multi_remove_handle", why) &&
                       so.bind(curl->multiPerform, "curl_multi_perform", why) &&
                       so.bind(curl->multiPoll, "curl_multi_poll", why) &&
                       so.bind(curl->multiInfoRead, "curl_multi_info_read", why) &&
                       so.bind(curl->multiWakeup, "curl_multi_wakeup", why);
    // All or nothing: on failure the partly filled table is destroyed here, so a caller never sees
    // one with null functions.
    return bound ? std::move(curl) : nullptr;
}

const CurlLibrary* CurlLibrary::get()
{
    return openOncePerProcess<CurlLibrary>("http", "requests will fail");
}

} // namespace engine
