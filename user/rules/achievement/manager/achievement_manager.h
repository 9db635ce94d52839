// AchievementManager: the game side of the achievements. Start-up loads the parameters;
// game code asks for checks at fixed moments (requestCheck with a timing bit); once per
// frame the manager runs the requested checks and serves the report queue.
#pragma once

#include "platform/base/types.h"
#include "user/rules/achievement/manager/achievement_checker.h"
#include "user/rules/achievement/manager/achievement_param.h"
#include "user/rules/achievement/manager/achievement_report_queue.h"
#include "user/rules/achievement/manager/achievement_resource.h"

class AchievementManager {
public:
    // Loads the parameters (path in the data tree), clears the queue and the requests and
    // registers the store callbacks, which creates the store and loads its progress file.
    void initialize(const char* path);
    // Once per frame, from the part system's pre-frame pass.
    void update();
    // ORs timing bits into the requested mask; the checks run at the next update.
    void requestCheck(u32 mask);

    u32 requestedMask() const { return m_requestedMask; }
    bool checkRequested() const { return m_checkRequested != 0; }
    bool started() const { return m_started != 0; }
    s32 startCountdown() const { return m_startCountdown; }
    AchievementReportQueue& queue() { return m_queue; }
    AchievementChecker& checker() { return m_checker; }
    AchievementResource& resource() { return m_resource; }

    // The store callbacks.
    static void AuthenticatedFinish(const char* id, void* context);
    static void reportFinish(const char* id, void* context);
    static void reportFinishERror(const char* id, void* context);
    static void loadAchievementFinish(const char* id, void* context);
    static void loadAchievementFinishError(const char* id, void* context);

private:
    using StateFunction = void (AchievementManager::*)();
    void updateIdle();

    struct CheckControl {
        AchievementReportQueue* queue;
        AchievementChecker* checker;
        const AchievementResource* parameters;
    };

    u32 m_state = 0;
    static constexpr StateFunction kStates[1] = {&AchievementManager::updateIdle};
    u32 m_requestedMask = 0;
    u8 m_started = 0;
    s32 m_startCountdown = 0;
    u8 m_checkRequested = 0;
    CheckControl m_control = {};
    AchievementChecker m_checker;
    AchievementReportQueue m_queue;
    AchievementResource m_resource;
};

// The program-wide manager, created on first use.
AchievementManager* achGetManager();
// Ends the program-wide manager (tests; the program keeps it to the end).
void achDestroyManager();
// One frame of the program-wide manager: the part system's frame service, which the game
// installs at start-up.
void achUpdateManager();

// Decants: the 39 ability-teaching important items.
inline constexpr u32 kDecantCount = 39;
inline constexpr u32 kDecantNameCapacity = 17;  // "Invalid Item ID " and its terminator
extern const u16 kDecantItemIds[kDecantCount];
// Copies the decant's debug name into out (kDecantNameCapacity bytes), or "Invalid Item ID ".
void achGetDecantName(u32 id, char* out);
