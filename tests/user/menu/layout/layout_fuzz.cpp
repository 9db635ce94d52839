// Any document is refused, or every unit it names opens, takes pad input and closes within
// its bytes. Units that would pass the frame pool or the selectable list end in the layout's
// fatal checks and are skipped here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "user/menu/layout/layout.h"

namespace {

s32 CountByText(XbnRecord r, const char* name)
{
    s32 n = 0;
    for (u32 i = r.index() + 1; i < r.index() + 1 + r.descendantCount(); ++i)
        if (std::strcmp(XbnRecord(r.document(), i).name(), name) == 0) ++n;
    return n;
}

// Takes every event, so the layout plays no sound (nothing here would ever end one); the focus
// moves are driven directly instead.
class Owner : public LayoutBehavior {
public:
    bool handleEvent(const LayoutEvent*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        ds::CHeap::initialize(0x10000);
        ds::CPad::instance().initialize();
        ready = true;
    }
    layout::Layout& l = layout::Layout::instance();
    if (!l.loadDocumentImage(data, static_cast<u32>(size))) return 0;
    const XbnRecord root = xbnGetRoot(&l.documents()->handle);
    std::vector<std::string> names, tooLarge;
    XbnBatch batch;
    bool more = true;
    while (more) {
        more = xbnGetChildren(root, "unit", &batch);
        for (s32 i = 0; i < batch.count; ++i) {
            const XbnRecord n = xbnFindDescendant(batch.items[i], "name");
            if (!n) continue;
            // The root record may be selectable too: one more than the unit's own.
            const bool fits = CountByText(batch.items[i], "frame") + 4 < layout::kFramePoolLimit &&
                              CountByText(batch.items[i], "choices") + 1 <= static_cast<s32>(layout::kSelectableCapacity);
            (fits ? names : tooLarge).push_back(xbnGetString(n));
        }
    }
    Owner owner;
    for (const std::string& name : names) {
        if (std::find(tooLarge.begin(), tooLarge.end(), name) != tooLarge.end()) continue;
        if (!l.open(name.c_str(), &owner)) continue;
        l.setVisible(true);
        for (u32 pad : {0x80u, 0x40u, 0x02u, 0x01u, 0x100u}) {
            frame::OS_SetPresentedPadWord(pad);
            ds::CPad::instance().update();
            l.update();
        }
        l.focusNext();
        l.setFocusGroup(0, 1);
        l.focusPrevious();
        l.setFocusGroup(1, 0);
        l.focusNext();
        l.close();
    }
    l.unloadAllDocuments();
    return 0;
}
