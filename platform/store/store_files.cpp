#include "platform/store/store_files.h"

#include <cstdio>

#include "platform/port/user_file.h"

namespace store {

bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char chunk[4096];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0) {
            ok = !std::ferror(f);
            break;
        }
        if (out.size() + n > maxBytes) {
            ok = false;
            break;
        }
        out.append(chunk, n);
    }
    std::fclose(f);
    return ok;
}

bool ReplaceFile(const std::string& path, const std::string& text)
{
    return OS_WriteUserFileAtomic(path.c_str(), text.data(), text.size());
}

}  // namespace store
