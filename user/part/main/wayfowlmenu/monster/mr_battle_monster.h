// The monster shown in the monster view: one of the battle's own monster objects, created for
// the class type of its master record, placed from its reference record, loaded over several
// frames, standing in its idle motion and attacking when the player taps.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/monster_model/character_mng_monster_models.h"

namespace btl {
class BattleMonster;
}

class MCBattleMonster {
public:
    static constexpr u16 kCreateHeapGroup = 0x42;
    static constexpr s32 kIdleBlendFrames = 10;

    MCBattleMonster() = default;
    MCBattleMonster(const MCBattleMonster&) = delete;
    MCBattleMonster& operator=(const MCBattleMonster&) = delete;
    ~MCBattleMonster() { mcRelease(); }

    // Fatal when a monster is present, when the master or the reference record is missing
    // and when the factory makes nothing for the class type.
    void mcCreate(s16 id);
    void mcRelease();
    // The model's load step; a model that is loaded and whose motion has ended goes back to
    // its idle motion.
    void mcFrameStep();
    void mcStartIdle();
    // Motion 201 when the model has it and the reference record allows it; fatal without a
    // reference record.
    void mcStartAttack();

    bool mcIsNotLoading() const;
    s32 mcCharacterIndex() const;
    s32 mcMonsterId() const;

private:
    btl::BattleMonster* monster_ = nullptr;
    // The model operations the monster loads its model through, installed while it is shown.
    std::unique_ptr<btl::ScopedMonsterModels> models_;
};

// The facing of a reference record: degrees (Fixed32) to an angle index, rounded.
u16 mcAngleFromDegrees(s32 degrees);
