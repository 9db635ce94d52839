// The sample's mixed monster party (14: a slime and a hornet) on the battle's picture, once the
// opening camera has settled on the standard view: the yellow slime and the red hornet, each
// drawn with its own model where its formation place projects, and each member in its own
// colour where its home of the party layout projects; the slime and the members face each
// other. The places come from the sample's numbers
// and the standard camera, not from the battle code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/battle/part/battle_run.h"

namespace battlepicture {

// Party 14's formation: the slime at (-8, 0, -8), the hornet at (8, 4, -9). The slime's body is
// as deep as half its height, so its front face stands 2.5 nearer.
constexpr double kSlime[3] = {-8, 0, -8}, kHornet[3] = {8, 4, -9};
constexpr double kSlimeFront[3] = {-8, 0, -8 + 2.5};
// The standard camera 0 and the battle's field of view (sine 641, cosine 4046, the upper
// screen's aspect 4:3 across) on the shown picture, 480 x 320; the status window covers it from
// y 218 down.
constexpr double kEye[3] = {0, 45, 240}, kTarget[3] = {0, -5, -20};
constexpr double kTanHalf = 641.0 / 4046.0, kAspect = 5461.0 / 4096.0;
constexpr int kScreenW = 480, kScreenH = 320, kStatusTop = 218;
// The frames of a battle's opening before the camera stands still: the pan, its settling frame,
// the models' loading, with room to spare.
constexpr int kOpeningFrames = 40;
constexpr double kPlaceSlack = 4;
constexpr int kMemberColumns = 22;  // half a member's width on the picture, and some  // pixels, for the rounding of the fixed-point transforms

// Where a world point falls on the upper screen, in its pixels.
inline std::array<double, 2> ScreenPoint(const double p[3])
{
    double f[3] = {kTarget[0] - kEye[0], kTarget[1] - kEye[1], kTarget[2] - kEye[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f) c /= fl;
    double s[3] = {-f[2], 0, f[0]};
    const double sl = std::sqrt(s[0] * s[0] + s[2] * s[2]);
    for (double& c : s) c /= sl;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const double v[3] = {p[0] - kEye[0], p[1] - kEye[1], p[2] - kEye[2]};
    const double depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    const double cx = v[0] * s[0] + v[1] * s[1] + v[2] * s[2];
    const double cy = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    const double scale = 1 / (depth * kTanHalf * kAspect);
    const double nx = cx * scale, ny = cy * scale * kScreenW / kScreenH;
    return {(nx + 1) / 2 * kScreenW, (1 - ny) / 2 * kScreenH};
}

struct Box {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, count = 0;
    double sumX = 0;
    double centreX() const { return count ? sumX / count : -1; }
};

// The pixels of the battle's view (above the status window) near `colour` (8-bit channels).
inline Box Find(const playthrough::Picture& picture, std::array<int, 3> colour, int slack)
{
    Box b;
    for (int y = 0; y < kStatusTop && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::array<u8, 4> p = picture.at(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c]) <= slack;
            if (!near) continue;
            const int sx = x * kScreenW / picture.width, sy = y * kScreenH / picture.height;
            b.left = std::min(b.left, sx);
            b.right = std::max(b.right, sx);
            b.top = std::min(b.top, sy);
            b.bottom = std::max(b.bottom, sy);
            b.sumX += sx;
            ++b.count;
        }
    return b;
}

inline std::array<int, 3> Rgb8(u16 bgr555);

inline bool nearColour(const std::array<u8, 4>& p, const std::array<int, 3>& colour)
{
    constexpr int kMonsterSlack = 40;
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - colour[c]) > kMonsterSlack) return false;
    return true;
}

// The pixels of the battle's view between columns left and right (480 x 320) that are not the
// battle's floor, nor a monster.
inline Box Standing(const playthrough::Picture& picture, int left, int right, std::array<int, 3> floor)
{
    Box b;
    for (int y = 0; y < kStatusTop && y < picture.height; ++y)
        for (int x = std::max(left, 0); x <= right && x < picture.width; ++x) {
            const std::array<u8, 4> p = picture.at(x, y);
            int far = 0;
            for (int c = 0; c < 3; ++c) far = std::max(far, std::abs(p[c] - floor[c]));
            if (far <= 24 || (p[0] == 0 && p[1] == 0 && p[2] == 0)) continue;
            if (nearColour(p, Rgb8(orvtool::kSampleSlimeColour)) || nearColour(p, Rgb8(orvtool::kSampleMonsterColour)))
                continue;  // a monster behind the member's columns
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
            b.sumX += x;
            ++b.count;
        }
    return b;
}

inline std::array<int, 3> Rgb8(u16 bgr555)
{
    const auto ch = [&](int shift) { return ((bgr555 >> shift) & 31) * 255 / 31; };
    return {ch(0), ch(5), ch(10)};
}

// Pixels of `region` (inclusive, 480 x 320) within `slack` of `colour` on every channel.
inline int CountNear(const playthrough::Picture& picture, const Box& region, std::array<int, 3> colour, int slack)
{
    int n = 0;
    for (int y = std::max(region.top, 0); y <= region.bottom && y < picture.height; ++y)
        for (int x = std::max(region.left, 0); x <= region.right && x < picture.width; ++x) {
            const std::array<u8, 4> p = picture.at(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c]) <= slack;
            n += near ? 1 : 0;
        }
    return n;
}

// Which way the fighters face. The sample's models have their fronts on +z: the slime's white
// eyes, a member's dark eyes and mouth on its face (the same dark as the eyes' 0x0842). The
// formation turns a monster at facing 0 with its front to +z, towards the party and the camera
// behind it, so the slime's white eyes show; a member's home direction 180 turns its face to
// -z, towards the monsters, so the camera sees the back of its head, with no eye-dark on it.
constexpr std::array<int, 3> kWhite = {255, 255, 255}, kEyeDark = {16, 16, 16};
constexpr int kEyeSlack = 40, kEyeDarkSlack = 14;
constexpr int kSlimeEyePixels = 12;
constexpr int kHeadColumns = 8;  // half a member's head on the picture, and some

// The checkpoint on `shown`, a picture of the battle `run` against party 14 whose floor has the
// colour `floorBgr555`.
inline void ExpectFightersAtTheirPlaces(const playthrough::Picture& shown, btl::BattleRun* run, u16 floorBgr555)
{
    ASSERT_GT(shown.width, 0);
    ASSERT_NE(run, nullptr);
    const std::array<int, 3> floor = Rgb8(floorBgr555);
    // The monsters: each one's colour centred where its place projects, its foot on the ground
    // there (the hornet hovers above its place).
    const Box slime = Find(shown, Rgb8(orvtool::kSampleSlimeColour), 40);
    const Box hornet = Find(shown, Rgb8(orvtool::kSampleMonsterColour), 40);
    ASSERT_GT(slime.count, 20) << "the slime is drawn with its own model";
    ASSERT_GT(hornet.count, 20) << "the hornet is drawn with its own model";
    EXPECT_NEAR(slime.centreX(), ScreenPoint(kSlime)[0], kPlaceSlack);
    EXPECT_NEAR(slime.bottom, ScreenPoint(kSlimeFront)[1], kPlaceSlack) << "the slime stands on its place";
    EXPECT_NEAR(hornet.centreX(), ScreenPoint(kHornet)[0], kPlaceSlack);
    EXPECT_LT(hornet.bottom, ScreenPoint(kHornet)[1]) << "the hornet hovers over its place";
    EXPECT_LT(slime.right, hornet.left) << "the two monsters stand clear of each other";
    const int slimeEyes = CountNear(shown, slime, kWhite, kEyeSlack);
    EXPECT_GE(slimeEyes, kSlimeEyePixels) << "the slime turns its eyes to the party";

    // The member: its colour centred where its home (row, slot) of layout 0 projects.
    int members = 0;
    for (s32 slot = 0; slot < 5; ++slot) {
        const btl::BaseBattleCharacter* f = run->characters.partySlot(slot);
        if (!f || !f->active || f->getCharacterIndex() < 0) continue;
        ++members;
        const double home[3] = {static_cast<double>((slot - 2) * orvtool::kSampleLayoutSpacing), 0,
                                static_cast<double>(orvtool::kSampleLayoutFrontZ +
                                                    f->getRow() * orvtool::kSampleLayoutRowDepth)};
        // What stands there, anything but the floor, in the columns of a member's width.
        const std::array<double, 2> foot = ScreenPoint(home);
        const Box member = Standing(shown, static_cast<int>(foot[0]) - kMemberColumns,
                                    static_cast<int>(foot[0]) + kMemberColumns, floor);
        ASSERT_GT(member.count, 20) << "member in slot " << slot;
        EXPECT_NEAR(member.centreX(), foot[0], kPlaceSlack) << "member in slot " << slot;
        EXPECT_NEAR(member.bottom, foot[1], 2 * kPlaceSlack) << "member in slot " << slot;
        // The head: the top quarter of the member's height over its home, a head's width across.
        const double crown[3] = {home[0], 2.0 * orvtool::kSampleMemberHalf / 4096, home[2]};
        const std::array<double, 2> top = ScreenPoint(crown);
        Box head;
        head.left = static_cast<int>(foot[0]) - kHeadColumns;
        head.right = static_cast<int>(foot[0]) + kHeadColumns;
        head.top = static_cast<int>(top[1]);
        head.bottom = static_cast<int>(top[1] + (foot[1] - top[1]) / 4);
        const int eyeDark = CountNear(shown, head, kEyeDark, kEyeDarkSlack);
        EXPECT_EQ(eyeDark, 0) << "member in slot " << slot << " turns its face to the monsters";
    }
    EXPECT_GT(members, 0);
}

}  // namespace battlepicture
