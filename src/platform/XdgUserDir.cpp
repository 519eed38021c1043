#include "platform/XdgUserDir.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <fcntl.h> // Required for: O_CLOEXEC, O_RDONLY of the pipe and /dev/null
#include <poll.h> // Required for: poll(), the answer's time limit
#include <signal.h> // Required for: kill(), a program that does not answer in time
#include <spawn.h> // Required for: posix_spawnp() and its file actions
#include <sys/wait.h> // Required for: waitpid()
#include <unistd.h> // Required for: pipe2(), read(), close()

extern char** environ; // the program sees the game's environment (HOME, XDG_CONFIG_HOME)

namespace platform {

namespace {

constexpr const char* kTag = "host";
constexpr size_t kMostAnswerBytes = 4096; // PATH_MAX and a newline

// Owns one end of a pipe.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : _fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }
    void reset()
    {
        if (_fd >= 0) {
            ::close(_fd);
        }
        _fd = -1;
    }

private:
    int _fd;
};

// The file actions of the child: the answer into the pipe, nothing in, errors nowhere.
class SpawnActions
{
public:
    SpawnActions() { _ok = ::posix_spawn_file_actions_init(&_actions) == 0; }
    ~SpawnActions()
    {
        if (_ok) {
            ::posix_spawn_file_actions_destroy(&_actions);
        }
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool wire(int answerFd)
    {
        return _ok && ::posix_spawn_file_actions_addopen(&_actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               ::posix_spawn_file_actions_adddup2(&_actions, answerFd, 1) == 0 &&
               ::posix_spawn_file_actions_addopen(&_actions, 2, "/dev/null", O_WRONLY, 0) == 0;
    }
    const posix_spawn_file_actions_t* get() const { return &_actions; }

private:
    posix_spawn_file_actions_t _actions{};
    bool _ok = false;
};

// Reads the child's answer until it closes its end, the answer grows too long or time runs out;
// false in the last two cases.
bool readAnswer(int fd, int timeoutMilliseconds, std::string& answer)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        answer.append(buffer, static_cast<size_t>(got));
        if (answer.size() > kMostAnswerBytes) {
            return false;
        }
    }
}

// One absolute path on one line, its newline taken off; empty when it is not that.
std::string folderIn(std::string answer)
{
    if (!answer.empty() && answer.back() == '\n') {
        answer.pop_back();
    }
    const bool onePath = !answer.empty() && answer.front() == '/' &&
                         answer.find_first_of(std::string("\n\r\0", 3)) == std::string::npos;
    return onePath ? answer : std::string();
}

} // namespace

std::optional<std::string> XdgUserDir::query(const std::string& name, const std::string& program,
                                             int timeoutMilliseconds)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        engine::log::warn(kTag, "cannot ask %s: %s", program.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    SpawnActions actions;
    if (!actions.wire(writeEnd.get())) {
        engine::log::warn(kTag, "cannot ask %s: no spawn actions", program.c_str());
        return std::nullopt;
    }
    std::vector<char> programArg(program.begin(), program.end());
    programArg.push_back('\0');
    std::vector<char> nameArg(name.begin(), name.end());
    nameArg.push_back('\0');
    char* argv[] = {programArg.data(), nameArg.data(), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, program.c_str(), actions.get(), nullptr, argv, environ);
    writeEnd.reset(); // the child holds its own copy; the answer ends when the child closes it
    if (spawned != 0) {
        engine::log::info(kTag, "%s %s: cannot start it (%s)", program.c_str(), name.c_str(),
                          std::strerror(spawned));
        return std::nullopt;
    }

    std::string answer;
    const bool answered = readAnswer(readEnd.get(), timeoutMilliseconds, answer);
    if (!answered) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (!answered) {
        engine::log::warn(kTag, "%s %s: no answer within %d ms", program.c_str(), name.c_str(),
                          timeoutMilliseconds);
        return std::nullopt;
    }
    // A child already reaped elsewhere (SIGCHLD ignored) leaves no status: its answer decides.
    if (waited == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        engine::log::info(kTag, "%s %s: it failed (status %d)", program.c_str(), name.c_str(), status);
        return std::nullopt;
    }
    const std::string folder = folderIn(answer);
    if (folder.empty()) {
        engine::log::info(kTag, "%s %s: the answer is no absolute path", program.c_str(), name.c_str());
        return std::nullopt;
    }
    return folder;
}

} // namespace platform
