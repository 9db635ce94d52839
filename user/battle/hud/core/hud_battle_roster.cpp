/*
 * Copies the state of live battle characters into plain records, so the HUD can work without
 * holding on to the characters. The lookups by party slot, monster slot and id differ only in how
 * they find the character; facts then builds the record anew on each call. Without a character
 * manager they return a default record, so callers test exists before using the rest.
 */
#include "user/battle/hud/core/hud_battle_roster.h"

#include "user/character/monster/data/monster_parameter.h"
#include "user/character/player/player.h"
#include "user/common/ability/ability_data.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

constexpr s32 kUntargetableFlag = 21;

}  // namespace

HudRoster::Fighter HudBattleRoster::facts(const BaseBattleCharacter* f) const
{
    Fighter out;
    if (f == nullptr) return out;
    out.exists = true;
    out.id = f->getId();
    out.kind = f->isPartyMember() ? kPlayer : f->isMonster() ? kMonster : kNone;
    out.present = f->active != 0;
    // Alive requires both being active and being able to act, so buildMonsterIds leaves out a
    // monster that cannot act.
    out.alive = out.present && f->canAct();
    out.untargetable = f->isBattleFlag(kUntargetableFlag);
    out.hp = f->hp.current;
    out.maxHp = f->hp.maximum;
    out.mp = f->getCurrentMp();
    out.maxMp = f->getMaxMp();
    // Without a monster record nameMessage keeps its default; the target list skips a monster
    // whose value is negative.
    if (const MonsterParameter* record = f->monsterRecord()) {
        out.nameMessage = static_cast<s32>(record->nameMessageId);
    }
    // Players report their own screen point, while monsters give a world point that has to be
    // projected through the battle view.
    if (out.kind == kPlayer) {
        s16 x = 0, y = 0;
        f->getScreenPosition(&x, &y);
        out.screenX = x;
        out.screenY = y;
    } else if (out.kind == kMonster) {
        FixedVec3 world{};
        f->hook44(&world);  // the point targeting aims at
        m_game.worldToScreen(world, &out.screenX, &out.screenY);
    }
    return out;
}

HudRoster::Fighter HudBattleRoster::partySlot(u32 slot) const
{
    const BattleCharacterManager* m = BattleCharacterManager::instance();
    return m ? facts(m->playerParty().member(slot)) : Fighter{};
}

HudRoster::Fighter HudBattleRoster::monsterSlot(u32 slot) const
{
    const BattleCharacterManager* m = BattleCharacterManager::instance();
    return m ? facts(m->monsterParty().monster(slot)) : Fighter{};
}

HudRoster::Fighter HudBattleRoster::byId(s32 id) const
{
    const BattleCharacterManager* m = BattleCharacterManager::instance();
    return m ? facts(m->findCharacter(id)) : Fighter{};
}

bool HudBattleRoster::playerName(s32 id, char16_t* dst, u32 room) const
{
    if (room == 0) return false;
    // Terminated before the lookups, so a failed call with room above 0 still leaves an empty
    // string.
    dst[0] = 0;
    const BattleCharacterManager* m = BattleCharacterManager::instance();
    BaseBattleCharacter* f = m ? m->findCharacter(id) : nullptr;
    BattlePlayer* p = f && f->isPartyMember() ? f->asPlayer() : nullptr;
    if (!p || !p->partyData) return false;
    const char16_t* name = p->partyData->getName();
    u32 n = 0;
    // One unit stays reserved for the terminator: a room of 64 takes at most 63 units, or fewer if
    // kNameUnits is smaller.
    while (n + 1 < room && n < pl::Player::kNameUnits && name[n] != 0) {
        dst[n] = name[n];
        ++n;
    }
    dst[n] = 0;
    return n > 0;
}

void HudBattleRoster::playCursorSound()
{
    if (BattleSounds* s = fighterServices().sounds) s->playSE(kSystemSoundGroup, kCursorSound);
}

HudRoster::Ability HudBattleRoster::ability(s32 id) const
{
    Ability out;
    // Negative ids must stop here, since the cast below would turn -1 into a huge unsigned id.
    if (id < 0) return out;
    const AbilityRecord* record = common::AbilityData::instance().findAbility(static_cast<u32>(id));
    if (record == nullptr) return out;
    out.exists = true;
    out.nameMessage = record->nameMessageId;
    out.usable = record->isUsable();
    return out;
}

}  // namespace btl
