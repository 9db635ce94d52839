/*
 * Answers the developer pages' questions about the running battle and carries out their changes to
 * it. Calls that name a fighter go through one lookup that takes a side and a slot and gives an
 * active fighter or null, so an empty slot ends in a default value or in nothing being done.
 * RunDebug holds both the host and the pages: create hands the HUD to the host before building
 * them, and destroy takes them down before the HUD is cleared.
 */
#include "user/battle/part/run_debug.h"

#include "system/debug/dg_menu_system.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {

namespace {
constexpr s32 kColorPlanes = 3;
}  // namespace

// Slots run 0 to 5 for monsters and 0 to 4 for players. The range is checked before the narrowing
// cast, or slot 256 would become monster slot 0. A fighter that exists but is not active counts as
// absent.
BaseBattleCharacter* RunDebugHost::fighter(bool monster, s32 slot) const
{
    if (monster) {
        if (slot < 0 || slot >= kMonsterSlots) return nullptr;
        BattleMonster* m = m_run.monsters.getSlot(static_cast<u8>(slot));
        return m && m->active ? m : nullptr;
    }
    if (slot < 0 || slot >= kPlayerSlots) return nullptr;
    BattlePlayer* p = m_run.party.getPlayer(static_cast<u32>(slot));
    return p && p->active ? p : nullptr;
}

BattleMonster* RunDebugHost::monster(s32 slot) const
{
    BaseBattleCharacter* f = fighter(true, slot);
    return f ? f->asMonster() : nullptr;
}

bool RunDebugHost::isPlayerPresent(s32 slot) const { return fighter(false, slot) != nullptr; }

s32 RunDebugHost::playerId(s32 slot) const
{
    BaseBattleCharacter* f = fighter(false, slot);
    BattlePlayer* p = f ? f->asPlayer() : nullptr;
    return p ? p->getCharacterId() : -1;
}

bool RunDebugHost::isMonsterPresent(s32 slot) const { return fighter(true, slot) != nullptr; }

s32 RunDebugHost::monsterId(s32 slot) const
{
    const BaseBattleCharacter* m = fighter(true, slot);
    return m ? m->getId() : -1;
}

s32 RunDebugHost::monsterAtbRate(s32 slot) const
{
    const BattleMonster* m = monster(slot);
    return m ? m->mbGetGaugeRate() : 0;
}

// The record's two rates may stand in either order, so the smaller is taken here and the larger in
// monsterAtbRateMax: a record holding 30 and 20 gives 20 as the minimum and 30 as the maximum.
s32 RunDebugHost::monsterAtbRateMin(s32 slot) const
{
    const BaseBattleCharacter* f = fighter(true, slot);
    const MonsterParameter* r = f ? f->monsterRecord() : nullptr;
    return r ? (r->gaugeRateMin < r->gaugeRateMax ? r->gaugeRateMin : r->gaugeRateMax) : 0;
}

s32 RunDebugHost::monsterAtbRateMax(s32 slot) const
{
    const BaseBattleCharacter* f = fighter(true, slot);
    const MonsterParameter* r = f ? f->monsterRecord() : nullptr;
    return r ? (r->gaugeRateMin < r->gaugeRateMax ? r->gaugeRateMax : r->gaugeRateMin) : 0;
}

void RunDebugHost::setMonsterAtbRate(s32 slot, s32 rate)
{
    if (BattleMonster* m = monster(slot)) m->gaugeRate = rate;
}

s16 RunDebugHost::battleCharacterId(bool monster, s32 slot) const
{
    const BaseBattleCharacter* f = fighter(monster, slot);
    return f ? f->getId() : kNoFighter;
}

s32 RunDebugHost::characterManageId(bool monster, s32 slot) const
{
    const BaseBattleCharacter* f = fighter(monster, slot);
    return f ? f->getModelIndex() : -1;
}

// An absent fighter gives the zero vector, which looks the same as a fighter standing at the
// origin; the presence calls tell the two apart.
FixedVec3 RunDebugHost::modelPosition(bool monster, s32 slot) const
{
    FixedVec3 p{};
    if (const BaseBattleCharacter* f = fighter(monster, slot)) f->getPosition(&p);
    return p;
}

void RunDebugHost::setPosition(bool monster, s32 slot, const FixedVec3& position)
{
    if (BaseBattleCharacter* f = fighter(monster, slot)) f->setPosition(position);
}

// A negative index is refused before the cast, since -1 would turn into 4294967295 as an unsigned
// index.
bool RunDebugHost::isOutsideFlag(s32 index) const
{
    return index >= 0 && BattleOutsideData::instance().isFlag(static_cast<u32>(index));
}

bool RunDebugHost::isStateFlag(s32 index) const
{
    return index >= 0 && BattleParameter::instance().isStateFlag(static_cast<u32>(index));
}

// A reference has to be returned, so a location out of range is clamped, not refused: -2 gives
// plane 0 and 7 gives plane 2.
dgs::ScreenColorPlane& RunDebugHost::colorPlane(s32 location)
{
    const s32 i = location < 0 ? 0 : (location >= kColorPlanes ? kColorPlanes - 1 : location);
    return dgs::ColorPlane(static_cast<u32>(i));
}

ds::sys3d::CCamera& RunDebugHost::camera() { return m_camera ? *m_camera : m_ownCamera; }

void RunDebugHost::setCommandWindowSizes(s32 frameHeight, s32 windowHeight)
{
    if (m_hud) m_hud->setDebugValues(frameHeight, windowHeight);
}

void RunDebugHost::showFighterTouchAreas()
{
    if (m_hud) m_hud->createFighterTouchAreas();
}

void RunDebugHost::hideFighterTouchAreas()
{
    if (m_hud) m_hud->hideWindowGroup53();
}

s16 RunDebugHost::encounterMonsterId(s32 slot) const
{
    const MonsterPartyRecord* r = MonsterPartyTable::instance().findCurrent();
    if (!r || slot < 0 || slot >= static_cast<s32>(MonsterPartyRecord::kSlotCount)) return -1;
    return r->slots[slot].monsterId;
}

s16 RunDebugHost::encounterDrop(s32 slot, s32 dropSlot) const
{
    if (slot < 0 || dropSlot < 0 || dropSlot >= static_cast<s32>(MonsterParameter::kDropCount)) return -1;
    return MonsterPartyTable::encounterDrop(slot, dropSlot);
}

void RunDebugHost::setBgmVolume(s32 volume) { BattleBGM::instance().setVolume(volume); }

void RunDebugHost::playCursorSound()
{
    if (BattleSounds* sounds = fighterServices().sounds) sounds->playSE(kSystemSeGroup, kCursorSe);
}

// The HUD is stored before the early return, so a second call changes the HUD but keeps the pages
// already built.
void RunDebug::create(Battle2D* hud)
{
    m_host.setHud(hud);
    if (m_pages || !dgIsEnabled()) return;
    m_pages = btlCreateDebugPages(&m_host);
}

// The destructor calls this as well, so it can run twice; clearing m_pages keeps the second call
// from passing on a stale pointer.
void RunDebug::destroy()
{
    btlDestroyDebugPages(m_pages);
    m_pages = nullptr;
    m_host.setHud(nullptr);
}

}  // namespace btl
