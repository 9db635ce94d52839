#include "user/battle/script/script_adapters.h"

#include "user/battle/hud/window/battle_top_window.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/formula/condition_formula.h"

namespace btl {

BaseBattleCharacter* BehaviorManagerScript::actor() const { return m_manager.request().actor; }
s32 BehaviorManagerScript::mode() const { return m_manager.mode(); }
u32 BehaviorManagerScript::executingCommand() const { return m_manager.request().commandId; }
void BehaviorManagerScript::startEventAction(BaseBattleCharacter* actor, const BattleAction& action)
{
    m_manager.startEventAction(actor, action);
}
bool BehaviorManagerScript::finishEventAction() { return m_manager.finishEventAction(); }
bool BehaviorManagerScript::isBehaviorDone() { return m_manager.isBehaviorDone(); }
void BehaviorManagerScript::clearBehaviorState()
{
    if (BehaviorPlayer* player = m_manager.services().player) player->setStateWord(0);
}
bool BehaviorManagerScript::updateBehavior() { return m_manager.updateBehavior(); }
void BehaviorManagerScript::clearQueues() { m_manager.clearQueues(); }

void TopWindowMessages::show(u32 messageNo, bool keep) { m_window.show(messageNo, keep); }
void TopWindowMessages::hide() { m_window.hide(); }

bool MasterScriptData::spellKind(s32 id, s32* kind) const
{
    const MagicRecord* spell = common::AbilityData::instance().findMagic(id);
    if (!spell) return false;
    *kind = spell->school;
    return true;
}

bool MasterScriptData::itemExists(s32 id) const
{
    return id > 0 && id <= 0x7FFF && ItemManager::instance().findItem(static_cast<s16>(id)) != nullptr;
}

bool MasterScriptData::isPhysicalAbility(u32 command) const
{
    const AbilityRecord* record = common::AbilityData::instance().findAbility(command);
    return record && (reinterpret_cast<const u8*>(record)[kPhysicalByte] & 1u) != 0;
}

s32 MasterScriptData::conditionTime(s32 condition) const
{
    const common::ConditionRecord* record = common::ConditionParameter::instance().find(condition);
    if (!record) return 0;
    return static_cast<s16>(record->unused2[0] | record->unused2[1] << 8);
}

bool MasterScriptData::conditionFlag(s32 condition, s32 k) const
{
    const common::ConditionRecord* record = common::ConditionParameter::instance().find(condition);
    return record && k >= 0 && k < 16 && (record->flags >> k & 1u) != 0;
}

bool MasterScriptData::canAddCondition(s32 condition, BaseBattleCharacter& target) const
{
    return canInflictCondition(condition, target);
}

}  // namespace btl
