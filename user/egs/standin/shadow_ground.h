// STAND-IN for the ground a character's shadow falls on, until the field provides one
// (orv_standin_character_mng): there is no ground, so the preset height stays.
#pragma once

#include "platform/base/types.h"

class ShadowGround {
public:
    virtual ~ShadowGround() = default;
    virtual void reserved() {}
    // Writes the ground height below the current point into *height, or leaves the preset
    // (-0xFFFFFFF) when there is no ground.
    virtual void probeHeight(s32* height) {}
};
