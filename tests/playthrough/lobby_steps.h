// The steps the developers' play-throughs share: the program started at the debug lobby, a
// button tapped, and the way down the lobby to the battle test's page. Pad input only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/playthrough/play_session.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"

namespace playthrough {

inline constexpr s32 kLobbyFadeInFrames = 20;
inline constexpr u64 kLobbyStartLimit = 3000;

// Holds `buttons` (script names, space-separated) for one frame, then lets go for two.
inline testing::AssertionResult Tap(PlaySession& session, const std::string& buttons)
{
    PadScript script;
    std::string error;
    const std::string now = std::to_string(session.frame());
    const std::string later = std::to_string(session.frame() + 1);
    if (!script.parse("0\n" + now + " " + buttons + "\n" + later + "\n", &error))
        return testing::AssertionFailure() << "'" << buttons << "': " << error;
    session.setScript(script);
    if (!session.step(3)) return testing::AssertionFailure() << "the program stopped at frame " << session.frame();
    return testing::AssertionSuccess();
}

// Starts the program at the debug lobby with no buttons held and waits out its fade-in.
// Where no display is there, start() fails with displayMissing() set: the caller skips.
inline testing::AssertionResult StartAtLobby(PlaySession& session)
{
    gmSetStartAtLobby(true);
    if (!session.start(PadScript{})) return testing::AssertionFailure() << session.error();
    if (!session.stepUntilPart(part::DebugMenuPart::kPartId, kLobbyStartLimit))
        return testing::AssertionFailure() << "the lobby did not come";
    if (!session.step(kLobbyFadeInFrames)) return testing::AssertionFailure() << "the program stopped";
    return testing::AssertionSuccess();
}

// From the lobby's first entry: down twice to "BATTLE TEST" and into its page.
inline testing::AssertionResult OpenBattleTestPage(PlaySession& session)
{
    for (const char* keys : {"DOWN", "DOWN"}) {
        const testing::AssertionResult tapped = Tap(session, keys);
        if (!tapped) return tapped;
    }
    kgs::dg::DGLobbySystemImp* lobby = part::DebugMenuPart::instance().lobby();
    if (!lobby || lobby->cursor() != part::DebugMenuPart::kBattleTest)
        return testing::AssertionFailure() << "the cursor is not on the battle test";
    const testing::AssertionResult decided = Tap(session, "B");
    if (!decided) return decided;
    if (lobby->mode() != kgs::dg::DGLobbySystemImp::kModePage)
        return testing::AssertionFailure() << "the battle test's page did not open";
    return testing::AssertionSuccess();
}

// On the battle test's page: down to the monster party line, the party set by the pad (X+RIGHT
// adds 10, RIGHT and LEFT one) and decided with B.
inline testing::AssertionResult ChooseBattleParty(PlaySession& session, s32 party)
{
    testing::AssertionResult tapped = Tap(session, "DOWN");
    s32 shown = btl::BattleOutsideData::instance().encounterId;
    while (tapped && shown + 10 <= party) {
        tapped = Tap(session, "X RIGHT");
        shown += 10;
    }
    for (; tapped && shown < party; ++shown) tapped = Tap(session, "RIGHT");
    for (; tapped && shown > party; --shown) tapped = Tap(session, "LEFT");
    if (tapped) tapped = Tap(session, "B");
    if (!tapped) return tapped;
    if (btl::BattleOutsideData::instance().encounterId != party)
        return testing::AssertionFailure() << "the page reads party " << btl::BattleOutsideData::instance().encounterId;
    return testing::AssertionSuccess();
}

}  // namespace playthrough
