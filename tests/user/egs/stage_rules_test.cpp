// The stage manager's smaller rules a player still meets: the toon ramp handed to the 3D
// engine, the fog switch of a single model, stages built from files the caller loaded, the
// texture bank reservation of battle backgrounds and the delay before chip 0's collision
// comes back after a field set-up.
#include <gtest/gtest.h>

#include <string>

#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tests/user/egs/stage_fixture.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace {

using staging_fixture::FieldTest;
using staging_fixture::StageTest;

// A flat textured quad whose model set carries its own 8 x 8 texture and palette (uncompressed).
std::vector<u8> RawQuadWithItsTexture()
{
    using namespace gfx3dtool;
    ModelDesc m;
    m.name = "quad";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat;
    mat.name = "mat";
    mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
    mat.polyAttr = (31u << 16) | (3u << 6);
    mat.width = 8;
    mat.height = 8;
    m.materials.push_back(mat);
    DisplayList dl;
    dl.colour(0x7FFF).begin(1);
    dl.texCoord(0, 128).vertex(-4096, 0, -4096);
    dl.texCoord(128, 128).vertex(-4096, 0, 4096);
    dl.texCoord(128, 0).vertex(4096, 0, 4096);
    dl.texCoord(0, 0).vertex(4096, 0, -4096);
    dl.end();
    m.shapes.push_back({"quad_sh", dl.bytes()});
    m.texLinks.push_back({"tex", {0}});
    m.plttLinks.push_back({"tex_pl", {0}});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 4;
    m.quadCount = 1;
    TexDesc t;
    TexImage img;
    img.name = "tex";
    img.param = (3u << 26);
    img.texels.assign(32, 0x11);
    t.textures.push_back(img);
    Palette p;
    p.name = "tex_pl";
    p.colours = std::vector<u16>(16, 0x7C00);
    t.palettes.push_back(p);
    sys3dtool::NmdpDesc d;
    d.flags = 4;
    d.resourceFile = WriteResFile({m}, &t);
    return sys3dtool::WriteNmdp(d);
}

std::vector<u8> QuadWithItsTexture() { return orvtool::LzCompress(RawQuadWithItsTexture()); }

class StageRulesTest : public StageTest {
protected:
    // Every entry of the engine's toon table holds `colour`.
    static ::testing::AssertionResult ToonTableIs(u16 colour)
    {
        const u16* t = Geo3dGetState().toonTable;
        for (u32 i = 0; i < CStageMng::kToonEntries; ++i)
            if (t[i] != colour)
                return ::testing::AssertionFailure() << "entry " << i << " is 0x" << std::hex << t[i] << ", not 0x" << colour;
        return ::testing::AssertionSuccess();
    }
    // The fog bit (bit 15 of the polygon attribute word) of the stage model's first material.
    bool materialFog()
    {
        const G3dPart mat = Emu3dMdlGetMaterial(stage->renderObject().model, 0);
        const ByteSpan b = mat.bytes();
        if (b.size < 16) return false;
        const u8* p = b.data;
        const u32 word = static_cast<u32>(p[12]) | static_cast<u32>(p[13]) << 8 | static_cast<u32>(p[14]) << 16 |
                         static_cast<u32>(p[15]) << 24;
        return (word & (1u << 15)) != 0;
    }
};

TEST_F(StageRulesTest, TheToonTableFollowsEachChannelOfTheFadeThroughUpdates)
{
    u16 dark[32];
    for (u16& d : dark) d = 0x1234;
    Geo3dSetToonTable(dark);
    stage->initialize(&scene);
    EXPECT_TRUE(ToonTableIs(0x7FFF));

    put("e05.nmdp.lz", staging_fixture::Model());
    ASSERT_EQ(stage->setupSingleModel("e05", false), 0);
    stage->setHighlightMode(true, false);
    // From white (31, 31, 31) to (3, 12, 20) over two frames: halfway each channel moves by
    // trunc(d / 2): red 31 - 14 = 17, green 31 - 9 = 22, blue 31 - 5 = 26.
    const u16 target = (3 << 10) | (12 << 5) | 20;
    stage->startToonFade(2, target);
    EXPECT_TRUE(ToonTableIs(0x7FFF));
    stage->update();
    EXPECT_EQ(stage->getToonColor(), (17 << 10) | (22 << 5) | 26);
    EXPECT_TRUE(ToonTableIs((17 << 10) | (22 << 5) | 26));
    EXPECT_FALSE(stage->isToonFadeEnd());
    stage->update();
    EXPECT_EQ(stage->getToonColor(), target);
    EXPECT_TRUE(ToonTableIs(target));
    EXPECT_TRUE(stage->isToonFadeEnd());
    // A fade of 0 frames sets the table at once.
    stage->startToonFade(0, 0x001F);
    EXPECT_TRUE(ToonTableIs(0x001F));
    // The next fade starts from that colour, not from white: halfway from (0, 0, 31) to
    // (31, 0, 0) red rises by trunc(15.5) = 15 and blue falls by 15 to 16.
    stage->startToonFade(2, 0x7C00);
    stage->update();
    EXPECT_EQ(stage->getToonColor(), (15 << 10) | 16);
    EXPECT_TRUE(ToonTableIs((15 << 10) | 16));
}

TEST_F(StageRulesTest, FogSwitchesTheEngineAndEveryMaterialOfTheSingleModel)
{
    // Without a model nothing changes.
    Geo3dSetFogEnable(false);
    stage->setFog(1, 0, 0, 0);
    EXPECT_FALSE(Geo3dGetState().fogEnabled);

    put("b012.nmdp.lz", staging_fixture::Model());
    stage->setStage("b012", 0, false);
    ASSERT_TRUE(stage->isLoaded());
    EXPECT_FALSE(materialFog());
    stage->setFog(1, 0, 0, 0);
    EXPECT_TRUE(Geo3dGetState().fogEnabled);
    EXPECT_TRUE(materialFog());
    stage->setFog(0, 0, 0, 0);
    EXPECT_FALSE(Geo3dGetState().fogEnabled);
    EXPECT_FALSE(materialFog());
    stage->releaseStage();

    // A town switches the engine's fog off when it is set up.
    put("STAGEMNG_T.dat", stagetool::WriteTownArchive("t01", stagetool::FlatQuadModel(0x7C00, 8192, 0), {},
                                                      stagetool::FlatFloorCollision(8192)));
    Geo3dSetFogEnable(true);
    stage->setStage("t01", 0, false);
    EXPECT_FALSE(Geo3dGetState().fogEnabled);
}

TEST_F(StageRulesTest, AStageFromFilesTakesTheCallersHandles)
{
    put("m.nmdp.lz", staging_fixture::Model());
    put("m.mcl.lz", orvtool::LzCompress(stagetool::FlatFloorCollision(4096)));
    ds::CFileData model, anim, collision;
    ASSERT_TRUE(model.load("m.nmdp.lz", 1));
    ASSERT_TRUE(collision.load("m.mcl.lz", 1));
    EXPECT_EQ(stage->setStageFromFiles(&model, &anim, &collision), 0);
    EXPECT_EQ(model.data(), nullptr);
    EXPECT_EQ(collision.data(), nullptr);
    EXPECT_TRUE(stage->isLoaded());
    EXPECT_NE(stage->renderObject().model.file, nullptr);
    EXPECT_EQ(scene.getLayerSize(0), 1u);
    EXPECT_TRUE(stage->restrictor().isRegistered());
    stage->releaseStage();
    EXPECT_EQ(scene.getLayerSize(0), 0u);

    // No model: -1, and the empty render object still joins the scene.
    ASSERT_TRUE(collision.load("m.mcl.lz", 1));
    EXPECT_EQ(stage->setStageFromFiles(&model, &anim, &collision), -1);
    EXPECT_EQ(scene.getLayerSize(0), 1u);
    EXPECT_TRUE(stage->restrictor().isRegistered());
}

TEST_F(StageRulesTest, OnlyTexturedBattleBackgroundsAskedToReserveBanksReserveThem)
{
    for (const char* n : {"b020", "b022", "e020", "s020"}) put(std::string(n) + ".nmdp.lz", QuadWithItsTexture());
    put("b021.nmdp.lz", staging_fixture::Model());
    const struct {
        const char* name;
        bool reserve;
        bool reserved;
    } cases[] = {
        {"b020", true, true},    // battle, textured, asked
        {"s020", true, true},    // a summon background is a battle stage too
        {"b022", false, false},  // not asked
        {"e020", true, false},   // an event set never reserves
        {"b021", true, false},   // a model without textures
    };
    for (const auto& c : cases) {
        stage->setStage(c.name, 0, c.reserve);
        stage->releaseStage();
    }
    // Each set-up logs its name first; the reservation logs the texture and palette sizes.
    const std::string out = console();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = out.find(std::string("setstage[ ") + c.name + " ]");
        ASSERT_NE(from, std::string::npos);
        const size_t to = out.find("setstage[ ", from + 1);
        const std::string part = out.substr(from, to == std::string::npos ? std::string::npos : to - from);
        EXPECT_EQ(part.find("TEXSIZE ") != std::string::npos, c.reserved);
        EXPECT_EQ(part.find("PLTTSIZE ") != std::string::npos, c.reserved);
    }
}

TEST_F(StageRulesTest, TheToonFadeHoldsItsTargetOnceItsLastFrameHasPassed)
{
    put("e05.nmdp.lz", staging_fixture::Model());
    ASSERT_EQ(stage->setupSingleModel("e05", false), 0);
    stage->setHighlightMode(true, false);
    stage->startToonFade(2, 0x0000);
    stage->update();
    stage->update();
    ASSERT_TRUE(stage->isToonFadeEnd());
    // Further frames leave the colour and the table on the target.
    for (int i = 0; i < 3; ++i) {
        stage->update();
        EXPECT_EQ(stage->getToonColor(), 0x0000) << "update " << i;
        EXPECT_TRUE(ToonTableIs(0x0000)) << "update " << i;
    }
}

TEST_F(StageRulesTest, SettingTheManagerUpAgainTurnsTheToonFadeOffAndBackToWhite)
{
    put("e05.nmdp.lz", staging_fixture::Model());
    ASSERT_EQ(stage->setupSingleModel("e05", false), 0);
    stage->setHighlightMode(true, false);
    stage->startToonFade(0, 0x0000);
    ASSERT_EQ(stage->getToonColor(), 0x0000);
    stage->releaseStage();
    stage->initialize(&scene);
    EXPECT_EQ(stage->getToonColor(), 0x7FFF);
    EXPECT_TRUE(ToonTableIs(0x7FFF));
    // The fade is off again until the highlight is asked for: a fade now changes nothing.
    stage->startToonFade(0, 0x001F);
    EXPECT_EQ(stage->getToonColor(), 0x7FFF);
    EXPECT_TRUE(ToonTableIs(0x7FFF));
    EXPECT_FALSE(stage->isToonFadeEnd());
}

// Kind 0 of the fixture's animation set lasts 12 frames, kind 1 4 and kind 2 3.
TEST_F(StageRulesTest, EveryWayOfSettingAStageUpStartsItsAnimationsAtFrameZeroAndLoopsThem)
{
    put("STAGEMNG_T.dat", stagetool::WriteTownArchive("t01", stagetool::FlatQuadModel(0x7C00, 8192, 0),
                                                      fixture_sys3d::JointNamp(), stagetool::FlatFloorCollision(8192)));
    put("e05.nmdp.lz", staging_fixture::Model());
    put("e05.namp.lz", orvtool::LzCompress(fixture_sys3d::JointNamp()));
    put("BTL.dat", stagetool::WriteTownArchive("b010", stagetool::FlatQuadModel(0x7C00, 8192, 0),
                                               fixture_sys3d::JointNamp(), stagetool::FlatFloorCollision(8192)));
    const char* const ways[] = {"town", "event set", "battle archive"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        ds::fs::CMassFileEx battle;
        if (way == ways[0]) stage->setStage("t01", 0, false);
        if (way == ways[1]) stage->setStage("e05", 0, false);
        if (way == ways[2]) {
            battle.open("BTL.dat");
            ASSERT_TRUE(battle.isOpen());
            ASSERT_EQ(stage->setStageFromMass(&battle, "b010"), 0);
        }
        ds::sys3d::CAnimSet& anims = stage->animSet();
        for (u32 kind = 0; kind < 3; ++kind) {
            ASSERT_TRUE(anims.isLoaded(kind)) << kind;
            EXPECT_EQ(anims.getFrame(kind), 0) << kind;
        }
        // Frames 1 .. 11 of the longest, then back to 0 rather than holding at 11.
        for (s32 f = 1; f <= 12; ++f) {
            stage->update();
            EXPECT_EQ(anims.getFrame(0), f % 12) << "update " << f;
        }
        EXPECT_EQ(anims.getFrame(1), 0);  // 4 frames: wrapped three times
        EXPECT_EQ(anims.getFrame(2), 0);  // 3 frames: wrapped four times
        stage->releaseStage();
    }
}

TEST_F(StageRulesTest, ABattleBackgroundFromAnOpenArchiveIsABattleStageThatReservesItsBanks)
{
    put("BTL.dat", stagetool::WriteTownArchive({{"b010", RawQuadWithItsTexture(), {}, {}},
                                                {"b011", stagetool::FlatQuadModel(0x7C00, 8192, 0), {}, {}}}));
    ds::fs::CMassFileEx archive;
    archive.open("BTL.dat");
    ASSERT_TRUE(archive.isOpen());
    EXPECT_EQ(stage->setStageFromMass(&archive, "b010"), 0);
    EXPECT_TRUE(stage->isLoaded());
    EXPECT_EQ(stage->kind(), CStageMng::KIND_BATTLE);
    EXPECT_EQ(scene.getLayerSize(0), 1u);
    EXPECT_NE(stage->renderObject().model.file, nullptr);
    stage->releaseStage();
    EXPECT_EQ(scene.getLayerSize(0), 0u);
    // A background without textures reserves nothing.
    EXPECT_EQ(stage->setStageFromMass(&archive, "b011"), 0);
    EXPECT_EQ(stage->kind(), CStageMng::KIND_BATTLE);
    // The reservation logs the texture and palette sizes (read once: reading ends the capture).
    const std::string out = console();
    const size_t textured = out.find("setStageFromMass[ b010 ]");
    const size_t plain = out.find("setStageFromMass[ b011 ]");
    ASSERT_NE(textured, std::string::npos);
    ASSERT_NE(plain, std::string::npos);
    const std::string first = out.substr(textured, plain - textured);
    EXPECT_NE(first.find("TEXSIZE "), std::string::npos);
    EXPECT_NE(first.find("PLTTSIZE "), std::string::npos);
    EXPECT_EQ(out.find("TEXSIZE ", plain), std::string::npos);
}

TEST_F(StageRulesTest, EventAndSummonSetsLoadTheirMotionFromLooseFilesAndPlayItAsAsked)
{
    // Each motion of the file lasts 10 frames.
    for (const char* n : {"e05", "s04"}) {
        SCOPED_TRACE(n);
        put(std::string(n) + ".nmdp.lz", staging_fixture::Model());
        put(std::string(n) + ".ncap.lz", staging_fixture::Motion({42, 43}));
        stage->setStage(n, 0, false);
        stage->setStageMotion(n);
        ASSERT_GE(stage->stageMotionIndex(), 0);
        // Played once: it stops on its last frame.
        stage->startMotion(43, false, 0);
        for (int i = 0; i < 12; ++i) stage->update();
        EXPECT_EQ(stage->motionSet().getCurrentId(), 43);
        EXPECT_TRUE(stage->motionSet().isEnd());
        EXPECT_EQ(stage->motionSet().getFrame(), 9);
        // Looping: ten frames later it is back at its first.
        stage->startMotion(42, true, 0);
        for (int i = 0; i < 10; ++i) stage->update();
        EXPECT_EQ(stage->motionSet().getCurrentId(), 42);
        EXPECT_FALSE(stage->motionSet().isEnd());
        EXPECT_EQ(stage->motionSet().getFrame(), 0);
        stage->releaseStage();
    }
}

class StageCollisionDelayTest : public FieldTest {};

TEST_F(StageCollisionDelayTest, ChipZerosCollisionReturnsOnTheTenthUpdateExactly)
{
    open(0, 2, 2);
    FixedVec3 p{2 * staging_fixture::kChip + staging_fixture::kChip / 2, 0, 2 * staging_fixture::kChip};
    EXPECT_EQ(stage->trackPosition(&p), 1);
    ASSERT_NE(stage->currentChip(), 0);
    for (int i = 1; i <= 9; ++i) {
        stage->update();
        EXPECT_FALSE(stage->chip(0).collision.isRegistered()) << "after update " << i;
    }
    stage->update();
    EXPECT_TRUE(stage->chip(0).collision.isRegistered());
}

}  // namespace
