/*
 * Null-tolerant helpers that the field states use to reach the event node and its windows through
 * the root context, and to set the player's model moving. An absent root, node, window or model
 * gives null or ends the call early, so the helpers can be chained without checks in between.
 */
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/flow/player_place.h"

#include "user/egs/character_mng.h"
#include "user/menu/map_name_window.h"
#include "user/menu/message_window.h"
#include "user/menu/reward_window.h"
#include "user/world/object/character_object.h"
#include "user/world/state/wsc_nodes.h"

namespace world {

WSCEvent* wsFindEventNode(WorldStateContext* root)
{
    return root ? static_cast<WSCEvent*>(root->wscFindNode("event")) : nullptr;
}

menu::MessageWindow* wsMessageWindow(WSCEvent* event)
{
    return event ? static_cast<menu::MessageWindow*>(event->windows[kEventWindowMessage]) : nullptr;
}

void wsHideFieldWindows(WSCEvent* event)
{
    if (!event) return;
    if (auto* name = static_cast<menu::MapNameWindow*>(event->windows[kEventWindowMapName])) name->hide(true);
    if (auto* reward = static_cast<menu::RewardWindow*>(event->windows[kEventWindowReward])) reward->close(true);
}

void wsStartPlayerMotion(WorldStateContext* root, u32 id, s32 blend)
{
    if (!root) return;
    // Index 0 is a real model, so only a negative answer means there is nothing to animate.
    const s32 model = wsPlayerModelIndex(root);
    if (model < 0) return;
    CCharacterMng::instance().startMotion(model, id, true, blend);
}

}  // namespace world
