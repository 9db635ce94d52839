// A hit as the player sees it: the playback places the hit effect on a monster and pops the
// damage number over it, both drawn offscreen and read back. The effect is a still red square
// one unit wide worked out from its record and the orthographic test view; the number shows
// in the band above the monster and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/system/ds/sys3d/scene/ortho_view.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tests/user/battle/playback/playback_fixture.h"
#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/battle/effect/effect_mng_backend.h"
#include "user/battle/playback/hud_playback.h"
#include "user/egs/effect/effect_mng.h"

namespace {

using namespace playbacktest;

constexpr s16 kHitEffect = 3;
constexpr s32 kMonsterX = 4;       // world units
constexpr s32 kNumberHeight = 3;   // the monster's number offset, upwards

// The HUD's world-to-screen is the ortho view's.
class OrthoGame : public hudtest::FakeGame {
public:
    void worldToScreen(const FixedVec3& p, s32* x, s32* y) const override
    {
        *x = static_cast<s32>(ortho_view::PixelX(p.x / 4096.0));
        *y = static_cast<s32>(ortho_view::PixelY(p.y / 4096.0));
    }
};

class HitPictureTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        efptool::ParticleParams still;
        still.flags = 1;  // loops: stays while the picture is taken
        still.groups = 1;
        still.heads = 1;
        still.duration = 1;
        still.life = 30;
        still.interval = 1;
        orvtool::MassWriter mass;
        mass.add("resident.lz", orvtool::LzCompress(efptool::WriteIdTable({{}, {}, {}, {90, 91}})));
        mass.add("e041.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                    {eldtest::ParticleRecord(91, still, eldtest::SolidAnim(31, 0, 0, 31, 2048))})));
        tree_->put("EFFECT.dat", mass.build());
        mng.initialize(&scene);
        mng.loadResident(0);
        btl::fighterServices() = {};
        btl::fighterServices().effects = &effects;
        monster.position = {kMonsterX * 4096, 0, 0};
        fighters.monsters[0] = &monster;
        fighters.all.push_back(&monster);
        btl::MonsterLook look;
        look.numberOffset = {0, kNumberHeight, 0};
        records.monsters[monster.getId()] = look;
    }
    void TearDown() override
    {
        playback.reset();
        effects.destroyAll();
        mng.destroyAllEffects();
        mng.unloadAll();
        mng.terminate();
        btl::fighterServices() = {};
        HudTest::TearDown();
    }
    std::vector<u8> draw(bool withHud)
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        ortho_view::Load({0, 0, 10 * 4096}, {0, 0, 0}, {0, 4096, 0});
        scene.drawElements();
        if (withHud) sys2d::Manager::instance().draw(0);
        return gl.Read();
    }
    void makePlayback(btl::Battle2D& hud)
    {
        hudPlayback = std::make_unique<btl::HudPlayback>(hud);
        services.roster = &fighters;
        services.effects = &effects;
        services.hud = hudPlayback.get();
        services.battle = &battle;
        services.records = &records;
        services.forms = &forms;
        playback = std::make_unique<btl::BattleBehavior>(services);
    }

    ds::sys3d::Scene scene;
    eff::CEffectMng mng;
    btl::EffectMngBackend backend{mng};
    btl::BattleEffect effects{backend};
    Log log;
    TestMonster monster{5, log};
    Roster fighters;
    RecordingBattle battle{log};
    FakeRecords records;
    RecordingForms forms{log};
    std::unique_ptr<btl::HudPlayback> hudPlayback;
    btl::PlaybackServices services;
    std::unique_ptr<btl::BattleBehavior> playback;
    OrthoGame orthoGame;
};

TEST_F(HitPictureTest, HitEffectOnTheMonsterAndItsDamageNumberAbove)
{
    btl::Battle2D::create();
    btl::Battle2D& hud = *btl::Battle2D::instance();
    hud.initialize(orthoGame, roster, btl::hudMessageText(), &common_, &battle_);
    makePlayback(hud);
    ASSERT_NE(effects.load(41, false), nullptr);
    ASSERT_TRUE(playback->placeTargetEffect(0, 0, kHitEffect, 1, &monster, 0));
    for (int i = 0; i < 2; ++i) {
        effects.update();
        effects.flush();
    }
    const std::vector<u8> effectOnly = draw(false);
    // The effect: a square of one unit around the monster's hit point.
    const int x0 = static_cast<int>(ortho_view::PixelX(kMonsterX - 0.5));
    const int x1 = static_cast<int>(ortho_view::PixelX(kMonsterX + 0.5));
    const int y0 = static_cast<int>(ortho_view::PixelY(0.5));
    const int y1 = static_cast<int>(ortho_view::PixelY(-0.5));
    int red = 0, stray = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            const auto c = GlTestContext::At(effectOnly, 480, x, y);
            const bool inside = x > x0 + 1 && x < x1 - 2 && y > y0 + 1 && y < y1 - 2;
            const bool edge = !inside && x >= x0 - 2 && x <= x1 + 1 && y >= y0 - 2 && y <= y1 + 1;
            if (edge) continue;
            if (inside) {
                red += RgbDistance(c, {255, 0, 0, 255}) <= 8;
            } else {
                stray += RgbDistance(c, {0, 0, 0, 255}) > 8;
            }
        }
    }
    EXPECT_EQ(red, (x1 - x0 - 4) * (y1 - y0 - 4));
    EXPECT_EQ(stray, 0);

    playback->popNumber(monster, 120, false, false);
    for (int i = 0; i < 3; ++i) hud.update();  // the number rises into place
    const std::vector<u8> withNumber = draw(true);
    // Everything the number adds lies in a band around its point, above the effect.
    const int nx = static_cast<int>(ortho_view::PixelX(kMonsterX));
    const int ny = static_cast<int>(ortho_view::PixelY(kNumberHeight));
    int changed = 0, outside = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            if (RgbDistance(GlTestContext::At(effectOnly, 480, x, y), GlTestContext::At(withNumber, 480, x, y)) <= 40) {
                continue;
            }
            ++changed;
            if (std::abs(x - nx) > 30 || y < ny - 30 || y > ny + 10) ++outside;
        }
    }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(hudPlayback->anyNumberShowing());
}

}  // namespace
