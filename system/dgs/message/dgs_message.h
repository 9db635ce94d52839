// The typewriter message: one message of a message file shown a few characters per step, one
// step every few frames, line by line, with an optional shadow, its own colour tag ("%clN%")
// and the word and handler tags expanded as it goes. Every message is in one global list;
// msgTickAllWindows and msgUpdateAllWindows run dgsmTick and dgsmUpdate on each, from the head.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_linked_list.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/message/dgs_scratch_pool.h"

namespace dgs {

// Marks the end of a tag's expansion in a scratch buffer; the unit after it names the buffer
// whose stored position the scan resumes at.
inline constexpr char16_t kTagResumeMark = 0xEF01;

class DGSMessage : public DGSLinkedList<DGSMessage> {
public:
    enum : u8 {
        kClearPending = 0x01,
        kStepDue = 0x02,
        kRedrawPending = 0x04,
        kDrawn = 0x08,
        kFlag20 = 0x20,
        kStopped = 0x40,
        kHidden = 0x80,
    };
    static constexpr u32 kNeverAgain = 0x7FFFFFFF;

    DGSMessage(DGSCanvas* canvas, DGSFont* font);
    ~DGSMessage() override;

    // Clears the drawn area when something is drawn, then destroys the message.
    virtual void dgsmRelease();
    virtual void dgsmSetVisible(bool visible);
    virtual bool dgsmIsVisible() const;
    virtual void dgsmSetRunning(bool running);
    virtual bool dgsmIsRunning() const;
    virtual void dgsmSetPosition(u16 x, u16 y);
    virtual void dgsmGetPosition(u16* x, u16* y) const;
    // msd: a record, or DGSMsdAll() (the record found becomes the selector).
    virtual const char16_t* dgsmSetMessage(u32 number, DGSMsd* msd);
    virtual s32 dgsmGetMessageNo() const;
    virtual void dgsmSetLineSpace(int space);
    virtual void dgsmSetCharSpace(int space);
    virtual void dgsmSetOrigin(u32 flags);
    virtual void dgsmSetFlag20(bool on);
    virtual void dgsmSetShadowOffset(u8 dx, u8 dy);
    virtual void dgsmPrevLine();
    virtual void dgsmNextLine();
    virtual void dgsmSetLine(u8 line);
    virtual void dgsmSetCharsPerStep(u8 count);
    virtual u8 dgsmGetCharsPerStep() const;
    virtual void dgsmSetStepInterval(u32 frames);
    virtual u32 dgsmGetStepInterval() const;
    virtual u8 dgsmGetLine() const;
    virtual u8 dgsmGetLineCount() const;
    virtual u32 dgsmGetShownLength() const;
    virtual u32 dgsmGetTextLength(bool expanded) const;
    virtual bool dgsmIsLineComplete(bool expanded) const;
    virtual const char16_t* dgsmGetText() const;

    // Per frame.
    void dgsmUpdate();
    void dgsmTick();

    void dgsmSetColor(u32 colour, bool redraw);
    void dgsmSetShadowColor(u32 colour, bool redraw);
    void dgsmClearArea(s32 x, s32 y, s32 w, s32 h);
    void dgsmRedraw();
    void dgsmCalcTextSize(u16 out[2]);
    void dgsmResetLine();
    void dgsmReturnBuffers();
    // Moves the current position onto the next glyph to show (over line breaks, skipped 13s
    // and tags); false at the text's end.
    bool dgsmNextGlyph();

    // Read access for the owner's layout and tests.
    u32 colour() const { return colour_; }
    u32 shadowColour() const { return shadowColour_; }
    u8 stateFlags() const { return state_; }
    u32 origin() const { return origin_; }
    u32 stepCounter() const { return counter_; }
    u32 borrowedBuffers() const { return bufferCount_; }
    const Emu2dTextCanvas& textCanvas() const { return text_; }

private:
    void scheduleClear(s32 x, s32 y, s32 w, s32 h);
    // Steps past the glyph at current_; when visible it is drawn (shadow first, offset by
    // dx, dy) and the cursor advances.
    void revealCurrentGlyph(u8 shadowDx, u8 shadowDy);
    // The scan position in the message's own text (the outermost resume position inside a tag).
    const char16_t* sourcePosition() const;
    // Expands the tag at *p into a borrowed buffer; *p becomes the buffer.
    void enterTag(const char16_t** p);
    // Half the expanded width of the line that starts at p (for per-line centring).
    s32 halfLineWidth(const char16_t* p) const;
    // Moves to line `line` of the message and its text.
    void goToLine(u8 line);
    u8 lineHeight() const;

    u32 colour_ = 1;
    u32 shadowColour_ = 0;
    u8 shadowDx_ = 1, shadowDy_ = 1;
    s16 cursorX_ = 0, cursorY_ = 0;
    u16 originX_ = 0, originY_ = 0;  // where the text is laid out from
    u16 positionX_ = 0, positionY_ = 0;  // the position asked for; the origin is derived from it
    u16 clearX_ = 0, clearY_ = 0, clearW_ = 0, clearH_ = 0;
    u32 origin_ = 9;
    const char16_t* lineStart_ = nullptr;
    const char16_t* current_ = nullptr;
    u32 interval_ = 6;
    u32 counter_ = 6;
    u32 priority_ = 0;
    u8 state_ = 0;
    u8 line_ = 0;
    u8 charsPerStep_ = 1;
    DGSMsd* selector_ = nullptr;  // DGSMsdAll() for every record
    const MsdElement* element_ = nullptr;
    DGSCanvas* canvas_ = nullptr;
    DGSFont* font_ = nullptr;
    Emu2dTextCanvas text_ = {};
    // Buffers stay borrowed until the next redraw or reset of the line, also once the scan
    // has left them; active_ lists the ones the scan is inside, outermost first.
    char16_t* buffers_[kScratchBufferCount] = {};
    const char16_t* resume_[kScratchBufferCount] = {};
    u32 bufferCount_ = 0;
    u32 active_[kScratchBufferCount] = {};
    u32 activeCount_ = 0;
    u32 revealed_ = 0;  // glyphs shown on this line, so that a redraw reaches the same place
};

}  // namespace dgs

// Runs dgsmTick / dgsmUpdate on every message of the list, from the head.
void DGSMessageTickAll();
void DGSMessageUpdateAll();
