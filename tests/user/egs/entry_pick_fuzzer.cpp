// Picking entries out of an archive before a reader gets them, as the staging managers do: an
// entry found by its name, read raw or expanded when its name ends in ".lz" (egs::IsCompressedName),
// at once and through the divided loader, and again with a loose file of its name taking its
// place. The input is the archive; whatever it holds, an entry is handed over whole, with the
// size it was given, or refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/file/mass_format.h"
#include "tests/support/scratch_data_tree.h"
#include "user/egs/egs_log.h"

namespace {

struct Done : ds::fs::RequestObject::NotifyHandler {
    int calls = 0;
    u32 failed = 0;
    void notify(u32 f) override
    {
        ++calls;
        failed = f;
    }
};

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

// Every entry (at most 16) picked by its name from `mass`.
void PickAll(ds::fs::CMassFile& mass)
{
    const u32 n = mass.getEntryCount() < 16 ? mass.getEntryCount() : 16;
    for (u32 i = 0; i < n; ++i) {
        ds::fs::MassEntry e;
        mass.getEntry(static_cast<int>(i), &e);
        char name[ds::fs::MASS_NAME_SIZE + 1];
        ds::fs::MassEntryName(e, name);
        const int index = mass.getIndex(name);
        check(index >= 0 && static_cast<u32>(index) <= i);
        const u32 compressed = egs::IsCompressedName(name) ? 1 : 0;
        ds::CFileData file;
        if (file.loadFromMass(&mass, index, compressed)) {
            check(file.data() != nullptr);
            if (!compressed) check(file.size() == mass.getEntrySize(index));
        }
        ds::CFileData later;
        Done done;
        if (later.loadFromMassAsync(&mass, index, compressed, &done)) {
            for (int step = 0; step < 10000 && !ds::g_FileDivideLoader.isIdle(); ++step) ds::g_FileDivideLoader.update();
            check(done.calls == 1);
            if (done.failed == 0 && file.data()) check(later.size() == file.size());
        }
        later.release();
        file.release();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the loaders' warnings
        (void)quiet;
        ds::g_FileDivideLoader.initialize();
        return true;
    }();
    (void)ready;
    const orvtest::ScratchDataTree& tree = orvtest::ProcessDataTree();
    u32 count = 0;
    if (ds::fs::MassCheckImage(ByteSpan(data, size), &count) != ds::fs::MassCheck::Ok) return 0;
    tree.put("PICK.dat", std::vector<u8>(data, data + size));
    {
        ds::fs::CMassFile mass;
        mass.open("PICK.dat");
        PickAll(mass);
        mass.close();
    }
    // A loose file named like the first entry stands in for it.
    ds::fs::MassEntry first;
    if (count > 0 && ds::fs::MassReadEntry(ByteSpan(data, size), 0, &first)) {
        char name[ds::fs::MASS_NAME_SIZE + 1];
        ds::fs::MassEntryName(first, name);
        const bool plain = name[0] && std::strchr(name, '/') == nullptr && std::strcmp(name, "..") != 0 &&
                           std::strcmp(name, ".") != 0;  // stays a file of the tree
        if (plain && tree.put(name, std::vector<u8>(data, data + (size < 64 ? size : 64)))) {
            ds::fs::CMassFileEx mass;
            mass.open("PICK.dat");
            PickAll(mass);
            mass.close();
            tree.drop(name);
        }
    }
    return 0;
}
