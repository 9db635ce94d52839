/*
 * Types a message onto a canvas a few glyphs at a time. dgsmTick counts frames and marks a step as
 * due; dgsmUpdate then runs a pending clear, a pending redraw and the due step, in that order, so
 * setters can leave their work as flags in state_. current_ scans the message's own text and,
 * inside a tag, a buffer borrowed from the shared scratch pool. A redraw replays revealed_ glyphs
 * from lineStart_ to reach the same place. dgsmResetLine has to run before lineStart_ changes,
 * since it measures the old line to clear it.
 */
#include "system/dgs/message/dgs_message.h"

#include "platform/base/panic.h"
#include "platform/text/str16.h"
#include "system/dgs/message/dgs_msd.h"
#include "system/dgs/word/dgs_word.h"

#define DGS_BREAK_IF_NOT(expr, text)                                                                  \
    ((expr) ? (void)0                                                                                 \
            : OS_PanicHalt(kDGSMessageSource, __LINE__, "Failed break %s, %s, %d\n", (text), kDGSMessageSource, \
                           __LINE__))

namespace {

constexpr u32 kCellPixels = 8;
// Room of the local buffers that hold a whole expanded text for measuring.
constexpr u32 kMeasureRoom = 1024;
constexpr u8 kRedrawShadowOffset = 1;

bool IsColourTag(const char16_t* percent) { return percent[1] == u'c' && percent[2] == u'l'; }

// Sets *colour from every "%clN%" tag of text (doubled '%' written as one, as the scanner does).
void ApplyColourTags(const char16_t* text, u32* colour)
{
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p != u'%') continue;
        if (p[1] == u'%') continue;  // the second '%' opens the tag on the next round
        if (IsColourTag(p)) *colour = static_cast<u32>(Str16ToInt(p + 3));
        ++p;
        while (*p != 0 && *p != u'%') ++p;
        // An unclosed tag runs to the terminator; without this break the loop's ++p would step
        // over it and read past the text.
        if (*p == 0) break;
    }
}

// Width of the glyph cluster at p (a character and its combining marks), as DGSDrawGlyph draws it.
s32 ClusterWidth(const Emu2dFont* font, const char16_t* p, u32* units)
{
    // n counts the base character and its marks and stops at 255, so the 256-unit buffer below
    // keeps a 0 at its end.
    u32 n = 1;
    while (n < 255 && DGSIsCombiningMark(p[n])) ++n;
    *units = n;
    if (n == 1) {
        const u8* widths = nullptr;
        Emu2dFontGetCharWidths(&widths, font, p[0]);
        return widths[2];
    }
    char16_t cluster[256] = {};
    for (u32 i = 0; i < n; ++i) cluster[i] = p[i];
    return Emu2dFontGetTextWidth(font, 0, cluster, 0);
}

}  // namespace

namespace dgs {

DGSMessage::DGSMessage(DGSCanvas* canvas, DGSFont* font) : canvas_(canvas), font_(font)
{
    Emu2dTextCanvasInit(&text_, canvas ? &canvas->canvas : nullptr, font ? &font->font : nullptr, 0, 0);
    dgsllLink();
}

// The pool is shared, so borrowed buffers go back here; the base destructor then takes the object
// off the list.
DGSMessage::~DGSMessage() { dgsmReturnBuffers(); }

void DGSMessage::dgsmRelease()
{
    // Cleared at once and not scheduled, as no later dgsmUpdate will reach this object. The zero
    // size makes dgsmClearArea measure the text.
    if (state_ & kDrawn) dgsmClearArea(originX_, originY_, 0, 0);
    delete this;
}

// A hidden message keeps its typing going: steps still count glyphs in revealed_ but draw nothing,
// so the redraw asked for on showing brings up the text as far as it has got by then.
void DGSMessage::dgsmSetVisible(bool visible)
{
    if (visible) {
        if (state_ & kHidden) {
            state_ |= kRedrawPending;
            state_ &= static_cast<u8>(~kHidden);
        }
        return;
    }
    u16 size[2] = {};
    dgsmCalcTextSize(size);
    scheduleClear(originX_, originY_, size[0], size[1]);
    state_ |= kHidden;
}

bool DGSMessage::dgsmIsVisible() const { return !(state_ & kHidden); }

void DGSMessage::dgsmSetRunning(bool running)
{
    if (!running) {
        state_ |= kStopped;
        return;
    }
    state_ &= static_cast<u8>(~kStopped);
    state_ |= kRedrawPending;
}

bool DGSMessage::dgsmIsRunning() const { return !(state_ & kStopped); }

void DGSMessage::dgsmSetPosition(u16 x, u16 y)
{
    if (x == positionX_ && y == positionY_) return;
    // Has to come before originX_ and originY_ change, because they say where the old text stands.
    // Size 0 means it is measured when the clear runs.
    if (state_ & kDrawn) scheduleClear(originX_, originY_, 0, 0);
    state_ |= kRedrawPending;
    positionX_ = originX_ = x;
    positionY_ = originY_ = y;
}

void DGSMessage::dgsmGetPosition(u16* x, u16* y) const
{
    if (x) *x = positionX_;
    if (y) *y = positionY_;
}

const char16_t* DGSMessage::dgsmSetMessage(u32 number, DGSMsd* msd)
{
    // Resets on the old text first, so that its area is scheduled for clearing and the countdown
    // starts again even after an earlier message had run to its end.
    dgsmResetLine();
    DGSMsd* const asked = msd;
    element_ = DGSFindMessageElement(number, &msd);
    if (element_ == nullptr)
        OS_PanicHalt(kDGSMessageSource, __LINE__, "Failed break %s, %s, %d\nmessage %u is not in %s\n",
                     "dgsmMsdElement_ != NULL", kDGSMessageSource, __LINE__, number,
                     asked == DGSMsdAll() ? "any loaded message file" : (asked ? asked->name : "(no message file)"));
    // A search through all files has replaced DGSMsdAll() by the record it found, so later line
    // changes stay in that one file.
    selector_ = msd;
    const char16_t* text = DGSGetText(number, 0, selector_);
    DGS_BREAK_IF_NOT(text != nullptr, "dgsmCurrentStr_ != NULL");
    lineStart_ = current_ = text;
    line_ = 0;
    revealed_ = 0;
    return text;
}

s32 DGSMessage::dgsmGetMessageNo() const { return element_ ? static_cast<s32>(element_->number) : -1; }

void DGSMessage::dgsmSetLineSpace(int space) { text_.vSpace = space; }

void DGSMessage::dgsmSetCharSpace(int space) { text_.hSpace = space; }

void DGSMessage::dgsmSetOrigin(u32 flags)
{
    origin_ = flags;
    state_ |= kRedrawPending;
}

void DGSMessage::dgsmSetFlag20(bool on) { state_ = on ? (state_ | kFlag20) : (state_ & static_cast<u8>(~kFlag20)); }

void DGSMessage::dgsmSetShadowOffset(u8 dx, u8 dy)
{
    shadowDx_ = dx;
    shadowDy_ = dy;
}

void DGSMessage::goToLine(u8 line)
{
    line_ = line;
    if (element_ == nullptr) return;
    // If the line has no text, the old lineStart_ and current_ stay, though line_ already holds
    // the new number.
    if (const char16_t* text = DGSGetText(element_->number, line, selector_)) lineStart_ = current_ = text;
    revealed_ = 0;
}

void DGSMessage::dgsmPrevLine()
{
    dgsmResetLine();
    const u8 count = dgsmGetLineCount();
    const u8 last = count < 1 ? 0 : static_cast<u8>(count - 1);
    goToLine(line_ == 0 ? last : static_cast<u8>(line_ - 1));
}

void DGSMessage::dgsmNextLine()
{
    dgsmResetLine();
    const u8 count = dgsmGetLineCount();
    goToLine(count < 1 || line_ + 1 > count - 1 ? 0 : static_cast<u8>(line_ + 1));
}

void DGSMessage::dgsmSetLine(u8 line)
{
    const u8 count = dgsmGetLineCount();
    const u8 last = count < 1 ? 0 : static_cast<u8>(count - 1);
    if (line > last) line = last;
    dgsmResetLine();
    goToLine(0);
    for (u8 i = 0; i < line; ++i) dgsmNextLine();
}

void DGSMessage::dgsmSetCharsPerStep(u8 count) { charsPerStep_ = count; }
u8 DGSMessage::dgsmGetCharsPerStep() const { return charsPerStep_; }

// Also restarts the countdown, replacing kNeverAgain if the line had finished. An interval of 6
// gives a step on every sixth tick; 0 and 1 both give one on every tick.
void DGSMessage::dgsmSetStepInterval(u32 frames)
{
    interval_ = frames;
    counter_ = frames;
}
u32 DGSMessage::dgsmGetStepInterval() const { return interval_; }

u8 DGSMessage::dgsmGetLine() const { return line_; }

u8 DGSMessage::dgsmGetLineCount() const { return element_ ? element_->lineCount : 255; }

const char16_t* DGSMessage::sourcePosition() const { return activeCount_ > 0 ? resume_[active_[0]] : current_; }

// Counts units of the line's own text, not glyphs, and a tag counts in full as soon as it is
// entered: with "%cl2%Hi" the length is 6 once the H is shown.
u32 DGSMessage::dgsmGetShownLength() const
{
    if (lineStart_ == nullptr) return 0;
    return static_cast<u32>(sourcePosition() - lineStart_);
}

u32 DGSMessage::dgsmGetTextLength(bool expanded) const
{
    if (!expanded) return lineStart_ ? Str16Len(lineStart_) : 0;
    if (element_ == nullptr) return 0;
    char16_t buffer[kMeasureRoom];
    // Kept to 8 bits as the callers expect.
    return DGSGetFormattedLength(buffer, kMeasureRoom, element_->number) % 256;
}

bool DGSMessage::dgsmIsLineComplete(bool expanded) const { return dgsmGetTextLength(expanded) == dgsmGetShownLength(); }

const char16_t* DGSMessage::dgsmGetText() const { return lineStart_; }

void DGSMessage::dgsmTick()
{
    // kNeverAgain is set when the scan reaches the end of the line; it holds until dgsmResetLine
    // or dgsmSetStepInterval reloads the counter.
    if ((state_ & kStopped) || counter_ == kNeverAgain) return;
    if (counter_ > 0) --counter_;
    if (counter_ == 0) {
        state_ |= kStepDue;
        counter_ = interval_;
    }
}

void DGSMessage::dgsmUpdate()
{
    // The clear goes first, or it would wipe what the redraw has just put down.
    if (state_ & kClearPending) dgsmClearArea(clearX_, clearY_, clearW_, clearH_);
    if (state_ & kRedrawPending) dgsmRedraw();
    if (!(state_ & kStepDue)) return;
    if (current_ != nullptr) {
        for (u32 i = 0; i < charsPerStep_; ++i) {
            if (!dgsmNextGlyph()) {
                counter_ = kNeverAgain;
                break;
            }
            revealCurrentGlyph(shadowDx_, shadowDy_);
            ++revealed_;
        }
    }
    state_ &= static_cast<u8>(~kStepDue);
    state_ |= kDrawn;
}

void DGSMessage::revealCurrentGlyph(u8 shadowDx, u8 shadowDy)
{
    if (!dgsmIsVisible()) {
        u32 units = 1;
        ClusterWidth(&font_->font, current_, &units);
        current_ += units;
        return;
    }
    const u8 priority = static_cast<u8>(priority_);
    if (shadowColour_ != 0) {
        // Drawn through a copy, since DGSDrawGlyph moves the pointer it is given and the glyph
        // itself still has to be drawn from current_.
        const char16_t* p = current_;
        DGSDrawGlyph(&text_, cursorX_ + shadowDx, cursorY_ + shadowDy, shadowColour_, priority, &p);
    }
    const int width = DGSDrawGlyph(&text_, cursorX_, cursorY_, colour_, priority, &current_);
    cursorX_ = static_cast<s16>(cursorX_ + width);
    // DGSDrawGlyph leaves current_ on the last unit of the cluster: for a letter with two marks it
    // moved by 2, and this makes it 3.
    ++current_;
}

void DGSMessage::enterTag(const char16_t** p)
{
    // Buffers are kept after the scan has left them, so the limit is on the tags met since the
    // last reset or redraw, not on how deep they nest.
    if (bufferCount_ >= kScratchBufferCount)
        OS_PanicHalt("SYSTEM/DS/UTILITY/ds_util", __LINE__, "Failed assertion pointer_ < MaxNumElements");
    char16_t* buffer = GetScratchPool().pop();
    const char16_t* src = *p;
    if (IsColourTag(src)) colour_ = static_cast<u32>(Str16ToInt(src + 3));
    char16_t* out = buffer;
    DGSExpandTag(&src, &out, kScratchExpansionRoom);
    // After the expansion: the resume mark and the buffer's index, whose stored position is
    // where the scan goes on in the text it came from.
    const u32 index = bufferCount_;
    *out++ = kTagResumeMark;
    *out++ = static_cast<char16_t>(index);
    *out++ = 0;
    *out = 0;
    buffers_[index] = buffer;
    resume_[index] = src;
    ++bufferCount_;
    active_[activeCount_++] = index;
    *p = buffer;
}

bool DGSMessage::dgsmNextGlyph()
{
    if (current_ == nullptr) return false;
    for (;;) {
        const char16_t c = *current_;
        if (c == 0) return false;
        if (c == kTagResumeMark) {
            // Tags nest, so the buffer left is the innermost one; it stays borrowed.
            const u32 index = current_[1];
            // A mark that does not belong to the innermost buffer ends the scan as if the text
            // were over.
            if (activeCount_ == 0 || active_[activeCount_ - 1] != index) return false;
            current_ = resume_[index];
            --activeCount_;
            continue;
        }
        if (c == 10) {
            cursorX_ = static_cast<s16>(originX_);
            cursorY_ = static_cast<s16>(cursorY_ + lineHeight() + text_.vSpace);
            // Stepped over first, because the centring below measures the line that begins after
            // the break.
            ++current_;
            if (origin_ & DGS_ORIGIN_LINE_CENTER) cursorX_ = static_cast<s16>(cursorX_ - halfLineWidth(current_));
            continue;
        }
        if (c == 13) {
            ++current_;
            continue;
        }
        // A doubled '%' shows one; the second then opens a tag.
        if (c == u'%' && current_[1] != u'%') {
            enterTag(&current_);
            continue;
        }
        return true;
    }
}

void DGSMessage::dgsmSetColor(u32 c, bool redraw)
{
    colour_ = c;
    if (redraw) state_ |= kRedrawPending;
}

void DGSMessage::dgsmSetShadowColor(u32 c, bool redraw)
{
    shadowColour_ = c;
    if (redraw) state_ |= kRedrawPending;
}

// There is one slot for a clear: a newer request replaces one that has not run yet. A width or
// height of 0 asks dgsmClearArea to measure the text.
void DGSMessage::scheduleClear(s32 x, s32 y, s32 w, s32 h)
{
    clearX_ = static_cast<u16>(x);
    clearY_ = static_cast<u16>(y);
    clearW_ = static_cast<u16>(w);
    clearH_ = static_cast<u16>(h);
    state_ |= kClearPending;
}

void DGSMessage::dgsmClearArea(s32 x, s32 y, s32 w, s32 h)
{
    if (w <= 0 || h <= 0 || (origin_ & DGS_ORIGIN_LINE_CENTER)) {
        u16 size[2] = {};
        dgsmCalcTextSize(size);
        if (w <= 0 || h <= 0) {
            w = size[0];
            h = size[1];
        }
        // Lines centred on the origin reach left of it by half the widest line.
        if (origin_ & DGS_ORIGIN_LINE_CENTER) x -= size[0] / 2;
    }
    w += shadowDx_;
    h += shadowDy_;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (canvas_ != nullptr) {
        const s32 maxW = static_cast<s32>(canvas_->canvas.width * kCellPixels);
        const s32 maxH = static_cast<s32>(canvas_->canvas.height * kCellPixels);
        if (w > maxW) w = maxW;
        if (h > maxH) h = maxH;
        Emu2dCharCanvasClearArea(&canvas_->canvas, 0, x, y, w, h);
    }
    state_ &= static_cast<u8>(~(kClearPending | kDrawn));
}

void DGSMessage::dgsmRedraw()
{
    // The replay below enters the tags from the start again and borrows anew, so the old buffers
    // must be back first.
    dgsmReturnBuffers();
    // The origin is derived from the position asked for on every run, so repeated redraws
    // without a new position land in the same place.
    originX_ = positionX_;
    originY_ = positionY_;
    if (origin_ & (DGS_ORIGIN_VCENTER | DGS_ORIGIN_BOTTOM | DGS_ORIGIN_HCENTER | DGS_ORIGIN_RIGHT)) {
        u16 size[2] = {};
        dgsmCalcTextSize(size);
        // Position 128 with a width of 61 gives 98. Where both flags of an axis are set, centring
        // wins.
        if (origin_ & DGS_ORIGIN_HCENTER) originX_ = static_cast<u16>(originX_ - size[0] / 2);
        else if (origin_ & DGS_ORIGIN_RIGHT) originX_ = static_cast<u16>(originX_ - size[0]);
        if (origin_ & DGS_ORIGIN_VCENTER) originY_ = static_cast<u16>(originY_ - size[1] / 2);
        else if (origin_ & DGS_ORIGIN_BOTTOM) originY_ = static_cast<u16>(originY_ - size[1]);
    }
    // An origin left of the screen has wrapped in its u16, and the cast brings it back: 10 - 30 is
    // stored as 65516 and read as -20.
    cursorX_ = static_cast<s16>(originX_);
    cursorY_ = static_cast<s16>(originY_);
    if (lineStart_ != nullptr) {
        if (origin_ & DGS_ORIGIN_LINE_CENTER) cursorX_ = static_cast<s16>(cursorX_ - halfLineWidth(lineStart_));
        current_ = lineStart_;
        const u32 shown = revealed_;
        // The redraw puts the shadow one pixel right and down, whatever the message's offset.
        for (u32 i = 0; i < shown && dgsmNextGlyph(); ++i)
            revealCurrentGlyph(kRedrawShadowOffset, kRedrawShadowOffset);
    }
    state_ &= static_cast<u8>(~kRedrawPending);
    state_ |= kDrawn;
}

void DGSMessage::dgsmCalcTextSize(u16 out[2])
{
    out[0] = out[1] = 0;
    if (lineStart_ == nullptr || font_ == nullptr) return;
    // A side effect to keep in mind: measuring leaves colour_ at the line's last colour tag.
    ApplyColourTags(lineStart_, &colour_);
    char16_t expanded[kMeasureRoom];
    DGSExpandTags(lineStart_, expanded, kMeasureRoom);
    u32 widest = 0, width = 0, lines = 1;
    for (const char16_t* p = expanded; *p != 0;) {
        if (*p == 10) {
            ++lines;
            width = 0;
            ++p;
            continue;
        }
        if (*p == 13) {
            ++p;
            continue;
        }
        u32 units = 1;
        width += static_cast<u32>(ClusterWidth(&font_->font, p, &units));
        if (width > widest) widest = width;
        p += units;
    }
    out[0] = static_cast<u16>(widest);
    // The line space is added below the last line too: 2 lines of height 12 and space 2 give 28.
    // An empty text still counts as one line.
    out[1] = static_cast<u16>(lines * static_cast<u32>(lineHeight() + text_.vSpace));
}

void DGSMessage::dgsmResetLine()
{
    dgsmReturnBuffers();
    if (font_ != nullptr && lineStart_ != nullptr) {
        const Emu2dTextSize r = Emu2dFontGetTextRect(&font_->font, text_.hSpace, text_.vSpace, lineStart_);
        scheduleClear(originX_, originY_, static_cast<s32>(r.width), static_cast<s32>(r.height));
    }
    cursorX_ = static_cast<s16>(originX_);
    cursorY_ = static_cast<s16>(originY_);
    current_ = lineStart_;
    counter_ = interval_;
    revealed_ = 0;
}

void DGSMessage::dgsmReturnBuffers()
{
    // Inside a tag the scan goes back to the text it came from.
    if (activeCount_ > 0) current_ = resume_[active_[0]];
    // The scan position has to be moved out of the buffers before they are returned, because the
    // pool may lend them to another message.
    activeCount_ = 0;
    for (u32 i = 0; i < bufferCount_; ++i) {
        GetScratchPool().push(buffers_[i]);
        buffers_[i] = nullptr;
        resume_[i] = nullptr;
    }
    bufferCount_ = 0;
}

s32 DGSMessage::halfLineWidth(const char16_t* p) const
{
    char16_t expanded[kMeasureRoom];
    DGSExpandTags(p, expanded, kMeasureRoom);
    return Emu2dFontGetTextWidth(&font_->font, 0, expanded, 0) / 2;
}

u8 DGSMessage::lineHeight() const { return font_ ? Emu2dFontGetLineHeight(&font_->font) : 0; }

}  // namespace dgs

void DGSMessageTickAll()
{
    for (dgs::DGSMessage* m = dgs::DGSMessage::dgsllHead(); m;) {
        // Fetched before the call, so the walk goes on even if the message leaves the list during
        // it.
        dgs::DGSMessage* next = m->dgsllGetNext();
        m->dgsmTick();
        m = next;
    }
}

void DGSMessageUpdateAll()
{
    for (dgs::DGSMessage* m = dgs::DGSMessage::dgsllHead(); m;) {
        dgs::DGSMessage* next = m->dgsllGetNext();
        m->dgsmUpdate();
        m = next;
    }
}
