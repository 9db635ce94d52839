// For fuzz targets of the code that opens a file: the first input byte chooses what stands at
// the path (a regular file holding the rest of the input, a FIFO nobody writes to, a folder, a
// link to a regular file, a dangling link or a link to itself), so the opening is driven over
// every kind of file, and a target can check that it never waits and reads only regular files.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzfile {

enum class Kind : std::uint8_t { Regular, Fifo, Folder, LinkToRegular, DanglingLink, LinkLoop, Count };

inline Kind KindOf(std::uint8_t byte) { return static_cast<Kind>(byte % static_cast<std::uint8_t>(Kind::Count)); }

// Whether reading through the path reaches the contents given.
inline bool HoldsContents(Kind kind) { return kind == Kind::Regular || kind == Kind::LinkToRegular; }

// Replaces whatever is at `path` by the kind of file chosen, with `contents` for the regular
// ones (a link's target lies beside the path, named after it with ".target").
inline void Place(const std::string& path, Kind kind, const std::uint8_t* contents, std::size_t size)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    const std::string target = path + ".target";
    std::filesystem::remove_all(target, ec);
    auto write = [&](const std::string& to) {
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, contents + done, size - done);
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    };
    bool made = true;
    switch (kind) {
    case Kind::Regular: write(path); break;
    case Kind::Fifo: made = ::mkfifo(path.c_str(), 0600) == 0; break;
    case Kind::Folder: made = ::mkdir(path.c_str(), 0700) == 0; break;
    case Kind::LinkToRegular:
        write(target);
        made = ::symlink(target.c_str(), path.c_str()) == 0;
        break;
    case Kind::DanglingLink: made = ::symlink(target.c_str(), path.c_str()) == 0; break;
    case Kind::LinkLoop: made = ::symlink(path.c_str(), path.c_str()) == 0; break;
    case Kind::Count: break;
    }
    if (!made) std::abort();
}

}  // namespace fuzzfile
