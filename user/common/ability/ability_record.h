// Records of the ability and magic tables: "ability.bbd" (44 bytes per ability or spell id)
// and "magic_parameter.bbd" (36 bytes per spell). Little-endian packed records read in
// place; the fields marked "battle" are carried for the battle code.
#pragma once

#include <bit>

#include "platform/base/types.h"
#include "user/common/condition/condition_set.h"

static_assert(std::endian::native == std::endian::little, "table records are little-endian");

#pragma pack(push, 1)
struct AbilityRecord {
    enum : u16 {
        kFlagUsable = 1u << 0,
        kFlagLearnable = 1u << 1,
        kFlagAutomatic = 1u << 7,
        kFlagKnownCommand = 1u << 9,
    };

    u32 id;  // ability or spell id
    u8 battle4[4];
    u32 nameMessageId;
    u32 helpMessageId;
    u8 battle16[4];
    u32 repeat;      // non-zero: may be offered again although already set
    u32 actionWait;  // the battle waits this value << 12 before the action
    u32 allowedLo;   // allowed-condition set
    u32 allowedHi;
    u16 flags;
    u8 battle38[3];
    u8 variantA;
    u8 variantB;
    u8 variantC;

    // False when the usable bit is clear or a set condition 0-38 is not allowed.
    bool isUsableUnder(const common::ConditionSet& conditions) const;
    // Bit n of the allowed-condition set.
    bool isAllowedUnder(s32 n) const;
    bool isUsable() const { return (flags & kFlagUsable) != 0; }
    bool isLearnable() const { return (flags & kFlagLearnable) != 0; }
    // Variant C when b, else B when a, else A.
    u8 selectVariant(bool a, bool b) const;
    common::ConditionSet allowed() const { return common::ConditionSet(allowedLo, allowedHi); }
};

struct MagicRecord {
    enum : u8 {
        kSchoolWhite = 0,
        kSchoolBlack = 1,
        kSchoolSummon = 2,
        kSchoolSong = 3,
        kSchoolNinjutsu = 6,
    };
    enum : u8 {
        kFlagBattle = 1u << 4,
        kFlagField = 1u << 5,
    };

    s16 id;  // spell id
    s16 power;
    u8 school;
    u8 mpCost;
    u8 battle6[16];
    u16 fieldBits;
    u32 conditionLo;
    u32 conditionHi;
    u8 flags;
    // What a cast from the field menu's magic page shows and plays: the sub-index of the menu's
    // magic effect package and the sound (archive, sequence index).
    u8 fieldEffect;
    u8 soundArchive;
    u8 soundIndex;

    bool isUsableInBattle() const { return (flags & kFlagBattle) != 0; }
    bool isUsableInField() const { return (flags & kFlagField) != 0; }
    common::ConditionSet conditions() const { return common::ConditionSet(conditionLo, conditionHi); }
};
#pragma pack(pop)
static_assert(sizeof(AbilityRecord) == 44);
static_assert(sizeof(MagicRecord) == 36);

// The command ability of a school: white 6, black 5, summon 13, songs 18, ninjutsu 83;
// 0 for the unused school types.
u32 MagicSchoolCommand(u8 school);
