#include "system/dgs/word/dgs_word.h"

#include <cstdarg>

#include "platform/base/panic.h"
#include "platform/text/str16.h"

namespace {

constexpr const char* kSource = "system/dgs/dgs_word";
constexpr char16_t kFullWidthPercent = 0xFF05;

struct Words {
    char16_t slots[kDGSWordSlotCount][kDGSWordLength + 1];
    DGSTagHandler handlers[kDGSTagHandlerCount];
    u32 handlerCount;
};
Words g_words = {};

// Copies at most `max` units of src, stopping after its terminator; returns the units copied
// before the terminator.
u32 CopyBounded(char16_t* dst, const char16_t* src, u32 max)
{
    u32 n = 0;
    while (n < max && src[n] != 0) {
        dst[n] = src[n];
        ++n;
    }
    if (n < max) dst[n] = 0;
    return n;
}

bool IsSccTag(const char16_t* tag) { return tag[0] == u'S' && tag[1] == u'C' && tag[2] == u'C'; }

}  // namespace

void DGSSetWord(u32 slot, const char16_t* text)
{
    if (slot >= kDGSWordSlotCount || text == nullptr) return;
    CopyBounded(g_words.slots[slot], text, kDGSWordLength);
    g_words.slots[slot][kDGSWordLength] = 0;
}

void DGSSetWordFormat(u32 slot, const char16_t* format, ...)
{
    if (slot >= kDGSWordSlotCount) return;
    char16_t buffer[256 + 1] = {};
    va_list args;
    va_start(args, format);
    Str16VPrintf(buffer, 256, format, args);
    va_end(args);
    DGSSetWord(slot, buffer);
}

const char16_t* DGSGetWord(u32 slot) { return slot < kDGSWordSlotCount ? g_words.slots[slot] : nullptr; }

void DGSClearWords()
{
    for (auto& slot : g_words.slots)
        for (char16_t& unit : slot) unit = 0;
}

void DGSAddTagHandler(DGSTagHandler handler)
{
    ORV_ASSERT(kSource, g_words.handlerCount < kDGSTagHandlerCount);
    g_words.handlers[g_words.handlerCount++] = handler;
}

void DGSClearTagHandlers() { g_words.handlerCount = 0; }

u32 DGSGetTagHandlerCount() { return g_words.handlerCount; }

void DGSExpandTag(const char16_t** src, char16_t** dst, u32 dstRoom)
{
    const char16_t* p = *src;
    if (*p == u'%') ++p;
    // The tag runs up to its closing '%'. A text that ends inside a tag ends the tag there:
    // the terminator is never stepped over, so the caller's scan stops on it.
    char16_t tag[kDGSTagLength] = {};
    u32 length = 0;
    while (*p != 0 && *p != u'%') {
        if (length + 1 >= kDGSTagLength) OS_PanicHalt(kSource, __LINE__, "tag too long (%u units or more)", kDGSTagLength);
        tag[length++] = *p++;
    }
    if (*p == u'%') ++p;
    *src = p;

    // Expansions are made in a zeroed buffer of their own, so a handler that writes nothing
    // leaves nothing, and only what fits is copied on.
    char16_t expansion[kDGSTagExpansionRoom] = {};
    bool expanded = false;
    if (IsSccTag(tag)) {
        const int slot = Str16ToInt(tag + 3);
        if (slot >= 0 && static_cast<u32>(slot) < kDGSWordSlotCount) {
            CopyBounded(expansion, g_words.slots[slot], kDGSWordLength);
            expanded = true;
        }
    }
    for (u32 i = 0; !expanded && i < g_words.handlerCount; ++i) {
        expanded = g_words.handlers[i](tag, expansion, kDGSTagExpansionRoom);
        expansion[kDGSTagExpansionRoom - 1] = 0;
    }

    if (dstRoom == 0) return;
    const u32 written = CopyBounded(*dst, expansion, dstRoom - 1);
    (*dst)[written] = 0;
    *dst += written;
}

void DGSReplacePercent(char16_t* text, u32 n)
{
    for (u32 i = 0; i < n && text[i] != 0; ++i)
        if (text[i] == u'%') text[i] = kFullWidthPercent;
}

void DGSCopyReplacePercent(char16_t* dst, const char16_t* src, u32 n)
{
    Str16NCopy(dst, src, n);
    DGSReplacePercent(dst, n);
}
