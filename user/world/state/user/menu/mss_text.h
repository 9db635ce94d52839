// Text on the menu's two text planes (the message set-up's canvases: 0 upper, 1 lower) and
// the shadowed texts of the menu pages: colour 2 one point right and down, then the text in
// the context's own colour.
#pragma once

#include "platform/base/types.h"

struct DGSMsd;
struct DGSTextContext;

namespace world {

inline constexpr u32 kTextColourNormal = 1;
inline constexpr u32 kTextColourShadow = 2;
inline constexpr u32 kTextColourDown = 3;
inline constexpr u32 kTextColourLow = 8;
inline constexpr u32 kTextColourDisabled = 12;

// The message system's text context, set only when it names a font and a canvas (without
// the message set-up, texts are not drawn).
bool mssApplyTextContext(const DGSTextContext& context);
// Draws the following texts on plane (0 or 1) with colour and origin flags; false when the
// message set-up has no such canvas.
bool mssSelectTextPlane(u32 plane, u32 colour, u32 origin);
void mssClearTextPlane(u32 plane);
// The font of the following texts: one of the message set-up's fonts (kMssSmallFont the
// small one the parameter panels use); false when the set-up has no such font.
inline constexpr u32 kMssSmallFont = 2;
bool mssSelectTextFont(u32 font);
// An area of the current plane.
void mssClearTextArea(s32 x, s32 y, s32 w, s32 h);
void mssDrawShadowTextFormat(s32 x, s32 y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void mssDrawShadowMessage(s32 x, s32 y, u32 messageNo, u8 line, DGSMsd* msd);
void mssDrawShadowText(s32 x, s32 y, const char16_t* text);

}  // namespace world
