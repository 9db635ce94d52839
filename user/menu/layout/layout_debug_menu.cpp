/*
 * Prints three values from the layout singleton on a debug page and lets the pad flip the input
 * switch. Both drawing and input do nothing while no frame is focused.
 */
#include "user/menu/layout/layout_debug_menu.h"

#include "system/debug/dg_pad.h"
#include "system/debug/dg_menu_system.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "user/menu/layout/layout.h"

void LayoutDebugMenu::draw(debug::DGMenuSystem&)
{
    const layout::Layout& l = layout::Layout::instance();
    const layout::Frame* focused = l.focusedFrame();
    if (!focused) return;
    debug::DGMenuSystem::printLine(0, 0, "ID:%d", focused->id);
    debug::DGMenuSystem::printLine(1, 0, "GP NUM:%d", static_cast<s32>(l.selectableCount()));
    debug::DGMenuSystem::printLine(2, 0, "INPUT:%s", l.inputEnabled() ? "T" : "F");
}

void LayoutDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    layout::Layout& l = layout::Layout::instance();
    // kInputLine is 2, the row on which draw prints INPUT, so the two must move together.
    if (!l.focusedFrame() || line != kInputLine || !pad || !pad->isDecide(debug::IDGPad::kTrigger)) return;
    const bool on = !l.inputEnabled();
    l.setInputEnabled(on);
    // The layout may have no cursor sprite; input is switched all the same.
    if (sys2d::Sprite* cursor = l.cursorSprite()) {
        if (on) cursor->flags &= ~sys2d::SPRITE_HIDDEN;
        else cursor->flags |= sys2d::SPRITE_HIDDEN;
    }
}
