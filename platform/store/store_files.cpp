#include "platform/store/store_files.h"

#include <cstdio>
#include <vector>

#include "platform/port/user_file.h"

namespace store {

bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out)
{
    out.clear();
    std::vector<unsigned char> bytes;
    // One byte more than allowed tells a file that is too large; a FIFO is never waited on.
    if (!OS_ReadUserFile(path.c_str(), maxBytes + 1, bytes) || bytes.size() > maxBytes) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& text)
{
    return OS_WriteUserFileAtomic(path.c_str(), text.data(), text.size());
}

}  // namespace store
