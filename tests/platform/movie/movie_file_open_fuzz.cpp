// Arbitrary bytes as the movie file in a data tree, through the file opening the player uses:
// the tree's non-blocking open of a regular file, the descriptor handed to the source, and the
// file-backed reads and seeks of the demuxer (the memory path has its own target), for a
// bounded number of items and one rewind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/movie/movie_source.h"
#include "platform/port/data_tree.h"
#include "tests/support/fuzz_folder.h"

namespace {

const std::string& Tree()
{
    static const std::string tree = [] {
        const std::string made = orvtest::FuzzScratchFolder("orv-movie-open-fuzz");
        if (made.empty()) std::abort();
        av_log_set_level(AV_LOG_QUIET);
        OS_SetDataRoot(made.c_str());
        return made;
    }();
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Tree() + "/opening.mkv";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    movie::MovieSource source;
    const int fd = OS_OpenDataFile("opening.mkv");
    if (fd < 0) std::abort();  // a regular file inside the tree always opens
    if (!source.openDescriptor(fd, "opening.mkv")) return 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 32; ++i) {
            if (source.next() == movie::MovieSource::Item::End) break;
        }
        if (!source.rewind()) break;
    }
    return 0;
}
