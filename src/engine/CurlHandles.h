// Owning handles for libcurl's objects, beside SdlHandles.h: each frees its object with the
// matching curl call when it goes out of scope, so no early return leaks a transfer.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace engine::curl {

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;

// libcurl's process-wide state (curl_global_init / curl_global_cleanup), for as long as it lives.
class GlobalGuard
{
public:
    GlobalGuard() : _ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~GlobalGuard()
    {
        if (_ok) {
            curl_global_cleanup();
        }
    }
    GlobalGuard(const GlobalGuard&) = delete;
    GlobalGuard& operator=(const GlobalGuard&) = delete;
    bool ok() const { return _ok; }

private:
    bool _ok;
};

// Keeps an easy handle attached to a multi handle for one transfer.
class Attachment
{
public:
    Attachment(CURLM* multi, CURL* easy)
        : _multi(multi), _easy(easy), _ok(curl_multi_add_handle(multi, easy) == CURLM_OK)
    {
    }
    ~Attachment()
    {
        if (_ok) {
            curl_multi_remove_handle(_multi, _easy);
        }
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    bool ok() const { return _ok; }

private:
    CURLM* _multi;
    CURL* _easy;
    bool _ok;
};

} // namespace engine::curl
