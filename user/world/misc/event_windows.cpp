/*
 * Makes, steps and frees the windows whose pointers sit in WSCEvent::windows, one slot per window.
 * Creation opens the shared archive, starts the window frames from it, sets the windows up and
 * then fills the slots; release runs the other way, so windows go before the frames and the frames
 * before the archive. The archive and the frames flag live in one static object shared by all
 * event nodes, while the window pointers belong to the node. The update functions and accessors
 * accept empty slots, so a node without windows can still be stepped.
 */
#include "user/world/misc/event_windows.h"

#include "system/ds/device/file/ds_mass_file.h"
#include "user/state/param/game_parameter.h"
#include "user/menu/confirm_window.h"
#include "user/menu/item_window.h"
#include "user/menu/map_name_window.h"
#include "user/menu/menu_resources.h"
#include "user/menu/message_window.h"
#include "user/menu/murnel_window.h"
#include "user/menu/name_window.h"
#include "user/menu/reward_window.h"
#include "user/menu/window_system.h"
#include "user/world/state/wsc_nodes.h"

namespace world {
namespace {

constexpr u32 kWindowColourSettingsByte = 1;
// Keeps the low three bits, so the colour handed to bwSystemInitialize lies in 0 to 7: a setting
// of 13 gives 5.
constexpr u8 kWindowColourMask = 7;
// What an event may ask the player to hand over: every item of the bag, the important ones
// after the others.
constexpr u8 kItemUseFilter = menu::kItemFilterConsumable | menu::kItemFilterWeapon | menu::kItemFilterProtection |
                              menu::kItemFilterImportantAfter;

// The menu resource file the windows draw their frames, marker and cursor from; open while
// the windows live.
struct WindowResources {
    ds::fs::CMassFile archive;
    // True from bwSystemInitialize to bwSystemTerminate, so that each start is paired with one
    // stop.
    bool frames = false;
};
WindowResources& resources()
{
    // Static storage keeps the archive at one address, which the frames and some of the windows
    // are given.
    static WindowResources r;
    return r;
}

// The cast is unchecked: T must be the type wscCreateEventWindows stored under s. An empty slot
// comes back as null.
template <typename T>
T* slot(WSCEvent& event, EventWindowSlot s)
{
    return static_cast<T*>(event.windows[s]);
}

}  // namespace

void wscCreateEventWindows(WSCEvent& event)
{
    // The message slot stands for the whole set, since the slots are filled together at the end. A
    // repeated call therefore creates nothing, and the slots must be null before the first one.
    if (event.windows[kWindowMessage] != nullptr) return;
    WindowResources& r = resources();
    if (!r.archive.isOpen()) r.archive.open(kMenuCommonArchive);
    // Leaves before anything is allocated, so the slots stay null and a later call tries again.
    if (!r.archive.isOpen()) return;
    if (!r.frames) {
        bwSystemInitialize(0, gpGetGameParameter()->getSetting(kWindowColourSettingsByte) & kWindowColourMask, &r.archive);
        r.frames = true;
    }
    auto* message = new menu::MessageWindow;
    message->setup(&r.archive);
    auto* name = new menu::NameWindow;
    name->reset();
    auto* confirm = new menu::ConfirmWindow;
    confirm->setup(&r.archive);
    auto* mapName = new menu::MapNameWindow;
    mapName->setup();
    auto* money = new menu::MurnelWindow;
    money->setup();
    auto* item = new menu::ItemWindow;
    item->setup(kItemUseFilter);
    // Takes the map-name window's pointer, so that window must be set up first and is released
    // after this one.
    auto* reward = new menu::RewardWindow;
    reward->setup(mapName);
    event.windows[kWindowMessage] = message;
    event.windows[kWindowName] = name;
    event.windows[kWindowConfirm] = confirm;
    event.windows[kWindowMoney] = money;
    event.windows[kWindowMapName] = mapName;
    event.windows[kWindowItem] = item;
    event.windows[kWindowReward] = reward;
}

void wscReleaseEventWindows(WSCEvent& event)
{
    if (auto* w = slot<menu::RewardWindow>(event, kWindowReward)) {
        w->release();
        delete w;
    }
    if (auto* w = slot<menu::MapNameWindow>(event, kWindowMapName)) {
        w->release();
        delete w;
    }
    if (auto* w = slot<menu::ItemWindow>(event, kWindowItem)) {
        w->release();
        delete w;
    }
    if (auto* w = slot<menu::MurnelWindow>(event, kWindowMoney)) {
        w->release();
        delete w;
    }
    if (auto* w = slot<menu::ConfirmWindow>(event, kWindowConfirm)) {
        w->release();
        delete w;
    }
    if (auto* w = slot<menu::NameWindow>(event, kWindowName)) {
        w->hide();
        w->releaseWindow();
        delete w;
    }
    // The one window freed without a release call here.
    delete slot<menu::MessageWindow>(event, kWindowMessage);  // terminates itself
    // Null slots make the accessors report absent windows and let wscCreateEventWindows build a
    // new set.
    for (EventWindowSlot s :
         {kWindowMessage, kWindowName, kWindowConfirm, kWindowMoney, kWindowMapName, kWindowItem, kWindowReward})
        event.windows[s] = nullptr;
    WindowResources& r = resources();
    // The flag skips the stop when the frames were not started, as after a failed open.
    if (r.frames) bwSystemTerminate();
    r.frames = false;
    if (r.archive.isOpen()) {
        r.archive.unloadAll();
        r.archive.close();
    }
}

// Just one of the two talk branches runs per call, so a closing window is not stepped twice in a
// frame.
void wscUpdateEventWindows(WSCEvent& event, bool eventRunning)
{
    wscUpdateFieldWindows(event);
    if (eventRunning)
        wscUpdateTalkWindows(event);
    else
        wscFinishClosingTalkWindows(event);
}

void wscUpdateFieldWindows(WSCEvent& event)
{
    if (auto* w = wscMapNameWindow(event)) w->update();
    if (auto* w = wscRewardWindow(event)) w->update();
}

void wscUpdateTalkWindows(WSCEvent& event)
{
    if (auto* w = wscMessageWindow(event)) w->update();
    if (auto* w = wscNameWindow(event)) w->update();
    if (auto* w = wscConfirmWindow(event)) w->update();
    if (auto* w = slot<menu::MurnelWindow>(event, kWindowMoney)) w->update();
    if (auto* w = slot<menu::ItemWindow>(event, kWindowItem)) w->update();
}

namespace {
// A window in another state is left as it is: an open one does not advance while no event runs.
template <typename Window>
void finishClosing(Window* w)
{
    if (w && w->state() == menu::kBwcClosing) w->update();
}
}  // namespace

void wscFinishClosingTalkWindows(WSCEvent& event)
{
    finishClosing(wscMessageWindow(event));
    finishClosing(wscNameWindow(event));
    finishClosing(wscConfirmWindow(event));
    finishClosing(slot<menu::MurnelWindow>(event, kWindowMoney));
    finishClosing(slot<menu::ItemWindow>(event, kWindowItem));
}

menu::MessageWindow* wscMessageWindow(WSCEvent& event) { return slot<menu::MessageWindow>(event, kWindowMessage); }
menu::NameWindow* wscNameWindow(WSCEvent& event) { return slot<menu::NameWindow>(event, kWindowName); }
menu::ConfirmWindow* wscConfirmWindow(WSCEvent& event) { return slot<menu::ConfirmWindow>(event, kWindowConfirm); }
menu::MapNameWindow* wscMapNameWindow(WSCEvent& event) { return slot<menu::MapNameWindow>(event, kWindowMapName); }
menu::RewardWindow* wscRewardWindow(WSCEvent& event) { return slot<menu::RewardWindow>(event, kWindowReward); }

}  // namespace world
