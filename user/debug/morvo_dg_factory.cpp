/*
 * Connects the debug menu to the engine's pad and text grid. The pad object holds no state: it
 * looks up the shared pad source on each query, so swapping that pointer mutes or revives it at
 * once. The text layer is likewise shared, but is read only when the drawer opens.
 */
#include "user/debug/morvo_dg_factory.h"

#include "system/ds/device/pad/ds_pad.h"

namespace debug {

namespace {

ds::CPad* g_padSource = nullptr;
u32 g_textScreen = 0;
u32 g_textBackground = 1;

}  // namespace

void dgSetMenuPadSource(ds::CPad* pad) { g_padSource = pad; }
ds::CPad* dgGetMenuPadSource() { return g_padSource; }

// An already open grid keeps its layer; the new values count from the next open.
void dgSetDebugTextLayer(u32 screen, u32 background)
{
    g_textScreen = screen;
    g_textBackground = background;
}

bool MorvoDGPad::isButton(u32 button, u32 mode) const
{
    const ds::CPad* pad = g_padSource;
    // The range check also protects the kButtonBits lookup below.
    if (!pad || button >= kButtonCount) return false;
    u32 word = 0;
    switch (mode) {
    case kHold: word = pad->getHold(); break;
    case kTrigger: word = pad->getTrigger(); break;
    case kRepeat: word = pad->getRepeat(); break;
    default: return false;
    }
    return (word & 0xFFFFu & kButtonBits[button]) != 0;
}

MorvoDGDrawObjectDGS::~MorvoDGDrawObjectDGS() { DGSPrintTerminate(&m_grid); }

void MorvoDGDrawObjectDGS::open() { DGSPrintInitialize(&m_grid, g_textScreen, g_textBackground); }

void MorvoDGDrawObjectDGS::close()
{
    // A begin and end with no text between them leave an empty grid, which must happen before the
    // buffer is freed.
    DGSPrintBegin(&m_grid);
    DGSPrintEnd(&m_grid);
    DGSPrintTerminate(&m_grid);
}

void MorvoDGDrawObjectDGS::getCellSize(s32* width, s32* height)
{
    if (width) *width = kCellUnits;
    if (height) *height = kCellUnits;
}

u32 MorvoDGDrawObjectDGS::gridColour(u8 colour)
{
    static constexpr u8 kGrid[] = {1, 2, 3, 6, 5, 4, 15};
    // The table's entries are one byte each, so sizeof is also their count: 3 gives 6, while 7 and
    // above give 14.
    return colour < sizeof(kGrid) ? kGrid[colour] : 14;
}

void MorvoDGDrawObjectDGS::drawText(s32 x, s32 y, u8 colour, const char* text)
{
    // Draw units to cells (arithmetic shifts, as the grid counts them); a position left of
    // or above the grid becomes a huge cell number, which the grid's own check refuses.
    DGSPrintText(&m_grid, static_cast<u32>(x >> 3), static_cast<u32>(y >> 3), static_cast<s32>(gridColour(colour)),
                 text);
}

MorvoDGFactory::~MorvoDGFactory()
{
    delete m_pad;
    delete m_drawObject;  // its destructor lets the grid go first
}

IDGPad* MorvoDGFactory::createPad()
{
    if (!m_pad) {
        m_pad = new MorvoDGPad;
        // Done only when the pad is first made, so a later call does not undo a null source set by
        // the monitor.
        g_padSource = &ds::CPad::instance();
    }
    return m_pad;
}

IDGDrawObject* MorvoDGFactory::createDrawObject()
{
    if (!m_drawObject) m_drawObject = new MorvoDGDrawObjectDGS;
    return m_drawObject;
}

MorvoDGFactory& MorvoDGFactory::instance()
{
    static MorvoDGFactory factory;
    return factory;
}

}  // namespace debug
