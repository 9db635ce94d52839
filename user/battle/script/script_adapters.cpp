/*
 * Passes the script engine's service calls on to the behaviour manager, the master tables and the
 * character manager. The behaviour and model adapters each hold a reference to a manager they do
 * not own, so that manager must outlive them. The data adapter has no state and looks its records
 * up in the table singletons on each call. Most methods only convert between the two sides:
 * references become pointers, signed script words become the widths the managers take, and a
 * missing record becomes false or 0.
 */
#include "user/battle/script/script_adapters.h"

#include "user/egs/character_mng.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/formula/condition_formula.h"

namespace btl {

// Reads the same request as executingCommand, so the two describe one action as long as the
// request does not change between the calls.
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
    // The manager may have no player; there is no state word to reset then, and the call does
    // nothing.
    if (BehaviorPlayer* player = m_manager.services().player) player->setStateWord(0);
}
bool BehaviorManagerScript::updateBehavior() { return m_manager.updateBehavior(); }
void BehaviorManagerScript::clearQueues() { m_manager.clearQueues(); }

// Writes the kind only when the spell is found. On false the caller's variable keeps its old
// value, so the result must be tested first.
bool MasterScriptData::spellKind(s32 id, s32* kind) const
{
    const MagicRecord* spell = common::AbilityData::instance().findMagic(id);
    if (!spell) return false;
    *kind = spell->school;
    return true;
}

bool MasterScriptData::itemExists(s32 id) const
{
    // The range test has to come before the cast: 65537 cut to 16 bits would be 1 and would find a
    // different item. Zero and negative ids count as absent.
    return id > 0 && id <= 0x7FFF && ItemManager::instance().findItem(static_cast<s16>(id)) != nullptr;
}

bool MasterScriptData::isPhysicalAbility(u32 command) const
{
    const AbilityRecord* record = common::AbilityData::instance().findAbility(command);
    // Tests bit 0 of byte 37 in the raw record and ignores the other bits. The null test comes
    // first because the byte is read through the pointer.
    return record && (reinterpret_cast<const u8*>(record)[kPhysicalByte] & 1u) != 0;
}

// Returns 0 for an unknown condition, which callers cannot tell from a stored time of 0.
s32 MasterScriptData::conditionTime(s32 condition) const
{
    const common::ConditionRecord* record = common::ConditionParameter::instance().find(condition);
    if (!record) return 0;
    // Joins two bytes, low one first, and takes the sign from bit 15: 0x2C, 0x01 gives 300, and
    // 0xFE, 0xFF gives -2.
    return static_cast<s16>(record->unused2[0] | record->unused2[1] << 8);
}

bool MasterScriptData::conditionFlag(s32 condition, s32 k) const
{
    const common::ConditionRecord* record = common::ConditionParameter::instance().find(condition);
    // The bounds on k keep the shift count valid, and a k outside 0 to 15 reads as a clear flag.
    // With flags 0x0005, k = 2 gives true and k = 1 gives false.
    return record && k >= 0 && k < 16 && (record->flags >> k & 1u) != 0;
}

bool MasterScriptData::canAddCondition(s32 condition, BaseBattleCharacter& target) const
{
    return canInflictCondition(condition, target);
}

constexpr u32 kSymbolSceneLayer = 0;

// The index returned here is what the other methods take. It is negative when creation failed, so
// test it before passing it on.
s32 CharacterMngScriptModels::create(const char* modelName) { return m_manager.setCharacterAsyncSameName(modelName, kSymbolSceneLayer); }
void CharacterMngScriptModels::remove(s32 index) { m_manager.deleteCharacter(index); }
bool CharacterMngScriptModels::isModelReady(s32 index) const
{
    // Both parts are needed before the model counts as ready; the texture is not asked about until
    // the model itself is there.
    return m_manager.isModelReady(index) && m_manager.isTextureReady(index);
}
bool CharacterMngScriptModels::isMotionReady(s32 index) const { return m_manager.isMotionReady(index); }
bool CharacterMngScriptModels::isSubTextureReady(s32 index) const { return m_manager.isSubTextureReady(index); }
bool CharacterMngScriptModels::isLoading(s32 index) const { return m_manager.isLoading(index); }
void CharacterMngScriptModels::requestSubTexture(s32 index, const char* name) { m_manager.setSubTextureAsync(index, name); }
void CharacterMngScriptModels::addMotion(s32 index, const char* name) { m_manager.addMotionAsync(index, name); }
void CharacterMngScriptModels::startMotion(s32 index, s32 motion, bool loop, s32 blend)
{
    m_manager.startMotion(index, static_cast<u32>(motion), loop, blend);
}
void CharacterMngScriptModels::setPosition(s32 index, const FixedVec3& position) { m_manager.setPosition(index, &position); }
void CharacterMngScriptModels::setRotation(s32 index, u16 x, u16 y, u16 z) { m_manager.setRotation(index, x, y, z); }
void CharacterMngScriptModels::setScale(s32 index, const FixedVec3& scale) { m_manager.setScale(index, &scale); }
s32 CharacterMngScriptModels::alpha(s32 index) const { return m_manager.getAlphaRaw(index); }
void CharacterMngScriptModels::setAlpha(s32 index, s32 alpha) { m_manager.setAlphaRaw(index, static_cast<u32>(alpha)); }
s32 CharacterMngScriptModels::shadowAlpha(s32 index) const { return m_manager.getShadowAlphaRaw(index); }
// Keeps only the low byte, so 255 stays 255 but 256 becomes 0. setAlpha passes its value on at
// full width.
void CharacterMngScriptModels::setShadowAlpha(s32 index, s32 alpha) { m_manager.setShadowAlphaRaw(index, static_cast<u8>(alpha)); }
void CharacterMngScriptModels::setShadowShown(s32 index, bool shown) { m_manager.setShadowEnable(index, shown); }
void CharacterMngScriptModels::setShadowHeight(s32 index, Fixed32 height) { m_manager.setShadowHeight(index, height); }
FixedVec3 CharacterMngScriptModels::shadowScale(s32 index) const
{
    // Zeroed first, so the result is defined even if the manager writes nothing to it.
    FixedVec3 out{};
    m_manager.getShadowScale(index, &out);
    return out;
}
void CharacterMngScriptModels::setShadowScale(s32 index, const FixedVec3& scale) { m_manager.setShadowScale(index, &scale); }
void CharacterMngScriptModels::setHidden(s32 index, bool hidden) { m_manager.setHidden(index, hidden); }
void CharacterMngScriptModels::addPaletteColor(s32 index, u16 colour) { m_manager.addPaletteColor(index, colour); }

}  // namespace btl
