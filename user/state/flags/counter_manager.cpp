/*
 * Stores the event counters in one flat array inside a single shared object. Access by bank and
 * index is first turned into a slot by slotOf, and reads, writes and additions then go through at,
 * which checks the range.
 */
#include "user/state/flags/counter_manager.h"

#include <cstring>

#include "platform/base/panic.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/counter_manager";
}

CounterManager& CounterManager::instance()
{
    static CounterManager manager;
    return manager;
}

s32& CounterManager::at(s32 index)
{
    if (index < 0 || index >= kCounterCount) ORV_PANIC(kSrc, "index over. (counter %d)", index);
    return instance().m_counters[index];
}

bool CounterManager::isValid(u32 bank, u32 index)
{
    // 64-bit sum: a large bank from a script must not wrap into range.
    return 3ull * bank + index < static_cast<u64>(kCounterCount);
}

s32 CounterManager::slotOf(u32 bank, u32 index)
{
    if (!isValid(bank, index)) ORV_PANIC(kSrc, "index over. (counter %u, %u)", bank, index);
    // isValid has bounded the sum, so 32-bit arithmetic cannot wrap here: bank 33, index 0 gives
    // 99, the last slot.
    return static_cast<s32>(3 * bank + index);
}

s32 CounterManager::get(s32 index) { return at(index); }
void CounterManager::set(s32 index, s32 value) { at(index) = value; }

s32 CounterManager::add(s32 index, s32 delta)
{
    s32& c = at(index);
    // Signed overflow is undefined in C++, so the sum is taken unsigned: 2147483647 plus 1 gives
    // -2147483648.
    c = static_cast<s32>(static_cast<u32>(c) + static_cast<u32>(delta));
    return c;
}

void CounterManager::clearAll()
{
    std::memset(instance().m_counters, 0, sizeof(instance().m_counters));
}

}  // namespace evt
