// A temporary SAVE.BIN for backup-manager tests, and the store user whose id enters every
// checksum.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/nitro/fs/backup.h"
#include "platform/port/data_folder.h"
#include "platform/store/steam_manager.h"
#include "platform/store/store_client.h"
#include "tools/save/save_image.h"

// Gives each suite its own temporary folder and a started store user, and each test a save path
// with no file behind it.
class SaveFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp writes the chosen name over the X letters, so this has to be a writable array.
        char pattern[] = "/tmp/orv-card-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_dir = pattern;
        store::Client::instance().setFolder(s_dir + "/store");
        ASSERT_TRUE(SteamManager::instance().start());
        // With a user id of 0, checksums that leave the id out would still match.
        ASSERT_NE(SteamManager::instance().userId(), 0u);
    }
    static void TearDownTestSuite()
    {
        // The save path is dropped before the folder it points into is deleted.
        OS_SetSaveFilePath("");
        std::error_code ec;
        std::filesystem::remove_all(s_dir, ec);
    }

    void SetUp() override
    {
        path = s_dir + "/SAVE.BIN";
        ::unlink(path.c_str());
        ASSERT_TRUE(OS_SetSaveFilePath(path.c_str()));
        OS_ResetSaveImage();
    }
    void TearDown() override { OS_SetSaveFilePath(""); }

    u64 userId() const { return SteamManager::instance().userId(); }
    // A failed assertion leaves only this helper; the calling test runs on.
    void writeImage(const std::vector<u8>& image) { ASSERT_TRUE(savetool::WriteFile(path, image)); }
    std::vector<u8> readImage() const { return savetool::ReadFile(path); }
    bool fileExists() const { return ::access(path.c_str(), F_OK) == 0; }
    // A path whose folder does not exist: every access fails.
    void breakSavePath() { ASSERT_TRUE(OS_SetSaveFilePath((s_dir + "/missing/SAVE.BIN").c_str())); }

    // Set once per suite and shared by its tests, while path is set anew for each test.
    static inline std::string s_dir;
    std::string path;
};
