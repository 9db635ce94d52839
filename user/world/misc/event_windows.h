// The event node's windows: the message, name, confirm, money, map-name, item-use and reward
// windows the field's events and states show. The world part creates them with the context
// tree and releases them with it; the event-execution task steps them every frame.
#pragma once

#include "platform/base/types.h"

namespace menu {
class MessageWindow;
class NameWindow;
class ConfirmWindow;
class MapNameWindow;
class RewardWindow;
}  // namespace menu

namespace world {

class WSCEvent;

// Slots of WSCEvent::windows.
enum EventWindowSlot : u32 {
    kWindowMessage = 0,
    kWindowName = 1,
    kWindowConfirm = 2,
    kWindowMoney = 3,
    kWindowMapName = 4,
    kWindowItem = 5,
    kWindowReward = 6,
};

// Opens the menu resource file, starts the window frames and sets up the seven windows.
// Without the menu resource file nothing is created and the windows stay absent.
void wscCreateEventWindows(WSCEvent& event);
// Every window released and freed; the window frames stopped.
void wscReleaseEventWindows(WSCEvent& event);
// The map-name and reward windows every frame; the others while an event runs.
void wscUpdateEventWindows(WSCEvent& event, bool eventRunning);
// The two halves of it: the map-name and reward windows; the message, name, confirm, money
// and item windows an event talks and asks through.
void wscUpdateFieldWindows(WSCEvent& event);
void wscUpdateTalkWindows(WSCEvent& event);
// Outside an event: only the talk windows that are closing step on, so a close started as the
// event ended (the inn's money window, the offer) runs to its end instead of freezing.
void wscFinishClosingTalkWindows(WSCEvent& event);

// The windows, or null when absent.
menu::MessageWindow* wscMessageWindow(WSCEvent& event);
menu::NameWindow* wscNameWindow(WSCEvent& event);
menu::ConfirmWindow* wscConfirmWindow(WSCEvent& event);
menu::MapNameWindow* wscMapNameWindow(WSCEvent& event);
menu::RewardWindow* wscRewardWindow(WSCEvent& event);

}  // namespace world
