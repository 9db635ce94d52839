// Runs the backup check over an arbitrary SAVE.BIN: whatever the image holds, the check ends
// in the logo or the error part within a bounded number of frames and never reads or writes
// outside its buffers.
// Input: a mode byte (bit 0: start from a formatted image with a valid common block instead
// of zeros; bit 1: cut the file to the length in the next two bytes), then patches
// {u16 offset, u8 length, bytes} laid over the image.
#include "system/ds/vram/ds_vram.h"
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/fs/backup.h"
#include "platform/port/data_folder.h"
#include "platform/store/steam_manager.h"
#include "platform/store/store_client.h"
#include "sound/bridge/snd_bridge.h"
#include "sound/system/sound_system.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/sound/system/idle_worker.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/fuzz_patches.h"
#include "tests/support/temp_dir.h"
#include "tests/user/framework/part/test_part.h"
#include "tests/user/support/data_tree.h"
#include "tools/msd/msd_writer.h"
#include "tools/save/save_image.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/state/param/game_parameter.h"
#include "user/part/backup/backup_rom_format_part.h"
#include "user/part/main/err_message_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"

namespace {

constexpr int kFrameLimit = 100;

struct Setup {
    std::string dir;
    std::string path;
    std::unique_ptr<usertest::DataTree> tree;
    std::vector<std::string> log;
    parttest::TestPart logo{1, &log};
    std::vector<u8> formatted;
    std::vector<u8> zeros;
    // The image each input builds, kept from one input to the next: making a whole save
    // image anew cost more than most checks.
    std::vector<u8> image;

    Setup()
    {
        dir = orvtest::FuzzScratchFolder("orv-backup-fuzz");
        path = dir + "/SAVE.BIN";
        store::Client::instance().setFolder(dir + "/store");
        SteamManager::instance().start();
        ds::CHeap::initialize(0x10000);
        DGSMessageInitialize();
        // No audio device: its thread would mix on its own clock, and the code it ran would
        // count towards whichever input was running at the time.
        KOVA::SoundSystem::SetOutput(KOVA::SoundOutput::None);
        SndBridgeInitialize();
        soundtest::WaitForIdleWorker();
        tree = std::make_unique<usertest::DataTree>(orvtest::ScratchDataTree::Folder{orvtest::FuzzScratchFolder("orv-backup-fuzz-tree")});
        tree->put("morvo_menu.msd", msdtool::WriteMsd({{50834, {u"format failed"}}}));
        formatted = savetool::EmptyImage(true);
        zeros = savetool::EmptyImage(false);
        savetool::Header header;
        header.generation = 2;
        std::vector<u8> payload(savetool::kCommonSize - savetool::kHeaderSize, 0);
        savetool::PutBlock(formatted, savetool::kCommonOffset, header, payload, SteamManager::instance().userId());
    }
    ~Setup()
    {
        tree.reset();
        SndBridgeTerminate();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// The common block as the file holds it; a short file reads as zeros past its end.
const std::vector<u8>& ReadCommonBlock(const std::string& path)
{
    static std::vector<u8> block(savetool::kCommonSize);
    std::fill(block.begin(), block.end(), 0);
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) abort();
    std::size_t got = 0;
    while (got < block.size()) {
        const ssize_t n = ::pread(fd, block.data() + got, block.size() - got,
                                  static_cast<off_t>(savetool::kCommonOffset + got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return block;
}

Setup& setup()
{
    static Setup s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = setup();
    if (size < 1) return 0;
    const u8 mode = data[0];
    std::size_t pos = 1;
    std::vector<u8>& image = s.image;
    image = (mode & 1) ? s.formatted : s.zeros;
    if (mode & 2) {
        if (size < 3) return 0;
        image.resize((static_cast<std::size_t>(data[1]) << 8 | data[2]) % image.size());
        pos = 3;
    }
    orvtest::ApplyFuzzPatches(data, size, pos, image, false);
    if (!savetool::WriteFile(s.path, image)) abort();
    RemoveFilesStartingWith(s.dir, "SAVE.BIN.bad-");  // copies a format kept in earlier runs

    OS_SetSaveFilePath(s.path.c_str());
    OS_ResetSaveImage();
    ds::CCard& card = ds::CCard::instance();
    card.Reset();
    card.Init(3, 15808, 4, 1, nullptr);
    CommonRomSaveData::initialize();
    DGSFadeReset();
    sys::MorvoPartSystem& parts = sys::MorvoPartSystem::instance();
    parts.reset();
    frame::OS_SetPresentedPadWord(0);
    ds::CPad::instance().initialize();
    gmRegisterPart(1, &s.logo);
    gmRegisterPart(23, &part::BackupRomFormatPart::instance());
    gmRegisterPart(25, &part::ErrMessagePart::instance());
    part::BackupRomFormatPart::instance().setMessageState(0);
    parts.setResetTarget(23);

    parts.start(23);
    int frames = 0;
    while (gmGetCurrentPartId() == 23 && frames < kFrameLimit) {
        parts.update(23);
        SndBridgeUpdate();  // after every game step, as the platform frame does
        ++frames;
    }
    if (gmGetCurrentPartId() != 1 && gmGetCurrentPartId() != 25) abort();
    // The logo means a usable backup: the marker and a valid common block are on it now.
    if (gmGetCurrentPartId() == 1) {
        if (!gpCheckCommonHeader(ReadCommonBlock(s.path).data())) abort();
    }
    // The error screen never ends here; let go of the display memory it set up, as its end would.
    if (CVram::instance().isTexSetUp()) CVram::instance().releaseTexVramMng();
    if (CVram::instance().isPlttSetUp()) CVram::instance().releasePlttVramMng();
    s.logo.setFinished(true);
    s.log.clear();
    return 0;
}
