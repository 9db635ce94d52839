// Tests that start the real program as a child process: before a test asks it to quit with a
// signal, it waits for a line the program prints once its window and event handling are up
// (a signal before that ends it the default way). A slow machine, or a sanitizer build beside
// other work, can take several seconds to get there.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace orvtest {

// Long enough for a sanitizer build on a loaded two-core machine; a program that hangs still
// fails the test.
inline constexpr int kProgramStartSeconds = 90;

// Waits until the file holds `line` (true) or the child ended or `seconds` passed (false).
inline bool WaitForProgramLine(pid_t pid, const std::filesystem::path& output, const std::string& line,
                               int seconds = kProgramStartSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::stringstream text;
        text << std::ifstream(output).rdbuf();
        if (text.str().find(line) != std::string::npos) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace orvtest
