// STAND-IN for the game parameters, the common save block and the save helpers until they
// are built (orv_standin_game_parameter): start-up calls are logged; the backup-device test
// is the real rule.
#pragma once

#include "user/debug/standin/debug_menu.h"

class GameParameter {
public:
    // New-game defaults.
    void initialize();
};
GameParameter* gpGetGameParameter();

class CommonRomSaveData {
public:
    static void initialize();
};

// The backup manager's result is 100: the backup device was not obtained.
bool cuIsBackupUnavailable();

namespace debug {
class CommonRomSaveDataDebugMenu : public IDGSubMenu {
public:
    const char* name() const override { return "CommonRomSaveData"; }
};
}  // namespace debug
