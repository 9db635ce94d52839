// Scans arbitrary SAVE.BIN images: the slot scan, slot loads, header parsing and checksum
// verification must stay inside the image and the buffers whatever the bytes hold.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/port/data_folder.h"
#include "system/ds/device/card/ds_card.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/temp_dir.h"
#include "tools/save/save_image.h"

namespace {

const std::string& SavePath()
{
    static const std::string path = [] {
        const std::string dir = orvtest::FuzzScratchFolder("orv-card-fuzz");
        return dir.empty() ? std::string() : dir + "/SAVE.BIN";
    }();
    return path;
}

bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void ScanAndLoad(u32 slotSize, s32 saves, s32 copies)
{
    ds::CCard card;
    card.Init(3, slotSize, saves, copies, nullptr);
    // Room for a header even when the slot is smaller than one. The buffers are kept from one
    // input to the next: making them anew cost more than the scan.
    static std::vector<u8> buf;
    buf.assign(card.GetSlotSize() < ds::SaveHeader::kSize ? ds::SaveHeader::kSize : card.GetSlotSize(), 0);
    for (s32 s = 0; s < saves; ++s) {
        if (!card.Load(buf.data(), static_cast<s32>(card.GetSlotSize()), s, -1)) continue;
        card.CheckDone();
        if (card.IsError()) continue;
        const ds::SaveHeader header = ds::SaveHeader::FromBytes(buf.data());
        // The game's block check: the payload size from the file is bounded by the slot.
        const u32 payload = header.GetPayloadSize();
        if (payload <= buf.size() - ds::SaveHeader::kSize)
            ds::CCard::VerifyCheckSum(buf.data() + ds::SaveHeader::kSize,
                                      buf.data() + ds::SaveHeader::kSize + payload, header.GetCheckSum());
        (void)header.IsGameCode("MORvo");
    }
    // The common block the same way.
    static std::vector<u8> common(savetool::kCommonSize);
    std::fill(common.begin(), common.end(), 0);
    card.ReadAt(common.data(), static_cast<s32>(common.size()), savetool::kCommonOffset);
    const ds::SaveHeader header = ds::SaveHeader::FromBytes(common.data());
    if (header.GetPayloadSize() <= common.size() - ds::SaveHeader::kSize)
        ds::CCard::VerifyCheckSum(common.data() + ds::SaveHeader::kSize,
                                  common.data() + ds::SaveHeader::kSize + header.GetPayloadSize(), header.GetCheckSum());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 2 * savetool::kImageSize) return 0;
    const std::string& path = SavePath();
    if (path.empty()) return 0;
    OS_SetSaveFilePath(path.c_str());
    if (!WriteInput(path, data, size)) return 0;
    RemoveFilesStartingWith(path.substr(0, path.rfind('/')), "SAVE.BIN.bad-");  // copies kept in earlier runs
    ScanAndLoad(savetool::kGameSlotSize, 4, 1);
    ScanAndLoad(7008, 4, 2);
    ScanAndLoad(16, 1, 2);
    // The init-marker check rewrites images that lack it.
    ds::CCard card;
    card.Init(3, savetool::kGameSlotSize, 4, 1, nullptr);
    // The image the check writes when the marker is missing: zeros and the marker it puts in.
    static std::vector<u8> image(savetool::kImageSize, 0);
    card.CheckInitCode(image.data());
    return 0;
}
