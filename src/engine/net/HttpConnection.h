// What the HTTP client's worker fetches through: one transfer of one URL at a time, no redirect
// followed (the client follows them itself, hop by hop, and decides which it may). libcurl's
// connection (CurlConnection, in the backends) is the one the run loops install.
#pragma once

#include "engine/net/HttpClient.h"

#include <atomic>
#include <string>

namespace engine {

class HttpConnection
{
public:
    virtual ~HttpConnection() = default;

    // On the worker thread: a GET of `url` within `timeoutMilliseconds`, with the request's body
    // limit and the options' timeouts and CA bundle. `location` is where a redirect reply points
    // (empty for any other reply). Once `stop` is set the transfer ends, failed, as soon as it
    // notices.
    virtual HttpResponse fetch(const std::string& url, const HttpRequest& request,
                               const HttpClient::Options& options, long timeoutMilliseconds,
                               const std::atomic<bool>& stop, std::string& location) = 0;
    // Any thread: a transfer waiting on the network looks at its stop flag at once.
    virtual void wake() = 0;

protected:
    HttpConnection() = default;
    HttpConnection(const HttpConnection&) = default;
    HttpConnection& operator=(const HttpConnection&) = default;
};

} // namespace engine
