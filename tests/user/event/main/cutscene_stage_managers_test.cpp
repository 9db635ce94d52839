// The cut-scene character, stage and skip commands and the battle event camera run as scripts
// against the stage in use (the real character and stage managers over a scratch tree), and the
// fog and file-table commands on the same managers: what each command leaves on the records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nitro/fs/emu_file.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file.h"
#include "tests/system/ds/sys3d/camera/motion_fixture.h"
#include "tests/user/egs/character_fixture.h"
#include "tests/user/egs/joint_capture.h"
#include "tests/user/script/script_rig.h"
#include "tools/cutscene/cutscene_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/battle/battle_cast.h"
#include "user/event/cast/cutscene_character_commands.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/event/cast/fog_file_commands.h"
#include "user/event/cast/map_jump_commands.h"
#include "user/event/cast/stage_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/event_camera.h"
#include "user/egs/stage_mng.h"
#include "user/event/main/toon_tables.h"
#include "user/event/cast/character_look_commands.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tools/staging/staging_writer.h"
#include "tools/lz/lz_writer.h"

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
    using ds::sys3d::CAnimation;
    const auto paused = [&](u32 kind) { return (anims.animation(kind).flags & CAnimation::FLAG_PAUSE) != 0; };
    const auto looped = [&](u32 kind) { return (anims.animation(kind).flags & CAnimation::FLAG_LOOP) != 0; };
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

// Waiting for the end of a motion holds the script while the character manager's motion plays
// (10 frames, not looped) and lets it on once the motion has ended.
TEST_F(CutsceneStageManagersTest, WaitTillEndOfMotionHoldsUntilTheMotionEnds)
{
    const s32 c = SetUpCharacter(4);
    ASSERT_GE(c, 0);
    const Marks held = Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupMotion).u8v(4).str("e01");
        a.op(evt::kOpCePlayMotion).u8v(4).u32v(9).u8v(0).u32v(0).u32v(0);
        a.op(evt::kOpCeWaitTillEndOfMotion).u8v(4);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(held, Marks{});
    ASSERT_FALSE(cm.isMotionEnd(c));
    int frames = 0;
    while (!cm.isMotionEnd(c) && frames < 60) {
        cm.update();
        ++frames;
        if (!cm.isMotionEnd(c)) {
            rig.frame();
            EXPECT_EQ(probeLog().marks, Marks{}) << "frame " << frames;
        }
    }
    ASSERT_TRUE(cm.isMotionEnd(c));
    EXPECT_GT(frames, 1);
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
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

TEST_F(CutsceneStageManagersTest, TurnsFadesShadingAndTheViewTestOnTheCharacterRecord)
{
    const s32 c = SetUpCharacter(5);
    ASSERT_GE(c, 0);
    const ds::sys3d::CRenderObject& r = cm.record(c)->renderObj;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetRotation).u8v(5).u16v(0).u16v(10).u16v(0);
        // 90 degrees over 30 frames about y: 16384 / 30 = 546 a frame.
        a.op(evt::kOpCeRotateCharacter).u8v(5).u16v(30).u16v(0).u16v(90).u16v(0);
        // To 50 percent (level 16) over 4 frames.
        a.op(evt::kOpCeFadeCharacter).u8v(5).u16v(4).u16v(16);
        a.op(evt::kOpCeSetShadingMode).u8v(5).u8v(1);
        a.op(evt::kOpCeSetViewClip).u8v(5).u8v(1);
        End(a);
    });
    u16 x = 0, y = 0, z = 0;
    cm.getRotation(c, &x, &y, &z);
    EXPECT_EQ(y, 1820);  // 10 degrees, before any turn
    manager->drawRotations();
    manager->drawRotations();
    cm.getRotation(c, &x, &y, &z);
    EXPECT_EQ(y, 1820 + 2 * 546);
    const s32 steps[] = {88, 75, 63, 50};
    for (s32 percent : steps) {
        manager->drawFades();
        EXPECT_EQ(cm.getAlphaPercent(c), percent);
    }
    EXPECT_EQ(r.polygonMode, 2u);  // toon
    EXPECT_NE(r.flags & ds::sys3d::CRenderObject::FLAG_BOX_TEST, 0u);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetShadingMode).u8v(5).u8v(0);
        a.op(evt::kOpCeSetViewClip).u8v(5).u8v(0);
        End(a);
    });
    EXPECT_EQ(r.polygonMode, 0u);  // modulate
    EXPECT_EQ(r.flags & ds::sys3d::CRenderObject::FLAG_BOX_TEST, 0u);
}

TEST_F(CutsceneStageManagersTest, WaitMotionLoadHoldsTheScriptUntilTheMotionIsIn)
{
    const s32 c = SetUpCharacter(2);
    ASSERT_GE(c, 0);
    auto body = [](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupMotionAsync).u8v(2).str("e01").u32v(0);
        a.op(evt::kOpCeWaitMotionLoad).u8v(0);
        Mark(a, 1);
        End(a);
    };
    EXPECT_EQ(Run(body, 2), Marks{});
    EXPECT_TRUE(cm.isAnyMotionLoading());
    finishLoads();
    cm.update();
    ASSERT_FALSE(cm.isAnyMotionLoading());
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_TRUE(cm.isMotionRegistered(c, 9));
}

// Faces come out of the face archive the scene opens at its set-up and closes at its end.
TEST_F(CutsceneStageManagersTest, FacesLoadWhileTheSceneHoldsTheFaceArchive)
{
    stagetool::FacePackDesc d;
    d.texelNames = {"eye", "mouth"};
    d.paletteNames = {"eye_pl", "mouth_pl"};
    d.textures = {stagetool::SolidTextureSet(0x7C1F), stagetool::SolidTextureSet(0x03E0)};
    orvtool::MassWriter faces;
    faces.add("f001.face.lz", orvtool::LzCompress(stagetool::WriteFacePack(d)));
    put("FACE.dat", faces.build());
    const s32 c = SetUpCharacter(1);
    const s32 other = SetUpCharacter(2);
    ASSERT_GE(other, 0);

    // No scene set up yet: no archive, no face.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupExpression).u8v(1).str("f001");
        End(a);
    });
    EXPECT_EQ(cm.record(c)->facePack, -1);

    ds::sys3d::Scene sceneB;
    manager->setup(&scene, &sceneB);  // empties the cast slots
    manager->setCharacterSlot(1, c);
    manager->setCharacterSlot(2, other);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupExpression).u8v(1).str("f001");
        a.op(evt::kOpCeSetupExpressionAsync).u8v(2).str("f001");
        a.op(evt::kOpCeChangeExpression).u8v(1).u8v(1).u32v(1);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    ASSERT_GE(cm.record(c)->facePack, 0);
    EXPECT_TRUE(cm.facePack(static_cast<u32>(cm.record(c)->facePack)).isLoaded());
    EXPECT_EQ(console().find("bindChainTexel failed"), std::string::npos);
    EXPECT_EQ(console().find("has not loaded chainTexture"), std::string::npos);
    // The second face is read over the frames that follow.
    EXPECT_NE(cm.record(other)->stateFlags & CCharacterMng::STATE_FACE_READING, 0);
    finishLoads();
    cm.update();
    EXPECT_EQ(cm.record(other)->stateFlags & CCharacterMng::STATE_FACE_READING, 0);
    ASSERT_GE(cm.record(other)->facePack, 0);

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeCleanupExpression).u8v(1);
        End(a);
    });
    EXPECT_EQ(cm.record(c)->facePack, -1);
    EXPECT_GE(cm.record(other)->facePack, 0);

    // Once the scene has ended the archive is closed again.
    manager->teardown();
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupExpression).u8v(1).str("f001");
        End(a);
    });
    EXPECT_EQ(cm.record(c)->facePack, -1);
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

// ---- the stage and the battle's event camera

class CutsceneMapTest : public CutsceneStageManagersTest {
protected:
    void SetUp() override
    {
        CutsceneStageManagersTest::SetUp();
        put("e05.nmdp.lz", staging_fixture::Model());
        put("e05.ncap.lz", staging_fixture::Motion({42, 43}));
        stages.initialize(&scene);
        btl::BattleCastManager::instance().reset();
    }
    void TearDown() override
    {
        btl::btlSetEventCamera(nullptr);
        btl::BattleCastManager::instance().reset();
        stages.releaseStage();
        CutsceneStageManagersTest::TearDown();
    }
    s32 StageMotion()
    {
        stages.update();
        return stages.motionSet().getCurrentId();
    }

    CStageMng& stages = CStageMng::instance();
};

TEST_F(CutsceneMapTest, TheStageAndItsMotionAndWhatASkipLeavesOut)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetMap).str("e05");
        a.op(evt::kOpCeSetMapMotion).u32v(0).str("e05");
        a.op(evt::kOpCePlayMapMotion).u32v(42).u8v(1).u32v(0).u32v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_TRUE(stages.isLoaded());
    EXPECT_GE(stages.stageMotionIndex(), 0);
    EXPECT_EQ(StageMotion(), 42);

    // A confirmed skip leaves the motion alone but still releases the stage.
    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlayMapMotion).u32v(43).u8v(1).u32v(0).u32v(0);
        Mark(a, 2);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{2});
    EXPECT_EQ(StageMotion(), 42);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeCleanupMap);
        End(a);
    });
    EXPECT_FALSE(stages.isLoaded());
    EXPECT_EQ(stages.stageMotionIndex(), -1);
}

TEST_F(CutsceneMapTest, BattleEventsPlayTheStageMotionOnlyWhileTheBattleCastHasItsCamera)
{
    stages.setStage("e05", 0, false);
    // No battle cast: the commands read their operands and do nothing.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetMapMotion).u32v(0).str("e05");
        a.op(evt::kOpBtlPlayMapMotion).u32v(42).u8v(0).u32v(0).u32v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(stages.stageMotionIndex(), -1);

    evt::EventCamera camera;
    btl::btlSetEventCamera(&camera);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetMapMotion).u32v(0).str("e05");
        a.op(evt::kOpBtlPlayMapMotion).u32v(43).u8v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_GE(stages.stageMotionIndex(), 0);
    EXPECT_EQ(StageMotion(), 43);
    // The battle cast's own skip leaves the motion out.
    btl::BattleCastManager::instance().skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlPlayMapMotion).u32v(42).u8v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(StageMotion(), 43);
}

// A stage with an animation set (two joint animations in kind 0) and a textured quad: the
// cut-scene's and the battle event's animation change pick the set's animation by kind, the
// battle's only while its cast has a camera; the stage's grey fade takes the stage's texture.
TEST_F(CutsceneMapTest, MapAnimationChangesAndTheStagesGreyFade)
{
    const u16 red = 0x001F;
    put("e07.nmdp.lz", orvtool::LzCompress(stagetool::TexturedQuadModel(4096, 0, &red)));
    put("e07.namp.lz", orvtool::LzCompress(fixture_sys3d::JointNamp()));
    evt::GreyFadeList::field().create(evt::GreyFadeList::kFieldRecords);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetMap).str("e07");
        End(a);
    });
    ASSERT_TRUE(stages.isLoaded());
    ds::sys3d::CAnimation& joints = stages.animSet().animation(0);
    ASSERT_TRUE(stages.animSet().isLoaded(0));
    EXPECT_EQ(joints.index, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeChangeMapAnimation).u32v(1).u8v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(joints.index, 1);

    // The battle event's change: nothing without the battle cast's camera, then kind 0 again.
    const auto battleChange = [](ScriptAssembler& a) {
        a.op(evt::kOpBtlChangeMapAnimation).u32v(0).u8v(0);
        Mark(a, 2);
        End(a);
    };
    EXPECT_EQ(Run(battleChange), Marks{2});
    EXPECT_EQ(joints.index, 1);
    evt::EventCamera camera;
    btl::btlSetEventCamera(&camera);
    Run(battleChange);
    EXPECT_EQ(joints.index, 0);

    // Duration 20, from level 10 to level 90, on the stage's own texture.
    ASSERT_TRUE(stages.modelSet().hasTexture());
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpPaletteFadeStage).u16v(20).u16v(10).u16v(90);
        End(a);
    });
    const evt::GreyFadeRecord& fade = evt::GreyFadeList::field().record(0);
    EXPECT_EQ(fade.active, 1);
    EXPECT_EQ(fade.duration, 20);
    EXPECT_EQ(fade.startLevel, 10);
    EXPECT_EQ(fade.endLevel, 90);
    EXPECT_EQ(fade.model.mutableData(), stages.modelSet().getModel().model.mutableData());
    EXPECT_EQ(fade.texture.mutableData(), stages.modelSet().getModel().texture.mutableData());
    EXPECT_EQ(evt::GreyFadeList::field().record(1).active, 0);
    evt::GreyFadeList::field().destroy();
}

// The flash scene shows pictures only: at its start the stage and the cast go (the cast's
// characters out of the character manager, their slots emptied).
TEST_F(CutsceneMapTest, TheFlashSceneLetsTheStageAndTheCastGo)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetMap).str("e05");
        End(a);
    });
    const s32 c = SetUpCharacter(5);
    ASSERT_TRUE(stages.isLoaded());
    ASSERT_GE(c, 0);
    ASSERT_TRUE(InUse(c));
    manager->pictures().setMode(evt::ContEventPictures::kFlashScene);
    manager->frame(ContEventManager::Input());
    EXPECT_FALSE(stages.isLoaded());
    EXPECT_EQ(stages.modelSet().modelCount(), 0u);
    EXPECT_FALSE(InUse(c));
    EXPECT_EQ(manager->getCharacterSlot(5), -1);
}

TEST_F(CutsceneMapTest, BattleCameraMotionsComeFromTheBattleArchiveAndAreWaitedFor)
{
    orvtool::MassWriter cameras;
    orvtool::AddCameraMotionSet(cameras, "c01", {motion_fixture::StillMotion(3, 0x1000, 0x2000, -0x3000, 5)});
    put("BTL_CAMERA.dat", cameras.build());
    evt::EventCamera camera;
    camera.resetToDefaults();
    btl::btlSetEventCamera(&camera);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetupCameraMotion).u32v(0).str("c01");
        a.op(evt::kOpBtlPlayCameraMotion).u32v(0).u32v(3).u32v(0).u8v(0);
        a.op(evt::kOpBtlWaitTillEndOfCameraMotion);
        Mark(a, 1);
        a.op(evt::kOpBtlCleanupCameraMotion).u32v(0);
        Mark(a, 2);
        End(a);
    });
    ASSERT_TRUE(camera.hasMotionSet());
    EXPECT_TRUE(camera.isMotionPlaying());
    EXPECT_EQ(probeLog().marks, Marks{});
    // The script goes on in the first frame that finds the motion ended.
    int frames = 0;
    for (; frames < 20 && probeLog().marks.empty(); ++frames) {
        camera.update();
        const bool playing = camera.isMotionPlaying();
        rig.frame();
        EXPECT_EQ(probeLog().marks.empty(), playing) << frames;
    }
    EXPECT_LT(frames, 20);
    EXPECT_EQ(camera.position.x, 0x1000);
    EXPECT_EQ(camera.position.z, -0x3000);
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));
    EXPECT_FALSE(camera.hasMotionSet());

    // While the battle cast skips, nothing plays and nothing is waited for.
    btl::BattleCastManager::instance().skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetupCameraMotion).u32v(0).str("c01");
        a.op(evt::kOpBtlPlayCameraMotion).u32v(0).u32v(3).u32v(0).u8v(0);
        a.op(evt::kOpBtlWaitTillEndOfCameraMotion);
        Mark(a, 3);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{3});
    EXPECT_TRUE(camera.hasMotionSet());
    EXPECT_FALSE(camera.isMotionPlaying());
}

TEST_F(CutsceneMapTest, FieldCommandsTurnFadeChangeAndReleaseTheStage)
{
    put("e06.nmdp.lz", staging_fixture::Model(0x7C00));
    stages.setStage("e05", 0, false);
    const struct {
        s32 degrees;
        u16 yaw;
    } turns[] = {{90, 16384}, {1, 182}, {2, 364}, {360, 0}, {-90, 49152}};
    for (const auto& t : turns) {
        Run([t](ScriptAssembler& a) {
            a.op(evt::kOpSetMapRotation).u32v(7).u32v(static_cast<u32>(t.degrees)).u32v(8);
            a.op(evt::kOpSetStageMaterialAlpha).str("mat").u32v(static_cast<u32>(t.degrees & 31)).u32v(0).u32v(0);
            Mark(a, 1);
            End(a);
        });
        EXPECT_EQ(probeLog().marks, Marks{1}) << t.degrees;
        u16 x = 0, y = 0, z = 0;
        stages.renderObject().getAngles(&x, &y, &z);
        EXPECT_EQ(y, t.yaw) << t.degrees;
        EXPECT_EQ(stages.getMaterialAlpha("mat"), t.degrees & 31) << t.degrees;
    }
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpChangeStage).str("e06");
        Mark(a, 2);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{2});
    EXPECT_TRUE(stages.isLoaded());
    EXPECT_EQ(scene.getLayerSize(0), 1u);
    EXPECT_EQ(stages.getMaterialAlpha("mat"), 31);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpReleaseStageMap);
        End(a);
    });
    EXPECT_FALSE(stages.isLoaded());
    EXPECT_EQ(scene.getLayerSize(0), 0u);
}

TEST_F(CutsceneStageManagersTest, IgnoredCommandsReadTheirOperands)
{
    // A u32 read in halves, or a string skipped badly, would run a mark of 9.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeIgnoredText).u8v(0xF1).str("abc");
        a.op(evt::kOpCeIgnoredWords).u32v(1).u32v(0x000901F1);
        a.op(evt::kOpCeIgnoredPair).u8v(2).u8v(3);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
}

// The wait for the button ends the scene as a confirmed skip does: skip state 3, then both
// screens faded out over 15 frames, then the scripts run through.
TEST_F(CutsceneStageManagersTest, TheButtonPictureModeSkipsTheRestOfTheScene)
{
    DGSFadeReset();
    manager->skipAllowed = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetPictureMode).u32v(3);
        End(a);
    });
    ContEventManager::Input idle;
    ContEventManager::Input b;
    b.trigger = 0x0002;
    ContEventManager::Input a;
    a.trigger = 0x0001;
    manager->frame(a);  // the mode's first frame takes no button
    EXPECT_EQ(manager->skipState, 0);
    manager->frame(b);
    EXPECT_EQ(manager->skipState, 0);
    manager->frame(a);
    EXPECT_EQ(manager->skipState, ContEventManager::kSkipping);
    for (int f = 0; f < 14; ++f) {
        DGSFadeUpdate();
        manager->frame(idle);
        ASSERT_EQ(manager->skipRun, 0) << f;
    }
    DGSFadeUpdate();
    manager->frame(idle);
    EXPECT_EQ(manager->skipRun, 1);
}

}  // namespace

namespace {

// A character hung on another's joint: the part's pre-update registers the joint with the
// character manager, the model's next calculation captures it, and the draw step places the
// child at the attachment's offset in the joint's frame.
TEST_F(CutsceneStageManagersTest, AJointAttachmentFollowsItsParentsJointOnTheCharacterManager)
{
    const s32 parent = SetUpCharacter(1);
    const s32 child = SetUpCharacter(2);
    ASSERT_GE(parent, 0);
    ASSERT_GE(child, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeAttachToJoint).u8v(2).u8v(1).str("root").u32v(kOne).u32v(2 * kOne).u32v(kOne / 4);
        a.u32v(0).u32v(0).u32v(0);
        End(a);
    });

    // Before the joint is registered there is nothing to follow: the child is hidden.
    manager->drawAttachments();
    EXPECT_TRUE(cm.isHidden(child));

    manager->registerAttachmentJoints();
    // The model's next calculation captures the registered joint.
    FixedMatrix43 joint{};
    ASSERT_TRUE(staging_fixture::CaptureJoint(parent, "root", &joint));
    manager->drawAttachments();
    EXPECT_FALSE(cm.isHidden(child));
    // The offset (1, 2, 0.25) turned by the joint's rows, plus the joint's own place.
    const s64 offset[3] = {kOne, 2 * kOne, kOne / 4};
    Fixed32 expected[3];
    for (int i = 0; i < 3; ++i) {
        s64 sum = 0;
        for (int k = 0; k < 3; ++k) sum += offset[k] * joint.m[k][i];
        expected[i] = static_cast<Fixed32>((sum >> 12) + joint.m[3][i]);
    }
    FixedVec3 p{};
    cm.getPosition(child, &p);
    ASSERT_NE(expected[2], 0);  // away from where the child was set up
    EXPECT_EQ(p.x, expected[0]);
    EXPECT_EQ(p.y, expected[1]);
    EXPECT_EQ(p.z, expected[2]);
}

}  // namespace
