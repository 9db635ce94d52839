// Name list files are outside input: any bytes parse without reading past the text, and every
// registered name fits its entry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "user/viewer/def/name_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool heap = [] {
        ds::CHeap::initialize(0x10000);
        std::freopen("/dev/null", "w", stdout);
        return true;
    }();
    (void)heap;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    kgs::vs::NameList list;
    list.parse(text.data());
    for (u32 i = 0; i <= list.getCount(); ++i) {
        const char* name = list.getName(i);
        if (name && std::strlen(name) >= kgs::vs::NameList::kNameSize) __builtin_trap();
    }
    return 0;
}
