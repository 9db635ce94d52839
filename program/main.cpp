// The program's entry: the data tree and the per-user folder's lock are checked before
// anything else, then the store client starts (the program ends at once when it cannot
// start), then the frame.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/debug_output.h"
#include "platform/port/data_folder.h"
#include "platform/port/data_tree_check.h"
#include "platform/port/user_folder_lock.h"
#include "platform/store/steam_manager.h"
#include "program/main_loop.h"
#include "user/main/game_main.h"

namespace {

// The developers' traces, kept in the per-user folder unless --trace asks for them here.
constexpr const char* kTraceLogName = "orvane.log";

}  // namespace

// Options: --lobby starts at the developers' debug lobby instead of the company logo;
// --trace prints the developers' traces on the console instead of the log file.
int main(int argc, char** argv)
{
    bool tracesOnConsole = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lobby") == 0) {
            gmSetStartAtLobby(true);
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            tracesOnConsole = true;
        } else {
            std::fprintf(stderr, "Unknown option %s (known: --lobby, --trace).\n", argv[i]);
            return 1;
        }
    }
    if (!OS_CheckDataTree()) {
        return 1;
    }
    const std::string folder = OS_GetDataDirectory();
    const FolderLock lock = OS_LockUserFolder(folder);
    if (lock == FolderLock::kHeldElsewhere) {
        std::fprintf(stderr, "Orvane is already running with the per-user folder %s; only one copy may use it.\n",
                     folder.c_str());
        return 1;
    }
    if (lock == FolderLock::kUnavailable) {
        std::fprintf(stderr, "The per-user folder %s cannot be locked; it may not be writable.\n", folder.c_str());
    }
    // Only the copy that holds the lock writes the log (a second copy has ended above).
    std::string why;
    if (!tracesOnConsole && !OS_RouteTracesToLog(folder + kTraceLogName, &why)) {
        std::fprintf(stderr, "The log %s%s cannot be written (%s): the traces stay on the console.\n",
                     folder.c_str(), kTraceLogName, why.c_str());
    }
    if (!SteamManager::instance().start()) {
        return 0;
    }
    return frame::RunProgram();
}
