// Doubles of the status display's command selector and ability help rows, shared by the tests
// over recording doubles and those over the real text layer, and the display's start-up.
#pragma once

#include <map>

#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/battle_status/status_services.h"
#include "user/rules/battle/action/battle_action.h"

namespace statustest {

class FakeSelector : public btl::StatusSelector {
public:
    s32 mode() const override { return currentMode; }
    s32 chosenAbility() const override { return chosen; }
    s32 cursorAbility() const override { return cursor; }
    btl::BaseBattleCharacter* actor() const override { return acting; }
    const btl::BattleAction* currentAction() const override { return &action; }
    s32 pendingSpellMpCost() const override { return pendingMp; }
    s32 targetMode() const override { return choosingTargets; }

    s32 currentMode = 0;
    s32 chosen = 0;
    s32 cursor = 0;
    btl::BaseBattleCharacter* acting = nullptr;
    btl::BattleAction action;
    s32 pendingMp = 0;
    s32 choosingTargets = -1;
};

class FakeRows : public btl::StatusAbilityRows {
public:
    btl::AbilityHelp help(s32 id) const override
    {
        const auto it = rows.find(id);
        return it == rows.end() ? btl::AbilityHelp{} : it->second;
    }
    std::map<s32, btl::AbilityHelp> rows;
};

// Creates the status display over the services, gives it the selector and starts it, as the
// battle does when its party comes in.
inline btl::BattleStatus2DMng& startStatusDisplay(const btl::StatusDisplayServices& services,
                                                  btl::StatusSelector* selector)
{
    btl::BattleStatus2DMng::create(services);
    btl::BattleStatus2DMng& status = *btl::BattleStatus2DMng::instance();
    status.setSelector(selector);
    status.initialize();
    status.start();
    return status;
}

}  // namespace statustest
