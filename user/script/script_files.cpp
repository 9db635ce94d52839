/*
 * Finds an entry in an archive by name or by index, reads it, expands it if it is compressed and
 * returns a copy in an OS_Alloc block that the caller owns. Both public functions go through
 * loadEntry(), which sets the size to 0 first, so a failed load leaves null and 0.
 */
#include "user/script/script_files.h"

#include <cstring>
#include <vector>

#include "platform/base/debug_output.h"
#include "platform/nitro/fs/emu_file.h"
#include "platform/nitro/lz/lz77.h"
#include "platform/port/alloc.h"
#include "system/ds/device/file/ds_mass_file.h"

namespace evt {
namespace {
bool archiveExists(const char* archive)
{
    EmuFile probe;
    FS_InitFileHandle(&probe);
    const bool found = FS_OpenFileByName(&probe, archive) != 0;
    if (found) FS_CloseFileHandle(&probe);
    return found;
}

bool endsWithLz(const char* name)
{
    const std::size_t n = std::strlen(name);
    // The length test keeps the comparison from starting before the name.
    return n >= 3 && std::strcmp(name + n - 3, ".lz") == 0;
}

void* loadEntry(const char* archive, const char* name, s64 wantedIndex, bool compressed, u32* size)
{
    *size = 0;
    // Tested with a plain file handle first, so a missing archive ends here and is not handed to
    // the archive reader.
    if (!archiveExists(archive)) return nullptr;
    ds::fs::CMassFile mass;
    mass.open(archive);
    // A name takes precedence over the index. The 64-bit index holds both -1 and every u32, and
    // one past the last entry becomes -1.
    const int index = name ? mass.getIndex(name)
                           : (wantedIndex < static_cast<s64>(mass.getEntryCount()) ? static_cast<int>(wantedIndex) : -1);
    if (index < 0) {
        mass.close();
        return nullptr;
    }
    std::vector<u8> raw(mass.getEntrySize(index));
    u32 got = 0;
    // An empty entry skips the read and passes the length test below with 0 bytes.
    const bool read = raw.empty() || mass.readByIndex(raw.data(), index, 0, static_cast<s32>(raw.size()), &got);
    mass.close();
    if (!read || got != raw.size()) return nullptr;
    const u8* bytes = raw.data();
    u32 length = static_cast<u32>(raw.size());
    std::vector<u8> expanded;
    if (compressed) {
        if (length < 4) return nullptr;
        const u32 full = Lz77UncompressedSize(bytes);
        // The size comes from the data itself, so it is limited to 4 MiB before memory is reserved
        // for it.
        if (full > kEventFileLimit) return nullptr;
        expanded.resize(full);
        if (Lz77Uncompress(bytes, length, expanded.data(), expanded.size()) != 0) {
            OS_OutputDebugFormat("entry %d of %s: damaged compressed data\n", index, archive);
            return nullptr;
        }
        bytes = expanded.data();
        length = full;
    }
    // An empty entry still gets a one-byte block, so null always means failure.
    void* block = OS_Alloc(length ? length : 1);
    if (block == nullptr) return nullptr;
    std::memcpy(block, bytes, length);
    *size = length;
    return block;
}

}  // namespace

void* evtLoadArchiveEntry(const char* archive, const char* name, u32* size)
{
    return loadEntry(archive, name, -1, endsWithLz(name), size);
}

void* evtLoadArchiveEntryByIndex(const char* archive, u32 index, u32* size)
{
    // With no name there is no suffix to go by, so the entry is taken as compressed.
    return loadEntry(archive, nullptr, index, true, size);
}

}  // namespace evt
