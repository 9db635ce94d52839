// The presentation command families run as scripts against a small field tree: the event
// camera, fades and 2D layers, music and sound, ground-attribute tasks and effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/math/angle.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/script/script_rig.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/event/cast/attr_task_commands.h"
#include "user/event/cast/camera_commands.h"
#include "user/event/cast/effect_commands.h"
#include "user/event/cast/fade_layer_commands.h"
#include "user/event/cast/sound_commands.h"
#include "user/main/command_families.h"
#include "user/script/flow_commands.h"
#include "user/world/misc/world_bg_control.h"
#include "user/world/misc/world_camera.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/common_states.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/user/attr/attr_tasks.h"
#include "user/world/task/world_task.h"

namespace {

using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

constexpr u16 kCastPlayer = 0;
constexpr u16 kCastReserved = 16384;  // a party slot: resolves to nobody

class Player : public object::PCObject {
public:
    Player() : PCObject("player", 0) {}
};

// The root with the nodes the commands look up.
class PresentationTest : public ::testing::Test {
protected:
    // Most of what is reset here (fade records, graphics state, colour planes, background faders,
    // the task pool, the sound preset) lives outside the fixture and keeps its values from test to
    // test. The nodes hang under a root that belongs to this fixture, and commands can find them
    // only once that root has been installed with wscSetRoot.
    void SetUp() override
    {
        root.wscRegisterNode(&event, "event");
        root.wscRegisterNode(&sound, "sound");
        event.wscRegisterNode(&bg, "wscbg");
        event.wscRegisterNode(&sprites, "wsces");
        world::wscSetRoot(&root);
        DGSFadeReset();
        GxResetAllState();
        DGSColorPlaneInitAll();
        world::WorldBgControl::instance().clear();
        world::wtPool().setup();
        evt::morvoAttrSoundPreset() = {};
    }
    void TearDown() override
    {
        // The handles are the game's own and outlive the test: what they still play, or a start
        // no sound thread took up (releasing a handle keeps that), would carry into the next
        // test, so each is stopped and forgets its music.
        for (ds::snd::BgmHandle& h : sound.bgm) {
            ds::snd::dssndStopBgm(&h, 0);
            ds::snd::dssndStopNow(&h);
        }
        for (ds::snd::SeHandle& h : sound.se) {
            ds::snd::dssndStopSe(&h, 0);
            ds::snd::dssndStopNowSe(&h);
        }
        // Tasks are ended while the pool they come from still exists, so the release below finds
        // no live task in it.
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        // The root is a member of this fixture and dies with it, so the global pointer to it has
        // to go first.
        world::wscSetRoot(nullptr);
    }

    // Assembles a one-entry script from what body emits, starts it and runs exactly one frame,
    // then returns a copy of the marks. Commands take effect up to the first one that waits. A
    // script left waiting stays in rig, and a later rig.frame() carries it on from there. Body has
    // to finish with End unless the script is meant to abort earlier.
    template <typename Body>
    Marks Run(Body body)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        // The address is taken before body emits anything, because the entry registered below must
        // point at the script's first command.
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
        return probeLog().marks;
    }

    ScriptRig rig;
    world::WorldStateContext root;
    world::WSCEvent event;
    world::WSCSound sound;
    world::WSCBg bg;
    world::WSCEventSprite sprites;
};

// ---- camera

TEST_F(PresentationTest, CameraMoveLandsExactlyOnTheFrameAfterItsSteps)
{
    world::EventCamera& cam = event.eventCamera;
    cam.position = {0, 100, 200};
    cam.target = {7, 8, 9};
    // Absolute move to (10, 100, 200) over 3 frames, target along.
    Run([](ScriptAssembler& a) {
        // The operands are x, y, z, the frame count, a flag that takes the target along, and a
        // last word left at 0. With the flag at 1 the target gets the same displacement as the
        // position, here 10 on x.
        a.op(evt::kOpMoveCameraAbsolute).u32v(10).u32v(100).u32v(200).u16v(3).u16v(1).u32v(0);
        End(a);
    });
    std::vector<s32> xs, targetXs;
    for (int i = 0; i < 5; ++i) {
        cam.debugControl();
        xs.push_back(cam.position.x);
        targetXs.push_back(cam.target.x);
    }
    // The step is the distance divided by the frames in integers, 10 / 3 = 3, so three frames
    // reach only 9. The frame after them writes the exact goal, 10, which removes the rounding
    // loss, and the fifth frame shows that nothing moves any more. The target follows the same
    // steps from 7 and ends at 17.
    EXPECT_EQ(xs, (std::vector<s32>{3, 6, 9, 10, 10}));
    EXPECT_EQ(targetXs, (std::vector<s32>{10, 13, 16, 17, 17}));
    EXPECT_EQ(cam.target.y, 8);

    // 0 frames: at once, no updater left behind. Relative gaze keeps the position.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpMoveCameraRelative).u32v(-4).u32v(5).u32v(0).u16v(0).u16v(0).u32v(0);
        a.op(evt::kOpSetCameraRelativeGaze).u32v(1).u32v(2).u32v(3).u16v(0).u32v(0);
        End(a);
    });
    // The relative move starts from where the first script ended: 10 - 4 = 6 and 100 + 5 = 105.
    // Its flag is 0, so the target stayed at x 17 and the gaze command alone took it to 17 + 1 =
    // 18, and z from 9 to 9 + 3 = 12.
    EXPECT_EQ(cam.position.x, 6);
    EXPECT_EQ(cam.position.y, 105);
    EXPECT_EQ(cam.target.x, 18);
    EXPECT_EQ(cam.target.z, 12);
    EXPECT_EQ(world::CameraUpdater::dgsllHead(), nullptr);
}

TEST_F(PresentationTest, LensPlanesAndFieldOffsets)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetCameraFov).u16v(15).u16v(15).u16v(99);
        a.op(evt::kOpSetCameraNearFar).u16v(11).u16v(2048);
        a.op(evt::kOpSetFieldCameraOffsets).u32v(1).u32v(2).u32v(3).u32v(4).u32v(5).u32v(6).u32v(0).u32v(0);
        End(a);
    });
    // 4 x (15 x 65536 / 360) = 10920: the half-angle of a 60-degree view.
    EXPECT_EQ(evt::morvoFovAngle(15), 10920);
    // Sine and cosine are fixed point with 4096 as 1. The angle 10920 out of 65536 is a hair under
    // 60 degrees, which is why the cosine comes out at 2049 and not at 2048, exactly one half.
    EXPECT_EQ(event.eventCamera.fovySin, 3547);
    EXPECT_EQ(event.eventCamera.fovyCos, 2049);
    // The script gives the planes in whole units and the command scales them to fixed point,
    // unlike the field offsets below, which are stored as they are given.
    EXPECT_EQ(event.eventCamera.near, 11 * 4096);
    EXPECT_EQ(event.eventCamera.far, 2048 * 4096);
    const FixedVec3 p = *root.camera.getCameraOffset();
    const FixedVec3 t = *root.camera.getTargetOffset();
    // Both z components change sign on the way in, 3 to -3 and 6 to -6, while x and y are kept.
    EXPECT_EQ((std::vector<s32>{p.x, p.y, p.z, t.x, t.y, t.z}), (std::vector<s32>{1, 2, -3, 4, 5, -6}));
}

TEST_F(PresentationTest, CameraCommandsNamingNobodyDoNothingAndAFollowNeedsAnObject)
{
    event.eventCamera.position = {1, 2, 3};
    const Marks marks = Run([](ScriptAssembler& a) {
        // The offsets of 9 would show in the position if the cast number resolved to somebody. The
        // mark after the two commands proves that the script went on instead of stopping at them.
        a.op(evt::kOpSetCameraPositionOffset).u16v(kCastReserved).u32v(9).u32v(9).u32v(9).u16v(0).u16v(1).u32v(0);
        a.op(evt::kOpMoveCameraLookPlayer2).u16v(kCastReserved).u16v(0).u32v(0).u16v(0).u16v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(marks, Marks{1});
    EXPECT_EQ(event.eventCamera.position.x, 1);
    // No follow is running at this point, and changing a follow's offsets without one aborts. A
    // death test runs its statement in a child process, so the abort leaves this process and its
    // camera as they were; the body needs no End because it is never reached.
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpMoveCameraFollowOffset);
                     for (int i = 0; i < 9; ++i) a.u32v(0);
                 }),
                 "p_");
}

TEST_F(PresentationTest, FollowingThePlayerUsesTheFieldCameraOffsets)
{
    Player player;
    player.moSetPosition({4096, 0, 8192});
    root.player = &player;
    root.camera.setCameraOffset({10, 20, 30});
    root.camera.setTargetOffset({-1, -2, -3});
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpMoveCameraLookPlayer2).u16v(kCastPlayer).u16v(0).u32v(0).u16v(0).u16v(0);
        End(a);
    });
    EXPECT_EQ(event.eventCamera.position.x, 4096 + 10);
    EXPECT_EQ(event.eventCamera.position.z, 8192 + 30);
    // The target offset is added to the camera's position, not to the player's. The player's y is
    // 0, the camera offset lifts the position to 20, and the target offset of -2 brings the target
    // to 18.
    EXPECT_EQ(event.eventCamera.target.y, 20 - 2);
    Run([](ScriptAssembler& a) { a.op(evt::kOpEndCameraFollow); End(a); });
    EXPECT_EQ(world::CameraUpdater::dgsllHead(), nullptr);
    // The player is a local of this test, while root lives until the fixture is destroyed, so the
    // pointer is cleared before it can dangle.
    root.player = nullptr;
}

TEST_F(PresentationTest, GazeCommandsMoveOnlyTheTarget)
{
    Player player;
    player.moSetPosition({4096, 0, 8192});
    root.player = &player;
    world::EventCamera& cam = event.eventCamera;
    cam.position = {5, 100, 200};
    cam.target = {0, 0, 0};
    Run([](ScriptAssembler& a) {
        // The operands are the point to look at, the frame count and a last word left at 0. No
        // flag for the position exists here, because this command leaves the position alone.
        a.op(evt::kOpSetCameraAbsoluteGaze).u32v(10).u32v(-20).u32v(31).u16v(3).u32v(0);
        End(a);
    });
    std::vector<std::vector<s32>> targets;
    for (int i = 0; i < 5; ++i) {
        cam.debugControl();
        targets.push_back({cam.target.x, cam.target.y, cam.target.z});
    }
    // Each component is divided on its own and truncated towards zero: 10 / 3 = 3, -20 / 3 = -6
    // and 31 / 3 = 10. After three frames the target is at (9, -18, 30), and the fourth frame sets
    // the exact goal.
    EXPECT_EQ(targets,
              (std::vector<std::vector<s32>>{{3, -6, 10}, {6, -12, 20}, {9, -18, 30}, {10, -20, 31}, {10, -20, 31}}));
    EXPECT_EQ((std::vector<s32>{cam.position.x, cam.position.y, cam.position.z}), (std::vector<s32>{5, 100, 200}));

    // On a character: its position plus the offset, at once for 0 frames; nobody: nothing.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetCameraTargetOffset).u16v(kCastPlayer).u32v(1).u32v(2).u32v(3).u16v(0).u32v(0);
        a.op(evt::kOpSetCameraTargetOffset).u16v(kCastReserved).u32v(9).u32v(9).u32v(9).u16v(0).u32v(0);
        End(a);
    });
    // The player stands at (4096, 0, 8192) and the offset is added unscaled, giving (4097, 2,
    // 8195). The second command names nobody, so its offsets of 9 leave no trace.
    EXPECT_EQ((std::vector<s32>{cam.target.x, cam.target.y, cam.target.z}), (std::vector<s32>{4097, 2, 8195}));
    EXPECT_EQ(cam.position.x, 5);
    EXPECT_EQ(world::CameraUpdater::dgsllHead(), nullptr);
    root.player = nullptr;
}

TEST_F(PresentationTest, AFollowTakesNewOffsetsWalksToThemAndKeepsFollowing)
{
    Player player;
    player.moSetPosition({4096, 0, 8192});
    root.player = &player;
    world::EventCamera& cam = event.eventCamera;
    Run([](ScriptAssembler& a) {
        // The follow has to be running before its offsets can be changed, so this command comes
        // first in the script.
        a.op(evt::kOpMoveCameraLookPlayer2).u16v(kCastPlayer).u16v(0).u32v(0).u16v(0).u16v(0);
        // Position offset (100, 0, 0), target offset (0, -50, 7), at once.
        a.op(evt::kOpMoveCameraFollowOffset)
            .u32v(100)
            .u32v(0)
            .u32v(0)
            .u32v(0)
            .u32v(-50)
            .u32v(7)
            .u32v(0)
            .u32v(0)
            .u32v(0);
        End(a);
    });
    // The position is the player plus the first offset, 4096 + 100 = 4196. The target is that
    // position plus the second offset: (4196, 0 - 50, 8192 + 7). Zero frames apply both inside the
    // script's own frame, before any camera step.
    EXPECT_EQ((std::vector<s32>{cam.position.x, cam.position.y, cam.position.z}), (std::vector<s32>{4196, 0, 8192}));
    EXPECT_EQ((std::vector<s32>{cam.target.x, cam.target.y, cam.target.z}), (std::vector<s32>{4196, -50, 8199}));
    player.moSetPosition({8192, 0, 8192});
    cam.debugControl();
    // The player's x went from 4096 to 8192 with no further command, so 8192 + 100 shows that the
    // player's position is read again at each step.
    EXPECT_EQ(cam.position.x, 8292);
    EXPECT_EQ(cam.target.y, -50);

    // Over 4 frames to the new offset (0, 40, 0): a quarter of the way taken at the start
    // each frame, then the follow goes on.
    Run([](ScriptAssembler& a) {
        // The seventh operand is the number of frames. The first three are the new position offset
        // and the next three the new target offset.
        a.op(evt::kOpMoveCameraFollowOffset).u32v(0).u32v(40).u32v(0).u32v(0).u32v(0).u32v(0).u32v(4).u32v(0).u32v(0);
        End(a);
    });
    std::vector<std::vector<s32>> path;
    for (int i = 0; i < 6; ++i) {
        // The player moves only after the four walking frames are over, so the last entry tells a
        // continuing follow from a camera parked at its goal.
        if (i == 5) player.moSetPosition({0, 0, 8192});
        cam.debugControl();
        path.push_back({cam.position.x, cam.position.y});
    }
    // The offset goes from (100, 0) to (0, 40) in four equal parts of (-25, +10). With the player
    // at x 8192, the first frame gives 8192 + 75 = 8267 and y 10, and the fourth gives 8192 and
    // 40. When the player jumps to x 0, the camera takes the same offset there.
    EXPECT_EQ(path,
              (std::vector<std::vector<s32>>{{8267, 10}, {8242, 20}, {8217, 30}, {8192, 40}, {8192, 40}, {0, 40}}));
    EXPECT_EQ(cam.target.y, 40);
    root.player = nullptr;
}

TEST_F(PresentationTest, CancellingCameraControlStopsEveryMoveWhereItIs)
{
    Player player;
    root.player = &player;
    world::EventCamera& cam = event.eventCamera;
    cam.position = {0, 0, 0};
    cam.target = {0, 0, 0};
    Run([](ScriptAssembler& a) {
        // Three kinds of control are put in place together: a move of the position, a move of the
        // gaze and a look at the player. The cancel has to end them all, not just the one started
        // last.
        a.op(evt::kOpMoveCameraAbsolute).u32v(40).u32v(0).u32v(0).u16v(4).u16v(0).u32v(0);
        a.op(evt::kOpSetCameraAbsoluteGaze).u32v(0).u32v(80).u32v(0).u16v(4).u32v(0);
        a.op(evt::kOpMoveCameraLookPlayer2).u16v(kCastPlayer).u16v(8).u32v(0).u16v(0).u16v(0);
        End(a);
    });
    // Without this check the test would also pass if the commands had started nothing at all.
    ASSERT_NE(world::CameraUpdater::dgsllHead(), nullptr);
    cam.debugControl();
    // Copies are needed because cam is a reference, and the values must be compared after a
    // further camera step.
    const FixedVec3 position = cam.position;
    const FixedVec3 target = cam.target;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCancelCameraControl).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(world::CameraUpdater::dgsllHead(), nullptr);
    cam.debugControl();
    EXPECT_EQ((std::vector<s32>{cam.position.x, cam.position.y, cam.target.x, cam.target.y}),
              (std::vector<s32>{position.x, position.y, target.x, target.y}));
    root.player = nullptr;
}

// A point the field camera follows.
class FollowedPoint : public world::WorldCameraUpdateHandler {
public:
    // Hands out the address of the member, so the field camera sees every later change to at. The
    // point must therefore outlive its registration as the handler.
    const FixedVec3* wcuGetPosition() override { return &at; }
    FixedVec3 at{};
};

TEST_F(PresentationTest, TheViewBeforeTheEventIsTheFieldCamerasAfterItsFollowSteps)
{
    world::WorldCamera& field = root.camera;
    FollowedPoint point;
    point.at = {4096, 0, 0};
    field.setCameraOffset({0, 4096, 8192});
    field.setTargetOffset({0, -4096, -8192});
    field.setHandler(&point);
    // Moved 9 units since: the field camera's own step, and the one applying it takes, each
    // cover a third of the way left (3 and then 2 units).
    point.at = {4096 + 9 * 4096, 0, 0};
    // The lens values differ from the event camera's own, set below, so a value that was not
    // copied over shows up in the comparison.
    field.setNearFar(3 * 4096, 900 * 4096);
    field.setFovy(1000, 3000);
    world::EventCamera& cam = event.eventCamera;
    cam.position = {1, 2, 3};
    cam.target = {4, 5, 6};
    cam.setNearFar(4096, 2 * 4096);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetCameraBeforeEvent).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    // Starting at 1 unit with 9 to go, the first step covers 3 and leaves 6, and the second covers
    // 2, so x ends at 1 + 3 + 2 = 6 units. The camera offset gives y and z. The target adds its
    // own offset to that position, and the two offsets cancel in y and z.
    EXPECT_EQ((std::vector<s32>{cam.position.x, cam.position.y, cam.position.z}),
              (std::vector<s32>{6 * 4096, 4096, 8192}));
    EXPECT_EQ((std::vector<s32>{cam.target.x, cam.target.y, cam.target.z}), (std::vector<s32>{6 * 4096, 0, 0}));
    EXPECT_EQ((std::vector<s32>{cam.near, cam.far, cam.fovySin, cam.fovyCos}),
              (std::vector<s32>{3 * 4096, 900 * 4096, 1000, 3000}));
    // The point is a local of this test and the field camera would keep its address beyond the
    // end, so it is unregistered here.
    field.clearHandler();
}

TEST_F(PresentationTest, ShakeKindsAndPanParameters)
{
    world::EventCamera& cam = event.eventCamera;
    struct Case {
        u8 mode;
        u16 frames;
        s32 kind;
    };
    for (const Case c :
         {Case{0, 12, world::CCameraVibration::kRandom}, Case{1, 20, world::CCameraVibration::kAlternating},
          Case{7, 30, world::CCameraVibration::kAlternating}}) {
        // Each case starts from a still camera, so the kind and counter read below come from this
        // case's command and not from the one before.
        cam.vibration.reset();
        Run([c](ScriptAssembler& a) {
            a.op(evt::kOpSetCameraVibration).u8v(c.mode).u16v(4).u16v(c.frames).u32v(4096).u32v(0).u32v(0).u8v(1);
            End(a);
        });
        // Mode 0 selects the random shake. Modes 1 and 7 both select the alternating one, so a
        // mode outside the first two is accepted and not refused.
        EXPECT_EQ(cam.vibration.mode(), c.kind) << int(c.mode);
        EXPECT_EQ(cam.vibration.counter(), c.frames) << int(c.mode);
    }

    {
        // The probe rows take this opcode, so it runs on the program's own table.
        ScriptRig programRig(evt::morvoCommandTable());
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        a.op(evt::kOpSetCameraPolarPanParam).u32v(3).u32v(0x4000).u32v(0x100).u32v(0x8000).u32v(0x200);
        End(a);
        a.setEntry(0, 1, kNone, code, kNone);
        programRig.setup(a.build());
        programRig.start(1);
        programRig.frame();
    }
    const evt::PolarPanParams& p = evt::morvoPolarPanParams();
    // The distance is given in whole units and scaled to fixed point, 3 to 3 x 4096, while the
    // four words after it are kept unchanged.
    EXPECT_EQ(p.distance, 3 * 4096);
    EXPECT_EQ((std::vector<u32>{p.words[0], p.words[1], p.words[2], p.words[3]}),
              (std::vector<u32>{0x4000, 0x100, 0x8000, 0x200}));

    // A pan needs a character with a model record.
    Player player;
    root.player = &player;
    // Starting a pan shows as one more world task, so the count before and after tells whether the
    // command took effect.
    const u32 before = world::countWorldTasks();
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpStartCameraPolarPan).u16v(kCastPlayer).u32v(0).u32v(0).u32v(0).u32v(6);
        End(a);
    });
    EXPECT_EQ(world::countWorldTasks(), before);
    // With a valid model index the same command that was passed over a moment ago now starts its
    // task.
    player.setModelIndex(0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpStartCameraPolarPan).u16v(kCastPlayer).u32v(0).u32v(0).u32v(0).u32v(6);
        End(a);
    });
    EXPECT_EQ(world::countWorldTasks(), before + 1);
    // The model index is taken back and the pan's task ended before the player, a local, goes out
    // of scope.
    player.setModelIndex(-1);
    world::finalizeAllWorldTasks();
    root.player = nullptr;
}

// ---- fades, masks and layers

TEST_F(PresentationTest, FadesStartTogetherAndTheWaitEndsOnlyAtNormalBrightness)
{
    dgs::FadeRecord(0).current = -8;  // part-way down
    const Marks marks = Run([](ScriptAssembler& a) {
        // The operands are the screens, the frame count and the white flag. Both screens get the
        // same values, although the main one is already part-way down.
        a.op(evt::kOpFadeOut).u32v(evt::kFadeBoth).u16v(30).u16v(1);
        a.op(evt::kOpFadeEndWait).u32v(3);  // no such screen: no wait
        Mark(a, 1);
        a.op(evt::kOpFadeEndWait).u32v(evt::kFadeMain);
        Mark(a, 2);
        End(a);
    });
    // The wait on the main screen holds the script in its first frame, so the second mark is
    // missing, while the wait on screen 3 let the first mark through.
    EXPECT_EQ(marks, Marks{1});
    for (u32 s = 0; s < 2; ++s) {
        EXPECT_EQ(dgs::FadeRecord(s).active, 1) << s;
        EXPECT_EQ(dgs::FadeRecord(s).white, 1u) << s;
        EXPECT_EQ(dgs::FadeRecord(s).frameCount, 30u) << s;
    }
    // A screen held at full brightness change is not moving either, but the wait goes by the level
    // and not by whether the fade has finished. Only 0 lets the script go on.
    dgs::FadeRecord(0).current = 16;
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
    dgs::FadeRecord(0).current = 0;
    // The same script is resumed without a rebuild. The marks are read straight from the log here,
    // because Run returned a copy taken after the first frame.
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));
}

TEST_F(PresentationTest, VisiblePlaneNumbersAreMasks)
{
    struct Case {
        u32 plane;
        PlaneMask main;
        PlaneMask sub;
    };
    // Numbers 1 to 3 act as a two-bit mask over BG0 and BG1 of the main screen. Numbers 5 and 6
    // stand apart from that mask and mean the sprite planes of the main and the sub screen.
    // Numbers 0 and 4 change nothing.
    const Case cases[] = {
        {1, GX_PLANEMASK_BG0, 0},
        {2, GX_PLANEMASK_BG1, 0},
        {3, GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1, 0},
        {4, 0, 0},
        {5, GX_PLANEMASK_OBJ, 0},
        {6, 0, GX_PLANEMASK_OBJ},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        // Each screen starts with one plane that no case names, so a command that overwrote the
        // mask instead of adding to it would lose that plane.
        GX_SetMainVisiblePlanes(GX_PLANEMASK_BG3);
        GX_SetSubVisiblePlanes(GX_PLANEMASK_BG2);
        const u32 plane = c.plane;
        Run([plane](ScriptAssembler& a) { a.op(evt::kOpSetVisiblePlane).u32v(plane).u32v(1); End(a); });
        EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG3 | c.main) << plane;
        EXPECT_EQ(GX_GetSubVisiblePlanes(), GX_PLANEMASK_BG2 | c.sub) << plane;
        Run([plane](ScriptAssembler& a) { a.op(evt::kOpSetVisiblePlane).u32v(plane).u32v(0); End(a); });
        // Hiding takes away just the planes the number names, which brings both screens back to
        // the planes they started with.
        EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG3) << plane;
        EXPECT_EQ(GX_GetSubVisiblePlanes(), GX_PLANEMASK_BG2) << plane;
    }
}

TEST_F(PresentationTest, RampsAndMasks)
{
    // Ramp 0 in alpha mode over 0 frames: BG1 over the other five planes at once.
    Run([](ScriptAssembler& a) {
        // The operands are the ramp, the mode, the frame count and the levels from 3 to 20. With 0
        // frames the ramp is at its end level, 20, within the command's own frame.
        a.op(evt::kOpSetAutoAlphaMessage).u8v(0).u8v(1).u16v(0).u8v(3).u8v(20);
        a.op(evt::kOpSetAutoBrightnessWorldBG).u8v(3).u8v(0x0C).u16v(8).u8v(16).u8v(0);
        a.op(evt::kOpDisplayMaskOn).u32v(1).u16v(10).u16v(31).u16v(2).u16v(1).u16v(25);
        // Ramp 4 is passed over. Had it been taken for one of the existing ramps, its end level of
        // 9 could have replaced the 20 checked below.
        a.op(evt::kOpSetAutoAlphaMessage).u8v(4).u8v(0).u16v(0).u8v(0).u8v(9);  // no ramp 4
        End(a);
    });
    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(main.blendFirstPlanes, GX_PLANEMASK_BG1);
    // All six planes are 63. Without BG1, which is 2, that leaves 61, so a plane is never blended
    // against itself.
    EXPECT_EQ(main.blendSecondPlanes, 63u & ~GX_PLANEMASK_BG1);
    EXPECT_EQ(world::WorldBgControl::instance().fader(0).level, 20);
    // Ramp 3 is the sub screen's brightness, levels moved down by 16.
    const world::WorldBgControl::Fader& sub = world::WorldBgControl::instance().fader(1);
    // Levels 16 to 0 in the script become 0 to -16 in the fader, so script level 16 means
    // unchanged brightness and 0 the darkest.
    EXPECT_EQ(sub.kind, world::WorldBgControl::kBrightnessBlend);
    EXPECT_EQ(sub.planes1, 0x0Cu);
    EXPECT_EQ(sub.startLevel, 0);
    EXPECT_EQ(sub.endLevel, -16);
    EXPECT_EQ(sub.frames, 8);
    const dgs::ScreenColorPlane& plane = dgs::ColorPlane(1);
    // Red sits in the low five bits, green in the next five and blue above them: 31 + (2 << 5) +
    // (1 << 10) = 1119.
    EXPECT_EQ(plane.targetColors[0], 31 | (2 << 5) | (1 << 10));
    EXPECT_EQ(plane.targetAlpha, 25);
    EXPECT_EQ(plane.alphaFrames, 10u);
    EXPECT_TRUE(plane.flags & dgs::ScreenColorPlane::kFlagEnabled);
}

TEST_F(PresentationTest, MaskOffTheOneCustomFadeAndTheBlendSetting)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpDisplayMaskOn).u32v(1).u16v(10).u16v(31).u16v(2).u16v(1).u16v(25);
        a.op(evt::kOpDisplayMaskOff).u32v(1).u16v(12);
        // A plane number out of range is dropped, so plane 1 keeps the 12 frames of the command
        // before instead of taking these 3.
        a.op(evt::kOpDisplayMaskOff).u32v(9).u16v(3);  // no such plane
        a.op(evt::kOpCustomFadeSetting).u16v(20).u16v(1);
        // The operands are the first planes, the second planes and their two coefficients. The
        // command reaches the main engine only, and the sub engine's blend planes stay 0.
        a.op(evt::kOpSetBlendAlpha).u32v(2).u32v(0x3C).u32v(9).u32v(7);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    const dgs::ScreenColorPlane& plane = dgs::ColorPlane(1);
    EXPECT_EQ(plane.targetAlpha, 0);
    EXPECT_EQ(plane.alphaFrames, 12u);
    EXPECT_EQ(plane.targetColors[0], 31 | (2 << 5) | (1 << 10));  // the colour stays

    // The next common fade-out takes 20 frames to white; the one after, 15 to black again.
    struct Fade {
        u32 frames, white;
    };
    for (const Fade f : {Fade{20, 1}, Fade{15, 0}}) {
        // The fade records are cleared for each pass, so the second pass cannot read the 20 frames
        // and the white flag that the first one left.
        DGSFadeReset();
        // The custom setting is used up by the first common fade-out that starts, which is why the
        // same call gives different values in the second pass.
        world::wsCommonFadeOut().wsInitialize(nullptr);
        for (u32 screen = 0; screen < 2; ++screen) {
            EXPECT_EQ(dgs::FadeRecord(screen).frameCount, f.frames) << screen;
            EXPECT_EQ(dgs::FadeRecord(screen).white, f.white) << screen;
        }
    }

    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(main.blendFirstPlanes, 2u);
    EXPECT_EQ(main.blendSecondPlanes, 0x3Cu);
    EXPECT_EQ(main.blendAlpha, GxBlendCoefficient(9, 7));
    EXPECT_EQ(GxGetEngineState(1).blendFirstPlanes, 0u);
}

TEST_F(PresentationTest, EventSpritesShowMoveAndFade)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetSpriteVisible).u16v(7).u32v(1);
        a.op(evt::kOpSetSpritePosition).u16v(7).u32v(120).u32v(64);
        a.op(evt::kOpFadeSpriteAlpha).u16v(7).u32v(4).u32v(20).u32v(2);
        a.op(evt::kOpStartBGAlphaFade).u32v(24).u32v(8).u32v(2).u32v(4).u32v(12).u32v(2);
        End(a);
    });
    const sys2d::Sprite3d& s = sprites.sprites[7];
    EXPECT_EQ(s.flags & sys2d::SPRITE_HIDDEN, 0u);
    // Screen positions are given in pixels and stored as fixed point with 12 fractional bits.
    EXPECT_EQ(s.position[0], 120 << 12);
    EXPECT_EQ(s.position[1], 64 << 12);
    // The sprite fades from 4 to 20 in two frames; the upper screen's blend starts at the
    // coefficients (24, 4) and is half way, (16, 8), on the fader's second frame.
    struct Step {
        s32 spriteAlpha;
        s32 blend;
    };
    // A pair of coefficients becomes one alpha as 31 x first / (first + second). For (24, 4) that
    // is 744 / 28 = 26, and for (16, 8) it is 496 / 24 = 20, both truncated.
    const Step steps[] = {{4, 31 * 24 / 28}, {12, 31 * 24 / 28}, {20, 31 * 16 / 24}};
    for (const Step& step : steps) {
        // The first row is checked before any task update, since it holds what the script's own
        // frame set up. Each later row takes one update.
        if (&step != steps) world::updateAllWorldTasks();
        EXPECT_EQ(s.alpha, step.spriteAlpha) << (&step - steps);
        EXPECT_EQ(GxGetEngineState(0).blendAlpha, step.blend) << (&step - steps);
    }
    // An alpha of 32 is refused by an abort, not clamped to a lower value.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpFadeSpriteAlpha).u16v(7).u32v(4).u32v(32).u32v(2); }),
                 "invalid alpha value");
    // The tutorial picture is passed over; sprite 8 does not exist.
    Run([](ScriptAssembler& a) {
        // The file name alone decides here. The three strings after it are placeholders, and the
        // sprite's flags staying 0 shows that nothing was booted.
        a.op(evt::kOpBootSprite).u16v(0).str(evt::kTutorialCellFile).str("a").str("b").str("c");
        End(a);
    });
    EXPECT_EQ(sprites.sprites[0].flags, 0u);
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpSetSpriteVisible).u16v(8).u32v(0); }), "");
}

// ---- music and sound

std::vector<std::pair<u32, u32>>& Loads()
{
    // The load hooks are lambdas without captures, so they need a place outside the test to write
    // to. The list outlives each test, and whoever installs a hook clears it first.
    static std::vector<std::pair<u32, u32>> loads;
    return loads;
}

TEST_F(PresentationTest, MusicFramesAndLoads)
{
    struct Case {
        u16 frames;
        u32 expected;
    };
    // The value 65535 asks for the usual fade of 30 frames. The neighbouring 65534 is taken
    // literally, so the replacement is for that one value and not for a range.
    for (const Case c : {Case{65535, 30}, Case{0, 0}, Case{29, 29}, Case{65534, 65534}})
        EXPECT_EQ(evt::morvoMusicFadeFrames(c.frames), c.expected) << c.frames;

    Loads().clear();
    ds::snd::dssndSetLoadHook([](u32 id, u32 type) { Loads().push_back({id, type}); });
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpLoadBGMAsyncType).u32v(12).u32v(7).u32v(0);  // type 7: nothing
        a.op(evt::kOpLoadBGMAsyncType).u32v(13).u32v(6).u32v(0);
        // The type is passed to the loader unchanged, even with all bits set. Of the types used
        // here, 7 alone is dropped.
        a.op(evt::kOpLoadBGMAsyncType).u32v(14).u32v(0xFFFFFFFF).u32v(0);
        a.op(evt::kOpSetHalfWayBGMStart).u16v(21).u16v(100).u16v(65535).u16v(2);
        // The wait finds nothing outstanding and ends at once, so the mark is set in the same
        // frame.
        a.op(evt::kOpWaitSoundLoad);
        Mark(a, 1);
        End(a);
    });
    // The hook is process-wide and would go on recording the loads of later tests.
    ds::snd::dssndSetLoadHook(nullptr);
    // The restart loads with type 3 and then 2.
    EXPECT_EQ(Loads(), (std::vector<std::pair<u32, u32>>{{13, 6}, {14, 0xFFFFFFFF}, {21, 3}, {21, 2}}));
    EXPECT_EQ(probeLog().marks, Marks{1});
}

TEST_F(PresentationTest, TheUsualFadeIs30FramesForAStartAndNoneForAHalfWayStart)
{
    // One music plays at a time: each start follows the stop of the one before.
    Run([](ScriptAssembler& a) { a.op(evt::kOpSetHalfWayBGMStart).u16v(8).u16v(80).u16v(65535).u16v(2); End(a); });
    // The low five bits of a handle's id are the number of the bridge slot that plays it.
    const SndBridgeSlot* resumed = SndBridgeGetSlot(static_cast<int>(sound.bgm[2].handle.id & 31));
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(sound.bgm[2].seqNo, 8);
    // The same 65535 that means 30 frames for an ordinary start means none here, so the volume of
    // 80 is reached at once.
    EXPECT_EQ(resumed->fadeFrames, 0u);
    EXPECT_EQ(resumed->volume, 80u);
    Run([](ScriptAssembler& a) {
        // The second operand is the slot, 2, the one the first script started. This stop comes
        // before the start, because one music plays at a time.
        a.op(evt::kOpStopBGM).u16v(0).u16v(2).u16v(0);
        a.op(evt::kOpStartBGM).u16v(7).u8v(90).u16v(65535).u16v(0).u16v(0);
        End(a);
    });
    const SndBridgeSlot* started = SndBridgeGetSlot(static_cast<int>(sound.bgm[0].handle.id & 31));
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(sound.bgm[0].seqNo, 7);
    EXPECT_EQ(started->fadeFrames, 30u);
    // During a fade-in the volume asked for is the end of the fade, so 90 is looked for in fadeTo
    // and not in volume.
    EXPECT_EQ(started->fadeTo, 90u);
    Run([](ScriptAssembler& a) { a.op(evt::kOpStopBGM).u16v(0).u16v(0).u16v(0); End(a); });
}

TEST_F(PresentationTest, SlotChecks)
{
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpStartBGM).u16v(1).u8v(100).u16v(0).u16v(4).u16v(0); }),
                 "invalid slot");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpSetHalfWayBGM).u16v(4).u16v(0).u16v(0); }), "invalid slot");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpStopSlotSE).u32v(4).u32v(0); }),
                 "WSC_SEHANDLE_NUM > slot");
    // With the sound node gone, a valid slot number is not enough and the effect command aborts on
    // the missing context.
    root.wscRemoveNode("sound");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpFadeSlotSE).u32v(3).u32v(0).u32v(0); }), "invalid context");
    // Slot 3 is the last one.
    const Marks marks = Run([](ScriptAssembler& a) {
        // This runs with the sound node already removed. The mark shows that slot 3 is accepted
        // and that this command, unlike the effect one above, does not abort without the node.
        a.op(evt::kOpSetBGMVolume).u16v(10).u16v(0).u16v(3).u16v(0).u16v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(marks, Marks{1});
}

const SndBridgeSlot& BridgeSlot(const EmuSndHandle& handle)
{
    const SndBridgeSlot* slot = SndBridgeGetSlot(static_cast<int>(handle.id & 31));
    EXPECT_NE(slot, nullptr);
    // The slot number is only the low five bits of the id, so the full id is compared as well, in
    // case the slot now belongs to another sound.
    EXPECT_EQ(slot->handleId, handle.id);
    return *slot;
}

TEST_F(PresentationTest, KeptMusicIsSilencedPausedAndResumedWithItsOwnSequence)
{
    // Both heaps get the same level, so a pop taken from the wrong one would show in the checks
    // below.
    ds::snd::dssndBgmHeap().setLevel(4);
    ds::snd::dssndSeHeap().setLevel(4);
    // The id of an untouched handle is kept to prove at the end that the commands stayed on slot
    // 1.
    const u32 otherHandle = sound.bgm[0].handle.id;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpStartBGM).u16v(17).u8v(90).u16v(0).u16v(1).u16v(0);
        End(a);
    });
    ASSERT_EQ(sound.bgm[1].seqNo, 17);
    ASSERT_EQ(BridgeSlot(sound.bgm[1].handle).volume, 90u);

    // Kept for later: volume 0 at once, paused, one music level popped (not the effects').
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetHalfWayBGM).u16v(1).u16v(0).u16v(0);
        End(a);
    });
    EXPECT_EQ(sound.bgm[1].paused, 1u);
    EXPECT_EQ(BridgeSlot(sound.bgm[1].handle).volume, 0u);
    EXPECT_EQ(BridgeSlot(sound.bgm[1].handle).fadeFrames, 0u);
    // Keeping the music gives back one level of its heap, 4 to 3. That is why resuming it has to
    // load the data again.
    EXPECT_EQ(ds::snd::dssndBgmHeap().level(), 3);
    EXPECT_EQ(ds::snd::dssndSeHeap().level(), 4);

    // Resumed: the handle's own music loaded again for a resume, unpaused, the usual fade.
    Loads().clear();
    ds::snd::dssndSetLoadHook([](u32 id, u32 type) { Loads().push_back({id, type}); });
    Run([](ScriptAssembler& a) {
        // The operands are the volume, the fade frames and the slot. No sequence is named, so the
        // 17 that the load hook sees must come from the handle itself.
        a.op(evt::kOpSetHalfWayBGMPlay).u16v(110).u16v(65535).u16v(1).u16v(0).u16v(0);
        End(a);
    });
    ds::snd::dssndSetLoadHook(nullptr);
    EXPECT_EQ(Loads(), (std::vector<std::pair<u32, u32>>{{17, 2}}));
    EXPECT_EQ(sound.bgm[1].paused, 0u);
    const SndBridgeSlot& resumed = BridgeSlot(sound.bgm[1].handle);
    // Here 65535 does stand for the usual 30 frames, unlike at a half-way start. The fade begins
    // at 0, the volume the music was silenced to.
    EXPECT_EQ(resumed.fadeFrames, 30u);
    EXPECT_EQ(resumed.fadeFrom, 0u);
    EXPECT_EQ(resumed.fadeTo, 110u);
    EXPECT_EQ(sound.bgm[0].handle.id, otherHandle);  // the other handles are left alone
    // The heap levels are process-wide and the fixture does not reset them, so the test puts them
    // back to 0 itself.
    ds::snd::dssndBgmHeap().setLevel(0);
    ds::snd::dssndSeHeap().setLevel(0);
}

TEST_F(PresentationTest, SoundDataLoadsAndReleasesOneLevelEach)
{
    ds::snd::dssndBgmHeap().setLevel(5);
    ds::snd::dssndSeHeap().setLevel(3);
    Loads().clear();
    ds::snd::dssndSetLoadHook([](u32 id, u32 type) { Loads().push_back({id, type}); });
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetUpBGMData).u16v(23);
        a.op(evt::kOpLoadBGMAsync).u16v(24);
        a.op(evt::kOpSetUpSEData).u16v(25);  // sound-effect data: not the music's loader
        a.op(evt::kOpLoadSEAsync).u16v(26);
        Mark(a, 1);
        End(a);
    });
    ds::snd::dssndSetLoadHook(nullptr);
    // Both music commands load with type 0, whether asynchronous or not. The ids 25 and 26 are
    // absent because the effect commands do not go through this hook.
    EXPECT_EQ(Loads(), (std::vector<std::pair<u32, u32>>{{23, 0}, {24, 0}}));
    EXPECT_EQ(probeLog().marks, Marks{1});

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCleanUpBGMData);
        End(a);
    });
    EXPECT_EQ(ds::snd::dssndBgmHeap().level(), 4);
    EXPECT_EQ(ds::snd::dssndSeHeap().level(), 3);
    Run([](ScriptAssembler& a) {
        // Two clean-ups in one script pop two levels, 3 to 1, so each command gives back exactly
        // one and leaves the music heap alone.
        a.op(evt::kOpCleanUpSEData);
        a.op(evt::kOpCleanUpSEData);
        End(a);
    });
    EXPECT_EQ(ds::snd::dssndBgmHeap().level(), 4);
    EXPECT_EQ(ds::snd::dssndSeHeap().level(), 1);
    ds::snd::dssndBgmHeap().setLevel(0);
    ds::snd::dssndSeHeap().setLevel(0);
}

TEST_F(PresentationTest, SlotEffectsPlayFadeAndStopOnTheirOwnHandle)
{
    const u32 others[] = {sound.se[0].handle.id, sound.se[1].handle.id, sound.se[3].handle.id};
    Run([](ScriptAssembler& a) {
        // The operands are the handle's slot, the archive, the index, the volume and the pan.
        a.op(evt::kOpStartSlotSE).u32v(2).u32v(3).u32v(4).u32v(100).u32v(128);
        End(a);
    });
    const SndBridgeSlot& slot = BridgeSlot(sound.se[2].handle);
    // A request packs the index into the upper half and the archive into the lower half, here 4 <<
    // 16 with 3.
    EXPECT_EQ(slot.request, SND_REQUEST_SE | 4u << 16 | 3u);
    EXPECT_EQ(slot.volume, 100u);
    EXPECT_EQ((std::vector<u32>{sound.se[0].handle.id, sound.se[1].handle.id, sound.se[3].handle.id}),
              (std::vector<u32>{others[0], others[1], others[2]}));

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpFadeSlotSE).u32v(2).u32v(12).u32v(40);
        End(a);
    });
    // slot is a reference to the bridge's own record, so it shows each new command without being
    // fetched again. It holds as long as the effect stays in the same bridge slot.
    EXPECT_EQ(slot.fadeFrames, 12u);
    EXPECT_EQ(slot.fadeFrom, 100u);
    EXPECT_EQ(slot.fadeTo, 40u);

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpStopSlotSE).u32v(2).u32v(6);
        End(a);
    });
    // A stop with frames is a fade to 0 with the stopping flag set, so the sound is still there
    // while it runs out.
    EXPECT_NE(slot.flags & SND_SLOT_STOPPING, 0u);
    EXPECT_EQ(slot.fadeFrames, 6u);
    EXPECT_EQ(slot.fadeTo, 0u);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpStopSlotSE).u32v(2).u32v(0);
        End(a);
    });
    // With 0 frames there is no fade, and the record's request turns into a stop at once, even
    // though the six-frame fade was still under way.
    EXPECT_EQ(slot.request, SND_REQUEST_STOP);

    // A one-shot fading effect: archive, index, pan, volume, frames.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpStartSEFade).u16v(5).u16v(6).u16v(128).u16v(50).u16v(20);
        End(a);
    });
    const SndBridgeSlot* oneShot = nullptr;
    // A one-shot belongs to none of the sound node's handles, so its bridge slot has to be found
    // by searching for the request it made.
    for (int i = 0; i < kSndBridgeSlotCount; ++i)
        if (SndBridgeGetSlot(i)->request == (SND_REQUEST_SE | 6u << 16 | 5u)) oneShot = SndBridgeGetSlot(i);
    ASSERT_NE(oneShot, nullptr);
    EXPECT_EQ(oneShot->volume, 50u);
}

TEST_F(PresentationTest, SoundResetSizesMustFitTheSoundMemory)
{
    struct Case {
        u32 a, b, mode;
        bool fits;
    };
    constexpr u32 kRegion = 0x81000;
    // In modes 0 and 1 the two sizes plus 4096 bytes must fit: 0x28800 + 0x57800 + 0x1000 is
    // exactly 0x81000, and one byte more fails. Mode 2 counts the first size alone, without the
    // 4096. Adding two sizes of 0xFFFFFFFF and 4096 in 32 bits would wrap to 4094 and seem to fit,
    // so that case must be refused.
    const Case cases[] = {
        {0x28800, kRegion - 0x28800 - 4096, 0, true},
        {0x28800, kRegion - 0x28800 - 4095, 0, false},
        {0x28800, kRegion - 0x28800 - 4095, 1, false},
        {kRegion, 0xFFFFFFFF, 2, true},
        {kRegion + 1, 0, 2, false},
        {0xFFFFFFFF, 0xFFFFFFFF, 0, false},  // no wrap-around
        {0xFFFFFFFF, 0xFFFFFFFF, 5, true},   // only clears
    };
    for (const Case& c : cases)
        EXPECT_EQ(evt::morvoSoundResetFits(c.a, c.b, c.mode, kRegion), c.fits) << c.a << " " << c.b << " " << c.mode;

    // A refused reset keeps the layer's heaps.
    std::vector<u8> memory(kRegion);
    ds::snd::dssndSetMemoryRegion(memory.data(), kRegion);
    ds::snd::dssndSeHeap().setLevel(2);
    // 0x80000 + 0x1000 + 0x1000 is 0x82000, one 4096-byte block more than the region, so the reset
    // is refused and the effect heap stays at level 2.
    Run([](ScriptAssembler& a) { a.op(evt::kOpResetSoundSystem).u32v(0x80000).u32v(0x1000).u32v(0).u32v(0); End(a); });
    EXPECT_EQ(ds::snd::dssndSeHeap().level(), 2);
    // The region is a local buffer, so the sound layer has to let go of it before the buffer is
    // freed.
    ds::snd::dssndSetMemoryRegion(nullptr, 0);
    ds::snd::dssndSeHeap().setLevel(0);
}

// ---- ground-attribute tasks

// A town whose area 0 is ground kind 7 and area 1 kind 9, and a recorder for what the
// tasks play and show.
class AttrCommandsTest : public PresentationTest {
protected:
    void SetUp() override
    {
        // The base comes first, because it installs the root and sets up the task pool that the
        // attribute tasks need.
        PresentationTest::SetUp();
        // The scratch tree has to exist before the parameter archive is written into it and opened
        // again by name.
        tree.emplace("orv-attr-commands");
        ds::CHeap::initialize(0x10000);
        orvtool::MapParamTables t;
        t.battleMap[0].formation[0] = 7;
        t.battleMap[0].formation[1] = 9;
        ASSERT_TRUE(tree->put("MAPPARAMETER.dat",
                              orvtool::WriteMapParamArchive({{"t05_00.pak", orvtool::WriteMapParamPack(t)}})));
        ds::fs::CMassFile mass;
        mass.open("/MAPPARAMETER.dat");
        ASSERT_TRUE(world::MapParameter::instance().mpLoad("t05_00", &mass));
        mass.close();
        // The object is allocated here and not deleted by name; deleteAllMapObjects in TearDown
        // disposes of it.
        player = new object::PCObject("player", -1);
        player->moSetPosition({4096, 2 * 4096, 3 * 4096});
        sounds().clear();
        effects().clear();
        // The recorder stands in for the real sound output and notes archive, index, volume and
        // pan in that order, so the expected rows below read the same way.
        world::WTAttrSE::setPlayer([](s32 archive, s32 index, s8 volume, s8 pan) {
            sounds().push_back({archive, index, volume, pan});
        });
        world::WTAttrEffect::setEmitter([](u16 id, u16 sub, const FixedVec3& at) {
            effects().push_back({id, sub, at.x, at.y, at.z});
        });
    }
    void TearDown() override
    {
        // The tasks go first, while the player they watch and the pool still exist. Then come the
        // recorders, the objects and the parameters, then the base's own teardown, and the scratch
        // tree last.
        world::WTAttrSE::deleteAll();
        world::WTAttrEffect::deleteAll();
        world::WTAttrSE::setPlayer(nullptr);
        world::WTAttrEffect::setEmitter(nullptr);
        object::deleteAllMapObjects();
        world::MapParameter::instance().mpRelease();
        PresentationTest::TearDown();
        tree.reset();
    }
    static std::vector<std::vector<s32>>& sounds()
    {
        static std::vector<std::vector<s32>> v;
        return v;
    }
    static std::vector<std::vector<s32>>& effects()
    {
        static std::vector<std::vector<s32>> v;
        return v;
    }
    // One frame of the world tasks with the player on the given area.
    void frameOn(s32 area)
    {
        // The area number is an index into the formation table set up above, so area 0 means
        // ground kind 7 and area 1 kind 9. The movement flags are left as the test set them.
        player->areaAttribute = area;
        world::updateAllWorldTasks();
    }

    std::optional<orvtest::ScratchDataTree> tree;
    object::PCObject* player = nullptr;
};

TEST_F(AttrCommandsTest, TasksTakeTheirOperandsAndThePresetOfTheirTime)
{
    Run([](ScriptAssembler& a) {
        // The preset is copied into each task when it is booted. The alarm keeps volume 70 and pan
        // 9 although the preset changes to 50 and 6 before the trap is started.
        a.op(evt::kOpAttrSEPresetting).u8v(70).u8v(9);
        a.op(evt::kOpBootAlarmAttrSE).u16v(kCastPlayer).u16v(1).u16v(2).u16v(7).u16v(3);
        a.op(evt::kOpAttrSEPresetting).u8v(50).u8v(6);
        a.op(evt::kOpBootTrapOutAttrSE).u16v(kCastPlayer).u16v(11).u16v(12).u16v(9).u16v(14);
        a.op(evt::kOpBootAlarmAttrSE).u16v(kCastReserved).u16v(1).u16v(2).u16v(7).u16v(3);  // nobody
        // Ground kind 7, offset (1, 2, 3) units, effect 31 sub 4, every frame.
        a.op(evt::kOpBootAlarmRunningAttrEffect).u16v(kCastPlayer).u32v(7).u32v(4096).u32v(8192).u32v(12288);
        // These three operands, the effect, its sub number and the interval, belong to the command
        // on the line before.
        a.u32v(31).u32v(4).u32v(0);
        End(a);
    });
    // Three sound commands leave two tasks, because the one that names nobody creates none.
    EXPECT_EQ(world::WTAttrSE::count(), 2u);
    EXPECT_EQ(world::WTAttrEffect::count(), 1u);
    ASSERT_NE(world::WorldTask::wtFindTask("alarm se"), nullptr);
    ASSERT_NE(world::WorldTask::wtFindTask("attr se"), nullptr);
    // The running effect shows only while the player is both moving and dashing.
    player->moveFlags = object::PCObject::kMoveMoving | object::PCObject::kMoveDashing;

    frameOn(0);  // onto kind 7: the alarm at once, the running effect
    EXPECT_EQ(sounds(), (std::vector<std::vector<s32>>{{1, 2, 70, 9}}));
    // The effect appears at the player's position plus the offset: (1, 2, 3) + (1, 2, 3) = (2, 4,
    // 6) units.
    EXPECT_EQ(effects(), (std::vector<std::vector<s32>>{{31, 4, 2 * 4096, 4 * 4096, 6 * 4096}}));
    sounds().clear();
    frameOn(0);
    frameOn(0);  // the alarm's interval of 3 has not run out yet
    EXPECT_TRUE(sounds().empty());
    frameOn(0);
    EXPECT_EQ(sounds(), (std::vector<std::vector<s32>>{{1, 2, 70, 9}}));
    sounds().clear();
    frameOn(1);  // onto kind 9, the trap's ground: silent until it is left
    EXPECT_TRUE(sounds().empty());
    // The alarm last sounded two frames ago, within its interval of 3, but stepping back onto kind
    // 7 sounds it at once. Leaving kind 9 in the same frame sets off the trap.
    frameOn(0);  // both in one frame, in no particular order
    std::sort(sounds().begin(), sounds().end());
    EXPECT_EQ(sounds(), (std::vector<std::vector<s32>>{{1, 2, 70, 9}, {11, 12, 50, 6}}));
}

TEST_F(AttrCommandsTest, ATrapInSoundsOnceOnEachEntry)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpAttrSEPresetting).u8v(60).u8v(5);
        // The operands are the character, archive, index, ground kind and interval. The interval
        // of 2 is shorter than the four frames spent on the trap below, so a repeating sound would
        // be caught.
        a.op(evt::kOpBootTrapInAttrSE).u16v(kCastPlayer).u16v(21).u16v(22).u16v(9).u16v(2);
        End(a);
    });
    ASSERT_EQ(world::WTAttrSE::count(), 1u);
    ASSERT_NE(world::WorldTask::wtFindTask("alarm se"), nullptr);
    const std::vector<std::vector<s32>> once{{21, 22, 60, 5}};
    frameOn(0);  // kind 7: not the trap's ground
    EXPECT_TRUE(sounds().empty());
    frameOn(1);  // onto kind 9: at once
    EXPECT_EQ(sounds(), once);
    for (int i = 0; i < 4; ++i) frameOn(1);  // standing on it: no repeat, whatever the interval
    EXPECT_EQ(sounds(), once);
    frameOn(0);  // leaving is silent
    EXPECT_EQ(sounds(), once);
    frameOn(1);
    EXPECT_EQ(sounds(), (std::vector<std::vector<s32>>{{21, 22, 60, 5}, {21, 22, 60, 5}}));
}

TEST_F(AttrCommandsTest, WalkingAndWaitingEffectsFollowThePlayersMovement)
{
    // Walking: kind 7, offset (0, 1, 0), effect 41 sub 2, every frame. Waiting: kind 7,
    // offset (1, 0, -1), effect 42 sub 3, every third frame (an interval of 2).
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBootAlarmWalkingAttrEffect).u16v(kCastPlayer).u32v(7).u32v(0).u32v(4096).u32v(0);
        a.u32v(41).u32v(2).u32v(0);
        a.op(evt::kOpBootAlarmWaitingAttrEffect).u16v(kCastPlayer).u32v(7).u32v(4096).u32v(0).u32v(-4096);
        a.u32v(42).u32v(3).u32v(2);
        a.op(evt::kOpBootAlarmWaitingAttrEffect).u16v(kCastReserved).u32v(7).u32v(0).u32v(0).u32v(0);  // nobody
        a.u32v(43).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(world::WTAttrEffect::count(), 2u);
    ASSERT_NE(world::WorldTask::wtFindTask("attr se"), nullptr);
    using Effects = std::vector<std::vector<s32>>;
    // The player stands at (1, 2, 3) units. Walking adds (0, 1, 0) and gives (1, 3, 3); waiting
    // adds (1, 0, -1) and gives (2, 2, 2).
    const std::vector<s32> walked{41, 2, 4096, 3 * 4096, 3 * 4096};
    const std::vector<s32> waited{42, 3, 2 * 4096, 2 * 4096, 2 * 4096};
    struct Step {
        u32 moveFlags;
        s32 area;
        Effects shown;
    };
    const u32 walk = object::PCObject::kMoveMoving;
    const u32 run = object::PCObject::kMoveMoving | object::PCObject::kMoveDashing;
    // The waiting effect looks on the 1st, 4th, 7th and 10th frames.
    const Step steps[] = {
        {0, 0, {waited}},  // still
        {walk, 0, {walked}},
        {run, 0, {}},                             // running: neither
        {object::PCObject::kMoveDashing, 0, {}},  // dashing in place is not waiting
        {walk, 1, {}},                            // walking on kind 9
        {0, 0, {}},                               // between the waiting effect's looks
        {0, 1, {}},                               // still on kind 9
        {walk, 0, {walked}},
        {0, 0, {}},
        {0, 0, {waited}},
    };
    for (const Step& step : steps) {
        effects().clear();
        // The flags are set before the frame runs, because the tasks read movement and area
        // together during the update.
        player->moveFlags = step.moveFlags;
        frameOn(step.area);
        std::sort(effects().begin(), effects().end());
        EXPECT_EQ(effects(), step.shown) << (&step - steps);
    }
}

// ---- effects

TEST_F(PresentationTest, EffectRotationBytes)
{
    struct Case {
        u32 packed;
        u32 x, y, z;
    };
    // Each angle is one byte times 255: 64 x 255 = 16320 and 255 x 255 = 65025. The bytes are read
    // from the top down, x from bits 24-31, y from 16-23 and z from 8-15.
    const Case cases[] = {
        {1073741824u, 16320, 0, 0},          // byte 64 in bits 24-31
        {0x01020304u, 255, 510, 765},        // bits 0-7 are not read
        {0xFFFFFFFFu, 65025, 65025, 65025},
    };
    for (const Case& c : cases) {
        const evt::EffectRotation r = evt::morvoUnpackEffectRotation(c.packed);
        EXPECT_EQ((std::vector<u32>{r.x, r.y, r.z}), (std::vector<u32>{c.x, c.y, c.z})) << c.packed;
    }
}

TEST_F(PresentationTest, EffectSlots)
{
    evt::EventManager& m = evt::EventManager::instance();
    // The manager is shared by the whole process, so the slot is emptied explicitly instead of
    // being assumed free.
    m.freeEffectSlot(5);
    // Stopping an empty slot does nothing; waiting with no effect alive ends at once.
    const Marks marks = Run([](ScriptAssembler& a) {
        a.op(evt::kOpStopEffect).u16v(5).u16v(0);
        a.op(evt::kOpWaitEffectEnd);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(marks, Marks{1});
    // An empty slot reads as -1, and stopping it leaves it so.
    EXPECT_EQ(m.getEffectSlot(5), -1);
    // Pausing and scaling need a live effect and abort on an empty slot, unlike the stop above,
    // which passes over it.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpPauseEffect).u16v(5).u16v(1); }), "invalid effect slot");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpSetEffectScale).u16v(5).u32v(1).u32v(1).u32v(1); }),
                 "invalid effect slot");
    // The tolerance for empty slots does not cover a number out of range: for slot 32 even the
    // stop aborts.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpStopEffect).u16v(32).u16v(0); }), "index over");
}

}  // namespace
