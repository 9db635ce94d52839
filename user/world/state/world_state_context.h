// The world state context: the field's shared working data as a small tree of named nodes.
// Every world state receives the root; states and event commands find the node they need
// by name. The world part owns the root and every node and links them while it runs.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/misc/world_camera.h"

namespace object {
class MapObject;
}

namespace world {

class WorldStateScheduler;

class WorldStateContextNode {
public:
    static constexpr u32 kNameBytes = 8;  // at most 7 characters and the terminator
    static constexpr u32 kChildCount = 8;

    WorldStateContextNode() = default;
    virtual ~WorldStateContextNode() = default;
    WorldStateContextNode(const WorldStateContextNode&) = delete;
    WorldStateContextNode& operator=(const WorldStateContextNode&) = delete;

    // Names the child and puts it in the first free slot: 0, or 1 when all slots are
    // taken (nothing changes). Null arguments and names of 8 characters or more are fatal.
    s32 wscRegisterNode(WorldStateContextNode* node, const char* name);
    // Frees the first slot whose child has exactly that name and clears the child's name.
    void wscRemoveNode(const char* name);
    // Depth first: this node, then each child's subtree in slot order. Names compare over
    // at most 8 bytes, the terminator included.
    WorldStateContextNode* wscFindNode(const char* name);
    const char* wscGetName() const { return m_name; }
    WorldStateContextNode* wscGetChild(u32 slot) const { return slot < kChildCount ? m_children[slot] : nullptr; }

private:
    char m_name[kNameBytes] = {};
    WorldStateContextNode* m_children[kChildCount] = {};
};

// The root of the tree.
class WorldStateContext : public WorldStateContextNode {
public:
    static constexpr u32 kMapNameBytes = 32;

    WorldStateContext() = default;
    ~WorldStateContext() override = default;

    // A null name is fatal; a name of 32 characters or more is cut.
    void wscSetMapName(const char* name);
    const char* wscGetMapName() const { return mapName; }
    // Copies the field position into the game parameters for saving.
    void wscStoreFieldState();
    // Scheduler and player cleared (the end of the world part).
    void wscResetRoot();

    WorldStateScheduler* scheduler = nullptr;
    // A free slot: the leader change reads its direction here (0 forward, 1 backward).
    s32 index = -1;
    WorldCamera camera;
    object::MapObject* player = nullptr;
    char mapName[kMapNameBytes] = {};
    FixedVec3 position = {};
    s32 direction[3] = {};
    // Set by the world part's message 4 and read by the preparation state.
    void* entryArgument = nullptr;
    u8 naviMapEnabled = 0;
    u8 areaChangeShutter = 0;
    // The player may move and touch triggers (cleared while an event runs).
    u8 playerControl = 1;
};

// The root while the world part runs (null otherwise): the event commands reach the tree
// through it.
WorldStateContext* wscGetRoot();
void wscSetRoot(WorldStateContext* root);

}  // namespace world
