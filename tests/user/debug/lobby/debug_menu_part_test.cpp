// The lobby as part 0 of the part system: the global debug menu off while it runs, an entry
// without a page fading both screens out before its part is requested, and the menu colours
// and the global debug menu given back when it ends.
#include "tests/user/framework/part/part_fixture.h"

#include "system/debug/dg_menu_system.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/debug/lobby/debug_menu_part.h"

namespace {

using part::DebugMenuPart;

class DebugMenuPartTest : public parttest::PartSystemTest {
protected:
    void SetUp() override
    {
        PartSystemTest::SetUp();
        ds::CCard::instance().Init(3, 15808, 4, 1, nullptr);  // the save slots are rescanned at the end
        gmRegisterPart(DebugMenuPart::kPartId, &DebugMenuPart::instance());
        system().start(DebugMenuPart::kPartId);
        frame();
        ASSERT_EQ(gmGetCurrentPartId(), DebugMenuPart::kPartId);
    }
    // A press: one frame with the word, one without.
    void press(u16 pad)
    {
        frame(pad);
        frame();
    }
    static constexpr u16 kDown = 0x0080, kDecide = 0x0002;
};

TEST_F(DebugMenuPartTest, EntryWithoutPageFadesOutThenStartsItsPart)
{
    kgs::dg::DGLobbySystemImp* lobby = DebugMenuPart::instance().lobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->count(), DebugMenuPart::kEntryCount);
    EXPECT_EQ(dgGetCurrentColor(), 7);
    EXPECT_EQ(dgGetItemColor(), 7);
    EXPECT_FALSE(dgIsEnabled());  // the global debug menu is off while the lobby runs
    for (int i = 0; i < 20; ++i) frame();  // faded in
    for (int i = 0; i < 3; ++i) press(kDown);
    ASSERT_STREQ(lobby->entry(lobby->cursor()).name, "GAME TITLE");
    take();
    frame(kDecide);
    EXPECT_TRUE(lobby->isDecided());
    EXPECT_EQ(lobby->chosenPart(), 3);
    // The fade-out is started at the end of the deciding frame and takes the 15 frames after
    // it: both screens are black from the 16th frame counted with the deciding one.
    int frames = 1, blackAfter = -1;
    while (gmGetCurrentPartId() == DebugMenuPart::kPartId && frames < 60) {
        if (blackAfter < 0 && dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()) blackAfter = frames;
        frame();
        ++frames;
    }
    ASSERT_EQ(gmGetCurrentPartId(), 3);
    EXPECT_EQ(blackAfter, 16);
    EXPECT_EQ(DebugMenuPart::instance().lobby(), nullptr);
    EXPECT_EQ(dgGetSystemColor(), 1);
    EXPECT_EQ(dgGetCurrentColor(), 5);
    EXPECT_EQ(dgGetItemColor(), 5);
    EXPECT_TRUE(dgIsEnabled());
}

}  // namespace
