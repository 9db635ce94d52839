// Outside text (configuration, language files, typed names) through the UTF-8 decoder and
// the formatter, which must never read or write past the buffers they are given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text/str16.h"
#include "platform/text/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const u32 bytes = static_cast<u32>(size);
    const u32 count = Utf8ToUtf16(nullptr, 0, data, bytes);
    std::vector<char16_t> units(count + 1);
    const u32 written = Utf8ToUtf16(units.data(), count, data, bytes);
    if (written != count) __builtin_trap();
    const u32 small = Utf8ToUtf16(units.data(), count / 2 + 1, data, bytes);
    if (small > count / 2 + 1) __builtin_trap();

    std::vector<u8> back(written * 3 + 1);
    Utf16ToUtf8(back.data(), static_cast<u32>(back.size()), units.data(), written);

    // As the %s argument of a short formatted text, which cuts the UTF-8 mid-sequence.
    std::vector<char> text(data, data + size);
    text.push_back(0);
    char16_t dst[9];
    Str16Printf(dst, 8, u"<%s>", text.data());
    return 0;
}
