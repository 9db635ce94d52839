/*
 * Converts the slot summary between its 148 stored bytes and a struct, and reads it from the
 * backup memory. FromBytes and ToBytes mirror each other, so a change to an offset or a width has
 * to be made in both. mssReadSlotSummary blanks the result, fetches raw bytes through
 * mssReadSlotBytes and parses them only when that read succeeded.
 */
#include "user/world/state/user/menu/page/slot/slot_summary.h"

#include "system/ds/device/card/ds_card.h"

namespace world {

namespace {
constexpr int kCompletionPolls = 8;

u16 getU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
u32 getU32(const u8* p) { return u32{p[0]} | (u32{p[1]} << 8) | (u32{p[2]} << 16) | (u32{p[3]} << 24); }
// The low word comes first, matching putU64.
u64 getU64(const u8* p) { return u64{getU32(p)} | (u64{getU32(p + 4)} << 32); }
void putU16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void putU32(u8* p, u32 v)
{
    // Lowest byte first whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
    for (u32 i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
void putU64(u8* p, u64 v)
{
    putU32(p, static_cast<u32>(v));
    putU32(p + 4, static_cast<u32>(v >> 32));
}
}  // namespace

SlotSummary SlotSummary::FromBytes(const u8* src)
{
    SlotSummary s;
    s.header = ds::SaveHeader::FromBytes(src);
    for (u32 k = 0; k < kMemberCount; ++k) {
        // Member k starts at 36 + 20 * k, so member 4 takes bytes 116 to 135 and ends right before
        // the money at 136.
        const u8* m = src + kMembersOffset + k * SlotMemberSummary::kSize;
        SlotMemberSummary& e = s.members[k];
        e.characterId = m[0];
        e.level = m[1];
        e.present = m[2];
        e.pad = m[3];
        e.hp = getU16(m + 4);
        e.hpMax = getU16(m + 6);
        e.mp = getU16(m + 8);
        e.mpMax = getU16(m + 10);
        e.conditions = getU64(m + 12);
    }
    s.money = getU32(src + kMoneyOffset);
    s.hours = src[kHoursOffset];
    s.minutes = src[kMinutesOffset];
    s.formation = src[kFormationOffset];
    s.completion = src[kCompletionOffset];
    s.location = getU32(src + kLocationOffset);
    return s;
}

void SlotSummary::ToBytes(u8* dst) const
{
    header.ToBytes(dst);
    for (u32 k = 0; k < kMemberCount; ++k) {
        u8* m = dst + kMembersOffset + k * SlotMemberSummary::kSize;
        const SlotMemberSummary& e = members[k];
        m[0] = e.characterId;
        m[1] = e.level;
        m[2] = e.present;
        // The pad byte is carried through, so reading and writing back does not alter it.
        m[3] = e.pad;
        putU16(m + 4, e.hp);
        putU16(m + 6, e.hpMax);
        putU16(m + 8, e.mp);
        putU16(m + 10, e.mpMax);
        putU64(m + 12, e.conditions);
    }
    putU32(dst + kMoneyOffset, money);
    dst[kHoursOffset] = hours;
    dst[kMinutesOffset] = minutes;
    dst[kFormationOffset] = formation;
    dst[kCompletionOffset] = completion;
    putU32(dst + kLocationOffset, location);
}

void SlotSummary::clear()
{
    *this = SlotSummary();
    // Must follow the reset, which replaces the header as well; 112 is 148 less the 36 header
    // bytes.
    header.SetPayloadSize(kBlankPayload);
}

bool SlotSummary::hasParty() const
{
    for (const SlotMemberSummary& m : members)
        if (m.present != 0) return true;
    return false;
}

bool mssReadSlotBytes(u8 slot, u8* buffer, u32 size)
{
    ds::CCard& card = ds::CCard::instance();
    const bool issued = card.Load(buffer, static_cast<s32>(size), slot, -1);
    // The access completes on the first poll; a few more never hurt, an endless wait would.
    for (int poll = 0; poll < kCompletionPolls && !card.CheckDone(); ++poll) {
    }
    // A request that was not accepted counts as a failure, just like one that ended in an error.
    return issued && !card.IsError();
}

bool mssReadSlotSummary(u8 slot, SlotSummary* out)
{
    out->clear();
    u8 bytes[SlotSummary::kSize] = {};
    // Parsing local bytes first means a failed read leaves the caller with the blank summary, for
    // which hasParty is false.
    if (!mssReadSlotBytes(slot, bytes, sizeof bytes)) return false;
    *out = SlotSummary::FromBytes(bytes);
    return true;
}

}  // namespace world
