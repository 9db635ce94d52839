// The summary at the start of every save slot (its first 148 bytes, also the first 148 bytes
// of the game block): the slot header and the party summary that the save and load pages
// show without loading the slot. Read and written field by field, little-endian.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/card/ds_save_header.h"

namespace world {

struct SlotMemberSummary {
    static constexpr u32 kSize = 20;
    u8 characterId = 0;
    u8 level = 0;
    u8 present = 0;  // non-zero: a member
    u8 pad = 0;
    u16 hp = 0;
    u16 hpMax = 0;
    u16 mp = 0;
    u16 mpMax = 0;
    u64 conditions = 0;
};

struct SlotSummary {
    static constexpr u32 kMemberCount = 5;
    static constexpr u32 kMembersOffset = 36;
    static constexpr u32 kMoneyOffset = 136;
    static constexpr u32 kHoursOffset = 140;
    static constexpr u32 kMinutesOffset = 141;
    static constexpr u32 kFormationOffset = 142;
    static constexpr u32 kCompletionOffset = 143;
    static constexpr u32 kLocationOffset = 144;
    static constexpr u32 kSize = 148;
    // The payload size of a blank summary (the party block alone).
    static constexpr u32 kBlankPayload = 112;

    ds::SaveHeader header;
    SlotMemberSummary members[kMemberCount];
    u32 money = 0;
    u8 hours = 0;
    u8 minutes = 0;
    u8 formation = 0;
    u8 completion = 0;
    u32 location = 0;

    static SlotSummary FromBytes(const u8* src);
    void ToBytes(u8* dst) const;
    // Everything zero, payload size 112.
    void clear();
    bool hasParty() const;
};

static_assert(SlotSummary::kMembersOffset == ds::SaveHeader::kSize);
static_assert(SlotSummary::kMoneyOffset ==
              SlotSummary::kMembersOffset + SlotSummary::kMemberCount * SlotMemberSummary::kSize);
static_assert(SlotSummary::kSize == SlotSummary::kLocationOffset + 4);
static_assert(SlotSummary::kSize - SlotSummary::kMembersOffset == SlotSummary::kBlankPayload);

// Reads size bytes from the start of a slot (0-3, newest copy); false on a backup error.
bool mssReadSlotBytes(u8 slot, u8* buffer, u32 size);
// Reads the summary of a slot (0-3) from the backup memory (newest copy); false on a backup
// error (the summary is then left cleared).
bool mssReadSlotSummary(u8 slot, SlotSummary* out);

}  // namespace world
