// A character greyed by the fade list, drawn offscreen and read back: a white square
// textured with one palette colour, rgb555 (31, 0, 0), as the fade's own rule gives it at
// levels 100 and 50, then back to red. The view is the staging pictures' top view:
// world (x, z) lands on pixel (240 + 30x, 160 + 30z).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sys3d/model/ds_sys3d_model.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/quad_view.h"
#include "tests/user/egs/character_fixture.h"
#include "user/egs/grey_fade/grey_fade_list.h"

namespace {

using Px = std::array<u8, 4>;

// An rgb555 colour as drawn through the textured material: each 5-bit channel scaled by
// what a full channel (31) gives on this path, read from the unfaded draw.
Px Rgb(u32 r, u32 g, u32 b, u32 full)
{
    auto ch = [full](u32 v) { return static_cast<u8>(v * full / 31); };
    return {ch(r), ch(g), ch(b), 255};
}

class GreyFadePictureTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        CharacterTest::SetUp();
    }
    Px centre()
    {
        GlTestContext::Shared().BeginFrame();
        quad_view::LoadFromAbove();
        scene.draw(false);
        return GlTestContext::At(GlTestContext::Shared().Read(), 480, 240 + 9, 160 - 9);
    }
    // One fade of the character's palette stepped to its end.
    void fade(s32 character, u16 from, u16 to)
    {
        evt::GreyFadeList list;
        list.create(1);
        list.add(mng->getModel(character)->model, mng->getTextureResource(character)->texture(), 1, from, to);
        list.update();
        list.apply();
    }
};

TEST_F(GreyFadePictureTest, TheCharacterTurnsGreyAndBack)
{
    drop("p001.namp.lz");
    put("p001.nmdp.lz", orvtool::LzCompress(stagetool::TexturedQuadModel(4096, 4096)));
    put("p001.ntxp.lz", orvtool::LzCompress(stagetool::SolidTextureSet(0x001F)));
    start(2);
    const s32 c = mng->setCharacterSameName("p001", 0);
    ASSERT_EQ(c, 0);
    const Px red = centre();
    const u32 full = red[0];
    ASSERT_GT(full, 200u);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 0);
    // Level 100: every channel (31 + 0 + 0) / 3 = 10.
    fade(c, 0, 100);
    EXPECT_LE(RgbDistance(centre(), Rgb(10, 10, 10, full)), 4);
    // Level 50: red 31 + (10 − 31) × 50 / 100 = 21, green and blue 0 + 10 × 50 / 100 = 5.
    fade(c, 0, 50);
    EXPECT_LE(RgbDistance(centre(), Rgb(21, 5, 5, full)), 4);
    fade(c, 100, 0);
    EXPECT_LE(RgbDistance(centre(), Rgb(31, 0, 0, full)), 4);
    mng->terminate();
}

}  // namespace
