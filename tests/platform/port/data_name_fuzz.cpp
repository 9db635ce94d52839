// Names from data files (archive entries, scripts, sound names) looked up in the data tree:
// whatever the name, a lookup stays inside the tree and never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "platform/port/data_tree.h"
#include "platform/port/sound_file.h"
#include "tests/support/temp_dir.h"

namespace {
TempDir* g_tree = nullptr;

bool hasDotDotComponent(const std::string& path)
{
    return path == ".." || path.find("/../") != std::string::npos || path.rfind("../", 0) == 0 ||
           (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_tree) {
        g_tree = new TempDir;
        g_tree->write("files/Map/A.bin", "a");
        g_tree->write("files/SOUND/BGM/BGM01.akb", "b");
        g_tree->write("files/SOUND/VOICE/en_c001", "v");
        OS_SetDataRoot(g_tree->path().c_str());
        std::atexit([] { delete g_tree; });
    }
    const std::string name(reinterpret_cast<const char*>(data), size);
    const char* cname = name.c_str();  // stops at an embedded NUL, as the callers' texts do

    std::string resolved;
    if (OS_ResolveDataPath(cname, resolved)) {
        const std::string root = OS_GetDataRoot();
        if (resolved.compare(0, root.size(), root) != 0 || hasDotDotComponent(resolved.substr(root.size())))
            OS_PanicHalt("data_name_fuzzer", __LINE__, "lookup left the tree: %s", resolved.c_str());
    }
    u32 fileSize = 0;
    OS_Free(OS_LoadFile(cname, &fileSize));
    OS_Free(OS_LoadSoundFile(cname, &fileSize));
    OS_SoundFileExists(cname);
    OS_DataFileExists(cname);
    return 0;
}
