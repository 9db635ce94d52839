#include <algorithm>

#include "system/debug/dg_menu_system.h"
#include "user/character/player/player.h"
#include "user/item/data/item_bag.h"
#include "user/menu/menu_sound.h"
#include "user/state/param/game_parameter.h"
#include "user/world/debug/party/party_pages.h"

namespace world {
namespace {

// Both ends belong to the range: {5000, 5499} stands for 500 ids.
struct IdRange {
    s32 first, last;
};
// What "ITEM ALL ON" fills, in this order.
constexpr IdRange kAllItemRanges[] = {{5000, 5499}, {6000, 8399}, {8001, 8011}, {9001, 9999}};

void sound() { menuPlaySE(kMenuSeArchive, kMenuSeDecide); }

}  // namespace

void WDMItem::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    GameParameter* gp = gpGetGameParameter();
    ItemBag* bag = gp->getItemBag();
    const bool decide = pad->isDecide(IDGPad::kTrigger);
    switch (line) {
    case 0: {
        const s32 step = pad->isX(IDGPad::kHold) ? 10 : pad->isY(IDGPad::kHold) ? 100 : pad->isR(IDGPad::kHold) ? 1000 : 1;
        dgEditValue(pad, &itemId_, step, kItemMin, kItemMax, true);
        if (decide) {
            // A press with no number chosen still adds one item, and the 1 stays in count_
            // afterwards.
            if (count_ == 0) count_ = 1;
            sound();
            pl::addItem(itemId_, count_);
        }
        break;
    }
    case 1:
        dgEditValue(pad, &count_, 1, 0, kCountMax, false);
        if (decide) {
            sound();
            pl::addItem(itemId_, count_);
        }
        break;
    case 2:
        dgEditValue(pad, &deleteCount_, 1, 0, kCountMax, true);
        if (decide) {
            sound();
            bag->remove(itemId_, deleteCount_);
        }
        break;
    case 3:
        if (decide) {
            for (const IdRange& r : kAllItemRanges) {
                for (s32 id = r.first; id <= r.last; ++id) pl::addItem(id, kCountMax);
            }
            sound();
        }
        break;
    case 4:
        if (decide) {
            bag->clear();
            sound();
        }
        break;
    case 5:
        if (decide) {
            bag->clearImportant();
            sound();
        }
        break;
    case 6: {
        const s32 step = pad->isY(IDGPad::kHold) ? 1000 : pad->isX(IDGPad::kHold) ? 100 : 1;
        // Clamped while still unsigned, so a large value cannot turn negative in the cast:
        // 12000000 becomes 9999999. The result is written back on each call for this line, even
        // without a press.
        s32 money = static_cast<s32>(std::min<u32>(gp->getMurnel(), kMoneyMax));
        dgEditValue(pad, &money, step, 0, kMoneyMax, false);
        gp->setMurnel(static_cast<u32>(money));
        break;
    }
    case 7:
        if (decide) {
            gp->setMurnel(kMoneyMax);
            sound();
        }
        break;
    case 8:
        if (decide) {
            gp->setMurnel(0);
            sound();
        }
        break;
    default: break;
    }
}

void WDMItem::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    using debug::DGMenuSystem;
    DGMenuSystem::printLine(0, 2, "ITEM [ %d ]", itemId_);
    DGMenuSystem::printLine(1, 2, "NUM  [ %d ]", count_);
    DGMenuSystem::printLine(2, 2, "DELETE NUM  [ %d ]", deleteCount_);
    DGMenuSystem::printLine(3, 2, "ITEM ALL ON");
    DGMenuSystem::printLine(4, 2, "ITEM Normal Clear ON");
    DGMenuSystem::printLine(5, 2, "ITEM Imporatnt Clear ON");
    DGMenuSystem::printLine(6, 2, "MURNEL %u", gpGetGameParameter()->getMurnel());
    DGMenuSystem::printLine(7, 2, "MURNEL FULL");
    DGMenuSystem::printLine(8, 2, "MURNEL EMPLTY");
}

}  // namespace world
