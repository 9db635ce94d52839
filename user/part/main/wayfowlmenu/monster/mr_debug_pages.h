// The monster book's developer pages under the category "MONSTER": FLAG edits the bestiary
// bits of the reference monsters, LOCATE moves the monster model shown in the view.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"

namespace mr {

class MRDebugFlagMenu : public debug::IDGSubMenu {
public:
    static constexpr s32 kLines = 11;
    const char* name() const override { return "FLAG"; }
    s32 lineCount() const override { return kLines; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;

    s32 index = 0;  // into the reference records
};

class MRDebugLocateMenu : public debug::IDGSubMenu {
public:
    static constexpr s32 kLines = 8;
    const char* name() const override { return "LOCATE"; }
    s32 lineCount() const override { return kLines; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;

    void bind(s32 character, s16 monsterId);
    void unbind() { enabled = 0; }

    s32 character = -1;
    s16 monsterId = -1;
    u8 enabled = 0;
};

// Names the category, resets the developer menu to its top and adds the category with its
// two pages; removal takes them away again.
void mrInstallDebugMenus();
void mrRemoveDebugMenus();
debug::DGCategory& mrDebugCategory();
MRDebugLocateMenu& mrDebugLocateMenu();

}  // namespace mr
