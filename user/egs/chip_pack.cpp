/*
 * Splits a pack into three spans by entry index and accepts it only once the tags of the model and
 * any animation match and the collision validator agrees.
 */
#include "user/egs/chip_pack.h"

#include <cstring>

#include "system/dgs/mcl/map_collision_data.h"
#include "system/ds/utility/ds_packfile.h"

namespace stg {

namespace {
ByteSpan Entry(ByteSpan pack, u32 i)
{
    const void* p = ds::PackFile::getEntry(pack.data, pack.size, i);
    const u32 size = ds::PackFile::getEntrySize(pack.data, pack.size, i);
    if (!p) return ByteSpan();
    const u64 at = static_cast<const u8*>(p) - pack.data;
    return pack.sub(at, size);
}

bool Starts(ByteSpan s, const char* magic) { return s.size >= 4 && std::memcmp(s.data, magic, 4) == 0; }
}  // namespace

bool ParseChipPack(ByteSpan pack, ChipPackView* out)
{
    if (ds::PackFile::getCount(pack.data, pack.size) < 3) return false;
    // Built in a local, so a false return leaves *out untouched.
    ChipPackView v;
    v.model = Entry(pack, 0);
    v.collision = Entry(pack, 2);
    const ByteSpan anim = Entry(pack, 1);
    // An animation left empty here skips the "NAMP" check below, so a pack without one still
    // parses.
    if (anim.data && anim.data != v.collision.data && anim.size > 0) v.anim = anim;
    if (!Starts(v.model, "NMDP") || !v.collision.data) return false;
    if (v.anim.data && !Starts(v.anim, "NAMP")) return false;
    if (MapCollisionData::validate(v.collision) != MapCollisionData::Error::None) return false;
    *out = v;
    return true;
}

}  // namespace stg
