// The performers drawn offscreen over the battle stage and read back. A fade over a monster
// ends on the very picture of the stage without that monster; half-way the monster is mixed
// with what lies behind it. The slanted wipe lights a band that runs from the screen's left
// edge to its near edge with its lower end trailing to the left; beside the band the picture
// is unchanged. The band's place is worked out here from the edges, in the handheld's
// 256 × 192 screen shown on the 480 × 320 frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/base/byte_span.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/egs/staging_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/battle/monster_model/character_mng_monster_models.h"
#include "user/battle/part/run_performer_view.h"
#include "user/battle/performer/performer.h"
#include "user/battle/stage/battle_display.h"
#include "user/battle/stage/character_mng_fighter_models.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/monster/battle_monster.h"

namespace {

using Px = std::array<u8, 4>;
constexpr s32 kFx = 4096;
constexpr u16 kFloor = 0x7C00, kMonsterColour = 0x03FF;
constexpr s16 kHalf = 0x7000;
constexpr int kFrameWidth = 480, kFrameHeight = 320;

Px Rgb(u16 c)
{
    auto ch = [](u32 v) { return static_cast<u8>(v * 255 / 31); };
    return {ch(c & 31), ch((c >> 5) & 31), ch((c >> 10) & 31), 255};
}

// Look-at and perspective of the camera, mapped to the frame.
std::array<int, 2> Project(const ds::sys3d::CCamera& cam, double x, double y, double z)
{
    const double ex = cam.position.x / 4096.0, ey = cam.position.y / 4096.0, ez = cam.position.z / 4096.0;
    double fx = cam.target.x / 4096.0 - ex, fy = cam.target.y / 4096.0 - ey, fz = cam.target.z / 4096.0 - ez;
    const double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    fx /= fl, fy /= fl, fz /= fl;
    double sx = -fz, sz = fx;
    const double sl = std::sqrt(sx * sx + sz * sz);
    sx /= sl, sz /= sl;
    const double ux = -sz * fy, uy = sz * fx - sx * fz, uz = sx * fy;
    const double dx = x - ex, dy = y - ey, dz = z - ez;
    const double cx = dx * sx + dz * sz, cy = dx * ux + dy * uy + dz * uz, depth = dx * fx + dy * fy + dz * fz;
    const double tanHalf = static_cast<double>(cam.fovySin) / cam.fovyCos;
    const double aspect = cam.aspect / 4096.0;
    return {static_cast<int>(std::lround(240 + cx / (depth * tanHalf * aspect) * 240)),
            static_cast<int>(std::lround(160 - cy / (depth * tanHalf) * 160))};
}

// The frame point of a world point moved by (right, up) along the camera's own axes: what a
// move of that much in view space shows.
std::array<int, 2> ProjectMoved(const ds::sys3d::CCamera& cam, double x, double y, double z, double right, double up)
{
    const double ex = cam.position.x / 4096.0, ey = cam.position.y / 4096.0, ez = cam.position.z / 4096.0;
    double fx = cam.target.x / 4096.0 - ex, fy = cam.target.y / 4096.0 - ey, fz = cam.target.z / 4096.0 - ez;
    const double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    fx /= fl, fy /= fl, fz /= fl;
    double sx = -fz, sz = fx;
    const double sl = std::sqrt(sx * sx + sz * sz);
    sx /= sl, sz /= sl;
    const double ux = -sz * fy, uy = sz * fx - sx * fz, uz = sx * fy;
    return Project(cam, x + right * sx + up * ux, y + up * uy, z + right * sz + up * uz);
}

class PerformerPictureTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        StagingTest::SetUp();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0x0000, 1, 0));
        orvtool::MassWriter mass;
        mass.add("b03.nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(kFloor, kHalf, 0, true)));
        put("battle_map.dat", mass.build());
        put("m012_00.nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(kMonsterColour, kHalf, 0, false, "mat", true)));
        put("m012_00.ntxp.lz", staging_fixture::Texture());
        put("b_m012.ncap.lz", staging_fixture::Motion({101}));
        orvtool::MonsterChainDesc chain;
        orvtool::MonsterDesc slime;
        slime.id = 5;
        slime.modelNumber = 12;
        chain.monsters = {slime};
        monsters = orvtool::WriteMonsterPack(chain);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(monsters.data(), monsters.size())));

        display.initialize(3, 0);
        display.camera().toStandardCamera();
        models = std::make_unique<btl::ScopedMonsterModels>();
        btl::fighterServices().models = &fighterModels;
        monster.mbSetup(MonsterManager::instance().findMonster(5));
        monster.homePosition = {0, 0, -40 * kFx};
        ASSERT_TRUE(monster.mbCreateModel());
        btl::BattlePerformer::instance().initialize();
    }
    void TearDown() override
    {
        btl::BattlePerformer::instance().stop();
        monster.mbReleaseModel();
        models.reset();
        btl::fighterServices().models = nullptr;
        display.terminate();
        display.deleteScenes();
        MonsterManager::instance().unload();
        StagingTest::TearDown();
    }
    std::vector<u8> draw()
    {
        GlTestContext::Shared().BeginFrame();
        glDisable(GL_ALPHA_TEST);
        Geo3dResetState();
        Emu3dGlobalReset();
        GxResetAllState();
        Main2dResetBgAffine();
        Set3dDrawEnabled(true);
        display.updateCamera();
        display.drawMain(false);
        return GlTestContext::Shared().Read();
    }
    Px monsterPixel(const std::vector<u8>& img)
    {
        const auto p = Project(display.camera().camera(), 0, 3.5, -40);
        return GlTestContext::At(img, kFrameWidth, p[0], p[1]);
    }
    // A point of the handheld's screen on the frame (its width spread over the frame's).
    static Px screenPixel(const std::vector<u8>& img, int x, int y)
    {
        return GlTestContext::At(img, kFrameWidth, x * kFrameWidth / 256, y * kFrameHeight / 192);
    }

    std::vector<u8> monsters;
    btl::BattleDisplay display;
    std::unique_ptr<btl::ScopedMonsterModels> models;
    btl::CharacterMngFighterModels fighterModels;
    btl::BattleMonster monster;
};

TEST_F(PerformerPictureTest, AFadeEndsOnThePictureWithoutTheMonster)
{
    btl::BattlePerformer& performer = btl::BattlePerformer::instance();
    EXPECT_LE(RgbDistance(monsterPixel(draw()), Rgb(kMonsterColour)), 8);

    performer.select(btl::BattlePerformer::kTranslucence);
    performer.setFadeDuration(4);
    performer.setTarget(monster);
    performer.start();
    performer.update();
    performer.update();
    const Px half = monsterPixel(draw());
    EXPECT_GT(RgbDistance(half, Rgb(kMonsterColour)), 40) << "half-way: mixed";
    performer.update();
    performer.update();
    EXPECT_FALSE(performer.isActive());
    const std::vector<u8> faded = draw();

    performer.stop();
    monster.mbReleaseModel();
    const std::vector<u8> without = draw();
    // Behind the monster half-way: neither the monster nor the stage alone.
    EXPECT_GT(RgbDistance(half, monsterPixel(without)), 40);
    ASSERT_EQ(faded.size(), without.size());
    EXPECT_TRUE(faded == without) << "the faded monster leaves nothing of itself";
}

// A fighter's raw alpha is on the models' own 0-31 scale, the percentage following from it;
// the wipe's target keeps 30 of 31 and so stays all but opaque on the picture.
TEST_F(PerformerPictureTest, RawAlphaIsThirtyFirstsOfTheModel)
{
    CCharacterMng& mng = CCharacterMng::instance();
    struct Row {
        s32 raw;
        s32 storedRaw;
        s32 percent;
    };
    constexpr Row kRows[] = {{0, 0, 0}, {15, 15, 48}, {30, 30, 96}, {31, 31, 100}, {40, 31, 100}, {-1, -1, 100}};
    for (const Row& r : kRows) {
        monster.setAlphaRaw(r.raw);
        EXPECT_EQ(mng.getAlphaRaw(monster.modelIndex), r.storedRaw) << r.raw;
        EXPECT_EQ(mng.getAlphaPercent(monster.modelIndex), r.percent) << r.raw;
    }

    btl::BattlePerformer& performer = btl::BattlePerformer::instance();
    performer.select(btl::BattlePerformer::kSlantVanish);
    performer.setTarget(monster);
    EXPECT_EQ(mng.getAlphaRaw(monster.modelIndex), btl::BPSlantVanish::kTargetRawAlpha);
    EXPECT_EQ(mng.getAlphaPercent(monster.modelIndex), 96);
    // One part in 31 of the floor behind it (the monster and the floor differ by 255 in each
    // channel): about 8 a channel.
    EXPECT_LE(RgbDistance(monsterPixel(draw()), Rgb(kMonsterColour)), 30) << "30 of 31: nearly opaque";
    performer.stop();
}

// The split model: its four pieces move apart from the centre of its box along the camera's
// axes by spread × radius (here the quad's half-size 7.0, so two steps of 0.25 move each piece
// 3.5 sideways and 3.5 up or down). A point just beside the centre is left empty, the same
// point 3.5 further out on both axes shows the piece; the whole model stays hidden after.
TEST_F(PerformerPictureTest, TheSplitModelsPiecesMoveApartFromTheCentreOfItsBox)
{
    btl::RunPerformerView view(display);
    btl::PerformerView* before = btl::setPerformerView(&view);
    btl::BattlePerformer& performer = btl::BattlePerformer::instance();
    display.scene(0)->addRenderObject(&performer, 3);
    const ds::sys3d::CCamera& cam = display.camera().camera();
    const auto pixel = [&](const std::vector<u8>& img, double right, double up) {
        const auto p = ProjectMoved(cam, 0, 0, -40, right, up);
        return GlTestContext::At(img, kFrameWidth, p[0], p[1]);
    };

    btl::RunPerformerView::Split split{};
    ASSERT_TRUE(btl::RunPerformerView::splitOf(monster.modelIndex, &split));
    EXPECT_EQ(split.radius, 7 * kFx);
    EXPECT_FLOAT_EQ(btl::RunPerformerView::pieceOffset(split.radius, 2 * btl::BPDivide::kSpreadStep), 3.5f);

    performer.select(btl::BattlePerformer::kDivide);
    performer.setTarget(monster);
    performer.start();
    const std::vector<u8> together = draw();  // spread 0: the pieces make up the model
    EXPECT_LE(RgbDistance(pixel(together, 1.5, 2), Rgb(kMonsterColour)), 30);
    EXPECT_LE(RgbDistance(pixel(together, -1.5, 2), Rgb(kMonsterColour)), 30);
    performer.update();
    performer.update();
    const std::vector<u8> apart = draw();
    EXPECT_TRUE(CCharacterMng::instance().isHidden(monster.modelIndex)) << "only the pieces show";

    performer.stop();
    monster.mbReleaseModel();
    const std::vector<u8> without = draw();
    EXPECT_EQ(pixel(apart, 1.5, 2), pixel(without, 1.5, 2)) << "beside the centre: empty";
    EXPECT_EQ(pixel(apart, -1.5, 2), pixel(without, -1.5, 2));
    EXPECT_LE(RgbDistance(pixel(apart, 5, 5.5), Rgb(kMonsterColour)), 30) << "the upper right piece";
    EXPECT_LE(RgbDistance(pixel(apart, -5, 5.5), Rgb(kMonsterColour)), 30) << "the upper left piece";
    EXPECT_NE(pixel(without, 5, 5.5), pixel(apart, 5, 5.5));

    display.scene(0)->removeRenderObject(&performer);
    btl::setPerformerView(before);
}

TEST_F(PerformerPictureTest, TheWipeLightsABandFromTheLeftEdgeToItsNearEdge)
{
    btl::RunPerformerView view(display);
    btl::PerformerView* before = btl::setPerformerView(&view);
    btl::BattlePerformer& performer = btl::BattlePerformer::instance();
    display.scene(0)->addRenderObject(&performer, 3);
    const std::vector<u8> plain = draw();

    performer.select(btl::BattlePerformer::kSlantVanish);
    performer.setTarget(monster);
    performer.start();
    // Eight steps of 1/16: the near edge at the middle of the screen, the lower end 32
    // pixels behind; at mid-height the band spans x -16 .. 112.
    for (int i = 0; i < 8; ++i) performer.update();
    EXPECT_TRUE(performer.isActive());
    const std::vector<u8> wiped = draw();

    struct Probe {
        int x;
        bool inside;
    };
    constexpr Probe kProbes[] = {{4, true}, {60, true}, {104, true}, {120, false}, {200, false}, {250, false}};
    for (const Probe& p : kProbes) {
        const Px was = screenPixel(plain, p.x, 96);
        const Px now = screenPixel(wiped, p.x, 96);
        if (p.inside) {
            for (int c = 0; c < 3; ++c) EXPECT_GT(now[c], was[c]) << "x " << p.x << " channel " << c;
        } else {
            EXPECT_EQ(now, was) << "x " << p.x;
        }
    }
    // The lower end trails: near the bottom the band ends further left than at the top.
    EXPECT_NE(screenPixel(wiped, 120, 4), screenPixel(plain, 120, 4)) << "top row: inside up to 128";
    EXPECT_EQ(screenPixel(wiped, 120, 186), screenPixel(plain, 120, 186)) << "bottom row: ends near 97";

    performer.stop();
    display.scene(0)->removeRenderObject(&performer);
    btl::setPerformerView(before);
}

}  // namespace
