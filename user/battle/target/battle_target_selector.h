// The player's interactive target choice: one target or all of a side, the side switch,
// back and confirm, with the targets highlighted and listed on the battle overlay. The
// player command selector embeds one and steps it once a frame while targets are chosen.
#pragma once

#include "platform/base/types.h"
#include "user/battle/target/target_records.h"

namespace btl {

class BaseBattleCharacter;
class FighterRoster;
class TargetChoiceHud;
struct BattleAction;

class BattleTargetSelector {
public:
    static constexpr s32 kFlagHighlight = 44;  // battle flag of a highlighted target
    static constexpr s32 kFighterIds = 11;

    explicit BattleTargetSelector(TargetChoiceHud& hud) : m_hud(hud) {}

    // Prepares the choice for the record; false when its type gives no default target.
    // `remember` false restores the last settled choice (the return to a pair's first spell).
    bool begin(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action, bool remember);
    // One frame; true when the choice is over (settled tells whether with a target).
    bool update();
    void end();
    // Fills the record's default targets by its manual type.
    static bool checkDefaultTarget(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action);

    // The record's side word, a single mode's first target alone (none is fatal), the
    // confirm sound and all hand cursors hidden.
    void settle();

    s32 mode = 0;
    s16 rememberedParty = -1;
    s16 rememberedMonster = -1;
    u8 settled = 0;
    s32 sideSwitchAllowed = 0;
    s32 allAllowed = 0;
    s32 lastMode = -1;
    s32 lastTarget = -1;
    s32 cursorHint = -1;

private:
    BaseBattleCharacter* fighter(s32 id) const;
    bool valid(const BaseBattleCharacter& f) const;
    bool allowed(const BaseBattleCharacter& f) const;
    s32 firstTarget() const;
    void onlyTarget(s32 id);
    bool partySideMode() const { return mode == 0 || mode == 1 || mode == 4; }
    s32 countAlive(bool monsters) const;
    s32 countPresentStanding() const;
    bool partyAllCapable() const;
    bool monstersAllCapable() const;
    bool anyValid(bool monsters) const;
    s32 sideDefault(bool monsters) const;
    void fillSide(bool monsters);
    void switchToAll(bool monsters);
    void switchToSingle(bool monsters, bool sound);
    void switchSides();
    void chooseMissingPartyTarget();
    void stepForward();
    void prepare();
    void refreshHighlights();
    bool confirm();
    bool backOut();
    bool pruneTargets();
    bool singleMode();
    bool allMode();
    bool fixedMode();
    bool typeAllowsSingle() const;

    TargetChoiceHud& m_hud;
    const FighterRoster* m_cm = nullptr;
    BaseBattleCharacter* m_user = nullptr;
    BattleAction* m_action = nullptr;
    TargetRecords m_records;
};

}  // namespace btl
