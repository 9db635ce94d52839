// The program's link to the store client: start-up, the per-frame callback pump, shut-down,
// the signed-in user's id, and the notification that an achievement was stored.
#pragma once

#include "platform/base/types.h"
#include "platform/store/store_client.h"

class SteamManager {
public:
    // The program-wide manager, created on first use and destroyed at program exit.
    static SteamManager& instance();

    SteamManager();
    ~SteamManager();
    SteamManager(const SteamManager&) = delete;
    SteamManager& operator=(const SteamManager&) = delete;

    // Starts the store client; false when it cannot start (the program then ends).
    bool start();
    // Runs the store's callbacks when started; once per main-loop iteration.
    void runCallbacks();
    // Shuts the store client down; once after the main loop.
    void shutdown();

    bool started() const { return m_started; }
    u64 userId() const { return m_userId; }

    void onAchievementStored(const store::AchievementStored* record);

private:
    store::MemberCallback<SteamManager, store::AchievementStored> m_achievementStored;
    bool m_started = false;
    u64 m_userId = 0;
};
