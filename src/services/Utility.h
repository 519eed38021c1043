// Small helpers used across the game: text and number helpers, the score-record encoding, a
// world-space bounding box, the current screen name for analytics, and the store-page, share and
// keep-the-screen-on requests made of the host. No instances; every operation is static.
// The score encoding itself is ScoreEncoding's, in the storage layer that writes the records.
#pragma once

#include "engine/base/Geometry.h"
#include "storage/ScoreEncoding.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Node;
}

class Utility
{
public:
    // The mask of the score encoding (see ScoreEncoding::kMask).
    static constexpr unsigned char kScoreMask = ScoreEncoding::kMask;
    // The analytics name of the screen while no scene is known.
    static constexpr const char* kNoSceneName = "Empty Screen";

    static std::string int_to_string(int n);
    // Every occurrence of `from` replaced by `to`, scanning left to right; inserted text is never
    // searched again, so a `to` containing `from` does not loop. An empty `from` changes nothing.
    // Named by the behaviour; the game does not call it (tests do).
    static std::string replaceString(std::string text, const std::string& from, const std::string& to);
    // ScoreEncoding::readLeadingNumber and ScoreEncoding::readLeadingInt.
    static int64_t readLeadingNumber(const std::string& text);
    static int readLeadingInt(const std::string& text);

    // The node's content rectangle through its node-to-world transform, as the enclosing
    // axis-aligned rectangle in world coordinates. A null node gives an empty rectangle (logged).
    static engine::Rect getWorldBoundingBox(const engine::Node* node);
    // The analytics screen name of the current scene, as the installed source names it:
    // the scene registry sits above the services, so the application start installs it.
    // kNoSceneName while none is installed.
    using SceneNameSource = std::function<std::string()>;
    static void setSceneNameSource(SceneNameSource source);
    static std::string getCurrentSceneName();

    // ScoreEncoding::encode and ScoreEncoding::decode.
    // Named by the behaviour; the game calls neither (tests do).
    static std::string convertToASCIIAndBinary(const std::string& text);
    static std::string convertBinaryToASCII(const std::string& text);

    // The host opens the game's store page. The id is not passed on: the host knows its page.
    static void openAppInStore(const char* id);
    // Keeps the screen awake while the game runs (`on`) or lets it sleep again: the engine's
    // device flag (the desktop's screen saver) and the host, whose window it is
    // (keepScreenOn(Z)V; a host without it is skipped).
    static void keepScreenOn(bool on);
    // The host shares `text`; false when the host has no way to share (nothing was handed over).
    [[nodiscard]] static bool shareContent(const std::string& text);
};
