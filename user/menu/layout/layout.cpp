/*
 * Keeps loaded layout documents in a linked list and runs one unit from them. open finds the unit
 * by name, sizes the frame pool from its records, builds the tree, attaches and starts the
 * behaviours and sets the first focus; it leaves input off until setVisible or setInputEnabled
 * turns it on. update offers pad presses to the focused frame, its parents and the owner, then
 * updates the tree. close detaches the behaviours, destroys the frames and releases the pool and
 * the extra sprites. Frames keep records that refer to their document, so a unit has to be closed
 * before its document is unloaded.
 */
#include "user/menu/layout/layout.h"

#include <cstring>
#include <new>

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"

namespace layout {

namespace {

// Pad bits the layout reads.
enum : u16 {
    kPadCancel = 0x0001,
    kPadDecide = 0x0002,
    kPadRight = 0x0010,
    kPadLeft = 0x0020,
    kPadUp = 0x0040,
    kPadDown = 0x0080,
    kPadR = 0x0100,
    kPadL = 0x0200,
    kPadUpDown = kPadUp | kPadDown,
    kPadUpLeft = kPadUp | kPadLeft,
    kPadDownRight = kPadDown | kPadRight,
    kPadDirections = 0x00F0,
    kPadShoulders = kPadL | kPadR,
};

// Sound indices of archive 0.
enum : u32 { kSeDecide = 1, kSeCancel = 2, kSeCursor = 3 };

// Where a parked cursor waits, in frame points.
inline constexpr s32 kParkX = 320;
inline constexpr s32 kParkY = 240;

LayoutSoundHook g_soundHook = nullptr;

ds::snd::SeHandle& LayoutSe()
{
    static ds::snd::SeHandle handle;
    return handle;
}

// Sprite positions carry 12 fractional bits, so 320 becomes 1310720. The shift is done unsigned to
// keep negative coordinates well defined.
s32 FxFromInt(s32 v) { return static_cast<s32>(static_cast<u32>(v) << 12); }

void SetSpriteShown(sys2d::Sprite* s, bool shown)
{
    if (!s) return;
    if (shown) s->flags &= ~sys2d::SPRITE_HIDDEN;
    else s->flags |= sys2d::SPRITE_HIDDEN;
}

// The attributes a layout reads, with the value type each must carry. A document whose
// records of these names hold the other type is refused at load, so reading a frame never
// meets a value of the wrong type.
struct AttributeType {
    const char* name;
    u32 type;
};
// Names that are only tested for presence, such as "choices" and "suspend", are not listed, since
// their value is never read here.
constexpr AttributeType kAttributeTypes[] = {
    {"id", kXbnTypeInt},       {"x", kXbnTypeInt},          {"y", kXbnTypeInt},
    {"width", kXbnTypeInt},    {"height", kXbnTypeInt},     {"group", kXbnTypeInt},
    {"display", kXbnTypeInt},  {"parameter", kXbnTypeInt},  {"label", kXbnTypeString},
    {"name", kXbnTypeString},  {"behavior", kXbnTypeString},
};

bool AttributesTyped(const XbnDocument& doc)
{
    for (u32 i = 0; i < doc.count; ++i) {
        const XbnRecord r(&doc, i);
        for (const AttributeType& a : kAttributeTypes)
            if (std::strcmp(r.name(), a.name) == 0 && r.type() != a.type) return false;
    }
    return true;
}

// The frames a unit builds at most. Counted by text, not by name offset: a damaged pool may
// hold the same name twice, and the count sizes the frame pool.
s32 CountFrames(XbnRecord unit)
{
    s32 n = 0;
    // Descendants follow their unit in index order: a unit at index 10 with 5 descendants covers
    // 11 to 15, at whatever depth they lie.
    const u32 end = unit.index() + 1 + unit.descendantCount();
    for (u32 i = unit.index() + 1; i < end; ++i)
        if (std::strcmp(XbnRecord(unit.document(), i).name(), "frame") == 0) ++n;
    return n;
}

// The frame's group is read as signed and the wanted one as unsigned, so 255 becomes -1 and equals
// no request. Frames without a group are therefore passed over by group searches; only groups 0 to
// 127 can match.
bool GroupMatches(const Frame* f, u8 group) { return static_cast<s8>(f->group) == static_cast<s32>(group); }

}  // namespace

void layoutSetSoundHook(LayoutSoundHook hook) { g_soundHook = hook; }

Layout& Layout::instance()
{
    static Layout layout;
    return layout;
}

void Layout::playSe(u32 index)
{
    if (g_soundHook) g_soundHook(0, index);
    ds::snd::dssndPlaySE(&LayoutSe(), 0, index, kLayoutSeVolume);
}

void Layout::init()
{
    fbRegisterStandardFactories();
    if (!archive_.isOpen()) archive_.open(kLayoutArchive);
    // The list is dropped, not freed, so documents from an earlier run have to be unloaded through
    // terminate before init is called again.
    documents_ = nullptr;
    root_ = nullptr;
    inputEnabled_ = 1;
    selectableCount_ = 0;
    focused_ = nullptr;
    focusIndex_ = -1;
    group_ = 0;
    cursor_ = nullptr;
    extraCount_ = 0;
}

void Layout::terminate()
{
    unloadAllDocuments();
    if (archive_.isOpen()) archive_.close();
}

bool Layout::loadDocument(u32 entry)
{
    ds::fs::MassEntry record{};
    archive_.getEntry(static_cast<int>(entry), &record);
    char name[ds::fs::MASS_NAME_SIZE + 1];
    ds::fs::MassEntryName(record, name);
    if (!(record.size > 0))
        OS_PanicHalt(kLayoutSource, __LINE__, "Failed break fsize > 0, %s, %d (%s in %s)", kLayoutSource, __LINE__, name,
                     archive_.baseName());
    ds::MassArchiver archiver;
    ds::CompressInfo info{};
    if (archiver.prepare(&info, &archive_, static_cast<int>(entry)) != ds::ARCHIVER_OK) {
        OS_OutputDebugFormat("%s (%s, entry %u): the layout document is not compressed; refused\n", archive_.baseName(),
                             name, entry);
        return false;
    }
    // Header and image share one block, so a single free_app releases both and image() is simply
    // the address after the header.
    auto* doc = static_cast<LayoutDocument*>(ds::CHeap::alloc_app(static_cast<u32>(sizeof(LayoutDocument) + info.size)));
    new (doc) LayoutDocument{nullptr, XbnDocument{}, info.size};
    const u32 result = archiver.extract(doc->image(), info.size);
    archiver.close();
    const char* why = nullptr;
    // The order of the checks matters: relocation needs the complete image, and the type check
    // reads records through the handle that relocation fills in. The first failure gives the
    // reason.
    if (result != ds::ARCHIVER_FINISHED) {
        why = "its compressed data are broken";
    } else if (!xbnRelocate(&doc->handle, doc->image(), info.size)) {
        why = xbnLastError()[0] ? xbnLastError() : "not a layout document";
    } else if (!AttributesTyped(doc->handle)) {
        why = "an attribute has the wrong type";
    }
    if (why) {
        OS_OutputDebugFormat("%s (%s, entry %u): the layout document is damaged (%s); refused\n", archive_.baseName(), name,
                             entry, why);
        ds::CHeap::free_app(doc);
        return false;
    }
    // The newest document goes to the front, so open searches it first and unloadDocument removes
    // it first.
    doc->next = documents_;
    documents_ = doc;
    return true;
}

bool Layout::loadDocumentImage(const void* image, u32 size)
{
    auto* doc = static_cast<LayoutDocument*>(ds::CHeap::alloc_app(static_cast<u32>(sizeof(LayoutDocument) + size)));
    new (doc) LayoutDocument{nullptr, XbnDocument{}, size};
    // Relocation works on the image in place, so it is given this copy and the caller's buffer
    // stays as it was.
    if (size) std::memcpy(doc->image(), image, size);
    if (!xbnRelocate(&doc->handle, doc->image(), size) || !AttributesTyped(doc->handle)) {
        ds::CHeap::free_app(doc);
        return false;
    }
    doc->next = documents_;
    documents_ = doc;
    return true;
}

void Layout::unloadDocument()
{
    if (!documents_) return;
    LayoutDocument* next = documents_->next;
    ds::CHeap::free_app(documents_);
    documents_ = next;
}

void Layout::unloadAllDocuments()
{
    while (documents_) unloadDocument();
}

void Layout::setCursorSprites(sys2d::Sprite* display0, sys2d::Sprite* display1)
{
    cursorSprites_[0] = display0;
    cursorSprites_[1] = display1;
}

void Layout::placeCursor(const Frame* frame)
{
    if (!cursor_) return;
    cursor_->position[0] = FxFromInt(frame->x);
    // The cursor sits at the frame's left edge, halfway down: y 40 with height 15 gives 47.
    cursor_->position[1] = FxFromInt(frame->y + frame->height / 2);
}

void Layout::parkCursor()
{
    if (!cursor_) return;
    if (focused_) placeCursor(focused_);
    else SetSpriteShown(cursor_, false);
}

void Layout::appendSelectable(Frame* frame)
{
    // More than 32 selectable frames in one list is fatal, both while a unit is built and when a
    // group is collected.
    if (selectableCount_ >= kSelectableCapacity) OS_PanicHalt(kLayoutSource, __LINE__, "vector size over.");
    selectable_[selectableCount_++] = frame;
}

Frame* Layout::createFrame(Frame* parent, XbnRecord record)
{
    Frame* frame = Frame::newFromPool();
    if (!frame) OS_PanicHalt(kLayoutSource, __LINE__, "medget new failed.");
    // The parent's position and group are final by now, so this frame can take them over before
    // its own children are created.
    frame->init(parent, record);
    // Group 0, and 255 read as a signed byte, are taken at open.
    if (frame->isSelectable() && static_cast<s8>(frame->group) <= 0) appendSelectable(frame);
    XbnBatch batch;
    bool more = true;
    while (more) {
        // Children arrive in batches, and the loop goes on while more are left. The batch is local
        // to each call because the recursion below fills its own.
        more = xbnGetChildren(record, "frame", &batch);
        for (s32 i = 0; i < batch.count; ++i) createFrame(frame, batch.items[i]);
    }
    return frame;
}

bool Layout::open(const char* unitName, LayoutBehavior* owner)
{
    parkCursor();
    focusIndex_ = 0;
    owner_ = owner;

    LayoutDocument* found = nullptr;
    XbnRecord unit;
    for (LayoutDocument* d = documents_; d && !found; d = d->next) {
        const XbnRecord docRoot = xbnGetRoot(&d->handle);
        XbnBatch batch;
        bool more = true;
        while (more && !found) {
            more = xbnGetChildren(docRoot, "unit", &batch);
            // Each batch is searched from its end, so of two units with the same name in one batch
            // the later one is taken.
            for (s32 i = batch.count - 1; i >= 0; --i) {
                const XbnRecord name = xbnFindDescendant(batch.items[i], "name");
                if (name && std::strcmp(xbnGetString(name), unitName) == 0) {
                    found = d;
                    unit = batch.items[i];
                    break;
                }
            }
        }
    }
    if (!found) return false;

    // Only displays 0 and 1 exist: any value other than 0 is the other display.
    const XbnRecord display = xbnFindDescendant(unit, "display");
    context_.display = (display && xbnGetInt(display) != 0) ? 1 : 0;

    // One of the 4 spare slots goes to the root frame. The pool must stay below 256, so a unit may
    // hold at most 251 frame records.
    allocateFramePool(CountFrames(unit) + 4);
    group_ = 0;
    selectableCount_ = 0;
    root_ = Frame::newFromPool();
    root_->reset();
    // The root frame takes its attributes from the document's root record, not from the unit's.
    // Any position given there shifts the whole tree.
    root_->init(nullptr, xbnGetRoot(&found->handle));

    // Only the first 32 top-level frames are built.
    XbnBatch batch;
    xbnGetChildren(unit, "frame", &batch);
    for (s32 i = 0; i < batch.count; ++i) createFrame(root_, batch.items[i]);

    cursor_ = cursorSprites_[context_.display];
    if (cursor_) {
        SetSpriteShown(cursor_, false);
        cursor_->setAnimPlaying(true);
        cursor_->playAnim(1);
        cursor_->setPriority(0);
        cursor_->position[0] = FxFromInt(kParkX);
        cursor_->position[1] = FxFromInt(kParkY);
        sys2d::Manager::instance().addSprite(cursor_);
    }

    // The whole tree is attached before any behaviour starts, so a start can count on every other
    // frame's behaviour being attached.
    attachFrames(root_, &context_);
    startFrames(root_);

    focused_ = nullptr;
    // Focus comes after attach and start, because onFocus is called on the frame's behaviour at
    // once.
    if (selectableCount_ > 0) setFocusFrame(0);
    inputEnabled_ = 0;
    SetSpriteShown(cursor_, false);
    ++openCounter;
    return true;
}

void Layout::close()
{
    parkCursor();
    if (root_) {
        // Behaviours are detached while all frames still exist, children before parents and the
        // root last.
        for (Frame* c = root_->firstChild; c; c = c->nextSibling) detachFrames(c);
        if (root_->behavior) root_->behavior->detach(root_);
    }
    // Frames are taken from the global list rather than the tree, so one that was never linked
    // under the root is destroyed too. Each pass has to remove the head, or the loop would not
    // end.
    while (Frame* f = Frame::dgsllHead()) {
        if (f->flags & kFrameInPool) {
            Frame::deleteFrame(f);
        } else {
            f->dgsllUnlink();  // a frame of no pool is left to its owner
        }
    }
    // This must follow the loop above, because the frame destructors run on memory inside these
    // blocks.
    Frame::freeFramePool();
    if (cursor_) sys2d::Manager::instance().removeSprite(cursor_);
    cursor_ = nullptr;
    for (u32 i = 0; i < extraCount_; ++i) {
        // The manager lets go of the sprite before it is released and deleted, so it never holds a
        // deleted one.
        sys2d::Manager::instance().removeSprite(extras_[i].owned);
        extras_[i].owned->release();
        delete extras_[i].owned;
        extras_[i] = {};
    }
    extraCount_ = 0;
    // The frames are gone: nothing may point at them, nor at the owner of the unit.
    selectableCount_ = 0;
    focused_ = nullptr;
    root_ = nullptr;
    owner_ = nullptr;
}

void Layout::update()
{
    if (!updateEnabled) return;
    // The pad is the open unit's: with none open, a press belongs to whoever else reads it
    // (a field state, an event's window), and the layout neither answers nor sounds.
    if (inputEnabled_ && root_) {
        const ds::CPad& pad = ds::CPad::instance();
        const u16 trigger = pad.getTrigger();
        const u16 repeat = pad.getRepeat();
        const u16 hold = pad.getHold();
        // One call answers one kind of press, in the order decide, cancel, up or down, shoulder. A
        // decide pressed together with down does not move the focus.
        if (trigger & kPadDecide) {
            dispatchDecide(focused_);
            // owner_ is read only after the dispatch, because a behaviour that closes the unit
            // leaves it null. The owner hears the press even if a behaviour answered it, and the
            // sound plays only when the owner returns false.
            if (owner_) {
                const LayoutEvent e{focused_, kLayoutEventDecide, 0};
                if (!owner_->handleEvent(&e)) playSe(kSeDecide);
            }
        } else if (trigger & kPadCancel) {
            dispatchCancel(focused_);
            if (owner_) {
                const LayoutEvent e{focused_, kLayoutEventCancel, 0};
                if (!owner_->handleEvent(&e)) playSe(kSeCancel);
            }
        } else if (repeat & kPadUpDown) {
            // Behaviours come first, then the owner, and either can stop the move. If both
            // decline, the cursor sound plays even when nothing is selectable.
            bool stop = dispatchKey(focused_, repeat);
            if (!stop && owner_) {
                const LayoutEvent e{focused_, kLayoutEventUpDown, repeat};
                stop = owner_->handleEvent(&e);
            }
            if (!stop) {
                playSe(kSeCursor);
                if (selectableCount_ > 0) {
                    // Left and right alone do not reach this branch, but they count beside up or
                    // down: down with left is 0x00A0, which meets the first test and moves back.
                    if (repeat & kPadUpLeft) focusPrevious();
                    else if (repeat & kPadDownRight) focusNext();
                    if (owner_) {
                        const LayoutEvent e{focused_, kLayoutEventFocusMoved, 0};
                        owner_->handleEvent(&e);
                    }
                }
            }
        } else if ((repeat & kPadShoulders) && !(hold & kPadDirections) && owner_ &&
                   (hold & kPadShoulders) != kPadShoulders) {
            // Reached only with no direction held and not both shoulder buttons down; the owner's
            // answer is not used and no sound is played here.
            const LayoutEvent e{focused_, kLayoutEventShoulder, repeat};
            owner_->handleEvent(&e);
        }
    }
    // Runs with input off as well, so behaviours keep going while the unit is hidden. After a
    // close in the code above root_ is null and the walk does nothing.
    updateFrames(root_);
}

void Layout::setVisible(bool visible)
{
    inputEnabled_ = visible ? 1 : 0;
    SetSpriteShown(cursor_, visible);
}

void Layout::setCursorVisible(bool visible)
{
    // A unit whose input is off keeps its cursor as it is, so this call cannot show the cursor of
    // a hidden unit.
    if (inputEnabled_ && cursor_) SetSpriteShown(cursor_, visible);
}

void Layout::collectGroup(Frame* frame, u8 group)
{
    if (frame->isSelectable() && GroupMatches(frame, group)) appendSelectable(frame);
    for (Frame* c = frame->firstChild; c; c = c->nextSibling) collectGroup(c, group);
}

void Layout::setFocusGroup(u8 group, s32 index)
{
    group_ = group;
    focusIndex_ = 0;
    // Only the list is emptied. focused_ still names the old frame, so setFocusFrame can send it
    // onBlur before the new focus is set.
    selectableCount_ = 0;
    if (root_) collectGroup(root_, group);
    setFocusFrame(index);
}

void Layout::setFocusFrame(s32 index)
{
    if (focused_ && focused_->behavior) focused_->behavior->onBlur(focused_);
    // An index out of range, including any index into an empty list, clears the focus. The cursor
    // sprite is neither moved nor hidden.
    if (index < 0 || static_cast<u32>(index) >= selectableCount_) {
        focusIndex_ = -1;
        focused_ = nullptr;
        return;
    }
    focusIndex_ = index;
    focused_ = selectable_[index];
    if (focused_->behavior) focused_->behavior->onFocus(focused_);
    placeCursor(focused_);
}

// Both searches visit each entry at most once: from the focused entry round to it again (it
// is focused again when no other entry matches), or, with nothing focused, the whole list
// once, ending with nothing focused when no entry matches.
void Layout::focusNext()
{
    const s32 n = static_cast<s32>(selectableCount_);
    const s32 from = focusIndex_;
    for (s32 step = 1; step <= n; ++step) {
        // With 4 entries and entry 3 focused, step 1 gives (3 + 1) % 4 = 0, so the search wraps to
        // the start.
        const s32 i = from < 0 ? step - 1 : (from + step) % n;
        if (from >= 0 && step == n) {
            setFocusFrame(from);
            return;
        }
        if (GroupMatches(selectable_[i], group_)) {
            setFocusFrame(i);
            return;
        }
    }
    setFocusFrame(-1);
}

void Layout::focusPrevious()
{
    const s32 n = static_cast<s32>(selectableCount_);
    const s32 from = focusIndex_;
    for (s32 step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: from entry 0
        // of 4, step 1 gives -1, then 3. With nothing focused the search starts at the last entry.
        const s32 i = from < 0 ? n - step : ((from - step) % n + n) % n;
        if (from >= 0 && step == n) {
            setFocusFrame(from);
            return;
        }
        if (GroupMatches(selectable_[i], group_)) {
            setFocusFrame(i);
            return;
        }
    }
    setFocusFrame(-1);
}

bool Layout::addExtraEntry(sys2d::Sprite* owned, void* handedOut)
{
    // On false the sprite still belongs to the caller; on true close removes and deletes it.
    if (!owned || extraCount_ >= kExtraEntryCapacity) return false;
    extras_[extraCount_++] = {owned, handedOut};
    return true;
}

void* Layout::getSprite(s32 i) const
{
    // Indices follow the order of addExtraEntry calls, starting at 0, and are valid until close.
    if (i < 0 || static_cast<u32>(i) >= extraCount_) return nullptr;
    return extras_[i].handedOut;
}

void Layout::attachFrames(Frame* frame, const AttachContext* context)
{
    if (!frame) return;
    // A parent is attached before its children, the reverse of detachFrames.
    if (frame->behavior) frame->behavior->attach(frame, context);
    for (Frame* c = frame->firstChild; c; c = c->nextSibling) attachFrames(c, context);
}

void Layout::startFrames(Frame* frame)
{
    if (!frame) return;
    if (frame->behavior) frame->behavior->start(frame);
    for (Frame* c = frame->firstChild; c; c = c->nextSibling) startFrames(c);
}

void Layout::resumeFrames(Frame* frame)
{
    if (!frame) return;
    // Called on each behaviour in the subtree, whether or not it was suspended.
    if (frame->behavior) frame->behavior->resume();
    for (Frame* c = frame->firstChild; c; c = c->nextSibling) resumeFrames(c);
}

void Layout::updateFrames(Frame* frame)
{
    if (!frame) return;
    // An inactive behaviour misses only its own update; the frames below it are still visited. The
    // walk reads nextSibling after a child has run, so an update must not delete its frame.
    if (frame->behavior && frame->behavior->isActive()) frame->behavior->update(frame);
    for (Frame* c = frame->firstChild; c; c = c->nextSibling) updateFrames(c);
}

void Layout::detachFrames(Frame* frame)
{
    if (!frame) return;
    for (Frame* c = frame->firstChild; c; c = c->nextSibling) detachFrames(c);
    if (frame->behavior) frame->behavior->detach(frame);
}

bool Layout::dispatchDecide(Frame* focused)
{
    // Each behaviour is given the focused frame, not the frame it sits on. One that closes the
    // unit has to return true, because on false the walk reads the parent from a frame that close
    // has destroyed.
    for (Frame* f = focused; f; f = f->parent)
        if (f->behavior && f->behavior->onDecide(focused)) return true;
    return false;
}

bool Layout::dispatchCancel(Frame* focused)
{
    for (Frame* f = focused; f; f = f->parent)
        if (f->behavior && f->behavior->onCancel(focused)) return true;
    return false;
}

bool Layout::dispatchKey(Frame* focused, u32 keys)
{
    // Follows the same climb and the same rule about closing as dispatchDecide; with nothing
    // focused it returns false, and the owner is asked next.
    for (Frame* f = focused; f; f = f->parent)
        if (f->behavior && f->behavior->onKey(focused, keys)) return true;
    return false;
}

}  // namespace layout
