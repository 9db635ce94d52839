// Frame behaviours: objects a layout frame carries to draw something in it (a sprite, a text)
// and to react to the layout's events. They are made by name from factories that link
// themselves into one global list.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_linked_list.h"
#include "system/ds/utility/ds_classtypeid.h"

namespace layout {

class Frame;

// What the layout hands every behaviour's attach: the display of the open unit.
struct AttachContext {
    s32 display = 0;
};

// Flag bits of a behaviour.
enum : u16 {
    kFbDisplay0 = 0x1,     // drawn on display 0
    kFbSecondFont = 0x2,   // text in the message set-up's font 1
    kFbSuspended = 0x4,
    kFbTextDrawn = 0x8,
};

class FrameBehavior {
public:
    FrameBehavior() = default;
    virtual ~FrameBehavior() = default;
    FrameBehavior(const FrameBehavior&) = delete;
    FrameBehavior& operator=(const FrameBehavior&) = delete;

    virtual FrameBehavior* cast(const ds::ClassTypeId&) = 0;
    virtual void attach(Frame* frame, const AttachContext* context) = 0;
    virtual void start(Frame*) {}
    virtual void update(Frame* frame) = 0;
    virtual void detach(Frame* frame) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual bool onDecide(Frame*) { return false; }
    virtual bool onCancel(Frame*) { return false; }
    virtual bool onKey(Frame*, u32) { return false; }
    virtual void onFocus(Frame*) {}
    virtual void onBlur(Frame*) {}
    virtual void deactivate() { active = 0; }
    virtual void activate() { active = 1; }
    virtual bool isActive() const { return active != 0; }
    virtual void onMove(s16, s16) = 0;

    Frame* frame = nullptr;  // set by Frame::init
    u16 flags = 0;
    u16 active = 1;
};

inline constexpr u32 kFactoryNameCapacity = 32;

class FrameBehaviorFactory : public dgs::DGSLinkedList<FrameBehaviorFactory> {
public:
    // Copies the name (31 characters at most: a longer one is fatal) and links the factory
    // at the head of the global list.
    explicit FrameBehaviorFactory(const char* name);
    ~FrameBehaviorFactory() override = default;

    virtual FrameBehavior* create() = 0;

    // The behaviour of the first factory (from the head) of that name; null when none.
    static FrameBehavior* createBehavior(const char* name);

private:
    char name_[kFactoryNameCapacity] = {};
};

// Links the three standard factories (FBSprite, FBText, FBTextSCC) once; the layout's init
// calls it, so a program that uses layouts always has them.
void fbRegisterStandardFactories();

inline constexpr const char* kFrameBehaviorSource = "user/menu/behavior/frame_behavior";

}  // namespace layout
