// Texts of the front-end screens: menu messages drawn on the main screen's character canvas
// in the small font, centred across a point. A screen begins the text set-up when it starts,
// draws and clears while it runs and ends it when it leaves.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"

namespace part {

class FrontText {
public:
    // Creates the message canvases, loads the menu messages when their file is in the data
    // tree and makes the main screen's canvas and small font the text context (the previous
    // context is kept).
    void begin();
    // The message centred across x, its top at y; nothing when the text set-up is missing or
    // no loaded message file has the number.
    void drawCentred(u32 message, s32 x, s32 y);
    // Everything drawn on the canvas removed.
    void clear();
    // Clears, gives the previous context back, releases the messages and the canvases.
    void end();

private:
    DGSMsd* m_messages = nullptr;
    DGSTextContext m_saved{};
    bool m_context = false;
    bool m_canvases = false;
};

}  // namespace part
