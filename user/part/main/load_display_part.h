// The load display part (9): loading a saved game from the title (load and continue), and
// saving the completed game after the ending. It borrows the field's context tree and runs a
// field menu host directly on its load or save page, fading in at the start and out to white
// when the page is done.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/framework/part/game_part.h"

namespace world {
class WSMenu;
class MSSLoad;
class MSSBackupErr;
}

namespace part {

class LoadDisplayPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 9;
    enum Mode : s32 { kModeLoad = 1, kModeContinue = 2, kModeSaveCleared = 3 };
    static constexpr u32 kBackupErrorMessage = 50833;

    static LoadDisplayPart& instance();

    // 1 for modes 1-3 (kept for the next start), -1 for any other (the mode stays).
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;
    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    s32 mode() const { return m_mode; }
    world::WSMenu* menuHost() const { return m_menu; }
    // The host's load and backup-error pages (null without a host or pages).
    world::MSSLoad* loadPage() const;
    world::MSSBackupErr* backupErrorPage() const;
    bool fadeOutStarted() const { return m_fadeOutStarted != 0; }

private:
    LoadDisplayPart() = default;

    s32 m_mode = kModeLoad;
    ds::sys3d::Scene* m_scene = nullptr;
    world::WSMenu* m_menu = nullptr;
    u8 m_firstFramePassed = 0;
    u8 m_fadeOutStarted = 0;
    u32 m_appFree = 0;
    u32 m_sysFree = 0;
};

// The reset before the completed game is saved (mode 3): the leader, every character's
// learned spells, level and conditions, the custom creature, the world block's location,
// vehicle, return and map-jump records, and the party's equipment and items. Flag 987 of
// bank 0 (the game cleared) must be on: otherwise a fatal stop.
void ldpResetForNewJourney();

// Enters the load display part into the part table (9).
void ldpRegister();

}  // namespace part
