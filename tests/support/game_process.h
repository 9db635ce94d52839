// Tests that run the whole game from its start-up frame: the game keeps process-wide state
// (parts, party, flags, sound, the save file's path), so one such case runs per process.
// ctest starts every case on its own (the program is declared OWN_PROCESS); a later case in the
// same process of a program run by hand is skipped, saying why, instead of failing on what the
// case before left.
#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

namespace orvtest {

// True for the first caller in the process, false after.
inline bool ClaimGameProcess()
{
    static bool claimed = false;
    const bool first = !claimed;
    claimed = true;
    return first;
}

// True when ctest runs the whole program as one entry (set by orv_test for programs without
// OWN_PROCESS): a second game in the process is then a fault of the program's declaration.
inline bool RunAsWholeProgramEntry() { return std::getenv("ORV_WHOLE_PROGRAM_ENTRY") != nullptr; }

}  // namespace orvtest

// Skips the calling test unless it is the first game of the process. Under a whole-program
// ctest entry it fails instead: every case after the first would otherwise pass unrun.
#define ORV_ONE_GAME_PER_PROCESS()                                                                       \
    do {                                                                                                 \
        if (!orvtest::ClaimGameProcess()) {                                                              \
            if (orvtest::RunAsWholeProgramEntry())                                                       \
                FAIL() << "a second game in one process: declare this test program OWN_PROCESS";        \
            GTEST_SKIP() << "runs the game from its start: one case a process (ctest runs each alone)"; \
        }                                                                                                \
    } while (0)
