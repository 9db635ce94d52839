/*
 * Holds all counters in one static object built on first use; get, set and add reach them through
 * one bounds check, while clearAll zeroes the whole array.
 */
#include "user/event/counter_manager.h"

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

s32 CounterManager::get(s32 index) { return at(index); }
void CounterManager::set(s32 index, s32 value) { at(index) = value; }

s32 CounterManager::add(s32 index, s32 delta)
{
    s32& c = at(index);
    // Added as unsigned because signed overflow is undefined: 2147483647 plus 1 becomes
    // -2147483648.
    c = static_cast<s32>(static_cast<u32>(c) + static_cast<u32>(delta));
    return c;
}

void CounterManager::clearAll()
{
    std::memset(instance().m_counters, 0, sizeof(instance().m_counters));
}

}  // namespace evt
