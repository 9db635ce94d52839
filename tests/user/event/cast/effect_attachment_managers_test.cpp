// Effects kept on something, through the stage in use (the real character and effect managers
// over a scratch tree): an effect on a character's joint hides while the character hides or its
// joint has not been drawn; one in the camera's frame follows the camera; an effect that ended
// frees its record. A package read over frames is there once the divided loader has read it.
#include <gtest/gtest.h>

#include "platform/nitro/math/matrix.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "tests/user/egs/character_fixture.h"
#include "tests/user/event/cast/spark_effect_archive.h"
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
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

constexpr u16 kEffect = 0;  // resident table row 0 -> record 10 of the package
constexpr u16 kJointSlot = 3, kCameraSlot = 4;

class EffectAttachmentManagersTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        put("EFFECT.dat", evtest::SparkEffectArchive());
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        effects.initialize(&scene);
        effects.loadResident(0);
        characters.initialize(&scene, nullptr, 4);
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
        characters.terminate();
        CharacterTest::TearDown();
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
    static s32 Slot(u16 slot) { return evt::EventManager::instance().getEffectSlot(slot); }
    static FixedVec3 PositionOf(s32 effect)
    {
        FixedVec3 p{};
        eff::CEffectMng::instance().slot(static_cast<u32>(effect)).object->getPosition(&p.x, &p.y, &p.z);
        return p;
    }

    CCharacterMng& characters = CCharacterMng::instance();
    evtest::ScriptRig rig;
};

TEST_F(EffectAttachmentManagersTest, EffectsOnAJointAndInTheCameraFrameOnTheRealManagers)
{
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    ASSERT_NE(effects.loadEfp("spark.efp"), nullptr);
    const s32 character = characters.setCharacterSameName("p001", 0);
    ASSERT_GE(character, 0);
    ds::sys3d::CCamera camera;
    camera.position = {4096, 0, 0};
    camera.target = {4096, 0, -8192};  // looking down -z
    camera.up = {0, 4096, 0};
    ds::sys3d::Scene view;
    view.setCamera(&camera);
    EffectAttachmentList& list = EffectAttachmentList::instance();
    list.create(&view, EffectAttachmentList::kCutsceneRecords);

    EXPECT_EQ(Run([character](ScriptAssembler& a) {
                  a.op(evt::kOpBootEffectAttachNamed).u16v(kEffect).u16v(0).u16v(kJointSlot);
                  a.u8v(static_cast<u8>(character)).str("root").u32v(4096).u32v(8192).u32v(0);
                  a.op(evt::kOpBootEffectAttachPosition).u16v(kEffect).u16v(0).u16v(kCameraSlot);
                  a.u32v(1024).u32v(2048).u32v(40960);
                  Mark(a, 1);
                  End(a);
              }),
              Marks{1});
    const s32 onJoint = Slot(kJointSlot), onCamera = Slot(kCameraSlot);
    ASSERT_GE(onJoint, 0);
    ASSERT_GE(onCamera, 0);
    ASSERT_TRUE(effects.isEffectRunning(static_cast<u32>(onJoint)));

    // The character's joint was never drawn: its effect hides; the camera's takes its place
    // (d = (0, 0, -1), u = (0, 1, 0), s = (1, 0, 0): camera + 10 d + 0.5 u + 0.25 s).
    list.update();
    EXPECT_FALSE(effects.isEffectVisible(static_cast<u32>(onJoint)));
    const FixedVec3 fixed = PositionOf(onCamera);
    EXPECT_EQ((std::vector<s32>{fixed.x, fixed.y, fixed.z}), (std::vector<s32>{4096 + 1024, 2048, -40960}));
    // Hidden, the character hides its effect too.
    effects.setEffectVisible(static_cast<u32>(onJoint), true);
    characters.setHidden(character, true);
    list.update();
    EXPECT_FALSE(effects.isEffectVisible(static_cast<u32>(onJoint)));

    // An ended effect frees its record at the next update; the other stays.
    effects.destroyEffect(static_cast<u32>(onJoint));
    list.update();
    EXPECT_FALSE(list.record(0)->used());
    EXPECT_TRUE(list.record(1)->used());
}

TEST_F(EffectAttachmentManagersTest, APackageReadOverFramesIsThereOnceTheLoaderHasReadIt)
{
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    ASSERT_EQ(effects.countLoaded(), 0u);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetUpEffectDataAsync).str("spark");
        End(a);
    });
    EXPECT_TRUE(effects.isLoading());
    for (int i = 0; i < 100 && effects.isLoading(); ++i) ds::g_FileDivideLoader.update();
    EXPECT_FALSE(effects.isLoading());
    EXPECT_EQ(effects.countLoaded(), 1u);
    EXPECT_STREQ(effects.packageName(0), "spar");
}

}  // namespace
