// A fighter of the base class that holds its base values itself (stats and the three blocks,
// its conditions, level and monster record), for programs that compute with fighters
// without the derived classes or recording doubles.
#pragma once

#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/monster_blocks.h"

namespace fightertest {

class ValueFighter : public btl::BaseBattleCharacter {
public:
    ValueFighter(s32 fighterId, s32 fighterSide)
    {
        initialize();
        setId(fighterId);
        side = fighterSide;
        active = 1;
    }
    bool fadeInStep(s32) override { return true; }
    bool isModelLoading() const override { return false; }
    void hook9() override {}
    void onModelLoaded() override {}
    s32 getShownCondition() const override { return 0; }
    s32 getConditionColourIndex(s32) const override { return 0; }
    void onModelStateRequest() override {}
    common::ConditionSet* getConditionSet() override { return &conditions; }
    const btl::FighterStats* getBaseStats() const override { return &base.stats; }
    const btl::AttackBlock* getBaseAttackBlock() const override { return &base.attack; }
    const btl::DefenceBlock* getBaseDefenceBlock() const override { return &base.defence; }
    const btl::MagicBlock* getBaseMagicBlock() const override { return &base.magic; }
    u8 recordLevel() const override { return level; }
    const MonsterParameter* monsterRecord() const override { return record; }

    common::ConditionSet conditions;
    btl::MonsterBlocks base;
    u8 level = 0;
    const MonsterParameter* record = nullptr;
};

}  // namespace fightertest
