/*
 * Writes each press as a one or two line pad script and steps the session with it. The lines carry
 * absolute frame numbers, so each script starts at the session's current frame.
 */
#include "tests/support/playthrough/pad_driver.h"

#include <string>

namespace playthrough {
namespace {

constexpr const char* kButtonNames[] = {"A",  "B",    "X",    "Y",     "L",     "R",    "START",
                                        "SELECT", "UP", "DOWN", "LEFT", "RIGHT", "DEBUG"};

std::string Names(u32 buttons)
{
    std::string s;
    for (const char* name : kButtonNames)
        if (buttons & PadButtonBit(name)) s += std::string(" ") + name;
    return s;
}

}  // namespace

void PadDriver::hold(u32 buttons, u64 until)
{
    // At frame 120, A until 121 becomes the lines "120 A" and "121"; a line without buttons
    // releases everything.
    std::string text = std::to_string(session_.frame()) + Names(buttons) + "\n";
    if (until > session_.frame()) text += std::to_string(until) + "\n";
    PadScript script;
    script.parse(text);
    session_.setScript(script);
}

bool PadDriver::press(u32 buttons, u64 hold, u64 after)
{
    this->hold(buttons, session_.frame() + hold);
    return session_.step(hold + after);
}

bool PadDriver::holdUntil(u32 buttons, const std::function<bool()>& done, u64 limit)
{
    hold(buttons);
    bool running = true;
    // A condition that already holds costs no frame.
    for (u64 i = 0; i < limit && running && !done(); ++i) running = session_.step(1);
    hold(0);
    return running && done();
}

bool PadDriver::tapUntil(u32 buttons, const std::function<bool()>& done, u64 limit, u64 every)
{
    const u64 end = session_.frame() + limit;
    while (session_.frame() < end && !done()) {
        hold(buttons, session_.frame() + 1);
        // With `every` at 8, the button is down for one frame and up for seven before the next
        // tap.
        for (u64 i = 0; i < every && session_.frame() < end && !done(); ++i)
            if (!session_.step(1)) return false;
    }
    hold(0);
    return done();
}

}  // namespace playthrough
