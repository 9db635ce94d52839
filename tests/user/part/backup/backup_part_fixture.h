// The backup check part in the part system with the error message part and a logging logo
// part, over a temporary SAVE.BIN and a data tree holding the menu messages; driven frame by
// frame with a presented pad word.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/fs/backup.h"
#include "platform/port/data_folder.h"
#include "platform/store/steam_manager.h"
#include "platform/store/store_client.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/vram/ds_vram.h"
#include "tests/user/framework/part/test_part.h"
#include "tests/user/support/data_tree.h"
#include "tools/msd/msd_writer.h"
#include "tools/save/save_image.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/state/param/game_parameter.h"
#include "system/debug/dg_menu_system.h"
#include "user/part/backup/backup_rom_format_part.h"
#include "user/part/backup/brom_format_play.h"
#include "user/part/main/err_message_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"

namespace backuptest {

using Bytes = std::vector<u8>;
using part::BackupRomFormatPart;
using part::ErrMessagePart;

inline constexpr u16 kChord = 0x030C;  // L+R+START+SELECT

class BackupPartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/orv-backup-part-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_dir = pattern;
        store::Client::instance().setFolder(s_dir + "/store");
        ASSERT_TRUE(SteamManager::instance().start());
        ds::CHeap::initialize(0x10000);
        DGSMessageInitialize();
        SndBridgeInitialize();
        s_tree = std::make_unique<usertest::DataTree>();
        s_tree->put("morvo_menu.msd", msdtool::WriteMsd({{50825, {u"state"}},
                                                          {50833, {u"failed"}},
                                                          {50834, {u"format failed"}},
                                                          {50839, {u"re-created"}}}));
    }
    static void TearDownTestSuite()
    {
        s_tree.reset();
        SndBridgeTerminate();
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
        ds::CCard& card = ds::CCard::instance();
        card.Reset();
        card.Init(3, 15808, 4, 1, nullptr);
        // The common block as the start-up leaves it.
        std::memset(&CommonRomSaveData::image(), 0, sizeof(CommonRomSaveImage));
        CommonRomSaveData::initialize();
        gpSetCurrentSlot(0);
        DGSFadeReset();

        system().reset();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        dgResetGlobalMenu();
        logo = std::make_unique<parttest::TestPart>(1, &log);
        gmRegisterPart(1, logo.get());
        gmRegisterPart(23, &backupPart());
        gmRegisterPart(25, &ErrMessagePart::instance());
        backupPart().setMessageState(0);
        backupPart().clearFormatSequence();
        ErrMessagePart::instance().receiveMessage(0, 0, ErrMessagePart::kNoNextPart);
        system().setResetTarget(23);
        msdCount = DGSMsdList()->numObjects;
    }
    void TearDown() override
    {
        frame::OS_SetPresentedPadWord(0);
        system().reset();
        OS_SetSaveFilePath("");
        // A test that ends on the error screen (which never ends in this process) leaves its
        // display memory set up; the next test's parts set up their own.
        if (CVram::instance().isTexSetUp()) CVram::instance().releaseTexVramMng();
        if (CVram::instance().isPlttSetUp()) CVram::instance().releasePlttVramMng();
    }

    static sys::MorvoPartSystem& system() { return sys::MorvoPartSystem::instance(); }
    static BackupRomFormatPart& backupPart() { return BackupRomFormatPart::instance(); }
    static const backup::BROMFormatPlayText* sequence()
    {
        return static_cast<const backup::BROMFormatPlayText*>(backupPart().formatSequence());
    }

    // Makes the backup check current, as the start-up and a soft reset do.
    void startCheck() { system().start(23); }
    // One frame with the pad word presented for it: the game step, then the sound bridge's
    // update, as the platform frame runs them.
    void frame(u16 pad = 0)
    {
        step(pad);
        SndBridgeUpdate();
    }
    // The game step alone.
    void step(u16 pad = 0)
    {
        frame::OS_SetPresentedPadWord(pad);
        system().update(23);
    }
    // Runs frames until part `id` is current; the number of frames, or -1 after `limit`.
    int runUntilPart(s32 id, int limit = 200, u16 pad = 0)
    {
        for (int n = 1; n <= limit; ++n) {
            frame(pad);
            if (gmGetCurrentPartId() == id) return n;
        }
        return -1;
    }

    void writeImage(const Bytes& image)
    {
        ASSERT_TRUE(savetool::WriteFile(path, image));
        ds::CCard::instance().SetLayout(4, 1);
    }
    Bytes readImage() const { return savetool::ReadFile(path); }
    // Later accesses fail: the folder of the save path does not exist.
    void breakSavePath() { ASSERT_TRUE(OS_SetSaveFilePath((s_dir + "/missing/SAVE.BIN").c_str())); }
    u64 userId() const { return SteamManager::instance().userId(); }

    // The common block's payload with the last used slot set.
    static Bytes commonPayload(u8 lastSlot)
    {
        Bytes payload(savetool::kCommonSize - savetool::kHeaderSize, 0);
        payload[2084 - savetool::kHeaderSize] = lastSlot;
        return payload;
    }
    // A formatted image with a valid common block (generation `generation`).
    Bytes validImage(u8 lastSlot, u32 generation = 3) const
    {
        Bytes image = savetool::EmptyImage(true);
        savetool::Header header;
        header.generation = generation;
        EXPECT_TRUE(savetool::PutBlock(image, savetool::kCommonOffset, header, commonPayload(lastSlot), userId()));
        return image;
    }

    static inline std::string s_dir;
    static inline std::unique_ptr<usertest::DataTree> s_tree;
    std::string path;
    std::vector<std::string> log;
    std::unique_ptr<parttest::TestPart> logo;
    u16 msdCount = 0;
};

}  // namespace backuptest
