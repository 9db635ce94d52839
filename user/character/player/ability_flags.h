// The learned abilities and spells of a character as single bits in its save record: six
// byte runs (abilities 0-255, then summon, white, black, songs and ninjutsu spells).
#pragma once

#include "platform/base/types.h"

namespace pl {

// The command ability of each school.
enum : u32 {
    kAbilityWhiteMagic = 6,
    kAbilityBlackMagic = 5,
    kAbilitySummon = 13,
    kAbilitySongs = 18,
    kAbilityNinjutsu = 83,
};

class AbilityFlags {
public:
    static constexpr u32 kRangeCount = 6;
    static constexpr u32 kBytes = 50;
    static constexpr u32 kMaxSchoolCommands = 4;

    // Points the ranges at bits and zeroes all 50 bytes.
    void bindAndClear(u8* bits);
    // Points the ranges at bits (another record's bits may be read this way).
    void bind(u8* bits);

    // False for an id without a range. An id past its range's size is fatal
    // ("flag index over.").
    bool test(s32 id) const;
    // The ability record must exist and be learnable; a fifth school command is refused.
    void learn(s32 id);
    // As learn without the learnable test.
    void learnForced(s32 id);
    void forget(s32 id);
    // How many of the five school commands are learned.
    u8 countSchoolCommands() const;

private:
    void learnChecked(s32 id, bool needLearnable);
    // The byte and bit of id; null for an id without a range.
    u8* locate(s32 id, u8* bit) const;

    u8* m_ranges[kRangeCount] = {};
};

// Book kind of a spell id: 0 white, 1 black, 2 summon, 3 songs, 6 ninjutsu; -1 for none.
s32 MagicBookKindOf(s32 id);

}  // namespace pl
