// Shop, inn, treasure and field-menu commands: a shop is a page of the field menu, the inn a
// short dialogue over the event node's windows, treasure boxes are map objects made from cast
// records, and events open the item-use window or forbid items.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum ShopInnOpcode : u16 {
    kOpSetTreasureItem = 69,
    kOpBootShop = 71,
    kOpSetTreasureMoney = 102,
    kOpBootInn = 113,
    kOpSelectEndWait = 124,
    kOpSetItemUseMenuManager = 262,
    kOpProhibitItemUse = 263,
    kOpSetTreasureBattleMap = 454,
    kOpSaveCameraForMenu = 466,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kShopInnOpcodes[] = {
    kOpSetTreasureItem,       kOpBootShop,        kOpSetTreasureMoney,     kOpBootInn,          kOpSelectEndWait,
    kOpSetItemUseMenuManager, kOpProhibitItemUse, kOpSetTreasureBattleMap, kOpSaveCameraForMenu};

// The menu node's page that is the shop.
inline constexpr u32 kMenuPageShop = 10;
// The inn's offer.
inline constexpr u32 kInnOfferMessage = 1000107;
// The event node's windows the inn and the item-use menu use.
inline constexpr u32 kEventWindowChoice = 2;
inline constexpr u32 kEventWindowMoney = 3;
inline constexpr u32 kEventWindowItemUse = 5;
// The confirm window's answer that accepts.
inline constexpr u8 kAnswerYes = 1;

// The item-use menu's step (0 idle .. 4 closed), one for the program.
u32& morvoItemUseStep();

void registerShopInnCommands(CommandTable& table);

}  // namespace evt
