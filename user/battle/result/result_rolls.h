// The counting pieces of a won battle: the money roll that counts the party's money up one
// decimal place at a time, the experience roll that shows each member's new experience and
// level, and the ×1.5 reward bonus.
#pragma once

#include "platform/base/types.h"

namespace btl {

class ResultText;

inline constexpr u32 kMoneyLimit = 9999999;
inline constexpr u32 kExperienceShareLimit = 9999999;
inline constexpr s32 kResultMessage = 113;
inline constexpr u8 kTopLevel = 99;

// The ×1.5 bonus of abilities 172 and 173: the amount as an unsigned value in double
// precision narrowed to single, times 1.5 in single precision, truncated.
u32 bonusOneAndHalf(u32 amount);

// money + amount: 0 when the sum is negative, else at most 9,999,999; stored and returned.
u32 addMurnelClamped(u32& money, s32 amount);

class MoneyRoll {
public:
    void setup(u32 money, u32 amount, u16 x, u16 y);
    // One frame: a new touch completes the roll at once; draws the money with message 113
    // at (x, y); then counts the lowest non-zero decimal place of the amount by one. True
    // once nothing is left to add (the frame that draws the final value).
    bool step(bool newTouch, ResultText& text);

    u32 money = 0;
    u32 amount = 0;
    u16 x = 0;
    u16 y = 0;
};

class ExperienceRoll {
public:
    static constexpr u32 kRecords = 5;
    struct Record {
        u32 experience = 0;
        u32 amount = 0;
        u8 level = 0;
        u8 present = 0;
    };
    // One member as it stands before the share is added.
    struct Member {
        bool present = false;
        u8 level = 0;
        u32 experience = 0;
    };

    // The share (capped at 9,999,999) for every present member; 0 for a member at level 99.
    void setup(u32 share, const Member (&members)[kRecords]);
    // One frame: shows the "next" marker; adds each pending amount and finds the level from
    // the experience table (99 entries: the first level whose entry exceeds the experience,
    // else 99). When nothing was added this frame and a new touch came: marker hidden, done.
    bool step(bool newTouch, const s32* expTable, ResultText& text);

    Record records[kRecords];
    u8 done = 0;
};

// The level a given experience reaches in a table of 99 entries.
u8 levelForExperience(u32 experience, const s32* expTable);

}  // namespace btl
