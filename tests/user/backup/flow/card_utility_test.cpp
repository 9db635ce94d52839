// Slot scans, the suspend-save and init-marker checks and the block header checks.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/user/backup/save_fixture.h"
#include "user/backup/flow/card_utility.h"

using gameparamtool::PutU32;

using CardUtilityTest = SaveTest;

namespace {

// A block with a present member (valid when written with its sums).
std::vector<u8> partyBlock()
{
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 3, {4, 20, 100, 100, 10, 10, 0, 0});
    return block;
}

// What the format screen leaves: a stamped header over an empty payload.
void putFormattedSlot(std::vector<u8>& image, u32 slot, u64 user)
{
    ds::SaveHeader header;
    gpStampSlotHeader(&header);
    u8 bytes[36];
    header.ToBytes(bytes);
    std::memcpy(&image[slot * 15808], "cd1000", 7);
    std::memcpy(&image[slot * 15808 + 7], bytes + 7, 29);
    (void)user;
}

}  // namespace

TEST_F(CardUtilityTest, ScanReportsValidNoDataAndInvalidSlots)
{
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, partyBlock(), userId()));
    putFormattedSlot(image, 1, userId());
    ASSERT_TRUE(gameparamtool::PutSlot(image, 2, partyBlock(), userId() + 1));  // another store user
    writeImage(image);
    EXPECT_EQ(cuScanSaveSlots(), 1);
    EXPECT_EQ(cuGetSlotStatus(0), SLOT_VALID);
    EXPECT_EQ(cuGetSlotStatus(1), SLOT_NO_DATA);
    EXPECT_EQ(cuGetSlotStatus(2), SLOT_INVALID_HEADER);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);  // every slot buffer released
}

// A slot found damaged is named on the console with the file, and the file is kept beside it
// as it is; the next scan of the same damage says nothing more and keeps nothing more.
TEST_F(CardUtilityTest, DamagedSlotIsNamedOnceAndTheFileKept)
{
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, partyBlock(), userId()));
    ASSERT_TRUE(gameparamtool::PutSlot(image, 1, partyBlock(), userId()));
    image[40] ^= 0xFF;  // slot 0's payload no longer matches its sum
    writeImage(image);
    for (u8 slot = 0; slot < 3; ++slot) cuSetSlotStatus(slot, SLOT_ACCESS_ERROR);
    // The copies this test makes (earlier tests of the process may have left theirs).
    std::vector<std::string> before;
    const auto copies = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(s_dir)) {
            const std::string name = e.path().string();
            if (e.path().filename().string().rfind("SAVE.BIN.bad-", 0) == 0 &&
                std::find(before.begin(), before.end(), name) == before.end())
                names.push_back(name);
        }
        return names;
    };
    before = copies();
    testing::internal::CaptureStderr();
    bool damaged = false;
    EXPECT_EQ(cuScanSaveSlots(&damaged), 1);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cuGetSlotStatus(0), SLOT_INVALID_HEADER);
    EXPECT_EQ(cuGetSlotStatus(2), SLOT_INVALID_HEADER) << "a slot of zeros fails too, but is not damage";
    EXPECT_TRUE(damaged);
    const std::vector<std::string> kept = copies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(savetool::ReadFile(kept[0]), image);
    EXPECT_EQ(printed, "SAVE.BIN save slot 0 is damaged (" + path + "): the file is kept as " + kept[0] + "\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(cuScanSaveSlots(), 1);
    printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(copies().size(), 1u);

    // Mended: nothing is damaged any more.
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, partyBlock(), userId()));
    writeImage(image);
    EXPECT_EQ(cuScanSaveSlots(&damaged), 2);
    EXPECT_FALSE(damaged);
}

TEST_F(CardUtilityTest, FormattedBackupScansAsNoDataAndReturnsMinusOne)
{
    std::vector<u8> image = savetool::EmptyImage();
    for (u32 slot = 0; slot < 4; ++slot) putFormattedSlot(image, slot, userId());
    writeImage(image);
    EXPECT_EQ(cuScanSaveSlots(), -1);
    for (u8 slot = 0; slot < 3; ++slot) EXPECT_EQ(cuGetSlotStatus(slot), SLOT_NO_DATA) << int(slot);
}

TEST_F(CardUtilityTest, ScanOfDamagedHeadersStaysInsideTheSlot)
{
    struct Case {
        u32 payloadSize;
        const char* gameCode;
        u8 status;
    };
    const Case cases[] = {
        {15773, "MORvo", SLOT_INVALID_HEADER},      {0xFFFFFFFFu, "MORvo", SLOT_INVALID_HEADER},
        {15772, "MORvx", SLOT_INVALID_HEADER},      {2060, "MORvo", SLOT_INVALID_HEADER},
    };
    for (const Case& c : cases) {
        std::vector<u8> image = savetool::EmptyImage();
        savetool::Header header;
        header.gameCode = c.gameCode;
        header.payloadSize = c.payloadSize;
        const std::vector<u8> block = partyBlock();
        header.checkSum = savetool::Checksum(&block[36], 15772, userId());
        ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId(), 1, true, header));
        writeImage(image);
        cuScanSaveSlots();
        EXPECT_EQ(cuGetSlotStatus(0), c.status) << c.payloadSize << " " << c.gameCode;
    }
}

TEST_F(CardUtilityTest, AnUnreadableBackupScansAsAccessErrors)
{
    breakSavePath();
    EXPECT_EQ(cuScanSaveSlots(), -1);
    for (u8 slot = 0; slot < 3; ++slot) EXPECT_EQ(cuGetSlotStatus(slot), SLOT_ACCESS_ERROR);
    EXPECT_FALSE(cuProbeCard());
    EXPECT_TRUE(cuIsBackupUnavailable());
    EXPECT_FALSE(cuCheckSuspendData());
}

TEST_F(CardUtilityTest, SuspendDataNeedsAValidBlockWithAParty)
{
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 3, partyBlock(), userId()));
    writeImage(image);
    EXPECT_TRUE(cuCheckSuspendData());

    image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 3, gameparamtool::NewGameBlock(), userId()));
    writeImage(image);
    EXPECT_FALSE(cuCheckSuspendData());  // no member present

    // A payload size past the slot is refused before any checksum is taken.
    image = savetool::EmptyImage();
    savetool::Header header;
    header.payloadSize = 60000;
    ASSERT_TRUE(gameparamtool::PutSlot(image, 3, partyBlock(), userId(), 1, true, header));
    writeImage(image);
    EXPECT_FALSE(cuCheckSuspendData());
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);
}

TEST_F(CardUtilityTest, InitCodeIsReadFromTheLast32Bytes)
{
    writeImage(savetool::EmptyImage(true));
    EXPECT_TRUE(cuCheckInitCode());
    writeImage(savetool::EmptyImage(false));
    EXPECT_FALSE(cuCheckInitCode());
    std::vector<u8> image = savetool::EmptyImage(true);
    image[65504 + 26] = '!';  // the terminator overwritten: the text no longer matches
    writeImage(image);
    EXPECT_FALSE(cuCheckInitCode());
}

TEST_F(CardUtilityTest, BlockChecksBoundThePayloadByTheBlock)
{
    std::vector<u8> block = partyBlock();
    savetool::Header header;
    header.payloadSize = 15772;
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId()));
    std::vector<u8> slot = gameparamtool::SlotBlock(image, 0);
    EXPECT_TRUE(gpCheckBlock(slot.data(), 15808));
    EXPECT_TRUE(gpCheckSaveHeader(slot.data()));
    EXPECT_FALSE(gpCheckCommonHeader(slot.data()));
    EXPECT_FALSE(gpCheckBlock(slot.data(), 2096));  // the payload would run past a common block
    EXPECT_FALSE(gpCheckBlock(nullptr, 15808));
    slot[7] = 'X';
    EXPECT_FALSE(gpCheckBlockMagic(slot.data()));
}

TEST_F(CardUtilityTest, SlotStatusTableIgnoresSlotsAbove3)
{
    cuSetSlotStatus(2, SLOT_VALID);
    cuSetSlotStatus(4, SLOT_VALID);
    EXPECT_EQ(cuGetSlotStatus(2), SLOT_VALID);
    EXPECT_EQ(cuGetSlotStatus(4), 0);
    EXPECT_EQ(cuGetSlotStatus(255), 0);
}
