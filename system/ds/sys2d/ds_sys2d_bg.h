// One background layer of either 2D engine, made from a screen file and its character data.
// BG numbers 0-3 are the main engine's BG0-BG3, 4-7 the sub engine's.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"

namespace ds::fs {
class CMassFile;
}

namespace sys2d {

struct BgMassDesc {
    ds::fs::CMassFile* mass;
    u32 screenIndex;     // 0xFFFFFFFF: none
    u32 characterIndex;  // 0xFFFFFFFF: none
    u32 unused1;
    u32 unused2;
    u8 screenCompressed;
    u8 characterCompressed;
};

class BgScreen {
public:
    BgScreen() = default;
    ~BgScreen() { release(); }
    BgScreen(const BgScreen&) = delete;
    BgScreen& operator=(const BgScreen&) = delete;

    // "<base>.NSCR" and "<base>.NCGR"; the palette is not loaded.
    void load(const char* base);
    void loadMass(const BgMassDesc* desc);
    void loadFiles(const char* nscr, const char* ncgr, const char* nclr);
    void release();
    // Only BG numbers 0-7 are valid.
    void setScroll(s32 x, s32 y);
    void setVisible(bool visible);
    bool isVisible() const { return (flags & 1) == 0; }
    void setup(u32 bg, u32 charOffset, u32 screenOffset, bool verbose);
    void setupDefault(u32 bg, bool verbose);

    Nscr screen;
    Ncgr character;
    Nclr palette;
    u8 screenHeader[16] = {};
    u32 bg = 0;
    u32 flags = 0;
    s32 scrollX = 0;
    s32 scrollY = 0;
    u32 charOffset = 0;
    u32 screenOffset = 0;
    int layerSlot = -1;  // the platform's BG layer record after a cell-bank setup
};

// Both offsets are 0 on this platform for every BG.
void getBgVramOffsets(u32 bg, u32* charOffset, u32* screenOffset);

}  // namespace sys2d
