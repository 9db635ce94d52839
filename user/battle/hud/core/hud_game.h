// What the battle HUD reads of the running game: settings, the encounter, the battle debug
// switches, the language and the battle camera. The battle hands the HUD one view; tests
// hand it their own.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class HudGame {
public:
    virtual ~HudGame() = default;
    // The player's window colour setting.
    virtual u32 windowColour() const = 0;
    virtual bool isWireless() const = 0;
    // The current encounter forbids the auto-battle icon.
    virtual bool autoIconForbidden() const = 0;
    // The battle-mode flag of the game block: status rows are not highlighted while set.
    virtual bool battleModeFlag() const = 0;
    virtual s32 languageIndex() const = 0;
    // Battle debug switch 19: fighter touch areas drawn.
    virtual bool showTouchAreas() const = 0;
    virtual void worldToScreen(const FixedVec3& point, s32* x, s32* y) const = 0;
};

// The running game's view: settings and battle-mode flag of the game block, the debug switch
// word, the localizer and the battle's camera service.
HudGame& hudRunningGame();

}  // namespace btl
