/*
 * Stores the event flags as one byte each in a single shared object. Single-flag access goes
 * through at, which checks the pair and resolves the alias; bankData hands out a whole bank after
 * checking only the bank number.
 */
#include "user/state/flags/flag_manager.h"

#include <cstring>

#include "platform/base/panic.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/flag_manager";

// Bank number after the alias; kBankCount for a bank that does not exist.
u32 physicalBank(u32 bank)
{
    // The alias must be resolved before the range test, which would turn 10 away.
    if (bank == FlagManager::kAliasBank) return 2;
    return bank < FlagManager::kBankCount ? bank : FlagManager::kBankCount;
}
}  // namespace

FlagManager& FlagManager::instance()
{
    static FlagManager manager;
    return manager;
}

bool FlagManager::isValid(u32 bank, s32 index)
{
    return physicalBank(bank) < kBankCount && index >= 0 && index < kFlagsPerBank;
}

u8& FlagManager::at(u32 bank, s32 index)
{
    if (!isValid(bank, index)) ORV_PANIC(kSrc, "index over. (flag %u, %d)", bank, index);
    // isValid gives only a yes or no, so the alias is resolved again for the array index.
    return instance().m_flags[physicalBank(bank)][index];
}

bool FlagManager::isOn(u32 bank, s32 index) { return at(bank, index) != 0; }
void FlagManager::set(u32 bank, s32 index) { at(bank, index) = 1; }
void FlagManager::clear(u32 bank, s32 index) { at(bank, index) = 0; }

u8 FlagManager::toggle(u32 bank, s32 index)
{
    u8& flag = at(bank, index);
    // Any non-zero byte counts as on: 5 becomes 0, and the next toggle gives 1.
    flag = flag == 0 ? 1 : 0;
    return flag;
}

void FlagManager::clearAll() { std::memset(instance().m_flags, 0, sizeof(instance().m_flags)); }

u8* FlagManager::bankData(u32 bank)
{
    const u32 b = physicalBank(bank);
    if (b >= kBankCount) ORV_PANIC(kSrc, "index over. (flag bank %u)", bank);
    // The pointer leads to the live flags, so a write through it changes what isOn reports.
    return instance().m_flags[b];
}

}  // namespace evt
