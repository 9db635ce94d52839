// A texture key held by an object with static storage is freed while the program exits,
// after every other static of the program may already be gone (the window frames' sprites
// do this when the game quits from a screen with windows). Its own process, so that no
// key was made before the holder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/nitro/gfx3d/model_res.h"

namespace {

struct Holder {
    TexVramKey* key = nullptr;
    ~Holder() { NNS_GfdFreeTexVram(key); }
};

TEST(TexVramKeyExitTest, AKeyFreedDuringExitIsSafe)
{
    EXPECT_EXIT(
        {
            static Holder holder;  // made before the first key: destroyed after the key list
            holder.key = NNS_GfdAllocLnkTexVram(0, false, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
