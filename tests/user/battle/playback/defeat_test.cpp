// The defeat sequence: the flash and its two blink sounds for bosses and monsters with a
// defeat effect, the sounds by kind, the sinking speeds, and the removal once the screen
// effect ends.
#include <string>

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

// A fallen member already taken off the field (flag 48) leaves nothing pending.
TEST_F(DefeatTest, AFallenMemberAlreadyGoneIsNoDefeatPending)
{
    player(1).conditions.set(btl::cond::kDeath);
    player(1).setBattleFlag(kFlagGone);
    EXPECT_FALSE(playback->isDefeatPending());
    player(1).clearBattleFlag(kFlagGone);
    EXPECT_TRUE(playback->isDefeatPending());
}

}  // namespace
}  // namespace playbacktest
