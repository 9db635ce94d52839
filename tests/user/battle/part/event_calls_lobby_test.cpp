// The battle-event calls a battle scene's script makes, as the running battle part answers them:
// the program started at the debug lobby and its battle test begun, then, with the battle in its
// main phase, each call is made the way the scene's command makes it. Sound-effect groups load
// and unload on the battle's sound (never below the groups of the battle's start); an effect
// plays without stopping the same effect already playing, and all of them stop; the map release
// takes the background away and a named stage comes in its place; the HUD's top window shows a
// message's text and hides it.
#include <gtest/gtest.h>

#include <string>

#include "system/debug/dg_menu_system.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tools/orv-mkdata/sample_tree_paging.h"
#include "user/battle/battle_cast.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/sound/battle_sound.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/egs/stage_mng.h"
#include "user/rules/battle/character/party_sides.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/battle/battle_debug_switches.h"

namespace {

using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
// The sample's sound-effect group that only some monsters use, and a system effect.
constexpr u32 kExtraGroup = 105;
constexpr s32 kSystemGroup = 0;
constexpr s32 kDecideSe = 1;

u32 playingSlots(const btl::BattleSound& sound, s32 group, s32 id)
{
    u32 n = 0;
    for (u32 i = 0; i < btl::BattleSound::kSlotCount; ++i) {
        const btl::BattleSound::Slot& s = sound.slot(i);
        if (s.group == group && s.id == id && ds::snd::dssndIsPlayingSe(&s.handle)) ++n;
    }
    return n;
}

// The "BATTLE" category's page of that name (or one level further down).
debug::IDGSubMenu* battlePage(const char* name)
{
    for (u32 t = 0; t < dgCountTopMenus(); ++t) {
        debug::IDGSubMenu* category = dgGetTopMenu(t);
        if (!category || std::string(category->name()) != "BATTLE") continue;
        for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
            debug::IDGSubMenu* p = category->subMenu(i);
            if (!p) continue;
            if (std::string(p->name()) == name) return p;
            for (u32 j = 0; j < debug::IDGSubMenu::kSlotCount; ++j) {
                debug::IDGSubMenu* q = p->subMenu(j);
                if (q && std::string(q->name()) == name) return q;
            }
        }
    }
    return nullptr;
}

void input(debug::IDGSubMenu& page, s32 line, u32 button)
{
    dgtest::ScriptPad pad;
    pad.press(button);
    page.input(line, &pad);
}

u32 anyPlaying(const btl::BattleSound& sound)
{
    u32 n = 0;
    for (u32 i = 0; i < btl::BattleSound::kSlotCount; ++i) {
        n += ds::snd::dssndIsPlayingSe(&sound.slot(i).handle) ? 1 : 0;
    }
    return n;
}

// The program at the debug lobby, its battle test begun and stepped into the main phase.
class EventCallsLobby : public ::testing::Test {
protected:
    void SetUp() override
    {
        const testing::AssertionResult started = playthrough::StartAtLobby(session);
        if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
        ASSERT_TRUE(started);
        ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
        ASSERT_TRUE(playthrough::Tap(session, "B"));
        ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
        for (int i = 0; i < 600; ++i) {
            run = btl::BattlePart::instance().run();
            if (run && run->system.currentPhase() == btl::BattleSystem::kMain && btl::Battle2D::exists()) break;
            ASSERT_TRUE(session.step(1));
        }
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->system.currentPhase(), btl::BattleSystem::kMain);
        ASSERT_TRUE(btl::Battle2D::exists());
    }

    PlaySession session;
    btl::BattleRun* run = nullptr;
};

TEST_F(EventCallsLobby, TheBattleSceneCallsReachTheRunningBattlesSoundStageAndTopWindow)
{
    // Sound-effect groups: one more loads on top of the battle's own and unloads again; the
    // groups the battle started with stay.
    btl::BattleSound& sound = btl::BattleSound::instance();
    const u32 startGroups = sound.groupCount();
    for (u32 i = 0; i < startGroups; ++i) ASSERT_NE(sound.group(i).id, static_cast<s32>(kExtraGroup));
    btl::btlLoadSeGroup(kExtraGroup);
    ASSERT_EQ(sound.groupCount(), startGroups + 1);
    EXPECT_EQ(sound.group(startGroups).id, static_cast<s32>(kExtraGroup));
    btl::btlUnloadLastSeGroup();
    EXPECT_EQ(sound.groupCount(), startGroups);
    btl::btlUnloadLastSeGroup();
    EXPECT_EQ(sound.groupCount(), startGroups) << "never below the battle's own groups";

    // An effect played twice plays twice (the first is not stopped); then all stop.
    btl::btlStopAllSe(0);
    ASSERT_TRUE(session.step(1));
    btl::btlPlaySe(static_cast<u32>(kSystemGroup), static_cast<u32>(kDecideSe), 127, 128);
    ASSERT_TRUE(session.step(1));
    btl::btlPlaySe(static_cast<u32>(kSystemGroup), static_cast<u32>(kDecideSe), 127, 128);
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(playingSlots(sound, kSystemGroup, kDecideSe), 2u);
    btl::btlStopAllSe(0);
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(anyPlaying(sound), 0u);

    // The map release takes the battle's background away; a named stage of the battle maps
    // comes in its place, and the release takes that away too.
    ASSERT_TRUE(CStageMng::instance().isLoaded()) << "the battle's own background";
    btl::btlReleaseMap();
    EXPECT_FALSE(CStageMng::instance().isLoaded());
    btl::btlSetMap("b05");
    EXPECT_TRUE(CStageMng::instance().isLoaded());
    ASSERT_TRUE(session.step(1));
    btl::btlReleaseMap();
    EXPECT_FALSE(CStageMng::instance().isLoaded());

    // The top window hides whatever the battle showed in it, then shows the message's text, and
    // hides it.
    btl::Battle2D& hud = *btl::Battle2D::instance();
    btl::btlHideTopWindow();
    ASSERT_TRUE(session.step(1));
    ASSERT_EQ(hud.topWindow.state, btl::BattleTopWindow::kIdle);
    btl::btlShowTopWindow(orvtool::kSamplePagingName);
    ASSERT_TRUE(session.step(3));
    EXPECT_EQ(hud.topWindow.state, btl::BattleTopWindow::kShown);
    EXPECT_EQ(std::u16string(hud.topWindow.text), u"Paging");
    btl::btlHideTopWindow();
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(hud.topWindow.state, btl::BattleTopWindow::kIdle);
    EXPECT_EQ(std::u16string(hud.topWindow.text), u"");
}

// The battle's debug page: switch 19 (the fighters' touch rectangles) turned on puts a touch
// area over every fighter, turned off takes them away; the cover number's line plays the cursor
// sound with each press.
TEST_F(EventCallsLobby, TheDebugPageDrawsTheFightersTouchAreasAndPlaysTheCursorSound)
{
    constexpr s32 kFirstArea = 53, kTouchSwitch = 19, kCursorSe = 3;
    debug::IDGSubMenu* page = battlePage("DEBUG");
    ASSERT_NE(page, nullptr);
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    auto areas = [&] {
        s32 n = 0;
        for (s32 id = 0; id < 20; ++id) n += widgets.findWidget(kFirstArea + id) ? 1 : 0;
        return n;
    };
    s32 fighters = 0;
    for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount; ++slot) {
        const btl::BaseBattleCharacter* m = run->characters.partySlot(static_cast<s32>(slot));
        fighters += (m && m->active) ? 1 : 0;
    }
    for (u8 slot = 0; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
        const btl::BaseBattleCharacter* m = run->monsters.monster(slot);
        fighters += (m && m->active) ? 1 : 0;
    }
    ASSERT_GT(fighters, 1);
    ASSERT_EQ(areas(), 0);

    for (s32 i = 0; i < kTouchSwitch; ++i) input(*page, 0, debug::IDGPad::kButtonRight);
    input(*page, 0, debug::IDGPad::kButtonB);
    ASSERT_TRUE(btl::FlagBits32::instance().isOn(btl::FlagBits32::kDrawCharTouchRect));
    EXPECT_EQ(areas(), fighters);
    input(*page, 0, debug::IDGPad::kButtonB);
    EXPECT_FALSE(btl::FlagBits32::instance().isOn(btl::FlagBits32::kDrawCharTouchRect));
    EXPECT_EQ(areas(), 0);

    btl::BattleSound& sound = btl::BattleSound::instance();
    for (u32 button : {debug::IDGPad::kButtonRight, debug::IDGPad::kButtonLeft}) {
        btl::btlStopAllSe(0);
        ASSERT_TRUE(session.step(1));
        ASSERT_EQ(playingSlots(sound, kSystemGroup, kCursorSe), 0u);
        input(*page, 5, button);
        ASSERT_TRUE(session.step(1));
        EXPECT_EQ(playingSlots(sound, kSystemGroup, kCursorSe), 1u) << button;
    }
}

// The command window page's sizes reach the HUD: the frame height held at 96 going down, then
// preset 1 (124, 40) and preset 2 (184, 30) as decided.
TEST_F(EventCallsLobby, TheCommandWindowPageHandsItsSizesToTheHud)
{
    debug::IDGSubMenu* page = battlePage("BATTLE_COMMAND_WINDOW");
    ASSERT_NE(page, nullptr);
    const btl::Battle2D& hud = *btl::Battle2D::instance();
    for (int i = 0; i < 200; ++i) input(*page, 0, debug::IDGPad::kButtonLeft);
    EXPECT_EQ(hud.debugValues[0], 96);
    EXPECT_GE(hud.debugValues[1], 20);
    input(*page, 3, debug::IDGPad::kButtonRight);
    input(*page, 3, debug::IDGPad::kButtonB);
    EXPECT_EQ(hud.debugValues[0], 124);
    EXPECT_EQ(hud.debugValues[1], 40);
    input(*page, 3, debug::IDGPad::kButtonRight);
    input(*page, 3, debug::IDGPad::kButtonB);
    EXPECT_EQ(hud.debugValues[0], 184);
    EXPECT_EQ(hud.debugValues[1], 30);
}

}  // namespace
