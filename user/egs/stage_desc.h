// Descriptors of the stages that CStageMng sets up: a streamed field map, or a town or
// dungeon read from its stage archive.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace stg {

// The walker whose foot position the field follows.
class FootPosHandler {
public:
    virtual ~FootPosHandler() = default;
    virtual void getFootPos(FixedVec3* out) = 0;
};

struct FieldDesc {
    static constexpr u32 kDefaultChipBufferSize = 0xE800;
    virtual ~FieldDesc() = default;
    // Fatal for a null or empty name; the map number is -1 unless characters 1-2 are digits.
    void setup(const char* mapName);
    void setupWithPosition(const char* mapName, const FixedVec3& start, u32 chipBufferSize);

    char name[16] = {};
    char texturePath[260] = {};
    char profilePath[260] = {};
    FixedVec3 startPosition{0, 0, 0};
    u32 chipBufferSize = kDefaultChipBufferSize;
    s32 mapNumber = -1;
};

struct TownDungeonDesc {
    virtual ~TownDungeonDesc() = default;
    void setup(const char* stageName);

    char name[16] = {};
    char modelPath[260] = {};
    char animPath[260] = {};
    char collisionPath[260] = {};
};

// The map number from the two characters after the first (0-255), or -1.
s32 MapNumberOf(const char* name);

}  // namespace stg
