/*
 * Serves scripted HTTP replies from one background thread. start() opens the listening socket and
 * a wake pipe, and serve() then accepts a connection, reads its head, records the request, picks a
 * reply and closes. The mutex guards the script, the settings and the recorded requests, which the
 * test thread shares with the server. stop() writes to the pipe, which both blocking polls watch,
 * and joins the thread before it closes any descriptor.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h> // htonl, ntohs
#include <netinet/in.h> // sockaddr_in
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

namespace engine::test {

namespace {

// Checked before each receive, so a head may pass the limit by at most one 4096-byte buffer before
// it is refused.
constexpr size_t kMaxHeadBytes = 64 * 1024;

const char* reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // getline() splits at '\n' only, so each line still ends in '\r', which is dropped here: "
    // close\r" becomes "close".
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

LoopbackHttpServer::Request parseHead(const std::string& head)
{
    LoopbackHttpServer::Request request;
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    request.requestLine = trim(line);
    std::istringstream parts(request.requestLine);
    parts >> request.method >> request.target;
    const size_t question = request.target.find('?');
    // Without a '?' the position is npos and substr() takes the whole target. "/a?id=5" gives the
    // path "/a" and the query "id=5".
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) {
        request.query = request.target.substr(question + 1);
    }
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        // Lines without a colon are skipped, among them the blank one that ends the head.
        if (colon != std::string::npos) {
            request.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
    }
    return request;
}

void sendAll(int socket, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the whole test process. send() may also take only part of the data, hence the loop.
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() = default;

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

bool LoopbackHttpServer::start()
{
    // A joinable thread means the server is already running, so a repeated call keeps the same
    // port.
    if (_thread.joinable()) {
        return true;
    }
    // The pipe comes first because the thread cannot be stopped without it. Later failures call
    // stop(), which closes whatever has been opened so far.
    if (::pipe(_wakePipe) != 0) {
        return false;
    }
    _listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenSocket < 0) {
        stop();
        return false;
    }
    const int yes = 1;
    ::setsockopt(_listenSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the kernel picks a free port
    socklen_t length = sizeof address;
    if (::bind(_listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listenSocket, 16) != 0 ||
        ::getsockname(_listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        stop();
        return false;
    }
    // Set before the thread starts. The port is known only after bind(), which is why
    // getsockname() reads it back; url() is useful only from here on.
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { serve(); });
    return true;
}

void LoopbackHttpServer::stop()
{
    if (_wakePipe[1] >= 0) {
        const char byte = 0;
        // Nobody reads this byte, so the pipe stays readable: if it interrupts readRequestHead(),
        // the next poll in serve() sees it too.
        [[maybe_unused]] const ssize_t n = ::write(_wakePipe[1], &byte, 1);
    }
    if (_thread.joinable()) {
        _thread.join();
    }
    // _silentConnections has no lock; the server thread is its only other user and has been joined
    // by now.
    for (int socket : _silentConnections) {
        ::close(socket);
    }
    _silentConnections.clear();
    for (int* fd : {&_listenSocket, &_wakePipe[0], &_wakePipe[1]}) {
        // Descriptors go back to -1, so stop() may be called again, as the destructor does, and
        // also after a start() that failed halfway.
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

std::string LoopbackHttpServer::url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(_port) + target;
}

void LoopbackHttpServer::enqueueResponse(Response response)
{
    std::lock_guard lock(_mutex);
    _script.push_back(std::move(response));
}

void LoopbackHttpServer::setDefaultResponse(Response response)
{
    std::lock_guard lock(_mutex);
    _default = std::move(response);
}

void LoopbackHttpServer::setNeverAnswer(bool neverAnswer)
{
    std::lock_guard lock(_mutex);
    _neverAnswer = neverAnswer;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

std::vector<std::string> LoopbackHttpServer::requestLines() const
{
    std::lock_guard lock(_mutex);
    std::vector<std::string> lines;
    for (const Request& request : _requests) {
        lines.push_back(request.requestLine);
    }
    return lines;
}

bool LoopbackHttpServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(_mutex);
    // Counts all requests recorded since construction, not just new ones. After two earlier
    // requests, waiting for one more means passing 3. The wait releases the mutex, so the server
    // thread can record meanwhile, and the result is false if the timeout passes first.
    return _arrived.wait_for(lock, timeout, [&] { return _requests.size() >= count; });
}

void LoopbackHttpServer::serve()
{
    for (;;) {
        // Waits without a timeout, so an idle server uses no CPU and the wake pipe is what ends
        // the wait on shutdown.
        pollfd fds[2] = {{_listenSocket, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Tested before the listening socket, so a connection still pending at shutdown is not
        // accepted.
        if (fds[1].revents != 0) {
            return;
        }
        const int connection = ::accept4(_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        std::string head;
        if (!readRequestHead(connection, head)) {
            ::close(connection);
            continue;
        }
        Response response;
        bool silent = false;
        {
            // Recording the request and choosing its reply form one step under the lock. The lock
            // is released before sending, so a slow client cannot block the test thread.
            std::lock_guard lock(_mutex);
            _requests.push_back(parseHead(head));
            silent = _neverAnswer;
            // A request met with silence uses up no scripted response; the script resumes where it
            // stood.
            if (!silent) {
                if (_script.empty()) {
                    response = _default;
                } else {
                    response = std::move(_script.front());
                    _script.pop_front();
                }
            }
        }
        // Waiters are woken before the reply goes out, so a test may see the request before its
        // client has an answer.
        _arrived.notify_all();
        if (silent) {
            // Stays open until stop(), so the client sees neither data nor an end of stream.
            _silentConnections.push_back(connection);
            continue;
        }
        answer(connection, response);
        ::close(connection);
    }
}

bool LoopbackHttpServer::readRequestHead(int socket, std::string& head)
{
    char buffer[4096];
    // Searches everything received so far, because the blank line may be split between two
    // receives.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kMaxHeadBytes) {
            return false;
        }
        // Watching the wake pipe here as well lets stop() finish while a client has connected but
        // sends nothing.
        pollfd fds[2] = {{socket, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (fds[1].revents != 0) {
            return false;
        }
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // Zero means that the client closed its side before the head was complete; such a request
        // is not recorded.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        head.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void LoopbackHttpServer::answer(int socket, const Response& response)
{
    std::string reply =
        "HTTP/1.1 " + std::to_string(response.status) + " " + reasonFor(response.status) + "\r\n";
    // Without a length the client finds the end of the body when serve() closes the socket right
    // after this call.
    if (response.announceLength) {
        reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    reply += "Content-Type: text/plain\r\n";
    reply += "Connection: close\r\n";
    // These are added after the fixed headers and do not replace them: a "Content-Type" given here
    // is sent as a second line.
    for (const auto& [name, value] : response.headers) {
        reply += name + ": " + value + "\r\n";
    }
    reply += "\r\n";
    reply += response.body;
    sendAll(socket, reply);
}

} // namespace engine::test
