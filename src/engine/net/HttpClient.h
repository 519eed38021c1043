// HTTP GET on one worker thread, with connect and total timeouts and a bounded queue, through
// the installed connection (libcurl's, with TLS peer verification on: CurlConnection, which the
// run loops install). Completions run on the main thread (through the scheduler's main-thread
// queue). Tests may replace the transport.
//
// A process-wide client, called from the main thread. Only http and https URLs are fetched, and
// redirects are followed only to those, hop by hop: once a hop went over https (in any letter
// case), no later one goes out in plain http.
// Replies are bounded per request (1 MiB by default). The worker starts, and the connection is
// made (libcurl opened), with the first request; shutdown(), also run at process exit, aborts
// the transfer in flight and joins it before the director goes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

template <typename T> class ProcessSingleton;

class HttpConnection;

struct HttpResponse
{
    std::string url;
    std::string tag;
    bool succeeded = false; // a reply arrived (any status code)
    long responseCode = 0;
    std::string body;
    std::string error; // the transport's message on failure
};

struct HttpRequest
{
    static constexpr size_t kDefaultMaxBodyBytes = size_t{1} << 20;

    std::string url;
    std::string tag;
    // Called on the main thread; may be empty (the reply is then dropped).
    std::function<void(const HttpResponse&)> onComplete;
    // A reply whose body grows beyond this is aborted and reported as failed.
    size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // False: the body is read (within the limit) and thrown away, for requests nobody reads.
    bool keepBody = true;
    // Redirects go only to http and https, never back to http once a hop was https; false
    // follows none.
    bool followRedirects = true;
};

class HttpClient
{
public:
    static HttpClient* getInstance();

    struct Options
    {
        long connectTimeoutSeconds = 10;
        long totalTimeoutSeconds = 30;
        size_t maxQueuedRequests = 64;
        std::string caFile; // extra CA bundle (tests); empty = the system's
        // Empty: the application's (AppIdentity::userAgent).
        std::string userAgent;
    };
    void setOptions(const Options& options);
    const Options& getOptions() const;

    // Queues the request; false (logged) when the queue is full or the client is shut down.
    [[nodiscard]] bool send(HttpRequest request);
    [[nodiscard]] bool get(const std::string& url, const std::string& tag,
                           std::function<void(const HttpResponse&)> onComplete = nullptr);

    // Stops the worker: the request in flight is aborted, queued ones are dropped, and no
    // completion runs afterwards (not even one already waiting for the next frame). Idempotent.
    void shutdown();

    // For tests: shuts down, then starts afresh with the default options and no transport, as in
    // a new process, so that the cases of one test program do not see each other's client.
    void restart();

    // For tests: performs requests instead of the connection (still on the worker thread).
    using Transport = std::function<HttpResponse(const HttpRequest&, const Options&)>;
    void setTransport(Transport transport);

    // Makes the connection of every client, with its first request, on the main thread. Wiring
    // that the backends install once at start (installBackends), not state: a reset keeps it.
    // Without one, every request fails.
    using ConnectionMaker = std::function<std::unique_ptr<HttpConnection>()>;
    static void setConnectionMaker(ConnectionMaker maker);

private:
    friend class ProcessSingleton<HttpClient>;
    static ConnectionMaker& connectionMaker();
    HttpClient();
    // Only the process reset destroys it, which shuts it down first.
    ~HttpClient();
    // At exit: the worker stops (shutdown()) before the statics it uses go.
    void shutdownAtExit() { shutdown(); }
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
