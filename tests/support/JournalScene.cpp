/*
 * Writes lifecycle events as text lines: each callback override notes its line before calling
 * Scene, so whatever the base call triggers is journalled after it. note() drops a line unless its
 * bit is in the mask and a journal is set. A process-wide set holds the scenes from constructor to
 * destructor, which is how stopAllJournals() reaches them.
 */
#include "support/JournalScene.h"

#include <gtest/gtest.h>

#include <utility>

namespace engine::test {

JournalScene* JournalScene::create(std::string name, std::vector<std::string>* journal, unsigned entries)
{
    auto* scene = new JournalScene(std::move(name), journal, entries);
    EXPECT_TRUE(scene->init());
    scene->autorelease();
    return scene;
}

JournalScene::JournalScene(std::string name, std::vector<std::string>* journal, unsigned entries)
    : _label(std::move(name)), _journal(journal), _entries(entries)
{
    liveScenes().insert(this);
}

JournalScene::~JournalScene()
{
    note(kDestroyed, _label + " destroyed");
    liveScenes().erase(this);
}

std::set<JournalScene*>& JournalScene::liveScenes()
{
    static std::set<JournalScene*> scenes;
    return scenes;
}

void JournalScene::stopAllJournals()
{
    // Only the pointer is cleared and the scene stays in the set, so its later callbacks and its
    // destructor still run but fail the null check.
    for (JournalScene* scene : liveScenes()) {
        scene->_journal = nullptr;
    }
}

void JournalScene::onEnter()
{
    note(kEnter, _label + " enter");
    Scene::onEnter();
}

void JournalScene::onEnterTransitionDidFinish()
{
    note(kEntered, _label + " entered");
    Scene::onEnterTransitionDidFinish();
}

void JournalScene::onExitTransitionDidStart()
{
    note(kStartsToLeave, _label + " starts to leave");
    Scene::onExitTransitionDidStart();
}

void JournalScene::onExit()
{
    note(kExit, _label + " exit");
    Scene::onExit();
}

void JournalScene::cleanup()
{
    note(kCleanup, _label + " cleanup");
    Scene::cleanup();
}

void JournalScene::draw(DrawList* drawList, const AffineTransform& nodeToWorld)
{
    // With kDraw set the base is not called, so the scene adds nothing to the draw list, even when
    // the journal is null.
    if ((_entries & kDraw) == 0) {
        Scene::draw(drawList, nodeToWorld);
        return;
    }
    if (_journal) {
        _journal->push_back("draw " + _label);
    }
}

void JournalScene::note(Entry entry, const std::string& line)
{
    if ((_entries & entry) != 0 && _journal) {
        _journal->push_back(line);
    }
}

} // namespace engine::test
