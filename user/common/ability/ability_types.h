// Ability id lists: small fixed-capacity lists of 32-bit ids over storage that lives in the
// list or in a character's save record. Node i always points at storage slot i; an empty
// position holds id 0, and the ids fill the positions from 0 without gaps.
#pragma once

#include "platform/base/panic.h"
#include "platform/base/types.h"
#include "system/ds/utility/ds_linklist.h"

namespace common {

class AbilityIDList : public ds::SLList<int> {
public:
    virtual ~AbilityIDList() = default;

    // Remembers the storage (lists over external storage; the others ignore it), writes 0
    // into every slot, points node i at slot i and links all nodes in order.
    virtual void reset(u32* storage) = 0;
    // Ascending by signed id over the positions holding a non-zero id.
    virtual void sort();
    // Storage slot i = id (no bound check, as callers index within the capacity).
    virtual void setSlot(s32 i, u32 id) = 0;
    virtual u32* slotAddress(s32 i) = 0;
    virtual u32 capacity() const = 0;

    // The id at position i; a position beyond the nodes is fatal ("NULLってる").
    u32 getId(s32 i) const;
    // When a node exists at position i: slot i = id and the node points at slot i.
    void assign(s32 i, u32 id);
    void swapIds(s32 i, s32 j);
    // Nodes whose id is non-zero.
    u32 countIds() const;

protected:
    AbilityIDList() = default;
    AbilityIDList(const AbilityIDList&) = delete;
    AbilityIDList& operator=(const AbilityIDList&) = delete;

    // Shared body of reset once the storage is known.
    void relink(ds::SLNode* nodes, u32 n);
};

// A list of N nodes over N consecutive u32 of a save record.
template <u32 N>
class ExternalAbilityIDList : public AbilityIDList {
public:
    void reset(u32* storage) override
    {
        ORV_ASSERT_PTR("user/character/common/ability_types", storage);
        m_storage = storage;
        relink(m_nodes, N);
    }
    void setSlot(s32 i, u32 id) override { m_storage[i] = id; }
    u32* slotAddress(s32 i) override { return m_storage + i; }
    u32 capacity() const override { return N; }
    bool isBound() const { return m_storage != nullptr; }

private:
    ds::SLNode m_nodes[N];
    u32* m_storage = nullptr;
};

// A list of N nodes over N slots of its own.
template <u32 N>
class OwnAbilityIDList : public AbilityIDList {
public:
    OwnAbilityIDList() { OwnAbilityIDList::reset(nullptr); }
    void reset(u32*) override { relink(m_nodes, N); }
    void setSlot(s32 i, u32 id) override { m_slots[i] = id; }
    u32* slotAddress(s32 i) override { return m_slots + i; }
    u32 capacity() const override { return N; }

private:
    ds::SLNode m_nodes[N];
    u32 m_slots[N] = {};
};

// A character record's automatic ability id.
class AutoAbilityIDList : public ExternalAbilityIDList<1> {};

// A character record's seven current ability ids.
class CurrentAbilityIDList : public ExternalAbilityIDList<7> {
public:
    // One of the seven storage slots holds id.
    bool contains(u32 id);
};

// The ability menu's shared working lists.
class EquipableAbilityIDList : public OwnAbilityIDList<80> {};
class ChildAbilityIDList : public OwnAbilityIDList<100> {};

}  // namespace common
