// Time-outs: each fires once, on the frame at which its delay has elapsed, the shorter first;
// removal takes the oldest entry of an owner; an entry without an owner never runs.
#include "PopupFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "popups/TimeOutManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace popups::test {
namespace {

class TimeOutManagerTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        _timeouts = TimeOutManager::create();
        _owner = engine::Node::create();
    }
    engine::RefPtr<TimeOutManager> _timeouts;
    engine::RefPtr<engine::Node> _owner;
    std::vector<std::pair<std::string, double>> _fired;
    void add(engine::Ref* owner, float seconds, const std::string& name)
    {
        _timeouts->addTimeOut(owner, seconds, [this, name] { _fired.emplace_back(name, now()); });
    }
};

TEST_F(TimeOutManagerTest, TheShorterFiresFirstOnTheFrameItsTimeIsUpAndEachOnlyOnce)
{
    add(_owner.get(), 0.5f, "half");
    add(_owner.get(), 0.2f, "fifth");
    stepSeconds(0.19f);
    EXPECT_TRUE(_fired.empty());
    stepSeconds(0.01f);
    ASSERT_EQ(_fired.size(), 1u);
    EXPECT_EQ(_fired[0].first, "fifth");
    EXPECT_NEAR(_fired[0].second, 0.2, 1e-4);
    stepSeconds(2.0f);
    ASSERT_EQ(_fired.size(), 2u);
    EXPECT_EQ(_fired[1].first, "half");
    EXPECT_NEAR(_fired[1].second - _fired[0].second, 0.3, 1e-4);
    EXPECT_EQ(_timeouts->getPendingCount(), 0u);
}

TEST_F(TimeOutManagerTest, ZeroFiresOnTheNextFrameAndNoOwnerNeverFires)
{
    add(_owner.get(), 0.0f, "now");
    add(nullptr, 0.1f, "nobody's");
    EXPECT_TRUE(_fired.empty());
    engine::Director::getInstance()->step(1.0f / 60.0f);
    EXPECT_EQ(_fired.size(), 1u);
    stepSeconds(1.0f);
    EXPECT_EQ(_fired.size(), 1u);
    EXPECT_EQ(_timeouts->getPendingCount(), 0u);
}

TEST_F(TimeOutManagerTest, RemovingTakesOnlyTheOldestEntryOfTheOwner)
{
    engine::RefPtr<engine::Node> other(engine::Node::create());
    add(_owner.get(), 0.1f, "first");
    add(other.get(), 0.1f, "other");
    add(_owner.get(), 0.1f, "second");
    _timeouts->removeTimeOut(_owner.get());
    _timeouts->removeTimeOut(engine::Node::create()); // not registered: nothing
    stepSeconds(0.2f);
    std::vector<std::string> names;
    for (const auto& f : _fired) {
        names.push_back(f.first);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"second", "other"}));
}

TEST_F(TimeOutManagerTest, ACallbackMayAddAndRemoveEntries)
{
    add(_owner.get(), 0.1f, "early");
    _timeouts->addTimeOut(_owner.get(), 0.1f, [this] {
        _fired.emplace_back("adder", now());
        _timeouts->removeTimeOut(_owner.get()); // takes "early" before it runs this frame
        add(_owner.get(), 0.0f, "added");
    });
    stepSeconds(0.1f);
    ASSERT_EQ(_fired.size(), 1u);
    EXPECT_EQ(_fired[0].first, "adder");
    engine::Director::getInstance()->step(1.0f / 60.0f);
    ASSERT_EQ(_fired.size(), 2u);
    EXPECT_EQ(_fired[1].first, "added");
}

} // namespace
} // namespace popups::test
