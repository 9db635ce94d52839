/*
 * Answers the HUD's questions by asking the running game's services at the moment of each call,
 * and keeps no copy of the answers. Where a service can be absent, the query falls back to zero or
 * false, so the HUD can ask without checking first.
 */
#include "user/battle/hud/core/hud_game.h"

#include "user/character/monster/data/monster_manager.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {

constexpr u32 kWindowColourMask = 0x07;  // low bits of settings byte 0
constexpr u32 kEncounterAutoLocked = 1u << 3;

class RunningGame final : public HudGame {
public:
    u32 windowColour() const override
    {
        const GameParameter* gp = gpGetGameParameter();
        // Only the low three bits count: a settings byte of 0x0D yields colour 5.
        return gp ? gp->getSetting(0) & kWindowColourMask : 0;
    }
    // No wireless battle runs on this platform.
    bool isWireless() const override { return false; }
    // Bit 3 of the current encounter record's flag word.
    bool autoIconForbidden() const override
    {
        const MonsterPartyRecord* r = MonsterPartyTable::instance().findCurrent();
        return r && (r->flags & kEncounterAutoLocked) != 0;
    }
    bool battleModeFlag() const override
    {
        const GameParameter* gp = gpGetGameParameter();
        return gp && gp->getBattleModeFlag() != 0;
    }
    s32 languageIndex() const override
    {
        egs::LocalizerRef ref{};
        egs::GetLocalizer(&ref);
        // Without a localizer the index is 0.
        return ref.localizer ? static_cast<s32>(ref.localizer->getLanguage()) : 0;
    }
    bool showTouchAreas() const override { return FlagBits32::instance().isOn(FlagBits32::kDrawCharTouchRect); }
    void worldToScreen(const FixedVec3& point, s32* x, s32* y) const override
    {
        // Without a battle view both outputs are still written, so the caller never reads unset
        // coordinates.
        if (BattleView* view = fighterServices().view) {
            view->worldToScreen(point, x, y);
        } else {
            *x = 0;
            *y = 0;
        }
    }
};

}  // namespace

HudGame& hudRunningGame()
{
    // Built on the first call and kept until the program ends, so objects such as HudBattleRoster
    // may hold a reference to it.
    static RunningGame game;
    return game;
}

}  // namespace btl
