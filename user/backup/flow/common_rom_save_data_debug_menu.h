// The common block's debug page: shows and edits the cover number (0-99).
#pragma once

#include "system/debug/dg_sub_menu.h"

namespace debug {

class CommonRomSaveDataDebugMenu : public IDGSubMenu {
public:
    const char* name() const override { return "CommonRomSaveData"; }
    // "Cover Num[ %d ]".
    void draw(DGMenuSystem& menu) override;
    // LEFT and RIGHT step the number, held within 0-99.
    void input(s32 line, IDGPad* pad) override;
    s32 lineCount() const override { return 1; }
};

}  // namespace debug
