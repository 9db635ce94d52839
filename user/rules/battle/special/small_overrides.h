// Monsters that differ from the plain monster in how they are drawn or which motions they
// play, and the motion operations the monster actions call on any monster.
#pragma once

#include <cstddef>

#include "user/rules/battle/monster/battle_monster.h"

namespace btl {

// Three motion sets chosen by character variable 0.
class BattleMirelle : public BattleMonster {
public:
    static constexpr s32 kActionBlend = 3;
    bool mbIsActionMotionEnd() const override;
    void mbPlayActionMotion() override;
    void mbPlayIdleMotion(s32 blendFrames) override;
};

// Its texture animation (kind 3) stands still from creation.
class BattleDuskwhorl : public BattleMonster {
public:
    bool mbCreateModel() override;
    void mbUpdateModel() override;
};

// Drawn with the player-character model "p16_00".
class BattleWayfowl : public BattleMonster {
public:
    void mbGetTextureName(char* out, std::size_t size) const override;
    void mbGetModelName(char* out, std::size_t size) const override;
    void mbGetMotionName(char* out, std::size_t size) const override;
};

// Drawn with the NPC model "n028_00" and a field motion file, in every form.
class BattlePagewell : public BattleMonster {
public:
    static constexpr s16 kIdleMotion = 1050;
    void mbInitialize() override;
    void mbGetTextureName(char* out, std::size_t size) const override;
    void mbGetModelName(char* out, std::size_t size) const override;
    void mbGetMotionName(char* out, std::size_t size) const override;
};

// ---- the motion operations of monster actions
void monsterPlaySwordMotion(BattleMonster& m);
// Each loops its motion once the current one has ended (true), else false.
bool monsterLoopSwordMotion(BattleMonster& m);
bool monsterLoopGuardMotion(BattleMonster& m);
bool monsterLoopFlutterMotion(BattleMonster& m);
void monsterPlayFlutterMotion(BattleMonster& m);
// Character variable 0 flips between 0 and 1; the eye frame (texture animation 3) follows.
void monsterToggleEyeColour(BattleMonster& m);
// The defence-posture model "m076_01" replaces the fighter's model; the model it replaces is
// deleted first. Fatal "model create failed[ %s ]." when it cannot be made.
void monsterToDefencePosture(BattleMonster& m);

}  // namespace btl
