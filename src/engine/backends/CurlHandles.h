// Owning handles for libcurl's objects, beside SdlHandles.h: each frees its object with the
// matching curl call (through CurlLibrary) when it goes out of scope, so no early return leaks a
// transfer.
#pragma once

#include "engine/backends/CurlLibrary.h"

#include <memory>

namespace engine::curl {

struct EasyDeleter
{
    const CurlLibrary* api = nullptr;
    void operator()(CURL* easy) const { api->easyCleanup(easy); }
};
struct MultiDeleter
{
    const CurlLibrary* api = nullptr;
    void operator()(CURLM* multi) const { api->multiCleanup(multi); }
};

using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;

// libcurl's process-wide state (curl_global_init / curl_global_cleanup), for as long as it lives.
class GlobalGuard
{
public:
    explicit GlobalGuard(const CurlLibrary& api)
        : _api(api), _ok(api.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK)
    {
    }
    ~GlobalGuard()
    {
        if (_ok) {
            _api.globalCleanup();
        }
    }
    GlobalGuard(const GlobalGuard&) = delete;
    GlobalGuard& operator=(const GlobalGuard&) = delete;
    bool ok() const { return _ok; }

private:
    const CurlLibrary& _api;
    bool _ok;
};

// Keeps an easy handle attached to a multi handle for one transfer.
class Attachment
{
public:
    Attachment(const CurlLibrary& api, CURLM* multi, CURL* easy)
        : _api(api), _multi(multi), _easy(easy), _ok(api.multiAddHandle(multi, easy) == CURLM_OK)
    {
    }
    ~Attachment()
    {
        if (_ok) {
            _api.multiRemoveHandle(_multi, _easy);
        }
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    bool ok() const { return _ok; }

private:
    const CurlLibrary& _api;
    CURLM* _multi;
    CURL* _easy;
    bool _ok;
};

} // namespace engine::curl
