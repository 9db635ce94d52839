// The monster view's stages: a background of the battle map archive read through the divided
// loader, and the final battle's turning background (its divided and direct loads, the
// turning ramps, the view's stage running it for background 24 with the touch switching the
// turning).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "tools/mass/mass_writer.h"
#include "user/battle/last_battle_map.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/part/main/wayfowlmenu/monster/mr_viewer.h"

namespace {

using btl::LastBattleMap;
using btl::kLastBattleMapSpeeds;

class LastBattleMapTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        for (const char* s : {"b024_01", "b024_02", "b024_03", "b024_04"}) {
            put(std::string(s) + ".nmdp.lz", staging_fixture::Model());
            put(std::string(s) + ".ntxp.lz", staging_fixture::Texture());
        }
        CCharacterMng::instance().initialize(&scene_, nullptr, 6);
        ds::CTouchPanel::instance().m_flags = 0;
    }
    void TearDown() override
    {
        ds::CTouchPanel::instance().m_flags = 0;
        CCharacterMng::instance().terminate();
        StagingTest::TearDown();
    }
    static void frame()
    {
        finishLoads();
        CCharacterMng::instance().update();
    }
    // The characters of the manager in use.
    static s32 characterCount()
    {
        s32 n = 0;
        for (s32 i = 0; i < CCharacterMng::instance().maximum(); ++i) {
            const CCharacterMng::CharacterRecord* r = CCharacterMng::instance().record(i);
            if (r && (r->recordFlags & CCharacterMng::RECORD_IN_USE)) ++n;
        }
        return n;
    }

    ds::sys3d::Scene scene_;
};

TEST_F(LastBattleMapTest, ADividedStartLoadsOneLayerAFrameAndShowsThemOnlyWhenAllStand)
{
    LastBattleMap map;
    btl::lbmCreate(&map);
    btl::lbmStart(&map, true);
    EXPECT_EQ(map.ready, 0);
    CCharacterMng& mng = CCharacterMng::instance();
    int frames = 0;
    for (; frames < 40 && !map.ready; ++frames) {
        btl::lbmStep(&map);
        for (s32 c : map.character) {
            if (c >= 0 && !map.ready && map.loadStep < 6) {
                EXPECT_TRUE(mng.isHidden(c)) << "frame " << frames;
            }
        }
        frame();
    }
    ASSERT_EQ(map.ready, 1);
    EXPECT_EQ(characterCount(), 4);
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
        const s32 c = map.character[i];
        ASSERT_GE(c, 0);
        EXPECT_FALSE(mng.isHidden(c));
        FixedVec3 p{};
        mng.getPosition(c, &p);
        EXPECT_EQ(p.x, -886764);
        EXPECT_EQ(p.y, 125305);
        EXPECT_EQ(p.z, 495096);
        EXPECT_EQ(map.speed[i], kLastBattleMapSpeeds[i]);
    }
    // Turning: each layer is set to its angle, then the angle moves on by its speed.
    btl::lbmStep(&map);
    btl::lbmStep(&map);
    u16 x = 1, y = 0, z = 1;
    mng.getRotation(map.character[3], &x, &y, &z);
    EXPECT_EQ(y, static_cast<u16>(5368709 >> 12));
    EXPECT_EQ(map.angle[3], 2 * 5368709);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);

    btl::lbmRelease(&map);
    EXPECT_EQ(characterCount(), 0);
    EXPECT_EQ(map.character[0], -1);
    btl::lbmRelease(&map);  // nothing left to let go
    EXPECT_EQ(characterCount(), 0);
}

// The divided start: one layer a frame in the order 0-3, each only once the one before has
// loaded; then a frame that places and shows all four, and the next one ready.
TEST_F(LastBattleMapTest, ADividedStartWaitsForEachLayerBeforeTheNext)
{
    LastBattleMap map;
    btl::lbmCreate(&map);
    btl::lbmStart(&map, true);
    EXPECT_EQ(map.loadStep, 1u);
    CCharacterMng& mng = CCharacterMng::instance();
    const auto requested = [&map] {
        int n = 0;
        for (s32 c : map.character) n += c >= 0;
        return n;
    };
    for (u32 layer = 0; layer < LastBattleMap::kLayers; ++layer) {
        btl::lbmStep(&map);
        ASSERT_EQ(requested(), static_cast<int>(layer + 1)) << "layer " << layer;
        ASSERT_GE(map.character[layer], 0) << "layer " << layer << " comes in its turn";
        EXPECT_EQ(map.loadStep, layer + 2);
        // Still loading: the next frame asks for nothing more.
        btl::lbmStep(&map);
        EXPECT_EQ(requested(), static_cast<int>(layer + 1)) << "layer " << layer;
        EXPECT_EQ(map.loadStep, layer + 2);
        frame();
    }
    for (s32 c : map.character) EXPECT_TRUE(mng.isHidden(c));
    btl::lbmStep(&map);
    EXPECT_EQ(map.ready, 0) << "placed, not yet ready";
    for (s32 c : map.character) EXPECT_FALSE(mng.isHidden(c));
    btl::lbmStep(&map);
    EXPECT_EQ(map.ready, 1);
    EXPECT_EQ(map.loadStep, 0u);
    btl::lbmRelease(&map);
}

TEST_F(LastBattleMapTest, TurningSlowsToAStopAndReversesInTwelveFrames)
{
    LastBattleMap map;
    btl::lbmCreate(&map);
    btl::lbmStart(&map, false);
    ASSERT_EQ(map.ready, 1);
    EXPECT_EQ(characterCount(), 4);
    map.direction = 0;
    for (int i = 0; i < 6; ++i) btl::lbmStep(&map);
    // Six steps of a sixth (rounded down) leave the remainder of the division.
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i)
        EXPECT_EQ(map.speed[i], kLastBattleMapSpeeds[i] - 6 * (kLastBattleMapSpeeds[i] / 6)) << i;
    for (int i = 0; i < 7; ++i) btl::lbmStep(&map);
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) EXPECT_EQ(map.speed[i], -kLastBattleMapSpeeds[i]) << "reversed " << i;
    map.direction = 1;
    for (int i = 0; i < 13; ++i) btl::lbmStep(&map);
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) EXPECT_EQ(map.speed[i], kLastBattleMapSpeeds[i]) << "forward " << i;
    btl::lbmRelease(&map);
}

// Starting the map again keeps the layers it has and turns them forward from angle 0 at their
// full speeds, whichever way they turned before; the divided start does the same as each
// layer's step comes.
TEST_F(LastBattleMapTest, StartingAgainTurnsTheLayersForwardFromZero)
{
    for (const bool divided : {false, true}) {
        LastBattleMap map;
        btl::lbmCreate(&map);
        btl::lbmStart(&map, false);
        ASSERT_EQ(characterCount(), 4);
        map.direction = 0;
        for (int i = 0; i < 9; ++i) btl::lbmStep(&map);
        ASSERT_LT(map.speed[0], 0);
        ASSERT_NE(map.angle[0], 0);
        s32 layers[LastBattleMap::kLayers];
        for (u32 i = 0; i < LastBattleMap::kLayers; ++i) layers[i] = map.character[i];
        btl::lbmStart(&map, divided);
        for (int f = 0; f < 10 && !map.ready; ++f) {
            btl::lbmStep(&map);
            frame();
        }
        ASSERT_EQ(map.ready, 1) << divided;
        EXPECT_EQ(map.direction, 1u) << divided;
        EXPECT_EQ(characterCount(), 4) << divided;
        for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
            EXPECT_EQ(map.character[i], layers[i]) << divided << " layer " << i;
            EXPECT_EQ(map.angle[i], 0) << divided << " layer " << i;
            EXPECT_EQ(map.speed[i], kLastBattleMapSpeeds[i]) << divided << " layer " << i;
        }
        btl::lbmRelease(&map);
    }
}

// The layers' full speeds, in 20.12 angle steps per frame (about 0.6, 1.2, 2.4 and 7.4 degrees),
// and the ramp of a sixth of each: one step of turning back from full speed.
TEST_F(LastBattleMapTest, LayersTurnAtTheirOwnSpeeds)
{
    constexpr Fixed32 kSpeeds[LastBattleMap::kLayers] = {447392, 894784, 1789569, 5368709};
    constexpr Fixed32 kRamps[LastBattleMap::kLayers] = {74565, 149130, 298261, 894784};
    LastBattleMap map;
    btl::lbmCreate(&map);
    btl::lbmStart(&map, false);
    ASSERT_EQ(map.ready, 1);
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) EXPECT_EQ(map.speed[i], kSpeeds[i]) << i;
    btl::lbmStep(&map);
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
        EXPECT_EQ(map.angle[i], kSpeeds[i]) << i;
        EXPECT_EQ(map.speed[i], kSpeeds[i]) << "held at full speed " << i;
    }
    map.direction = 0;
    btl::lbmStep(&map);
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
        EXPECT_EQ(map.angle[i], 2 * kSpeeds[i]) << i;
        EXPECT_EQ(map.speed[i], kSpeeds[i] - kRamps[i]) << i;
    }
    btl::lbmRelease(&map);
}

// The angles stay within one turn however long the battle lasts: the fastest layer passes
// the largest 32-bit angle at its 401st step and the slowest turns backwards past 0, and the
// drawn index is the unbroken sum of the speeds in 16 bits.
TEST_F(LastBattleMapTest, TurningRunsPastTheLargestAngleAndBackPastZero)
{
    constexpr int kForward = 1000, kBackward = 2000;
    LastBattleMap map;
    btl::lbmCreate(&map);
    btl::lbmStart(&map, false);
    ASSERT_EQ(map.ready, 1);
    CCharacterMng& mng = CCharacterMng::instance();
    s64 expected[LastBattleMap::kLayers] = {};
    s64 highest = 0;
    // The speeds a layer had when its angle moved: read before each step.
    for (int f = 0; f < kForward + kBackward; ++f) {
        s64 before[LastBattleMap::kLayers];
        for (u32 i = 0; i < LastBattleMap::kLayers; ++i) before[i] = map.speed[i];
        const u32 direction = f < kForward ? 1u : 0u;
        map.direction = direction;
        for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
            ASSERT_GE(map.angle[i], 0) << i << " step " << f;
            ASSERT_LT(map.angle[i], 1 << 28) << i << " step " << f;
        }
        btl::lbmStep(&map);
        for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
            u16 x = 0, y = 0, z = 0;
            mng.getRotation(map.character[i], &x, &y, &z);
            EXPECT_EQ(y, static_cast<u16>(expected[i] >> 12)) << i << " step " << f;
            expected[i] += before[i];
        }
        highest = std::max(highest, expected[3]);
    }
    EXPECT_GT(highest, s64{INT32_MAX}) << "the fastest layer went past the largest angle";
    EXPECT_LT(expected[0], 0) << "the slowest layer turned back past 0";
    btl::lbmRelease(&map);
}

TEST_F(LastBattleMapTest, TheViewsStageRunsBackground24AndATouchSwitchesTheTurning)
{
    mr::MRStage stage;
    stage.load(24);
    EXPECT_FALSE(stage.isLoaded());
    for (int i = 0; i < 40 && !stage.isLoaded(); ++i) {
        stage.step();
        frame();
    }
    ASSERT_TRUE(stage.isLoaded());
    const LastBattleMap& map = stage.lastMap().map();
    EXPECT_EQ(map.direction, 1u);
    ds::CTouchPanel::instance().m_flags = ds::CTouchPanel::FLAG_NEW_PRESS;
    stage.step();
    EXPECT_EQ(stage.lastMap().turning(), 1u);
    EXPECT_EQ(map.direction, 0u) << "slowing down";
    stage.step();
    EXPECT_EQ(map.direction, 1u) << "the next touch speeds it up again";
    ds::CTouchPanel::instance().m_flags = 0;
    stage.step();
    EXPECT_EQ(map.direction, 1u);
    stage.release();
    EXPECT_EQ(characterCount(), 0);
}

TEST_F(LastBattleMapTest, AnArchiveBackgroundIsReadOverFramesAndAFailedReadIsLeftOut)
{
    // Background 3 whole; background 5 with an animation entry that does not expand.
    orvtool::MassWriter mass;
    mass.add("b03.nmdp.lz", staging_fixture::Model(0x03E0));
    mass.add("b05.nmdp.lz", staging_fixture::Model(0x03E0));
    mass.add("b05.namp.lz", {0x10, 0xFF, 0xFF, 0x7F, 0x00});
    put("battle_map.dat", mass.build());
    CStageMng::instance().initialize(&scene_);
    mr::MRStage stage;
    stage.openArchive();

    stage.load(3);
    EXPECT_FALSE(stage.isLoaded()) << "queued on the divided loader";
    finishLoads();
    EXPECT_TRUE(stage.isLoaded()) << "no animation entry: nothing to wait for";
    stage.apply();
    EXPECT_TRUE(CStageMng::instance().isLoaded());
    stage.release();
    EXPECT_FALSE(CStageMng::instance().isLoaded());

    stage.load(5);
    finishLoads();
    EXPECT_TRUE(stage.isLoaded()) << "a failed read ends the wait too";
    stage.apply();
    EXPECT_TRUE(CStageMng::instance().isLoaded()) << "the model alone";
    stage.release();

    // With the turning background current, applying leaves the stage manager alone even
    // while an archive background has been read.
    stage.load(3);
    finishLoads();
    ASSERT_TRUE(stage.isLoaded());
    stage.load(24);
    for (int i = 0; i < 40 && !stage.isLoaded(); ++i) {
        stage.step();
        frame();
    }
    ASSERT_TRUE(stage.isLoaded());
    stage.apply();
    EXPECT_FALSE(CStageMng::instance().isLoaded());
    stage.release();
    // The archive background read before goes with its own release.
    stage.load(3);
    finishLoads();
    stage.release();
    stage.closeArchive();
}

}  // namespace
