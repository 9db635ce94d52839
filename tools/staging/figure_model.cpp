/*
 * Builds the box figure and its motions as data for the rig writers. FigureRig lays out a node
 * tree in which head and arms hang on the body while the legs hang on the root, so the body can
 * bob or twist above planted feet. FigureMotion turns a pose into tracks over those nodes, and the
 * set builders run it once for each id. Models are written from a rig of one fixed height and
 * scaled at the root, which lets one motion set fit figures of different sizes.
 */
#include "tools/staging/figure_model.h"

#include "platform/nitro/math/angle.h"

namespace stagetool {

namespace {

constexpr s32 kQuarterTurn = 0x4000;

// A coordinate is 1/256 of the height: at u = 512, v = 40 gives 512 * 40 / 16 = 1280. The product
// is widened to 64 bits, and the division truncates towards zero, so -40 gives -1280 and mirrored
// sides stay equal.
RigBox Box(s32 u, s32 x0, s32 y0, s32 z0, s32 x1, s32 y1, s32 z1, u16 colour, s32 front = -1)
{
    // Coordinates in sixteenths of u (u is a sixteenth of the height).
    const auto at = [u](s32 v) { return static_cast<s32>((s64{u} * v) / 16); };
    return RigBox{{at(x0), at(y0), at(z0)}, {at(x1), at(y1), at(z1)}, colour, front};
}

RigPatch Patch(s32 u, s32 x0, s32 y0, s32 x1, s32 y1, s32 z, u16 colour)
{
    const auto at = [u](s32 v) { return static_cast<s32>((s64{u} * v) / 16); };
    return RigPatch{at(x0), at(y0), at(x1), at(y1), at(z), colour};
}

// A track needs a value for each frame, so a held pose is the same value repeated.
std::vector<s32> Constant(u16 frames, s32 v) { return std::vector<s32>(frames, v); }

// Rises from 0 to `peak` and back over the motion, as half a sine.
std::vector<s32> Hump(u16 frames, s32 peak)
{
    // The angle runs over half a turn: with 8 frames, frame 4 gives 0x4000, where the sine is 4096
    // and the value is `peak`. The last frame stops one step short of 0, so a loop back to frame 0
    // doesn't hold the rest pose twice. With no frames the loop doesn't run and nothing is
    // divided.
    std::vector<s32> out;
    for (u32 f = 0; f < frames; ++f)
        out.push_back(static_cast<s32>((s64{peak} * AngleSin(static_cast<u16>(0x8000u * f / frames))) / 4096));
    return out;
}

}  // namespace

std::vector<RigNode> FigureRig(const FigureLook& look, s32 height)
{
    // At the default height u is 512. The legs reach 7u down from a pivot at 7u, the body covers
    // 7u to 12u, and the head starts at 12u and ends just over 16u.
    const s32 u = height / 16;
    std::vector<RigNode> n(kFigureNodeCount);
    n[kFigureRoot].name = "root";
    // Sizes below are in sixteenths of u.
    RigNode& body = n[kFigureBody];
    body.name = "body";
    body.parent = kFigureRoot;
    body.at[1] = 7 * u;
    body.boxes.push_back(Box(u, -40, 0, -24, 40, 80, 24, look.clothes));
    body.boxes.push_back(Box(u, -42, -4, -26, 42, 8, 26, look.legs));  // belt line

    RigNode& head = n[kFigureHead];
    head.name = "head";
    head.parent = kFigureBody;
    head.at[1] = 5 * u;
    head.boxes.push_back(Box(u, -10, 0, -10, 10, 8, 10, look.skin));     // neck
    head.boxes.push_back(Box(u, -28, 4, -28, 28, 60, 28, look.skin));   // head, its face at +z
    head.boxes.push_back(Box(u, -30, 48, -30, 30, 66, 16, look.hair));   // hair, the forehead free
    head.boxes.push_back(Box(u, -5, 20, 28, 5, 30, 38, look.skin));      // nose
    // The face patches lie at z 29, one step in front of the head's face at 28, so they don't
    // share its plane.
    head.patches.push_back(Patch(u, -20, 32, -8, 42, 29, look.eyes));
    head.patches.push_back(Patch(u, 8, 32, 20, 42, 29, look.eyes));
    head.patches.push_back(Patch(u, -9, 12, 9, 15, 29, look.eyes));     // mouth

    for (int side = 0; side < 2; ++side) {
        const s32 sign = side == 0 ? 1 : -1;  // the left arm and leg on +x
        // Relies on each right-hand node following its left-hand one in FigureNode.
        RigNode& arm = n[kFigureLeftArm + side];
        arm.name = side == 0 ? "arm_l" : "arm_r";
        arm.parent = kFigureBody;
        // The sleeve's inner edge is 52 - 11 = 41, just outside the body's side at 40. The sign is
        // applied after the division, so both arms round alike.
        arm.at[0] = sign * (52 * u / 16);
        arm.at[1] = 72 * u / 16;
        arm.boxes.push_back(Box(u, -11, -44, -11, 11, 8, 11, look.clothes));  // sleeve
        arm.boxes.push_back(Box(u, -10, -76, -10, 10, -44, 10, look.skin));   // hand
        RigNode& leg = n[kFigureLeftLeg + side];
        leg.name = side == 0 ? "leg_l" : "leg_r";
        // Hung on the root, so the body's lift and turns leave the feet where they are.
        leg.parent = kFigureRoot;
        leg.at[0] = sign * (19 * u / 16);
        leg.at[1] = 7 * u;
        leg.boxes.push_back(Box(u, -16, -88, -16, 16, 0, 16, look.legs));
        leg.boxes.push_back(Box(u, -17, -112, -17, 17, -88, 26, look.boots));  // the toes point forwards
    }
    return n;
}

std::vector<u8> FigureModel(const FigureLook& look, s32 height)
{
    // A height of 6144 gives 6144 * 4096 / 8192 = 3072, three quarters of the rig's size.
    return WriteRigModel(FigureRig(look), static_cast<s32>((s64{height} * 4096) / kFigureRigHeight));
}

std::vector<u8> FigureMotion(const std::vector<RigNode>& rig, FigurePose pose, u16 frames)
{
    // Recovers u from the body's pivot, which FigureRig puts at 7u, so lifts suit a rig of another
    // height as well. The rig must have FigureRig's node order.
    const s32 u = rig[kFigureBody].at[1] / 7;
    std::vector<RigTrack> t;
    // Limbs hang towards -y, so a positive turn about x swings them back and a negative one
    // forwards. A phase of 0x8000 is half a turn and negates the swing.
    const auto limbs = [&](s32 legSwing, s32 armSwing, u32 cycles) {
        // Left leg and right arm together, against the right leg and left arm.
        t.push_back({kFigureLeftLeg, RigAxis::X, RigSwing(frames, legSwing, cycles, 0), {}, {}});
        t.push_back({kFigureRightLeg, RigAxis::X, RigSwing(frames, legSwing, cycles, 0x8000), {}, {}});
        t.push_back({kFigureRightArm, RigAxis::X, RigSwing(frames, armSwing, cycles, 0), {}, {}});
        t.push_back({kFigureLeftArm, RigAxis::X, RigSwing(frames, armSwing, cycles, 0x8000), {}, {}});
    };
    switch (pose) {
    case FigurePose::Still:
        break;
    case FigurePose::Idle:
        t.push_back({kFigureBody, RigAxis::X, {}, RigSwing(frames, u / 8, 1, 0), {}});
        // The offset is larger than the swing, so the left arm stays between 0x080 and 0x380 and
        // doesn't cross its rest position. The right arm gets the exact negative.
        t.push_back({kFigureLeftArm, RigAxis::Z, RigSwing(frames, 0x180, 1, 0, 0x200), {}, {}});
        t.push_back({kFigureRightArm, RigAxis::Z, RigSwing(frames, 0x180, 1, 0x8000, -0x200), {}, {}});
        break;
    case FigurePose::Walk:
        limbs(kWalkLegSwing, kWalkArmSwing, 1);
        // Two bobs per stride, started a quarter turn ahead: the body is highest when the legs
        // pass each other at frame 0 and lowest when they are widest apart, a quarter through.
        t.push_back({kFigureBody, RigAxis::X, {}, RigSwing(frames, u / 8, 2, 0x4000), {}});
        break;
    case FigurePose::Run:
        limbs(kRunLegSwing, kRunArmSwing, 2);
        // The bob again has twice the legs' cycles. The constant positive turn tips the body's top
        // towards +z, its front.
        t.push_back({kFigureBody, RigAxis::X, Constant(frames, 0x0600), RigSwing(frames, u / 4, 4, 0x4000), {}});
        break;
    case FigurePose::MenuIdle:
        t.push_back({kFigureHead, RigAxis::Y, RigSwing(frames, 0x1400, 1, 0), {}, {}});
        t.push_back({kFigureBody, RigAxis::X, {}, RigSwing(frames, u / 8, 1, 0), {}});
        break;
    case FigurePose::Turn:
        limbs(kWalkLegSwing / 2, kWalkArmSwing / 2, 1);
        t.push_back({kFigureBody, RigAxis::Y, RigSwing(frames, 0x1000, 1, 0), {}, {}});
        break;
    case FigurePose::Attack: {
        // Arm raised overhead, then brought down forwards through the first half; the body
        // leans in with it.
        std::vector<s32> arm, lean;
        for (u32 f = 0; f < frames; ++f) {
            // One frame would make half zero, so it is raised to 1 before it divides.
            const s32 half = frames / 2 ? frames / 2 : 1;
            // Stops growing at half, so the second part of the motion holds the final pose. With
            // 10 frames, frames 5 to 9 are equal.
            const s32 k = static_cast<s32>(f) < half ? static_cast<s32>(f) : half;
            // Goes from -0x8000, straight up, to -0x2000, 45 degrees forwards of hanging down.
            arm.push_back(-2 * kQuarterTurn + (kQuarterTurn + kQuarterTurn / 2) * k / half);  // overhead to forward-low
            lean.push_back(0x0A00 * k / half);
        }
        t.push_back({kFigureRightArm, RigAxis::X, arm, {}, {}});
        t.push_back({kFigureLeftLeg, RigAxis::X, Constant(frames, -0x0C00), {}, {}});
        t.push_back({kFigureRightLeg, RigAxis::X, Constant(frames, 0x0800), {}, {}});
        // Leaning the root tilts the legs too, on top of their own constant turns.
        t.push_back({kFigureRoot, RigAxis::X, lean, {}, {}});
        break;
    }
    case FigurePose::Cast:
        t.push_back({kFigureLeftArm, RigAxis::X, Constant(frames, -0x3000), {}, {}});
        t.push_back({kFigureRightArm, RigAxis::X, Constant(frames, -0x3000), {}, {}});
        t.push_back({kFigureBody, RigAxis::X, {}, RigSwing(frames, u / 8, 2, 0), {}});
        break;
    case FigurePose::Hurt:
        // The head is the body's child, so its backward turn adds to the body's.
        t.push_back({kFigureBody, RigAxis::X, Hump(frames, -0x0C00), {}, {}});
        t.push_back({kFigureHead, RigAxis::X, Hump(frames, -0x0800), {}, {}});
        break;
    case FigurePose::Cheer: {
        const std::vector<s32> hop = Hump(frames, 2 * u);
        t.push_back({kFigureLeftArm, RigAxis::Z, Constant(frames, 0x6000), {}, {}});
        t.push_back({kFigureRightArm, RigAxis::Z, Constant(frames, -0x6000), {}, {}});
        // The hop is put on the root so that the legs leave the ground with the body.
        t.push_back({kFigureRoot, RigAxis::X, {}, hop, {}});
        break;
    }
    }
    return WriteRigMotion(rig, frames, t);
}

std::vector<u8> FigureMotions(const std::vector<std::pair<s32, FigurePose>>& motions, u16 frames)
{
    // FigureMotion reads just the pivots, so the colour given here has no effect on its tracks.
    const std::vector<RigNode> rig = FigureRig(FigureLook{0});
    std::vector<s32> ids;
    std::vector<std::vector<u8>> anims;
    // Ids and motions are appended together because the set pairs them by index.
    for (const auto& [id, pose] : motions) {
        ids.push_back(id);
        anims.push_back(FigureMotion(rig, pose, frames));
    }
    return WriteRigMotionSet(ids, anims);
}

FigurePose FieldPose(s32 motionId)
{
    switch (motionId) {
    case 1000: return FigurePose::Idle;
    case 1001: return FigurePose::Walk;
    case 1002: return FigurePose::Run;
    case 1003: return FigurePose::MenuIdle;
    case 1005: return FigurePose::Turn;
    default: return FigurePose::Still;
    }
}

std::vector<u8> FieldFigureMotions(const std::vector<s32>& ids, u16 frames)
{
    std::vector<std::pair<s32, FigurePose>> motions;
    for (s32 id : ids) motions.emplace_back(id, FieldPose(id));
    return FigureMotions(motions, frames);
}

}  // namespace stagetool
