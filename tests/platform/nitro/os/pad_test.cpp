#include "platform/nitro/os/pad.h"

#include <gtest/gtest.h>

#include "platform/frame/input.h"

namespace {

TEST(NitroPad, ReadsThePresentedPadWord)
{
    for (u32 word : {0x0000u, 0x0001u, 0x0C80u, 0x2FFFu}) {
        frame::OS_SetPresentedPadWord(word);
        EXPECT_EQ(ReadPadKeys(), word);
    }
    // The held word is not what the game reads.
    frame::OS_SetPadWord(0x0040);
    frame::OS_SetPresentedPadWord(0);
    EXPECT_EQ(ReadPadKeys(), 0);
}

}  // namespace
