// Field chip packs: a pack file whose entry 0 is the chip's model set, entry 1 its animation
// set (absent when it starts where entry 2 does) and entry 2 its map collision. ParseChipPack
// checks every entry against the bytes held before anything uses them.
#pragma once

#include "platform/base/byte_span.h"

namespace stg {

struct ChipPackView {
    ByteSpan model;
    ByteSpan anim;  // empty without an animation
    ByteSpan collision;
};

// False when an entry is missing or reaches past the data, the model or animation is not
// an "NMDP" or "NAMP" set, or the collision does not pass the collision file's checks.
bool ParseChipPack(ByteSpan pack, ChipPackView* out);

}  // namespace stg
