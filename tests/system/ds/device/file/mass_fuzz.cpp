// MASS archives from arbitrary bytes: the table check, entry lookup and reads (through the
// archive reader when the check passes) must stay inside the image.
#include <cstdio>
#include <cstring>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/file/mass_format.h"
#include "tests/support/scratch_data_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    const ByteSpan image(data, size);
    u32 count = 0;
    const ds::fs::MassCheck check = ds::fs::MassCheckImage(image, &count);
    // Lookups on the raw image, valid or not.
    for (u32 i = 0; i < 64; ++i) {
        ds::fs::MassEntry e;
        if (!ds::fs::MassReadEntry(image, i, &e)) break;
        char name[ds::fs::MASS_NAME_SIZE + 1];
        ds::fs::MassEntryName(e, name);
        if (!ds::fs::MassNameEquals(e, name) && std::strlen(name) < ds::fs::MASS_NAME_SIZE) __builtin_trap();
    }
    if (check != ds::fs::MassCheck::Ok) return 0;

    orvtest::ProcessDataTree().put("FUZZ.dat", std::vector<u8>(data, data + size));
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // missing-override warnings
    (void)quiet;
    ds::fs::CMassFileEx mass;
    mass.open("FUZZ.dat");
    const u32 n = mass.getEntryCount() < 16 ? mass.getEntryCount() : 16;
    for (u32 i = 0; i < n; ++i) {
        ds::fs::MassEntry e;
        mass.getEntry(static_cast<int>(i), &e);
        char name[ds::fs::MASS_NAME_SIZE + 1];
        ds::fs::MassEntryName(e, name);
        const int found = mass.findIndex(name, 0);
        if (found < 0 || static_cast<u32>(found) > i) __builtin_trap();
        if (e.size <= (1u << 20)) {
            std::vector<u8> buf(e.size + 8);
            u32 outSize = 0;
            if (!mass.readByIndex(buf.data(), static_cast<int>(i), 0, 0, &outSize)) __builtin_trap();
            mass.readByIndex(buf.data(), static_cast<int>(i), e.size / 2, 8, &outSize);  // may pass the end
            ds::fs::MassBlock* block = mass.load(static_cast<int>(i), 0, 0);
            if (block->data()[e.size] != 0) __builtin_trap();
            block->release();
        }
    }
    mass.close();
    return 0;
}
