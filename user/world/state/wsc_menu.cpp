/*
 * Decides what the field menu may offer: which entries are switched off and which items or magic
 * may be used. The entry switches are plain flags behind a fatal index check. Permissions are a
 * short list of pairs that canUseItem consults before falling back on the flags of the item or
 * magic itself. Switches and permissions last until reset, which leaves the saved camera alone.
 */
#include "user/world/state/wsc_menu.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/wsc_menu";
constexpr u16 kItemMenuModeZeroBit = 1u << 3;
constexpr u16 kItemFieldMenuBit = 1u << 2;
constexpr u8 kMagicFieldMenuBit = 1u << 5;

// The message system's stop, as the menu node's index checks report it.
[[noreturn]] void failedBreak(const char* expression, int line)
{
    OS_PanicHalt(kSrc, line, "Failed break %s, %s, %d\n", expression, kSrc, line);
}

// The caller passes its own line, so the halt points at the accessor that was misused, not at this
// helper.
void checkIndex(s32 index, int line)
{
    if (index < 0 || index >= static_cast<s32>(WSCMenu::kSubMenuCount))
        failedBreak("index >= 0 && WSC_SUBMENUS > index", line);
}

void setFlag(WorldStateContext* root, u32 index, bool on)
{
    if (!root) return;
    // The cast is unchecked: whatever node is registered as "menu" must be a WSCMenu.
    if (auto* menu = static_cast<WSCMenu*>(root->wscFindNode("menu"))) menu->setSubMenuDisabled(static_cast<s32>(index), on);
}
}  // namespace

bool WSCMenu::isSubMenuDisabled(s32 index) const
{
    checkIndex(index, __LINE__);
    return m_subMenuDisabled[index] != 0;
}

void WSCMenu::setSubMenuDisabled(s32 index, bool on)
{
    checkIndex(index, __LINE__);
    m_subMenuDisabled[index] = on ? 1 : 0;
}

s32 WSCMenu::findNewest(u32 item) const
{
    for (s32 i = static_cast<s32>(m_prohibited.size()) - 1; i >= 0; --i)
        if (m_prohibited[static_cast<u32>(i)].item == item) return i;
    return -1;
}

// An item already listed is overwritten even when the list is full: only a 17th pair is
// refused.
void WSCMenu::setItemPermission(u32 item, u32 permission)
{
    const s32 found = findNewest(item);
    if (found >= 0) {
        m_prohibited[static_cast<u32>(found)].permission = permission;
        return;
    }
    m_prohibited.push_back({item, permission});
}

u32 WSCMenu::getItemPermission(u32 item) const
{
    const s32 found = findNewest(item);
    return found < 0 ? 0 : m_prohibited[static_cast<u32>(found)].permission;
}

void WSCMenu::removeItemPermission(u32 item)
{
    const s32 found = findNewest(item);
    if (found < 0) return;
    const u32 last = m_prohibited.size() - 1;
    // The changed order does not affect lookups, because setItemPermission keeps one pair per
    // item. With three pairs, removing pair 0 copies pair 2 over it and drops index 2.
    m_prohibited[static_cast<u32>(found)] = m_prohibited[last];
    m_prohibited.erase(last);
}

bool WSCMenu::canUseItem(u32 id) const
{
    const ItemRecord* item = ItemManager::instance().findItem(static_cast<s16>(id));
    // Magic is looked up only when no item has the id, so past the next check exactly one of the
    // two pointers is set.
    const auto* magic = item ? nullptr : common::AbilityData::instance().findMagic(static_cast<s32>(id));
    if (!item && !magic) return false;
    const u32 permission = getItemPermission(id);
    if (permission == kAllow) return true;
    if (permission == kForbid) return false;
    // Reached when the permission is neither kAllow nor kForbid, for instance 0 for an unlisted
    // id. An item with this bit ignores its field menu bit: it is usable while mode is 0 and
    // refused while mode is 1.
    if (item && (item->flags & kItemMenuModeZeroBit)) return mode == 0;
    if (magic) return (magic->flags & kMagicFieldMenuBit) != 0;
    return (item->flags & kItemFieldMenuBit) != 0;
}

void WSCMenu::saveCamera()
{
    m_savedCamera[0] = *Emu3dGlobalGetCameraPos();
    m_savedCamera[1] = *Emu3dGlobalGetCameraTarget();
    m_savedCamera[2] = *Emu3dGlobalGetCameraUp();
}

void WSCMenu::getSavedCamera(FixedVec3* position, FixedVec3* target, FixedVec3* up) const
{
    if (position) *position = m_savedCamera[0];
    if (target) *target = m_savedCamera[1];
    if (up) *up = m_savedCamera[2];
}

void WSCMenu::reset(bool clearSaveArea)
{
    mode = 0;
    noEncounter = 0;
    if (clearSaveArea) saveArea = 0;
    for (u8& flag : m_subMenuDisabled) flag = 0;
    m_prohibited.clear();
}

void wscDisableSave(WorldStateContext* root) { setFlag(root, WSCMenu::kSaveEntry, true); }
void wscEnableSave(WorldStateContext* root) { setFlag(root, WSCMenu::kSaveEntry, false); }
void wscDisableSubMenu7(WorldStateContext* root) { setFlag(root, WSCMenu::kEntry7, true); }
void wscEnableSubMenu7(WorldStateContext* root) { setFlag(root, WSCMenu::kEntry7, false); }

}  // namespace world
