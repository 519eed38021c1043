/*
 * Passes each pressed key or controller button to whatever the screen shows at that moment.
 * Buttons of an open popup or of the menu get it first, through the highlight; what they leave
 * goes to the back action when a popup is open, and otherwise to keyboard play. Controller buttons
 * are turned into their keyboard equivalents on the way, so both follow the same path. onFrame()
 * then brings the highlight and keyboard play in line with the screen now showing.
 */
#include "DesktopControls.h"

#include "DesktopLauncher.h"

#include "gameplay/SceneVexel.h"
#include "menu/SceneMenu.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupInterface.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "shell/SceneInterface.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"

namespace {

using engine::KeyCode;

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// The main layer of the scene on stage (nullptr during a fade, whose scene has none).
SceneInterface* layerOnStage()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running == nullptr
               ? nullptr
               : dynamic_cast<SceneInterface*>(running->getChildByTag(SceneInterface::kMainLayerTag));
}

} // namespace

DesktopControls::DesktopControls()
{
    auto* keys = engine::EventListenerKeyboard::create();
    // The callback captures this, so the listener must be gone from the dispatcher before the
    // object is; the destructor sees to that.
    keys->onKeyPressed = [this](KeyCode key, engine::Event*) { onKey(key); };
    dispatcher()->addEventListenerWithFixedPriority(keys, 1);
    _listener = keys;
}

DesktopControls::~DesktopControls()
{
    // The pointer is not retained here, so the dispatcher is asked whether it still has the
    // listener before removal.
    if (_listener != nullptr && dispatcher()->hasEventListener(_listener)) {
        dispatcher()->removeEventListener(_listener);
    }
}

engine::Node* DesktopControls::buttonsOnScreen()
{
    if (PopupInterface* popup = PopupManager::getInstance()->getCurrentPopup()) {
        // Goes down to the innermost child popup, so the buttons of the popups beneath it are out
        // of reach.
        while (popup->getPopupChild() != nullptr) {
            popup = popup->getPopupChild();
        }
        return popup;
    }
    // Gives nullptr during play and during a fade, as the cast of a null layer is null.
    return dynamic_cast<SceneMenu*>(layerOnStage());
}

void DesktopControls::onKey(KeyCode key)
{
    engine::Node* buttons = buttonsOnScreen();
    if (buttons != nullptr && onButtonKey(key, buttons)) {
        return;
    }
    // An open popup swallows the remaining keys, so none of them reaches the game behind it.
    if (PopupManager::getInstance()->getCurrentPopup() != nullptr) {
        if (key == KeyCode::Back || key == KeyCode::ButtonB || key == KeyCode::Start) {
            DesktopLauncher::onBackKey();
        }
        return;
    }
    onPlayKey(key);
}

// This is only a preference: when the button named here cannot be pressed, ButtonFocus falls back
// to the biggest one.
engine::MenuItem* DesktopControls::mainButtonOf(engine::Node* buttons)
{
    if (auto* menu = dynamic_cast<SceneMenu*>(buttons)) {
        return menu->getPlayButton();
    }
    if (auto* pause = dynamic_cast<PopupPause*>(buttons)) {
        return pause->getResumeButton();
    }
    if (auto* end = dynamic_cast<PopupEndGame*>(buttons)) {
        return end->getReplayButton();
    }
    return nullptr;
}

// Also returns false for an arrow or Enter when there are no pressable buttons, and the key then
// goes on through onKey().
bool DesktopControls::onButtonKey(KeyCode key, engine::Node* buttons)
{
    engine::MenuItem* main = mainButtonOf(buttons);
    switch (key) {
    case KeyCode::Left:
        return _focus.move(buttons, ButtonFocus::Direction::Left, main);
    case KeyCode::Right:
        return _focus.move(buttons, ButtonFocus::Direction::Right, main);
    case KeyCode::Up:
        return _focus.move(buttons, ButtonFocus::Direction::Up, main);
    case KeyCode::Down:
        return _focus.move(buttons, ButtonFocus::Direction::Down, main);
    case KeyCode::Enter:
    case KeyCode::ButtonA:
        return _focus.press(buttons, main);
    default:
        return false;
    }
}

void DesktopControls::onPlayKey(KeyCode key)
{
    // Enter and Space start no game of their own: a new game starts from the end-game popup's
    // replay.
    auto* game = dynamic_cast<SceneVexel*>(layerOnStage());
    // The shoulder buttons, Y and Start have no single key equivalent in the mapping below, so
    // they are handled first. The game pointer is null when another scene is on stage.
    switch (key) {
    case KeyCode::ShoulderLeft:
        _keyboard.pickNeighbour(-1, game);
        return;
    case KeyCode::ShoulderRight:
        _keyboard.pickNeighbour(1, game);
        return;
    case KeyCode::ButtonY:
        _keyboard.onKey(KeyCode::H, game); // the hint, as the keyboard's H
        return;
    case KeyCode::Start:
        // Pause, with the block in hand back in the tray first.
        _keyboard.onKey(KeyCode::Back, game);
        DesktopLauncher::onBackKey();
        return;
    default:
        break;
    }
    // Only A and B are translated, to Enter and Back; other keys go through as they are.
    const KeyCode asKey = key == KeyCode::ButtonA   ? KeyCode::Enter
                          : key == KeyCode::ButtonB ? KeyCode::Back
                                                    : key;
    // Escape stands in for a phone's back key when it sends no held block home.
    if (!_keyboard.onKey(asKey, game) && asKey == KeyCode::Back) {
        DesktopLauncher::onBackKey();
    }
}

void DesktopControls::onFrame()
{
    // The root is looked up again each frame, so a popup that opened or closed since the last one
    // takes the old highlight away.
    _focus.onFrame(buttonsOnScreen());
    // Keyboard play is told on every frame, with nullptr when the game scene is not on stage.
    _keyboard.onFrame(dynamic_cast<SceneVexel*>(layerOnStage()));
}
