// Animation objects and render objects: lists by animation category, callbacks and flags.
#include "platform/nitro/gfx3d/model_res.h"
#include "platform/nitro/gfx3d/res_read.h"

using gfx3d::Rd16;
using gfx3d::Rd8;

AnmObj* Emu3dAllocAnmObj() { return new AnmObj; }
void Emu3dFreeAnmObj(AnmObj* anm) { delete anm; }

void Emu3dAnmObjInit(AnmObj* anm, ByteSpan resource, const G3dModel&, const G3dTex& tex)
{
    *anm = AnmObj{};
    anm->resource = resource;
    anm->tex = tex;
    // 4096 is 1.0 with 12 fraction bits, so a new animation starts at full ratio.
    anm->ratio = 4096;
}

// The count is a 16-bit value at byte 4, returned with 12 fraction bits: 30 frames become 30 << 12
// = 122880. A resource too short to hold it gives 0.
Fixed32 Emu3dAnmObjGetNumFrame(const AnmObj* anm) { return static_cast<Fixed32>(Rd16(anm->resource, 4)) << 12; }
void Emu3dAnmObjSetRatio(AnmObj* anm, Fixed32 ratio) { anm->ratio = ratio; }
void Emu3dAnmObjSetFrame(AnmObj* anm, Fixed32 frame) { anm->frame = frame; }

u8* Emu3dAllocJointBuffer(const G3dModel& model, std::size_t* outSize)
{
    const u32 nodes = Rd8(model.bytes(), 23);
    // A node count of 0 still gets room for one result. The array is zero-filled and belongs to
    // the caller, who frees it with delete[].
    const std::size_t size = static_cast<std::size_t>(nodes ? nodes : 1) * kJointResultBytes;
    if (outSize) *outSize = size;
    return new u8[size]();
}

void Emu3dRenderObjInit(RenderObj* obj, const G3dModel& model)
{
    *obj = RenderObj{};
    obj->model = model;
}

G3dModel Emu3dRenderObjGetModel(const RenderObj* obj) { return obj ? obj->model : G3dModel{}; }

namespace {
// The resource's first byte picks the list. An empty resource reads as 0 and gives nullptr, which
// makes both add and remove do nothing.
AnmObj** ListFor(RenderObj* obj, const AnmObj* anm)
{
    switch (Rd8(anm->resource, 0)) {
    case 'J': return &obj->jntAnm;
    case 'M': return &obj->matAnm;
    case 'V': return &obj->visAnm;
    default: return nullptr;
    }
}
}  // namespace

void Emu3dRenderObjAddAnmObj(RenderObj* obj, AnmObj* anm)
{
    if (!obj || !anm) return;
    AnmObj** list = ListFor(obj, anm);
    if (!list) return;
    // The newest animation goes to the head. The object must not be in a list already, because its
    // only link is overwritten here.
    anm->next = *list;
    *list = anm;
}

void Emu3dRenderObjRemoveAnmObj(RenderObj* obj, AnmObj* anm)
{
    if (!obj || !anm) return;
    AnmObj** list = ListFor(obj, anm);
    if (!list) return;
    // p points at the link rather than the object, so the head needs no special case. Removing B
    // from A, B, C finds p at A's next, which then receives C.
    for (AnmObj** p = list; *p; p = &(*p)->next)
        if (*p == anm) {
            *p = anm->next;
            anm->next = nullptr;
            return;
        }
}

void Emu3dRenderObjSetFlag(RenderObj* obj, u32 bits) { obj->flags |= bits; }
void Emu3dRenderObjResetFlag(RenderObj* obj, u32 bits) { obj->flags &= ~bits; }
// The unnamed u32 is ignored. An object holds one such callback, so a second call replaces the
// first.
void Emu3dRenderObjSetCallBack(RenderObj* obj, RenderCallback fn, u32, u8 command, u8 timing)
{
    obj->callback = fn;
    obj->callbackCommand = command;
    obj->callbackTiming = timing;
}
void Emu3dRenderObjResetCallBack(RenderObj* obj)
{
    obj->callback = nullptr;
    obj->callbackCommand = 0;
    obj->callbackTiming = 0;
}
void Emu3dRenderObjSetInitCallBack(RenderObj* obj, RenderCallback fn) { obj->initCallback = fn; }
void Emu3dRenderObjSetJntAnmBuffer(RenderObj* obj, u8* buffer, std::size_t size)
{
    obj->jointBuffer = buffer;
    // A null buffer forces the size to 0, so a nonzero size implies a buffer.
    obj->jointBufferSize = buffer ? size : 0;
}
// Only forgets the buffer; freeing it stays with its owner.
void Emu3dRenderObjClearJntAnmBuffer(RenderObj* obj)
{
    obj->jointBuffer = nullptr;
    obj->jointBufferSize = 0;
}
void Emu3dSetRenderHook(RenderCallbackContext* ctx, RenderCallback fn, u8 slot, u8 flag)
{
    if (!ctx || slot >= kRenderHookSlots) return;
    ctx->hooks[slot] = fn;
    ctx->hookFlags[slot] = flag;
}
u8 Emu3dRSGetCurrentNode(const RenderCallbackContext* ctx) { return static_cast<u8>(ctx->currentNode); }
