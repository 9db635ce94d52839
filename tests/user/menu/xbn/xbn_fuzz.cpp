// Any image is either refused or read within its bytes by every lookup.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "user/menu/xbn/xbn.h"

namespace {

// Visits every record below r through the lookups a layout uses; depth bounded by the tree.
void Walk(XbnRecord r, int depth)
{
    if (!r || depth > 64) return;
    (void)xbnFindChild(r, "frame");
    (void)xbnFindDescendant(r, "name");
    (void)xbnCountByName(r, "frame");
    if (r.type() == kXbnTypeString) (void)xbnGetString(r);
    if (r.type() == kXbnTypeInt) (void)xbnGetInt(r);
    XbnBatch batch;
    while (xbnGetChildren(r, "frame", &batch)) {}
    XbnRecord c = xbnFirstChild(r);
    for (u32 i = 0; c && i < r.childCount(); ++i) {
        Walk(c, depth + 1);
        c = xbnNextSibling(c);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> image(data, data + size);
    XbnDocument doc;
    if (!xbnRelocate(&doc, image.data(), image.size())) return 0;
    Walk(xbnGetRoot(&doc), 0);
    return 0;
}
