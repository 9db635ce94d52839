// The library's singly linked list. Nodes come from the allocator's fixed pool, so list
// operations never touch the heap; a list never owns its items.
#pragma once

#include "platform/base/types.h"

namespace eld {

struct ListNode {
    ListNode* next;
    void* item;
};

class List {
public:
    // False when no node can be had; the list is then unchanged.
    bool pushBack(void* item);
    // Removes the first node holding item; false when absent.
    bool remove(void* item);
    // Removes the node at index (items may repeat); false when out of range.
    bool removeAt(u32 index);
    void clear();
    void* at(u32 index) const;
    bool contains(const void* item) const;
    u32 count() const { return count_; }
    bool empty() const { return count_ == 0; }
    ListNode* head() const { return head_; }

private:
    ListNode* head_ = nullptr;
    ListNode* tail_ = nullptr;
    u32 count_ = 0;
};

}  // namespace eld
