// The cut-scene and battle-event command sets, run as scripts against a cut-scene manager
// and a recording stage.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/user/event/main/recording_stage.h"
#include "tests/user/script/script_rig.h"
#include "user/battle/battle_cast.h"
#include "user/event/cast/camera_commands.h"
#include "user/event/cast/cutscene_character_commands.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/event/cast/fade_layer_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/event_camera.h"
#include "user/event/main/toon_tables.h"
#include "user/main/command_families.h"
#include "user/script/presentation_hosts.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"

namespace {

using evt::ContEventManager;
using evt::ContEventRequest;
using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::RecordingStage;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// Fixture that runs short command scripts against a fresh cut-scene manager. A test fills
// character slots and flags, calls Run with a body that assembles commands, then checks the marks,
// the calls recorded by the stage and the manager's fields. Manager and stage persist between the
// Run calls of one test, so slots, flags and recorded calls carry over unless cleared.
class CutsceneCommandsTest : public ::testing::Test {
protected:
    // The request, the battle cast, the battle call record and the fades are shared objects that
    // outlive a test, so each is put back here. The old manager is destroyed before the request is
    // overwritten with defaults, and the new one is created last, on the clean request.
    void SetUp() override
    {
        ContEventRequest& r = ContEventRequest::instance();
        r.destroyContEventManager();
        r = ContEventRequest();
        manager = r.createContEventManager();
        btl::BattleCastManager::instance().reset();
        btl::btlEventCalls() = btl::BattleEventCalls();
        DGSFadeReset();
    }
    // The battle camera pointer is cleared because tests set it to cameras they own, which die
    // with the test or its fixture. The presentation hosts go back to their defaults for the same
    // reason of leaving nothing to the next test.
    void TearDown() override
    {
        ContEventRequest::instance().destroyContEventManager();
        btl::btlSetEventCamera(nullptr);
        evt::PresentationHosts::instance() = evt::PresentationHosts();
    }

    // Assembles one script from the body, starts it and runs the given number of frames. The body
    // must finish with End unless a command is expected to stop the program. A script that is
    // still waiting afterwards goes on with rig.frame().
    template <typename Body>
    Marks Run(Body body, int frames = 1)
    {
        // Only the marks are cleared here; the stage's calls pile up over several runs, so tests
        // that compare the full call list clear it themselves.
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
        for (int f = 0; f < frames; ++f) rig.frame();
        // Returned by value: marks made by later rig.frame() calls show up in probeLog().marks,
        // not in this copy.
        return probeLog().marks;
    }

    RecordingStage stage;
    // Borrowed from ContEventRequest, which creates and destroys it. After a test calls
    // destroyContEventManager this pointer must not be used.
    ContEventManager* manager = nullptr;
    // Shared by the runs of a test; each Run sets it up again with its own script.
    ScriptRig rig;
};

// Skipping drops what the viewer would only see in passing, but characters must still be created
// because later commands address them through their slots.
TEST_F(CutsceneCommandsTest, SkipRunPlaysNoMotionButStillCreatesCharacters)
{
    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupCharacter).u8v(4).str("c01_00").str("c01_00t");
        a.op(evt::kOpCePlayMotion).u8v(4).u32v(7).u8v(1).u32v(2).u32v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    ASSERT_EQ(stage.named("create c01_00").size(), 1u);
    // The recording stage numbers created characters from 3 upwards, so slot 4 now holds character
    // 3. Slot numbers and character numbers are separate; commands take the first and the stage
    // receives the second.
    EXPECT_EQ(manager->getCharacterSlot(4), 3);
    EXPECT_TRUE(stage.named("motion").empty());
    // Set up without a shadow: type 2, off.
    ASSERT_EQ(stage.named("shadowType").size(), 1u);
    EXPECT_EQ(stage.named("shadowType")[0].a, 2);
    EXPECT_EQ(stage.named("shadowOn")[0].a, 0);

    // The slot was filled while skipping and is still filled now, so the same motion command
    // reaches character 3 as soon as the flag is down.
    manager->skipRun = 0;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlayMotion).u8v(4).u32v(7).u8v(1).u32v(2).u32v(5);
        End(a);
    });
    ASSERT_EQ(stage.named("motion").size(), 1u);
    EXPECT_EQ(stage.named("motion")[0].character, 3);
    EXPECT_EQ(stage.named("motion")[0].a, 7);
    EXPECT_EQ(stage.named("motion")[0].b, 1);
    EXPECT_EQ(stage.named("motion")[0].c, 7);  // blend 2 + frame 5
}

// The command holds the script while the texture loader is busy and binds the face part only once
// the loader is free.
TEST_F(CutsceneCommandsTest, ChangeExpressionWaitsForTheTextureLoader)
{
    manager->setCharacterSlot(2, 6);
    stage.loaderBusy = true;
    auto body = [](ScriptAssembler& a) {
        a.op(evt::kOpCeChangeExpression).u8v(2).u8v(1).u32v(3);
        Mark(a, 1);
        End(a);
    };
    // Two frames with a busy loader: the script must stand still before the mark, and nothing may
    // be bound early.
    EXPECT_EQ(Run(body, 2), Marks{});
    EXPECT_TRUE(stage.named("bind").empty());
    stage.loaderBusy = false;
    // One more frame of the same waiting script, not a new run; the command is tried again and now
    // gets through.
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
    ASSERT_EQ(stage.named("bind").size(), 1u);
    // Part 1 is the mouth and part 0 the eye, as the battle twin shows; part 2 is outside the pair
    // and fatal.
    EXPECT_EQ(stage.named("bind")[0].what, "bind mouth mouth_pl");
    EXPECT_EQ(stage.named("bind")[0].character, 6);
    EXPECT_EQ(stage.named("bind")[0].a, 3);
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCeChangeExpression).u8v(2).u8v(2).u32v(0); }),
                 "part == 0 \\|\\| part == 1");
}

using Calls = std::vector<std::string>;

// The names of the recorded calls, in order, with the character each went to.
Calls Named(const RecordingStage& stage)
{
    // An entry reads like "face f_lina@6". Calls that concern no character, such as a loader
    // flush, carry -1, which makes their place in the order visible too.
    Calls out;
    for (const RecordingStage::Call& c : stage.calls) out.push_back(c.what + "@" + std::to_string(c.character));
    return out;
}

// Slot 2 stands for character 6 throughout, so a command that passed on the slot number instead of
// the character would show up as @2.
TEST_F(CutsceneCommandsTest, FacesAndMotionsGoToTheSlotsCharacter)
{
    manager->setCharacterSlot(2, 6);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupExpression).u8v(2).str("f_lina");       // flushed on both sides
        a.op(evt::kOpCeSetupExpressionAsync).u8v(2).str("f_orro");  // no flush
        a.op(evt::kOpCeCleanupExpression).u8v(2);                   // flushed first
        a.op(evt::kOpCeSetupMotion).u8v(2).str("m_walk");
        a.op(evt::kOpCeSetupMotionAsync).u8v(2).str("m_run").u32v(0);
        a.op(evt::kOpCeCleanupMotion).u8v(2).str("m_walk");
        // Any non-zero byte means pause: 3 arrives at the stage as 1, and 0 resumes.
        a.op(evt::kOpCePauseMotion).u8v(2).u8v(3);
        a.op(evt::kOpCePauseMotion).u8v(2).u8v(0);
        a.op(evt::kOpCeCleanupCharacter).u8v(2);
        End(a);
    });
    // The full list is compared because the place of the flushes matters: one before and one after
    // the synchronous face, none around the asynchronous one, and one ahead of the release.
    ASSERT_EQ(Named(stage), (Calls{"flush@-1", "face f_lina@6", "flush@-1", "face f_orro@6", "flush@-1",
                                   "releaseFace@6", "addMotion m_walk@6", "addMotion m_run@6", "removeMotion m_walk@6",
                                   "pauseMotion@6", "pauseMotion@6", "delete@6"}));
    EXPECT_EQ(stage.named("face f_lina")[0].a, 0);  // synchronous
    EXPECT_EQ(stage.named("face f_orro")[0].a, 1);
    // The recorded value tells the two loads apart: 0 for the synchronous form and 1 for the
    // asynchronous one.
    EXPECT_EQ(stage.named("addMotion m_walk")[0].a, 0);
    EXPECT_EQ(stage.named("addMotion m_run")[0].a, 1);
    EXPECT_EQ(stage.named("pauseMotion")[0].a, 1);
    EXPECT_EQ(stage.named("pauseMotion")[1].a, 0);
    ASSERT_EQ(manager->getCharacterSlot(2), -1);  // freed: the slot can be filled again

    // A confirmed skip: the asynchronous motion load and the pause sit out, the rest act.
    stage.calls.clear();
    // The clean-up above freed slot 2, so it has to be filled again; otherwise the empty slot
    // could explain the missing calls instead of the skip.
    manager->setCharacterSlot(2, 6);
    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupMotionAsync).u8v(2).str("m_run").u32v(0);
        a.op(evt::kOpCePauseMotion).u8v(2).u8v(1);
        a.op(evt::kOpCeSetupMotion).u8v(2).str("m_walk");
        a.op(evt::kOpCeSetupExpressionAsync).u8v(2).str("f_orro");
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    // Only the synchronous motion and the asynchronous face get through, in script order. The mark
    // shows that the operands of the commands left out were still read in full.
    EXPECT_EQ(Named(stage), (Calls{"addMotion m_walk@6", "face f_orro@6"}));
}

// A start accepts animation kinds 0 to 3. The pause also accepts 4, which stands for all kinds at
// once, and the same 4 given to a start is fatal.
TEST_F(CutsceneCommandsTest, AnimationsKindsViewClipAndHiding)
{
    manager->setCharacterSlot(1, 9);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartAnimation).u8v(1).u32v(12).u8v(3).u8v(1);
        a.op(evt::kOpCeStartAnimation).u8v(1).u32v(13).u8v(0).u8v(0);
        a.op(evt::kOpCePauseAnimation).u8v(1).u8v(4).u8v(1);  // 4: every kind
        a.op(evt::kOpCeSetViewClip).u8v(1).u8v(0);
        // The hide byte is reduced to a flag: 2 is recorded as 1 and 0 as 0.
        a.op(evt::kOpCeHideCharacter).u8v(1).u8v(2);
        a.op(evt::kOpCeHideCharacter).u8v(1).u8v(0);
        End(a);
    });
    const std::vector<RecordingStage::Call> animations = stage.named("animation");
    ASSERT_EQ(animations.size(), 2u);
    // The operands pass through unchanged and in order: number 12, kind 3 and the last byte 1, on
    // character 9 of slot 1.
    EXPECT_EQ((std::vector<s32>{animations[0].character, animations[0].a, animations[0].b, animations[0].c}),
              (std::vector<s32>{9, 12, 3, 1}));
    EXPECT_EQ((std::vector<s32>{animations[1].a, animations[1].b, animations[1].c}), (std::vector<s32>{13, 0, 0}));
    // The pause makes a single call with kind 4; it is not split into one call for each kind.
    ASSERT_EQ(stage.named("pauseAnimation").size(), 1u);
    EXPECT_EQ(stage.named("pauseAnimation")[0].a, 4);
    EXPECT_EQ(stage.named("pauseAnimation")[0].b, 1);
    ASSERT_EQ(stage.named("viewClip").size(), 1u);
    EXPECT_EQ(stage.named("viewClip")[0].a, 0);
    const std::vector<RecordingStage::Call> hides = stage.named("hide");
    ASSERT_EQ(hides.size(), 2u);
    EXPECT_EQ(hides[0].a, 1);
    EXPECT_EQ(hides[1].a, 0);
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCeStartAnimation).u8v(1).u32v(1).u8v(4).u8v(0); }),
                 "type < 4");
}

// Four waits in a row, each followed by its own mark, so the list of marks tells at which wait the
// script stands.
TEST_F(CutsceneCommandsTest, MotionAndLoadWaitsHoldTheScript)
{
    manager->setCharacterSlot(3, 4);
    // All three conditions are raised before the script starts; releasing them one at a time shows
    // which wait depends on which condition.
    stage.moving[4] = true;
    stage.charactersLoading = true;
    stage.motionsLoading = true;
    Run(
        [](ScriptAssembler& a) {
            a.op(evt::kOpEndMotionCharacter).u8v(3);
            Mark(a, 1);
            a.op(evt::kOpCeWaitTillEndOfMotion).u8v(3);
            Mark(a, 2);
            a.op(evt::kOpCeWaitCharacterLoad).u8v(0);
            Mark(a, 3);
            a.op(evt::kOpCeWaitMotionLoad).u8v(0);
            Mark(a, 4);
            End(a);
        },
        2);
    EXPECT_EQ(probeLog().marks, Marks{});
    // Both motion waits look at the same character, so clearing this one flag lets the script pass
    // two waits in one frame. It then stops at the character load.
    stage.moving[4] = false;
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));
    stage.charactersLoading = false;
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2, 3}));
    stage.motionsLoading = false;
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2, 3, 4}));

    // Skipping, none of them waits.
    stage.moving[4] = true;
    stage.charactersLoading = stage.motionsLoading = true;
    // The conditions are raised again on purpose. With only one frame to run, a wait that ignored
    // the skip would keep the script from the mark.
    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpEndMotionCharacter).u8v(3);
        a.op(evt::kOpCeWaitCharacterLoad).u8v(0);
        a.op(evt::kOpCeWaitMotionLoad).u8v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
}

// Covers characters created without waiting for their data, the shadow rule that depends on the
// model name, and props hung on a character's joint.
TEST_F(CutsceneCommandsTest, AsynchronousCharactersAndProps)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupCharacterAsync).u8v(5).str("c14_02").str("x").u32v(0);  // group 14: no shadow
        a.op(evt::kOpCeSetupCharacterAsync).u8v(6).str("c01_00").str("x").u32v(0);
        End(a);
    });
    // The only extra call is the shadow switch for c14_02; c01_00 keeps the shadow it was created
    // with. Each creation is followed by its own mark for the asynchronous load.
    ASSERT_EQ(Named(stage),
              (Calls{"createAsync c14_02@3", "shadowOn@3", "markAsync@-1", "createAsync c01_00@4", "markAsync@-1"}));
    EXPECT_EQ(stage.named("createAsync")[0].a, 0);  // layer 0
    EXPECT_EQ(stage.named("shadowOn")[0].a, 0);
    EXPECT_EQ(manager->getCharacterSlot(5), 3);
    EXPECT_EQ(manager->getCharacterSlot(6), 4);

    // A prop on slot 6's "hand" joint: layer 1, no shadow, no view clip.
    stage.calls.clear();
    Run([](ScriptAssembler& a) {
        // The prop gets no slot operand of its own: the 6 names the slot of the parent. The six
        // words after the joint name are the offset and then the rotation.
        a.op(evt::kOpCeSetupJointModel).str("w_sword").u8v(6).str("hand");
        a.u32v(10).u32v(20).u32v(-30).u32v(90).u32v(0).u32v(45);
        End(a);
    });
    ASSERT_EQ(Named(stage), (Calls{"create w_sword@5", "shadowType@5", "shadowOn@5", "viewClip@5"}));
    EXPECT_EQ(stage.named("create")[0].a, 1);
    EXPECT_EQ(stage.named("shadowType")[0].a, 2);
    EXPECT_EQ(stage.named("viewClip")[0].a, 0);
    const evt::ContEventManager::JointAttachment* prop = nullptr;
    // The test does not assume which record is used. It searches for the one in use whose child is
    // 5, the number the stage gave to the prop.
    for (u32 i = 0; i < evt::ContEventManager::kRecordCount; ++i)
        if (manager->attachment(i).used && manager->attachment(i).child == 5) prop = &manager->attachment(i);
    ASSERT_NE(prop, nullptr);
    // The record holds character numbers: slot 6 was given character 4 above.
    EXPECT_EQ(prop->parent, 4);
    EXPECT_STREQ(prop->joint, "hand");
    // Offset and rotation are stored just as the script gave them. The 90 stays in degrees here,
    // while the rotation command turns it into 16384 before passing it on.
    EXPECT_EQ((std::vector<s32>{prop->offset.x, prop->offset.y, prop->offset.z}), (std::vector<s32>{10, 20, -30}));
    EXPECT_EQ((std::vector<s32>{prop->rotation[0], prop->rotation[1], prop->rotation[2]}),
              (std::vector<s32>{90, 0, 45}));

    // Skipping, the asynchronous set-up sits out.
    stage.calls.clear();
    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupCharacterAsync).u8v(7).str("c01_00").str("x").u32v(0);
        End(a);
    });
    EXPECT_TRUE(stage.calls.empty());
    // The slot must stay empty as well, since no character was created that it could name.
    EXPECT_EQ(manager->getCharacterSlot(7), -1);
}

// Slot 1 holds character 8; slot 2 is left empty so that a shading command on it can be seen to do
// nothing.
TEST_F(CutsceneCommandsTest, LightsShadingAndToonTables)
{
    manager->setCharacterSlot(1, 8);
    Run([](ScriptAssembler& a) {
        // One byte for each light, and any non-zero value switches it on: 1, 0, 9, 0 sets bits 0
        // and 2, which is 0b0101.
        a.op(evt::kOpCeSetLightEnable).u8v(1).u8v(1).u8v(0).u8v(9).u8v(0);  // lights 0 and 2
        a.op(evt::kOpCeSetShadingMode).u8v(1).u8v(0);
        a.op(evt::kOpCeSetShadingMode).u8v(1).u8v(1);
        a.op(evt::kOpCeSetShadingMode).u8v(2).u8v(1);  // an empty slot: nothing
        End(a);
    });
    ASSERT_EQ(stage.named("lightMask").size(), 1u);
    EXPECT_EQ(stage.named("lightMask")[0].a, 0b0101);
    const std::vector<RecordingStage::Call> shading = stage.named("shading");
    // Two calls from three commands: the one on the empty slot is ignored, not fatal.
    ASSERT_EQ(shading.size(), 2u);
    // Modulate: grey diffuse, white ambient and emission; toon: white diffuse only.
    EXPECT_EQ(shading[0].what, "shading 0 0");
    // Colours have 5 bits for each part. The grey 0x6739 is 25 in all three, since (25 << 10) +
    // (25 << 5) + 25 = 26425, and 0x7FFF is 31 in all three.
    EXPECT_EQ((std::vector<s32>{shading[0].character, shading[0].a, shading[0].b, shading[0].c}),
              (std::vector<s32>{8, 0x6739, 0x7FFF, 0x7FFF}));
    EXPECT_EQ(shading[1].what, "shading 2 0");
    EXPECT_EQ((std::vector<s32>{shading[1].a, shading[1].b, shading[1].c}), (std::vector<s32>{0x7FFF, 0, 0}));
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCeSetShadingMode).u8v(1).u8v(2); }),
                 "mode == 0 \\|\\| mode == 1");

    // Table 3 as it stands, then a working table of our own colours applied with index 100.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetToonTable).u8v(3);
        End(a);
    });
    // The stage must have received the 32 entries of table 3, compared by value.
    EXPECT_EQ(stage.toon, std::vector<u16>(evt::getToonTable(3), evt::getToonTable(3) + 32));
    EXPECT_EQ(manager->toonTableChanged, 1);
    // Cleared by hand so that the check further down can show that changing single colours does
    // not raise the flag by itself.
    manager->toonTableChanged = 0;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetToonColor).u16v(0).u16v(1).u16v(2).u16v(3);
        a.op(evt::kOpCeSetToonColor).u16v(31).u16v(31).u16v(0).u16v(16);
        a.op(evt::kOpCeSetToonColor).u16v(32).u16v(5).u16v(5).u16v(5);  // no such entry
        End(a);
    });
    // Red sits in the low bits: 1, 2, 3 packs to 3072 + 64 + 1 = 3137. The write to entry 32 falls
    // outside the 32 entries and is dropped.
    EXPECT_EQ(manager->workingToon[0], (3 << 10) | (2 << 5) | 1);
    EXPECT_EQ(manager->workingToon[31], (16 << 10) | 31);
    EXPECT_EQ(manager->toonTableChanged, 0);  // not applied yet
    Run([](ScriptAssembler& a) {
        // Index 100 applies the working table. Its three colour operands have to be present but
        // are not stored: entry 0 keeps its colour in the check below.
        a.op(evt::kOpCeSetToonColor).u16v(100).u16v(0).u16v(0).u16v(0);
        End(a);
    });
    EXPECT_EQ(manager->toonTableChanged, 1);
    ASSERT_EQ(stage.toon.size(), 32u);
    EXPECT_EQ(stage.toon[0], (3 << 10) | (2 << 5) | 1);
    EXPECT_EQ(stage.toon[31], (16 << 10) | 31);
}

// Shows which values are passed on as they are and which are converted on the way: positions are
// unchanged, angles are converted, and the depth of a scale changes sign.
TEST_F(CutsceneCommandsTest, PlacementAndShadows)
{
    manager->setCharacterSlot(1, 8);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetPosition).u8v(1).u32v(4096).u32v(-8192).u32v(12288);
        // Rotations arrive in whole degrees and leave as parts of a 65536 turn: 90 becomes 16384,
        // 1 becomes 182 and 180 becomes 32768.
        a.op(evt::kOpCeSetRotation).u8v(1).u16v(90).u16v(1).u16v(180);
        a.op(evt::kOpCeSetScale).u8v(1).u32v(4096).u32v(2048).u32v(6144);  // depth negated
        a.op(evt::kOpCeSetShadowOffset).u8v(1).u32v(1).u32v(2).u32v(3);
        a.op(evt::kOpCeSetShadowJoint).u8v(1).u8v(3).str("hip").u32v(4).u32v(5).u32v(6).u32v(8192);
        // The enable operand is a full word but is reduced to a flag, so 7 is recorded as 1.
        a.op(evt::kOpCeSetShadowEnable).u8v(1).u32v(7);
        a.op(evt::kOpCeSetShadowEnable).u8v(1).u32v(0);
        End(a);
    });
    ASSERT_EQ(Named(stage), (Calls{"position@8", "rotation@8", "scale@8", "shadowOffset@8", "shadowJoint hip 3 8192@8",
                                   "shadowOn@8", "shadowOn@8"}));
    auto values = [](const RecordingStage::Call& c) { return std::vector<s32>{c.character, c.a, c.b, c.c}; };
    EXPECT_EQ(values(stage.named("position")[0]), (std::vector<s32>{8, 4096, -8192, 12288}));
    EXPECT_EQ(values(stage.named("rotation")[0]), (std::vector<s32>{8, 16384, 182, 32768}));
    EXPECT_EQ(values(stage.named("scale")[0]), (std::vector<s32>{8, 4096, 2048, -6144}));
    EXPECT_EQ(values(stage.named("shadowOffset")[0]), (std::vector<s32>{8, 1, 2, 3}));
    ASSERT_EQ(stage.named("shadowJoint").size(), 1u);
    // The stage puts the joint name, the 3 and the 8192 into the call's name, because the three
    // number fields already hold the offset 4, 5, 6.
    EXPECT_EQ(stage.named("shadowJoint")[0].what, "shadowJoint hip 3 8192");
    EXPECT_EQ(values(stage.named("shadowJoint")[0]), (std::vector<s32>{8, 4, 5, 6}));
    ASSERT_EQ(stage.named("shadowOn").size(), 2u);
    EXPECT_EQ(stage.named("shadowOn")[0].a, 1);
    EXPECT_EQ(stage.named("shadowOn")[1].a, 0);

    // Skipping, placement and shadows sit out; an empty slot is fatal for the shadows.
    stage.calls.clear();
    // Slot 1 is still filled, so the empty call list can only come from the skip.
    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetPosition).u8v(1).u32v(0).u32v(0).u32v(0);
        a.op(evt::kOpCeSetRotation).u8v(1).u16v(0).u16v(0).u16v(0);
        a.op(evt::kOpCeSetScale).u8v(1).u32v(0).u32v(0).u32v(0);
        a.op(evt::kOpCeSetShadowEnable).u8v(1).u32v(1);
        End(a);
    });
    EXPECT_TRUE(stage.calls.empty());
    // Skipping is switched off again so that the empty slot 9 is met in a normal run.
    manager->skipRun = 0;
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCeSetShadowEnable).u8v(9).u32v(1); }), "-1 != charaMngIdx");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCeSetShadowOffset).u8v(9).u32v(1).u32v(1).u32v(1); }),
                 "-1 != charaMngIdx");
}

// The first slot operand is the child and the second the parent: character 9 from slot 2 hangs on
// character 8 from slot 1.
TEST_F(CutsceneCommandsTest, AttachmentsFollowAJointUntilTheParentIsNone)
{
    manager->setCharacterSlot(1, 8);
    manager->setCharacterSlot(2, 9);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeAttachToJoint).u8v(2).u8v(1).str("head").u32v(1).u32v(2).u32v(3).u32v(10).u32v(20).u32v(30);
        // The operand says show while the record keeps hidden, so the value is turned round: 0
        // gives hidden 1, and any other value, such as the 5 below, gives 0.
        a.op(evt::kOpCeShowJointAttachment).u8v(2).u32v(0);
        End(a);
    });
    // Finds the record in use for a child character, or null when there is none; the null result
    // is what proves a detachment at the end.
    auto find = [&](s32 child) -> const evt::ContEventManager::JointAttachment* {
        for (u32 i = 0; i < evt::ContEventManager::kRecordCount; ++i)
            if (manager->attachment(i).used && manager->attachment(i).child == child) return &manager->attachment(i);
        return nullptr;
    };
    const evt::ContEventManager::JointAttachment* hat = find(9);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->parent, 8);
    EXPECT_STREQ(hat->joint, "head");
    EXPECT_EQ(hat->hidden, 1);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeShowJointAttachment).u8v(2).u32v(5);
        End(a);
    });
    // The pointer goes straight into the manager's record, so it sees the change without another
    // search.
    EXPECT_EQ(hat->hidden, 0);
    Run([](ScriptAssembler& a) {
        // Parent 255 means none and frees the record. The joint name and the six words must still
        // be written, or the reader would run into the code behind them.
        a.op(evt::kOpCeAttachToJoint).u8v(2).u8v(255).str("head").u32v(0).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(find(9), nullptr);
    EXPECT_DEATH(
        Run([](ScriptAssembler& a) {
            // The parent slot 1 is filled here, so it is the empty child slot 7 that stops the
            // program.
            a.op(evt::kOpCeAttachToJoint).u8v(7).u8v(1).str("x").u32v(0).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0);
        }),
        "-1 != charaMngIdx");
}

// The steps are uneven: level 0 counts like 1, 11 and 16 both give 50, and from 17 up the
// character is fully opaque.
TEST_F(CutsceneCommandsTest, FadeLevelsGivePercents)
{
    const struct {
        u16 level;
        s32 percent;
    } rows[] = {{0, 3}, {1, 3}, {2, 6}, {5, 16}, {8, 25}, {11, 50}, {16, 50}, {17, 100}, {40, 100}};
    manager->setCharacterSlot(1, 9);
    for (const auto& r : rows) {
        Run([&](ScriptAssembler& a) {
            a.op(evt::kOpCeFadeCharacter).u8v(1).u16v(0).u16v(r.level);
            End(a);
        });
        // Run gives the script one frame, so the alpha must already stand at its final value; the
        // stage keeps it by character number, here 9.
        EXPECT_EQ(stage.alpha[9], r.percent) << r.level;
    }
    // With the level reached at once, no fade record may be left in use.
    EXPECT_EQ(manager->fade(0).character, ContEventManager::kFreeRecord);
    // An empty slot is fatal for the checked commands.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCeFadeCharacter).u8v(5).u16v(0).u16v(1); }),
                 "-1 != charaMngIdx");
}

// Each part of the direction is limited to the range -4095 to 4095 before it reaches the stage.
TEST_F(CutsceneCommandsTest, GlobalLightIsClampedAndAllZeroIsFatal)
{
    Run([](ScriptAssembler& a) {
        // 8192 is cut to 4095 and -8192 to -4095; the second light shows the nearest edges, where
        // 4095 stays and -4096 goes to -4095.
        a.op(evt::kOpCeSetGlobalLight).u8v(0).u8v(2).u32v(8192).u32v(0).u32v(static_cast<u32>(-8192));
        a.u8v(31).u8v(0).u8v(5);
        a.op(evt::kOpCeSetGlobalLight).u8v(0).u8v(1).u32v(4095).u32v(static_cast<u32>(-4096)).u32v(1);
        a.u8v(0).u8v(0).u8v(0);
        End(a);
    });
    auto lights = stage.named("light");
    ASSERT_EQ(lights.size(), 2u);
    // The colour passed on is 0x6739 although the script gave 31, 0 and 5. The colour operands are
    // still checked against 31, as the last death test shows.
    EXPECT_EQ(lights[0].what, "light " + std::to_string(0x6739));
    // A light has no character, so the stage uses this field for the light number.
    EXPECT_EQ(lights[0].character, 2);
    EXPECT_EQ(lights[0].a, 4095);
    EXPECT_EQ(lights[0].b, 0);
    EXPECT_EQ(lights[0].c, -4095);
    EXPECT_EQ(lights[1].a, 4095);
    EXPECT_EQ(lights[1].b, -4095);
    EXPECT_EQ(lights[1].c, 1);
    // A direction of three zeros points nowhere and is refused; in the two checks after it x is 1,
    // so that only the light number or the colour is at fault.
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpCeSetGlobalLight).u8v(0).u8v(0).u32v(0).u32v(0).u32v(0).u8v(1).u8v(1).u8v(1);
                 }),
                 "x != 0");
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpCeSetGlobalLight).u8v(0).u8v(4).u32v(1).u32v(0).u32v(0).u8v(1).u8v(1).u8v(1);
                 }),
                 "light < 4");
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpCeSetGlobalLight).u8v(0).u8v(0).u32v(1).u32v(0).u32v(0).u8v(1).u8v(32).u8v(1);
                 }),
                 "31");
}

TEST_F(CutsceneCommandsTest, VoiceChannelsAndPaths)
{
    // (channel 0 idle, last alternating channel) -> channel.
    const struct {
        bool idle0;
        u8 last;
        u32 channel;
    } rows[] = {{true, 0xFF, 0}, {false, 0xFF, 1}, {true, 0, 1}, {false, 1, 0}, {true, 1, 0}, {false, 0, 1}};
    // 0xFF stands for no voice played yet: then channel 0 is taken if idle, else 1. After that the
    // channels alternate, 0 to 1 and 1 to 0, whether channel 0 is idle or not.
    for (const auto& r : rows) EXPECT_EQ(evt::cutsceneVoiceChannel(r.idle0, r.last), r.channel);

    char path[96];
    // The directory goes in front and the ending after the last dot is replaced, whatever it was.
    evt::cutsceneVoicePath("v012_adx.wav", path, sizeof path);
    EXPECT_STREQ(path, "voice/v012_adx.akb");
    // A name that climbs out of the directory, an absolute one and an empty one all give an empty
    // path.
    evt::cutsceneVoicePath("../../etc/passwd", path, sizeof path);
    EXPECT_STREQ(path, "");
    evt::cutsceneVoicePath("/abs.akb", path, sizeof path);
    EXPECT_STREQ(path, "");
    evt::cutsceneVoicePath("", path, sizeof path);
    EXPECT_STREQ(path, "");
}

TEST_F(CutsceneCommandsTest, MusicHandleFourIsFatal)
{
    // There are four music handles, 0 to 3. Start and stop both refuse 4.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCePlayBgm).u32v(4).u32v(1); }), "handle < 4");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpCeStopBgm).u32v(4).u32v(1); }), "handle < 4");
    // Fades record the volume; handles 0-3 are fine.
    Run([](ScriptAssembler& a) {
        // The volume is recorded on the manager even though this script has started no music on
        // handle 3.
        a.op(evt::kOpCeFadeBgm).u32v(3).u32v(40).u32v(10);
        End(a);
    });
    EXPECT_EQ(manager->musicVolume, 40);
}

// Finds the bridge slot behind a sound handle. The low 5 bits of the id choose one of the 32
// slots, and comparing the whole id catches a slot that has since gone to another sound. EXPECT is
// used because ASSERT needs a function returning void.
const SndBridgeSlot& BridgeSlot(const EmuSndHandle& handle)
{
    const SndBridgeSlot* slot = SndBridgeGetSlot(static_cast<int>(handle.id & 31));
    EXPECT_EQ(slot->handleId, handle.id);
    return *slot;
}

// The bridge slot whose sound-effect request names (archive, index); null when none does.
const SndBridgeSlot* EffectSlot(u32 archive, u32 index)
{
    // A request packs the index above bit 16 and the archive below it, together with the effect
    // bit. Archive 3 with index 4 adds 0x40003.
    for (int i = 0; i < kSndBridgeSlotCount; ++i)
        if (SndBridgeGetSlot(i)->request == (SND_REQUEST_SE | index << 16 | archive)) return SndBridgeGetSlot(i);
    return nullptr;
}

// Adds clean sound state on both sides of a test: handles and bridge slots are shared by the whole
// test program, so music left running would show up in the next test.
class CutsceneSoundTest : public CutsceneCommandsTest {
protected:
    // The bridge's 32 slots start free: no sound thread takes up the starts that the tests
    // before left requested.
    void SetUp() override
    {
        CutsceneCommandsTest::SetUp();
        SndBridgeInitialize();
        SndBridgeTerminate();
    }
    // Each music handle is stopped with no fade and then stopped at once. The effects go through a
    // script, which must run before the base TearDown: once the manager is gone the commands only
    // read their operands.
    void TearDown() override
    {
        for (u32 h = 0; h < 4; ++h) {
            ds::snd::dssndStopBgm(evt::cutsceneBgmHandle(h), 0);
            ds::snd::dssndStopNow(evt::cutsceneBgmHandle(h));
        }
        Run([](ScriptAssembler& a) {
            for (u32 h = 0; h < 4; ++h) a.op(evt::kOpCeStopSeOn).u32v(h).u32v(0);
            End(a);
        });
        ContEventRequest::instance().soundOff = 0;
        CutsceneCommandsTest::TearDown();
    }
    // Runs the body on the program's own command table (the probe rows take opcode 497).
    template <typename Body>
    void RunOnProgramTable(Body body)
    {
        // A rig of its own, because the fixture's rig has the probe in a row that this command
        // needs. Mark belongs to the probe, so bodies run here have to do without it.
        ScriptRig programRig(evt::morvoCommandTable());
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        programRig.setup(a.build());
        programRig.start(1);
        programRig.frame();
    }
};

// One music plays at a time: each start below follows the stop of the one before.
TEST_F(CutsceneSoundTest, MusicHandlesFadesAndTheVolumeByte)
{
    // Looks the slot up anew on each call, so it follows the handle if another start gives it a
    // different slot.
    auto slotOf = [](u32 h) -> const SndBridgeSlot& { return BridgeSlot(evt::cutsceneBgmHandle(h)->handle); };
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlayBgm).u32v(0).u32v(30);
        // The fade names no handle; it finds the music playing on handle 0 here and on handle 1
        // further down.
        a.op(evt::kOpCeFadeBgm01).u32v(50).u32v(6);
        End(a);
    });
    EXPECT_EQ(evt::cutsceneBgmHandle(0)->seqNo, 30);
    EXPECT_EQ(slotOf(0).fadeTo, 50u);
    EXPECT_EQ(slotOf(0).fadeFrames, 6u);
    EXPECT_EQ(manager->musicVolume, 50);

    // Handle 1 with the stored default fade, then the full one over the same frames.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStopBgm).u32v(0).u32v(4);
        a.op(evt::kOpCePlayBgm1).u32v(31);
        // This only stores volume 70 and 12 frames in the request; the default fade after it reads
        // them from there.
        a.op(evt::kOpCeSetBgmFade).u16v(70).u16v(12).u16v(0);
        a.op(evt::kOpCeFadeBgmDefault).u16v(0);
        End(a);
    });
    // The handle is free at once, while its bridge slot still fades out over 4 frames. That is why
    // the two are checked separately.
    EXPECT_EQ(evt::cutsceneBgmHandle(0)->seqNo, -1);
    EXPECT_NE(slotOf(0).flags & SND_SLOT_STOPPING, 0u);
    EXPECT_EQ(slotOf(0).fadeFrames, 4u);
    ASSERT_EQ(evt::cutsceneBgmHandle(1)->seqNo, 31);
    EXPECT_EQ(ContEventRequest::instance().bgmFadeVolume, 70);
    EXPECT_EQ(ContEventRequest::instance().bgmFadeFrames, 12);
    EXPECT_EQ(slotOf(1).fadeTo, 70u);
    EXPECT_EQ(slotOf(1).fadeFrames, 12u);
    EXPECT_EQ(manager->musicVolume, 70);
    RunOnProgramTable([](ScriptAssembler& a) {
        a.op(evt::kOpCeFadeBgmFull).u16v(0);
        End(a);
    });
    // The full fade starts from the 70 that the fade before it aimed at, and takes the stored 12
    // frames again.
    EXPECT_EQ(slotOf(1).fadeFrom, 70u);
    EXPECT_EQ(slotOf(1).fadeTo, 127u);
    EXPECT_EQ(slotOf(1).fadeFrames, 12u);
    EXPECT_EQ(manager->musicVolume, 127);

    // The muted stop takes handle 1 down over 9 frames; the stop of all takes handles 0, 1
    // and 3 but not 2.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStopAllBgmMute).u32v(9);
        End(a);
    });
    // The muted stop sets the volume byte to 0. The plain stop of all below leaves it at the 127
    // that the start had set.
    EXPECT_EQ(manager->musicVolume, 0);
    EXPECT_NE(slotOf(1).flags & SND_SLOT_STOPPING, 0u);
    EXPECT_EQ(slotOf(1).fadeFrames, 9u);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlayBgm).u32v(3).u32v(33);
        a.op(evt::kOpCeStopAllBgm).u32v(5);
        End(a);
    });
    EXPECT_EQ(manager->musicVolume, 127);  // set by each start
    EXPECT_EQ(slotOf(3).fadeFrames, 5u);
    EXPECT_NE(slotOf(3).flags & SND_SLOT_STOPPING, 0u);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlayBgm).u32v(2).u32v(32);
        a.op(evt::kOpCeStopAllBgm).u32v(6);
        End(a);
    });
    // Handle 2 still names its music and its slot is not stopping, so the stop of all passed it
    // by.
    EXPECT_EQ(evt::cutsceneBgmHandle(2)->seqNo, 32);
    EXPECT_EQ(slotOf(2).flags & SND_SLOT_STOPPING, 0u);

    // Sound off: the volume byte is set, nothing plays.
    Run([](ScriptAssembler& a) {
        // Handle 2 needs a stop of its own for the reason just shown. The muted stop then brings
        // the volume byte to 0, so the 127 checked below must come from the start with the sound
        // off.
        a.op(evt::kOpCeStopBgm).u32v(2).u32v(0);
        a.op(evt::kOpCeStopAllBgmMute).u32v(0);
        End(a);
    });
    ContEventRequest::instance().soundOff = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlayBgm1).u32v(34);
        End(a);
    });
    EXPECT_EQ(manager->musicVolume, 127);
    EXPECT_EQ(evt::cutsceneBgmHandle(1)->seqNo, -1);
}

TEST_F(CutsceneSoundTest, SoundEffectHandlesAndHeapLevels)
{
    Run([](ScriptAssembler& a) {
        // The operands are archive, index, volume and one more value. The form with a handle takes
        // the handle number in front of them.
        a.op(evt::kOpCePlaySe).u32v(3).u32v(4).u32v(90).u32v(128);
        a.op(evt::kOpCePlaySeOn).u32v(2).u32v(5).u32v(6).u32v(80).u32v(128);
        a.op(evt::kOpCePlaySeOn).u32v(4).u32v(7).u32v(8).u32v(70).u32v(128);  // no handle 4: ignored
        End(a);
    });
    // Both pointers lead into the bridge's slot array and are read again after the next script,
    // which changes the volumes and stops the effects.
    const SndBridgeSlot* first = EffectSlot(3, 4);
    const SndBridgeSlot* second = EffectSlot(5, 6);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->volume, 90u);
    EXPECT_EQ(second->volume, 80u);
    EXPECT_EQ(EffectSlot(7, 8), nullptr);

    Run([](ScriptAssembler& a) {
        // The forms without a handle act on the effect that kOpCePlaySe started; the effect on
        // handle 2 has to be named.
        a.op(evt::kOpCeSetSeVolume).u32v(60);
        a.op(evt::kOpCeSetSeVolumeOn).u32v(2).u32v(40);
        a.op(evt::kOpCeStopSe).u32v(5);
        a.op(evt::kOpCeStopSeOn).u32v(2).u32v(0);
        End(a);
    });
    EXPECT_EQ(first->volume, 60u);
    // With 5 frames to fade, the slot is only marked as stopping. With 0 frames, the second
    // effect's request itself turns into a stop.
    EXPECT_NE(first->flags & SND_SLOT_STOPPING, 0u);
    EXPECT_EQ(first->fadeFrames, 5u);
    EXPECT_EQ(second->volume, 40u);
    EXPECT_EQ(second->request, SND_REQUEST_STOP);

    // Skipping or with the sound off, nothing plays.
    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlaySe).u32v(9).u32v(1).u32v(90).u32v(128);
        End(a);
    });
    EXPECT_EQ(EffectSlot(9, 1), nullptr);
    // The skip is lifted before the sound is switched off, so each of the two reasons for silence
    // is tested alone.
    manager->skipRun = 0;
    ContEventRequest::instance().soundOff = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCePlaySeOn).u32v(1).u32v(9).u32v(2).u32v(90).u32v(128);
        End(a);
    });
    EXPECT_EQ(EffectSlot(9, 2), nullptr);

    // Music data loads with the hook's record; each pop takes one level of its own heap.
    ds::snd::dssndBgmHeap().setLevel(3);
    ds::snd::dssndSeHeap().setLevel(3);
    // The load hook is a lambda without captures, so it cannot reach a local list; a static one
    // can be reached but must be cleared by hand.
    static std::vector<std::pair<u32, u32>> loads;
    loads.clear();
    ds::snd::dssndSetLoadHook([](u32 id, u32 type) { loads.push_back({id, type}); });
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeLoadBgm).u32v(44);
        a.op(evt::kOpCeLoadSe).u32v(45);
        a.op(evt::kOpCePopBgmHeap);
        a.op(evt::kOpCePopSeHeap).u32v(0);
        a.op(evt::kOpCePopSeHeap).u32v(0);
        End(a);
    });
    ds::snd::dssndSetLoadHook(nullptr);
    // Only the music load reaches the hook; the effect load with 45 adds no entry.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].first, 44u);
    // Both heaps started at level 3: one music pop leaves 2, and two effect pops leave 1.
    EXPECT_EQ(ds::snd::dssndBgmHeap().level(), 2);
    EXPECT_EQ(ds::snd::dssndSeHeap().level(), 1);
    // The levels are global and go back to 0 for the tests that follow.
    ds::snd::dssndBgmHeap().setLevel(0);
    ds::snd::dssndSeHeap().setLevel(0);
}

TEST_F(CutsceneCommandsTest, SkipJumpCameraPlacementAndScreenBlending)
{
    auto probe = [&] {
        return Run([](ScriptAssembler& a) {
            a.op(evt::kOpCeJumpIfSkipping);
            // The jump target lies ahead and is not known yet, so a hole is left and patched once
            // the address is reached. Without a skip the script falls through to mark 2; with one
            // it lands on mark 1.
            const u32 hole = a.hole();
            Mark(a, 2);
            End(a);
            a.patch(hole, a.here());
            Mark(a, 1);
            End(a);
        });
    };
    EXPECT_EQ(probe(), Marks{2});
    manager->skipRun = 1;
    EXPECT_EQ(probe(), Marks{1});
    manager->skipRun = 0;

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetCameraPosition).u32v(4096).u32v(-2048).u32v(300).u32v(0);
        a.op(evt::kOpCeSetCameraTarget).u32v(7).u32v(8).u32v(-9).u32v(0);
        End(a);
    });
    const evt::EventCamera& camera = manager->camera();
    // Camera places are taken as given, with no change of sign on the depth: 300 stays 300.
    EXPECT_EQ((std::vector<s32>{camera.position.x, camera.position.y, camera.position.z}),
              (std::vector<s32>{4096, -2048, 300}));
    EXPECT_EQ((std::vector<s32>{camera.target.x, camera.target.y, camera.target.z}), (std::vector<s32>{7, 8, -9}));

    // Blending: 0 the main screen (planes 4 over 59), 1 the sub screen (1 over 58), 2 both,
    // with coefficients level and 31 - level.
    struct Case {
        u32 which;
        // -1 means that the screen must keep the blend it had before the command.
        s32 mainAlpha, subAlpha;
    };
    for (const Case c : {Case{0, 20, -1}, Case{1, -1, 20}, Case{2, 20, 20}, Case{3, -1, -1}}) {
        GxResetAllState();
        // Both screens start from 5 over 26, values the command under test does not produce, so an
        // untouched screen can be told from a changed one.
        Main2dSetBlendAlpha(0, 0, 5, 26);
        Sub2dSetBlendAlpha(0, 0, 5, 26);
        Run([c](ScriptAssembler& a) {
            a.op(evt::kOpCeSetBlend).u32v(c.which).u8v(20);
            End(a);
        });
        const GxEngineState& main = GxGetEngineState(0);
        const GxEngineState& sub = GxGetEngineState(1);
        EXPECT_EQ(main.blendAlpha, c.mainAlpha < 0 ? 5 : c.mainAlpha) << c.which;
        EXPECT_EQ(sub.blendAlpha, c.subAlpha < 0 ? 5 : c.subAlpha) << c.which;
        // The planes are checked only for a screen the command should have changed. Selector 3
        // names neither screen.
        if (c.mainAlpha >= 0) {
            EXPECT_EQ(main.blendFirstPlanes, 4u);
            EXPECT_EQ(main.blendSecondPlanes, 59u);
        }
        if (c.subAlpha >= 0) {
            EXPECT_EQ(sub.blendFirstPlanes, 1u);
            EXPECT_EQ(sub.blendSecondPlanes, 58u);
        }
    }
}

// The message window's backdrop blend: 24 over 7 when shown in the battle-mode setting, else
// 0 over 31; a confirmed skip leaves the blend alone.
TEST_F(CutsceneCommandsTest, TheMessageBackdropBlendFollowsTheBattleModeSetting)
{
    // The setting belongs to the global game parameters, so the test puts the flag back to 0 at
    // its end.
    GameParameter& gp = *gpGetGameParameter();
    struct Case {
        u8 show, battleMode;
        s32 alpha;
    };
    for (const Case c : {Case{1, 1, 24}, Case{1, 0, 0}, Case{0, 1, 0}}) {
        gp.setBattleModeFlag(c.battleMode);
        // 9 over 22 differs from both expected results, so that a command without effect fails the
        // check.
        Main2dSetBlendAlpha(0, 0, 9, 22);
        Run([c](ScriptAssembler& a) {
            a.op(evt::kOpCeShowMessageWindow).u8v(c.show);
            End(a);
        });
        const GxEngineState& main = GxGetEngineState(0);
        EXPECT_EQ(main.blendAlpha, c.alpha) << int(c.show) << " " << int(c.battleMode);
        EXPECT_EQ(main.blendFirstPlanes, 4u);
        EXPECT_EQ(main.blendSecondPlanes, 59u);
        // The manager remembers whether the backdrop is blended in; this is 1 only for the first
        // case, where the alpha is 24.
        EXPECT_EQ(manager->windowBlend, c.alpha != 0 ? 1 : 0);
    }
    // The last case left the battle-mode flag at 1, so showing the window now would give 24 if the
    // skip did not prevent it.
    manager->skipRun = 1;
    Main2dSetBlendAlpha(0, 0, 9, 22);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeShowMessageWindow).u8v(1);
        End(a);
    });
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, GxBlendCoefficient(9, 22));
    gp.setBattleModeFlag(0);
}

// In states 0, 2 and 3 the command changes nothing; in state 1 it ends the skip run but leaves the
// state itself alone. The battle's command works differently and acts in state 3.
TEST_F(CutsceneCommandsTest, StopSkipActsOnlyInSkipStateOne)
{
    const struct {
        u8 state;
        u8 skipRunAfter;
    } rows[] = {{0, 1}, {1, 0}, {2, 1}, {3, 1}};
    for (const auto& r : rows) {
        manager->skipState = r.state;
        manager->skipRun = 1;
        Run([](ScriptAssembler& a) {
            a.op(evt::kOpCeStopSkip);
            End(a);
        });
        EXPECT_EQ(manager->skipRun, r.skipRunAfter) << int(r.state);
        EXPECT_EQ(manager->skipState, r.state);
    }
}

TEST_F(CutsceneCommandsTest, StartEndWaitsAndTheReturnPlace)
{
    // A stale count of 30 would let both waits through. The start of the event has to set it to 0
    // for the second wait to hold.
    manager->frameCounter = 30;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartEvent);
        a.op(evt::kOpCeSetSkipState).u8v(2);
        a.op(evt::kOpCeWaitUntilFrame).u32v(0);  // already passed: no wait
        Mark(a, 1);
        a.op(evt::kOpCeWaitUntilFrame).u32v(2);
        Mark(a, 2);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(manager->skipAllowed, 1);
    EXPECT_EQ(manager->skipState, 2);
    EXPECT_EQ(manager->frameCounter, 0u);
    // Script frames do not advance this counter, so the test moves it by hand to the frame the
    // script is waiting for.
    manager->frameCounter = 2;
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));

    Run([](ScriptAssembler& a) {
        // The name is cut to 31 characters, and the depth of the return place changes sign: 3 is
        // stored as -3.
        a.op(evt::kOpCeSetReturnMap).str("t00_00_a_name_longer_than_thirty_one").u32v(1).u32v(2).u32v(3);
        // The first byte goes to the option for the end and the second to the one for the start; 5
        // is reduced to 1.
        a.op(evt::kOpCeSetSoundKeep).u8v(5).u8v(0).u32v(0).u32v(0);
        a.op(evt::kOpCeEndEvent);
        End(a);
    });
    const ContEventRequest& r = ContEventRequest::instance();
    EXPECT_EQ(std::string(r.returnMap), "t00_00_a_name_longer_than_thirt");
    EXPECT_EQ(r.returnPosition.x, 1);
    EXPECT_EQ(r.returnPosition.y, 2);
    EXPECT_EQ(r.returnPosition.z, -3);
    EXPECT_EQ(r.options[ContEventRequest::kKeepHeapsAtEnd], 1);
    EXPECT_EQ(r.options[ContEventRequest::kKeepHeapsAtStart], 0);
    // The end command marks the manager as finished and takes back what the first script had set:
    // skipping is no longer allowed and state 2 returns to 0.
    EXPECT_EQ(manager->finished, 1);
    EXPECT_EQ(manager->skipAllowed, 0);
    EXPECT_EQ(manager->skipState, 0);
}

TEST_F(CutsceneCommandsTest, BootBattleFillsTheEntryRecord)
{
    manager->skipAllowed = 1;  // a cut-scene is active
    Run([](ScriptAssembler& a) {
        // The operands are the encounter, the battle map, the opening kind and then the return
        // place, whose depth is negated as in the return-map command: 9 becomes -9.
        a.op(evt::kOpCeBootBattle).u16v(321).u8v(14).u8v(3).str("e12_03").u32v(7).u32v(8).u32v(9);
        End(a);
    });
    const btl::BattleOutsideData& b = btl::BattleOutsideData::instance();
    EXPECT_EQ(b.encounterId, 321);
    EXPECT_EQ(b.battleMap, 14u);
    EXPECT_EQ(b.openingKind, 3u);
    EXPECT_EQ(b.reserved, 0u);
    EXPECT_EQ(manager->battleRequested, 1);
    EXPECT_EQ(std::string(ContEventRequest::instance().returnMap), "e12_03");
    EXPECT_EQ(ContEventRequest::instance().returnPosition.z, -9);
}

TEST_F(CutsceneCommandsTest, PictureCommandsReachTheLayersAndModes)
{
    // Background 3 is shown at first, so that the final check can prove the picture mode switched
    // it off.
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupPicture).u16v(1).str("a").str("b").str("c").str("d");
        a.op(evt::kOpCeFadePicture).u16v(1).u32v(0).u32v(31).u32v(31);
        a.op(evt::kOpCeSetPicturePosition).u16v(1).u32v(20).u32v(30);
        a.op(evt::kOpCeSetupPicture).u16v(7).str("a").str("b").str("c").str("d");  // no layer 7
        a.op(evt::kOpCeSetPictureMode).u32v(0);
        a.op(evt::kOpCePictureModeCommand).u32v(11).u32v(12).u32v(13).u32v(14).u32v(15).u32v(16);
        a.op(evt::kOpCePictureModeCommand).u32v(500).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    const evt::ContEventPictures& p = manager->pictures();
    EXPECT_EQ(p.layer(1).used, 1);
    EXPECT_EQ(p.layer(1).fadeActive, 1);
    // Picture positions are given in whole units and stored with 12 fraction bits: 20 becomes
    // 81920.
    EXPECT_EQ(p.layer(1).x, 20 << 12);
    EXPECT_EQ(p.layer(1).y, 30 << 12);
    EXPECT_EQ(p.mode(), 0);
    // 500 changes nothing of the running mode; the bottom screen shows background 0 only.
    EXPECT_EQ(p.parameter(0), 11u);
    // Command 11 stored its number and five operands as parameters 0 to 5. Had the call with 500
    // been taken in, zeros would stand here.
    EXPECT_EQ(p.parameter(5), 16u);
    EXPECT_EQ(GxGetEngineState(1).visiblePlanes, static_cast<PlaneMask>(GX_PLANEMASK_BG0));
}

// The screen fades in a cut-scene: as in the field, on the manager's colour mask when the
// request asks for it, and not at all while skipping.
TEST_F(CutsceneCommandsTest, FadesRunOnTheMaskWhenAskedAndNotWhileSkipping)
{
    struct Case {
        const char* what;
        u8 conteFade;
        u8 skipState;
        bool out;
        u16 frames;
        u16 white;
        // expected: brightness fades started (main, sub) and the mask's target and frames
        u8 mainActive, subActive;
        u32 mainFrames;
        s32 maskTarget;
        u32 maskFrames;
        u16 maskColour;
    };
    // The frame counts differ from row to row, so a value left over from the row before cannot
    // pass for the expected one.
    const Case cases[] = {
        {"field form", 0, 0, true, 12, 1, 1, 1, 12, 0, 0, 0},
        {"mask out to white", 1, 0, true, 13, 1, 1, 0, 0, 31, 13, 0x7FFF},
        {"mask out to black", 1, 0, true, 14, 0, 1, 0, 0, 31, 14, 0},
        {"mask in", 1, 0, false, 17, 0, 1, 0, 0, 0, 17, 0},
        {"skipping", 1, 3, true, 19, 1, 0, 0, 0, 0, 0, 0},
        {"skipping, field form", 0, 3, false, 21, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        // Fades and mask are reset for each row. The expected zeros therefore mean that nothing
        // was started, or that the mask is heading for 0.
        DGSFadeReset();
        manager->mask().init(0x400000);
        manager->skipAllowed = 1;
        manager->skipState = k.skipState;
        ContEventRequest::instance().conteFade = k.conteFade;
        Run([&](ScriptAssembler& a) {
            if (k.out) a.op(evt::kOpFadeOut).u32v(2).u16v(k.frames).u16v(k.white);
            else a.op(evt::kOpFadeIn).u32v(2).u16v(k.frames).u16v(0);
            // The mark is reached within the single frame, so starting a fade does not hold the
            // script.
            Mark(a, 1);
            End(a);
        });
        EXPECT_EQ(probeLog().marks, Marks{1}) << k.what;
        EXPECT_EQ(dgs::FadeRecord(0).active, k.mainActive) << k.what;
        EXPECT_EQ(dgs::FadeRecord(1).active, k.subActive) << k.what;
        if (k.mainActive) { EXPECT_EQ(dgs::FadeRecord(0).frameCount, k.mainFrames) << k.what; }
        // When the mask does the fading, the main screen's own brightness is brought back in 0
        // frames, or it could hide the mask.
        if (k.conteFade && !k.skipState) { EXPECT_EQ(dgs::FadeRecord(0).mode, 1u) << "the main screen comes back"; }
        EXPECT_EQ(manager->mask().targetAlpha, k.maskTarget) << k.what;
        EXPECT_EQ(manager->mask().alphaFrames, k.maskFrames) << k.what;
        // The colour counts only when the mask closes; when it opens or is not used, its target is
        // 0 and the colour is not checked.
        if (k.maskTarget) { EXPECT_EQ(manager->mask().targetColors[2], k.maskColour) << k.what; }
    }
    ContEventRequest::instance().conteFade = 0;
}

TEST_F(CutsceneCommandsTest, CommandsOutsideACutsceneOnlyReadTheirOperands)
{
    ContEventRequest::instance().destroyContEventManager();
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeSetupCharacter).u8v(4).str("c01_00").str("t");
        // Slot 5 is empty and music handle 9 does not exist. With a manager present both would
        // stop the program; without one the operands are read and the script goes on.
        a.op(evt::kOpCeFadeCharacter).u8v(5).u16v(0).u16v(1);
        a.op(evt::kOpCePlayBgm).u32v(9).u32v(1);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_TRUE(stage.calls.empty());
}

// ---- battle events

class BattleEventCommandsTest : public CutsceneCommandsTest {
protected:
    // The base set-up has already reset the battle cast and its call record. The camera is a
    // member of the fixture, and the base TearDown clears the pointer before that member goes
    // away.
    void SetUp() override
    {
        CutsceneCommandsTest::SetUp();
        btl::btlSetEventCamera(&camera);
    }
    evt::EventCamera camera;
};

TEST_F(BattleEventCommandsTest, SkipRunStillCreatesAndPlaysNothing)
{
    // Battle events have a skip flag of their own in the cast manager; the one in the cut-scene
    // manager is not touched here.
    btl::BattleCastManager::instance().skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetupCharacter).u8v(15).str("b01").str("b01t");
        a.op(evt::kOpBtlPlayMotion).u8v(15).u32v(7).u8v(1).u32v(2).u32v(0);
        a.op(evt::kOpBtlSetShadingMode).u8v(15).u8v(1);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    // Slot 15 is the last of the battle's sixteen, and creation fills it even while skipping.
    EXPECT_EQ(btl::BattleCastManager::instance().getCharacter(15), 3);
    EXPECT_TRUE(stage.named("motion").empty());
}

// The battle commands mirror the cut-scene ones but resolve their slots in the battle cast. The
// cut-scene manager also exists here, with slot 4 empty, so a command that looked there would not
// find character 11.
TEST_F(BattleEventCommandsTest, TheTwinsActOnTheBattleSlots)
{
    btl::BattleCastManager& cast = btl::BattleCastManager::instance();
    cast.setCharacter(4, 11);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetupExpression).u8v(4).str("f_ryu");  // no loader flush in a battle
        a.op(evt::kOpBtlChangeExpression).u8v(4).u8v(0).u32v(2);
        a.op(evt::kOpBtlCleanupExpression).u8v(4);
        a.op(evt::kOpBtlSetupMotion).u8v(4).str("m_cast");
        a.op(evt::kOpBtlSetupMotionAsync).u8v(4).str("m_hit").u32v(0);
        a.op(evt::kOpBtlCleanupMotion).u8v(4).str("m_cast");
        a.op(evt::kOpBtlStartAnimation).u8v(4).u32v(5).u8v(2).u8v(1);
        a.op(evt::kOpBtlHideCharacter).u8v(4).u8v(1);
        a.op(evt::kOpBtlSetViewClip).u8v(4).u8v(1);
        a.op(evt::kOpBtlSetLightEnable).u8v(4).u8v(0).u8v(1).u8v(0).u8v(1);  // lights 1 and 3
        a.op(evt::kOpBtlSetToonTable).u8v(2);
        a.op(evt::kOpBtlCleanupCharacter).u8v(4);
        End(a);
    });
    // Unlike in a cut-scene, setting up a face flushes nothing, but releasing one is still
    // preceded by a flush.
    ASSERT_EQ(Named(stage), (Calls{"face f_ryu@11", "bind eye eye_pl@11", "flush@-1", "releaseFace@11",
                                   "addMotion m_cast@11", "addMotion m_hit@11", "removeMotion m_cast@11",
                                   "animation@11", "hide@11", "viewClip@11", "lightMask@11", "toon@-1", "delete@11"}));
    EXPECT_EQ(stage.named("bind")[0].a, 2);
    EXPECT_EQ(stage.named("addMotion m_hit")[0].a, 1);
    EXPECT_EQ(stage.named("animation")[0].b, 2);
    EXPECT_EQ(stage.named("viewClip")[0].a, 1);
    EXPECT_EQ(stage.named("lightMask")[0].a, 0b1010);
    EXPECT_EQ(stage.toon, std::vector<u16>(evt::getToonTable(2), evt::getToonTable(2) + 32));
    EXPECT_EQ(cast.getCharacter(4), -1);

    // While skipping, shading still acts in a battle; the asynchronous load, the light mask
    // and the motion wait sit out; the load waits resolve their slot.
    stage.calls.clear();
    // Slot 5 is given a moving character and motions are loading, so each wait below has a real
    // reason to hold that the skip must override.
    cast.setCharacter(5, 12);
    stage.moving[12] = true;
    stage.motionsLoading = true;
    cast.skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetShadingMode).u8v(5).u8v(0);
        a.op(evt::kOpBtlSetupMotionAsync).u8v(5).str("m_hit").u32v(0);
        a.op(evt::kOpBtlSetLightEnable).u8v(5).u8v(1).u8v(1).u8v(1).u8v(1);
        a.op(evt::kOpBtlEndMotionCharacter).u8v(5);
        a.op(evt::kOpBtlWaitMotionLoad).u8v(5);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(Named(stage), (Calls{"shading 0 0@12"}));
    cast.skipRun = 0;
    // The same wait without the skip holds the script, which shows that the flag made the
    // difference in the run before.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlEndMotionCharacter).u8v(5);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{});
    stage.moving[12] = false;
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
    // The wait names a slot, and the slot is checked even though the wait itself is about loading:
    // 16 is one past the end.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpBtlWaitMotionLoad).u8v(16); }), "hichIdx < CHARACTER_NUM");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpBtlStartAnimation).u8v(5).u32v(0).u8v(4).u8v(0); }),
                 "type < 4");
}

// The battle's asynchronous set-up keeps the created shadow whatever the model's name, marks
// the load and sits out a skip; the load wait holds until no character loads; the light
// direction is clamped as in a cut-scene.
TEST_F(BattleEventCommandsTest, AsynchronousCharactersTheirWaitAndTheLight)
{
    btl::BattleCastManager& cast = btl::BattleCastManager::instance();
    stage.charactersLoading = true;
    Run([](ScriptAssembler& a) {
        // The group number 14 would switch the shadow off in a cut-scene. Here the list of calls
        // shows the creation and its mark alone.
        a.op(evt::kOpBtlSetupCharacterAsync).u8v(6).str("b14_00").str("x").u32v(0);
        // The clamp's edges: 4096 and -4096 go in by one, 4095 stays.
        a.op(evt::kOpBtlSetGlobalLight).u8v(0).u8v(2).u32v(4096).u32v(4095).u32v(static_cast<u32>(-4096));
        a.u8v(31).u8v(31).u8v(31);
        a.op(evt::kOpBtlWaitCharacterLoad).u8v(6);
        Mark(a, 1);
        End(a);
    });
    // 26425 is 0x6739, the same grey as in the cut-scene test, although the script asks for 31 in
    // each part.
    ASSERT_EQ(Named(stage), (Calls{"createAsync b14_00@3", "markAsync@-1", "light 26425@2"}));
    EXPECT_EQ(cast.getCharacter(6), 3);
    const RecordingStage::Call light = stage.named("light")[0];
    EXPECT_EQ((std::vector<s32>{light.a, light.b, light.c}), (std::vector<s32>{4095, 4095, -4095}));
    EXPECT_EQ(probeLog().marks, Marks{});
    stage.charactersLoading = false;
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});

    stage.calls.clear();
    cast.skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetupCharacterAsync).u8v(7).str("b01_00").str("x").u32v(0);
        End(a);
    });
    EXPECT_TRUE(stage.calls.empty());
    EXPECT_EQ(cast.getCharacter(7), -1);
    // The skip is cleared so that the zero direction is met in a normal run.
    cast.skipRun = 0;
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpBtlSetGlobalLight).u8v(0).u8v(1).u32v(0).u32v(0).u32v(0).u8v(1).u8v(1).u8v(1);
                 }),
                 "x != 0 \\|\\| y != 0 \\|\\| z != 0");
}

TEST_F(BattleEventCommandsTest, TheBattlesMapAndSoundEffects)
{
    btl::BattleEventCalls& calls = btl::btlEventCalls();
    // Two groups count as loaded at the start. The load raises this to 3, the first unload brings
    // it back to 2, and the second may not go below the starting count.
    calls.seGroupsLoaded = calls.seGroupsAtStart = 2;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlSetMap).str("b_cave");
        a.op(evt::kOpBtlLoadSeGroup).u32v(7);
        a.op(evt::kOpBtlUnloadSeGroup).u32v(0);
        a.op(evt::kOpBtlUnloadSeGroup).u32v(0);  // no more than at the start: stays
        a.op(evt::kOpBtlStopAllSe).u32v(12);
        a.op(evt::kOpBtlShowTopWindow).u32v(40);
        a.op(evt::kOpBtlHideTopWindow);
        End(a);
    });
    // The release is counted although this script set no earlier map: setting a map releases first
    // and then loads.
    EXPECT_EQ(calls.mapReleases, 1);  // the map before goes first
    EXPECT_EQ(calls.mapLoads, 1);
    EXPECT_STREQ(calls.mapName, "b_cave");
    EXPECT_EQ(calls.lastSeGroup, 7);
    EXPECT_EQ(calls.seGroupsLoaded, 2);
    EXPECT_EQ(calls.seStops, 1);
    EXPECT_EQ(calls.lastSeStopFade, 12);
    // -1 means that no message is shown; the hide command puts it there after the 40.
    EXPECT_EQ(calls.topWindowMessage, -1);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlCleanupMap);
        a.op(evt::kOpBtlShowTopWindow).u32v(41);
        End(a);
    });
    EXPECT_EQ(calls.mapReleases, 2);
    EXPECT_EQ(calls.mapLoads, 1);
    EXPECT_EQ(calls.topWindowMessage, 41);
    // While skipping, the top window is left as it is.
    btl::BattleCastManager::instance().skipRun = 1;
    // The window still shows 41 from the run before, so a hide that ignored the skip would turn it
    // into -1.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlHideTopWindow);
        End(a);
    });
    EXPECT_EQ(calls.topWindowMessage, 41);
}

TEST_F(BattleEventCommandsTest, SlotsOfSixteenOrMoreAreFatal)
{
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpBtlSetupCharacter).u8v(16).str("b").str("t"); }),
                 "hichIdx < CHARACTER_NUM");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpBtlHideCharacter).u8v(20).u8v(1); }),
                 "hichIdx < CHARACTER_NUM");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpBtlWaitCharacterLoad).u8v(16); }),
                 "hichIdx < CHARACTER_NUM");
}

// Follows the event flags from start to end, with a skip in between, and checks how a sound
// effect's operands are passed on.
TEST_F(BattleEventCommandsTest, EventBytesSkipAndSound)
{
    btl::BattleCastManager& cast = btl::BattleCastManager::instance();
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlStartEvent);
        a.op(evt::kOpBtlSetSkipState).u8v(1);
        a.op(evt::kOpBtlStopSkip);  // state 1: nothing
        a.op(evt::kOpBtlPlaySe).u32v(2).u32v(5).u32v(100).u32v(100);
        a.op(evt::kOpBtlShowTopWindow).u32v(77);
        End(a);
    });
    // The start sets two flags, one in the event manager and one in the battle cast; the end has
    // to clear both.
    EXPECT_EQ(evt::EventManager::instance().eventRunning, 1);
    EXPECT_EQ(cast.eventActive, 1);
    EXPECT_EQ(cast.skipState, 1);
    EXPECT_EQ(btl::btlEventCalls().lastSeGroup, 2);
    EXPECT_EQ(btl::btlEventCalls().lastSeId, 5);
    EXPECT_EQ(btl::btlEventCalls().lastSeVolume, 100);
    // The script's position value runs from 0 with 128 as its middle, so 100 becomes 100 - 128 =
    // -28.
    EXPECT_EQ(btl::btlEventCalls().lastSePan, -28);
    EXPECT_EQ(btl::btlEventCalls().topWindowMessage, 77);

    // State 3 with the run flag up is a skip in progress. Stopping it clears the flag and goes
    // back to state 1, where skipping is possible again.
    cast.skipState = 3;
    cast.skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlStopSkip);
        End(a);
    });
    EXPECT_EQ(cast.skipState, 1);
    EXPECT_EQ(cast.skipRun, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBtlEndEvent);
        End(a);
    });
    EXPECT_EQ(evt::EventManager::instance().eventRunning, 0);
    EXPECT_EQ(cast.eventActive, 0);
    EXPECT_EQ(cast.skipState, 0);
}

// ---- the lens animation (opcode 480) in each host

// (sine, cosine) of the lens after each update.
using Lens = std::vector<std::pair<s32, s32>>;

// Advances the camera by hand and notes the lens after each update, because running script frames
// does not move it.
Lens StepLens(evt::EventCamera& camera, int frames)
{
    Lens out;
    for (int i = 0; i < frames; ++i) {
        camera.update();
        out.emplace_back(camera.fovySin, camera.fovyCos);
    }
    return out;
}

// From 30 degrees (1060, 3956) to 60 degrees (2048, 3547) over 4 frames: steps of 247 and
// -102.25, the cosine truncated, the last frame exactly on the target.
const Lens kThirtyToSixtyOverFour = {{1307, 3853}, {1554, 3751}, {1801, 3649}, {2048, 3547}, {2048, 3547}};

// Assembles a lens move followed by a mark and the end. The mark shows both that the two operand
// words were read and that the command does not wait for the move.
void FovMove(ScriptAssembler& a, u32 degrees, u32 frames)
{
    a.op(evt::kOpSetCameraFovMove).u32v(degrees).u32v(frames);
    Mark(a, 1);
    End(a);
}

TEST_F(CutsceneCommandsTest, LensMovesOnTheCutsceneCameraFrameByFrame)
{
    manager->skipAllowed = 1;  // the cut-scene counts as running
    evt::EventCamera& camera = manager->camera();
    camera.setFovy(1060, 3956);
    EXPECT_EQ(Run([](ScriptAssembler& a) { FovMove(a, 60, 4); }), Marks{1});  // it does not wait
    // The cosine falls by (3956 - 3547) / 4 = 102.25 a frame: 3853.75 gives 3853 and 3751.5 gives
    // 3751. The fifth update must change nothing.
    EXPECT_EQ(StepLens(camera, 5), kThirtyToSixtyOverFour);
    EXPECT_FALSE(camera.transitionActive());

    // 0 frames: at once, 90 degrees -> index 8192.
    Run([](ScriptAssembler& a) { FovMove(a, 90, 0); });
    // The lens keeps sine and cosine of half the angle, in 12 fraction bits: 90 degrees gives 45,
    // and 0.7071 * 4096 is 2896. Likewise 60 degrees gives a sine of 2048.
    EXPECT_EQ(camera.fovySin, 2896);
    EXPECT_EQ(camera.fovyCos, 2896);
    EXPECT_FALSE(camera.transitionActive());
}

// Forgetting the motion also forgets a lens move under way; the lens stays where it got to.
TEST_F(CutsceneCommandsTest, ClearingTheMotionForgetsTheLensMove)
{
    manager->skipAllowed = 1;
    evt::EventCamera& camera = manager->camera();
    camera.setFovy(1060, 3956);
    Run([](ScriptAssembler& a) { FovMove(a, 60, 4); });
    camera.update();
    // One of the four frames has passed, so there is a move to forget; without this check the rest
    // could pass on an idle camera.
    ASSERT_TRUE(camera.transitionActive());
    const s32 sine = camera.fovySin;
    camera.clearMotion();
    EXPECT_FALSE(camera.transitionActive());
    EXPECT_FALSE(camera.hasMotionSet());
    // A move that was still alive would take the sine one step further here.
    camera.update();
    EXPECT_EQ(camera.fovySin, sine);
}

TEST_F(CutsceneCommandsTest, LensOutsideACutsceneNeedsTheBattleFlagAndCamera)
{
    // With a cut-scene running, the command would choose the manager's camera, so the manager has
    // to go before the battle's camera can be tested.
    ContEventRequest::instance().destroyContEventManager();
    evt::PresentationHosts& hosts = evt::PresentationHosts::instance();
    evt::EventCamera battleCamera;
    battleCamera.setFovy(1060, 3956);

    // The field: the camera exists but the flag is clear; the operands are still read.
    btl::btlSetEventCamera(&battleCamera);
    hosts.battleEventCamera = 0;
    EXPECT_EQ(Run([](ScriptAssembler& a) { FovMove(a, 60, 4); }), Marks{1});
    // A camera alone is not enough; the flag in the hosts decides whether the battle's camera is
    // used.
    EXPECT_FALSE(battleCamera.transitionActive());

    // The flag without a camera: nothing to move.
    btl::btlSetEventCamera(nullptr);
    hosts.battleEventCamera = 1;
    EXPECT_EQ(Run([](ScriptAssembler& a) { FovMove(a, 60, 4); }), Marks{1});
    EXPECT_FALSE(battleCamera.transitionActive());

    btl::btlSetEventCamera(&battleCamera);
    Run([](ScriptAssembler& a) { FovMove(a, 60, 4); });
    // With flag and camera both present, the battle camera takes exactly the same steps as the
    // cut-scene one.
    EXPECT_EQ(StepLens(battleCamera, 5), kThirtyToSixtyOverFour);
}

}  // namespace
