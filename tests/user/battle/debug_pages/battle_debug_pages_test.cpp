// The battle debug pages against a recording battle: the category's tree and its removal,
// the debug switches (19 shows and hides the touch rectangles), the drop override, the cover
// number, the camera and fighter steps of ctrlPoint tenths, the command window's sizes, the
// colour planes and the settings byte.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/battle/debug_pages/battle_debug_pages.h"
#include "user/battle/debug_pages/battle_pages.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/param/game_parameter.h"

namespace {

using debug::IDGPad;

// Pad for a single frame of input: it adds held-down buttons to the presses that ScriptPad already
// scripts. Button codes are used as bit numbers in a 32-bit mask, so a held code has to stay below
// 32.
class HoldPad : public dgtest::ScriptPad {
public:
    HoldPad(std::initializer_list<u32> pressed, std::initializer_list<u32> held)
    {
        for (u32 b : pressed) press(b);
        for (u32 b : held) held_ |= 1u << b;
    }
    bool isButton(u32 button, u32 mode) const override
    {
        // Just a kHold query for a held button is answered here. Every other query, including a
        // press query for that same button, goes to ScriptPad, so holding a button does not count
        // as a fresh press.
        if (mode == kHold && (held_ & (1u << button))) return true;
        return ScriptPad::isButton(button, mode);
    }

private:
    u32 held_ = 0;
};

// Plays one frame on one line of a page. The pad is built anew for each call, so no button carries
// over and two calls in a row are two separate presses. The page is called directly, without a
// menu around it.
void input(debug::IDGSubMenu& page, s32 line, std::initializer_list<u32> pressed,
           std::initializer_list<u32> held = {})
{
    HoldPad pad(pressed, held);
    page.input(line, &pad);
}

// State of one fighter slot in the fake battle. Positions and rates are fixed point with 4096 as
// 1.0, so the defaults give a rate of 1.0 with bounds of 0.25 and 2.0.
struct Fighter {
    bool present = false;
    s32 id = 0;
    FixedVec3 position{};
    s32 rate = 4096, rateMin = 1024, rateMax = 8192;
};

class FakeBattle : public btl::BattleDebugHost {
public:
    bool isPlayerPresent(s32 slot) const override { return players[slot].present; }
    s32 playerId(s32 slot) const override { return players[slot].id; }
    bool isMonsterPresent(s32 slot) const override { return monsters[slot].present; }
    s32 monsterId(s32 slot) const override { return monsters[slot].id; }
    s32 monsterAtbRate(s32 slot) const override { return monsters[slot].rate; }
    s32 monsterAtbRateMin(s32 slot) const override { return monsters[slot].rateMin; }
    s32 monsterAtbRateMax(s32 slot) const override { return monsters[slot].rateMax; }
    void setMonsterAtbRate(s32 slot, s32 rate) override { monsters[slot].rate = rate; }
    // The id ranges returned here and by characterManageId differ for monsters and players, so a
    // page that asks for the wrong side prints a visibly different number, such as 100 instead of
    // 200 for slot 0.
    s16 battleCharacterId(bool monster, s32 slot) const override { return static_cast<s16>(monster ? 10 + slot : slot); }
    s32 characterManageId(bool monster, s32 slot) const override { return monster ? 100 + slot : 200 + slot; }
    FixedVec3 modelPosition(bool monster, s32 slot) const override
    {
        return monster ? monsters[slot].position : players[slot].position;
    }
    void setPosition(bool monster, s32 slot, const FixedVec3& p) override
    {
        (monster ? monsters[slot] : players[slot]).position = p;
    }
    // Exactly one flag is on in each of the two flag sets, 1 here and 9 in isStateFlag. A page
    // that prints TRUE therefore shows which index it asked for.
    bool isOutsideFlag(s32 index) const override { return index == 1; }
    bool isStateFlag(s32 index) const override { return index == 9; }
    dgs::ScreenColorPlane& colorPlane(s32 location) override { return planes[location]; }
    ds::sys3d::CCamera& camera() override { return cam; }
    void setCommandWindowSizes(s32 frame, s32 window) override { sizes.push_back({frame, window}); }
    void showFighterTouchAreas() override { calls.push_back("show rects"); }
    void hideFighterTouchAreas() override { calls.push_back("hide rects"); }
    s16 encounterMonsterId(s32 slot) const override { return encounterIds[slot]; }
    // The result spells out both arguments: entry 2 with drop slot 1 gives 1000 + 20 + 1 = 1021.
    // Swapped or shifted indices would give another number.
    s16 encounterDrop(s32 slot, s32 dropSlot) const override { return static_cast<s16>(1000 + slot * 10 + dropSlot); }
    void setBgmVolume(s32 volume) override { volumes.push_back(volume); }
    void playCursorSound() override { calls.push_back("se3"); }

    Fighter players[5];
    Fighter monsters[6];
    // Three filled entries and three empty ones, marked by -1, so the drop tests can reach both
    // kinds by moving the index.
    s16 encounterIds[6] = {40, 41, 42, -1, -1, -1};
    dgs::ScreenColorPlane planes[3];
    ds::sys3d::CCamera cam;
    std::vector<std::pair<s32, s32>> sizes;
    std::vector<std::string> calls;
    std::vector<s32> volumes;
};

class BattleDebugPagesTest : public ::testing::Test {
protected:
    // The menu list, the switch word, the cover number and the game parameters are global and
    // outlive a test, so they are put back before each one. The monster reference is not reset
    // here; the test that uses it clears it itself.
    void SetUp() override
    {
        dgResetGlobalMenu();
        btl::FlagBits32::instance() = btl::FlagBits32{};
        CommonRomSaveData::setCoverNumber(0);
        gpGetGameParameter()->initialize();
    }
    // Tests register menus that live on their own stack or heap, so the global list is emptied
    // again and keeps no pointer to them for the next test.
    void TearDown() override { dgResetGlobalMenu(); }

    FakeBattle battle;
};

// Names of a page's children in slot order. Empty slots are skipped, so the result shows the order
// of the children but not gaps between them.
std::vector<std::string> namesOf(const debug::IDGSubMenu& page)
{
    std::vector<std::string> out;
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
        if (const debug::IDGSubMenu* p = page.subMenu(i)) out.push_back(p->name());
    }
    return out;
}

TEST_F(BattleDebugPagesTest, CreationBuildsTheTreeAndDestructionTakesItAway)
{
    // A category registered beforehand shows that the battle pages are added after existing ones,
    // at index 1, and that destroying them later leaves the other entry in place.
    debug::DGCategory field("WORLD");
    dgAddTopMenu(&field);
    btl::BattleDebugPages* pages = btl::btlCreateDebugPages(&battle);
    ASSERT_EQ(dgCountTopMenus(), 2u);
    debug::IDGSubMenu* category = dgGetTopMenu(1);
    EXPECT_STREQ(category->name(), "BATTLE");
    EXPECT_EQ(namesOf(*category),
              (std::vector<std::string>{"CHARACTER", "CONFIG", "OUTSIDE_TO_BATTLE", "BATTLE_PARAMETER", "BATTLE_CURTAIN",
                                        "DEBUG", "BATTLE_CAMERA", "BATTLE_COMMAND_WINDOW"}));
    EXPECT_EQ(namesOf(*category->subMenu(0)), (std::vector<std::string>{"PLAYER_PARTY", "MONSTER_PARTY"}));
    // Expected line counts, in the same order as the eight names checked above.
    const s32 lines[] = {1, 2, 1, 1, 8, 6, 8, 4};
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(category->subMenu(i)->lineCount(), lines[i]) << i;
    EXPECT_EQ(pages->playerParty.lineCount(), 8);
    EXPECT_EQ(pages->monsterParty.lineCount(), 10);

    // Reached with the pad: the category, then "DEBUG", then its first line.
    dgtest::ScriptPad pad;
    debug::DGMenuSystem& menu = debug::DGMenuSystem::global();
    menu.setup("MAIN DEBUG MENU", &pad, nullptr);
    menu.open();
    // The cursor starts on WORLD, so one DOWN reaches BATTLE and B enters it. The pad is released
    // between frames because a scripted press would otherwise still be down in the next one.
    pad.press(IDGPad::kButtonDown);
    menu.updateInput();
    pad.release();
    pad.press(IDGPad::kButtonB);
    menu.updateInput();
    ASSERT_EQ(menu.current(), category);
    // Five steps down from CHARACTER at index 0 land on DEBUG at index 5.
    for (s32 i = 0; i < 5; ++i) {
        pad.release();
        pad.press(IDGPad::kButtonDown);
        menu.updateInput();
    }
    pad.release();
    pad.press(IDGPad::kButtonB);
    menu.updateInput();
    ASSERT_EQ(menu.current(), &pages->debug);
    pad.release();
    pad.press(IDGPad::kButtonB);  // decide on line 0: switch 0 on
    menu.updateInput();
    EXPECT_TRUE(btl::FlagBits32::instance().isOn(0));

    // The pages are destroyed while the menu is still inside one of them, which is the case where
    // a stale page pointer could remain in the menu.
    btl::btlDestroyDebugPages(pages);
    ASSERT_EQ(dgCountTopMenus(), 1u);
    EXPECT_STREQ(dgGetTopMenu(0)->name(), "WORLD");
    EXPECT_EQ(menu.depth(), 0u);  // the menu left the deleted pages
    // One more frame after the deletion, with B still pressed on the pad: the menu has to get
    // through it without reaching a page that no longer exists.
    menu.updateInput();
    // Destroying null is an accepted call that does nothing the test could notice.
    btl::btlDestroyDebugPages(nullptr);
}

TEST_F(BattleDebugPagesTest, Switch19ShowsAndHidesTheTouchRectangles)
{
    btl::BattleDebugMenu page(&battle);
    // LEFT from the first switch wraps to the last, and RIGHT from there wraps back, so the list
    // holds 22 switches numbered 0 to 21.
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.switchIndex, 21);  // before 0 comes 21
    input(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(page.switchIndex, 0);
    while (page.switchIndex != 19) input(page, 0, {IDGPad::kButtonRight});
    // The recorded text starts with the line number. TRUE is printed with a trailing space so that
    // it covers all five characters of FALSE when the value changes.
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 2 DRAW_CHAR_TOUCH_RECT/FALSE");
    // Decide flips the selected switch. For switch 19 it also tells the battle straight away, once
    // for each flip, with the call matching the new state.
    input(page, 0, {IDGPad::kButtonB});
    EXPECT_TRUE(btl::FlagBits32::instance().isOn(19));
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"show rects"}));
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 2 DRAW_CHAR_TOUCH_RECT/TRUE ");
    input(page, 0, {IDGPad::kButtonB});
    EXPECT_FALSE(btl::FlagBits32::instance().isOn(19));
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"show rects", "hide rects"}));
    // Other switches leave the rectangles alone.
    input(page, 0, {IDGPad::kButtonRight});
    input(page, 0, {IDGPad::kButtonB});
    EXPECT_TRUE(btl::FlagBits32::instance().isOn(20));
    EXPECT_EQ(battle.calls.size(), 2u);
    // Comparing the whole word proves that switch 19 was cleared again and that no neighbouring
    // bit was touched.
    EXPECT_EQ(btl::FlagBits32::instance().word, 1u << 20);
}

// The page lists the switches in bit order, and the switch a name turns on is the one the
// battle rules read under that name.
TEST_F(BattleDebugPagesTest, EachListedSwitchSetsTheBitTheRulesRead)
{
    using F = btl::FlagBits32;
    // Pairs the name printed by the page with the bit constant read by the battle rules. The
    // position in the table is the expected switch index.
    struct Row {
        const char* name;
        u32 bit;
    };
    const Row rows[] = {
        {"SURELY_MAX_DAMAGE", F::kSurelyMaxDamage},   {"QUICK_WAIT", F::kQuickWait},
        {"ENEMY_INVINCIBLE", F::kEnemyInvincible},     {"FRIEND_INVINCIBLE", F::kFriendInvincible},
        {"RESTART", F::kRestart},                      {"SURELY_ESCAPE", F::kSurelyEscape},
        {"SURELY_CONDITION", F::kSurelyCondition},     {"TRANSFIX", F::kTransfix},
        {"MDEF_INVALIDATION", F::kMdefInvalidation},   {"QUICK_EVENT", F::kQuickEvent},
        {"SURELY_HIT", F::kSurelyHit},                 {"SURELY_MISS", F::kSurelyMiss},
        {"SURELY_CRITICAL", F::kSurelyCritical},       {"MONSTER_STOP_ACTION", F::kMonsterStopAction},
        {"DAMAGE_OVER_LIMIT", F::kDamageOverLimit},    {"OPEN_ENEMY_HP", F::kOpenEnemyHp},
        {"PHYSICS_RANDOM_MAX", F::kPhysicsRandomMax},  {"MAGIC_RANDOM_MAX", F::kMagicRandomMax},
        {"QUICK_TURN", F::kQuickTurn},                 {"DRAW_CHAR_TOUCH_RECT", F::kDrawCharTouchRect},
        {"MODEL_CHANGE_CHECK", F::kModelChangeCheck},  {"MODEL_CHANGE_SOUND", F::kModelChangeSound},
    };
    btl::BattleDebugMenu page(&battle);
    for (u32 i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        // Ties the constant to the page order. If a switch is inserted or moved on one side only,
        // this or the name check below fails at that row.
        EXPECT_EQ(r.bit, i);
        const std::string line = dgtest::drawPageLines(page)[0];
        // Printed names are padded with dots up to the slash, or run right up to it when they fill
        // the width. Cutting at the first dot or slash leaves the bare name in both cases.
        EXPECT_EQ(line.substr(0, line.find_first_of("./")), std::string("printLine 0 2 ") + r.name);
        // The switch is turned on and off again before moving on, so the word is 0 at the start of
        // each row and must equal a single bit after the first press. For row 3 that is 1 << 3 =
        // 8.
        input(page, 0, {IDGPad::kButtonB});
        EXPECT_EQ(F::instance().word, 1u << r.bit);
        input(page, 0, {IDGPad::kButtonB});
        EXPECT_EQ(F::instance().word, 0u);
        input(page, 0, {IDGPad::kButtonRight});
    }
}

TEST_F(BattleDebugPagesTest, DropIndicesCycleAndTheValueNeedsBoth)
{
    btl::BattleDebugMenu page(&battle);
    btl::FlagBits32& f = btl::FlagBits32::instance();
    std::vector<s32> seen;
    // Each value is noted before its press, so eight rounds record the starting -1, the six
    // entries and the return to -1. The eighth press then leaves the index at 0.
    for (s32 i = 0; i < 8; ++i) {
        seen.push_back(f.dropOverrideMonster);
        input(page, 1, {IDGPad::kButtonRight});
    }
    EXPECT_EQ(seen, (std::vector<s32>{-1, 0, 1, 2, 3, 4, 5, -1}));
    // From 0 the first LEFT gives -1, the unset state, and the second wraps to 5.
    input(page, 1, {IDGPad::kButtonLeft});
    input(page, 1, {IDGPad::kButtonLeft});
    EXPECT_EQ(f.dropOverrideMonster, 5);  // before -1 comes 5
    input(page, 2, {IDGPad::kButtonLeft});
    EXPECT_EQ(f.dropOverrideSlot, 3);  // before -1 comes 3
    input(page, 2, {IDGPad::kButtonRight});
    EXPECT_EQ(f.dropOverrideSlot, -1);
    // Two steps from -1 pass 0 and stop at 1, the drop slot used by the checks that follow.
    input(page, 2, {IDGPad::kButtonRight});
    input(page, 2, {IDGPad::kButtonRight});
    ASSERT_EQ(f.dropOverrideSlot, 1);

    EXPECT_EQ(page.dropValue(), -1);  // slot 5 of the encounter holds no monster
    while (f.dropOverrideMonster != 2) input(page, 1, {IDGPad::kButtonRight});
    // Entry 2 holds monster 42 and drop slot 1 is chosen, so the fake answers 1000 + 2 * 10 + 1.
    EXPECT_EQ(page.dropValue(), 1021);
    std::vector<std::string> lines = dgtest::drawPageLines(page);
    EXPECT_EQ(lines[1], "printLine 1 2 DROP_MONSTER_INDEX[2]=42");
    EXPECT_EQ(lines[2], "printLine 2 2 DROP_TABLE_INDEX[1]=1021");
    while (f.dropOverrideMonster != -1) input(page, 1, {IDGPad::kButtonRight});
    lines = dgtest::drawPageLines(page);
    // With no entry chosen, both the monster id and the drop value read -1, although the drop slot
    // itself stays at 1.
    EXPECT_EQ(lines[1], "printLine 1 2 DROP_MONSTER_INDEX[-1]=-1");
    EXPECT_EQ(lines[2], "printLine 2 2 DROP_TABLE_INDEX[1]=-1");
}

// The first entry and the first drop slot count, and so does a monster id of 0: only a negative
// id leaves the entry without a drop.
TEST_F(BattleDebugPagesTest, DropValueFromTheFirstEntryAndMonsterIdZero)
{
    // The rows cover the edges of the lookup: first and last drop slot, monster id 0, a negative
    // id, and no slot chosen. Four steps from -1 pass 0, 1 and 2 and end at 3, which gives 1003.
    const struct {
        s16 id;
        s32 slotSteps;  // RIGHT presses on line 2 from -1
        const char* line;
    } rows[] = {
        {40, 1, "printLine 2 2 DROP_TABLE_INDEX[0]=1000"},
        {40, 4, "printLine 2 2 DROP_TABLE_INDEX[3]=1003"},
        {0, 1, "printLine 2 2 DROP_TABLE_INDEX[0]=1000"},
        {-1, 1, "printLine 2 2 DROP_TABLE_INDEX[0]=-1"},
        {40, 0, "printLine 2 2 DROP_TABLE_INDEX[-1]=-1"},
    };
    for (const auto& r : rows) {
        btl::FlagBits32& f = btl::FlagBits32::instance();
        // The chosen indices live in the global switch object, not in the page, so a new page
        // alone would start from the previous row's selection.
        f.dropOverrideMonster = -1;
        f.dropOverrideSlot = -1;
        battle.encounterIds[0] = r.id;
        btl::BattleDebugMenu page(&battle);
        input(page, 1, {IDGPad::kButtonRight});  // entry 0
        for (s32 i = 0; i < r.slotSteps; ++i) input(page, 2, {IDGPad::kButtonRight});
        EXPECT_EQ(dgtest::drawPageLines(page)[2], r.line) << r.id << " " << r.slotSteps;
    }
}

TEST_F(BattleDebugPagesTest, CoverNumberVolumeAndShading)
{
    btl::BattleDebugMenu page(&battle);
    // The cover number wraps downwards from 0 to 99 but does not wrap upwards: RIGHT at 99 leaves
    // it there.
    input(page, 5, {IDGPad::kButtonLeft});
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 99);  // from 0 to the top
    input(page, 5, {IDGPad::kButtonRight});
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 99);  // stays at the top
    input(page, 5, {IDGPad::kButtonLeft});
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 98);
    // The cursor sound follows every press on this line, including the one at 99 that changed
    // nothing.
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"se3", "se3", "se3"}));

    EXPECT_EQ(page.bgmVolume, 64);
    input(page, 4, {IDGPad::kButtonRight});
    EXPECT_EQ(battle.volumes, (std::vector<s32>{65}));
    // Writing the field directly skips the battle, so the value is set without a recorded volume.
    // The recorded count below still stands at 1 because presses at either end pass nothing on.
    page.bgmVolume = 127;
    input(page, 4, {IDGPad::kButtonRight});
    EXPECT_EQ(page.bgmVolume, 127);
    page.bgmVolume = 0;
    input(page, 4, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.bgmVolume, 0);
    EXPECT_EQ(battle.volumes.size(), 1u);

    input(page, 3, {IDGPad::kButtonRight});
    EXPECT_EQ(dgtest::drawPageLines(page)[3], "printLine 3 2 SHADING.../HIGHLIGHT");
    input(page, 3, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.shading, 0);
}

// RIGHT and LEFT held down still choose the shading on their repeat pulses, with no fresh press.
TEST_F(BattleDebugPagesTest, ShadingFollowsTheRepeatPulsesOfHeldRightAndLeft)
{
    btl::BattleDebugMenu page(&battle);
    dgtest::ScriptPad pad;
    // The pad is used directly here because the input helper scripts presses and holds but no
    // repeat pulses.
    pad.repeat(IDGPad::kButtonRight);
    page.input(3, &pad);
    EXPECT_EQ(page.shading, 1);
    EXPECT_EQ(dgtest::drawPageLines(page)[3], "printLine 3 2 SHADING.../HIGHLIGHT");
    // RIGHT must be let go first; with both pulses active the LEFT result could not be told apart
    // from a mix of the two.
    pad.release();
    pad.repeat(IDGPad::kButtonLeft);
    page.input(3, &pad);
    EXPECT_EQ(page.shading, 0);
    EXPECT_EQ(dgtest::drawPageLines(page)[3], "printLine 3 2 SHADING.../TOON");
}

// The music volume line reaches 127 and 0 in single steps and goes no further; only a change
// is passed on.
TEST_F(BattleDebugPagesTest, BgmVolumeReachesItsEndsOneStepAtATime)
{
    const struct {
        s32 start;
        u32 key;
        s32 expected;
        bool passed;
    } rows[] = {
        {126, IDGPad::kButtonRight, 127, true}, {127, IDGPad::kButtonRight, 127, false},
        {1, IDGPad::kButtonLeft, 0, true},      {0, IDGPad::kButtonLeft, 0, false},
    };
    for (const auto& r : rows) {
        btl::BattleDebugMenu page(&battle);
        // The battle is shared by all rows while the page is new, so volumes recorded by an
        // earlier row have to be dropped before comparing.
        battle.volumes.clear();
        page.bgmVolume = r.start;
        input(page, 4, {r.key});
        EXPECT_EQ(page.bgmVolume, r.expected) << r.start;
        // A step that changes the value sends exactly that value once. At an end the list stays
        // empty, so the battle is not told the same volume again.
        EXPECT_EQ(battle.volumes, r.passed ? std::vector<s32>{r.expected} : std::vector<s32>{}) << r.start;
    }
}

TEST_F(BattleDebugPagesTest, CtrlPointTenthsStepCameraAndFighters)
{
    // The step is tenths * 4096 / 10 with the fraction dropped: 10 tenths are one full unit, 1
    // tenth is 409.6 and becomes 409, and 25 tenths are 10240.
    EXPECT_EQ(btl::btlTenthsStep(10), 4096);
    EXPECT_EQ(btl::btlTenthsStep(1), 409);
    EXPECT_EQ(btl::btlTenthsStep(25), 10240);

    btl::BattleCameraDebugMenu camera(&battle);
    battle.cam.setPosition({0, 0, 0});
    battle.cam.setTarget({0, 0, 0});
    input(camera, 0, {IDGPad::kButtonRight, IDGPad::kButtonLeft});  // RIGHT wins
    EXPECT_EQ(battle.cam.position.x, 4096);
    input(camera, 4, {IDGPad::kButtonLeft});
    EXPECT_EQ(battle.cam.getTarget().y, -4096);
    // Twelve presses from 10 would reach -2, so the limit at 1 is really met. A step of 0 would
    // make the position lines do nothing.
    for (s32 i = 0; i < 12; ++i) input(camera, 6, {IDGPad::kButtonLeft});
    EXPECT_EQ(camera.ctrlPoint, 1);  // never below 1
    input(camera, 2, {IDGPad::kButtonRight});
    EXPECT_EQ(battle.cam.position.z, 409);
    // The preset index stops at both ends instead of wrapping: LEFT at 0 stays at 0, and nine
    // RIGHT presses end at 6.
    input(camera, 7, {IDGPad::kButtonLeft});
    EXPECT_EQ(camera.entryPlay, 0);
    for (s32 i = 0; i < 9; ++i) input(camera, 7, {IDGPad::kButtonRight});
    EXPECT_EQ(camera.entryPlay, 6);
    input(camera, 7, {IDGPad::kButtonB});
    EXPECT_EQ(battle.cam.position.y, 44 * 4096);
    EXPECT_EQ(battle.cam.position.z, 212 * 4096);
    EXPECT_EQ(battle.cam.getTarget().z, -44 * 4096);

    // Each page keeps its own step. The camera's is at 1 tenth by now, yet the first moves here
    // are full units of 4096.
    btl::BattlePlayerPartyDebugMenu players(&battle);
    battle.players[0].present = true;
    input(players, 4, {IDGPad::kButtonRight});
    input(players, 6, {IDGPad::kButtonLeft});
    EXPECT_EQ(battle.players[0].position.x, 4096);
    EXPECT_EQ(battle.players[0].position.z, -4096);
    input(players, 7, {IDGPad::kButtonLeft});
    EXPECT_EQ(players.ctrlPoint, 9);
    input(players, 5, {IDGPad::kButtonRight});
    // Nine tenths of a unit are 3686.4, stored as 3686. Printed as 3686 / 4096 this reads 0.899902
    // rather than 0.9.
    EXPECT_EQ(battle.players[0].position.y, 3686);
    battle.players[0].id = 12;
    const std::vector<std::string> lines = dgtest::drawPageLines(players);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "printLine 1 2 PLAYER_ID[ 12:Kael ]");
    EXPECT_EQ(lines[3], "printLine 3 2 CHARACTER_MANAGE_ID[ 200 ]");
    EXPECT_EQ(lines[5], "printLine 5 2 POS_Y............../0.899902");

    // An empty slot shows only its first line and ignores the position lines.
    input(players, 0, {IDGPad::kButtonRight});
    // Slot 1 is now selected and has no fighter, so the move is dropped. The step line after it
    // still works, because the step belongs to the page and not to the fighter.
    input(players, 4, {IDGPad::kButtonRight});
    EXPECT_EQ(battle.players[1].position.x, 0);
    input(players, 7, {IDGPad::kButtonRight});
    EXPECT_EQ(players.ctrlPoint, 10);
    EXPECT_EQ(dgtest::drawPageLines(players), (std::vector<std::string>{"printLine 0 2 BATTLE_PLAYER_ID[ 1 ]"}));
}

// The position lines end at their z axes: camera line 2 moves the position and line 5 the
// target, monster lines 6 and 8 the monster's x and z; the lines next to them move nothing.
TEST_F(BattleDebugPagesTest, PositionLinesEndAtTheirZAxes)
{
    btl::BattleCameraDebugMenu camera(&battle);
    // The other axes start with distinct non-zero values, so a line that overwrote a whole vector
    // instead of its own axis would be noticed.
    battle.cam.setPosition({4096, 0, 0});
    battle.cam.setTarget({0, 8192, 0});
    input(camera, 2, {IDGPad::kButtonRight});
    input(camera, 5, {IDGPad::kButtonLeft});
    // If this line were taken for another axis, one of the values checked below would have moved.
    // It is pressed last so the earlier moves still use 10 tenths.
    input(camera, 6, {IDGPad::kButtonRight});  // the step line: 11 tenths from here on
    EXPECT_EQ(battle.cam.position.x, 4096);
    EXPECT_EQ(battle.cam.position.z, 4096);
    EXPECT_EQ(battle.cam.getTarget().y, 8192);
    EXPECT_EQ(battle.cam.getTarget().z, -4096);

    btl::BattleMonsterPartyDebugMenu page(&battle);
    battle.monsters[0] = {true, 7, {0, 0, 0}, 4096, 1024, 8192};
    input(page, 5, {IDGPad::kButtonRight});  // the rate line moves nothing
    input(page, 6, {IDGPad::kButtonRight});
    input(page, 8, {IDGPad::kButtonLeft});
    input(page, 9, {IDGPad::kButtonRight});  // the step line
    EXPECT_EQ(battle.monsters[0].position.x, 4096);
    EXPECT_EQ(battle.monsters[0].position.y, 0);
    EXPECT_EQ(battle.monsters[0].position.z, -4096);
}

TEST_F(BattleDebugPagesTest, MonsterRateAndReferenceBits)
{
    btl::BattleMonsterPartyDebugMenu page(&battle);
    // The rate moves by 100 a press. From 8100 the sum 8200 passes the maximum of 8192 and is cut
    // to it, and LEFT then gives 8092.
    battle.monsters[0] = {true, 7, {}, 8100, 1024, 8192};
    battle.monsters[3] = {true, 300, {}, 4096, 1024, 8192};  // outside the reference
    battle.monsters[4] = {true, 9, {}, 4096, 1024, 8192};
    input(page, 5, {IDGPad::kButtonRight});
    EXPECT_EQ(battle.monsters[0].rate, 8192);  // held within the monster's bounds
    input(page, 5, {IDGPad::kButtonLeft});
    EXPECT_EQ(battle.monsters[0].rate, 8092);
    // The reference is global and not covered by SetUp, so bits left by other tests are cleared
    // before the marks are checked.
    MonsterMania::clearAll();
    // Decide on this line marks the ids of all present monsters, not just the selected slot 0: id
    // 9 comes from slot 4. Id 300 in slot 3 has to be passed over without ending the walk before
    // slot 4.
    input(page, 4, {IDGPad::kButtonB});
    EXPECT_TRUE(MonsterMania::testBit(7, MonsterMania::kBitNew));
    EXPECT_TRUE(MonsterMania::testBit(9, MonsterMania::kBitNew));
    EXPECT_FALSE(MonsterMania::testBit(8, MonsterMania::kBitNew));
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "printLine 1 2 MONSTER_ID........./7");
    // The rate is shown as a decimal: 8092 / 4096 = 1.97559.
    EXPECT_EQ(lines[4], "printLine 5 2 ATB_RATE.........../1.97559");
    // LEFT from slot 0 wraps to 5, the last of the six monster slots.
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.monsterIndex, 5);
}

TEST_F(BattleDebugPagesTest, CommandWindowSizesKeepTheirMinimum)
{
    btl::BattleCommandWindodwDebugMenu page(&battle);
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.frameHeight, 96);
    input(page, 2, {IDGPad::kButtonRight});
    // With both keys down RIGHT wins, so the window height grows from 30 to 32.
    input(page, 1, {IDGPad::kButtonRight, IDGPad::kButtonLeft});
    EXPECT_EQ(page.windowHeight, 32);
    // Ten steps of 2 down from 32 would give 12, so the height has to be stopped at its minimum of
    // 20 on the way.
    for (s32 i = 0; i < 10; ++i) input(page, 1, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.windowHeight, 20);
    // There are three presets, 0 to 2, and the index stops at the last one however often RIGHT is
    // pressed.
    for (s32 i = 0; i < 5; ++i) input(page, 3, {IDGPad::kButtonRight});
    EXPECT_EQ(page.entryPlay, 2);
    input(page, 3, {IDGPad::kButtonB});
    // front() and back() are undefined on an empty vector, so the test stops here if no size was
    // passed on.
    ASSERT_FALSE(battle.sizes.empty());
    // The preset's own pair is sent, which replaces the height of 20 reached by hand.
    EXPECT_EQ(battle.sizes.back(), (std::pair<s32, s32>{184, 30}));
    EXPECT_EQ(battle.sizes.front(), (std::pair<s32, s32>{96, 30}));
}

TEST_F(BattleDebugPagesTest, CurtainEditsThePlaneOfItsLocation)
{
    btl::BattleCurtainDebugMenu page(&battle);
    // The three planes wrap, so LEFT from 0 selects 2. Everything edited afterwards must land on
    // plane 2 alone.
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.location, 2);
    input(page, 6, {IDGPad::kButtonRight});
    EXPECT_EQ(page.alpha, 0);  // after 31 comes 0
    input(page, 6, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.alpha, 31);
    // Colour parts are 5-bit values that wrap, so LEFT from 0 gives 31.
    input(page, 3, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.red, 31);
    input(page, 4, {IDGPad::kButtonRight});
    input(page, 1, {IDGPad::kButtonB});
    EXPECT_TRUE(battle.planes[2].flags & dgs::ScreenColorPlane::kFlagEnabled);
    EXPECT_FALSE(battle.planes[0].flags & dgs::ScreenColorPlane::kFlagEnabled);
    input(page, 5, {IDGPad::kButtonB});
    // Red sits in the low five bits, green in the next five and blue above them. Red 31 and green
    // 1 give 31 + 32 = 63 with blue still 0.
    EXPECT_EQ(battle.planes[2].targetColors[0], 31 | 1 << 5);
    input(page, 7, {IDGPad::kButtonLeft});
    // The depth is fixed point: -40960 is -10 * 4096.
    EXPECT_EQ(battle.planes[2].depth, -40960);
}

// A colour or alpha line's RIGHT or LEFT comes before the same frame's decide, which sends the
// new value.
TEST_F(BattleDebugPagesTest, CurtainDecideSendsTheValueOfItsOwnFrame)
{
    btl::BattleCurtainDebugMenu page(&battle);
    // Both keys arrive in one frame. Red goes from 0 to 1 first and decide then sends 1; the
    // opposite order would send 0.
    input(page, 3, {IDGPad::kButtonRight, IDGPad::kButtonB});
    EXPECT_EQ(battle.planes[0].targetColors[0], 1);
    input(page, 5, {IDGPad::kButtonLeft, IDGPad::kButtonB});
    // Blue wraps from 0 to 31 and takes bits 10 to 14, while red keeps the 1 from the earlier
    // press: 31744 + 1 = 31745.
    EXPECT_EQ(battle.planes[0].targetColors[0], 1 | 31 << 10);
    input(page, 6, {IDGPad::kButtonLeft, IDGPad::kButtonB});
    EXPECT_EQ(battle.planes[0].targetAlpha, 30);  // from 31
}

TEST_F(BattleDebugPagesTest, ConfigKeepsTheOtherBits)
{
    btl::BattleConfigDebugMenu page(&battle);
    GameParameter* gp = gpGetGameParameter();
    // Bit 0 of the setting is the battle type and the three bits from bit 1 are the speed. The
    // upper four are filled so that any loss of foreign bits shows: 0xF0 with speed 5 is 0xFA.
    gp->setSetting(0, 0xF0 | 5 << 1);
    input(page, 1, {IDGPad::kButtonRight});
    EXPECT_EQ(gp->getSetting(0), 0xF0);  // speed 5 + 1 wraps to 0
    input(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(gp->getSetting(0), 0xF1);
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    EXPECT_EQ(lines[0], "printLine 0 2 BATTLE_TYPE[ WAIT ]");
    EXPECT_EQ(lines[1], "printLine 1 2 BATTLE_SPEED[ 0 ]");

    btl::BattleParameterDebugMenu view(&battle);
    // Two LEFT presses from the start wrap round the end of the list to the entry before the last.
    input(view, 0, {IDGPad::kButtonLeft});
    input(view, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(dgtest::drawPageLines(view)[0], "printLine 0 2 HIDE_EVENT_SYMBOL../TRUE ");
    btl::OutsideToBattleDebugMenu outside(&battle);
    // On this page both keys take effect in one frame and cancel out, unlike the step lines where
    // RIGHT alone counts. The single RIGHT afterwards reaches index 1, the flag the fake reports
    // as on.
    input(outside, 0, {IDGPad::kButtonRight, IDGPad::kButtonLeft});
    EXPECT_EQ(outside.flagIndex, 0);
    input(outside, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(dgtest::drawPageLines(outside)[0], "printLine 0 2 STOP_BGM........./TRUE ");
}

// ENTRY_PLAY's decide puts the camera on each preset's place and aim, in whole units.
TEST_F(BattleDebugPagesTest, CameraPresetsPlaceAndAimTheCamera)
{
    // Expected values in preset order, in whole units that the checks scale by 4096. There is no x
    // column because every preset puts both x values at 0.
    const struct {
        s32 y, z, targetY, targetZ;
    } presets[] = {{45, 240, -5, -40}, {35, 245, -5, -30}, {50, 220, -10, -35}, {45, 240, -3, -40},
                   {36, 117, -10, -44}, {55, 212, -10, -44}, {44, 212, 0, -44}};
    btl::BattleCameraDebugMenu camera(&battle);
    for (s32 n = 0; n < 7; ++n) {
        // Starting from non-zero values proves that the preset writes every axis, including the
        // zeros for x.
        battle.cam.setPosition({4096, 4096, 4096});
        battle.cam.setTarget({4096, 4096, 4096});
        input(camera, 7, {IDGPad::kButtonB});
        ASSERT_EQ(camera.entryPlay, n);
        EXPECT_EQ(battle.cam.position.x, 0) << n;
        EXPECT_EQ(battle.cam.position.y, presets[n].y * 4096) << n;
        EXPECT_EQ(battle.cam.position.z, presets[n].z * 4096) << n;
        EXPECT_EQ(battle.cam.getTarget().x, 0) << n;
        EXPECT_EQ(battle.cam.getTarget().y, presets[n].targetY * 4096) << n;
        EXPECT_EQ(battle.cam.getTarget().z, presets[n].targetZ * 4096) << n;
        // Moves on to the next preset for the following round. After the seventh preset the index
        // has nowhere to go and stays at 6.
        input(camera, 7, {IDGPad::kButtonRight});
    }
    EXPECT_EQ(camera.entryPlay, 6);
}

// The fighter pages' CTRL_POINT lines stop at 1 as the camera's does, present fighter or not.
TEST_F(BattleDebugPagesTest, FighterCtrlPointsNeverGoBelowOne)
{
    btl::BattlePlayerPartyDebugMenu players(&battle);
    btl::BattleMonsterPartyDebugMenu monsters(&battle);
    // Nine presses bring the step from 10 down to exactly 1; the next press tests the limit
    // itself. No fighter is present in this battle, so the step lines are shown to work on empty
    // slots.
    for (s32 i = 0; i < 9; ++i) {
        input(players, 7, {IDGPad::kButtonLeft});
        input(monsters, 9, {IDGPad::kButtonLeft});
    }
    EXPECT_EQ(players.ctrlPoint, 1);
    EXPECT_EQ(monsters.ctrlPoint, 1);
    input(players, 7, {IDGPad::kButtonLeft});
    input(monsters, 9, {IDGPad::kButtonLeft});
    EXPECT_EQ(players.ctrlPoint, 1);
    EXPECT_EQ(monsters.ctrlPoint, 1);
    input(players, 7, {IDGPad::kButtonRight, IDGPad::kButtonLeft});  // RIGHT first, and only it
    EXPECT_EQ(players.ctrlPoint, 2);
}

// An empty monster slot shows only its first line, and its rate line takes no input.
TEST_F(BattleDebugPagesTest, EmptyMonsterSlotIgnoresTheRateLine)
{
    btl::BattleMonsterPartyDebugMenu page(&battle);
    // The slot is marked absent but still filled with an id and a rate, so the page has to go by
    // the presence check. Had the press counted, the rate would have changed to 4196.
    battle.monsters[0] = {false, 7, {}, 4096, 1024, 8192};
    input(page, 5, {IDGPad::kButtonRight});
    EXPECT_EQ(battle.monsters[0].rate, 4096);
    input(page, 6, {IDGPad::kButtonRight});
    EXPECT_EQ(battle.monsters[0].position.x, 0);
    EXPECT_EQ(dgtest::drawPageLines(page), (std::vector<std::string>{"printLine 0 2 BATTLE_MONSTER_ID../0"}));
}

}  // namespace
