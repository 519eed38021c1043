// The process-wide state: instances and values enlist themselves when they are made or first
// changed, and the reset puts back every one of them, newest first, with no list kept by hand.
#include "engine/base/ProcessState.h"
#include "engine/base/ProcessSingleton.h"
#include "engine/base/ProcessValue.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

std::vector<std::string>& resetOrder()
{
    static std::vector<std::string> order;
    return order;
}

void noteReset(void* subject)
{
    // The subject comes back as the untyped pointer given to enlist; the cast holds because each
    // test entry passes a string literal, which lives as long as the program.
    resetOrder().push_back(static_cast<const char*>(subject));
}

void noteAndEnlistMore(void* subject)
{
    noteReset(subject);
    // Enlisting from inside a running reset puts a new entry on the list while resetAll is still
    // working through it, which is the case the test below checks.
    ProcessState::enlist("made while resetting", &noteReset, const_cast<char*>("made while resetting"));
}

TEST(ProcessState, ResetsRunNewestFirstAndTakeInWhatIsEnlistedMeanwhile)
{
    ProcessState::resetAll();
    // Cleared after resetAll, since a reset left over from earlier could itself write into this
    // list.
    resetOrder().clear();
    ProcessState::enlist("first", &noteReset, const_cast<char*>("first"));
    ProcessState::enlist("second", &noteAndEnlistMore, const_cast<char*>("second"));
    ProcessState::enlist("third", &noteReset, const_cast<char*>("third"));
    EXPECT_EQ(ProcessState::enlistedCount(), 3u);

    // Four run though three were enlisted: "second" adds one during the reset. That one is then
    // the newest, so it runs before "first", which has waited longest.
    EXPECT_EQ(ProcessState::resetAll(), 4u);
    EXPECT_EQ(resetOrder(), (std::vector<std::string>{"third", "second", "made while resetting", "first"}));
    EXPECT_EQ(ProcessState::enlistedCount(), 0u) << "a reset forgets what it ran";
}

// A value of this file's own, which no list anywhere names.
ProcessValue<int> clicks{7};

std::vector<std::string> released;
void releaseName(std::string& name)
{
    released.push_back(name);
}
ProcessValue<std::string> keptName{"none", &releaseName};

TEST(ProcessValue, EnlistsAtItsFirstChangeAndGoesBackToItsDefault)
{
    ProcessState::resetAll();
    EXPECT_EQ(clicks, 7);
    EXPECT_EQ(ProcessState::enlistedCount(), 0u) << "reading changes nothing";

    clicks = 3;
    clicks = clicks + 1;
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(ProcessState::enlistedCount(), 1u) << "enlisted once, however often it changes";
    keptName = "menu";
    // Only "menu" reaches releaseName. Putting "menu" over the default "none" released nothing, so
    // the expected list has a single entry.
    ProcessState::resetAll();
    EXPECT_EQ(clicks, 7);
    EXPECT_EQ(keptName.get(), "none");
    EXPECT_EQ(released, std::vector<std::string>{"menu"}) << "what it held is let go first";

    clicks = 1;
    EXPECT_EQ(ProcessState::enlistedCount(), 1u) << "after a reset, a change enlists it again";
    ProcessState::resetAll();
    EXPECT_EQ(clicks, 7);
}

struct Journal
{
    std::vector<std::string> lines;
};
// A plain global rather than enlisted state, so the lines that destructors write during resetAll
// can still be read afterwards.
Journal journal;

class Service
{
public:
    static Service* getInstance() { return ProcessSingleton<Service>::get(); }
    int uses = 0;

private:
    // The constructor, destructor and beforeProcessReset are private, so the singleton template
    // needs this friendship to make, warn and destroy the instance.
    friend class ProcessSingleton<Service>;
    Service() { journal.lines.push_back("made"); }
    ~Service() { journal.lines.push_back("destroyed"); }
    void beforeProcessReset()
    {
        // peek is used because it does not make an instance, whereas getInstance could. It must
        // still return this object here, before the destructor runs.
        journal.lines.push_back(ProcessSingleton<Service>::peek() == this ? "ending while reachable"
                                                                          : "ending unreachable");
    }
};

class Overlay : public Node
{
public:
    static Overlay* getInstance() { return ProcessSingleton<Overlay>::get(); }

private:
    friend class ProcessSingleton<Overlay>;
    Overlay() = default;
    ~Overlay() override { journal.lines.push_back("overlay destroyed"); }
};

TEST(ProcessSingleton, AResetEndsTheInstanceAndTheNextUseMakesAFreshOne)
{
    ProcessState::resetAll();
    // The reset above may end instances made earlier and so write lines, hence the journal is
    // emptied only after it.
    journal.lines.clear();
    Service::getInstance()->uses = 5;
    EXPECT_EQ(Service::getInstance()->uses, 5);
    // Made after the service and kept by the director too, as the popups' overlay is.
    Overlay* overlay = Overlay::getInstance();
    Director::getInstance()->setNotificationNode(overlay);

    ProcessState::resetAll();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"made", "overlay destroyed", "ending while reachable", "destroyed"}))
        << "the overlay, made last, goes first, once the director that also held it has gone";
    // Must be checked before the next getInstance, which makes a new service. The 0 below then
    // shows that the 5 went with the old one.
    EXPECT_EQ(ProcessSingleton<Service>::peek(), nullptr);
    EXPECT_EQ(Service::getInstance()->uses, 0);
}

} // namespace
} // namespace engine::test
