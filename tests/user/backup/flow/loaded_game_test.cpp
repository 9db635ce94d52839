// The step after a load: the block's own state, then the volumes and the screen's turn its
// settings hold.
#include <gmock/gmock.h>

#include <cstring>

#include "platform/frame/view.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/user/backup/save_fixture.h"
#include "user/backup/flow/loaded_game.h"

using LoadedGameTest = SaveTest;

TEST_F(LoadedGameTest, SetsVolumesScreenFlipAndRestartsTheClock)
{
    GameParameterImage& image = gp().image();
    image.settings[1] = 0x28 & ~GameParameter::kScreenFlipOffBit;  // flip on
    image.settings[2] = 10;
    image.settings[3] = 20;
    image.settings[4] = 30;
    gp().compressNaviMap();
    std::memcpy(image.naviData, GPCompresser::work(), sizeof image.naviData);
    ds::CClock::instance().setPlaySeconds(40);
    OS_SetupViewport(true);
    gpApplyLoadedData();
    EXPECT_TRUE(OS_GetScreenFlip());
    EXPECT_FLOAT_EQ(frame::LetterboxAspect(), 1.5f);  // the frame's own proportions, as a new game
    EXPECT_EQ(SndBridgeGetPlayerVolume(0), 10u);
    EXPECT_EQ(SndBridgeGetPlayerVolume(1), 20u);
    EXPECT_EQ(SndBridgeGetPlayerVolume(2), 30u);
    EXPECT_EQ(ds::CClock::instance().getPlaySeconds(), 0u);

    image.settings[1] = 0x28;  // bit 3 set: the picture is not turned
    gpApplyLoadedData();
    EXPECT_FALSE(OS_GetScreenFlip());
}
