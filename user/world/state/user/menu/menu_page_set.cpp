/*
 * Supplies the concrete pages and services behind the menu's abstract page table. A GamePageSet
 * holds its pages by value and publishes their addresses in the inherited table, so a host works
 * with them only as MenuSubState pointers. mssInstallGamePages registers the maker of such sets
 * together with one service table shared by all hosts.
 */
#include "user/world/state/user/menu/menu_page_set.h"

#include "user/egs/effect/effect_mng.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/mss_area_names.h"
#include "user/world/state/user/menu/mss_effect_slots.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_bridge.h"
#include "user/world/state/user/menu/mss_bridge_to_root.h"
#include "user/world/state/user/menu/mss_root.h"
#include "user/world/state/user/menu/page/backup_err/mss_backup_err.h"
#include "user/world/state/user/menu/page/config/mss_config.h"
#include "user/world/state/user/menu/page/formation/mss_formation.h"
#include "user/world/state/user/menu/page/load/mss_load.h"
#include "user/world/state/user/menu/page/save/mss_save.h"
#include "user/world/state/user/menu/page/status/mss_status.h"
#include "user/world/state/user/menu/page/suspend/mss_suspend.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/item/mss_item.h"
#include "user/world/state/user/menu/page/magic/mss_magic.h"
#include "user/world/state/user/menu/page/ability/mss_ability.h"
#include "user/world/state/user/menu/page/equipment/mss_equipment.h"
#include "user/world/state/user/menu/page/shop/mss_shop.h"
#include "user/world/state/user/menu/page/shop/shop_debug_page.h"

namespace world {

namespace {
// Deleting a set through MenuPageSet also destroys its pages, because the base destructor is
// virtual; the table's pointers end with it.
class GamePageSet : public MenuPageSet {
public:
    GamePageSet()
    {
        // The members below are already constructed when this body runs. The table then points
        // into this same object, so a copy would still refer to the source's pages; sets are
        // therefore handled by pointer.
        table.bridge = &m_bridge;
        table.root = &m_root;
        table.bridgeToRoot = &m_bridgeToRoot;
        table.item = &m_item;
        table.magic = &m_magic;
        table.equipment = &m_equipment;
        table.formation = &m_formation;
        table.status = &m_status;
        table.config = &m_config;
        table.ability = &m_ability;
        table.shop = &m_shop;
        table.save = &m_save;
        table.suspend = &m_suspend;
        table.backupErr = &m_backupErr;
        table.load = &m_load;
        table.farsee = &m_farsee;
    }

private:
    MSSBridge m_bridge;
    MSSRoot m_root;
    MSSBridgeToRoot m_bridgeToRoot;
    MSSItem m_item;
    MSSMagic m_magic;
    MSSEquipment m_equipment;
    MSSFormation m_formation;
    MSSStatus m_status;
    MSSConfig m_config;
    MSSAbility m_ability;
    MSSShop m_shop;
    MSSSave m_save;
    MSSSuspend m_suspend;
    MSSBackupErr m_backupErr;
    MSSLoad m_load;
    MSSFarsee m_farsee;
};

// The field's effects hidden while a page shows (one menu is open at a time).
MenuEffectSlotMemory g_effectSlots;

// The framework's services, the developer pages of the shop and equipment pages and the map
// view page's player icon. A field chip's location is the text of its world area (a chip
// name "f0W_CR" reads as world W, area code CR).
MenuPageServices makeGameServices()
{
    MenuPageServices services;
    services.resetLowerBackdrop = &mssClearSubBg1;
    // A null chip name gives 0, the same answer as with no service installed.
    services.chipLocationText = [](const char* chipName) {
        return chipName ? static_cast<s32>(mssWorldAreaNameMessage(chipName)) : 0;
    };
    services.addShopDebugPage = &mssAttachShopDebugPage;
    services.removeShopDebugPage = &mssDetachShopDebugPage;
    services.addEquipmentDebugPage = &mssAttachEquipmentDebugPage;
    services.removeEquipmentDebugPage = &mssDetachEquipmentDebugPage;
    services.setLowerPriorities = &mssSetSubScreenDefaults;
    // Lambdas without captures convert to the plain function pointers the table needs. Save and
    // restore share g_effectSlots at namespace scope, so a restore works on what the save
    // recorded, and the effect manager is looked up at each call, not at installation.
    services.saveEffectSlots = [] { g_effectSlots.saveAndHide(eff::CEffectMng::instance()); };
    services.restoreEffectSlots = [] { g_effectSlots.restore(eff::CEffectMng::instance()); };
    services.copyMapViewPlayerIcon = [](MenuSubState* mapView, u8 shown) {
        // The cast is unchecked: the caller must pass the map view page of a set made here, not
        // just any MenuSubState. Null has already been filtered out by mssCopyMapViewPlayerIcon.
        static_cast<MSSFarsee*>(mapView)->copyPlayerIconShown(shown);
    };
    return services;
}
}  // namespace

// Each call makes a separate set of pages, which the receiver has to delete.
MenuPageSet* mssMakeGamePageSet() { return new GamePageSet(); }
void mssInstallGamePages()
{
    mssSetPageSetMaker(&mssMakeGamePageSet);
    // Static because mssSetPageServices keeps only the address; the table is built on the first
    // call and later calls install the same object again.
    static const MenuPageServices services = makeGameServices();
    mssSetPageServices(&services);
}

}  // namespace world
