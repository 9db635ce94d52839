/*
 * Gives object strategies units from one shared pool and runs them in a holder of six slots. add()
 * takes ownership, update() steps the unfinished strategies and deletes each one whose finished
 * flag is set, and the other methods reach strategies by slot, some also by kind, to pause, end or
 * query them. The pool must be set up before the first strategy is created, because the class's
 * own operator new and delete go through it.
 */
#include "user/world/object/object_strategy.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/world/object/strategy_pool.h"

namespace object {

namespace {
constexpr const char* kSrc = "user/world/object/object_strategy";
}

void* ObjectStrategy::operator new(std::size_t size) { return moStrategyPool().allocate(size); }

void ObjectStrategy::operator delete(void* unit)
{
    if (!unit) ORV_PANIC(kSrc, "Pointer must not be NULL (mem)");
    moStrategyPool().deallocate(unit);
}

void createStrategyPool() { moStrategyPool().setup(); }
// A fresh buffer is zero-filled and every unit is free again.
void resetStrategyPool() { moStrategyPool().setup(); }
void releaseStrategyPool() { moStrategyPool().release(); }
u32 strategyPoolFreeUnits() { return moStrategyPool().freeCount(); }

bool StrategyHolder::range(s32 slot, s32* first, s32* last)
{
    // Both bounds are inclusive: kAllSlots gives 0 to 5, slot 3 gives 3 to 3. On false they stay
    // unwritten, so callers must return before looping.
    if (slot == kAllSlots) {
        *first = 0;
        *last = kSlots - 1;
        return true;
    }
    if (slot < 0 || slot >= kSlots) return false;
    *first = *last = slot;
    return true;
}

s32 StrategyHolder::add(ObjectStrategy* strategy, s32 slot)
{
    if (!strategy) return 1;
    s32 target = -1;
    if (slot >= 0 && slot < kSlots) {
        // An occupied slot is not replaced; the newcomer is deleted below instead.
        if (!m_slots[slot]) target = slot;
    } else if (slot == kFirstFreeOfFour) {
        // Slots 4 and 5 are left out of this search, so they are filled only when asked for by
        // number.
        for (s32 i = 0; i < 4 && target < 0; ++i)
            if (!m_slots[i]) target = i;
    }
    if (target < 0) {
        delete strategy;  // nobody else holds it: its unit goes back to the pool
        return 1;
    }
    m_slots[target] = strategy;
    return 1;
}

void StrategyHolder::update()
{
    for (ObjectStrategy*& s : m_slots) {
        if (!s) continue;
        if (!s->finished) s->osUpdate();
        // Tested again after the update, so a strategy that ends in this call frees its slot in
        // the same frame. One already marked by stop() or its own constructor is deleted without
        // running.
        if (s->finished) {
            delete s;
            s = nullptr;
        }
    }
}

void StrategyHolder::pause(s32 slot)
{
    s32 first, last;
    if (!range(slot, &first, &last)) return;
    for (s32 i = first; i <= last; ++i) {
        ObjectStrategy* s = m_slots[i];
        if (!s || s->paused) continue;
        s->paused = 1;
        s->osPause();
    }
}

void StrategyHolder::resume(s32 slot)
{
    s32 first, last;
    if (!range(slot, &first, &last)) return;
    for (s32 i = first; i <= last; ++i) {
        ObjectStrategy* s = m_slots[i];
        if (!s || !s->paused) continue;
        s->paused = 0;
        s->osResume();
    }
}

void StrategyHolder::stop(u32 kind, s32 slot, bool deleteNow)
{
    s32 first, last;
    if (!range(slot, &first, &last)) return;
    for (s32 i = first; i <= last; ++i) {
        ObjectStrategy* s = m_slots[i];
        if (!s || s->osKind() != kind) continue;
        if (deleteNow) {
            delete s;
            m_slots[i] = nullptr;
        } else {
            // The slot stays occupied until the next update() deletes the strategy, though
            // isRunning() already ignores it.
            s->finished = 1;
        }
    }
}

bool StrategyHolder::isRunning(u32 kind, s32 slot) const
{
    s32 first, last;
    if (!range(slot, &first, &last)) return false;
    for (s32 i = first; i <= last; ++i) {
        const ObjectStrategy* s = m_slots[i];
        if (s && !s->finished && s->osKind() == kind) return true;
    }
    return false;
}

void StrategyHolder::clear()
{
    for (ObjectStrategy*& s : m_slots) {
        delete s;
        s = nullptr;
    }
}

}  // namespace object
