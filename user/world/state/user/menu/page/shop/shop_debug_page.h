// The developer page "SHOP": browses the shop table record by record (its label, messages and
// goods). Registered under a parent page of the debug menu while the field menu runs.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "user/world/state/user/menu/page/shop/shop_table.h"

namespace world {

class MSSShopDebug : public debug::IDGSubMenu {
public:
    static constexpr s32 kLines = 1;
    static constexpr u32 kShownLines = 3 + kShopGoods;

    const char* name() const override { return "SHOP"; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;
    // The table is read when the page is first shown.
    void onActivate(bool active) override;
    s32 lineCount() const override { return kLines; }

    // Reads the table (on first use; a tree without one browses nothing) and shows record 0.
    void prepare();
    // Takes a table already read (tests, and a table kept elsewhere).
    void prepare(const ShopTable& table);
    u32 browsed() const { return m_number; }
    const ShopRecord& record() const { return m_record; }
    // Line k's text as drawn.
    void lineText(u32 k, char* out, u32 size) const;

private:
    void show(u32 number);

    ShopTable m_table;
    bool m_prepared = false;
    u32 m_number = 0;
    ShopRecord m_record;
};

// The page under a parent (nothing without one), and taken out again.
void mssAttachShopDebugPage(debug::IDGSubMenu* parent);
void mssDetachShopDebugPage(debug::IDGSubMenu* parent);

}  // namespace world
