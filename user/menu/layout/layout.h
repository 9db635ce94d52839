// The layout: loads xbn layout documents from "/MENU_LAYOUT.dat", builds one named unit at a
// time as a tree of frames, keeps the selectable frames of the current focus group, moves a
// cursor sprite over them with the pad, and hands decide, cancel, cursor and shoulder-button
// events to the frames' behaviours and to an owner. One global layout serves the game.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "user/menu/behavior/frame_behavior.h"
#include "user/menu/layout/frame.h"
#include "user/menu/xbn/xbn.h"

namespace sys2d {
class Sprite;
}

// Event types the owner hears.
enum : s32 {
    kLayoutEventDecide = 1,
    kLayoutEventCancel = 2,
    kLayoutEventFocusMoved = 3,
    kLayoutEventUpDown = 4,    // before the focus moves; true stops the move
    kLayoutEventShoulder = 5,  // L or R alone
};

struct LayoutEvent {
    layout::Frame* frame;
    s32 type;
    u32 keys;
};

// The owner of an open unit.
class LayoutBehavior {
public:
    virtual ~LayoutBehavior() = default;
    virtual bool handleEvent(const LayoutEvent* event) = 0;
};

namespace layout {

inline constexpr const char* kLayoutArchive = "/MENU_LAYOUT.dat";
inline constexpr const char* kLayoutSource = "user/menu/layout";
inline constexpr u32 kSelectableCapacity = 32;
inline constexpr u32 kExtraEntryCapacity = 5;
inline constexpr s32 kLayoutSeVolume = 127;

// A loaded document: list link, handle, then the image.
struct LayoutDocument {
    LayoutDocument* next;
    XbnDocument handle;
    u32 size;
    u8* image() { return reinterpret_cast<u8*>(this + 1); }
};

class Layout {
public:
    static Layout& instance();

    void init();
    void terminate();
    // Loads an entry of the archive; a document that is damaged is refused (false) and not
    // kept. An entry of size 0 is fatal.
    bool loadDocument(u32 entry);
    // The same for an image already in memory (copied).
    bool loadDocumentImage(const void* image, u32 size);
    void unloadDocument();
    void unloadAllDocuments();

    bool open(const char* unitName, LayoutBehavior* owner);
    void close();
    void update();
    void setVisible(bool visible);
    void setCursorVisible(bool visible);
    void setFocusGroup(u8 group, s32 index);
    void setFocusFrame(s32 index);
    void focusNext();
    void focusPrevious();

    // The cursor sprites for display 0 and display 1, given before open.
    void setCursorSprites(sys2d::Sprite* display0, sys2d::Sprite* display1);
    // Extra entries: an owned sprite (destroyed by close) and the object handed out by
    // getSprite. False when five entries are held.
    bool addExtraEntry(sys2d::Sprite* owned, void* handedOut);
    void* getSprite(s32 i) const;

    // Tree walks (frames without behaviour skipped).
    static void attachFrames(Frame* frame, const AttachContext* context);
    static void startFrames(Frame* frame);
    static void resumeFrames(Frame* frame);
    static void updateFrames(Frame* frame);
    static void detachFrames(Frame* frame);
    // Up the parent chain from the focused frame; true at the first behaviour that answers.
    static bool dispatchDecide(Frame* focused);
    static bool dispatchCancel(Frame* focused);
    static bool dispatchKey(Frame* focused, u32 keys);

    Frame* root() const { return root_; }
    Frame* focusedFrame() const { return focused_; }
    s32 focusIndex() const { return focusIndex_; }
    u8 currentGroup() const { return group_; }
    u32 selectableCount() const { return selectableCount_; }
    Frame* selectable(u32 i) const { return i < selectableCount_ ? selectable_[i] : nullptr; }
    bool inputEnabled() const { return inputEnabled_ != 0; }
    void setInputEnabled(bool on) { inputEnabled_ = on ? 1 : 0; }
    const AttachContext& attachContext() const { return context_; }
    sys2d::Sprite* cursorSprite() const { return cursor_; }
    LayoutDocument* documents() const { return documents_; }

    // Cleared by the field's walking state while it runs.
    u8 updateEnabled = 1;
    // Units opened since the counter was last reset (the menu's way back to its root resets it).
    u32 openCounter = 0;

private:
    Layout() = default;
    Frame* createFrame(Frame* parent, XbnRecord record);
    void parkCursor();
    void placeCursor(const Frame* frame);
    void appendSelectable(Frame* frame);
    void collectGroup(Frame* frame, u8 group);
    void playSe(u32 index);

    ds::fs::CMassFile archive_;
    LayoutDocument* documents_ = nullptr;
    Frame* root_ = nullptr;
    Frame* selectable_[kSelectableCapacity] = {};
    u32 selectableCount_ = 0;
    Frame* focused_ = nullptr;
    s32 focusIndex_ = -1;
    u8 group_ = 0;
    LayoutBehavior* owner_ = nullptr;
    u8 inputEnabled_ = 1;
    AttachContext context_;
    sys2d::Sprite* cursorSprites_[2] = {};
    sys2d::Sprite* cursor_ = nullptr;
    struct ExtraEntry {
        sys2d::Sprite* owned;
        void* handedOut;
    };
    ExtraEntry extras_[kExtraEntryCapacity] = {};
    u32 extraCount_ = 0;
};

// Tests hear the layout's sounds (archive, index) through this hook; null: none.
using LayoutSoundHook = void (*)(u32 archive, u32 index);
void layoutSetSoundHook(LayoutSoundHook hook);

}  // namespace layout
