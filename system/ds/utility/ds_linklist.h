// Untyped intrusive lists over caller-owned nodes. Nodes carry a pointer-sized data word.
#pragma once

#include "platform/base/types.h"

namespace ds {

struct SLNode {
    SLNode* next = nullptr;
    void* data = nullptr;
};

struct DLNode {
    DLNode* prev = nullptr;
    DLNode* next = nullptr;
    void* data = nullptr;
};

// Singly linked list {head, tail, count}.
class SLBaseList {
public:
    using Node = SLNode;

    // Links n consecutive nodes (an array) as one run in front of `before`; null appends at
    // the tail. A `before` that is not in the list is fatal. Null nodes or n == 0 do nothing.
    void insert(SLNode* before, SLNode* nodes, u32 n);
    // Unlinks one node; null is ignored; a node not in the list leaves it unchanged (warning).
    void erase(SLNode* node);
    // Unlinks every node.
    void clear();
    // The n-th node from the head; n < 1 gives the head; past the end gives null.
    SLNode* at(s32 n) const;

    SLNode* head() const { return m_head; }
    SLNode* tail() const { return m_tail; }
    u32 count() const { return m_count; }

protected:
    SLNode* m_head = nullptr;
    SLNode* m_tail = nullptr;
    u32 m_count = 0;
};

// A singly linked list whose data words point at T.
template <typename T>
class SLList : public SLBaseList {
public:
    static T* dataOf(const SLNode* node) { return node ? static_cast<T*>(node->data) : nullptr; }
    T* dataAt(s32 n) const { return dataOf(at(n)); }
};

// Doubly linked list {head, tail, count}.
class DLBaseList {
public:
    using Node = DLNode;

    // As SLBaseList::insert.
    void insert(DLNode* before, DLNode* nodes, u32 n);
    // Unlinks a node of this list (no search).
    void erase(DLNode* node);

    DLNode* head() const { return m_head; }
    DLNode* tail() const { return m_tail; }
    u32 count() const { return m_count; }

protected:
    DLNode* m_head = nullptr;
    DLNode* m_tail = nullptr;
    u32 m_count = 0;
};

}  // namespace ds
