// A debug page shown alone in a debug menu on the game's debug text layer, driven with the pad
// frame by frame, and the picture each frame leaves. A page's line n lies on cell row n + 2
// (under the menu's title and the page's name), two cells right of the column the page asks
// for and prefixed with ':'; the cursor marker '>' stands in column 1 of the cursor's row.
// Cells are 12 x 12 pixels, every text white.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/world/debug/page_driver.h"
#include "user/debug/morvo_dg_factory.h"

namespace dgtest {

class PageScreen {
public:
    explicit PageScreen(debug::IDGSubMenu& page) : page_(page), driver_(page, &drawer_) { OS_SetSkipDraw(0); }

    void frame(std::initializer_list<u32> pressed = {}, std::initializer_list<u32> held = {})
    {
        GlTestContext::Shared().BeginFrame();
        driver_.frame(pressed, held);
        shown_ = GlTestContext::Shared().Read();
    }
    bool toLine(s32 line)
    {
        if (!driver_.toLine(line)) return false;
        frame();
        return true;
    }

    // A page line at a column of its own.
    struct At {
        s32 line, column;
        std::string text;
    };

    // The last frame shows exactly the page's name, the marker on the cursor's line, these
    // lines at `column` and the `extra` lines at theirs.
    ::testing::AssertionResult shows(const std::vector<std::string>& lines, s32 column = 0,
                                     const std::vector<At>& extra = {}) const
    {
        GlTestContext::Shared().BeginFrame();
        text(0, 0, "PAGE");
        text(1, 1, std::string("<") + page_.name() + ">");
        text(1, 2 + driver_.menu().cursor(), ">");
        for (std::size_t i = 0; i < lines.size(); ++i) text(column + 2, static_cast<s32>(2 + i), ":" + lines[i]);
        for (const At& a : extra) text(a.column + 2, 2 + a.line, ":" + a.text);
        if (GlTestContext::Shared().Read() == shown_) return ::testing::AssertionSuccess();
        std::string what;
        for (const std::string& l : lines) what += "\n  " + l;
        for (const At& a : extra) what += "\n  " + a.text;
        return ::testing::AssertionFailure() << "the frame does not show:" << what;
    }

    static void text(s32 column, s32 row, const std::string& s)
    {
        OS_DrawText(s.c_str(), column * 12, row * 12, 0xFFFFFFFF, 12);
    }

private:
    debug::IDGSubMenu& page_;
    debug::MorvoDGDrawObjectDGS drawer_;
    PageDriver driver_;
    std::vector<u8> shown_;
};

}  // namespace dgtest
