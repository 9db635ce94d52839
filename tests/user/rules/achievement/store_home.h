// A scratch per-user data folder with the store client started in it, so the achievement
// store finds its user's folder; the program-wide store is ended after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/store/steam_manager.h"
#include "tests/support/temp_dir.h"
#include "user/rules/achievement/store/achievement_store.h"

namespace achtest {

using Bytes = std::vector<u8>;

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class StoreHome {
public:
    explicit StoreHome(bool startStore = true)
    {
        store::Client::instance().setFolder("");
        AchievementStore::destroy();
        if (startStore) SteamManager::instance().start();
    }
    ~StoreHome()
    {
        AchievementStore::destroy();
        SteamManager::instance().shutdown();
    }
    StoreHome(const StoreHome&) = delete;
    StoreHome& operator=(const StoreHome&) = delete;

    // The user's folder and the progress file in it.
    std::string userFolder() const { return home() + "/orvane/" + std::to_string(store::kDefaultUserId) + "/"; }
    std::string reportFile() const { return userFolder() + "report_achi.bin"; }
    void putReportFile(const Bytes& bytes) const
    {
        std::filesystem::create_directories(userFolder());
        WriteFile(reportFile(), bytes);
    }
    const std::string& home() const { return dir_.path(); }

    // Whether the local store client holds the achievement unlocked.
    static bool unlocked(const char* id)
    {
        bool achieved = false;
        return store::Client::instance().getAchievement(id, &achieved, nullptr) && achieved;
    }

private:
    TempDir dir_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.path().c_str()};
};

}  // namespace achtest
