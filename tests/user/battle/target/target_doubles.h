// Fighters that hold their own conditions, MP, blocks and placement word, and a roster of
// five party and six monster slots over them.
#pragma once

#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace targettest {

using btl::BaseBattleCharacter;

// Every answer comes from a public member, so a test sets up a case by writing the member and the
// rules see it through the virtual getter.
class Fighter : public BaseBattleCharacter {
public:
    Fighter(s32 fighterId, s32 fighterSide)
    {
        // Runs before the id, side and HP are set, so nothing it resets can undo them.
        initialize();
        setId(fighterId);
        side = fighterSide;
        active = 1;
        hp = {100, 100};
    }
    bool fadeInStep(s32) override { return true; }
    bool isModelLoading() const override { return false; }
    void hook9() override {}
    void onModelLoaded() override {}
    s32 getShownCondition() const override { return -1; }
    s32 getConditionColourIndex(s32) const override { return 0; }
    void onModelStateRequest() override {}
    // Hands out the member itself, not a copy: a change made through the pointer shows in
    // conditions, and the other way round.
    common::ConditionSet* getConditionSet() override { return &conditions; }
    // Death and stone stop a fighter from acting here; kStop does not enter into it.
    bool canAct() const override { return active && !conditions.test(btl::cond::kDeath) && !conditions.test(btl::cond::kStone); }
    s32 getCurrentMp() const override { return mpValue.current; }
    s32 getMaxMp() const override { return mpValue.maximum; }
    bool hasSetAbility(u32 a) const override { return a == setAbility; }
    s32 getRow() const override { return placement; }
    const btl::AttackBlock* getBaseAttackBlock() const override { return &baseAttack; }
    const btl::DefenceBlock* getBaseDefenceBlock() const override { return &baseDefence; }
    const btl::MagicBlock* getBaseMagicBlock() const override { return &baseMagic; }
    u8 recordLevel() const override { return level; }
    s32 getAutoAbility() const override { return autoAbility; }

    common::ConditionSet conditions;
    CurMaxValue mpValue{0, 0};
    // The default 2 differs from both 0 and 1, the two placements that monster defaults pass over.
    s32 placement = 2;
    u32 setAbility = 0;
    btl::AttackBlock baseAttack;
    btl::DefenceBlock baseDefence;
    btl::MagicBlock baseMagic;
    u8 level = 0;
    s32 autoAbility = 0;
};

class Roster : public btl::FighterRoster {
public:
    // The party is searched before the monsters, so it wins if an id occurs twice. Empty slots are
    // skipped, and inactive fighters are found too.
    BaseBattleCharacter* findCharacter(s32 id) const override
    {
        for (BaseBattleCharacter* f : party) {
            if (f && f->getId() == id) return f;
        }
        for (BaseBattleCharacter* f : monsters) {
            if (f && f->getId() == id) return f;
        }
        return nullptr;
    }
    BaseBattleCharacter* partySlot(s32 slot) const override { return slot >= 0 && slot < 5 ? party[slot] : nullptr; }
    BaseBattleCharacter* monsterSlot(s32 slot) const override { return slot >= 0 && slot < 6 ? monsters[slot] : nullptr; }

    // Not owned: the fighters must outlive the use of the roster. A null entry is an empty slot.
    BaseBattleCharacter* party[5] = {};
    BaseBattleCharacter* monsters[6] = {};
};

}  // namespace targettest
