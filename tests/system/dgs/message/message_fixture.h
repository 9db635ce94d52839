// Shared set-up of the message tests: a GL context (the glyph atlases measure and draw text),
// the heaps, a fresh text engine, fonts and canvases, and read access to the text items.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/gl_test_context.h"
#include "tools/msd/msd_writer.h"

namespace msgtest {

struct Item {
    std::string text;
    s32 x, y;
    u32 colour;
    u8 engine;
    u8 priority;
};

inline std::vector<Item> Items()
{
    std::vector<Item> out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
        out.push_back({it->text, it->x, it->y, it->colour, it->engine, it->priority});
    return out;
}

inline std::string Texts()
{
    std::string s;
    for (const Item& i : Items()) s += i.text;
    return s;
}

inline s32 Width(const char* utf8, u32 size = 16) { return OS_MeasureText(utf8, size); }

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Emu2dFreeAllTextItems();
        ds::CHeap::initialize(0x10000);
        DGSMessageInitialize();
        DGSClearWords();
        DGSClearTagHandlers();
    }
    void TearDown() override
    {
        // Files and canvases are released as the game does; fonts are never freed by the engine,
        // so the test takes them back itself.
        while (auto* msd = static_cast<DGSMsd*>(FndGetNextListObject(DGSMsdList(), nullptr))) DGSMsdRelease(msd);
        while (auto* canvas = static_cast<DGSCanvas*>(FndGetNextListObject(DGSCanvasList(), nullptr)))
            DGSCanvasDelete(canvas);
        while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
            FndRemoveListObject(DGSFontList(), font);
            ds::CHeap::free_app(font);
        }
        Emu2dFreeAllTextItems();
        DGSClearTagHandlers();
    }

    DGSMsd* Load(const std::vector<msdtool::Message>& messages, const char* name = "test.msd")
    {
        const std::vector<u8> file = msdtool::WriteMsd(messages);
        return DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), name);
    }
    // A 16-pixel font, a main-screen canvas of 60 x 40 cells and a context on them.
    void UseContext(u32 origin = 0, s16 vSpace = 0)
    {
        font_ = DGSFontCreate(16);
        canvas_ = DGSCanvasCreate(0, 3, 0, 0, 60, 40);
        DGSTextContext c = {};
        c.font = font_;
        c.canvas = canvas_;
        c.colour = 3;
        c.origin = origin;
        c.vSpace = vSpace;
        c.priority = 2;
        DGSSetTextContext(&c);
    }

    DGSFont* font_ = nullptr;
    DGSCanvas* canvas_ = nullptr;
};

}  // namespace msgtest
