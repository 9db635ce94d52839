// Part 34, the message test: a browser over every message file of the game (the loose
// message files, the leader's hints and the cut-scenes' messages), showing one message at a
// time. Left and Right step through messages (or files, on the file row), Up and Down switch
// rows, A enters a message number and looks it up. It stays until a soft reset.
#pragma once

#include <memory>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/menu/basic_window.h"
#include "user/debug/test_parts/message_browser.h"
#include "user/framework/part/game_part.h"

struct DGSMsd;
struct DGSCanvas;
struct DGSFont;
namespace dgs {
class DGSMessage;
}

namespace part {

class MessageTestPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 34;
    static constexpr const char* kEventArchive = "./CAST_EVENT_MSD.dat";
    static constexpr const char* kSpeculationArchive = "./MSG_SPECULATION.dat";
    static constexpr const char* kMenuMessages = "morvo_menu.msd";
    static constexpr const char* kMenuArchive = "./MENU_Common.dat";
    // The decoration sprite: the window frame's bar cells (bank entry 3, the bitmap of the
    // window colour after it), drawn at (144, 88) with priority 16.
    static constexpr u32 kDecorationCells = 3, kDecorationBitmap = 4;
    static constexpr s32 kDecorationX = 144, kDecorationY = 88, kDecorationPriority = 16;
    // The frame around the message area.
    static constexpr s16 kWindowLeft = 4, kWindowTop = 32, kWindowWidth = 472, kWindowHeight = 120;

    static MessageTestPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    const debug::MessageBrowser* browser() const { return m_browser.get(); }
    // The message on screen (null when none is shown) and its number.
    s32 shownNumber() const;
    // The window frame and the decoration sprite (shown for loose and cut-scene files).
    const menu::BasicWindow& window() const { return m_window; }
    const sys2d::Sprite3d& decoration() const { return m_decoration; }
    bool decorationShown();

private:
    MessageTestPart() = default;
    std::vector<u32> loadFile(const debug::MessageFileRef& file);
    void releaseFile();
    void show();
    void openWindow();
    void closeWindow();
    void showFrame(bool on);

    ds::fs::CMassFile m_events;
    ds::fs::CMassFile m_speculation;
    std::unique_ptr<debug::MessageBrowser> m_browser;
    DGSMsd* m_file = nullptr;
    DGSMsd* m_menu = nullptr;
    DGSCanvas* m_canvas = nullptr;
    DGSFont* m_font16 = nullptr;
    DGSFont* m_font12 = nullptr;
    dgs::DGSMessage* m_message = nullptr;
    u32 m_fileKind = 0;
    ds::fs::CMassFile m_menuArchive;
    bool m_windowSystem = false;
    menu::BasicWindow m_window;
    sys2d::Sprite3d m_decoration;
};

}  // namespace part
