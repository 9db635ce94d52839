// Names from data files (archive entries, scripts, sound names) looked up in the data tree:
// whatever the name, a lookup stays inside the tree (links included), never reads a file
// outside it, never blocks on a FIFO and never crashes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "platform/port/data_tree.h"
#include "platform/port/sound_file.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/temp_dir.h"

namespace {
TempDir* g_tree = nullptr;
TempDir* g_outside = nullptr;
const char kSecret[] = "outside the tree";

bool hasDotDotComponent(const std::string& path)
{
    return path == ".." || path.find("/../") != std::string::npos || path.rfind("../", 0) == 0 ||
           (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
}

void link(const std::string& target, const std::string& relative)
{
    if (::symlink(target.c_str(), (*g_tree / relative).c_str()) != 0)
        OS_PanicHalt("data_name_fuzzer", __LINE__, "cannot make the link %s", relative.c_str());
}

// Gives `root` and every folder under it (links not followed) one modification time long past.
// A lookup trusts its index of a folder only once the folder has stood unchanged for a moment,
// and lists a folder changed just before again on every lookup: with folders made at start-up,
// which lookups listed their folder depended on how long the run had taken so far.
void ageFolders(const std::string& root)
{
    std::vector<std::string> folders{root};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_symlink() && entry.is_directory()) folders.push_back(entry.path());
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    for (const std::string& folder : folders) {
        if (::utimensat(AT_FDCWD, folder.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
            OS_PanicHalt("data_name_fuzzer", __LINE__, "cannot set the time of %s", folder.c_str());
    }
}

// A tree with files, links that stay inside it and links that leave it (to a file, a
// folder, a device), and a FIFO with a link to it; next to it a folder that must never be
// read.
void makeTree()
{
    g_tree = new TempDir(TempDir::Made{orvtest::FuzzScratchFolder("orv-data-name-fuzz")});
    g_outside = new TempDir(TempDir::Made{orvtest::FuzzScratchFolder("orv-data-name-outside")});
    g_outside->write("secret.bin", kSecret);
    g_outside->write("SOUND/BGM/BGM02.akb", kSecret);
    g_tree->write("files/Map/A.bin", "a");
    g_tree->write("files/SOUND/BGM/BGM01.akb", "b");
    g_tree->write("files/SOUND/VOICE/en_c001", "v");
    link("../Map/A.bin", "files/SOUND/in.bin");
    link(*g_tree / "files/Map", "files/SOUND/SE");
    link(*g_outside / "secret.bin", "files/out.bin");
    link(g_outside->path() + "/SOUND", "files/SOUND/VOICE/out");
    link("../../../" + std::filesystem::path(g_outside->path()).filename().string(), "files/SOUND/up");
    link("/dev/zero", "files/zero.bin");
    if (::mkfifo((*g_tree / "files/pipe.bin").c_str(), 0600) != 0)
        OS_PanicHalt("data_name_fuzzer", __LINE__, "cannot make the FIFO");
    link("pipe.bin", "files/SOUND/BGM/pipe.akb");
    ageFolders(g_tree->path());
    ageFolders(g_outside->path());
    OS_SetDataRoot(g_tree->path().c_str());
    // The data lookup's not-found lines would fill the fuzzer's output.
    if (!std::freopen("/dev/null", "w", stdout)) OS_PanicHalt("data_name_fuzzer", __LINE__, "cannot silence stdout");
    std::atexit([] {
        delete g_tree;
        delete g_outside;
    });
}

void checkBlock(void* block, u32 size, const char* name)
{
    if (block && size == sizeof kSecret - 1 && std::memcmp(block, kSecret, size) == 0)
        OS_PanicHalt("data_name_fuzzer", __LINE__, "a file outside the tree was read through %s", name);
    OS_Free(block);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_tree) makeTree();
    const std::string name(reinterpret_cast<const char*>(data), size);
    const char* cname = name.c_str();  // stops at an embedded NUL, as the callers' texts do

    std::string resolved;
    if (OS_ResolveDataPath(cname, resolved)) {
        const std::string root = OS_GetDataRoot();
        if (resolved.compare(0, root.size(), root) != 0 || hasDotDotComponent(resolved.substr(root.size())))
            OS_PanicHalt("data_name_fuzzer", __LINE__, "lookup left the tree: %s", resolved.c_str());
        char real[PATH_MAX];
        char realRoot[PATH_MAX];
        if (::realpath(resolved.c_str(), real) && ::realpath(root.c_str(), realRoot) &&
            std::strncmp(real, realRoot, std::strlen(realRoot)) != 0)
            OS_PanicHalt("data_name_fuzzer", __LINE__, "a link led out of the tree: %s", real);
    }
    u32 fileSize = 0;
    checkBlock(OS_LoadFile(cname, &fileSize), fileSize, cname);
    fileSize = 0;
    checkBlock(OS_LoadSoundFile(cname, &fileSize), fileSize, cname);
    s32 dataSize = 0;
    void* dataBlock = OS_LoadDataFile(cname, &dataSize);
    checkBlock(dataBlock, static_cast<u32>(dataSize), cname);
    OS_SoundFileExists(cname);
    OS_DataFileExists(cname);
    return 0;
}
