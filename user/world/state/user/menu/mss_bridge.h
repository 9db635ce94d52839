// The page change of the field menu: the old page ends and the new one builds itself in the
// bridge's first frame; then, once the screens are faded in, the bridge plays the menu
// layout's "performance" list (frames sliding in as touch widgets, frame behaviours shown,
// waits) with the player's input off, and hands over to the new page.
#pragma once

#include "platform/base/types.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/xbn/xbn.h"
#include "user/world/state/user/menu/menu_sub_state.h"

namespace world {

class MSSBridge : public MenuSubState {
public:
    enum Phase : s32 {
        kTerminateOld = 0, kInitializeNew = 1, kSettle = 255, kWaitFade = 2, kPerform = 3, kHandOver = 4,
    };
    enum Command : s32 { kMoving = 0, kActivate = 1, kWait = 2 };
    static constexpr u32 kBlockSize = 2048;
    static constexpr s32 kFirstWidget = 7;
    static constexpr s16 kDefaultWait = 4;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    // Starts the command at the cursor (and runs an "activate" at once, going on with the
    // next). False when the list has ended (no cursor or a command of another name).
    bool runCommand();
    // One frame of the running command; false once the list has ended.
    bool stepCommand();
    // The performance list of a document: the first child of its first "performance".
    static XbnRecord performanceList(XbnRecord root);

    void setCursor(XbnRecord command) { m_cursor = command; }
    s32 phase() const { return m_phase; }
    s32 command() const { return m_command; }
    s16 waitCount() const { return m_x; }
    u32 finishedMoving() const { return m_finishedMoving; }

private:
    bool runMoving(XbnRecord command);
    void placeWidget() const;
    void endMovingWidget();
    void handOver();

    XbnRecord m_cursor;
    s32 m_phase = kWaitFade;
    s32 m_command = kMoving;
    s16 m_x = 0, m_y = 0, m_dx = 0, m_dy = 0, m_framesLeft = 0;
    s16 m_width = 0, m_height = 0;
    void* m_block = nullptr;
    u32 m_finishedMoving = 0;
    // The new page's own widget of the moving id, put back when the slide ends (the slide
    // replaces it while it runs); `id` 0 when the page had none.
    CTouchWidget m_pageWidget = {};
};

// Input of the pad and the touch panel on or off (the transitions switch it off).
void mssSetPlayerInputEnabled(bool on);

}  // namespace world
