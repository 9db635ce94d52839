// The script services over the landed battle classes: the behaviour manager, the master data
// and the scene's character manager. The battle system creates these and hands them to
// the engine with the services it builds itself (parties, flow, sound, models, effects).
#pragma once

#include "user/battle/script/script_services.h"

class CCharacterMng;

namespace btl {

class BattleBehaviorManager;

class BehaviorManagerScript : public ScriptBehavior {
public:
    explicit BehaviorManagerScript(BattleBehaviorManager& manager) : m_manager(manager) {}
    BaseBattleCharacter* actor() const override;
    s32 mode() const override;
    u32 executingCommand() const override;
    void startEventAction(BaseBattleCharacter* actor, const BattleAction& action) override;
    bool finishEventAction() override;
    bool isBehaviorDone() override;
    void clearBehaviorState() override;
    bool updateBehavior() override;
    void clearQueues() override;

private:
    BattleBehaviorManager& m_manager;
};

// Spells, abilities and items from the master tables; conditions from the condition table
// and the battle formulas.
class MasterScriptData : public ScriptMasterData {
public:
    static constexpr u32 kPhysicalByte = 37;

    bool spellKind(s32 id, s32* kind) const override;
    bool itemExists(s32 id) const override;
    bool isPhysicalAbility(u32 command) const override;
    s32 conditionTime(s32 condition) const override;
    bool conditionFlag(s32 condition, s32 k) const override;
    bool canAddCondition(s32 condition, BaseBattleCharacter& target) const override;
};

// The script models on the scene's character manager (scene layer 0).
class CharacterMngScriptModels : public ScriptModels {
public:
    explicit CharacterMngScriptModels(CCharacterMng& manager) : m_manager(manager) {}
    s32 create(const char* modelName) override;
    void remove(s32 index) override;
    // The model and its texture.
    bool isModelReady(s32 index) const override;
    bool isMotionReady(s32 index) const override;
    bool isSubTextureReady(s32 index) const override;
    bool isLoading(s32 index) const override;
    void requestSubTexture(s32 index, const char* name) override;
    void addMotion(s32 index, const char* name) override;
    void startMotion(s32 index, s32 motion, bool loop, s32 blend) override;
    void setPosition(s32 index, const FixedVec3& position) override;
    void setRotation(s32 index, u16 x, u16 y, u16 z) override;
    void setScale(s32 index, const FixedVec3& scale) override;
    s32 alpha(s32 index) const override;
    void setAlpha(s32 index, s32 alpha) override;
    s32 shadowAlpha(s32 index) const override;
    void setShadowAlpha(s32 index, s32 alpha) override;
    void setShadowShown(s32 index, bool shown) override;
    void setShadowHeight(s32 index, Fixed32 height) override;
    FixedVec3 shadowScale(s32 index) const override;
    void setShadowScale(s32 index, const FixedVec3& scale) override;
    void setHidden(s32 index, bool hidden) override;
    void addPaletteColor(s32 index, u16 colour) override;

private:
    CCharacterMng& m_manager;
};

}  // namespace btl
