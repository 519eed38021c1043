/*
 * Renders the scene into an off-screen texture, writes it to a PNG and puts the sharing off until
 * the event dispatcher reports the next finished draw. screenShot does the picture in one go, then
 * leaves a one-shot listener that shares the file and hides the share line again.
 * _afterDrawListener is non-null while such a listener is pending, and stopWaitingForDraw is the
 * one place that ends the wait. The label may be null throughout, so each use after makeShareLabel
 * checks it.
 */
#include "gameplay/ScreenShotShare.h"

#include "gameplay/ThreeBlockUI.h"
#include "popups/PopupEndGame.h"
#include "services/GameConfig.h"
#include "services/Utility.h"
#include "storage/Setting.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Label.h"

namespace {

constexpr const char* kTag = "game";
constexpr const char* kFontShare = "Font/futura light bt.ttf";
constexpr float kShareFontSize = 60.0f;
constexpr float kShareMargin = 40.0f; // between the share line and the picture's edges

engine::Color3B shareLineColour()
{
    return Setting::getInstance()->isNightMode() ? engine::Color3B::WHITE : engine::Color3B::BLACK;
}

} // namespace

ScreenShotShare::~ScreenShotShare()
{
    // The listener's lambda captures this, so it must not outlive the object.
    stopWaitingForDraw();
}

void ScreenShotShare::makeShareLabel(float visibleWidth)
{
    const std::string link = GameConfig::getInstance()->getShareLink();
    const float room = visibleWidth - 2.0f * kShareMargin;
    _shareLabel = engine::Label::createWithTTF("Download here: " + link, kFontShare, kShareFontSize,
                                               engine::Size::ZERO, engine::TextHAlignment::Center);
    if (_shareLabel == nullptr) {
        engine::log::error(kTag, "could not make the share line; screenshots go without it");
        return;
    }
    // The line, with a margin on either side, in the picture.
    if (_shareLabel->getContentSize().width > room) {
        _shareLabel->setString("Download here:\n" + link);
    }
    // Measured again, since the line break may have narrowed the text. With a visible width of
    // 1080 the room is 1000, and a text still 1250 wide is scaled by 0.8.
    const float width = _shareLabel->getContentSize().width;
    if (width > room) {
        _shareLabel->setScale(room / width);
    }
    // Anchored at the middle of its bottom edge, so a second line grows upwards and scaling leaves
    // the bottom margin as it is.
    _shareLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _shareLabel->setPosition(visibleWidth / 2.0f, kShareMargin);
    _shareLabel->setColor(shareLineColour());
    _shareLabel->setVisible(false);
    _scene.addChild(_shareLabel);
}

void ScreenShotShare::applyNightLook()
{
    if (_shareLabel != nullptr) {
        _shareLabel->setColor(shareLineColour());
    }
}

void ScreenShotShare::screenShot()
{
    if (_shareLabel != nullptr) {
        _shareLabel->setVisible(true);
    }
    _tray.setVisible(false);
    const engine::Size size = _scene.getContentSize();
    engine::RenderTexture* capture =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    bool saved = false;
    if (capture != nullptr) {
        capture->retain();
        capture->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
        capture->draw(&_scene);
        // Stays false when the texture could not be made, when end() fails (no file is written
        // then) or when the write itself fails.
        saved = capture->end() && capture->saveToFile(kScreenShotFile, false);
        capture->release();
    }
    _tray.setVisible(true);
    if (!saved) {
        // No share will start, so no host will ever say it is over: the buttons come back now.
        engine::log::error(kTag, "the screenshot %s could not be saved; nothing is shared", kScreenShotFile);
        PopupEndGame::unblockGameOverOnLivePopup();
    }

    // A second press before the first share went out: one share of the newer image.
    stopWaitingForDraw();
    // Registered even when nothing was saved, because the same callback hides the share line
    // again. The result is captured by value, as the local is gone by then.
    _afterDrawListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        engine::EventDispatcher::kEventAfterDraw, [this, saved](engine::EventCustom*) {
            stopWaitingForDraw();
            if (saved) {
                shareScreenShot();
            }
            if (_shareLabel != nullptr) {
                _shareLabel->setVisible(false);
            }
        });
}

// May be called with nothing pending, as on a first press; clearing the pointer keeps a later call
// from removing the same listener twice.
void ScreenShotShare::stopWaitingForDraw()
{
    if (_afterDrawListener != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_afterDrawListener);
        _afterDrawListener = nullptr;
    }
}

void ScreenShotShare::shareScreenShot()
{
    if (!Utility::shareContent(engine::FileUtils::getInstance()->getWritablePath() + kScreenShotFile)) {
        engine::log::warn(kTag, "the host cannot share the screenshot; the end-game buttons are back");
        PopupEndGame::unblockGameOverOnLivePopup();
    }
}
