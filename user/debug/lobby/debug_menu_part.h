// Part 0, the debug lobby: the developers' start screen. It lists the parts a developer can
// start, shows a settings page for some of them in its own debug menu, and fades out and
// requests the chosen part. The global debug menu is switched off while it runs.
#pragma once

#include "system/dgs/console/dgs_print.h"
#include "user/debug/lobby/lobby_pages.h"
#include "user/debug/lobby/lobby_system.h"
#include "user/framework/part/game_part.h"

namespace part {

class DebugMenuPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 0;
    static constexpr u32 kFadeFrames = 15;
    static constexpr const char* kLabel = "ORVANE";

    static DebugMenuPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override {}
    void update() override;

    // The running lobby (null outside the part).
    kgs::dg::DGLobbySystemImp* lobby() { return m_lobby; }

    // The entries' ids, in list order.
    enum Entry : s32 {
        kGameStart = 0,
        kViewer,
        kBattleTest,
        kGameTitle,
        kTestParts,
        kEventJump,
        kMapJump,
        kContEvent,
        kLoadDisplay,
        kNameEntry,
        kCompanyLogo,
        kEntryCount,
    };

private:
    DebugMenuPart() = default;

    kgs::dg::DGLobbySystemImp* m_lobby = nullptr;
    DGSPrintGrid m_grid;
    debug::LBMGameStart* m_gameStart = nullptr;
    debug::LBMBattleTest* m_battleTest = nullptr;
    debug::LBMViewer* m_viewer = nullptr;
    debug::LBMTestParts* m_testParts = nullptr;
    debug::LBMContEvent* m_contEvent = nullptr;
    debug::LBEventJump* m_eventJump = nullptr;
    debug::LBMapJump* m_mapJump = nullptr;
    debug::LBLoadDisplay* m_loadDisplay = nullptr;
    debug::LBNameEntry* m_nameEntry = nullptr;
};

}  // namespace part
