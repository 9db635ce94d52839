// The game-wide event flags: three banks of 1,000 byte flags. Bank 10 is read and written
// as bank 2. Banks 0 and 1 are saved with the game.
#pragma once

#include "platform/base/types.h"

namespace evt {

class FlagManager {
public:
    static constexpr u32 kBankCount = 3;
    static constexpr s32 kFlagsPerBank = 1000;
    // The bank number scripts use for bank 2.
    static constexpr u32 kAliasBank = 10;

    static FlagManager& instance();

    // A bank outside 0-2 (and 10) or an index outside 0-999 is a fatal check: flag numbers
    // come from scripts and data files and must never reach memory outside the banks.
    static bool isOn(u32 bank, s32 index);
    static void set(u32 bank, s32 index);
    static void clear(u32 bank, s32 index);
    // 1 when the flag was 0, else 0; returns the new byte.
    static u8 toggle(u32 bank, s32 index);
    // True when bank (after the alias) and index name a flag.
    static bool isValid(u32 bank, s32 index);

    // All 3,000 flags cleared.
    static void clearAll();
    // The 1,000 bytes of a bank (the save block packs banks 0 and 1).
    static u8* bankData(u32 bank);

private:
    static u8& at(u32 bank, s32 index);

    u8 m_flags[kBankCount][kFlagsPerBank] = {};
};

}  // namespace evt
