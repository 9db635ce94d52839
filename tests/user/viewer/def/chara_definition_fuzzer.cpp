// Character definition files are outside input: any bytes parse without reading past the text,
// and every name the parse keeps fits its field.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "user/viewer/def/chara_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        std::freopen("/dev/null", "w", stdout);
        return true;
    }();
    (void)quiet;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    kgs::vs::CharaDefinition def;
    def.parseText(text.data());
    for (u32 s = 0; s < kgs::vs::kSectionCount; ++s) {
        const char* name = def.name(static_cast<kgs::vs::CharaSection>(s));
        if (strnlen(name, kgs::vs::CharaDefinition::kNameSize) >= kgs::vs::CharaDefinition::kNameSize) __builtin_trap();
    }
    return 0;
}
