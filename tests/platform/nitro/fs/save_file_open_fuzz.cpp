// SAVE.BIN as the backup reads and writes it, with whatever stands at its path (chosen by the
// first byte, tests/support/fuzz_file_kind.h): nothing is ever waited on; a regular file (or
// a link to one) reads back its bytes; a FIFO, a folder or a link to itself is a failed read
// and a failed write that leaves it in place; a dangling link reads as a backup not yet made.
// Input: [kind][u16 offset][contents].
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/nitro/fs/backup.h"
#include "platform/port/data_folder.h"
#include "tests/support/fuzz_file_kind.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr u32 kReadBytes = 512;

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TempDir* dir = [] {
        auto* made = new TempDir(TempDir::Made{orvtest::FuzzScratchFolder("orv-save-open-fuzz")});
        std::atexit([] { delete dir; });
        return made;
    }();
    if (size < 3) return 0;
    const std::string path = dir->path() + "/SAVE.BIN";
    OS_SetSaveFilePath(path.c_str());
    RemoveFilesStartingWith(dir->path(), "SAVE.BIN.bad-");  // earlier runs' copies
    const fuzzfile::Kind kind = fuzzfile::KindOf(data[0]);
    const u32 offset = static_cast<u32>(data[1] | (data[2] << 8));
    const std::uint8_t* contents = data + 3;
    const std::size_t length = size - 3;
    fuzzfile::Place(path, kind, contents, length);

    std::vector<u8> buf(kReadBytes, 0xEE);
    const s32 read = CARD_ReadSaveFile(offset, buf.data(), kReadBytes);
    const bool regular = fuzzfile::HoldsContents(kind);
    const bool special = kind == fuzzfile::Kind::Fifo || kind == fuzzfile::Kind::Folder || kind == fuzzfile::Kind::LinkLoop;
    check(read == (special ? 0 : 1));
    for (u32 i = 0; i < kReadBytes; ++i) {
        const std::size_t at = static_cast<std::size_t>(offset) + i;
        check(buf[i] == (regular && at < length ? contents[at] : 0));
    }

    OS_ResetSaveImage();
    const s32 wrote = CARD_WriteSaveFile(offset, buf.data(), kReadBytes);
    if (special) {
        check(wrote == 0);
        struct stat st {};
        const bool still = ::lstat(path.c_str(), &st) == 0;
        check(still && (kind != fuzzfile::Kind::Fifo || S_ISFIFO(st.st_mode)) &&
              (kind != fuzzfile::Kind::Folder || S_ISDIR(st.st_mode)) &&
              (kind != fuzzfile::Kind::LinkLoop || S_ISLNK(st.st_mode)));
    } else if (regular) {
        check(wrote == (offset + kReadBytes <= kBackupImageSize ? 1 : 0));
    }
    OS_ResetSaveImage();
    return 0;
}
