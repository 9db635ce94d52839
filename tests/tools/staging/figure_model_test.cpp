// Box figures and monsters as the engine reads them: the model set loads with one node per
// part, each motion turns, lifts or squashes exactly the nodes it names by exactly what was
// written (walking and running swing the legs against each other, running faster and wider),
// and a figure drawn from in front shows its eyes where its face is, on +z, and keeps its
// colours when a battle lights it with the materials' own colours put out.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nitro/gfx3d/model_draw.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/quad_view.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/monster_model.h"

namespace {

using namespace stagetool;
using ds::sys3d::CModelSet;
using ds::sys3d::CMotionSet;
using ds::sys3d::CRenderObject;

constexpr s32 kOne = 4096;
constexpr u16 kFrames = 30;

struct Pose {
    FixedMatrix43 m{};
    FixedVec3 s{0, 0, 0};
};

// A model set and a motion set loaded through the engine's readers.
struct Loaded {
    std::vector<u8> model, motions;
    CModelSet set;
    CRenderObject obj;
    CMotionSet mot;

    Loaded(std::vector<u8> m, std::vector<u8> n) : model(std::move(m)), motions(std::move(n))
    {
        testing::internal::CaptureStdout();
        set.load(model.data(), model.size(), "figure.nmdp");
        testing::internal::GetCapturedStdout();
        obj.setModel(set.getModelResource());
        mot.initialize(set.getModelResource());
        mot.setRenderObject(&obj);
        if (!motions.empty()) mot.add(motions.data(), motions.size(), "figure.ncap");
    }
    u32 nodeCount() const
    {
        const G3dPart info = Emu3dGetNodeInfo(set.getModelResource());
        return Emu3dDictCount(info.bytes());
    }
    std::string nodeName(u32 i) const
    {
        const Name16* n = Emu3dDictGetName(Emu3dGetNodeInfo(set.getModelResource()).bytes(), i);
        return n ? std::string(n->c, strnlen(n->c, 16)) : std::string();
    }
    // Node `node`'s joint pose at frame `frame` of motion `id` (no motion: id < 0).
    Pose at(s32 id, s32 frame, u32 node)
    {
        if (id >= 0) {
            mot.play(id, true, 0);
            mot.setFrame(frame);
        }
        Pose p;
        Emu3dCalcJointSRT(&obj.renderObj.obj, set.getModelResource(), node, &p.m, &p.s);
        return p;
    }
};

// The rotation about x by the 16-bit angle, as the joint reader builds it.
void ExpectTurnAboutX(const Pose& p, s32 angle, const char* what)
{
    SCOPED_TRACE(what);
    const s32 c = AngleCos(static_cast<u16>(angle)), s = AngleSin(static_cast<u16>(angle));
    EXPECT_EQ(p.m.m[0][0], kOne);
    EXPECT_EQ(p.m.m[1][1], c);
    EXPECT_EQ(p.m.m[1][2], s);
    EXPECT_EQ(p.m.m[2][1], -s);
    EXPECT_EQ(p.m.m[2][2], c);
}

TEST(FigureModel, LoadsWithANodePerPartAndTheRootScaledToItsHeight)
{
    Loaded f(FigureModel(FigureLook{0x001F}, 6 * kOne), {});
    ASSERT_EQ(f.nodeCount(), static_cast<u32>(kFigureNodeCount));
    const char* names[kFigureNodeCount] = {"root", "body", "head", "arm_l", "arm_r", "leg_l", "leg_r"};
    for (u32 i = 0; i < kFigureNodeCount; ++i) EXPECT_EQ(f.nodeName(i), names[i]) << i;
    // Six units is three times the rig's two: the root carries the scale, the limbs their
    // places at the rig's size (the hips 7/16 of the height up, the legs either side).
    const Pose root = f.at(-1, 0, kFigureRoot);
    EXPECT_EQ(root.s.x, 3 * kOne);
    EXPECT_EQ(root.s.y, 3 * kOne);
    const Pose leg = f.at(-1, 0, kFigureLeftLeg);
    EXPECT_EQ(leg.m.m[3][1], 7 * kFigureRigHeight / 16);
    EXPECT_GT(leg.m.m[3][0], 0);
    EXPECT_EQ(f.at(-1, 0, kFigureRightLeg).m.m[3][0], -leg.m.m[3][0]);
}

TEST(FigureModel, WalkAndRunSwingTheLegsAgainstEachOtherRunFasterAndWider)
{
    struct Case {
        s32 id;
        s32 legSwing, armSwing;
        u32 cycles;
    };
    const Case cases[] = {{1001, kWalkLegSwing, kWalkArmSwing, 1}, {1002, kRunLegSwing, kRunArmSwing, 2}};
    Loaded f(FigureModel(FigureLook{0x7C00}, 2 * kOne), FieldFigureMotions({1000, 1001, 1002, 1003, 1005}, kFrames));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<s32> legs = RigSwing(kFrames, c.legSwing, c.cycles);
        const std::vector<s32> arms = RigSwing(kFrames, c.armSwing, c.cycles);
        s32 widest = 0;
        int forwardSwings = 0;
        for (s32 frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE(frame);
            ExpectTurnAboutX(f.at(c.id, frame, kFigureLeftLeg), legs[frame], "left leg");
            ExpectTurnAboutX(f.at(c.id, frame, kFigureRightLeg), -legs[frame], "right leg, the other way");
            ExpectTurnAboutX(f.at(c.id, frame, kFigureRightArm), arms[frame], "right arm, with the left leg");
            ExpectTurnAboutX(f.at(c.id, frame, kFigureLeftArm), -arms[frame], "left arm, with the right leg");
            widest = std::max(widest, legs[frame]);
            const s32 next = legs[(frame + 1) % kFrames];
            if (legs[frame] >= 0 && next < 0) ++forwardSwings;
        }
        // The widest frame falls within a degree of the swing's peak.
        EXPECT_LE(widest, c.legSwing);
        EXPECT_GT(widest, c.legSwing - 0x0100);
        EXPECT_EQ(forwardSwings, static_cast<int>(c.cycles));
    }
    EXPECT_GT(kRunLegSwing, kWalkLegSwing);
    EXPECT_GT(kRunArmSwing, kWalkArmSwing);
}

TEST(FigureModel, IdleBreathesMenuIdleLooksAboutAndAnUnknownIdStandsStill)
{
    Loaded f(FigureModel(FigureLook{0x03E0}, 2 * kOne), FieldFigureMotions({1000, 1003, 1004}, kFrames));
    const s32 hips = 7 * kFigureRigHeight / 16;
    s32 low = hips, high = hips;
    for (s32 frame = 0; frame < kFrames; ++frame) {
        const Pose body = f.at(1000, frame, kFigureBody);
        low = std::min(low, body.m.m[3][1]);
        high = std::max(high, body.m.m[3][1]);
        EXPECT_EQ(body.m.m[3][0], 0);
        EXPECT_EQ(f.at(1000, frame, kFigureLeftLeg).m.m[1][1], kOne) << "the legs stand";
    }
    // The rise of an eighth of a sixteenth of the height (64), each way, the peak falling
    // between frames.
    EXPECT_GE(high - hips, 62);
    EXPECT_LE(high - hips, 64);
    EXPECT_EQ(hips - low, high - hips);
    // The menu pose turns the head about y (its x axis swings through z).
    const u16 look = static_cast<u16>(RigSwing(kFrames, 0x1400, 1)[7]);
    const Pose head = f.at(1003, 7, kFigureHead);
    EXPECT_GT(look, 0x1300);
    EXPECT_EQ(head.m.m[0][0], AngleCos(look));
    EXPECT_EQ(head.m.m[0][2], -AngleSin(look));
    EXPECT_EQ(head.m.m[1][1], kOne);
    // 1004 is no field motion: every limb at rest.
    for (u32 node = 0; node < kFigureNodeCount; ++node) {
        const Pose p = f.at(1004, 10, node);
        EXPECT_EQ(p.m.m[1][1], kOne) << node;
        EXPECT_EQ(p.m.m[2][2], kOne) << node;
    }
}

TEST(FigureModel, AnAttackBringsTheRightArmFromOverheadToPointingForwards)
{
    Loaded f(FigureModel(FigureLook{0x001F}, 12 * kOne), FigureMotions({{107, FigurePose::Attack}}, 20));
    // The arm hangs along -y; its joint carries -y to -(row 1).
    const Pose start = f.at(107, 0, kFigureRightArm);
    EXPECT_EQ(-start.m.m[1][1], kOne) << "overhead: the hand up";
    const Pose end = f.at(107, 19, kFigureRightArm);
    EXPECT_GT(-end.m.m[1][2], kOne / 2) << "down the front: the hand towards +z";
    EXPECT_LT(-end.m.m[1][1], 0) << "and below the shoulder";
    const Pose middle = f.at(107, 5, kFigureRightArm);
    EXPECT_GT(-middle.m.m[1][2], -end.m.m[1][2]) << "on the way: straight out in front";
    EXPECT_EQ(f.at(107, 10, kFigureLeftArm).m.m[1][1], kOne) << "the other arm stays down";
}

TEST(MonsterModel, EachShapeMovesItsOwnParts)
{
    {
        SCOPED_TRACE("hornet: the wings flap against each other");
        Loaded h(MonsterModel(MonsterShape::Hornet, 0x001F, 14 * kOne),
                 MonsterMotions(MonsterShape::Hornet, {{101, MonsterAction::Idle}, {201, MonsterAction::Attack}}, 20));
        ASSERT_EQ(h.nodeCount(), static_cast<u32>(kHornetNodeCount));
        EXPECT_EQ(h.nodeName(kHornetStinger), "stinger");
        const std::vector<s32> flap = RigSwing(20, kHornetWingFlap, kHornetFlapsPerMotion);
        for (s32 frame : {0, 1, 2, 3, 7}) {
            // Turns about z: the wing's x axis (row 0) tilts up by sin.
            EXPECT_EQ(h.at(101, frame, kHornetLeftWing).m.m[0][1], AngleSin(static_cast<u16>(flap[frame]))) << frame;
            EXPECT_EQ(h.at(101, frame, kHornetRightWing).m.m[0][1], -AngleSin(static_cast<u16>(flap[frame]))) << frame;
        }
        // The attack curls the abdomen under: its -z end, carried to -(row 2), swings down.
        EXPECT_GT(h.at(101, 0, kHornetAbdomen).m.m[2][2], 4070) << "idle: a small sway";
        EXPECT_LT(-h.at(201, 10, kHornetAbdomen).m.m[2][1], -kOne / 2);
    }
    {
        SCOPED_TRACE("slime: squashes and stretches");
        Loaded s(MonsterModel(MonsterShape::Slime, 0x03E0, 7 * kOne),
                 MonsterMotions(MonsterShape::Slime, {{101, MonsterAction::Idle}, {201, MonsterAction::Attack}}, 20));
        ASSERT_EQ(s.nodeCount(), static_cast<u32>(kSlimeNodeCount));
        EXPECT_EQ(s.at(101, 0, kSlimeBody).s.y, kOne);
        EXPECT_EQ(s.at(101, 5, kSlimeBody).s.y, kOne + 500);
        EXPECT_EQ(s.at(101, 15, kSlimeBody).s.y, kOne - 500);
        EXPECT_EQ(s.at(101, 5, kSlimeBody).s.x, kOne) << "only its height changes";
        EXPECT_LT(s.at(201, 9, kSlimeBody).s.y, kOne - 1000) << "squashed before the hop";
        EXPECT_GT(s.at(201, 15, kSlimeRoot).m.m[3][1], 0) << "in the air";
        // The model's own scale stays with the root through the motion: 7 units over the rig's 4.
        EXPECT_EQ(s.at(201, 15, kSlimeRoot).s.y, 7 * kOne / 4);
    }
    {
        SCOPED_TRACE("boss: a figure with horns");
        Loaded b(MonsterModel(MonsterShape::Boss, 0x4010, 16 * kOne), {});
        EXPECT_EQ(b.nodeCount(), static_cast<u32>(kFigureNodeCount));
    }
}

TEST(FigureModel, WritingTwiceGivesTheSameBytes)
{
    EXPECT_EQ(FigureModel(FigureLook{0x1234}, 3 * kOne), FigureModel(FigureLook{0x1234}, 3 * kOne));
    EXPECT_EQ(FieldFigureMotions({1000, 1001}, kFrames), FieldFigureMotions({1000, 1001}, kFrames));
    EXPECT_NE(FigureModel(FigureLook{0x1234}, 3 * kOne), FigureModel(FigureLook{0x1235}, 3 * kOne));
}

// Drawn offscreen, the figure eight units tall with its feet 4 units below the view's centre.
class FigurePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        GlTestContext::Shared().BeginFrame();
        quad_view::Load();
    }
    static std::array<u8, 4> Pixel(const std::vector<u8>& img, float x, float y)
    {
        return GlTestContext::At(img, 480, static_cast<int>(240 + 30 * x), static_cast<int>(160 - 30 * y));
    }
};

TEST_F(FigurePictureTest, TheEyesShowFromInFrontAndNotFromBehind)
{
    FigureLook look{0x001F};
    look.eyes = 0x7C00;  // blue: nothing else on the figure is
    look.hair = 0x03E0;
    Loaded f(FigureModel(look, 8 * kOne), {});
    f.obj.setPosition({0, -4 * kOne, 0});
    // One unit is a sixteenth of the height's half: the left eye's middle at x = -0.44,
    // 14.31 sixteenths up (7.16 units above the feet).
    const float eyeX = -0.44f, eyeY = -4.0f + 7.16f;
    f.obj.draw();
    const std::vector<u8> front = GlTestContext::Shared().Read();
    const auto eye = Pixel(front, eyeX, eyeY);
    EXPECT_EQ(eye[0], 0);
    EXPECT_EQ(eye[1], 0);
    EXPECT_EQ(eye[2], 248) << "the eye's blue, facing the eye at +z";
    const auto other = Pixel(front, -eyeX, eyeY);
    EXPECT_EQ(other[2], 248) << "and the other eye";

    GlTestContext::Shared().BeginFrame();
    quad_view::Load();
    f.obj.setRotation(0, 0x8000, 0);
    f.obj.draw();
    const std::vector<u8> back = GlTestContext::Shared().Read();
    const auto hidden = Pixel(back, eyeX, eyeY);
    EXPECT_FALSE(hidden[0] == 0 && hidden[1] == 0 && hidden[2] == 248) << "turned away: the back of the head";
    EXPECT_NE(hidden[0] | hidden[1] | hidden[2], 0) << "but the head is still there";
}

// A battle lights its fighters with light 0 and puts out every material's ambient and diffuse,
// leaving a white emission. The boxes' colours come from colour commands after any normal,
// so lighting leaves them as they are: the shirt's front shows the same colour lit as unlit.
TEST_F(FigurePictureTest, TheShirtKeepsItsColourWhenTheBattleLightsTheFigure)
{
    FigureLook look{0x03E0};  // a green shirt
    look.legs = 0x7C00;
    Loaded f(FigureModel(look, 8 * kOne), {});
    f.obj.setPosition({0, -4 * kOne, 0});
    // The torso's front: 3.5 to 6 units above the feet, 1.25 either side of the middle.
    const float chestX = 0.0f, chestY = -4.0f + 4.75f;
    const u8 front = static_cast<u8>((31 * kRigShadeFront / 16) << 3);
    f.obj.draw();
    const auto unlit = Pixel(GlTestContext::Shared().Read(), chestX, chestY);
    EXPECT_EQ(unlit[0], 0);
    EXPECT_EQ(unlit[1], front) << "unlit: the shirt's front shade";
    EXPECT_EQ(unlit[2], 0);

    GlTestContext::Shared().BeginFrame();
    quad_view::Load();
    Emu3dMdlSetMdlLightEnableFlagAll(f.obj.model, 1);
    f.obj.setAmbient(0);
    f.obj.setDiffuse(0);
    f.obj.setEmission(0x7FFF);
    f.obj.setLight(0, {0, 0, -4096}, 0x7FFF);
    f.obj.draw();
    const auto lit = Pixel(GlTestContext::Shared().Read(), chestX, chestY);
    EXPECT_EQ(lit[0], 0) << "lit: not the white emission";
    EXPECT_EQ(lit[1], front) << "lit: the same green";
    EXPECT_EQ(lit[2], 0);
}

}  // namespace
