/*
 * Puts result texts on the canvas in two ways: drawn at once through the HUD writer, or as message
 * windows that type themselves out. Both ways measure the expanded text first and shift the
 * position by the same origin rules, so a drawn line can stand where a window stood. The open
 * windows sit in one vector, and callers hold only the index as a handle. Word slots belong to the
 * message system, not to this object, so a caller fills them before it draws or opens the message
 * that uses them.
 */
#include "user/battle/result/message_result_text.h"

#include "platform/text/utf.h"
#include "system/dgs/message/dgs_message.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/egs/message/msg_setup.h"

namespace btl {

namespace {
constexpr HudTextStyle kResultStyle{MessageResultText::kCanvas, MessageResultText::kFont, MessageResultText::kColour, 0};

// Message texts need a loaded message file; windows need their canvas and font as well (a
// battle run without the message set-up shows no text and waits for none).
bool messagesLoaded() { return DGSMsdList()->numObjects > 0; }
bool windowsPossible()
{
    return messagesLoaded() && msgSetup().canvases[MessageResultText::kCanvas] && msgSetup().fonts[MessageResultText::kFont];
}
}  // namespace

void placeByOrigin(u32 flags, u32 width, u32 height, s32* x, s32* y)
{
    const s32 w = static_cast<s32>(width);
    const s32 h = static_cast<s32>(height);
    // Right wins over centre and bottom over middle if both bits are set; with neither, the
    // coordinate is the left or top edge. Flags 10 contain the middle bit 0x02 but neither
    // horizontal bit, so a text 16 high at y 32 moves to y 24 and keeps its x.
    if (flags & MessageResultText::kOriginRight) {
        *x -= w;
    } else if (flags & MessageResultText::kOriginCentre) {
        *x -= w / 2;
    }
    if (flags & MessageResultText::kOriginBottom) {
        *y -= h;
    } else if (flags & MessageResultText::kOriginMiddle) {
        *y -= h / 2;
    }
}

MessageResultText::MessageResultText(HudText& writer) : m_writer(writer) {}

// Open windows are released here, so the message system must still be running when this object is
// destroyed.
MessageResultText::~MessageResultText() { closeAll(); }

void MessageResultText::setWordText(u32 slot, const char* text) { DGSSetWord(slot, Str16FromUtf8Temp(text)); }

void MessageResultText::setWordMessage(u32 slot, s32 message)
{
    // The zeroed buffer makes a negative number or an unloaded message file set an empty word, so
    // the slot does not keep an earlier text.
    char16_t text[kHudMessageBufferUnits] = {};
    if (message >= 0 && messagesLoaded()) m_writer.expandMessage(static_cast<u32>(message), text, kHudMessageBufferUnits);
    DGSSetWord(slot, text);
}

void MessageResultText::setWordName(u32 slot, s32 characterId)
{
    // The sign is tested before the cast, which would turn -1 into a huge id. An unknown character
    // also gives an empty word.
    const pl::Player* p = characterId >= 0 ? pl::PlayerParty::instance().getPlayer(static_cast<u32>(characterId)) : nullptr;
    DGSSetWord(slot, p && p->getName() ? p->getName() : u"");
}

void MessageResultText::measure(u32 message, u32* width, u32* height)
{
    // The canvas and font are set in a local copy of the context. Callers check windowsPossible
    // first, as both are used here untested.
    DGSTextContext ctx = DGSCurrentTextContext();
    ctx.canvas = msgSetup().canvases[kCanvas];
    ctx.font = msgSetup().fonts[kFont];
    char16_t buffer[kHudMessageBufferUnits] = {};
    DGSTextRect rect{};
    // A message without text leaves the rectangle at zero, so the origin flags then move nothing.
    if (const char16_t* raw = DGSGetText(message, 0, DGSMsdAll())) {
        DGSGetTextRectExpandCtx(&ctx, &rect, raw, buffer, kHudMessageBufferUnits);
    }
    *width = rect.width;
    *height = rect.height;
}

void MessageResultText::drawMessage(s32 message, s32 x, s32 y, u32 originFlags)
{
    if (message < 0 || !windowsPossible()) return;
    const u32 number = static_cast<u32>(message);
    u32 width = 0, height = 0;
    measure(number, &width, &height);
    // Placed as a window of the same text stands, each glyph takes the place of the window's.
    placeByOrigin(originFlags, width, height, &x, &y);
    m_writer.drawMessage(kResultStyle, x, y, number);
}

s32 MessageResultText::openWindow(s32 message, s32 x, s32 y, u32 originFlags, bool running)
{
    if (message < 0 || !windowsPossible()) return -1;
    const u32 number = static_cast<u32>(message);
    dgs::DGSMessage* w = msgCreateWindow(number, x, y, kCanvas, kFont);
    if (!w) return -1;
    w->dgsmSetColor(kColour, false);
    w->dgsmSetShadowColor(kShadowColour, false);
    w->dgsmSetFlag20(true);
    w->dgsmSetCharsPerStep(kCharsPerStep);
    // Measured in the window's own canvas and font, its tags expanded.
    u32 width = 0, height = 0;
    measure(number, &width, &height);
    placeByOrigin(originFlags, width, height, &x, &y);
    // The position is stored in 16 unsigned bits, so a negative coordinate is held at 0 instead of
    // wrapping. A text 40 high with its middle at y 10 comes to -10 and is placed at 0.
    w->dgsmSetPosition(static_cast<u16>(x < 0 ? 0 : x), static_cast<u16>(y < 0 ? 0 : y));
    w->dgsmSetStepInterval(0);
    w->dgsmSetVisible(true);
    w->dgsmSetRunning(running);
    // The first closed entry is reused before the vector grows. A caller must therefore forget a
    // handle once it is closed, since a later window can get the same number.
    for (size_t i = 0; i < m_windows.size(); ++i) {
        if (!m_windows[i]) {
            m_windows[i] = w;
            return static_cast<s32>(i);
        }
    }
    m_windows.push_back(w);
    return static_cast<s32>(m_windows.size() - 1);
}

dgs::DGSMessage* MessageResultText::window(s32 handle) const
{
    return handle >= 0 && static_cast<size_t>(handle) < m_windows.size() ? m_windows[static_cast<size_t>(handle)] : nullptr;
}

u32 MessageResultText::openCount() const
{
    u32 n = 0;
    for (const dgs::DGSMessage* w : m_windows) n += w ? 1 : 0;
    return n;
}

// A window that could not be made, or is gone, has nothing left to show. The shown position
// runs in the message's own text (tags unexpanded), so it is compared with that length.
bool MessageResultText::isComplete(s32 handle) const
{
    const dgs::DGSMessage* w = window(handle);
    return !w || w->dgsmIsLineComplete(false);
}

void MessageResultText::startWindow(s32 handle, bool all)
{
    dgs::DGSMessage* w = window(handle);
    if (!w) return;
    // The speed is changed before the window runs, so its first step already shows everything.
    if (all) w->dgsmSetCharsPerStep(kAllAtOnce);
    w->dgsmSetRunning(true);
}

void MessageResultText::closeWindow(s32 handle)
{
    dgs::DGSMessage* w = window(handle);
    if (!w) return;
    w->dgsmRelease();
    // The entry is emptied but not erased, because erasing it would shift the handles of the
    // windows after it.
    m_windows[static_cast<size_t>(handle)] = nullptr;
}

void MessageResultText::closeAll()
{
    for (dgs::DGSMessage*& w : m_windows) {
        if (w) w->dgsmRelease();
        w = nullptr;
    }
    // All handles end here, and numbering starts again at 0.
    m_windows.clear();
}

void MessageResultText::clearArea(s32 left, s32 top, s32 right, s32 bottom)
{
    if (right > left && bottom > top && windowsPossible()) m_writer.clearArea(kResultStyle, left, top, right - left, bottom - top);
}

}  // namespace btl
