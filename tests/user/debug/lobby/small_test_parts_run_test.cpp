// The small test parts reached from the lobby on the sample tree: part 29 goes back to the
// lobby on its first update, part 28 on X, the build-information part never (its rows drawn
// every frame), and the save-size report prints its report and plays its effect on A.
#include "tests/support/game_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/glyph/glyph_atlas.h"
#include "sound/bridge/snd_bridge.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/debug/test_parts/info_parts.h"
#include "user/main/game_main.h"

namespace {

using part::DebugMenuPart;

u32 litPixels(const std::vector<u8>& image)
{
    u32 n = 0;
    for (std::size_t i = 0; i < image.size(); i += 4) n += image[i] != 0;
    return n;
}

class SmallTestPartsRunTest : public orvtest::GameRunTest {
protected:
    static void tap(u32 pad)
    {
        step(pad);
        step(0);
    }
    static constexpr u32 kDown = 0x0080, kDecide = 0x0002;
};

// The small test parts leave by their own keys only: part 29 goes back to the lobby on its
// first update, part 28 on X, the build-information part never (its four rows drawn every
// frame), and the save-size report plays its effect on A and prints its report.
TEST_F(SmallTestPartsRunTest, EachLeavesByItsOwnKeysOnly)
{
    static constexpr u32 kA = 0x0001, kX = 0x0400, kY = 0x0800, kStart = 0x0008;
    static constexpr s32 kSamplePart = 28, kTestPartB = 29;
    gmSetStartAtLobby(true);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    for (int i = 0; i < 4; ++i) tap(kDown);  // TEST PARTS
    tap(kDecide);
    step(kDecide);  // its first line: part 29
    ASSERT_TRUE(runUntilPart(kTestPartB, 30));  // after the lobby's fade-out
    step();
    EXPECT_EQ(gmGetCurrentPartId(), kTestPartB);  // its first update asks for the lobby
    step();
    EXPECT_EQ(gmGetCurrentPartId(), DebugMenuPart::kPartId);

    for (int i = 0; i < 20; ++i) step();
    gmRequestPart(kSamplePart);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(kSamplePart, 5));
    for (u32 key : {kA, kDecide, kY, kStart}) {
        tap(key);
        EXPECT_EQ(gmGetCurrentPartId(), kSamplePart) << key;
    }
    tap(kX);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 3));

    for (int i = 0; i < 20; ++i) step();
    gmRequestPart(debug::BuildInfoDummyPart::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::BuildInfoDummyPart::kPartId, 5));
    for (u32 key : {kA, kDecide, kX, kStart}) tap(key);
    for (int i = 0; i < 40; ++i) step();  // faded in
    EXPECT_EQ(gmGetCurrentPartId(), debug::BuildInfoDummyPart::kPartId);
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        GlTestContext::Shared().BeginFrame();
        const std::string rule(32, '-');
        OS_DrawText(debug::BuildInfoDummyPart::kTitle, 0, 12, 0xFFFFFFFF, 12);
        OS_DrawText(rule.c_str(), 0, 24, 0xFFFFFFFF, 12);
        OS_DrawText(rule.c_str(), 0, 252, 0xFFFFFFFF, 12);
        const std::vector<u8> rows = GlTestContext::Shared().Read();
        // Rows 0 to 21 as drawn here; row 22 holds the build's date and time.
        const std::size_t rowBytes = static_cast<std::size_t>(GlTestContext::Shared().width()) * 4;
        const std::size_t buildLine = 264 * rowBytes;
        EXPECT_GT(litPixels(rows), 500u);
        EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + buildLine, shown.begin()));
        const std::vector<u8> below(shown.begin() + buildLine, shown.begin() + buildLine + 12 * rowBytes);
        EXPECT_GT(litPixels(below), 100u);
    }
    debug::BuildInfoDummyPart::instance().setFinished(true);
    gmRequestPart(DebugMenuPart::kPartId);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));

    for (int i = 0; i < 20; ++i) step();
    testing::internal::CaptureStdout();
    gmRequestPart(debug::DebugNagPart::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::DebugNagPart::kPartId, 5));
    step();
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("TOTAL = 65196\n"), std::string::npos);
    EXPECT_NE(report.find("- DebugNagPart::doInitialize().\n"), std::string::npos);
    const auto effectPlaying = [] {
        for (int i = 0; i < kSndBridgeSlotCount; ++i) {
            const SndBridgeSlot* slot = SndBridgeGetSlot(i);
            if (slot && std::string(slot->name) == "SE140_00" && slot->volume == 100) return true;
        }
        return false;
    };
    tap(kDecide);
    EXPECT_FALSE(effectPlaying());
    tap(kA);
    EXPECT_TRUE(effectPlaying());
    EXPECT_EQ(gmGetCurrentPartId(), debug::DebugNagPart::kPartId);
    testing::internal::CaptureStdout();
    debug::DebugNagPart::instance().setFinished(true);
    gmRequestPart(DebugMenuPart::kPartId);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("- DebugNagPart::doUninitialize().\n"), std::string::npos);
    gmSetStartAtLobby(false);
}

}  // namespace
