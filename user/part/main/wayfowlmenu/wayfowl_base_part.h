// What the wayfowl menu's side screens (monster book, event theatre, music player) share: the
// two screens' 2D display, the text context, the menu resources and the layout, and the
// wayfowl menu host that runs the screen's page. The part ends once the host reports that
// the page has been left; the page has requested the next part by then.
#pragma once

#include "platform/base/types.h"
#include "user/menu/wayfowl_menu_host.h"
#include "user/framework/part/game_part.h"

namespace part {

class WayfowlBasePart : public sys::MorvoGamePart {
public:
    static constexpr u32 kTexVramSize = 0x60000;
    static constexpr u32 kTex4x4Size = 0xC000;
    static constexpr u32 kPlttVramSize = 0x8000;
    static constexpr u32 kVramKeys = 64;
    static constexpr u32 kMainPlanesAtStart = 9;    // BG0 and BG3 until the layout is set
    static constexpr u32 kSubPlanesAtStart = 31;
    static constexpr u32 kMainPlanes = 12;           // BG2 and BG3
    static constexpr u32 kSubPlanes = 29;            // BG0, BG2, BG3 and objects

    ~WayfowlBasePart() override;

    void doInitialize() override;
    void doUninitialize() override;
    u32 receiveMessage(u32 message, uintptr_t value, uintptr_t value2) override;
    void draw() override;
    void update() override;

    virtual u32 onMessage(u32 message, uintptr_t value, uintptr_t value2);
    virtual void setupDisplay();
    virtual void frameHook() {}

    // Builds the host and starts it with the page (its attach runs, then the bridge fades in
    // and hands over to it).
    void createHost(menu::WayfowlMenuSubState* page);
    menu::WayfowlMenuHost* host() const { return m_host; }
    void clearWord() { m_word = 0; }

protected:
    u32 m_word = 0;
    menu::WayfowlMenuHost* m_host = nullptr;
};

// The message system's two canvases and the text context on its character canvas and font
// (colour 1, origin 9).
void wfSetupTextContext();

// Both screens' brightness fades have ended dark.
bool wfBothFadedOut();
bool wfBothFadedIn();

}  // namespace part
