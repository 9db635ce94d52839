/*
 * Maps ability and spell ids to single bits of a 50-byte block and sets, clears and tests them
 * there. The block belongs to the caller, and one of the bind methods must run before any flag can
 * be kept. Testing, learning and forgetting all go through locate, which turns an id into a byte
 * and a mask; learning also consults the ability records and the limit on school commands.
 */
#include "user/character/player/ability_flags.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/common/ability/ability_data.h"

namespace pl {

namespace {
constexpr const char* kSrc = "user/character/player/player_ability";

struct Range {
    s32 start;
    s32 size;  // ids
    u32 offset;  // bytes into the 50
};
// Must stay sorted by start, because locate scans from the end. Offsets are running byte totals:
// 256 ids fill 32 bytes, the next 32 ids fill 4, so the third range begins at 36.
constexpr Range kRanges[AbilityFlags::kRangeCount] = {
    {0, 256, 0}, {1500, 32, 32}, {4000, 40, 36}, {4500, 40, 41}, {4800, 16, 46}, {4900, 16, 48},
};
constexpr u32 kSchoolCommands[] = {kAbilityWhiteMagic, kAbilityBlackMagic, kAbilitySongs, kAbilityNinjutsu,
                                   kAbilitySummon};

bool isSchoolCommand(s32 id)
{
    for (u32 c : kSchoolCommands) {
        if (static_cast<s32>(c) == id) return true;
    }
    return false;
}
}  // namespace

void AbilityFlags::bind(u8* bits)
{
    for (u32 r = 0; r < kRangeCount; ++r) m_ranges[r] = bits ? bits + kRanges[r].offset : nullptr;
}

void AbilityFlags::bindAndClear(u8* bits)
{
    bind(bits);
    if (bits) std::memset(bits, 0, kBytes);
}

u8* AbilityFlags::locate(s32 id, u8* bit) const
{
    if (id < 0) return nullptr;
    s32 r = kRangeCount - 1;
    while (r > 0 && kRanges[r].start > id) --r;
    // Id 4010 falls in the range starting at 4000, so k is 10: byte 36 + 1, bit 2. An id in a gap,
    // such as 300, lands in the range below it and fails the size test, even when nothing is
    // bound.
    const s32 k = id - kRanges[r].start;
    if (k >= kRanges[r].size) OS_PanicHalt(kSrc, __LINE__, "flag index over.");
    if (!m_ranges[r]) return nullptr;
    *bit = static_cast<u8>(1u << (k % 8));
    return m_ranges[r] + k / 8;
}

bool AbilityFlags::test(s32 id) const
{
    u8 bit = 0;
    const u8* byte = locate(id, &bit);
    return byte && (*byte & bit) != 0;
}

void AbilityFlags::learnChecked(s32 id, bool needLearnable)
{
    const AbilityRecord* record = common::AbilityData::instance().findAbility(static_cast<u32>(id));
    if (!record || (needLearnable && !record->isLearnable())) return;
    // An already learned command skips the limit here and ends at the bit test below without a
    // message.
    if (isSchoolCommand(id) && !test(id) && countSchoolCommands() >= kMaxSchoolCommands) return;
    u8 bit = 0;
    u8* byte = locate(id, &bit);
    if (!byte || (*byte & bit)) return;
    *byte |= bit;
    std::printf("アビリティ[ %d ]を覚えた！\n", id);
}

void AbilityFlags::learn(s32 id) { learnChecked(id, true); }
void AbilityFlags::learnForced(s32 id) { learnChecked(id, false); }

void AbilityFlags::forget(s32 id)
{
    u8 bit = 0;
    u8* byte = locate(id, &bit);
    if (byte) *byte &= static_cast<u8>(~bit);
    std::printf("アビリティ[ %d ]を忘れた！\n", id);
}

u8 AbilityFlags::countSchoolCommands() const
{
    u8 n = 0;
    for (u32 c : kSchoolCommands) n += test(static_cast<s32>(c)) ? 1 : 0;
    return n;
}

s32 MagicBookKindOf(s32 id)
{
    // These limits are narrower than the bit ranges: 4000 has a flag bit but no book kind.
    if (id >= 4001 && id <= 4027) return 0;
    if (id >= 4501 && id <= 4529) return 1;
    if (id >= 1501 && id <= 1517) return 2;
    if (id >= 4800 && id <= 4809) return 3;
    if (id >= 4900 && id <= 4910) return 6;
    return -1;
}

}  // namespace pl
