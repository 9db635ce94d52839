// Object strategies: small pooled workers that move, turn, fade or spin a character one
// frame at a time. A character holds up to six in its strategy holder and runs them from
// its update; the holder owns them. The units come from the 32 × 512-byte strategy pool.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace object {

class CharacterObject;

// The strategy kinds (osKind values).
enum StrategyKind : u32 {
    kOSLinerMoveByFrame = 0,
    kOSRotationByFrame = 1,
    kOSTransparencyFader = 2,
    kOSAlphaFader = 3,
    kOSShadowTransparencyFader = 4,
    kOSRandomWalk = 5,
    kOSLinearMoveByFrame = 6,
    kOSLinearMoveFixedAndRelative = 7,
    kOSGazeService = 8,
    kOSEverLastingSpin = 9,
    kOSNone = 65535,
};

class ObjectStrategy {
public:
    explicit ObjectStrategy(CharacterObject* target) : obj_(target) {}
    virtual ~ObjectStrategy() = default;
    ObjectStrategy(const ObjectStrategy&) = delete;
    ObjectStrategy& operator=(const ObjectStrategy&) = delete;

    virtual void osUpdate() = 0;
    virtual void osPause() {}
    virtual void osResume() {}
    virtual u32 osKind() const = 0;

    static void* operator new(std::size_t size);
    static void operator delete(void* unit);

    CharacterObject* obj_;
    u8 finished = 0;
    u8 paused = 0;
};

// Pool life: the world part's start, each map jump, the world part's end.
void createStrategyPool();
void resetStrategyPool();
void releaseStrategyPool();
u32 strategyPoolFreeUnits();

class StrategyHolder {
public:
    static constexpr s32 kSlots = 6;
    static constexpr s32 kAllSlots = -1;
    static constexpr s32 kFirstFreeOfFour = 7;

    StrategyHolder() = default;
    ~StrategyHolder() { clear(); }
    StrategyHolder(const StrategyHolder&) = delete;
    StrategyHolder& operator=(const StrategyHolder&) = delete;

    // Always 1. A strategy that finds no slot is deleted here, so its unit goes back to
    // the pool (the caller has handed it over either way).
    s32 add(ObjectStrategy* strategy, s32 slot);
    void update();
    void pause(s32 slot);
    void resume(s32 slot);
    void stop(u32 kind, s32 slot, bool deleteNow);
    bool isRunning(u32 kind, s32 slot) const;
    void clear();
    ObjectStrategy* at(s32 slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot] : nullptr; }

private:
    // The slot range of a slot argument; empty for a slot above 5 or below -1.
    static bool range(s32 slot, s32* first, s32* last);

    ObjectStrategy* m_slots[kSlots] = {};
};

}  // namespace object
