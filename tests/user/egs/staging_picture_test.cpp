// Characters and field chips drawn offscreen and read back. The camera looks straight down
// from 10 units above the origin (world +x to the right, world +z down the picture) with an
// orthographic projection of 30 pixels per unit, so world (x, z) lands on pixel
// (240 + 30x, 160 + 30z). Expected colours come from the data's own colours and the
// handheld's alpha rule, not from the drawing code.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/quad_view.h"
#include "tests/user/egs/character_fixture.h"
#include "tests/user/egs/stage_fixture.h"

namespace {

using Px = std::array<u8, 4>;

Px At(const std::vector<u8>& img, float x, float z)
{
    return GlTestContext::At(img, 480, static_cast<int>(240 + 30 * x), static_cast<int>(160 + 30 * z));
}

// An rgb555 colour as the 8-bit channels a full-intensity draw gives.
Px Rgb(u16 c)
{
    auto ch = [](u32 v) { return static_cast<u8>(v * 255 / 31); };
    return {ch(c & 31), ch((c >> 5) & 31), ch((c >> 10) & 31), 255};
}

const Px kBlack{0, 0, 0, 255};

class StagingPictureTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        CharacterTest::SetUp();
    }
    std::vector<u8> draw()
    {
        GlTestContext::Shared().BeginFrame();
        quad_view::LoadFromAbove();
        scene.draw(false);
        return GlTestContext::Shared().Read();
    }
};

TEST_F(StagingPictureTest, ACharacterStandsOnItsShadowUntilHidden)
{
    // The character is a red 2 × 2 square one unit up; its shadow the white 2 × 2 shadow
    // model at the ground, drawn at twice its size with alpha 10 of 31.
    drop("p001.namp.lz");  // no animation moving the model off its place
    start(2);
    const s32 a = mng->setCharacterSameName("p001", 0);
    ASSERT_EQ(a, 0);
    const std::vector<u8> img = draw();
    EXPECT_LE(RgbDistance(At(img, 0, 0), Rgb(0x001F)), 8);
    EXPECT_LE(RgbDistance(At(img, 0.5f, -0.5f), Rgb(0x001F)), 8);
    // Between the character's edge (1 unit) and the shadow's (2 units): white at 10/31 over black.
    const u8 shade = static_cast<u8>(255 * 10 / 31);
    for (const auto& [x, z] : {std::pair{1.5f, 0.0f}, {-1.5f, 0.0f}, {0.0f, 1.5f}, {-1.5f, -1.5f}}) {
        EXPECT_LE(RgbDistance(At(img, x, z), Px{shade, shade, shade, 255}), 8) << x << "," << z;
    }
    EXPECT_LE(RgbDistance(At(img, 2.5f, 0), kBlack), 2);
    EXPECT_LE(RgbDistance(At(img, 0, -2.5f), kBlack), 2);

    mng->setHidden(a, true);
    const std::vector<u8> hidden = draw();
    int lit = 0;
    for (std::size_t i = 0; i < hidden.size(); i += 4) lit += (hidden[i] | hidden[i + 1] | hidden[i + 2]) != 0;
    EXPECT_EQ(lit, 0);
    mng->terminate();
}

TEST_F(StagingPictureTest, AShadowFollowingAJointStandsAtItsOffset)
{
    // The shadow (a 4 × 4 white square at alpha 10) follows the character's root joint, which
    // sits at the character's place, the origin; with the joint offset (3, 0, -2) enabled it
    // lies about (3, -2), clear of the red character; without the offset it lies under it.
    drop("p001.namp.lz");
    start(2);
    const s32 a = mng->setCharacterSameName("p001", 0);
    ASSERT_EQ(a, 0);
    const u8 shade = static_cast<u8>(255 * 10 / 31);
    const Px grey{shade, shade, shade, 255};
    mng->setShadowJoint(a, "root", true);
    mng->reregisterShadowJoint(a);
    mng->setShadowJointOffsetEnable(a, true);
    mng->setShadowJointOffset(a, FixedVec3{3 * 4096, 0, -2 * 4096});
    draw();  // the joint is known once the character has been drawn
    const std::vector<u8> img = draw();
    EXPECT_LE(RgbDistance(At(img, 0, 0), Rgb(0x001F)), 8);
    for (const auto& [x, z] : {std::pair{4.5f, -2.0f}, {1.5f, -3.5f}, {3.0f, -0.5f}, {4.5f, -3.5f}})
        EXPECT_LE(RgbDistance(At(img, x, z), grey), 8) << x << "," << z;
    for (const auto& [x, z] : {std::pair{-1.5f, 0.0f}, {0.0f, 1.5f}, {5.5f, -2.0f}, {3.0f, 0.5f}})
        EXPECT_LE(RgbDistance(At(img, x, z), kBlack), 2) << x << "," << z;

    // The offset disabled: the shadow follows the joint alone, under the character.
    mng->setShadowJointOffsetEnable(a, false);
    const std::vector<u8> plain = draw();
    EXPECT_LE(RgbDistance(At(plain, -1.5f, 0), grey), 8);
    EXPECT_LE(RgbDistance(At(plain, 4.5f, -2.0f), kBlack), 2);
    mng->terminate();
}

TEST_F(StagingPictureTest, ASingleModelStageTakesTheToonColourWhileHighlightedAndCanBeHidden)
{
    // An event set: the red 2 x 2 square one unit up. Highlighted, its polygons are drawn in
    // toon mode from the toon table (here green); off again, in its own colour.
    put("e31.nmdp.lz", staging_fixture::Model(0x001F));
    CStageMng stage;
    stage.initialize(&scene);
    ASSERT_EQ(stage.setupSingleModel("e31", false), 0);
    const Px red = Rgb(0x001F);
    EXPECT_LE(RgbDistance(At(draw(), 0, 0), red), 8);

    stage.setHighlightMode(true, false);
    // The view set-up resets the 3D engine's state, toon table included: the fade of 0
    // frames fills the table after it, as a part's frame does.
    GlTestContext::Shared().BeginFrame();
    quad_view::LoadFromAbove();
    stage.startToonFade(0, 0x03E0);
    scene.draw(false);
    const std::vector<u8> lit = GlTestContext::Shared().Read();
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, {0.7f, -0.7f}, {-0.7f, 0.7f}})
        EXPECT_LE(RgbDistance(At(lit, x, z), Px{0, 248, 0, 255}), 8) << x << "," << z;
    EXPECT_LE(RgbDistance(At(lit, 1.5f, 0), kBlack), 2);

    stage.setHighlightMode(false, false);
    EXPECT_LE(RgbDistance(At(draw(), 0, 0), red), 8);

    stage.setHidden(true);
    EXPECT_LE(RgbDistance(At(draw(), 0, 0), kBlack), 2);
    stage.setHidden(false);
    EXPECT_LE(RgbDistance(At(draw(), 0, 0), red), 8);
    stage.releaseStage();
}

TEST_F(StagingPictureTest, TheFieldWindowShowsNineFlatChips)
{
    // Chips of 2 units; the grid's cell (2, 2) is centred on the world origin.
    constexpr s32 kWide = 8192;
    put("STAGEMNG_f01.dat", stagetool::WriteFieldArchive(1, 6, 6, kWide));
    put("f01_.ntxp.lz", staging_fixture::Texture(0x7FFF));
    stagetool::StageProfileDesc d = staging_fixture::SixBySix(0);
    d.chipWidth = d.chipDepth = kWide;
    d.originColumn = d.originRow = 2;
    put("f01.stgprf", stagetool::WriteStageProfile(d));
    CStageMng stage;
    stage.initialize(&scene);
    stg::FieldDesc desc;
    desc.setupWithPosition("f01", {0, 0, 0}, stg::FieldDesc::kDefaultChipBufferSize);
    stage.setupField(&desc);
    const std::vector<u8> img = draw();
    for (s32 dz = -1; dz <= 1; ++dz) {
        for (s32 dx = -1; dx <= 1; ++dx) {
            const Px want = Rgb(stagetool::ChipColour(static_cast<u8>(2 + dx), static_cast<u8>(2 + dz)));
            // The centre and a point near a corner of each chip.
            EXPECT_LE(RgbDistance(At(img, 2.0f * dx, 2.0f * dz), want), 8) << dx << "," << dz;
            EXPECT_LE(RgbDistance(At(img, 2.0f * dx + 0.8f, 2.0f * dz - 0.8f), want), 8) << dx << "," << dz;
        }
    }
    // Nothing beyond the window.
    EXPECT_LE(RgbDistance(At(img, 3.3f, 0), kBlack), 2);
    EXPECT_LE(RgbDistance(At(img, 0, -3.3f), kBlack), 2);
    // Hiding the stage hides every chip.
    stage.setHidden(true);
    const std::vector<u8> hidden = draw();
    EXPECT_LE(RgbDistance(At(hidden, 0, 0), kBlack), 2);
    stage.releaseStage();
}

}  // namespace
