/*
 * Keeps the command window's pieces in step: it sets their starting state, swaps frame A for the
 * cell sprite according to displayMode, and loads the cells that all command windows share.
 * Construction and reset both end in initialize, which leaves everything hidden and takes the text
 * canvas and font from the message set-up. A new displayMode takes effect at the next setShown
 * call.
 */
#include "user/menu/command_window.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/window_system.h"

namespace menu {

namespace {
constexpr const char* kSrc = "user/menu/command_window";
constexpr u32 kCommandOrigin = 0x48;
constexpr u32 kNone = 0xFFFFFFFFu;

// A missing name halts here, because an index of -1 cast to u32 would become 0xFFFFFFFF, the same
// value as kNone.
u32 FindEntry(ds::fs::CMassFile* mass, const char* name)
{
    const int index = mass->getIndex(name);
    if (index < 0) OS_PanicHalt(kSrc, __LINE__, "%s is not in the battle resources", name);
    return static_cast<u32>(index);
}
}  // namespace

sys2d::Cell& commandWindowCells()
{
    static sys2d::Cell cells;
    return cells;
}

CommandWindow::CommandWindow() { initialize(); }

CommandWindow::~CommandWindow()
{
    if (spriteAdded_) sys2d::Manager::instance().removeSprite(&sprite);
}

void CommandWindow::initialize()
{
    sys2d::Window::initialize();
    word0 = 4;
    displayMode = 7;
    word3 = 0;
    // With false, both branches of setShown hide frame A and the sprite, so the mode set above
    // does not matter here.
    setShown(false);
    frameB.initialize();
    text = {};
    text.hSpace = 1;
    text.vSpace = 1;
    text.origin = kCommandOrigin;
    text.font = msgSetup().fonts[0];
    text.canvas = msgSetup().canvases[0];
    frameB.setShown(false);
    clearText();
    for (u32& w : battleWords) w = 0;
}

void CommandWindow::release() { reset(); }

void CommandWindow::reset()
{
    sys2d::Window::terminate();
    frameA.release();
    if (spriteAdded_) sys2d::Manager::instance().removeSprite(&sprite);
    spriteAdded_ = false;
    sprite.release();
    frameB.release();
    // Wiped before initialize replaces the text context, while it still names the canvas that was
    // drawn on.
    clearText();
    initialize();
}

void CommandWindow::setPosition(u32 packed) { frameB.setPosition(packed); }

// The caller's force value is ignored; frame B is resized with 1 each time.
void CommandWindow::setSize(u32 packed, u32) { frameB.setSize(packed, 1); }

void CommandWindow::setBgPriority(u8 p)
{
    bgPriority = p;
    sprite.bgPriority = p;
    sprite.flags |= sys2d::SPRITE_OVERRIDE1;  // the sprite keeps this BG priority
}

void CommandWindow::setPriority(s32 p)
{
    priority = p;
    sprite.setPriority(p);
    frameB.setPriority(p);
}

void CommandWindow::setShown(bool on, bool)
{
    setStateBit(on, true);
    // Modes below 4 use frame A and the rest use the sprite. The unused one is hidden even when
    // showing, so the two do not overlap after a mode change.
    if (displayMode < kCommandSpriteMode) {
        frameA.setShown(on);
        sprite.flags |= sys2d::SPRITE_HIDDEN;
    } else {
        frameA.setShown(false);
        if (on)
            sprite.flags &= ~sys2d::SPRITE_HIDDEN;
        else
            sprite.flags |= sys2d::SPRITE_HIDDEN;
    }
}

void CommandWindow::clearText()
{
    // Clears x 16 to 135 and y 125 to 194 only, leaving the rest of the canvas alone. Without a
    // canvas nothing is done.
    if (text.canvas) Emu2dCharCanvasClearArea(&text.canvas->canvas, 0, kCommandTextX, kCommandTextY, kCommandTextW, kCommandTextH);
}

void CommandWindow::showList(bool on)
{
    frameB.setShown(on);
    if (!on) {
        clearText();
        for (u32& w : battleWords) w = 0;
    }
}

void CommandWindow::loadCells(ds::fs::CMassFile* mass)
{
    if (!mass) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invalid MassFile!\n");
    u32 colour = gpGetGameParameter()->getSetting(1) & 7;
    if (colour >= kBwColourSetCount) colour = 0;  // 6 and 7 have no frame
    char cells[32], bitmap[32];
    // The cells are the same for every colour and only the bitmap differs: setting 3 pairs
    // window_frame_00.NCER with window_frame_03.NCGR.
    std::snprintf(cells, sizeof cells, "window_frame_%02u.NCER", 0u);
    std::snprintf(bitmap, sizeof bitmap, "window_frame_%02u.NCGR", colour);
    sys2d::SpriteMassDesc desc{mass, FindEntry(mass, cells), kNone, FindEntry(mass, bitmap), kNone, 0, 0, 0};
    commandWindowCells().loadMass(sys2d::DS2D_OBJ_PLANE_MAIN2D, &desc);
}

void CommandWindow::releaseCells() { commandWindowCells().release(); }

}  // namespace menu
