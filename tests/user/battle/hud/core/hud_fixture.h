// A battle HUD over the window tests' set-up: the battle's sprite archives written by the
// tools, the pop-up templates loaded, fake fighters and a fake game view.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "tests/user/battle/hud/list/fake_roster.h"
#include "tests/user/menu/window_fixture.h"
#include "tools/battle/battle2d_writer.h"
#include "user/2d/u2d_pop_up.h"
#include "user/battle/hud/core/battle_2d.h"

namespace hudtest {

// Pictures compared: the box of the points that differ (by more than 40 in a channel) between
// two pictures within rows [top, bottom) and columns [left, right), and their count.
struct Box {
    int left = 480, top = 320, right = -1, bottom = -1, count = 0;
};

inline Box Difference(const std::vector<u8>& a, const std::vector<u8>& b, int top, int bottom, int left = 0,
                      int right = 480)
{
    Box box;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (RgbDistance(GlTestContext::At(a, 480, x, y), GlTestContext::At(b, 480, x, y)) > 40) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
        }
    }
    return box;
}

// Pixels of the rectangle (shrunk by one point on each side) that are not the colour.
inline int WrongPixels(const std::vector<u8>& pic, int x, int y, int w, int h, const std::array<u8, 4>& c)
{
    int wrong = 0;
    for (int py = y + 1; py < y + h - 1; ++py) {
        for (int px = x + 1; px < x + w - 1; ++px) {
            const auto p = GlTestContext::At(pic, 480, px, py);
            if (p[0] != c[0] || p[1] != c[1] || p[2] != c[2]) ++wrong;
        }
    }
    return wrong;
}

// Pixels of the rectangle (shrunk by one point on each side) farther than `tolerance` from
// the colour.
inline int StrayPixels(const std::vector<u8>& pic, int x, int y, int w, int h, const std::array<u8, 4>& c,
                       int tolerance)
{
    int stray = 0;
    for (int py = y + 1; py < y + h - 1; ++py) {
        for (int px = x + 1; px < x + w - 1; ++px) {
            if (RgbDistance(GlTestContext::At(pic, 480, px, py), c) > tolerance) ++stray;
        }
    }
    return stray;
}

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
