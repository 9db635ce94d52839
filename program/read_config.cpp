#include "program/read_config.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/frame/config.h"
#include "platform/frame/input.h"
#include "platform/overlay/menu_strings.h"
#include "platform/port/language.h"

namespace frame {
namespace {
// ORV.ini is a few hundred bytes; anything far larger is not a configuration file.
constexpr std::size_t kMaxConfigBytes = 1 << 20;
}

bool OS_ReadConfig()
{
    const std::string path = OS_GetConfigPath();
    std::printf("%s", path.c_str());
    std::ifstream file(path, std::ios::binary);
    bool read = false;
    if (file) {
        std::string text;
        text.resize(kMaxConfigBytes);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        ParseConfig(text, OS_Config());
        read = true;
    }
    ApplyConfigToTables(OS_Config());
    OS_SetConfiguredLanguage(OS_Config().language);
    // The labels are read even without ORV.ini (language 0), which is the usual state
    // since the program never writes that file.
    OS_ReadMenuStrings(OS_Config().language);
    return read;
}

}  // namespace frame
