/*
 * Loads one language's group of lines from menu.txt into a global table and hands the strings out
 * by number, as UTF-8 or as newly allocated UTF-16. OS_ReadMenuStrings fills the table through
 * ParseMenuStrings; until then lookups give empty strings. The table has no lock, and a new parse
 * changes the strings behind references already returned.
 */
#include "platform/overlay/menu_strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <iconv.h>

#include "platform/port/alloc.h"
#include "platform/port/data_folder.h"
#include "platform/port/user_file.h"

namespace {

constexpr std::size_t kMaxMenuFileBytes = 1 << 20;

std::string g_strings[kMenuStringCount];

// Cuts to at most max bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view s, std::size_t max)
{
    if (s.size() <= max) return s;
    // s[n] is the first byte dropped. While it is a continuation byte the cut moves back: with max
    // 255 and a two-byte character at 254 and 255, n becomes 254 and the whole character goes.
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

namespace overlay {

void ClearMenuStrings()
{
    for (std::string& s : g_strings) s.clear();
}

void ParseMenuStrings(std::string_view text, s32 language)
{
    ClearMenuStrings();
    if (language < 0) return;  // no group of its own
    // A UTF-8 byte order mark would otherwise become part of the first line.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const u64 first = static_cast<u64>(language) * kMenuStringCount;
    u64 line = 0;
    std::size_t pos = 0;
    while (pos < text.size() && line < first + kMenuStringCount) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (line >= first) g_strings[line - first] = std::string(CutUtf8(l, kMenuStringMaxChars));
        ++line;
        // Steps over the line feed; when the last line has none, pos passes the end of the text
        // and the loop stops.
        pos = end + 1;
    }
}

char16_t* ConvertToUtf16Block(const std::string& utf8)
{
    const std::size_t n = utf8.size();
    // Keeps 2 * n + 2 within 32 bits, since the cast below would otherwise cut the size.
    if (n > (0xFFFFFFFFu - 2) / 2) return nullptr;
    // One UTF-8 byte never needs more than one UTF-16 unit (four bytes become two units), so 2 * n
    // bytes hold the text and two more the terminator.
    auto* block = static_cast<char16_t*>(OS_Alloc(static_cast<u32>(2 * n + 2)));
    if (!block) return nullptr;
    std::size_t units = 0;
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fputs("error occured\n", stdout);
    } else {
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = n;
        char* out = reinterpret_cast<char*>(block);
        std::size_t outLeft = 2 * n;
        if (n > 0 && iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno == EINVAL || errno == E2BIG || errno == EILSEQ || errno == EBADF) {
                std::fputs("error occured\n", stdout);
            }
        }
        iconv_close(cd);
        // Derived from the space left: a two-byte "é" has 4 bytes of room, uses 2, and gives one
        // unit.
        units = (2 * n - outLeft) / 2;
    }
    block[units] = 0;  // the units converted so far stay readable
    return block;
}

}  // namespace overlay

bool OS_ReadMenuStrings(s32 language)
{
    // Clearing before the read keeps an earlier language's strings from surviving a failed read.
    overlay::ClearMenuStrings();
    const std::string path = OS_GetProgramDirectory() + "menu.txt";
    std::vector<unsigned char> bytes;
    if (!OS_ReadUserFile(path.c_str(), kMaxMenuFileBytes, bytes)) return false;  // never waits on a FIFO
    const std::string text(bytes.begin(), bytes.end());
    overlay::ParseMenuStrings(text, language);
    return true;
}

const std::string& OS_GetMenuString(int number)
{
    static const std::string empty;
    return number >= 1 && number <= kMenuStringCount ? g_strings[number - 1] : empty;
}

char16_t* OS_GetEventText() { return overlay::ConvertToUtf16Block(OS_GetMenuString(kMenuEventText)); }

char16_t* OS_GetNameEntryText() { return overlay::ConvertToUtf16Block(OS_GetMenuString(kMenuNameEntryText)); }
