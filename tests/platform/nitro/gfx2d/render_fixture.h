// Shared fixtures of the 2D drawing tests: a PNG of 16x16 colour blocks and a software
// reference that says what colour a pixel of a drawn quad must have, computed from the quad's
// placement alone (independently of the drawing code).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/base/types.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "tests/support/gl_test_context.h"
#include "tools/gfx2d/gfx2d_writer.h"

namespace fixture {

using Rgba = std::array<u8, 4>;

constexpr u32 kImageW = 128, kImageH = 96, kBlock = 16;

inline Rgba BlockColour(u32 bx, u32 by)
{
    return {static_cast<u8>(20 + 30 * bx), static_cast<u8>(30 + 40 * by), static_cast<u8>(250 - 25 * bx - 10 * by),
            255};
}

inline Rgba TexelColour(u32 tx, u32 ty) { return BlockColour(tx / kBlock, ty / kBlock); }

inline std::vector<u8> BlockImagePng()
{
    std::vector<u8> rgba(kImageW * kImageH * 4);
    for (u32 y = 0; y < kImageH; ++y)
        for (u32 x = 0; x < kImageW; ++x) {
            const Rgba c = TexelColour(x, y);
            std::copy(c.begin(), c.end(), rgba.begin() + (y * kImageW + x) * 4);
        }
    return gfx2dtool::WritePng(kImageW, kImageH, rgba);
}

// A quad as drawn: screen rectangle and the texel rectangle it shows (du, dv negative when
// mirrored).
struct RefQuad {
    float x, y, w, h;
    float u, v, du, dv;
};

// The colour the quad must show at the pixel's centre, or nothing when the pixel is outside
// it or so near an edge or a block boundary that filtering may mix colours.
inline std::optional<Rgba> Expected(const RefQuad& q, int px, int py)
{
    const float cx = px + 0.5f, cy = py + 0.5f;
    if (cx < q.x + 1 || cx > q.x + q.w - 1 || cy < q.y + 1 || cy > q.y + q.h - 1) return std::nullopt;
    const float tx = q.u + (cx - q.x) / q.w * q.du, ty = q.v + (cy - q.y) / q.h * q.dv;
    auto nearBoundary = [](float t) {
        const float m = std::fmod(t, static_cast<float>(kBlock));
        return m < 1.01f || m > kBlock - 1.01f;
    };
    if (nearBoundary(tx) || nearBoundary(ty)) return std::nullopt;
    return TexelColour(static_cast<u32>(tx), static_cast<u32>(ty));
}

inline bool Inside(const RefQuad& q, int px, int py, float margin)
{
    const float cx = px + 0.5f, cy = py + 0.5f;
    return cx >= q.x - margin && cx <= q.x + q.w + margin && cy >= q.y - margin && cy <= q.y + q.h + margin;
}

// Modulated by a vertex colour and blended over black.
inline Rgba OverBlack(Rgba texel, Rgba colour)
{
    Rgba out{};
    const float a = (texel[3] / 255.0f) * (colour[3] / 255.0f);
    for (int i = 0; i < 3; ++i) out[i] = static_cast<u8>(std::lround(texel[i] * (colour[i] / 255.0f) * a));
    out[3] = 255;
    return out;
}

using ::RgbDistance;

// Every pixel of a 480x320 picture: within 3 of the reference colour (the quads modulated by
// `colour` over black) where the reference is certain, black well outside the quads. At
// least `minChecked` pixels must have been compared when there are quads.
inline void ExpectPicture(const std::vector<u8>& img, const std::vector<RefQuad>& quads, Rgba colour, int minChecked)
{
    int checked = 0, bad = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            const Rgba got = GlTestContext::At(img, 480, x, y);
            bool inside = false;
            for (const RefQuad& q : quads) {
                if (Inside(q, x, y, 1.0f)) inside = true;
                if (auto e = Expected(q, x, y)) {
                    ++checked;
                    if (RgbDistance(got, OverBlack(*e, colour)) > 3 && bad++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " got " << int(got[0]) << " " << int(got[1]) << " "
                                      << int(got[2]);
                }
            }
            if (!inside && RgbDistance(got, {0, 0, 0, 255}) != 0 && bad++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " should be black";
        }
    }
    EXPECT_EQ(bad, 0);
    if (!quads.empty()) {
        EXPECT_GT(checked, minChecked);
    }
}

// The drawing tests' common start: a GL context and the 2D state back to its defaults.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl_.ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
    }

    void ExpectPicture(const std::vector<u8>& img, const std::vector<RefQuad>& quads,
                       Rgba colour = {255, 255, 255, 255}) const
    {
        fixture::ExpectPicture(img, quads, colour, minChecked_);
    }

    GlTestContext gl_;
    int minChecked_ = 50;  // reference pixels a picture with quads must have at least
};

}  // namespace fixture
