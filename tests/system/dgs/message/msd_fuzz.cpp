// Message files from outside: the loader's checks, then every lookup, line and tag expansion
// of every message.
#include <cstddef>
#include <cstdint>

#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/heap/ds_heap.h"

namespace {

// A tag of 64 units or more is a deliberate fatal stop of the tag expander; texts holding one
// are left out here so that the run goes on. The scan follows the expander's rule.
bool HasOverlongTag(const char16_t* text)
{
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p != u'%' || p[1] == u'%') continue;
        u32 length = 0;
        ++p;
        while (*p != 0 && *p != u'%') {
            ++p;
            ++length;
        }
        if (length >= kDGSTagLength - 1) return true;
        if (*p == 0) break;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        ds::CHeap::initialize(0x10000);
        DGSMessageInitialize();
        DGSSetWord(3, u"word");
        DGSAddTagHandler([](const char16_t* tag, char16_t* dst, u32 room) {
            if (tag[0] != u'N' || room < 3) return false;
            dst[0] = u'n';
            dst[1] = u'm';
            return true;
        });
        return true;
    }();
    (void)ready;
    if (size == 0 || size > (1u << 20)) return 0;
    if (DGSMsdValidate(ByteSpan(data, size)) != nullptr) return 0;
    DGSMsd* msd = DGSMsdLoadFromMemory(data, static_cast<u32>(size), "fuzz.msd");
    for (u32 i = 0; i < msd->count; ++i) {
        const MsdElement& e = msd->elements()[i];
        for (u32 line = 0; line < (e.lineCount ? e.lineCount : 1u); ++line) {
            if (HasOverlongTag(DGSMsdLineText(msd, &e, static_cast<u8>(line)))) {
                DGSMsdRelease(msd);
                return 0;
            }
        }
    }
    char16_t out[300];
    for (u32 i = 0; i < msd->count; ++i) {
        const MsdElement& e = msd->elements()[i];
        for (u32 line = 0; line <= e.lineCount; ++line) {
            const char16_t* text = DGSGetText(e.number, static_cast<u8>(line), msd);
            if (text != nullptr) DGSExpandTags(text, out, 300);
        }
        DGSGetFormattedText(out, 17, e.number, 0, DGSMsdAll());
    }
    DGSMsdRelease(msd);
    return 0;
}
