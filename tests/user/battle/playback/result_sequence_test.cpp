// The effect sequences: targets started one after another half an effect length apart, each
// target's conditions applied half a length after its own start, the reflect and its
// receivers, the area effect, and the order of the progress bits over the frames.
#include <algorithm>

#include "tests/user/battle/playback/playback_fixture.h"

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

}  // namespace
}  // namespace playbacktest
