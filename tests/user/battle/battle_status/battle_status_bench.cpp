// Cost of the status display's frame logic: the party rows with changing HP and gauges, and
// the target view with a cycling condition, over a text writer and HUD that draw nothing (the
// drawing itself is the HUD's benchmark).
#include <benchmark/benchmark.h>

#include "tests/user/battle/battle_status/status_doubles.h"
#include "tests/user/battle/target/target_doubles.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/hud/list/hud_roster.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/battle/hud/window/hud_text.h"

namespace {

using namespace btl;

// Takes every text call and draws nothing, so the timings hold the display's own work.
class NullText : public HudText {
public:
    // Hands back an empty, terminated string; with no room, not even the terminator may be
    // written.
    void expandMessage(u32, char16_t* dst, u32 room) override
    {
        if (room) dst[0] = 0;
    }
    void clearArea(const HudTextStyle&, s32, s32, s32, s32) override {}
    void drawMessage(const HudTextStyle&, s32, s32, u32) override {}
    // Keeps the compiler from dropping the work that produced the string, as nothing else here
    // reads it.
    void drawString(const HudTextStyle&, s32, s32, const char16_t* t) override { benchmark::DoNotOptimize(t); }
};

// The frame calls do nothing, but the five panels are real storage, so the bar updates still have
// somewhere to write.
class NullHud : public StatusHud {
public:
    void openStatusFrame(s32, s32, s32, s32, s32) override {}
    void closeStatusFrame() override {}
    BattlePartyPanel* panels() override { return panel; }
    bool weaponPageShown() const override { return false; }
    s32 textWidth(const char16_t*) const override { return 0; }
    BattlePartyPanel panel[5];
};

class Names : public HudRoster {
public:
    Fighter partySlot(u32) const override { return {}; }
    Fighter monsterSlot(u32) const override { return {}; }
    Fighter byId(s32) const override { return {}; }
    // Copies at most five units, the four letters and the terminator, and stops at `room`.
    bool playerName(s32, char16_t* dst, u32 room) const override
    {
        const char16_t name[] = u"Name";
        for (u32 i = 0; i < 5 && i < room; ++i) dst[i] = name[i];
        return true;
    }
    Ability ability(s32) const override { return {}; }
    void playCursorSound() override {}
};

// Answers with fixed values; currentMode is set once per benchmark and decides which view is
// timed.
class Selector : public StatusSelector {
public:
    s32 mode() const override { return currentMode; }
    s32 chosenAbility() const override { return 1; }
    s32 cursorAbility() const override { return 1; }
    BaseBattleCharacter* actor() const override { return nullptr; }
    const BattleAction* currentAction() const override { return &action; }
    s32 pendingSpellMpCost() const override { return 0; }
    s32 targetMode() const override { return 2; }
    s32 currentMode = 0;
    BattleAction action;
};

// Builds the fighters and the display outside the timed loop, so only the frames are measured.
void RunFrames(benchmark::State& state, s32 mode)
{
    targettest::Fighter party[5] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    targettest::Fighter monster(5, 1);
    // Two conditions on the monster give the target view something to cycle through.
    monster.conditions.set(1);
    monster.conditions.set(3);
    targettest::Roster roster;
    for (s32 i = 0; i < 5; ++i) roster.party[i] = &party[i];
    roster.monsters[0] = &monster;
    NullText text;
    NullHud hud;
    Names names;
    Selector selector;
    selector.currentMode = mode;
    // 5 is the id given to the monster above, so the current action aims at it.
    selector.action.targets[0] = 5;
    StatusDisplayServices s;
    s.text = &text;
    s.hud = &hud;
    s.roster = &names;
    s.fighters = &roster;
    BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
    s32 frame = 0;
    for (auto _ : state) {
        ++frame;
        for (targettest::Fighter& p : party) {
            // HP runs through 50 to 99, so it differs from one frame to the next: frame 1 gives
            // 51, frame 49 gives 99 and frame 50 is back at 50.
            p.hp.current = 50 + frame % 50;
            p.gauge = (frame * 4096) % 409600;
        }
        status.update();
    }
    // The display was given pointers to the locals above, so it is destroyed while they still
    // exist.
    BattleStatus2DMng::destroy();
}

void BM_StatusPartyRows(benchmark::State& state) { RunFrames(state, 0); }
BENCHMARK(BM_StatusPartyRows);

// Same fighters and services as the party rows; only the selector's mode differs.
void BM_StatusTargetView(benchmark::State& state) { RunFrames(state, StatusSelector::kModeTarget); }
BENCHMARK(BM_StatusTargetView);

}  // namespace

