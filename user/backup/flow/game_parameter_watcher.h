// GameParameterWatcher: spreads a save of the game block and the common block over frames,
// or carries out a load. The caller runs startSave or startLoad once, then tick and update
// every frame until update returns false, then reads lastError (0 success, 100 failure).
#pragma once

#include "platform/base/types.h"
#include "user/state/param/game_parameter_image.h"

class GameParameterWatcher {
public:
    enum State : u8 {
        STATE_IDLE = 0,
        STATE_LOADING = 1,
        STATE_WRITE_COMMON = 2,
        STATE_LOAD_DONE = 4,
        STATE_SAVE_DONE = 8,
        STATE_WRITE_PARAMETER = 16,
    };
    static constexpr s32 kErrorFailed = 100;
    static constexpr u8 kSlotCount = 4;

    // Whether the data holds the named map. The field knows its maps' files, so the game
    // installs it (user/main); without one every name passes.
    using MapCheck = bool (*)(const char* mapName);
    static void setMapCheck(MapCheck check);

    static GameParameterWatcher& instance();

    // Slots 0-3 (3 the suspend save); ignored unless idle.
    void startSave(u8 slot);
    void startLoad(u8 slot);
    // Counts the frame while watching, then completes the backup access.
    bool tick();
    // One step; true while a save or load is in progress.
    bool update();
    // The slot write of a save.
    bool writeGameParameter();

    u8 state() const { return m_state; }
    s32 lastError() const { return m_lastError; }
    u32 isWatching() const { return m_watching; }
    u32 frameCount() const { return m_frameCount; }
    // Back to idle with no error (tests).
    void reset();

private:
    // Checks the loaded slot and moves it into the game block; a damaged one, or one whose
    // map the data does not hold, is refused.
    void finishLoad();
    // Records a failure of the running save or load (the manager's error, else 100).
    void fail();

    u8 m_state = STATE_IDLE;
    s32 m_lastError = 0;
    u32 m_watching = 0;
    u32 m_frameCount = 0;
    bool m_failed = false;
    u8 m_loadSlot = 0;
    // A load lands here first, so a damaged slot never replaces the game in progress.
    u8 m_loadBuffer[gp::kBlockSize] = {};
};
