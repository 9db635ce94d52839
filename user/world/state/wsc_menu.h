// "menu": what the field menu may offer (16 entry switches, per-item permissions) and the
// 3D camera saved by an event for the camp staging.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/state/fixed_vector.h"
#include "user/world/state/world_state_context.h"

namespace world {

class WSCMenu : public WorldStateContextNode {
public:
    static constexpr u32 kSubMenuCount = 16;      // WSC_SUBMENUS
    static constexpr u32 kProhibitItemCount = 16;  // WSC_PROHIBIT_ITEMS
    static constexpr u32 kSaveEntry = 8;
    static constexpr u32 kEntry7 = 7;
    static constexpr u32 kAllow = 1;
    static constexpr u32 kForbid = 2;

    struct ItemPermission {
        u32 item;
        u32 permission;
    };

    // Index outside 0-15 is fatal.
    bool isSubMenuDisabled(s32 index) const;
    void setSubMenuDisabled(s32 index, bool on);
    // Overwrites the newest pair for the item, else appends one (a 17th is fatal).
    void setItemPermission(u32 item, u32 permission);
    // The newest pair's permission, 0 when none.
    u32 getItemPermission(u32 item) const;
    // The newest pair for the item goes; the last pair takes its place.
    void removeItemPermission(u32 item);
    u32 itemPermissionCount() const { return m_prohibited.size(); }
    // Every pair goes (a map jump leaves the map's prohibitions behind).
    void clearItemPermissions() { m_prohibited.clear(); }
    // The field menu's item-use decision for an item or magic id.
    bool canUseItem(u32 item) const;
    // Keeps the 3D engine's current camera.
    void saveCamera();
    void getSavedCamera(FixedVec3* position, FixedVec3* target, FixedVec3* up) const;
    // At the world part's start (saveArea too) and end (saveArea kept).
    void reset(bool clearSaveArea);

    u32 mode = 0;
    u32 directPage = 0;
    u32 value = 0;
    s32 usedItem = -1;
    // Set while no encounter may be called here (the items page refuses the encounter item).
    u8 noEncounter = 0;
    u8 saveArea = 0;

private:
    s32 findNewest(u32 item) const;

    u8 m_subMenuDisabled[kSubMenuCount] = {};
    FixedVector<ItemPermission, kProhibitItemCount> m_prohibited;
    FixedVec3 m_savedCamera[3] = {};
};

// Shortcuts through the root; nothing happens without a "menu" node.
void wscDisableSave(WorldStateContext* root);
void wscEnableSave(WorldStateContext* root);
void wscDisableSubMenu7(WorldStateContext* root);
void wscEnableSubMenu7(WorldStateContext* root);

}  // namespace world
