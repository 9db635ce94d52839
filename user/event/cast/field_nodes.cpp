/*
 * Resolves the running field's root, its named nodes and its scheduler afresh on each call,
 * keeping no pointer between calls, and panics when a link is missing so that callers can use the
 * result unchecked.
 */
#include "user/event/cast/field_nodes.h"

#include "platform/base/panic.h"
#include "user/world/state/world_state_scheduler.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
}

world::WorldStateContext& morvoRoot()
{
    world::WorldStateContext* root = world::wscGetRoot();
    if (root == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (root)");
    return *root;
}

world::WSCEvent& morvoEventNode()
{
    // The node is found by name and cast without a type check, so the name must belong to a node
    // of the cast type.
    auto* node = static_cast<world::WSCEvent*>(morvoRoot().wscFindNode("event"));
    if (node == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (event)");
    return *node;
}

world::WSCSound& morvoSoundNode()
{
    auto* node = static_cast<world::WSCSound*>(morvoRoot().wscFindNode("sound"));
    if (node == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (sound)");
    return *node;
}

void morvoSchedule(const char* state)
{
    world::WorldStateContext& root = morvoRoot();
    if (root.scheduler == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (scheduler)");
    root.scheduler->wssAddSchedule(state);
}

}  // namespace evt
