// The sample party's battle commands on the field f01, played by pad: a new game from the
// title, out of the town by its west exit, and to and fro on the field until a random battle
// brings the slime and the hornet (party 14); the battles met before it are fought through by
// decide. In that battle the member's command list holds Attack, Item, Defend and Row and the
// pad walks it; Attack takes the monsters' HP down until the battle is won, and the first won
// battle's experience brings level 11 with the level-up display's title. A second run meets
// the same party and runs from it by holding L and R: the escape roll comes once the keys have
// been held for 45 frames of flowing time, not before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/dgs/message/dgs_message.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/result/level_up_display.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/framework/part/part_api.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/world_part.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"
#include "user/title/title_part.h"
#include "user/world/object/character_object.h"

namespace {

using part::WorldPart;
using playthrough::PadDriver;
using playthrough::PlaySession;

constexpr s32 kBattlePart = 8;
constexpr s32 kOne = 4096;
constexpr u32 kDecide = frame::kPadB, kDown = frame::kPadDown, kUp = frame::kPadUp;
constexpr u32 kLeft = frame::kPadLeft, kRight = frame::kPadRight, kEscapeKeys = frame::kPadL | frame::kPadR;
// The field's mixed party: a slime and a hornet, which the party may run from.
constexpr u16 kMixedParty = 14;
// The new game's member (character 0) starts at level 10; the sample's first map seats it at
// the first place.
constexpr u8 kMemberOrder = 0;
constexpr u8 kStartLevel = 10;
// Frames of flowing time the escape keys must be held before the escape is rolled.
constexpr u32 kEscapeHoldFrames = 45;

std::string worldState()
{
    if (gmGetCurrentPartId() != WorldPart::kPartId) return "";
    world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
    return s && !s->wsIsFinished() ? s->wsGetString() : "";
}
bool inPart(s32 id) { return gmGetCurrentPartId() == id; }
bool walkingOnField()
{
    return worldState() == "world move" && std::string(WorldPart::instance().root().mapName) == "f01";
}
btl::BattleRun* run() { return inPart(kBattlePart) ? btl::BattlePart::instance().run() : nullptr; }
// The member chooses a command: the command list is open and takes input.
bool choosingCommand()
{
    btl::BattleRun* r = run();
    return r && r->commands.takesInput() && r->commands.choosingMode() == 0;
}
const btl::BattleSelectList& commandList() { return btl::Battle2D::instance()->lists.list; }

class BattleCommandsPlaythrough : public ::testing::Test {
protected:
    void SetUp() override { playthrough::SetWorldStateNameSource(worldState); }
    void TearDown() override { playthrough::SetWorldStateNameSource(nullptr); }

    FixedVec3 place() const
    {
        const object::MapObject* p = object::findMapObjectByName("player", object::PCObject::classTypeId());
        return p ? p->moGetPosition() : FixedVec3{1 << 30, 0, 1 << 30};
    }

    // From the title: New game, the difficulty, the town t00_00; round north of the
    // townspeople to the town's west exit and out onto the field f01.
    testing::AssertionResult walkToField()
    {
        if (!pad.waitUntil([] { return inPart(part::TitlePart::kPartId); }, 2000))
            return testing::AssertionFailure() << "no title";
        if (!session.step(40) || !pad.press(kDecide)) return testing::AssertionFailure();
        if (!pad.waitUntil([] { return inPart(part::DifficultyPart::kPartId); }, 200))
            return testing::AssertionFailure() << "no difficulty";
        if (!session.step(40) || !pad.press(kDecide)) return testing::AssertionFailure();
        if (!pad.waitUntil([] { return worldState() == "world move"; }, 400))
            return testing::AssertionFailure() << "no town";
        if (!session.step(30)) return testing::AssertionFailure();
        constexpr s32 kNorthRow = -32, kWestColumn = -30;  // clear of the townspeople
        if (!pad.holdUntil(
                kUp, [&] { return place().z <= kNorthRow * kOne; }, 60) ||
            !pad.holdUntil(
                kLeft, [&] { return place().x <= kWestColumn * kOne; }, 90) ||
            !pad.holdUntil(
                kDown, [&] { return place().z >= -1 * kOne; }, 60) ||
            !pad.holdUntil(
                kLeft, [] { return std::string(WorldPart::instance().root().mapName) == "f01"; }, 300))
            return testing::AssertionFailure() << "stopped at " << place().x / kOne << ", " << place().z / kOne;
        if (!pad.waitUntil(walkingOnField, 300)) return testing::AssertionFailure() << "no walk on f01";
        return testing::AssertionSuccess();
    }

    // Walks left and right until a battle starts; then, while it is not the mixed party, fights
    // it through by decide and walks on.
    testing::AssertionResult meetMixedParty()
    {
        for (int battle = 0; battle < 8; ++battle) {
            bool right = true;
            for (int leg = 0; leg < 40 && !inPart(kBattlePart); ++leg, right = !right)
                pad.holdUntil(
                    right ? kRight : kLeft, [] { return inPart(kBattlePart); }, 30);
            if (!inPart(kBattlePart)) return testing::AssertionFailure() << "no random battle came";
            if (btl::BattleOutsideData::instance().encounterId == kMixedParty) return testing::AssertionSuccess();
            std::printf("party %d met first: fought through\n", btl::BattleOutsideData::instance().encounterId);
            if (!pad.tapUntil(
                    kDecide,
                    [&] {
                        watchLevelUp();
                        return walkingOnField();
                    },
                    4000, 8))
                return testing::AssertionFailure() << "the battle did not end";
            if (!session.step(30)) return testing::AssertionFailure() << "the program stopped";
        }
        return testing::AssertionFailure() << "the mixed party never came";
    }

    // While a battle is won: the level-up display's title window, "Level up!" and the member's
    // name; once the field is back after the first won battle, the member's level then.
    void watchLevelUp()
    {
        if (btl::BattleRun* r = run()) {
            battleSeen = true;
            const btl::BattleLevelUpBehavior& levelUp = r->ending.win.levelUp;
            if (levelUp.mode == btl::BattleLevelUpBehavior::kStatsPage) {
                const dgs::DGSMessage* title = r->resultText.window(levelUp.windows[0]);
                const char16_t* text = title ? title->dgsmGetText() : nullptr;
                levelUpTitleShown = levelUpTitleShown || (text && std::u16string(text).rfind(u"Level up!", 0) == 0);
            }
        } else if (battleSeen && levelAfterFirstWin == 0 && LastBattleResult == kBattleResultWon && walkingOnField()) {
            levelAfterFirstWin = pl::PlayerParty::instance().getMember(kMemberOrder)->getLevel();
        }
    }

    testing::AssertionResult start()
    {
        if (!session.start(playthrough::PadScript{})) return testing::AssertionFailure() << session.error();
        return walkToField();
    }

    PlaySession session;
    PadDriver pad{session};
    bool battleSeen = false, levelUpTitleShown = false;
    s32 levelAfterFirstWin = 0;
};

TEST_F(BattleCommandsPlaythrough, TheMembersCommandListHoldsItsCommandsAndThePadWalksIt)
{
    const testing::AssertionResult started = start();
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_EQ(pl::PlayerParty::instance().getMember(kMemberOrder)->getLevel(), kStartLevel);
    ASSERT_TRUE(meetMixedParty());
    ASSERT_NE(run(), nullptr);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));

    // The member's list: Attack, Item, Defend and Row, in its slots' order (slot 1's command
    // has no record in the sample and is not listed).
    std::vector<s32> listed;
    for (s32 i = 0; i < commandList().shownCount(); ++i) listed.push_back(commandList().idAt(i));
    EXPECT_EQ(listed, (std::vector<s32>{1, static_cast<s32>(orvtool::kSampleItemCommand),
                                        static_cast<s32>(orvtool::kSampleDefend),
                                        static_cast<s32>(orvtool::kSampleRowCommand)}));
    // DOWN walks the cursor down the list to its last entry, UP back to the first.
    EXPECT_EQ(btl::Battle2D::instance()->lists.selectIndex, 0);
    for (s32 i = 1; i < static_cast<s32>(listed.size()); ++i) {
        ASSERT_TRUE(pad.press(kDown));
        EXPECT_EQ(btl::Battle2D::instance()->lists.selectIndex, i);
    }
    for (s32 i = static_cast<s32>(listed.size()) - 2; i >= 0; --i) {
        ASSERT_TRUE(pad.press(kUp));
        EXPECT_EQ(btl::Battle2D::instance()->lists.selectIndex, i);
    }

    // Attack on the first target each turn: the monsters' HP goes down until the battle is won.
    btl::BattleRun* r = run();
    s32 monsterHpBefore = 0;
    for (s32 slot = 0; slot < 6; ++slot)
        if (const btl::BaseBattleCharacter* m = r->characters.monsterSlot(slot)) monsterHpBefore += m->hp.current;
    ASSERT_GT(monsterHpBefore, 0);
    bool hit = false;
    ASSERT_TRUE(pad.tapUntil(
        kDecide,
        [&] {
            if (run() == r && r->system.currentPhase() == 1u) {
                s32 hp = 0;
                for (s32 slot = 0; slot < 6; ++slot)
                    if (const btl::BaseBattleCharacter* m = r->characters.monsterSlot(slot)) hp += m->hp.current;
                hit = hit || hp < monsterHpBefore;
            }
            watchLevelUp();
            return walkingOnField();
        },
        6000, 8));
    EXPECT_TRUE(hit) << "Attack took no HP from the monsters";
    EXPECT_EQ(LastBattleResult, kBattleResultWon);
    // The first battle won on the way (the slimes or this one) brought level 11 and showed it.
    EXPECT_EQ(levelAfterFirstWin, kStartLevel + 1);
    EXPECT_TRUE(levelUpTitleShown) << "no level-up display";
}

TEST_F(BattleCommandsPlaythrough, HoldingLAndRRunsFromTheMixedPartyAfter45Frames)
{
    const testing::AssertionResult started = start();
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(meetMixedParty());
    btl::BattleRun* r = run();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));
    const btl::BattleActiveTimeMain& phase = r->main.inner;

    // Held one frame short of the hold time, then let go: no roll, and the count starts over.
    ASSERT_TRUE(pad.holdUntil(
        kEscapeKeys, [&] { return phase.escapeHoldFrames >= kEscapeHoldFrames - 1; }, 300));
    EXPECT_EQ(phase.escapeHoldFrames, kEscapeHoldFrames - 1);
    ASSERT_TRUE(session.step(2));
    EXPECT_TRUE(inPart(kBattlePart));
    EXPECT_EQ(phase.escapeHoldFrames, 0u);
    EXPECT_EQ(r->system.currentPhase(), 1u) << "the battle left its main phase";

    // Held on: the count reaches 45, the escape is rolled and the count starts over, until a
    // roll lets the party run; the field comes back with the escape's result.
    LastBattleResult = kBattleResultLost;
    u32 most = 0, rolls = 0, last = 0;
    ASSERT_TRUE(pad.holdUntil(
        kEscapeKeys,
        [&] {
            if (!inPart(kBattlePart) || run() != r || r->system.currentPhase() != 1u) return true;
            const u32 held = phase.escapeHoldFrames;
            most = held > most ? held : most;
            if (held < last) ++rolls;
            last = held;
            return false;
        },
        900))
        << "the escape never came";
    EXPECT_EQ(most, kEscapeHoldFrames);
    ASSERT_TRUE(pad.waitUntil(walkingOnField, 900)) << "the field did not come back";
    EXPECT_EQ(LastBattleResult, kBattleResultEscaped);
    std::printf("escaped after %u failed rolls\n", rolls);
}

}  // namespace
