// Map jumps: the history of dungeon jumps, the jump record's bounded names, the jump object's
// trigger, the tear-down state and the warp spell's timing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/character/player/staged_characters.h"
#include "tests/user/world/state/flow/effect_archive.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/object_strategy.h"
#include "user/world/object/strategy_pool.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/map_jump_states.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"
#include "user/world/task/user/attr/attr_tasks.h"
#include "user/world/task/world_task.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "tools/navimap/navimap_writer.h"

namespace {

using world::MapJumpHistory;
using world::MapJumpRecord;

MapJumpRecord record(const char* name, s32 x)
{
    const s32 direction[3] = {1, 2, 3};
    return MapJumpRecord(name, FixedVec3{x, 0, 0}, direction, 0, -1, nullptr, -1, -1);
}

TEST(MapJumpHistoryTest, KeepsTheFifteenNewestAndGoesBackOneAtATime)
{
    MapJumpHistory history;
    MapJumpRecord out;
    history.push(record("d01_00", 0));
    EXPECT_FALSE(history.canGoBack());
    EXPECT_EQ(history.popPrevious(&out), 1);
    EXPECT_EQ(history.count(), 1u);

    for (s32 i = 1; i < 16; ++i) history.push(record("d01_01", i));
    ASSERT_EQ(history.count(), 15u);
    EXPECT_EQ(history.at(0).position.x, 15);
    EXPECT_EQ(history.at(14).position.x, 1);  // the first of the sixteen went
    EXPECT_EQ(history.popPrevious(&out), 0);
    EXPECT_EQ(out.position.x, 14);
    EXPECT_EQ(out.direction[2], 3);
    EXPECT_EQ(history.count(), 14u);
    history.reset();
    EXPECT_EQ(history.count(), 0u);
    EXPECT_TRUE(MapJumpHistory::isValidName("d01_00"));
    EXPECT_FALSE(MapJumpHistory::isValidName("mjhinv"));
}

// Names are kept only when they fit their field with the terminator.
TEST(MapJumpRecordTest, RefusesNamesThatDoNotFit)
{
    MapJumpRecord r = record("t24_01", 0);
    EXPECT_STREQ(r.mapName, "t24_01");
    EXPECT_FALSE(r.setMapName("t24_01_long"));
    EXPECT_STREQ(r.mapName, "t24_01");
    EXPECT_TRUE(r.setMapName("d0123_7"));
    EXPECT_TRUE(r.setDoorMaterial("dr1"));
    EXPECT_FALSE(r.setDoorMaterial("door"));
    EXPECT_STREQ(r.doorMaterial, "dr1");
    EXPECT_FALSE(r.setJumpAttribute("a123"));
    EXPECT_STREQ(r.jumpAttribute, "");
    const MapJumpRecord fresh;
    EXPECT_EQ(fresh.musicSlot, -1);
    EXPECT_EQ(fresh.soundArchive, -1);
    EXPECT_EQ(fresh.soundNumber, -1);
}

class MapJumpTest : public flowtest::FlowTestT<orvtest::ScratchDataTreeTest> {
protected:
    void SetUp() override
    {
        FlowTestT::SetUp();
        put("EFFECT.dat", flowtest::EffectArchive());
        effects_.emplace();
        object::enableMapJumps();
        player_ = flowtest::fieldPlayer(FixedVec3{0, 0, 0});
        root_.player = player_;
        MapJumpHistory::instance().reset();
        char drop[4];
        object::takePendingJumpAttribute(drop);
        object::JumpFlagPairs pairs;
        object::takePendingFlagPairs(&pairs);
    }
    // A jump box of 2 units around (100, 0, 0) leading to `target`.
    object::MapJumpObject* makeJump(const char* target, u8 fireInside)
    {
        const object::JumpArea area = object::JumpArea::fromCorners({98 * 4096, -4096, -8192}, {102 * 4096, 4096, 8192});
        return new object::MapJumpObject(record(target, 7 * 4096), area, "mj", fireInside);
    }
    void TearDown() override
    {
        effects_.reset();
        FlowTestT::TearDown();
    }
    object::PCObject* player_ = nullptr;
    std::optional<flowtest::EffectManagerScope> effects_;

    // A navigation map of the dungeon "d05_00" whose 31 visitable cells are all visited by one
    // step: complete, with completion flag 77 of bank 1.
    map2d::NaviMap* completedDungeonMap()
    {
        orvtool::NaviArchiveDesc d;
        orvtool::NaviDungeonDesc dn;
        dn.area = {256, 192, 0, 0};
        dn.completionFlag = 77;
        dn.boxCount = 1;
        dn.boxes[0] = {0, 0, 12};
        orvtool::NaviCellTableDesc cells;
        cells.chipCount = 31;
        for (auto& row : cells.cell) row.fill(1);
        d.maps["d05_00"].cells = orvtool::WriteNaviCellTable(cells);
        d.maps["d05_00"].placement = orvtool::WriteNaviDungeon(dn);
        d.maps["d05_00"].picture = orvtool::MakeNaviPicture(1, 2, 3);
        d.smallFog = orvtool::MakeNaviPicture(4, 5, 6);
        put("NAVIMAP.dat", orvtool::WriteNaviArchive(d));
        map2d::openNaviMapData("/NAVIMAP.dat");
        map2d::loadDungeonTemplates();
        auto* map = new map2d::NaviMap();
        map2d::NaviMapSetUp setUp;
        std::snprintf(setUp.mapName, sizeof setUp.mapName, "%s", "d05_00");
        map->load(&setUp);
        map->visit(16, 12);
        return map;
    }
};

// The world part's messages as the test parts see them.
TEST_F(MapJumpTest, FiresInsideOrOutsideItsBoxAndRecordsDungeons)
{
    auto* inside = makeJump("d05_02", 1);
    auto* outside = makeJump("t03_00", 0);
    EXPECT_EQ(inside->area().centre.x, 100 * 4096);
    EXPECT_EQ(inside->area().halfExtents.z, 8192);

    // Far from the box: only the outside-firing jump starts.
    EXPECT_FALSE(inside->moContact(player_));
    EXPECT_TRUE(outside->moContact(player_));
    EXPECT_EQ(MapJumpHistory::instance().count(), 0u);  // a town is not recorded

    player_->moSetPosition({100 * 4096, 0, 0});
    EXPECT_FALSE(outside->moContact(player_));
    inside->getRecord().setJumpAttribute("at1");
    EXPECT_EQ(inside->addFlagPair(1, 40), 0);
    EXPECT_TRUE(inside->moContact(player_));
    ASSERT_EQ(MapJumpHistory::instance().count(), 1u);
    EXPECT_STREQ(MapJumpHistory::instance().at(0).mapName, "d05_02");
    char attribute[4];
    object::takePendingJumpAttribute(attribute);
    EXPECT_STREQ(attribute, "at1");
    object::takePendingJumpAttribute(attribute);
    EXPECT_STREQ(attribute, "");
    object::JumpFlagPairs pairs;
    object::takePendingFlagPairs(&pairs);
    ASSERT_EQ(pairs.count, 1u);
    EXPECT_EQ(pairs.pairs[0].bank, 1u);
    EXPECT_EQ(pairs.pairs[0].index, 40u);
    object::takePendingFlagPairs(&pairs);
    EXPECT_EQ(pairs.count, 0u);
}

TEST_F(MapJumpTest, NothingFiresWhileJumpsAreDisabledOrForOthers)
{
    auto* jump = makeJump("d05_02", 0);
    object::disableMapJumps();
    EXPECT_FALSE(jump->moContact(player_));
    object::enableMapJumps();
    auto* stranger = flowtest::fieldPlayer({});  // the same player, reused
    EXPECT_EQ(stranger, player_);
    EXPECT_FALSE(jump->moContact(jump));  // not the player
    EXPECT_TRUE(jump->moContact(player_));
}

TEST_F(MapJumpTest, AFifthFlagPairIsRefused)
{
    auto* jump = makeJump("d05_02", 1);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(jump->addFlagPair(0, 100 + i), 0);
    EXPECT_EQ(jump->addFlagPair(0, 104), 1);
    EXPECT_EQ(jump->flagPairs().count, 4u);
    EXPECT_EQ(jump->flagPairs().pairs[3].index, 103u);
}

// "world mapjump" drops the map's objects, effects, event data and tasks and applies the
// jump's attribute and game flags.
TEST_F(MapJumpTest, TheTearDownLeavesNothingOfTheMap)
{
    auto* jump = makeJump("d05_02", 1);
    jump->getRecord().setJumpAttribute("gt2");
    jump->addFlagPair(0, 321);
    jump->addFlagPair(0xFFFFFFFFu, 5);
    player_->moSetPosition({100 * 4096, 0, 0});
    ASSERT_TRUE(jump->moContact(player_));
    event_.castList = OS_Alloc(16);
    event_.mapScript = OS_Alloc(16);
    menu_.setItemPermission(5001, 1);
    ASSERT_NE(eff::CEffectMng::instance().loadEfpByIndex(flowtest::kTownPackage), nullptr);
    ASSERT_GE(eff::CEffectMng::instance().createEffect(flowtest::kTownPackage, 0), 0);
    // Ground-attribute tasks of both families, one under another name.
    new world::WTAlarmWalkingAttrEffect({"sand", player_, 3, {}, 1, 0, 0});
    new world::WTTrapInAttrSE({"attr se", player_, 3, 0, 1, 100, 0, 0});
    new world::WTActionMovingAttrSE({"steps", player_, 3, 0, 2, 100, 0, 4});
    // A strategy unit that was never given back.
    object::createStrategyPool();
    object::moStrategyPool().allocate(16);
    ASSERT_EQ(object::strategyPoolFreeUnits(), object::kStrategyUnits - 1);

    EXPECT_EQ(runAlone(state("world mapjump"), 1), 1);
    EXPECT_EQ(object::strategyPoolFreeUnits(), object::kStrategyUnits);
    EXPECT_EQ(world::WTAttrEffect::count(), 0u);
    EXPECT_EQ(world::WTAttrSE::count(), 0u);
    EXPECT_EQ(world::WorldTask::wtFindTask("steps"), nullptr);
    EXPECT_EQ(object::countMapObjects(), 0u);
    EXPECT_EQ(root_.player, nullptr);
    EXPECT_EQ(event_.castList, nullptr);
    EXPECT_EQ(event_.mapScript, nullptr);
    EXPECT_EQ(menu_.itemPermissionCount(), 0u);
    EXPECT_EQ(eff::CEffectMng::instance().countLoaded(), 0);
    EXPECT_EQ(eff::CEffectMng::instance().getObjectCount(), 0u);
    EXPECT_FALSE(world::MapParameter::instance().mpIsLoaded());
    ASSERT_EQ(mapJump_.wscAttributeCount(), 1u);
    char attribute[8];
    ASSERT_TRUE(mapJump_.wscPopAttribute(attribute));
    EXPECT_STREQ(attribute, "gt2");
    EXPECT_TRUE(evt::FlagManager::isOn(0, 321));
}

// "world mapjump direction": a dungeon just completed gives its flag in a frame of its own
// (no reward banner is waiting here), then the mosaic closes the screen in 21 frames; the
// navigation map pauses meanwhile. Once the flag is on, the jump goes straight to the mosaic.
TEST_F(MapJumpTest, TheDirectionGivesTheCompletionFlagAndClosesInAMosaic)
{
    map2d::NaviMap* map = completedDungeonMap();
    ASSERT_TRUE(map->isComplete());
    auto* direction = static_cast<world::WSMapJumpDirection*>(state("world mapjump direction"));
    direction->wsClearFlags();
    direction->wsInitialize(&root_);
    EXPECT_TRUE(direction->completionPending());
    EXPECT_TRUE(evt::FlagManager::isOn(1, 77));
    EXPECT_FALSE(map->wtIsActive());
    EXPECT_EQ(root_.camera.enabled, 0);
    direction->wsProcess(&root_);
    EXPECT_FALSE(direction->completionPending());
    EXPECT_EQ(direction->mosaic().phase(), 0u);
    int frames = 0;
    while (!direction->wsIsFinished() && frames < 100) {
        direction->wsProcess(&root_);
        ++frames;
    }
    EXPECT_EQ(frames, 5 + 16);
    EXPECT_EQ(GX_GetMainBrightness(), -16);
    EXPECT_EQ(GX_GetSubBrightness(), -16);
    direction->wsFinalize(&root_);
    EXPECT_TRUE(map->wtIsActive());

    GxResetAllState();  // the next map faded in
    EXPECT_EQ(runAlone(direction, 100), 21);  // the flag is on already
    EXPECT_FALSE(direction->completionPending());

    // The tear-down blanks the map, drops its icons and the dungeon's templates, and shows
    // the percentage again for the next dungeon.
    map2d::setCompletionShown(false);
    ASSERT_EQ(map2d::countIcons(), 1u);
    EXPECT_EQ(runAlone(state("world mapjump"), 1), 1);
    EXPECT_EQ(map2d::countIcons(), 0u);
    EXPECT_FALSE(map2d::isTemplateLoaded(map2d::kTplDungeonSheet));
    EXPECT_TRUE(map2d::isCompletionShown());
    EXPECT_EQ(map->positionKnown, 0);
    world::finalizeAllWorldTasks();
    map2d::releaseNaviMapData();
}

// The music slot of a jump that stops the music must be one of the four handles.
TEST_F(MapJumpTest, AStopMusicJumpNeedsAValidSlot)
{
    auto* jump = makeJump("d05_02", 1);
    jump->getRecord().stopMusic = 1;
    jump->getRecord().musicSlot = 4;
    root_.entryArgument = jump;
    EXPECT_DEATH(state("world mapjump direction")->wsInitialize(&root_), "invalid slot");
    jump->getRecord().musicSlot = 3;
    EXPECT_EQ(runAlone(state("world mapjump direction"), 100), 21);
    root_.entryArgument = nullptr;
}

// "telepo": the fade starts in the first frame; after it one frame starts the effect, eight
// frames squeeze the model, one hides it and the state finishes 31 frames later, with the
// jump to the stored target scheduled.
TEST_F(MapJumpTest, TelepoTiming)
{
    const s32 direction[3] = {4, 5, 6};
    mapJump_.wscSetJumpTarget("d07_01", FixedVec3{9, 8, 7}, direction);
    auto* telepo = static_cast<world::WSTelepoDirection*>(state("telepo"));
    telepo->wsClearFlags();
    telepo->wsInitialize(&root_);
    telepo->wsProcess(&root_);
    EXPECT_EQ(telepo->phase(), 2);
    EXPECT_TRUE(dgs::FadeRecord(1).active);
    int fadeFrames = 0;
    while (telepo->phase() == 2) {
        DGSFadeUpdate();
        telepo->wsProcess(&root_);
        ++fadeFrames;
    }
    EXPECT_EQ(fadeFrames, 15);  // the frame of the fade's last step sees it done
    // The jump package was loaded in the first frame, and the warp effect plays from it.
    EXPECT_EQ(eff::CEffectMng::instance().countLoaded(), 1);
    ASSERT_EQ(eff::CEffectMng::instance().getObjectCount(), 1u);
    EXPECT_EQ(eff::CEffectMng::instance().slot(0).effectId, static_cast<u16>(flowtest::kWarpEffect));
    EXPECT_EQ(eff::CEffectMng::instance().slot(0).variant, 1);
    EXPECT_EQ(eff::CEffectMng::instance().slot(0).object->record().id(), flowtest::kJumpPackage);
    int scaleFrames = 0;
    while (telepo->phase() == 3) {
        telepo->wsProcess(&root_);
        ++scaleFrames;
    }
    EXPECT_EQ(scaleFrames, 9);  // eight scale steps and the hiding frame
    int rest = 0;
    while (!telepo->wsIsFinished()) {
        telepo->wsProcess(&root_);
        ++rest;
    }
    EXPECT_EQ(rest, 31);
    telepo->wsFinalize(&root_);
    EXPECT_STREQ(root_.mapName, "d07_01");
    EXPECT_EQ(root_.position.y, 8);
    EXPECT_EQ(root_.direction[2], 6);
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"world mapjump direction", "world mapjump", "world prepare"}));
}

// "telepo" on a real player model: frame by frame for c = 1, 2, 4, ..., 128 the model is
// narrowed in x and z by c / 128 and stretched in y by as much, from its scale at the start,
// and its shadow likewise from its own; the next frame hides it; the finish puts both scales
// back.
class TelepoModelTest : public MapJumpTest {
protected:
    void SetUp() override
    {
        MapJumpTest::SetUp();
        characters_.emplace([this](const char* name, const std::vector<u8>& bytes) { put(name, bytes); });
        model_ = CCharacterMng::instance().setCharacterSameName("p01_00", 0);
        ASSERT_GE(model_, 0);
        player_->setModelIndex(model_);
    }
    void TearDown() override
    {
        player_->setModelIndex(-1);
        characters_.reset();
        MapJumpTest::TearDown();
    }
    std::optional<partytest::StagedCharacters> characters_;
    s32 model_ = -1;
};

TEST_F(TelepoModelTest, TheModelAndItsShadowAreSqueezedStepByStepThenHidden)
{
    CCharacterMng& characters = CCharacterMng::instance();
    const FixedVec3 scale{8192, 4096, 2048}, shadow{4096, 2048, 8192};
    characters.setScale(model_, &scale);
    characters.setShadowScale(model_, &shadow);
    const s32 direction[3] = {0, 0, 0};
    mapJump_.wscSetJumpTarget("d07_01", FixedVec3{0, 0, 0}, direction);
    auto* telepo = static_cast<world::WSTelepoDirection*>(state("telepo"));
    telepo->wsClearFlags();
    telepo->wsInitialize(&root_);
    telepo->wsProcess(&root_);
    while (telepo->phase() == 2) {
        DGSFadeUpdate();
        telepo->wsProcess(&root_);
    }
    ASSERT_EQ(telepo->phase(), 3);
    for (s32 c = 1; c <= 128; c *= 2) {
        SCOPED_TRACE(c);
        telepo->wsProcess(&root_);
        FixedVec3 now{}, now2{};
        characters.getScale(model_, &now);
        characters.getShadowScale(model_, &now2);
        EXPECT_EQ(now.x, 2 * (4096 - 32 * c));
        EXPECT_EQ(now.y, 4096 + 32 * c);
        EXPECT_EQ(now.z, (4096 - 32 * c) / 2);
        EXPECT_EQ(now2.x, 4096 - 32 * c);
        EXPECT_EQ(now2.y, (4096 + 32 * c) / 2);
        EXPECT_EQ(now2.z, 2 * (4096 - 32 * c));
        EXPECT_FALSE(characters.isHidden(model_));
    }
    telepo->wsProcess(&root_);
    EXPECT_EQ(telepo->phase(), 4);
    EXPECT_TRUE(characters.isHidden(model_));
    while (!telepo->wsIsFinished()) telepo->wsProcess(&root_);
    telepo->wsFinalize(&root_);
    FixedVec3 now{}, now2{};
    characters.getScale(model_, &now);
    characters.getShadowScale(model_, &now2);
    EXPECT_EQ(now.x, 8192);
    EXPECT_EQ(now.z, 2048);
    EXPECT_EQ(now2.y, 2048);
    EXPECT_EQ(now2.z, 8192);
}

// "veilstep" goes back to the dungeon before the current one; with one record it uses the
// default record.
TEST_F(MapJumpTest, VeilstepReturnsToThePreviousDungeon)
{
    MapJumpHistory::instance().push(record("d01_00", 1));
    MapJumpHistory::instance().push(record("d01_04", 2));
    auto* veil = state("veilstep");
    EXPECT_GT(runAlone(veil, 100), 0);
    EXPECT_STREQ(root_.mapName, "d01_00");
    EXPECT_EQ(root_.position.x, 1);
    EXPECT_EQ(MapJumpHistory::instance().count(), 1u);
}

}  // namespace
