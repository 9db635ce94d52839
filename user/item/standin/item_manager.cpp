// STAND-IN: see item_manager.h.
#include "user/item/standin/item_manager.h"

#include "user/common/standin/standin_data.h"

// The manager is built on the first call and shared by later ones.
ItemManager& ItemManager::instance()
{
    static ItemManager manager;
    return manager;
}

// Leaves the manager unchanged.
void ItemManager::load() { standinRequireDataFile("user/item/item_manager", "item_parameter.pak.lz"); }
