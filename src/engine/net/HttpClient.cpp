#include "engine/net/HttpClient.h"

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"
#include "engine/base/Url.h"
#include "engine/net/HttpConnection.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

namespace {

constexpr const char* kTag = "http";
constexpr long kMaxRedirects = 5;

// A URL without its query, for log lines: queries may carry signatures that need not be kept.
std::string withoutQuery(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

} // namespace

struct HttpClient::Impl
{
    // Made by the first send(); nullptr while none came or when no connection is installed.
    // First: cleaned up last, after the worker is gone.
    std::unique_ptr<HttpConnection> connection;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<HttpRequest> queue;
    Options options;
    std::string applicationUserAgent;
    Transport transport;
    std::thread worker;
    bool stopped = false;
    std::atomic<bool> stopFlag{false};
    // Read and cleared on the main thread only: completions already handed to the scheduler when
    // the client shuts down are dropped there.
    std::shared_ptr<bool> deliver = std::make_shared<bool>(true);

    void run();
    HttpResponse perform(const HttpRequest& request, const Options& requestOptions);
};

void HttpClient::Impl::run()
{
    for (;;) {
        HttpRequest request;
        Options requestOptions;
        Transport requestTransport;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopped || !queue.empty(); });
            if (stopped) {
                return;
            }
            request = std::move(queue.front());
            queue.pop_front();
            requestOptions = options;
            if (requestOptions.userAgent.empty()) {
                requestOptions.userAgent = applicationUserAgent;
            }
            requestTransport = transport;
        }
        HttpResponse response =
            requestTransport ? requestTransport(request, requestOptions) : perform(request, requestOptions);
        response.url = request.url;
        response.tag = request.tag;
        if (!response.succeeded) {
            log::warn(kTag, "GET %s (tag %s) failed: %s", withoutQuery(request.url).c_str(),
                      request.tag.c_str(), response.error.c_str());
        }
        if (!request.onComplete || stopFlag.load()) {
            continue;
        }
        // shutdown() joins this thread before the director can go, so the scheduler is alive here.
        Director::getInstance()->getScheduler()->runOnMainThread(
            [deliverFlag = deliver, onComplete = std::move(request.onComplete), reply = std::move(response)] {
                if (*deliverFlag) {
                    onComplete(reply);
                }
            });
    }
}

HttpResponse HttpClient::Impl::perform(const HttpRequest& request, const Options& requestOptions)
{
    if (!connection) {
        HttpResponse response;
        response.error = "no connection to the web is installed";
        return response;
    }
    // Redirects are followed here, one hop at a time, rather than by libcurl, which chooses the
    // schemes a redirect may go to once, from the first URL: a plain request redirected to https
    // could then be sent back to plain http. Once a hop is encrypted, every later one must be.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(requestOptions.totalTimeoutSeconds);
    std::string url = request.url;
    bool encrypted = false;
    for (long redirects = 0;; ++redirects) {
        encrypted = encrypted || url::schemeOf(url) == "https";
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::string location;
        HttpResponse response =
            connection->fetch(url, request, requestOptions,
                              static_cast<long>(std::max<int64_t>(left.count(), 1)), stopFlag, location);
        if (!response.succeeded || !request.followRedirects || location.empty()) {
            return response;
        }
        const std::string scheme = url::schemeOf(location);
        std::string refusal;
        if (redirects == kMaxRedirects) {
            refusal = "more than " + std::to_string(kMaxRedirects) + " redirects";
        } else if (scheme != "https" && (scheme != "http" || encrypted)) {
            refusal = "a redirect from " + std::string(encrypted ? "https" : "http") + " to " +
                      (scheme.empty() ? std::string("a URL without a scheme") : scheme) + " is not followed";
        } else if (std::chrono::steady_clock::now() >= deadline) {
            refusal = "the request timed out across its redirects";
        }
        if (!refusal.empty()) {
            HttpResponse refused;
            refused.responseCode = response.responseCode;
            refused.error = refusal;
            return refused;
        }
        url = std::move(location);
    }
}

HttpClient* HttpClient::getInstance()
{
    return ProcessSingleton<HttpClient>::get();
}

HttpClient::ConnectionMaker& HttpClient::connectionMaker()
{
    static ConnectionMaker maker;
    return maker;
}

void HttpClient::setConnectionMaker(ConnectionMaker maker)
{
    connectionMaker() = std::move(maker);
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>())
{
    // The director the worker post to is made first: the process reset, which goes newest first,
    // then shuts this down before the director goes.
    Director::getInstance();
}

HttpClient::~HttpClient()
{
    shutdown();
}

void HttpClient::restart()
{
    shutdown();
    _impl = std::make_unique<Impl>();
}

void HttpClient::setOptions(const Options& options)
{
    std::lock_guard lock(_impl->mutex);
    _impl->options = options;
}

const HttpClient::Options& HttpClient::getOptions() const
{
    return _impl->options;
}

void HttpClient::setTransport(Transport transport)
{
    std::lock_guard lock(_impl->mutex);
    _impl->transport = std::move(transport);
}

bool HttpClient::send(HttpRequest request)
{
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->stopped) {
            log::warn(kTag, "client shut down; request %s dropped", request.tag.c_str());
            return false;
        }
        if (_impl->queue.size() >= _impl->options.maxQueuedRequests) {
            log::warn(kTag, "queue full (%zu waiting); request %s dropped", _impl->queue.size(),
                      request.tag.c_str());
            return false;
        }
        _impl->queue.push_back(std::move(request));
        // Read here, on the main thread, for the worker.
        _impl->applicationUserAgent = AppIdentity::current().userAgent;
        // The worker starts with the first request, so a run that never goes online has no thread
        // and never opens libcurl.
        if (!_impl->worker.joinable()) {
            if (!_impl->connection && connectionMaker()) {
                _impl->connection = connectionMaker()();
            }
            _impl->worker = std::thread([impl = _impl.get()] { impl->run(); });
        }
    }
    _impl->wake.notify_one();
    return true;
}

bool HttpClient::get(const std::string& url, const std::string& tag,
                     std::function<void(const HttpResponse&)> onComplete)
{
    HttpRequest request;
    request.url = url;
    request.tag = tag;
    request.onComplete = std::move(onComplete);
    return send(std::move(request));
}

void HttpClient::shutdown()
{
    *_impl->deliver = false;
    std::deque<HttpRequest> dropped;
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->stopped) {
            return;
        }
        _impl->stopped = true;
        dropped.swap(_impl->queue);
    }
    _impl->stopFlag = true;
    _impl->wake.notify_all();
    if (_impl->connection) {
        _impl->connection->wake();
    }
    if (_impl->worker.joinable()) {
        _impl->worker.join();
    }
    if (!dropped.empty()) {
        log::info(kTag, "shut down with %zu requests unsent", dropped.size());
    }
}

} // namespace engine
