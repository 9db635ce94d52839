/*
 * Holds the four shared frame cell sets and the colour set and alpha common to the windows.
 * bwSystemInitialize() has to load the sets before they are drawn, and bwSystemTerminate()
 * releases their contents while the static sprite objects themselves remain.
 */
#include "user/menu/window_system.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/cell_render.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"

namespace {
constexpr const char* kSrc = "user\\menu\\basic_window";
constexpr u32 kNone = 0xFFFFFFFFu;

u8 g_savedColourSet = 0;
u32 g_colourSet = 0;
u32 g_windowAlpha = 255;

u8 ValidColourSet(u8 set) { return set < kBwColourSetCount ? set : 0; }
}  // namespace

sys2d::Sprite3d& bwCellSet(BwCellSet set)
{
    // Made on first use and kept to the end of the program.
    static sys2d::Sprite3d sets[4];
    return sets[static_cast<u32>(set)];
}

void bwSystemInitialize(u32, u8 colourSet, ds::fs::CMassFile* mass)
{
    if (!mass) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invalid MassFile!\n");
    colourSet = ValidColourSet(colourSet);
    for (u32 i = 0; i < 4; ++i) {
        const BwCellSetEntries& e = kBwCellSetEntries[i];
        // Only sets marked perColour shift their bitmap entry: with colour set 2 the Window bitmap
        // is 58 + 2 = 60, while Marker stays at 39.
        sys2d::SpriteMassDesc desc{mass, e.cellBank, kNone, e.bitmap + (e.perColour ? colourSet : 0u), kNone, 0, 0, 0};
        bwCellSet(static_cast<BwCellSet>(i)).s3dLoadCb(&desc, 0);
    }
    g_savedColourSet = colourSet;
    g_colourSet = colourSet;
    g_windowAlpha = 255;
}

void bwSystemTerminate()
{
    for (u32 i = 0; i < 4; ++i) {
        sys2d::Sprite3d& s = bwCellSet(static_cast<BwCellSet>(i));
        Emu2dReleaseImageProxy(&s.imageProxy);
        s.cellBank.release();
        s.m_Ncbr.release();
        s.releaseImage(true);
    }
}

void bwSetWindowAlpha(u8 level)
{
    g_colourSet = g_savedColourSet;
    // Levels above 31 would give alphas past 255.
    if (level > 31) level = 31;
    // Integer division rounds down: level 16 gives 4080 / 31 = 131, and level 31 gives exactly
    // 255.
    g_windowAlpha = static_cast<u32>(level) * 255u / 31u;
}

u32 bwGetColourSet() { return g_colourSet; }
u32 bwGetWindowAlpha() { return g_windowAlpha; }
