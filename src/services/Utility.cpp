#include "services/Utility.h"

#include "engine/backends/Device.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "platform/HostBridge.h"
#include "storage/ScoreEncoding.h"

#include <cstdio> // Required for: snprintf()
#include <utility>

namespace {

Utility::SceneNameSource& sceneNameSource()
{
    static Utility::SceneNameSource installed;
    return installed;
}

} // namespace

std::string Utility::int_to_string(int n)
{
    // The longest 32-bit value, -2147483648, needs 11 characters and a terminator, so 16 is
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%i", n);
    return text;
}

std::string Utility::replaceString(std::string text, const std::string& from, const std::string& to)
{
    // find() matches an empty text at every position, so the loop below would never end.
    if (from.empty()) {
        return text;
    }
    size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        // Replacing "a" by "aa" in "aba" moves the position from 0 to 2, then to 5, and ends with
        // "aabaa".
        position += to.size();
    }
    return text;
}

int64_t Utility::readLeadingNumber(const std::string& text)
{
    return ScoreEncoding::readLeadingNumber(text);
}

int Utility::readLeadingInt(const std::string& text)
{
    return ScoreEncoding::readLeadingInt(text);
}

engine::Rect Utility::getWorldBoundingBox(const engine::Node* node)
{
    if (!node) {
        engine::log::warn("utility", "getWorldBoundingBox without a node; using an empty rectangle");
        return engine::Rect::ZERO;
    }
    // Starts at the node's own origin, because the transform already brings in its position.
    const engine::Rect content(engine::Vec2::ZERO, node->getContentSize());
    return node->getNodeToWorldTransform().applyToRect(content);
}

void Utility::setSceneNameSource(SceneNameSource source)
{
    sceneNameSource() = std::move(source);
}

std::string Utility::getCurrentSceneName()
{
    const SceneNameSource& source = sceneNameSource();
    return source ? source() : kNoSceneName;
}

std::string Utility::convertToASCIIAndBinary(const std::string& text)
{
    return ScoreEncoding::encode(text);
}

std::string Utility::convertBinaryToASCII(const std::string& text)
{
    return ScoreEncoding::decode(text);
}

void Utility::openAppInStore(const char* /*id*/)
{
    platform::notifyHost("rateGame", "()V");
}

void Utility::keepScreenOn(bool on)
{
    engine::Device::setKeepScreenOn(on);
    platform::notifyHost("keepScreenOn", "(Z)V", {platform::HostValue(on)});
}

bool Utility::shareContent(const std::string& text)
{
    return platform::callHostVoid("shareFB", "(Ljava/lang/String;)V", {platform::HostValue(text)});
}
