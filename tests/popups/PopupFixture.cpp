/*
 * Puts an engine without a window into a known state for each popup test and drives it by hand.
 * SetUp prepares the directory, director, atlas, recording host and popup manager in that order.
 * After that, time passes through stepSeconds, which advances the clock that NotificationLog reads
 * when it stamps an entry. Taps go to a node's centre as it lies on screen, so a node has to be in
 * its final place before it is tapped.
 */
#include "PopupFixture.h"

#include "engine/scene/Boxed.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/NotificationCenter.h"
#include "popups/PopupManager.h"
#include "support/GameScreen.h"

#include <algorithm>

namespace popups::test {

// Keeps the clock by pointer, so the clock must outlive the log.
NotificationLog::NotificationLog(const std::vector<std::string>& names, const double* clock)
    : _names(names), _clock(clock)
{
    for (const std::string& name : _names) {
        engine::NotificationCenter::getInstance()->addObserver(
            this,
            [this, name](engine::Ref* object) {
                // The value is false for a boxed false, for another type and for no object alike.
                const auto* boxed = dynamic_cast<const engine::Bool*>(object);
                _entries.push_back({name, *_clock, object, boxed ? boxed->getValue() : false});
            },
            name);
    }
}

NotificationLog::~NotificationLog()
{
    // The handlers capture this, so none may stay registered after the log is gone.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

size_t NotificationLog::count(const std::string& name) const
{
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.name == name; }));
}

std::vector<std::string> NotificationLog::names() const
{
    std::vector<std::string> out;
    for (const Entry& e : _entries) {
        out.push_back(e.name);
    }
    return out;
}

void PopupTest::SetUp()
{
    _data = std::make_unique<engine::test::TempDataDir>();
    engine::test::setUpHeadlessDirector();
    engine::test::runEmptyScene();
    engine::test::stepFrames(1);
    ASSERT_TRUE(engine::test::loadGeneratedAtlas())
        << "the generated atlas is missing; build the vexel_assets target";
    _host = &platform::test::RecordingHostBridge::install();
    _host->setAnswer("isRewardVideoLoaded", false);
    ASSERT_TRUE(PopupManager::getInstance()->init());
}

void PopupTest::TearDown()
{
    PopupManager::getInstance()->cancelAll(false);
    engine::test::stepFrames(1);
}

void PopupTest::stepSeconds(float seconds)
{
    constexpr float kDt = 1.0f / 120.0f;
    // The frame in progress first: an action just started (by a touch, a tap, a popup shown)
    // counts no time in it, so the seconds below are all the action's.
    engine::Director::getInstance()->step(0.0f);
    float left = seconds;
    // The small threshold keeps a rounding remainder from adding an extra frame.
    while (left > 1e-6f) {
        const float dt = std::min(kDt, left);
        // Advanced first, so that what a frame posts is stamped with the frame's own time.
        _clock += static_cast<double>(dt);
        engine::Director::getInstance()->step(dt);
        left -= dt;
    }
}

engine::Vec2 PopupTest::centreOnScreen(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}

void PopupTest::tapNode(const engine::Node* node, int id)
{
    engine::test::tap(centreOnScreen(node), id);
}

} // namespace popups::test
