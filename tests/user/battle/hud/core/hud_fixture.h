// A battle HUD over the window tests' set-up: the battle's sprite archives written by the
// tools, the pop-up templates loaded, fake fighters and a fake game view.
#pragma once

#include <optional>
#include <vector>

#include "tests/user/battle/hud/list/fake_roster.h"
#include "tests/user/menu/window_fixture.h"
#include "tools/battle/battle2d_writer.h"
#include "user/2d/u2d_pop_up.h"
#include "user/battle/hud/core/battle_2d.h"

namespace hudtest {

class FakeGame : public btl::HudGame {
public:
    u32 windowColour() const override { return colour; }
    bool isWireless() const override { return wireless; }
    bool autoIconForbidden() const override { return forbidIcon; }
    bool battleModeFlag() const override { return battleMode; }
    s32 languageIndex() const override { return language; }
    bool showTouchAreas() const override { return touchAreas; }
    void worldToScreen(const FixedVec3& p, s32* x, s32* y) const override
    {
        *x = p.x >> 12;
        *y = p.y >> 12;
    }
    u32 colour = 0;
    bool wireless = false;
    bool forbidIcon = false;
    bool battleMode = false;
    s32 language = 0;
    bool touchAreas = false;
};

class HudTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        tree_->put("battle2d_Common.dat", battle2dtool::WriteBattle2dCommonArchive());
        tree_->put("battle2d.dat", battle2dtool::WriteBattle2dArchive());
        common_.open("battle2d_Common.dat");
        battle_.open("battle2d.dat");
        u2d::popUpLoadSprites(&battle_);
        btl::Battle2D::setMenuMass(&mass_);
    }
    void TearDown() override
    {
        btl::Battle2D::destroy();
        btl::Battle2D::clearMenuMass();
        u2d::popUpReleaseSprites();
        common_.close();
        battle_.close();
        WindowTest::TearDown();
    }
    btl::Battle2D& makeHud()
    {
        btl::Battle2D::create();
        btl::Battle2D* hud = btl::Battle2D::instance();
        hud->initialize(game, roster, btl::hudMessageText(), &common_, &battle_);
        return *hud;
    }
    static std::vector<u8> picture()
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        return gl.Read();
    }

    ds::fs::CMassFile common_;
    ds::fs::CMassFile battle_;
    FakeGame game;
    FakeRoster roster;
};

}  // namespace hudtest
