/*
 * Fills a sprite from cell, animation and character data and keeps its picture in texture memory.
 * s3dLoadCb() and loadFiles() hold the system lock, load the character data first and call
 * allocTexture(), which takes a texture key and goes on to loadImage(); cells and animation
 * follow. m_TexKey ties the methods together: isLoaded() tests it, setData() demands it before
 * swapping the picture, and release() gives it back.
 */
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/device/system/ds_system.h"

namespace sys2d {

namespace {

constexpr const char* kSrc = "system/ds/sys2d/ds_sys2d_sprite3d";

void DebugTrace(const char*, ...) {}  // the handheld's debug print channel: silent here

// Rounds up to a multiple of 16: 16 stays 16, and 17 becomes 32.
u32 Align16(u32 v) { return (v + 15u) & ~15u; }

// Holds the system lock for the scope of a load.
struct SystemLock {
    SystemLock() { ds::CSystem::instance().lock(); }
    ~SystemLock() { ds::CSystem::instance().unlock(); }
};

}  // namespace

Sprite3d::Sprite3d() { plane = DS2D_OBJ_PLANE_MAIN3D; }

Sprite3d::Sprite3d(const Sprite3d& other) : Sprite3d()
{
    assign(other);
    // With null keys the copy's release() cannot free the other sprite's texture, and isLoaded()
    // is false until the copy allocates one.
    m_TexKey = nullptr;
    m_PlttKey = nullptr;
}

Sprite3d::~Sprite3d() { release(); }

void Sprite3d::loadMass(u32, const SpriteMassDesc* desc) { s3dLoadCb(desc, 0); }

void Sprite3d::s3dLoadCb(const SpriteMassDesc* desc, u32 textureSize)
{
    SystemLock lock;
    plane = DS2D_OBJ_PLANE_MAIN3D;
    ORV_ASSERT_PTR(kSrc, desc);
    if (desc->imageIndex != kNoEntry) {
        DebugTrace("Sprite3d::s3dLoadCb() fname[%d]", desc->imageIndex);
        m_Ncbr.load(desc->mass, desc->imageIndex, desc->imageCompressed != 0, true);
        // A size of 0, as loadMass() passes, skips this check. Otherwise the picture must fit once
        // rounded up: 100 bytes need at least 112.
        if (textureSize != 0 && textureSize < Align16(m_Ncbr.szByte()))
            OS_PanicHalt(kSrc, __LINE__, "Failed assertion cb_size >= ds::alignment( m_Ncbr.pDataCb()->szByte, 16 )");
        allocTexture(textureSize);
    }
    Emu2dSetImageProxyPalette(&imageProxy, &paletteProxy);
    // A 3D sprite always has a cell bank: its descriptor must name one.
    loadCellMass(desc->mass, desc->ncerIndex, desc->ncerCompressed != 0);
    if (desc->nanrIndex != kNoEntry) loadAnimMass(desc->mass, desc->nanrIndex, desc->nanrCompressed != 0);
}

void Sprite3d::loadFiles(u32 planeArg, const char* ncer, const char* nanr, const char* ncbr, const char*)
{
    SystemLock lock;
    if (planeArg != DS2D_OBJ_PLANE_MAIN3D) OS_PanicHalt(kSrc, __LINE__, "Failed assertion plane == DS2D_OBJ_PLANE_MAIN3D");
    if (ncbr) {
        DebugTrace("Sprite3d::s3dLoadCb() fname[%s]", ncbr);
        m_Ncbr.loadFile(ncbr, true);
        allocTexture(0);
    }
    Emu2dSetImageProxyPalette(&imageProxy, &paletteProxy);
    loadCellFile(ncer);
    loadAnimFile(nanr);
}

void Sprite3d::loadByName(u32 planeArg, const char* base) { loadFilesByName(planeArg, base, "NCBR"); }

void Sprite3d::loadImage()
{
    // Dropped before the test below, so a file with an image word of 0 leaves no old picture
    // behind.
    releaseOwnImage();
    if (m_Ncbr.imageWord() == 0) return;
    loadOwnImage(m_Ncbr.character(), 0, 0, false);
}

void Sprite3d::allocTexture(u32 size)
{
    m_TexKey = NNS_GfdAllocLnkTexVram(size, false, 0);
    if (!m_TexKey) OS_PanicHalt(kSrc, __LINE__, "Failed assertion m_TexKey != NNS_GFD_ALLOC_ERROR_TEXKEY");
    loadImage();
}

void Sprite3d::setData(void* ncer, void* nanr, void* ncbr, void*)
{
    if (ncbr) {
        if (!m_TexKey) OS_PanicHalt(kSrc, __LINE__, "Failed assertion m_TexKey != NNS_GFD_ALLOC_ERROR_TEXKEY");
        m_Ncbr.release();
        m_Ncbr.set(ncbr, true);
        loadImage();
        Emu2dSetImageProxyPalette(&imageProxy, &paletteProxy);
    }
    replaceCellAndAnimData(ncer, nanr);
}

void Sprite3d::release()
{
    cellBank.release();
    animation.release();
    m_Ncbr.release();
    if (m_TexKey) NNS_GfdFreeTexVram(m_TexKey);
    // Cleared so that a second release(), such as the destructor's after an explicit one, does not
    // free the key twice.
    m_TexKey = nullptr;
    palette.release();
    m_PlttKey = nullptr;  // never allocated on this platform
    releaseOwnImage();    // the texture's picture goes with its texture memory
}

void Sprite3d::releaseImage(bool freeTexture)
{
    m_Ncbr.release();
    palette.release();
    // With false, only the file and palette go: the key and the own image stay, so isLoaded() does
    // not change.
    if (freeTexture) {
        if (m_TexKey) NNS_GfdFreeTexVram(m_TexKey);
        m_TexKey = nullptr;
        m_PlttKey = nullptr;
        releaseOwnImage();
    }
}

}  // namespace sys2d
