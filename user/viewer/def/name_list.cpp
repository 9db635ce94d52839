/*
 * Turns list text into heap entries that carry their own link node, kept in file order next to a
 * count. parse measures each line and hands it to append, which copies it, so the text may be
 * freed afterwards.
 */
#include "user/viewer/def/name_list.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "system/ds/heap/ds_heap.h"

namespace kgs::vs {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void NameList::clear()
{
    // The node lies inside the entry, so it is unlinked before the entry's memory is freed.
    while (ds::SLNode* node = m_list.head()) {
        m_list.erase(node);
        Entry* entry = static_cast<Entry*>(node->data);
        entry->~Entry();
        ds::CHeap::free_app(entry);
    }
    m_count = 0;
}

// The length must be below kNameSize, which parse checks; 63 characters leave the last byte for
// the zero.
void NameList::append(const char* line, u32 length)
{
    void* block = ds::CHeap::alloc_app(sizeof(Entry));
    Entry* entry = new (block) Entry{};
    std::memcpy(entry->name, line, length);
    entry->name[length] = '\0';
    entry->node.data = entry;
    m_list.insert(nullptr, &entry->node, 1);
    ++m_count;
    std::printf("Register Name 「%s」.\n", entry->name);
}

void NameList::parse(const char* text)
{
    clear();
    if (!text) return;
    const char* p = text;
    while (*p != '\0') {
        u32 length = 0;
        while (p[length] != '\0' && !IsLineEnd(p[length])) ++length;
        // An overlong line stops the parse, but the names before it stay registered.
        if (length >= kNameSize) {
            std::printf("nameList Failed setNameList.\n");
            return;
        }
        append(p, length);
        // The line end is two characters (CR LF); a line cut short by the end of the text
        // ends the list there.
        p += length;
        for (int k = 0; k < 2 && *p != '\0'; ++k) ++p;
        // In "a CR LF b CR LF CR LF" the second line end is followed by another CR, so the list
        // ends with two names.
        if (*p == '\0' || IsLineEnd(*p)) break;
    }
    std::printf("NameList nbRegistNames %d\n", static_cast<int>(m_count));
}

const char* NameList::getName(u32 index) const
{
    if (index >= m_count) return nullptr;
    const Entry* entry = static_cast<const Entry*>(m_list.at(static_cast<s32>(index))->data);
    return entry->name;
}

}  // namespace kgs::vs
