// The names a viewer page offers: one name per line of a list file, lines ended by CR LF and
// an empty line after the last name. The list owns its entries (application heap).
#pragma once

#include "platform/base/types.h"
#include "system/ds/utility/ds_linklist.h"

namespace kgs::vs {

class NameList {
public:
    static constexpr u32 kNameSize = 64;  // at most 63 characters and a terminator

    NameList() = default;
    ~NameList() { clear(); }
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    void clear();
    // Clears the list, then reads names from the zero-terminated text; never reads past its
    // terminating zero.
    void parse(const char* text);
    // Null when index >= count.
    const char* getName(u32 index) const;
    u32 getCount() const { return m_count; }

private:
    struct Entry {
        char name[kNameSize];
        ds::SLNode node;
    };

    void append(const char* line, u32 length);

    ds::SLBaseList m_list;
    u32 m_count = 0;
};

}  // namespace kgs::vs
