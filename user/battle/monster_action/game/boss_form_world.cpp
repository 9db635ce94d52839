// The running battle's side of the bosses' form and party behaviours: the battle music, the
// master records and models of the monsters, the mist-form class, the summon records and the
// current formation row, and the textures of the data tree. What reaches the battle's own
// objects goes through the battle hook.
#include <cstring>

#include "user/battle/monster_action/boss_form_records.h"
#include "user/battle/monster_action/game/battle_monster_action_world.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/special/mist_form.h"
#include "user/rules/battle/special/special_model_ops.h"

namespace btl {

namespace {
constexpr u32 kModelNumberAt = 4;  // in the master record

BattleVellicor* mistClass(BaseBattleCharacter& f) { return dynamic_cast<BattleVellicor*>(f.asMonster()); }
}  // namespace

void BattleMonsterActionWorld::stopMusic(s32 fadeFrames)
{
    BattleBGM::instance().stop(static_cast<u32>(fadeFrames < 0 ? 0 : fadeFrames));
}

bool BattleMonsterActionWorld::isMusicStopped() const { return BattleBGM::instance().isStopped(); }

void BattleMonsterActionWorld::startMusic(s32 music)
{
    BattleBGM& bgm = BattleBGM::instance();
    bgm.restoreFieldMusicHeap();
    bgm.play(music);
}

bool BattleMonsterActionWorld::masterValues(s32 monsterId, MasterValues* out) const
{
    const MonsterParameter* r = MonsterManager::instance().findMonster(monsterId);
    if (!r) return false;
    s16 model;
    std::memcpy(&model, reinterpret_cast<const u8*>(r) + kModelNumberAt, sizeof model);
    out->hp = r->hp;
    out->mp = r->mp;
    out->model = model;
    return true;
}

void BattleMonsterActionWorld::takeRecord(BaseBattleCharacter& monster, s32 monsterId)
{
    BattleMonster* m = monster.asMonster();
    const MonsterParameter* r = MonsterManager::instance().findMonster(monsterId);
    if (m && r) m->mbSetup(r);
}

void BattleMonsterActionWorld::releaseModel(BaseBattleCharacter& monster)
{
    if (BattleMonster* m = monster.asMonster()) m->mbReleaseModel();
}

void BattleMonsterActionWorld::createModel(BaseBattleCharacter& monster)
{
    BattleMonster* m = monster.asMonster();
    if (!m) return;
    m->mbCreateModel();
    m->mbApplyTransform();
}

void BattleMonsterActionWorld::enterMist(BaseBattleCharacter& monster)
{
    if (BattleVellicor* v = mistClass(monster)) v->toMist();
}

void BattleMonsterActionWorld::leaveMist(BaseBattleCharacter& monster)
{
    if (BattleVellicor* v = mistClass(monster)) v->fromMist();
}

// The battle parameters keep their tables in whole records, so a record found holds all its
// bytes; it is read field by field all the same.
bool BattleMonsterActionWorld::summonRecord(s32 monsterId, SummonRecord* out) const
{
    const u8* r = BattleParameter::instance().findSummon(monsterId);
    return r && ReadSummonRecord(ByteSpan(r, SummonRecord::kSize), out);
}

bool BattleMonsterActionWorld::formationEntry(u32 index, MonsterPlacement* out) const
{
    const MonsterPartyTable& table = MonsterPartyTable::instance();
    const MonsterPartyRecord* row = table.count() != 0 ? table.findCurrent() : nullptr;
    if (!row || index >= MonsterPartyRecord::kSlotCount) return false;
    const MonsterPartyRecord::Slot& s = row->slots[index];
    out->monsterId = s.monsterId;
    out->row = s.value;
    out->position = {s.x, s.y, s.z};
    out->facing = s.direction;
    return true;
}

bool BattleMonsterActionWorld::addMonster(const MonsterPlacement& placement)
{
    return m_battle && m_battle->addMonster(placement);
}

void BattleMonsterActionWorld::forgetMonsters()
{
    if (m_battle) m_battle->forgetMonsters();
}

void BattleMonsterActionWorld::setPartyLayout(s32 layout)
{
    if (m_battle) m_battle->setPartyLayout(layout);
}

void BattleMonsterActionWorld::showMonsterStatus(BaseBattleCharacter& monster)
{
    if (m_battle) m_battle->showMonsterStatus(monster);
}

u32 BattleMonsterActionWorld::fileSize(const char* path) const { return specialFileSize(path); }

void BattleMonsterActionWorld::replaceTexture(BaseBattleCharacter& monster, const char* name)
{
    SpecialModelOps* ops = specialModelOps();
    if (ops && monster.getModelIndex() >= 0) ops->setSubTexture(monster.getModelIndex(), name, false);
}

}  // namespace btl
