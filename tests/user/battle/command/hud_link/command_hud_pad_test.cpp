// The command selector over the real battle HUD, driven by the pad: the command list is the
// HUD's select list, A confirms the command under the cursor, and the chosen target ends in
// the player's action record.
#include <gtest/gtest.h>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/selector/battle_command_selector.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/menu/touch_widget_mng.h"

namespace {

using btl::BaseBattleCharacter;
using btl::CommandTargets;

class CommandHudPadTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        hud = &makeHud();
        link.emplace(btl::hudMessageText(), &sounds);
        btl::CommandServices s;
        s.battle = &battle;
        s.hud = &*link;
        s.lists = &*link;
        s.status = &status;
        s.sounds = &sounds;
        s.targets = &targets;
        s.data = &data;
        s.body = &body;
        player.emplace(0, 0);
        battle.add(*player);
        player->actionState = BaseBattleCharacter::kAwaitingCommand;
        data.slots = {1, 3, 2, 0, 0, 0, 0};
        for (s32 c : {1, 2, 3}) data.abilities[c] = 1;
        selector.emplace(s);
    }
    void TearDown() override
    {
        selector.reset();
        HudTest::TearDown();
    }
    // One battle frame: the devices, the HUD's touch step, the selector.
    void step(u16 pad = 0)
    {
        Frame(pad);
        hud->updateTouch();
        selector->update();
    }

    btl::Battle2D* hud = nullptr;
    cmdtest::FakeBattle battle;
    cmdtest::FakeStatus status;
    cmdtest::FakeSounds sounds;
    cmdtest::FakeTargets targets;
    cmdtest::FakeData data;
    cmdtest::FakeBody body;
    std::optional<btl::Battle2DCommandHud> link;
    std::optional<cmdtest::TestPlayer> player;
    std::optional<btl::BattleCommandSelector> selector;
};

TEST_F(CommandHudPadTest, FightThenAMonsterThenConfirm)
{
    ASSERT_TRUE(selector->begin(*player));
    EXPECT_EQ(hud->lists.list.shownCount(), 3);
    EXPECT_EQ(hud->lists.list.idAt(0), 1);
    step();
    step();
    ASSERT_TRUE(selector->isReady());
    step();  // nothing pressed: the list stays
    EXPECT_EQ(selector->mode(), btl::BattleCommandSelector::kCommandList);

    const u16 decide = static_cast<u16>(CTouchWidgetMng::instance().decideKeyMask);
    step(decide);  // A decides on its release
    EXPECT_EQ(selector->mode(), btl::BattleCommandSelector::kCommandList);
    step(0);
    ASSERT_EQ(selector->mode(), btl::BattleCommandSelector::kTarget);
    EXPECT_EQ(targets.begun, (std::vector<s32>{1}));

    targets.target = 6;  // the monster the target choice settles on
    targets.script = {CommandTargets::kSettled};
    step();
    EXPECT_TRUE(selector->isFinished());
    EXPECT_EQ(player->getAction(0)->command, 1u);
    EXPECT_EQ(player->getAction(0)->targets[0], 6);
}

// The weapon page's compare markers: copies of the top window's marker with cells 19 and 20,
// registered at the battle's start, hidden with their animation stopped, never shown while
// the compare line comes and goes, and removed at the end.
TEST_F(CommandHudPadTest, CompareMarkersAreBuiltHiddenAndRemoved)
{
    sys2d::Manager& sprites = sys2d::Manager::instance();
    selector->prepareSprites();
    for (s32 k = 0; k < btl::Battle2DCommandHud::kCompareMarkers; ++k) {
        sys2d::Sprite3d& m = link->compareMarker[k];
        EXPECT_NE(sprites.indexOfSprite(&m), -1) << k;
        EXPECT_FALSE(btl::hudIsShown(m)) << k;
        EXPECT_FALSE(m.isAnimPlaying()) << k;
        EXPECT_EQ(m.priority, 0) << k;
        EXPECT_EQ(m.cellBank.data(), hud->topWindow.marker.cellBank.data()) << "a copy of the top window's marker";
    }
    // The sample's marker set has two cells; from the 56 icon cells the markers show 19 and 20.
    sys2d::Sprite3d icons;
    const sys2d::SpriteMassDesc desc{&common_, 1, 0, 2, 0, 0, 0, 0};
    icons.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    ASSERT_NE(icons.cellBank.cell(20), nullptr);
    link->buildCompareMarkersFrom(icons);
    EXPECT_EQ(link->compareMarker[0].currentCell, icons.cellBank.cell(19));
    EXPECT_EQ(link->compareMarker[1].currentCell, icons.cellBank.cell(20));
    EXPECT_FALSE(btl::hudIsShown(link->compareMarker[0]));
    link->hideCompareMarkers();
    hud->update();
    for (const sys2d::Sprite3d& m : link->compareMarker) EXPECT_FALSE(btl::hudIsShown(m));
    selector->releaseSprites();
    for (sys2d::Sprite3d& m : link->compareMarker) EXPECT_EQ(sprites.indexOfSprite(&m), -1);
    selector->releaseSprites();  // twice is harmless
    icons.release();
}

// Back on the command list the chosen command is selected; when it is no longer listed the
// cursor goes to the remembered row instead of the first one.
TEST_F(CommandHudPadTest, SelectingTheChosenCommandFallsBackOnTheRememberedRow)
{
    const s32 ids[3] = {1, 63, 2};
    const s32 flags[3] = {1, 1, 1};
    link->setCommandTable(ids, flags, 3, true, true);
    struct Case {
        s32 command, row, cursor;
    };
    const Case cases[] = {
        {2, 1, 2},   // listed: selected wherever the row points
        {10, 1, 1},  // 10 shows as 63 now: the remembered row
        {10, 5, 0},  // a row past the list: the first entry
        {10, -1, 0},
    };
    for (const Case& c : cases) {
        link->selectCommand(c.command, c.row);
        EXPECT_EQ(hud->lists.list.cursor, c.cursor) << c.command << " row " << c.row;
        EXPECT_EQ(link->commandRow(), c.cursor) << c.command << " row " << c.row;
    }
}

// The command under the HUD's cursor is the one the status display describes; picking a command
// that leaves the list clears the status row highlight, and backing out of its target choice
// highlights the player's row again.
TEST_F(CommandHudPadTest, TheRowHighlightLeavesWithTheCommandListAndComesBackWithIt)
{
    ASSERT_TRUE(selector->begin(*player));
    step();
    step();
    EXPECT_EQ(selector->getCursorAbilityId(false), 1);
    hud->highlightStatusRow(0);
    ASSERT_EQ(hud->highlightedRow, 0);
    const u16 decide = static_cast<u16>(CTouchWidgetMng::instance().decideKeyMask);
    step(decide);
    step(0);
    ASSERT_EQ(selector->mode(), btl::BattleCommandSelector::kTarget);
    EXPECT_EQ(hud->highlightedRow, -1);
    targets.script = {CommandTargets::kBackedOut};
    step();
    EXPECT_EQ(selector->mode(), btl::BattleCommandSelector::kCommandList);
    EXPECT_EQ(hud->highlightedRow, 0);
}

// The fighter under a tap, as the command selection's switch by touch reads it through the
// link: a party member (kind 0), a monster (kind 1), or none (id 100).
TEST_F(CommandHudPadTest, ATapPicksTheFighterUnderItThroughTheLink)
{
    hudtest::FakeRoster::Fighter member = hudtest::FakeRoster::Player(0);
    member.screenX = 100;
    member.screenY = 200;
    roster.party[0] = member;
    hudtest::FakeRoster::Fighter monster = hudtest::FakeRoster::Monster(5, 70001);
    monster.screenX = 300;
    monster.screenY = 100;
    monster.sizeClass = 2;
    roster.monsters[0] = monster;
    struct Case {
        s16 x, y;
        s32 id, kind;
    };
    for (const Case& c : {Case{110, 220, 0, 0}, Case{320, 80, 5, 1}, Case{10, 10, 100, -1}}) {
        Frame(0, true, c.x, c.y);
        hud->updateTouch();
        Frame(0, false, c.x, c.y);
        hud->updateTouch();
        s32 id = -7, kind = -7;
        link->pickFighterByTouch(&id, &kind);
        EXPECT_EQ(id, c.id) << c.x << "," << c.y;
        EXPECT_EQ(kind, c.kind) << c.x << "," << c.y;
    }
}

}  // namespace
