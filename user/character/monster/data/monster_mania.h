// The monster reference flags: 256 u16 entries in the game block (entry i for monster id
// i). Bits 0-3 are state bits (bit 0 met, bit 1 new in the reference); bits 4-15 hold the
// defeat count, 0-999. Some monsters stand for one in several shapes and are counted and
// marked together.
#pragma once

#include "platform/base/types.h"

class MonsterManiaEntry {
public:
    static constexpr u16 kStateMask = 0x000F;
    static constexpr u32 kMaxKills = 999;

    explicit MonsterManiaEntry(u16& value) : m_value(value) {}

    u32 kills() const { return m_value >> 4; }
    // Count + 1 while below 999.
    void incrementKill();
    // Count = clamp(count + n, 0, 999), the state bits kept.
    void addKills(s32 n);
    void clear() { m_value = 0; }

private:
    u16& m_value;
};

class MonsterMania {
public:
    static constexpr s32 kEntryCount = 256;
    enum : u32 { kBitMet = 0, kBitNew = 1 };

    // An id outside 0-255 is fatal ("index over.").
    static u16& getEntry(s32 id);
    // State bits 0-3; other bit numbers do nothing and read false.
    static bool testBit(s32 id, u32 bit);
    static void setBit(s32 id, u32 bit);
    static void clearBit(s32 id, u32 bit);
    // The defeat count of the id, or of every id of its group, rises by one.
    static void countKill(s16 id);
    // Every entry of the id's met-marking group (or the id's own) whose met bit is clear
    // gets the met and new bits.
    static void markEncountered(s16 id);
    static void clearAll();
};
