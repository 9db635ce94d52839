// Test parts reached through the lobby on the sample tree: the VIEWER page's MAP VIEWER page
// names the field f01, the viewer shows it with the field camera, and a map the tree does not
// hold sends it straight back to the lobby; then the cell animation test from TEST PARTS,
// its sprite moved with the arrows, and A back to the lobby; the party status layout; and the
// navigation-map test; the display test's set-up. The lobby, the map viewer's title and
// the cell animation's plate are compared with pictures drawn here, and the map viewer's
// field with the picture of its chips' grass worked out here from the camera's start.
#include "tests/support/game_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "user/debug/lobby/debug_menu_part.h"
#include "user/debug/lobby/lobby_system.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/ds/vram/ds_vram.h"
#include "tools/staging/scenery_model.h"
#include "user/egs/stage_mng.h"
#include "user/debug/test_parts/info_parts.h"
#include "user/egs/character_mng.h"
#include "user/debug/test_parts/cell_animation_test_part.h"
#include "user/debug/test_parts/party_status_test_part.h"
#include "user/debug/test_parts/map_viewer_part.h"
#include "user/debug/test_parts/test_part_a.h"
#include "user/main/game_main.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace {

using part::DebugMenuPart;

// The lobby's list as the debug text layer draws it: 12-point cells, every colour white.
std::vector<u8> expectedLobby(s32 cursor)
{
    GlTestContext::Shared().BeginFrame();
    const auto row = [](u32 column, u32 line, const std::string& text) {
        OS_DrawText(text.c_str(), static_cast<s32>(column * 12), static_cast<s32>(line * 12), 0xFFFFFFFF, 12);
    };
    const std::string rule(32, '-');
    row(0, 0, std::string("DEBUG LOBBY - ") + DebugMenuPart::kLabel + " -");
    row(0, 1, rule);
    const char* names[] = {"GAME START", "VIEWER", "BATTLE TEST", "GAME TITLE", "TEST PARTS", "EVENT JUMP",
                           "MAP JUMP", "CONTE EVENT", "LOAD DISP", "NAME ENTRY", "COMPANIY LOGO"};
    for (u32 i = 0; i < 11; ++i)
        row(1, 2 + i, std::string(static_cast<s32>(i) == cursor ? ">" : " ") + ":" + names[i]);
    row(0, 21, rule);
    row(0, 22, std::string(" BUILD : ") + kgs::dg::lobbyBuildDate() + "/" + kgs::dg::lobbyBuildTime());
    return GlTestContext::Shared().Read();
}

u32 litPixels(const std::vector<u8>& image)
{
    u32 n = 0;
    for (std::size_t i = 0; i < image.size(); i += 4) n += image[i] != 0;
    return n;
}

constexpr std::array<u8, 4> kBlack{0, 0, 0, 255};

// A built chip of the field: its square on the ground (y = 0, whole units), the tint its grass
// texture is multiplied by, and the boxes round its mounds (which may hide the ground).
struct Box {
    double x0, y0, z0, x1, y1, z1;
};
struct GroundChip {
    double x0, x1, z0, z1;
    u16 tint;
    std::vector<Box> mounds;
};

// The 8-bit value of a 5-bit colour channel as the 3D engine's vertex colours give it.
u8 Channel(u32 v) { return static_cast<u8>((v & 31) << 3); }

std::vector<GroundChip> builtChips()
{
    std::vector<GroundChip> out;
    CStageMng& stage = CStageMng::instance();
    for (u32 i = 0; i < CStageMng::kChipCount; ++i) {
        const CStageMng::Chip& c = stage.chip(i);
        if (c.state != CStageMng::CHIP_BUILT) continue;
        const double x = c.centre.x / 4096.0, z = c.centre.z / 4096.0;
        const double hx = c.size.x / 8192.0, hz = c.size.z / 8192.0;
        GroundChip chip{x - hx, x + hx, z - hz, z + hz, stagetool::FieldChipTint(c.nameColumn, c.nameRow), {}};
        for (const stagetool::SceneryPyramid& m :
             stagetool::FieldChipScenery(c.nameColumn, c.nameRow, c.size.x).pyramids) {
            const double mx = x + m.x / 4096.0, mz = z + m.z / 4096.0, h = m.half / 4096.0;
            chip.mounds.push_back({mx - h, m.y0 / 4096.0, mz - h, mx + h, m.y1 / 4096.0, mz + h});
        }
        out.push_back(chip);
    }
    return out;
}

// The viewer's field camera at its start: at (0, 90, 85) looking at (0, 17, 5), half the
// field of view sin 0x424 / cos 0xF74 over an aspect of 0x1555, on the 480 x 320 frame whose
// height takes 1.5 times the width's scale. Each pixel's centre casts a ray onto the ground.
struct GroundView {
    static constexpr int kNone = -1, kEdge = -2;
    explicit GroundView(std::vector<GroundChip> c) : chips(std::move(c)) {}

    // The ray through a point of the frame: from the camera along d.
    static void ray(double sx, double sy, double d[3])
    {
        const double sinHalf = 0x424 / 4096.0, cosHalf = 0xF74 / 4096.0, aspect = 0x1555 / 4096.0;
        const double a = cosHalf / (aspect * sinHalf);
        const double ex = (sx / 240.0 - 1.0) / a, ey = (1.0 - sy / 160.0) / (a * 1.5);
        const double* pos = kPos;
        const double target[3] = {0, 17, 5};
        double f[3] = {target[0] - pos[0], target[1] - pos[1], target[2] - pos[2]};
        const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (double& v : f) v /= fl;
        // right = forward x up (up = y), then the camera's own up = right x forward.
        double r[3] = {-f[2], 0, f[0]};
        const double rl = std::sqrt(r[0] * r[0] + r[2] * r[2]);
        r[0] /= rl;
        r[2] /= rl;
        const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
        d[0] = r[0] * ex + u[0] * ey + f[0];
        d[1] = r[1] * ex + u[1] * ey + f[1];
        d[2] = r[2] * ex + u[2] * ey + f[2];
    }
    static constexpr double kPos[3] = {0, 90, 85};

    // The chip under a pixel's centre (kNone for none).
    int rayChip(double sx, double sy) const
    {
        double d[3];
        ray(sx, sy, d);
        const double* pos = kPos;
        if (d[1] >= 0) return kNone;
        const double t = -pos[1] / d[1];
        const double x = pos[0] + t * d[0], z = pos[2] + t * d[2];
        for (std::size_t i = 0; i < chips.size(); ++i)
            if (x >= chips[i].x0 && x < chips[i].x1 && z >= chips[i].z0 && z < chips[i].z1) return static_cast<int>(i);
        return kNone;
    }
    // The chip of a pixel, or kEdge when a point within a pixel of its centre sees another.
    int chipAt(int px, int py) const
    {
        const int centre = rayChip(px + 0.5, py + 0.5);
        for (const double dy : {-0.5, 0.5, 1.5})
            for (const double dx : {-0.5, 0.5, 1.5})
                if (rayChip(px + dx, py + dy) != centre) return kEdge;
        return centre;
    }
    // True when a ray within a pixel of this one's centre passes through a mound's box: the
    // mound may show there instead of the ground or the black behind it.
    bool nearMound(int px, int py) const
    {
        for (const double dy : {-0.5, 0.5, 1.5})
            for (const double dx : {-0.5, 0.5, 1.5}) {
                double d[3];
                ray(px + dx, py + dy, d);
                for (const GroundChip& c : chips)
                    for (const Box& b : c.mounds)
                        if (Crosses(b, d)) return true;
            }
        return false;
    }
    static bool Crosses(const Box& b, const double d[3])
    {
        const double lo[3] = {b.x0, b.y0, b.z0}, hi[3] = {b.x1, b.y1, b.z1};
        double t0 = 0, t1 = 1e9;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) {
                if (kPos[i] < lo[i] || kPos[i] > hi[i]) return false;
                continue;
            }
            double a = (lo[i] - kPos[i]) / d[i], c = (hi[i] - kPos[i]) / d[i];
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
        }
        return t0 <= t1;
    }
    std::vector<GroundChip> chips;
};

// True when the pixel is a colour of the grass texture multiplied by the chip's tint.
bool IsTintedGrass(const std::array<u8, 4>& got, u16 tint)
{
    for (const u16 texel : stagetool::kGrassPalette) {
        bool same = true;
        for (int ch = 0; ch < 3; ++ch) {
            const int want = Channel(texel >> (5 * ch)) * Channel(tint >> (5 * ch)) / 255;
            same = same && std::abs(got[ch] - want) <= 2;
        }
        if (same) return true;
    }
    return false;
}

class MapViewerRunTest : public orvtest::GameRunTest {
protected:
    static void tap(u32 pad)
    {
        step(pad);
        step(0);
    }
    static constexpr u32 kDown = 0x0080, kRight = 0x0010, kDecide = 0x0002;
};

TEST_F(MapViewerRunTest, FieldThroughTheLobbyAndAMissingMapBack)
{
    gmSetStartAtLobby(true);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    // Faded in: the list alone on black, the cursor on its first line, then on the second.
    const std::vector<u8> lobby = GlTestContext::Shared().Read();
    EXPECT_GT(litPixels(lobby), 1000u);
    EXPECT_TRUE(lobby == expectedLobby(0)) << litPixels(lobby) << " lit";
    tap(kDown);  // VIEWER
    EXPECT_TRUE(GlTestContext::Shared().Read() == expectedLobby(1));
    tap(kDecide);
    tap(kDecide);  // into MAP VIEWER (the page's one entry)
    tap(kRight);   // Field 01
    tap(kDecide);
    EXPECT_STREQ(debug::mapViewerMapName(), "f01");
    ASSERT_TRUE(runUntilPart(debug::MapViewerPart::kPartId, 60));
    for (int i = 0; i < 20; ++i) step();
    // Faded in: the title on the top line every frame, the field's chips below the middle
    // (the camera looks down at a point 17 units above the ground), nothing above them.
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        // The chips as the camera sees them, worked out before anything else is drawn.
        const GroundView expected(builtChips());
        GlTestContext::Shared().BeginFrame();
        OS_DrawText("Map Viewer", 0, 0, 0xFFFFFFFF, 12);
        const std::vector<u8> title = GlTestContext::Shared().Read();
        const std::size_t band = 480 * 12 * 4;
        EXPECT_GT(litPixels(std::vector<u8>(title.begin(), title.begin() + band)), 50u);
        EXPECT_TRUE(std::equal(title.begin(), title.begin() + band, shown.begin())) << "the title line";
        // Below the title, pixel by pixel: each chip's grass in its tint where the camera's ray
        // meets it, black where the ray meets no built chip (or the sky); rays that pass by a
        // mound are left out.
        ASSERT_EQ(expected.chips.size(), 9u) << "the 3 x 3 window is built";
        int compared = 0, wrong = 0, onChips = 0;
        for (int py = 16; py < 320; ++py)
            for (int px = 0; px < 480; ++px) {
                const int want = expected.chipAt(px, py);
                if (want == GroundView::kEdge || expected.nearMound(px, py)) continue;
                ++compared;
                onChips += want >= 0;
                const std::array<u8, 4> got = GlTestContext::At(shown, 480, px, py);
                const bool right = want >= 0 ? IsTintedGrass(got, expected.chips[want].tint) : got == kBlack;
                if (!right && ++wrong <= 8)
                    ADD_FAILURE() << "pixel " << px << "," << py << " chip " << want << ": " << int(got[0]) << ","
                                  << int(got[1]) << "," << int(got[2]);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(compared, 480 * 290);
        EXPECT_GT(onChips, 5000) << "the window's chips cover a good part of the frame";
    }
    const debug::MapViewerCamera& cam = debug::MapViewerPart::instance().viewCamera();
    EXPECT_EQ(cam.target.y, 17 * 4096);
    EXPECT_EQ(cam.position.z, 85 * 4096);
    step(kRight);  // holding Right moves 2.0 a frame
    EXPECT_EQ(cam.target.x, 2 * 4096);
    EXPECT_EQ(gmGetCurrentPartId(), debug::MapViewerPart::kPartId);

    // A map without a stage: back in the lobby at once.
    std::snprintf(debug::mapViewerMapName(), debug::kMapViewerNameBytes, "%s", "t09_09");
    gmRequestPart(debug::MapViewerPart::kPartId);
    debug::MapViewerPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::MapViewerPart::kPartId, 5));
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));
    for (int i = 0; i < 20; ++i) step();

    for (int i = 0; i < 4; ++i) tap(kDown);  // TEST PARTS
    tap(kDecide);
    tap(kDown);
    tap(kDown);  // the cell animation test
    tap(kDecide);
    ASSERT_TRUE(runUntilPart(debug::CellAnimationTestPart::kPartId, 60));
    // Its display: BG priorities 1, 0, 2, 3, the VRAM managers and 25 characters.
    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(std::vector<s32>(main.bgPriority, main.bgPriority + 4), (std::vector<s32>{1, 0, 2, 3}));
    EXPECT_EQ(CVram::instance().texSize(), 393216u);
    EXPECT_EQ(CVram::instance().tex4x4Size(), 73728u);
    EXPECT_EQ(CVram::instance().plttSize(), 32768u);
    EXPECT_EQ(CCharacterMng::instance().maximum(), 25);
    const sys2d::Sprite3d& sprite = debug::CellAnimationTestPart::instance().sprite();
    for (int i = 0; i < 15; ++i) step();  // faded in
    const s32 x = sprite.position[0], y = sprite.position[1];
    step(kRight);
    step(kRight | kDown);
    EXPECT_EQ(sprite.position[0], x + 2 * 4096);
    EXPECT_EQ(sprite.position[1], y + 4096);
    step(0);
    // The sample's green 48 x 32 plate centred on the sprite, moved 2 right and 1 down from
    // the middle of the screen; black everywhere else (the floor grid lies edge-on).
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        const std::array<u8, 4> green{0x30, 0xC0, 0x50, 255}, black{0, 0, 0, 255};
        int wrong = 0;
        for (int py = 0; py < 320; ++py)
            for (int px = 0; px < 480; ++px) {
                const bool inside = px >= 218 && px < 266 && py >= 145 && py < 177;
                wrong += GlTestContext::At(shown, 480, px, py) != (inside ? green : black);
            }
        EXPECT_EQ(wrong, 0);
    }
    tap(0x0001);  // A
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));
    EXPECT_EQ(CCharacterMng::instance().maximum(), 0);  // let go with the part's scene
    EXPECT_FALSE(CVram::instance().isTexSetUp());

    // The party status layout (no lobby line leads to it): its names on the main canvas.
    step();
    gmRequestPart(debug::PartyStatusTestPart::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::PartyStatusTestPart::kPartId, 5));
    step();
    std::string texts;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) texts += it->text;
    EXPECT_NE(texts.find("Arven"), std::string::npos) << texts;
    EXPECT_NE(texts.find("9999"), std::string::npos) << texts;
    // Each of the five rows (y 9, 25, 41, 57, 73): the name from x 12, "9999" from x 80 and
    // "999" from x 132, as texts whose glyphs follow each other.
    struct Glyph {
        int x, width;
        std::string text;
        bool operator<(const Glyph& o) const { return x < o.x; }
    };
    std::vector<std::vector<Glyph>> rows(5);
    const int rowY[5] = {9, 25, 41, 57, 73};
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        for (int r = 0; r < 5; ++r) {
            if (it->y == rowY[r]) rows[static_cast<std::size_t>(r)].push_back({it->x, static_cast<int>(it->width), it->text});
        }
    }
    const char* const names[5] = {"Arven", "Brisa", "Cormac", "Delph", "Ember"};
    for (int r = 0; r < 5; ++r) {
        auto& glyphs = rows[static_cast<std::size_t>(r)];
        std::sort(glyphs.begin(), glyphs.end());
        std::vector<std::pair<int, std::string>> runs;
        int end = -100;
        for (const Glyph& g : glyphs) {
            if (runs.empty() || g.x > end + 2) runs.push_back({g.x, ""});
            runs.back().second += g.text;
            end = g.x + g.width;
        }
        EXPECT_EQ(runs, (std::vector<std::pair<int, std::string>>{{12, names[r]}, {80, "9999"}, {132, "999"}}))
            << "row at y " << rowY[r];
    }
    tap(0x0001);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));

    // The navigation-map test (no lobby line leads to it either): its map lives while the part
    // runs and goes with it; A goes back.
    step();
    gmRequestPart(debug::TestPartA::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::TestPartA::kPartId, 5));
    EXPECT_NE(debug::TestPartA::instance().naviMap(), nullptr);
    EXPECT_EQ(map2d::getNaviMap(), debug::TestPartA::instance().naviMap());
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(gmGetCurrentPartId(), debug::TestPartA::kPartId);
    tap(0x0001);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));
    EXPECT_EQ(debug::TestPartA::instance().naviMap(), nullptr);
    EXPECT_EQ(map2d::getNaviMap(), nullptr);

    // The display test (it stays until a reset): BG priorities 2, 0, 1, 3 and the VRAM
    // managers, released when it ends.
    step();
    gmRequestPart(debug::DisplayTestPart::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::DisplayTestPart::kPartId, 5));
    step();
    EXPECT_EQ(std::vector<s32>(main.bgPriority, main.bgPriority + 4), (std::vector<s32>{2, 0, 1, 3}));
    EXPECT_EQ(CVram::instance().texSize(), 393216u);
    EXPECT_EQ(CVram::instance().plttKeyCount(), 64u);
    debug::DisplayTestPart::instance().uninitialize();
    EXPECT_FALSE(CVram::instance().isTexSetUp());
    EXPECT_FALSE(CVram::instance().isPlttSetUp());
    gmSetStartAtLobby(false);
}

}  // namespace
