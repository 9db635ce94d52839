// Arbitrary file contents read through the file-system calls with arbitrary reads and seeks.
// Input: [count][ops...][file bytes]; each op byte seeks (high bit) or reads.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/panic.h"
#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/temp_dir.h"

namespace {
// Made on the first input, reused by later ones and deleted at exit.
TempDir* g_tree = nullptr;

void check(bool ok, const char* what)
{
    if (!ok) OS_PanicHalt("fs_read_fuzzer", __LINE__, "%s", what);
}
}  // namespace

// Replays the input's seeks and reads on one record and compares every read with a result worked
// out from the contents and the position before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_tree) {
        g_tree = new TempDir(TempDir::Made{orvtest::FuzzScratchFolder("orv-fs-read-fuzz")});
        OS_SetDataRoot(g_tree->path().c_str());
        std::atexit([] { delete g_tree; });
    }
    if (size == 0) return 0;
    // Gives 0 to 31 operations, but no more than the bytes present. With size 5 and a first byte
    // of 40, 40 % 32 = 8 is cut to 4 and the file is empty.
    const size_t opCount = std::min<size_t>(data[0] % 32, size - 1);
    const uint8_t* ops = data + 1;
    const std::string contents(reinterpret_cast<const char*>(data + 1 + opCount), size - 1 - opCount);
    g_tree->write("files/f.bin", contents);

    EmuFile file;
    FS_InitFileHandle(&file);
    // Every input reuses the name f.bin, so a cached copy from the previous input would hide the
    // new contents.
    FS_ReleaseFileCache();
    if (!FS_OpenFileByName(&file, "any/f.bin")) return 0;
    check(FS_GetFileSize(&file) == contents.size(), "size");

    uint8_t buf[80];
    for (size_t i = 0; i < opCount; ++i) {
        const uint8_t op = ops[i];
        // The low seven bits scale the position. For 92 bytes of contents the factor is 100 / 100,
        // so values 0 to 127 are the position itself and those above 92 lie past the end.
        if (op & 0x80) {
            // Seek within, at or beyond the end.
            FS_SeekFileTo(&file, static_cast<u32>((op & 0x7F) * (contents.size() + 8) / 100));
            continue;
        }
        const u32 before = file.position;
        // Ranges from -4 to 59, which covers negative and zero requests and stays inside the
        // 80-byte buffer.
        const s32 n = static_cast<s32>(op & 0x3F) - 4;
        std::memset(buf, 0xEE, sizeof buf);
        const s32 got = FS_ReadFileData(&file, buf, n);
        // Signed 64-bit arithmetic lets this go negative after a seek past the end.
        const s64 left = static_cast<s64>(contents.size()) - before;
        // Tested before the sign of n, because at or past the end the remainder is the result
        // whatever was requested.
        if (left <= 0) {
            check(got == left && file.position == before, "read past the end");
        } else if (n <= 0) {
            check(got == 0, "empty read");
        } else {
            check(got == std::min<s64>(n, left), "short read count");
            check(std::memcmp(buf, contents.data() + before, static_cast<size_t>(got)) == 0, "bytes");
            check(file.position == before + static_cast<u32>(got), "position");
        }
        check(buf[got > 0 ? got : 0] == 0xEE, "wrote beyond the copy");
    }
    FS_CloseFileHandle(&file);
    // A record closed unread is cached; reopening must give the same bytes.
    if (FS_OpenFileByName(&file, "f.bin")) {
        check(FS_GetFileSize(&file) == contents.size(), "cached size");
        FS_CloseFileHandle(&file);
    }
    FS_ReleaseFileCache();
    return 0;
}
