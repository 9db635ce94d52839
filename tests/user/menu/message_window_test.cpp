// The message, name and reward windows driven frame by frame from the pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/user/menu/window_fixture.h"
#include "user/menu/map_name_window.h"
#include "user/menu/message_window.h"
#include "user/menu/name_window.h"
#include "user/menu/reward_window.h"

namespace {

using wintest::Sounds;

constexpr u16 kDecide = 0x0002;

// The glyphs on the text layer drawn in one colour, in drawing order, and the box they cover.
struct Drawn {
    std::string text;
    s32 left = 0, top = 0, right = 0, bottom = 0;
};

Drawn DrawnIn(u32 colour)
{
    Drawn d;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->colour != Emu2dTextColour(colour)) continue;
        const s32 r = it->x + static_cast<s32>(it->width), b = it->y + it->height;
        if (d.text.empty()) {
            d = {"", it->x, it->y, r, b};
        } else {
            d.left = std::min(d.left, static_cast<s32>(it->x));
            d.top = std::min(d.top, static_cast<s32>(it->y));
            d.right = std::max(d.right, r);
            d.bottom = std::max(d.bottom, b);
        }
        d.text += it->text;
    }
    return d;
}

class MessageWindowTest : public wintest::WindowTest {
protected:
    void openWindow(menu::MessageWindow& w)
    {
        w.setup(&mass_);
        w.open();
        for (int i = 0; i < 5; ++i) {
            w.update();
            Frame();
        }
        ASSERT_EQ(w.state(), menu::kBwcOpen);
    }
    // Frames from now until the page is typed completely (at most 20).
    int framesToComplete(menu::MessageWindow& w)
    {
        int n = 0;
        while (!w.isPageComplete() && n < 20) {
            Frame();
            w.update();
            ++n;
        }
        return n;
    }
    static void setSpeed(u32 speed) { gpGetGameParameter()->setSetting(0, static_cast<u8>(speed << 4)); }
};

TEST_F(MessageWindowTest, MessageSetUpCreatesWindowsOnItsCanvasesAndFonts)
{
    dgs::DGSMessage* m = msgCreateWindow(101, 30, 40, 1, 2);
    ASSERT_NE(m, nullptr);
    u16 x = 0, y = 0;
    m->dgsmGetPosition(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(m->origin(), 0u) << "the set-up record's origin word stays 0";
    EXPECT_EQ(m->dgsmGetMessageNo(), 101);
    EXPECT_EQ(m->textCanvas().canvas, &msgSetup().canvases[1]->canvas);
    EXPECT_EQ(m->textCanvas().font, &msgSetup().fonts[2]->font);
    EXPECT_EQ(dgs::DGSMessage::dgsllHead(), m) << "newest first in the list";
    m->dgsmRelease();
    EXPECT_EQ(msgCreateWindow(101, 0, 0, 2, 0), nullptr) << "no third canvas";
    EXPECT_EQ(msgCreateWindow(101, 0, 0, 0, 4), nullptr) << "no fifth font";
    // The four fonts are made at 12, 16, 8 and 16 points.
    const u32 sizes[kMsgFontCount] = {12, 16, 8, 16};
    for (u32 i = 0; i < kMsgFontCount; ++i) {
        ASSERT_NE(msgSetup().fonts[i], nullptr) << i;
        EXPECT_EQ(msgSetup().fonts[i]->font.size, sizes[i]) << i;
    }
    EXPECT_EQ(msgSetup().canvases[0]->engine, 0u);
    EXPECT_EQ(msgSetup().canvases[1]->engine, 1u);
}

TEST_F(MessageWindowTest, StepIntervalPerSpeedSetting)
{
    struct Case {
        u32 speed;
        u32 interval;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        setSpeed(c.speed);
        EXPECT_EQ(menu::messageSpeedSetting(), c.speed);
        EXPECT_EQ(menu::messageStepInterval(c.speed), c.interval);
    }
    // Bits outside 4-5 do not change the setting.
    gpGetGameParameter()->setSetting(0, 0xCF);
    EXPECT_EQ(menu::messageSpeedSetting(), 0u);
}

TEST_F(MessageWindowTest, ThreePagesAdvanceByDecideAtEachSpeed)
{
    for (u32 speed : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(speed);
        setSpeed(speed);
        menu::MessageWindow w;
        openWindow(w);
        w.showMarker = 1;
        w.startMessage(100, -1);
        ASSERT_NE(w.text(), nullptr);
        EXPECT_EQ(w.text()->origin(), 0x249u);
        EXPECT_EQ(w.text()->shadowColour(), 2u);
        EXPECT_FALSE(w.isMessageEnd());
        int markerShows = 0;
        auto step = [&](u16 pad) {
            const u8 before = w.markerShown;
            Frame(pad);
            w.update();
            if (!before && w.markerShown) ++markerShows;
        };
        std::vector<int> typing;
        for (int page = 0; page < 3; ++page) {
            int n = 0;
            while (!w.isPageComplete() && n < 20) {
                step(0);
                ++n;
            }
            typing.push_back(n);
            step(0);
            step(0);
            EXPECT_TRUE(w.markerVisible());
            EXPECT_EQ(w.isMessageEnd(), page == 2);
            step(kDecide);
            if (page < 2) {
                EXPECT_EQ(w.text()->dgsmGetLine(), page + 1);
                EXPECT_FALSE(w.markerVisible());
                EXPECT_EQ(w.finished, 0);
            }
        }
        EXPECT_EQ(markerShows, 3) << "once per page";
        EXPECT_EQ(w.finished, 1) << "set in the update in which the message ended";
        EXPECT_EQ(w.text(), nullptr);
        EXPECT_TRUE(w.isMessageEnd());
        step(0);
        EXPECT_EQ(w.finished, 0);
        // Pages appear at once for settings 0 and 1, after 2 or 3 frames otherwise.
        const int wait = speed == 3 ? 3 : speed == 2 ? 2 : 1;
        EXPECT_EQ(typing, (std::vector<int>{wait, wait, wait}));
        w.terminate();
    }
}

TEST_F(MessageWindowTest, DecideOnAHalfTypedPageCompletesIt)
{
    setSpeed(3);
    menu::MessageWindow w;
    openWindow(w);
    w.startMessage(100, -1);
    Frame();
    w.update();
    ASSERT_FALSE(w.isPageComplete());
    Frame(kDecide);
    w.update();
    EXPECT_EQ(w.text()->dgsmGetLine(), 0) << "the decide only completes the page";
    Frame();
    w.update();
    EXPECT_TRUE(w.isPageComplete());
    w.terminate();
}

TEST_F(MessageWindowTest, AHeldTouchCompletesThenAdvancesAPagePerFrame)
{
    setSpeed(3);
    menu::MessageWindow w;
    openWindow(w);
    w.startMessage(100, -1);
    Frame();
    w.update();
    ASSERT_FALSE(w.isPageComplete());
    std::vector<int> lines;
    for (int i = 0; i < 6 && w.text(); ++i) {
        Frame(0, true, 200, 150);
        w.update();
        lines.push_back(w.text() ? w.text()->dgsmGetLine() : -1);
    }
    // Touch 1 completes page 0 (shown at the next tick); then each touching frame on a
    // complete page turns it, and a page not yet typed is completed first.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), 0);
    EXPECT_EQ(lines.back(), -1) << "the message ends under a held touch";
    EXPECT_EQ(w.finished, 1);
    w.terminate();
}

// Release drops the text (its area cleared), hides the window and gives back its frame, which
// then draws nothing.
TEST_F(MessageWindowTest, ReleaseDropsTheTextAndTheFrame)
{
    setSpeed(0);
    menu::MessageWindow w;
    openWindow(w);
    w.startMessage(100, -1);
    framesToComplete(w);
    ASSERT_NE(w.text(), nullptr);
    ASSERT_NE(Emu2dFirstTextItem(), nullptr);
    ASSERT_NE(w.window().drawItem(), nullptr);
    ASSERT_NE(w.window().kind, 0u);
    w.release();
    EXPECT_EQ(w.text(), nullptr);
    EXPECT_EQ(Emu2dFirstTextItem(), nullptr);
    EXPECT_EQ(w.window().drawItem(), nullptr);
    EXPECT_EQ(w.window().kind, 0u);
    w.terminate();
}

TEST_F(MessageWindowTest, InputDisabledIgnoresDecideAndShowsNoMarker)
{
    setSpeed(0);
    menu::MessageWindow w;
    openWindow(w);
    w.showMarker = 1;
    w.inputEnabled = 0;
    w.startMessage(100, -1);
    for (int i = 0; i < 4; ++i) {
        Frame(i % 2 ? kDecide : 0);
        w.update();
    }
    EXPECT_EQ(w.text()->dgsmGetLine(), 0);
    EXPECT_FALSE(w.markerVisible());
    w.terminate();
}

TEST_F(MessageWindowTest, AutomaticEndCountEndsTheMessage)
{
    setSpeed(0);
    menu::MessageWindow w;
    openWindow(w);
    const std::vector<u8> file = msdtool::WriteMsd({{200, {u"One page."}}});
    DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "one.msd");
    w.startMessage(200, 3);
    int frames = 0;
    while (w.text() && frames < 20) {
        Frame();
        w.update();
        ++frames;
    }
    EXPECT_EQ(w.finished, 1);
    EXPECT_EQ(w.text(), nullptr);
    EXPECT_LE(frames, 5);
    w.terminate();
}

TEST_F(MessageWindowTest, NameWindowWidthsAndResizeInPlace)
{
    struct Case {
        u32 name;
        s16 width;
    } cases[] = {{10, 28}, {11, 28}, {0, 18}, {37, 54}};
    for (const Case& c : cases) EXPECT_EQ(menu::nameWindowWidth(c.name), c.width) << c.name;

    menu::NameWindow n;
    n.reset();
    n.show(101);
    EXPECT_EQ(n.state(), menu::kBwcOpen) << "opens at once";
    EXPECT_EQ(n.pending, 1);
    EXPECT_EQ(n.drawn, 0);
    EXPECT_EQ(n.size.w % 2, 0);
    EXPECT_GT(n.size.w, 18) << "a name of four letters";
    const s16 shortWidth = n.size.w;
    const Emu2dDrawCallback* frame = n.window().drawItem();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->x, 4);
    EXPECT_EQ(frame->y, 220);
    EXPECT_EQ(frame->height, 24);
    n.update();
    EXPECT_EQ(n.drawn, 1);
    // Shown again while open: resized in place and drawn at once.
    n.show(102);
    EXPECT_EQ(n.drawn, 1);
    EXPECT_GT(n.size.w, shortWidth);
    frame = n.window().drawItem();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->x, 4);
    EXPECT_EQ(frame->width, n.size.w);
    n.hide();
    EXPECT_EQ(n.state(), menu::kBwcClosed);
    EXPECT_EQ(n.messageId, -1);
}

TEST_F(MessageWindowTest, RewardQueueShowsEachNoticeForSixtyFrames)
{
    menu::MapNameWindow banner;
    banner.setup();
    menu::RewardWindow r;
    r.setup(&banner);
    EXPECT_TRUE(r.push(103, 0, 10));
    EXPECT_TRUE(r.push(103, 0, 11));
    EXPECT_TRUE(r.push(103, -1, 12));  // no sound
    EXPECT_TRUE(r.push(103, 0, 13));
    EXPECT_FALSE(r.push(103, 0, 14)) << "a fifth notice is refused";
    EXPECT_EQ(r.queued(), 4u);
    r.close(true);
    EXPECT_EQ(r.queued(), 0u);
    EXPECT_TRUE(r.push(103, 0, 10));
    EXPECT_TRUE(r.push(103, 0, 11));
    EXPECT_TRUE(r.push(103, 0, 12));
    banner.show(104);
    r.open();
    EXPECT_EQ(banner.state(), menu::kBwcClosed) << "the banner is hidden at once";
    std::vector<int> soundFrames;
    int closedAt = -1;
    for (int f = 1; f <= 260 && closedAt < 0; ++f) {
        const size_t before = Sounds().size();
        r.update();
        if (Sounds().size() != before) soundFrames.push_back(f);
        if (r.state() == menu::kBwcClosed) closedAt = f;
    }
    // The opening's last update shows the first notice and already counts its first frame.
    EXPECT_EQ(soundFrames, (std::vector<int>{16, 75, 135}));
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>{{0, 10}, {0, 11}, {0, 12}}));
    EXPECT_EQ(closedAt, 195 + 16) << "the last notice expires at 195, then 16 frames of closing";
}

TEST_F(MessageWindowTest, OpenWindowPictureShowsFrameTextAndMarker)
{
    setSpeed(0);
    menu::MessageWindow w;
    openWindow(w);
    w.showMarker = 1;
    w.startMessage(100, -1);
    framesToComplete(w);
    Frame();
    w.update();
    ASSERT_TRUE(w.markerVisible());
    GlTestContext& gl = GlTestContext::Shared();
    gl.BeginFrame();
    sys2d::Manager::instance().draw(0);
    const std::vector<u8> img = gl.Read();
    auto at = [&](int x, int y) { return GlTestContext::At(img, 480, x, y); };
    // The frame: corner cells at the window's corners (4, 244) .. (476, 316), colour set 0.
    EXPECT_LE(RgbDistance(at(7, 247), menutool::CellColour(menutool::kSetWindow, 0, 0)), 3);
    EXPECT_LE(RgbDistance(at(472, 312), menutool::CellColour(menutool::kSetWindow, 0, 6)), 3);
    // The marker: cell 1 of its bank (sequence 1) centred on (448, 304).
    EXPECT_LE(RgbDistance(at(448, 304), menutool::CellColour(menutool::kSetPageMarker, 0, 1)), 3);
    // Nothing above the window but black.
    EXPECT_EQ(RgbDistance(at(240, 200), {0, 0, 0, 255}), 0);
    // The text: the first line's area differs from the same window without its text.
    w.releaseText();
    gl.BeginFrame();
    sys2d::Manager::instance().draw(0);
    const std::vector<u8> empty = gl.Read();
    int changed = 0;
    for (int y = 250; y < 275; ++y)
        for (int x = 12; x < 240; ++x)
            if (RgbDistance(at(x, y), GlTestContext::At(empty, 480, x, y)) > 40) ++changed;
    EXPECT_GT(changed, 40) << "the typed page is drawn";
    int elsewhere = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 480; ++x)
            if (RgbDistance(at(x, y), GlTestContext::At(empty, 480, x, y)) > 0) ++elsewhere;
    EXPECT_EQ(elsewhere, 0);
    w.terminate();
}

TEST_F(MessageWindowTest, MessageAndRewardWindowsOpenOnTheirPlacesAndSizes)
{
    {
        SCOPED_TRACE("message window: centre (240, 280), 472 x 72, 5 steps");
        menu::MessageWindow w;
        w.setup(&mass_);
        w.open();
        for (int i = 0; i < 4; ++i) w.update();
        EXPECT_EQ(w.state(), menu::kBwcOpening);
        w.update();
        EXPECT_EQ(w.state(), menu::kBwcOpen);
        ExpectFrameAt(4, 244, 472, 72);
        w.terminate();
    }
    {
        SCOPED_TRACE("reward banner: centre (240, 16), 472 x 24");
        menu::MapNameWindow banner;
        banner.setup();
        menu::RewardWindow r;
        r.setup(&banner);
        r.push(103, -1, -1);
        r.open();
        for (int i = 0; i < 16; ++i) r.update();
        EXPECT_EQ(r.state(), menu::kBwcOpen);
        ExpectFrameAt(4, 4, 472, 24);
        r.release();
    }
}

// The message is typed from the default text place (12, 252) in colour 1, its shadow one point
// right and down in colour 2. A place and colour set before a start serve that start only,
// even one whose message could not be made.
TEST_F(MessageWindowTest, TextPlaceColourAndShadowServeOneMessage)
{
    setSpeed(0);
    menu::MessageWindow w;
    openWindow(w);
    auto typed = [&](u32 id) {
        w.startMessage(id, -1);
        framesToComplete(w);
    };
    typed(101);
    EXPECT_EQ(DrawnIn(1).text, "Lina");
    EXPECT_EQ(DrawnIn(1).left, 12);
    EXPECT_EQ(DrawnIn(1).top, 252);
    EXPECT_EQ(DrawnIn(2).text, "Lina");
    EXPECT_EQ(DrawnIn(2).left, 13);
    EXPECT_EQ(DrawnIn(2).top, 253);

    w.releaseText();
    w.textX = 40;
    w.textY = 100;
    w.colour = 3;
    w.shadow = 0;
    typed(101);
    EXPECT_EQ(DrawnIn(1).text, "");
    EXPECT_EQ(DrawnIn(2).text, "") << "no shadow";
    EXPECT_EQ(DrawnIn(3).text, "Lina");
    EXPECT_EQ(DrawnIn(3).left, 40);
    EXPECT_EQ(DrawnIn(3).top, 100);

    // A start whose message is not made (no such font) still uses up the place and colour.
    w.releaseText();
    w.textX = 40;
    w.textY = 100;
    w.colour = 3;
    w.fontIndex = 9;
    w.startMessage(101, -1);
    ASSERT_EQ(w.text(), nullptr);
    w.fontIndex = 1;
    typed(101);
    EXPECT_EQ(DrawnIn(1).text, "Lina");
    EXPECT_EQ(DrawnIn(1).left, 12);
    EXPECT_EQ(DrawnIn(1).top, 252);
    EXPECT_EQ(DrawnIn(2).text, "") << "the shadow setting stays";
    w.terminate();
}

// Without the show-marker switch the page marker stays hidden on every complete page.
TEST_F(MessageWindowTest, ThePageMarkerNeedsItsSwitch)
{
    setSpeed(0);
    menu::MessageWindow w;
    openWindow(w);
    w.showMarker = 0;
    w.startMessage(100, -1);
    for (int page = 0; page < 3; ++page) {
        framesToComplete(w);
        for (int i = 0; i < 3; ++i) {
            Frame();
            w.update();
            EXPECT_FALSE(w.markerVisible()) << "page " << page;
        }
        Frame(kDecide);
        w.update();
    }
    EXPECT_EQ(w.text(), nullptr);
    w.terminate();
}

// The name at (12, 224) in colour 1 over its shadow at (13, 225) in colour 2; hiding clears it.
TEST_F(MessageWindowTest, TheNameStandsAtItsPlaceOverItsShadow)
{
    menu::NameWindow n;
    n.reset();
    n.show(101);
    n.update();
    const Drawn name = DrawnIn(1), shadow = DrawnIn(2);
    EXPECT_EQ(name.text, "Lina");
    EXPECT_EQ(name.left, 12);
    EXPECT_EQ(name.top, 224);
    EXPECT_EQ(shadow.text, "Lina");
    EXPECT_EQ(shadow.left, 13);
    EXPECT_EQ(shadow.top, 225);
    n.hide();
    EXPECT_EQ(DrawnIn(1).text, "");
    EXPECT_EQ(DrawnIn(2).text, "");
}

// A notice is centred on (240, 16) in colour 8 over its shadow one point right and down in
// colour 2; its sound plays only when both the archive and the index are given.
TEST_F(MessageWindowTest, RewardNoticesAreCentredAndSoundOnlyWithBothValues)
{
    menu::MapNameWindow banner;
    banner.setup();
    menu::RewardWindow r;
    r.setup(&banner);
    r.push(103, 0, -1);
    r.push(103, -1, 7);
    r.push(103, 0, 9);
    r.open();
    for (int i = 0; i < 16; ++i) r.update();
    ASSERT_EQ(r.state(), menu::kBwcOpen);
    const Drawn notice = DrawnIn(8), shadow = DrawnIn(2);
    EXPECT_EQ(notice.text, "A notice");
    // Centred: the box's middle within half a point of (240, 16).
    EXPECT_LE(std::abs(notice.left + notice.right - 480), 1) << notice.left << ".." << notice.right;
    EXPECT_LE(std::abs(notice.top + notice.bottom - 32), 1) << notice.top << ".." << notice.bottom;
    EXPECT_EQ(shadow.text, "A notice");
    EXPECT_EQ(shadow.left, notice.left + 1);
    EXPECT_EQ(shadow.top, notice.top + 1);
    for (int i = 0; i < 120; ++i) r.update();
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>{{0, 9}})) << "only the third notice has both";
    r.release();
}

// A shorter name shown in place of a longer one leaves nothing of the longer: the whole name
// row, 240 points from x 4, is cleared before a name is drawn.
TEST_F(MessageWindowTest, AShorterNameClearsTheWholeNameRow)
{
    menu::NameWindow n;
    n.reset();
    n.show(102);
    n.update();
    ASSERT_EQ(DrawnIn(1).text, "Lina Orrowen");
    n.show(101);
    EXPECT_EQ(DrawnIn(1).text, "Lina");
    EXPECT_EQ(DrawnIn(2).text, "Lina");
    n.hide();
}

// A page of two lines: the second line starts 4 points below the first line's height (font 1,
// 16 points).
TEST_F(MessageWindowTest, LinesOfAPageAreFourPointsApart)
{
    setSpeed(0);
    const std::vector<u8> file = msdtool::WriteMsd({{210, {u"One\nTwo"}}});
    DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "two.msd");
    menu::MessageWindow w;
    openWindow(w);
    w.startMessage(210, -1);
    framesToComplete(w);
    std::vector<std::pair<std::string, s32>> glyphs;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
        if (it->colour == Emu2dTextColour(1)) glyphs.push_back({it->text, it->y});
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_EQ(glyphs[0], (std::pair<std::string, s32>{"O", 252}));
    EXPECT_EQ(glyphs[3], (std::pair<std::string, s32>{"T", 252 + 16 + 4}));
    w.terminate();
}

// The page marker is centred on (448, 304): its 16-point cell covers x 440 .. 455.
TEST_F(MessageWindowTest, ThePageMarkerStandsOnItsPlace)
{
    setSpeed(0);
    menu::MessageWindow w;
    openWindow(w);
    w.showMarker = 1;
    w.startMessage(101, -1);
    framesToComplete(w);
    Frame();
    w.update();
    ASSERT_TRUE(w.markerVisible());
    GlTestContext& gl = GlTestContext::Shared();
    gl.BeginFrame();
    sys2d::Manager::instance().draw(0);
    const std::vector<u8> img = gl.Read();
    const auto marker = menutool::CellColour(menutool::kSetPageMarker, 0, 1);
    const struct {
        int x, y;
        bool on;
    } samples[] = {{440, 304, true}, {455, 304, true}, {448, 296, true}, {448, 311, true}, {439, 304, false}, {456, 304, false}};
    for (const auto& s : samples)
        EXPECT_EQ(RgbDistance(GlTestContext::At(img, 480, s.x, s.y), marker) <= 3, s.on) << s.x << "," << s.y;
    w.terminate();
}

// Closing the banner at once clears its notice.
TEST_F(MessageWindowTest, ClosingTheRewardBannerAtOnceClearsItsNotice)
{
    menu::MapNameWindow banner;
    banner.setup();
    menu::RewardWindow r;
    r.setup(&banner);
    r.push(103, -1, -1);
    r.open();
    for (int i = 0; i < 16; ++i) r.update();
    ASSERT_EQ(DrawnIn(8).text, "A notice");
    r.close(true);
    EXPECT_EQ(r.state(), menu::kBwcClosed);
    EXPECT_EQ(DrawnIn(8).text, "");
    EXPECT_EQ(DrawnIn(2).text, "");
    r.release();
}

}  // namespace
