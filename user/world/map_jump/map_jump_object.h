// Map-jump objects: an area on the map that sends the party to another map when the player
// enters it (or, for fireInside 0, stands outside it), and the module's switches: jumps
// enabled, and the attribute and game flags a starting jump hands to "world mapjump".
#pragma once

#include "platform/base/types.h"
#include "user/world/map_jump/map_jump_record.h"
#include "user/world/object/map_object.h"

namespace object {

struct JumpFlagPair {
    u32 bank;
    u32 index;
};

struct JumpFlagPairs {
    static constexpr u32 kMax = 4;
    JumpFlagPair pairs[kMax] = {};
    u32 count = 0;
};

struct JumpArea {
    FixedVec3 centre;
    FixedVec3 halfExtents;
    // The box between two corners.
    static JumpArea fromCorners(const FixedVec3& a, const FixedVec3& b);
};

class MapJumpObject : public MapObject {
    ORV_MAP_OBJECT_TYPE(MapJumpObject, MapObject)
public:
    // Radius of the player's touch sphere tested against the area.
    static constexpr s32 kTouchRadius = 8 * 4096;

    MapJumpObject(const world::MapJumpRecord& record, const JumpArea& area, const char* name, u8 fireInside);
    ~MapJumpObject() override = default;

    // 0, or 1 when four pairs are stored (nothing added).
    s32 addFlagPair(u32 bank, u32 index);
    world::MapJumpRecord& getRecord() { return m_record; }
    const JumpFlagPairs& flagPairs() const { return m_flags; }
    const JumpArea& area() const { return m_area; }
    u8 fireInside() const { return m_fireInside; }

    // The trigger: only the player (the root context's player object) starts the jump.
    bool moContact(MapObject* actor) override;

private:
    void startJump();

    world::MapJumpRecord m_record;
    JumpFlagPairs m_flags;
    JumpArea m_area;
    u8 m_fireInside;
};

void disableMapJumps();
void enableMapJumps();
// Copies the pending attribute out and empties it (a null buffer is fatal).
void takePendingJumpAttribute(char out[world::MapJumpRecord::kMaterialBytes]);
// Copies the pending pairs out and sets their count to 0 (a null buffer is fatal).
void takePendingFlagPairs(JumpFlagPairs* out);

}  // namespace object
