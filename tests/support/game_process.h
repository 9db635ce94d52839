// Tests that run the whole game from its start-up frame: the game keeps process-wide state
// (parts, party, flags, sound, the save file's path), so one such case runs per process.
// ctest starts every case on its own; a later case in the same process (a plain run of the
// whole program) is skipped, saying why, instead of failing on what the case before left.
#pragma once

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

}  // namespace orvtest

// Skips the calling test unless it is the first game of the process.
#define ORV_ONE_GAME_PER_PROCESS()                                                                       \
    do {                                                                                                 \
        if (!orvtest::ClaimGameProcess())                                                                \
            GTEST_SKIP() << "runs the game from its start: one case a process (ctest runs each alone)"; \
    } while (0)
