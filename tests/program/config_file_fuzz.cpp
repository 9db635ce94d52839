// ORV.ini as the start-up reads it, from the per-user folder: whatever stands at its path
// (chosen by the first byte, tests/support/fuzz_file_kind.h) is never waited on; a regular
// file (or a link to one) is read and parsed over the defaults, anything else leaves them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/frame/config.h"
#include "program/read_config.h"
#include "tests/support/fuzz_file_kind.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/temp_dir.h"

namespace {

bool Same(const frame::Config& a, const frame::Config& b)
{
    for (int i = 0; i < frame::kConfigurableRows; ++i)
        if (a.keyCodes[i] != b.keyCodes[i] || a.buttons[i] != b.buttons[i]) return false;
    return a.width == b.width && a.height == b.height && a.windowedWidth == b.windowedWidth &&
           a.windowedHeight == b.windowedHeight && a.windowed == b.windowed &&
           a.pauseOnFocusLoss == b.pauseOnFocusLoss && a.menuKey == b.menuKey && a.menuButton == b.menuButton &&
           a.language == b.language;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TempDir* home = [] {
        auto* dir = new TempDir(TempDir::Made{orvtest::FuzzScratchFolder("orv-config-fuzz")});
        ::setenv("XDG_DATA_HOME", dir->path().c_str(), 1);
        std::atexit([] { delete home; });
        return dir;
    }();
    if (size < 1) return 0;
    const fuzzfile::Kind kind = fuzzfile::KindOf(data[0]);
    fuzzfile::Place(frame::OS_GetConfigPath(), kind, data + 1, size - 1);

    frame::OS_Config() = frame::Config{};
    const bool read = OS_ReadConfig();
    if (read != fuzzfile::HoldsContents(kind)) __builtin_trap();
    frame::Config expected;
    if (read) frame::ParseConfig(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), expected);
    if (!Same(frame::OS_Config(), expected)) __builtin_trap();
    return 0;
}
