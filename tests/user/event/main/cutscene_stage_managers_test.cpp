// The cut-scene character commands run as scripts against the stage in use (the real
// character manager over a scratch tree), and the fog and file-table commands on the same
// manager: what each command leaves on the character records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/nitro/fs/emu_file.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/device/file/ds_file.h"
#include "tests/user/egs/character_fixture.h"
#include "tests/user/script/script_rig.h"
#include "user/event/cast/cutscene_character_commands.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/event/cast/fog_file_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/toon_tables.h"

namespace {

using evt::ContEventManager;
using evt::ContEventRequest;
using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

constexpr u32 kOne = 4096;

class CutsceneStageManagersTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        put("e01.ncap.lz", staging_fixture::Motion({7, 9}));
        cm.initialize(&scene, nullptr, 4);
        ContEventRequest& r = ContEventRequest::instance();
        r.destroyContEventManager();
        r = ContEventRequest();
        manager = r.createContEventManager();
    }
    void TearDown() override
    {
        ContEventRequest::instance().destroyContEventManager();
        cm.terminate();
        CharacterTest::TearDown();
    }

    template <typename Body>
    Marks Run(Body body, int frames = 1)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
        for (int f = 0; f < frames; ++f) rig.frame();
        return probeLog().marks;
    }
    // Sets up the sample character in a cast slot and answers its manager index.
    s32 SetUpCharacter(u8 slot)
    {
        Run([slot](ScriptAssembler& a) {
            a.op(evt::kOpCeSetupCharacter).u8v(slot).str("p001").str("p001");
            End(a);
        });
        return manager->getCharacterSlot(slot);
    }
    bool InUse(s32 c) const
    {
        return (cm.record(c)->recordFlags & CCharacterMng::RECORD_IN_USE) != 0;
    }

    // The manager the commands reach (the fixture's own one stays idle).
    CCharacterMng& cm = CCharacterMng::instance();
    ContEventManager* manager = nullptr;
    evtest::ScriptRig rig;
};

TEST_F(CutsceneStageManagersTest, SetUpPlacedLitAndRemovedOnTheCharacterManager)
{
    const s32 first = SetUpCharacter(2);
    const s32 c = SetUpCharacter(6);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(c, 1);
    // Set up without a shadow: type 2, off.
    EXPECT_TRUE(InUse(c));
    EXPECT_EQ(cm.record(c)->shadowType, 2);
    EXPECT_FALSE(cm.isShadowEnabled(c));

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetPosition).u8v(6).u32v(3 * kOne).u32v(static_cast<u32>(-2 * kOne)).u32v(kOne / 2);
        a.op(evt::kOpCeSetRotation).u8v(6).u16v(90).u16v(180).u16v(45);
        a.op(evt::kOpCeSetScale).u8v(6).u32v(2 * kOne).u32v(kOne / 4).u32v(3 * kOne);
        a.op(evt::kOpCeSetLightEnable).u8v(6).u8v(1).u8v(0).u8v(7).u8v(0);
        a.op(evt::kOpCeHideCharacter).u8v(6).u8v(1);
        // Level 8: 100 / (32 / 8) = 25 percent, at once.
        a.op(evt::kOpCeFadeCharacter).u8v(6).u16v(0).u16v(8);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    FixedVec3 v{};
    cm.getPosition(c, &v);
    EXPECT_EQ(v.x, static_cast<Fixed32>(3 * kOne));
    EXPECT_EQ(v.y, -2 * static_cast<Fixed32>(kOne));
    EXPECT_EQ(v.z, static_cast<Fixed32>(kOne / 2));
    u16 rx = 0, ry = 0, rz = 0;
    cm.getRotation(c, &rx, &ry, &rz);
    EXPECT_EQ(rx, 0x4000);
    EXPECT_EQ(ry, 0x8000);
    EXPECT_EQ(rz, 0x2000);
    // The scale's z is turned round.
    cm.getScale(c, &v);
    EXPECT_EQ(v.x, static_cast<Fixed32>(2 * kOne));
    EXPECT_EQ(v.y, static_cast<Fixed32>(kOne / 4));
    EXPECT_EQ(v.z, -3 * static_cast<Fixed32>(kOne));
    // Lights 0 and 2.
    EXPECT_EQ(Emu3dMdlGetMatLightEnableFlag(cm.record(c)->renderObj.model, 0), 5u);
    EXPECT_TRUE(cm.isHidden(c));
    EXPECT_EQ(cm.getAlphaPercent(c), 25);
    // The other character kept its own state.
    EXPECT_FALSE(cm.isHidden(first));
    EXPECT_EQ(cm.getAlphaPercent(first), 100);

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeCleanupCharacter).u8v(6);
        End(a);
    });
    EXPECT_FALSE(InUse(c));
    EXPECT_TRUE(InUse(first));
    EXPECT_EQ(manager->getCharacterSlot(6), -1);
}

TEST_F(CutsceneStageManagersTest, ShadowFollowsAJointWithItsOffsetScaleAndHeight)
{
    const s32 c = SetUpCharacter(1);
    ASSERT_GE(c, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetShadowJoint).u8v(1).u8v(3).str("hip").u32v(4).u32v(5).u32v(6).u32v(3 * kOne);
        End(a);
    });
    const CCharacterMng::CharacterRecord& r = *cm.record(c);
    EXPECT_TRUE(cm.isShadowEnabled(c));
    EXPECT_EQ(r.shadowType, 3);
    EXPECT_STREQ(r.renderObj.attachJoint, "hip");
    EXPECT_EQ(r.renderObj.attach, 1);
    EXPECT_EQ(r.renderObj.attachAdd, 1);
    EXPECT_EQ(r.shadow.jointOffset.x, 4);
    EXPECT_EQ(r.shadow.jointOffset.y, 5);
    EXPECT_EQ(r.shadow.jointOffset.z, 6);
    FixedVec3 s{};
    cm.getShadowScale(c, &s);
    EXPECT_EQ(s.x, static_cast<Fixed32>(3 * kOne));
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.z, static_cast<Fixed32>(3 * kOne));
    EXPECT_EQ(r.shadow.heightOffset, 64);

    // A new offset, then the shadow off and on again.
    cm.setShadowJointOffsetEnable(c, false);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetShadowOffset).u8v(1).u32v(7).u32v(8).u32v(static_cast<u32>(-9));
        a.op(evt::kOpCeSetShadowEnable).u8v(1).u32v(0);
        End(a);
    });
    EXPECT_EQ(r.renderObj.attachAdd, 1);
    EXPECT_EQ(r.shadow.jointOffset.x, 7);
    EXPECT_EQ(r.shadow.jointOffset.y, 8);
    EXPECT_EQ(r.shadow.jointOffset.z, -9);
    EXPECT_FALSE(cm.isShadowEnabled(c));
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetShadowEnable).u8v(1).u32v(2);
        End(a);
    });
    EXPECT_TRUE(cm.isShadowEnabled(c));
}

TEST_F(CutsceneStageManagersTest, MotionsStartAtTheirFrameAndAnimationsPauseByKind)
{
    const s32 c = SetUpCharacter(4);
    ASSERT_GE(c, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupMotion).u8v(4).str("e01");
        a.op(evt::kOpCePlayMotion).u8v(4).u32v(9).u8v(0).u32v(0).u32v(2);
        End(a);
    });
    EXPECT_TRUE(cm.isMotionRegistered(c, 7));
    EXPECT_TRUE(cm.isMotionRegistered(c, 9));
    EXPECT_EQ(cm.getMotionId(c), 9);
    EXPECT_EQ(cm.getMotionFrame(c), 2);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePauseMotion).u8v(4).u8v(1);
        a.op(evt::kOpCeCleanupMotion).u8v(4).str("e01");
        End(a);
    });
    EXPECT_FALSE(cm.isMotionRegistered(c, 9));

    ds::sys3d::CAnimSet& anims = cm.record(c)->animSet;
    ASSERT_TRUE(anims.isLoaded(0));
    const auto paused = [&](u32 kind) { return (anims.animation(kind).flags & ds::sys3d::CAnimation::FLAG_PAUSE) != 0; };
    const auto looped = [&](u32 kind) { return (anims.animation(kind).flags & ds::sys3d::CAnimation::FLAG_LOOP) != 0; };
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartAnimation).u8v(4).u32v(0).u8v(0).u8v(1);
        a.op(evt::kOpCePauseAnimation).u8v(4).u8v(0).u8v(1);
        End(a);
    });
    EXPECT_TRUE(looped(0));
    EXPECT_TRUE(paused(0));
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartAnimation).u8v(4).u32v(0).u8v(0).u8v(0);
        a.op(evt::kOpCePauseAnimation).u8v(4).u8v(4).u8v(0);
        End(a);
    });
    // Kind 4 is every kind: the pause of kind 0 is lifted too.
    EXPECT_FALSE(looped(0));
    EXPECT_FALSE(paused(0));
}

TEST_F(CutsceneStageManagersTest, WaitCharacterLoadHoldsTheScriptUntilTheAsynchronousLoadEnds)
{
    cm.eventFlags[0] = 0;
    auto body = [](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupCharacterAsync).u8v(3).str("p001").str("x").u32v(0);
        a.op(evt::kOpCeWaitCharacterLoad).u8v(0);
        Mark(a, 1);
        End(a);
    };
    EXPECT_EQ(Run(body, 2), Marks{});
    const s32 c = manager->getCharacterSlot(3);
    ASSERT_EQ(c, 0);
    EXPECT_TRUE(cm.isLoading(c));
    EXPECT_EQ(cm.eventFlags[0] & 1, 1);
    finishLoads();
    cm.update();
    ASSERT_FALSE(cm.isAnyLoading());
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_TRUE(cm.isModelReady(c));
}

TEST_F(CutsceneStageManagersTest, GlobalLightAndToonTableReachTheThreeDimensionalState)
{
    Emu3dGlobalReset();
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetGlobalLight).u8v(0).u8v(2).u32v(8192).u32v(1024).u32v(static_cast<u32>(-8192));
        a.u8v(31).u8v(0).u8v(5);
        a.op(evt::kOpCeSetToonTable).u8v(3);
        End(a);
    });
    const Global3dState& g = Emu3dGlobalGetState();
    // (4095, 1024, -4095) packed as (c >> 3) & 0x3FF per component.
    EXPECT_EQ(g.lightVector[2], 0x1FFu | (0x080u << 10) | (0x200u << 20));
    EXPECT_EQ(g.lightColour[2], 0x6739);
    EXPECT_EQ(g.lightVector[1], 0u);
    EXPECT_EQ(std::memcmp(Geo3dGetState().toonTable, evt::getToonTable(3), sizeof Geo3dGetState().toonTable), 0);
}

// ---- fog and file table

TEST_F(CutsceneStageManagersTest, FogSwitchesEveryCharactersShadowOffAndBringsItBack)
{
    const s32 a = cm.setCharacterSameName("p001", 0);
    const s32 b = cm.setCharacterSameName("p001", 0);
    ASSERT_EQ(b, a + 1);
    cm.setShadowEnable(a, true);
    cm.setShadowEnable(b, false);
    Run([](ScriptAssembler& s) {
        s.op(evt::kOpSetFog).u8v(1).u8v(0);
        Mark(s, 1);
        End(s);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_FALSE(cm.isShadowEnabled(a));
    EXPECT_FALSE(cm.isShadowEnabled(b));
    Run([](ScriptAssembler& s) {
        s.op(evt::kOpSetFog).u8v(0).u8v(1);
        End(s);
    });
    EXPECT_TRUE(cm.isShadowEnabled(a));
    EXPECT_FALSE(cm.isShadowEnabled(b));
}

TEST_F(CutsceneStageManagersTest, FileTableAndLocalizerCommandsReadTheirOperands)
{
    ds::g_File.unloadTable();
    ASSERT_EQ(FS_GetLoadedTable(), nullptr);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpLoadFileTable);
        Mark(a, 1);
        // Each second operand read in halves would run a mark of 9 or 10.
        a.op(evt::kOpChangeRootDirectory).u32v(1).u32v(0x000901F1);
        a.op(evt::kOpLocalizerOperation).u32v(3).u32v(0x000A01F1);
        Mark(a, 2);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));
    void* const table = FS_GetLoadedTable();
    EXPECT_NE(table, nullptr);
    EXPECT_NE(egsGetLocalizer()->localizer, nullptr);
    // A second load keeps the table it has.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpLoadFileTable);
        End(a);
    });
    EXPECT_EQ(FS_GetLoadedTable(), table);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpUnloadFileTable);
        a.op(evt::kOpUnloadFileTable);
        Mark(a, 3);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{3});
    EXPECT_EQ(FS_GetLoadedTable(), nullptr);
}

}  // namespace
