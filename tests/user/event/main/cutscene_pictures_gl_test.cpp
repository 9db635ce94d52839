// The cut-scene's pictures drawn for real (Xvfb, Mesa): a picture layer where the script
// places it, faded and hidden; the two named backgrounds; the timed picture alone on the main
// screen until its mode ends; the credit lines; the flash scene's pictures. Every expected
// colour comes from the writers' colour functions, every place from the sizes they write.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree_test.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/msd/msd_writer.h"
#include "tools/orv-mkdata/sample_tree_cutmsg.h"
#include "user/egs/message/msg_setup.h"
#include "tools/event2d/event2d_writer.h"
#include "user/state/flags/flag_manager.h"
#include "tests/user/script/script_rig.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "tests/user/event/main/recording_stage.h"

namespace {

using evt::ContEventPictures;
using event2dtool::Rgba;

struct Rect {
    int x, y, w, h;
};

// A w x h rectangle of points centred on (cx, cy).
Rect Centred(int cx, int cy, int w, int h) { return {cx - w / 2, cy - h / 2, w, h}; }

Rgba Scaled(const Rgba& c, int alpha31)
{
    const int a = alpha31 * 255 / 31;
    return {static_cast<u8>(c[0] * a / 255), static_cast<u8>(c[1] * a / 255), static_cast<u8>(c[2] * a / 255), 255};
}

class CutscenePicturesGlTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        ASSERT_TRUE(gl_.ok()) << "no GL context (run under xvfb-run)";
        ds::CHeap::initialize(0x400000);
        sys2d::NCDataRegistry::reset();
        evt::setCutsceneStage(&quiet_);
        evt::FlagManager::clearAll();
        DGSFadeReset();
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Geo3dResetState();
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        sys2d::Manager::instance().initialize(false);
        put("event2d_pack.dat", event2dtool::WriteEvent2dPack());
        put("event2d_pack_Localize.dat", event2dtool::WriteEvent2dPackLocalize());
        manager_ = std::make_unique<evt::ContEventManager>();
    }
    void TearDown() override
    {
        manager_.reset();
        sys2d::Manager::instance().initialize(false);
        sys2d::NCDataRegistry::reset();
        evt::setCutsceneStage(nullptr);
        orvtest::ScratchDataTreeTest::TearDown();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) manager_->frame(evt::ContEventManager::Input());
    }
    std::vector<u8> draw()
    {
        gl_.BeginFrame();
        sys2d::Manager::instance().draw(0);
        return gl_.Read();
    }
    // Every pixel of the rectangle (2 points in from its edges) has the colour.
    static void expectFilled(const std::vector<u8>& img, const Rect& r, const Rgba& colour, const char* what)
    {
        int bad = 0;
        for (int y = r.y + 2; y < r.y + r.h - 2; ++y)
            for (int x = r.x + 2; x < r.x + r.w - 2; ++x) {
                const Rgba got = GlTestContext::At(img, 480, x, y);
                if (RgbDistance(got, colour) > 3 && bad++ < 3)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << int(got[0]) << " " << int(got[1])
                                  << " " << int(got[2]) << ", want " << int(colour[0]) << " " << int(colour[1]) << " "
                                  << int(colour[2]);
            }
        EXPECT_EQ(bad, 0) << what;
    }
    // Every pixel outside the rectangles (2 points off their edges) is black.
    static void expectBlackOutside(const std::vector<u8>& img, const std::vector<Rect>& rects)
    {
        int bad = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                bool near = false;
                for (const Rect& r : rects)
                    near = near || (x >= r.x - 2 && x < r.x + r.w + 2 && y >= r.y - 2 && y < r.y + r.h + 2);
                if (near) continue;
                if (RgbDistance(GlTestContext::At(img, 480, x, y), {0, 0, 0, 255}) > 3 && bad++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " should be black";
            }
        EXPECT_EQ(bad, 0);
    }

    GlTestContext& gl_ = GlTestContext::Shared();
    evtest::RecordingStage quiet_;
    std::unique_ptr<evt::ContEventManager> manager_;
};

TEST_F(CutscenePicturesGlTest, PictureLayerDrawsWherePlacedFadedAndHidden)
{
    const Rgba colour{200, 40, 90, 255};
    const event2dtool::LayerFiles files = event2dtool::WriteLayerPicture(48, 32, colour);
    put("pic.NCBR", files.character);
    put("pic.NCLR", files.palette);
    put("pic.NCER", files.cells);
    put("pic.NANR", files.animation);
    manager_->setupPicture(1, "/event2d/pic.ncbr", "/event2d/pic.nclr", "/event2d/pic.ncer", "/event2d/pic.nanr");
    ASSERT_TRUE(manager_->pictureView().layerLoaded(1));
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 1u);
    manager_->pictures().setLayerPosition(1, 120, 90);
    frames(1);
    const Rect placed = Centred(120, 90, 48, 32);
    std::vector<u8> img = draw();
    expectFilled(img, placed, colour, "layer");
    expectBlackOutside(img, {placed});

    // Alpha 15 of 31 over black; then hidden.
    manager_->pictures().startFade(1, 31, 15, 0);
    frames(1);
    expectFilled(draw(), placed, Scaled(colour, 15), "faded layer");
    manager_->pictures().showLayer(1, false);
    frames(1);
    expectBlackOutside(draw(), {});

    manager_->cleanupPicture(1);
    EXPECT_FALSE(manager_->pictureView().layerLoaded(1));
    EXPECT_EQ(manager_->pictures().layer(1).used, 0);
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 0u);

    // A name too long for its buffer is refused: the layer stays unused.
    const std::string longName(70, 'p');
    manager_->setupPicture(2, longName.c_str(), "p.nclr", "p.ncer", "p.nanr");
    EXPECT_FALSE(manager_->pictureView().layerLoaded(2));
    EXPECT_EQ(manager_->pictures().layer(2).used, 0);
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 0u);
}

TEST_F(CutscenePicturesGlTest, NamedBackgroundsOnTopAndBottomScreens)
{
    const Rgba top{30, 160, 220, 255}, bottom{220, 200, 20, 255};
    const event2dtool::BackgroundFiles t = event2dtool::WriteBackground(128, 96, top);
    const event2dtool::BackgroundFiles b = event2dtool::WriteBackground(320, 240, bottom);
    put("top.NSCR", t.screen);
    put("top.NCGR", t.character);
    put("bottom.NSCR", b.screen);
    put("bottom.NCGR", b.character);
    // The bottom screen's layer under the top screen's.
    Main2dSetBg2Priority(1);
    Sub2dSetBg0Priority(2);
    manager_->setBackgrounds("top", nullptr);
    EXPECT_EQ(GX_GetMainVisiblePlanes() & GX_PLANEMASK_BG2, GX_PLANEMASK_BG2);
    std::vector<u8> img = draw();
    expectFilled(img, Centred(240, 160, 128, 96), top, "top");
    expectBlackOutside(img, {Centred(240, 160, 128, 96)});
    // A name without its files, or too long for its buffer, leaves that screen as it is.
    manager_->setBackgrounds("none", std::string(70, 'b').c_str());
    img = draw();
    expectFilled(img, Centred(240, 160, 128, 96), top, "top kept");
    expectBlackOutside(img, {Centred(240, 160, 128, 96)});
    Sub2dSetBlendAlpha(1, 58, 0, 31);  // left by an earlier scene: the bottom picture shows all the same
    manager_->setBackgrounds(nullptr, "bottom");
    img = draw();
    expectFilled(img, Centred(240, 160, 128, 96), top, "top over bottom");
    expectFilled(img, Rect{80 + 2, 40 + 2, 320 - 4, 20}, bottom, "bottom's upper band");
    expectBlackOutside(img, {Centred(240, 160, 320, 240)});
    // The files are let go once the layers hold the picture.
    EXPECT_EQ(sys2d::NCDataRegistry::count(), 0u);
}

TEST_F(CutscenePicturesGlTest, TimedPictureIsAloneOnTheMainScreenUntilItsFramesPass)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_OBJ);
    ContEventPictures& p = manager_->pictures();
    p.setMode(ContEventPictures::kTimedPicture);
    p.command(0, 3, 1, 0, 0, 0);  // 3 frames, the alternate picture
    frames(1);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG1);
    const Rect picture = Centred(240, 160, 256, 192);
    std::vector<u8> img = draw();
    expectFilled(img, picture, event2dtool::BackgroundColour(false, evt::event2d::kTimedPictureAlternate.screen),
                 "timed picture");
    expectBlackOutside(img, {picture});
    frames(3);
    EXPECT_EQ(manager_->pictureView().loadedMode(), ContEventPictures::kTimedPicture);
    frames(1);  // the count passes 3: the mode ends and the main screen comes back
    EXPECT_EQ(manager_->pictureView().loadedMode(), ContEventPictures::kNoMode);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
    expectBlackOutside(draw(), {});

    // Started again while it runs, with the other picture: the new one shows.
    p.setMode(ContEventPictures::kTimedPicture);
    p.command(0, 30, 1, 0, 0, 0);
    frames(1);
    p.setMode(ContEventPictures::kTimedPicture);
    p.command(0, 30, 0, 0, 0, 0);
    frames(1);
    expectFilled(draw(), picture, event2dtool::BackgroundColour(false, evt::event2d::kTimedPicture.screen),
                 "timed picture started again");
}

TEST_F(CutscenePicturesGlTest, CreditLinesAreSpritesOfTheirOwnRows)
{
    ContEventPictures& p = manager_->pictures();
    p.setMode(ContEventPictures::kCreditLineMode);
    frames(1);
    ASSERT_EQ(manager_->pictureView().loadedMode(), ContEventPictures::kCreditLineMode);
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 10u);
    expectBlackOutside(draw(), {});  // every line waits below the screen, hidden
    p.command(2, static_cast<u32>(-10), 0, 0, 0, 0);
    frames(176);  // y 336 -> 160: in the band, fully shown
    const Rect line = Centred(150, 160, 200, 16);
    std::vector<u8> img = draw();
    expectFilled(img, line, event2dtool::CellColour(true, evt::event2d::kCreditsShort.bitmap, 2), "credit line 2");
    expectBlackOutside(img, {line});
    EXPECT_EQ(manager_->pictureView().creditSprite(2)->position[1], 160 << 12);
    EXPECT_EQ(manager_->pictureView().creditSprite(10), nullptr);
}

TEST_F(CutscenePicturesGlTest, FlashSceneShowsItsPicturesAndBlendsEachFlashIn)
{
    manager_->group = 1;
    ContEventPictures& p = manager_->pictures();
    p.setMode(ContEventPictures::kFlashScene);
    frames(1);
    EXPECT_EQ(GX_GetMainBrightness(), 0);
    frames(1);  // the scene's second frame turns both screens white
    EXPECT_EQ(GX_GetMainBrightness(), 16);
    EXPECT_EQ(GX_GetSubBrightness(), 16);
    const Rgba main = event2dtool::BackgroundColour(true, evt::event2d::kFlashScene[5].screen);
    const evt::Event2dCellSet* fly = evt::event2d::kFlyingFirstGroup;
    std::vector<u8> img = draw();
    const Rect clear = Centred(300, 200, 40, 40);  // off the flying pictures, inside the scroll
    expectFilled(img, clear, main, "main picture");
    expectFilled(img, Centred(364, 80, 32, 32), event2dtool::CellColour(false, fly[0].bitmap, 0), "first flying picture");
    expectFilled(img, Centred(229, 131, 32, 32), event2dtool::CellColour(false, fly[1].bitmap, 0), "second flying picture");
    EXPECT_EQ(manager_->pictureView().flashPicture(), -1);
    frames(90);  // scene frame 90: the first flash at its top, its picture fully over the main one
    EXPECT_EQ(p.flash().level, 31);
    EXPECT_EQ(manager_->pictureView().flashPicture(), 0);
    img = draw();
    expectFilled(img, clear, event2dtool::BackgroundColour(true, evt::event2d::kFlashScene[0].screen),
                 "first flash's picture");
    // Leaving the mode lets go of every picture.
    p.setMode(ContEventPictures::kScreenSetup);
    frames(1);
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 0u);
    EXPECT_EQ(sys2d::NCDataRegistry::count(), 0u);
}

}  // namespace

namespace {

// Modes 4 and 5 write a message of the scene on the main screen's text canvas: every line
// centred on the frame, the canvas cleared first.
class PictureMessageTest : public CutscenePicturesGlTest {
protected:
    void SetUp() override
    {
        CutscenePicturesGlTest::SetUp();
        Emu2dFreeAllTextItems();
        DGSMessageInitialize();
        msgSetupClear();
        msgLoadFonts();
        msgCreateCanvases();
        const std::vector<u8> file = msdtool::WriteMsd({{700, {u"Chapter one", u"The long road", u"begins"}}});
        msd_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "scene.msd");
    }
    void TearDown() override
    {
        DGSMsdRelease(msd_);
        msgReleaseCanvases();
        // The game loads its fonts once for good; each test here loads its own.
        while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
            FndRemoveListObject(DGSFontList(), font);
            ds::CHeap::free_app(font);
        }
        Emu2dFreeAllTextItems();
        CutscenePicturesGlTest::TearDown();
    }
    // The text on the canvas as rows (glyph items grouped by their y): text, left and right.
    struct Row {
        s32 y;
        std::string text;
        s32 left, right;
    };
    static std::vector<Row> rows()
    {
        std::vector<const Emu2dTextItem*> glyphs;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) glyphs.push_back(it);
        std::sort(glyphs.begin(), glyphs.end(), [](const Emu2dTextItem* a, const Emu2dTextItem* b) {
            return a->y != b->y ? a->y < b->y : a->x < b->x;
        });
        std::vector<Row> out;
        for (const Emu2dTextItem* g : glyphs) {
            if (out.empty() || out.back().y != g->y) out.push_back({g->y, "", g->x, g->x});
            out.back().text += g->text;
            out.back().right = std::max(out.back().right, static_cast<s32>(g->x + g->width));
        }
        return out;
    }
    DGSMsd* msd_ = nullptr;
};

// The timed picture's end brings the message band back and leaves both text canvases blank,
// while an open message window keeps a live canvas and goes on typing.
TEST_F(PictureMessageTest, TimedPictureEndBringsTheMessageBandBackOnBlankCanvases)
{
    put("winsample.NSCR", orvtool::WriteMessageBandScreen());
    put("winsample.NCGR", orvtool::WriteMessageBandPicture());
    DGSCanvas* const canvases[2] = {msgSetup().canvases[0], msgSetup().canvases[1]};
    DGSTextContext context{};
    DGSGetTextContext(&context);
    for (u32 i = 0; i < 2; ++i) {
        context.canvas = canvases[i];
        context.font = msgSetup().fonts[1];
        DGSSetTextContext(&context);
        DGSTextDrawString(10, 10 + 20 * static_cast<s32>(i), u"left over");
    }
    ASSERT_EQ(rows().size(), 2u);
    manager_->showMessage(700, 0);
    ASSERT_TRUE(manager_->isMessageOpen());

    ContEventPictures& p = manager_->pictures();
    p.setMode(ContEventPictures::kTimedPicture);
    p.command(0, 3, 0, 0, 0, 0);
    frames(4);
    EXPECT_FALSE(manager_->backdrop().backgroundLoaded());
    EXPECT_EQ(rows().size(), 2u);
    frames(1);  // the count passes 3
    EXPECT_EQ(p.mode(), ContEventPictures::kNoMode);
    EXPECT_TRUE(manager_->backdrop().backgroundLoaded());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(msgSetup().canvases[0], canvases[0]);
    EXPECT_EQ(msgSetup().canvases[1], canvases[1]);
    // The message was made on the canvas it still draws on.
    ASSERT_TRUE(manager_->isMessageOpen());
    const u32 shown = manager_->primaryMessage()->dgsmGetShownLength();
    for (int i = 0; i < 20; ++i) {
        frames(1);
        msgTickAllWindows();
        msgUpdateAllWindows();
    }
    EXPECT_GT(manager_->primaryMessage()->dgsmGetShownLength(), shown);
    manager_->closeMessages();
}

// Window kind 1 centres the primary message on x 240; kind 0 keeps the window's place.
TEST_F(PictureMessageTest, WindowKindOneCentresTheMessage)
{
    u16 x = 0, y = 0;
    manager_->showMessage(700, 0);
    ASSERT_TRUE(manager_->isMessageOpen());
    manager_->primaryMessage()->dgsmGetPosition(&x, &y);
    EXPECT_EQ(x, manager_->windowX);
    EXPECT_EQ(y, manager_->windowY);
    manager_->showMessage(700, 1);
    ASSERT_TRUE(manager_->isMessageOpen());
    u16 size[2] = {0, 0};
    manager_->primaryMessage()->dgsmCalcTextSize(size);
    ASSERT_GT(size[0], 2);
    manager_->primaryMessage()->dgsmGetPosition(&x, &y);
    EXPECT_EQ(x, 240 - size[0] / 2);
    EXPECT_EQ(y, manager_->windowY);
    manager_->closeMessages();
}

TEST_F(PictureMessageTest, ModesFourAndFiveDrawTheMessageCentredOnAClearedCanvas)
{
    ContEventPictures& p = manager_->pictures();
    // Text left on the canvas by the scene goes when the message is drawn.
    DGSTextContext context{};
    DGSGetTextContext(&context);
    context.canvas = msgSetup().canvases[0];
    context.font = msgSetup().fonts[1];
    DGSSetTextContext(&context);
    DGSTextDrawString(10, 10, u"left over");
    ASSERT_EQ(rows().size(), 1u);

    p.setMode(ContEventPictures::kPicture);
    manager_->pictureModeCommand(700, 0, 0, 0, 0, 0);
    std::vector<Row> lines = rows();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Chapter one");
    EXPECT_EQ(lines[1].text, "The long road");
    EXPECT_EQ(lines[2].text, "begins");
    for (const Row& r : lines) EXPECT_LE(std::abs((r.left + r.right) / 2 - 240), 2) << r.text;
    // One line height apart, the middle line's middle on the frame's middle.
    const s32 step = lines[1].y - lines[0].y;
    EXPECT_GT(step, 0);
    EXPECT_EQ(lines[2].y - lines[1].y, step);
    EXPECT_LE(std::abs(lines[0].y + 3 * step / 2 - 160), 1);

    // Mode 5 the same; another mode keeps its command's values only.
    p.setMode(ContEventPictures::kScreenSetup);
    manager_->pictureModeCommand(700, 0, 0, 0, 0, 0);
    EXPECT_EQ(rows().size(), 3u);
    p.setMode(ContEventPictures::kTimedPicture);
    Emu2dFreeAllTextItems();
    manager_->pictureModeCommand(700, 0, 0, 0, 0, 0);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(p.parameter(0), 700u);
}

}  // namespace

namespace {

std::string Utf8(const char16_t* text)
{
    std::string out;
    for (; *text; ++text) out += static_cast<char>(*text);  // the rows are plain ASCII
    return out;
}

TEST_F(PictureMessageTest, StaffRollDrawsItsRowsAndClearsWhereTheSpriteStood)
{
    ContEventPictures& p = manager_->pictures();
    p.setMode(ContEventPictures::kWaitButton);
    // Sprite 2 shows row 1 centred on (200, 100).
    manager_->pictureModeCommand(0, 2, 1, 1, 200, 100);
    std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text, Utf8(ContEventPictures::staffRow(1).text));
    EXPECT_LE(std::abs((r[0].left + r[0].right) / 2 - 200), 2);
    EXPECT_EQ(p.staffX(2), 200 << 12);
    EXPECT_EQ(p.staffY(2), 100 << 12);
    // The second column: sprite 11 + 1 shows row 19 + 3 at (300, 220); sprite 2's row stays.
    manager_->pictureModeCommand(1, 1, 3, 1, 300, 220);
    r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].text, Utf8(ContEventPictures::staffRow(22).text));
    EXPECT_LE(std::abs((r[1].left + r[1].right) / 2 - 300), 2);
    EXPECT_EQ(p.lastStaffRow(), 22);
    // Sprite 2 again with d 0: only the area where it stood is cleared.
    manager_->pictureModeCommand(0, 2, 5, 0, 40, 40);
    r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text, Utf8(ContEventPictures::staffRow(22).text));
    EXPECT_EQ(p.staffX(2), 200 << 12);
    // Sprite 22 and row 33 do not exist: nothing is drawn, nothing moves.
    manager_->pictureModeCommand(1, 11, 0, 1, 10, 10);
    manager_->pictureModeCommand(1, 0, 14, 1, 10, 10);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(p.staffX(11), 0);
}

}  // namespace

namespace {

// The background command: which 0 the top screen's picture, 1 the bottom screen's, 2 both,
// another value neither.
TEST_F(CutscenePicturesGlTest, BackgroundCommandPicksItsScreens)
{
    const event2dtool::BackgroundFiles t = event2dtool::WriteBackground(64, 32, {10, 20, 30, 255});
    const event2dtool::BackgroundFiles b = event2dtool::WriteBackground(96, 48, {40, 50, 60, 255});
    put("top.NSCR", t.screen);
    put("top.NCGR", t.character);
    put("bottom.NSCR", b.screen);
    put("bottom.NCGR", b.character);
    evt::ContEventRequest& request = evt::ContEventRequest::instance();
    request.destroyContEventManager();
    evt::ContEventManager* manager = request.createContEventManager();
    ASSERT_NE(manager, nullptr);
    struct Case {
        u32 which;
        PlaneMask main, sub;
    };
    const Case cases[] = {
        {0, GX_PLANEMASK_BG2, 0},
        {1, 0, GX_PLANEMASK_BG0},
        {2, GX_PLANEMASK_BG2, GX_PLANEMASK_BG0},
        {3, 0, 0},
    };
    for (const Case& c : cases) {
        GX_SetMainVisiblePlanes(0);
        GX_SetSubVisiblePlanes(0);
        orvtool::ScriptAssembler a(3, 1);
        const u32 code = a.here();
        a.op(evt::kOpCeSetBackground).u32v(c.which).str("top").str("bottom");
        evtest::End(a);
        a.setEntry(0, 1, evtest::kNone, code, evtest::kNone);
        evtest::ScriptRig rig;
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
        EXPECT_EQ(GX_GetMainVisiblePlanes(), c.main) << c.which;
        EXPECT_EQ(GX_GetSubVisiblePlanes(), c.sub) << c.which;
        manager->teardown();
    }
    request.destroyContEventManager();
}

}  // namespace
