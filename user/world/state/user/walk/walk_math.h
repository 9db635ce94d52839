// The walking state's small rules, shared with the vehicle states: pad directions with
// opposite keys resolved, the movement direction snapped around the camera, the player's
// turning step, the wrap of a looping field, and the facing and side tests.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace world {

inline constexpr u16 kKeyDecide = 0x0002;
inline constexpr u16 kKeyRight = 0x0010;
inline constexpr u16 kKeyLeft = 0x0020;
inline constexpr u16 kKeyUp = 0x0040;
inline constexpr u16 kKeyDown = 0x0080;
inline constexpr u16 kKeyR = 0x0100;
inline constexpr u16 kKeyX = 0x0400;
inline constexpr u16 kKeyY = 0x0800;
inline constexpr u16 kDirectionKeys = kKeyRight | kKeyLeft | kKeyUp | kKeyDown;

// UP cancels DOWN, RIGHT cancels LEFT.
u16 resolvedDirectionHold(u16 hold);
// The held keys with the low byte 1 when a resolved direction is held, else 0.
u16 anyDirectionHeld(u16 hold);

// The movement yaw of an input yaw seen from a camera yaw, snapped to the eight directions
// around the camera (a yaw outside every sector stays as it is).
u16 snapMoveYaw(u16 cameraYaw, u16 inputYaw);

// One frame of turning *angle towards target by *step (0x800, growing by 0x800 a frame);
// reaching or passing the target lands on it and restarts the step.
void turnTowards(u16* angle, u16 target, u32* step);
inline constexpr u32 kTurnStep = 0x800;

// −extent on an axis past the field's far corner, +extent below its origin (x and z).
void addFieldWrapOffset(const FixedVec3& position, FixedVec3* vector);
void addWrapOffset(const FixedVec3& position, const FixedVec3& origin, const FixedVec3& maxCorner,
                   const FixedVec3& extent, FixedVec3* vector);

// The target lies within about 60° of the facing of the y angle.
bool isFacing(const FixedVec3& position, const s32 angles[3], const FixedVec3& target);
// 0 or 1 by the side of the facing the target is on, 2 straight ahead or behind, -1 when
// the points coincide.
s32 sideOf(u16 yAngle, const FixedVec3& position, const FixedVec3& target);

}  // namespace world
