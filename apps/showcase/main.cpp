// vexel_showcase: one headless frame showing what the engine draws, written as a PNG.
//
//   vexel_showcase OUTPUT.png [--width PIXELS] [--height PIXELS]
//
// The frame holds every frame of the game's atlas on a grid, a tinted nine-slice panel for each
// cap-inset set the game uses, a TrueType and a bitmap-font label, and a rotated, scaled group
// of tiles. It reads the generated resources (GameUI.plist, the fonts) through FileUtils.
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/run/AppRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace engine;

constexpr const char* kTag = "showcase";
constexpr float kDesignWidth = 1536.0f;
constexpr float kDesignHeight = 2304.0f;
constexpr float kCell = 170.0f; // one grid cell of the atlas frames, in design points
constexpr float kCellFill = 150.0f; // the largest side of a frame inside its cell

struct PanelStyle
{
    const char* frame;
    Rect capInsets;
    Size size;
    Color3B tint;
};

// The three nine-slice sets the game uses, each at a size of its own kind of panel.
constexpr PanelStyle kPanels[] = {
    {"btn_layout.png", Rect(60, 60, 45, 45), Size(420, 200), Color3B(218, 101, 84)},
    {"flat_layout.png", Rect(10, 10, 90, 90), Size(420, 310), Color3B(125, 143, 208)},
    {"flat_stroke.png", Rect(38, 43, 28, 24), Size(420, 300), Color3B(120, 200, 140)},
};

void addAtlasGrid(Scene* scene)
{
    const std::string plist = FileUtils::getInstance()->fullPathForFilename("GameUI.plist");
    const ValueMap root = FileUtils::getInstance()->getValueMapFromFile(plist);
    const auto frames = root.find("frames");
    if (frames == root.end()) {
        log::error(kTag, "no frames in %s", plist.c_str());
        return;
    }
    const int columns = static_cast<int>(kDesignWidth / kCell);
    const float left = (kDesignWidth - columns * kCell) / 2 + kCell / 2;
    int index = 0;
    for (const auto& entry : frames->second.asValueMap()) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(entry.first);
        if (!sprite) {
            continue;
        }
        const Size size = sprite->getContentSize();
        sprite->setScale(std::min(1.0f, kCellFill / std::max(size.width, size.height)));
        sprite->setPosition(left + static_cast<float>(index % columns) * kCell,
                            kDesignHeight - kCell / 2 - 20 - static_cast<float>(index / columns) * kCell);
        // The white icons are tinted as the game tints them; the tiles keep their colours.
        if (entry.first.rfind("tile_", 0) != 0) {
            sprite->setColor(Color3B(125, 143, 208));
        }
        scene->addChild(sprite);
        ++index;
    }
}

void addPanels(Scene* scene, float y)
{
    float x = 270.0f;
    for (const PanelStyle& style : kPanels) {
        Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName(style.frame, style.capInsets);
        if (panel) {
            panel->setPreferredSize(style.size);
            panel->setColor(style.tint);
            panel->setPosition(x, y);
            scene->addChild(panel);
        }
        x += 498.0f;
    }
}

void addLabels(Scene* scene, float y)
{
    if (Label* title = Label::createWithTTF("VEXEL 1234", "Font/Digitalt.ttf", 150)) {
        title->setPosition(kDesignWidth / 2, y);
        title->setTextColor(Color4B(255, 220, 90, 255));
        scene->addChild(title);
    }
    if (Label* digits = Label::createWithBMFont("Font/raleway_55.fnt", "Score 0123456789")) {
        digits->setPosition(kDesignWidth / 2, y - 170);
        digits->setScale(1.6f);
        scene->addChild(digits);
    }
}

void addRotatedGroup(Scene* scene, const Vec2& centre)
{
    Node* group = Node::create();
    group->setPosition(centre);
    group->setRotation(20.0f);
    group->setScale(1.4f);
    scene->addChild(group);
    const char* tiles[] = {"tile_blue.png", "tile_red.png", "tile_yellow.png", "tile_green.png"};
    for (int i = 0; i < 4; ++i) {
        Sprite* tile = Sprite::createWithSpriteFrameName(tiles[i]);
        if (!tile) {
            continue;
        }
        const float step = static_cast<float>(i);
        tile->setPosition((step - 1.5f) * 140.0f, 0.0f);
        tile->setRotation(15.0f * step);
        tile->setScale(0.8f + 0.1f * step);
        group->addChild(tile);
    }
    if (Sprite* logo = Sprite::createWithSpriteFrameName("trophy.png")) {
        logo->setPosition(-40.0f, -130.0f);
        logo->setRotation(-20.0f);
        logo->setScale(0.7f);
        group->addChild(logo);
    }
}

void buildShowcase()
{
    Director* director = Director::getInstance();
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       ResolutionPolicy::ShowAll);
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist")) {
        log::error(kTag, "the atlas GameUI.plist is missing; build the vexel_assets target");
    }
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(38, 44, 60, 255)));
    addAtlasGrid(scene);
    addPanels(scene, 1030.0f);
    addLabels(scene, 700.0f);
    addRotatedGroup(scene, Vec2(kDesignWidth / 2, 300.0f));
    director->runWithScene(scene);
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s OUTPUT.png [--width PIXELS] [--height PIXELS]\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    RunOptions options;
    options.headless = true;
    options.maxFrames = 1;
    options.title = "Vexel showcase";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--width" || argument == "--height") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value <= 0 || value > 8192) {
                return usage(argv[0]);
            }
            (argument == "--width" ? options.windowWidth : options.windowHeight) = value;
        } else if (argument.empty() || argument[0] == '-' || !options.screenshotPath.empty()) {
            return usage(argv[0]);
        } else {
            options.screenshotPath = argument;
        }
    }
    if (options.screenshotPath.empty()) {
        return usage(argv[0]);
    }
    options.onLaunch = buildShowcase;
    return runApp(options);
}
