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
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"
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

// The game-over test reads the run's party: while a member stands it takes the else-label and
// writes nothing; once every member is down the battle is lost and the ending is asked for.
TEST_F(RunScriptTest, AScriptedGameOverTestReadsThePartyAndAsksForTheEnding)
{
    btl::BattleRun run;
    run.start();
    btl::BattleScriptEngine& engine = *run.script.engine();
    const std::string test = "event 1\nStart\nCheckGameover -1 1\nSetVariable var0 4\nLabel 1\nEnd\n";
    ASSERT_TRUE(runScript(run, test, 0));
    EXPECT_EQ(engine.getVariable(0), 0);
    EXPECT_EQ(LastBattleResult, 0xFFFFFFFFu);
    for (s32 slot = 0; slot < static_cast<s32>(btl::PlayerPartySide::kSlotCount); ++slot) {
        btl::BaseBattleCharacter* m = run.characters.partySlot(slot);
        if (!m || !m->active) continue;
        m->hp.current = 0;
        m->getConditionSet()->set(btl::cond::kDeath);
    }
    ASSERT_TRUE(runScript(run, test, 0));
    EXPECT_EQ(engine.getVariable(0), 4);
    EXPECT_EQ(LastBattleResult, 1u);
    EXPECT_EQ(run.system.nextPhase(), 2u);
    run.end();
}

// A scripted end plays the mosaic transition over frames, then halts the battle without the
// part's own fade.
TEST_F(RunScriptTest, AScriptedEndHaltsTheBattleWithoutFadeAfterItsTransition)
{
    btl::BattleRun run;
    run.start();
    EXPECT_FALSE(runScript(run, "event 1\nStart\nEndBattle\nEnd\n", 0));
    EXPECT_TRUE(btl::BattleParameter::instance().isStateFlag(btl::BattleParameter::kEndedByScript));
    EXPECT_FALSE(run.system.isHalted());
    btl::BattleScriptEngine& engine = *run.script.engine();
    int frames = 1;
    while (!engine.step() && frames < 200) ++frames;
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 200);
    EXPECT_TRUE(run.system.isHalted());
    EXPECT_TRUE(run.system.isNoFade());
    run.end();
}

// The queries on who acts read the run's behaviour manager: nobody before the first action,
// then the fighter whose action was executed.
TEST_F(RunScriptTest, ActorQueriesReadTheRunsBehaviourManager)
{
    btl::BattleRun run;
    run.start();
    btl::BattleScriptEngine& engine = *run.script.engine();
    const std::string queries = "event 1\nStart\nGetAttacker var0\nGetAttackerBreed var1\nGetAttackerId var2\n"
                                "IsCounter 1\nSetVariable var3 5\nLabel 1\nGetAbility var4\nEnd\n";
    run.behaviors->request().commandId = 93;  // without an actor the ability is the executed command
    ASSERT_TRUE(runScript(run, queries, 0));
    EXPECT_EQ(engine.getVariable(0), -1);
    EXPECT_EQ(engine.getVariable(1), -1);
    EXPECT_EQ(engine.getVariable(2), -1);
    EXPECT_EQ(engine.getVariable(3), 5);
    EXPECT_EQ(engine.getVariable(4), 93);
    engine.reset();  // the encounter's own scripts back for the battle's events
    btl::BaseBattleCharacter* actor = nullptr;
    for (int i = 0; i < 900 && !actor; ++i) {
        stepFighting(run);
        actor = run.behaviors->request().actor;
    }
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(runScript(run, queries, 0));
    EXPECT_EQ(engine.getVariable(0), actor->getId());
    EXPECT_EQ(engine.getVariable(1), actor->getSide());
    EXPECT_EQ(engine.getVariable(2), actor->isMonster() ? actor->getMonsterId() : actor->asPlayer()->getCharacterId());
    run.end();
}

// A member joins the running battle: the character enters the game's party and the battle's,
// and the script waits while the member's model loads.
TEST_F(RunScriptTest, AddPlayerBringsTheCharacterIntoThePartyAndTheBattle)
{
    constexpr s32 kJoining = 2;
    btl::BattleRun run;
    run.start();
    auto joined = [&run]() -> btl::BaseBattleCharacter* {
        for (s32 slot = 0; slot < static_cast<s32>(btl::PlayerPartySide::kSlotCount); ++slot) {
            btl::BaseBattleCharacter* m = run.characters.partySlot(slot);
            if (m && m->active && m->asPlayer()->getCharacterId() == kJoining) return m;
        }
        return nullptr;
    };
    ASSERT_EQ(joined(), nullptr);
    EXPECT_FALSE(runScript(run, "event 1\nStart\nAddPlayer " + std::to_string(kJoining) + "\nEnd\n", 0));
    EXPECT_TRUE(pl::PlayerParty::instance().findMemberById(kJoining)->isActive());
    btl::BaseBattleCharacter* member = joined();
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->isModelLoading());
    EXPECT_FALSE(run.script.engine()->step());
    run.end();
}

// On a battle without a stage the script models live in numbered slots that load at once:
// a script that loads, animates, places and fades a model runs to its end, and the shadow's
// fade lands in the model's slot.
TEST_F(RunScriptTest, ModelCommandsRunToTheEndOnABattleWithoutAStage)
{
    btl::BattleRun run;
    run.start();
    ASSERT_TRUE(runScript(run, R"(
event 1
Start
CreateModel "m020" "face" var0
WaitLoadingModel 0
WaitLoadingTexture 0
AddMotion 0 "walk"
WaitLoadingMotion 0
StartMotion 0 3 1 4
SetPosition 0 4096 -8192 12288
SetScale 0 2048 4096 6144
SetShadowShow 0 1
SetShadowAlpha 0 8 2
Wait 4
End
)",
                          20));
    const btl::RunScriptModels::OffStage& slot = run.script.models().offStage(0);
    EXPECT_TRUE(slot.used);
    EXPECT_EQ(slot.shadowAlpha, 8);
    EXPECT_EQ(slot.position.x, 4096);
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
