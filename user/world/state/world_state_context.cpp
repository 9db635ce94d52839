/*
 * Builds and searches the tree of named nodes through which the field's shared data is reached. A
 * node gets its name from its parent on registration and loses it on removal, so the root finds it
 * by name only while it is linked. The tree holds bare pointers and deletes no node.
 */
#include "user/world/state/world_state_context.h"

#include <cstring>

#include "platform/base/panic.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/world_state_context";
WorldStateContext* g_root = nullptr;

void checkName(const char* name)
{
    if (!name) ORV_PANIC(kSrc, "Pointer must not be NULL (node_name)");
    if (std::strlen(name) >= WorldStateContextNode::kNameBytes) ORV_PANIC(kSrc, "node_name too long");
}
}  // namespace

WorldStateContext* wscGetRoot() { return g_root; }
void wscSetRoot(WorldStateContext* root) { g_root = root; }

s32 WorldStateContextNode::wscRegisterNode(WorldStateContextNode* node, const char* name)
{
    if (!node) ORV_PANIC(kSrc, "Pointer must not be NULL (node)");
    checkName(name);
    for (WorldStateContextNode*& slot : m_children) {
        if (slot) continue;
        std::memset(node->m_name, 0, sizeof node->m_name);
        // Copies no terminator: the cleared buffer supplies it, since checkName lets through at
        // most 7 characters for the 8 bytes.
        std::memcpy(node->m_name, name, std::strlen(name));
        slot = node;
        return 0;
    }
    return 1;
}

void WorldStateContextNode::wscRemoveNode(const char* name)
{
    checkName(name);
    for (WorldStateContextNode*& slot : m_children) {
        if (slot && std::strcmp(slot->m_name, name) == 0) {
            std::memset(slot->m_name, 0, sizeof slot->m_name);
            slot = nullptr;
            return;
        }
    }
}

WorldStateContextNode* WorldStateContextNode::wscFindNode(const char* name)
{
    if (!name) return nullptr;
    // A longer search name cannot match on its first characters alone, because a registered name
    // has its terminator within the 8 bytes compared.
    if (std::strncmp(name, m_name, kNameBytes) == 0) return this;
    for (WorldStateContextNode* child : m_children) {
        if (!child) continue;
        if (WorldStateContextNode* found = child->wscFindNode(name)) return found;
    }
    return nullptr;
}

void WorldStateContext::wscSetMapName(const char* name)
{
    ORV_ASSERT_PTR(kSrc, name);
    std::memset(mapName, 0, sizeof mapName);
    std::strncpy(mapName, name, sizeof mapName - 1);
}

void WorldStateContext::wscResetRoot()
{
    scheduler = nullptr;
    player = nullptr;
}

}  // namespace world
