// The battle stage drawn offscreen and read back: the background of the battle map archive,
// two party members built through their battle models and a monster through its own, seen
// from the encounter's standard camera. Where each should appear is projected here with the
// camera's look-at and field of view in double precision, not with the drawing code; the
// colours are the models' own.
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
#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/battle/monster_model/character_mng_monster_models.h"
#include "user/battle/player_model/player_presentation.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using Px = std::array<u8, 4>;
// Draws one real frame and compares single pixels with colours worked out independently. SetUp()
// gives the floor and each fighter a plain colour of its own, draw() renders and reads back a
// frame, and at() finds the pixel for a point in the world through Project(). A fighter that is
// missing, misplaced or given another's model therefore shows up as a wrong colour. The probes lie
// inside the squares or clearly outside them, so small rasterizing differences do not matter.
constexpr s32 kFx = 4096;
// Five bits per channel with red lowest: the floor is blue, the first member red, the second green
// and the monster yellow (red and green full).
constexpr u16 kFloor = 0x7C00, kFirst = 0x001F, kSecond = 0x03E0, kMonsterColour = 0x03FF;
constexpr s16 kHalf = 0x7000;  // 7.0: the fighters' standing squares and the floor

// Widens each five-bit channel to eight bits so that 31 becomes 255: 0x7C00 gives (0, 0, 255).
Px Rgb(u16 c)
{
    auto ch = [](u32 v) { return static_cast<u8>(v * 255 / 31); };
    return {ch(c & 31), ch((c >> 5) & 31), ch((c >> 10) & 31), 255};
}

// Counted from the top left corner: Project() subtracts the upward axis, so y grows downwards.
struct Pixel {
    int x, y;
};

// Look-at and perspective of the camera, mapped to the 480 × 320 frame.
Pixel Project(const ds::sys3d::CCamera& cam, double x, double y, double z)
{
    const double ex = cam.position.x / 4096.0, ey = cam.position.y / 4096.0, ez = cam.position.z / 4096.0;
    double fx = cam.target.x / 4096.0 - ex, fy = cam.target.y / 4096.0 - ey, fz = cam.target.z / 4096.0 - ez;
    const double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    fx /= fl, fy /= fl, fz /= fl;
    // side = f × up (up = +y), then u = side × f
    double sx = -fz, sy = 0, sz = fx;
    // The side vector is level, so its length is 0 for a camera looking straight up or down; the
    // view must be tilted away from the vertical.
    const double sl = std::sqrt(sx * sx + sz * sz);
    sx /= sl, sz /= sl;
    const double ux = sy * fz - sz * fy, uy = sz * fx - sx * fz, uz = sx * fy - sy * fx;
    const double dx = x - ex, dy = y - ey, dz = z - ez;
    const double cx = dx * sx + dy * sy + dz * sz, cy = dx * ux + dy * uy + dz * uz, depth = dx * fx + dy * fy + dz * fz;
    // The camera stores the sine and cosine of half the vertical angle, so their quotient is the
    // tangent that perspective needs; the aspect then widens it for x.
    const double tanHalf = static_cast<double>(cam.fovySin) / cam.fovyCos;
    const double aspect = cam.aspect / 4096.0;
    const double ndcX = cx / (depth * tanHalf * aspect), ndcY = cy / (depth * tanHalf);
    // Maps -1..1 to the frame with y turned over: (0.5, 0.5) becomes x = 240 + 120 = 360 and y =
    // 160 - 80 = 80. The point must lie in front of the camera, at a positive depth.
    return {static_cast<int>(std::lround(240 + ndcX * 240)), static_cast<int>(std::lround(160 - ndcY * 160))};
}

class BattleStagePictureTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        StagingTest::SetUp();
        // The shadows have to exist to be loaded, but at a half side of 1/4096 they are too small
        // to colour a probed pixel.
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0x0000, 1, 0));
        orvtool::MassWriter mass;
        mass.add("b03.nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(kFloor, kHalf, 0, true)));
        put("battle_map.dat", mass.build());
        auto standing = [&](const char* name, u16 colour) {
            put(std::string(name) + ".nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(colour, kHalf, 0, false)));
            put(std::string(name) + ".ntxp.lz", staging_fixture::Texture());
        };
        standing("p03_00", kFirst);
        standing("p05_00", kSecond);
        standing("m012_00", kMonsterColour);
        for (const char* m : {"b_p_common", "b_pc_form_01", "b_0000", "b_poise010", "b_p0000"})
            put(std::string(m) + ".ncap.lz", staging_fixture::Motion({2004}));
        put("b_m012.ncap.lz", staging_fixture::Motion({101}));

        // Character rows of model size 1.0; the weapon rows' poise motion 10.
        orvtool::BattleParamDesc d;
        // Six rows, because the rows are found by character number and the test uses characters 3
        // and 5.
        for (s32 i = 0; i < 6; ++i) {
            orvtool::Bytes row(24, 0);
            row[13] = 0x10;  // 4096 at byte 12
            d.characterRows.push_back(row);
        }
        for (auto& table : d.weapons) {
            for (s32 k = 0; k < 23; ++k) {
                orvtool::WeaponRowDesc w;
                w.word = 10;
                table.push_back(w);
            }
        }
        // Both packs are members and not locals because parse() takes a span; the bytes last until
        // TearDown() has cleared the tables.
        params = orvtool::WriteBattleParamPack(d);
        ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(params.data(), params.size())));
        orvtool::MonsterChainDesc chain;
        orvtool::MonsterDesc slime;
        slime.id = 5;
        slime.modelNumber = 12;
        chain.monsters = {slime};
        monsters = orvtool::WriteMonsterPack(chain);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(monsters.data(), monsters.size())));
    }
    void TearDown() override
    {
        display.terminate();
        display.deleteScenes();
        MonsterManager::instance().unload();
        btl::BattleParameter::instance().clear();
        StagingTest::TearDown();
    }
    // Each call advances the camera by one step, so a running shake is one frame further on in
    // every picture.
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
    // Projects with the camera as it stands now, so the picture must be the one from the latest
    // draw(). A point that falls outside the frame fails here, before its colour is looked at.
    Px at(const std::vector<u8>& img, double x, double y, double z) const
    {
        const Pixel p = Project(display.camera().camera(), x, y, z);
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, 480);
        EXPECT_GE(p.y, 0);
        EXPECT_LT(p.y, 320);
        return GlTestContext::At(img, 480, p.x, p.y);
    }

    std::vector<u8> params, monsters;
    btl::BattleDisplay display;
};

TEST_F(BattleStagePictureTest, TwoPartyMembersAndAMonsterStandWhereTheCameraProjectsThem)
{
    display.initialize(3, 0);
    display.camera().toStandardCamera();

    btl::CharacterMngPlayerPort port;
    btl::PlayerModelServices services;
    services.conditionFlag = [](s32, s32) { return false; };
    services.port = &port;
    btl::PlayerModel models(services);
    pl::Player record{-1};
    // Conditions can change which model is built, as the frog condition does, so the shared record
    // starts with none and the members get p03_00 and p05_00.
    record.getConditions().clearAll();
    btl::BattlePlayer members[2];
    const s32 characters[2] = {3, 5};
    const FixedVec3 homes[2] = {{-20 * kFx, 0, 50 * kFx}, {20 * kFx, 0, 50 * kFx}};
    for (int i = 0; i < 2; ++i) {
        btl::BattlePlayer& m = members[i];
        m.partyData = &record;
        m.characterId = characters[i];
        m.partyPosition = static_cast<s16>(i);
        m.position = homes[i];
        models.buildModelNow(m, false);
        ASSERT_EQ(m.displayState, btl::PlayerModel::kReady);
        m.pendingModelState = 1;
        models.onModelStateRequest(m);
    }

    btl::ScopedMonsterModels monsterModels;
    btl::BattleMonster slime;
    slime.mbSetup(MonsterManager::instance().findMonster(5));
    slime.homePosition = {0, 0, -40 * kFx};
    ASSERT_TRUE(slime.mbCreateModel());

    const std::vector<u8> img = draw();
    // Each fighter's square: its upper half above its place (the players stand on their
    // height offset, 2793 and 0 in 20.12).
    EXPECT_LE(RgbDistance(at(img, -20, 3.5 + 2793 / 4096.0, 50), Rgb(kFirst)), 8);
    // Still inside the square: it reaches 7 to either side and 7 above its place, and the probe is
    // 5 across and 6 up.
    EXPECT_LE(RgbDistance(at(img, -20 + 5, 6, 50), Rgb(kFirst)), 8);
    EXPECT_LE(RgbDistance(at(img, 20, 3.5, 50), Rgb(kSecond)), 8);
    EXPECT_LE(RgbDistance(at(img, 20 - 5, 6, 50), Rgb(kSecond)), 8);
    EXPECT_LE(RgbDistance(at(img, 0, 3.5, -40), Rgb(kMonsterColour)), 8);
    EXPECT_LE(RgbDistance(at(img, 5, 5, -40), Rgb(kMonsterColour)), 8);
    // The floor between them, and nothing past the squares' edges.
    EXPECT_LE(RgbDistance(at(img, 0, 0, 0), Rgb(kFloor)), 8);
    // Height 9 is above the first member's top edge at 7 + 2793 / 4096, about 7.68. The next two
    // probes pass the monster's top at 7 and the second member's right edge at 27, so all three
    // must find the empty background.
    EXPECT_LE(RgbDistance(at(img, -20, 9, 50), Rgb(0)), 8);
    EXPECT_LE(RgbDistance(at(img, 0, 12, -40), Rgb(0)), 8);
    EXPECT_LE(RgbDistance(at(img, 40, 3.5, 50), Rgb(0)), 8);

    // A shake moves the picture; its end puts every fighter back on its pixel.
    display.camera().startShake(3, 40 * kFx, 40 * kFx);
    (void)draw();
    (void)draw();
    // The third draw uses up the last of the three shake frames. With a strength of 40 units, an
    // offset left in the camera would show the fighters away from the probed points.
    const std::vector<u8> settled = draw();
    EXPECT_LE(RgbDistance(at(settled, -20, 3.5 + 2793 / 4096.0, 50), Rgb(kFirst)), 8);
    EXPECT_LE(RgbDistance(at(settled, 0, 3.5, -40), Rgb(kMonsterColour)), 8);
    for (auto& m : members) models.releaseModel(m);
    slime.mbReleaseModel();
}

}  // namespace
