/*
 * Walks zero-terminated 16-bit strings with plain unit-by-unit loops, and formats them through the
 * C library's 8-bit printf. The string routines keep no state and leave it to the caller to
 * provide enough room and a terminator. Str16Printf only wraps Str16VPrintf, which turns the
 * format into UTF-8, measures the output, prints it into a temporary buffer and decodes that into
 * dst.
 */
#include "platform/text/str16.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/text/utf.h"

u32 Str16Len(const char16_t* s)
{
    u32 n = 0;
    while (s[n] != 0) ++n;
    return n;
}

void Str16Copy(char16_t* dst, const char16_t* src)
{
    u32 i = 0;
    do {
        dst[i] = src[i];
    } while (src[i++] != 0);
}

char16_t* Str16NCopy(char16_t* dst, const char16_t* src, u32 n)
{
    for (u32 i = 0; i < n; ++i) {
        dst[i] = src[i];
        if (src[i] == 0) break;
    }
    return dst;
}

char16_t* Str16MemCopy(char16_t* dst, const char16_t* src, u32 count)
{
    for (u32 i = 0; i < count; ++i) dst[i] = src[i];
    return dst;
}

void Str16Cat(char16_t* dst, const char16_t* src) { Str16Copy(dst + Str16Len(dst), src); }

char16_t* Str16NCat(char16_t* dst, const char16_t* src, u32 n)
{
    char16_t* end = dst + Str16Len(dst);
    u32 i = 0;
    for (; i < n && src[i] != 0; ++i) end[i] = src[i];
    end[i] = 0;
    return dst;
}

// Two equal units that are both zero end the comparison, so whatever follows the terminators is
// not read. For "ab" against "ad" with n = 2 the result is 0x62 - 0x64 = -2; with n = 1 it is 0.
int Str16NCmp(const char16_t* a, const char16_t* b, u32 n)
{
    for (u32 i = 0; i < n; ++i) {
        const int ua = static_cast<u16>(a[i]);
        const int ub = static_cast<u16>(b[i]);
        if (ua != ub) return ua - ub;
        if (ua == 0) return 0;
    }
    return 0;
}

const char16_t* Str16Chr(const char16_t* s, char16_t c)
{
    if (c == 0) return nullptr;
    for (; *s != 0; ++s)
        if (*s == c) return s;
    return nullptr;
}

char16_t* Str16Chr(char16_t* s, char16_t c)
{
    return const_cast<char16_t*>(Str16Chr(static_cast<const char16_t*>(s), c));
}

int Str16ToInt(const char16_t* s)
{
    const bool negative = *s == u'-';
    if (negative) ++s;
    u32 value = 0;  // wraps like the handheld's registers on absurdly long digit runs
    for (; *s >= u'0' && *s <= u'9'; ++s) value = value * 10 + static_cast<u32>(*s - u'0');
    return static_cast<int>(negative ? 0u - value : value);
}

u32 Str16Printf(char16_t* dst, u32 maxChars, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const u32 n = Str16VPrintf(dst, maxChars, format, args);
    va_end(args);
    return n;
}

u32 Str16VPrintf(char16_t* dst, u32 maxChars, const char16_t* format, va_list args)
{
    const u32 formatUnits = Str16Len(format);
    std::vector<char> format8(static_cast<std::size_t>(formatUnits) * 4 + 1, 0);
    const u32 formatBytes = Utf16ToUtf8(reinterpret_cast<u8*>(format8.data()), formatUnits * 4, format, formatUnits);
    format8[formatBytes] = 0;

    // The text is cut at 4 x maxChars bytes, which always hold maxChars units; the buffer
    // is no larger than the text needs.
    va_list measureArgs;
    // vsnprintf uses up the list it is given, so measuring works on a copy and args stays fresh
    // for the real print.
    va_copy(measureArgs, args);
    const int needed = std::vsnprintf(nullptr, 0, format8.data(), measureArgs);
    va_end(measureArgs);
    const std::size_t limit = static_cast<std::size_t>(maxChars) * 4;
    const std::size_t outBytes = needed < 0 ? 0 : std::min(limit, static_cast<std::size_t>(needed) + 1);
    std::vector<char> text(outBytes + 1, 0);
    const int produced = outBytes ? std::vsnprintf(text.data(), outBytes, format8.data(), args) : 0;
    u32 textBytes = 0;
    // vsnprintf reports the full length even when it cuts: with maxChars 4 and 20 bytes needed,
    // outBytes is 16 and only 15 bytes are text.
    if (produced > 0) textBytes = static_cast<u32>(static_cast<std::size_t>(produced) < outBytes ? produced : outBytes - 1);

    // A multi-byte sequence cut by the buffer's end is dropped whole by the converter.
    const u8* bytes = reinterpret_cast<const u8*>(text.data());
    const u32 length = Utf8ToUtf16(nullptr, 0, bytes, textBytes);
    // Capacity 0 would make the converter count instead of write, so maxChars 0 is handled here
    // and leaves dst just a terminator.
    const u32 written = maxChars ? Utf8ToUtf16(dst, maxChars, bytes, textBytes) : 0;
    dst[written < maxChars ? written : maxChars] = 0;
    return length;
}
