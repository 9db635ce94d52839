/*
 * Shows the leader's hint in two phases: an opening animation, then an idle bubble while the text
 * types. load takes the long-lived data, setup picks the hint and prepares a hidden, halted
 * window, show reveals it, and update, called per frame, starts the typing. releaseWindow ends one
 * opening of the menu and release gives back the rest. Sprite and archive are optional, each
 * guarded by its own flag.
 */
#include "user/world/state/user/menu/menu_hint_bubble.h"

#include <algorithm>

#include "platform/nitro/os/language.h"
#include "system/dgs/message/dgs_message.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/message/msg_setup.h"
#include "user/world/state/world_state_context.h"

namespace world {

namespace {
constexpr s32 kWindowX = 16;
constexpr s32 kWindowY = 36;
constexpr u8 kAllAtOnce = 255;
constexpr s32 kLineSpace = 6;
constexpr u32 kTextColour = 2;
constexpr u32 kBubbleCells = 2, kBubbleAnimation = 0, kBubbleImage = 1;
constexpr s32 kBubblePriority = 16;
// The sprite takes 20.12 fixed-point coordinates, unlike the window's whole numbers above.
constexpr s32 kBubbleX = 144 * 4096, kBubbleY = 56 * 4096;
constexpr u8 kBubbleBgPriority = 3;
}  // namespace

void MenuHintBubble::showSprite(bool shown)
{
    if (shown)
        m_sprite.flags &= ~static_cast<u32>(sys2d::SPRITE_HIDDEN);
    else
        m_sprite.flags |= sys2d::SPRITE_HIDDEN;
}

// A sprite already loaded is kept, and one that could not be loaded leaves the bubble working with
// text alone.
void MenuHintBubble::load(ds::fs::CMassFile* menuArchive)
{
    if (menuArchive && menuArchive->isOpen() && !m_spriteLoaded) {
        const sys2d::SpriteMassDesc desc{menuArchive, kBubbleCells, kBubbleAnimation, kBubbleImage, sys2d::kNoEntry, 0, 0, 0};
        m_sprite.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
        m_sprite.releaseImage(false);  // the texture stays
        m_spriteLoaded = true;
    }
    m_table.load();
    m_largestEntry = 0;
    if (ds::g_File.getFileSize(kHintArchive) == 0) return;  // no hints: message 52000 without text
    m_archive.open(kHintArchive);
    m_archiveOpen = true;
    // The archive may hold fewer entries than there are characters, so the smaller count bounds
    // the loop. The largest size found is handed over in setup with whichever leader's set is
    // loaded.
    const u32 entries = std::min(m_archive.getEntryCount(), kHintCharacterCount);
    for (u32 i = 0; i < entries; ++i) m_largestEntry = std::max(m_largestEntry, m_archive.getEntrySize(static_cast<int>(i)));
}

// Meant to run once per opening, with releaseWindow in between: an existing window or message set
// is kept, so a new leader or hint would not show up in it. Choosing the message can also change
// story flags.
void MenuHintBubble::setup()
{
    m_sequence = kOpening;
    m_shown = false;
    m_animationDone = false;
    if (m_spriteLoaded) {
        m_sprite.playAnim(kOpening);
        m_sprite.setAnimPlaying(false);
        m_sprite.setPriority(kBubblePriority);
        m_sprite.position[0] = kBubbleX;
        m_sprite.position[1] = kBubbleY;
        m_sprite.flags |= sys2d::SPRITE_HIDDEN | sys2d::SPRITE_OVERRIDE1;
        m_sprite.bgPriority = kBubbleBgPriority;
        // Registered once at most; releaseWindow tests the same flag before removing it.
        if (!(m_sprite.flags & sys2d::SPRITE_REGISTERED)) sys2d::Manager::instance().addSprite(&m_sprite);
    }
    const u32 leader = gpGetGameParameter()->getLeaderId();
    if (m_archiveOpen && !m_messages && leader < m_archive.getEntryCount() && m_archive.getEntrySize(static_cast<int>(leader)) > 0)
        m_messages = DGSMsdLoadFromMassEntry(static_cast<int>(leader), &m_archive, m_largestEntry);
    // Without a context the map name is empty, so records tied to a map cannot match.
    m_message = m_table.selectMessage(leader, context ? context->wscGetMapName() : "");
    // The window needs the message system's canvases, which the menu's data set-up made.
    if (!m_window && m_archiveOpen) m_window = msgCreateWindow(static_cast<u32>(m_message), kWindowX, kWindowY, 0, 0);
    if (!m_window) return;
    m_window->dgsmSetColor(kTextColour, false);
    m_window->dgsmSetShadowOffset(0, 0);  // no shadow
    m_window->dgsmSetStepInterval(1);
    // Language 0 keeps the default typing speed; the others get 255 characters per step, which
    // puts a line out practically at once.
    if (OS_GetLanguage() != 0) m_window->dgsmSetCharsPerStep(kAllAtOnce);
    m_window->dgsmSetLineSpace(kLineSpace);
    // Halted here so that the text waits for update to see the opening animation end.
    m_window->dgsmSetRunning(false);
    m_window->dgsmSetVisible(false);
}

void MenuHintBubble::show(bool restart)
{
    if (restart) {
        m_sequence = kOpening;
        m_animationDone = false;
    }
    m_shown = true;
    if (m_spriteLoaded) {
        m_sprite.playAnim(static_cast<u16>(m_sequence));
        m_sprite.setAnimPlaying(true);
        showSprite(true);
    }
    if (!m_window) return;
    m_window->dgsmSetVisible(true);
    if (restart) {
        m_window->dgsmSetRunning(false);
        m_window->dgsmSetLine(0);
    }
}

void MenuHintBubble::hide()
{
    m_shown = false;
    if (m_spriteLoaded) {
        m_sprite.setAnimPlaying(false);
        showSprite(false);
    }
    if (m_window) m_window->dgsmSetVisible(false);
}

void MenuHintBubble::update()
{
    // kIdle marks the typing as already started. Without that test a line that has finished, and
    // so no longer runs, would be started again.
    if (!m_shown || !m_window || m_window->dgsmIsRunning() || m_sequence == kIdle) return;
    // Without its sprite the bubble counts its opening as one frame.
    const bool opened = m_spriteLoaded ? m_sprite.isAnimFinished() : m_animationDone;
    // Without a sprite the first call finds this false and returns; the second finds it true and
    // starts the text.
    m_animationDone = true;
    if (!opened) return;
    m_sequence = kIdle;
    if (m_spriteLoaded) m_sprite.playAnim(kIdle);
    m_window->dgsmSetRunning(true);
}

// The window goes before the message set its text comes from. The sprite leaves the manager but
// stays loaded for the next opening.
void MenuHintBubble::releaseWindow()
{
    if (m_window) {
        m_window->dgsmRelease();
        m_window = nullptr;
    }
    if (m_messages) {
        DGSMsdRelease(m_messages);
        m_messages = nullptr;
    }
    m_shown = false;
    if (m_spriteLoaded) {
        showSprite(false);
        if (m_sprite.flags & sys2d::SPRITE_REGISTERED) sys2d::Manager::instance().removeSprite(&m_sprite);
    }
}

void MenuHintBubble::release()
{
    // Comes first so that the sprite is out of the manager before its data is released. The flags
    // cleared below let load run again.
    releaseWindow();
    if (m_spriteLoaded) {
        m_sprite.release();
        m_spriteLoaded = false;
    }
    m_table.release();
    if (m_archiveOpen) {
        m_archive.unloadAll();
        m_archive.close();
        m_archiveOpen = false;
    }
}

}  // namespace world
