/*
 * Draws two debug pages as text lines and turns pad input on the selected line into changes. One
 * page steps through the loaded parameter records and only reads them; the other calls the
 * achievement store directly, without going through the manager. That second page works from
 * cached id lists, which its input handler refreshes before acting, while drawing prints the
 * cached ids and the live pending count. The functions at the end own this page and link it into a
 * debug category by raw pointer.
 */
#include "user/rules/achievement/manager/achievement_debug_menu.h"

#include <memory>

#include "user/rules/achievement/manager/achievement_resource.h"
#include "user/rules/achievement/store/achievement_api.h"
#include "system/debug/dg_pad.h"
#include "system/debug/dg_menu_system.h"

namespace debug {

namespace {

constexpr u32 kRootSlot = 1;
constexpr s32 kValueLines = 15;

// The "iOS Library" category lives as long as the program.
DGCategory g_library("iOS Library");
std::unique_ptr<iOSAchievementMenu> g_page;

// Wraps in both directions. The C++ remainder keeps the sign, so count is added back before the
// second remainder: value 0, step -1, count 5 gives -1, then 4. A count of 0 or less returns value
// as it is, which avoids a division by zero.
s32 wrapStep(s32 value, s32 step, s32 count)
{
    if (count <= 0) return value;
    return ((value + step) % count + count) % count;
}

// -1, 0 or +1 from LEFT and RIGHT with repeat.
s32 sideStep(IDGPad* pad)
{
    if (!pad) return 0;
    if (pad->isLeft(IDGPad::kRepeat)) return -1;
    if (pad->isRight(IDGPad::kRepeat)) return 1;
    return 0;
}

bool decided(IDGPad* pad) { return pad && pad->isDecide(IDGPad::kTrigger); }

}  // namespace

// ---- AchievementParameter

s32 AchievementResourceDebugMenu::lineCount() const
{
    const bool valid = m_parameters && m_parameters->get(static_cast<u32>(m_index));
    return valid ? 4 + kValueLines : 1;
}

void AchievementResourceDebugMenu::draw(DGMenuSystem&)
{
    DGMenuSystem::printLine(0, 0, "Index[ %d ] ", m_index);
    const AchievementParam* record = m_parameters ? m_parameters->get(static_cast<u32>(m_index)) : nullptr;
    if (!record) return;
    DGMenuSystem::printLine(1, 0, "Identifier[ %s ]", record->id);
    DGMenuSystem::printLine(2, 0, "Timing[ %s ]", achTimingMaskName(record->timing));
    DGMenuSystem::printLine(3, 0, "CehckType[ %s ]", achCheckTypeName(record->type));
    for (s32 row = 0; row < kValueLines; ++row) {
        // Four values to a row, so the last row, 14, shows v[56] to v[59]; a record must hold at
        // least 60 values.
        const s32 n = row * 4;
        DGMenuSystem::printLine(4 + row, 0, "%02d[ %06d ] %02d[ %06d ] %02d[ %06d ] %02d[ %06d ]", n, record->v[n],
                                n + 1, record->v[n + 1], n + 2, record->v[n + 2], n + 3, record->v[n + 3]);
    }
}

void AchievementResourceDebugMenu::input(s32 line, IDGPad* pad)
{
    if (line != 0 || !m_parameters) return;
    m_index = wrapStep(m_index, sideStep(pad), static_cast<s32>(m_parameters->count()));
}

// ---- Achievement

iOSAchievementMenu::iOSAchievementMenu() = default;

iOSAchievementMenu::~iOSAchievementMenu()
{
    achFreeIdList(&m_known, m_knownCount);
    achFreeIdList(&m_pending, m_pendingCount);
}

void iOSAchievementMenu::refreshLists()
{
    // The known ids are listed again on each call until a listing yields at least one; from then
    // on the index is never -1 and the list is kept.
    if (m_knownIndex == -1) {
        achListAchievements(&m_known, &m_knownCount);
        if (m_knownCount > 0) m_knownIndex = 0;
    }
    const s32 pending = achGetPendingCount();
    // A changed pending count triggers a new listing, and so does -1, which stands for an empty
    // list or none fetched yet. The selection survives if it still fits: index 3 in a list that
    // shrinks to 2 entries goes back to 0.
    if (m_pendingIndex == -1 || pending != m_lastPendingCount) {
        achListPending(&m_pending, &m_pendingCount);
        m_lastPendingCount = pending;
        m_pendingIndex = m_pendingCount > 0 ? (m_pendingIndex >= 0 && m_pendingIndex < m_pendingCount ? m_pendingIndex : 0)
                                            : -1;
    }
}

const char* iOSAchievementMenu::knownId() const
{
    return m_knownIndex >= 0 && m_knownIndex < m_knownCount ? m_known[m_knownIndex] : nullptr;
}

const char* iOSAchievementMenu::pendingId() const
{
    return m_pendingIndex >= 0 && m_pendingIndex < m_pendingCount ? m_pending[m_pendingIndex] : nullptr;
}

void iOSAchievementMenu::report()
{
    const char* id = knownId();
    if (!id) return;
    achSetPercent(id, m_percent);
    achAddPercent(id, m_percent);
}

void iOSAchievementMenu::draw(DGMenuSystem&)
{
    DGMenuSystem::printLine(0, 0, "Report Achievement");
    if (const char* id = knownId()) DGMenuSystem::printLine(1, 0, "  Idx[%03d] ID[ %s ]", m_knownIndex, id);
    DGMenuSystem::printLine(2, 0, "  Add Percent[ %f ]", static_cast<double>(m_percent));
    DGMenuSystem::printLine(3, 0, "ShowList");
    DGMenuSystem::printLine(4, 0, "Reset");
    if (const char* id = pendingId()) {
        DGMenuSystem::printLine(5, 0, "Archive List Idx:[%d] :[%s]", m_pendingIndex, id);
    } else {
        DGMenuSystem::printLine(5, 0, "List is Empty");
    }
    if (const char* id = knownId()) {
        DGMenuSystem::printLine(6, 0, "  Add    List[ %s ] ", id);
        DGMenuSystem::printLine(7, 0, "  Remove List[ %s ] ", id);
    }
    DGMenuSystem::printLine(8, 0, "  All Add List");
    DGMenuSystem::printLine(9, 0, "  All Remove List");
    DGMenuSystem::printLine(10, 0, "  List Num[ %d ]", achGetPendingCount());
}

void iOSAchievementMenu::input(s32 line, IDGPad* pad)
{
    refreshLists();
    const s32 step = sideStep(pad);
    switch (line) {
    case 0:
        if (decided(pad)) report();
        break;
    case 1:
        m_knownIndex = m_knownCount > 0 ? wrapStep(m_knownIndex, step, m_knownCount) : m_knownIndex;
        if (decided(pad)) report();
        break;
    case 2:
        if (step) {
            m_percent += static_cast<f32>(step);
            // Wraps at the ends: a step up from 100 gives 101 and so 0, a step down from 0 gives
            // -1 and so 100.
            if (m_percent > 100.0f) m_percent = 0.0f;
            if (m_percent < 0.0f) m_percent = 100.0f;
        }
        if (decided(pad)) report();
        break;
    case 3:
        if (decided(pad)) achCreateStore();
        break;
    case 4:
        if (decided(pad)) achReset();
        break;
    case 5:
        if (m_pendingCount > 0) m_pendingIndex = wrapStep(m_pendingIndex, step, m_pendingCount);
        break;
    case 6:
    case 7:
        // The step is applied before the button is read, so a press in the same call acts on the
        // newly selected id.
        if (m_knownCount > 0) m_knownIndex = wrapStep(m_knownIndex, step, m_knownCount);
        if (decided(pad) && knownId()) {
            if (line == 6) {
                achSetPercent(knownId(), m_percent);
            } else {
                achRemovePending(knownId());
            }
        }
        break;
    case 8:
    case 9:
        for (s32 i = 0; decided(pad) && i < m_knownCount; ++i) {
            if (line == 8) {
                achSetPercent(m_known[i], m_percent);
            } else {
                achRemovePending(m_known[i]);
            }
        }
        break;
    default:
        break;
    }
}

}  // namespace debug

void achShowDebugMenu()
{
    // An earlier page is unlinked and freed first; otherwise the assignment to g_page would free
    // it while the category still pointed to it.
    achDestroyDebugMenu();
    debug::g_page = std::make_unique<debug::iOSAchievementMenu>();
    debug::g_library.setSubMenu(0, debug::g_page.get());
    dgSetTopMenu(debug::kRootSlot, &debug::g_library);
}

void achDestroyDebugMenu()
{
    // The page is unlinked before it is freed, so the category is not left with a pointer to a
    // destroyed object.
    debug::g_library.clearSubMenu(0);
    dgClearTopMenu(debug::kRootSlot);
    debug::g_page.reset();
}

debug::iOSAchievementMenu* achGetDebugMenu() { return debug::g_page.get(); }
