// A HUD text writer that records what the HUD clears and draws, one line per call, and
// answers message n with the text the test gave it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "user/battle/hud/window/hud_text.h"

namespace hudtest {

// Stands in for the HUD's text writer: draws and clears become log lines to compare, and message
// texts come from a map the test fills. Narrow and Wide convert unit by unit, which suits plain
// ASCII texts only.
inline std::string Narrow(const char16_t* t)
{
    std::string s;
    for (; *t; ++t) s += static_cast<char>(*t);
    return s;
}

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class RecordingText : public btl::HudText {
public:
    // Leaves no log line. An unknown number gives an empty text.
    void expandMessage(u32 number, char16_t* dst, u32 room) override
    {
        const auto it = messages.find(number);
        const std::string text = it != messages.end() ? it->second : "";
        u32 n = 0;
        // The room includes the terminator and must be at least 1. With room 128, a text of 300
        // characters stops at n = 127, where the 0 goes.
        for (; n + 1 < room && n < text.size(); ++n) dst[n] = static_cast<char16_t>(text[n]);
        dst[n] = 0;
    }
    void clearArea(const btl::HudTextStyle& s, s32 x, s32 y, s32 w, s32 h) override
    {
        log.push_back("clear " + std::to_string(s.canvas) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(w) + "x" + std::to_string(h));
    }
    // Logs the number, not its text, so a test can tell this call from drawString.
    void drawMessage(const btl::HudTextStyle& s, s32 x, s32 y, u32 number) override
    {
        log.push_back("message " + std::to_string(number) + at(s, x, y));
    }
    void drawString(const btl::HudTextStyle& s, s32 x, s32 y, const char16_t* text) override
    {
        log.push_back("text " + Narrow(text) + at(s, x, y));
    }

    // Filled by the test before the window asks for a text.
    std::map<u32, std::string> messages;
    std::vector<std::string> log;

private:
    // Shared ending of both draw lines; the canvas is left out and appears only in clear lines.
    static std::string at(const btl::HudTextStyle& s, s32 x, s32 y)
    {
        return " at " + std::to_string(x) + "," + std::to_string(y) + " font " + std::to_string(s.font) + " colour " +
               std::to_string(s.colour);
    }
};

}  // namespace hudtest
