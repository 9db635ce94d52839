// Opening a file for reading without ever waiting on it. A FIFO whose writer never comes, a
// device or a socket would block an ordinary open or read for ever, so every file the program
// reads (data tree, per-user folder, movie) is opened without blocking, and is read only when
// the descriptor is a regular file.
#pragma once

#include <cstddef>
#include <vector>

// Opens `path` for reading without blocking and returns the descriptor (close-on-exec, no
// controlling terminal) when it is a regular file. Otherwise -1 with errno set: ENOENT when it
// does not exist, EISDIR for a folder, EINVAL for any other kind of file (FIFO, device,
// socket), or the open's own cause.
int OS_OpenRegularFile(const char* path);

// Reads at most `maxBytes` of the regular file `fd` from its start into `out`. False when a
// read fails (errno tells why; `out` is then empty). The descriptor stays open.
bool OS_ReadRegularFile(int fd, std::size_t maxBytes, std::vector<unsigned char>& out);

// A short cause for a failed OS_OpenRegularFile, for one-line reports: "not a regular file"
// for a folder, FIFO, device or socket, else strerror(error).
const char* OS_OpenFailureText(int error);
