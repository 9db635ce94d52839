/*
 * Keeps the scene's cast in one fixed table of records with a parallel array of object slots.
 * load() fills the records from the file's bytes, setObjectSlot() notes the map object made for a
 * record, and castIdToObjectIndex() joins the two to turn a cast id into an object index. Record i
 * and slot i describe the same cast member.
 */
#include "user/script/cast_list.h"

#include <cstring>

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/cast_list";
s32 readInt(const u8* p) { return static_cast<s32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24); }
}  // namespace

CastList& CastList::instance()
{
    static CastList list;
    return list;
}

void CastList::reset()
{
    m_count = 0;
    for (u32 i = 0; i < kCapacity; ++i) {
        m_records[i] = CastRecord();
        m_slots[i] = kNoObject;
    }
}

bool CastList::load(const u8* image, u32 size)
{
    if (image == nullptr) return true;
    if (size < 4) return false;
    const u32 count = static_cast<u32>(readInt(image));
    // The count is tested first and the size is worked out in 64 bits, so the product cannot wrap.
    // A full list needs 4 + 72 * 40 = 2884 bytes.
    if (count > kCapacity || 4 + u64{CastRecord::kFileSize} * count > size) {
        OS_OutputDebugFormat("cast list refused: %u records in %u bytes\n", count, size);
        return false;
    }
    // Records past the new count and every object slot keep what they held, so a list that
    // replaces another needs reset() first.
    m_count = count;
    for (u32 i = 0; i < count; ++i) {
        const u8* r = image + 4 + CastRecord::kFileSize * i;
        CastRecord& rec = m_records[i];
        std::memcpy(rec.modelName, r + 4, CastRecord::kModelNameBytes);
        // A name that fills all 8 bytes loses its last one to the terminator.
        rec.modelName[CastRecord::kModelNameBytes - 1] = 0;
        rec.castId = static_cast<u32>(readInt(r + 12));
        rec.kind = static_cast<u32>(readInt(r + 16));
        for (u32 a = 0; a < 3; ++a) {
            rec.position[a] = readInt(r + 24 + 4 * a);
            rec.rotation[a] = readInt(r + 40 + 4 * a);
            rec.scale[a] = readInt(r + 56 + 4 * a);
        }
    }
    return true;
}

const CastRecord& CastList::record(u32 index) const
{
    if (index >= kCapacity) ORV_PANIC(kSrc, "index over. (cast record %u)", index);
    return m_records[index];
}

s32 CastList::objectSlot(u32 index) const
{
    if (index >= kCapacity) ORV_PANIC(kSrc, "index over. (cast record %u)", index);
    return m_slots[index];
}

void CastList::setObjectSlot(u32 index, s32 object)
{
    if (index >= kCapacity) ORV_PANIC(kSrc, "index over. (cast record %u)", index);
    m_slots[index] = object;
}

s32 CastList::castIdToObjectIndex(u32 castId) const
{
    if (castId == kPlayerCastId) return 0;
    // Tested before the reserved range, which contains these ids: 0x4007 gives 200 + 2 = 202.
    if (castId >= kVehicleFirst && castId <= kVehicleLast) {
        return kVehicleObjectFirst + static_cast<s32>(castId - kVehicleFirst);
    }
    if (castId >= kReservedFirst && castId <= kReservedLast) return kNoObject;
    for (u32 i = 0; i < kCapacity; ++i) {
        // The first used record with the id decides, and its slot may still be -1.
        if (m_records[i].kind == CastRecord::kUnused || m_records[i].castId != castId) continue;
        if (castId == CastRecord::kUnused && i > 0) ORV_PANIC(kSrc, "invalid _HichIndex");
        return m_slots[i];
    }
    return kNoObject;
}

}  // namespace evt
