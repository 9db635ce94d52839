// Feeds arbitrary bytes to the reader of menu.txt and the UTF-16 conversion of its lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/overlay/menu_strings.h"
#include "platform/port/alloc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const s32 language = data[0] % 4;
    overlay::ParseMenuStrings(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), language);
    for (int i = 1; i <= kMenuStringCount; ++i) {
        if (OS_GetMenuString(i).size() > kMenuStringMaxChars) __builtin_trap();
        OS_Free(overlay::ConvertToUtf16Block(OS_GetMenuString(i)));
    }
    return 0;
}
