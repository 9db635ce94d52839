// The backup tests' temporary SAVE.BIN and store user, with fresh heaps and a fresh game
// block for the save tests.
#pragma once

#include <vector>

#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/system/ds/device/card/card_fixture.h"
#include "tools/gameparam/game_param_writer.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/state/param/game_parameter.h"
#include "user/state/param/gp_compresser.h"
#include "user/character/player/player_party.h"
#include "user/state/flags/flag_manager.h"

// Puts character id's player into member place `order`, active.
inline void PlaceMember(u8 order, s32 id)
{
    pl::PlayerParty::instance().placeAt(static_cast<u32>(id), order);
    pl::PlayerParty::instance().getPlayer(static_cast<u32>(id))->setActive(true);
}

class SaveTest : public SaveFileTest {
protected:
    void SetUp() override
    {
        GPCompresser::reset();
        ds::CHeap::initialize(0x10000);
        SaveFileTest::SetUp();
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
        SaveFileTest::TearDown();
    }

    GameParameter& gp() { return *gpGetGameParameter(); }
    void writeImage(const std::vector<u8>& image)
    {
        SaveFileTest::writeImage(image);
        // The manager rebuilds its slot states from the new image.
        ds::CCard::instance().SetLayout(4, 1);
    }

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
};
