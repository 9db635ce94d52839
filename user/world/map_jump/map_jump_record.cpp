/*
 * Fills the fixed-size name fields of a jump record. They share one copy helper, so a field ends
 * up either zero-padded and terminated or unchanged.
 */
#include "user/world/map_jump/map_jump_record.h"

#include <cstring>

namespace world {

bool mjCopyName(char* field, u32 bytes, const char* src)
{
    if (!src) return false;
    // Reads at most `bytes` characters, even from an unterminated source. In the 8-byte map name,
    // seven characters fit and eight are refused.
    const size_t length = strnlen(src, bytes);
    if (length >= bytes) return false;
    // Clearing first supplies the terminator and removes the tail of a longer earlier name.
    std::memset(field, 0, bytes);
    std::memcpy(field, src, length);
    return true;
}

MapJumpRecord::MapJumpRecord(const char* name, const FixedVec3& position_, const s32 direction_[3], u8 stopMusic_,
                             s32 musicSlot_, const char* doorMaterial_, s32 soundArchive_, s32 soundNumber_)
    : position(position_), stopMusic(stopMusic_), musicSlot(musicSlot_), soundArchive(soundArchive_),
      soundNumber(soundNumber_)
{
    if (direction_) std::memcpy(direction, direction_, sizeof direction);
    setMapName(name);
    setDoorMaterial(doorMaterial_);
}

void MapJumpRecord::initWithName(const char* name)
{
    *this = MapJumpRecord{};
    // The member defaults are -1, which a jump object treats as no sound; 0 counts as a real
    // number there.
    musicSlot = 0;
    soundArchive = 0;
    soundNumber = 0;
    setMapName(name);
}

bool MapJumpRecord::setMapName(const char* name) { return mjCopyName(mapName, kNameBytes, name); }
bool MapJumpRecord::setDoorMaterial(const char* name) { return mjCopyName(doorMaterial, kMaterialBytes, name); }
bool MapJumpRecord::setJumpAttribute(const char* name) { return mjCopyName(jumpAttribute, kMaterialBytes, name); }

}  // namespace world
