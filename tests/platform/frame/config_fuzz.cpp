// ORV.ini comes from the user's folder: any bytes must parse without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/frame/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    frame::Config config;
    frame::ParseConfig(std::string_view(reinterpret_cast<const char*>(data), size), config);
    if (config.width < 1 || config.height < 1) {
        __builtin_trap();
    }
    return 0;
}
