// Figures: people built of boxes (a body, a head with eyes and a nose on its +z side, two
// arms and two legs, each limb a node of its own) and the motions that move their limbs.
// The figure stands on y = 0 and faces +z, the way the field's characters walk at angle 0.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "tools/staging/box_rig.h"

namespace stagetool {

struct FigureLook {
    u16 clothes;         // shirt and sleeves
    u16 skin = 0x4EDF;   // face and hands
    u16 legs = 0x30A5;   // trousers, dark blue
    u16 hair = 0x08A6;
    u16 eyes = 0x0842;
    u16 boots = 0x04C9;
};

enum FigureNode : u16 {
    kFigureRoot,
    kFigureBody,
    kFigureHead,
    kFigureLeftArm,
    kFigureRightArm,
    kFigureLeftLeg,
    kFigureRightLeg,
    kFigureNodeCount,
};

// What a motion does with the limbs.
enum class FigurePose : u8 {
    Still,     // everything at rest
    Idle,      // breathes: the body rises and falls, the arms sway a little
    Walk,      // arms and legs swing in opposite phase, one stride per motion
    Run,       // the same twice as fast and wider, leaning forwards
    MenuIdle,  // looks about: the head turns slowly left and right
    Turn,      // a step on the spot while the body twists
    Attack,    // a lunge: the right arm swings down from overhead, the body leans in
    Cast,      // both arms raised forwards and held
    Hurt,      // the body and head rock back and come up again
    Cheer,     // both arms up, a hop
};

// Every figure is built at this height (20.12, two units) and scaled by its root node, so
// one motion set fits figures of any size.
inline constexpr s32 kFigureRigHeight = 2 * 4096;

// The figure's rig, `height` tall (20.12), node n as FigureNode n.
std::vector<RigNode> FigureRig(const FigureLook& look, s32 height = kFigureRigHeight);
// The model: the rig at kFigureRigHeight, its root scaled to `height`.
std::vector<u8> FigureModel(const FigureLook& look, s32 height);
// One joint animation of the figure.
std::vector<u8> FigureMotion(const std::vector<RigNode>& rig, FigurePose pose, u16 frames);
// A motion set: each id with its pose.
std::vector<u8> FigureMotions(const std::vector<std::pair<s32, FigurePose>>& motions, u16 frames);

// The pose of a field motion id: 1000 stand, 1001 walk, 1002 run, 1003 the menu's idle pose,
// 1005 turn; any other id stands still.
FigurePose FieldPose(s32 motionId);
// A field motion set for the ids, each with its FieldPose.
std::vector<u8> FieldFigureMotions(const std::vector<s32>& ids, u16 frames);

// The amplitudes of the swings, in 16-bit angles (so tests can check them).
inline constexpr s32 kWalkLegSwing = 0x1000;  // 22.5 degrees
inline constexpr s32 kRunLegSwing = 0x1C00;   // 39.4 degrees
inline constexpr s32 kWalkArmSwing = 0x0C00;
inline constexpr s32 kRunArmSwing = 0x1800;

}  // namespace stagetool
