// Any cast file loads or is refused; a loaded list answers every lookup from its records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "user/script/cast_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<u8> bytes(data, data + size);
    evt::CastList& list = evt::CastList::instance();
    list.reset();
    if (!list.load(bytes.data(), static_cast<u32>(bytes.size()))) return 0;
    for (u32 i = 0; i < list.count(); ++i) {
        const u32 id = list.record(i).castId;
        // An unused id found after the first record is the lookup's own fatal check.
        if (id != evt::CastRecord::kUnused) list.castIdToObjectIndex(id);
    }
    return 0;
}
