// The layout's debug page: the focused frame's id, the selectable count and whether input is
// on; decide on the input line switches input (and the cursor) on or off.
#pragma once

#include "system/debug/dg_sub_menu.h"

class LayoutDebugMenu : public debug::IDGSubMenu {
public:
    static constexpr s32 kInputLine = 2;

    const char* name() const override { return "Layout"; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;
    s32 lineCount() const override { return 3; }
};
