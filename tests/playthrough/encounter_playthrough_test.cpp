// Random battles on the sample tree, played by a pad script (encounter_walk.pad): the party
// saves in the field f01 from the field menu, loads that save from the load display and walks
// the field for a minute, through several random battles and across the field's wrapping
// borders, without a stop and without the field reloading its chips; then it walks the town
// t00_00 for twenty seconds and meets no battle there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tests/support/run_paths.h"
#include "user/backup/flow/card_utility.h"
#include "user/character/player/player_party.h"
#include "user/egs/stage_mng.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/load_display_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/object/map_object.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/page/load/mss_load.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/world_state_context.h"

namespace {

using playthrough::worldState;

using part::LoadDisplayPart;
using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
constexpr s32 kBattlePart = 8;
// The script holds nothing before this frame.
constexpr u64 kWalkFrom = 800;
// A minute of walking at the field's 30 frames a second; twenty seconds in the town.
constexpr u32 kFieldWalkFrames = 60 * 30;
constexpr u32 kTownWalkFrames = 20 * 30;

bool stepUntilState(PlaySession& session, const std::string& name, int limit)
{
    for (int i = 0; i < limit && session.worldStateName() != name; ++i)
        if (!session.step(1)) return false;
    return session.worldStateName() == name;
}

// Enters map `map` at the origin on foot, leaving the current part.
void enter(const char* map, sys::MorvoGamePart& from)
{
    static const FixedVec3 origin = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>(map), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&origin), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmRequestPart(WorldPart::kPartId);
    from.setFinished(true);
}

// Holds B (the decide key) for one frame and lets go for one, then goes on with the walk's
// script: in a battle it chooses Fight and a monster (a key decides on its release) and turns
// the result pages.
bool confirm(PlaySession& session)
{
    const playthrough::PadScript walk = session.script();
    playthrough::PadScript press;
    const std::string now = std::to_string(session.frame());
    if (!press.parse("0\n" + now + " B\n" + std::to_string(session.frame() + 1) + "\n")) return false;
    session.setScript(press);
    const bool ok = session.step(2);
    session.setScript(walk);
    return ok;
}

TEST(EncounterPlaythrough, TheFieldFromASaveMeetsRandomBattlesForAMinuteAndTheTownNone)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.load(orvtest::RunPath("PLAYTHROUGH_SCRIPTS") + "/encounter_walk.pad", &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 300));
    pl::PlayerParty::instance().join(0, 0);
    pl::PlayerParty::instance().join(2, 1);

    // Into f01, no battles while the save is made.
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);
    enter("f01", part::CompanyLogoPart::instance());
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
    ASSERT_TRUE(stepUntilState(session, "world move", 100));
    WorldPart& w = WorldPart::instance();

    // Slot 0 is written from the field menu as its save page does: the field's state stored,
    // then the watcher run to its end.
    world::WorldStateScheduler& scheduler = w.scheduler();
    scheduler.wssAddSchedule("world menu");
    scheduler.wssAddSchedule("world menu after");
    scheduler.wssAddSchedule("world move");
    scheduler.wssGetCurrentState()->wsSetFinished();
    auto* menu = static_cast<world::WSMenu*>(scheduler.wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 60 && menu->menuPhase() != world::WSMenu::kPhasePages; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(menu->menuPhase(), world::WSMenu::kPhasePages);
    menu->storeFieldState();
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.reset();
    watcher.startSave(0);
    for (int i = 0; i < 10; ++i) {
        watcher.tick();
        if (!watcher.update()) break;
    }
    ASSERT_EQ(watcher.lastError(), 0);
    EXPECT_EQ(cuScanSaveSlots(), 1);
    EXPECT_EQ(cuGetSlotStatus(0), SLOT_VALID);
    menu->startClosing();
    ASSERT_TRUE(stepUntilState(session, "world move", 30));

    // From the load display (as the title's load choice), random battles on.
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 0, 0);
    EXPECT_EQ(gmSendPartMessage(LoadDisplayPart::kPartId, LoadDisplayPart::kModeLoad, 0, 0), 1u);
    gmRequestPart(LoadDisplayPart::kPartId);
    w.setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(LoadDisplayPart::kPartId, 5));
    world::MSSLoad* load = LoadDisplayPart::instance().loadPage();
    ASSERT_NE(load, nullptr);
    // The load page's list, then slot 1 confirmed and the question answered (the load screen
    // reads the confirmed widget in its next frame).
    for (int i = 0; i < 5 && load->phase() != world::MSSLoad::kChoose; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(load->phase(), world::MSSLoad::kChoose);
    ASSERT_EQ(load->selectedRow(), 0u);
    CTouchWidgetMng::instance().decidedId = world::kSlotWidgetRow;
    ASSERT_TRUE(session.step(1));
    ASSERT_EQ(load->phase(), world::MSSLoad::kAsk);
    CTouchWidgetMng::instance().decidedId = world::kSlotWidgetYes;
    ASSERT_TRUE(session.step(1));
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 120));
    ASSERT_TRUE(stepUntilState(session, "world move", 100));
    EXPECT_STREQ(w.root().wscGetMapName(), "f01");
    EXPECT_EQ(w.debugNode().encounterMode, 0);
    ASSERT_LT(session.frame(), kWalkFrom);
    ASSERT_TRUE(session.step(kWalkFrom - session.frame()));

    // A minute of walking, counted in frames of the walking state; battles come and go.
    u32 battles = 0;
    const u32 reloadsBefore = CStageMng::instance().reloadCount();
    u32 walked = 0, reloadFrames = 0, reloadsInARow = 0;
    bool crossedBorder = false;
    const FixedVec3 corner = [] {
        FixedVec3 c{};
        return *CStageMng::instance().getFieldMaxCorner(&c);
    }();
    while (walked < kFieldWalkFrames && session.frame() < 16000) {
        const u32 reloads = CStageMng::instance().reloadCount();
        const s32 partBefore = gmGetCurrentPartId();
        if (partBefore == kBattlePart) {
            // A battle is fought to its end; the confirm button turns its result pages.
            ASSERT_TRUE(confirm(session)) << "the program stopped at frame " << session.frame();
            continue;
        }
        ASSERT_TRUE(session.step(1)) << "the program stopped at frame " << session.frame();
        if (gmGetCurrentPartId() == kBattlePart && partBefore != kBattlePart) ++battles;
        reloadFrames = CStageMng::instance().reloadCount() != reloads ? reloadFrames + 1 : 0;
        reloadsInARow = reloadFrames > reloadsInARow ? reloadFrames : reloadsInARow;
        if (session.worldStateName() == "world move") {
            ++walked;
            EXPECT_STREQ(w.root().wscGetMapName(), "f01");
            if (w.root().player) {
                const FixedVec3& p = w.root().player->moGetPosition();
                // The walker wraps at the field's borders and stays on it.
                EXPECT_LE(p.x, corner.x);
                EXPECT_LE(p.z, corner.z);
                crossedBorder = crossedBorder || p.x > corner.x - 4096;
            }
        }
    }
    EXPECT_EQ(walked, kFieldWalkFrames);
    EXPECT_GE(battles, 3u);
    EXPECT_TRUE(crossedBorder);
    // A dash outruns the streaming of the sample's small chips now and then (the whole window
    // is then read at once), but the window is never read again frame after frame.
    EXPECT_EQ(reloadsInARow, 1u);
    EXPECT_LT(CStageMng::instance().reloadCount() - reloadsBefore, walked / 4);
    std::printf("field: %u frames walked, %u battles, %u reloads, frame %llu\n", walked, battles,
                CStageMng::instance().reloadCount() - reloadsBefore, static_cast<unsigned long long>(session.frame()));

    // The town: random battles are on, but the town has none.
    while (gmGetCurrentPartId() != WorldPart::kPartId || session.worldStateName() != "world move")
        ASSERT_TRUE(session.step(1));
    gmRequestPart(kLogoPart);
    w.setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 5));
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 0, 0);
    enter("t00_00", part::CompanyLogoPart::instance());
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
    ASSERT_TRUE(stepUntilState(session, "world move", 100));
    EXPECT_STREQ(w.root().wscGetMapName(), "t00_00");
    u32 townWalked = 0;
    for (u32 i = 0; i < 2 * kTownWalkFrames && townWalked < kTownWalkFrames; ++i) {
        ASSERT_TRUE(session.step(1));
        ASSERT_NE(gmGetCurrentPartId(), kBattlePart) << "a battle in the town at frame " << session.frame();
        if (session.worldStateName() == "world move") ++townWalked;
    }
    EXPECT_EQ(townWalked, kTownWalkFrames);

    gmRequestPart(kLogoPart);
    w.setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 5));
    playthrough::SetWorldStateNameSource(nullptr);
}

}  // namespace
