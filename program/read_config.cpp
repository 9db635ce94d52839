#include "program/read_config.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/frame/config.h"
#include "platform/frame/input.h"
#include "platform/overlay/menu_strings.h"
#include "platform/port/language.h"
#include "platform/port/regular_file.h"
#include "platform/port/user_file.h"

namespace frame {
namespace {
// ORV.ini is a few hundred bytes; anything far larger is not a configuration file.
constexpr std::size_t kMaxConfigBytes = 1 << 20;
}

bool OS_ReadConfig()
{
    const std::string path = OS_GetConfigPath();
    std::printf("%s", path.c_str());
    // Never waits on a FIFO or device put in its place: anything but a regular file is
    // reported and the defaults stay.
    std::vector<unsigned char> bytes;
    bool read = false;
    if (OS_ReadUserFile(path.c_str(), kMaxConfigBytes, bytes)) {
        ParseConfig(std::string(bytes.begin(), bytes.end()), OS_Config());
        read = true;
    } else if (errno != ENOENT) {
        std::fprintf(stderr, "ORV.ini not read: %s: %s\n", path.c_str(), OS_OpenFailureText(errno));
    }
    ApplyConfigToTables(OS_Config());
    OS_SetConfiguredLanguage(OS_Config().language);
    // The labels are read even without ORV.ini (language 0), which is the usual state
    // since the program never writes that file.
    OS_ReadMenuStrings(OS_Config().language);
    return read;
}

}  // namespace frame
