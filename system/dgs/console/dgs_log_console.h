// The log console: a handheld debugging aid that keeps the last 8 KB of debug print text in a
// ring and, when the program stops fatally, shows it on the sub screen with scrolling. The
// game installs it only on development hardware, which the PC never reports, so on the PC
// it never receives text and is never shown; it is kept whole so it behaves as before.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace dgs {

class LogConsole {
public:
    static constexpr u32 kRingSize = 8192;
    static constexpr u32 kColumns = 32;
    static constexpr u32 kRows = 24;
    static constexpr u32 kMapEntries = 32 * 32;
    static constexpr u32 kRepeatDelay = 8;  // frames held before a key repeats
    static constexpr u16 kKeyB = 0x0002, kKeyUp = 0x0040, kKeyDown = 0x0080;

    // Empties the ring.
    void clear();
    // Appends the text (ignored while shown, and for null or empty text), piece by piece,
    // each piece ending after a line feed. A piece of one character repeated before its line
    // feed (a separator line) is kept as that character and the line feed; a piece of 8 KB
    // or more empties the ring; otherwise whole lines are dropped from the start until the
    // piece fits.
    void write(const char* text);

    u16 start() const { return m_start; }
    u16 count() const { return m_count; }
    // The ring's text in order (tests, the view).
    std::string contents() const;

    // The view: saves the sub screen's registers, sets up the console and shows the last 24
    // lines. A line ends at a line feed or after 32 characters.
    void show();
    // One frame: pad input (a new press acts at once, then every frame after 8 frames held;
    // B held shows the game's screen; UP and DOWN scroll), then drawing.
    void frame(u16 padHeld);
    u16 totalLines() const { return m_totalLines; }
    u16 topLine() const { return m_top; }
    bool consoleVisible() const { return m_consoleVisible; }
    // The console's 32 x 32 background map: character code, colour bank in bits 12-15.
    const u16* map() const { return m_map; }
    // The text of one row of the map (32 characters, blanks as spaces).
    std::string row(u32 y) const;

private:
    void append(const char* piece, u32 length);
    void dropFirstLine();
    void countLines();
    void setUpScreen();
    void restoreScreen();
    void draw();
    bool keyActs(u16 held, u16 key, u32& counter);

    char m_ring[kRingSize] = {};
    u16 m_start = 0;
    u16 m_count = 0;
    u16 m_totalLines = 0;
    u8 m_shown = 0;

    u16 m_top = 0;
    bool m_consoleVisible = false;
    u32 m_upHeld = 0, m_downHeld = 0;
    bool m_bHeld = false;
    u16 m_map[kMapEntries] = {};
    // The sub screen's registers that the console replaces while it is up (the PC keeps no
    // sub-screen map or character memory that the console would overwrite).
    u32 m_savedPlanes = 0;
    s32 m_savedBrightness = 0;
};

LogConsole& LogConsoleInstance();

}  // namespace dgs

using DGSPrintHook = void (*)(const char* text);
using DGSFatalStopHook = void (*)();

// The handheld's debug print and fatal-stop hooks. Nothing on the PC calls them: the
// platform's print and fatal paths are its own.
DGSPrintHook DGSGetPrintHook();
void DGSSetPrintHook(DGSPrintHook hook);
DGSFatalStopHook DGSGetFatalStopHook();
void DGSSetFatalStopHook(DGSFatalStopHook hook);

// Installs the console: keeps the previous print hook, installs the console's print hook
// (append, then the previous hook) and its fatal-stop hook (DGSLogConsoleMain), and empties
// the ring. The game calls it only on development hardware.
void DGSLogConsoleInstall();
void DGSLogConsoleWrite(const char* text);
// Shows the console on the sub screen and runs it forever.
[[noreturn]] void DGSLogConsoleMain();
