/*
 * Maintains doubly linked lists whose links live inside the elements, reached through
 * FndGetListLink and the list's byte offset. FndInitList must run first, since every other
 * function relies on that offset. An empty list has both head and tail null, and the insert and
 * remove functions keep the two ends and the count in step.
 */
#include "platform/nitro/mem/fnd_list.h"

void FndInitList(FndList* list, std::size_t offset)
{
    list->headObject = nullptr;
    list->tailObject = nullptr;
    list->numObjects = 0;
    list->offset = offset;
}

void FndAppendListObject(FndList* list, void* obj)
{
    FndLink* link = FndGetListLink(list, obj);
    link->prevObject = list->tailObject;
    // The old tail has to be linked to obj before tailObject is overwritten, or it could no longer
    // be reached.
    if (list->tailObject) FndGetListLink(list, list->tailObject)->nextObject = obj;
    list->tailObject = obj;
    link->nextObject = nullptr;
    ++list->numObjects;
    // The first element of an empty list becomes both head and tail.
    if (!list->headObject) list->headObject = obj;
}

void FndPrependListObject(FndList* list, void* obj)
{
    FndLink* link = FndGetListLink(list, obj);
    link->nextObject = list->headObject;
    if (list->headObject) FndGetListLink(list, list->headObject)->prevObject = obj;
    list->headObject = obj;
    link->prevObject = nullptr;
    ++list->numObjects;
    if (!list->tailObject) list->tailObject = obj;
}

void FndRemoveListObject(FndList* list, void* obj)
{
    // Search first: removing an object that is not in this list must not touch the list.
    void* walk = list->headObject;
    while (walk && walk != obj) walk = FndGetListLink(list, walk)->nextObject;
    if (!walk) return;

    FndLink* link = FndGetListLink(list, obj);
    if (obj == list->headObject) {
        list->headObject = link->nextObject;
    } else {
        // obj was found and is not the head, so it has a previous element.
        FndGetListLink(list, link->prevObject)->nextObject = link->nextObject;
    }
    if (obj == list->tailObject) {
        list->tailObject = link->prevObject;
    } else {
        FndGetListLink(list, link->nextObject)->prevObject = link->prevObject;
    }
    // With its link cleared, obj no longer leads anywhere: a loop that removes elements must fetch
    // the next one beforehand.
    link->prevObject = nullptr;
    link->nextObject = nullptr;
    --list->numObjects;
}

void* FndGetNextListObject(const FndList* list, const void* obj)
{
    if (!list->headObject) return nullptr;
    return obj ? FndGetListLink(list, obj)->nextObject : list->headObject;
}

void* FndGetPrevListObject(const FndList* list, const void* obj)
{
    if (!list->tailObject) return nullptr;
    return obj ? FndGetListLink(list, obj)->prevObject : list->tailObject;
}
