/*
 * Links caller-owned nodes into singly and doubly linked lists, keeping head, tail and count in
 * step without allocating or freeing. Insertion places a run of n nodes before a given node, or at
 * the end when that is null. The singly linked list has to walk from the head to find a
 * predecessor, while the doubly linked erase uses the node's own links, so its node must already
 * be in that list.
 */
#include "system/ds/utility/ds_linklist.h"

#include <cstdio>

#include "platform/base/panic.h"

namespace ds {

namespace {

constexpr const char* kSource = "system/ds/utility/ds_linklist";

}  // namespace

void SLBaseList::insert(SLNode* before, SLNode* nodes, u32 n)
{
    if (nodes == nullptr || n == 0) return;
    SLNode* predecessor = nullptr;
    if (before != nullptr && before != m_head) {
        for (SLNode* p = m_head; p != nullptr; p = p->next) {
            if (p->next == before) {
                predecessor = p;
                break;
            }
        }
        if (predecessor == nullptr) OS_PanicHalt(kSource, 51, "Not Found Specify Node.");
    }
    // The run is chained by array position, so n above 1 requires the nodes to be contiguous.
    for (u32 i = 0; i + 1 < n; ++i) nodes[i].next = &nodes[i + 1];
    SLNode* first = &nodes[0];
    SLNode* last = &nodes[n - 1];
    last->next = before;
    if (before == nullptr) {
        if (m_tail != nullptr) m_tail->next = first;
        m_tail = last;
    } else {
        if (predecessor != nullptr) predecessor->next = first;
        if (m_tail == nullptr) m_tail = last;
    }
    // This also covers an empty list, where before and m_head are both null.
    if (before == m_head) m_head = first;
    m_count += n;
}

void SLBaseList::erase(SLNode* node)
{
    if (node == nullptr) return;
    if (node == m_head) {
        m_head = node->next;
        if (m_tail == node) m_tail = nullptr;
    } else {
        SLNode* predecessor = nullptr;
        for (SLNode* p = m_head; p != nullptr; p = p->next) {
            if (p->next == node) {
                predecessor = p;
                break;
            }
        }
        // A node from elsewhere leaves the links and the count untouched.
        if (predecessor == nullptr) {
            std::printf("Warning SLBaseList::erase  :  指定されたノードが見つかりません\n");
            return;
        }
        predecessor->next = node->next;
        if (m_tail == node) m_tail = predecessor;
    }
    node->next = nullptr;
    --m_count;
}

void SLBaseList::clear()
{
    SLNode* p = m_head;
    while (p != nullptr) {
        // Read before the link is cleared, or the walk would end after one node.
        SLNode* next = p->next;
        p->next = nullptr;
        p = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

SLNode* SLBaseList::at(s32 n) const
{
    SLNode* p = m_head;
    // An n of 0 or less gives the head; one past the end gives null.
    for (s32 i = 0; i < n && p != nullptr; ++i) p = p->next;
    return p;
}

void DLBaseList::insert(DLNode* before, DLNode* nodes, u32 n)
{
    if (nodes == nullptr || n == 0) return;
    if (before != nullptr && before != m_head) {
        bool found = false;
        for (DLNode* p = m_head ? m_head->next : nullptr; p != nullptr; p = p->next) {
            if (p == before) {
                found = true;
                break;
            }
        }
        if (!found) OS_PanicHalt(kSource, 194, "Not Found Specify Node.");
    }
    for (u32 i = 0; i + 1 < n; ++i) {
        nodes[i].next = &nodes[i + 1];
        nodes[i + 1].prev = &nodes[i];
    }
    DLNode* first = &nodes[0];
    DLNode* last = &nodes[n - 1];
    // Read before before->prev is overwritten. Putting X, Y ahead of B in the list A, B finds A
    // here, then links A, X, Y, B.
    DLNode* previous = before != nullptr ? before->prev : m_tail;
    first->prev = previous;
    last->next = before;
    if (before != nullptr) before->prev = last;
    if (previous != nullptr) previous->next = first;
    if (before == nullptr) m_tail = last;
    if (before == m_head) m_head = first;
    m_count += n;
}

void DLBaseList::erase(DLNode* node)
{
    if (node == nullptr) return;
    // Head and tail move while the node's links are still intact; those are cleared last.
    if (m_head == node) m_head = node->next;
    if (m_tail == node) m_tail = node->prev;
    if (node->prev != nullptr) node->prev->next = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
    --m_count;
}

}  // namespace ds
