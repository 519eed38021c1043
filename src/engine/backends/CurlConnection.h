// The HTTP client's connection through libcurl (opened with the first request, CurlLibrary):
// connect and total timeouts, TLS peer and host verification on, only http and https, no
// redirect followed by libcurl itself, and the body refused past the request's limit, announced
// or not.
#pragma once

#include "engine/net/HttpConnection.h"

#include <memory>

namespace engine {

class CurlConnection : public HttpConnection
{
public:
    // Main thread, before the worker starts: opens libcurl when it is not yet. Without it (one
    // log line from CurlLibrary) every transfer fails with "libcurl is not available".
    static std::unique_ptr<HttpConnection> open();
    ~CurlConnection() override;

    HttpResponse fetch(const std::string& url, const HttpRequest& request, const HttpClient::Options& options,
                       long timeoutMilliseconds, const std::atomic<bool>& stop,
                       std::string& location) override;
    void wake() override;

private:
    struct Session;
    explicit CurlConnection(std::unique_ptr<Session> session);

    // nullptr when libcurl is missing.
    std::unique_ptr<Session> _session;
};

} // namespace engine
