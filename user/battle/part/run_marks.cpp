/*
 * Places the opening's marks above fighters and watches the party's conditions for changes. A
 * mark's height depends on the side: a fixed lift for members, and for monsters a lift worked out
 * from the display record. The watch keeps the last condition bits of each slot and calls back
 * only on a difference.
 */
#include "user/battle/part/run_marks.h"

#include <cstring>

#include "user/battle/effect/battle_effect.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/party/battle_player_party.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
// The monster display record: hit-point height in whole units, and the model scale.
constexpr u32 kHeightOffset = 8;
constexpr u32 kScaleOffset = 68;
constexpr u32 kDisplayRecordSize = 84;

s32 readS32(const u8* p)
{
    s32 v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The height is in whole units and the scale in 4096ths, so height 2 at scale 4096 gives 8192, and
// the fixed 3.0 makes it 20480, or 5.0. The product is taken in 64 bits; without a record the
// fixed lift stands alone.
Fixed32 monsterLift(const BaseBattleCharacter& monster)
{
    const u8* record = MonsterManager::instance().findBlock4(static_cast<u32>(monster.getMonsterId()));
    static_assert(kScaleOffset + 4 <= kDisplayRecordSize);
    if (!record) return OpeningMark::kMonsterLift;
    const s64 height = static_cast<s64>(readS32(record + kHeightOffset)) * 4096;
    const s64 scale = readS32(record + kScaleOffset);
    return static_cast<Fixed32>(height * scale / 4096 + OpeningMark::kMonsterLift);
}
}  // namespace

FixedVec3 OpeningMarkPoint(const BaseBattleCharacter& fighter)
{
    FixedVec3 p{};
    // With neither a model position nor a home, the point stays at the origin and only the lift
    // applies.
    if (!fighter.getPosition(&p)) {
        if (const FixedVec3* home = fighter.getHomePosition()) p = *home;
    }
    p.y += fighter.isPartyMember() ? OpeningMark::kPlayerLift : monsterLift(fighter);
    return p;
}

bool PlaceOpeningMark(BattleEffect& effects, BaseBattleCharacter& fighter)
{
    const s32 handle = effects.create(OpeningMark::kPackage, OpeningMark::kEffect);
    if (handle == BattleEffect::kNoHandle) return false;
    const s32 slot = fighter.findFreeReserve();
    if (slot >= 0) fighter.setReserve(static_cast<u32>(slot), handle);
    const FixedVec3 at = OpeningMarkPoint(fighter);
    effects.setPosition(handle, at.x, at.y, at.z);
    return true;
}

namespace {
// A member without a condition set reads as having no conditions.
u64 conditionBits(BattlePlayer& p)
{
    const common::ConditionSet* set = p.getConditionSet();
    return set ? set->bits() : 0;
}
}  // namespace

void ConditionMarkWatch::reset(BattlePlayerParty& party)
{
    for (u32 s = 0; s < kSlots; ++s) m_seen[s] = conditionBits(*party.getPlayer(s));
}

void ConditionMarkWatch::step(BattlePlayerParty& party, const std::function<void(BattlePlayer&)>& refresh)
{
    for (u32 s = 0; s < kSlots; ++s) {
        BattlePlayer& p = *party.getPlayer(s);
        const u64 now = conditionBits(p);
        if (now == m_seen[s]) continue;
        // The new bits are stored even when the member is absent or has no model, so a change made
        // meanwhile is not reported later.
        m_seen[s] = now;
        if (p.active && p.modelIndex >= 0) refresh(p);
    }
}

}  // namespace btl
