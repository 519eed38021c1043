/*
 * Runs the engine without a window for tests. The fixture gives the shared Director a headless
 * view and then an empty scene; after that a test moves time on by stepping frames and sends
 * touches straight to the event dispatcher. LogCapture collects log lines for as long as it lives.
 */
#include "support/EngineFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace engine::test {

View* setUpHeadlessDirector(const Size& frame, const Size& design)
{
    View* view = View::create("headless", frame);
    view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ShowAll);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setAnimationInterval(kFrameDt);
    return view;
}

Scene* runEmptyScene()
{
    Scene* scene = Scene::create();
    Director* director = Director::getInstance();
    // The Director outlives a single test, so a scene from an earlier one may still be running and
    // is then replaced; only without one is the Director started.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    return scene;
}

void stepFrames(int frames, float dt)
{
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        director->step(dt);
    }
}

void touchBegan(int id, const Vec2& location)
{
    Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, location);
}

void touchMoved(int id, const Vec2& location)
{
    Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, location);
}

void touchEnded(int id, const Vec2& location)
{
    Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, location);
}

void touchCancelled(int id, const Vec2& location)
{
    Director::getInstance()->getEventDispatcher()->handleTouchCancelled(id, location);
}

// No frame is stepped between the two events, so scheduled work does not run while the finger is
// down.
void tap(const Vec2& location, int id)
{
    touchBegan(id, location);
    touchEnded(id, location);
}

// The old level is saved before the new one is set. The sink holds this object, so the destructor
// must remove it; it leaves no sink at all, so use one capture at a time.
LogCapture::LogCapture(log::Level level) : _previousLevel(log::getLevel())
{
    log::setLevel(level);
    log::setSink([this](log::Level lineLevel, const std::string& tag, const std::string& message) {
        _lines.push_back({lineLevel, tag, message});
    });
}

LogCapture::~LogCapture()
{
    log::setSink(nullptr);
    log::setLevel(_previousLevel);
}

// The tag has to match exactly, while the text may stand anywhere in the message.
bool LogCapture::contains(const std::string& tag, const std::string& text) const
{
    for (const Line& line : _lines) {
        if (line.tag == tag && line.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::mentions(const std::string& text) const
{
    for (const Line& line : _lines) {
        if (line.tag.find(text) != std::string::npos || line.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> LogCapture::messages(log::Level level, const std::string& tag) const
{
    std::vector<std::string> found;
    for (const Line& line : _lines) {
        // Takes the given level and those above it; an empty tag matches every line.
        if (line.level >= level && (tag.empty() || line.tag == tag)) {
            found.push_back(line.message);
        }
    }
    return found;
}

void EngineFixture::SetUp()
{
    setUpHeadlessDirector();
    _scene = runEmptyScene();
}

} // namespace engine::test
