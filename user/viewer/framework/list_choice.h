// A viewer page's choice among the names of a list file.
#pragma once

#include "platform/base/types.h"
#include "user/viewer/def/list_file.h"

namespace debug {
class IDGPad;
}

namespace kgs::vs {

// A list of files to choose from: the index runs 0 .. count, count naming nothing.
class ListChoice {
public:
    bool load(const char* path) { return m_list.load(path); }
    void edit(const debug::IDGPad* pad);
    // The name at the index, null past the end.
    const char* selected() const { return m_list.names().getName(m_index); }
    void setIndex(u32 index) { m_index = index; }
    u32 count() const { return m_list.names().getCount(); }

private:
    ListFile m_list;
    u32 m_index = 0;
};

}  // namespace kgs::vs
