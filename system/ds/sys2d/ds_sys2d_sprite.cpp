/*
 * Ties a sprite's cell bank, animation controller and image together. Loading or setting cells
 * ends in cellsChanged and loading or setting an animation ends in startAnimation, so the two may
 * arrive in either order and the controller still gets the current bank. Copying a sprite shares
 * its file buffers through the registry, while the image has a single owner tracked by a flag.
 */
#include "system/ds/sys2d/ds_sys2d_sprite.h"

#include <cstdio>

#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"

namespace sys2d {

namespace {
void DebugReport(const char*) {}  // the handheld's debug print channel: silent here
}  // namespace

Sprite::Sprite()
{
    Emu2dInitImageProxy(&imageProxy);
    Emu2dInitPaletteProxy(&paletteProxy);
}

// Each name is cut at 255 characters. For base "a" the cell bank is "a.NCER"; note that loadFiles
// takes the cells first and the palette last.
void Sprite::loadFilesByName(u32 planeArg, const char* base, const char* imageExtension)
{
    char image[256], nclr[256], ncer[256], nanr[256];
    std::snprintf(image, sizeof image, "%s.%s", base, imageExtension);
    std::snprintf(nclr, sizeof nclr, "%s.%s", base, "NCLR");
    std::snprintf(ncer, sizeof ncer, "%s.%s", base, "NCER");
    std::snprintf(nanr, sizeof nanr, "%s.%s", base, "NANR");
    loadFiles(planeArg, ncer, nanr, image, nclr);
}

CellAnimation* Sprite::getAnimController()
{
    if (!animation.view()) return nullptr;
    // Ticking may have changed the controller's cell, so the cell chosen by setCell is written
    // back on each fetch.
    if (flags & SPRITE_FIXED_CELL) animation.controller.cell = currentCell;
    return &animation.controller;
}

// A sprite without an animation counts as finished.
bool Sprite::isAnimFinished()
{
    const CellAnimation* c = getAnimController();
    return !c || !c->active;
}

void Sprite::startAnimation()
{
    // The bank is null when no cells have arrived yet; cellsChanged supplies it later.
    if (animation.view()) animation.start(cellBank.bank());
}

void Sprite::cellsChanged()
{
    currentCell = cellBank.cell(0);
    // A running controller must not keep cells of a bank that was replaced.
    if (!animation.view()) return;
    CellAnimation& c = animation.controller;
    c.bank = cellBank.bank();
    // The frame belongs to the animation's data, not to the replaced bank, so its cell index can
    // be looked up again in the new one.
    c.cell = c.frame ? Emu2dGetCell(c.bank, c.frame->cellIndex) : nullptr;
}

void Sprite::loadAnimMass(ds::fs::CMassFile* mass, u32 index, bool compressed)
{
    animation.load(mass, index, compressed, true);
    startAnimation();
}

void Sprite::loadAnimFile(const char* path)
{
    if (!path) return;
    animation.loadFile(path, true);
    startAnimation();
}

void Sprite::loadCellMass(ds::fs::CMassFile* mass, u32 index, bool compressed)
{
    cellBank.load(mass, index, compressed, true);
    cellsChanged();
}

void Sprite::loadCellFile(const char* path)
{
    if (!path) {
        DebugReport("セルデータは読み込みません");
        return;
    }
    cellBank.loadFile(path, true);
    cellsChanged();
}

void Sprite::setAnimData(void* nanr)
{
    animation.set(nanr, true);
    startAnimation();
}

void Sprite::setCellData(void* ncer)
{
    cellBank.set(ncer, true);
    cellsChanged();
}

// A null argument keeps what is held. Each release comes before its set because set stops the
// program while a loaded buffer is owned, and cells go first so the animation starts on the new
// bank.
void Sprite::replaceCellAndAnimData(void* ncer, void* nanr)
{
    if (ncer) {
        cellBank.release();
        setCellData(ncer);
    }
    if (nanr) {
        animation.release();
        setAnimData(nanr);
    }
}

CellAnimation* Sprite::playAnim(u16 sequence, u32 unused) { return animation.Play(sequence, unused); }

// 0xFFFF keeps the bound sequence, so playing resumes without a restart. Stopping only sets the
// flag; tickAnim does not test it.
CellAnimation* Sprite::setAnimPlaying(bool playing)
{
    if (playing) {
        flags &= ~SPRITE_ANIM_STOPPED;
        return animation.Play(0xFFFF);
    }
    flags |= SPRITE_ANIM_STOPPED;
    return getAnimController();
}

// An index past the bank selects no cell. The flag is set only when there is an animation to
// override, and playAnim does not clear it.
void Sprite::setCell(u32 index)
{
    currentCell = cellBank.cell(index);
    if (animation.view()) {
        flags |= SPRITE_FIXED_CELL;
        animation.controller.cell = currentCell;
    }
}

// The manager's list is ordered by priority, so the change goes through it rather than straight to
// the field.
void Sprite::setPriority(s32 p) { Manager::instance().setSpritePriority(this, p); }

void Sprite::tickAnim() { animation.tick(); }

void Sprite::loadOwnImage(ByteSpan image, u32 address, u32 planeArg, bool nearest)
{
    releaseOwnImage();
    Emu2dLoadImageToProxy(image, address, planeArg, &imageProxy, nearest);
    // Ownership follows the actual result, so a failed load leaves nothing to release.
    m_ownsImage = Emu2dIsImageProxyLoaded(&imageProxy);
}

void Sprite::releaseOwnImage()
{
    if (m_ownsImage) Emu2dReleaseImageProxy(&imageProxy);
    m_ownsImage = false;
    Emu2dInitImageProxy(&imageProxy);
}

void Sprite::assign(const Sprite& other)
{
    // Copying onto itself would add references that no release would balance.
    if (&other == this) return;
    // An image of its own that the copy will not show any more goes back to the table.
    if (m_ownsImage && other.imageProxy.entry != imageProxy.entry) releaseOwnImage();
    // The copy is a further user of the same data: one more registry reference each.
    auto share = [](const NCData& from) { NCDataRegistry::add(from.data()); };
    // Holder assignment copies pointers and sizes but not the count. A buffer at count 1 goes to 2
    // here, so the first release leaves it at 1 and the second ends it. A holder that is empty in
    // other is skipped, and this sprite keeps its own.
    if (other.palette.data()) {
        palette = other.palette;
        share(other.palette);
    }
    if (other.cellBank.data()) {
        cellBank = other.cellBank;
        share(other.cellBank);
    }
    if (other.animation.data()) {
        // This copies the controller as well, so the copy continues from the same frame, with the
        // shared bank keeping its sequence valid.
        animation = other.animation;
        share(other.animation);
    }
    currentCell = other.currentCell;
    flags = other.flags;
    priority = other.priority;
    plane = other.plane;
    bgPriority = other.bgPriority;
    polygonId = other.polygonId;
    alpha = other.alpha;
    rotation = other.rotation;
    overrideValue = other.overrideValue;
    position[0] = other.position[0];
    position[1] = other.position[1];
    scale[0] = other.scale[0];
    scale[1] = other.scale[1];
    color = other.color;
    flipH = other.flipH;
    flipV = other.flipV;
    imageOption = other.imageOption;
    if (!m_ownsImage) imageProxy = other.imageProxy;  // else it is this sprite's own image already
    paletteProxy = other.paletteProxy;
}

}  // namespace sys2d
