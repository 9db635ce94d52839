// The common block: initialisation, synchronous save and load, and the cover number steps.
#include <gmock/gmock.h>

#include "tests/user/backup/save_fixture.h"
#include "user/backup/flow/card_utility.h"

using gameparamtool::GetU16;
using gameparamtool::GetU32;

using CommonBlockTest = SaveTest;

// Takes the common block through the save file and back, then checks the cover number steps. A
// save puts the cover number, the records and the current slot into the file; a load restores them
// and sets the current slot again. This state is static, so the round trip overwrites it between
// save and load, and the values read back can only come from the file.
TEST_F(CommonBlockTest, SaveSyncWritesAValidBlockThatLoadsBack)
{
    CommonRomSaveData::setCoverNumber(42);
    CommonRomSaveData::image().records[9].value98 = 0xDEADBEEF;
    gpSetCurrentSlot(2);
    ASSERT_TRUE(CommonRomSaveData::saveSync());
    const std::vector<u8> image = readImage();
    const std::vector<u8> block(image.begin() + 63280, image.begin() + 63280 + 2096);
    EXPECT_TRUE(gpCheckCommonHeader(block.data()));
    EXPECT_EQ(GetU16(block, 36), 42);
    // Records start at byte 42 and take 104 bytes each, so this field lies at 42 + 936 + 98 =
    // 1076.
    EXPECT_EQ(GetU32(block, 42 + 9 * 104 + 98), 0xDEADBEEFu);
    EXPECT_EQ(block[2084], 2);

    CommonRomSaveData::initialize();
    gpSetCurrentSlot(0);
    // The companion is zeroed while its source holds 4321, so the load itself has to copy the
    // value across.
    gp().getCustomCreature()->value26 = 4321;
    pl::PlayerParty::instance().creature().value = 0;
    ASSERT_TRUE(CommonRomSaveData::load());
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 42);
    EXPECT_EQ(gpGetCurrentSlot(), 2);
    EXPECT_EQ(pl::PlayerParty::instance().creature().value, 4321u);  // the companion was refreshed
}

TEST_F(CommonBlockTest, WriterBlockLoadsAndAnOutOfRangeLastSlotReadsAsSlot0)
{
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutCommon(image, 1, 7, userId()));
    writeImage(image);
    ASSERT_TRUE(CommonRomSaveData::load());
    EXPECT_EQ(gpGetCurrentSlot(), 1);
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 7);

    // 200 names no slot; the load still succeeds and replaces the current slot 1 with 0.
    ASSERT_TRUE(gameparamtool::PutCommon(image, 200, 7, userId()));
    writeImage(image);
    ASSERT_TRUE(CommonRomSaveData::load());
    EXPECT_EQ(gpGetCurrentSlot(), 0);
}

TEST_F(CommonBlockTest, SuspendSlotByteLeavesTheLastUsedSlot)
{
    CommonRomSaveData::image().lastUsedSlot = 1;
    gpSetCurrentSlot(kSuspendSlotByte);
    CommonRomSaveData::prepareSave();
    EXPECT_EQ(CommonRomSaveData::image().lastUsedSlot, 1);
}

TEST_F(CommonBlockTest, FailuresReportFalse)
{
    breakSavePath();
    EXPECT_FALSE(CommonRomSaveData::load());
    EXPECT_FALSE(CommonRomSaveData::saveSync());
}

TEST(CoverNumberTest, StepsWrapDownAndStopAt99)
{
    struct Case {
        u16 from, down, up;
    };
    // Down wraps from 0 to 99, but up stops at 99. Values above 99 come back as 99 either way, so
    // 65535 does not roll over to 0.
    const Case cases[] = {{0, 99, 1}, {1, 0, 2}, {50, 49, 51}, {98, 97, 99}, {99, 98, 99}, {100, 99, 99},
                          {65535, 99, 99}};
    for (const Case& c : cases) {
        u16 n = c.from;
        cuCoverNumberDown(&n);
        EXPECT_EQ(n, c.down) << c.from;
        n = c.from;
        cuCoverNumberUp(&n);
        EXPECT_EQ(n, c.up) << c.from;
    }
}
