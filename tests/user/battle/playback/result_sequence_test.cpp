// The effect sequences: targets started one after another half an effect length apart, each
// target's conditions applied half a length after its own start, the reflect and its
// receivers, the area effect, and the order of the progress bits over the frames.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "tests/user/battle/playback/playback_fixture.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "tests/support/quiet_fighter_models.h"

namespace playbacktest {
namespace {

using namespace btl::play;

class ResultSequenceTest : public PlaybackTest {
protected:
    static constexpr u32 kSpell = 300;
    static constexpr u32 kGroupSpell = 5035;

    void SetUp() override
    {
        PlaybackTest::SetUp();
        btl::PresentationRecord look;
        look.attachKind = 0;
        look.package = 41;
        look.number = 2;
        look.soundGroup = 120;
        look.soundNumber = 3;
        look.length = 8;
        records.looks[kSpell] = look;
        btl::PresentationRecord reflect;
        reflect.package = 11;
        reflect.number = 1;
        reflect.length = 6;
        records.looks[btl::PresentationRecords::kReflectRecord] = reflect;
        actor().currentAction.ability = kSpell;
        playerHolder.frames = 1000;  // the performance goes on while the sequence runs
    }
    TestPlayer& actor() { return player(0); }
    void target(std::initializer_list<s32> ids)
    {
        s32 slot = 0;
        for (s32 id : ids) actor().currentAction.setTarget(static_cast<u32>(slot++), id);
    }
    // Frames until the condition holds (at most `limit`), each running one sequence call.
    s32 framesUntil(u32 bits, s32 limit = 40)
    {
        for (s32 frame = 0; frame < limit; ++frame) {
            if ((playback->stateWord() & bits) == bits) return frame;
            tick();
        }
        return -1;
    }
    // One battle frame: the effect manager forgets ended effects, then the playback runs.
    void tick()
    {
        effects.update();
        playback->update();
        playback->runEffectSequence(0);
    }
    // The frame (count of ticks) at which each fighter's hit effect started.
    std::map<s32, s32> startFrames(s32 frames)
    {
        std::map<s32, s32> started;
        for (s32 frame = 0; frame < frames; ++frame) {
            tick();
            for (s32 id = 0; id < 11; ++id) {
                BaseBattleCharacter* f = roster.findCharacter(id);
                if (f && f->isBattleFlag(kFlagHitStarted) && !started.count(id)) started[id] = frame;
            }
        }
        return started;
    }
};

TEST_F(ResultSequenceTest, TargetsStartHalfALengthApartAndApplyConditionsHalfALengthLater)
{
    target({5, 6, 7});
    monster(1).actionConditions.set(kInterrupting);
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    std::map<s32, s32> applied;
    std::map<s32, s32> started;
    for (s32 frame = 0; frame < 20; ++frame) {
        tick();
        for (s32 id : {5, 6, 7}) {
            if (playback->effectFrame(id) == 0 && !started.count(id)) started[id] = frame;
            if (roster.findCharacter(id)->isBattleFlag(kFlagConditionsApplied) && !applied.count(id)) applied[id] = frame;
        }
    }
    EXPECT_EQ(started, (std::map<s32, s32>{{5, 0}, {6, 4}, {7, 8}}));
    EXPECT_EQ(applied, (std::map<s32, s32>{{5, 4}, {6, 8}, {7, 12}}));
    EXPECT_TRUE(monster(1).hasCondition(kInterrupting));
    EXPECT_EQ(log.count("create 41 2"), 3u);
    EXPECT_EQ(log.count("se 120 3 0"), 3u);
}

// A new action's first hit effect starts in its first frame, however long the area effect of
// the action before it ran.
TEST_F(ResultSequenceTest, ANewActionsFirstHitStartsAtOnceAfterALongAreaEffect)
{
    records.looks[kGroupSpell] = records.looks[kSpell];
    actor().currentAction.ability = kGroupSpell;
    target({5, 6});
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    for (s32 frame = 0; frame < 12; ++frame) tick();
    ASSERT_TRUE(playback->stateWord() & kAreaStarted);
    playback->end();
    actor().currentAction = {};
    actor().currentAction.ability = kSpell;
    target({5});
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    EXPECT_EQ(startFrames(3), (std::map<s32, s32>{{5, 0}}));
}

TEST_F(ResultSequenceTest, LengthOneStartsEveryTargetInTheSameFrame)
{
    records.looks[kSpell].length = 1;
    target({5, 6, 7});
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    EXPECT_EQ(startFrames(3), (std::map<s32, s32>{{5, 0}, {6, 0}, {7, 0}}));
}

TEST_F(ResultSequenceTest, AFailedCreationRetriesTheTargetOnALaterFrame)
{
    target({5, 6});
    backend.failCreates = 1;
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    EXPECT_EQ(startFrames(6), (std::map<s32, s32>{{5, 4}, {6, 0}}));  // 6 is served while 5 waits
    EXPECT_EQ(log.count("se 120 3 0"), 3u);  // the failed frame's sound too
}

TEST_F(ResultSequenceTest, AReflectorShowsTheReflectAndReceiversAreServedAfterTheTargets)
{
    target({5, 6});
    monster(0).setBattleFlag(kFlagReflects);
    player(3).setBattleFlag(kFlagReceivesReflect);
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    // Reflector first (its own length 6: next after 3 frames), then target 6 (length 8: 4
    // frames), then the receiver.
    EXPECT_EQ(startFrames(12), (std::map<s32, s32>{{5, 0}, {6, 3}, {3, 7}}));
    EXPECT_TRUE(log.has("create 11 1"));
    EXPECT_TRUE(log.has("se 100 6 0"));
    EXPECT_EQ(log.count("create 41 2"), 2u);
    EXPECT_EQ(log.count("se 120 3 0"), 2u) << "target 6 and the receiver";
}

TEST_F(ResultSequenceTest, AnAreaEffectWithoutIdsStillAppliesConditionsAtHalfItsLength)
{
    records.looks[kGroupSpell] = records.looks[kSpell];
    records.looks[kGroupSpell].package = 0;
    records.looks[kGroupSpell].number = 0;
    records.looks[kGroupSpell].length = 10;
    actor().currentAction.ability = kGroupSpell;
    target({5, 6});
    monster(0).actionConditions.set(kInterrupting);
    monster(1).actionConditions.set(kInterrupting);
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    EXPECT_EQ(framesUntil(kConditionsApplied | kEffectsStarted), 6);
    EXPECT_TRUE(playback->stateWord() & kAreaStarted);
    EXPECT_TRUE(monster(0).hasCondition(kInterrupting));
    EXPECT_TRUE(monster(1).hasCondition(kInterrupting));
    EXPECT_FALSE(log.has("create 0 0"));
}

TEST_F(ResultSequenceTest, AnAreaEffectIsSpreadOverTheTargetsAndPlacedByItsPositionRecord)
{
    records.looks[kGroupSpell] = records.looks[kSpell];
    actor().currentAction.ability = kGroupSpell;
    btl::PositionEntry entry;
    entry.position = {1 * 4096, 2 * 4096, 3 * 4096};
    entry.facing = 0x4000;
    battle.battleLayout = 2;
    records.positions[kGroupSpell * 100 + 2 * 10 + 1] = entry;
    target({5, 6});
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    tick();
    ASSERT_EQ(backend.made.size(), 1u);
    const s32 handle = backend.made.begin()->first;
    EXPECT_EQ(monster(0).reservations[0], handle);
    EXPECT_EQ(monster(1).reservations[0], handle);
    EXPECT_EQ(backend.positions[handle].x, 1 * 4096);
    EXPECT_EQ(backend.positions[handle].z, 3 * 4096);
    EXPECT_EQ(backend.rotations[handle].m[2][0], 4096);  // sin of a quarter turn
    EXPECT_EQ(log.count("se 120 3 0"), 1u) << "the area's sound does not stop its like";
}

// The reflect effect is attached as the reflect record says (kind 1: on the ground under the
// reflector's hit point), not as the spell's own record (kind 0: at the hit point, 5.0 up).
TEST_F(ResultSequenceTest, TheReflectEffectTakesTheReflectRecordsAttachKind)
{
    records.looks[btl::PresentationRecords::kReflectRecord].attachKind = 1;
    target({3});
    player(3).setBattleFlag(kFlagReflects);
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    tick();
    ASSERT_EQ(backend.made.size(), 1u);
    const auto& [handle, ids] = *backend.made.begin();
    EXPECT_EQ(ids, (std::pair<s16, s16>{11, 1}));
    EXPECT_EQ(player(3).reservations[0], handle);
    EXPECT_EQ(backend.positions[handle].y, 0);
}

TEST_F(ResultSequenceTest, BitsComeInOrderStartedThenEffectsOverThenShownThenOver)
{
    records.looks[kSpell].length = 2;
    target({5});
    monster(0).results[0].amount = 120;
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    const s32 applied = framesUntil(kEffectsStarted | kConditionsApplied);
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(playback->stateWord() & kHitEffectsOver);
    tick();
    EXPECT_FALSE(playback->stateWord() & kHitEffectsOver);  // the hit effect still plays
    backend.running.clear();
    tick();
    EXPECT_TRUE(playback->stateWord() & kHitEffectsOver);
    EXPECT_FALSE(playback->stateWord() & kResultsShown);  // one call later
    hud.numbersShowing = true;
    tick();
    EXPECT_TRUE(playback->stateWord() & kResultsShown);
    EXPECT_TRUE(log.has("number 5 120 0"));
    EXPECT_EQ(monster(0).hp.current, 380);
    EXPECT_FALSE(playback->stateWord() & kResultsOver);
    hud.numbersShowing = false;
    tick();
    EXPECT_TRUE(playback->stateWord() & kResultsOver);
}

TEST_F(ResultSequenceTest, AFlyingSpellWaitsForItsFlightsBeforeTheEffectsAreOver)
{
    records.spells[kSpell].fliesBack = true;
    records.looks[kSpell].length = 2;
    records.looks[kSpell].ids[6] = 77;  // the flight's package
    target({5});
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    tick();
    ASSERT_NE(playback->flight(0), nullptr);
    EXPECT_EQ(playback->flight(0)->origin, &monster(0));
    EXPECT_EQ(playback->flight(0)->destination, &actor());
    s32 frames = 0;
    while (playback->flight(0) && frames < 40) {
        backend.running.clear();  // every other effect has ended
        tick();
        ++frames;
        if (playback->flight(0)) {
            EXPECT_FALSE(playback->stateWord() & kHitEffectsOver) << frames;
        }
    }
    EXPECT_EQ(frames, 14);  // lands 14 frames after its start
    backend.running.clear();
    tick();
    EXPECT_TRUE(playback->stateWord() & kHitEffectsOver);
    EXPECT_TRUE(log.has("create 77 5"));
}

TEST_F(ResultSequenceTest, MissesAndLabelsPerTarget)
{
    target({5, 6, 7, 8});
    monster(0).setBattleFlag(kFlagMissed);                              // miss label
    monster(1).setBattleFlag(kFlagMissed);
    monster(1).setBattleFlag(kFlagLabel6);                              // label 6 instead
    monster(2).actionConditions.set(btl::cond::kDeath);                 // falls: label 5
    monster(3).setBattleFlag(kFlagLabel3);
    monster(3).setBattleFlag(kFlagNoNumber);
    for (s32 i = 0; i < 4; ++i) monster(i).results[0].amount = 10 + i;
    playback->addFlags(kHitEffectsOver);
    startAction(&actor(), 10);
    playback->setStateWord(kHitEffectsOver);
    playback->showResults();
    EXPECT_TRUE(log.has("label 5 2"));
    EXPECT_TRUE(log.has("label 6 6"));
    EXPECT_TRUE(log.has("label 7 5"));
    EXPECT_TRUE(log.has("label 8 3"));
    EXPECT_FALSE(log.has("number 5 10 0"));
    EXPECT_FALSE(log.has("number 6 11 0"));
    EXPECT_TRUE(log.has("number 7 12 0"));
    EXPECT_FALSE(log.has("number 8 13 0"));
    EXPECT_TRUE(monster(0).isBattleFlag(kFlagResultShown));
}

// The label helpers the behaviours call: labels 1, 3 and 4 only for a fighter that was not
// missed (battle flag 8), label 6 only under battle flag 60 (missed or not), label 5 only for a
// fighter not missed whose pending changes hold condition 9; each reports whether it showed.
TEST_F(ResultSequenceTest, LabelHelpersShowOnlyForTheFightersTheyAreFor)
{
    using Pop = bool (btl::BattleBehavior::*)(btl::BaseBattleCharacter&);
    const struct {
        const char* name;
        Pop pop;
        s32 kind;
        bool missed, flag60, falls, shown;
    } cases[] = {
        {"one", &btl::BattleBehavior::popLabelOne, 1, false, false, false, true},
        {"one missed", &btl::BattleBehavior::popLabelOne, 1, true, false, false, false},
        {"three", &btl::BattleBehavior::popLabelThree, 3, false, false, false, true},
        {"three missed", &btl::BattleBehavior::popLabelThree, 3, true, false, false, false},
        {"four", &btl::BattleBehavior::popLabelFour, 4, false, false, false, true},
        {"four missed", &btl::BattleBehavior::popLabelFour, 4, true, false, false, false},
        {"six", &btl::BattleBehavior::popLabelSix, 6, true, true, false, true},
        {"six without flag 60", &btl::BattleBehavior::popLabelSix, 6, false, false, false, false},
        {"fall", &btl::BattleBehavior::popFallLabel, 5, false, false, true, true},
        {"fall missed", &btl::BattleBehavior::popFallLabel, 5, true, false, true, false},
        {"fall without 9", &btl::BattleBehavior::popFallLabel, 5, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        btl::BaseBattleCharacter& f = monster(2);
        f.clearBattleFlag(kFlagMissed);
        f.clearBattleFlag(kFlagLabel6);
        f.actionConditions.clear(btl::cond::kDeath);
        if (c.missed) f.setBattleFlag(kFlagMissed);
        if (c.flag60) f.setBattleFlag(kFlagLabel6);
        if (c.falls) f.actionConditions.set(btl::cond::kDeath);
        EXPECT_EQ((playback.get()->*c.pop)(f), c.shown);
        EXPECT_EQ(log.count("label 7 " + std::to_string(c.kind)), c.shown ? 1u : 0u);
    }
}

TEST_F(ResultSequenceTest, ExamineMessageByTargetCountThenHiddenAfterSixtyFrames)
{
    actor().currentAction.ability = 4020;
    records.looks[4020] = records.looks[kSpell];
    target({5});
    startAction(&actor(), 10);
    playback->setStateWord(kHitEffectsOver);
    playback->updateExamineMessage(4020);
    EXPECT_TRUE(log.has("top 70533"));
    s32 frames = 0;
    while (!(playback->stateWord() & kExamineOver) && frames < 100) {
        playback->updateExamineMessage(4020);
        ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_TRUE(log.has("hidetop"));
}

TEST_F(ResultSequenceTest, AReflectingTargetLeavesItsResultsToTheFighterTheSpellBouncedTo)
{
    target({5, 6});
    // The spell bounced off the second target to fighter 7, which takes it in its stead.
    monster(1).reflectedTo = 7;
    monster(2).setBattleFlag(kFlagReceivesReflect);
    for (s32 i = 0; i < 4; ++i) monster(i).results[0].amount = 20 + i;
    startAction(&actor(), 10);
    playback->setStateWord(kHitEffectsOver);
    playback->showResults();
    EXPECT_TRUE(log.has("number 5 20 0"));
    EXPECT_FALSE(log.has("number 6 21 0"));
    EXPECT_FALSE(monster(1).isBattleFlag(kFlagResultShown));
    EXPECT_TRUE(log.has("number 7 22 0"));
    EXPECT_TRUE(monster(2).isBattleFlag(kFlagResultShown));
    EXPECT_FALSE(log.has("number 8 23 0"));  // neither a target nor a receiver
}

TEST_F(ResultSequenceTest, ExamineGoesToTheFighterTheSpellBouncedToAndRunsItsHook)
{
    actor().currentAction.ability = 4020;
    records.looks[4020] = records.looks[kSpell];
    target({5, 1});
    monster(0).reflectedTo = 6;
    startAction(&actor(), 10);
    playback->setStateWord(kHitEffectsOver);
    playback->updateExamineMessage(4020);
    EXPECT_TRUE(log.has("examined 6"));
    EXPECT_FALSE(log.has("examined 5"));
    EXPECT_TRUE(log.has("top 70534"));  // two targets
    playback->updateExamineMessage(4020);
    EXPECT_EQ(log.count("examined 6"), 1);  // once, when the message starts
}

// Within one call the results-over check comes before the results and the results before the
// hit-effects check, for both sequences: each bit is set one call after the bit it waits for,
// and each waits for what the rules name (the actor's own effect, the labels, the effects of
// standing monsters).
TEST_F(ResultSequenceTest, EachBitComesOneCallAfterTheBitItWaitsFor)
{
    const struct {
        const char* name;
        bool monsterActor;
    } kinds[] = {{"party member's sequence", false}, {"monster's sequence", true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        log.lines.clear();
        BaseBattleCharacter& actor = kind.monsterActor ? static_cast<BaseBattleCharacter&>(monster(2)) : player(0);
        actor.currentAction = {};
        actor.currentAction.ability = kSpell;
        actor.currentAction.setTarget(0, 5);
        monster(0).results[0].amount = 40;
        startAction(&actor, 10);
        playback->setStateWord(kEffectsStarted | kConditionsApplied);
        const auto call = [&] {
            if (kind.monsterActor) playback->runMonsterEffectSequence();
            else playback->runEffectSequence(0);
        };
        const auto has = [&](u32 bit) { return (playback->stateWord() & bit) != 0; };

        const s32 own = effects.create(1, 1);
        actor.reservations[0] = own;
        call();
        EXPECT_FALSE(has(kHitEffectsOver)) << "the actor's own effect still lives";
        effects.destroy(own);
        call();
        EXPECT_TRUE(has(kHitEffectsOver));
        EXPECT_FALSE(has(kResultsShown));
        call();
        EXPECT_TRUE(has(kResultsShown));
        EXPECT_TRUE(log.has("number 5 40 0"));
        EXPECT_FALSE(has(kResultsOver)) << "nothing shows, but the check ran before the results";

        hud.labelsShowing = true;
        call();
        EXPECT_FALSE(has(kResultsOver)) << "a label still shows";
        hud.labelsShowing = false;
        const s32 standing = effects.create(2, 2);
        monster(3).reservations[0] = standing;
        call();
        EXPECT_FALSE(has(kResultsOver)) << "a standing monster's effect still lives";
        effects.destroy(standing);
        call();
        EXPECT_TRUE(has(kResultsOver));
        effects.destroyAll();
        actor.reservations[0] = -1;
        monster(3).reservations[0] = -1;
        monster(0).clearBattleFlag(kFlagResultShown);
    }
}

// Showing the results starts the effect of a condition newly inflicted on a monster target,
// placed on it; its life then holds the end of the results.
TEST_F(ResultSequenceTest, ShownResultsStartTheEffectOfANewlyInflictedCondition)
{
    target({5});
    monster(0).conditions.set(btl::cond::kPoison);
    monster(0).actionConditions.set(btl::cond::kPoison);
    startAction(&actor(), 10);
    playback->setStateWord(kHitEffectsOver);
    playback->runEffectSequence(0);
    ASSERT_TRUE(playback->stateWord() & kResultsShown);
    ASSERT_EQ(backend.made.size(), 1u);
    const auto [handle, made] = *backend.made.begin();
    EXPECT_EQ(made, (std::pair<s16, s16>{680, 1}));
    EXPECT_EQ(monster(0).reservations[0], handle);
    playback->runEffectSequence(0);
    EXPECT_FALSE(playback->stateWord() & kResultsOver);
    effects.destroy(handle);
    playback->runEffectSequence(0);
    EXPECT_TRUE(playback->stateWord() & kResultsOver);
}

// A fighter with flag 26 is passed over only when it is the actor aiming at itself.
TEST_F(ResultSequenceTest, OnlyTheActorItselfIsPassedOverByFlag26)
{
    target({0, 5});
    actor().setBattleFlag(kFlagNoSelfHit);
    monster(0).setBattleFlag(kFlagNoSelfHit);
    startAction(&actor(), 10);
    playback->addFlags(kEffectPhase);
    EXPECT_EQ(startFrames(6), (std::map<s32, s32>{{5, 0}}));
    EXPECT_EQ(playback->effectFrame(0), -1);
}

class MonsterSequenceTest : public ResultSequenceTest {
protected:
    static constexpr u32 kSkill = 6001;
    void SetUp() override
    {
        ResultSequenceTest::SetUp();
        btl::MonsterEffectInfo info;
        info.package = 44;
        info.number = 3;
        info.length = 6;
        info.soundGroup = 130;
        info.soundNumber = 2;
        records.monsterLooks[kSkill] = info;
        records.looks[btl::PresentationRecords::kReflectRecord].length = 4;
        monster(2).currentAction.ability = kSkill;
    }
    TestMonster& caster() { return monster(2); }
    void aim(std::initializer_list<s32> ids)
    {
        s32 slot = 0;
        for (s32 id : ids) caster().currentAction.setTarget(static_cast<u32>(slot++), id);
    }
    void tickMonster()
    {
        effects.update();
        playback->runMonsterEffectSequence();
    }
    std::map<s32, s32> monsterStartFrames(s32 frames)
    {
        std::map<s32, s32> started;
        for (s32 frame = 0; frame < frames; ++frame) {
            tickMonster();
            for (s32 id = 0; id < 11; ++id) {
                BaseBattleCharacter* f = roster.findCharacter(id);
                if (f && f->isBattleFlag(kFlagHitStarted) && !started.count(id)) started[id] = frame;
            }
        }
        return started;
    }
    s32 monsterFramesUntil(u32 bits, s32 limit = 40)
    {
        for (s32 frame = 0; frame < limit; ++frame) {
            if ((playback->stateWord() & bits) == bits) return frame;
            tickMonster();
        }
        return -1;
    }
};

// A monster's hits start half its effect length apart (6 / 2 = 3 frames), a reflecting
// target after the reflect record's own half length (4 / 2 = 2); every served target plays
// the monster's sound, the reflecting one after the reflect sound.
TEST_F(MonsterSequenceTest, TargetsStartHalfItsLengthApartAndAReflectorPlaysBothSounds)
{
    aim({1, 2, 3});
    player(2).setBattleFlag(kFlagReflects);
    startAction(&caster(), 10);
    playback->addFlags(kEffectPhase);
    EXPECT_EQ(monsterStartFrames(8), (std::map<s32, s32>{{1, 0}, {2, 3}, {3, 5}}));
    EXPECT_EQ(log.count("create 44 3"), 2u);
    EXPECT_EQ(log.count("create 11 1"), 1u);
    EXPECT_EQ(log.count("se 100 6 0"), 1u);
    EXPECT_EQ(log.count("se 130 2 0"), 3u);
}

// A monster's hit effect is attached as its effects info says (kind 1: on the ground under
// the target's hit point rather than at it, 5.0 up for a party member).
TEST_F(MonsterSequenceTest, TheHitEffectTakesTheEffectsInfosAttachKind)
{
    records.monsterLooks[kSkill].attachKind = 1;
    aim({1});
    startAction(&caster(), 10);
    playback->addFlags(kEffectPhase);
    tickMonster();
    ASSERT_EQ(backend.made.size(), 1u);
    const auto& [handle, ids] = *backend.made.begin();
    EXPECT_EQ(ids, (std::pair<s16, s16>{44, 3}));
    EXPECT_EQ(player(1).reservations[0], handle);
    EXPECT_EQ(backend.positions[handle].y, 0);
}

// A monster's area effect starts at once when the monster has no model to wait on; the
// conditions apply on the call whose count reaches half the length (call 6 for length 10).
// The sounds stop what plays the same; skills 6618 and 6652 first stop every sound.
TEST_F(MonsterSequenceTest, AnAreaEffectAppliesConditionsAtHalfItsLengthAndStopsSoundsForTwoSkills)
{
    const struct {
        u32 skill;
        bool stopsAll;
    } cases[] = {{5035, false}, {6618, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        log.lines.clear();
        effects.destroyAll();
        btl::MonsterEffectInfo info = records.monsterLooks[kSkill];
        info.length = 10;
        info.triggerMotion = -1;
        info.triggerFrame = 0;
        info.secondMotion = -1;
        info.secondFrame = 0;  // the model-less monster stands on motion -1, frame 0
        info.secondPackage = 45;
        info.secondNumber = 7;
        info.secondSoundGroup = 131;
        info.secondSoundNumber = 4;
        records.monsterLooks[c.skill] = info;
        records.spells[c.skill].group = true;
        caster().currentAction = {};
        caster().currentAction.ability = c.skill;
        aim({1, 2});
        player(1).conditions.clearAll();
        player(1).actionConditions.set(kInterrupting);
        startAction(&caster(), 10);
        playback->setStateWord(kEffectPhase);
        EXPECT_EQ(monsterFramesUntil(kConditionsApplied), 6);
        EXPECT_TRUE(player(1).hasCondition(kInterrupting));
        EXPECT_EQ(log.count("create 44 3"), 1u);
        EXPECT_EQ(log.count("se 130 2 1"), 1u);
        EXPECT_TRUE(log.has("se 131 4 1"));
        const auto first = std::find(log.lines.begin(), log.lines.end(), "se 130 2 1");
        const auto stop = std::find(log.lines.begin(), log.lines.end(), "stopSE");
        EXPECT_EQ(stop != log.lines.end(), c.stopsAll);
        if (c.stopsAll) {
            EXPECT_LT(stop - log.lines.begin(), first - log.lines.begin());
        }
    }
}

// The four fixed group parameters, and any spell whose record marks it as hitting its targets
// as one group, run one area effect; any other parameter, with or without a spell record,
// starts an effect on each target.
TEST_F(ResultSequenceTest, GroupActionsRunOneAreaEffectAndOthersOneEffectPerTarget)
{
    const struct {
        u32 parameter;
        bool spellRecord;
        bool groupBit;
        bool area;
    } cases[] = {
        {5035, false, false, true}, {5036, false, false, true}, {5037, false, false, true},
        {5018, false, false, true}, {5019, false, false, false}, {302, true, true, true},
        {303, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        records.looks[c.parameter] = records.looks[kSpell];
        if (c.spellRecord) records.spells[c.parameter].group = c.groupBit;
        actor().currentAction = {};
        actor().currentAction.ability = c.parameter;
        target({5});
        startAction(&actor(), 10);
        playback->setStateWord(kEffectPhase);
        playback->runEffectSequence(0);
        EXPECT_EQ((playback->stateWord() & kAreaStarted) != 0, c.area);
        EXPECT_EQ(monster(0).isBattleFlag(kFlagHitStarted), !c.area);
        effects.destroyAll();
    }
}

// A reflecting party member refreshes its model tint when the reflect effect lands on it; a
// reflecting monster does not.
TEST_F(ResultSequenceTest, AReflectingPartyMemberRefreshesItsTint)
{
    BaseBattleCharacter& caster = monster(3);
    caster.currentAction = {};
    caster.currentAction.ability = kSpell;
    caster.currentAction.setTarget(0, 2);
    caster.currentAction.setTarget(1, 5);
    player(2).setBattleFlag(kFlagReflects);
    monster(0).setBattleFlag(kFlagReflects);
    records.looks[btl::PresentationRecords::kReflectRecord].length = 1;  // no stagger
    startAction(&caster, 10);
    playback->setStateWord(kEffectPhase);
    const s32 playerTints = player(2).tintRefreshes;
    const s32 monsterTints = monster(0).tintRefreshes;
    playback->runEffectSequence(0);
    ASSERT_TRUE(player(2).isBattleFlag(kFlagHitStarted));
    ASSERT_TRUE(monster(0).isBattleFlag(kFlagHitStarted));
    EXPECT_EQ(player(2).tintRefreshes, playerTints + 1);
    EXPECT_EQ(monster(0).tintRefreshes, monsterTints);
}

// A target with battle flag 13 takes its results, and a party member's are reported to the
// status display, but it shows neither a label nor a number.
TEST_F(ResultSequenceTest, ATargetWithoutResultDisplayStillTakesAndReportsItsResults)
{
    BaseBattleCharacter& caster = monster(0);
    caster.currentAction = {};
    caster.currentAction.ability = kSpell;
    caster.currentAction.setTarget(0, 1);
    caster.currentAction.setTarget(1, 2);
    player(1).setBattleFlag(kFlagNoResult);
    player(1).setBattleFlag(kFlagLabel3);
    player(1).results[0].amount = 50;
    player(2).setBattleFlag(kFlagLabel3);
    player(2).results[0].amount = 70;
    startAction(&caster, 10);
    playback->setStateWord(kHitEffectsOver);
    playback->showResults();
    EXPECT_EQ(player(1).hp.current, 950);
    EXPECT_TRUE(log.has("hp 1"));
    EXPECT_TRUE(log.has("mp 1"));
    EXPECT_FALSE(log.has("label 1 3"));
    EXPECT_FALSE(log.has("number 1 50 0"));
    EXPECT_EQ(player(2).hp.current, 930);
    EXPECT_TRUE(log.has("label 2 3"));
    EXPECT_TRUE(log.has("number 2 70 0"));
}

// A monster that has fallen (or turned to stone) no longer holds the end of the results with
// an effect it still carries; a standing one does.
TEST_F(ResultSequenceTest, OnlyStandingMonstersHoldTheEndOfTheResults)
{
    const struct {
        const char* what;
        s32 condition;
        bool holds;
    } cases[] = {{"standing", -1, true}, {"fallen", btl::cond::kDeath, false}, {"stone", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target({5});
        startAction(&actor(), 10);
        monster(4).conditions.clearAll();
        if (c.condition >= 0) monster(4).conditions.set(c.condition);
        monster(4).reservations[0] = effects.create(3, 3);
        playback->setStateWord(kResultsShown | kHitEffectsOver | kEffectsStarted | kConditionsApplied);
        playback->runEffectSequence(0);
        EXPECT_EQ((playback->stateWord() & kResultsOver) == 0, c.holds);
        effects.destroyAll();
        monster(4).reservations[0] = -1;
    }
}

// Results shown all at once for the actor's targets: the miss label, the number, then the fall
// label, or else label 1 (battle flag 31, before label 3) or label 3 (battle flag 28).
TEST_F(ResultSequenceTest, TargetResultsShowTheFallLabelBeforeLabelOneBeforeLabelThree)
{
    target({5, 6, 7, 8, 9});
    monster(0).setBattleFlag(kFlagLabel1);
    monster(0).setBattleFlag(kFlagLabel3);                         // label 1 wins
    monster(1).setBattleFlag(kFlagLabel3);                         // label 3
    monster(2).actionConditions.set(btl::cond::kDeath);
    monster(2).setBattleFlag(kFlagLabel1);                         // falls: label 5 alone
    monster(3).setBattleFlag(kFlagMissed);
    monster(3).setBattleFlag(kFlagLabel1);                         // missed: label 2 alone
    for (s32 i = 0; i < 5; ++i) monster(i).results[0].amount = 30 + i;
    startAction(&actor(), 10);
    playback->showTargetResults(actor());
    std::vector<std::string> shown;
    for (const std::string& line : log.lines) {
        if (line.rfind("label ", 0) == 0 || line.rfind("number ", 0) == 0) shown.push_back(line);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"number 5 30 0", "label 5 1", "number 6 31 0", "label 6 3",
                                               "number 7 32 0", "label 7 5", "label 8 2", "number 9 34 0"}));
    EXPECT_TRUE(actor().isBattleFlag(kFlagResultShown)) << "a target not missed marks the actor";
}

// Numbers and labels stand over the fighter: a party member's number 6.0 above its model, its
// labels 9.0 and its miss label 12.0; a monster's number at its size record's offsets from its
// model (its home without a model), its labels 4.0 higher, its miss label at the offsets alone.
TEST_F(ResultSequenceTest, NumbersAndLabelsStandAtTheirHeightsOverTheFighter)
{
    constexpr Fixed32 kUnit = 4096;
    player(1).position = {3 * kUnit, 1 * kUnit, 5 * kUnit};
    monster(0).position = {-20 * kUnit, 2 * kUnit, 4 * kUnit};
    monster(1).modelIndex = -1;  // no model: its home position (-30, 0, 10)
    btl::MonsterLook size;
    size.numberOffset = {1, 7, -2};
    records.monsters[5] = size;
    records.monsters[6] = size;
    startAction(&actor(), 10);
    const struct {
        const char* what;
        BaseBattleCharacter* f;
        FixedVec3 number, label, miss;
    } cases[] = {
        {"party member", &player(1), {3 * kUnit, 7 * kUnit, 5 * kUnit}, {3 * kUnit, 10 * kUnit, 5 * kUnit},
         {3 * kUnit, 13 * kUnit, 5 * kUnit}},
        {"monster", &monster(0), {-19 * kUnit, 9 * kUnit, 2 * kUnit}, {-19 * kUnit, 13 * kUnit, 2 * kUnit},
         {-19 * kUnit, 9 * kUnit, 2 * kUnit}},
        {"monster without a model", &monster(1), {-29 * kUnit, 7 * kUnit, 8 * kUnit},
         {-29 * kUnit, 11 * kUnit, 8 * kUnit}, {-29 * kUnit, 7 * kUnit, 8 * kUnit}},
    };
    const auto same = [](const FixedVec3& a, const FixedVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const s32 id = c.f->getId();
        c.f->clearBattleFlag(kFlagMissed);
        playback->popResultNumber(*c.f);
        EXPECT_TRUE(same(hud.points[id], c.number));
        playback->popLabel(*c.f, 4);
        EXPECT_TRUE(same(hud.labelPoints[id], c.label));
        c.f->setBattleFlag(kFlagMissed);
        EXPECT_TRUE(playback->popMissLabel(actor(), *c.f));
        EXPECT_TRUE(same(hud.labelPoints[id], c.miss));
    }
}

// The colour of a number: 0 damage, 1 recovery, 2 recovery of the second kind.
TEST_F(ResultSequenceTest, NumberColoursByRecoveryAndItsKind)
{
    startAction(&actor(), 10);
    const struct {
        u8 recovery, secondKind;
        s32 colour;
    } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.recovery) << int(c.secondKind));
        log.lines.clear();
        monster(0).results[0].amount = 44;
        monster(0).results[0].isRecovery = c.recovery;
        monster(0).results[0].isMp = c.secondKind;
        playback->popResultNumber(monster(0));
        playback->popNumber(monster(1), 55, c.recovery != 0, c.secondKind != 0);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"number 5 44 " + std::to_string(c.colour),
                                                        "number 6 55 " + std::to_string(c.colour)}));
    }
}

// While the battle forbids examining, a monster target cannot be examined (its hook does not
// run) and the message says nothing was examinable; a party member still can be.
TEST_F(ResultSequenceTest, TheExamineBanStopsMonstersOnly)
{
    actor().currentAction.ability = 4020;
    records.looks[4020] = records.looks[kSpell];
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kProhibitionLibra);
    const struct {
        s32 target;
        const char* message;
    } cases[] = {{5, "top 70535"}, {1, "top 70533"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        actor().currentAction.setTarget(0, c.target);
        startAction(&actor(), 10);
        log.lines.clear();
        playback->setStateWord(kHitEffectsOver);
        playback->updateExamineMessage(4020);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.message});
    }
    btl::BattleParameter::instance().clearStateFlag(btl::BattleParameter::kProhibitionLibra);
}

// The monster's model as the area effect sees it: its motion, frame, registered motions and
// the joint the second effect is attached at.
class StagedModels : public orvtest::QuietFighterModels {
public:
    bool hasMotion(s32, s32 m) const override { return registered.count(m) != 0; }
    s32 getMotionId(s32) const override { return motion; }
    Fixed32 getMotionFrame(s32) const override { return frame * 4096; }
    void getMatrix(s32, FixedMatrix43* out) const override { *out = {}; }
    bool getJointMatrix(s32, const char* joint, FixedMatrix43* out, bool) override
    {
        if (joints.count(joint) == 0) return false;
        *out = {};
        out->m[3][0] = joints.at(joint).x;
        out->m[3][1] = joints.at(joint).y;
        out->m[3][2] = joints.at(joint).z;
        return true;
    }
    s32 motion = 3;
    s32 frame = 0;
    std::set<s32> registered;
    std::map<std::string, FixedVec3> joints;
};

class MonsterAreaTest : public MonsterSequenceTest {
protected:
    static constexpr u32 kArea = 5036;
    void SetUp() override
    {
        MonsterSequenceTest::SetUp();
        btl::fighterServices().models = &models;
        info = records.monsterLooks[kSkill];
        info.motion = 40;
        info.length = 10;
        info.triggerMotion = 41;
        info.triggerFrame = 12;
        info.secondMotion = 42;
        info.secondFrame = 5;
        info.secondPackage = 45;
        info.secondNumber = 7;
        info.secondSoundGroup = 131;
        info.secondSoundNumber = 4;
        models.registered = {40};
    }
    // Plays `parameter` as a group action (its spell record says so) from its first call.
    void use(u32 parameter)
    {
        records.monsterLooks[parameter] = info;
        records.spells[parameter].group = true;
        backend.made.clear();
        caster().currentAction = {};
        caster().currentAction.ability = parameter;
        aim({1});
        startAction(&caster(), 10);
        playback->setStateWord(kEffectPhase);
    }
    bool started() const { return (playback->stateWord() & kEffectsStarted) != 0; }
    // The handle of the one effect made from (package, number), or -1.
    s32 madeFrom(s16 package, s16 number) const
    {
        for (const auto& [h, ids] : backend.made) {
            if (ids == std::pair<s16, s16>{package, number}) return h;
        }
        return -1;
    }
    StagedModels models;
    btl::MonsterEffectInfo info;
};

// The area effect of a monster whose model knows the action's motion waits for the trigger's
// motion and frame; it starts at once only when the model lacks that motion or both trigger
// fields are negative (one negative field alone still waits).
TEST_F(MonsterAreaTest, TheAreaEffectWaitsForItsTriggerUnlessNothingCanMeetIt)
{
    const struct {
        const char* what;
        bool registered;
        s16 triggerMotion, triggerFrame;
        bool atOnce;
    } cases[] = {
        {"the trigger's motion and frame", true, 41, 12, false},
        {"only the trigger's motion negative", true, -1, 12, false},
        {"only the trigger's frame negative", true, 41, -1, false},
        {"both trigger fields negative", true, -1, -1, true},
        {"the action's motion not on the model", false, 41, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        effects.destroyAll();
        models.registered = c.registered ? std::set<s32>{40} : std::set<s32>{};
        models.motion = 3;
        models.frame = 0;
        info.triggerMotion = c.triggerMotion;
        info.triggerFrame = c.triggerFrame;
        use(kArea);
        playback->runMonsterEffectSequence();
        EXPECT_EQ(started(), c.atOnce);
    }
    // The trigger met: one frame early nothing, on its frame the effect.
    info.triggerMotion = 41;
    info.triggerFrame = 12;
    models.registered = {40};
    use(kArea);
    models.motion = 41;
    models.frame = 11;
    playback->runMonsterEffectSequence();
    EXPECT_FALSE(started());
    models.frame = 12;
    playback->runMonsterEffectSequence();
    EXPECT_TRUE(started());
    EXPECT_NE(madeFrom(44, 3), -1);
}

// The second effect comes at the second trigger: at the model's "kuti" joint for most actions,
// nowhere without that joint; for 6618 and 6652 at a fixed offset from the monster turned by
// its facing, kept in the monster's reservations. Its sound plays either way.
TEST_F(MonsterAreaTest, TheSecondEffectStandsAtTheMouthOrAtTheTurnedOffset)
{
    info.triggerMotion = -1;
    info.triggerFrame = -1;
    caster().position = {10 * 4096, 2 * 4096, -3 * 4096};

    models.joints["kuti"] = {5 * 4096, 6 * 4096, 7 * 4096};
    use(kArea);
    models.motion = 42;
    models.frame = 5;
    playback->runMonsterEffectSequence();
    s32 h = madeFrom(45, 7);
    ASSERT_NE(h, -1);
    EXPECT_EQ(backend.positions[h].x, 5 * 4096);
    EXPECT_EQ(backend.positions[h].y, 6 * 4096);
    EXPECT_EQ(backend.positions[h].z, 7 * 4096);
    EXPECT_EQ(log.count("se 131 4 1"), 1u);

    effects.destroyAll();
    backend.positions.clear();
    models.joints.clear();
    use(kArea);
    playback->runMonsterEffectSequence();
    h = madeFrom(45, 7);
    EXPECT_EQ(backend.positions.count(h), 0u) << "no mouth: the effect is not placed";
    EXPECT_EQ(log.count("se 131 4 1"), 2u);

    const struct {
        u32 angle;
        Fixed32 x, z;
    } facings[] = {{0, -44335, 130707}, {0x4000, 130707, 44335}};
    for (const auto& f : facings) {
        SCOPED_TRACE(f.angle);
        effects.destroyAll();
        caster().angle = f.angle;
        for (s32& r : caster().reservations) r = -1;
        use(6618);
        playback->runMonsterEffectSequence();
        h = madeFrom(45, 7);
        ASSERT_NE(h, -1);
        EXPECT_EQ(backend.positions[h].x, 10 * 4096 + f.x);
        EXPECT_EQ(backend.positions[h].y, 2 * 4096 + 86315);
        EXPECT_EQ(backend.positions[h].z, -3 * 4096 + f.z);
        EXPECT_NE(std::find(std::begin(caster().reservations), std::end(caster().reservations), h),
                  std::end(caster().reservations));
    }
}

// The area effect is turned to the facing its effects info gives for the battle's layout.
TEST_F(MonsterAreaTest, TheAreaEffectFacesTheWayItsLayoutSays)
{
    info.triggerMotion = -1;
    info.triggerFrame = -1;
    info.facing[0] = 0x4000;
    info.facing[1] = static_cast<s16>(0x8000);
    info.facing[2] = static_cast<s16>(0xC000);
    const struct {
        s32 layout;
        Fixed32 sine, cosine;
    } cases[] = {{0, 4096, 0}, {1, 0, -4096}, {2, -4096, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        effects.destroyAll();
        battle.battleLayout = c.layout;
        use(kArea);
        playback->runMonsterEffectSequence();
        const s32 h = madeFrom(44, 3);
        ASSERT_NE(h, -1);
        ASSERT_EQ(backend.rotations.count(h), 1u);
        EXPECT_EQ(backend.rotations[h].m[2][0], c.sine);
        EXPECT_EQ(backend.rotations[h].m[0][0], c.cosine);
        backend.rotations.clear();
    }
}

}  // namespace
}  // namespace playbacktest
