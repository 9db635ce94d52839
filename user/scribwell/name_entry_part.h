// The name entry part (20): the player renames a character or another named thing through
// the platform's text input. The caller sends where the name lives and how long it may be
// (name_entry_request.h), then asks for this part; the part returns to the part before it.
// The working copy is written back when the part ends, stored or not.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/part/game_part.h"
#include "user/scribwell/name_entry_editor.h"

namespace part {

class NameEntryPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPanelWidget = 7;
    static constexpr u32 kPromptMessage = 50763;
    static constexpr u32 kOkLabel = 50718;
    static constexpr const char* kMenuCommon = "./MENU_Common.dat";

    static NameEntryPart& instance();

    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;
    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    // The camera view of a mode: 1 → 1, 2 and 3 → 2, others 0.
    static u8 viewOfMode(s32 mode);
    // Forgets a request (registration and the end of a run).
    void clearRequest();

    const scribwell::NameEntryEditor* editor() const { return m_editor; }
    const char16_t* workingBuffer() const { return m_working; }
    u8 view() const { return m_view; }
    bool isDone() const { return m_done != 0; }

private:
    void startScreen();
    void endScreen();

    scribwell::NameEntryEditor* m_editor = nullptr;
    char16_t* m_destination = nullptr;
    char16_t* m_working = nullptr;
    s32 m_length = 0;
    s32 m_mode = 0;
    u8 m_view = 0;
    u8 m_done = 0;
    bool m_windowSystem = false;
    sys2d::Sprite3d m_cursor;
    ds::fs::CMassFile m_menu;
};

}  // namespace part
