// Test doubles for the debug menu: a pad whose buttons a test presses frame by frame, a text
// drawer that records what the menu draws, and the lines a page prints, read back through a
// real menu.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"

namespace dgtest {

// Buttons by their menu index (debug::IDGPad::kButton*); press() holds a button with a press
// and a repeat pulse for the next frame, release() lets everything go.
class ScriptPad : public debug::IDGPad {
public:
    bool isButton(u32 button, u32 mode) const override
    {
        if (button >= kButtonCount) return false;
        const u32 bit = 1u << button;
        switch (mode) {
        case kHold: return (held_ & bit) != 0;
        case kTrigger: return (pressed_ & bit) != 0;
        case kRepeat: return (repeat_ & bit) != 0;
        default: return false;
        }
    }
    void press(u32 button)
    {
        held_ |= 1u << button;
        pressed_ |= 1u << button;
        repeat_ |= 1u << button;
    }
    // Held with only its repeat pulse (the button was already down).
    void repeat(u32 button)
    {
        held_ |= 1u << button;
        repeat_ |= 1u << button;
    }
    void release() { held_ = pressed_ = repeat_ = 0; }

private:
    u32 held_ = 0, pressed_ = 0, repeat_ = 0;
};

struct DrawnText {
    s32 column, line;  // cells of 8 draw units
    u8 colour;
    std::string text;
};

class RecordingDrawObject : public debug::IDGDrawObject {
public:
    static constexpr s32 kCell = 8;
    void begin() override
    {
        calls.push_back("begin");
        texts.clear();
    }
    void end() override { calls.push_back("end"); }
    void open() override { calls.push_back("open"); }
    void close() override { calls.push_back("close"); }
    void getCellSize(s32* w, s32* h) override
    {
        *w = kCell;
        *h = kCell;
    }
    void drawText(s32 x, s32 y, u8 colour, const char* text) override
    {
        texts.push_back({x / kCell, y / kCell, colour, text});
    }
    // The texts drawn on screen line `line`, left to right as drawn, "" when none.
    const DrawnText* find(s32 column, s32 line) const
    {
        for (const DrawnText& t : texts) {
            if (t.column == column && t.line == line) return &t;
        }
        return nullptr;
    }
    std::vector<std::string> calls;
    std::vector<DrawnText> texts;  // of the last frame
};

// The page's own lines as one menu draws them, each "printLine <line> <column> <text>"
// (the line and column the page asked for, the text without the menu's ":" prefix).
inline std::vector<std::string> drawPageLines(debug::IDGSubMenu& page)
{
    debug::DGMenuSystem menu;
    RecordingDrawObject drawer;
    menu.setup("PAGE", nullptr, &drawer);
    menu.open();
    menu.setCurrentMenu(&page);
    menu.draw();
    std::vector<std::string> lines;
    for (const DrawnText& t : drawer.texts) {
        // Below the entries, without the cursor marker in column 1.
        if (t.line < static_cast<s32>(menu.lineBase()) || t.column < 2) continue;
        char head[48];
        std::snprintf(head, sizeof head, "printLine %d %d ", t.line - static_cast<s32>(menu.lineBase()), t.column - 2);
        lines.push_back(head + (t.text.empty() ? t.text : t.text.substr(1)));
    }
    return lines;
}

}  // namespace dgtest
