/*
 * Loads and replaces the image, cells and animation of a sprite on the main or sub 2D plane. A
 * load locks the system, checks and stores the plane, then loads the character data, which claims
 * a range of that plane's character offset and becomes the sprite's own image, and last the cells
 * and animation. setData() swaps single parts from memory without claiming a new range, and
 * release() gives everything back.
 */
#include "system/ds/sys2d/ds_sys2d_cell.h"

#include "platform/base/panic.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace sys2d {

namespace {

constexpr const char* kSrc = "system/ds/sys2d/ds_sys2d_cell";

void DebugTrace(const char*, ...) {}  // the handheld's debug print channel: silent here

// Holds the system lock for a scope, so it is given back on every way out of a load.
struct SystemLock {
    SystemLock() { ds::CSystem::instance().lock(); }
    ~SystemLock() { ds::CSystem::instance().unlock(); }
};

void CheckPlane(u32 plane)
{
    if (plane != DS2D_OBJ_PLANE_MAIN2D && plane != DS2D_OBJ_PLANE_SUB2D)
        OS_PanicHalt(kSrc, __LINE__, "Failed assertion plane == DS2D_OBJ_PLANE_MAIN2D || plane == DS2D_OBJ_PLANE_SUB2D");
}

}  // namespace

// 0xFF stands for no plane yet; isLoaded() and the manager's drawing both turn such a sprite away.
Cell::Cell() { plane = 0xFF; }

Cell::~Cell() { release(); }

bool Cell::isLoaded()
{
    if (plane >= 3) return false;
    return Emu2dIsImageProxyLoaded(&imageProxy);
}

void Cell::loadMass(u32 planeArg, const SpriteMassDesc* desc)
{
    SystemLock lock;
    CheckPlane(planeArg);
    ORV_ASSERT_PTR(kSrc, desc);
    // Must be stored before the image is loaded, because loadImageAt() reads the member and not
    // the argument.
    plane = static_cast<u8>(planeArg);
    if (desc->imageIndex != kNoEntry) ceLoadCg(planeArg, desc->mass, desc->imageIndex, desc->imageCompressed != 0);
    if (desc->ncerIndex != kNoEntry) loadCellMass(desc->mass, desc->ncerIndex, desc->ncerCompressed != 0);
    if (desc->nanrIndex != kNoEntry) loadAnimMass(desc->mass, desc->nanrIndex, desc->nanrCompressed != 0);
}

void Cell::loadFiles(u32 planeArg, const char* ncer, const char* nanr, const char* ncgr, const char*)
{
    SystemLock lock;
    CheckPlane(planeArg);
    plane = static_cast<u8>(planeArg);
    ceLoadCgByName(planeArg, ncgr);
    loadCellFile(ncer);
    loadAnimFile(nanr);
}

void Cell::loadByName(u32 planeArg, const char* base) { loadFilesByName(planeArg, base, "NCGR"); }

// Character data without an image is skipped, leaving the sprite with no image of its own.
void Cell::loadImageAt(u32 address)
{
    if (character.imageWord() == 0) return;
    loadOwnImage(character.character(), address, plane, imageOption != 0);
}

// Sizes are rounded up to 16 bytes so that the next image starts aligned: 100 bytes advance the
// offset by 112. The offset only grows here; Manager::resetPlane() puts it back to 0.
void Cell::placeImage(u32 planeArg)
{
    PlaneRecord& rec = Manager::instance().planeRecord(planeArg);
    const u32 address = rec.charOffset;
    rec.charOffset += (character.szByte() + 15u) & ~15u;
    DebugTrace("Cell::ceLoadCg() address %x size %x", address, character.szByte());
    loadImageAt(address);
}

void Cell::ceLoadCg(u32 planeArg, ds::fs::CMassFile* mass, u32 index, bool compressed)
{
    releaseOwnImage();
    character.load(mass, index, compressed, true);
    DebugTrace("Cell::ceLoadCg() mass %p index %u %s plane %u", static_cast<void*>(mass), index,
               compressed ? "true" : "false", planeArg);
    placeImage(planeArg);
}

void Cell::ceLoadCgByName(u32 planeArg, const char* path)
{
    // The old image goes even when the path is null, so a null path leaves the sprite without one
    // while loadFiles() carries on with cells and animation.
    releaseOwnImage();
    if (!path) {
        DebugTrace("キャラクターデータは読み込みません");
        return;
    }
    character.NCData::loadFile(path, true);
    placeImage(planeArg);
}

// Drops the character and palette data only; the image already made from them stays.
void Cell::releaseImage()
{
    character.release();
    palette.release();
}

// The palette is handled before the image so that the image is tied to the new palette proxy. The
// plane is not an argument: the image goes to the one stored by an earlier load.
void Cell::setData(void* ncer, void* nanr, void* ncgr, void* nclr)
{
    if (nclr) {
        palette.release();
        palette.set(nclr, true);
        Emu2dInitPaletteProxy(&paletteProxy);
    }
    if (ncgr) {
        // The new image takes the place of the old one in character memory.
        const u32 address = 0;  // the proxy keeps no address on this platform
        character.release();
        character.NCData::set(ncgr, true);
        releaseOwnImage();
        loadImageAt(address);
        Emu2dSetImageProxyPalette(&imageProxy, &paletteProxy);
    }
    replaceCellAndAnimData(ncer, nanr);
}

void Cell::release()
{
    cellBank.release();
    animation.release();
    character.release();
    palette.release();
    releaseOwnImage();  // its image-table entry and texture go back, not only the proxy
}

}  // namespace sys2d
