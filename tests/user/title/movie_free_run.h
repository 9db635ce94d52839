// The whole-game run (tests/support/game_run.h) with the logo's movie player replaced by
// `Calls` for every test of the suite, so no movie plays.
#pragma once

#include "tests/support/game_run.h"
#include "user/title/logo_sequence.h"

namespace titletest {

template <const title::MoviePlayerCalls* Calls>
class MovieFreeRunTest : public orvtest::GameRunTest {
protected:
    static void TearDownTestSuite()
    {
        title::SetMoviePlayerCalls(nullptr);
        GameRunTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped()) return;
        title::SetMoviePlayerCalls(Calls);
    }
};

}  // namespace titletest
