// The second character viewer's B on the number line, on the sample tree with its two viewer
// characters ("v00_01" and "v01_01"): the character shown so far is deleted before the new
// one is set, so each new one takes the first record again; the one shown casts no shadow
// and is lit from the side in white; a number that names no character leaves nothing shown.
#include "tests/support/game_run.h"

#include "user/debug/lobby/debug_menu_part.h"
#include "user/egs/character_mng.h"
#include "user/main/game_main.h"
#include "user/viewer/chara_viewer2/chara_viewer2_part.h"

namespace {

using part::DebugMenuPart;
using view_chr::CharaViewerPart2;

class CharaViewer2ModelTest : public orvtest::GameRunTest {
protected:
    static constexpr u32 kB = 0x0002, kSelect = 0x0004, kStart = 0x0008, kRight = 0x0010, kDown = 0x0080;

    static void tap(u32 pad)
    {
        step(pad);
        step(0);
    }
    static const CCharacterMng::CharacterRecord& record(s32 i)
    {
        const CCharacterMng& characters = CCharacterMng::instance();
        return *characters.record(i);
    }
    static bool inUse(s32 i) { return (record(i).recordFlags & CCharacterMng::RECORD_IN_USE) != 0; }
};

TEST_F(CharaViewer2ModelTest, BReplacesTheCharacterShownDeletingTheOldOneFirst)
{
    gmSetStartAtLobby(true);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    tap(kDown);  // VIEWER
    tap(kB);
    tap(kDown);  // CHARA VIEWER2
    tap(kB);
    ASSERT_TRUE(runUntilPart(CharaViewerPart2::kPartId, 60));
    for (int i = 0; i < 20; ++i) step();
    ASSERT_EQ(CCharacterMng::instance().maximum(), 25);
    EXPECT_FALSE(inUse(0));

    tap(kSelect);
    tap(kB);
    ASSERT_TRUE(inUse(0));
    EXPECT_STREQ(record(0).name, "v00_01");
    EXPECT_EQ(record(0).sceneIndex, 0u);
    EXPECT_FALSE(inUse(1));
    // No shadow (the manager's own default is type 1); light 0 along (-1.0, 0, 0) in white.
    EXPECT_EQ(record(0).shadowType, 2);
    const ds::sys3d::CLightParam::Light& light = record(0).renderObj.lights.lights[0];
    EXPECT_EQ(light.x, -4096);
    EXPECT_EQ(light.y, 0);
    EXPECT_EQ(light.z, 0);
    EXPECT_EQ(ds::sys3d::CLightParam::Colour(light), 0x7FFF);

    // B again: the one shown goes before the same one is set, into the record it left.
    tap(kB);
    ASSERT_TRUE(inUse(0));
    EXPECT_STREQ(record(0).name, "v00_01");
    EXPECT_FALSE(inUse(1)) << "set before the old one was deleted";
    EXPECT_EQ(record(0).shadowType, 2);

    // The next number: v01_01 in the first record, alone.
    tap(kRight);
    tap(kB);
    ASSERT_TRUE(inUse(0));
    EXPECT_STREQ(record(0).name, "v01_01");
    EXPECT_FALSE(inUse(1));
    EXPECT_EQ(record(0).shadowType, 2);

    // Number 2 names no character: the one shown goes and nothing takes its place.
    tap(kRight);
    tap(kB);
    EXPECT_FALSE(inUse(0));
    EXPECT_FALSE(inUse(1));

    step(kSelect | kStart);
    step();
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 60));
    gmSetStartAtLobby(false);
}

}  // namespace
