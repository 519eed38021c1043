// The engine's log: levels and tags, printf-style formatting, standard error on the desktop
// (the platform log on Android). Tests can install a sink to read what was written.
//
//   engine::log::debug("main", "hhh findMaxClickToServer %i ", count);
//   engine::log::warn("atlas", "missing frame %s", name.c_str());
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine::log {

enum class Level
{
    Debug = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
    Silent = 4,
};

// Lines below this level are dropped. Default: Debug, or the level named by the environment
// variable VEXEL_LOG_LEVEL ("debug", "info", "warning", "error", "silent").
void setLevel(Level level);
Level getLevel();

// Receives every line that passes the level, formatted, without a trailing newline. Whatever
// the arguments hold, a line is one line: control characters in it (a line break in a host's
// text, say) are written as escapes ("\n", "\x1b", "\u2028"), on every output.
using Sink = std::function<void(Level level, const std::string& tag, const std::string& message)>;
// Replaces the output (standard error) with `sink`; an empty sink restores standard error.
void setSink(Sink sink);

// Declared as C variadics rather than forwarding templates: the compiler checks a printf format
// only where the literal meets an attributed parameter, so each call site is checked here.
void vwrite(Level level, const char* tag, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

void debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void info(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void error(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace engine::log
