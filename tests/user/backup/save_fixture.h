// A temporary SAVE.BIN, a store user, fresh heaps and a fresh game block for the save tests.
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
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/gameparam/game_param_writer.h"
#include "tools/save/save_image.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/backup/param/game_parameter.h"
#include "user/backup/param/gp_compresser.h"
#include "user/character/player/player_party.h"
#include "user/event/flag_manager.h"

// Puts character id's player into member place `order`, active.
inline void PlaceMember(u8 order, s32 id)
{
    pl::PlayerParty::instance().placeAt(static_cast<u32>(id), order);
    pl::PlayerParty::instance().getPlayer(static_cast<u32>(id))->setActive(true);
}

class SaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/orv-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_dir = pattern;
        store::Client::instance().setFolder(s_dir + "/store");
        ASSERT_TRUE(SteamManager::instance().start());
    }
    static void TearDownTestSuite()
    {
        OS_SetSaveFilePath("");
        std::error_code ec;
        std::filesystem::remove_all(s_dir, ec);
    }

    void SetUp() override
    {
        GPCompresser::reset();
        ds::CHeap::initialize(0x10000);
        path = s_dir + "/SAVE.BIN";
        ::unlink(path.c_str());
        ASSERT_TRUE(OS_SetSaveFilePath(path.c_str()));
        OS_ResetSaveImage();
        ds::CCard& card = ds::CCard::instance();
        card.Reset();
        card.Init(3, gameparamtool::kBlockSize, 4, 1, nullptr);
        evt::FlagManager::clearAll();
        ds::CClock::instance().setPlaySeconds(0);
        for (u8 order = 0; order < 5; ++order) pl::PlayerParty::instance().placeAt(static_cast<u32>(-1), order);
        gpGetGameParameter()->initialize();
        CommonRomSaveData::initialize();
        GameParameterWatcher::instance().reset();
        gpSetCurrentSlot(0);
    }
    void TearDown() override
    {
        GPCompresser::reset();
        OS_SetSaveFilePath("");
    }

    u64 userId() const { return SteamManager::instance().userId(); }
    GameParameter& gp() { return *gpGetGameParameter(); }
    void writeImage(const std::vector<u8>& image)
    {
        ASSERT_TRUE(savetool::WriteFile(path, image));
        // The manager rebuilds its slot states from the new image.
        ds::CCard::instance().SetLayout(4, 1);
    }
    std::vector<u8> readImage() const { return savetool::ReadFile(path); }
    void breakSavePath() { ASSERT_TRUE(OS_SetSaveFilePath((s_dir + "/missing/SAVE.BIN").c_str())); }

    // Runs the watcher as the save and load pages do; returns the number of updates.
    int runWatcher()
    {
        GameParameterWatcher& watcher = GameParameterWatcher::instance();
        for (int frame = 1; frame < 100; ++frame) {
            watcher.tick();
            if (!watcher.update()) return frame;
        }
        return -1;
    }

    static inline std::string s_dir;
    std::string path;
};
