// STAND-IN for the game's message set-up and the localizer until the staging layer is built
// (orv_standin_msg_setup): each call is logged and does nothing else.
#pragma once

// Clears the font and canvas handles (before the fonts are opened).
void msgSetupClear();
// The four message fonts and the symbol glyph sheet.
void msgLoadFonts();
// Opens the common message file.
void msgLoadCommonMessages();
// Registers the game's message text-tag handlers.
void msgRegisterTagHandlers();
// The two text canvases of the menu messages.
void msgCreateCanvases();
void msgReleaseCanvases();
// Per frame, tick first: every shown message's tick and update.
void msgTickAllWindows();
void msgUpdateAllWindows();

namespace egs {
// The only localizer, created on first use.
class EGSLocalizerImplJP {
public:
    static EGSLocalizerImplJP& instance();
    virtual ~EGSLocalizerImplJP() = default;
    // Slot 5: a debug print.
    virtual void printInfo();
};
}  // namespace egs
