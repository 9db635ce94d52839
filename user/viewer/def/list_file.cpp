/*
 * Keeps a list file's text and its parsed names together; load releases both first, so a failure
 * leaves neither.
 */
#include "user/viewer/def/list_file.h"

#include "user/viewer/def/text_file.h"

namespace kgs::vs {

bool ListFile::load(const char* path)
{
    release();
    m_block = LoadTextFile(path);
    if (!m_block) return false;
    m_names.parse(m_block);
    return true;
}

void ListFile::release()
{
    m_names.clear();
    FreeTextFile(m_block);
    m_block = nullptr;
}

}  // namespace kgs::vs
