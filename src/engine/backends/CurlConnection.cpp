#include "engine/backends/CurlConnection.h"

#include "engine/backends/CurlHandles.h"
#include "engine/base/Log.h"

#include <optional>
#include <string>

namespace engine {

namespace {

constexpr const char* kTag = "http";
// How long the worker sleeps in one poll when nothing happens; wake() ends the wait at once.
constexpr int kPollMilliseconds = 1000;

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

HttpResponse failure(const std::string& error)
{
    HttpResponse response;
    response.error = error;
    return response;
}

} // namespace

// libcurl's process-wide state and the multi handle the worker drives, made on the main thread
// with the first request (which is when the library is opened), before the worker exists.
struct CurlConnection::Session
{
    explicit Session(const CurlLibrary& library)
        : api(library), global(library), multi(library.multiInit(), curl::MultiDeleter{&library})
    {
        if (!global.ok()) {
            log::error(kTag, "libcurl could not be initialised; requests will fail");
        }
    }

    // Everything one transfer asks of libcurl, set on its easy handle.
    void configure(CURL* handle, const std::string& url, const HttpRequest& request,
                   const HttpClient::Options& options, long timeoutMilliseconds, BodySink& sink,
                   char* errorBuffer, const std::atomic<bool>& stop) const;
    // Drives the transfer to its end (or until `stop`); its result code, or nullopt when it
    // could not be started.
    std::optional<CURLcode> transfer(CURL* handle, const std::atomic<bool>& stop) const;

    const CurlLibrary& api;
    curl::GlobalGuard global; // before the handle: cleaned up last
    curl::MultiPtr multi;
};

void CurlConnection::Session::configure(CURL* handle, const std::string& url, const HttpRequest& request,
                                        const HttpClient::Options& options, long timeoutMilliseconds,
                                        BodySink& sink, char* errorBuffer,
                                        const std::atomic<bool>& stop) const
{
    api.easySetopt(handle, CURLOPT_URL, url.c_str());
    api.easySetopt(handle, CURLOPT_HTTPGET, 1L);
    // No signals from a worker thread (libcurl's own timeout alarm would hit the whole process).
    api.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(handle, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    api.easySetopt(handle, CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
    // Only the web: a URL must never make us read a file or speak another protocol. libcurl
    // follows no redirect itself (the client does, hop by hop).
#if LIBCURL_VERSION_NUM >= 0x075500
    api.easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    api.easySetopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    api.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    api.easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        api.easySetopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    }
    if (!options.userAgent.empty()) {
        api.easySetopt(handle, CURLOPT_USERAGENT, options.userAgent.c_str());
    }
    api.easySetopt(handle, CURLOPT_WRITEFUNCTION, receiveBody);
    api.easySetopt(handle, CURLOPT_WRITEDATA, &sink);
    // A reply that announces a larger body is refused before it is read.
    api.easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    api.easySetopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    api.easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(handle, CURLOPT_XFERINFOFUNCTION, checkStop);
    api.easySetopt(handle, CURLOPT_XFERINFODATA, &stop);
}

std::optional<CURLcode> CurlConnection::Session::transfer(CURL* handle, const std::atomic<bool>& stop) const
{
    CURLM* const multiHandle = multi.get();
    curl::Attachment attachment(api, multiHandle, handle);
    if (!attachment.ok()) {
        return std::nullopt;
    }
    int running = 1;
    while (running > 0 && !stop.load()) {
        if (api.multiPerform(multiHandle, &running) != CURLM_OK) {
            break;
        }
        if (running > 0) {
            api.multiPoll(multiHandle, nullptr, 0, kPollMilliseconds, nullptr);
        }
    }
    CURLcode result = CURLE_FAILED_INIT;
    int pending = 0;
    while (CURLMsg* message = api.multiInfoRead(multiHandle, &pending)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
            result = message->data.result;
        }
    }
    if (stop.load() && result != CURLE_OK) {
        result = CURLE_ABORTED_BY_CALLBACK;
    }
    return result;
}

std::unique_ptr<HttpConnection> CurlConnection::open()
{
    std::unique_ptr<Session> session;
    if (const CurlLibrary* library = CurlLibrary::get()) {
        session = std::make_unique<Session>(*library);
    }
    return std::unique_ptr<HttpConnection>(new CurlConnection(std::move(session)));
}

CurlConnection::CurlConnection(std::unique_ptr<Session> session) : _session(std::move(session))
{
}

CurlConnection::~CurlConnection() = default;

void CurlConnection::wake()
{
    if (_session && _session->multi) {
        _session->api.multiWakeup(_session->multi.get());
    }
}

HttpResponse CurlConnection::fetch(const std::string& url, const HttpRequest& request,
                                   const HttpClient::Options& options, long timeoutMilliseconds,
                                   const std::atomic<bool>& stop, std::string& location)
{
    location.clear();
    if (!_session || !_session->multi) {
        return failure("libcurl is not available");
    }
    const CurlLibrary& api = _session->api;
    curl::EasyPtr easy(api.easyInit(), curl::EasyDeleter{&api});
    if (!easy) {
        return failure("libcurl is not available");
    }
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* const handle = easy.get();
    BodySink sink{&response.body, request.maxBodyBytes, 0, request.keepBody, false};
    _session->configure(handle, url, request, options, timeoutMilliseconds, sink, errorBuffer, stop);
    const std::optional<CURLcode> outcome = _session->transfer(handle, stop);
    if (!outcome) {
        return failure("the transfer could not be started");
    }
    const CURLcode result = *outcome;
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

} // namespace engine
