// The defeat sequence: the flash and its two blink sounds for bosses and monsters with a
// defeat effect, the sounds by kind, the sinking speeds, and the removal once the screen
// effect ends.
#include <string>

#include "tests/support/quiet_fighter_models.h"

#include "tests/user/battle/playback/playback_fixture.h"

namespace playbacktest {
namespace {

using namespace btl::play;

class DefeatTest : public PlaybackTest {
protected:
    void down(s32 monsterSlot, u8 style, u8 kind = 0)
    {
        btl::MonsterLook look;
        look.defeatStyle = style;
        look.kind = kind;
        records.monsters[monster(monsterSlot).getId()] = look;
        monster(monsterSlot).conditions.set(btl::cond::kDeath);
    }
    // Runs the sequence until it ends; the frames on which a line was logged.
    std::vector<s32> framesOf(const std::string& line, s32 limit = 200)
    {
        std::vector<s32> frames;
        for (s32 frame = 0; frame < limit; ++frame) {
            const size_t before = log.count(line);
            const bool ended = playback->runDefeatSequence();
            if (log.count(line) > before) frames.push_back(frame);
            if (ended) break;
        }
        return frames;
    }
};

TEST_F(DefeatTest, BlinkSoundsFallSixteenFramesApart)
{
    down(0, 1);
    const std::vector<s32> blinks = framesOf("se 101 7 1");
    ASSERT_EQ(blinks.size(), 2u);
    EXPECT_EQ(blinks[1] - blinks[0], 16);
    EXPECT_EQ(blinks[0], 11);  // the flash waits 10 frames first
    EXPECT_TRUE(log.has("se 101 8 1"));
    EXPECT_TRUE(log.has("prepare 3 128 128"));
    EXPECT_TRUE(log.has("create 813 1"));
    EXPECT_TRUE(log.has("loadAsync e813.efp"));
    EXPECT_TRUE(monster(0).isBattleFlag(kFlagGone));
    EXPECT_TRUE(playback->stateWord() & kDefeatDone);
}

TEST_F(DefeatTest, SinkingSpeedByDefeatStyle)
{
    const std::pair<u8, Fixed32> cases[] = {{2, 410}, {1, 819}, {0, 0}};
    for (const auto& [style, perFrame] : cases) {
        SCOPED_TRACE(style);
        TestMonster& m = monster(1);
        m.conditions.clearAll();
        m.clearBattleFlag(kFlagGone);
        m.modelIndex = 21;
        m.position = {0, 0, 0};
        down(1, style);
        playback->setStateWord(0);
        battle.screenFrames = 1;  // the screen effect runs until the test ends it
        // Through the flash to the processing frame.
        s32 guard = 0;
        while (!(playback->stateWord() & kDefeatsProcessed) && guard++ < 100) playback->runDefeatSequence();
        const Fixed32 y0 = m.position.y;
        playback->runDefeatSequence();
        playback->runDefeatSequence();
        EXPECT_EQ(m.position.y, y0 - 2 * perFrame);
        EXPECT_FALSE(m.isBattleFlag(kFlagGone));  // the screen effect still runs
        battle.screenRunning = false;
        EXPECT_TRUE(playback->runDefeatSequence());
        EXPECT_TRUE(m.isBattleFlag(kFlagGone));
    }
}

TEST_F(DefeatTest, APlainDefeatHasNoFlashAndAPlainSound)
{
    down(2, 0);
    const std::vector<s32> processed = framesOf("se 101 6 1");
    EXPECT_EQ(processed, std::vector<s32>{0});
    EXPECT_FALSE(log.has("se 101 7 1"));
    EXPECT_TRUE(log.has("prepare 3 10 0"));
    EXPECT_TRUE(log.has("trigger " + std::to_string(monster(2).getId()))) << "the fallen monster is handed to the effect";
    EXPECT_TRUE(monster(2).isBattleFlag(kFlagGone));
}

TEST_F(DefeatTest, ABossStopsTheMusicAndFlickersUntilTheEnd)
{
    down(0, 2);
    bool flickered = false;
    for (s32 frame = 0; frame < 200; ++frame) {
        if (playback->runDefeatSequence()) break;
        flickered = flickered || (playback->stateWord() & kBossFlicker);
    }
    EXPECT_TRUE(flickered);
    EXPECT_FALSE(playback->stateWord() & kBossFlicker);
    EXPECT_TRUE(log.has("stopMusic 5"));
    EXPECT_TRUE(log.has("segroup 115"));
    EXPECT_TRUE(log.has("se 115 4 1"));
    EXPECT_TRUE(log.has("prepare 3 256 256"));
}

TEST_F(DefeatTest, APartyMembersDefeatAloneEndsWithTheDoneBit)
{
    player(1).conditions.set(btl::cond::kDeath);
    player(1).conditions.set(btl::cond::kPoison);
    EXPECT_TRUE(playback->isDefeatPending());
    EXPECT_FALSE(playback->runDefeatSequence());
    EXPECT_TRUE(playback->stateWord() & kDefeatDone);
    EXPECT_EQ(player(1).requestedMotionState, 38);
    EXPECT_FALSE(player(1).hasCondition(btl::cond::kPoison));
    EXPECT_TRUE(log.has("resync 1"));
    EXPECT_TRUE(log.has("hp 1"));
}

TEST_F(DefeatTest, AMonsterWithPartsWaitsForAllPartsBeforeItsEffect)
{
    forms.partsDown = false;
    down(0, 1, 5);
    EXPECT_TRUE(playback->isDefeatPending());
    EXPECT_FALSE(playback->stateWord() & kDefeatEffectFalling);
    forms.partsDown = true;
    playback->isDefeatPending();
    EXPECT_TRUE(playback->stateWord() & kDefeatEffectFalling);
}

// Once the blink ends the defeat waits 10 frames, the frame it ended counting as the first,
// before the fallen are processed.
TEST_F(DefeatTest, TheFallenAreProcessedOnTheTenthFrameAfterTheBlink)
{
    down(0, 1);
    s32 blinkOver = -1, processed = -1;
    bool blinked = false;
    for (s32 frame = 0; frame < 200 && processed < 0; ++frame) {
        playback->runDefeatSequence();
        blinked = blinked || (playback->stateWord() & kBlinkStarted);
        if (blinked && blinkOver < 0 && !playback->flash().isActive()) blinkOver = frame;
        if (log.has("se 101 8 1")) processed = frame;
    }
    ASSERT_GE(blinkOver, 0);
    EXPECT_EQ(processed - blinkOver, 9);
}

// The flash's 10-frame wait starts again with every action: a defeat in a later action blinks
// as late as the first one did.
TEST_F(DefeatTest, EveryActionsDefeatWaitsTheFullTenFramesBeforeItsBlink)
{
    down(0, 1);
    startAction(&player(0), 10);
    ASSERT_EQ(framesOf("se 101 7 1").front(), 11);
    playback->end();
    down(1, 1);
    startAction(&player(0), 10);
    log.lines.clear();
    const std::vector<s32> blinks = framesOf("se 101 7 1");
    ASSERT_FALSE(blinks.empty());
    EXPECT_EQ(blinks[0], 11);
}

// A fallen member already taken off the field (flag 48) leaves nothing pending.
TEST_F(DefeatTest, AFallenMemberAlreadyGoneIsNoDefeatPending)
{
    player(1).conditions.set(btl::cond::kDeath);
    player(1).setBattleFlag(kFlagGone);
    EXPECT_FALSE(playback->isDefeatPending());
    player(1).clearBattleFlag(kFlagGone);
    EXPECT_TRUE(playback->isDefeatPending());
}

// The defeat flash blinks twice in white, 3 frames on and 13 off, beginning on the frame after
// its 10-frame wait.
TEST_F(DefeatTest, TheFlashBlinksTwiceInWhiteThreeOnThirteenOff)
{
    down(0, 1);
    s32 frame = 0;
    while (!(playback->stateWord() & kBlinkStarted) && frame < 40) {
        playback->runDefeatSequence();
        ++frame;
    }
    EXPECT_EQ(frame, 11);
    const dgs::ScreenFlash& flash = playback->flash();
    EXPECT_TRUE(flash.isActive());
    EXPECT_EQ(flash.onFrames, 3u);
    EXPECT_EQ(flash.offFrames, 13u);
    EXPECT_EQ(flash.totalFrames, 32);
    EXPECT_EQ(flash.c0, 0x7FFF);
}

// Processing the fallen, in the frame after the flash: every present fighter refreshes its
// tint; a monster has its defeat recorded, effect 813 at its home (a monster with a defeat
// effect) and loses conditions 0, 1, 2, 5, 7, 8, 10 and 11 but not its fall. Every party member
// takes the fallen pose and is reported to the status display; a fallen member resynchronises
// and also loses stone, its wait base and its power-up; a stoned member resynchronises and
// keeps its stone and wait base; a standing one forgets its pending motion; members without
// flag 25 return to their idle motion.
TEST_F(DefeatTest, ProcessingTheFallenByWhatBefellThem)
{
    down(0, 1);
    monster(0).home.y = 2 * 4096;  // the effect takes the home's height too
    for (s32 c : {0, 1, 2, 5, 7, 11, 4}) monster(0).conditions.set(c);
    player(1).conditions.set(btl::cond::kDeath);
    player(2).conditions.set(3);
    for (s32 slot : {1, 2, 3}) {
        for (s32 c : {2, 11}) player(slot).conditions.set(c);
        player(slot).waitBase = 5;
        player(slot).savedMotionId = 7;
    }
    player(1).conditions.set(3);
    player(4).setBattleFlag(25);
    const s32 tints[2] = {player(0).tintRefreshes, monster(1).tintRefreshes};
    s32 guard = 0;
    while (!(playback->stateWord() & kDefeatsProcessed) && guard++ < 100) playback->runDefeatSequence();
    ASSERT_TRUE(playback->stateWord() & kDefeatsProcessed);
    EXPECT_EQ(player(0).tintRefreshes, tints[0] + 1);
    EXPECT_EQ(monster(1).tintRefreshes, tints[1] + 1);

    EXPECT_TRUE(log.has("recordDefeat 5"));
    ASSERT_EQ(log.count("create 813 1"), 1u);
    ASSERT_EQ(backend.made.size(), 1u);
    const s32 effect = backend.made.begin()->first;
    EXPECT_EQ(backend.positions[effect].x, monster(0).home.x);
    EXPECT_EQ(backend.positions[effect].y, monster(0).home.y);
    EXPECT_EQ(backend.positions[effect].z, monster(0).home.z);
    for (s32 c : {0, 1, 2, 5, 7, 11}) EXPECT_FALSE(monster(0).hasCondition(c)) << c;
    EXPECT_TRUE(monster(0).hasCondition(btl::cond::kDeath));
    EXPECT_TRUE(monster(0).hasCondition(4));

    const struct {
        s32 slot;
        bool resync, stone, powerUp;
        s32 waitBase;
        s16 savedMotion;
    } members[] = {
        {1, true, false, true, 0, 7},
        {2, true, true, false, 5, 7},
        {3, false, false, false, 5, -1},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.slot);
        TestPlayer& p = player(m.slot);
        const std::string id = std::to_string(m.slot);
        EXPECT_EQ(p.requestedMotionState, 38);
        EXPECT_EQ(log.has("resync " + id), m.resync);
        EXPECT_EQ(p.hasCondition(3), m.stone);
        EXPECT_EQ(p.hasCondition(2), !m.resync) << "the transient conditions go with a fall or stone";
        EXPECT_EQ(p.hasCondition(11), !m.resync);
        EXPECT_EQ(log.has("powerUp0 " + id), m.powerUp);
        EXPECT_EQ(p.waitBase, m.waitBase);
        EXPECT_EQ(p.savedMotionId, m.savedMotion);
        EXPECT_TRUE(log.has("hp " + id));
        EXPECT_TRUE(log.has("mp " + id));
        EXPECT_TRUE(log.has("toIdle " + id));
    }
    EXPECT_FALSE(log.has("toIdle 4"));
}

// A monster of separate parts whose parts still stand: no defeat effect and no screen effect
// trigger; the main body takes the pose for its standing parts.
TEST_F(DefeatTest, AMonsterWithStandingPartsTakesItsPoseInsteadOfTheEffects)
{
    forms.partsDown = false;
    down(0, 1, 5);
    s32 guard = 0;
    while (!(playback->stateWord() & kDefeatsProcessed) && guard++ < 100) playback->runDefeatSequence();
    ASSERT_TRUE(playback->stateWord() & kDefeatsProcessed);
    EXPECT_TRUE(log.has("partsPose 5"));
    EXPECT_FALSE(log.has("trigger 5"));
    EXPECT_FALSE(log.has("create 813 1"));
    EXPECT_TRUE(log.has("recordDefeat 5"));
}

// Only a present monster that has fallen or turned to stone is falling, and only a party
// member's fall (not its stone) leaves a defeat pending.
TEST_F(DefeatTest, WhoLeavesADefeatPending)
{
    const struct {
        const char* what;
        bool monsterSide;
        s32 condition;
        bool present;
        bool pending;
    } cases[] = {
        {"a monster fallen", true, btl::cond::kDeath, true, true},
        {"a monster of stone", true, 3, true, true},
        {"a fallen monster not present", true, btl::cond::kDeath, false, false},
        {"a party member of stone", false, 3, true, false},
        {"a party member fallen", false, btl::cond::kDeath, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        monster(1).conditions.clearAll();
        player(2).conditions.clearAll();
        BaseBattleCharacter& f = c.monsterSide ? static_cast<BaseBattleCharacter&>(monster(1)) : player(2);
        f.getConditionSet()->set(c.condition);
        f.active = c.present ? 1 : 0;
        EXPECT_EQ(playback->isDefeatPending(), c.pending);
        f.active = 1;
    }
}

// The defeat begins by resetting the playback's flash and loading SE group 101; the screen
// effect is ended only on the frame the fallen are removed; the sequence then waits for each
// of the defeat sounds 7, 8 and 6 of group 101 to end, and at its end no effect or package of
// the action is left.
TEST_F(DefeatTest, TheDefeatEndsOnceItsScreenEffectAndItsSoundsAreOver)
{
    for (s32 sound : {7, 8, 6}) {
        SCOPED_TRACE(sound);
        log.lines.clear();
        monster(2).conditions.clearAll();
        monster(2).clearBattleFlag(kFlagGone);
        down(2, 0);
        playback->setStateWord(0);
        playback->flash().setFlash(dgs::ScreenFlash::kEndless, 3, 0x7FFF);
        effects.load(33, false);
        effects.create(33, 1);
        battle.screenFrames = 1;
        EXPECT_FALSE(playback->runDefeatSequence());
        EXPECT_FALSE(playback->flash().isActive()) << "the flash was reset";
        EXPECT_TRUE(log.has("segroup 101"));
        ASSERT_TRUE(playback->stateWord() & kDefeatsProcessed);
        EXPECT_FALSE(playback->runDefeatSequence());
        EXPECT_FALSE(log.has("endDefeat")) << "the screen effect still runs";
        battle.screenRunning = false;
        battle.playing.insert(101 * 1000 + sound);
        EXPECT_FALSE(playback->runDefeatSequence());
        EXPECT_EQ(log.count("endDefeat"), 1u);
        EXPECT_TRUE(monster(2).isBattleFlag(kFlagGone));
        EXPECT_FALSE(playback->runDefeatSequence()) << "the sound still plays";
        battle.playing.clear();
        effects.create(33, 2);
        EXPECT_TRUE(playback->runDefeatSequence());
        EXPECT_EQ(effects.liveCount(), 0u);
        EXPECT_EQ(effects.packageCount(), 0u);
    }
}

// Only a monster with a defeat effect clears the battle's effects and packages and loads
// package 813 as the defeat begins; a boss or a plain defeat keeps them until the end.
TEST_F(DefeatTest, OnlyADefeatEffectClearsTheEffectsAndLoadsItsPackageAtTheStart)
{
    const struct {
        u8 style;
        bool clears;
    } cases[] = {{1, true}, {2, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        log.lines.clear();
        monster(0).conditions.clearAll();
        monster(0).clearBattleFlag(kFlagGone);
        down(0, c.style);
        playback->setStateWord(0);
        effects.load(33, false);
        effects.create(33, 1);
        playback->runDefeatSequence();
        EXPECT_EQ(effects.liveCount(), c.clears ? 0u : 1u);
        EXPECT_EQ(log.has("loadAsync e813.efp"), c.clears);
        for (s32 guard = 0; guard < 200 && !playback->runDefeatSequence(); ++guard) {
        }
    }
}

// The playback's flash is drawn and advanced on every frame of the defeat stage once bit
// 0x200000 is set, even when the behaviour manager set it and no monster falls.
TEST_F(DefeatTest, TheFlashRunsOnEveryDefeatFrameOnceItsBitIsSet)
{
    player(1).conditions.set(btl::cond::kDeath);
    dgs::ScreenFlash& flash = playback->flash();
    for (const bool bit : {false, true}) {
        SCOPED_TRACE(bit);
        flash.setFlash(dgs::ScreenFlash::kEndless, 3, 0x7FFF);
        playback->setStateWord(bit ? kDefeatFlashReset : 0);
        const u32 before = flash.phaseCounter;
        playback->runDefeatSequence();
        playback->runDefeatSequence();
        EXPECT_EQ(flash.phaseCounter, bit ? before + 2 : before);
    }
}

// A removed monster loses its shadow (alpha 0) with its model.
TEST_F(DefeatTest, ARemovedMonsterLosesItsShadow)
{
    struct ShadowModels : orvtest::QuietFighterModels {
        void setShadowAlpha(s32 index, s32 alpha) override { shadows[index] = alpha; }
        std::map<s32, s32> shadows;
    } models;
    btl::fighterServices().models = &models;
    monster(2).modelIndex = 23;
    down(2, 0);
    framesOf("endDefeat");
    ASSERT_TRUE(monster(2).isBattleFlag(kFlagGone));
    ASSERT_EQ(models.shadows.count(23), 1u);
    EXPECT_EQ(models.shadows[23], 0);
    btl::fighterServices().models = nullptr;
}

}  // namespace
}  // namespace playbacktest
