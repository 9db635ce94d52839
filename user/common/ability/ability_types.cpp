/*
 * Keeps linked nodes and id slots in step, whichever subclass owns the storage. relink builds the
 * list, and later changes rewrite ids in the slots while the nodes keep their order.
 */
#include "user/common/ability/ability_types.h"

#include "platform/base/panic.h"

namespace common {

namespace {
constexpr const char* kSrc = "user/character/common/ability_types";
}  // namespace

void AbilityIDList::relink(ds::SLNode* nodes, u32 n)
{
    // The old links are dropped first, because the same nodes are relinked below.
    clear();
    for (u32 i = 0; i < n; ++i) {
        setSlot(static_cast<s32>(i), 0);
        nodes[i].next = nullptr;
        nodes[i].data = slotAddress(static_cast<s32>(i));
    }
    insert(nullptr, nodes, n);
}

u32 AbilityIDList::getId(s32 i) const
{
    const u32* slot = static_cast<const u32*>(at(i) ? at(i)->data : nullptr);
    if (!slot) OS_PanicHalt(kSrc, __LINE__, "NULLってる");
    return *slot;
}

void AbilityIDList::assign(s32 i, u32 id)
{
    // Negative positions would reach the head node but name no slot.
    if (i < 0) return;
    ds::SLNode* node = at(i);
    if (!node) return;
    setSlot(i, id);
    node->data = slotAddress(i);
}

void AbilityIDList::swapIds(s32 i, s32 j)
{
    // Both ids are read before either is written, so a position without a node halts with the list
    // unchanged.
    const u32 a = getId(i);
    const u32 b = getId(j);
    assign(i, b);
    assign(j, a);
}

u32 AbilityIDList::countIds() const
{
    u32 n = 0;
    for (const ds::SLNode* node = head(); node; node = node->next) {
        if (*static_cast<const u32*>(node->data) != 0) ++n;
    }
    return n;
}

void AbilityIDList::sort()
{
    // Only the first c positions are sorted, which relies on the ids having no gaps. With 5, 3, 9,
    // 0 the count is 3 and the result 3, 5, 9, 0.
    const s32 c = static_cast<s32>(countIds());
    for (s32 i = 0; i + 1 < c; ++i) {
        for (s32 j = i + 1; j < c; ++j) {
            if (static_cast<s32>(getId(i)) > static_cast<s32>(getId(j))) swapIds(i, j);
        }
    }
}

bool CurrentAbilityIDList::contains(u32 id)
{
    // Without storage the slot addresses would be offsets from null. Searching for id 0 finds an
    // empty slot.
    if (!isBound()) return false;
    for (s32 i = 0; i < static_cast<s32>(capacity()); ++i) {
        if (*slotAddress(i) == id) return true;
    }
    return false;
}

}  // namespace common
