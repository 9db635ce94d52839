// The play rules of a sound header, run when a sound starts against the sounds playing.
#include <gtest/gtest.h>

#include "sound/mixer/sound_impl.h"
#include "sound/system/action_manager.h"
#include "sound/system/sound_manager.h"
#include "sound/system/voice_starter.h"
#include "tests/sound/system/sound_test_support.h"

namespace {

using akbtool::RuleBlock;
using akbtool::RuleGroup;
using KOVA::SoundImpl;
using KOVA::SoundManager;

// Makes sounds with a chosen number, priority and rule block. Playing sets up the sounds that
// rules act on, and Start then plays the sound that carries the rules.
class PlayRulesTest : public soundtest::LibraryTest {
protected:
    // A playing sound (state 3; nothing renders, so it stays there).
    u32 Playing(u32 number, u8 priority, const RuleBlock* rules = nullptr)
    {
        const u32 id = Make(number, priority, rules);
        fenlibPlay(id, 0, 0);
        fenlibUpdate();
        EXPECT_EQ(State(id), KOVA::SOUND_PLAYING);
        return id;
    }
    // Creates the sound without playing it, for tests that need to control the tick themselves.
    u32 Make(u32 number, u8 priority, const RuleBlock* rules = nullptr, u16 version = 3)
    {
        akbtool::AkbSound s = soundtest::PcmSound(320000, 1000, version);
        s.soundNumber = number;
        s.priority = priority;
        if (rules) s.rules = akbtool::BuildRuleBlock(*rules);
        return Create(akbtool::WriteAkb(s));
    }
    // Starts a sound with rules and returns its id after the tick.
    u32 Start(const RuleBlock& rules, u32 number = 1, u8 priority = 0)
    {
        // Unlike Playing, this does not expect the sound to be playing afterwards, since its own
        // rules may refuse it.
        const u32 id = Make(number, priority, &rules);
        fenlibPlay(id, 0, 0);
        fenlibUpdate();
        return id;
    }
    static SoundImpl& Get(u32 id)
    {
        SoundImpl* s = SoundManager::Find(id);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    static s32 State(u32 id)
    {
        SoundImpl* s = SoundManager::Find(id);
        return s ? s->State() : -1;
    }
    // Stopped: fading out, or (stopped without a fade) already gone at the end of the tick.
    static bool Stopped(u32 id) { return State(id) == KOVA::SOUND_FINISH_WAITING || State(id) == -1; }
};

TEST_F(PlayRulesTest, SameNumberFilterFadesOutOlderSoundsOfThatNumber)
{
    const u32 same = Playing(7, 0);
    const u32 other = Playing(8, 0);
    RuleBlock rules;
    rules.filterFlags = 0x04;
    // Action 3 fades the targets out and the value is the duration, so 500 appears unchanged in
    // the stop fade of the older sound.
    rules.defaultTargetAction = 3;
    rules.defaultTargetValue = 500;
    const u32 fresh = Start(rules, 7);
    EXPECT_EQ(State(fresh), KOVA::SOUND_PLAYING);
    EXPECT_EQ(State(same), KOVA::SOUND_FINISH_WAITING);
    EXPECT_EQ(Get(same).PlayStopFade().target, 0.0f);
    EXPECT_EQ(Get(same).PlayStopFade().duration, 500);
    EXPECT_EQ(State(other), KOVA::SOUND_PLAYING);
}

TEST_F(PlayRulesTest, RefusalEndsTheNewSoundWithoutAVoiceOnlyWhenSomethingPassesTheFilter)
{
    RuleBlock rules;
    rules.filterFlags = 0x04;
    rules.defaultNewAction = 7;
    // With no other sound of number 9, nothing passes the filter and the refusal is not applied.
    // This sound then becomes the one that passes it for the second start.
    const u32 alone = Start(rules, 9);
    EXPECT_EQ(State(alone), KOVA::SOUND_PLAYING);  // nothing of number 9 was playing

    const u32 refused = Make(9, 0, &rules);
    fenlibPlay(refused, 0, 0);
    // A full fenlibUpdate would also destroy the finished sound, and its state and missing voice
    // could no longer be checked.
    KOVA::ActionManager::Update();  // runs the play only
    EXPECT_EQ(State(refused), KOVA::SOUND_FINISHED);
    EXPECT_EQ(Get(refused).GetVoice(), nullptr);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(refused), 0);
    EXPECT_EQ(State(alone), KOVA::SOUND_PLAYING);
}

TEST_F(PlayRulesTest, LowestPriorityTargetIsTheOneStopped)
{
    const u32 high = Playing(1, 10);
    const u32 low = Playing(2, 3);
    RuleBlock rules;
    // No filter is set, so both playing sounds are candidates and action 5 picks the one with
    // priority 3 over the one with 10.
    rules.defaultTargetAction = 5;
    Start(rules, 3);
    EXPECT_EQ(State(high), KOVA::SOUND_PLAYING);
    EXPECT_TRUE(Stopped(low));
}

TEST_F(PlayRulesTest, ConditionGroupsChooseTheActionAndTheTargets)
{
    // The low hex digit of a term code picks what is tested and the high digit how it is compared:
    // 0x05 and 0x15 both look at the priority, with >= and > in turn. 0x60 fails although kind 0
    // otherwise holds, because its comparison is unknown.
    struct Case {
        const char* what;
        u8 termCount;
        u8 termCode;
        u32 value;
        bool expectStopped;
    } cases[] = {
        {"no terms match nothing", 0, 0x00, 0, false},
        {"kind 0 always holds", 1, 0x00, 0, true},
        {"kind 3 never holds", 1, 0x03, 0, false},
        {"priority >= 5 holds", 1, 0x05, 5, true},
        {"priority > 5 fails", 1, 0x15, 5, false},
        {"unknown comparison fails", 1, 0x60, 0, false},
        {"filter count == 1 holds", 1, 0x44, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Priority 5 sits right on the limit: 5 >= 5 holds and 5 > 5 does not. The new sound has
        // number 50 too, yet the filter count is 1, so it does not count itself.
        const u32 target = Playing(50, 5);
        RuleBlock rules;
        rules.filterFlags = 0x04;  // only sounds of number 50
        RuleGroup g;
        g.termCount = c.termCount;
        g.termCode[0] = c.termCode;
        g.termValue[0] = c.value;
        g.targetAction = 3;
        rules.groups.push_back(g);
        Start(rules, 50);
        EXPECT_EQ(Stopped(target), c.expectStopped);
        // Clears both sounds of this case. One left over would also have number 50 and raise the
        // filter count of the next case.
        KOVA::SoundManager::StopAll(0);
        fenlibUpdate();
        fenlibUpdate();
        ASSERT_EQ(SoundManager::Count(), 0);
    }
}

TEST_F(PlayRulesTest, TargetsAreTheSoundsThatMetTheLastMatchingGroup)
{
    const u32 a = Playing(1, 10);
    const u32 c = Playing(2, 3);
    RuleBlock rules;
    // Only g1 sets a target action. The checks below expect that action to fall on a, the one
    // sound that met g0 as well, while c, which met g1 alone, plays on.
    RuleGroup g0;  // priority >= 5: only a
    g0.termCount = 1;
    g0.termCode[0] = 0x05;
    g0.termValue[0] = 5;
    RuleGroup g1;  // always: both
    g1.termCount = 1;
    g1.termCode[0] = 0x00;
    g1.targetAction = 3;
    rules.groups = {g0, g1};
    Start(rules, 3);
    EXPECT_TRUE(Stopped(a));
    EXPECT_EQ(State(c), KOVA::SOUND_PLAYING);
}

TEST_F(PlayRulesTest, RuleVolumeActionLowersTargetsOverTheGivenTime)
{
    const u32 target = Playing(1, 0);
    RuleBlock rules;
    rules.defaultTargetAction = 7;
    // Two values in one: the low byte 0x32 is 50, a volume of 50 percent or 0.5, and the part
    // above it, 0x01, is the duration 1.
    rules.defaultTargetValue = 0x0132;
    Start(rules, 2);
    EXPECT_FLOAT_EQ(Get(target).RuleVolumeFade().target, 0.5f);
    EXPECT_EQ(Get(target).RuleVolumeFade().duration, 1);

    const u32 second = Playing(3, 0);
    // The same volume with a duration of 0, so the fade already stands at 0.5 when it is read.
    rules.defaultTargetValue = 0x0032;
    Start(rules, 4);
    EXPECT_FLOAT_EQ(Get(second).RuleVolumeFade().Value(), 0.5f);
    EXPECT_EQ(Get(second).RuleVolumeFade().duration, 0);
}

TEST_F(PlayRulesTest, NewSoundFadesInFromSilence)
{
    // Gives the rules a sound to act against. As the refusal test shows, the default action for
    // the new sound is not applied when nothing passes the filter.
    Playing(1, 0);
    RuleBlock rules;
    rules.defaultNewAction = 1;
    rules.defaultNewValue = 300;
    const u32 fresh = Start(rules, 2);
    // The fade-in runs on the rule volume, from 0 to 1 over the 300 given as the value.
    EXPECT_EQ(Get(fresh).RuleVolumeFade().start, 0.0f);
    EXPECT_EQ(Get(fresh).RuleVolumeFade().target, 1.0f);
    EXPECT_EQ(Get(fresh).RuleVolumeFade().duration, 300);
}

TEST_F(PlayRulesTest, VersionZeroSoundsHaveNoRulesAndPassGroupFilters)
{
    const u32 v0 = Make(0, 0, nullptr, 0);
    fenlibPlay(v0, 0, 0);
    fenlibUpdate();
    ASSERT_EQ(State(v0), KOVA::SOUND_PLAYING);
    RuleBlock rules;
    rules.filterFlags = 0x01;  // other sounds of group 5 only; version 0 passes anyway
    rules.filterGroupId = 5;
    // The fresh sound's rules stop whatever passes the filter, so v0 being stopped shows that it
    // passed although it is not of group 5.
    rules.defaultTargetAction = 8;
    Start(rules, 1);
    EXPECT_TRUE(Stopped(v0));
}

}  // namespace
