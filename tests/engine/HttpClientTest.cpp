// The HTTP client against real sockets: a loopback HTTP server in this process, and for TLS a
// python3 server with a certificate from a CA that the test makes with openssl.
#include "engine/net/HttpClient.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <fcntl.h> // O_WRONLY for the children's redirections
#include <poll.h> // waiting for the TLS server's port line
#include <signal.h> // kill
#include <spawn.h> // posix_spawnp: openssl and python3 without a shell
#include <sys/wait.h> // waitpid
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Drives the engine's HTTP client end to end and checks what its callers get back. Tests queue
// requests on the client singleton, a worker thread carries them out one after the other, and
// replies reach a Collector while the test steps the director, so waiting for a reply means
// stepping frames. Most tests talk to the fixture's loopback server, two swap in a transport of
// their own to hold the worker at a chosen point, and the last one starts python3 TLS servers with
// freshly made certificates. The client outlives a single test, so the fixture restarts it after
// each one.
extern char** environ;

namespace {

using engine::AppIdentity;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::test::LoopbackHttpServer;
using namespace std::chrono_literals;

// Set while the director steps, so that a completion can prove it ran inside a frame.
bool insideStep = false;

// Steps frames until `done` holds. The wait is for real I/O on other threads, so the deadline is
// on the steady clock and generous.
template <typename Predicate> bool stepUntil(Predicate done, std::chrono::seconds deadline = 20s)
{
    // `done` is tested before the clock, so a condition that already holds returns true without
    // running a frame, and one met by the last step still counts after the deadline has passed.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // The flag is true only across the step call itself. A handler called directly from get(),
        // or by the worker between two steps, would normally record false and fail the duringStep
        // check.
        insideStep = true;
        engine::Director::getInstance()->step(1.0f / 60.0f);
        insideStep = false;
        // Gives the client's worker and the server's threads a chance to run between frames.
        std::this_thread::yield();
    }
    return true;
}

// For tests that expect no completion and so have no condition to wait for: the frames give a
// wrongly delivered one the chance to show up. Unlike stepUntil, this leaves insideStep alone.
void stepFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        engine::Director::getInstance()->step(1.0f / 60.0f);
    }
}

// Keeps its own copy of the response, because the handler only gets a reference, together with the
// circumstances of the call, which could not be found out later.
struct Completion
{
    HttpResponse response;
    bool onMainThread = false;
    bool duringStep = false;
};

// Collects completions in the order they run.
class Collector
{
public:
    // Call this on the main thread: the id of the calling thread is what later completions are
    // compared with. The returned function holds a pointer to this collector, so the collector has
    // to outlive the requests that carry it. Handlers from several calls all append to the same
    // list.
    std::function<void(const HttpResponse&)> handler()
    {
        const std::thread::id mainThread = std::this_thread::get_id();
        return [this, mainThread](const HttpResponse& response) {
            _done.push_back({response, std::this_thread::get_id() == mainThread, insideStep});
        };
    }
    const std::vector<Completion>& done() const { return _done; }
    // `count` is the total since the collector was made, not the number of further completions, so
    // a test that loops passes the size before its request plus one. More completions than asked
    // for also satisfy it, hence the separate size checks in some tests.
    bool waitFor(size_t count)
    {
        return stepUntil([&] { return _done.size() >= count; });
    }

private:
    std::vector<Completion> _done;
};

// The server and the collector belong to the fixture, not to a test body, so they still exist when
// TearDown restarts the client. That matters because handlers still held by the client point into
// the collector.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A proxy from the environment must not stand between the client and the loopback server.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a
        // listening server.
        ASSERT_TRUE(server.start());
    }
    void TearDown() override { HttpClient::getInstance()->restart(); }

    void setTimeouts(long connectSeconds, long totalSeconds)
    {
        // Starts from the current options and replaces two fields, so that other settings, such as
        // the queue limit or the CA file, stay as they were.
        HttpClient::Options options = HttpClient::getInstance()->getOptions();
        options.connectTimeoutSeconds = connectSeconds;
        options.totalTimeoutSeconds = totalSeconds;
        HttpClient::getInstance()->setOptions(options);
    }

    LoopbackHttpServer server;
    Collector collector;
};

// The engine sends no name of its own: the user agent is the application's, and none without one.
TEST_F(HttpClientTest, TheUserAgentIsTheApplications)
{
    // Returns the first header that matches one of the two spellings, or "(none)". The marker
    // keeps a header that was not sent apart from one sent with an empty value.
    const auto userAgentOf = [](const LoopbackHttpServer::Request& request) {
        for (const auto& [name, value] : request.headers) {
            if (name == "User-Agent" || name == "user-agent") {
                return value;
            }
        }
        return std::string("(none)");
    };
    ASSERT_TRUE(HttpClient::getInstance()->get(server.url("/first"), "first", collector.handler()));
    // The first reply has to be in before the identity is installed. Otherwise the worker could
    // still be preparing the first request when the name changes, and the "(none)" check would
    // depend on timing.
    ASSERT_TRUE(collector.waitFor(1));
    AppIdentity names;
    names.userAgent = "Some-Game/2.0";
    AppIdentity::install(names);
    ASSERT_TRUE(HttpClient::getInstance()->get(server.url("/second"), "second", collector.handler()));
    ASSERT_TRUE(collector.waitFor(2));

    const std::vector<LoopbackHttpServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(userAgentOf(seen[0]), "(none)");
    EXPECT_EQ(userAgentOf(seen[1]), "Some-Game/2.0");
}

TEST_F(HttpClientTest, RepliesArriveWithStatusBodyAndTagOnTheMainThreadDuringAFrame)
{
    struct Case
    {
        std::string target;
        std::string tag;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/addsthget?id=5&timeclient=1700000000&hash=abc", "123", 200, "ok"},
        {"/missing", "not-found", 404, "no such page"},
        {"/broken", "server-error", 500, ""},
    };
    // The responses are queued before any request goes out. The server hands them out in order and
    // the worker sends in order, so request i gets the reply of case i.
    for (const Case& c : cases) {
        server.enqueueResponse({c.status, c.body, {}});
    }
    for (const Case& c : cases) {
        ASSERT_TRUE(HttpClient::getInstance()->get(server.url(c.target), c.tag, collector.handler()));
    }
    // Nothing is delivered outside a frame, however fast the worker is.
    ASSERT_TRUE(server.waitForRequests(cases.size(), 20s));
    // No frame has been stepped yet. As the worker is sequential, the third request reaching the
    // server means that the first two transfers are over, so there are replies that could have
    // been delivered too early.
    EXPECT_TRUE(collector.done().empty());

    ASSERT_TRUE(collector.waitFor(cases.size()));
    // waitFor() accepts a larger number too; the exact size catches a reply delivered twice, and
    // makes the indexing below valid.
    ASSERT_EQ(collector.done().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].target);
        const Completion& done = collector.done()[i];
        // Any status is a reply: success means the server answered.
        EXPECT_TRUE(done.response.succeeded);
        EXPECT_EQ(done.response.responseCode, cases[i].status);
        EXPECT_EQ(done.response.body, cases[i].body);
        EXPECT_EQ(done.response.tag, cases[i].tag);
        EXPECT_EQ(done.response.url, server.url(cases[i].target));
        EXPECT_TRUE(done.onMainThread);
        EXPECT_TRUE(done.duringStep);
    }
    const std::vector<LoopbackHttpServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), cases.size());
    // The request line keeps the target exactly as given. The server splits it at the question
    // mark, which ends up in neither part: "/addsthget" and "id=5&timeclient=1700000000&hash=abc".
    EXPECT_EQ(seen[0].requestLine, "GET /addsthget?id=5&timeclient=1700000000&hash=abc HTTP/1.1");
    EXPECT_EQ(seen[0].path, "/addsthget");
    EXPECT_EQ(seen[0].query, "id=5&timeclient=1700000000&hash=abc");
}

TEST_F(HttpClientTest, ARequestWithoutAHandlerIsSentAndItsReplyDropped)
{
    ASSERT_TRUE(HttpClient::getInstance()->get(server.url("/addsthget?id=1"), "123"));
    // Without a handler there is no completion to wait for, so the server's record is the only
    // sign that the request went out. The frames after it give the reply time to be processed with
    // nobody to receive it.
    ASSERT_TRUE(server.waitForRequests(1, 20s));
    stepFrames(10);
    EXPECT_EQ(server.requestLines().at(0), "GET /addsthget?id=1 HTTP/1.1");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToTheWeb)
{
    // Three responses serve two requests. "/first" uses up the 302 and then, by following it, the
    // 200; "/to-file" gets the last 302. The server therefore sees "/first", "/second",
    // "/to-file", which is why index 1 is "/second" further down.
    server.enqueueResponse({302, "", {{"Location", "/second"}}});
    server.enqueueResponse({200, "moved here", {}});
    server.enqueueResponse({302, "", {{"Location", "file:///etc/hostname"}}});
    ASSERT_TRUE(HttpClient::getInstance()->get(server.url("/first"), "web", collector.handler()));
    ASSERT_TRUE(HttpClient::getInstance()->get(server.url("/to-file"), "file", collector.handler()));
    ASSERT_TRUE(collector.waitFor(2));

    const HttpResponse& followed = collector.done()[0].response;
    EXPECT_TRUE(followed.succeeded);
    EXPECT_EQ(followed.responseCode, 200);
    EXPECT_EQ(followed.body, "moved here");
    EXPECT_EQ(server.requests().at(1).path, "/second");

    // A redirect to a forbidden scheme fails the whole request; the 302 is not handed over as a
    // reply. This differs from a request that turns redirects off, where the 302 itself is the
    // successful result.
    const HttpResponse& refused = collector.done()[1].response;
    EXPECT_FALSE(refused.succeeded);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_TRUE(refused.body.empty());
}

TEST_F(HttpClientTest, ARequestMayFollowNoRedirect)
{
    server.enqueueResponse({302, "", {{"Location", "/elsewhere"}}});
    HttpRequest request;
    request.url = server.url("/first");
    request.tag = "stay";
    request.followRedirects = false;
    request.onComplete = collector.handler();
    ASSERT_TRUE(HttpClient::getInstance()->send(std::move(request)));
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_TRUE(collector.done()[0].response.succeeded);
    EXPECT_EQ(collector.done()[0].response.responseCode, 302);
    // A request that was never made cannot be waited for, so a second one serves as a marker. The
    // worker finishes one request before the next, so a followed redirect would have put
    // "/elsewhere" ahead of "/marker" in the server's list.
    ASSERT_TRUE(HttpClient::getInstance()->get(server.url("/marker"), "marker", collector.handler()));
    ASSERT_TRUE(collector.waitFor(2));
    const std::vector<LoopbackHttpServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].path, "/marker") << "the redirect was not followed";
}

TEST_F(HttpClientTest, RepliesBeyondTheRequestsLimitFailAndADroppedBodyIsNotKept)
{
    struct Case
    {
        const char* what;
        bool announceLength;
        size_t bodyBytes;
        bool keepBody;
        bool succeeds;
    };
    // The limit is 1000 bytes and inclusive: 1000 passes, 1001 fails. The announced cases let the
    // client judge by the declared length, while the streamed ones force it to count bytes as they
    // arrive. Dropping the body does not lift the limit, as the last row shows.
    const Case cases[] = {
        {"announced, within the limit", true, 1000, true, true},
        {"announced, over the limit", true, 1001, true, false},
        {"streamed, over the limit", false, 200000, true, false},
        {"streamed, within the limit", false, 1000, true, true},
        {"dropped body within the limit", true, 1000, false, true},
        {"dropped body still bounded", false, 200000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer::Response reply{200, std::string(c.bodyBytes, 'x'), {}};
        reply.announceLength = c.announceLength;
        server.enqueueResponse(reply);
        HttpRequest request;
        request.url = server.url("/big");
        request.tag = c.what;
        request.maxBodyBytes = 1000;
        request.keepBody = c.keepBody;
        request.onComplete = collector.handler();
        // The collector keeps the completions of earlier cases, so the wait is for one more than
        // before, and back() is then this case's reply.
        const size_t before = collector.done().size();
        ASSERT_TRUE(HttpClient::getInstance()->send(std::move(request)));
        ASSERT_TRUE(collector.waitFor(before + 1));
        const HttpResponse& response = collector.done().back().response;
        EXPECT_EQ(response.succeeded, c.succeeds) << response.error;
        if (!c.succeeds) {
            EXPECT_NE(response.error.find("larger than 1000 bytes"), std::string::npos) << response.error;
        }
        // The condition covers both flags: the body has its full size only if the request
        // succeeded and the body was to be kept. A failed request hands over nothing, not even the
        // bytes that came before the limit was hit, so the 200000-byte cases expect 0.
        EXPECT_EQ(response.body.size(), c.succeeds && c.keepBody ? c.bodyBytes : 0u);
    }
    // 1 << 20 is 1048576 bytes, the limit for requests that set none.
    EXPECT_EQ(HttpRequest{}.maxBodyBytes, size_t{1} << 20) << "a small default";
}

TEST_F(HttpClientTest, TransportFailuresReportFailureOnTheMainThread)
{
    // A port that was just listened on and closed: the connection is refused.
    LoopbackHttpServer closed;
    ASSERT_TRUE(closed.start());
    // The URL is taken while the server is still listening, because it contains the port.
    const std::string refusedUrl = closed.url("/x");
    closed.stop();

    const std::vector<std::string> urls = {
        refusedUrl,
        "file:///etc/hostname", // only http and https are fetched
        "ftp://127.0.0.1:" + std::to_string(server.port()) + "/",
        "http://",
        "",
    };
    for (const std::string& url : urls) {
        // get() accepts even an empty or malformed URL. Its return value only tells whether the
        // request was queued; a bad URL is reported later through the completion, like a network
        // failure. The URL doubles as the tag, to match replies to requests.
        ASSERT_TRUE(HttpClient::getInstance()->get(url, url, collector.handler()));
    }
    ASSERT_TRUE(collector.waitFor(urls.size()));
    for (size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        // Matching by index also checks the order: URLs that fail without any network traffic must
        // not overtake the refused connection ahead of them.
        const Completion& done = collector.done()[i];
        EXPECT_FALSE(done.response.succeeded);
        EXPECT_FALSE(done.response.error.empty());
        EXPECT_TRUE(done.response.body.empty());
        EXPECT_EQ(done.response.tag, urls[i]);
        EXPECT_TRUE(done.onMainThread);
    }
    // Neither the ftp URL nor anything else reached the server.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, AServerThatNeverAnswersHitsTheTotalTimeout)
{
    server.setNeverAnswer(true);
    // The server does accept the connection, so the connect timeout has no reason to fire, and it
    // is the one-second total limit that ends the transfer. That is far below the 20 seconds that
    // waitFor() allows.
    setTimeouts(1, 1);
    ASSERT_TRUE(HttpClient::getInstance()->get(server.url("/slow"), "slow", collector.handler()));
    ASSERT_TRUE(collector.waitFor(1));
    const HttpResponse& response = collector.done()[0].response;
    EXPECT_FALSE(response.succeeded);
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(response.tag, "slow");
    // The request did reach the server, and the client did not try again after the timeout.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTest, ShutdownAbortsTheRequestInFlightAndDropsTheQueue)
{
    server.setNeverAnswer(true);
    const long totalTimeout = 60;
    setTimeouts(totalTimeout, totalTimeout);
    HttpClient* client = HttpClient::getInstance();
    ASSERT_TRUE(client->get(server.url("/in-flight"), "a", collector.handler()));
    ASSERT_TRUE(client->get(server.url("/queued"), "b", collector.handler()));
    // Shutdown must meet one request of each kind. Once the server has seen "/in-flight", the
    // worker is stuck in that transfer, because the server never answers, and "/queued" is still
    // waiting.
    ASSERT_TRUE(server.waitForRequests(1, 20s));

    const auto before = std::chrono::steady_clock::now();
    client->shutdown();
    const auto took = std::chrono::steady_clock::now() - before;
    // Not a speed target: only proof that shutdown did not sit out the transfer's timeout.
    EXPECT_LT(took, std::chrono::seconds(totalTimeout / 4));

    stepFrames(30);
    EXPECT_TRUE(collector.done().empty());
    // Still one request: "/queued" was discarded, not sent once the worker came free.
    EXPECT_EQ(server.requests().size(), 1u);
    // After shutdown a request is refused at once through the return value, so its handler is not
    // called either.
    EXPECT_FALSE(client->get(server.url("/after"), "c", collector.handler()));
    client->shutdown(); // idempotent
}

TEST_F(HttpClientTest, ExitingWithARequestInFlightIsClean)
{
    // The child process leaves the transfer hanging and exits: the client's own clean-up at
    // process exit must abort it and join the worker without crashing or hanging.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server.setNeverAnswer(true);
    setTimeouts(60, 60);
    // The child ends through std::exit, which runs static destructors and atexit handlers; that
    // clean-up is what is being tested. Code 1 marks a request that was refused at the start, so
    // it cannot pass for a clean exit.
    EXPECT_EXIT(
        {
            if (!HttpClient::getInstance()->get(server.url("/at-exit"), "exit", [](const HttpResponse&) {})) {
                std::exit(1);
            }
            server.waitForRequests(1, 20s);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HttpClientTest, CompletionsWaitingForTheNextFrameAreDroppedAtShutdown)
{
    std::promise<void> secondStarted;
    std::atomic<bool> release{false};
    HttpClient* client = HttpClient::getInstance();
    // The transport runs on the worker thread and captures this test's locals by reference, so the
    // client must be done with it before the body ends; the shutdown below sees to that. Only
    // "second" blocks, while "first" returns at once.
    client->setTransport([&](const HttpRequest& request, const HttpClient::Options&) {
        if (request.tag == "second") {
            secondStarted.set_value();
            while (!release.load()) {
                std::this_thread::yield();
            }
        }
        HttpResponse response;
        response.succeeded = true;
        response.responseCode = 200;
        return response;
    });
    ASSERT_TRUE(client->get("http://example.invalid/1", "first", collector.handler()));
    ASSERT_TRUE(client->get("http://example.invalid/2", "second", collector.handler()));
    // The worker is sequential: once the second request runs, the first reply has been handed
    // to the main-thread queue, where it waits for a frame.
    ASSERT_EQ(secondStarted.get_future().wait_for(20s), std::future_status::ready);
    // The worker is let go before shutdown, because this transport spins on `release` alone and a
    // shutdown that waits for the worker could not end otherwise. Whether or not the second reply
    // still gets queued, neither may be delivered afterwards.
    release = true;
    client->shutdown();
    stepFrames(5);
    EXPECT_TRUE(collector.done().empty());
}

TEST_F(HttpClientTest, TheQueueIsBounded)
{
    HttpClient* client = HttpClient::getInstance();
    HttpClient::Options options = client->getOptions();
    options.maxQueuedRequests = 2;
    client->setOptions(options);

    // The mutex guards both flags, which the test and the worker thread share through one
    // condition variable.
    std::mutex mutex;
    std::condition_variable changed;
    bool firstStarted = false;
    bool release = false;
    // Only "a" blocks, and the wait gives up the mutex, so the test can take it to set `release`.
    // The later requests pass straight through. The body repeats the tag, so the order of the
    // replies can be read from the bodies.
    client->setTransport([&](const HttpRequest& request, const HttpClient::Options&) {
        std::unique_lock lock(mutex);
        if (request.tag == "a") {
            firstStarted = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        HttpResponse response;
        response.succeeded = true;
        response.responseCode = 200;
        response.body = request.tag;
        return response;
    });

    // Held in an optional so that the capture can end right after the warning checks, before the
    // rest of the test runs.
    std::optional<engine::test::LogCapture> warnings(std::in_place, engine::log::Level::Warning);

    ASSERT_TRUE(client->get("http://example.invalid/a", "a", collector.handler()));
    {
        std::unique_lock lock(mutex);
        // "a" must have left the queue before the others are added. Were it still waiting, it
        // would take one of the two places and "c" would be refused instead of "d".
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return firstStarted; }));
    }
    // "a" is in flight; two may wait behind it.
    EXPECT_TRUE(client->get("http://example.invalid/b", "b", collector.handler()));
    EXPECT_TRUE(client->get("http://example.invalid/c", "c", collector.handler()));
    EXPECT_FALSE(client->get("http://example.invalid/d", "d", collector.handler()));
    // Exactly one line: "b" and "c" were queued without a warning, and "d" caused a single one.
    ASSERT_EQ(warnings->lines().size(), 1u);
    EXPECT_TRUE(warnings->contains("http", "queue full"));
    warnings.reset();

    {
        // The flag changes under the mutex, so the worker cannot check it, find it false and then
        // miss the notification before it starts to wait.
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    // Three, not four: the refused "d" gets no completion.
    ASSERT_TRUE(collector.waitFor(3));
    std::vector<std::string> bodies;
    for (const Completion& done : collector.done()) {
        bodies.push_back(done.response.body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"a", "b", "c"}));
}

// --- HTTPS ---

// posix_spawn's argv: points into `arguments`, which has to outlive it.
std::vector<char*> argvOf(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The loop variable must be a reference. With a copy, c_str() would point into a string that
    // is gone at the end of each round.
    for (const std::string& argument : arguments) {
        // The cast only satisfies the char* that posix_spawn's signature asks for; the strings are
        // not written to.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The null pointer marks the end of the list, so {"openssl", "version"} becomes three entries.
    argv.push_back(nullptr);
    return argv;
}

// Runs a program without a shell; its output goes nowhere. Returns its exit status, or -1.
int runQuietly(const std::vector<std::string>& arguments, const std::string& directory)
{
    std::vector<char*> argv = argvOf(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions are carried out in the child, in the order in which they were added; the test's
    // own output is not affected.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts in `directory`, so bare file names such as "ca.key" land there while the
    // test's own working directory stays put.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number directly, not through errno. As
    // argv[0] is also the name to run, `arguments` must not be empty.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    // Blocks until the child ends. One that was killed by a signal has no exit status and counts
    // as -1, so callers that compare with 0 treat it as a failure.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A child process whose first output line is read; terminated and reaped on destruction.
class ChildProcess
{
public:
    ChildProcess() = default;
    // A copy would signal the same process and close the same descriptor a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        // The check matters: a pid of 0 would make kill() signal the test's whole process group.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            // Collects the exit status so that no zombie stays behind; blocks until the child has
            // reacted to SIGTERM.
            waitpid(_pid, nullptr, 0);
        }
        if (_output >= 0) {
            close(_output);
        }
    }

    // Meant to be called once per object, since a second call would overwrite the pid and the
    // descriptor that the destructor needs. Returns false if the pipe or the process could not be
    // made.
    bool start(const std::vector<std::string>& arguments)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return false;
        }
        std::vector<char*> argv = argvOf(arguments);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end. While it is open, read() would not
        // report end of file after the child has died, and readLine() would sit out its whole
        // timeout.
        close(pipeEnds[1]);
        // Stored before the result is checked, so that the destructor closes the read end after a
        // failed start too.
        _output = pipeEnds[0];
        if (spawned != 0) {
            // The value of the pid is unspecified after a failed spawn, and the destructor must
            // not signal some other process.
            _pid = 0;
            return false;
        }
        return true;
    }

    // The first line the child prints, waiting at most `timeout` for it.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout)
    {
        // One fixed end for the whole line: a child that sends single characters slowly does not
        // extend the wait.
        const auto end = std::chrono::steady_clock::now() + timeout;
        std::string line;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd fd{_output, POLLIN, 0};
            // Zero is a timeout and a negative value an error, such as an interruption by a
            // signal. Both go back to the time check, which ends the loop once nothing is left.
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char c = 0;
            // Reads byte by byte so that nothing after the line is taken from the pipe. End of
            // file before a newline, as when python3 stops with an error, gives nullopt, and a
            // partial line is discarded.
            if (read(_output, &c, 1) != 1) {
                return std::nullopt;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
    }

private:
    pid_t _pid = 0;
    int _output = -1;
};

// Takes the certificate and the key as its two arguments. Port 0 lets the system choose a free
// port, which is printed once the socket is listening and wrapped in TLS, so a client may connect
// as soon as it has read the line. The flush is needed because python buffers output to a pipe.
// The path "/to-plain/8080" splits into "", "to-plain" and "8080", so index 2 is the port to
// redirect to.
constexpr const char* kTlsServerScript = R"(
import http.server, ssl, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/to-plain/"):
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:" + self.path.split("/")[2] + "/plain")
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return
        body = b"secure hello"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// A throw-away CA and a server certificate for 127.0.0.1 and localhost, signed by it.
class TestCertificates
{
public:
    TestCertificates()
    {
        // mkdtemp() replaces the X's in place, so the pattern has to be a writable array. If it
        // fails, _directory stays empty and make() reports it.
        char pattern[] = "/tmp/vexel-tls-XXXXXX";
        if (mkdtemp(pattern)) {
            _directory = pattern;
        }
    }
    ~TestCertificates()
    {
        if (!_directory.empty()) {
            // The overload with an error code does not throw for file system errors, which would
            // end the program if it happened in a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(_directory, ignored);
        }
    }

    bool make()
    {
        if (_directory.empty()) {
            return false;
        }
        // Makes the CA's key and its self-signed certificate in one call. -nodes leaves the key
        // without a passphrase, so openssl does not stop to ask for one; two days of validity are
        // plenty for a test run.
        const std::vector<std::string> ca = {"openssl",
                                             "req",
                                             "-x509",
                                             "-new",
                                             "-newkey",
                                             "ec",
                                             "-pkeyopt",
                                             "ec_paramgen_curve:prime256v1",
                                             "-nodes",
                                             "-keyout",
                                             "ca.key",
                                             "-out",
                                             "ca.pem",
                                             "-days",
                                             "2",
                                             "-subj",
                                             "/CN=Vexel Test CA",
                                             "-addext",
                                             "basicConstraints=critical,CA:TRUE",
                                             "-addext",
                                             "keyUsage=critical,keyCertSign,cRLSign"};
        // The CA has to come first, because makeServer() signs with ca.pem and ca.key; if it
        // fails, no server certificate is tried.
        return runQuietly(ca, _directory) == 0 &&
               makeServer("server", "IP:127.0.0.1,DNS:localhost", "localhost");
    }

    // A second server certificate from the same CA, for a host that is not the loopback one.
    bool makeForOtherHost() { return makeServer("other", "DNS:other.invalid", "other.invalid"); }

    // A full path for users outside the directory: the python3 servers and the client run in the
    // test's working directory, while the openssl calls run inside _directory and use bare names.
    std::string path(const std::string& name) const { return _directory + "/" + name; }

private:
    // <name>.key and <name>.pem, signed by the CA that make() made.
    bool makeServer(const std::string& name, const std::string& subjectAltName, const std::string& commonName)
    {
        // The temporary stream is destroyed at the end of the statement, which writes out and
        // closes the file before openssl reads it.
        std::ofstream(_directory + "/" + name + ".ext") << "subjectAltName=" << subjectAltName << "\n"
                                                        << "basicConstraints=CA:FALSE\n"
                                                           "keyUsage=digitalSignature\n"
                                                           "extendedKeyUsage=serverAuth\n";
        // First a key and a signing request, then the certificate signed by the CA. The names that
        // the client compares with the host come from the .ext file in the second step.
        const std::vector<std::vector<std::string>> steps = {
            {"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + commonName},
            {"openssl", "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext"},
        };
        for (const auto& step : steps) {
            if (runQuietly(step, _directory) != 0) {
                return false;
            }
        }
        return true;
    }

    // Empty when no directory could be made; then there is nothing to delete either.
    std::string _directory;
};

TEST_F(HttpClientTest, HttpsVerifiesThePeerAgainstTheGivenCa)
{
    if (runQuietly({"openssl", "version"}, "/") != 0 ||
        runQuietly({"python3", "-c", "import ssl"}, "/") != 0) {
        FAIL() << "openssl and python3 with ssl are needed (scripts/install-deps.sh installs them)";
    }
    // Declared before the two child processes and so destroyed after them: the servers are stopped
    // before their certificate files are deleted, also when an assertion leaves the test early.
    TestCertificates certificates;
    ASSERT_TRUE(certificates.make());
    ASSERT_TRUE(certificates.makeForOtherHost());
    // One server with the loopback certificate, one with a certificate for another host.
    ChildProcess loopbackServer;
    ChildProcess otherHostServer;
    ASSERT_TRUE(loopbackServer.start({"python3", "-c", kTlsServerScript, certificates.path("server.pem"),
                                      certificates.path("server.key")}));
    ASSERT_TRUE(otherHostServer.start(
        {"python3", "-c", kTlsServerScript, certificates.path("other.pem"), certificates.path("other.key")}));
    // Both servers are already starting at this point, so the two waits overlap. The line is the
    // port as text and goes into the URLs unchanged.
    const std::optional<std::string> loopbackPort = loopbackServer.readLine(30s);
    const std::optional<std::string> otherHostPort = otherHostServer.readLine(30s);
    ASSERT_TRUE(loopbackPort.has_value());
    ASSERT_TRUE(otherHostPort.has_value());

    struct Case
    {
        const char* what;
        std::string url;
        std::string caFile;
        bool succeeds;
        // Where the loopback (plain http) server redirects the case's request; empty: no request
        // goes to it.
        std::string plainRedirectTo = {};
    };
    const std::string secure = "https://127.0.0.1:" + *loopbackPort;
    const std::vector<Case> cases = {
        {"trusted CA, matching host", "https://127.0.0.1:" + *loopbackPort + "/secure",
         certificates.path("ca.pem"), true},
        // The system's CAs know nothing of the test CA.
        {"system CAs only", "https://127.0.0.1:" + *loopbackPort + "/secure", "", false},
        {"trusted CA, certificate for another host", "https://127.0.0.1:" + *otherHostPort + "/secure",
         certificates.path("ca.pem"), false},
        // An encrypted request is never redirected to plain http, whatever the letter case.
        {"redirect from https to http",
         "https://127.0.0.1:" + *loopbackPort + "/to-plain/" + std::to_string(server.port()),
         certificates.path("ca.pem"), false},
        {"redirect from HTTPS to http",
         "HTTPS://127.0.0.1:" + *loopbackPort + "/to-plain/" + std::to_string(server.port()),
         certificates.path("ca.pem"), false},
        {"upper-case scheme, trusted CA", "HtTpS://127.0.0.1:" + *loopbackPort + "/secure",
         certificates.path("ca.pem"), true},
        // A plain request may be redirected to https, but from there never back to plain http.
        {"redirect from http to https", server.url("/up"), certificates.path("ca.pem"), true,
         secure + "/secure"},
        {"redirect from http to https and back to http", server.url("/up"), certificates.path("ca.pem"),
         false, secure + "/to-plain/" + std::to_string(server.port())},
    };
    HttpClient* client = HttpClient::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient::Options options = client->getOptions();
        // Set for each case, also to the empty string, because options carry over; otherwise the
        // "system CAs only" case would still trust the CA of the case before it.
        options.caFile = c.caFile;
        client->setOptions(options);
        if (!c.plainRedirectTo.empty()) {
            // Queued only for cases that start at the plain server. A response that nobody fetched
            // would be handed to a later case's request.
            server.enqueueResponse({302, "", {{"Location", c.plainRedirectTo}}});
        }
        const size_t before = collector.done().size();
        ASSERT_TRUE(client->get(c.url, c.what, collector.handler()));
        ASSERT_TRUE(collector.waitFor(before + 1));
        const HttpResponse& response = collector.done().back().response;
        EXPECT_EQ(response.succeeded, c.succeeds) << response.error;
        // Each successful case ends at the TLS server's normal page, including the one that began
        // with a redirect from plain http, so 200 and the same body are expected throughout.
        if (c.succeeds) {
            EXPECT_EQ(response.responseCode, 200);
            EXPECT_EQ(response.body, "secure hello");
        } else {
            EXPECT_FALSE(response.error.empty());
            EXPECT_TRUE(response.body.empty());
        }
    }
    std::vector<std::string> plainPaths;
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        plainPaths.push_back(request.path);
    }
    // The two "/up" entries come from the last two cases, which start on plain http.
    EXPECT_EQ(plainPaths, (std::vector<std::string>{"/up", "/up"}))
        << "nothing went out in plain after https";
}

} // namespace
