// STAND-IN for the achievement manager until it is built (orv_standin_achievement): the
// start-up's initialisation, the per-frame update and the debug page, each logged. It loads
// no parameters and reports nothing.
#pragma once

#include "platform/base/types.h"

class AchievementManager {
public:
    // Loads the check parameters from path (the stand-in only records the path).
    void initialize(const char* path);
    // One pass of the checks, run once per frame before the current part.
    void update();

    u32 updateCount() const { return m_updates; }

private:
    u32 m_updates = 0;
};

AchievementManager* achGetManager();
// Adds the achievement page to the debug menu.
void achShowDebugMenu();
