// The map view's place list and town table readers over arbitrary entry bytes: every read
// stays inside the bytes and a list is either refused or holds exactly its count.
#include <cstddef>
#include <cstdlib>

#include "user/world/state/user/menu/page/farsee/farsee_places.h"

namespace {
bool anyFlag(s32 flag) { return (flag & 1) != 0; }
bool anyFloor(const char* name) { return name[0] != 0 && (name[1] & 1) != 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    const ByteSpan bytes(data, size);
    world::FarseePlaceList list;
    if (world::farseeReadPlaceList(bytes, &list)) {
        if (size < 8 + 12 * list.records.size() || list.records.size() != data[2]) std::abort();
        if (list.records.size() <= world::kFarseeMaxListed) {
            world::farseeListedRecords(list, world::kFarseeKindDungeon, &anyFlag, &anyFloor);
            world::farseeListedRecords(list, 1, &anyFlag, &anyFloor);
        }
    }
    u8 field = 0;
    FixedVec3 mark{};
    world::farseeFindTown(bytes, "t03_00", &field, &mark);
    return 0;
}
