// The field's debug pages reached with the pad on the sample tree: from the lobby to the
// field f01, DOWN+SELECT opens the debug menu, and the player goes down to "WORLD", into
// "ENCOUNT", chooses FORCE and decides: the menu closes and the field runs on with the
// forced encounter mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "system/debug/dg_menu_system.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/part/main/world_part.h"
#include "user/world/debug/world_debug_menus.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using playthrough::worldState;

using part::DebugMenuPart;
using part::WorldPart;
using playthrough::PlaySession;

// Holds `buttons` (script names) for one frame, then lets go for two.
void tap(PlaySession& session, const std::string& buttons)
{
    playthrough::PadScript script;
    std::string error;
    const std::string now = std::to_string(session.frame());
    const std::string later = std::to_string(session.frame() + 1);
    ASSERT_TRUE(script.parse("0\n" + now + " " + buttons + "\n" + later + "\n", &error)) << error;
    session.setScript(script);
    ASSERT_TRUE(session.step(3));
}

// The entry index of a filled root slot by title, -1 when none.
s32 topEntry(const char* title)
{
    s32 entry = 0;
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
        const debug::IDGSubMenu* page = dgGetTopMenu(i);
        if (!page) continue;
        if (std::strcmp(page->name(), title) == 0) return entry;
        ++entry;
    }
    return -1;
}

TEST(FieldDebugPagesPlaythrough, EncounterForceFromThePadClosesTheMenu)
{
    gmSetStartAtLobby(true);
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    playthrough::PadScript idle;
    if (!session.start(idle)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 3000));
    ASSERT_TRUE(session.step(20));

    // The lobby's map jump to f01, room 00.
    for (int i = 0; i < 6; ++i) tap(session, "DOWN");
    ASSERT_EQ(DebugMenuPart::instance().lobby()->cursor(), DebugMenuPart::kMapJump);
    tap(session, "B");
    tap(session, "RIGHT");
    tap(session, "RIGHT");
    tap(session, "DOWN");
    tap(session, "RIGHT");
    tap(session, "B");
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 120));
    for (int i = 0; i < 600 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");
    auto* debugNode = static_cast<world::WSCDebug*>(WorldPart::instance().root().wscFindNode("debug"));
    ASSERT_NE(debugNode, nullptr);
    debugNode->encounterMode = world::WDMEncount::kOff;

    // DOWN+SELECT opens the menu; down to "WORLD" and into it.
    playthrough::PadScript chord;
    std::string error;
    ASSERT_TRUE(chord.parse("0\n" + std::to_string(session.frame()) + " DOWN SELECT\n" +
                                std::to_string(session.frame() + 2) + "\n",
                            &error))
        << error;
    session.setScript(chord);
    ASSERT_TRUE(session.step(4));
    ASSERT_TRUE(dgIsOpen());
    const s32 world = topEntry("WORLD");
    ASSERT_GE(world, 0);
    debug::DGMenuSystem& menu = debug::DGMenuSystem::global();
    while (menu.cursor() < world) tap(session, "DOWN");
    tap(session, "B");
    ASSERT_EQ(menu.current(), &world::wdmWorldCategory());

    // "ENCOUNT" is the fifth entry; its line 0 is below the page's entries (none).
    for (int i = 0; i < 4; ++i) tap(session, "DOWN");
    tap(session, "B");
    ASSERT_NE(menu.current(), nullptr);
    ASSERT_STREQ(menu.current()->name(), "ENCOUNT");
    ASSERT_EQ(menu.getCursorLine(), 0);
    tap(session, "RIGHT");
    tap(session, "RIGHT");
    EXPECT_TRUE(dgIsOpen());
    EXPECT_EQ(debugNode->encounterMode, world::WDMEncount::kOff);
    tap(session, "B");
    EXPECT_FALSE(dgIsOpen());
    EXPECT_EQ(debugNode->encounterMode, world::WDMEncount::kForce);
    ASSERT_TRUE(session.step(30));
    EXPECT_EQ(session.partId(), WorldPart::kPartId);
}

}  // namespace
