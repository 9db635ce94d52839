// Intrusive doubly linked lists: each element holds an FndLink at the list's byte offset.
// Removing an element that is not in the list is ignored.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

struct FndLink {
    void* prevObject;
    void* nextObject;
};

struct FndList {
    void* headObject;
    void* tailObject;
    u16 numObjects;
    std::size_t offset;  // byte offset of the FndLink inside every element
};

// Zeroes the head and stores the link offset (offsetof(Element, link)).
void FndInitList(FndList* list, std::size_t offset);

// Insert at the tail / head. Neither checks whether obj is already listed.
void FndAppendListObject(FndList* list, void* obj);
void FndPrependListObject(FndList* list, void* obj);

// Unlinks obj when a walk from the head finds it, clearing its link; otherwise nothing.
void FndRemoveListObject(FndList* list, void* obj);

// Null obj: the head (tail); otherwise obj's next (previous). An empty list gives null.
void* FndGetNextListObject(const FndList* list, const void* obj);
void* FndGetPrevListObject(const FndList* list, const void* obj);

// The link of obj in this list.
inline FndLink* FndGetListLink(const FndList* list, const void* obj)
{
    return reinterpret_cast<FndLink*>(reinterpret_cast<std::uintptr_t>(obj) + list->offset);
}
