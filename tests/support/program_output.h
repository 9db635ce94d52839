// Tests that start the real program as a child process and ask it to quit with a signal: a
// signal that comes before the program has set up its handling (SDL's, as its event system
// starts) ends it the default way. These wait until the child catches the signal. A slow
// machine, or a sanitizer build beside other work, can take several seconds to get there.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace orvtest {

// Long enough for a sanitizer build on a loaded two-core machine; a program that hangs still
// fails the test.
inline constexpr int kProgramStartSeconds = 90;

// True when the process catches `signal` (the kernel's "SigCgt" mask in /proc/<pid>/status).
inline bool CatchesSignal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1)) & 1u;
    }
    return false;
}

// Waits until the child catches `signal` (true), or it ended or `seconds` passed (false).
inline bool WaitUntilCaught(pid_t pid, int signal, int seconds = kProgramStartSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (CatchesSignal(pid, signal)) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace orvtest
