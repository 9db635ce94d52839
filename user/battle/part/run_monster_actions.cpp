#include "user/battle/part/run_monster_actions.h"

#include "platform/base/panic.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/sound/battle_sound.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {

namespace {
constexpr const char* kOrderSrc = "user/battle/behavior/battle_action_behavior";
constexpr s32 kRequestedLine = 425;
}  // namespace

void RunMonsterBattle::replaceFormation(s32 formation)
{
    if (m_run.behaviors) m_run.behaviors->clearMonsters();
    BattleOutsideData::instance().encounterId = static_cast<u16>(formation);
    const MonsterPartyRecord* row = MonsterPartyTable::instance().find(static_cast<s16>(formation));
    if (!row) return;
    m_run.monsters.setupFrom(*row, &m_run.characters);
    m_run.monsters.reloadModels(false);
    m_run.monsters.updateFrame();
}

void RunMonsterBattle::resolveTargets(BaseBattleCharacter& monster, s32 targetType)
{
    m_run.thinker.resolveTarget(monster, targetType, monster.actions[0]);
}

void RunMonsterBattle::queueFirst(BaseBattleCharacter& monster)
{
    if (!m_run.behaviors) return;
    if (m_run.behaviors->isQueued(&monster)) OS_PanicHalt(kOrderSrc, kRequestedLine, "this character is requested.");
    m_run.behaviors->enqueue(&monster, true);
}

void RunMonsterBattle::dropAction(BaseBattleCharacter& monster)
{
    if (m_run.behaviors) m_run.behaviors->requestRemoval(&monster);
    monster.resetAction();
}

void RunMonsterBattle::refreshMember(BaseBattleCharacter& player) { m_run.flow.refreshStatusLine(player); }

RunMonsterActions::RunMonsterActions(BattleRun& run)
    : m_battle(run), m_world(&BattleSound::instance(), &m_battle), m_actions(m_world)
{
}

void RunMonsterActions::install(BattleBehavior& playback) { installSharedBehaviors(m_actions.shared, playback); }

}  // namespace btl
