// A layout frame: one rectangle of a unit's tree, with an id, a label, an absolute position,
// a size, a focus group, a selectable mark and an optional behaviour. Frames of an open unit
// come from one pool sized for the unit and sit in one global list while they exist.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_linked_list.h"
#include "user/menu/xbn/xbn.h"

namespace layout {

class FrameBehavior;

// Frame flag bits.
enum : u8 {
    kFrameInPool = 0x1,
    kFrameConstructed = 0x2,
    kFrameSelectable = 0x4,
};

inline constexpr u8 kNoGroup = 255;
inline constexpr s32 kFramePoolLimit = 256;
inline constexpr const char* kFrameSource = "user/menu/frame";

class Frame : public dgs::DGSLinkedList<Frame> {
public:
    Frame();
    ~Frame() override;  // deletes the behaviour

    // id -1, empty label, no relatives, no behaviour, position and size 0, group 255.
    void reset();
    // Reads the frame's attributes from its record, links it under the parent and creates
    // its behaviour.
    void init(Frame* parent, XbnRecord record);
    // Moves the frame and its subtree by the same difference; with notify each behaviour's
    // onMove hears its frame's new position.
    void setPosition(s16 x, s16 y, bool notify);
    // Depth-first over the subtree (the frame itself not included).
    Frame* findById(s32 id);

    bool isSelectable() const { return (flags & kFrameSelectable) != 0; }

    // Frames from the pool: construction in a free slot (fatal when none is free), and
    // destruction that gives the slot back.
    static Frame* newFromPool();
    static void deleteFrame(Frame* frame);
    static void freeFramePool();
    static s32 freeSlotCount();

    s32 id = -1;
    const char* label = "";
    Frame* prevSibling = nullptr;
    Frame* nextSibling = nullptr;
    Frame* parent = nullptr;
    Frame* firstChild = nullptr;
    XbnRecord record;
    s16 x = 0, y = 0;
    s16 width = 0, height = 0;
    u8 flags = 0;
    u8 group = kNoGroup;
    FrameBehavior* behavior = nullptr;
};

// One pool block of n frame slots (n below 256, else fatal).
void allocateFramePool(s32 n);

}  // namespace layout
