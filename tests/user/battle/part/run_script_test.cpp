// The running battle's scripts reach the battle's own music, sound effects and effects: a
// small script loaded into the run's engine changes the music at once and with a fade, plays a
// sound effect, and puts a condition's mark on each monster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/sound/ds_sound.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/special/many_legs.h"

namespace {

using battletest::BattleRunTest;

class RunScriptTest : public BattleRunTest {
protected:
    // Replaces the run's script file with `text` and runs its event 1 for at most `frames`
    // steps; true when it ended.
    bool runScript(btl::BattleRun& run, const std::string& text, int frames)
    {
        orvtool::BattleAiFile file;
        std::string error;
        EXPECT_TRUE(orvtool::AssembleBattleAi(text, &file, &error)) << error;
        m_bytes = orvtool::WriteBattleAi(file);
        btl::BattleScriptEngine& engine = *run.script.engine();
        EXPECT_EQ(engine.loadBytes(m_bytes.data(), static_cast<u32>(m_bytes.size()), &error),
                  btl::BattleScriptFile::Status::kOk)
            << error;
        if (engine.runEvent(1, nullptr)) return true;
        for (int i = 0; i < frames; ++i) {
            btl::BattleSound::instance().update();
            if (engine.step()) return true;
        }
        return false;
    }

private:
    std::vector<u8> m_bytes;
};

TEST_F(RunScriptTest, MusicChangesAtOnceOrAfterItsFadeWithTheBattlesOwnMusic)
{
    constexpr s32 kFieldMusic = 4, kFanfare = 9;
    btl::BattleRun run;
    run.start();
    btl::BattleBGM& bgm = btl::BattleBGM::instance();
    btl::BattleParameter& param = btl::BattleParameter::instance();
    param.clearStateFlag(btl::BattleParameter::kOwnMusic);

    // Fade 0: stopped, freed and the new music started in the same step.
    ASSERT_TRUE(runScript(run, "event 1\nStart\nChangeBGM " + std::to_string(kFieldMusic) + " 0\nEnd\n", 0));
    EXPECT_EQ(bgm.current(), kFieldMusic);
    EXPECT_FALSE(bgm.isStopped());

    // With a fade the script waits for the old music to stop and the new one to load; then
    // it plays and the battle keeps its own music.
    ASSERT_TRUE(runScript(run, "event 1\nStart\nChangeBGM " + std::to_string(kFanfare) + " 5\nEnd\n", 600));
    EXPECT_EQ(bgm.current(), kFanfare);
    EXPECT_TRUE(param.isStateFlag(btl::BattleParameter::kOwnMusic));
    run.end();
}

// On the real music heap, at level 1 when the battle starts (as the game starts it): a change
// with a fade frees the battle's music and loads the new piece once, so each change leaves
// exactly one level above the start and freeing the music at the end returns to it.
TEST_F(RunScriptTest, AMusicChangeWithAFadeTakesOneMusicHeapLevelAndFreeingReturnsIt)
{
    constexpr s32 kBossMusic = 7, kOtherMusic = 11;
    static u8 memory[ds::snd::kSoundMemorySize];
    const ds::snd::SoundConfig config{memory + ds::snd::kSeHeapSize, memory, ds::snd::kBgmHeapSize,
                                      ds::snd::kSeHeapSize, "SOUND/BGM/sound_data.sdat", "SOUND/SE/sound_data.sdat"};
    ASSERT_EQ(ds::snd::dssndInit(&config), 0);
    ASSERT_EQ(ds::snd::dssndGetHeapLevelBgm(), 1);
    btl::BattleRun run;
    run.start();
    btl::BattleBGM& bgm = btl::BattleBGM::instance();
    const s32 startLevel = bgm.startLevel();
    ASSERT_EQ(startLevel, 1);

    for (const s32 music : {kBossMusic, kOtherMusic}) {
        ASSERT_TRUE(runScript(run, "event 1\nStart\nChangeBGM " + std::to_string(music) + " 5\nEnd\n", 600))
            << music;
        EXPECT_EQ(bgm.current(), music);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), startLevel + 1) << music;
    }
    bgm.free();
    EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), startLevel);
    run.end();
    ds::snd::dssndBgmHeap().destroy();
    ds::snd::dssndSeHeap().destroy();
}

TEST_F(RunScriptTest, ASoundEffectPlaysOnTheBattleSound)
{
    constexpr s32 kGroup = 105;
    btl::BattleRun run;
    run.start();
    btl::BattleSound& sound = btl::BattleSound::instance();
    sound.stopAllSE(0);  // every slot free, whatever an earlier battle left playing
    // The PC's sound layer loads no group asynchronously: the load is refused, nothing is
    // loading and the wait goes on at once; the sound itself plays from its own file.
    ASSERT_TRUE(runScript(run,
                          "event 1\nStart\nLoadAsyncSE " + std::to_string(kGroup) + "\nLoadingWaitSE\nPlaySE " +
                              std::to_string(kGroup) + " 3\nEnd\n",
                          0));
    bool played = false;
    for (u32 i = 0; i < btl::BattleSound::kSlotCount; ++i) {
        played = played || (sound.slot(i).group == kGroup && sound.slot(i).id == 3);
    }
    EXPECT_TRUE(played);

    run.end();
}

// The groups loaded during the battle (here as a defeat loads them, at once) are released by
// the script: the list empties and the sound-effect heap is back at the level the battle
// started from. Releasing drops the groups' data only: a sound of a released group asked for
// afterwards still takes a slot, as the battle sound plays whatever it is asked.
TEST_F(RunScriptTest, AllReleaseSEReleasesTheGroupsLoadedDuringTheBattle)
{
    constexpr s32 kDefeatGroup = 101, kBossGroup = 115, kBossSound = 4;
    // The sound layer with its heaps, as the game starts it.
    static u8 memory[ds::snd::kSoundMemorySize];
    const ds::snd::SoundConfig config{memory + ds::snd::kSeHeapSize, memory, ds::snd::kBgmHeapSize,
                                      ds::snd::kSeHeapSize, "SOUND/BGM/sound_data.sdat", "SOUND/SE/sound_data.sdat"};
    ASSERT_EQ(ds::snd::dssndInit(&config), 0);
    btl::BattleRun run;
    run.start();
    btl::BattleSound& sound = btl::BattleSound::instance();
    sound.stopAllSE(0);
    const s32 startLevel = sound.savedHeapLevel();
    ASSERT_EQ(sound.groupCount(), 0u);
    ASSERT_EQ(ds::snd::dssndGetHeapLevelSe(), startLevel);
    sound.loadSEGroup(kBossGroup);
    sound.loadSEGroup(kDefeatGroup);
    ASSERT_EQ(sound.groupCount(), 2u);
    ASSERT_EQ(ds::snd::dssndGetHeapLevelSe(), startLevel + 2);

    ASSERT_TRUE(runScript(run,
                          "event 1\nStart\nAllReleaseSE\nPlaySE " + std::to_string(kBossGroup) + " " +
                              std::to_string(kBossSound) + "\nEnd\n",
                          0));
    EXPECT_EQ(sound.groupCount(), 0u);
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), startLevel);
    EXPECT_EQ(sound.slot(0).group, kBossGroup);
    EXPECT_EQ(sound.slot(0).id, kBossSound);

    // A second release finds nothing left and keeps the start level.
    ASSERT_TRUE(runScript(run, "event 1\nStart\nAllReleaseSE\nEnd\n", 0));
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), startLevel);
    run.end();
    ds::snd::dssndBgmHeap().destroy();
    ds::snd::dssndSeHeap().destroy();
}

TEST_F(RunScriptTest, AConditionSetOnEveryMonsterStandsAsItsMarkOnEach)
{
    constexpr s32 kBlindness = 7;
    btl::BattleRun run;
    run.start();
    btl::BattleEffect& effects = run.presentation->effects();
    const u32 liveBefore = effects.liveCount();
    // The command waits while the marks play.
    EXPECT_FALSE(runScript(run, "event 1\nStart\nSetConditionAllMonster " + std::to_string(kBlindness) + "\nEnd\n", 0));
    u32 marked = 0, monsters = 0;
    for (u8 m = 0; m < btl::MonsterPartySide::kSlotCount; ++m) {
        btl::BattleMonster* f = run.monsters.getSlot(m);
        if (!f || !f->active) continue;
        ++monsters;
        EXPECT_TRUE(f->hasCondition(kBlindness)) << int(m);
        if (f->findFreeReserve() != 0) ++marked;  // its first reservation holds the mark
    }
    ASSERT_GT(monsters, 0u);
    EXPECT_EQ(marked, monsters);
    EXPECT_EQ(effects.liveCount(), liveBefore + monsters);
    run.end();
}

// The scripts' leg count is the many-legged boss's own: every leg it holds at first, then
// the legs the erase leaves; a monster of another class has none.
TEST_F(RunScriptTest, TheScriptsCountTheLegsTheBossStillHolds)
{
    btl::BattleRun run;
    btl::RunScriptParty party(run);
    btl::BattleBrumhold boss;
    ASSERT_TRUE(boss.mbCreateModel());
    EXPECT_EQ(party.remainingLegs(boss), 8);
    boss.eraseLegsFrom(3);
    EXPECT_EQ(party.remainingLegs(boss), 3);
    boss.eraseLegsFrom(0);  // at least one leg stays
    EXPECT_EQ(party.remainingLegs(boss), 1);
    btl::BattleMonster plain;
    EXPECT_EQ(party.remainingLegs(plain), 0);
}

}  // namespace
