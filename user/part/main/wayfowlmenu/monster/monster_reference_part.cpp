/*
 * Runs the monster book as a game part: starting loads the monster master data, allocates the
 * page, hands it to the host and slows the game's pace, and stopping undoes this. What the player
 * sees is the page's work; this code owns its memory. While the developer menu is open the part
 * changes the visible planes and puts the saved ones back on close.
 */
#include "user/part/main/wayfowlmenu/monster/monster_reference_part.h"

#include <new>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/sound/ds_sound.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/menu/layout/layout.h"
#include "user/framework/part/part_api.h"

namespace part {

namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/monster/monster_reference_ovl";
constexpr u32 kMainBg0 = 0x1;
}  // namespace

MonsterReferencePart& MonsterReferencePart::instance()
{
    static MonsterReferencePart part;
    return part;
}

MonsterReferencePart::~MonsterReferencePart() { delete m_page; }

void MonsterReferencePart::setupDisplay()
{
    WayfowlBasePart::setupDisplay();
    m_debugScreen = 0;
    m_debugBg = 3;
}

void MonsterReferencePart::doInitialize()
{
    WayfowlBasePart::doInitialize();
    // Loaded before createHost gets the page, whose list is built by looking monsters up in this
    // data.
    MonsterManager::instance().load();
    m_page = new (std::nothrow) mr::MRSubState();
    if (!m_page) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate Memory.\n");
    ds::snd::dssndPopHeapBgm();
    createHost(m_page);
    m_pace.enter();
}

void MonsterReferencePart::doUninitialize()
{
    WayfowlBasePart::doUninitialize();
    delete m_page;
    // Nulled because the instance is static and its destructor deletes the page again at the end.
    m_page = nullptr;
    MonsterManager::instance().unload();
    m_pace.leave();
}

u32 MonsterReferencePart::onMessage(u32 message, uintptr_t, uintptr_t)
{
    // The developer menu draws on the debug BG: it is shown while the menu is open.
    const bool sub = m_debugScreen != 0;
    if (message == kDebugOpened) {
        layout::Layout::instance().setVisible(false);
        m_savedPlanes = sub ? GX_GetSubVisiblePlanes() : GX_GetMainVisiblePlanes();
        // With m_debugBg at 3 this adds bit 0x8; the planes shown before stay on.
        const u32 planes = m_savedPlanes | (1u << (m_debugBg & 3));
        if (sub) GX_SetSubVisiblePlanes(planes);
        else GX_SetMainVisiblePlanes(planes);
        GX_SetMainVisiblePlanes(GX_GetMainVisiblePlanes() | kMainBg0);
    } else if (message == kDebugClosed) {
        if (sub) GX_SetSubVisiblePlanes(m_savedPlanes);
        else GX_SetMainVisiblePlanes(m_savedPlanes);
        layout::Layout::instance().setVisible(true);
    }
    return 0;
}

void mrRegister()
{
    gmRegisterPart(MonsterReferencePart::kPartId, &MonsterReferencePart::instance());
    MonsterReferencePart::instance().clearSecondWord();
}

}  // namespace part
