// The running scene's cast list (".hich" files): up to 40 records naming the characters of
// an event, with the map object made for each.
#pragma once

#include "platform/base/types.h"

namespace evt {

struct CastRecord {
    static constexpr u32 kUnused = 0xFFFFFFFF;
    static constexpr u32 kKindMapLogic = 1;
    static constexpr u32 kModelNameBytes = 8;
    static constexpr u32 kFileSize = 72;

    char modelName[kModelNameBytes] = {};  // always terminated
    u32 castId = 0;
    u32 kind = kUnused;
    s32 position[3] = {};  // whole units
    s32 rotation[3] = {};  // degrees
    s32 scale[3] = {};     // whole units
};

class CastList {
public:
    static constexpr u32 kCapacity = 40;
    static constexpr s32 kNoObject = -1;
    // Cast ids of the party's reserved slots and of the vehicles of types 0-5.
    static constexpr u32 kPlayerCastId = 0;
    static constexpr u32 kReservedFirst = 0x4000;
    static constexpr u32 kVehicleFirst = 0x4005;
    static constexpr u32 kVehicleLast = 0x400A;
    static constexpr u32 kReservedLast = 0x4010;
    static constexpr s32 kVehicleObjectFirst = 200;

    CastList() { reset(); }
    static CastList& instance();

    // Count 0, every record unused, every object slot -1.
    void reset();
    // Copies the file's records in order. A null image loads nothing; an image whose count
    // is over 40 or whose records run past its size is refused (false, the list unchanged).
    bool load(const u8* image, u32 size);

    u32 count() const { return m_count; }
    const CastRecord& record(u32 index) const;
    s32 objectSlot(u32 index) const;
    void setObjectSlot(u32 index, s32 object);

    // The object index of a cast member: 0 for the player, 200-205 for the vehicles, -1 for
    // the other reserved ids and for an id no used record has.
    s32 castIdToObjectIndex(u32 castId) const;

private:
    u32 m_count = 0;
    CastRecord m_records[kCapacity];
    s32 m_slots[kCapacity] = {};
};

}  // namespace evt
