#include "gameplay/ScoreUI.h"

#include "services/Utility.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char* kTag = "score";
constexpr const char* kTrophyFrame = "white_trophy.png";
constexpr float kTrophyScaleX = 0.95f;
constexpr float kLabelGap = 10.0f; // between the trophy's edge and a label
constexpr float kLabelRaise = 40.0f; // the labels' lower edge is at 40 - trophy height
// Our digit font sits low in its line: its descent below the digits would put them partly
// behind the board's top row. The digits are raised inside their labels by this part of the
// font size (the labels keep their places), which clears the board at every score.
constexpr float kDigitRaise = 0.24f;

// Keeps the label where it is and lifts its glyphs inside it.
void raiseDigits(engine::Label* label, float fontSize)
{
    label->setVerticalAlignment(engine::TextVAlignment::Top);
    label->setDimensions(0.0f, label->getContentSize().height + kDigitRaise * fontSize);
}
constexpr engine::Color3B kDayScoreColour{92, 189, 227};
constexpr engine::Color3B kNightScoreColour{125, 143, 208};
constexpr engine::Color3B kBestColour{169, 225, 114};

UserData* userData()
{
    return GameData::getInstance()->getUserData();
}

} // namespace

ScoreUI* ScoreUI::create(const engine::Size& size)
{
    return engine::createAutoreleased(new ScoreUI(), [&](ScoreUI& score) { return score.init(size); });
}

bool ScoreUI::init(const engine::Size& size)
{
    if (!engine::Node::init()) {
        return false;
    }
    setContentSize(size);
    initUI();
    return true;
}

void ScoreUI::initUI()
{
    userData()->setScore(0);
    _score = 0;
    _best = userData()->getHightScore();
    userData()->setBestBeforeGame(_best);

    _trophy = engine::Sprite::createWithSpriteFrameName(kTrophyFrame);
    if (_trophy != nullptr) {
        _trophySize = _trophy->getContentSize();
        _trophy->setScaleX(kTrophyScaleX);
        addChild(_trophy);
    } else {
        engine::log::warn(kTag, "frame %s is missing; the score is shown without its trophy", kTrophyFrame);
    }
    const float w = _trophySize.width;
    const float h = _trophySize.height;

    _scoreLabel = engine::Label::createWithTTF(Utility::int_to_string(_score), kFont, kScoreFontSize);
    if (_scoreLabel != nullptr) {
        raiseDigits(_scoreLabel, kScoreFontSize);
        _scoreLabel->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_RIGHT);
        _scoreLabel->setPosition(-(w / 2 + kLabelGap), kLabelRaise - h);
        addChild(_scoreLabel);
    }
    _bestLabel = engine::Label::createWithTTF(Utility::int_to_string(_best), kFont, kBestFontSize);
    if (_bestLabel != nullptr) {
        raiseDigits(_bestLabel, kBestFontSize);
        _bestLabel->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
        _bestLabel->setPosition(w / 2 + kLabelGap, kLabelRaise - h);
        _bestLabel->setColor(kBestColour);
        addChild(_bestLabel);
    }
    if (_scoreLabel == nullptr || _bestLabel == nullptr) {
        engine::log::warn(kTag, "font %s is missing; the score is not shown", kFont);
    }
    updateColorScore(false);
    updateSize();
}

void ScoreUI::updateSize()
{
    if (_scoreLabel == nullptr || _bestLabel == nullptr) {
        return;
    }
    const float right = _bestLabel->getPositionX() + _bestLabel->getContentSize().width;
    const float left = _scoreLabel->getPositionX() - _scoreLabel->getContentSize().width;
    setContentSize(engine::Size(right - left, _trophySize.height));
}

void ScoreUI::setScore(int score)
{
    _score = score;
    if (_scoreLabel != nullptr) {
        _scoreLabel->setString(Utility::int_to_string(score));
    }
    updateSize();
}

void ScoreUI::setHightScore(int best)
{
    _best = best;
    // The end of the game tells the player whether this game beat the best shown here.
    userData()->setBestBeforeGame(best);
    if (_bestLabel != nullptr) {
        _bestLabel->setString(Utility::int_to_string(best));
    }
    updateSize();
}

void ScoreUI::updateScore(int delta)
{
    // Saturates: a saved score near the top of the range must not wrap to a negative one.
    const int64_t total = static_cast<int64_t>(_score) + delta;
    setScore(static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)));
    userData()->setScore(_score);
}

void ScoreUI::restoreScore(int score)
{
    setScore(score);
    userData()->setRestoredScore(score);
}

void ScoreUI::autoUpdateHighScore()
{
    setHightScore(userData()->getHightScore());
}

void ScoreUI::updateColorScore(bool night)
{
    const engine::Color3B& colour = night ? kNightScoreColour : kDayScoreColour;
    if (_scoreLabel != nullptr) {
        _scoreLabel->setColor(colour);
    }
    if (_trophy != nullptr) {
        _trophy->setColor(colour);
    }
}
