// A slot list over one node array: in-use nodes are doubly linked in insertion order, free
// nodes singly linked. A node's slot index is its array position and never changes, so an
// index stays a valid key while the node is in use; growth doubles the array and keeps every
// in-use node at its index.
#pragma once

#include <new>

#include "platform/base/types.h"

namespace KOVA {

template <typename T>
class FixedList {
public:
    struct NODE {
        NODE* prev = nullptr;
        NODE* next = nullptr;
        s32 index = 0;
        u32 flags = 0;  // bit 0: in use
        T value{};

        bool inUse() const { return (flags & 1u) != 0; }
    };

    FixedList() = default;
    ~FixedList() { Release(); }
    FixedList(const FixedList&) = delete;
    FixedList& operator=(const FixedList&) = delete;

    // Replaces any array by `capacity` free nodes. False when the allocation fails (the list
    // is then empty with capacity 0).
    bool Initialize(s32 capacity)
    {
        Release();
        if (capacity <= 0) return true;
        NODE* nodes = new (std::nothrow) NODE[static_cast<std::size_t>(capacity)];
        if (!nodes) return false;
        m_nodes = nodes;
        m_capacity = capacity;
        for (s32 i = 0; i < capacity; ++i) {
            m_nodes[i].index = i;
            m_nodes[i].next = (i + 1 < capacity) ? &m_nodes[i + 1] : nullptr;
        }
        m_free = &m_nodes[0];
        return true;
    }

    void Release()
    {
        delete[] m_nodes;
        m_nodes = nullptr;
        m_free = m_head = m_tail = nullptr;
        m_capacity = m_count = 0;
    }

    // Takes the first free node (growing when none is free), appends it to the in-use list
    // and stores the value. -1 when growth fails.
    s8 Append(const T& value, s32* outIndex)
    {
        if (!m_free && !Grow()) return -1;
        NODE* n = m_free;
        m_free = n->next;
        n->next = nullptr;
        n->prev = m_tail;
        if (m_tail) m_tail->next = n;
        else m_head = n;
        m_tail = n;
        n->flags |= 1u;
        n->value = value;
        ++m_count;
        if (outIndex) *outIndex = n->index;
        return 0;
    }

    // Unlinks an in-use slot and pushes it at the head of the free list. -1 when the index is
    // out of range or the slot is not in use.
    s8 Remove(s32 index)
    {
        NODE* n = At(index);
        if (!n || !n->inUse()) return -1;
        if (n->prev) n->prev->next = n->next;
        else m_head = n->next;
        if (n->next) n->next->prev = n->prev;
        else m_tail = n->prev;
        n->flags &= ~1u;
        n->value = T{};
        n->prev = nullptr;
        n->next = m_free;
        m_free = n;
        --m_count;
        return 0;
    }

    // The node at a slot index, or null when out of range (in use or not).
    NODE* At(s32 index) const
    {
        if (index < 0 || index >= m_capacity) return nullptr;
        return &m_nodes[index];
    }

    NODE* Head() const { return m_head; }
    s32 Capacity() const { return m_capacity; }
    s32 Count() const { return m_count; }

private:
    bool Grow()
    {
        const s32 oldCap = m_capacity;
        const s32 newCap = oldCap > 0 ? oldCap * 2 : 1;
        if (newCap <= oldCap) return false;
        NODE* nodes = new (std::nothrow) NODE[static_cast<std::size_t>(newCap)];
        if (!nodes) return false;
        for (s32 i = 0; i < newCap; ++i) nodes[i].index = i;
        // In-use nodes keep their index, flag and value and are relinked in list order.
        NODE* tail = nullptr;
        NODE* head = nullptr;
        for (NODE* o = m_head; o; o = o->next) {
            NODE* n = &nodes[o->index];
            n->flags = o->flags;
            n->value = o->value;
            n->prev = tail;
            if (tail) tail->next = n;
            else head = n;
            tail = n;
        }
        // The new slots form the free list in ascending order.
        for (s32 i = oldCap; i < newCap; ++i) nodes[i].next = (i + 1 < newCap) ? &nodes[i + 1] : nullptr;
        delete[] m_nodes;
        m_nodes = nodes;
        m_head = head;
        m_tail = tail;
        m_free = &nodes[oldCap];
        m_capacity = newCap;
        return true;
    }

    NODE* m_nodes = nullptr;
    NODE* m_free = nullptr;
    NODE* m_head = nullptr;
    NODE* m_tail = nullptr;
    s32 m_capacity = 0;
    s32 m_count = 0;
};

}  // namespace KOVA
