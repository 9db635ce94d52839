// The abstract sprite: a cell of a cell bank, optionally played by a cell animation, drawn at a
// position in the 480 x 320 space with rotation, scale, colour, alpha and flips.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/cell_render.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"

namespace ds::fs {
class CMassFile;
}

namespace sys2d {

enum : u32 {
    DS2D_OBJ_PLANE_MAIN3D = 0,
    DS2D_OBJ_PLANE_MAIN2D = 1,
    DS2D_OBJ_PLANE_SUB2D = 2,
};

// Sprite flag bits.
enum : u32 {
    SPRITE_HIDDEN = 0x001,
    SPRITE_OVERRIDE1 = 0x002,  // renderer override: nothing on this platform
    SPRITE_ANIM_STOPPED = 0x004,
    SPRITE_RELEASE_AT_END = 0x008,
    SPRITE_FIXED_CELL = 0x010,
    SPRITE_OVERRIDE5 = 0x020,  // renderer override: nothing on this platform
    SPRITE_ASYNC_PENDING = 0x100,
    SPRITE_REGISTERED = 0x200,
};

inline constexpr u32 kNoEntry = 0xFFFFFFFF;

struct SpriteMassDesc {
    ds::fs::CMassFile* mass;
    u32 ncerIndex;
    u32 nanrIndex;
    u32 imageIndex;  // NCGR for a cell, NCBR for a 3D sprite
    u32 nclrIndex;   // not used by any load
    u8 ncerCompressed;
    u8 nanrCompressed;
    u8 imageCompressed;
};

class Sprite {
public:
    Sprite();
    virtual ~Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    virtual bool isLoaded() { return false; }
    virtual void loadMass(u32 plane, const SpriteMassDesc* desc) = 0;
    virtual void loadFiles(u32 plane, const char* ncer, const char* nanr, const char* image, const char* nclr) = 0;
    virtual void loadByName(u32 plane, const char* base) = 0;
    // loadFiles with the four names "<base>.<extension>": the image (imageExtension), "NCLR",
    // "NCER" and "NANR".
    void loadFilesByName(u32 plane, const char* base, const char* imageExtension);
    virtual void release() = 0;

    CellAnimation* getAnimController();
    bool isAnimPlaying() const { return (flags & SPRITE_ANIM_STOPPED) == 0; }
    bool isAnimFinished();

    void loadAnimMass(ds::fs::CMassFile* mass, u32 index, bool compressed);
    void loadAnimFile(const char* path);
    void loadCellMass(ds::fs::CMassFile* mass, u32 index, bool compressed);
    void loadCellFile(const char* path);
    void setAnimData(void* nanr);
    void setCellData(void* ncer);
    // The setData step of every sprite kind: a given cell bank or animation replaces the one
    // held (released first).
    void replaceCellAndAnimData(void* ncer, void* nanr);

    CellAnimation* playAnim(u16 sequence, u32 unused = 0);
    CellAnimation* setAnimPlaying(bool playing);
    void setCell(u32 index);
    void setPriority(s32 p);
    void tickAnim();

    // Shares other's files (adding registry references) and copies every other field; the
    // image and palette proxies are copied too, so the copy shows the same loaded image
    // without owning it (an image this sprite owned and other does not show is released).
    void assign(const Sprite& other);
    // Whether the image in the image proxy is this sprite's own (loaded by it, released with it).
    bool ownsImage() const { return m_ownsImage; }

    Nclr palette;
    Ncer cellBank;
    Nanr animation;
    const Cell* currentCell = nullptr;
    u32 flags = 0;
    s32 priority = 0x100000;
    u8 plane = 0;
    u8 bgPriority = 0;
    u8 polygonId = 0;
    u8 alpha = 31;
    u16 rotation = 0;
    u16 overrideValue = 0;
    s32 position[2] = {0xF0000, 0xA0000};
    s32 scale[2] = {4096, 4096};
    u32 color = 0xFFFFFF;
    u8 flipH = 0;
    u8 flipV = 0;
    u8 imageOption = 0;
    Emu2dImageProxy imageProxy{};
    Emu2dPaletteProxy paletteProxy{};

protected:
    // After a cell bank or an animation arrived: the controller on sequence 0 over the bank.
    void startAnimation();
    // After a cell bank arrived: cell 0 selected, the controller moved onto the new bank.
    void cellsChanged();
    // Loads `image` into the image proxy (cleared first), as this sprite's own image.
    void loadOwnImage(ByteSpan image, u32 address, u32 plane, bool nearest);
    // Gives back the image table entry and texture of an image this sprite loaded itself, and
    // clears the image proxy; a copied image is only forgotten (its owner releases it).
    void releaseOwnImage();

private:
    bool m_ownsImage = false;
};

}  // namespace sys2d
