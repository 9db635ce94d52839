// The name entry part (20): the player renames a character or another named thing through
// the platform's text input. The caller sends where the name lives and how long it may be
// (name_entry_request.h), then asks for this part; the part returns to the part before it.
// The working copy is written back when the part ends, stored or not.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/menu/moving_wall.h"
#include "user/framework/part/game_part.h"
#include "user/scribwell/name_entry_editor.h"

namespace part {

class NameEntryPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPanelWidget = 7;
    static constexpr u32 kPromptMessage = 50763;
    static constexpr u32 kOkLabel = 50718;
    // Where the three texts stand (their origin flags: centred across; the name also down).
    static constexpr s32 kTextX = 240, kNameY = 41, kPromptY = 62, kHintY = 94;
    static constexpr u32 kCentredOrigin = 0x4010, kNameOrigin = 0x4012;
    static constexpr u32 kTextColour = 1;
    static constexpr u8 kCharacterBudget = 25;

    static NameEntryPart& instance();

    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;
    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    // The camera view of a mode: 1 → 1, 2 and 3 → 2, others 0.
    static u8 viewOfMode(s32 mode);
    // Camera position and target of a view (0-2), in fixed point.
    struct CameraView {
        s32 position[3];
        s32 target[3];
    };
    static CameraView cameraView(u8 view);
    // Forgets a request (registration and the end of a run).
    void clearRequest();

    const scribwell::NameEntryEditor* editor() const { return m_editor; }
    const char16_t* workingBuffer() const { return m_working; }
    u8 view() const { return m_view; }
    bool isDone() const { return m_done != 0; }
    const ds::sys3d::CCamera& camera() const { return m_camera; }
    const menu::MovingWallPaper* wallpaper() const { return m_wallpaper; }

private:
    void startScreen();
    void endScreen();
    void setupDisplay();
    void setupCamera();
    // The character canvas cleared and the prompt, the hint (after the first update) and the
    // shown name drawn again.
    void drawTexts();

    scribwell::NameEntryEditor* m_editor = nullptr;
    char16_t* m_destination = nullptr;
    char16_t* m_working = nullptr;
    s32 m_length = 0;
    s32 m_mode = 0;
    u8 m_view = 0;
    u8 m_done = 0;
    bool m_windowSystem = false;
    bool m_resources = false;
    bool m_textContext = false;
    bool m_hintShown = false;
    char16_t* m_hint = nullptr;
    DGSTextContext m_savedContext{};
    sys2d::Sprite3d m_cursor;
    ds::sys3d::Scene* m_scene = nullptr;
    ds::sys3d::CCamera m_camera;
    menu::MovingWallPaper* m_wallpaper = nullptr;
};

}  // namespace part
