// The text behaviours: a message text (FBText) or one of the 64 word slots (FBTextSCC) drawn
// in the frame with a shadow, aligned left, right, centred, or centred with the frame shrunk
// around the text. Parameters: message id or word slot, second-font flag (absent or non-zero:
// font 1), alignment.
#pragma once

#include "system/dgs/message/dgs_message_text.h"
#include "user/menu/behavior/frame_behavior.h"

namespace layout {

enum : s32 {
    kFbAlignLeft = 0,
    kFbAlignRight = 1,
    kFbAlignCentre = 2,
    kFbAlignFit = 3,  // centred, and the frame fitted around the text with 4 points each side
};

inline constexpr s32 kFbFitMargin = 4;
inline constexpr u32 kFbTextBufferUnits = 256;
inline constexpr u32 kFbTextOrigin = 9;
inline constexpr const char* kFbTextSource = "user/menu/behavior/fb_text";

class FBText : public FrameBehavior {
public:
    static const ds::ClassTypeId& typeId();

    FrameBehavior* cast(const ds::ClassTypeId& id) override { return id == typeId() ? this : nullptr; }
    void attach(Frame* frame, const AttachContext* context) override;
    void update(Frame*) override {}
    void detach(Frame* frame) override;
    void suspend() override;
    void resume() override;
    void onFocus(Frame* frame) override;
    void onBlur(Frame* frame) override;
    void onMove(s16 x, s16 y) override;
    virtual void draw(bool withShadow);
    virtual void clear();

    void setColour(s32 colour);
    // Takes the message's text; does not redraw.
    void setMessage(s32 id);
    void layoutText(s32 alignment);

    // The context the text is measured, drawn and cleared in.
    DGSTextContext textContext() const;
    // The text's size in that context, raw or with tags expanded (0 x 0 without text).
    virtual DGSTextRect measure(bool expanded) const;

    s32 alignment = kFbAlignLeft;
    s32 messageId = -1;
    s32 clearMode = 0;    // FBTextSCC: 0 the text's rectangle, 1 the whole frame
    s32 measureMode = 0;  // 0 the raw text, 1 the text with tags expanded
    const char16_t* text = nullptr;
    s16 textX = 0, textY = 0;
    s32 colour = 1;
    s32 shadowColour = 2;  // 0: no shadow
    s32 focusColour = 8;
    s32 savedColour = 1;

protected:
    // Reads the parameters and the text, then lays the text out and draws it.
    void setUp(Frame* frame, const AttachContext* context, const char16_t* (*fetch)(s32 id));
};

class FBTextSCC : public FBText {
public:
    static const ds::ClassTypeId& typeId();

    FrameBehavior* cast(const ds::ClassTypeId& id) override { return id == typeId() ? this : nullptr; }
    void attach(Frame* frame, const AttachContext* context) override;
    void clear() override;
};

}  // namespace layout
