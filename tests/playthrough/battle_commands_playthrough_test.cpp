// The sample party's battle commands on the field f01, played by pad: a new game from the
// title, out of the town by its west exit, and to and fro on the field until a random battle
// brings the slime and the hornet (party 14); the battles met before it are fought through by
// decide. In that battle the member's command list holds Attack, Item, Defend and Row and the
// pad walks it; Attack takes the monsters' HP down until the battle is won, and the first won
// battle's experience brings level 11 with the level-up display's title. A second run meets
// the same party and runs from it by holding L and R: the escape roll comes once the keys have
// been held for 45 frames of flowing time, not before. A third defends, changes rows and wins:
// the hornet's blows on the defending member meet the stance, and Row moves the member to the
// other row as its turn's action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/dgs/message/dgs_message.h"
#include "tests/playthrough/field_steps.h"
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
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/fighter/battle_flags.h"

namespace {

using playthrough::worldState;
using playthrough::inPart;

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

// The member's fighter in the battle (the party's one member).
btl::BaseBattleCharacter* memberFighter(btl::BattleRun& r)
{
    for (s32 slot = 0; slot < 5; ++slot)
        if (btl::BaseBattleCharacter* f = r.characters.partySlot(slot))
            if (f->active && f->getCharacterIndex() >= 0) return f;
    return nullptr;
}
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

namespace {

// The hornet's blow on the sample's member, from the physical damage rules: base = level x
// strength x attack / (vitality + defence + level), the random multiplier 1.0 to 1.3, a monster's
// blow in normal difficulty x 7 / 10, a critical hit x 120 / 100, at least 1; Defend halves a
// blow (at least 1). The hornet has level 2, strength 3 and attack 1; the member of level L has
// vitality 4 + L and wears no armour.
struct HornetBlow {
    s32 plain = 0, defended = 0;
};
HornetBlow ExpectedHornetBlow(s32 memberLevel)
{
    constexpr s32 kHornetLevel = 2, kHornetStrength = 3, kHornetAttack = 1;
    const s32 base = kHornetLevel * kHornetStrength * kHornetAttack / ((4 + memberLevel) + memberLevel);
    const s32 least = base * 4096 / 4096, most = base * 5324 / 4096;
    if (least != most) return {};  // the sample's numbers no longer fix the blow
    const s32 plain = std::max(least * 7 / 10, 1);
    if (std::max(plain * 120 / 100, 1) != plain) return {};
    return {plain, std::max(plain >> 1, 1)};
}

}  // namespace

namespace {

// Once the field has brought the mixed party: Defend, then Row, then Attack until the battle is
// won. Every blow the hornet lands while the member defends meets the stance in use and deals
// half of a plain blow (at least 1: the sample's hornet deals 1 either way); Row moves the
// member to the other row as its turn's action.
TEST_F(BattleCommandsPlaythrough, DefendBracesTheMemberAgainstTheHornetAndRowMovesItToTheOtherRow)
{
    const testing::AssertionResult started = start();
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(meetMixedParty());
    btl::BattleRun* r = run();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));
    btl::BaseBattleCharacter* me = memberFighter(*r);
    ASSERT_NE(me, nullptr);
    const HornetBlow blow = ExpectedHornetBlow(me->getLevel());
    ASSERT_GT(blow.plain, 0) << "level " << me->getLevel();

    // Every monster's blow on the member: its monster, the amount the rules gave and whether
    // the member's stance was in use (read when the action starts playing).
    struct Fall {
        s32 monster, amount;
        bool defending;
    };
    std::vector<Fall> falls;
    bool inAction = false;
    const auto watch = [&] {
        if (run() != r || !r->behaviors) return;
        const bool acting = r->behaviors->state() == btl::BattleBehaviorManager::kStateActing;
        const btl::BaseBattleCharacter* a = r->behaviors->request().actor;
        if (acting && !inAction && a && a->isMonster() && a->currentAction.command == 1 &&
            a->currentAction.hasTarget(static_cast<s16>(me->getId())) && !me->isBattleFlag(btl::flag::kMissed) &&
            me->results[0].isMp == 0 && me->results[0].amount > 0) {
            falls.push_back({a->getMonsterId(), me->results[0].amount,
                             me->isBattleFlag(btl::flag::kDefendStanceUsed)});
        }
        inAction = acting;
    };
    const auto hornetHits = [&](bool defending) {
        return std::count_if(falls.begin(), falls.end(),
                             [&](const Fall& f) { return f.monster == 2 && f.defending == defending; });
    };
    // Chooses the list's entry `index` by DOWN and decide.
    const auto choose = [&](s32 index) {
        for (s32 i = 0; i < index; ++i)
            if (!pad.press(kDown)) return false;
        return pad.press(kDecide);
    };
    constexpr s32 kDefendEntry = 2, kRowEntry = 3;

    // Defend until the hornet has landed a blow on the defending member.
    for (int turn = 0; turn < 6 && hornetHits(true) == 0; ++turn) {
        ASSERT_TRUE(choose(kDefendEntry));
        EXPECT_TRUE(me->isBattleFlag(btl::flag::kDefendStance)) << "Defend braced nobody";
        // The stance lasts until the member's next choice: the gauge fills again meanwhile.
        ASSERT_TRUE(pad.waitUntil([] { return !choosingCommand(); }, 60));
        ASSERT_TRUE(pad.waitUntil(
            [&] {
                watch();
                return choosingCommand();
            },
            1500));
    }
    ASSERT_GT(hornetHits(true), 0) << "the hornet never struck the defending member";

    // Row: the member's row flips as its turn's action, and the stance ends with the choice.
    const s32 rowBefore = me->getRow();
    ASSERT_TRUE(choose(kRowEntry));
    EXPECT_FALSE(me->isBattleFlag(btl::flag::kDefendStance));
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            watch();
            return me->getRow() != rowBefore;
        },
        900))
        << "choosing Row did not change the member's row";
    EXPECT_EQ(me->getRow(), 1 - rowBefore);
    // Undefended, the hornet's blow is whole again: the member changes rows turn after turn
    // until the hornet has struck it.
    for (int turn = 0; turn < 8 && hornetHits(false) == 0; ++turn) {
        ASSERT_TRUE(pad.waitUntil(
            [&] {
                watch();
                return hornetHits(false) > 0 || choosingCommand();
            },
            1500));
        if (hornetHits(false) == 0) {
            ASSERT_TRUE(choose(kRowEntry));
            ASSERT_TRUE(pad.waitUntil([] { return !choosingCommand(); }, 60));
        }
    }
    ASSERT_GT(hornetHits(false), 0) << "the hornet never struck the member outside the stance";

    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));
    ASSERT_TRUE(pad.tapUntil(
        kDecide,
        [&] {
            watch();
            return walkingOnField();
        },
        6000, 8));
    EXPECT_EQ(LastBattleResult, kBattleResultWon);
    for (const Fall& f : falls) {
        if (f.monster != 2) continue;
        EXPECT_EQ(f.amount, f.defending ? blow.defended : blow.plain) << (f.defending ? "defending" : "not defending");
    }
    std::printf("hornet blows: %ld defended, %ld not\n", static_cast<long>(hornetHits(true)),
                static_cast<long>(hornetHits(false)));
}

}  // namespace
