/*
 * Drives one shared debug page that steps through the shop table and hands the browsed number to
 * an installed callback. Both prepare forms end in show, which caches a copy of the current
 * record; lineText formats that copy and draw prints it, so drawing does not touch the table.
 * Attaching hooks the page under a parent or claims a free top-level slot, whose index is kept so
 * that detaching clears the same one.
 */
#include "user/world/state/user/menu/page/shop/shop_debug_page.h"

#include <cstdio>

#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"

namespace world {

namespace {
MSSShopDebug g_page;
ShopOpener g_opener = nullptr;
constexpr s32 kNoSlot = -1;
s32 g_topSlot = kNoSlot;
}  // namespace

void mssSetShopOpener(ShopOpener opener) { g_opener = opener; }

void MSSShopDebug::prepare()
{
    if (!m_prepared) m_table.tryLoad();
    // Set even when no table was found, so the file is not probed again on each activation.
    m_prepared = true;
    show(0);
}

void MSSShopDebug::prepare(const ShopTable& table)
{
    m_table = table;
    m_prepared = true;
    show(0);
}

void MSSShopDebug::onActivate(bool active)
{
    if (active && !m_prepared) prepare();
}

void MSSShopDebug::show(u32 number)
{
    m_number = number;
    // With no records a blank one stands in, because record() panics on every number when the
    // count is 0.
    m_record = m_table.count() ? m_table.record(number) : ShopRecord{};
}

void MSSShopDebug::lineText(u32 k, char* out, u32 size) const
{
    if (k == 0)
        std::snprintf(out, size, "OPEN [ %u ]", m_number);
    else if (k == 1)
        std::snprintf(out, size, "%s", m_record.label);
    else if (k == 2)
        std::snprintf(out, size, "name %d, msg %d", m_record.nameMessage, m_record.secondMessage);
    else if (k < kShownLines)
        std::snprintf(out, size, "%d", m_record.goods[k - 3]);
    else if (size)
        out[0] = '\0';
}

void MSSShopDebug::draw(debug::DGMenuSystem&)
{
    char text[64];
    for (u32 k = 0; k < kShownLines; ++k) {
        lineText(k, text, sizeof text);
        debug::DGMenuSystem::printLine(static_cast<s32>(k), 0, "%s", text);
    }
}

void MSSShopDebug::input(s32 line, debug::IDGPad* pad)
{
    if (line != 0 || !pad || m_table.count() == 0) return;
    const u32 n = m_table.count();
    // Browsing wraps at both ends: with 5 records, right from 4 gives 0 and left from 0 gives 4.
    if (pad->isRight(debug::IDGPad::kRepeat)) show(m_number + 1 >= n ? 0 : m_number + 1);
    if (pad->isLeft(debug::IDGPad::kRepeat)) show(m_number == 0 ? n - 1 : m_number - 1);
    if (pad->isDecide(debug::IDGPad::kTrigger) && g_opener) g_opener(m_number);
}

void mssAttachShopDebugPage(debug::IDGSubMenu* parent)
{
    if (!g_page.prepared()) g_page.prepare();
    if (parent) {
        parent->addSubMenu(&g_page);
        return;
    }
    if (g_topSlot != kNoSlot) return;  // already there
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
        if (dgGetTopMenu(i)) continue;
        dgSetTopMenu(i, &g_page);
        g_topSlot = static_cast<s32>(i);
        return;
    }
}

void mssDetachShopDebugPage(debug::IDGSubMenu* parent)
{
    if (parent) {
        parent->removeSubMenu(g_page.name());
        return;
    }
    if (g_topSlot == kNoSlot) return;
    dgClearTopMenu(static_cast<u32>(g_topSlot));
    g_topSlot = kNoSlot;
}

MSSShopDebug& mssShopDebugPage() { return g_page; }
s32 mssShopDebugTopSlot() { return g_topSlot; }

}  // namespace world
