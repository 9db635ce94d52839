/*
 * Plays one animation of a file on a render object. initialize() builds the platform's animation
 * object, addTo() attaches it, and update() then moves its frame by speed once per call. change()
 * switches to another index of the same file on the same render object. Frames, speeds and ratios
 * are fixed point with 4096 as 1.0. removeFrom() and cleanup() keep the renderObj pointer, so an
 * attached render object must outlive this object.
 */
#include "system/ds/sys3d/anim/ds_sys3d_animation.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"

namespace ds::sys3d {
namespace {
constexpr const char* kSource = "system/ds/sys3d/ds_sys3d_animation";
}  // namespace

ByteSpan AnimFileGetResource(ByteSpan animFile, u32 index)
{
    // Read through a file record made on the spot: animation files keep no side state.
    G3dFile file;
    file.data = const_cast<u8*>(animFile.data);
    file.size = animFile.size;
    const G3dPart block = Emu3dGetMdlSet(&file);
    if (!block) return {};
    return Emu3dDictGetData(block, 8, index).bytes();
}

CAnimation::~CAnimation()
{
    if (isAllocated()) {
        removeFrom(renderObj);
        cleanup();
    }
}

void CAnimation::initialize(ByteSpan file, const G3dModel& modelIn, s32 idx, const G3dTex& texIn)
{
    // The arguments may be this object's own fields, which cleanup() clears.
    const G3dModel m = modelIn;
    const G3dTex tex = texIn;
    if (isAllocated()) {
        // The same index keeps the current object even if the file or model differs; cleanup()
        // first forces a rebuild.
        if (index == idx) return;
        cleanup();
    }
    // Replaces the whole word, so loop and pause are off again; speed goes back to 1.0 below.
    flags = FLAG_ALLOCATED | FLAG_SET;
    animFile = file;
    resource = idx >= 0 ? AnimFileGetResource(file, static_cast<u32>(idx)) : ByteSpan();
    anmObj = Emu3dAllocAnmObj();
    model = m;
    texture = tex;
    index = idx;
    speed = 4096;
    // The checks on both sides of the init tell earlier heap damage from damage done by the init
    // itself.
    if (!CHeap::check_app(0)) OS_PanicHalt(kSource, __LINE__, "App-Heap has bloken already.");
    Emu3dAnmObjInit(anmObj, resource, model, texture);
    if (!CHeap::check_app(0)) OS_PanicHalt(kSource, __LINE__, "App-Heap is bloken by NNS_G3dAnmObjInit()");
}

void CAnimation::cleanup()
{
    if (!isAllocated()) return;
    if (!anmObj) OS_PanicHalt(kSource, __LINE__, "Invalid Animation Cleanup.");
    // Detached before the free, or the render object would keep a freed animation.
    if (flags & FLAG_ADDED) removeFrom(renderObj);
    Emu3dFreeAnmObj(anmObj);
    flags = 0;
    anmObj = nullptr;
    model = {};
    index = -1;
}

void CAnimation::addTo(CRenderObject* r)
{
    if ((flags & FLAG_ADDED) || !anmObj || !r) return;
    flags |= FLAG_ADDED;
    Emu3dRenderObjAddAnmObj(&r->renderObj.obj, anmObj);
    renderObj = r;
}

void CAnimation::removeFrom(CRenderObject*)
{
    flags &= ~FLAG_ADDED;
    if (renderObj && anmObj) Emu3dRenderObjRemoveAnmObj(&renderObj->renderObj.obj, anmObj);
}

Fixed32 CAnimation::lastFrameFx() const { return anmObj ? Emu3dAnmObjGetNumFrame(anmObj) - 4096 : 0; }

void CAnimation::update()
{
    if (flags == 0 || (flags & FLAG_PAUSE) || !anmObj) return;
    const Fixed32 count = Emu3dAnmObjGetNumFrame(anmObj);
    Fixed32 frame = anmObj->frame + speed;
    // With 30 frames and speed 1.0, the step from 29.0 reaches 30.0: a loop restarts at 0,
    // otherwise 29.0 is held, the value isEnd() compares with.
    if (frame >= count) frame = (flags & FLAG_LOOP) ? 0 : count - 4096;
    Emu3dAnmObjSetFrame(anmObj, frame);
}

// Counts in steps of speed: frame 10.0 at speed 2.0 is step 5, and setFrame(5) leads back to 10.0.
s32 CAnimation::getFrame() const { return anmObj ? FixedDiv(anmObj->frame, speed) >> 12 : 0; }

s32 CAnimation::getLastFrame() const { return anmObj ? FixedDiv(lastFrameFx(), speed) >> 12 : 0; }

bool CAnimation::isEnd() const { return anmObj && !(flags & FLAG_LOOP) && anmObj->frame == lastFrameFx(); }

void CAnimation::setFrame(s32 step)
{
    if (!anmObj) return;
    const s64 v = (static_cast<s64>(step) * 4096 * speed + 2048) >> 12;
    Emu3dAnmObjSetFrame(anmObj, static_cast<Fixed32>(v));
}

void CAnimation::setFrameAndRatio(Fixed32 frame, Fixed32 ratio)
{
    if (!anmObj) return;
    Emu3dAnmObjSetFrame(anmObj, frame);
    Emu3dAnmObjSetRatio(anmObj, ratio);
}

void CAnimation::setBlendRatio(Fixed32 ratio)
{
    if (anmObj) Emu3dAnmObjSetRatio(anmObj, ratio);
}

void CAnimation::setLoop(bool on)
{
    if (on)
        flags |= FLAG_LOOP;
    else
        flags &= ~FLAG_LOOP;
}

void CAnimation::setPause(bool on)
{
    if (on)
        flags |= FLAG_PAUSE;
    else
        flags &= ~FLAG_PAUSE;
}

bool CAnimation::change(s32 idx, Fixed32 frame, Fixed32 ratio)
{
    if (!animFile.data) {
        std::printf("Non Initialized CAnimation.\n");
        return false;
    }
    CRenderObject* r = renderObj;
    // Cleared so that addTo() below attaches again and cleanup() does not detach a second time.
    flags &= ~FLAG_ADDED;
    removeFrom(r);
    // A new index loses loop, pause and speed here; the same index keeps them.
    initialize(animFile, model, idx, texture);
    addTo(r);
    setFrameAndRatio(frame, ratio);
    return true;
}

}  // namespace ds::sys3d
