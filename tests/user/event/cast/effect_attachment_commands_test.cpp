// The two effect commands that keep their effect on something: on a character's joint and in
// the camera's frame. Real effects from a scratch /EFFECT.dat; the cut-scene's characters and
// the effects' placement come from a recording stage.
#include <gtest/gtest.h>

#include "platform/nitro/math/matrix.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/event/cast/spark_effect_archive.h"
#include "tests/user/event/main/recording_stage.h"
#include "tests/user/script/script_rig.h"
#include "user/egs/effect/effect_mng.h"
#include "user/event/cast/effect_commands.h"
#include "user/event/main/effect_attachments.h"
#include "user/script/event_manager.h"

namespace {

using evt::EffectAttachmentList;
using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::RecordingStage;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

constexpr u16 kEffect = 0;  // resident table row 0 -> record 10 of the package
constexpr u16 kCharacter = 6;
constexpr u16 kJointSlot = 3, kCameraSlot = 4;

class EffectAttachmentCommandsTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        put("EFFECT.dat", evtest::SparkEffectArchive());
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        effects.initialize(&scene);
        effects.loadResident(0);
        ASSERT_NE(effects.loadEfp("spark.efp"), nullptr);
        evt::EventManager::instance().freeEffectSlot(kJointSlot);
        evt::EventManager::instance().freeEffectSlot(kCameraSlot);
    }
    void TearDown() override
    {
        EffectAttachmentList::instance().destroy();
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        effects.destroyAllEffects();
        effects.unloadAll();
        effects.terminate();
        ScratchDataTreeTest::TearDown();
    }

    template <typename Body>
    Marks Run(Body body)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
        return probeLog().marks;
    }

    static void AttachBoth(ScriptAssembler& a, const char* joint)
    {
        a.op(evt::kOpBootEffectAttachNamed).u16v(kEffect).u16v(0).u16v(kJointSlot).u8v(kCharacter).str(joint);
        a.u32v(4096).u32v(8192).u32v(static_cast<u32>(-12288));
        a.op(evt::kOpBootEffectAttachPosition).u16v(kEffect).u16v(0).u16v(kCameraSlot);
        a.u32v(1024).u32v(2048).u32v(40960);
        Mark(a, 1);
        End(a);
    }

    static s32 Slot(u16 slot) { return evt::EventManager::instance().getEffectSlot(slot); }

    ds::sys3d::Scene scene;
    RecordingStage stage;
    ScriptRig rig;
};

TEST_F(EffectAttachmentCommandsTest, InACutsceneTheEffectsFollowTheJointAndTheCamera)
{
    ds::sys3d::CCamera camera;
    camera.position = {4096, 0, 0};
    camera.target = {4096, 0, -8192};  // looking down -z
    camera.up = {0, 4096, 0};
    ds::sys3d::Scene sceneA;
    sceneA.setCamera(&camera);
    EffectAttachmentList& list = EffectAttachmentList::instance();
    list.create(&sceneA, EffectAttachmentList::kCutsceneRecords);

    EXPECT_EQ(Run([](ScriptAssembler& a) { AttachBoth(a, "hand_right_long_name"); }), Marks{1});
    const s32 onJoint = Slot(kJointSlot), onCamera = Slot(kCameraSlot);
    ASSERT_GE(onJoint, 0);
    ASSERT_GE(onCamera, 0);
    ASSERT_NE(onJoint, onCamera);

    const EffectAttachmentList::Record& j = *list.record(0);
    EXPECT_TRUE(j.used());
    EXPECT_EQ(j.kind(), EffectAttachmentList::kJoint);
    EXPECT_EQ(j.effect, onJoint);
    EXPECT_EQ(j.character, kCharacter);
    EXPECT_STREQ(j.joint, "hand_right_long");  // 15 characters and the terminator
    const EffectAttachmentList::Record& c = *list.record(1);
    EXPECT_EQ(c.kind(), EffectAttachmentList::kCamera);
    EXPECT_EQ(c.effect, onCamera);

    // The joint of character 6 at (0x5000, 0x3000, -0x2000); both effects still run.
    FixedMatrix43 joint{};
    Matrix43Identity(&joint);
    joint.m[3][0] = 0x5000;
    joint.m[3][1] = 0x3000;
    joint.m[3][2] = -0x2000;
    stage.joints[kCharacter] = joint;
    stage.running[static_cast<u16>(onJoint)] = true;
    stage.running[static_cast<u16>(onCamera)] = true;
    list.update();
    const FixedVec3 at = stage.effectAt[static_cast<u16>(onJoint)];
    EXPECT_EQ((std::vector<s32>{at.x, at.y, at.z}), (std::vector<s32>{0x5000 + 4096, 0x3000 + 8192, -0x2000 - 12288}));
    EXPECT_TRUE(stage.effectVisible[static_cast<u16>(onJoint)]);
    // d = (0, 0, -1), u = (0, 1, 0), s = d x u = (1, 0, 0): camera + 10 d + 0.5 u + 0.25 s.
    const FixedVec3 fixed = stage.effectAt[static_cast<u16>(onCamera)];
    EXPECT_EQ((std::vector<s32>{fixed.x, fixed.y, fixed.z}), (std::vector<s32>{4096 + 1024, 2048, -40960}));

    // The character hides: its effect goes with it, the camera's stays.
    stage.hidden[kCharacter] = true;
    list.update();
    EXPECT_FALSE(stage.effectVisible[static_cast<u16>(onJoint)]);
    stage.hidden[kCharacter] = false;
    joint.m[3][0] = 0;
    stage.joints[kCharacter] = joint;
    list.update();
    EXPECT_TRUE(stage.effectVisible[static_cast<u16>(onJoint)]);
    EXPECT_EQ(stage.effectAt[static_cast<u16>(onJoint)].x, 4096);

    // An ended effect frees its record in the next update.
    stage.running[static_cast<u16>(onJoint)] = false;
    list.update();
    EXPECT_FALSE(list.record(0)->used());
    EXPECT_TRUE(list.record(1)->used());
}

TEST_F(EffectAttachmentCommandsTest, OutsideACutsceneTheEffectsStartButNothingKeepsThem)
{
    // No cut-scene: the list holds no records.
    EXPECT_EQ(Run([](ScriptAssembler& a) { AttachBoth(a, "head"); }), Marks{1});
    EXPECT_GE(Slot(kJointSlot), 0);
    EXPECT_GE(Slot(kCameraSlot), 0);
    EXPECT_EQ(EffectAttachmentList::instance().count(), 0);
    EXPECT_EQ(eff::CEffectMng::instance().getObjectCount(), 2u);
}

// Packages by name, by the last one and by slot; a package's name is its first four letters.
TEST_F(EffectAttachmentCommandsTest, PackagesAreLoadedAndReleasedAsTheCommandsSay)
{
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    ASSERT_EQ(effects.countLoaded(), 1u);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCleanUpEffectData).u16v(1).u16v(0);  // the only one: kept
        a.op(evt::kOpCleanUpEffectByName).str("spark");   // longer than the kept name
        End(a);
    });
    EXPECT_EQ(effects.countLoaded(), 1u);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCleanUpEffectByName).str("spar");
        End(a);
    });
    EXPECT_EQ(effects.countLoaded(), 0u);

    Run([](ScriptAssembler& a) {
        for (int i = 0; i < 3; ++i) a.op(evt::kOpSetUpEffectData).str("spark");
        a.op(evt::kOpCleanUpEffectData).u16v(1).u16v(0);  // the last of three
        End(a);
    });
    EXPECT_EQ(effects.countLoaded(), 2u);
    EXPECT_NE(effects.package(0), nullptr);
    EXPECT_NE(effects.package(1), nullptr);
    EXPECT_EQ(effects.package(2), nullptr);
    // Another mode names a package by its slot; an empty slot is nothing.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCleanUpEffectData).u16v(2).u16v(0);
        a.op(evt::kOpCleanUpEffectData).u16v(2).u16v(7);
        End(a);
    });
    EXPECT_EQ(effects.countLoaded(), 1u);
    EXPECT_EQ(effects.package(0), nullptr);
    EXPECT_NE(effects.package(1), nullptr);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetUpEffectData).str("spark");
        a.op(evt::kOpCleanUpEffectData).u16v(0).u16v(0);  // all
        End(a);
    });
    EXPECT_EQ(effects.countLoaded(), 0u);
}

// The instance commands name the event manager's slot: a pause and a scale go to the live
// instance and keep it (a particle effect takes no pause), a stop destroys it and frees the
// slot, a second stop finds nothing. One script (a new script clears the slots), marked
// between the steps.
TEST_F(EffectAttachmentCommandsTest, SlotsNameTheInstanceToStopPauseOrScale)
{
    constexpr u16 kSlot = 5;
    constexpr u16 kWaitFrame = 8;
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBootEffectRotation).u16v(kEffect).u16v(0).u16v(kSlot).u32v(4096).u32v(0).u32v(0);
        a.u32v(90).u32v(0).u32v(0).u32v(0);
        Mark(a, 1);
        a.op(kWaitFrame).u16v(2);
        a.op(evt::kOpPauseEffect).u16v(kSlot).u16v(3);
        Mark(a, 2);
        a.op(kWaitFrame).u16v(2);
        a.op(evt::kOpPauseEffect).u16v(kSlot).u16v(0);
        a.op(evt::kOpSetEffectScale).u16v(kSlot).u32v(4096).u32v(4096).u32v(4096);
        Mark(a, 3);
        a.op(kWaitFrame).u16v(2);
        a.op(evt::kOpStopEffect).u16v(kSlot).u16v(0);
        a.op(evt::kOpStopEffect).u16v(kSlot).u16v(0);  // the slot is empty now: nothing
        Mark(a, 4);
        End(a);
    });
    ASSERT_EQ(probeLog().marks, Marks{1});
    const s32 inst = Slot(kSlot);
    ASSERT_GE(inst, 0);
    ASSERT_TRUE(effects.isEffectActive(static_cast<u32>(inst)));
    const auto* object = effects.slot(static_cast<u32>(inst)).object;
    ASSERT_NE(object, nullptr);
    auto runTo = [&](size_t marks) {
        for (int i = 0; i < 10 && probeLog().marks.size() < marks; ++i) rig.frame();
        return probeLog().marks.size();
    };
    ASSERT_EQ(runTo(2), 2u);
    ASSERT_EQ(runTo(3), 3u);
    EXPECT_TRUE(effects.isEffectActive(static_cast<u32>(inst)));
    EXPECT_EQ(effects.slot(static_cast<u32>(inst)).object, object);
    EXPECT_EQ(Slot(kSlot), inst);
    ASSERT_EQ(runTo(4), 4u);
    EXPECT_FALSE(effects.isEffectActive(static_cast<u32>(inst)));
    EXPECT_EQ(Slot(kSlot), -1);
    // A pause or a scale on the empty slot is fatal.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpPauseEffect).u16v(kSlot).u16v(1); }), "invalid effect slot");
}

// An effect that cannot be made stops the absolute and the attached starts; the rotated start
// gives up quietly and leaves its slot empty; a start next to nobody does nothing.
TEST_F(EffectAttachmentCommandsTest, AnEffectThatCannotBeMade)
{
    constexpr u16 kSlot = 6, kMissing = 7, kNobody = 16384;
    EXPECT_EQ(Run([](ScriptAssembler& a) {
                  a.op(evt::kOpBootEffectRotation).u16v(kMissing).u16v(0).u16v(kSlot).u32v(0).u32v(0).u32v(0);
                  a.u32v(0).u32v(0).u32v(0).u32v(0);
                  a.op(evt::kOpBootEffectRelative).u16v(kEffect).u16v(0).u16v(kSlot).u16v(0).u16v(kNobody);
                  a.u32v(0).u32v(0).u32v(0);
                  Mark(a, 1);
                  End(a);
              }),
              Marks{1});
    EXPECT_EQ(Slot(kSlot), -1);
    EXPECT_EQ(eff::CEffectMng::instance().getObjectCount(), 0u);
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpBootEffectAbsolute).u16v(kMissing).u16v(3).u16v(kSlot).u32v(0);
                     a.u32v(0).u32v(0).u32v(0);
                 }),
                 "not create effect :category\\(7\\)/number\\(3\\)");
    // The same start of an effect that exists fills the slot.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBootEffectAbsolute).u16v(kEffect).u16v(0).u16v(kSlot).u32v(1073741824u);
        a.u32v(4096).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_GE(Slot(kSlot), 0);
    EXPECT_EQ(eff::CEffectMng::instance().getObjectCount(), 1u);
}

}  // namespace
