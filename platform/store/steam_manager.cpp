#include "platform/store/steam_manager.h"

#include <cstdio>

#include "platform/base/debug_output.h"

namespace {

void WarningToDebugOutput(int /*severity*/, const char* text) { OS_OutputDebugString(text); }

}  // namespace

SteamManager& SteamManager::instance()
{
    static SteamManager manager;
    return manager;
}

SteamManager::SteamManager() : m_achievementStored(this, &SteamManager::onAchievementStored)
{
    store::Client::instance().registerCallback(&m_achievementStored, store::kAchievementStoredCallbackId);
}

SteamManager::~SteamManager()
{
    if (m_achievementStored.registered()) store::Client::instance().unregisterCallback(&m_achievementStored);
}

bool SteamManager::start()
{
    store::Client& client = store::Client::instance();
    if (!client.init()) return false;
    client.setWarningHook(&WarningToDebugOutput);
    client.setNotificationPosition(1);  // top right
    m_started = true;
    m_userId = client.userId();
    return true;
}

void SteamManager::runCallbacks()
{
    if (m_started) store::Client::instance().runCallbacks();
}

void SteamManager::shutdown()
{
    store::Client::instance().shutdown();
    m_started = false;
}

void SteamManager::onAchievementStored(const store::AchievementStored* /*record*/)
{
    std::printf("Achievement reported");
}
