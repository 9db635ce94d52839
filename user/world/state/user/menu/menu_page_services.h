// Services of the field menu's pages that the host and the load screen call: the pages that
// bring them install them (the game's page set does, through the composition root). Without
// installed services each call does nothing and the chip location text is 0 (unknown).
#pragma once

#include "platform/base/types.h"

namespace debug {
class IDGSubMenu;
}

namespace world {

class MenuSubState;

struct MenuPageServices {
    void (*resetLowerBackdrop)() = nullptr;
    void (*setLowerPriorities)() = nullptr;
    void (*saveEffectSlots)() = nullptr;
    void (*restoreEffectSlots)() = nullptr;
    void (*addShopDebugPage)(debug::IDGSubMenu* parent) = nullptr;
    void (*addEquipmentDebugPage)(debug::IDGSubMenu* parent) = nullptr;
    void (*removeShopDebugPage)(debug::IDGSubMenu* parent) = nullptr;
    void (*removeEquipmentDebugPage)(debug::IDGSubMenu* parent) = nullptr;
    s32 (*chipLocationText)(const char* chipName) = nullptr;
    // The map view page (the host's table entry) takes the navigation map's player icon state.
    void (*copyMapViewPlayerIcon)(MenuSubState* mapView, u8 shown) = nullptr;
};

// The services in use; null removes them. The object must outlive its installation.
void mssSetPageServices(const MenuPageServices* services);

void mssResetLowerBackdrop();
void mssSetLowerPriorities();
void mssSaveEffectSlots();
void mssRestoreEffectSlots();
// The field menu's debug pages "SHOP" and "EQUIPMENT".
void mssAddShopDebugPage(debug::IDGSubMenu* parent);
void mssAddEquipmentDebugPage(debug::IDGSubMenu* parent);
void mssRemoveShopDebugPage(debug::IDGSubMenu* parent);
void mssRemoveEquipmentDebugPage(debug::IDGSubMenu* parent);
// The location text of a field map's chip.
s32 mssChipLocationText(const char* chipName);
// Hands the navigation map's player icon state (0 hidden) to the map view page, if any.
void mssCopyMapViewPlayerIcon(MenuSubState* mapView, u8 shown);

// The loaded game is handed over by whoever hosts the load page (the load screen installs
// the world part's restore); without one the load only fills the game block.
using LoadedGameHandler = void (*)();
void mssSetLoadedGameHandler(LoadedGameHandler handler);
LoadedGameHandler mssLoadedGameHandler();

}  // namespace world
