// The scene's layers and draw order with fake render objects that log the pass they are drawn
// in, and the scene objects' walk over their elements with texture binds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/sys3d/texture/ds_texture_object.h"

namespace {

using ds::sys3d::Scene;
using ds::sys3d::SceneElement;
using ds::sys3d::SceneObject;
using ds::sys3d::SceneRenderObject;

std::vector<std::string> g_log;

class FakeObject : public SceneRenderObject {
public:
    FakeObject(std::string name, s32 order) : name_(std::move(name)), order_(order) {}
    void draw() override { g_log.push_back(name_ + "/" + std::to_string(Emu3dGlobalGetState().pass)); }
    s32 getDrawOrder() override { return order_; }

private:
    std::string name_;
    s32 order_;
};

class SceneTest : public ::testing::Test {
protected:
    // The log and the library's global state outlive a test; without this, a pass or projection
    // left by one test would reach the next.
    void SetUp() override
    {
        g_log.clear();
        Emu3dGlobalReset();
    }
};

TEST_F(SceneTest, ConstructionLeavesItEmptyWithItselfAsOwner)
{
    Scene scene;
    EXPECT_EQ(scene.owner, &scene);
    EXPECT_EQ(scene.getCamera(), nullptr);
    for (u32 l = 0; l < Scene::kLayerCount; ++l) EXPECT_EQ(scene.getLayerSize(l), 0u);
    EXPECT_EQ(scene.objects.count(), 0u);
}

// Layer 0 is walked twice: in pass 1 all its objects draw; in pass 2 order -1 comes before the
// other layers and order 0 after them, while c with order 1 is not drawn again. In between, layers
// 1 to 3 draw in pass 0, by order first and by layer within an order, so g comes before f although
// it was added later.
TEST_F(SceneTest, PassesDrawOpaqueFirstAndTranslucentPartsAroundTheOtherLayers)
{
    // Layer 0: orders -1, 0, 1; layer 1: 0, 5 (never drawn); layer 2: 1 then -1 inserted;
    // layer 3: 0 and -1.
    FakeObject a("a", -1), b("b", 0), c("c", 1);
    FakeObject d("d", 0), e("e", 5);
    FakeObject f("f", 1), g("g", -1);
    FakeObject h("h", 0), i("i", -1);
    Scene scene;
    for (FakeObject* o : {&a, &b, &c}) scene.addRenderObject(o, 0);
    for (FakeObject* o : {&d, &e}) scene.addRenderObject(o, 1);
    for (FakeObject* o : {&f, &g}) scene.addRenderObject(o, 2);
    for (FakeObject* o : {&h, &i}) scene.addRenderObject(o, 3);
    scene.draw(false);
    const std::vector<std::string> expected = {
        "a/1", "b/1", "c/1",  // layer 0 opaque
        "a/2",                // layer 0 translucent, order -1
        "g/0", "i/0",         // order -1 of layers 1-3
        "d/0", "h/0",         // order 0
        "f/0",                // order 1
        "b/2",                // layer 0 translucent, order 0
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(Emu3dGlobalGetState().pass, 0u);
}

// Removal does not keep the order: {a, b, c} without a becomes {c, b}, so an index taken before a
// removal may name another object afterwards. The add counter falls with a removal too, from 3 to
// 2, and clearing sets it to 0.
TEST_F(SceneTest, RemovingMovesTheLastEntryIntoThePlace)
{
    FakeObject a("a", 0), b("b", 0), c("c", 0);
    Scene scene;
    for (FakeObject* o : {&a, &b, &c}) scene.addRenderObject(o, 2);
    EXPECT_EQ(scene.getAddCounter(2), 3);
    scene.removeRenderObject(&a);
    EXPECT_EQ(scene.getLayerSize(2), 2u);
    EXPECT_EQ(scene.getRenderObject(2, 0), &c);
    EXPECT_EQ(scene.getRenderObject(2, 1), &b);
    EXPECT_EQ(scene.getAddCounter(2), 2);
    scene.removeRenderObject(&b);
    EXPECT_EQ(scene.getRenderObject(2, 0), &c);
    scene.clearRenderObjects();
    EXPECT_EQ(scene.getLayerSize(2), 0u);
    EXPECT_EQ(scene.getAddCounter(2), 0);
}

TEST_F(SceneTest, WrongLayerIsPrintedAndIgnored)
{
    FakeObject a("a", 0);
    Scene scene;
    testing::internal::CaptureStdout();
    // 4 is one past the last layer. Unlike a full layer this is not fatal: a line goes to stdout
    // and the object is not added.
    scene.addRenderObject(&a, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Scene::addRenderObject()] 4 is wrong layer no!!\n");
    for (u32 l = 0; l < Scene::kLayerCount; ++l) EXPECT_EQ(scene.getLayerSize(l), 0u);
    scene.draw(false);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SceneTest, CameraIsKeptNotApplied)
{
    Scene scene;
    ds::sys3d::CCamera cam;
    scene.setCamera(&cam);
    scene.setCamera(nullptr);
    EXPECT_EQ(scene.getCamera(), &cam);
    scene.draw(false);
    // A perspective projection has a non-zero value here; it is still 0 after SetUp's reset, so
    // drawing did not load the camera.
    EXPECT_EQ(Emu3dGlobalGetState().projection.m[2][3], 0);
}

TEST_F(SceneTest, PacingMarksTheFrameStartAtThirtyAndFifteen)
{
    Scene scene;
    ds::CSystem& system = ds::CSystem::instance();
    for (u32 rate : {30u, 15u, 60u}) {
        system.setFrameRate(rate);
        scene.draw(true);
        EXPECT_EQ(ds::getFrameStartTick(), 0u);
    }
    // The system object is shared by the whole process, so the loop's last rate must not stay for
    // later tests.
    system.setFrameRate(ds::CSystem::kDefaultFrameRate);
}

// EXPECT_EXIT runs its block in a child process, so the exit and the objects added there do not
// touch the parent, and it matches the pattern against stderr. The 33rd add is one more than a
// layer holds.
TEST(SceneDeathTest, FullLayerAndUnknownObjectAreFatal)
{
    FakeObject a("a", 0);
    EXPECT_EXIT(
        {
            Scene scene;
            for (int i = 0; i < 33; ++i) scene.addRenderObject(&a, 1);
        },
        testing::ExitedWithCode(1), "vector size over\\.");
    EXPECT_EXIT(
        {
            Scene scene;
            scene.addRenderObject(&a, 1);
            FakeObject other("x", 0);
            scene.removeRenderObject(&other);
        },
        testing::ExitedWithCode(1), "render object");
    // 32 fit.
    Scene scene;
    for (int i = 0; i < 32; ++i) scene.addRenderObject(&a, 3);
    EXPECT_EQ(scene.getLayerSize(3), 32u);
}

class FakeTexture : public ds::TextureObject {
public:
    explicit FakeTexture(std::string name) : name_(std::move(name)) {}
    void bind() override { g_log.push_back("bind " + name_); }
    // Non-null and different for each fake, so the walk takes it as a texture of its own.
    const void* getTexture() override { return this; }

private:
    std::string name_;
};

class NoTexture : public ds::TextureObject {
public:
    void bind() override { g_log.push_back("bind none"); }
    const void* getTexture() override { return nullptr; }
};

// Borrows its texture object, which must stay alive while the element is in use. lastOwner is null
// until the first draw.
class FakeElement : public SceneElement {
public:
    FakeElement(std::string name, ds::TextureObject* tex, bool visible = true)
        : name_(std::move(name)), tex_(tex), visible_(visible)
    {
    }
    void draw(void* owner) override
    {
        g_log.push_back("draw " + name_);
        lastOwner = owner;
    }
    bool isVisible() override { return visible_; }
    ds::TextureObject* getTextureObject() override { return tex_; }
    void* lastOwner = nullptr;

private:
    std::string name_;
    ds::TextureObject* tex_;
    bool visible_;
};

// e2 shares t1 with e1 and needs no bind; e3 is hidden, so t2 is bound only at e4. e5 has no
// texture and leaves t2 remembered, so e6 needs no bind, and e7 binds t1 again because only the
// latest texture is remembered.
TEST_F(SceneTest, SceneObjectsBindATextureOnlyWhenItChanges)
{
    FakeTexture t1("t1"), t2("t2");
    NoTexture none;
    FakeElement e1("e1", &t1), e2("e2", &t1), e3("e3", &t2, false), e4("e4", &t2), e5("e5", &none),
        e6("e6", &t2), e7("e7", &t1);
    SceneObject object;
    for (FakeElement* e : {&e1, &e2, &e3, &e4, &e5, &e6, &e7}) object.addChild(e);
    Scene scene;
    scene.addElement(&object);
    EXPECT_EQ(object.scene, &scene);
    scene.draw(false);
    const std::vector<std::string> expected = {"bind t1", "draw e1", "draw e2", "bind t2", "draw e4",
                                               "draw e5", "draw e6", "bind t1", "draw e7"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(e1.lastOwner, &scene);

    // A new walk binds again.
    g_log.clear();
    // The removals leave e3, which is hidden, and e7. Its texture t1 was also the last one bound
    // in the walk before, yet it is bound again, so the memory does not last from walk to walk.
    object.removeChild(&e1);
    object.removeChild(&e2);
    object.removeChild(&e4);
    object.removeChild(&e5);
    object.removeChild(&e6);
    scene.drawElements();
    EXPECT_EQ(g_log, (std::vector<std::string>{"bind t1", "draw e7"}));
}

// A plain element is visible, draws nothing and offers one shared texture object without a
// texture, so it neither binds nor disturbs the binding of its neighbours.
TEST_F(SceneTest, PlainElementsAreVisibleAndBindNothing)
{
    SceneElement plain, other;
    EXPECT_TRUE(plain.isVisible());
    ds::TextureObject* none = plain.getTextureObject();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(other.getTextureObject(), none) << "one shared object";
    EXPECT_EQ(none->getTexture(), nullptr);

    // The plain element stands between two users of t; if its missing texture replaced the
    // remembered one, a second "bind t" would come before "draw after".
    FakeTexture t("t");
    FakeElement before("before", &t), after("after", &t);
    SceneObject object;
    object.addChild(&before);  // drawn in the order added
    object.addChild(&plain);
    object.addChild(&after);
    Scene scene;
    scene.addElement(&object);
    scene.drawElements();
    EXPECT_EQ(g_log, (std::vector<std::string>{"bind t", "draw before", "draw after"}));
}

TEST_F(SceneTest, DisabledOrRemovedSceneObjectsAreNotDrawn)
{
    FakeTexture t("t");
    FakeElement e1("e1", &t), e2("e2", &t);
    SceneObject first, second;
    first.addChild(&e1);
    second.addChild(&e2);
    Scene scene;
    scene.addElement(&first);
    scene.addElement(&second);
    int owner = 0;
    // The owner is an opaque pointer that the scene hands to the elements it draws, so the address
    // of an int is enough to show that it is passed on.
    scene.owner = &owner;
    scene.drawElements();
    // t is bound once per scene object, because the remembered texture is not carried from one
    // object to the next.
    EXPECT_EQ(g_log, (std::vector<std::string>{"bind t", "draw e1", "bind t", "draw e2"}));
    EXPECT_EQ(e2.lastOwner, &owner);

    g_log.clear();
    first.setEnabled(0);
    EXPECT_FALSE(first.isEnabled());
    scene.drawElements();
    EXPECT_EQ(g_log, (std::vector<std::string>{"bind t", "draw e2"}));

    g_log.clear();
    // first is still disabled, so with second gone nothing is left to draw.
    scene.removeElement(&second);
    EXPECT_EQ(second.scene, nullptr);
    scene.drawElements();
    EXPECT_TRUE(g_log.empty());
    scene.clearElements();
    EXPECT_EQ(scene.objects.count(), 0u);
    EXPECT_EQ(first.scene, nullptr);
}

}  // namespace
