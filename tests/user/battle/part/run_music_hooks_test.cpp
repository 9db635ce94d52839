// The player actions' music hooks on the running battle's own music, on the real music heap
// (at level 1 when the battle starts, as the game starts it): the hidden member's appearance
// stops the battle's piece, frees the music heap down to level 1 and plays piece 29; the
// playback's music stop (a defeat effect's) ends the piece. A motion's sound effect plays on the
// battle's sound; the playback's stop ends every effect. A battle left for the title takes
// the sound-effect heap back to level 2 and the music heap to level 1.
#include <gtest/gtest.h>

#include "system/ds/sound/ds_sound.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/battle/part/part_steps.h"
#include "user/battle/part/run_player_actions.h"
#include "user/battle/part/run_present_adapters.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kBattleMusic = 7;
constexpr s32 kShowMusic = 29;
constexpr s32 kShowFade = 5;

class RunMusicHooksTest : public BattleRunTest {
protected:
    void SetUp() override
    {
        BattleRunTest::SetUp();
        const ds::snd::SoundConfig config{m_memory + ds::snd::kSeHeapSize, m_memory, ds::snd::kBgmHeapSize,
                                          ds::snd::kSeHeapSize, "SOUND/BGM/sound_data.sdat",
                                          "SOUND/SE/sound_data.sdat"};
        ASSERT_EQ(ds::snd::dssndInit(&config), 0);
        ASSERT_EQ(ds::snd::dssndGetHeapLevelBgm(), 1);
    }
    void TearDown() override
    {
        ds::snd::dssndBgmHeap().destroy();
        ds::snd::dssndSeHeap().destroy();
        BattleRunTest::TearDown();
    }
    // The battle's piece loaded above the start level and playing.
    static void playBattleMusic()
    {
        btl::BattleBGM& bgm = btl::BattleBGM::instance();
        bgm.play(kBattleMusic);
        ASSERT_EQ(bgm.current(), kBattleMusic);
        ASSERT_FALSE(bgm.isStopped());
        ASSERT_GT(ds::snd::dssndGetHeapLevelBgm(), 1);
    }

private:
    static inline u8 m_memory[ds::snd::kSoundMemorySize];
};

TEST_F(RunMusicHooksTest, TheShownMembersMusicStopsFreesTheHeapToLevel1AndPlaysPiece29)
{
    btl::BattleRun run;
    run.start();
    playBattleMusic();
    btl::BattleBGM& bgm = btl::BattleBGM::instance();
    btl::RunPlayerBgm hooks(run);

    // (The PC's sound layer ends a piece at once, whatever its fade.)
    hooks.stop(kShowFade);
    EXPECT_EQ(bgm.current(), btl::BattleBGM::kNone);
    EXPECT_TRUE(bgm.isStopped());
    EXPECT_GT(ds::snd::dssndGetHeapLevelBgm(), 1) << "stopping keeps the piece's data";

    hooks.releaseData(1);
    EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), 1);
    hooks.play(kShowMusic);
    EXPECT_EQ(bgm.current(), kShowMusic);
    EXPECT_FALSE(bgm.isStopped());
    run.end();
}

TEST_F(RunMusicHooksTest, ThePlaybacksMusicStopEndsThePiece)
{
    btl::BattleRun run;
    run.start();
    playBattleMusic();
    btl::BattleBGM& bgm = btl::BattleBGM::instance();
    btl::RunPlaybackBattle battle(run);
    battle.stopMusic(kShowFade);
    EXPECT_EQ(bgm.current(), btl::BattleBGM::kNone);
    EXPECT_TRUE(bgm.isStopped());
    run.end();
}

u32 playingSlots(s32 group, s32 id)
{
    const btl::BattleSound& sound = btl::BattleSound::instance();
    u32 n = 0;
    for (u32 i = 0; i < btl::BattleSound::kSlotCount; ++i) {
        const btl::BattleSound::Slot& s = sound.slot(i);
        if ((group < 0 || (s.group == group && s.id == id)) && ds::snd::dssndIsPlayingSe(&s.handle)) ++n;
    }
    return n;
}

TEST_F(RunMusicHooksTest, AMotionsSoundPlaysOnTheBattleSoundAndThePlaybackStopsEveryOne)
{
    constexpr s32 kGroup = 105, kHit = 3;
    constexpr s32 kSystemGroup = 0, kDecide = 1;
    btl::BattleRun run;
    run.start();
    btl::BattleSound& sound = btl::BattleSound::instance();
    sound.stopAllSE(0);
    btl::RunMotionServices motion;
    btl::RunPlaybackBattle battle(run);
    motion.playSE(kGroup, kHit);
    EXPECT_EQ(playingSlots(kGroup, kHit), 1u);
    battle.playSE(kSystemGroup, kDecide, false);
    battle.playSE(kSystemGroup, kDecide, false);
    EXPECT_EQ(playingSlots(kSystemGroup, kDecide), 2u);
    battle.stopAllSE();
    EXPECT_EQ(playingSlots(-1, -1), 0u);
    run.end();
}

TEST_F(RunMusicHooksTest, LeavingForTheTitleTakesTheSoundHeapsBackToLevels2And1)
{
    constexpr s32 kGroups[] = {105, 153, 155};
    btl::BattleRun run;
    run.start();
    playBattleMusic();
    for (const s32 group : kGroups) btl::BattleSound::instance().loadSEGroup(group);
    ASSERT_GT(ds::snd::dssndGetHeapLevelSe(), 2);
    btl::restoreSoundHeapsForTitle();
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), 2);
    EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), 1);
    run.end();
}

}  // namespace
