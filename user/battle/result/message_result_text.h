// The result text over the message system: word slots of the message texts, typewriter
// message windows on the sub screen's canvas (canvas 1, font 0) placed from their measured
// size by the origin flags, and the HUD's writer for the drawn money line and cleared areas.
// The "next" marker, the system sounds and the panel's growth belong to the HUD, the battle
// sound and the status display: the battle's own result text adds them.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "user/battle/result/result_text.h"

namespace dgs {
class DGSMessage;
}

namespace btl {

class HudText;

class MessageResultText : public ResultText {
public:
    static constexpr u32 kCanvas = 1;
    static constexpr u32 kFont = 0;
    static constexpr u32 kColour = 1;
    static constexpr u32 kShadowColour = 2;
    static constexpr u8 kCharsPerStep = 3;
    static constexpr u8 kAllAtOnce = 255;
    // Origin flags of a window: right, centre, bottom, middle.
    static constexpr u32 kOriginRight = 0x20;
    static constexpr u32 kOriginCentre = 0x10;
    static constexpr u32 kOriginBottom = 0x04;
    static constexpr u32 kOriginMiddle = 0x02;

    explicit MessageResultText(HudText& writer);
    ~MessageResultText() override;
    MessageResultText(const MessageResultText&) = delete;
    MessageResultText& operator=(const MessageResultText&) = delete;

    void setWordText(u32 slot, const char* text) override;
    void setWordMessage(u32 slot, s32 message) override;
    void setWordName(u32 slot, s32 characterId) override;
    void drawMessage(s32 message, s32 x, s32 y, u32 originFlags) override;
    // -1 when the window cannot be made (no canvas, or no such message).
    s32 openWindow(s32 message, s32 x, s32 y, u32 originFlags, bool running) override;
    bool isComplete(s32 window) const override;
    void startWindow(s32 window, bool all) override;
    void closeWindow(s32 window) override;
    void clearArea(s32 left, s32 top, s32 right, s32 bottom) override;

    // Releases every open window (the battle's end).
    void closeAll();
    // The window behind a handle (null when closed or unknown).
    dgs::DGSMessage* window(s32 handle) const;
    u32 openCount() const;

private:
    // The size of a message's text with its tags expanded, in the windows' canvas and font.
    static void measure(u32 message, u32* width, u32* height);

    HudText& m_writer;
    std::vector<dgs::DGSMessage*> m_windows;
};

// Where a window of that size goes for the origin flags: right or centre move it left by the
// width or half of it, bottom or middle move it up by the height or half of it.
void placeByOrigin(u32 originFlags, u32 width, u32 height, s32* x, s32* y);

}  // namespace btl
