// The sample party's battle commands on the field f01, played by pad: a new game from the
// title, out of the town by its west exit, and to and fro on the field until a random battle
// brings the slime and the hornet (party 14); the battles met before it are fought through by
// decide. In that battle the member's command list holds Attack, Item, Defend and Row and the
// pad walks it; Attack takes the monsters' HP down until the battle is won, and the first won
// battle's experience brings level 11 with the level-up display's title. A second run meets
// the same party and runs from it by holding L and R: the escape roll comes once the keys have
// been held for 45 frames of flowing time, not before. A third defends, changes rows and wins:
// the hornet's blows on the defending member meet the stance, and Row moves the member to the
// other row as its turn's action; from the debug lobby's battle test, the stinger's blows are
// halved while the member defends. A fourth sets White Magic and Black Magic in the member's
// command slots on the field menu's abilities page in the town, then casts Cure on the hurt
// member and Fire on a monster and uses one of the new game's tonics and the potion the town's
// talker hands over, each by the rules' numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message.h"
#include "tests/playthrough/field_steps.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/playthrough/battle_picture.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_events.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_stinger.h"
#include "tools/orv-mkdata/sample_tree_talk.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/result/level_up_display.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/item/data/item_bag.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/world_part.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/script/event_manager.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"
#include "user/title/title_part.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/menu/page/ability/mss_ability.h"
#include "user/world/state/user/menu/ws_menu.h"

namespace {

using playthrough::worldState;
using playthrough::inPart;

using part::WorldPart;
using playthrough::PadDriver;
using playthrough::PlaySession;

// The field f01's battles are fought on battle map 5, whose floor has its own colour.
constexpr u32 kFieldBattleMap = 5;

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
// The tonic and the potion each restore 50 HP.
constexpr s32 kTonicHp = 50, kPotionHp = 50;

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

    // From the title: New game, the difficulty, the town t00_00 (`inTown` runs there first);
    // round north of the townspeople to the town's west exit and out onto the field f01.
    testing::AssertionResult walkToField(const std::function<testing::AssertionResult()>& inTown = {})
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
        if (inTown) {
            const testing::AssertionResult done = inTown();
            if (!done) return done;
        }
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

    testing::AssertionResult start(const std::function<testing::AssertionResult()>& inTown = {})
    {
        if (!session.start(playthrough::PadScript{})) return testing::AssertionFailure() << session.error();
        return walkToField(inTown);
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
    // Once the opening has settled: each fighter at its own place, each monster its own model.
    ASSERT_TRUE(session.step(battlepicture::kOpeningFrames));
    ASSERT_EQ(btl::BattleOutsideData::instance().battleMap, kFieldBattleMap);
    battlepicture::ExpectFightersAtTheirPlaces(session.shownFrame(), run(), orvtool::kSampleBattleFloor5);
    if (HasFatalFailure()) return;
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

namespace {

constexpr u32 kCancel = frame::kPadA, kMenuKey = frame::kPadX;
constexpr s32 kAbilitiesRow = 3;  // the field menu's root list: items, magic, equipment, abilities
constexpr s32 kWhiteMagicSlot = 1, kBlackMagicSlot = 3;

world::WSMenu* fieldMenu()
{
    return dynamic_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
}
bool walkingInTown() { return playthrough::walkingOn("t00_00"); }

// The member's spells by the sample's numbers: the member of level L has intellect, spirit and
// vitality 4 + L. Fire (power 12, intellect) on a monster: base = 12 x intellect x L / (magic
// defence + spirit + level of the target), times the random multiplier 1.0 + r / 1000 (r 0 to
// 300), x 12 / 10 for a member's blow on a monster in normal difficulty. Cure (power 20) on the
// member itself: ((vitality >> 3) + (spirit >> 1)) x 20, times (100 - r) / 100 (r 0 to 9).
std::vector<s32> ExpectedFire(s32 level, s32 targetMagicDefence, s32 targetSpirit, s32 targetLevel)
{
    const s32 base =
        orvtool::kSampleFirePower * (4 + level) * level / (targetMagicDefence + targetSpirit + targetLevel);
    std::vector<s32> amounts;
    for (s32 r = 0; r <= 300; ++r) {
        const s32 multiplier = r * 4096 / 1000 + 4096;
        const s32 v = static_cast<s32>((static_cast<s64>(base) * multiplier) >> 12) * 12 / 10;
        if (std::find(amounts.begin(), amounts.end(), v) == amounts.end()) amounts.push_back(v);
    }
    return amounts;
}
std::vector<s32> ExpectedCure(s32 level)
{
    const s32 stat = 4 + level;
    const s32 base = ((stat >> 3) + (stat >> 1)) * orvtool::kSampleCurePower;
    std::vector<s32> amounts;
    for (s32 r = 0; r <= 9; ++r) {
        const s32 v = (100 - r) * base / 100;
        if (std::find(amounts.begin(), amounts.end(), v) == amounts.end()) amounts.push_back(v);
    }
    return amounts;
}
bool OneOf(const std::vector<s32>& amounts, s32 v)
{
    return std::find(amounts.begin(), amounts.end(), v) != amounts.end();
}

s32 talkEntry() { return WorldPart::instance().eventNode().eventEntry; }

// In the town, by the pad: up to the talker a few steps from the start, and its talk through
// by decide (its line, the inn, the item-use window); it hands over a potion.
testing::AssertionResult TalkToTheTalker(PadDriver& pad, PlaySession& session)
{
    if (!pad.holdUntil(
            kUp, [] { return talkEntry() == static_cast<s32>(orvtool::kSampleTalkerCast); }, 90))
        return testing::AssertionFailure() << "the talker is not in reach";
    if (!session.step(10) || !pad.press(kDecide)) return testing::AssertionFailure();
    bool started = false;
    if (!pad.tapUntil(
            kDecide,
            [&] {
                started = started || evt::EventManager::instance().eventRunning != 0;
                return started && walkingInTown();
            },
            3000, 10))
        return testing::AssertionFailure() << "the talker's talk did not end";
    return session.step(30) ? testing::AssertionSuccess() : testing::AssertionFailure();
}

// In the town, by the pad: the field menu's abilities page for the member; its second command
// slot takes White Magic and its fourth Black Magic (both learned from the start), and the
// menu closes again.
testing::AssertionResult SetMagicCommands(PadDriver& pad, PlaySession& session)
{
    if (!pad.press(kMenuKey)) return testing::AssertionFailure();
    world::WSMenu* menu = nullptr;
    if (!pad.waitUntil(
            [&] {
                menu = fieldMenu();
                return menu && menu->currentPage() == menu->pages().root;
            },
            200))
        return testing::AssertionFailure() << "no field menu";
    if (!session.step(40)) return testing::AssertionFailure();
    for (s32 i = 0; i < kAbilitiesRow; ++i)
        if (!pad.press(kDown, 1, 4)) return testing::AssertionFailure();
    if (!pad.press(kDecide) || !session.step(10) || !pad.press(kDecide)) return testing::AssertionFailure();
    auto* page = static_cast<world::MSSAbility*>(menu->pages().ability);
    if (!pad.waitUntil([&] { return menu->currentPage() == page && page->phase() == world::MSSAbility::kSlots; }, 300))
        return testing::AssertionFailure() << "the abilities page did not open";
    pl::Player* member = pl::PlayerParty::instance().getMember(kMemberOrder);
    const struct {
        s32 slot;
        u32 ability;
    } wanted[] = {{kWhiteMagicSlot, orvtool::kSampleWhiteMagic}, {kBlackMagicSlot, orvtool::kSampleBlackMagic}};
    for (const auto& w : wanted) {
        while (page->slotIndex() < w.slot)
            if (!pad.press(kDown, 1, 4)) return testing::AssertionFailure();
        if (page->slotIndex() != w.slot) return testing::AssertionFailure() << "slot " << page->slotIndex();
        if (!pad.press(kDecide) || !pad.waitUntil([&] { return page->phase() == world::MSSAbility::kChoices; }, 120))
            return testing::AssertionFailure() << "no list for slot " << w.slot;
        s32 at = -1;
        for (s32 i = 0; i < page->choiceCount(); ++i)
            if (page->choiceAt(i) == w.ability) at = i;
        if (at < 0) return testing::AssertionFailure() << "ability " << w.ability << " is not offered";
        // The list has two columns: DOWN moves two entries on, RIGHT one.
        while (page->choiceIndex() < at)
            if (!pad.press(at - page->choiceIndex() >= 2 ? kDown : kRight, 1, 4)) return testing::AssertionFailure();
        if (page->choiceIndex() != at) return testing::AssertionFailure() << "entry " << page->choiceIndex();
        if (!pad.press(kDecide) || !pad.waitUntil([&] { return page->phase() == world::MSSAbility::kSlots; }, 120))
            return testing::AssertionFailure() << "the slot screen did not come back";
        if (!member->hasCurrentAbility(w.ability))
            return testing::AssertionFailure() << "slot " << w.slot << " not set";
    }
    if (!pad.tapUntil(kCancel, walkingInTown, 600, 20)) return testing::AssertionFailure() << "the menu did not close";
    return testing::AssertionSuccess();
}

// The party row of the status display (lower screen, text canvas 1) for party slot `slot`:
// its line is centred on y = 226 + 9 x {1, 3, 5, 7, 9}[slot]; the HP figures ("current/maximum")
// stand from x 240 (four-digit figures begin up to 12 points further left) to the MP figures,
// which start at x 312 and end by x 344. The shadows' copies are left out.
struct RowFigures {
    std::string hp, mp;
};
RowFigures ShownRow(s32 slot)
{
    constexpr int kRowY[5] = {235, 253, 271, 289, 307};
    constexpr int kHpX = 240, kHpLead = 12, kMpX = 312, kMpRight = 344, kAreaLeft = 152, kAreaRight = 384;
    constexpr int kLineSlack = 3;
    std::vector<const Emu2dTextItem*> items;
    const u32 shadow = Emu2dTextColour(2);
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 1 || it->colour == shadow) continue;
        const int cx = it->x + static_cast<int>(it->width) / 2, cy = it->y + it->height / 2;
        if (cx < kAreaLeft || cx >= kAreaRight || cy < kRowY[slot] - kLineSlack || cy > kRowY[slot] + kLineSlack)
            continue;
        items.push_back(it);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Emu2dTextItem* a, const Emu2dTextItem* b) { return a->x < b->x; });
    RowFigures row;
    for (const Emu2dTextItem* it : items) {
        const int cx = it->x + static_cast<int>(it->width) / 2;
        const bool numeric = it->text.size() == 1 && ((it->text[0] >= '0' && it->text[0] <= '9') || it->text[0] == '/');
        if (numeric && cx >= kHpX - kHpLead && cx < kMpX) row.hp += it->text;
        if (cx >= kMpX && it->x + static_cast<int>(it->width) <= kMpRight) row.mp += it->text;
    }
    return row;
}

// The member's own action as it plays: the results the rules gave at its start, its target's
// HP then and once it has played, and the member's MP when the choice was made (the cost is
// paid before the action plays) and once it has played.
struct Played {
    bool started = false, done = false;
    s32 amount = 0, recovery = 0;
    s32 targetHpBefore = 0, targetHpAfter = 0, mpBefore = 0, mpAfter = 0;
    btl::BaseBattleCharacter* target = nullptr;
};

// Once the field has brought the mixed party, the member, set up in the town with both magic
// commands and carrying the new game's tonics and the talker's potion: once hurt, Cure on itself (HP up by the
// recovery rule's amount as far as the maximum allows, MP down by Cure's cost), then Fire on
// the first monster (its HP down by the magic damage rule's amount, to 0 at least, MP down by
// Fire's cost), then, hurt again, a tonic on itself from the item page (HP up by its 50 as far
// as the maximum allows, MP as it was, one tonic fewer in the bag), hurt once more, the potion,
// the item page's entry after the tonic (the same rule by its own 50, one potion fewer), and
// the battle is won.
TEST_F(BattleCommandsPlaythrough, CureFireATonicAndThePotionChosenByPadChangeHpMpAndTheBagByTheRules)
{
    const testing::AssertionResult started = start([&] {
        const testing::AssertionResult talked = TalkToTheTalker(pad, session);
        return talked ? SetMagicCommands(pad, session) : talked;
    });
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(meetMixedParty());
    btl::BattleRun* r = run();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));
    btl::BaseBattleCharacter* me = memberFighter(*r);
    ASSERT_NE(me, nullptr);
    const s32 level = me->getLevel();

    std::vector<s32> listed;
    for (s32 i = 0; i < commandList().shownCount(); ++i) listed.push_back(commandList().idAt(i));
    ASSERT_EQ(listed, (std::vector<s32>{
                          1, static_cast<s32>(orvtool::kSampleWhiteMagic),
                          static_cast<s32>(orvtool::kSampleItemCommand), static_cast<s32>(orvtool::kSampleBlackMagic),
                          static_cast<s32>(orvtool::kSampleDefend), static_cast<s32>(orvtool::kSampleRowCommand)}));
    constexpr s32 kWhiteEntry = 1, kItemEntry = 2, kBlackEntry = 3, kDefendEntry = 4;

    const auto choose = [&](s32 index) {
        for (s32 i = 0; i < index; ++i)
            if (!pad.press(kDown)) return false;
        return pad.press(kDecide);
    };
    // Follows the member's next action from its start to its end.
    const auto follow = [&](Played& p) {
        return pad.waitUntil(
            [&] {
                if (run() != r || !r->behaviors) return true;
                const bool acting = r->behaviors->state() == btl::BattleBehaviorManager::kStateActing;
                const btl::BaseBattleCharacter* a = r->behaviors->request().actor;
                if (!p.started && acting && a == me) {
                    p.started = true;
                    for (s32 slot = 0; slot < 6 && !p.target; ++slot)
                        if (btl::BaseBattleCharacter* m = r->characters.monsterSlot(slot))
                            if (me->currentAction.hasTarget(static_cast<s16>(m->getId()))) p.target = m;
                    if (!p.target) p.target = me;
                    p.amount = p.target->results[0].amount;
                    p.recovery = p.target->results[0].isRecovery;
                    p.targetHpBefore = p.target->hp.current;
                } else if (p.started && !acting) {
                    p.done = true;
                    p.targetHpAfter = p.target->hp.current;
                    p.mpAfter = me->mp->current;
                }
                return p.done;
            },
            900);
    };
    // Once an action has played, the member's row shows the member's HP and MP as they now
    // stand (the party's first row: the member is the party's one fighter).
    s32 memberSlot = -1;
    for (s32 slot = 0; slot < 5; ++slot)
        if (r->characters.partySlot(slot) == me) memberSlot = slot;
    ASSERT_GE(memberSlot, 0);
    const auto rowShowsMember = [&](const char* after) {
        ASSERT_TRUE(session.step(4));
        const RowFigures shown = ShownRow(memberSlot);
        EXPECT_EQ(shown.hp, std::to_string(me->hp.current) + "/" + std::to_string(me->hp.maximum)) << after;
        EXPECT_EQ(shown.mp, std::to_string(me->mp->current)) << after;
    };
    // Defends until a blow has hurt the member.
    const auto hurt = [&] {
        for (int turn = 0; turn < 8 && me->hp.current == me->hp.maximum; ++turn) {
            if (!pad.waitUntil(choosingCommand, 1500) || !choose(kDefendEntry)) return false;
            if (!pad.waitUntil([] { return !choosingCommand(); }, 60)) return false;
            if (!pad.waitUntil(choosingCommand, 1500)) return false;
        }
        return me->hp.current < me->hp.maximum;
    };

    // Cure: the white magic list opens on it, and the member is the first target offered.
    ASSERT_TRUE(hurt()) << "no blow hurt the member";
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 1500));
    ASSERT_TRUE(choose(kWhiteEntry));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 2; }, 60)) << "no magic list";
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 1; }, 60)) << "no target choice";
    Played cure;
    cure.mpBefore = me->mp->current;
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(follow(cure)) << "the cure did not play";
    EXPECT_EQ(cure.target, me);
    EXPECT_EQ(cure.recovery, 1);
    EXPECT_TRUE(OneOf(ExpectedCure(level), cure.amount)) << "cure " << cure.amount << " at level " << level;
    EXPECT_EQ(cure.targetHpAfter, std::min(cure.targetHpBefore + cure.amount, me->hp.maximum));
    EXPECT_EQ(cure.mpAfter, cure.mpBefore - orvtool::kSampleCureCost);
    rowShowsMember("cure");
    std::printf("cure: %d, HP %d -> %d of %d, MP %d -> %d\n", cure.amount, cure.targetHpBefore, cure.targetHpAfter,
                me->hp.maximum, cure.mpBefore, cure.mpAfter);

    // Fire: the black magic list opens on it, and the first monster is the target offered.
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 1500));
    ASSERT_TRUE(choose(kBlackEntry));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 2; }, 60)) << "no magic list";
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 1; }, 60)) << "no target choice";
    Played fire;
    fire.mpBefore = me->mp->current;
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(follow(fire)) << "the fire did not play";
    ASSERT_NE(fire.target, me);
    ASSERT_NE(fire.target, nullptr);
    const bool slime = fire.target->getMonsterId() == 1;
    const std::vector<s32> fireAmounts = slime ? ExpectedFire(level, 1, 2, 3) : ExpectedFire(level, 0, 1, 2);
    EXPECT_EQ(fire.recovery, 0);
    EXPECT_TRUE(OneOf(fireAmounts, fire.amount)) << "fire " << fire.amount << " at level " << level;
    EXPECT_EQ(fire.targetHpAfter, std::max(fire.targetHpBefore - fire.amount, 0));
    EXPECT_EQ(fire.mpAfter, fire.mpBefore - orvtool::kSampleFireCost);
    rowShowsMember("fire");
    std::printf("fire on monster %d: %d, HP %d -> %d, MP %d -> %d\n", fire.target->getMonsterId(), fire.amount,
                fire.targetHpBefore, fire.targetHpAfter, fire.mpBefore, fire.mpAfter);

    // A tonic: the item list, the tonic, the member.
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    ASSERT_TRUE(hurt()) << "no blow hurt the member";
    ASSERT_NE(bag.find(orvtool::kSampleStartItem), nullptr) << "no tonics from the start";
    const s32 tonicsBefore = bag.find(orvtool::kSampleStartItem)->count;
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 1500));
    ASSERT_TRUE(choose(kItemEntry));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 3; }, 60)) << "no item list";
    // The item page's first row holds its leading entry alone (the weapon page); the bag's
    // first usable item, the tonic, begins the next row.
    ASSERT_TRUE(session.step(20));
    ASSERT_TRUE(pad.press(kDown));
    EXPECT_EQ(btl::Battle2D::instance()->lists.selectIndex, 1);
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 1; }, 60)) << "no target choice";
    Played tonic;
    tonic.mpBefore = me->mp->current;
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(follow(tonic)) << "the tonic did not play";
    EXPECT_EQ(tonic.target, me);
    EXPECT_EQ(tonic.amount, kTonicHp);
    EXPECT_EQ(tonic.targetHpAfter, std::min(tonic.targetHpBefore + kTonicHp, me->hp.maximum));
    EXPECT_EQ(tonic.mpAfter, tonic.mpBefore);
    EXPECT_EQ(bag.find(orvtool::kSampleStartItem)->count, tonicsBefore - 1);
    rowShowsMember("tonic");
    std::printf("tonic: HP %d -> %d of %d\n", tonic.targetHpBefore, tonic.targetHpAfter, me->hp.maximum);

    // The potion: the item list again; the bag's battle items stand in its order after the
    // leading entry, the tonics (entry 1) and the potion (entry 2, right of them).
    ASSERT_TRUE(hurt()) << "no blow hurt the member";
    ASSERT_NE(bag.find(orvtool::kSamplePotion), nullptr) << "the talker handed over no potion";
    const s32 potionsBefore = bag.find(orvtool::kSamplePotion)->count;
    const s32 tonicsLeft = bag.find(orvtool::kSampleStartItem)->count;
    ASSERT_GT(potionsBefore, 0);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 1500));
    ASSERT_TRUE(choose(kItemEntry));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 3; }, 60)) << "no item list";
    ASSERT_TRUE(session.step(20));
    if (btl::Battle2D::instance()->lists.selectIndex == 0) {
        ASSERT_TRUE(pad.press(kDown));
    }
    EXPECT_EQ(btl::Battle2D::instance()->lists.selectIndex, 1);
    ASSERT_TRUE(pad.press(kRight));
    EXPECT_EQ(btl::Battle2D::instance()->lists.selectIndex, 2);
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 1; }, 60)) << "no target choice";
    Played potion;
    potion.mpBefore = me->mp->current;
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(follow(potion)) << "the potion did not play";
    EXPECT_EQ(potion.target, me);
    EXPECT_EQ(potion.recovery, 1);
    EXPECT_EQ(potion.amount, kPotionHp);
    EXPECT_EQ(potion.targetHpAfter, std::min(potion.targetHpBefore + kPotionHp, me->hp.maximum));
    EXPECT_EQ(potion.mpAfter, potion.mpBefore);
    // A used-up entry leaves the bag.
    const ItemBagEntry* potionsAfter = bag.find(orvtool::kSamplePotion);
    EXPECT_EQ(potionsAfter ? s32{potionsAfter->count} : 0, potionsBefore - 1);
    ASSERT_NE(bag.find(orvtool::kSampleStartItem), nullptr);
    EXPECT_EQ(bag.find(orvtool::kSampleStartItem)->count, tonicsLeft) << "a tonic went instead";
    rowShowsMember("potion");
    std::printf("potion: HP %d -> %d of %d\n", potion.targetHpBefore, potion.targetHpAfter, me->hp.maximum);

    ASSERT_TRUE(pad.tapUntil(kDecide, walkingOnField, 6000, 8));
    EXPECT_EQ(LastBattleResult, kBattleResultWon);
}

}  // namespace

namespace {

// The stinger's blow on the member of level 10 (vitality 14, no armour), worked out from the
// physical damage rules: base = level 8 x strength 5 x attack 4 / (14 + 0 + 10) = 160 / 24 = 6;
// the random multiplier 1.0 to 1.3 makes it 6 or 7 (6 x 5324 / 4096 = 7.8); a monster's blow in
// normal difficulty x 7 / 10 gives 4 from either (42 / 10, 49 / 10); no critical hit (the
// stinger's agility 2 against the member's 14 leaves no chance), at least 1. Defend halves a
// blow: 4 >> 1 = 2.
constexpr s32 kStingerMemberLevel = 10;
constexpr s32 kStingerPlainBlow = 4, kStingerDefendedBlow = 2;

// From the debug lobby's battle test, by the pad: the stinger's party (met nowhere else) with
// the new game's member. The member defends until the stinger has struck it in the stance
// (each blow 2), then changes rows, which ends the stance, until the stinger has struck it
// outside it (each blow 4), and attacks until the battle is won.
TEST(BattleDefendPlaythrough, DefendHalvesTheStingersBlowOfFourToTwo)
{
    PlaySession session;
    PadDriver pad{session};
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::ChooseBattleParty(session, orvtool::kSampleStingerParty));
    ASSERT_TRUE(session.stepUntilPart(kBattlePart, 120));
    btl::BattleRun* r = run();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));
    btl::BaseBattleCharacter* me = memberFighter(*r);
    ASSERT_NE(me, nullptr);
    ASSERT_EQ(me->getLevel(), kStingerMemberLevel);

    s32 defendEntry = -1, rowEntry = -1;
    for (s32 i = 0; i < commandList().shownCount(); ++i) {
        if (commandList().idAt(i) == static_cast<s32>(orvtool::kSampleDefend)) defendEntry = i;
        if (commandList().idAt(i) == static_cast<s32>(orvtool::kSampleRowCommand)) rowEntry = i;
    }
    ASSERT_GE(defendEntry, 0);
    ASSERT_GE(rowEntry, 0);
    const auto choose = [&](s32 index) {
        for (s32 i = 0; i < index; ++i)
            if (!pad.press(kDown)) return false;
        return pad.press(kDecide);
    };

    // Every blow of the stinger on the member: the amount the rules gave and whether the stance
    // was in use (read when the action starts playing), and whether it has played out.
    struct Blow {
        s32 amount = 0;
        bool defending = false, played = false;
    };
    std::vector<Blow> blows;
    bool inAction = false;
    const auto watch = [&] {
        if (run() != r || !r->behaviors) return;
        const bool acting = r->behaviors->state() == btl::BattleBehaviorManager::kStateActing;
        const btl::BaseBattleCharacter* a = r->behaviors->request().actor;
        if (acting && !inAction && a && a->isMonster() && a->getMonsterId() == orvtool::kSampleStinger &&
            a->currentAction.hasTarget(static_cast<s16>(me->getId())) && me->results[0].isMp == 0)
            blows.push_back({me->results[0].amount, me->isBattleFlag(btl::flag::kDefendStanceUsed), false});
        if (!acting && inAction && !blows.empty()) blows.back().played = true;
        inAction = acting;
    };
    const auto struck = [&](bool defending) {
        return std::count_if(blows.begin(), blows.end(),
                             [&](const Blow& b) { return b.played && b.defending == defending; });
    };

    // Defend; the stance lasts until the member's next choice, so the member's list stays
    // open, nothing chosen, while the stinger strikes.
    ASSERT_TRUE(choose(defendEntry));
    EXPECT_TRUE(me->isBattleFlag(btl::flag::kDefendStance)) << "Defend braced nobody";
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            watch();
            return struck(true) >= 2;
        },
        3000))
        << "the stinger never struck the defending member";
    // Row ends the stance with the choice; the stinger strikes on.
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            watch();
            return choosingCommand() && !(!blows.empty() && !blows.back().played);
        },
        1500));
    ASSERT_TRUE(choose(rowEntry));
    EXPECT_FALSE(me->isBattleFlag(btl::flag::kDefendStance));
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            watch();
            return struck(false) >= 2;
        },
        3000))
        << "the stinger never struck the member outside the stance";

    ASSERT_TRUE(pad.tapUntil(
        kDecide,
        [&] {
            watch();
            return inPart(part::DebugMenuPart::kPartId);
        },
        6000, 8));
    EXPECT_EQ(LastBattleResult, kBattleResultWon);
    for (const Blow& b : blows) {
        if (!b.played) continue;
        const s32 expected = b.defending ? kStingerDefendedBlow : kStingerPlainBlow;
        EXPECT_EQ(b.amount, expected) << (b.defending ? "defending" : "not defending");
    }
    std::printf("stinger blows: %ld defended, %ld not\n", static_cast<long>(struck(true)),
                static_cast<long>(struck(false)));
}

}  // namespace
