/*
 * Does the arithmetic and the frame-by-frame counting of the victory rewards. For both rolls,
 * setup stores the pending amounts and step is then called once per frame, moving them into the
 * totals until it returns true. The state between frames is kept in the public fields.
 */
#include "user/battle/result/result_rolls.h"

#include "user/battle/result/result_text.h"
#include "user/battle/result/result_windows.h"

namespace btl {

namespace {
constexpr u32 kDecimalPlaces = 10;
}  // namespace

u32 bonusOneAndHalf(u32 amount)
{
    const float value = static_cast<float>(static_cast<double>(amount));
    return static_cast<u32>(value * 1.5f);
}

u32 addMurnelClamped(u32& money, s32 amount)
{
    // The sum is formed in 64 bits, so it cannot wrap before it is clamped.
    const s64 sum = static_cast<s64>(money) + amount;
    if (sum < 0) {
        money = 0;
    } else {
        money = sum > kMoneyLimit ? kMoneyLimit : static_cast<u32>(sum);
    }
    return money;
}

void MoneyRoll::setup(u32 m, u32 a, u16 px, u16 py)
{
    money = m;
    amount = a;
    x = px;
    y = py;
}

bool MoneyRoll::step(bool newTouch, ResultText& text)
{
    if (newTouch) {
        money += amount;
        amount = 0;
    }
    // Reaching the limit discards what is left, which also ends the roll.
    if (money >= kMoneyLimit) {
        money = kMoneyLimit;
        amount = 0;
    }
    text.setWordNumber(0, "%d", static_cast<s32>(money));
    text.drawMessage(kResultMessage, x, y, ResultWindows::kOriginFlags);
    if (amount == 0) return true;
    // An amount of 120 stops at unit 10, giving 110, then 100, then 0 by unit 100; the fourth call
    // draws the total and returns true.
    u32 unit = 1;
    for (u32 place = 0; place < kDecimalPlaces; ++place, unit *= 10) {
        if ((amount / unit) % 10 != 0) break;
    }
    money += unit;
    amount -= unit;
    return false;
}

u8 levelForExperience(u32 experience, const s32* expTable)
{
    // With entries 0, 10 and 30, an experience of 10 passes the first two and gives level 2.
    for (u8 level = 0; level < kTopLevel; ++level) {
        if (static_cast<u32>(expTable[level]) > experience) return level;
    }
    return kTopLevel;
}

void ExperienceRoll::setup(u32 share, const Member (&members)[kRecords])
{
    if (share > kExperienceShareLimit) share = kExperienceShareLimit;
    for (u32 i = 0; i < kRecords; ++i) {
        records[i] = {};
        if (!members[i].present) continue;
        records[i].present = 1;
        records[i].level = members[i].level;
        records[i].experience = members[i].experience;
        records[i].amount = members[i].level == kTopLevel ? 0 : share;
    }
    done = 0;
}

bool ExperienceRoll::step(bool newTouch, const s32* expTable, ResultText& text)
{
    text.setNextMarker(true);
    bool added = false;
    for (Record& r : records) {
        if (!r.present || r.amount == 0) continue;
        added = true;
        r.experience += r.amount;
        r.amount = 0;
        r.level = levelForExperience(r.experience, expTable);
    }
    // A touch in the frame that adds the share does not count; closing needs one in a later frame.
    if (!added && newTouch) {
        text.setNextMarker(false);
        done = 1;
    }
    return done != 0;
}

}  // namespace btl
