#include "platform/store/achievement_port.h"

#include <cstdio>

#include "platform/store/steam_manager.h"

void OS_ReportAchievement(const char* id)
{
    if (!SteamManager::instance().started()) return;
    store::Client& client = store::Client::instance();
    if (client.setAchievement(id)) client.storeStats();
}

f32 OS_GetAchievementPercent(const char* id)
{
    std::printf("OS_GetAchievementPercent %s\n", id ? id : "");
    if (!id || !SteamManager::instance().started()) return 0.0f;
    bool achieved = false;
    u32 unlockTime = 0;
    if (store::Client::instance().getAchievement(id, &achieved, &unlockTime) && achieved) return 100.0f;
    return 0.0f;
}
