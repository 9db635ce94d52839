/*
 * Keeps recent print text in a ring and lays it out as a character map for viewing. Text arrives
 * through the print hook or DGSLogConsoleWrite, is cut into pieces at line feeds and appended,
 * with the oldest lines making room. show() then freezes the ring, counts its lines and saves the
 * screen state, so it has to run before frame(), which handles the keys and redraws.
 */
#include "system/dgs/console/dgs_log_console.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"

namespace dgs {
namespace {

constexpr u16 kBlank = 0x0020;

}  // namespace

void LogConsole::clear()
{
    m_start = 0;
    m_count = 0;
}

void LogConsole::write(const char* text)
{
    // The ring must not change while shown: the line total and scroll limit are worked out once,
    // in show().
    if (m_shown || !text || !*text) return;
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        // A piece includes its line feed; the last one, if it has none, takes the rest of the
        // text.
        const std::size_t length = end ? static_cast<std::size_t>(end - p) + 1 : std::strlen(p);
        // Pieces longer than 32 bits can hold are certainly past the ring's size.
        append(p, length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(length));
        p += length;
    }
}

void LogConsole::append(const char* piece, u32 length)
{
    char separator[2];
    // Example: "-----\n" is stored as "-\n". The loop leaves out the line feed, and pieces under 3
    // characters are already as short as the result.
    if (length >= 3 && piece[length - 1] == '\n') {
        bool repeated = true;
        for (u32 i = 1; i + 1 < length && repeated; ++i) repeated = piece[i] == piece[0];
        if (repeated) {
            separator[0] = piece[0];
            separator[1] = '\n';
            piece = separator;
            length = 2;
        }
    }
    // This also guarantees that the dropping loop below ends: any shorter piece fits once the ring
    // is empty.
    if (length >= kRingSize) {
        clear();
        return;
    }
    while (m_count + length > kRingSize) dropFirstLine();
    u32 at = (m_start + m_count) % kRingSize;
    for (u32 i = 0; i < length; ++i) {
        m_ring[at] = piece[i];
        at = (at + 1) % kRingSize;
    }
    m_count = static_cast<u16>(m_count + length);
}

// Moves the start past the first line feed and shrinks the count to match; with "ab\ncd" stored, 3
// characters go. The characters themselves stay in the ring until overwritten.
void LogConsole::dropFirstLine()
{
    u32 drop = m_count;  // no line feed: the whole ring is one line
    for (u32 k = 0; k < m_count; ++k)
        if (m_ring[(m_start + k) % kRingSize] == '\n') {
            drop = k + 1;
            break;
        }
    m_start = static_cast<u16>((m_start + drop) % kRingSize);
    m_count = static_cast<u16>(m_count - drop);
}

std::string LogConsole::contents() const
{
    std::string out;
    out.reserve(m_count);
    for (u32 k = 0; k < m_count; ++k) out += m_ring[(m_start + k) % kRingSize];
    return out;
}

namespace {

struct Line {
    u32 offset;  // from the ring's start
    u32 length;
};

// Cuts text into screen lines, leaving line feeds out of the lengths. A line feed right after a
// full 32 characters yields an extra empty line, because the full line was already closed.
std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    u32 begin = 0, column = 0;
    for (u32 i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.push_back({begin, column});
            begin = i + 1;
            column = 0;
        } else if (++column == LogConsole::kColumns) {
            lines.push_back({begin, column});
            begin = i + 1;
            column = 0;
        }
    }
    // Unfinished text at the end counts as a line, but a final line feed does not add an empty
    // one.
    if (column > 0) lines.push_back({begin, column});
    return lines;
}

}  // namespace

void LogConsole::countLines()
{
    const std::size_t total = SplitLines(contents()).size();
    m_totalLines = static_cast<u16>(total > 0xFFFF ? 0xFFFF : total);
}

void LogConsole::setUpScreen()
{
    // The console's two-colour palette and font replace the sub screen's; the game's picture
    // comes back when B is held and when the console is left.
    m_consoleVisible = true;
    GX_SetSubBrightness(0);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0);
}

void LogConsole::restoreScreen()
{
    m_consoleVisible = false;
    GX_SetSubVisiblePlanes(m_savedPlanes);
    GX_SetSubBrightness(m_savedBrightness);
}

void LogConsole::show()
{
    m_shown = 1;
    // Both values have to be read before setUpScreen() overwrites them, since restoreScreen() puts
    // them back.
    m_savedPlanes = GX_GetSubVisiblePlanes();
    m_savedBrightness = GX_GetSubBrightness();
    countLines();
    m_top = m_totalLines > kRows ? static_cast<u16>(m_totalLines - kRows) : 0;
    m_upHeld = m_downHeld = 0;
    m_bHeld = false;
    setUpScreen();
    draw();
}

// The counter holds the frames a key has been down, stopping at kRepeatDelay. A held key acts on
// frame 1, rests on frames 2 to 8 and acts on each frame from the 9th; releasing it resets the
// count.
bool LogConsole::keyActs(u16 held, u16 key, u32& counter)
{
    if (!(held & key)) {
        counter = 0;
        return false;
    }
    const bool acts = counter == 0 || counter >= kRepeatDelay;
    if (counter < kRepeatDelay) ++counter;
    return acts;
}

void LogConsole::frame(u16 padHeld)
{
    const bool b = (padHeld & kKeyB) != 0;
    // The screen is switched only when B changes, not on each frame it is held. Scrolling still
    // works meanwhile, and the release frame redraws the map at the new position.
    if (b && !m_bHeld) restoreScreen();
    if (!b && m_bHeld) setUpScreen();
    m_bHeld = b;
    if (keyActs(padHeld, kKeyUp, m_upHeld) && m_top > 0) --m_top;
    if (keyActs(padHeld, kKeyDown, m_downHeld) && m_top + static_cast<s32>(kRows) < m_totalLines) ++m_top;
    if (m_consoleVisible) draw();
}

void LogConsole::draw()
{
    const std::string text = contents();
    const std::vector<Line> lines = SplitLines(text);
    for (u32 i = 0; i < kMapEntries; ++i) m_map[i] = kBlank;
    for (u32 y = 0; y < kRows; ++y) {
        const u32 index = m_top + y;
        if (index >= lines.size()) break;
        // The parity comes from the line's index in the text, not its row, so a line keeps its
        // colour while scrolling.
        const u16 bank = static_cast<u16>((index & 1) << 12);  // successive lines alternate colours
        for (u32 x = 0; x < lines[index].length; ++x)
            m_map[y * 32 + x] = static_cast<u16>(static_cast<u8>(text[lines[index].offset + x]) | bank);
    }
    // Away from the top, the position covers the last 11 columns of the first row, for example
    // "[0006/0006]" at the end of 30 lines.
    if (m_top != 0) {
        char marker[16];
        const s32 last = m_totalLines > kRows ? m_totalLines - static_cast<s32>(kRows) : 0;
        std::snprintf(marker, sizeof marker, "[%04d/%04d]", m_top, last);
        for (u32 i = 0; i < 11 && marker[i]; ++i) m_map[kColumns - 11 + i] = static_cast<u8>(marker[i]);
    }
}

// The mask drops the colour bank. y has to be below 32 to stay inside the map.
std::string LogConsole::row(u32 y) const
{
    std::string out;
    for (u32 x = 0; x < kColumns; ++x) out += static_cast<char>(m_map[y * 32 + x] & 0xFF);
    return out;
}

LogConsole& LogConsoleInstance()
{
    static LogConsole console;
    return console;
}

}  // namespace dgs

namespace {

DGSPrintHook g_printHook = nullptr;
DGSPrintHook g_previousPrintHook = nullptr;
DGSFatalStopHook g_fatalStopHook = nullptr;

void ConsolePrintHook(const char* text)
{
    DGSLogConsoleWrite(text);
    if (g_previousPrintHook) g_previousPrintHook(text);
}

}  // namespace

DGSPrintHook DGSGetPrintHook() { return g_printHook; }
void DGSSetPrintHook(DGSPrintHook hook) { g_printHook = hook; }
DGSFatalStopHook DGSGetFatalStopHook() { return g_fatalStopHook; }
void DGSSetFatalStopHook(DGSFatalStopHook hook) { g_fatalStopHook = hook; }

void DGSLogConsoleInstall()
{
    if (g_printHook != ConsolePrintHook) g_previousPrintHook = g_printHook;  // installing twice keeps no loop
    g_printHook = ConsolePrintHook;
    g_fatalStopHook = DGSLogConsoleMain;
    dgs::LogConsoleInstance().clear();
}

void DGSLogConsoleWrite(const char* text) { dgs::LogConsoleInstance().write(text); }
