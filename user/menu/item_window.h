// The item list window from which the player picks an item: two columns of the bag's items
// filtered by kind, scrolled and chosen by touch or pad.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "user/state/param/game_parameter.h"
#include "user/menu/basic_window.h"

struct ItemBagEntry;
class CTouchWidgetMng;

namespace menu {

inline constexpr sys2d::Point16 kItemWindowCentre{240, 204};
inline constexpr sys2d::Size16 kItemWindowSize{472, 224};
inline constexpr u16 kItemWindowSteps = 5;
inline constexpr u32 kItemListCapacity = 512;
inline constexpr s32 kItemWindowPriority = 100;

// Filter bits.
enum : u8 {
    kItemFilterConsumable = 0x01,
    kItemFilterWeapon = 0x02,
    kItemFilterProtection = 0x04,
    kItemFilterImportantOnly = 0x10,
    kItemFilterImportantAfter = 0x20,
};

class ItemWindow : public BWContainWindow {
public:
    struct Entry {
        u16 id;
        u8 count;
    };

    void setup(u8 filter);
    void open();
    void update();
    s32 getChosenItem() const { return chosen; }
    void release();
    const std::vector<Entry>& list() const { return list_; }

    void onOpened() override;
    void onCloseStart() override;

    // The pad navigation the widget manager calls while the window is open.
    static void Navigate(CTouchWidgetMng* mng, void* window);

    u8 filter = 0;
    s32 chosen = -1;
    s32 current = 0;

private:
    void buildList();
    std::vector<Entry> list_;
};

}  // namespace menu
