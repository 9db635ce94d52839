/*
 * Decodes a summoner's record from raw bytes and filters its candidate list. Each field is read at
 * its own offset, so the struct's layout need not match the bytes.
 */
#include "user/battle/monster_action/boss_form_records.h"

namespace btl {

namespace {
constexpr u32 kCandidatesAt = 2, kPackageAt = 12, kNumberAt = 14, kSoundGroupAt = 18, kSoundNumberAt = 20;
constexpr u32 kPlacementAt = 22;

bool readS16(ByteSpan bytes, u32 offset, s16* out)
{
    // Read unsigned and then cast, so the bytes FF FF become -1, which counts as none.
    u16 v = 0;
    if (!bytes.readU16(offset, v)) return false;
    *out = static_cast<s16>(v);
    return true;
}
}  // namespace

u32 SummonRecord::validCandidates(s16 (&out)[kCandidates]) const
{
    u32 n = 0;
    for (s16 id : candidates) {
        // Packs the kept ids at the front: {5, -1, 7, -1, -1} gives 5, 7 and a count of 2, and
        // entries past the count are not written.
        if (id >= 0) out[n++] = id;
    }
    return n;
}

bool ReadSummonRecord(ByteSpan bytes, SummonRecord* out)
{
    if (!bytes.contains(0, SummonRecord::kSize)) return false;
    SummonRecord r;
    bool ok = readS16(bytes, 0, &r.monsterId);
    for (u32 i = 0; i < SummonRecord::kCandidates; ++i) ok = ok && readS16(bytes, kCandidatesAt + 2 * i, &r.candidates[i]);
    ok = ok && readS16(bytes, kPackageAt, &r.package) && readS16(bytes, kNumberAt, &r.number) &&
         readS16(bytes, kSoundGroupAt, &r.soundGroup) && readS16(bytes, kSoundNumberAt, &r.soundNumber) &&
         bytes.readU8(kPlacementAt, r.placement);
    // The caller's record is written only when every read succeeded.
    if (!ok) return false;
    *out = r;
    return true;
}

}  // namespace btl
