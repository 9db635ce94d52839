// The battle's sound effects and music over the engine sound layer and a silent bridge.
#include <gtest/gtest.h>

#include "sound/bridge/snd_bridge_state.h"
#include "tests/sound/bridge/bridge_test_support.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/battle/sound/battle_sound_service.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

using namespace ds::snd;
using btl::BattleBGM;
using btl::BattleSound;

class BattleSoundTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // Ten different effects of group 5, and the pair sounds.
        const akbtool::Bytes longSound = soundtest::PcmImage(320000);
        for (int id = 0; id < 11; ++id) {
            char name[32];
            std::snprintf(name, sizeof name, "SE005_%02d.akb", id);
            bridgetest::WriteFile(root / "files" / "SOUND" / "SE" / name, longSound);
        }
        for (const char* n : {"SE101_09.akb", "SE101_10.akb", "SE000_01.akb", "SE000_03.akb"})
            bridgetest::WriteFile(root / "files" / "SOUND" / "SE" / n, longSound);
        SoundConfig config{memory + kSeHeapSize, memory, kBgmHeapSize, kSeHeapSize, "SOUND/BGM/sound_data.sdat",
                           "SOUND/SE/sound_data.sdat"};
        ASSERT_EQ(dssndInit(&config), 0);
        sound = BattleSound{};
        btl::BattleParameter::instance().clear();
    }
    void TearDown() override
    {
        sound.stopAllSE(0);
        Frame();
        dssndBgmHeap().destroy();
        dssndSeHeap().destroy();
        dssndDestroyLoader();
        BridgeTest::TearDown();
    }
    static void Frame()
    {
        dssndUpdate();
        SndBridgeUpdate();
    }
    u32 PlayingSlots() const
    {
        u32 n = 0;
        for (u32 i = 0; i < BattleSound::kSlotCount; ++i) n += dssndIsPlayingSe(&sound.slot(i).handle) ? 1 : 0;
        return n;
    }

    static u8 memory[kSoundMemorySize];
    BattleSound sound;
};
u8 BattleSoundTest::memory[kSoundMemorySize];

TEST_F(BattleSoundTest, TenSlotsPlayingLeaveNoRoomForAnEleventh)
{
    sound.start();
    for (s32 id = 0; id < 10; ++id) {
        sound.playSE(5, id, false, 127, 0);
        Frame();
    }
    ASSERT_EQ(PlayingSlots(), 10u);
    sound.playSE(5, 10, false, 127, 0);
    Frame();
    EXPECT_FALSE(sound.isSEPlaying(5, 10));
    for (s32 id = 0; id < 10; ++id) EXPECT_TRUE(sound.isSEPlaying(5, id)) << id;

    // A slot that stopped is taken by the next sound.
    dssndStopNowSe(const_cast<SeHandle*>(&sound.slot(3).handle));
    Frame();
    sound.playSE(5, 10, false, 127, 0);
    Frame();
    EXPECT_TRUE(sound.isSEPlaying(5, 10));
    EXPECT_EQ(sound.slot(3).id, 10);
}

TEST_F(BattleSoundTest, StopSameFirstRestartsInsteadOfLayering)
{
    sound.start();
    sound.playSE(5, 1, false, 127, 0);
    Frame();
    sound.playSE(5, 1, false, 127, 0);  // layered: two slots
    Frame();
    EXPECT_EQ(PlayingSlots(), 2u);

    sound.playSE(5, 1, true, 127, 0);  // both stopped, played once again in the first slot
    Frame();
    EXPECT_EQ(PlayingSlots(), 1u);
    EXPECT_TRUE(dssndIsPlayingSe(&sound.slot(0).handle));
    EXPECT_EQ(sound.slot(0).group, 5);

    // The system and pair sounds stop their own first, too.
    sound.playSystemSE1();
    Frame();
    sound.playSystemSE1();
    Frame();
    sound.playPairSE(0);
    Frame();
    sound.playPairSE(1);
    Frame();
    btl::BattleSoundService fighters(sound);
    fighters.playSE(101, 9);  // the fighters' sounds stop their own first as well
    Frame();
    EXPECT_TRUE(sound.isSEPlaying(0, 1));
    EXPECT_TRUE(sound.isSEPlaying(101, 10));
    EXPECT_TRUE(sound.isSEPlaying(101, 9));
    EXPECT_EQ(PlayingSlots(), 4u);
}

TEST_F(BattleSoundTest, AGroupLoadsOnceAndHeapLevelsPopBackToTheSavedLevel)
{
    dssndLoadSe(0, 0);
    dssndLoadSe(0, 0);
    dssndLoadSe(0, 0);
    ASSERT_EQ(dssndGetHeapLevelSe(), 4);
    sound.start();  // back to level 2
    EXPECT_EQ(sound.savedHeapLevel(), 2);
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);

    sound.loadSEGroup(7);
    sound.loadSEGroup(7);
    EXPECT_EQ(sound.groupCount(), 1u);
    EXPECT_EQ(dssndGetHeapLevelSe(), 3);
    sound.loadSEGroup(8);
    sound.loadSEGroup(9);
    EXPECT_EQ(sound.groupCount(), 3u);
    EXPECT_EQ(dssndGetHeapLevelSe(), 5);
    EXPECT_FALSE(sound.isSELoading());

    EXPECT_TRUE(sound.releaseLastSEGroup());
    EXPECT_EQ(sound.groupCount(), 2u);
    EXPECT_EQ(sound.group(1).id, 8);
    EXPECT_EQ(dssndGetHeapLevelSe(), 4);
    sound.releaseSEGroups();
    EXPECT_EQ(sound.groupCount(), 0u);
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
    EXPECT_TRUE(sound.releaseLastSEGroup());  // nothing left: nothing popped
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);

    sound.loadSEGroup(3);
    sound.loadSEGroup(4);
    sound.popSEHeapToSaved();
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
    // At the saved level a release neither pops nor drops the listed groups.
    EXPECT_TRUE(sound.releaseLastSEGroup());
    EXPECT_EQ(sound.groupCount(), 2u);
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
}

TEST_F(BattleSoundTest, ASixthGroupIsFatal)
{
    sound.start();
    for (s32 g = 1; g <= 5; ++g) sound.loadSEGroup(g);
    EXPECT_EQ(sound.groupCount(), 5u);
    EXPECT_DEATH(sound.loadSEGroup(6), "vector size over\\.");
}

TEST_F(BattleSoundTest, EncounterMusicOrTheFieldsMusic)
{
    BgmHandle field;
    const u32 fieldMusic = 1;
    dssndPlayBgm(&field, &fieldMusic);
    Frame();
    BattleBGM bgm(&field);
    bgm.initialize();
    const s32 startLevel = dssndGetHeapLevelBgm();
    EXPECT_EQ(bgm.startLevel(), startLevel);

    MonsterPartyRecord keep{};
    keep.music = -1;
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kOwnMusic);
    bgm.startEncounterMusic(&keep);
    Frame();
    EXPECT_FALSE(btl::BattleParameter::instance().isStateFlag(btl::BattleParameter::kOwnMusic));
    EXPECT_EQ(dssndGetSeqNoBgm(&field), 1);
    EXPECT_EQ(bgm.current(), BattleBGM::kNone);
    EXPECT_FALSE(bgm.isStopped());

    // The battle's own piece: the field's is stopped first, as the encounter does.
    dssndStopNow(&field);
    Frame();
    MonsterPartyRecord own{};
    own.music = 2;
    bgm.startEncounterMusic(&own);
    Frame();
    EXPECT_TRUE(btl::BattleParameter::instance().isStateFlag(btl::BattleParameter::kOwnMusic));
    EXPECT_EQ(bgm.current(), 2);
    EXPECT_EQ(dssndGetSeqNoBgm(&field), 2);
    EXPECT_EQ(dssndGetHeapLevelBgm(), startLevel + 1);

    bgm.free();
    Frame();
    EXPECT_EQ(bgm.current(), BattleBGM::kNone);
    EXPECT_TRUE(bgm.isStopped());
    EXPECT_EQ(dssndGetHeapLevelBgm(), startLevel);
    bgm.free();  // never below the level of the start
    EXPECT_EQ(dssndGetHeapLevelBgm(), startLevel);
}

// Freeing the music pops only the levels the battle took: at the level of the start, above the
// first, nothing is popped.
TEST_F(BattleSoundTest, FreeingTheMusicKeepsTheLevelsFoundAtTheStart)
{
    dssndBgmHeap().pushState();
    BgmHandle field;
    BattleBGM bgm(&field);
    bgm.initialize();
    const s32 startLevel = dssndGetHeapLevelBgm();
    ASSERT_GT(startLevel, 1);
    bgm.free();
    EXPECT_EQ(dssndGetHeapLevelBgm(), startLevel);
}

// The two pair sounds are different effects of the pair group: the first is effect 10, the
// second effect 9, each played alone; played again, each restarts instead of layering.
TEST_F(BattleSoundTest, PairSoundsPlayTheirOwnEffects)
{
    sound.start();
    sound.playPairSE(0);
    Frame();
    sound.playPairSE(0);
    Frame();
    EXPECT_TRUE(sound.isSEPlaying(101, 10));
    EXPECT_FALSE(sound.isSEPlaying(101, 9));
    EXPECT_EQ(PlayingSlots(), 1u);
    sound.stopAllSE(0);
    Frame();
    sound.playPairSE(1);
    Frame();
    sound.playPairSE(1);
    Frame();
    EXPECT_TRUE(sound.isSEPlaying(101, 9));
    EXPECT_FALSE(sound.isSEPlaying(101, 10));
    EXPECT_EQ(PlayingSlots(), 1u);
}

// Stopping every effect with a fade lowers each one over the fade's frames: still sounding on
// the frame before the last, gone on the last.
TEST_F(BattleSoundTest, StoppingAllEffectsFadesThemOverTheGivenFrames)
{
    sound.start();
    sound.playSE(5, 1, false, 127, 0);
    Frame();
    sound.playSE(5, 2, false, 100, 0);
    Frame();
    ASSERT_EQ(PlayingSlots(), 2u);
    const SndBridgeSlot* slots[2] = {sndbridge::OwnedSlot(&sound.slot(0).handle.handle),
                                     sndbridge::OwnedSlot(&sound.slot(1).handle.handle)};
    ASSERT_NE(slots[0], nullptr);
    ASSERT_NE(slots[1], nullptr);
    sound.stopAllSE(30);
    for (const SndBridgeSlot* b : slots) EXPECT_EQ(b->fadeFrames, 30u);
    for (int f = 1; f < 30; ++f) {
        Frame();
        for (const SndBridgeSlot* b : slots) ASSERT_TRUE(b->flags & SND_SLOT_PLAYING) << "frame " << f;
    }
    Frame();
    for (const SndBridgeSlot* b : slots) EXPECT_FALSE(b->flags & SND_SLOT_PLAYING);
}

// While the sound loader still reads, a group cannot be released.
TEST_F(BattleSoundTest, ReleasingWhileTheLoaderReadsIsFatal)
{
    sound.start();
    sound.loadSEGroup(7);
    SoundDivideLoader::addRequest(SoundRequest{});
    ASSERT_TRUE(sound.isSELoading());
    EXPECT_DEATH(sound.releaseLastSEGroup(), "se is loading\\.");
    SoundDivideLoader::clear();
    EXPECT_FALSE(sound.isSELoading());
    EXPECT_TRUE(sound.releaseLastSEGroup());
    EXPECT_EQ(sound.groupCount(), 0u);
}

// Music 0 is a piece of the encounter's own like any other; only -1 keeps the field's music.
TEST_F(BattleSoundTest, EncounterMusicZeroIsTheBattlesOwn)
{
    bridgetest::WriteFile(root / "files" / "SOUND" / "BGM" / "BGM00.akb", soundtest::PcmImage(320000));
    BgmHandle field;
    BattleBGM bgm(&field);
    bgm.initialize();
    MonsterPartyRecord own{};
    own.music = 0;
    bgm.startEncounterMusic(&own);
    Frame();
    EXPECT_TRUE(btl::BattleParameter::instance().isStateFlag(btl::BattleParameter::kOwnMusic));
    EXPECT_EQ(bgm.current(), 0);
    EXPECT_EQ(dssndGetSeqNoBgm(&field), 0);
    bgm.free();
}

// Stopping the music forgets it at once (the battle's and the handle's music number) and fades
// it out over the given frames.
TEST_F(BattleSoundTest, StoppingTheMusicFadesItOverTheGivenFrames)
{
    BgmHandle field;
    BattleBGM bgm(&field);
    bgm.initialize();
    bgm.play(2);
    Frame();
    ASSERT_FALSE(bgm.isStopped());
    const SndBridgeSlot* slot = sndbridge::OwnedSlot(&field.handle);
    ASSERT_NE(slot, nullptr);
    bgm.stop(15);
    EXPECT_EQ(bgm.current(), BattleBGM::kNone);
    EXPECT_EQ(field.seqNo, -1);
    EXPECT_EQ(slot->fadeFrames, 15u);
    for (int f = 1; f < 15; ++f) {
        Frame();
        ASSERT_TRUE(slot->flags & SND_SLOT_PLAYING) << "frame " << f;
    }
    Frame();
    EXPECT_FALSE(slot->flags & SND_SLOT_PLAYING);
    EXPECT_TRUE(bgm.isStopped());
    bgm.free();
}

// After a battle that kept the field's music, the music heap goes back to the field's level 1.
TEST_F(BattleSoundTest, FieldMusicHeapIsLevelOne)
{
    dssndBgmHeap().pushState();
    dssndBgmHeap().pushState();
    dssndBgmHeap().pushState();
    ASSERT_GT(dssndGetHeapLevelBgm(), 1);
    BattleBGM bgm(nullptr);
    bgm.restoreFieldMusicHeap();
    EXPECT_EQ(dssndGetHeapLevelBgm(), 1);
}

}  // namespace

namespace {

// An effect sounds at the volume it is played with, and only its own (group, id) pair reports
// it playing: the same id in another group does not.
TEST_F(BattleSoundTest, AnEffectPlaysAtItsVolumeAndIsKnownByGroupAndId)
{
    sound.start();
    sound.playSE(5, 1, false, 100, 0);
    Frame();
    const SndBridgeSlot* b = sndbridge::OwnedSlot(&sound.slot(0).handle.handle);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->volume, 100u);
    EXPECT_TRUE(sound.isSEPlaying(5, 1));
    EXPECT_FALSE(sound.isSEPlaying(0, 1));
    EXPECT_FALSE(sound.isSEPlaying(5, 2));
}

// A new battle starts with no loaded group of its own, whatever the last one left listed.
TEST_F(BattleSoundTest, StartForgetsTheGroupsOfTheLastBattle)
{
    sound.start();
    sound.loadSEGroup(7);
    sound.loadSEGroup(8);
    ASSERT_EQ(sound.groupCount(), 2u);
    sound.start();
    EXPECT_EQ(sound.groupCount(), 0u);
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
    sound.loadSEGroup(7);  // listed again: loaded again
    EXPECT_EQ(sound.groupCount(), 1u);
    EXPECT_EQ(dssndGetHeapLevelSe(), 3);
}

// Releasing every group stops at the saved heap level: groups still listed there stay listed.
TEST_F(BattleSoundTest, ReleasingEveryGroupStopsAtTheSavedLevel)
{
    sound.start();
    sound.loadSEGroup(3);
    sound.loadSEGroup(4);
    sound.popSEHeapToSaved();
    ASSERT_EQ(dssndGetHeapLevelSe(), 2);
    sound.releaseSEGroups();
    EXPECT_EQ(sound.groupCount(), 2u);
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
}

// A group whose load fails is not listed, so nothing is released for it and it is tried again
// when asked for next time; the asynchronous load fails here in the same way.
TEST_F(BattleSoundTest, AGroupThatFailsToLoadIsNotListed)
{
    sound.start();
    sound.loadSEGroup(-1);
    EXPECT_EQ(sound.groupCount(), 0u);
    sound.startLoadSEGroup(9);
    EXPECT_EQ(sound.groupCount(), 0u);
    EXPECT_FALSE(sound.isSELoading());
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
}

}  // namespace

namespace {

// Freeing the music stops the handle at once even where no level of the battle's is left to
// pop: the field's piece, kept through the battle, ends in the next frame without a fade.
TEST_F(BattleSoundTest, FreeingTheMusicStopsTheFieldsPieceAtOnce)
{
    BgmHandle field;
    const u32 fieldMusic = 1;
    dssndPlayBgm(&field, &fieldMusic);
    Frame();
    BattleBGM bgm(&field);
    bgm.initialize();
    ASSERT_FALSE(bgm.isStopped());
    const s32 startLevel = dssndGetHeapLevelBgm();
    bgm.free();
    Frame();
    EXPECT_TRUE(bgm.isStopped());
    EXPECT_EQ(bgm.current(), BattleBGM::kNone);
    EXPECT_EQ(dssndGetHeapLevelBgm(), startLevel);
}

}  // namespace

namespace {

// Each free gives back one level of the music heap: a battle that loaded two pieces frees the
// second first, and the first with a second free.
TEST_F(BattleSoundTest, EachFreePopsOneMusicLevel)
{
    BgmHandle field;
    BattleBGM bgm(&field);
    bgm.initialize();
    const s32 startLevel = dssndGetHeapLevelBgm();
    bgm.load(2);
    bgm.play(1);
    Frame();
    ASSERT_EQ(dssndGetHeapLevelBgm(), startLevel + 2);
    bgm.free();
    EXPECT_EQ(dssndGetHeapLevelBgm(), startLevel + 1);
    bgm.free();
    EXPECT_EQ(dssndGetHeapLevelBgm(), startLevel);
}

}  // namespace
