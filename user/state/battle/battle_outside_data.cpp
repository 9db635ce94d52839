/*
 * Keeps the one battle-entry record, puts it back to its defaults and gathers situation bits under
 * a range check.
 */
#include "user/state/battle/battle_outside_data.h"

#include "platform/base/panic.h"

namespace btl {
namespace {
constexpr const char* kSrc = "user/battle/battle_outside_data";
}

BattleOutsideData& BattleOutsideData::instance()
{
    static BattleOutsideData data;
    return data;
}

void BattleOutsideData::reset()
{
    BattleOutsideData& d = instance();
    d.openingKind = kOpeningNormal;
    d.reserved = 0;
    d.situation = 0;
    d.battleMap = 1;
    d.encounterId = 1;
    for (u8& b : d.reservedBytes) b = 0;
    d.returnPart = kPartField;
    d.setFlag(kFlagChangeFanfare);
    d.setFlag(kFlagStopBgm);
    d.clearFlag(kFlagRestart);
}

void BattleOutsideData::orSituation(s32 value)
{
    // The limit applies to each value passed in, not to the gathered word: 254 followed by 1
    // leaves situation at 255.
    if (value < 0 || value >= static_cast<s32>(kSituationLimit)) ORV_PANIC(kSrc, "invalid battle situation");
    situation |= static_cast<u32>(value);
}

}  // namespace btl
