// A tiny HTTP/1.1 server on 127.0.0.1 for tests that talk to the network: it listens on an
// ephemeral port on its own thread, answers each request with the next scripted response (or the
// default one), and records what it was asked, so that a test can check the path and query a
// client sent. In "never answer" mode it reads requests and keeps the connections open without a
// word, for timeout and shutdown tests.
//
// One connection at a time, "Connection: close" on every reply: enough for a client under test,
// and simple enough to trust. The destructor stops the thread and closes every socket.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::test {

class LoopbackHttpServer
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        // Extra header lines, e.g. {"Location", "/elsewhere"}.
        std::vector<std::pair<std::string, std::string>> headers;
        // False: no Content-Length; the body ends when the connection closes.
        bool announceLength = true;
    };

    struct Request
    {
        std::string requestLine; // "GET /addsthget?id=5 HTTP/1.1"
        std::string method;
        std::string target; // path and query, as sent
        std::string path;
        std::string query; // without the '?'; empty when there is none
        std::vector<std::pair<std::string, std::string>> headers;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Binds 127.0.0.1 on a free port and starts serving; false when the socket cannot be set up.
    bool start();
    void stop();
    uint16_t port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by `target` (which should start with '/').
    std::string url(const std::string& target = "/") const;

    // Replies used in order, one per request; the default answers once the script is used up.
    void enqueueResponse(Response response);
    void setDefaultResponse(Response response);
    void setNeverAnswer(bool neverAnswer);

    std::vector<Request> requests() const;
    std::vector<std::string> requestLines() const;
    // Waits (for real I/O, not engine time) until `count` requests have arrived.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;

private:
    void serve();
    // Reads one request head from `socket`; false when the peer went away or the server stops.
    bool readRequestHead(int socket, std::string& head);
    void answer(int socket, const Response& response);

    int _listenSocket = -1;
    int _wakePipe[2] = {-1, -1};
    uint16_t _port = 0;
    std::thread _thread;

    mutable std::mutex _mutex;
    mutable std::condition_variable _arrived;
    std::deque<Response> _script;
    Response _default;
    bool _neverAnswer = false;
    std::vector<Request> _requests;
    std::vector<int> _silentConnections; // kept open in never-answer mode
};

} // namespace engine::test
