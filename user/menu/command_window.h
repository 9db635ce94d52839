// The battle's command window: two window frames (A behind the whole panel, B around the
// command list), a cell sprite shown in place of frame A in the later display modes, and the
// text area of the command list. The battle fills its contents.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "system/ds/sys2d/ds_sys2d_window.h"
#include "user/menu/basic_window.h"

namespace ds::fs {
class CMassFile;
}

namespace menu {

inline constexpr s32 kCommandTextX = 16, kCommandTextY = 125, kCommandTextW = 120, kCommandTextH = 70;
inline constexpr s32 kCommandSpriteMode = 4;  // from this display mode the cell sprite replaces frame A
inline constexpr u32 kCommandBattleWords = 10;

// The command-window cells shared by every command window, loaded from the battle resources.
sys2d::Cell& commandWindowCells();

class CommandWindow : public sys2d::Window {
public:
    CommandWindow();
    ~CommandWindow() override;

    void initialize() override;
    virtual void release();
    void reset() override;
    void setPosition(u32 packed) override;
    void setSize(u32 packed, u32 force) override;
    void setBgPriority(u8 priority) override;
    void setPriority(s32 priority) override;
    virtual void setShown(bool on, bool unused = false);

    // Cells "window_frame_00.NCER" and bitmap "window_frame_<colour>.NCGR" found by name.
    static void loadCells(ds::fs::CMassFile* battleResources);
    static void releaseCells();
    void clearText();
    void showList(bool on);

    s32 word0 = 4;
    s32 word1 = 0;
    s32 displayMode = 7;
    s32 word3 = 0;
    sys2d::Sprite3d sprite;
    BasicWindow frameA;
    BasicWindow frameB;
    u32 word4 = 0;
    u32 battleWords[kCommandBattleWords] = {};
    DGSTextContext text{};

private:
    bool spriteAdded_ = false;
};

}  // namespace menu
