// The backup check part frame by frame: the decision, the format sequence and what it leaves
// in SAVE.BIN, the error texts, the soft reset.
#include "tests/user/part/backup/backup_part_fixture.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/port/user_file.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/vram/ds_vram.h"
#include "user/backup/flow/card_utility.h"

using namespace backuptest;

namespace {

constexpr u32 kSlotSize = 15808;

// SAVE.BIN after a format over a backup whose common block was the start-up's: zeros, the
// marker, four stamped slot headers and the common block of generation 1.
Bytes FormattedImage(u64 userId, u8 lastSlot = 0)
{
    Bytes image = savetool::EmptyImage(true);
    savetool::Header slot;
    slot.checkSum = savetool::Checksum(nullptr, 0, userId);
    for (u32 s = 0; s < 4; ++s) savetool::PutHeader(image.data() + s * kSlotSize, slot);
    savetool::Header common;
    common.generation = 1;
    Bytes payload(savetool::kCommonSize - savetool::kHeaderSize, 0);
    payload[2084 - savetool::kHeaderSize] = lastSlot;
    savetool::PutBlock(image, savetool::kCommonOffset, common, payload, userId);
    return image;
}

// The first byte offset at which two images differ, or -1.
long FirstDifference(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
}

bool EndSoundRequested()
{
    for (int i = 0; i < kSndBridgeSlotCount; ++i) {
        const SndBridgeSlot* slot = SndBridgeGetSlot(i);
        if (slot && slot->request == (SND_REQUEST_SE | 8u << 16 | 0u) && slot->volume == 127) return true;
    }
    return false;
}

}  // namespace

TEST_F(BackupPartTest, FreshBackupIsFormattedOneAccessPerFrameThenTheLogoFollows)
{
    startCheck();
    ASSERT_NE(sequence(), nullptr);
    EXPECT_FALSE(backupPart().isDecided());
    EXPECT_EQ(gmGetNextPartId(), 1) << "the logo is requested before formatting";
    EXPECT_EQ(ds::COverlayTable::instance().getCurrent(), 8);
    EXPECT_FALSE(ds::CSystem::instance().isSleepEnabled());
    // The format screen: BG3 of both engines, the VRAM managers, the menu messages.
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG3);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), GX_PLANEMASK_BG3);
    for (u32 engine = 0; engine < 2; ++engine) {
        const GxEngineState& e = GxGetEngineState(engine);
        EXPECT_EQ(e.bgPriority[0], 2);
        EXPECT_EQ(e.bgPriority[1], 1);
        EXPECT_EQ(e.bgPriority[2], 3);
        EXPECT_EQ(e.bgPriority[3], 0);
        EXPECT_EQ(e.bgOffsetX[3], 0);
        EXPECT_EQ(e.bgOffsetY[3], 0);
    }
    EXPECT_TRUE(CVram::instance().isTexSetUp());
    EXPECT_EQ(CVram::instance().texSize(), 0x60000u);
    EXPECT_EQ(CVram::instance().plttSize(), 32768u);
    ASSERT_NE(sequence()->messageFile(), nullptr);
    DGSMsd* any = DGSMsdAll();
    EXPECT_NE(DGSFindMessageElement(50834, &any), nullptr);
    EXPECT_EQ(DGSMsdList()->numObjects, msdCount + 1);
    EXPECT_EQ(sequence()->stage(), 0);

    // The whole image went out at once; then one slot header per frame and the common block.
    Bytes afterImage = readImage();
    ASSERT_EQ(afterImage.size(), savetool::kImageSize);
    EXPECT_EQ(std::memcmp(afterImage.data() + savetool::kMarkerOffset, savetool::kInitMarker, 27), 0);
    for (u8 f = 1; f <= 5; ++f) {
        frame();
        ASSERT_NE(sequence(), nullptr);
        EXPECT_EQ(sequence()->stage(), f) << "frame " << int(f);
        EXPECT_FALSE(sequence()->isDone());
    }
    step();
    EXPECT_EQ(sequence()->stage(), backup::BROMFormatPlayText::kStageDone);
    EXPECT_TRUE(sequence()->isDone());
    EXPECT_TRUE(dgs::FadeRecord(0).active);
    EXPECT_EQ(dgs::FadeRecord(0).mode, 0u) << "the main screen fades out";
    EXPECT_FALSE(dgs::FadeRecord(1).active);
    EXPECT_TRUE(EndSoundRequested());
    SndBridgeUpdate();

    // The fade runs its 15 frames; the part then finishes and the logo starts a frame later.
    EXPECT_EQ(runUntilPart(1), 16);
    EXPECT_EQ(log, (std::vector<std::string>{"1:init"}));
    EXPECT_EQ(gmGetPreviousPartId(), 23);
    EXPECT_EQ(backupPart().formatSequence(), nullptr);
    EXPECT_EQ(DGSMsdList()->numObjects, msdCount);
    EXPECT_FALSE(CVram::instance().isTexSetUp());
    EXPECT_FALSE(CVram::instance().isPlttSetUp());
    EXPECT_TRUE(ds::CSystem::instance().isSleepEnabled());

    const Bytes image = readImage();
    const Bytes expected = FormattedImage(userId());
    EXPECT_EQ(FirstDifference(image, expected), -1);
    // The block loaded afterwards is the one written.
    EXPECT_TRUE(gpCheckCommonHeader(&CommonRomSaveData::image()));
    EXPECT_EQ(std::memcmp(&CommonRomSaveData::image(), image.data() + savetool::kCommonOffset, savetool::kCommonSize), 0);
    // A formatted backup has no saves: every slot scans as "no save data".
    EXPECT_EQ(cuScanSaveSlots(), -1);
    for (u8 s = 0; s < 3; ++s) EXPECT_EQ(cuGetSlotStatus(s), SLOT_NO_DATA) << int(s);
}

// Whatever keeps the marker from reading back formats without asking, saves and all; a
// truncated file reads as zeros past its end and loses its saves this way (kept as designed).
TEST_F(BackupPartTest, MissingOrDamagedInitMarkerFormatsWithoutAsking)
{
    struct Case {
        const char* name;
        std::function<Bytes(const Bytes&)> make;  // from a formatted image with a save in slot 1
    } cases[] = {
        {"no file", [](const Bytes&) { return Bytes(); }},
        {"damaged marker", [](const Bytes& img) { Bytes b = img; b[savetool::kMarkerOffset + 5] ^= 0x20; return b; }},
        {"marker without terminator", [](const Bytes& img) { Bytes b = img; b[savetool::kMarkerOffset + 26] = '!'; return b; }},
        {"truncated file", [](const Bytes& img) { return Bytes(img.begin(), img.begin() + 40000); }},
        {"empty file", [](const Bytes&) { return Bytes(); }},
    };
    Bytes withSave = validImage(1);
    savetool::Header slotHeader;
    slotHeader.generation = 7;
    ASSERT_TRUE(savetool::PutBlock(withSave, kSlotSize, slotHeader, savetool::PatternPayload(15772, 5), userId()));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Bytes start = c.make(withSave);
        if (std::string(c.name) == "no file") {
            ::unlink(path.c_str());
        } else {
            writeImage(start);
        }
        startCheck();
        ASSERT_NE(sequence(), nullptr);
        ASSERT_GT(runUntilPart(1), 0);
        const Bytes image = readImage();
        EXPECT_EQ(FirstDifference(image, FormattedImage(userId())), -1);
    }
}

TEST_F(BackupPartTest, MarkedBackupWithValidCommonBlockGoesToTheLogoWithoutWriting)
{
    const Bytes start = validImage(2);
    writeImage(start);
    startCheck();
    EXPECT_TRUE(backupPart().isDecided());
    EXPECT_EQ(backupPart().formatSequence(), nullptr);
    EXPECT_EQ(gpGetCurrentSlot(), 2) << "the common block was loaded";
    frame();  // finishes on its first frame
    EXPECT_EQ(gmGetCurrentPartId(), 23);
    EXPECT_TRUE(backupPart().isFinished());
    frame();
    EXPECT_EQ(gmGetCurrentPartId(), 1);
    EXPECT_EQ(FirstDifference(readImage(), start), -1);
    EXPECT_TRUE(ds::CSystem::instance().isSleepEnabled());
}

// An invalid common block is re-created and saved; the error part tells so and the first
// face button carries on to the logo that was requested.
TEST_F(BackupPartTest, InvalidCommonBlockIsRecreatedReportedAndTheButtonContinues)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"checksum", [](Bytes& b) { b[savetool::kCommonOffset + 100] ^= 1; }},
        {"payload size", [](Bytes& b) { b[savetool::kCommonOffset + 32] = 0x0B; }},
        {"game code", [](Bytes& b) { b[savetool::kCommonOffset + 7] = 'X'; }},
        {"version", [](Bytes& b) { b[savetool::kCommonOffset + 20] = 31; }},
        {"all zeros", [](Bytes& b) { std::fill(b.begin() + savetool::kCommonOffset, b.begin() + savetool::kCommonOffset + 2096, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Bytes start = validImage(2);
        c.damage(start);
        writeImage(start);
        startCheck();
        EXPECT_EQ(ErrMessagePart::instance().textNumber(), BackupRomFormatPart::kTextCommonRecreated);
        EXPECT_EQ(ErrMessagePart::instance().nextPart(), 1u);
        EXPECT_EQ(gmGetNextPartId(), 25);
        EXPECT_EQ(gpGetCurrentSlot(), 0) << "the re-created block's slot";

        // Only the common block changed, and it is valid now.
        const Bytes image = readImage();
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + savetool::kCommonOffset, start.begin()));
        EXPECT_TRUE(gpCheckCommonHeader(image.data() + savetool::kCommonOffset));
        EXPECT_EQ(image[savetool::kCommonOffset + 2084], 0);

        EXPECT_EQ(runUntilPart(25), 2);
        frame();
        EXPECT_EQ(runUntilPart(1, 10), -1) << "waits for the button";
        frame(0x0001);
        EXPECT_EQ(runUntilPart(1, 40), static_cast<int>(ErrMessagePart::kFadeFrames) + 1);
    }
}

// A common block that cannot be read is reported as a backup failure and left as it is.
TEST_F(BackupPartTest, UnreadableCommonBlockReportsTheBackupFailure)
{
    gmRequestPart(1);
    breakSavePath();
    backupPart().loadCommonData();
    EXPECT_EQ(ErrMessagePart::instance().textNumber(), BackupRomFormatPart::kTextBackupFailed);
    EXPECT_EQ(ErrMessagePart::instance().nextPart(), ErrMessagePart::kNoNextPart);
    EXPECT_EQ(gmGetNextPartId(), 25);
    EXPECT_FALSE(std::filesystem::exists(s_dir + "/missing"));
}

// The start-up's messages: the texts that stay on screen, no backup access.
TEST_F(BackupPartTest, StartUpMessagesShowTheirTextsWithoutTouchingTheBackup)
{
    struct Case {
        u32 message;
        u32 text;
        bool resetDisabled;
    } cases[] = {{1, 50833, false}, {2, 50825, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TearDown();
        SetUp();
        EXPECT_EQ(gmSendPartMessage(23, c.message, 0, 0), 0u);
        EXPECT_EQ(gmSendPartMessage(23, 3, 0, 0), 1u) << "other messages are refused";
        EXPECT_EQ(backupPart().messageState(), c.message);
        startCheck();
        EXPECT_TRUE(backupPart().isDecided());
        EXPECT_EQ(backupPart().formatSequence(), nullptr);
        EXPECT_EQ(ErrMessagePart::instance().textNumber(), c.text);
        EXPECT_EQ(ErrMessagePart::instance().nextPart(), ErrMessagePart::kNoNextPart);
        EXPECT_EQ(system().checker().disabled(), c.resetDisabled);
        EXPECT_EQ(runUntilPart(25), 2);
        EXPECT_EQ(backupPart().messageState(), 0u);
        EXPECT_TRUE(readImage().empty()) << "nothing was written";
        // These texts stay for good: the button leads nowhere.
        EXPECT_EQ(runUntilPart(1, 120, 0x0001), -1);
        EXPECT_EQ(gmGetCurrentPartId(), 25);
        // The error screen never ends here, so let go of its display.
        if (CVram::instance().isTexSetUp()) CVram::instance().releaseTexVramMng();
        if (CVram::instance().isPlttSetUp()) CVram::instance().releasePlttVramMng();
    }
}

TEST_F(BackupPartTest, MissingBackupDeviceGoesToTheLogoWithoutFormatting)
{
    breakSavePath();
    ds::CCard& card = ds::CCard::instance();
    card.Reset();
    EXPECT_FALSE(card.Init(3, 15808, 4, 1, nullptr));
    ASSERT_EQ(card.GetResult(), ds::CCard::kResultFailed);
    startCheck();
    EXPECT_TRUE(backupPart().isDecided());
    EXPECT_EQ(backupPart().formatSequence(), nullptr);
    EXPECT_EQ(runUntilPart(1), 2);
    EXPECT_FALSE(std::filesystem::exists(s_dir + "/missing"));
}

// A backup write that fails ends the format early: the screen still fades out, and the
// error part shows the formatting failure for good. A backup lost after the last write shows
// the backup failure when the common block is read back.
TEST_F(BackupPartTest, WriteFailureEndsInTheFormattingError)
{
    struct Case {
        int breakAfter;  // the frame after which the backup stops answering (0: before the image)
        u32 text;
    } cases[] = {{0, 50834}, {1, 50834}, {3, 50834}, {4, 50834}, {5, 50833}};
    for (const Case& c : cases) {
        const int breakAfter = c.breakAfter;
        SCOPED_TRACE(breakAfter);
        TearDown();
        SetUp();
        if (breakAfter == 0) breakSavePath();
        startCheck();
        ASSERT_NE(sequence(), nullptr);
        for (int f = 1; f <= breakAfter; ++f) frame();
        if (breakAfter > 0) breakSavePath();
        frame();
        frame();
        EXPECT_TRUE(sequence()->isDone());
        EXPECT_LE(sequence()->stage(), backup::BROMFormatPlayText::kStageDone);
        ASSERT_GT(runUntilPart(25, 40), 0);
        EXPECT_EQ(ErrMessagePart::instance().textNumber(), c.text);
        EXPECT_EQ(ErrMessagePart::instance().nextPart(), ErrMessagePart::kNoNextPart);
        EXPECT_EQ(backupPart().formatSequence(), nullptr);
        EXPECT_TRUE(CVram::instance().isTexSetUp()) << "the error screen sets up its own display";
        EXPECT_EQ(runUntilPart(1, 120, 0x0001), -1) << "the error screen stays";
        EXPECT_EQ(gmGetCurrentPartId(), 25);
        // The error screen never ends here, so let go of its display.
        if (CVram::instance().isTexSetUp()) CVram::instance().releaseTexVramMng();
        if (CVram::instance().isPlttSetUp()) CVram::instance().releasePlttVramMng();
    }
}

namespace {
int fullDisk(AtomicWriteStep step) { return step == AtomicWriteStep::kChunkWritten ? ENOSPC : 0; }
}  // namespace

// The first start on a full disk: no SAVE.BIN, the format's writes all fail, the screen fades
// out and the error part shows the formatting failure for good; no empty SAVE.BIN is left.
TEST_F(BackupPartTest, FirstStartOnAFullDiskEndsInTheFormattingErrorAndLeavesNoFile)
{
    OS_SetAtomicWriteFault(&fullDisk);
    testing::internal::CaptureStderr();
    startCheck();
    ASSERT_NE(sequence(), nullptr);
    const int frames = runUntilPart(25, 60);
    const std::string printed = testing::internal::GetCapturedStderr();
    OS_SetAtomicWriteFault(nullptr);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(ErrMessagePart::instance().textNumber(), 50834u);
    EXPECT_EQ(ErrMessagePart::instance().nextPart(), ErrMessagePart::kNoNextPart);
    EXPECT_NE(printed.find(std::string("SAVE.BIN not saved: the file cannot be written in ") + s_dir + ": " +
                           std::strerror(ENOSPC)),
              std::string::npos)
        << printed;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(runUntilPart(1, 120, 0x0001), -1) << "the error screen stays";
    EXPECT_EQ(gmGetCurrentPartId(), 25);
    if (CVram::instance().isTexSetUp()) CVram::instance().releaseTexVramMng();
    if (CVram::instance().isPlttSetUp()) CVram::instance().releasePlttVramMng();
}

// The reset chord held during a format waits until the writes are done (the backup is busy
// between frames), then the check runs again, finds the marker and goes to the logo.
TEST_F(BackupPartTest, SoftResetDuringTheFormatWaitsForTheWritesAndComesBackToTheCheck)
{
    startCheck();
    ASSERT_NE(sequence(), nullptr);
    int resetFrame = 0;
    for (int f = 1; f <= 30 && resetFrame == 0; ++f) {
        const bool writing = sequence() && !sequence()->isDone();
        frame(kChord);
        if (gmGetPreviousPartId() == -1 && gmGetCurrentPartId() == 23 && backupPart().isDecided()) {
            resetFrame = f;
            EXPECT_FALSE(writing) << "reset while the backup was being written";
        }
    }
    ASSERT_GT(resetFrame, 6);
    EXPECT_EQ(FirstDifference(readImage(), FormattedImage(userId())), -1);
    EXPECT_EQ(backupPart().formatSequence(), nullptr);
    EXPECT_EQ(gmGetNextPartId(), 1);
    EXPECT_EQ(runUntilPart(1, 5, kChord), 2) << "one reset per chord";

    // Later, from the logo: the chord brings the check back, which goes straight on.
    const Bytes formatted = readImage();
    frame(0);
    log.clear();
    EXPECT_EQ(runUntilPart(23, 5, kChord), 2);
    EXPECT_EQ(gmGetPreviousPartId(), -1);
    EXPECT_TRUE(backupPart().isDecided());
    EXPECT_EQ(runUntilPart(1, 5, kChord), 2);
    std::vector<std::string> lifecycle;
    for (const std::string& e : log)
        if (e.ends_with("init")) lifecycle.push_back(e);
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"1:uninit", "1:init"}));
    EXPECT_EQ(FirstDifference(readImage(), formatted), -1);
}

namespace {

// The kept copies of SAVE.BIN in the save folder.
std::vector<std::string> KeptCopies(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("SAVE.BIN.bad-", 0) == 0) names.push_back(entry.path().string());
    }
    return names;
}

}  // namespace

// A SAVE.BIN one byte short, one byte long or cut in half: no slot it still holds is lost.
// With the marker still in place the check goes on to the logo and the next slot save keeps
// the other slots; cut in half, the marker is gone and the part's format runs, after a copy
// of the whole original has been kept. Either way a line names the copy.
TEST_F(BackupPartTest, WrongSizedBackupLosesNoReadableSlot)
{
    Bytes withSaves = validImage(1);
    for (u32 s : {0u, 1u}) {
        savetool::Header header;
        header.generation = 7 + s;
        ASSERT_TRUE(
            savetool::PutBlock(withSaves, s * kSlotSize, header, savetool::PatternPayload(15772, 5 + s), userId()));
    }
    struct Case {
        const char* name;
        std::size_t size;
        bool formats;
    } cases[] = {
        {"one byte short", savetool::kImageSize - 1, false},
        {"one byte long", savetool::kImageSize + 1, false},
        {"cut in half", savetool::kImageSize / 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        for (const std::string& copy : KeptCopies(s_dir)) ::unlink(copy.c_str());
        SetUp();
        Bytes start = withSaves;
        start.resize(c.size, 0x5A);
        writeImage(start);

        testing::internal::CaptureStderr();
        startCheck();
        ASSERT_GT(runUntilPart(1), 0);
        // A save to slot 2 after start-up, through the backup manager.
        Bytes slot2(kSlotSize, 0);
        ds::CCard& card = ds::CCard::instance();
        ASSERT_TRUE(card.Save(slot2.data(), kSlotSize, 2, 0));
        while (!card.CheckDone()) {
        }
        EXPECT_FALSE(card.IsError());
        const std::string printed = testing::internal::GetCapturedStderr();

        const std::vector<std::string> copies = KeptCopies(s_dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(savetool::ReadFile(copies[0]) == start);
        EXPECT_NE(printed.find("SAVE.BIN is " + std::to_string(c.size) + " bytes instead of 65536"), std::string::npos)
            << printed;
        EXPECT_NE(printed.find("the old file is kept as " + copies[0] + "\n"), std::string::npos) << printed;

        const Bytes image = readImage();
        ASSERT_EQ(image.size(), savetool::kImageSize);
        for (u32 s : {0u, 1u}) {
            const Bytes original(withSaves.begin() + s * kSlotSize, withSaves.begin() + (s + 1) * kSlotSize);
            const Bytes now(image.begin() + s * kSlotSize, image.begin() + (s + 1) * kSlotSize);
            EXPECT_EQ(now == original, !c.formats) << "slot " << s;
            EXPECT_TRUE(gpCheckSaveHeader(savetool::ReadFile(copies[0]).data() + s * kSlotSize)) << "slot " << s;
        }
        EXPECT_EQ(gpGetCurrentSlot(), c.formats ? 0 : 1) << "the common block that was loaded";
    }
}
