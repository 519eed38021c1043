// A whole restore followed by drags: the input carries both snapshot files (each saved with a
// digest that matches it, so the restore reaches the records) and a list of drags (tray slot,
// target cell) played with real touches on a headless game scene.
//
// Input: [u16 length][block file][u16 length][tile file][drag pairs...], lengths little-endian.
#include "FuzzSupport.h"

#include "GameSceneFixture.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardGrid.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/MD5.h"
#include "support/EngineFixture.h"

#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdint>

namespace {

// The next length-prefixed part of the input; empty once the input runs out.
std::string takePart(const uint8_t*& data, size_t& size)
{
    if (size < 2) {
        size = 0;
        return {};
    }
    const size_t length = std::min<size_t>(size - 2, size_t{data[0]} | size_t{data[1]} << 8);
    std::string part(reinterpret_cast<const char*>(data + 2), length);
    data += 2 + length;
    size -= 2 + length;
    return part;
}

void saveWithDigest(const char* file, const char* digestKey, const std::string& bytes)
{
    vexel_fuzz::writeDataFile(file, bytes);
    engine::UserDefault::getInstance()->setStringForKey(digestKey, md5(bytes));
}

void drag(SceneVexel* scene, const BlockUI* block, const BoardCell& cell)
{
    const engine::Vec2 start = scene->getTray()->convertToWorldSpace(block->getMyInitDraggingPos());
    const engine::Vec2 tileCentre = scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre(cell));
    const std::vector<engine::Vec2> centres =
        ShapeTable::rotatedCentres(block->getBlockType(), block->getRotation());
    const engine::Vec2 offset = centres.empty() ? engine::Vec2::ZERO : centres.front();
    const engine::Vec2 end =
        tileCentre - offset - engine::Vec2(0.0f, block->getDistanceEnd() + SceneVexel::kLiftAboveFinger);
    engine::test::touchBegan(start);
    engine::test::stepFrames(1);
    for (int i = 1; i <= 4; ++i) {
        engine::test::touchMoved(start + (end - start) * (static_cast<float>(i) / 4.0f));
        engine::test::stepFrames(1);
    }
    engine::test::stepFrames(13);
    engine::test::touchEnded(end);
    engine::test::stepFrames(40);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        vexel_fuzz::dataDir();
        engine::test::setUpHeadlessDirector();
        engine::test::runEmptyScene();
        engine::test::stepFrames(1);
        gameplay_test::registerStandInFrames();
        return true;
    }();
    (void)ready;
    saveWithDigest(DataGameStorage::kBlockFileName, DataGameStorage::kBlockDigestKey, takePart(data, size));
    saveWithDigest(DataGameStorage::kTileFileName, DataGameStorage::kTileDigestKey, takePart(data, size));

    SceneVexel* scene = SceneVexel::create();
    if (scene == nullptr) {
        return 0;
    }
    engine::Director::getInstance()->getRunningScene()->addChild(scene);
    engine::test::stepFrames(61);
    for (size_t i = 0; i + 1 < size && i < 16; i += 2) {
        const std::vector<BlockUI*>& offer = scene->getTray()->getBlockList();
        if (offer.empty()) {
            break;
        }
        const BlockUI* block = offer[data[i] % offer.size()];
        drag(scene, block, BoardGrid::cellOf(data[i + 1] % BoardGrid::kCellCount));
    }
    scene->removeFromParent();
    engine::test::stepFrames(1);
    return 0;
}
