#include "engine/base/Log.h"

#include "engine/base/ProcessState.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <strings.h> // strcasecmp
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine::log {

namespace {

Level levelFromEnvironment()
{
    const char* value = std::getenv("VEXEL_LOG_LEVEL");
    if (!value || !*value) {
        return Level::Debug;
    }
    struct Name
    {
        const char* text;
        Level level;
    };
    static constexpr Name kNames[] = {{"debug", Level::Debug},     {"info", Level::Info},
                                      {"warning", Level::Warning}, {"warn", Level::Warning},
                                      {"error", Level::Error},     {"silent", Level::Silent}};
    for (const Name& name : kNames) {
        if (strcasecmp(value, name.text) == 0) {
            return name.level;
        }
    }
    std::fprintf(stderr, "[W] log: unknown VEXEL_LOG_LEVEL \"%s\"; logging everything\n", value);
    return Level::Debug;
}

// The level until the first use has read it from the environment.
constexpr int kLevelUnread = -1;

// The HTTP worker and the task pool log too, so the state is shared under a lock. Process-wide:
// the reset forgets the sink and the level, which the next use reads from the environment again,
// in place, since a worker may be logging.
struct State
{
    std::atomic<int> level{kLevelUnread};
    std::mutex mutex;
    Sink sink;
    std::atomic<bool> enlisted{false};

    void changed() { ProcessState::enlistOnce(enlisted, "log", &reset, this); }
    static void reset(void* subject)
    {
        auto* s = static_cast<State*>(subject);
        const std::lock_guard<std::mutex> lock(s->mutex);
        s->level.store(kLevelUnread);
        s->sink = nullptr;
        s->enlisted = false;
    }
};

State& state()
{
    // Never destroyed: a worker or an exit handler may still log while the process winds down.
    static auto* instance = new State();
    return *instance;
}

int currentLevel(State& s)
{
    int level = s.level.load();
    if (level == kLevelUnread) {
        // Two threads may both read the environment here; they store the same value.
        level = static_cast<int>(levelFromEnvironment());
        s.level.store(level);
        s.changed();
    }
    return level;
}

char levelLetter(Level level)
{
    switch (level) {
    case Level::Debug:
        return 'D';
    case Level::Info:
        return 'I';
    case Level::Warning:
        return 'W';
    case Level::Error:
        return 'E';
    case Level::Silent:
        break;
    }
    return '?';
}

std::string format(const char* text, va_list args)
{
    char buffer[512];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(buffer, sizeof buffer, text, copy);
    va_end(copy);
    if (needed < 0) {
        return text;
    }
    if (static_cast<size_t>(needed) < sizeof buffer) {
        return std::string(buffer, static_cast<size_t>(needed));
    }
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), text, args);
    return std::string(large.data(), static_cast<size_t>(needed));
}

// Whether the bytes at `text[i]` start a character that ends or steers a line although it is
// no ASCII control: a C1 control (U+0080..U+009F) or a line or paragraph separator (U+2028,
// U+2029), in UTF-8. Returns the length of its encoding, 0 for anything else.
size_t unicodeBreakAt(const std::string& text, size_t i)
{
    const auto byte = [&](size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
    if (byte(i) == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
        return 2;
    }
    if (byte(i) == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) {
        return 3;
    }
    return 0;
}

bool isAsciiControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Every line stays one line, whatever outside text it carries (a name from the host, a file's
// contents, a server's error): control characters are written as escapes, so that no text can
// end a line early and forge the next one, or steer the terminal that shows it. Everything else,
// backslashes included, is left as it is, so a line without such characters reads unchanged.
std::string withControlsEscaped(std::string message)
{
    const auto needsEscape = [&](size_t i) {
        return isAsciiControl(static_cast<unsigned char>(message[i])) || unicodeBreakAt(message, i) != 0;
    };
    size_t first = 0;
    while (first < message.size() && !needsEscape(first)) {
        ++first;
    }
    if (first == message.size()) {
        return message;
    }
    std::string escaped = message.substr(0, first);
    escaped.reserve(message.size() + 16);
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = first; i < message.size();) {
        const auto c = static_cast<unsigned char>(message[i]);
        if (const size_t length = unicodeBreakAt(message, i); length != 0) {
            const unsigned codePoint =
                length == 2 ? (c & 0x1Fu) << 6 | (static_cast<unsigned char>(message[i + 1]) & 0x3Fu)
                            : 0x2000u | (static_cast<unsigned char>(message[i + 2]) & 0x3Fu);
            escaped += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                escaped += kHex[(codePoint >> shift) & 0xFu];
            }
            i += length;
            continue;
        }
        if (!isAsciiControl(c)) {
            escaped += static_cast<char>(c);
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            escaped += "\\x";
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xFu];
        }
        ++i;
    }
    return escaped;
}

void writeToPlatform(Level level, const char* tag, const std::string& message)
{
#ifdef __ANDROID__
    int priority = ANDROID_LOG_DEBUG;
    switch (level) {
    case Level::Info:
        priority = ANDROID_LOG_INFO;
        break;
    case Level::Warning:
        priority = ANDROID_LOG_WARN;
        break;
    case Level::Error:
        priority = ANDROID_LOG_ERROR;
        break;
    default:
        break;
    }
    __android_log_print(priority, tag, "%s", message.c_str());
#else
    std::fprintf(stderr, "[%c] %s: %s\n", levelLetter(level), tag, message.c_str());
#endif
}

} // namespace

void setLevel(Level level)
{
    State& s = state();
    s.level.store(static_cast<int>(level));
    s.changed();
}

Level getLevel()
{
    return static_cast<Level>(currentLevel(state()));
}

void setSink(Sink sink)
{
    State& s = state();
    s.changed();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

void vwrite(Level level, const char* tag, const char* format_, va_list args)
{
    State& s = state();
    if (level == Level::Silent || static_cast<int>(level) < currentLevel(s)) {
        return;
    }
    const std::string message = withControlsEscaped(format(format_ ? format_ : "", args));
    const char* safeTag = tag ? tag : "";

    Sink sink;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        sink = s.sink;
    }
    // Called outside the lock so that a sink may log in turn.
    if (sink) {
        sink(level, safeTag, message);
        return;
    }
    writeToPlatform(level, safeTag, message);
}

void debug(const char* tag, const char* format_, ...)
{
    va_list args;
    va_start(args, format_);
    vwrite(Level::Debug, tag, format_, args);
    va_end(args);
}

void info(const char* tag, const char* format_, ...)
{
    va_list args;
    va_start(args, format_);
    vwrite(Level::Info, tag, format_, args);
    va_end(args);
}

void warn(const char* tag, const char* format_, ...)
{
    va_list args;
    va_start(args, format_);
    vwrite(Level::Warning, tag, format_, args);
    va_end(args);
}

void error(const char* tag, const char* format_, ...)
{
    va_list args;
    va_start(args, format_);
    vwrite(Level::Error, tag, format_, args);
    va_end(args);
}

} // namespace engine::log
