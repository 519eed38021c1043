// Helpers for tests that need a running engine: a headless director with the game's design
// resolution (no window, no renderer), frame stepping with an explicit dt, touches injected in
// design coordinates through the director's event dispatcher, and a log capture.
//
// The director these helpers set up starts fresh in each TEST: FreshProcessState resets it after
// every test case. Nothing here sleeps or reads the wall clock.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class Scene;
class View;
} // namespace engine

namespace engine::test {

inline constexpr float kFrameDt = 1.0f / 60.0f;
inline constexpr Size kDesignSize{1536.0f, 2304.0f};

// Gives the director a view of `frame` pixels showing `design` points with show-all. The
// director keeps the view.
View* setUpHeadlessDirector(const Size& frame = kDesignSize, const Size& design = kDesignSize);
// A new empty scene made the running scene at once (an earlier one is replaced).
Scene* runEmptyScene();
// Runs `frames` frames of `dt` seconds each.
void stepFrames(int frames, float dt = kFrameDt);

// Touches, in design coordinates (y up). Id 0 is the first finger (or the mouse).
void touchBegan(int id, const Vec2& location);
void touchMoved(int id, const Vec2& location);
void touchEnded(int id, const Vec2& location);
void touchCancelled(int id, const Vec2& location);
inline void touchBegan(const Vec2& location)
{
    touchBegan(0, location);
}
inline void touchMoved(const Vec2& location)
{
    touchMoved(0, location);
}
inline void touchEnded(const Vec2& location)
{
    touchEnded(0, location);
}
inline void touchCancelled(const Vec2& location)
{
    touchCancelled(0, location);
}
// Began and ended at the same point.
void tap(const Vec2& location, int id = 0);

// Records every log line from `level` up while it lives, instead of printing it; restores the
// previous level and standard error afterwards.
class LogCapture
{
public:
    struct Line
    {
        log::Level level;
        std::string tag;
        std::string message;
    };

    explicit LogCapture(log::Level level = log::Level::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return _lines; }
    // True when a line with this tag contains `text`.
    bool contains(const std::string& tag, const std::string& text) const;
    // True when any line contains `text`, in its tag or its message.
    bool mentions(const std::string& text) const;
    // The messages of the lines from `level` up, only those of `tag` unless it is empty.
    std::vector<std::string> messages(log::Level level, const std::string& tag = "") const;
    void clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    log::Level _previousLevel;
};

// A headless director and a running empty scene for every test of the fixture.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    Scene* scene() const { return _scene; }

private:
    Scene* _scene = nullptr;
};

} // namespace engine::test
