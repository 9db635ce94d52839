// SAVE.BIN of arbitrary size and contents: reads of any range and a write that must leave a
// full 65,536-byte image. Input: [u32 file size][u32 offset][u16 length][pattern bytes].
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/fs/backup.h"
#include "platform/port/data_folder.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/temp_dir.h"

namespace {
TempDir* g_dir = nullptr;

void check(bool ok, const char* what)
{
    if (!ok) OS_PanicHalt("save_image_fuzzer", __LINE__, "%s", what);
}

u32 readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_dir) {
        g_dir = new TempDir(TempDir::Made{orvtest::FuzzScratchFolder("orv-save-image-fuzz")});
        OS_SetSaveFilePath((*g_dir / "SAVE.BIN").c_str());
        std::atexit([] { delete g_dir; });
    }
    if (size < 10) return 0;
    const u32 fileSize = readU32(data) % (kBackupImageSize + 4096);
    const u32 offset = readU32(data + 4) % (kBackupImageSize + 64);
    const u32 length = (data[8] | (data[9] << 8)) % 4096;
    std::string contents(fileSize, '\0');
    for (u32 i = 0; i < fileSize; ++i) contents[i] = static_cast<char>(size > 10 ? data[10 + i % (size - 10)] : i);
    g_dir->write("SAVE.BIN", contents);

    std::vector<u8> buf(length + 1, 0xEE);
    check(CARD_ReadSaveFile(offset, buf.data(), length) == 1, "read");
    for (u32 i = 0; i < length; ++i) {
        const u8 expected = static_cast<u64>(offset) + i < fileSize ? static_cast<u8>(contents[offset + i]) : 0;
        check(buf[i] == expected, "read bytes");
    }
    check(buf[length] == 0xEE, "read beyond the request");

    const s32 wrote = CARD_WriteSaveFile(offset, buf.data(), length);
    const bool fits = static_cast<u64>(offset) + length <= kBackupImageSize;
    check(wrote == (fits ? 1 : 0), "write result");
    if (fits) {
        // What the old file held survives, whatever its size, with the write's bytes in.
        std::string expected = contents.substr(0, std::min<std::size_t>(fileSize, kBackupImageSize));
        expected.resize(kBackupImageSize, '\0');
        expected.replace(offset, length, reinterpret_cast<const char*>(buf.data()), length);
        check(g_dir->read("SAVE.BIN") == expected, "image after the write");
    }
    // A file of another size, an empty one too, is kept whole as a copy before it is replaced.
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(g_dir->path())) {
        if (entry.path().filename().string().rfind("SAVE.BIN.bad-", 0) != 0) continue;
        ++copies;
        check(g_dir->read(entry.path().filename().string()) == contents, "kept copy");
        std::filesystem::remove(entry.path());
    }
    check(copies == (fits && fileSize != kBackupImageSize ? 1 : 0), "number of copies");
    return 0;
}
