// The set-up that popup tests share: a headless director at the design resolution with an empty
// running scene, a fresh writable directory, the generated atlas, the popup manager installed
// as the overlay, and a recording host (no rewarded video loaded unless a test says so).
// Notifications are recorded with the engine time at which they were posted.
#pragma once

#include "engine/base/Geometry.h"
#include "support/EngineFixture.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class Ref;
} // namespace engine
class MenuItemSpriteEx;

namespace popups::test {

// Every notification of the listed names, with the time (seconds of stepped frames) it came.
class NotificationLog
{
public:
    struct Entry
    {
        std::string name;
        double time;
        engine::Ref* object;
        bool boolValue;
    };
    explicit NotificationLog(const std::vector<std::string>& names, const double* clock);
    ~NotificationLog();
    NotificationLog(const NotificationLog&) = delete;
    NotificationLog& operator=(const NotificationLog&) = delete;
    const std::vector<Entry>& entries() const { return _entries; }
    size_t count(const std::string& name) const;
    // The names in the order they came.
    std::vector<std::string> names() const;

private:
    std::vector<std::string> _names;
    std::vector<Entry> _entries;
    const double* _clock;
};

class PopupTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames of 1/120 s until `seconds` more have passed (the last frame is shortened).
    void stepSeconds(float seconds);
    double now() const { return _clock; }
    // The centre of a node's content rectangle on screen.
    static engine::Vec2 centreOnScreen(const engine::Node* node);
    void tapNode(const engine::Node* node, int id = 0);

    std::unique_ptr<engine::test::TempDataDir> _data;
    platform::test::RecordingHostBridge* _host = nullptr;
    double _clock = 0.0;
};

} // namespace popups::test
