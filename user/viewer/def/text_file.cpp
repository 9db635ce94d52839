/*
 * Loads a whole file as zero-terminated text into an application-heap block that the caller then
 * owns.
 */
#include "user/viewer/def/text_file.h"

#include <cstdio>

#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"

namespace kgs::vs {

void PrintFileNotFound(const char* path)
{
    std::printf("ファイルが見つかりません [ %s ]\n", path);
}

char* LoadTextFile(const char* path)
{
    const u32 size = ds::g_File.getFileSize(path);
    if (size == 0) {
        PrintFileNotFound(path);
        return nullptr;
    }
    char* text = static_cast<char*>(ds::CHeap::alloc_app(size + 1));
    // A file that has a size but cannot be read gives null without the not-found message, and its
    // block is freed here.
    if (!ds::g_File.loadFile(text, path)) {
        ds::CHeap::free_app(text);
        return nullptr;
    }
    text[size] = '\0';
    return text;
}

void FreeTextFile(char* text)
{
    if (text) ds::CHeap::free_app(text);
}

}  // namespace kgs::vs
