// The structure walker without drawing: node matrices seen by callbacks, visibility, the
// refusal of damaged models, and the fatal checks when one is walked anyway.
#include <gtest/gtest.h>

#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "platform/nitro/gfx3d/model_walker.h"
#include "tests/platform/nitro/gfx3d/fixtures.h"

namespace {

using namespace fixture3d;

// Turns model descriptions into resource files in memory, walks them and observes the walk through
// callbacks and the height probe. Loaded keeps a file open for a test and offers its model in two
// ways: through the normal lookup, which yields an empty model when the data is damaged, and
// through Unchecked(), which skips that refusal so the validation and the walker can be given the
// damaged data directly. WalkerTest resets the matrix and global state that the walks share, so it
// has to run before each of them.
struct Loaded {
    explicit Loaded(const ModelDesc& m) : bytes(WriteResFile({m}, nullptr))
    {
        file = Emu3dOpenFile(bytes.data(), bytes.size(), "walk.bmd");
        model = Emu3dGetMdlByIdx(file, 0);
    }
    ~Loaded() { Emu3dCloseFile(file); }
    // The model's bytes as a part, without the validation of the lookup.
    G3dModel Unchecked() const
    {
        u32 setOffset = 0, modelOffset = 0, size = 0;
        // The word at 16 is the offset of the file's first block, here the model set.
        ByteSpan(bytes.data(), bytes.size()).readU32(16, setOffset);
        const ByteSpan set(bytes.data() + setOffset, bytes.size() - setOffset);
        const ByteSpan dict = set.sub(8, set.size - 8);
        // The set's dictionary starts 8 bytes in, and its first entry holds the model's offset
        // counted from the set, not from the file.
        Emu3dDictGetEntry(dict, 0).readU32(0, modelOffset);
        // A model begins with its own size. Both offsets are added to reach it, and the returned
        // part uses the same sum; it refers to `file`, so it is usable only while this Loaded
        // lives.
        ByteSpan(bytes.data(), bytes.size()).readU32(setOffset + modelOffset, size);
        return G3dModel{file, setOffset + modelOffset, size};
    }
    std::vector<u8> bytes;
    G3dFile* file;
    G3dModel model;
};

class WalkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Geo3dResetState();
        Emu3dGlobalReset();
        Set3dDrawEnabled(true);
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        Geo3dIdentity();
        seen.clear();
    }
    // Static because Record is passed as a plain function pointer and has no fixture object to
    // reach. It therefore keeps its content between tests and has to be cleared.
    static std::vector<std::pair<u32, FixedMatrix43>> seen;
    static void Record(RenderCallbackContext* ctx)
    {
        FixedMatrix43 m;
        // Copies the matrix as it stands at the moment of the callback; the walk changes it
        // afterwards.
        Emu3dGetCurrentMtx(&m);
        seen.push_back({Emu3dRSGetCurrentNode(ctx), m});
    }
};
std::vector<std::pair<u32, FixedMatrix43>> WalkerTest::seen;

// A root scaled by 2 (8192, with 4096 as 1.0) and a child moved by 1 along x. `parentFlags`
// becomes the last byte of the root's node command, the only difference between the variants.
ModelDesc TwoNodes(u8 parentFlags)
{
    ModelDesc m = TexturedQuad();
    NodeDesc root{"root"};
    root.flags = 0x3;  // scale present
    root.scale[0] = root.scale[1] = root.scale[2] = 8192;
    NodeDesc child{"child"};
    // A set bit marks a part as left out: 0x6 keeps the translation, as the root's 0x3 keeps the
    // scale.
    child.flags = 0x6;
    child.t[0] = 4096;
    m.nodes = {root, child};
    m.texLinks.clear();
    m.plttLinks.clear();
    m.sbc = Cat({{6, 0, 0, parentFlags}, {6, 1, 0, 0}, sbc::End()});
    return m;
}

TEST_F(WalkerTest, UnscaledFlagKeepsTheScaleFromChildren)
{
    for (u8 flags : {0, 2}) {
        Loaded l(TwoNodes(flags));
        ASSERT_TRUE(l.model);
        RenderObj obj;
        Emu3dRenderObjInit(&obj, l.model);
        // The hook sits on command 6, the node command, so Record runs once for each of the two
        // nodes.
        Emu3dRenderObjSetCallBack(&obj, &WalkerTest::Record, 0, 6, 0);
        seen.clear();
        Emu3dCalcRenderObj(&obj);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].first, 0u);
        EXPECT_EQ(seen[0].second.m[0][0], 8192);  // the node's own shapes are scaled
        EXPECT_EQ(seen[1].first, 1u);
        // The child's translation of 1 passes through the parent's matrix.
        EXPECT_EQ(seen[1].second.m[3][0], flags ? 4096 : 8192) << int(flags);
        EXPECT_EQ(seen[1].second.m[0][0], flags ? 4096 : 8192);
    }
    // The current matrix is restored.
    EXPECT_EQ(Geo3dCurrentMatrix()->m[0][0], 4096);
}

TEST_F(WalkerTest, InitCallbackAndMaterialHook)
{
    Loaded l(TexturedQuad());
    RenderObj obj;
    Emu3dRenderObjInit(&obj, l.model);
    // A lambda without captures, as the function pointer needs, can reach only a static local. Its
    // initialiser runs once per process, hence the separate reset for repeated runs.
    static int materials = 0;
    materials = 0;
    // The init callback installs the hook when a walk begins. Command 4 is the material command
    // and the quad has one, so a full walk counts 1.
    Emu3dRenderObjSetInitCallBack(&obj, [](RenderCallbackContext* ctx) {
        Emu3dSetRenderHook(ctx, [](RenderCallbackContext*) { ++materials; }, 4, 0);
    });
    s32 h = -100000;
    Emu3dProbeModelHeight(&obj, &h);  // the probe runs no callbacks
    EXPECT_EQ(materials, 0);
    Emu3dCalcRenderObj(&obj);
    EXPECT_EQ(materials, 1);
}

TEST_F(WalkerTest, VisibilityAnimationHidesNodes)
{
    ModelDesc m = TexturedQuad();
    m.texLinks.clear();
    m.plttLinks.clear();
    // A flat quad around the origin at y = -100, so a probe that reaches the shape has one
    // possible answer.
    m.shapes[0].displayList = DisplayList()
                                  .begin(1)
                                  .vertex(-4096, -100, -4096)
                                  .vertex(-4096, -100, 4096)
                                  .vertex(4096, -100, 4096)
                                  .vertex(4096, -100, -4096)
                                  .end()
                                  .bytes();
    Loaded l(m);
    ASSERT_TRUE(l.model);
    // One node over two frames: shown in frame 0, hidden in frame 1.
    const std::vector<u8> vis = WriteVisAnim({{true}, {false}});
    RenderObj obj;
    Emu3dRenderObjInit(&obj, l.model);
    AnmObj a;
    Emu3dAnmObjInit(&a, ByteSpan(vis.data(), vis.size()), l.model, {});
    Emu3dRenderObjAddAnmObj(&obj, &a);
    // Frame 5 lies beyond the stored two and must also read as hidden.
    for (s32 frame : {0, 1, 5}) {
        Emu3dAnmObjSetFrame(&a, frame << 12);
        // The start value lies below the quad, so -1000 coming back means that the probe found no
        // surface.
        s32 h = -1000;
        Emu3dProbeModelHeight(&obj, &h);
        EXPECT_EQ(h, frame == 0 ? -100 : -1000) << frame;
    }
}

TEST_F(WalkerTest, DamagedModelsAreRefusedByTheLookup)
{
    // Each case breaks one thing in an otherwise good quad. Structure commands end with 1, so {0,
    // 13, 1} is refused for the 13 alone and {0, 0} for its missing end.
    struct Case {
        const char* what;
        void (*damage)(ModelDesc&);
    } cases[] = {
        {"unknown structure command", [](ModelDesc& m) { m.sbc = {0, 13, 1}; }},
        {"command 10", [](ModelDesc& m) { m.sbc = {10, 1}; }},
        {"no end", [](ModelDesc& m) { m.sbc = {0, 0}; }},
        {"matrix slot", [](ModelDesc& m) { m.sbc = {3, 64, 1}; }},
        {"material index", [](ModelDesc& m) { m.sbc = {4, 1, 1}; }},
        {"shape index", [](ModelDesc& m) { m.sbc = {5, 1, 1}; }},
        {"node index", [](ModelDesc& m) { m.sbc = {6, 9, 0, 0, 1}; }},
        {"node slot", [](ModelDesc& m) { m.sbc = {6 | 0x20, 0, 0, 0, 64, 1}; }},
        {"envelope", [](ModelDesc& m) { m.sbc = {9, 0, 1, 0, 3, 255, 1}; }},
        {"mix slot", [](ModelDesc& m) { m.sbc = {9, 70, 0, 1}; }},
        {"vertices", [](ModelDesc& m) { m.vertexCount = 3; }},
        {"triangles", [](ModelDesc& m) { m.quadCount = 0; }},
        {"display list command", [](ModelDesc& m) { m.shapes[0].displayList = {0x99, 0, 0, 0}; }},
        {"display list cut", [](ModelDesc& m) { m.shapes[0].displayList.resize(m.shapes[0].displayList.size() - 4); }},
    };
    for (const Case& c : cases) {
        ModelDesc m = TexturedQuad();
        c.damage(m);
        Loaded l(m);
        EXPECT_FALSE(l.model) << c.what;
        // The validation is also asked directly, to show that the empty model above comes from the
        // damage and not from a failed lookup.
        EXPECT_FALSE(Emu3dValidateModel(l.Unchecked())) << c.what;
    }
    // The control: an undamaged quad taken through Unchecked() passes, so the refusals above are
    // not caused by wrongly computed offsets.
    Loaded good(TexturedQuad());
    EXPECT_TRUE(Emu3dValidateModel(good.Unchecked()));
}

using WalkerDeathTest = WalkerTest;

TEST_F(WalkerDeathTest, WalkingADamagedModelStopsNamingTheFile)
{
    ModelDesc m = TexturedQuad();
    m.sbc = {0, 13, 1};
    Loaded l(m);
    RenderObj obj;
    Emu3dRenderObjInit(&obj, l.Unchecked());
    // EXPECT_EXIT runs the walk in a child process, so its exit with code 1 leaves this test
    // running; the text is matched against what the child wrote to stderr.
    EXPECT_EXIT(Emu3dCalcRenderObj(&obj), ::testing::ExitedWithCode(1), "unknown structure command 13 in walk.bmd");

    ModelDesc v = TexturedQuad();
    v.vertexCount = 3;
    Loaded lv(v);
    // The same render object is set up anew for the second model. Its vertex count is checked
    // while the display list is read, so the height probe is enough to reach the stop.
    Emu3dRenderObjInit(&obj, lv.Unchecked());
    s32 h = 0;
    EXPECT_EXIT(Emu3dProbeModelHeight(&obj, &h), ::testing::ExitedWithCode(1),
                "more vertices than the header counts.*walk.bmd");
}

}  // namespace
