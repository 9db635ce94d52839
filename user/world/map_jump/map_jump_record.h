// The map-jump record: where a jump leads and what it does on the way (music, door, sound).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace world {

struct MapJumpRecord {
    static constexpr u32 kNameBytes = 8;
    static constexpr u32 kMaterialBytes = 4;

    char mapName[kNameBytes] = {};
    FixedVec3 position = {};
    s32 direction[3] = {};
    u8 stopMusic = 0;
    s32 musicSlot = -1;
    char doorMaterial[kMaterialBytes] = {};
    char jumpAttribute[kMaterialBytes] = {};
    s32 soundArchive = -1;
    s32 soundNumber = -1;

    MapJumpRecord() = default;
    // A null name or material stays empty; the attribute is empty.
    MapJumpRecord(const char* name, const FixedVec3& position, const s32 direction[3], u8 stopMusic,
                  s32 musicSlot, const char* doorMaterial, s32 soundArchive, s32 soundNumber);
    // All zero, then the name.
    void initWithName(const char* name);

    // Names that do not fit their field (terminator included) are refused: false, the field
    // is left as it was.
    bool setMapName(const char* name);
    bool setDoorMaterial(const char* name);
    bool setJumpAttribute(const char* name);
};

// Copies src into a field of `bytes` when it fits with its terminator; false otherwise.
bool mjCopyName(char* field, u32 bytes, const char* src);

}  // namespace world
