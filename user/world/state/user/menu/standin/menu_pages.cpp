// STAND-INS: see menu_pages.h.
#include "user/world/state/user/menu/menu_pages.h"

#include "system/debug/dg_sub_menu.h"
#include "system/ds/device/pad/ds_pad.h"

namespace world {

namespace {
constexpr u16 kPadCancel = 0x0001;
}  // namespace

// Acts on a new press only and passes its stored after-action to the host, which keeps it for the
// way back to the root page.
void MSSIdlePage::mssUpdate()
{
    if (ds::CPad::instance().getTrigger() & kPadCancel) getMenu()->bridgeToRoot(this, m_afterAction, 0);
}

namespace {
// Keeps the title's pointer and not a copy, so the text must outlive the page; string literals do.
class TitledPage : public debug::IDGSubMenu {
public:
    explicit TitledPage(const char* title) : m_title(title) {}
    const char* name() const override { return m_title; }

private:
    const char* m_title;
};
TitledPage g_shopPage("SHOP");
TitledPage g_equipmentPage("EQUIPMENT");

// The backdrop, priorities and effect slots are left alone; no chip has a location text.
MenuPageServices makeServices()
{
    MenuPageServices services;
    // The parent receives the address of a page with static lifetime, so nobody has to delete it.
    services.addShopDebugPage = [](debug::IDGSubMenu* parent) { parent->addSubMenu(&g_shopPage); };
    services.addEquipmentDebugPage = [](debug::IDGSubMenu* parent) { parent->addSubMenu(&g_equipmentPage); };
    // Removal goes by name, so it uses the page's own title and stays in step with the adding
    // above.
    services.removeShopDebugPage = [](debug::IDGSubMenu* parent) { parent->removeSubMenu(g_shopPage.name()); };
    services.removeEquipmentDebugPage = [](debug::IDGSubMenu* parent) {
        parent->removeSubMenu(g_equipmentPage.name());
    };
    return services;
}
const MenuPageServices g_services = makeServices();
}  // namespace

const MenuPageServices* mssPageServices() { return &g_services; }

}  // namespace world
