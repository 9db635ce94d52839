// STAND-INS: see menu_pages.h.
#include "user/world/state/user/menu/menu_pages.h"

#include "system/debug/dg_sub_menu.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/backup/flow/loaded_game.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"

namespace world {

namespace {
constexpr u16 kPadCancel = 0x0001;
constexpr u16 kPadDecide = 0x0002;
constexpr u8 kSaveSlot = 0;
constexpr u8 kGameSlotCount = 3;

void (*g_loadedGameHandler)() = nullptr;

u16 padTrigger() { return ds::CPad::instance().getTrigger(); }

// One frame of a running save or load; false once it has ended.
bool stepWatcher()
{
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.tick();
    return watcher.update();
}

bool openedDirectly(const MenuPageHost* host)
{
    WorldStateContext* context = host->getContext();
    auto* menu = context ? static_cast<WSCMenu*>(context->wscFindNode("menu")) : nullptr;
    return menu && menu->directPage != 0;
}
}  // namespace

void MSSIdlePage::mssUpdate()
{
    if (padTrigger() & kPadCancel) getMenu()->bridgeToRoot(this, m_afterAction, 0);
}

void MSSSave::requestSave(u8 slot)
{
    if (m_saving) return;
    getMenu()->storeFieldState();
    GameParameterWatcher::instance().startSave(slot);
    m_saving = 1;
}

void MSSSave::leave()
{
    if (openedDirectly(getMenu()))
        getMenu()->finishMenu();
    else
        getMenu()->bridgeToRoot(this, 0, 0);
}

void MSSSave::mssUpdate()
{
    if (m_saving) {
        if (stepWatcher()) return;
        m_saving = 0;
        m_saved = GameParameterWatcher::instance().lastError() == 0;
        leave();
        return;
    }
    const u16 trigger = padTrigger();
    if (trigger & kPadDecide)
        requestSave(kSaveSlot);
    else if (trigger & kPadCancel)
        leave();
}

void MSSLoad::requestLoad(u8 slot)
{
    if (m_loading) return;
    GameParameterWatcher::instance().startLoad(slot);
    m_loading = 1;
}

void MSSLoad::cancel()
{
    result = kResultTitle;
    getMenu()->finishMenu();
}

void MSSLoad::mssUpdate()
{
    if (m_loading) {
        if (stepWatcher()) return;
        m_loading = 0;
        if (GameParameterWatcher::instance().lastError() != 0) return;  // the slot stays offered
        gpApplyLoadedData();
        if (g_loadedGameHandler) g_loadedGameHandler();
        result = kResultLoaded;
        getMenu()->finishMenu();
        return;
    }
    const u16 trigger = padTrigger();
    if (trigger & kPadCancel) {
        cancel();
    } else if (trigger & kPadDecide) {
        for (u8 slot = 0; slot < kGameSlotCount; ++slot) {
            if (cuGetSlotStatus(slot) != SLOT_VALID) continue;
            requestLoad(slot);
            break;
        }
    }
}

void MSSBackupErr::mssUpdate()
{
    if (padTrigger() & (kPadCancel | kPadDecide)) getMenu()->finishMenu();
}

void mssSetLoadedGameHandler(void (*handler)()) { g_loadedGameHandler = handler; }
void mssResetLowerBackdrop() {}
void mssSetLowerPriorities() {}
void mssSaveEffectSlots() {}
void mssRestoreEffectSlots() {}
s32 mssChipLocationText(const char*) { return 0; }

namespace {
class TitledPage : public debug::IDGSubMenu {
public:
    explicit TitledPage(const char* title) : m_title(title) {}
    const char* name() const override { return m_title; }

private:
    const char* m_title;
};
TitledPage g_shopPage("SHOP");
TitledPage g_equipmentPage("EQUIPMENT");
}  // namespace

void mssAddShopDebugPage(debug::IDGSubMenu* parent) { parent->addSubMenu(&g_shopPage); }
void mssAddEquipmentDebugPage(debug::IDGSubMenu* parent) { parent->addSubMenu(&g_equipmentPage); }
void mssRemoveShopDebugPage(debug::IDGSubMenu* parent) { parent->removeSubMenu(g_shopPage.name()); }
void mssRemoveEquipmentDebugPage(debug::IDGSubMenu* parent) { parent->removeSubMenu(g_equipmentPage.name()); }

}  // namespace world
