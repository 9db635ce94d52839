// The game's side of the debug menu: its pad (the engine's pad), its text drawer (the
// engine's debug text grid) and the factory that hands both to the menu system.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_draw_object.h"
#include "system/debug/dg_pad.h"
#include "system/dgs/console/dgs_print.h"

namespace ds {
class CPad;
}

namespace debug {

// The pad the menu reads: null while no menu wants input (the pad then reports nothing).
// The factory and the opening monitor set it to the engine's pad; the monitor clears it when
// it closes the menu; the debug lobby sets it for its own menu.
void dgSetMenuPadSource(ds::CPad* pad);
ds::CPad* dgGetMenuPadSource();

// The screen and background the debug text grid is set up on (0 and 1 at start). Parts with
// their own picture layout choose theirs; on the PC they change nothing visible.
void dgSetDebugTextLayer(u32 screen, u32 background);

class MorvoDGPad : public IDGPad {
public:
    // The menu pad source's held (0), pressed (1) or repeat (2) word against the button's
    // bit; false without a source, for another mode or a button past R.
    bool isButton(u32 button, u32 mode) const override;
};

class MorvoDGDrawObjectDGS : public IDGDrawObject {
public:
    // The grid's cells are 8 draw units; one cell shows as 12 x 12 pixels of the frame.
    static constexpr s32 kCellUnits = 8;

    ~MorvoDGDrawObjectDGS() override;
    void begin() override { DGSPrintBegin(&m_grid); }
    void end() override { DGSPrintEnd(&m_grid); }
    // Sets the grid up on the debug text layer; close clears it and frees its buffer.
    void open() override;
    void close() override;
    void getCellSize(s32* width, s32* height) override;
    void drawText(s32 x, s32 y, u8 colour, const char* text) override;

    // The grid colour of a menu colour: red 1, green 2, blue 3, cyan 6, magenta 5,
    // yellow 4, white 15, black and gray (and anything past) 14.
    static u32 gridColour(u8 colour);
    const DGSPrintGrid& grid() const { return m_grid; }

private:
    DGSPrintGrid m_grid;
};

class MorvoDGFactory : public DGFactory {
public:
    ~MorvoDGFactory() override;
    // Made on first use (the pad also points the menu pad source at the engine's pad);
    // later calls return the same objects, which the factory frees at the end.
    IDGPad* createPad() override;
    IDGDrawObject* createDrawObject() override;

    // The program's factory.
    static MorvoDGFactory& instance();

private:
    MorvoDGPad* m_pad = nullptr;
    MorvoDGDrawObjectDGS* m_drawObject = nullptr;
};

}  // namespace debug
