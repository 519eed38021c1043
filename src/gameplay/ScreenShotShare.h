// The screenshot for sharing: the screen as it is, without the tray and with the share line
// ("Download here: " and the share link) at the bottom, saved as kScreenShotFile in the writable
// directory, then handed to the host's share once the next frame has been drawn (the file is
// written by then). The share line shows only in the picture and, on screen, for that one frame.
//
// A picture that cannot be saved, or a host that cannot share it, shares nothing and gives the
// end-game popup its buttons back at once (PopupEndGame::unblockGameOverOnLivePopup), since no
// share sheet will ever say it is over. A second screenshot before the first went out shares the
// newer picture, once.
//
// The share line is a child of the scene layer; this holds it, the layer and the tray without
// owning them, and ends its after-draw subscription when destroyed.
#pragma once

namespace engine {
class EventListenerCustom;
class Label;
class Node;
} // namespace engine
class ThreeBlockUI;

class ScreenShotShare
{
public:
    static constexpr const char* kScreenShotFile = "savefile1.png";

    ScreenShotShare(engine::Node& scene, ThreeBlockUI& tray) : _scene(scene), _tray(tray) {}
    ~ScreenShotShare();
    ScreenShotShare(const ScreenShotShare&) = delete;
    ScreenShotShare& operator=(const ScreenShotShare&) = delete;

    // The share line, hidden: on two lines when too wide for one, shrunk only when even the link
    // alone is too wide. Logged and left out when it cannot be made.
    void makeShareLabel(float visibleWidth);
    // Takes the picture and asks for the share after the next frame (see above).
    void screenShot();
    // The share line's colour follows the stored night-mode setting.
    void applyNightLook();

    engine::Label* getShareLabel() const { return _shareLabel; }

private:
    void shareScreenShot();
    void stopWaitingForDraw();

    engine::Node& _scene;
    ThreeBlockUI& _tray;
    engine::Label* _shareLabel = nullptr;
    engine::EventListenerCustom* _afterDrawListener = nullptr;
};
