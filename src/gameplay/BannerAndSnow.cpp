/*
 * Builds the banner strips and the snow layer as children of the scene, then shows, hides and
 * resizes them through raw pointers that stay null when creation failed. followBanner is the link
 * between the parts: it reads the ads manager, sizes the bottom strip and writes the same height,
 * as a whole number, to the static ground value in SnowFlake. The other calls pass a single change
 * on to one layer.
 */
#include "gameplay/BannerAndSnow.h"

#include "services/AdmobUtility.h"
#include "shell/LayerSnowFlake.h"
#include "shell/SnowFlake.h"
#include "storage/Setting.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "game";
constexpr const char* kFontReservedAds = "Font/Digitalt.ttf";
constexpr float kReservedAdsFontSize = 150.0f;
constexpr engine::Color3B kReservedAdsColour{80, 80, 80};
constexpr engine::Color3B kStripColour{15, 15, 15};
// Derived from the snow's order, so the strips stay one step above it if that number changes.
constexpr int kStripZOrder = BannerAndSnow::kSnowZOrder + 1;

} // namespace

bool BannerAndSnow::makeStrips(const engine::Color3B& made)
{
    const engine::Color4B colour(made, 255);
    _bottomStrip = engine::LayerColor::create(colour, _visible.width, kStripHeight);
    _topStrip = engine::LayerColor::create(colour, _visible.width, kStripHeight);
    // It is both strips or neither: with the two pointers cleared together, makeSnow can test the
    // bottom one alone before using both.
    if (_bottomStrip == nullptr || _topStrip == nullptr) {
        engine::log::error(kTag, "could not make the banner strips");
        _bottomStrip = nullptr;
        _topStrip = nullptr;
        return false;
    }
    _bottomStrip->setColor(kStripColour);
    _bottomStrip->setVisible(false);
    _scene.addChild(_bottomStrip, kStripZOrder);
    // A label that cannot be made is no failure; the strips are still added and the result is
    // still true.
    if (engine::Label* reserved =
            engine::Label::createWithTTF("Reserved Ads", kFontReservedAds, kReservedAdsFontSize)) {
        reserved->setColor(kReservedAdsColour);
        reserved->setPosition(_visible.width / 2, kStripHeight / 2);
        reserved->setVisible(false);
        _bottomStrip->addChild(reserved);
    }
    _topStrip->setColor(kStripColour);
    // The strip is 220 high but starts 200 below the top edge, so its upper 20 units lie off
    // screen. With a visible height of 1920 it spans 1720 to 1940.
    _topStrip->setPosition(0.0f, _visible.height - kTopStripBelowTop);
    _topStrip->setVisible(false);
    _scene.addChild(_topStrip, kStripZOrder);
    return true;
}

void BannerAndSnow::makeSnow()
{
    _snowLayer = LayerSnowFlake::create();
    if (_snowLayer == nullptr) {
        engine::log::error(kTag, "could not make the snow layer; playing without snow");
    } else {
        // Brings the new layer in line with the snow and night settings before it joins the scene.
        _snowLayer->setVisible(Setting::getInstance()->isSnowOn());
        _snowLayer->applyNightLook(Setting::getInstance()->isNightMode());
        _scene.addChild(_snowLayer, kSnowZOrder);
    }
    // Above the snow, so the flakes fall behind the banner's backdrop.
    if (_bottomStrip != nullptr) {
        _bottomStrip->setLocalZOrder(kStripZOrder);
        _topStrip->setLocalZOrder(kStripZOrder);
    }
}

void BannerAndSnow::showBanner()
{
    AdmobUtility::getInstance()->showAdmobBaner();
}

void BannerAndSnow::setBottomStripShown(bool shown)
{
    if (_bottomStrip != nullptr) {
        _bottomStrip->setVisible(shown);
    }
}

void BannerAndSnow::setTopStripShown(bool shown)
{
    if (_topStrip != nullptr) {
        _topStrip->setVisible(shown);
    }
}

void BannerAndSnow::followBanner(float roomBelowTray)
{
    if (!Setting::getInstance()->getSnowLieOnBanner()) {
        SnowFlake::gloGroundFlor = 0;
        return;
    }
    AdmobUtility* ads = AdmobUtility::getInstance();
    if (ads->isBannerRecivedAndShow()) {
        // A strip higher than the room under the tray would hide the lowest tiles on offer.
        const float height = std::min(ads->getScreenRateGame() * kStripHeight, roomBelowTray);
        // Only the resize depends on the strip; the ground below is raised even when there is
        // none. With a rate of 0.5 the banner takes 110, and with 90.5 of room under the tray the
        // strip is cut to 90.5 and the ground becomes 90.
        if (_bottomStrip != nullptr) {
            _bottomStrip->setContentSize(engine::Size(_visible.width, height));
        }
        setBottomStripShown(true);
        SnowFlake::gloGroundFlor = static_cast<int>(height);
    } else {
        setBottomStripShown(false);
        SnowFlake::gloGroundFlor = 0;
    }
}

// Sets the visibility directly without reading the snow setting, unlike selfShowSnow, which leaves
// the choice to the layer.
void BannerAndSnow::showSnow(bool visible)
{
    if (_snowLayer != nullptr) {
        _snowLayer->setVisible(visible);
    }
}

void BannerAndSnow::selfShowSnow()
{
    if (_snowLayer != nullptr) {
        _snowLayer->selfShow();
    }
}

void BannerAndSnow::resetSnow()
{
    if (_snowLayer != nullptr) {
        _snowLayer->resetSnowFlake();
    }
}

void BannerAndSnow::applyNightLook(bool night)
{
    if (_snowLayer != nullptr) {
        _snowLayer->applyNightLook(night);
    }
}
