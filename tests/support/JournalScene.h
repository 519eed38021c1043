// A scene that writes the lifecycle callbacks it gets into a journal, so that a test can check
// their order: "<name> enter", "<name> entered", "<name> starts to leave", "<name> exit",
// "<name> cleanup", "draw <name>" and "<name> destroyed". Each test picks the entries it
// checks, so that a journal holds nothing its assertions do not speak of.
//
//   std::vector<std::string> journal;
//   auto* scene = engine::test::JournalScene::create("first", &journal,
//                                                    engine::test::JournalScene::kLifecycle);
//
// With kDestroyed the journal has to outlive the scene. A journal belongs to the test case
// that made it: once the case has ended, scenes still alive write to no journal
// (FreshProcessState calls stopAllJournals() before it ends them).
#pragma once

#include "engine/scene/Scene.h"

#include <set>
#include <string>
#include <vector>

namespace engine::test {

class JournalScene : public Scene
{
public:
    enum Entry : unsigned
    {
        kEnter = 1u << 0,
        kEntered = 1u << 1,
        kStartsToLeave = 1u << 2,
        kExit = 1u << 3,
        kCleanup = 1u << 4,
        // Replaces the scene's own drawing.
        kDraw = 1u << 5,
        kDestroyed = 1u << 6,
    };
    static constexpr unsigned kLifecycle = kEnter | kEntered | kExit | kCleanup;

    // Autoreleased, like Scene::create().
    static JournalScene* create(std::string name, std::vector<std::string>* journal, unsigned entries);
    ~JournalScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void draw(DrawList* drawList, const AffineTransform& nodeToWorld) override;

    // Every live scene stops writing to its journal.
    static void stopAllJournals();

private:
    JournalScene(std::string name, std::vector<std::string>* journal, unsigned entries);
    void note(Entry entry, const std::string& line);

    std::string _label;
    std::vector<std::string>* _journal;
    unsigned _entries;

    static std::set<JournalScene*>& liveScenes();
};

} // namespace engine::test
