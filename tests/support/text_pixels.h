// Whether a frame shows a line of the 12-point debug text: the pixels the line lights (near)
// fully when drawn alone (white 12-pixel cells from column 0 of `row`) must all be near white
// in the frame too. Partly lit edge pixels are left out, so the line may stand on any dark
// background.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/glyph/glyph_atlas.h"
#include "tests/support/gl_test_context.h"

namespace orvtest {

inline bool ShowsTextRow(const std::vector<u8>& frame, const std::string& text, int row)
{
    GlTestContext::Shared().BeginFrame();
    OS_DrawText(text.c_str(), 0, row * 12, 0xFFFFFFFF, 12);
    const std::vector<u8> alone = GlTestContext::Shared().Read();
    constexpr u8 kNearWhite = 224;
    constexpr int kFewest = 10;  // a line of a few characters lights more than this
    int white = 0;
    for (std::size_t i = 0; i + 3 < alone.size() && i + 3 < frame.size(); i += 4) {
        if (alone[i] < kNearWhite || alone[i + 1] < kNearWhite || alone[i + 2] < kNearWhite) continue;
        ++white;
        if (frame[i] < kNearWhite || frame[i + 1] < kNearWhite || frame[i + 2] < kNearWhite) return false;
    }
    return white > kFewest;
}

}  // namespace orvtest
