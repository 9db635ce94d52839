// The monsters' holder: the attack against its attack record's frames, the name rule of
// counter attacks, the ability with its trigger and end test, and the spell.
#include "tests/user/battle/monster_action/monster_action_fixture.h"

namespace macttest {
namespace {

using btl::BattleMonsterBehavior;

class MonsterHolderTest : public MonsterActionTest {
protected:
    // The update (counted from 1) in which each wanted line first appears.
    std::map<std::string, s32> timeline(std::initializer_list<const char*> wanted, s32 limit)
    {
        std::map<std::string, s32> at;
        for (s32 n = 1; n <= limit && !playback->isFinished(); ++n) {
            playback->update();
            for (const char* w : wanted) {
                if (!at.count(w) && log.has(w)) at[w] = n;
            }
        }
        return at;
    }
};

// Every step of the blow happens at the frame its attack record gives, counted from the
// first update in the blow state; the attack ends once the motion is over as well.
TEST_F(MonsterHolderTest, AttackFollowsTheRecordsFrames)
{
    keep(1, 1);
    world.attacks[100] = {.hitFrame = 3, .hitPackage = 50, .hitNumber = 2, .soundFrame = 5, .soundGroup = 60,
                          .soundNumber = 7, .settleFrame = 6, .resultFrame = 8};
    player(0).results[0].amount = 30;
    act(0, BattleMonsterBehavior::kAttack, 1, {0});
    EXPECT_TRUE(log.has("loadAsync e050.efp"));
    EXPECT_TRUE(log.has("startSE 60"));
    EXPECT_FALSE(log.has("loadAsync e286.efp"));  // a plain attack shows no ability effect

    const auto at = timeline({"attackMotion 5", "create 50 2", "se 60 7 0", "react 0", "number 0 30 0"}, 11);
    // Update 1 starts the motion; frame 0 of the blow is update 2.
    EXPECT_EQ(at.at("attackMotion 5"), 1);
    EXPECT_EQ(at.at("create 50 2"), 2 + 3);
    EXPECT_EQ(at.at("se 60 7 0"), 2 + 5);
    EXPECT_EQ(at.at("react 0"), 2 + 6);
    EXPECT_EQ(at.at("number 0 30 0"), 2 + 8);
    EXPECT_EQ(player(0).hp.current, 970);  // applied at the settle frame
    EXPECT_EQ(playback->stateWord() & 0x1C, 0x1Cu);
    EXPECT_FALSE(playback->isFinished());  // the attack motion still plays

    world.attackOver = true;
    playback->update();
    EXPECT_TRUE(log.has("toIdle 5 5"));
    EXPECT_TRUE(playback->isFinished());
}

TEST_F(MonsterHolderTest, AttackRecordFollowsFormAndCommand)
{
    world.attacks[100] = {.hitFrame = 9, .hitPackage = 1, .hitNumber = 2, .soundFrame = 11, .soundGroup = 3,
                          .soundNumber = 4, .settleFrame = 12, .resultFrame = 13};
    world.attacks[106] = {.hitFrame = 21, .hitPackage = 22};
    world.attacks[216] = {.hitFrame = 31, .hitPackage = 32};
    struct Case {
        s32 condition;
        u32 command;
        s32 hit, package, number, sound, group, soundNumber, settle, result;
        s32 alsoCondition;
    } cases[] = {
        {-1, 1, 9, 1, 2, 11, 3, 4, 12, 13, -1},
        {-1, 62, 4, 340, 1, 16, 122, 0, 18, 22, -1},
        {-1, 134, 9, 339, 1, 11, 122, 1, 12, 13, -1},
        {4, 62, 21, 22, 0, 0, -1, 0, 0, 0, -1},   // a frog strikes with record 106 whatever the command
        {12, 134, 31, 32, 0, 0, -1, 0, 0, 0, -1},  // the mini form with record 216
        {4, 1, 21, 22, 0, 0, -1, 0, 0, 0, 12},  // both: condition 4 is looked at first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command * 100 + c.condition);
        monster(0).conditions.clearAll();
        if (c.condition >= 0) monster(0).conditions.set(c.condition);
        if (c.alsoCondition >= 0) monster(0).conditions.set(c.alsoCondition);
        const btl::AttackRecord r = holder().attackRecordFor(monster(0), c.command);
        EXPECT_EQ(r.hitFrame, c.hit);
        EXPECT_EQ(r.hitPackage, c.package);
        EXPECT_EQ(r.hitNumber, c.number);
        EXPECT_EQ(r.soundFrame, c.sound);
        EXPECT_EQ(r.soundGroup, c.group);
        EXPECT_EQ(r.soundNumber, c.soundNumber);
        EXPECT_EQ(r.settleFrame, c.settle);
        EXPECT_EQ(r.resultFrame, c.result);
    }
}

// A plain attack shows no name outside a counter; a counter names it in message 70251 for
// 24 frames, except for monsters 9 and 33. Other attack commands always show their name.
TEST_F(MonsterHolderTest, CounterAttackNameRule)
{
    struct Case {
        u32 command;
        s32 source;
        s32 monsterId;
        const char* top;     // "" when no name shows
        const char* motion;  // the line of the attack motion
        s32 motionUpdate;
    } cases[] = {
        {1, 0, 100, "", "attackMotion 5", 1},
        {1, 1, 100, "top 70251 60001", "attackMotion 5", 25},
        {1, 1, 9, "", "attackMotion 5", 1},
        {1, 1, 33, "", "attackMotion 5", 1},
        {62, 0, 100, "top 60062", "motion 25 202 0 0", 25},
        {134, 1, 9, "top 70251 60134", "attackMotion 5", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.source) + " " + std::to_string(c.monsterId));
        log.lines.clear();
        idMonster(0).monsterId = c.monsterId;
        battle.source = c.source;
        act(0, BattleMonsterBehavior::kAttack, c.command, {0});
        EXPECT_EQ(updatesUntil(c.motion, 30), c.motionUpdate);
        bool named = false;
        for (const auto& l : log.lines) named = named || l.rfind("top", 0) == 0;
        EXPECT_EQ(named, c.top[0] != 0);
        if (c.top[0]) {
            EXPECT_TRUE(log.has(c.top));
        }
        EXPECT_EQ(log.has("create 286 1"), c.command != 1);
        EXPECT_EQ(log.has("wse 100 0 1"), c.command != 1);
    }
}

TEST_F(MonsterHolderTest, AttackWaitsForLoadsUnlessTexturesAreExcused)
{
    world.seLoading = true;
    act(0, BattleMonsterBehavior::kAttack, 1, {0});
    EXPECT_EQ(updatesUntil("attackMotion 5", 3), 0);
    world.seLoading = false;
    world.texturesLoading = true;
    EXPECT_EQ(updatesUntil("attackMotion 5", 3), 0);
    player(0).setBattleFlag(1);  // a target with battle flag 1 does not wait for textures
    EXPECT_EQ(updatesUntil("attackMotion 5", 3), 1);
}

// The attack does not hang when its target can no longer react.
TEST_F(MonsterHolderTest, AttackEndsWithoutAReactingTarget)
{
    keep(1, 1);
    world.attacks[100] = {.hitFrame = 1, .settleFrame = 2, .resultFrame = 2};
    world.attackOver = true;
    player(0).setBattleFlag(25);
    act(0, BattleMonsterBehavior::kAttack, 1, {0});
    EXPECT_EQ(updatesUntilFinished(10), 4);
    EXPECT_FALSE(log.has("react 0"));
}

class AbilityTest : public MonsterHolderTest {
protected:
    void SetUp() override
    {
        MonsterHolderTest::SetUp();
        keep(1, 1);
        btl::AbilityEffects info;
        info.motion = 301;
        info.triggerMotion[0] = 301;
        info.triggerFrame[0] = 4;
        info.package = 77;
        info.soundGroups[0] = 90;
        world.effects[100] = info;
        world.effects[50] = info;
        world.motions = {301};
        world.monsterClass = 7;
    }
    // Runs the ability to its effect state; the update in which the name went.
    s32 toEffects(u32 parameter)
    {
        act(0, BattleMonsterBehavior::kAbility, 9, {0}, parameter);
        return updatesUntil("hidetop", 40);
    }
};

TEST_F(AbilityTest, NameStaysItsTimeThenTheTriggerOpensTheEffects)
{
    struct Case {
        s32 source;
        const char* top;
        s32 hideUpdate;
    } cases[] = {{0, "top 60100", 2 + 24}, {1, "top 70251 60100", 2 + 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        log.lines.clear();
        battle.source = c.source;
        playback->setStateWord(0);
        models.at(25, 101, 0);
        EXPECT_EQ(toEffects(100), c.hideUpdate);
        EXPECT_TRUE(log.has("loadSE 90"));
        EXPECT_TRUE(log.has("loadAsync e077.efp") || c.source == 1);  // loaded once per battle
        EXPECT_TRUE(log.has("startSE 100"));
        EXPECT_TRUE(log.has("plane"));
        EXPECT_TRUE(log.has(c.top));
        EXPECT_TRUE(log.has("wse 100 0 1"));
        EXPECT_EQ(playback->playbackState(), BattleMonsterBehavior::kEffects);

        playback->update();  // the end test starts the ability's motion
        EXPECT_TRUE(log.has("motion 25 301 0 10"));
        EXPECT_FALSE(playback->stateWord() & btl::play::kEffectPhase);
        models.at(25, 301, 3);
        playback->update();
        EXPECT_FALSE(playback->stateWord() & btl::play::kEffectPhase);
        models.at(25, 301, 4);
        playback->update();
        EXPECT_TRUE(playback->stateWord() & btl::play::kEffectPhase);
    }
}

// The end test sets bit 0x1 once the ability's motion has ended, and the water-form class's
// shape change (elements rewritten) happens in that frame only.
TEST_F(AbilityTest, EndTestRewritesTheElementsOnce)
{
    toEffects(100);
    models.at(25, 301, 4);
    playback->update();
    EXPECT_FALSE(playback->stateWord() & btl::play::kActorDone);
    models.at(25, 301, 30, true);
    playback->update();
    EXPECT_TRUE(playback->stateWord() & btl::play::kActorDone);
    EXPECT_TRUE(log.has("toIdle 5 10"));
    EXPECT_EQ(log.count("shapeChange 5"), 1u);
    for (s32 n = 0; n < 5; ++n) playback->update();
    EXPECT_EQ(log.count("shapeChange 5"), 1u);
    EXPECT_EQ(log.count("toIdle 5 10"), 1u);

    playback->setStateWord(playback->stateWord() | btl::play::kResultsOver);
    world.busy = true;
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    world.busy = false;
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_TRUE(log.has("planeOff"));
}

TEST_F(AbilityTest, OtherClassesAndAbilitiesOnlyEnd)
{
    struct Case {
        s32 monsterClass;
        u32 parameter;
        bool plane;
    } cases[] = {{0, 100, true}, {7, 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        log.lines.clear();
        playback->setStateWord(0);
        world.monsterClass = c.monsterClass;
        toEffects(c.parameter);
        models.at(25, 301, 30, true);
        playback->update();
        EXPECT_TRUE(playback->stateWord() & btl::play::kActorDone);
        EXPECT_FALSE(log.has("shapeChange 5"));
        EXPECT_EQ(log.has("plane"), c.plane);
    }
}

TEST_F(AbilityTest, WithoutTargetsTheAbilityEndsAtOnce)
{
    act(0, BattleMonsterBehavior::kAbility, 9, {}, 100);
    EXPECT_TRUE(playback->isFinished());
    EXPECT_FALSE(log.has("loadSE 90"));
}

TEST_F(AbilityTest, IdleMotionChangesAfterAbility149ForItsMonsters)
{
    for (s32 id : {205, 196, 204}) {
        SCOPED_TRACE(id);
        log.lines.clear();
        playback->setStateWord(0);
        idMonster(0).monsterId = id;
        world.effects[149] = world.effects[100];
        toEffects(149);
        models.at(25, 301, 30, true);
        playback->update();
        playback->update();
        EXPECT_EQ(log.has("idleMotion 5 101"), id != 204);
    }
}

// A silenced monster's spell ends in the frame it starts; its later updates do nothing.
TEST_F(MonsterHolderTest, SilencedSpellEndsInItsStartFrame)
{
    monster(0).conditions.set(BattleMonsterBehavior::kCondSilence);
    act(0, BattleMonsterBehavior::kSpell, 5, {0}, 4000);
    EXPECT_TRUE(playback->isFinished());
    const size_t lines = log.lines.size();
    for (s32 n = 0; n < 3; ++n) playback->update();
    EXPECT_EQ(log.lines.size(), lines);
    EXPECT_FALSE(log.has("top 64000"));
}

TEST_F(MonsterHolderTest, SpellCastsThenRunsItsEffects)
{
    keep(1, 1);
    records.spells[4000] = {.type = 0};
    btl::PresentationRecord look;
    look.package = 80;
    look.soundGroup = 81;
    records.looks[4000] = look;
    world.casting = 150;
    world.scale = 8192;
    act(0, BattleMonsterBehavior::kSpell, 5, {0}, 4000);
    EXPECT_TRUE(log.has("loadSE 81"));
    EXPECT_TRUE(log.has("loadSE 100"));
    EXPECT_TRUE(log.has("loadAsync e080.efp"));
    EXPECT_TRUE(log.has("loadAsync e265.efp"));
    EXPECT_TRUE(log.has("top 64000"));
    EXPECT_TRUE(playback->stateWord() & btl::play::kExamineOver);

    playback->update();
    EXPECT_TRUE(log.has("create 265 1"));
    EXPECT_TRUE(log.has("scale 0 8192 8192 8192"));
    EXPECT_TRUE(log.has("motion 25 150 0 2"));
    EXPECT_TRUE(log.has("wse 100 1 0"));
    EXPECT_TRUE(log.has("dim"));
    EXPECT_EQ(playback->playbackState(), BattleMonsterBehavior::kCasting);

    EXPECT_EQ(updatesUntil("hidetop", 30), 24);
    EXPECT_EQ(playback->stateWord() & 0x100800u, 0x100800u);
    playback->setStateWord(playback->stateWord() | btl::play::kResultsOver);
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_TRUE(log.has("undim"));
}

TEST_F(MonsterHolderTest, SomeCastersShowTheirSpellsOwnName)
{
    struct Case {
        u32 spell;
        s32 monsterId;
        const char* top;
    } cases[] = {
        {4524, 162, "top 64524"}, {4513, 106, "top 64513"}, {4524, 106, "top 70251 64524"}, {4000, 162, "top 70251 64000"}};
    battle.source = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spell);
        log.lines.clear();
        idMonster(0).monsterId = c.monsterId;
        act(0, BattleMonsterBehavior::kSpell, 5, {0}, c.spell);
        EXPECT_TRUE(log.has(c.top));
    }
}

// Only a registered behaviour plays an action id with a table entry; an id with neither an
// entry nor a generic path ends in its first update instead of holding the battle.
TEST_F(MonsterHolderTest, TableBehavioursAndActionsWithoutPresentation)
{
    playbacktest::CountingHolder form{"form", log};
    struct Adapter : btl::MonsterActionBehaviorBase {
        explicit Adapter(playbacktest::CountingHolder& h) : holder(h) {}
        void babStart(btl::BattleBehavior& b) override { holder.start(b); }
        bool babUpdate(btl::BattleBehavior&) override { return ++holder.updates == 2; }
        playbacktest::CountingHolder& holder;
    } adapter{form};
    holder().setBehavior(28, &adapter);
    act(0, 28, 3001, {0});
    EXPECT_TRUE(log.has("form start"));
    EXPECT_EQ(updatesUntilFinished(5), 2);

    act(0, 3, 3, {});
    EXPECT_EQ(updatesUntilFinished(5), 1);
    EXPECT_FALSE(log.has("attackMotion 5"));
}

// A covering member (battle flag 0) steps in on the blow's hit frame, 6.0 in front of the
// covered member's home along its facing, and takes pose 35; it takes no result at the settle
// frame (its result waits for its pose).
TEST_F(MonsterHolderTest, ACovererStepsInFrontOfTheCoveredOnTheHitFrame)
{
    keep(2, 1);
    world.attacks[100] = {.hitFrame = 3, .hitPackage = 50, .hitNumber = 2, .soundFrame = 5, .soundGroup = 60,
                          .soundNumber = 7, .settleFrame = 6, .resultFrame = 8};
    player(0).setBattleFlag(0);
    player(0).results[0].amount = 30;
    request.coveredPlayer = &player(1);
    act(0, BattleMonsterBehavior::kAttack, 1, {0});
    playback->addFlags(btl::play::kCover);
    const FixedVec3 home = player(0).position;
    for (s32 n = 1; n <= 4; ++n) playback->update();  // the motion, then blow frames 0 to 2
    EXPECT_EQ(player(0).position.z, home.z);
    EXPECT_NE(player(0).requestedMotionState, 35);
    playback->update();  // frame 3
    EXPECT_EQ(player(0).position.x, player(1).home.x);
    EXPECT_EQ(player(0).position.y, player(1).home.y);
    EXPECT_EQ(player(0).position.z, player(1).home.z + 6 * 4096);
    EXPECT_EQ(player(0).requestedMotionState, 35);
    EXPECT_TRUE(player(0).isBattleFlag(32));
    for (s32 n = 0; n < 3; ++n) playback->update();  // through the settle frame (6)
    EXPECT_EQ(player(0).hp.current, 1000) << "the coverer's result waits for its pose";
}

// The hit effect of the second attack (command 62) stands on the ground under the target's
// hit point; a plain attack's stands at the hit point itself.
TEST_F(MonsterHolderTest, TheSecondAttacksHitEffectStandsOnTheGround)
{
    keep(1, 1);
    world.attacks[100] = {.hitFrame = 3, .hitPackage = 50, .hitNumber = 2, .soundFrame = 5, .soundGroup = 60,
                          .soundNumber = 7, .settleFrame = 6, .resultFrame = 8};
    const struct {
        u32 command;
        const char* line;
        Fixed32 y;
    } cases[] = {{62, "create 340 1", 0}, {1, "create 50 2", 5 * 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        log.lines.clear();
        backend.made.clear();
        effects.destroyAll();
        for (s32& r : player(0).reservations) r = -1;
        act(0, BattleMonsterBehavior::kAttack, c.command, {0});
        ASSERT_NE(updatesUntil(c.line, 60), 0);
        s32 h = -1;
        for (const auto& [handle, made] : backend.made) {
            if (made != std::pair<s16, s16>{286, 1}) h = handle;  // not the ability effect over the monster
        }
        ASSERT_NE(h, -1);
        EXPECT_EQ(backend.positions[h].y, c.y);
        EXPECT_EQ(backend.positions[h].x, player(0).position.x);
    }
}

// Against a target the attack misses only SE group 101 is made ready, not the record's hit
// effect and sound.
TEST_F(MonsterHolderTest, AMissedTargetPreparesOnlyTheMissSound)
{
    world.attacks[100] = {.hitFrame = 3, .hitPackage = 50, .hitNumber = 2, .soundGroup = 60};
    player(0).setBattleFlag(8);
    act(0, BattleMonsterBehavior::kAttack, 1, {0});
    EXPECT_TRUE(log.has("startSE 101"));
    EXPECT_FALSE(log.has("loadAsync e050.efp"));
    EXPECT_FALSE(log.has("startSE 60"));
}

// The attack ends only once no fighter's motion action still runs.
TEST_F(MonsterHolderTest, TheAttackWaitsForBusyFighters)
{
    keep(1, 1);
    world.attacks[100] = {.hitFrame = 1, .settleFrame = 2, .resultFrame = 2};
    world.attackOver = true;
    world.busy = true;
    act(0, BattleMonsterBehavior::kAttack, 1, {0});
    EXPECT_EQ(updatesUntilFinished(10), 0);
    world.busy = false;
    EXPECT_EQ(updatesUntilFinished(10), 1);
}

// Monster 211 uses its own SE group 115 for its abilities; every sound group of the effects
// info that is not negative is loaded, group 0 included.
TEST_F(AbilityTest, Monster211SoundsItsOwnGroupAndGroupZeroLoads)
{
    world.effects[100].soundGroups[0] = 0;
    world.effects[100].soundGroups[1] = -1;
    const struct {
        s32 monsterId;
        const char* group;
        const char* sound;
    } cases[] = {{211, "startSE 115", "wse 115 5 1"}, {100, "startSE 100", "wse 100 0 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monsterId);
        log.lines.clear();
        playback->setStateWord(0);
        idMonster(0).monsterId = c.monsterId;
        world.effects[50] = world.effects[100];
        toEffects(50);
        EXPECT_TRUE(log.has("loadSE 0"));
        EXPECT_FALSE(log.has("loadSE -1"));
        EXPECT_TRUE(log.has(c.group));
        EXPECT_TRUE(log.has(c.sound));
    }
}

// The second trigger point of the effects info opens the effects as the first does.
TEST_F(AbilityTest, TheSecondTriggerPointOpensTheEffects)
{
    world.effects[100].triggerMotion[1] = 302;
    world.effects[100].triggerFrame[1] = 7;
    toEffects(100);
    models.at(25, 302, 6);
    playback->update();
    EXPECT_FALSE(playback->stateWord() & btl::play::kEffectPhase);
    models.at(25, 302, 7);
    playback->update();
    EXPECT_TRUE(playback->stateWord() & btl::play::kEffectPhase);
}

// The casting effect of a spell of type 1 (package 266) stands at the caster's model position;
// the others are attached at its hit point. A frog casts without the casting
// motion; the casting motion over, the caster returns to its idle motion with 2 blend frames.
// Spell 4020 does not mark the examine message over.
TEST_F(MonsterHolderTest, CastingEffectsMotionsAndTheExamineSpell)
{
    keep(1, 1);
    world.casting = 150;
    monster(0).position = {1 * 4096, 2 * 4096, 3 * 4096};
    const struct {
        u32 spell;
        s32 type;
        bool frog;
        const char* line;
        Fixed32 y;
        bool motion;
    } cases[] = {
        {4001, 1, false, "create 266 1", 2 * 4096, true},
        {4002, 0, false, "create 265 1", 0, true},
        {4003, 2, true, "create 267 1", 5 * 4096, false},  // a frog's hit point stands 5.0 up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        log.lines.clear();
        backend.made.clear();
        effects.destroyAll();
        for (s32& r : monster(0).reservations) r = -1;
        monster(0).conditions.clearAll();
        if (c.frog) monster(0).conditions.set(BattleMonsterBehavior::kCondFrog);
        records.spells[c.spell] = {.type = c.type};
        act(0, BattleMonsterBehavior::kSpell, 5, {0}, c.spell);
        playback->update();
        ASSERT_TRUE(log.has(c.line));
        ASSERT_EQ(backend.made.size(), 1u);
        const s32 h = backend.made.begin()->first;
        EXPECT_EQ(backend.positions[h].x, 1 * 4096);
        EXPECT_EQ(backend.positions[h].y, c.y);
        EXPECT_EQ(backend.positions[h].z, 3 * 4096);
        EXPECT_EQ(log.has("motion 25 150 0 2"), c.motion);
    }
    models.at(25, 150, 20, true);
    playback->update();
    EXPECT_TRUE(log.has("toIdle 5 2"));

    act(0, BattleMonsterBehavior::kSpell, 5, {0}, 4020);
    EXPECT_FALSE(playback->stateWord() & btl::play::kExamineOver);
}

// A spell ends once its results are over and, for spell 4020, once its examine message is over
// too; a presentation record's sound group 0 is loaded like any other.
TEST_F(MonsterHolderTest, TheExamineSpellWaitsForItsMessage)
{
    keep(1, 1);
    records.spells[4020] = {.type = 0};
    btl::PresentationRecord look;
    look.soundGroup = 0;
    records.looks[4020] = look;
    act(0, BattleMonsterBehavior::kSpell, 5, {0}, 4020);
    EXPECT_TRUE(log.has("loadSE 0"));
    ASSERT_NE(updatesUntil("hidetop", 30), 0);
    playback->setStateWord(playback->stateWord() | btl::play::kResultsOver);
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    playback->setStateWord(playback->stateWord() | btl::play::kExamineOver);
    playback->update();
    EXPECT_TRUE(playback->isFinished());
}

// An attack whose target has left the field (its id names no fighter) still ends, on the frame
// its results and its motion are over.
TEST_F(MonsterHolderTest, AnAttackWhoseTargetIsGoneStillEnds)
{
    keep(1, 1);
    world.attacks[100] = {.hitFrame = 1, .settleFrame = 2, .resultFrame = 2};
    world.attackOver = true;
    act(0, BattleMonsterBehavior::kAttack, 1, {4});
    EXPECT_EQ(updatesUntilFinished(60), 4);
}

// While the spell's name stands nothing else happens, even with the results already over:
// the name leaves on the 24th frame of casting and the spell ends on the frame after.
TEST_F(MonsterHolderTest, ASpellCannotEndWhileItsNameStands)
{
    keep(1, 1);
    records.spells[4000] = {.type = 0};
    act(0, BattleMonsterBehavior::kSpell, 5, {0}, 4000);
    playback->update();
    ASSERT_EQ(playback->playbackState(), BattleMonsterBehavior::kCasting);
    playback->setStateWord(playback->stateWord() | btl::play::kResultsOver);
    for (s32 n = 1; n <= 24; ++n) {
        playback->update();
        ASSERT_FALSE(playback->isFinished()) << n;
        EXPECT_EQ(log.has("hidetop"), n == 24) << n;
    }
    playback->update();
    EXPECT_TRUE(playback->isFinished());
}

}  // namespace
}  // namespace macttest
