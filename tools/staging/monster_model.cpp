/*
 * Builds three monster shapes as box rigs, with an idle and an attack motion for each. A shape and
 * a colour give a rig of fixed height, which the model writer scales at the root; the motion code
 * indexes the same rig by its shape's node numbers, so rig and shape must belong together. The
 * boss is a recoloured figure with extra boxes, and its motions come from the figure code, while
 * slime and hornet fill their own tracks. Motion sets are made from a rig of colour 0, as the
 * tracks depend on pivots and not on colours.
 */
#include "tools/staging/monster_model.h"

#include "platform/nitro/math/angle.h"
#include "tools/staging/figure_model.h"

namespace stagetool {

namespace {

constexpr u16 kBlack = 0x0842;
constexpr u16 kWhite = 0x7FFF;
constexpr u16 kStripe = 0x0C63;
constexpr u16 kWing = 0x6F7B;
constexpr u16 kHornColour = 0x5AD6;
constexpr u16 kBossEyes = 0x03FF;

// Sizes in 64ths of the height.
struct Scale {
    // At the rig height of 16384 one step is 256, so s(34) is 8704. The product is taken in 64
    // bits, and mirrored values round alike.
    s32 h;
    s32 operator()(s32 v) const { return static_cast<s32>((s64{h} * v) / 64); }
    RigBox box(s32 x0, s32 y0, s32 z0, s32 x1, s32 y1, s32 z1, u16 colour, s32 front = -1) const
    {
        return RigBox{{(*this)(x0), (*this)(y0), (*this)(z0)}, {(*this)(x1), (*this)(y1), (*this)(z1)}, colour, front};
    }
    RigPatch patch(s32 x0, s32 y0, s32 x1, s32 y1, s32 z, u16 colour) const
    {
        return RigPatch{(*this)(x0), (*this)(y0), (*this)(x1), (*this)(y1), (*this)(z), colour};
    }
};

// Moves each channel halfway to 31: 0 becomes 15, 10 becomes 20 and 31 stays. The result can't
// pass 31, so no channel spills into the next.
u16 Lighter(u16 c)
{
    u32 out = 0;
    for (u32 ch = 0; ch < 3; ++ch) {
        const u32 v = (c >> (5 * ch)) & 31u;
        out |= ((v + (31 - v) / 2) & 31u) << (5 * ch);
    }
    return static_cast<u16>(out);
}

std::vector<RigNode> SlimeRig(u16 colour, s32 height)
{
    const Scale s{height};
    std::vector<RigNode> n(kSlimeNodeCount);
    n[kSlimeRoot].name = "root";
    RigNode& body = n[kSlimeBody];
    body.name = "body";
    body.parent = kSlimeRoot;
    // The body keeps its pivot at y = 0, so stretching it about the pivot leaves its base on the
    // ground.
    body.boxes.push_back(s.box(-36, 0, -32, 36, 34, 32, colour));
    body.patches.push_back(s.patch(-10, 10, 10, 14, 33, kBlack));  // mouth
    RigNode& top = n[kSlimeTop];
    top.name = "top";
    top.parent = kSlimeBody;
    // The top sits on the body's upper face. With 34 below it and 30 in its own boxes, the slime
    // is 64 steps tall, the full height.
    top.at[1] = s(34);
    top.boxes.push_back(s.box(-24, 0, -22, 24, 20, 22, colour));
    top.boxes.push_back(s.box(-10, 20, -10, 10, 30, 10, Lighter(colour)));  // the drop's tip
    // Eyes low on the top's front: white with a black pupil.
    for (s32 x : {-16, 6}) {
        // Box front at 22, white at 23 and pupil at 24: each layer lies one step in front of the
        // last, so none share a plane.
        top.patches.push_back(s.patch(x, 2, x + 10, 14, 23, kWhite));
        top.patches.push_back(s.patch(x + 3, 4, x + 7, 10, 24, kBlack));
    }
    return n;
}

std::vector<RigNode> HornetRig(u16 colour, s32 height)
{
    const Scale s{height};
    std::vector<RigNode> n(kHornetNodeCount);
    n[kHornetRoot].name = "root";
    RigNode& thorax = n[kHornetThorax];
    thorax.name = "thorax";
    thorax.parent = kHornetRoot;
    // The dangling legs end 22 below this pivot, which leaves them 8 steps above the ground at
    // rest.
    thorax.at[1] = s(30);
    thorax.boxes.push_back(s.box(-9, -8, -9, 9, 8, 9, colour));
    for (s32 x : {-8, 6})  // dangling legs
        thorax.boxes.push_back(s.box(x, -22, -4, x + 2, -8, 4, kBlack));
    RigNode& head = n[kHornetHead];
    head.name = "head";
    head.parent = kHornetThorax;
    head.at[2] = s(9);
    head.boxes.push_back(s.box(-8, -7, 0, 8, 7, 12, colour));
    head.boxes.push_back(s.box(-2, -14, 8, 2, -7, 12, kBlack));  // mandibles
    for (s32 x : {-7, 2}) head.patches.push_back(s.patch(x, -1, x + 5, 5, 13, kBlack));  // eyes
    for (s32 x : {-5, 4}) head.boxes.push_back(s.box(x, 7, 8, x + 1, 18, 9, kBlack));   // feelers
    RigNode& abdomen = n[kHornetAbdomen];
    abdomen.name = "abdomen";
    abdomen.parent = kHornetThorax;
    abdomen.at[2] = s(-9);
    // Stripes: the colour and black in turn, narrowing to the tip.
    const s32 widths[4] = {11, 12, 10, 7};
    for (s32 i = 0; i < 4; ++i) {
        const s32 w = widths[i];
        // Segment i covers z from -8i back to -8(i + 1), so the four end at -32, where the stinger
        // is attached.
        abdomen.boxes.push_back(s.box(-w, -w, -8 * (i + 1), w, w, -8 * i, i % 2 ? kStripe : colour));
    }
    RigNode& stinger = n[kHornetStinger];
    stinger.name = "stinger";
    stinger.parent = kHornetAbdomen;
    stinger.at[2] = s(-32);
    stinger.boxes.push_back(s.box(-2, -2, -10, 2, 2, 0, kBlack));
    for (int side = 0; side < 2; ++side) {
        const s32 sign = side == 0 ? 1 : -1;
        RigNode& wing = n[kHornetLeftWing + side];
        wing.name = side == 0 ? "wing_l" : "wing_r";
        wing.parent = kHornetThorax;
        wing.at[0] = sign * s(6);
        wing.at[1] = s(8);
        // Each wing starts at x = 0, its hinge, so a turn about z flaps it from the thorax. The
        // right wing is written out as -36 to 0 to keep its low corner below its high one.
        wing.boxes.push_back(side == 0 ? s.box(0, 0, -14, 36, 1, 4, kWing) : s.box(-36, 0, -14, 0, 1, 4, kWing));
    }
    return n;
}

std::vector<RigNode> BossRig(u16 colour, s32 height)
{
    FigureLook look;
    look.clothes = colour;
    look.skin = Lighter(colour);
    look.legs = kStripe;
    look.hair = kStripe;
    look.eyes = kBossEyes;
    look.boots = kBlack;
    // Keeps the FigureNode numbering, which FigureMotion needs for the boss's motions.
    std::vector<RigNode> n = FigureRig(look, height);
    const Scale s{height};
    RigNode& head = n[kFigureHead];
    // Two horns rising from the sides of the head.
    head.boxes.push_back(s.box(-7, 14, -1, -4, 22, 2, kHornColour));
    head.boxes.push_back(s.box(4, 14, -1, 7, 22, 2, kHornColour));
    // Shoulder plates.
    n[kFigureLeftArm].boxes.push_back(s.box(-4, -2, -4, 4, 4, 4, kStripe));
    n[kFigureRightArm].boxes.push_back(s.box(-4, -2, -4, 4, 4, 4, kStripe));
    return n;
}

}  // namespace

std::vector<RigNode> MonsterRig(MonsterShape shape, u16 colour)
{
    const s32 height = kMonsterRigHeight;
    switch (shape) {
    case MonsterShape::Slime: return SlimeRig(colour, height);
    case MonsterShape::Hornet: return HornetRig(colour, height);
    case MonsterShape::Boss: return BossRig(colour, height);
    }
    // Reached by a value outside the enum; the rig is then empty.
    return {};
}

std::vector<u8> MonsterModel(MonsterShape shape, u16 colour, s32 height)
{
    // A height of 8192 gives 8192 * 4096 / 16384 = 2048, half the rig's size.
    return WriteRigModel(MonsterRig(shape, colour), static_cast<s32>((s64{height} * 4096) / kMonsterRigHeight));
}

std::vector<u8> MonsterMotion(MonsterShape shape, const std::vector<RigNode>& rig, MonsterAction action, u16 frames)
{
    std::vector<RigTrack> t;
    switch (shape) {
    case MonsterShape::Slime: {
        const s32 h = rig[kSlimeTop].at[1];
        if (action == MonsterAction::Idle) {
            // Swings about 4096, the rest size, so the height goes from 3596 to 4596.
            t.push_back({kSlimeBody, RigAxis::X, {}, {}, RigSwing(frames, 500, 1, 0, 4096)});
        } else {
            // Squashed down in the first half, then springs up and hops forwards.
            std::vector<s32> stretch, hop, lean;
            for (u32 f = 0; f < frames; ++f) {
                // Keeps the divisor at 1 or more. A single frame then falls in the first branch,
                // so the division by frames - half isn't reached with zero.
                const u32 half = frames / 2 ? frames / 2 : 1;
                if (f < half) {
                    // With 20 frames the squash goes from 4096 to 2836 at frame 9, then jumps to
                    // 4696 at frame 10 as the slime springs.
                    stretch.push_back(4096 - static_cast<s32>(1400 * f / half));
                    hop.push_back(0);
                    lean.push_back(0);
                } else {
                    // Half a turn over the frames that are left, which may be one more than half:
                    // with 20 frames the hop peaks at frame 15, at the height of the top's pivot.
                    const u16 a = static_cast<u16>(0x8000u * (f - half) / (frames - half));
                    stretch.push_back(4096 + 600);
                    hop.push_back(static_cast<s32>((s64{h} * AngleSin(a)) / 4096));
                    lean.push_back(0x0C00);
                }
            }
            // The stretch goes on the body and the hop and lean on the root, so the squash doesn't
            // scale the jump. All three lists hold one value per frame.
            t.push_back({kSlimeBody, RigAxis::X, {}, {}, stretch});
            t.push_back({kSlimeRoot, RigAxis::X, lean, hop, {}});
        }
        break;
    }
    case MonsterShape::Hornet: {
        // An eighth of 30 steps is under 4, so the legs, 8 steps up, stay clear of the ground at
        // the lowest point.
        const s32 hover = rig[kHornetThorax].at[1] / 8;
        // Opposite angles on mirrored wings make them rise together. Four flaps need enough
        // frames: 16 give 0, up, 0 and down for each flap, but 8 would meet the sine just at its
        // zeros and the wings would stand still.
        t.push_back({kHornetLeftWing, RigAxis::Z, RigSwing(frames, kHornetWingFlap, kHornetFlapsPerMotion, 0), {}, {}});
        t.push_back({kHornetRightWing, RigAxis::Z, RigSwing(frames, kHornetWingFlap, kHornetFlapsPerMotion, 0x8000), {}, {}});
        if (action == MonsterAction::Idle) {
            t.push_back({kHornetRoot, RigAxis::X, {}, RigSwing(frames, hover, 1, 0), {}});
            t.push_back({kHornetAbdomen, RigAxis::X, RigSwing(frames, 0x0400, 1, 0x4000), {}, {}});
        } else {
            // The abdomen curls under to thrust the stinger forwards, the body dips into it.
            std::vector<s32> curl;
            for (u32 f = 0; f < frames; ++f)
                curl.push_back(static_cast<s32>((s64{-0x3000} * AngleSin(static_cast<u16>(0x8000u * f / frames))) / 4096));
            t.push_back({kHornetAbdomen, RigAxis::X, curl, {}, {}});
            // The stinger is the abdomen's child: its turn is negative in the first half and
            // deepens the curl, then reverses.
            t.push_back({kHornetStinger, RigAxis::X, RigSwing(frames, 0x1000, 1, 0x8000), {}, {}});
            t.push_back({kHornetRoot, RigAxis::X, RigSwing(frames, 0x0800, 1, 0), {}, {}});
        }
        break;
    }
    case MonsterShape::Boss:
        // Returned directly, as the figure code writes the whole motion and the tracks above stay
        // unused.
        return FigureMotion(rig, action == MonsterAction::Idle ? FigurePose::Idle : FigurePose::Attack, frames);
    }
    return WriteRigMotion(rig, frames, t);
}

std::vector<u8> MonsterMotions(MonsterShape shape, const std::vector<std::pair<s32, MonsterAction>>& motions, u16 frames)
{
    const std::vector<RigNode> rig = MonsterRig(shape, 0);
    std::vector<s32> ids;
    std::vector<std::vector<u8>> anims;
    for (const auto& [id, action] : motions) {
        ids.push_back(id);
        anims.push_back(MonsterMotion(shape, rig, action, frames));
    }
    return WriteRigMotionSet(ids, anims);
}

}  // namespace stagetool
