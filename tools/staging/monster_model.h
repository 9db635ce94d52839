// Monsters built of boxes, each with a shape of its own and eyes on its +z side: a slime (a
// squat stack that squashes and stretches), a hornet (head, thorax, striped abdomen with a
// stinger, wings that flap) and a boss (a big horned brute with arms and legs), and their
// idle and attack motions.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "tools/staging/box_rig.h"

namespace stagetool {

enum class MonsterShape : u8 { Slime, Hornet, Boss };

enum class MonsterAction : u8 {
    Idle,    // slime: squashes and stretches; hornet: hovers, wings flapping; boss: breathes
    Attack,  // slime: a squashed spring and a hop; hornet: the stinger thrusts; boss: an arm swing
};

// Node numbers of the shapes.
enum SlimeNode : u16 { kSlimeRoot, kSlimeBody, kSlimeTop, kSlimeNodeCount };
enum HornetNode : u16 {
    kHornetRoot,
    kHornetThorax,
    kHornetHead,
    kHornetAbdomen,
    kHornetStinger,
    kHornetLeftWing,
    kHornetRightWing,
    kHornetNodeCount,
};

// The monster's rig, about kMonsterRigHeight tall, standing on (or hovering above) y = 0,
// its main colour `colour`. Models scale it by their root node to their own size, so one
// motion set fits a shape at any size.
inline constexpr s32 kMonsterRigHeight = 4 * 4096;
std::vector<RigNode> MonsterRig(MonsterShape shape, u16 colour);
// The model about `height` tall (20.12).
std::vector<u8> MonsterModel(MonsterShape shape, u16 colour, s32 height);
std::vector<u8> MonsterMotion(MonsterShape shape, const std::vector<RigNode>& rig, MonsterAction action, u16 frames);
// A motion set: each id with its action.
std::vector<u8> MonsterMotions(MonsterShape shape, const std::vector<std::pair<s32, MonsterAction>>& motions, u16 frames);

inline constexpr s32 kHornetWingFlap = 0x2000;  // 45 degrees each way
inline constexpr u32 kHornetFlapsPerMotion = 4;

}  // namespace stagetool
