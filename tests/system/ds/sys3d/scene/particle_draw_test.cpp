// Particle batches drawn offscreen and read back, compared with rectangles computed from the
// records by hand: placement through the element's scales, matrix and position, camera
// facing, skipped records, and the matrix stack left as found.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "system/ds/sys3d/scene/ds_sys3d_particle.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/scene/ortho_view.h"

namespace {

using ds::sys3d::LargeParticleElement;
using ds::sys3d::LargeParticleRecord;
using ds::sys3d::ParticleElement;
using ds::sys3d::ParticleRecord;

// An expected rectangle of the picture in pixels (rows top to bottom).
struct Rect {
    double x0, y0, x1, y1;
    std::array<u8, 4> colour;
};

// Every pixel at least 1.5 pixels from a rectangle's edge must show the rectangle's colour
// inside and black outside all rectangles.
void ExpectPicture(const std::vector<u8>& image, int width, int height, const std::vector<Rect>& rects)
{
    int bad = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const Rect* inside = nullptr;
            bool nearEdge = false;
            for (const Rect& r : rects) {
                const bool in = cx > r.x0 && cx < r.x1 && cy > r.y0 && cy < r.y1;
                // A pixel is near an edge when it lies in the rectangle grown by 1.5 pixels but
                // not in the one shrunk by 1.5. For a left edge at 135 that leaves out columns 134
                // to 136, whose centres run from 134.5 to 136.5.
                const bool near = cx > r.x0 - 1.5 && cx < r.x1 + 1.5 && cy > r.y0 - 1.5 && cy < r.y1 + 1.5 &&
                                  !(cx > r.x0 + 1.5 && cx < r.x1 - 1.5 && cy > r.y0 + 1.5 && cy < r.y1 - 1.5);
                if (near) nearEdge = true;
                // Where rectangles overlap, the last one in the list wins.
                if (in) inside = &r;
            }
            if (nearEdge) continue;
            const std::array<u8, 4> want = inside ? inside->colour : std::array<u8, 4>{0, 0, 0, 255};
            const std::array<u8, 4> got = GlTestContext::At(image, width, x, y);
            // bad++ is reached only for a wrong colour, so every mismatch is counted while only
            // the first five are printed. Alpha is set to 255 on both sides and so takes no part.
            if (ColourDistance({got[0], got[1], got[2], 255}, {want[0], want[1], want[2], 255}) > 4 && bad++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got[0]) << "," << int(got[1]) << ","
                              << int(got[2]);
        }
    }
    EXPECT_EQ(bad, 0);
}

// A rectangle centred on view-space (x, y) with half sizes in units.
Rect Around(double x, double y, double hw, double hh, std::array<u8, 4> colour)
{
    // View-space y grows upwards and rows grow downwards, so y + hh gives the top edge. Around(-6,
    // 5, 1, 1) becomes x 135 to 165 and y 100 to 120.
    return {ortho_view::PixelX(x - hw), ortho_view::PixelY(y + hh), ortho_view::PixelX(x + hw),
            ortho_view::PixelY(y - hh), colour};
}

// Takes units and stores them as fixed point with 4096 as 1.0. The half sizes go into unsigned
// 16-bit fields, so they must not be negative and must stay below 16 units (16 * 4096 = 65536).
ParticleRecord Small(double x, double y, double z, double hw, double hh, u16 r, u16 g, u16 b, s16 alpha)
{
    ParticleRecord p{};
    p.x = static_cast<Fixed32>(x * 4096);
    p.y = static_cast<Fixed32>(y * 4096);
    p.z = static_cast<Fixed32>(z * 4096);
    p.halfWidth = static_cast<u16>(hw * 4096);
    p.halfHeight = static_cast<u16>(hh * 4096);
    p.red = r;
    p.green = g;
    p.blue = b;
    p.alpha = alpha;
    p.cullMode = 3;
    return p;
}

constexpr std::array<u8, 4> kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class ParticleDrawTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test draws without a
    // context. The context is shared between the tests, which is why each one begins a new frame.
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        GlTestContext::Shared().BeginFrame();
    }
    // With the eye on the +z axis, view-space x and y equal world x and y, so a record's position
    // can be handed to Around unchanged.
    void front() { ortho_view::Load({0, 0, 10 * 4096}, {0, 0, 0}, {0, 4096, 0}); }
};

TEST_F(ParticleDrawTest, RecordsBecomeQuadsAtTheirPlacesAndAlphaZeroIsSkipped)
{
    front();
    const ParticleRecord records[] = {
        Small(-6, 5, 0, 1, 1, 31, 0, 0, 31),
        Small(6, -5, 2, 2, 1, 0, 31, 0, 31),
        Small(0, 0, 0, 3, 3, 0, 0, 31, 0),  // alpha 0: not drawn
    };
    ParticleElement element;
    element.particles = records;
    element.count = 3;
    element.draw(nullptr);
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 4u);
    ExpectPicture(GlTestContext::Shared().Read(), 480, 320, {Around(-6, 5, 1, 1, kRed), Around(6, -5, 2, 1, kGreen)});
}

// Pins the order scale, matrix, position: adding the position before the quarter turn would give
// (5, 1, 0) -> (-1, 5, 0) instead of (1, 5, 0). The half sizes stay 2 across and 1.5 up, so the
// matrix moves the centre without turning the quad.
TEST_F(ParticleDrawTest, ElementScalesMatrixAndPositionPlaceTheParticle)
{
    front();
    const ParticleRecord records[] = {Small(2, 0, 0, 1, 1, 0, 0, 31, 31)};
    ParticleElement element;
    element.particles = records;
    element.count = 1;
    element.positionScale = {2 * 4096, 4096, 4096};  // (4, 0, 0)
    FixedMatrix43 rotZ;
    Matrix43RotZ(&rotZ, 4096, 0);  // a quarter turn: (4, 0, 0) -> (0, 4, 0)
    element.matrix = rotZ;
    element.position = {4096, 4096, 0};                // -> (1, 5, 0)
    element.scale = {2 * 4096, 3 * 2048, 4096};        // half sizes 2 x 1.5
    element.draw(nullptr);
    ExpectPicture(GlTestContext::Shared().Read(), 480, 320, {Around(1, 5, 2, 1.5, kBlue)});
}

TEST_F(ParticleDrawTest, ParticlesFaceTheCamera)
{
    // Looking from +x: world z runs to the left of the picture, y stays up.
    ortho_view::Load({10 * 4096, 0, 0}, {0, 0, 0}, {0, 4096, 0});
    // A quad lying in the world's xy plane would be seen edge-on from here and cover nothing, so
    // the full half sizes of 1 x 2 show that it is turned to the camera.
    const ParticleRecord records[] = {Small(0, 2, 3, 1, 2, 31, 0, 0, 31)};
    ParticleElement element;
    element.particles = records;
    element.count = 1;
    element.draw(nullptr);
    ExpectPicture(GlTestContext::Shared().Read(), 480, 320, {Around(-3, 2, 1, 2, kRed)});
}

TEST_F(ParticleDrawTest, LargeParticlesScaleUnitQuads)
{
    front();
    LargeParticleRecord r{};
    r.x = -2 * 4096;
    r.y = 3 * 4096;
    r.scaleX = 3 * 4096;
    r.scaleY = 2048;
    r.green = 31;
    r.alpha = 31;
    r.cullMode = 3;
    LargeParticleRecord hidden = r;
    hidden.alpha = 0;
    // Moved aside so that, if it were drawn, it would fill x 270 to 360, clear of the visible quad
    // at 165 to 255.
    hidden.x = 5 * 4096;
    const LargeParticleRecord records[] = {r, hidden};
    LargeParticleElement element;
    element.particles = records;
    element.count = 2;
    // Record and element scales multiply: 3 * 1 = 3 across and 0.5 * 2 = 1 up.
    element.scale = {4096, 2 * 4096, 4096};  // half sizes 3 x 1
    element.draw(nullptr);
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 2u);
    ExpectPicture(GlTestContext::Shared().Read(), 480, 320, {Around(-2, 3, 3, 1, kGreen)});
}

TEST_F(ParticleDrawTest, EmptyBatchesDrawNothing)
{
    front();
    const ParticleRecord records[] = {Small(0, 0, 0, 1, 1, 31, 31, 31, 31)};
    // Two kinds of empty batch: an element whose fields were never set, and a valid record pointer
    // with count 0. The white record would show in the middle if the count were ignored.
    ParticleElement none;
    none.draw(nullptr);
    ParticleElement zero;
    zero.particles = records;
    zero.count = 0;
    zero.draw(nullptr);
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 0u);
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);
    ExpectPicture(GlTestContext::Shared().Read(), 480, 320, {});
}

TEST_F(ParticleDrawTest, SceneDrawsTheVisibleBatchesOfItsObjects)
{
    front();
    const ParticleRecord shown[] = {Small(-4, 0, 0, 1, 1, 31, 0, 0, 31)};
    const ParticleRecord hidden[] = {Small(4, 0, 0, 1, 1, 0, 31, 0, 31)};
    ParticleElement a, b;
    a.particles = shown;
    a.count = 1;
    b.particles = hidden;
    b.count = 1;
    b.visible = 0;
    ds::sys3d::SceneObject object;
    object.addChild(&a);
    object.addChild(&b);
    a.parent = b.parent = &object;
    ds::sys3d::Scene scene;
    scene.addElement(&object);
    scene.draw(false);
    ExpectPicture(GlTestContext::Shared().Read(), 480, 320, {Around(-4, 0, 1, 1, kRed)});
    scene.removeElement(&object);
}

TEST_F(ParticleDrawTest, DefaultsOfAnElement)
{
    // 4096 is 1.0, so a fresh element neither scales nor shifts its particles; the tests above
    // rely on this when they set only the records and the count.
    ParticleElement element;
    EXPECT_TRUE(element.isVisible());
    EXPECT_EQ(element.scale.y, 4096);
    EXPECT_EQ(element.positionScale.z, 4096);
    EXPECT_EQ(element.matrix.m[0][0], 4096);
    EXPECT_EQ(element.matrix.m[3][0], 0);
    EXPECT_EQ(element.getTextureObject(), &element.texture);
    EXPECT_EQ(element.texture.getTexture(), nullptr);
    element.visible = 0;
    EXPECT_FALSE(element.isVisible());
}

}  // namespace
