// Part 34, the message test: a browser over every message file of the game (the loose
// message files, the leader's hints and the cut-scenes' messages), showing one message at a
// time. Left and Right step through messages (or files, on the file row), Up and Down switch
// rows, A enters a message number and looks it up. It stays until a soft reset.
#pragma once

#include <memory>

#include "system/ds/device/file/ds_mass_file.h"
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

    static MessageTestPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    const debug::MessageBrowser* browser() const { return m_browser.get(); }
    // The message on screen (null when none is shown) and its number.
    const dgs::DGSMessage* shownMessage() const { return m_message; }
    s32 shownNumber() const;

private:
    MessageTestPart() = default;
    std::vector<u32> loadFile(const debug::MessageFileRef& file);
    void releaseFile();
    void show();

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
};

}  // namespace part
