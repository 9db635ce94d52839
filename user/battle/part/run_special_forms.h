// The fighters' forms of the running battle with the boss of three parts: its death handling
// asks whether every part is down, and a part that falls while another stands only changes
// the parts' look on the shared model.
#pragma once

#include "user/battle/part/run_fighter_forms.h"

namespace btl {

class RunSpecialForms : public RunFighterForms {
public:
    using RunFighterForms::RunFighterForms;
    // A main body or an arm: its boss has every part down (an arm without a main body counts
    // as down). Any other monster: true.
    bool allPartsDown(const BaseBattleCharacter& monster) const override;
    // The shared model shows the parts still standing; a part whose boss is down vanishes
    // through the selected performer like any fallen monster.
    void poseForStandingParts(BaseBattleCharacter& monster) override;
};

}  // namespace btl
