// Arbitrary bytes as a glyph sheet's picture (MORVO_SYMBOL.NFTR), through the load the symbol
// atlases do: the sheet read from the data tree and decoded, and every pixel of a decoded
// picture read as the sheet's cells are cut from it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/glyph/image_decode.h"
#include "platform/port/alloc.h"
#include "platform/port/data_tree.h"
#include "tests/support/fuzz_folder.h"

namespace {

const std::string& Tree()
{
    static const std::string tree = [] {
        const std::string made = orvtest::FuzzScratchFolder("orv-glyph-sheet-fuzz");
        if (made.empty()) std::abort();
        OS_SetDataRoot(made.c_str());
        const std::string files = made + "/files";
        if (::mkdir(files.c_str(), 0700) != 0) std::abort();
        return files + "/";
    }();
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Tree() + "MORVO_SYMBOL.NFTR";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    s32 bytes = 0;
    void* sheet = OS_LoadDataFile("MORVO_SYMBOL.NFTR", &bytes);
    if (!sheet || static_cast<std::size_t>(bytes) != size) std::abort();
    u32 w = 0, h = 0;
    u32* argb = bytes > 0 ? OS_DecodeImage(sheet, bytes, &w, &h) : nullptr;
    OS_Free(sheet);
    if (!argb) return 0;
    u32 sum = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) sum += argb[i];
    OS_ReleaseImage(argb);
    return sum == 0x12345678u ? 0 : 0;
}
