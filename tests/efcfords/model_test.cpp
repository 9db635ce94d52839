// Model effects: texture objects shared by records with identical texture blocks and
// released once, the motion ending a non-looping effect, scale over the base scale, the
// visibility, clip, position and rotation forms, records refused, and the effect drawn
// offscreen (expected picture worked out from the fixture: a 2 x 2 quad whose texture is
// blue on the left half and yellow on the right).
#include <gtest/gtest.h>

#include "efcfords/eld_model_texture.h"
#include "efcfords/model/eld_imp_model.h"
#include "system/ds/math/ds_math_rotation.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tests/system/ds/sys3d/model/model_fixture.h"
#include "tests/support/quad_view.h"

namespace {

using namespace eldtest;

// Makes model records out of the small quad, texture and motion fixtures and follows them through
// registration, creation, frames and drawing. A test changes one ingredient of ModelRecord,
// registers the result with add, and then looks at the factory, the object, the scene layer or the
// picture. The refusal tests spoil the bytes before packing, so for them registration itself is
// the result. Server, scene and texture counts belong to the fixture object, so they start anew
// with each test.
efptool::RecordDesc ModelRecord(u32 id, bool loop, const gfx3dtool::TexDesc& tex, s32 baseScale = 4096)
{
    efptool::RecordDesc r;
    r.key = efptool::ModelKey();
    r.id = id;
    r.body = efptool::WriteModelBody(loop, baseScale, baseScale, baseScale);
    r.blockB = efptool::WriteModelBlock(fixture_sys3d::QuadSet(1, false), fixture_sys3d::TextureSet(tex));
    r.blockA = efptool::WriteAnimBlock(fixture_sys3d::Ncap({0}), {});
    return r;
}

class ModelTest : public KindsTest {
protected:
    eld::ImpModelDSFactory& factory() { return server.modelFactory(); }
    // Looks up by the id given to ModelRecord, so a test with several records can start a chosen
    // one through createFromRecord without setting up an id table.
    eld::Record rec(u32 id) { return server.manager()->findRecord(id); }
};

TEST_F(ModelTest, RecordsWithIdenticalTextureBlocksShareOneTextureReleasedOnce)
{
    // Palettes and names are not part of the comparison: a texture of another format makes
    // a different dictionary entry.
    gfx3dtool::TexDesc other = fixture3d::QuadTexture();
    other.textures[0].param = 2u << 26;  // 4-colour palette, 8 x 8
    // 64 texels of 2 bits each take 16 bytes, so the data agrees with the format set above.
    other.textures[0].texels.resize(16);
    // Records 1 and 2 get their textures from separate calls, so they can only be matched by
    // content, not by address.
    HeapPackage p = add({ModelRecord(1, true, fixture_sys3d::OtherTexture()), ModelRecord(2, true, fixture_sys3d::OtherTexture()),
                         ModelRecord(3, true, other)});
    ASSERT_NE(factory().textureOf(rec(1)), nullptr);
    EXPECT_EQ(factory().textureOf(rec(2)), factory().textureOf(rec(1)));
    EXPECT_TRUE(factory().isShared(rec(2)));
    EXPECT_NE(factory().textureOf(rec(3)), factory().textureOf(rec(1)));
    EXPECT_FALSE(factory().isShared(rec(3)));
    // Three records but two textures, as the first two share one. Unregistering the package must
    // bring this to zero, which fails if a shared texture is left waiting for a second release.
    EXPECT_EQ(vram.modelTextureCount(), 2u);
    ASSERT_TRUE(server.unregisterEfp(p.data));
    EXPECT_EQ(vram.modelTextureCount(), 0u);
}

TEST_F(ModelTest, ANonLoopingEffectEndsWithItsMotionAndALoopingOneOnlyByStop)
{
    add({ModelRecord(1, false, fixture_sys3d::OtherTexture()), ModelRecord(2, true, fixture3d::QuadTexture())});
    eld::IObject* once = server.manager()->createFromRecord(rec(1));
    once->start(0);
    eld::IObject* loop = server.manager()->createFromRecord(rec(2));
    loop->start(0);
    EXPECT_EQ(scene.getLayerSize(3), 2u);
    int frames = 0;
    // The cap of 40 frames stops the loop if the effect never ends, and the upper bound below then
    // fails. Once the count has dropped, the pointer to the ended effect must not be used.
    while (server.getObjectCount() == 2 && frames < 40) {
        frame();
        ++frames;
    }
    EXPECT_GE(frames, 10);  // the motion lasts 10 frames
    // Leaves up to five frames beyond the motion for the effect to finish and be removed.
    EXPECT_LT(frames, 16);
    EXPECT_EQ(scene.getLayerSize(3), 1u);
    // Three times the length of the motion, so a looping effect that ended with its motion would
    // be gone by now.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(server.getObjectCount(), 1u);
    loop->stop();
    // Stopping is not expected to remove the object at once; it gets three frames to go.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(server.getObjectCount(), 0u);
    EXPECT_EQ(scene.getLayerSize(3), 0u);
}

TEST_F(ModelTest, ScaleIsTakenOverTheRecordsBaseScale)
{
    add({ModelRecord(0, true, fixture_sys3d::OtherTexture(), 2048)});
    eld::IObject* o = server.createObject(0, 0);
    ASSERT_NE(o, nullptr);
    FixedVec3 s{};
    o->getScale(&s);
    EXPECT_EQ(s.x, 2048);
    const Fixed32 two = 2 * 4096, three = 3 * 4096, half = 2048;
    // With 4096 as one, the base of 2048 halves each value: 2 gives 4096, 3 gives 1.5 (6144) and a
    // half gives a quarter (1024). What is read back is the product, not the value passed in.
    o->setScale(&two, &three, &half);
    o->getScale(&s);
    EXPECT_EQ(s.x, 4096);
    EXPECT_EQ(s.y, 6144);
    EXPECT_EQ(s.z, 1024);
}

// The effect manager shows, clips, places and turns an effect through the object's
// interface: each form reaches the render object.
TEST_F(ModelTest, VisibilityViewClipPositionAndTheRotationFormsReachTheRenderObject)
{
    add({ModelRecord(0, true, fixture_sys3d::OtherTexture())});
    auto* o = dynamic_cast<eld::ImpModelDS*>(server.createObject(0, 0));
    ASSERT_NE(o, nullptr);
    // Gives the test a direct view of what is drawn, so a setter that only changed the effect's
    // own answers would be caught.
    ds::sys3d::CRenderObject& r = o->renderObject();
    constexpr u32 kBoxTest = ds::sys3d::CRenderObject::FLAG_BOX_TEST;

    EXPECT_TRUE(o->isVisible());
    o->setVisible(false);
    EXPECT_FALSE(o->isVisible());
    EXPECT_TRUE(r.isHidden());
    o->setVisible(true);
    EXPECT_FALSE(r.isHidden());

    EXPECT_NE(r.flags & kBoxTest, 0u);  // on from creation
    o->setViewClip(false);
    EXPECT_EQ(r.flags & kBoxTest, 0u);
    o->setViewClip(true);
    EXPECT_NE(r.flags & kBoxTest, 0u);

    const Fixed32 x = 3 * 4096, y = -5 * 4096, z = 7 * 4096;
    o->setPosition(&x, &y, &z);
    Fixed32 gx = 0, gy = 0, gz = 0;
    o->getPosition(&gx, &gy, &gz);
    FixedVec3 v{};
    o->getPosition(&v);
    // The two getters and the render object must agree. The values differ on each axis and one is
    // negative, so swapped axes or a lost sign would show.
    for (const FixedVec3& p : {FixedVec3{gx, gy, gz}, v, r.position}) {
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
        EXPECT_EQ(p.z, z);
    }

    u16 a[3] = {};
    const AngleIndex ax = 0x1000, ay = 0x2000, az = 0x3000;
    o->setRotation(&ax, &ay, &az);
    r.getAngles(&a[0], &a[1], &a[2]);
    EXPECT_EQ(a[0], 0x1000);
    EXPECT_EQ(a[1], 0x2000);
    EXPECT_EQ(a[2], 0x3000);
    const u32 words[3] = {0x12345u, 0xABCD4000u, 0x8000u};  // only the low halves count
    o->setRotation(words);
    r.getAngles(&a[0], &a[1], &a[2]);
    EXPECT_EQ(a[0], 0x2345);
    EXPECT_EQ(a[1], 0x4000);
    EXPECT_EQ(a[2], 0x8000);
    FixedMatrix43 m{};
    const u16 quarterAboutY[3] = {0, 0x4000, 0};
    // The angles have to be recovered from the matrix. At a quarter turn about y, turns about x
    // and z merge, so several angle triples give this same matrix; the one expected has x and z at
    // zero.
    ds::math::mtxRotXYZ(&m, quarterAboutY);
    o->setRotation(&m);
    r.getAngles(&a[0], &a[1], &a[2]);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 0x4000);
    EXPECT_EQ(a[2], 0);
}

TEST_F(ModelTest, RecordsWhoseBlocksDoNotHoldTogetherAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(efptool::RecordDesc&);
    } cases[] = {
        {"model set signature", [](efptool::RecordDesc& r) { r.blockB[16] = 'X'; }},
        {"model set offset outside", [](efptool::RecordDesc& r) { r.blockB[2] = 0x7F; }},
        {"motion signature", [](efptool::RecordDesc& r) { r.blockA[12] = 'X'; }},
        {"no motion", [](efptool::RecordDesc& r) { r.blockA.assign(12, 0); }},
        {"body cut short", [](efptool::RecordDesc& r) { r.body.resize(4); r.blockA.clear(); r.blockB.clear(); }},
    };
    for (const Case& c : cases) {
        // Starts from a fresh, whole record each time, so the refusal can only come from the one
        // change applied to it.
        efptool::RecordDesc r = ModelRecord(1, true, fixture_sys3d::OtherTexture());
        c.spoil(r);
        add({r}, false);
    }
}

// The optional second animation set must be a NAMP set of the set version.
TEST_F(ModelTest, ASecondAnimationSetIsTakenOnlyWhenItIsASetOfItsVersion)
{
    const struct Case {
        const char* name;
        u32 version;
        char signature;
        bool taken;
    } cases[] = {
        {"whole", 0x1000, 'N', true},
        {"signature", 0x1000, 'M', false},
        {"version", 0x1001, 'N', false},
    };
    // Each case takes a new id, so a record accepted earlier cannot clash with a later one.
    u32 id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys3dtool::NampDesc d;
        d.version = c.version;
        std::vector<u8> second = sys3dtool::WriteNamp(d);
        ASSERT_EQ(second.size(), 56u);
        // Writing N leaves the first signature byte as it was, so each refused case differs from
        // the whole one in a single point.
        second[0] = static_cast<u8>(c.signature);
        efptool::RecordDesc r = ModelRecord(id++, true, fixture_sys3d::OtherTexture());
        r.blockA = efptool::WriteAnimBlock(fixture_sys3d::Ncap({0}), second);
        add({r}, c.taken);
    }
}

TEST_F(ModelTest, TheEffectIsDrawnWithTheRecordsTextureAtItsPosition)
{
    ASSERT_TRUE(GlTestContext::Shared().ok());
    add({ModelRecord(0, true, fixture_sys3d::OtherTexture())});
    eld::IObject* o = server.createObject(0, 0);
    ASSERT_NE(o, nullptr);
    const Fixed32 x = -3 * 4096, y = 2 * 4096, z = 0;
    o->setPosition(&x, &y, &z);
    TexDivideLoader::instance().tdlFlush();
    frame();
    GlTestContext::Shared().BeginFrame();
    quad_view::Load();
    scene.draw(false);
    const std::vector<u8> img = GlTestContext::Shared().Read();
    // The quad covers 60 x 60 pixels about (240 - 90, 160 - 60): blue left, yellow right.
    const std::array<u8, 4> blue{0, 0, 241, 255}, yellow{241, 241, 0, 255}, black{0, 0, 0, 255};
    int bad = 0;
    for (int py = 0; py < 320; ++py)
        for (int px = 0; px < 480; ++px) {
            // One unit is 30 pixels and rows count downwards, so the position (-3, 2) moves the
            // centre from (240, 160) to (150, 100).
            const int cx = px - 150, cy = py - 100;  // from the quad's centre
            // Skips two pixels on each side of the quad's edges and of the colour seam, where
            // rounding or filtering may give either colour. Each axis is tested alone, so these
            // bands cross the whole picture.
            if (std::abs(std::abs(cx) - 30) <= 2 || std::abs(std::abs(cy) - 30) <= 2 || std::abs(cx) <= 2) continue;
            const bool inside = std::abs(cx) < 30 && std::abs(cy) < 30;
            const std::array<u8, 4> want = !inside ? black : (cx < 0 ? blue : yellow);
            const std::array<u8, 4> got = GlTestContext::At(img, 480, px, py);
            // The count goes up for each wrong pixel, but only the first five are reported, so a
            // wholly wrong picture does not flood the log.
            if (ColourDistance(got, want) > 4 && bad++ < 5)
                ADD_FAILURE() << px << "," << py << " is " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]);
        }
    EXPECT_EQ(bad, 0);
}

}  // namespace
