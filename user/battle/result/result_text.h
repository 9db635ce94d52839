// What the victory's result pieces draw through: word slots of the message system and
// message windows on the result canvas. The battle installs the message system's; tests
// record.
#pragma once

#include "platform/base/types.h"

namespace btl {

class ResultText {
public:
    virtual ~ResultText() = default;
    // Word slot `slot` := a text (message tags allowed).
    virtual void setWordText(u32 slot, const char* text) = 0;
    // Word slot `slot` := the text of a message (an item or ability name).
    virtual void setWordMessage(u32 slot, s32 message) = 0;
    // Word slot `slot` := a character's name.
    virtual void setWordName(u32 slot, s32 characterId) = 0;
    // Draws a message in the HUD's result area at once, at (x, y) after the origin flags (as a
    // window of the same text would stand, so that it takes that window's place).
    virtual void drawMessage(s32 message, s32 x, s32 y, u32 originFlags) = 0;
    // A message window at (x, y) after the origin flags; returns its handle (0 or more).
    virtual s32 openWindow(s32 message, s32 x, s32 y, u32 originFlags, bool running) = 0;
    // The window's current line is fully shown.
    virtual bool isComplete(s32 window) const = 0;
    // Starts a waiting window; `all` shows its whole line at once.
    virtual void startWindow(s32 window, bool all) = 0;
    virtual void closeWindow(s32 window) = 0;
    // Clears a rectangle of the result area.
    virtual void clearArea(s32 left, s32 top, s32 right, s32 bottom) = 0;
    // The HUD's "next" marker.
    virtual void setNextMarker(bool shown) = 0;
    virtual void playSystemSe(s32 id) = 0;
    // The status display's result panel grows by `lines` text lines (16 points each) for a
    // long page.
    virtual void growPanel(u32 lines) = 0;

    // Word slot `slot` := the number in a printf form ("%d", "%2d", ...).
    void setWordNumber(u32 slot, const char* format, s32 value);
};

}  // namespace btl
