// Any bytes bind as a script or are refused; a bound script's entries and labels are all
// read within the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "user/script/script_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reads past it are caught.
    const std::vector<u8> bytes(data, data + size);
    evt::ScriptImage image;
    if (!image.bind(bytes.data(), static_cast<u32>(bytes.size()))) return 0;
    evt::ScriptEntry e;
    for (u32 i = 0; i <= image.entryCount(); ++i) {
        e = image.entry(i);
        image.findEntry(e.id, &e);
    }
    u32 at = 0;
    for (u32 label : {0u, 1u, 2u, 7u, 100u, 0x7FFFFFFFu, 0xFFFFFFFFu}) image.findLabel(label, &at);
    return 0;
}
