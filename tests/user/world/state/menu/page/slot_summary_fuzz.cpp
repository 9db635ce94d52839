// Any 148 bytes at a slot's start are a summary the save and load pages can show: read field
// by field, written back byte for byte, and previewed without reaching outside the sprite pool
// or the party.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/page/slot/mss_slot_pages.h"
#include "user/world/state/user/menu/page/slot/slot_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < world::SlotSummary::kSize + 1) return 0;
    const world::SlotSummary s = world::SlotSummary::FromBytes(data);
    u8 back[world::SlotSummary::kSize] = {};
    s.ToBytes(back);
    if (std::memcmp(back, data, sizeof back) != 0) std::abort();
    const u8 status = data[world::SlotSummary::kSize] & 3;
    for (u32 row = 0; row < world::kSlotRows; ++row) world::mssShowSlotPreview(row, s, status);
    CTouchWidgetMng::instance().clear();
    return 0;
}
