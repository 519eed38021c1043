// Off-screen captures: nodes drawn into an image of a given size, saved as PNG with and without
// alpha and read back through SDL_image.
#include "RenderFixtures.h"

#include "engine/gfx/SdlHandles.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h> // Required for: lstat(), chmod(), telling a link from a file
#include <unistd.h> // Required for: symlink(), getpid()

namespace engine::test {
namespace {

Color4B pixelOf(SDL_Surface* surface, int x, int y)
{
    sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * y;
    return Color4B(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
}

// A 64 x 32 card: red top half and blue bottom half on the left 48 columns, and a
// half-transparent green strip on the 16 columns right of them.
Node* makeCard()
{
    Node* card = Node::create();
    LayerColor* top = LayerColor::create(Color4B(255, 0, 0, 255), 48, 16);
    top->setPosition(0, 16);
    card->addChild(top);
    card->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 48, 16));
    LayerColor* glass = LayerColor::create(Color4B(0, 255, 0, 128), 16, 32);
    glass->setPosition(48, 0);
    card->addChild(glass);
    return card;
}

enum class CaptureSetup
{
    InstalledRenderer, // the frame renderer on GL (or its software fallback)
    NoRenderer, // nothing installed: the capture draws through its own software renderer
};

class Capture : public ::testing::TestWithParam<CaptureSetup>
{
protected:
    void SetUp() override
    {
        if (GetParam() == CaptureSetup::InstalledRenderer) {
            _render = std::make_unique<HeadlessRender>(100, 100, Size(100, 100));
            ASSERT_TRUE(_render->ok());
        }
    }
    TempDataDir _data;
    std::unique_ptr<HeadlessRender> _render;
};

TEST_P(Capture, PngHasTheRequestedSizeAndTheDrawnContentWithAlpha)
{
    Node* card = makeCard();
    RefPtr<RenderTexture> capture(RenderTexture::create(64, 32));
    ASSERT_TRUE(capture);
    capture->beginWithClear(0, 0, 0, 0);
    capture->draw(card);
    ASSERT_TRUE(capture->end());
    ASSERT_TRUE(capture->saveToFile("card.png", true));

    sdl::SurfacePtr png(IMG_Load(_data.file("card.png").c_str()));
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 64);
    EXPECT_EQ(png->h, 32);
    EXPECT_NE(png->format->Amask, 0u);
    // Upright: the top half of the card is the top of the image.
    EXPECT_TRUE(colorNear(pixelOf(png.get(), 10, 4), kRed, 0));
    EXPECT_TRUE(colorNear(pixelOf(png.get(), 10, 28), kBlue, 0));
    // Straight alpha over transparent black: the glass keeps its own colour and alpha.
    EXPECT_TRUE(colorNear(pixelOf(png.get(), 56, 16), Color4B(0, 255, 0, 128), 3));
}

TEST_P(Capture, PngWithoutAlphaIsOpaqueRgb)
{
    Node* card = makeCard();
    RefPtr<RenderTexture> capture(RenderTexture::create(64, 32));
    ASSERT_TRUE(capture->render(card, Color4B(255, 255, 255, 255)));
    ASSERT_TRUE(capture->saveToFile(_data.file("screen.png"), false));

    sdl::SurfacePtr png(IMG_Load(_data.file("screen.png").c_str()));
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 64);
    EXPECT_EQ(png->h, 32);
    EXPECT_EQ(png->format->Amask, 0u);
    EXPECT_TRUE(colorNear(pixelOf(png.get(), 10, 4), kRed, 0));
    // Half green over the white clear colour.
    EXPECT_TRUE(colorNear(pixelOf(png.get(), 56, 4), Color4B(127, 255, 127, 255), 3));
}

TEST_P(Capture, WorldOriginIsTheImageCornerAndOnlyTheCapturedSubtreeIsDrawn)
{
    // A layer deep in a moved parent: its world position decides where it lands.
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(10, 5);
    scene->addChild(parent);
    LayerColor* square = LayerColor::create(Color4B(255, 255, 0, 255), 8, 8);
    parent->addChild(square);
    LayerColor* sibling = LayerColor::create(Color4B(0, 0, 255, 255), 64, 32);
    scene->addChild(sibling, -1);

    RefPtr<RenderTexture> capture(RenderTexture::create(32, 32));
    ASSERT_TRUE(capture->render(square));
    const Image& image = capture->getImage();
    EXPECT_TRUE(colorNear(image.getPixel(14, 22), kYellow, 0)); // world (14, 9)
    EXPECT_TRUE(colorNear(image.getPixel(5, 22), Color4B(0, 0, 0, 0), 0));
    EXPECT_TRUE(colorNear(image.getPixel(14, 30), Color4B(0, 0, 0, 0), 0));
}

INSTANTIATE_TEST_SUITE_P(Setups, Capture,
                         ::testing::Values(CaptureSetup::InstalledRenderer, CaptureSetup::NoRenderer),
                         [](const ::testing::TestParamInfo<CaptureSetup>& setup) {
                             return setup.param == CaptureSetup::InstalledRenderer ? "InstalledRenderer"
                                                                                   : "NoRenderer";
                         });

// The game's screenshot: hide a part, capture the layer, show the part again, in one go; the
// capture lacks the part while the next frame on screen still has it.
TEST(CaptureInAFrame, CapturesTheStateOfTheMomentAndLeavesTheFrameAlone)
{
    TempDataDir data;
    HeadlessRender render(100, 150, Size(100, 150));
    ASSERT_TRUE(render.ok());
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    LayerColor* tray = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
    tray->setPosition(40, 10);
    layer->addChild(tray);
    Director::getInstance()->runWithScene(scene);
    render.step();

    tray->setVisible(false);
    RefPtr<RenderTexture> capture(RenderTexture::create(static_cast<int>(layer->getContentSize().width),
                                                        static_cast<int>(layer->getContentSize().height)));
    ASSERT_TRUE(capture->render(layer));
    tray->setVisible(true);
    ASSERT_TRUE(capture->saveToFile("savefile1.png", false));
    render.step();

    EXPECT_EQ(capture->getImage().getWidth(), 100);
    EXPECT_EQ(capture->getImage().getHeight(), 150);
    EXPECT_TRUE(colorNear(capture->getImage().getPixel(50, 130), kBlue, 0));
    EXPECT_TRUE(colorNear(render.pixelAtDesign({50, 20}), kRed, 0));
    EXPECT_TRUE(colorNear(render.pixelAtDesign({5, 140}), kBlue, 0));
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(data.file("savefile1.png")));
}

TEST(CaptureSaving, AFailedSaveReportsFalseAndKeepsTheOldFile)
{
    TempDataDir data;
    EXPECT_FALSE(Image(4, 4, kRed).saveToFile(data.file("missing/dir/x.png")));
    EXPECT_FALSE(Image().saveToFile(data.file("empty.png")));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(data.file("empty.png")));
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);

    ASSERT_TRUE(Image(4, 4, kRed).saveToFile(data.file("keep.png")));
    const std::string before = FileUtils::getInstance()->getStringFromFile(data.file("keep.png"));
    EXPECT_FALSE(Image().saveToFile(data.file("keep.png")));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(data.file("keep.png")), before);
}

// The pictures the game writes (the scene's screenshot, the share card, the launcher's last
// frame and its quads) go where a player's data lives, which someone else may write to: links
// planted under the names their temporary files used to take, and at the file itself, must not
// make a write land in another file.
TEST(CaptureSaving, APictureIsNeverWrittenThroughALinkPlantedBesideIt)
{
    TempDataDir data;
    const std::string victim = data.file("victim");
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("keep me", victim));
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    const auto plantLinks = [&](const std::string& path) {
        for (int n = 0; n < 64; ++n) {
            const std::string name = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
            ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
        }
        ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    };
    const auto isRegularFile = [](const std::string& path) {
        struct stat info = {};
        return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    };

    HeadlessRender render(64, 32, Size(64, 32));
    ASSERT_TRUE(render.ok());
    Scene* scene = Scene::create();
    scene->addChild(makeCard());
    Director::getInstance()->runWithScene(scene);
    render.step();

    const std::string card = data.file("savefile.png");
    plantLinks(card);
    ASSERT_TRUE(Image(8, 4, Color4B(255, 0, 0, 255)).saveToFile(card, true));
    const std::string screenshot = data.file("savefile1.png");
    plantLinks(screenshot);
    RefPtr<RenderTexture> capture(RenderTexture::create(64, 32));
    ASSERT_TRUE(capture->render(scene));
    ASSERT_TRUE(capture->saveToFile("savefile1.png", false));
    const std::string quads = data.file("quads.txt");
    plantLinks(quads);
    ASSERT_TRUE(render.renderer().writeLastFrameQuads(quads));

    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(victim), "keep me");
    struct stat info = {};
    ASSERT_EQ(::stat(victim.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    for (const std::string& path : {card, screenshot, quads}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(isRegularFile(path)) << "the link at the path itself is replaced, not followed";
        for (int n = 0; n < 64; ++n) {
            const std::string name = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
            struct stat planted = {};
            ASSERT_EQ(::lstat(name.c_str(), &planted), 0);
            EXPECT_TRUE(S_ISLNK(planted.st_mode)) << name;
        }
    }
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(card));
    EXPECT_EQ(saved.getWidth(), 8);
    ASSERT_TRUE(saved.initWithImageFile(screenshot));
    EXPECT_EQ(saved.getWidth(), 64);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(quads).rfind("vexel-quads 1\n", 0), 0u);
}

} // namespace
} // namespace engine::test
