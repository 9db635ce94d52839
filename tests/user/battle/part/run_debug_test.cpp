// The battle debug pages over a running battle of the sample tree (encounter 12: two slimes in
// slots 0 and 1, the slime's gauge rate between 1.0 and 1.5 and its first drop item 1): the
// monster page reads the real monsters and sets their rate within the slime's bounds and their
// place, the drop lines read the encounter's party record, the player page the party's members,
// and the view pages the battle's outside and state flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_debug.h"
#include "user/framework/sound/sound_context.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/battle/battle_outside_data.h"

namespace {

using debug::IDGPad;

constexpr s32 kRateMin = 4096, kRateMax = 6144;  // the slime's gauge rate, 1.0 to 1.5
constexpr s32 kUnit = 4096;

class RunDebugTest : public battletest::BattleRunTest {
protected:
    void SetUp() override
    {
        BattleRunTest::SetUp();
        if (HasFatalFailure()) return;
        dgResetGlobalMenu();
        btl::FlagBits32::instance() = btl::FlagBits32{};
        run.emplace();
        run->start();
        debugPages.emplace(*run);
        debugPages->create(nullptr);
    }
    void TearDown() override
    {
        debugPages.reset();
        if (run) run->end();
        run.reset();
        dgResetGlobalMenu();
        BattleRunTest::TearDown();
    }
    // The "BATTLE" category's entry by name (one level down from "CHARACTER" for the parties).
    static debug::IDGSubMenu* page(const char* name)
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
    static void input(debug::IDGSubMenu& p, s32 line, u32 button)
    {
        dgtest::ScriptPad pad;
        pad.press(button);
        p.input(line, &pad);
    }

    std::optional<btl::BattleRun> run;
    std::optional<btl::RunDebug> debugPages;
};

TEST_F(RunDebugTest, TheMonsterPageReadsAndChangesTheBattlesMonsters)
{
    ASSERT_TRUE(debugPages->hasPages());
    debug::IDGSubMenu* monsters = page("MONSTER_PARTY");
    ASSERT_NE(monsters, nullptr);
    btl::BattleMonster* slime = run->monsters.getSlot(0);
    ASSERT_NE(slime, nullptr);

    std::vector<std::string> lines = dgtest::drawPageLines(*monsters);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "printLine 1 2 MONSTER_ID........./1");
    EXPECT_EQ(lines[2], "printLine 2 2 BATTLE_CHARACTER_ID/" + std::to_string(slime->getId()));

    // The rate moves by 100 and stays within the slime's own bounds.
    for (int i = 0; i < 30; ++i) input(*monsters, 5, IDGPad::kButtonRight);
    EXPECT_EQ(slime->mbGetGaugeRate(), kRateMax);
    EXPECT_EQ(dgtest::drawPageLines(*monsters)[4], "printLine 5 2 ATB_RATE.........../1.50000");
    input(*monsters, 5, IDGPad::kButtonLeft);
    EXPECT_EQ(slime->mbGetGaugeRate(), kRateMax - 100);
    for (int i = 0; i < 30; ++i) input(*monsters, 5, IDGPad::kButtonLeft);
    EXPECT_EQ(slime->mbGetGaugeRate(), kRateMin);

    // A step of ten tenths moves the monster by exactly 1.0 along the line's axis.
    FixedVec3 before{};
    slime->getPosition(&before);
    input(*monsters, 6, IDGPad::kButtonRight);
    input(*monsters, 8, IDGPad::kButtonLeft);
    FixedVec3 after{};
    slime->getPosition(&after);
    EXPECT_EQ(after.x, before.x + kUnit);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z - kUnit);

    // The second slime in slot 1; slot 2 is empty and shows its first line only.
    input(*monsters, 0, IDGPad::kButtonRight);
    lines = dgtest::drawPageLines(*monsters);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2], "printLine 2 2 BATTLE_CHARACTER_ID/" + std::to_string(run->monsters.getSlot(1)->getId()));
    input(*monsters, 0, IDGPad::kButtonRight);
    EXPECT_EQ(dgtest::drawPageLines(*monsters),
              (std::vector<std::string>{"printLine 0 2 BATTLE_MONSTER_ID../2"}));
    input(*monsters, 5, IDGPad::kButtonRight);  // no monster: no rate to change
}

// The drop override's lines name the encounter's monster in the chosen slot and that monster's
// drop value (the slime drops the potion); an empty slot gives -1.
TEST_F(RunDebugTest, TheDropLinesReadTheEncountersParty)
{
    debug::IDGSubMenu* switches = page("DEBUG");
    ASSERT_NE(switches, nullptr);
    input(*switches, 1, IDGPad::kButtonRight);  // monster slot 0
    input(*switches, 2, IDGPad::kButtonRight);  // drop value 0
    std::vector<std::string> lines = dgtest::drawPageLines(*switches);
    EXPECT_EQ(lines[1], "printLine 1 2 DROP_MONSTER_INDEX[0]=1");
    EXPECT_EQ(lines[2], "printLine 2 2 DROP_TABLE_INDEX[0]=" + std::to_string(orvtool::kSamplePotion));
    input(*switches, 1, IDGPad::kButtonRight);
    input(*switches, 1, IDGPad::kButtonRight);  // slot 2: nobody
    lines = dgtest::drawPageLines(*switches);
    EXPECT_EQ(lines[1], "printLine 1 2 DROP_MONSTER_INDEX[2]=-1");
    EXPECT_EQ(lines[2], "printLine 2 2 DROP_TABLE_INDEX[0]=-1");
}

// BGM_VOLUME sets the volume of the music playing on the field's music handle, one
// step a press, and stops at 127 and at 0: the sound bridge's slot of the playing piece follows.
TEST_F(RunDebugTest, TheBgmVolumeLineSetsThePlayingMusicsVolume)
{
    // The sample encounter keeps the field's music: the field f01's piece on the field's handle.
    ds::snd::BgmHandle& bgm = sys::gmSoundContext().bgm[0];
    const u32 fieldMusic = 4;
    ds::snd::dssndPlayBgm(&bgm, &fieldMusic);
    stepFrame(*run);
    const SndBridgeSlot* slot = SndBridgeGetSlot(static_cast<int>(bgm.handle.id & 31));
    ASSERT_TRUE(EmuSndHandleIsValid(&bgm.handle));
    ASSERT_NE(slot->flags & SND_SLOT_PLAYING, 0u) << "the music plays";
    ASSERT_EQ(slot->volume, 127u);

    debug::IDGSubMenu* switches = page("DEBUG");
    ASSERT_NE(switches, nullptr);
    input(*switches, 4, IDGPad::kButtonRight);
    EXPECT_EQ(dgtest::drawPageLines(*switches)[4], "printLine 4 2 BGM_VOLUME/65");
    EXPECT_EQ(slot->volume, 65u) << "the page starts at 64, not at the music's volume";
    input(*switches, 4, IDGPad::kButtonLeft);
    input(*switches, 4, IDGPad::kButtonLeft);
    EXPECT_EQ(slot->volume, 63u);
    for (int i = 0; i < 63; ++i) input(*switches, 4, IDGPad::kButtonLeft);
    EXPECT_EQ(slot->volume, 0u);
    SndBridgeUpdate();
    EXPECT_NE(slot->flags & SND_SLOT_PLAYING, 0u) << "silent, still playing";
    input(*switches, 4, IDGPad::kButtonLeft);
    EXPECT_EQ(dgtest::drawPageLines(*switches)[4], "printLine 4 2 BGM_VOLUME/0");
    for (int i = 0; i < 128; ++i) input(*switches, 4, IDGPad::kButtonRight);
    EXPECT_EQ(dgtest::drawPageLines(*switches)[4], "printLine 4 2 BGM_VOLUME/127");
    EXPECT_EQ(slot->volume, 127u);
}

// The player page finds the new game's member in its slot and moves it, and shows a free slot's
// first line only;
// the view pages show the battle's own flags.
TEST_F(RunDebugTest, ThePlayerAndFlagPagesReadTheRunningBattle)
{
    debug::IDGSubMenu* players = page("PLAYER_PARTY");
    ASSERT_NE(players, nullptr);
    s32 memberSlot = -1, emptySlot = -1;
    for (u32 i = 0; i < 5; ++i) {
        const bool present = run->party.getPlayer(i)->active != 0;
        if (present && memberSlot < 0) memberSlot = static_cast<s32>(i);
        if (!present && emptySlot < 0) emptySlot = static_cast<s32>(i);
    }
    ASSERT_GE(memberSlot, 0);
    ASSERT_GE(emptySlot, 0) << "the new game's party leaves slots free";
    btl::BattlePlayer* member = run->party.getPlayer(static_cast<u32>(memberSlot));
    for (s32 i = 0; i < memberSlot; ++i) input(*players, 0, IDGPad::kButtonRight);
    std::vector<std::string> lines = dgtest::drawPageLines(*players);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1].rfind("printLine 1 2 PLAYER_ID[ " + std::to_string(member->getCharacterId()) + ":", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2], "printLine 2 2 BATTLE_CHARACTER_ID[ " + std::to_string(member->getId()) + " ]");
    EXPECT_EQ(lines[3], "printLine 3 2 CHARACTER_MANAGE_ID[ " + std::to_string(member->getModelIndex()) + " ]");
    FixedVec3 before{};
    member->getPosition(&before);
    input(*players, 5, IDGPad::kButtonRight);
    FixedVec3 after{};
    member->getPosition(&after);
    EXPECT_EQ(after.y, before.y + kUnit);
    while (dgtest::drawPageLines(*players)[0] != "printLine 0 2 BATTLE_PLAYER_ID[ " + std::to_string(emptySlot) + " ]")
        input(*players, 0, IDGPad::kButtonRight);
    EXPECT_EQ(dgtest::drawPageLines(*players).size(), 1u);

    debug::IDGSubMenu* outside = page("OUTSIDE_TO_BATTLE");
    ASSERT_NE(outside, nullptr);
    btl::BattleOutsideData::instance().clearFlag(0);
    EXPECT_EQ(dgtest::drawPageLines(*outside)[0], "printLine 0 2 CHANGE_FANFARE.../FALSE");
    btl::BattleOutsideData::instance().setFlag(0);
    EXPECT_EQ(dgtest::drawPageLines(*outside)[0], "printLine 0 2 CHANGE_FANFARE.../TRUE ");

    debug::IDGSubMenu* state = page("BATTLE_PARAMETER");
    ASSERT_NE(state, nullptr);
    for (int i = 0; i < 9; ++i) input(*state, 0, IDGPad::kButtonRight);
    btl::BattleParameter::instance().setStateFlag(9);
    EXPECT_EQ(dgtest::drawPageLines(*state)[0], "printLine 0 2 HIDE_EVENT_SYMBOL../TRUE ");
}

// The curtain page works on the screen's own colour planes: decide on ENABLE turns the chosen
// plane's bit over and back, the other planes stay as they were.
TEST_F(RunDebugTest, TheCurtainPageWorksOnTheScreensPlanes)
{
    debug::IDGSubMenu* curtain = page("BATTLE_CURTAIN");
    ASSERT_NE(curtain, nullptr);
    input(*curtain, 0, IDGPad::kButtonLeft);  // BOTTOM
    dgs::ScreenColorPlane& bottom = dgs::ColorPlane(2);
    dgs::ScreenColorPlane& top = dgs::ColorPlane(0);
    const u32 topFlags = top.flags;
    const bool wasEnabled = (bottom.flags & dgs::ScreenColorPlane::kFlagEnabled) != 0;
    input(*curtain, 1, IDGPad::kButtonB);
    EXPECT_EQ((bottom.flags & dgs::ScreenColorPlane::kFlagEnabled) != 0, !wasEnabled);
    EXPECT_EQ(top.flags, topFlags);
    EXPECT_EQ(dgtest::drawPageLines(*curtain)[1], std::string("printLine 1 2 ENABLE../") + (wasEnabled ? "FALSE" : "TRUE "));
    input(*curtain, 6, IDGPad::kButtonLeft);  // alpha 31 to 30
    input(*curtain, 3, IDGPad::kButtonLeft);  // red 0 to 31
    bottom.depth = 5 * kUnit;
    const std::vector<std::string> lines = dgtest::drawPageLines(*curtain);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "printLine 0 2 LOCATION/BOTTOM");
    EXPECT_EQ(lines[3], "printLine 3 2 R......./31");
    EXPECT_EQ(lines[4], "printLine 4 2 G......./0");
    EXPECT_EQ(lines[6], "printLine 6 2 ALPHA.../30");
    EXPECT_EQ(lines[7], "printLine 7 2 Z......./5.000000");
    input(*curtain, 1, IDGPad::kButtonB);
    EXPECT_EQ((bottom.flags & dgs::ScreenColorPlane::kFlagEnabled) != 0, wasEnabled);
}

// The camera page shows the battle's camera after a preset and a step of ctrlPoint tenths; the
// command window page shows the sizes it keeps; "CHARACTER" fills the bag on B only.
TEST_F(RunDebugTest, TheCameraWindowAndCharacterPagesOnTheRunningBattle)
{
    debug::IDGSubMenu* camera = page("BATTLE_CAMERA");
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 4; ++i) input(*camera, 7, IDGPad::kButtonRight);
    input(*camera, 7, IDGPad::kButtonB);  // preset 4: (0, 36, 117) looking at (0, -10, -44)
    input(*camera, 1, IDGPad::kButtonRight);
    std::vector<std::string> shown = dgtest::drawPageLines(*camera);
    std::sort(shown.begin(), shown.end());  // by line number
    EXPECT_EQ(shown,
              (std::vector<std::string>{"printLine 0 2 CAMERA_X...../0.000000", "printLine 1 2 CAMERA_Y...../37.000000",
                                        "printLine 2 2 CAMERA_Z...../117.000000", "printLine 3 2 TARGET_X...../0.000000",
                                        "printLine 4 2 TARGET_Y...../-10.000000", "printLine 5 2 TARGET_Z...../-44.000000",
                                        "printLine 6 2 CTRL_POINT.../10", "printLine 7 2 ENTRY_PLAY.../4"}));

    debug::IDGSubMenu* window = page("BATTLE_COMMAND_WINDOW");
    ASSERT_NE(window, nullptr);
    input(*window, 0, IDGPad::kButtonLeft);  // held at 96
    for (int i = 0; i < 3; ++i) input(*window, 3, IDGPad::kButtonRight);  // held at preset 2
    input(*window, 3, IDGPad::kButtonB);
    EXPECT_EQ(dgtest::drawPageLines(*window),
              (std::vector<std::string>{"printLine 0 2 FRAME_H....../184", "printLine 1 2 WINDOW_H...../30",
                                        "printLine 2 2 CTRL_POINT.../1", "printLine 3 2 ENTRY_PLAY.../2"}));

    debug::IDGSubMenu* character = page("CHARACTER");
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(dgtest::drawPageLines(*character), (std::vector<std::string>{"printLine 0 2 ITEM_ALLRELEASE"}));
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    const ItemBagEntry* sword = bag.find(orvtool::kSampleSword);
    const s32 swordsBefore = sword ? sword->count : 0;
    input(*character, 0, IDGPad::kButtonRight);
    sword = bag.find(orvtool::kSampleSword);
    EXPECT_EQ(sword ? sword->count : 0, swordsBefore) << "only B fills the bag";
    input(*character, 0, IDGPad::kButtonB);
    for (u16 id : {orvtool::kSampleTonic, orvtool::kSampleSword, orvtool::kSampleHelmet}) {
        const ItemBagEntry* e = bag.find(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->count, 99) << id;
    }
}

}  // namespace
