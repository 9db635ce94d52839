// The backup manager on a temporary SAVE.BIN, checked byte for byte.
#include <gmock/gmock.h>

#include <cstring>

#include "card_fixture.h"
#include "system/ds/device/card/ds_card.h"

namespace {

using ds::CCard;
using savetool::Header;

// Slot size used with one copy per save; tests with two copies use 7008 so that eight slots fit.
constexpr u32 kSlot = savetool::kGameSlotSize;

// One slot of an image: -1 no valid header, otherwise its generation.
struct SlotGen {
    u32 save, copy;
    s64 generation;
};

// Holds one manager per test, not yet initialised, and builds images whose slots the scan can
// recognise.
class CardTest : public SaveFileTest {
protected:
    // An image with the given valid slots; slot payloads carry a pattern.
    std::vector<u8> imageWith(std::initializer_list<SlotGen> slots, u32 slotSize, u32 copies)
    {
        std::vector<u8> image = savetool::EmptyImage();
        // Slots that are not listed keep the content of the empty image and so scan as invalid.
        for (const SlotGen& s : slots) {
            Header h;
            h.generation = static_cast<u32>(s.generation);
            // The copies of one save lie next to each other. With two copies of 7008 bytes, save 2
            // copy 1 is slot 5 and starts at 35040.
            const u32 address = (s.save * copies + s.copy) * slotSize;
            EXPECT_TRUE(savetool::PutBlock(image, address, h,
                                           savetool::PatternPayload(slotSize - savetool::kHeaderSize, s.save * 2 + s.copy),
                                           userId()));
        }
        return image;
    }

    CCard card;
};

TEST_F(CardTest, ZeroImageHasNoValidSlot)
{
    // The image lacks the init marker too. Passing null to Init leaves that unchecked, and the
    // scan still succeeds.
    writeImage(savetool::EmptyImage(false));
    EXPECT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    EXPECT_EQ(card.GetSlotSize(), kSlot);
    EXPECT_EQ(card.GetCurrentSave(), 0);
    EXPECT_EQ(card.GetCurrentCopy(), 0);
    // The second copy is asked for as well, although the layout has only one: its state must read
    // as invalid.
    for (u32 s = 0; s < 4; ++s)
        for (u32 c = 0; c < 2; ++c) EXPECT_EQ(card.GetSlotState(s, c), CCard::SLOT_INVALID);
    EXPECT_FALSE(card.IsBusy());
    EXPECT_FALSE(card.IsError());
}

TEST_F(CardTest, MissingSaveFileScansAsEmpty)
{
    // SetUp deleted the file but its folder exists, which counts as an empty card and not as a
    // failed read.
    EXPECT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    EXPECT_EQ(card.GetCurrentSave(), 0);
    EXPECT_EQ(card.GetSlotState(0, 0), CCard::SLOT_INVALID);
}

TEST_F(CardTest, ScanFindsTheNewestSaveAndCopy)
{
    // Expected scan result for one set of slots. In states, 0 is invalid, 1 the newest copy of its
    // save and 2 valid but not newest.
    struct Row {
        const char* name;
        std::initializer_list<SlotGen> slots;
        u32 copies;
        u8 currentSave, currentCopy;
        u8 states[4][2];
    };
    // In the third row save 0 holds generations 3 and 4, so copy 1 is newest and the current save
    // is 0/1; save 1 has only its copy 1, which is therefore newest there. In the last row the
    // only copy of save 0 is copy 1 with generation 0: it counts as valid but not as newest, and
    // the current position stays at 0/0.
    const Row rows[] = {
        {"saves 0 and 2", {{0, 0, 5}, {2, 0, 9}}, 1, 2, 0, {{1, 0}, {0, 0}, {1, 0}, {0, 0}}},
        {"equal highest: lower save wins", {{1, 0, 7}, {3, 0, 7}, {0, 0, 2}}, 1, 1, 0, {{1, 0}, {1, 0}, {0, 0}, {1, 0}}},
        {"newer second copy", {{0, 0, 3}, {0, 1, 4}, {1, 1, 2}}, 2, 0, 1, {{2, 1}, {0, 1}, {0, 0}, {0, 0}}},
        {"equal copies: the first wins", {{2, 0, 6}, {2, 1, 6}}, 2, 2, 0, {{0, 0}, {0, 0}, {1, 2}, {0, 0}}},
        {"generation 0 is newest only as copy 0", {{0, 1, 0}, {1, 0, 0}}, 2, 0, 0, {{0, 2}, {1, 0}, {0, 0}, {0, 0}}},
    };
    const u32 slotSize = 7008;  // 2 copies x 4 saves fit the device
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeImage(imageWith(r.slots, r.copies == 2 ? slotSize : kSlot, r.copies));
        // The same manager is used for every row, so it is reset before the next Init.
        card.Reset();
        EXPECT_TRUE(card.Init(3, r.copies == 2 ? slotSize : kSlot, 4, static_cast<s32>(r.copies), nullptr));
        EXPECT_EQ(card.GetCurrentSave(), r.currentSave);
        EXPECT_EQ(card.GetCurrentCopy(), r.currentCopy);
        for (u32 s = 0; s < 4; ++s)
            for (u32 c = 0; c < 2; ++c) EXPECT_EQ(card.GetSlotState(s, c), r.states[s][c]) << s << "/" << c;
    }
}

TEST_F(CardTest, SlotSizeIsRoundedUpTo16)
{
    // The image is laid out in steps of 112, the next multiple of 16 above 100. Finding save 1
    // shows that the scan steps by the rounded size, as does the address 3 * 112 = 336.
    writeImage(imageWith({{1, 0, 1}}, 112, 1));
    EXPECT_TRUE(card.Init(3, 100, 4, 1, nullptr));
    EXPECT_EQ(card.GetSlotSize(), 112u);
    EXPECT_EQ(card.GetCurrentSave(), 1);
    EXPECT_EQ(card.GetSlotAddress(3, 0), 336u);
}

TEST_F(CardTest, LoadReadsTheSlotAndCompletesThroughCheckDone)
{
    const std::vector<u8> image = imageWith({{0, 0, 1}, {2, 0, 4}}, kSlot, 1);
    writeImage(image);
    ASSERT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    std::vector<u8> buf(kSlot);
    ASSERT_TRUE(card.Load(buf.data(), static_cast<s32>(kSlot), 0, -1));
    // A load that succeeded still counts as running until CheckDone completes it.
    EXPECT_TRUE(card.IsBusy());
    EXPECT_TRUE(card.CheckDone());
    EXPECT_FALSE(card.IsBusy());
    EXPECT_EQ(card.GetResult(), 0);
    // The scan had picked save 2 with generation 4; completing a load of save 0 makes that one
    // current.
    EXPECT_EQ(card.GetCurrentSave(), 0);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), image.begin()));
    // Save -1 is the current save.
    ASSERT_TRUE(card.Load(buf.data(), 36, -1, -1));
    card.CheckDone();
    // After the load above, -1 stands for save 0 and not for the newest save 2, so the first 36
    // bytes of slot 0 are expected.
    EXPECT_EQ(std::memcmp(buf.data(), image.data(), 36), 0);
    ASSERT_TRUE(card.Load(buf.data(), static_cast<s32>(kSlot), 2, 0));
    card.CheckDone();
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), image.begin() + 2 * kSlot));
}

TEST_F(CardTest, SaveStampsAndWritesTheSlotByteForByte)
{
    writeImage(savetool::EmptyImage());
    ASSERT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    std::vector<u8> block = savetool::PatternPayload(kSlot, 99);
    // All bits of the date bytes are set beforehand, so the check below can tell cleared bits from
    // kept ones.
    std::fill(block.begin() + 14, block.begin() + 20, 0xFF);
    // Starts from the file as it was and takes over just one slot later, so the comparison also
    // proves that nothing outside the slot was written.
    std::vector<u8> expected = savetool::ReadFile(path);
    ASSERT_TRUE(card.Save(block.data(), static_cast<s32>(kSlot), 1, -1));
    ASSERT_TRUE(card.CheckDone());
    EXPECT_FALSE(card.IsError());
    // The caller's buffer carries the stamp: system code with its zero, and the date fields
    // cleared (the host calendar reads 0) with the unnamed bits kept.
    EXPECT_EQ(std::memcmp(block.data(), "cd1000", 7), 0);
    const u8 date[6] = {0x80, 0xF0, 0x00, 0xE0, 0xC0, 0xC0};
    EXPECT_EQ(std::memcmp(block.data() + 14, date, 6), 0);
    // Copied only after the save, because the stamp is put into the caller's buffer and must be
    // expected in the file too.
    std::copy(block.begin(), block.end(), expected.begin() + kSlot);
    EXPECT_EQ(readImage(), expected);
    EXPECT_EQ(card.GetSlotState(1, 0), CCard::SLOT_NEWEST);
    EXPECT_EQ(card.GetCurrentSave(), 1);
}

TEST_F(CardTest, SavesAlternateBetweenTwoCopies)
{
    const u32 slotSize = 7008;
    writeImage(imageWith({{0, 0, 3}}, slotSize, 2));
    ASSERT_TRUE(card.Init(3, slotSize, 4, 2, nullptr));
    ASSERT_EQ(card.GetCurrentCopy(), 0);
    std::vector<u8> block(slotSize, 0x11);
    const std::vector<u8> before = readImage();

    ASSERT_TRUE(card.Save(block.data(), static_cast<s32>(slotSize), 0, -1));
    // Copy -1 picks the copy that is not current: 0 was current, so 1 is written, and the older
    // data stays whole meanwhile.
    EXPECT_EQ(card.GetAccessCopy(), 1);
    card.CheckDone();
    // Completion swaps the roles: the copy just written becomes newest, and the other stays valid.
    EXPECT_EQ(card.GetSlotState(0, 0), CCard::SLOT_VALID);
    EXPECT_EQ(card.GetSlotState(0, 1), CCard::SLOT_NEWEST);
    EXPECT_EQ(card.GetCurrentCopy(), 1);
    std::vector<u8> after = readImage();
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + slotSize, before.begin()));  // copy 0 kept
    // Byte 40 lies behind the 36 header bytes, so the stamp does not touch it and it shows the
    // caller's fill value.
    EXPECT_EQ(after[slotSize + 40], 0x11);

    std::fill(block.begin(), block.end(), 0x22);
    ASSERT_TRUE(card.Save(block.data(), static_cast<s32>(slotSize), 0, -1));
    // Copy 1 is now current, so the choice goes back to copy 0.
    EXPECT_EQ(card.GetAccessCopy(), 0);
    card.CheckDone();
    EXPECT_EQ(card.GetSlotState(0, 0), CCard::SLOT_NEWEST);
    EXPECT_EQ(card.GetSlotState(0, 1), CCard::SLOT_VALID);
    after = readImage();
    EXPECT_EQ(after[40], 0x22);
    EXPECT_EQ(after[slotSize + 40], 0x11);  // the previous save survives in the other copy
}

TEST_F(CardTest, FailedWriteIsReportedAndChangesNoSlotState)
{
    writeImage(imageWith({{0, 0, 1}}, kSlot, 1));
    ASSERT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    // The path is broken only after Init, so the scan works and the write is the first access to
    // fail.
    breakSavePath();
    std::vector<u8> block(kSlot, 0x5A);
    EXPECT_FALSE(card.Save(block.data(), static_cast<s32>(kSlot), 2, -1));
    EXPECT_TRUE(card.IsError());
    // A failed save is also completed through CheckDone, which returns true because nothing is
    // left running, not because the save worked.
    EXPECT_TRUE(card.CheckDone());
    EXPECT_EQ(card.GetResult(), CCard::kResultFailed);  // kept through the completion
    EXPECT_TRUE(card.IsError());
    // A slot's state changes only when a write has succeeded, so slot 2 is still what the scan
    // found.
    EXPECT_EQ(card.GetSlotState(2, 0), CCard::SLOT_INVALID);
    // The common block, written address-level, fails the same way.
    EXPECT_FALSE(card.SaveAt(block.data(), 2096, savetool::kCommonOffset));
    card.CheckDone();
    EXPECT_EQ(card.GetResult(), CCard::kResultFailed);
    // Once the file is reachable again the next access succeeds and clears the error.
    ASSERT_TRUE(OS_SetSaveFilePath(path.c_str()));
    // The same save is repeated on the restored path, so the earlier failure must not block the
    // manager.
    EXPECT_TRUE(card.Save(block.data(), static_cast<s32>(kSlot), 2, -1));
    card.CheckDone();
    EXPECT_FALSE(card.IsError());
    EXPECT_EQ(card.GetSlotState(2, 0), CCard::SLOT_NEWEST);
}

TEST_F(CardTest, WriteOutsideTheDeviceFails)
{
    writeImage(savetool::EmptyImage());
    ASSERT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    std::vector<u8> block(64, 1);
    // The range ends at 65568, 32 bytes past the device. It is refused as a whole: the first 32
    // bytes, which would fit, are not written either.
    EXPECT_FALSE(card.SaveAt(block.data(), 64, 65536 - 32));
    card.CheckDone();
    EXPECT_TRUE(card.IsError());
    EXPECT_EQ(readImage(), savetool::EmptyImage());
}

TEST_F(CardTest, FailedReadIsReportedAndKeepsTheCurrentCopy)
{
    const u32 slotSize = 7008;
    // Copy 0 has the higher generation and is current, so a load of copy 1 that was wrongly
    // applied would show in GetCurrentCopy.
    writeImage(imageWith({{0, 0, 3}, {0, 1, 2}}, slotSize, 2));
    ASSERT_TRUE(card.Init(3, slotSize, 4, 2, nullptr));
    breakSavePath();
    std::vector<u8> buf(slotSize, 0xEE);
    EXPECT_FALSE(card.Load(buf.data(), static_cast<s32>(slotSize), 0, 1));
    card.CheckDone();
    EXPECT_EQ(card.GetResult(), CCard::kResultFailed);
    EXPECT_EQ(card.GetCurrentCopy(), 0);  // not applied
    // A scan that cannot read stops and reports the failure.
    card.SetLayout(4, 2);
    // SetLayout scans again. Slot 0/0 was valid before and now reads as invalid, so no state from
    // the earlier scan is kept.
    EXPECT_TRUE(card.IsError());
    EXPECT_EQ(card.GetSlotState(0, 0), CCard::SLOT_INVALID);
    // Synchronous reads too.
    card.ReadAt(buf.data(), 16, 0);
    EXPECT_TRUE(card.IsError());
}

TEST_F(CardTest, LoadAtAndSaveAtLeaveTheSlotBookkeepingAlone)
{
    const u32 slotSize = 7008;
    writeImage(imageWith({{0, 0, 3}, {0, 1, 2}}, slotSize, 2));
    ASSERT_TRUE(card.Init(3, slotSize, 4, 2, nullptr));
    std::vector<u8> buf(slotSize);
    // The address is that of save 0 copy 1. A slot load from there would make copy 1 current,
    // whereas access by address must not.
    ASSERT_TRUE(card.LoadAt(buf.data(), 36, slotSize));
    card.CheckDone();
    EXPECT_EQ(card.GetCurrentCopy(), 0);
    ASSERT_TRUE(card.SaveAt(buf.data(), static_cast<s32>(slotSize), slotSize));
    card.CheckDone();
    // The write replaced copy 1, yet the states are still those of the scan at Init.
    EXPECT_EQ(card.GetSlotState(0, 0), CCard::SLOT_NEWEST);
    EXPECT_EQ(card.GetSlotState(0, 1), CCard::SLOT_VALID);
}

TEST_F(CardTest, DisabledManagerDoesNothing)
{
    writeImage(savetool::EmptyImage());
    ASSERT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    card.SetEnabled(false);
    std::vector<u8> block(kSlot, 0x33);
    // A disabled manager refuses the save without calling it an error: the result stays 0, nothing
    // is busy and CheckDone returns true at once.
    EXPECT_FALSE(card.Save(block.data(), static_cast<s32>(kSlot), 0, -1));
    EXPECT_FALSE(card.IsBusy());
    EXPECT_EQ(card.GetResult(), 0);
    EXPECT_TRUE(card.CheckDone());
    EXPECT_EQ(block[0], 0x33);  // not stamped
    EXPECT_EQ(readImage(), savetool::EmptyImage());
    EXPECT_EQ(card.ScanSlots(), 0);
}

// Goes through the four cases in turn: no buffer, marker missing, marker present, and the same
// check run from within Init.
TEST_F(CardTest, CheckInitCode)
{
    // Null: nothing is touched, not even a missing file.
    EXPECT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    ::unlink(path.c_str());
    EXPECT_TRUE(card.CheckInitCode(nullptr));
    EXPECT_FALSE(fileExists());

    // Without the marker the whole image is replaced by the buffer plus the marker.
    std::vector<u8> old = savetool::PatternPayload(savetool::kImageSize, 5);
    writeImage(old);
    std::vector<u8> fresh(savetool::kImageSize, 0);
    // One byte that is not zero shows that the buffer's own content reaches the file.
    fresh[100] = 0x77;
    EXPECT_TRUE(card.CheckInitCode(fresh.data()));
    std::vector<u8> expected(savetool::kImageSize, 0);
    expected[100] = 0x77;
    // The 27 marker bytes are the only difference between the buffer passed in and the image
    // written.
    std::memcpy(expected.data() + savetool::kMarkerOffset, savetool::kInitMarker, 27);
    EXPECT_EQ(readImage(), expected);

    // With the marker nothing is written.
    std::vector<u8> other(savetool::kImageSize, 0x44);
    // The buffer is filled with 0x44, so a write made in spite of the marker would be seen in
    // every byte compared.
    EXPECT_TRUE(card.CheckInitCode(other.data()));
    EXPECT_EQ(readImage(), expected);

    // Init with a buffer writes the image when the marker is missing.
    writeImage(savetool::EmptyImage(false));
    std::vector<u8> image(savetool::kImageSize, 0);
    card.Reset();
    EXPECT_TRUE(card.Init(3, kSlot, 4, 1, image.data()));
    // A zero buffer plus the marker is the same as the tool's empty image with its marker.
    EXPECT_EQ(readImage(), savetool::EmptyImage(true));
}

TEST_F(CardTest, CheckInitCodeFailsWhenTheImageCannotBeRead)
{
    EXPECT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    breakSavePath();
    std::vector<u8> image(savetool::kImageSize, 0);
    // An image that cannot be read must be reported and not be taken for one that merely lacks the
    // marker.
    EXPECT_FALSE(card.CheckInitCode(image.data()));
}

TEST_F(CardTest, ChecksumIncludesTheUserId)
{
    const u64 id = userId();
    // The upper and lower half of the id are added in 32 bits; an id of 0x0000000100000002 would
    // give 3.
    const u32 halves = static_cast<u32>(id >> 32) + static_cast<u32>(id);
    const u32 one = 1;
    // An empty range sums no words, which leaves the id's share alone. One word of value 1 then
    // adds exactly 1.
    EXPECT_EQ(CCard::CalcCheckSum(&one, &one), halves);
    EXPECT_EQ(CCard::CalcCheckSum(&one, &one + 1), 1 + halves);
    const std::vector<u8> payload = savetool::PatternPayload(15772, 3);
    // The tool works out the sum separately from the manager, so the two must agree on word order
    // and on the id.
    const u32 sum = savetool::Checksum(payload.data(), payload.size(), id);
    EXPECT_EQ(CCard::CalcCheckSum(payload.data(), payload.data() + payload.size()), sum);
    EXPECT_TRUE(CCard::VerifyCheckSum(payload.data(), payload.data() + payload.size(), sum));
    EXPECT_FALSE(CCard::VerifyCheckSum(payload.data(), payload.data() + payload.size(), sum + 1));
    // Little-endian words at any alignment.
    std::vector<u8> shifted(payload.size() + 1);
    std::copy(payload.begin(), payload.end(), shifted.begin() + 1);
    // The same bytes, moved by one, start at an address of different alignment and must give the
    // same sum.
    EXPECT_EQ(CCard::CalcCheckSum(shifted.data() + 1, shifted.data() + 1 + payload.size()), sum);
    // A reversed range sums nothing.
    EXPECT_EQ(CCard::CalcCheckSum(&one + 1, &one), halves);
}

TEST_F(CardTest, GameSlotRoundTripAndCorruptionIsDetected)
{
    std::vector<u8> image = savetool::EmptyImage();
    Header h;
    h.generation = 12;
    const std::vector<u8> payload = savetool::PatternPayload(kSlot - 36, 8);
    // With one copy per save, save 3 starts at 3 * kSlot. It is the only valid slot, so the scan
    // must make it current.
    ASSERT_TRUE(savetool::PutBlock(image, 3 * kSlot, h, payload, userId()));
    writeImage(image);
    ASSERT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    EXPECT_EQ(card.GetCurrentSave(), 3);
    std::vector<u8> buf(kSlot);
    ASSERT_TRUE(card.Load(buf.data(), static_cast<s32>(kSlot), -1, -1));
    card.CheckDone();
    const ds::SaveHeader header = ds::SaveHeader::FromBytes(buf.data());
    EXPECT_TRUE(header.IsGameCode("MORvo"));
    EXPECT_TRUE(header.IsVersion(32));
    EXPECT_EQ(header.GetPayloadSize(), kSlot - 36);
    // The sum covers the payload only, which begins after the 36 header bytes and is as long as
    // the header says.
    EXPECT_TRUE(CCard::VerifyCheckSum(buf.data() + 36, buf.data() + 36 + header.GetPayloadSize(), header.GetCheckSum()));

    // Offset 5000 lies inside the payload, so the flipped bit changes one summed word and leaves
    // the header, with its stored checksum, as it was.
    image[3 * kSlot + 5000] ^= 0x01;
    writeImage(image);
    ASSERT_TRUE(card.Load(buf.data(), static_cast<s32>(kSlot), 3, 0));
    card.CheckDone();
    // The header parsed before the damage can be used again, since its bytes have not changed.
    EXPECT_FALSE(CCard::VerifyCheckSum(buf.data() + 36, buf.data() + 36 + header.GetPayloadSize(), header.GetCheckSum()));
}

TEST(CardRomSize, BackupTypes)
{
    // Indexed by backup type. Type 3, used by the other tests, has 65536 bytes. The sizes do not
    // rise throughout: type 7 is 32768, and types 0 and 8 give 0.
    const u32 sizes[] = {0, 512, 8192, 65536, 262144, 524288, 1048576, 32768, 0};
    for (u32 t = 0; t < 9; ++t) EXPECT_EQ(CCard::GetRomByteSize(t), sizes[t]) << t;
}

using CardDeathTest = CardTest;

// Each EXPECT_EXIT runs its statement in a child process, so the manager here is unchanged by it.
// The first checks therefore all meet a manager that was never initialised, and those after the
// Init below one with four saves of one copy.
TEST_F(CardDeathTest, FatalChecks)
{
    EXPECT_EXIT(card.CheckDone(), ::testing::ExitedWithCode(1), "ds_card.*ゲーム開始時に初期化をするようにして下さい");
    EXPECT_EXIT(card.SetLayout(1, 1), ::testing::ExitedWithCode(1), "ゲーム開始時に初期化をするようにして下さい");
    // Four slots of 16384 bytes make 65536, which equals the device size; the total has to be
    // smaller.
    EXPECT_EXIT(card.Init(3, 16384, 4, 1, nullptr), ::testing::ExitedWithCode(1),
                "Failed assertion GetAllDataSize\\(\\) < GetRomByteSize\\( GetBackupType\\(\\) \\)");
    // Backup type 0 has a size of 0, so no layout can fit.
    EXPECT_EXIT(card.Init(0, 100, 1, 1, nullptr), ::testing::ExitedWithCode(1), "Failed assertion rom_byte != 0");
    ASSERT_TRUE(card.Init(3, kSlot, 4, 1, nullptr));
    std::vector<u8> buf(kSlot);
    // With four saves the numbers run from 0 to 3, so 4 is the first one refused. Below zero only
    // -1 has a meaning, so -2 is fatal too.
    EXPECT_EXIT(card.Load(buf.data(), 36, 4, 0), ::testing::ExitedWithCode(1), "セーブデータ番号の指定が間違えています");
    EXPECT_EXIT(card.Save(buf.data(), 36, -2, 0), ::testing::ExitedWithCode(1), "セーブデータ番号の指定が間違えています");
    // The layout has one copy per save, so copy 1 does not exist, although the manager can handle
    // two.
    EXPECT_EXIT(card.Load(buf.data(), 36, 0, 1), ::testing::ExitedWithCode(1), "バッファの指定が間違えています");
    EXPECT_EXIT(card.SetLayout(5, 1), ::testing::ExitedWithCode(1), "Failed assertion num <= SAVE_NUM_MAX");
    EXPECT_EXIT(card.SetLayout(1, 3), ::testing::ExitedWithCode(1), "Failed assertion buf <= SAVE_BUFFER_MAX");
    // 260 would become 4 if it were cut to 8 bits, so the limit has to be tested on the full
    // value.
    EXPECT_EXIT(card.Init(3, 16, 260, 1, nullptr), ::testing::ExitedWithCode(1), "Failed assertion num <= SAVE_NUM_MAX");
    EXPECT_EXIT(card.Init(3, 16, 1, -1, nullptr), ::testing::ExitedWithCode(1), "Failed assertion buf <= SAVE_BUFFER_MAX");
    EXPECT_EXIT(card.Load(buf.data(), -1, 0, 0), ::testing::ExitedWithCode(1), "Failed assertion size >= 0");
    EXPECT_EXIT(card.SaveAt(buf.data(), 8, 0), ::testing::ExitedWithCode(1), "Failed assertion size >= sizeof");
}

}  // namespace
