#include "engine/HttpClient.h"

#include "engine/CurlHandles.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Url.h"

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
// How long the worker sleeps in one poll when nothing happens; a shutdown wakes it at once.
constexpr int kPollMilliseconds = 1000;

// A URL without its query, for log lines: queries may carry signatures that need not be kept.
std::string withoutQuery(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

// libcurl's process-wide state and the multi handle the worker drives, made on the main thread
// with the first request (which is when the library is opened), before the worker exists.
struct CurlSession
{
    explicit CurlSession(const CurlLibrary& library)
        : api(library), global(library), multi(library.multiInit(), curl::MultiDeleter{&library})
    {
        if (!global.ok()) {
            log::error(kTag, "libcurl could not be initialised; requests will fail");
        }
    }

    const CurlLibrary& api;
    curl::GlobalGuard global; // before the handle: cleaned up last
    curl::MultiPtr multi;
};

// Where a reply's body goes: kept or dropped, and refused past the request's limit.
struct BodySink
{
    std::string* body = nullptr;
    size_t limit = 0;
    size_t received = 0;
    bool keep = true;
    bool overLimit = false;
};

size_t receiveBody(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<BodySink*>(userData);
    const size_t bytes = size * count;
    if (bytes > sink->limit - sink->received) {
        sink->overLimit = true;
        return 0; // anything but `bytes` aborts the transfer
    }
    sink->received += bytes;
    if (sink->keep) {
        sink->body->append(data, bytes);
    }
    return bytes;
}

int checkStop(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Non-zero aborts the transfer.
    return static_cast<const std::atomic<bool>*>(userData)->load() ? 1 : 0;
}

} // namespace

struct HttpClient::Impl
{
    // Made by the first send(); nullptr while none came or when libcurl is missing. First: cleaned
    // up last, after the worker is gone.
    std::unique_ptr<CurlSession> session;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<HttpRequest> queue;
    Options options;
    Transport transport;
    std::thread worker;
    bool stopped = false;
    std::atomic<bool> stopFlag{false};
    // Read and cleared on the main thread only: completions already handed to the scheduler when
    // the client shuts down are dropped there.
    std::shared_ptr<bool> deliver = std::make_shared<bool>(true);

    void run();
    HttpResponse perform(const HttpRequest& request, const Options& requestOptions);
    // One transfer of `url`, no redirect followed; `location` is where a redirect reply points.
    HttpResponse performHop(const std::string& url, const HttpRequest& request, const Options& requestOptions,
                            long timeoutMilliseconds, std::string& location);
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
    if (!session || !session->multi) {
        HttpResponse response;
        response.error = "libcurl is not available";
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
        HttpResponse response = performHop(url, request, requestOptions,
                                           static_cast<long>(std::max<int64_t>(left.count(), 1)), location);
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

HttpResponse HttpClient::Impl::performHop(const std::string& url, const HttpRequest& request,
                                          const Options& requestOptions, long timeoutMilliseconds,
                                          std::string& location)
{
    HttpResponse response;
    location.clear();
    const CurlLibrary& api = session->api;
    CURLM* const multi = session->multi.get();
    curl::EasyPtr easy(api.easyInit(), curl::EasyDeleter{&api});
    if (!easy) {
        response.error = "libcurl is not available";
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    api.easySetopt(handle, CURLOPT_URL, url.c_str());
    api.easySetopt(handle, CURLOPT_HTTPGET, 1L);
    // No signals from a worker thread (libcurl's own timeout alarm would hit the whole process).
    api.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(handle, CURLOPT_CONNECTTIMEOUT, requestOptions.connectTimeoutSeconds);
    api.easySetopt(handle, CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
    // Only the web: a URL must never make us read a file or speak another protocol. libcurl
    // follows no redirect itself (perform() does, hop by hop).
#if LIBCURL_VERSION_NUM >= 0x075500
    api.easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    api.easySetopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    api.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    api.easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!requestOptions.caFile.empty()) {
        api.easySetopt(handle, CURLOPT_CAINFO, requestOptions.caFile.c_str());
    }
    api.easySetopt(handle, CURLOPT_USERAGENT, "Vexel/1.0");
    BodySink sink{&response.body, request.maxBodyBytes, 0, request.keepBody, false};
    api.easySetopt(handle, CURLOPT_WRITEFUNCTION, receiveBody);
    api.easySetopt(handle, CURLOPT_WRITEDATA, &sink);
    // A reply that announces a larger body is refused before it is read.
    api.easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    api.easySetopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    api.easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(handle, CURLOPT_XFERINFOFUNCTION, checkStop);
    api.easySetopt(handle, CURLOPT_XFERINFODATA, &stopFlag);

    CURLcode result = CURLE_FAILED_INIT;
    {
        curl::Attachment attachment(api, multi, handle);
        if (!attachment.ok()) {
            response.error = "the transfer could not be started";
            return response;
        }
        int running = 1;
        while (running > 0 && !stopFlag.load()) {
            if (api.multiPerform(multi, &running) != CURLM_OK) {
                break;
            }
            if (running > 0) {
                api.multiPoll(multi, nullptr, 0, kPollMilliseconds, nullptr);
            }
        }
        int pending = 0;
        while (CURLMsg* message = api.multiInfoRead(multi, &pending)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result = message->data.result;
            }
        }
        if (stopFlag.load() && result != CURLE_OK) {
            result = CURLE_ABORTED_BY_CALLBACK;
        }
    }
    response.succeeded = result == CURLE_OK;
    api.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &response.responseCode);
    if (!response.succeeded) {
        if (sink.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the reply is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        } else {
            response.error = errorBuffer[0] != '\0' ? errorBuffer : api.easyStrerror(result);
        }
        response.body.clear();
        return response;
    }
    // Where a redirect points, resolved against this hop's URL; none unless the reply is one.
    char* target = nullptr;
    if (response.responseCode >= 300 && response.responseCode < 400 &&
        api.easyGetinfo(handle, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr) {
        location = target;
    }
    return response;
}

// Destroyed at exit, which joins the worker threads. Made in the static's initialiser so that
// the first use is safe from any thread.
std::unique_ptr<HttpClient>& HttpClient::instanceSlot()
{
    static std::unique_ptr<HttpClient> instance(new HttpClient());
    return instance;
}

HttpClient* HttpClient::getInstance()
{
    // Function statics are destroyed in reverse order of construction: making sure the director
    // exists first keeps it alive until our destructor has joined the worker that posts to it.
    static Director* const director = Director::getInstance();
    (void)director;
    std::unique_ptr<HttpClient>& instance = instanceSlot();
    if (!instance) {
        instance.reset(new HttpClient());
    }
    return instance.get();
}

void HttpClient::resetForTestingOnly()
{
    if (std::unique_ptr<HttpClient>& instance = instanceSlot()) {
        instance.reset();
    }
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>())
{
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
        // The worker starts with the first request, so a run that never goes online has no thread
        // and never opens libcurl.
        if (!_impl->worker.joinable()) {
            if (!_impl->session) {
                if (const CurlLibrary* library = CurlLibrary::get()) {
                    _impl->session = std::make_unique<CurlSession>(*library);
                }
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
    if (_impl->session && _impl->session->multi) {
        _impl->session->api.multiWakeup(_impl->session->multi.get());
    }
    if (_impl->worker.joinable()) {
        _impl->worker.join();
    }
    if (!dropped.empty()) {
        log::info(kTag, "shut down with %zu requests unsent", dropped.size());
    }
}

} // namespace engine
