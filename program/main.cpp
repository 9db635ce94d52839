// The program's entry: the store client first (the program ends at once when it cannot
// start), then the frame.
#include "program/main_loop.h"
#include "platform/store/steam_manager.h"

int main()
{
    if (!SteamManager::instance().start()) {
        return 0;
    }
    return frame::RunProgram();
}
