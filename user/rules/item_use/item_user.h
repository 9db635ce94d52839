// Item use and field magic: applying one consumable item or one field spell to a party
// member or to the whole party (reviving, curing or toggling conditions, restoring HP and
// MP, and the permanent raises of three items).
#pragma once

#include "platform/base/types.h"

struct ConsumableRecord;

namespace pl {
class Player;
}

class ItemUser {
public:
    // Special ids.
    enum : s32 {
        kItemNoHp = 5008,
        kItemReviveA = 5020,
        kItemReviveB = 5021,
        kItemHpUp = 5026,
        kItemHpUpSmall = 5027,
        kItemMpUp = 5028,
        kSpellReviveTenth = 4006,
        kSpellReviveFull = 4007,
    };

    // One member (order 0-4), or every active member with all. An id that is no consumable
    // changes nothing: false with all, true without.
    static u32 useItem(s32 itemId, s32 memberOrder, bool all);
    static u32 useItemOnParty(s32 itemId) { return useItem(itemId, 0, true); }
    static bool applyItem(const ConsumableRecord* record, s32 itemId, u32 characterId);
    // False for an id that names no item or is blocked by the event scripts; a weapon needs
    // a spell; then the usable bit.
    static bool canUse(s32 itemId);

    static bool cureByMagic(s32 spellId, u32 characterId, bool all);
    static bool cureByMagicOne(u32 characterId, s32 spellId);
    static bool healByMagic(s32 spellId, u32 casterId, u32 targetId, bool all);
    static bool useMagic(s32 spellId, u32 casterId, u32 targetId, bool all);
    static bool useMagicAndRefresh(s32 spellId, u32 casterId, u32 targetId, bool all);
};

// One effect each (the member found by character id).
bool useRebirthItem(s32 itemId, u32 characterId);
bool useConditionItem(s32 itemId, u32 characterId);
bool useHpRecoverItem(s32 itemId, u32 characterId);
bool useMpRecoverItem(s32 itemId, u32 characterId);

// (target VIT / 8 + caster MND / 2) x power, scaled for several targets by
// (18 - targets) x 20480 / 100 in 4096ths.
s32 calcMagicRecovery(s16 spellId, pl::Player* caster, pl::Player* target, u32 targets);
