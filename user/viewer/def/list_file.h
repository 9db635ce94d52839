// A name list read from a list file: the file's text block and the names parsed from it.
#pragma once

#include "user/viewer/def/name_list.h"

namespace kgs::vs {

class ListFile {
public:
    ListFile() = default;
    ~ListFile() { release(); }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    // Reads the file whole and parses it; a missing file prints the not-found line and leaves
    // the list empty (false).
    bool load(const char* path);
    void release();
    const NameList& names() const { return m_names; }

private:
    char* m_block = nullptr;
    NameList m_names;
};

}  // namespace kgs::vs
