// The leader's hint at the top of the field menu: a bubble with a typewriter line chosen from
// the hint table by story flags and the current map, the texts from the leader's message set
// in "./MSG_SPECULATION.dat".
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_msd.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/world/state/user/menu/menu_hint_table.h"

namespace dgs {
class DGSMessage;
}

namespace world {

class WorldStateContext;

inline constexpr const char* kHintArchive = "./MSG_SPECULATION.dat";
inline constexpr u32 kHintCharacterCount = 14;

class MenuHintBubble {
public:
    enum Sequence : u32 { kOpening = 1, kIdle = 2 };

    // The hint table, the hint archive and the bubble's sprite from the menu archive.
    void load(ds::fs::CMassFile* menuArchive);
    // For this opening: the leader's messages and the chosen hint's window (hidden).
    void setup();
    void show(bool restart);
    void hide();
    // Once the opening animation has ended, the bubble idles and the line starts typing.
    void update();
    // The window and the leader's messages (at the menu's end).
    void releaseWindow();
    // Everything load took.
    void release();

    bool isShown() const { return m_shown; }
    u32 sequence() const { return m_sequence; }
    s32 message() const { return m_message; }
    const sys2d::Sprite3d& sprite() const { return m_sprite; }

    WorldStateContext* context = nullptr;

private:
    void showSprite(bool shown);

    MenuHintTable m_table;
    sys2d::Sprite3d m_sprite;
    bool m_spriteLoaded = false;
    dgs::DGSMessage* m_window = nullptr;
    u32 m_sequence = kOpening;
    DGSMsd* m_messages = nullptr;
    u32 m_largestEntry = 0;
    ds::fs::CMassFile m_archive;
    bool m_archiveOpen = false;
    bool m_shown = false;
    bool m_animationDone = false;
    s32 m_message = kHintDefaultMessage;
};

}  // namespace world
