// Paths of the build a test program needs at run time (another program of the build, a folder
// of material made at build time, the pad scripts): never compiled in, so that every checkout
// of the project compiles to the same objects and a clone in another folder finds them all in
// the shared compiler cache. The build writes them beside the program, one NAME=path a line,
// in "<program>.paths" (orv_run_paths in cmake/Orvane.cmake); a variable of the same name in
// the environment wins over the file.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace orvtest {

// The path the build gave `name`; empty when it gave none (the caller's check then fails).
inline std::string RunPath(const std::string& name)
{
    if (const char* set = std::getenv(name.c_str()); set && *set) return set;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    std::ifstream file(std::string(exe, static_cast<std::size_t>(n)) + ".paths");
    const std::string prefix = name + "=";
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    return {};
}

}  // namespace orvtest
