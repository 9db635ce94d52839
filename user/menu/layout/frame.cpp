/*
 * Gives layout frames their storage, their place in the tree and their attributes.
 * allocateFramePool takes a heap block and lists its slots as free, newFromPool constructs a frame
 * in a free slot, and deleteFrame destroys it and lists the slot again. init links a frame under
 * its parent and makes its position absolute, so a parent has to be initialised before its
 * children. freeFramePool releases the blocks and may run only once the frames in them are
 * destroyed.
 */
#include "user/menu/layout/frame.h"

#include <new>

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "user/menu/behavior/frame_behavior.h"

namespace layout {

namespace {

// A pool block: its link, then its frame slots.
struct PoolBlock {
    PoolBlock* next;
    s32 count;
    alignas(Frame) unsigned char slots[1][sizeof(Frame)];
};

PoolBlock* g_blocks = nullptr;
// Free slots; allocation takes the first and moves the last into its place.
void* g_free[kFramePoolLimit];
s32 g_freeCount = 0;

[[noreturn]] void FailedBreak(const char* expression, int line)
{
    OS_PanicHalt(kFrameSource, line, "Failed break %s, %s, %d\n", expression, kFrameSource, line);
}

s16 ReadS16(XbnRecord record, const char* name, s16 fallback)
{
    const XbnRecord r = xbnFindChild(record, name);
    return r ? static_cast<s16>(xbnGetInt(r)) : fallback;
}

}  // namespace

void allocateFramePool(s32 n)
{
    if (!(n < kFramePoolLimit)) FailedBreak("num < LIMIT_OF_POOL", __LINE__);
    if (n <= 0) return;
    const u32 bytes = static_cast<u32>(offsetof(PoolBlock, slots) + sizeof(Frame) * static_cast<u32>(n));
    auto* block = static_cast<PoolBlock*>(ds::CHeap::alloc_app(bytes));
    block->next = g_blocks;
    block->count = n;
    g_blocks = block;
    for (s32 i = 0; i < n; ++i) {
        // Free slots of earlier blocks count too: with 200 already free, a new block of 100 would
        // stop here at its 57th slot.
        if (g_freeCount >= kFramePoolLimit) OS_PanicHalt(kFrameSource, __LINE__, "vector size over.");
        g_free[g_freeCount++] = reinterpret_cast<unsigned char*>(block->slots) + sizeof(Frame) * static_cast<u32>(i);
    }
}

Frame* Frame::newFromPool()
{
    if (g_freeCount <= 0) OS_PanicHalt(kFrameSource, __LINE__, "vector invalid reference position.");
    void* slot = g_free[0];
    // With slots A, B and C free, A is handed out, C moves to the front and the count drops to 2.
    g_free[0] = g_free[--g_freeCount];
    Frame* f = new (slot) Frame();
    f->flags |= kFrameInPool;
    return f;
}

void Frame::deleteFrame(Frame* frame)
{
    if (!frame) return;
    // The flag is read before the destructor runs, because the frame's members may not be read
    // afterwards.
    const bool pooled = (frame->flags & kFrameInPool) != 0;
    frame->~Frame();
    if (!pooled) return;  // only pool frames go back
    if (g_freeCount >= kFramePoolLimit) OS_PanicHalt(kFrameSource, __LINE__, "vector size over.");
    g_free[g_freeCount++] = frame;
}

void Frame::freeFramePool()
{
    while (g_blocks) {
        PoolBlock* next = g_blocks->next;
        ds::CHeap::free_app(g_blocks);
        g_blocks = next;
    }
    // The free list held addresses inside the blocks just freed, so it is emptied with them.
    g_freeCount = 0;
}

s32 Frame::freeSlotCount() { return g_freeCount; }

Frame::Frame()
{
    flags = kFrameConstructed;
    dgsllLink();
}

Frame::~Frame()
{
    delete behavior;
    behavior = nullptr;
}

// flags is left alone, so the pool mark that deleteFrame reads survives. A behaviour is forgotten
// here, not deleted.
void Frame::reset()
{
    id = -1;
    label = "";
    prevSibling = nextSibling = parent = firstChild = nullptr;
    record = {};
    behavior = nullptr;
    x = y = width = height = 0;
    group = kNoGroup;
}

void Frame::init(Frame* parentFrame, XbnRecord rec)
{
    parent = parentFrame;
    record = rec;
    if (parent) {
        Frame* last = parent->firstChild;
        if (!last) {
            parent->firstChild = this;
        } else {
            while (last->nextSibling) last = last->nextSibling;
            last->nextSibling = this;
            prevSibling = last;
        }
    }
    if (const XbnRecord r = xbnFindChild(rec, "id")) id = xbnGetInt(r);
    if (const XbnRecord r = xbnFindChild(rec, "label")) label = xbnGetString(r);
    x = ReadS16(rec, "x", x);
    y = ReadS16(rec, "y", y);
    width = ReadS16(rec, "width", width);
    height = ReadS16(rec, "height", height);
    if (xbnFindChild(rec, "choices")) flags |= kFrameSelectable;

    if (const XbnRecord r = xbnFindChild(rec, "group")) group = static_cast<u8>(xbnGetInt(r));
    else group = parent ? parent->group : kNoGroup;
    if (parent) {
        // The record's position is relative to the parent, whose own is already absolute: 8 under
        // a parent at 100 becomes 108.
        x = static_cast<s16>(x + parent->x);
        y = static_cast<s16>(y + parent->y);
    }

    if (const XbnRecord r = xbnFindChild(rec, "behavior")) {
        behavior = FrameBehaviorFactory::createBehavior(xbnGetString(r));
        if (behavior) {
            behavior->frame = this;
            if (xbnFindChild(rec, "suspend")) behavior->suspend();
        }
    }
}

void Frame::setPosition(s16 nx, s16 ny, bool notify)
{
    const s16 dx = static_cast<s16>(nx - x);
    const s16 dy = static_cast<s16>(ny - y);
    x = nx;
    y = ny;
    if (notify && behavior) behavior->onMove(nx, ny);
    // A move from x 10 to 25 shifts a child at 18 to 33, and the child's own call passes the same
    // difference down.
    for (Frame* c = firstChild; c; c = c->nextSibling)
        c->setPosition(static_cast<s16>(c->x + dx), static_cast<s16>(c->y + dy), notify);
}

Frame* Frame::findById(s32 wanted)
{
    // A child is tested before its own subtree, so with duplicate ids the first one in tree order
    // is returned.
    for (Frame* c = firstChild; c; c = c->nextSibling) {
        if (c->id == wanted) return c;
        if (Frame* f = c->findById(wanted)) return f;
    }
    return nullptr;
}

}  // namespace layout
