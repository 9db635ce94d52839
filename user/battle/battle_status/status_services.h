// What the battle status display reads and drives around it, as narrow interfaces: the
// player command selector (its mode, the command and ability being chosen, the acting
// player), the HUD's status frame and active-time panels, and the battle ability rows that
// give an ability's help lines. The battle installs the real ones; tests put doubles in.
#pragma once

#include "platform/base/types.h"

namespace ds::fs {
class CMassFile;
}

namespace btl {

class BaseBattleCharacter;
class BattlePartyPanel;
class FighterRoster;
class HudRoster;
class HudText;
struct BattleAction;

// The player command selector as the status display sees it.
class StatusSelector {
public:
    // Selector modes and the view each shows.
    enum Mode : s32 {
        kModeTarget = 1,
        kModeChosenHelp = 2,
        kModeCursorHelp = 3,
        kModeCursorHelpSub = 4,
        kModeChosenHelpSub = 5,
        kModeTargetSub = 6,
    };

    virtual ~StatusSelector() = default;
    virtual s32 mode() const = 0;
    // The ability chosen for the current action (0 or less: none).
    virtual s32 chosenAbility() const = 0;
    // The ability under the list cursor.
    virtual s32 cursorAbility() const = 0;
    // The acting player, or null.
    virtual BaseBattleCharacter* actor() const = 0;
    // The action record being filled, or null.
    virtual const BattleAction* currentAction() const = 0;
    // The MP cost of the first spell of a pair whose second spell is being chosen, else 0.
    virtual s32 pendingSpellMpCost() const = 0;
    // The target selector's mode while targets are chosen (0-5), else -1.
    virtual s32 targetMode() const = 0;
};

// The HUD's side of the status display.
class StatusHud {
public:
    virtual ~StatusHud() = default;
    virtual void openStatusFrame(s32 x, s32 y, s32 w, s32 h, s32 rowMode) = 0;
    virtual void closeStatusFrame() = 0;
    // The five active-time panels.
    virtual BattlePartyPanel* panels() = 0;
    // The battle item list shows its weapon page.
    virtual bool weaponPageShown() const = 0;
    // Width in points of a text drawn with canvas 1, font 0.
    virtual s32 textWidth(const char16_t* text) const = 0;
    // The battle overlay's common sprite archive, which holds the icon cells (null: none).
    virtual ds::fs::CMassFile* iconArchive() { return nullptr; }
};

// An ability's two help lines: per line the effect's help message and its four value kinds.
struct AbilityHelp {
    struct Line {
        bool exists = false;
        u32 message = 0;
        s32 kinds[4] = {-1, -1, -1, -1};
    };
    bool exists = false;
    Line lines[2];
};

class StatusAbilityRows {
public:
    virtual ~StatusAbilityRows() = default;
    virtual AbilityHelp help(s32 abilityId) const = 0;
};

struct StatusDisplayServices {
    HudText* text = nullptr;
    StatusHud* hud = nullptr;
    HudRoster* roster = nullptr;
    const FighterRoster* fighters = nullptr;
    StatusAbilityRows* rows = nullptr;
    bool wireless = false;
};

}  // namespace btl
