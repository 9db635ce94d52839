/*
 * Links pool nodes into a singly linked list with a tail pointer, which makes appending
 * independent of length while lookups and removals walk from the head. Nodes are taken from and
 * returned to the current allocator, so that allocator must still be installed when a non-empty
 * list is cleared. There is no destructor doing this: the owner has to call clear.
 */
#include "efcfords/eld_list.h"

#include "efcfords/eld_memory.h"

namespace eld {

bool List::pushBack(void* item)
{
    auto* node = static_cast<ListNode*>(allocator().allocNode(0));
    if (!node) return false;
    node->next = nullptr;
    node->item = item;
    if (tail_) tail_->next = node;
    else head_ = node;
    tail_ = node;
    ++count_;
    return true;
}

bool List::remove(void* item)
{
    ListNode* prev = nullptr;
    for (ListNode* n = head_; n; prev = n, n = n->next) {
        if (n->item != item) continue;
        if (prev) prev->next = n->next;
        else head_ = n->next;
        // Removing the last node moves the tail back to its predecessor, or to null when the list
        // becomes empty; otherwise the next pushBack would write through a freed node.
        if (tail_ == n) tail_ = prev;
        --count_;
        allocator().freeNode(n);
        return true;
    }
    return false;
}

bool List::removeAt(u32 index)
{
    ListNode* prev = nullptr;
    ListNode* n = head_;
    for (u32 i = 0; n && i < index; ++i) {
        prev = n;
        n = n->next;
    }
    if (!n) return false;
    if (prev) prev->next = n->next;
    else head_ = n->next;
    if (tail_ == n) tail_ = prev;
    --count_;
    allocator().freeNode(n);
    return true;
}

void List::clear()
{
    ListNode* n = head_;
    while (n) {
        // The link is read before the node goes back to the pool, where it may be reused.
        ListNode* next = n->next;
        allocator().freeNode(n);
        n = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
}

void* List::at(u32 index) const
{
    ListNode* n = head_;
    for (u32 i = 0; n && i < index; ++i) n = n->next;
    return n ? n->item : nullptr;
}

bool List::contains(const void* item) const
{
    for (ListNode* n = head_; n; n = n->next)
        if (n->item == item) return true;
    return false;
}

}  // namespace eld
