// STAND-IN: see achievement_manager.h.
#include "user/achievement/standin/achievement_manager.h"

#include "user/common/standin/standin_trace.h"

void AchievementManager::initialize(const char* path)
{
    standinTrace("AchievementManager::initialize %s", path);
}

void AchievementManager::update() { ++m_updates; }

// Built on the first call and kept until the program ends, so all callers share one object and one
// update count.
AchievementManager* achGetManager()
{
    static AchievementManager manager;
    return &manager;
}

void achShowDebugMenu() { standinTrace("achShowDebugMenu"); }
