// The debug menus' text drawer and the factory that hands a menu system its pad and drawer.
// The menu system knows neither pads nor screens: the game gives it these.
#pragma once

#include "platform/base/types.h"

namespace debug {

class IDGPad;

class IDGDrawObject {
public:
    // Drawers are owned and deleted through this base by their factories.
    virtual ~IDGDrawObject() = default;
    // Before and after the menu draws a frame.
    virtual void begin() {}
    virtual void end() {}
    // When the menu opens and when it closes.
    virtual void open() {}
    virtual void close() {}
    // The size of one character cell in draw units.
    virtual void getCellSize(s32* width, s32* height) = 0;
    // x and y in draw units; colour one of the menu colours (kColorRed ... kColorGray).
    virtual void drawText(s32 x, s32 y, u8 colour, const char* text) = 0;
};

class DGFactory {
public:
    virtual ~DGFactory() = default;
    // The factory keeps ownership of what it returns.
    virtual IDGPad* createPad() = 0;
    virtual IDGDrawObject* createDrawObject() = 0;
};

// Menu colours.
enum DGColor : u8 {
    kColorRed = 0,
    kColorGreen = 1,
    kColorBlue = 2,
    kColorCyan = 3,
    kColorMagenta = 4,
    kColorYellow = 5,
    kColorWhite = 6,
    kColorBlack = 7,
    kColorGray = 8,
    kColorCount = 9,
};

// "RED", "GREEN", "BLUE", "CYAN", "MAGENDA", "YELLOW", "WHITE", "BLACK", "GLAY" (as the
// developers spelled them); null past the list.
const char* dgColorName(u32 colour);

}  // namespace debug
