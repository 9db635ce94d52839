// Applies arbitrary slot bytes through the load path: the slot scan, the suspend check, the
// watcher's load and the application of an accepted block must stay inside their buffers.
// Input: a mode byte (bit 0: give the slot a correct payload size and checksum, so the
// deeper checks run; bit 1: the same bytes as the suspend save; bit 2: the same bytes as the
// common block), then patches
// {u16 offset, u8 length, bytes} laid over a valid saved game.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nitro/fs/backup.h"
#include "platform/port/data_folder.h"
#include "platform/store/steam_manager.h"
#include "platform/store/store_client.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/fuzz_patches.h"
#include "tests/support/temp_dir.h"
#include "tools/gameparam/game_param_writer.h"
#include "tools/save/save_image.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/backup/flow/loaded_game.h"
#include "user/state/param/game_parameter.h"
#include "user/state/flags/flag_manager.h"

namespace {

struct Setup {
    std::string dir;
    std::string path;
    std::vector<u8> base;
    std::vector<u8> empty;
    // The block and the image each input builds; kept from one input to the next, as making
    // them anew (a whole save image) cost more than the load.
    std::vector<u8> block;
    std::vector<u8> image;

    Setup()
    {
        dir = orvtest::FuzzScratchFolder("orv-save-fuzz");
        path = dir + "/SAVE.BIN";
        store::Client::instance().setFolder(dir + "/store");
        SteamManager::instance().start();
        OS_SetSaveFilePath(path.c_str());
        ds::CHeap::initialize(0x10000);
        ds::CCard::instance().Init(3, gameparamtool::kBlockSize, 4, 1, nullptr);
        base = gameparamtool::NewGameBlock();
        gameparamtool::PutMember(base, 0, {});
        std::vector<u8> map(gameparamtool::kNaviMapSize, 0);
        for (std::size_t i = 0; i < map.size(); i += 31) map[i] = static_cast<u8>(i);
        gameparamtool::PutNaviMap(base, map);
        empty = savetool::EmptyImage();
    }
    ~Setup()
    {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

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
    std::vector<u8>& block = s.block;
    block = s.base;
    orvtest::ApplyFuzzPatches(data, size, 1, block, true);

    std::vector<u8>& image = s.image;
    image = s.empty;
    const u64 user = SteamManager::instance().userId();
    const bool sums = mode & 1;
    savetool::Header header;
    std::memcpy(&header.date, &block[14], 6);
    header.gameCode = std::string(reinterpret_cast<const char*>(&block[7]), strnlen(reinterpret_cast<const char*>(&block[7]), 7));
    header.version = static_cast<u16>(block[20] | block[21] << 8);
    header.generation = gameparamtool::GetU32(block, 24);
    header.checkSum = gameparamtool::GetU32(block, 28);
    header.payloadSize = gameparamtool::GetU32(block, 32);
    gameparamtool::PutSlot(image, 0, block, user, 1, !sums, header);
    if (mode & 2) gameparamtool::PutSlot(image, 3, block, user, 1, !sums, header);
    gameparamtool::PutCommon(image, block[2084], 0, user);
    // Bit 2: the common block holds the patched bytes as they stand.
    if (mode & 4) std::memcpy(&image[CommonRomSaveData::kAddress], block.data(), CommonRomSaveData::kBlockSize);
    if (!savetool::WriteFile(s.path, image)) return 0;
    RemoveFilesStartingWith(s.dir, "SAVE.BIN.bad-");  // copies kept in earlier runs
    ds::CCard::instance().SetLayout(4, 1);

    cuScanSaveSlots();
    cuCheckSuspendData();
    if (CommonRomSaveData::load()) gpCheckCommonHeader(&CommonRomSaveData::image());

    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.reset();
    watcher.startLoad(0);
    for (int frame = 0; frame < 8; ++frame) {
        watcher.tick();
        if (!watcher.update()) break;
    }
    if (watcher.lastError() == 0) gpApplyLoadedData();
    return 0;
}
