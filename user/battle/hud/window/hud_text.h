// How the battle HUD writes text: message lookups with their tags expanded, clearing and
// shadowed drawing on the message canvases. The HUD holds one writer; the message system's is
// the default and tests put a recording one in.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"

namespace btl {

// The text look of one draw: message canvas 0-1, font 0-3, colour and origin flags.
struct HudTextStyle {
    u32 canvas = 1;
    u32 font = 0;
    u32 colour = 1;
    u32 origin = 0;
};

inline constexpr u32 kHudTextShadowColour = 2;
inline constexpr u32 kHudMessageBufferUnits = 512;

class HudText {
public:
    virtual ~HudText() = default;
    // Message n (line 0, any loaded file) with its tags expanded into dst, terminated within
    // room units; empty when there is none.
    virtual void expandMessage(u32 number, char16_t* dst, u32 room) = 0;
    virtual void clearArea(const HudTextStyle& style, s32 x, s32 y, s32 w, s32 h) = 0;
    // Shadowed drawing, tags expanded.
    virtual void drawMessage(const HudTextStyle& style, s32 x, s32 y, u32 number) = 0;
    virtual void drawString(const HudTextStyle& style, s32 x, s32 y, const char16_t* text) = 0;
};

// The message system's writer (canvases and fonts of the message set-up).
HudText& hudMessageText();

// Shadowed drawing with a text context: first in colour 2 one point right and down, then in
// the context's own colour; the current context is restored afterwards.
void drawMessageShadowed(const DGSTextContext& ctx, s32 x, s32 y, u32 messageNo);
void drawStringShadowed(const DGSTextContext& ctx, s32 x, s32 y, const char16_t* text);
void drawMessageBufShadowed(const DGSTextContext& ctx, s32 x, s32 y, u32 messageNo);
void drawStringExpandShadowed(const DGSTextContext& ctx, s32 x, s32 y, const char16_t* text);

}  // namespace btl
