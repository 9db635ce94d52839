// The battle's four system sounds (refusal, confirm, back, cursor move): each plays its effect of
// the system group at full volume, and a second press restarts it instead of layering it.
#include <gtest/gtest.h>

#include "sound/bridge/snd_bridge_state.h"
#include "tests/sound/bridge/bridge_test_support.h"
#include "user/battle/sound/battle_sound.h"

namespace {

using namespace ds::snd;
using btl::BattleSound;

class SystemSoundsTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // Long enough to be still sounding when the slots are counted a few frames later; a sound
        // that had run out would be missing from the count.
        const akbtool::Bytes longSound = soundtest::PcmImage(320000);
        for (const char* n : {"SE000_00.akb", "SE000_01.akb", "SE000_02.akb", "SE000_03.akb"})
            bridgetest::WriteFile(root / "files" / "SOUND" / "SE" / n, longSound);
        // One block holds both heaps: the effects' heap takes the first kSeHeapSize bytes and the
        // music heap starts right behind it.
        SoundConfig config{memory + kSeHeapSize, memory, kBgmHeapSize, kSeHeapSize, "SOUND/BGM/sound_data.sdat",
                           "SOUND/SE/sound_data.sdat"};
        ASSERT_EQ(dssndInit(&config), 0);
        sound = BattleSound{};
        sound.start();
    }
    void TearDown() override
    {
        sound.stopAllSE(0);
        // Runs the stop through the sound layer and the bridge before the heaps under them are
        // destroyed.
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
    // The playing slots of the battle sound, with the effect each plays.
    u32 Playing(s32 group, s32 id, u32* volume) const
    {
        u32 n = 0;
        for (u32 i = 0; i < BattleSound::kSlotCount; ++i) {
            const BattleSound::Slot& s = sound.slot(i);
            if (!dssndIsPlayingSe(&s.handle)) continue;
            if (s.group != group || s.id != id) continue;
            ++n;
            // Written only for a matching slot that the bridge still owns, the last match winning;
            // otherwise the caller's value stays, so a start value of 0 exposes a sound that never
            // played.
            if (const SndBridgeSlot* b = sndbridge::OwnedSlot(&s.handle.handle)) *volume = b->volume;
        }
        return n;
    }

    static u8 memory[kSoundMemorySize];
    BattleSound sound;
};
u8 SystemSoundsTest::memory[kSoundMemorySize];

TEST_F(SystemSoundsTest, EachSystemSoundPlaysItsEffectOnceAtFullVolume)
{
    struct Row {
        void (BattleSound::*play)();
        s32 id;
    };
    const Row rows[] = {
        {&BattleSound::playSystemSE0, 0},
        {&BattleSound::playSystemSE1, 1},
        {&BattleSound::playSystemSE2, 2},
        {&BattleSound::playSystemSE3, 3},
    };
    for (const Row& r : rows) {
        (sound.*r.play)();
        // The first press has to be sounding before the second one comes: layering would then give
        // a count of 2, a restart gives 1.
        Frame();
        (sound.*r.play)();
        Frame();
        u32 volume = 0;
        EXPECT_EQ(Playing(0, r.id, &volume), 1u) << "sound " << r.id << " restarts, not layered";
        EXPECT_EQ(volume, 127u) << r.id;
        for (s32 other = 0; other < 4; ++other) {
            if (other == r.id) continue;
            u32 unused = 0;
            EXPECT_EQ(Playing(0, other, &unused), 0u) << "sound " << r.id << " plays no other effect";
        }
        // Silences this row's effect before the next row: effect 0 still playing would be counted
        // among the others when row 1 expects 0 of them.
        sound.stopAllSE(0);
        Frame();
    }
}

}  // namespace
