// The developer page "SHOP": browses the shop table record by record (its label, messages and
// goods) and opens the browsed shop with decide. Registered under a parent page of the debug
// menu, or in a free top-level slot, while the field runs.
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
    bool prepared() const { return m_prepared; }
    // Takes a table already read (tests, and a table kept elsewhere).
    void prepare(const ShopTable& table);
    u32 browsed() const { return m_number; }
    // Line k's text as drawn.
    void lineText(u32 k, char* out, u32 size) const;

private:
    void show(u32 number);

    ShopTable m_table;
    bool m_prepared = false;
    u32 m_number = 0;
    ShopRecord m_record;
};

// Opens a shop from the field's walking state; false when no such state is registered. The
// field's page hook is installed by the composition root (nothing opens without one).
using ShopOpener = bool (*)(u32 shopNumber);
void mssSetShopOpener(ShopOpener opener);

// The page under a parent or, with a null parent, in the first free top-level slot of the
// debug menu (the slot is remembered); taken out again from the parent or that slot. The
// table is read on first use.
void mssAttachShopDebugPage(debug::IDGSubMenu* parent);
void mssDetachShopDebugPage(debug::IDGSubMenu* parent);
// The shared page (tests); its top-level slot, or -1 when it holds none.
MSSShopDebug& mssShopDebugPage();
s32 mssShopDebugTopSlot();

}  // namespace world
