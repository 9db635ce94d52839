// The monster view's music loader on the engine sound layer: one BGM heap level per piece,
// given back when the next piece comes and when the view ends.
#include <gtest/gtest.h>

#include "system/ds/sound/ds_sound.h"
#include "tests/sound/bridge/bridge_test_support.h"
#include "user/part/main/wayfowlmenu/monster/mr_viewer.h"
#include "user/part/main/wayfowlmenu/music/mp_sound.h"

namespace {

using namespace ds::snd;

class MonsterMusicTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        ASSERT_EQ(music::mpSoundNormal(sound), 0);
    }
    void TearDown() override
    {
        dssndBgmHeap().destroy();
        dssndSeHeap().destroy();
        dssndDestroyLoader();
        BridgeTest::TearDown();
    }
    static u8 memory[kSoundMemorySize];
    music::MPSoundMemory sound{memory, "SOUND/BGM/sound_data.sdat", "SOUND/SE/sound_data.sdat"};
};
u8 MonsterMusicTest::memory[kSoundMemorySize];

TEST_F(MonsterMusicTest, EachPieceHoldsOneLevelUntilTheNextOrTheEnd)
{
    mr::MRBgmLoader loader;
    loader.reset();
    const s32 base = dssndGetHeapLevelBgm();
    loader.load(10);
    EXPECT_EQ(dssndGetHeapLevelBgm(), base + 1);
    EXPECT_EQ(loader.state(), mr::MRBgmLoader::kLoaded);
    EXPECT_EQ(loader.loaded(), 10);
    // A monster with other music: the menu's level goes before the monster's is taken.
    loader.load(23);
    EXPECT_EQ(dssndGetHeapLevelBgm(), base + 1);
    EXPECT_EQ(loader.loaded(), 23);
    loader.load(23);  // the same piece again changes nothing
    EXPECT_EQ(dssndGetHeapLevelBgm(), base + 1);
    loader.release();
    EXPECT_EQ(dssndGetHeapLevelBgm(), base);
    loader.release();  // nothing held: nothing popped
    EXPECT_EQ(dssndGetHeapLevelBgm(), base);
}

}  // namespace
