// Map collision files from arbitrary bytes: the check never reads outside them; an accepted
// file loads, and ray and sphere queries over every set stay inside the file and end.
#include <vector>

#include "system/dgs/mcl/map_collision_data.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    if (size > (1u << 18)) return 0;
    // Rejected files stop the program by design; the check itself runs on every input.
    if (MapCollisionData::validate(ByteSpan(data, size)) != MapCollisionData::Error::None) return 0;
    std::vector<u8> bytes(data, data + size);
    MapCollisionData mcl;
    mcl.load(bytes.data(), bytes.size(), "fuzz");
    if (!mcl.materialsInRange()) return 0;  // a query meeting such a triangle stops by design
    const FixedVec3 dirs[] = {{0, -4096, 0}, {4096, 0, 0}, {0, 0, -4096}, {2365, 2365, 2365}};
    for (u32 s = 0; s < mcl.getSetCount() && s < 16; ++s) {
        const MapCollisionSet* set = mcl.getSet(s);
        const FixedVec3 mid{static_cast<Fixed32>((static_cast<s64>(set->gridMin.x) + set->gridMax.x) / 2),
                            static_cast<Fixed32>((static_cast<s64>(set->gridMin.y) + set->gridMax.y) / 2),
                            static_cast<Fixed32>((static_cast<s64>(set->gridMin.z) + set->gridMax.z) / 2)};
        const FixedVec3 starts[] = {set->gridMin, set->gridMax, mid};
        for (const FixedVec3& start : starts)
            for (const FixedVec3& dir : dirs) {
                MapCollisionResult r;
                mcl.rayTest(set, &start, &dir, 0x40000, -1, &r);
                mcl.rayTest(set, &start, &dir, 0x7FFFFFFF, 0, &r);
                mcl.sphereTest(set, &start, &dir, 0x2000, -1, &r);
                mcl.sphereTest(set, &start, &dir, 0x7FFFFFFF, 63, &r);
            }
    }
    return 0;
}
