// The top message window's timing: a shown text waits for the second HUD frame, a second show
// before that keeps the first text, a shown window redraws in place, and long texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/user/battle/hud/window/recording_text.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/battle/hud/window/battle_top_window.h"
#include "user/menu/touch_widget_mng.h"

namespace {

using namespace btl;
using hudtest::Narrow;
using hudtest::RecordingText;
using Log = std::vector<std::string>;

// Drives a BattleTopWindow through show, update and hide, with a recording writer in place of the
// real text layer, and compares the exact draw calls. A first show only stores the text and makes
// the window pending; the second update draws it, after which new texts are drawn at once. Hiding
// returns the window to idle, so the next show waits again. Tests empty the log between phases to
// see just the calls of the phase at hand.
const std::string kAt = " at 240,8 font 0 colour 1";
// The whole strip is cleared before a text is drawn, on canvas 1, so a shorter text leaves no rest
// of a longer one.
const std::string kClear = "clear 1 0,0 480x16";

class TopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys2d::Manager::instance().initialize(false);
        CTouchWidgetMng::instance().initialize();
        text.messages = {{501, "Fire"}, {502, "Blizzard"}, {503, "Thunder"}};
        window.build(empty, nullptr, text);
        // Drops whatever build() logged, so each test starts with an empty log.
        text.log.clear();
    }
    void TearDown() override
    {
        // The window is released while the widget manager is still running, since showing it
        // registers widget 35 there.
        window.release();
        CTouchWidgetMng::instance().terminate();
        sys2d::Manager::instance().initialize(false);
    }

    sys2d::Sprite3d empty;
    // Declared before the window and so destroyed after it: the window goes on writing through
    // this object after build().
    RecordingText text;
    BattleTopWindow window;
};

TEST_F(TopWindowTest, ShownTextIsDrawnOnTheSecondUpdate)
{
    window.show(501, true);
    EXPECT_EQ(window.state, BattleTopWindow::kPending);
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(35), nullptr);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(35)->kind(), static_cast<u32>(kTwBox));
    EXPECT_TRUE(hudIsShown(window.marker));
    window.update();
    EXPECT_TRUE(text.log.empty());
    window.update();
    EXPECT_EQ(text.log, (Log{kClear, "text Fire" + kAt}));
    EXPECT_EQ(window.state, BattleTopWindow::kShown);
    window.update();
    // Still the clear and the text: a shown window is not drawn again on later updates.
    EXPECT_EQ(text.log.size(), 2u);
}

// A window hidden while its text was pending counts its two frames afresh when shown again,
// by message or by text.
TEST_F(TopWindowTest, AWindowHiddenWhilePendingWaitsTwoFramesAgain)
{
    const std::u16string thunder = u"Thunder";
    for (const bool byText : {false, true}) {
        SCOPED_TRACE(byText ? "showText" : "show");
        window.show(501, false);
        // Uses up one of the two frames. If hide() kept that count, the next text would be drawn
        // one update too early.
        window.update();
        window.hide();
        text.log.clear();
        if (byText) window.showText(thunder.c_str(), false);
        else window.show(503, false);
        window.update();
        EXPECT_TRUE(text.log.empty());
        window.update();
        EXPECT_EQ(text.log, (Log{kClear, "text Thunder" + kAt}));
        // Back to idle, so the second pass starts from the same state as the first.
        window.hide();
    }
}

// The text and the marker part ways here: message 502 is ignored while 501 waits, yet its marker
// setting takes effect.
TEST_F(TopWindowTest, ASecondShowBeforeTheDrawKeepsTheFirstText)
{
    window.show(501, true);
    window.update();
    window.show(502, false);
    EXPECT_FALSE(hudIsShown(window.marker)) << "the second call sets the marker";
    window.update();
    EXPECT_EQ(text.log, (Log{kClear, "text Fire" + kAt}));
}

// A text given while another waits replaces it and keeps the wait already counted; its marker
// follows the latest call.
TEST_F(TopWindowTest, ATextGivenWhilePendingReplacesTheWaitingOne)
{
    window.show(501, true);
    window.update();
    window.showText(u"Potion", false);
    EXPECT_EQ(window.state, BattleTopWindow::kPending);
    EXPECT_FALSE(hudIsShown(window.marker));
    EXPECT_TRUE(text.log.empty());
    window.update();
    EXPECT_EQ(text.log, (Log{kClear, "text Potion" + kAt})) << "drawn on the second frame after the first show";
    window.showText(u"Ether", true);
    EXPECT_TRUE(hudIsShown(window.marker));
}

// Once shown, show() draws by message number without an update and leaves the stored text alone.
// Hiding empties that text, hides the marker and removes the widget, after which message 503 needs
// two updates again.
TEST_F(TopWindowTest, AShownWindowRedrawsInPlaceAndHideForgetsTheText)
{
    window.show(501, false);
    window.update();
    window.update();
    text.log.clear();
    window.show(502, false);
    EXPECT_EQ(text.log, (Log{kClear, "message 502" + kAt}));
    EXPECT_EQ(Narrow(window.text), "Fire") << "the stored text stays";

    window.showText(u"Potion", true);
    ASSERT_FALSE(text.log.empty());
    EXPECT_EQ(text.log.back(), "text Potion" + kAt);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(35)->kind(), static_cast<u32>(kTwFrame));

    window.hide();
    EXPECT_EQ(window.state, BattleTopWindow::kIdle);
    EXPECT_EQ(window.text[0], 0);
    EXPECT_FALSE(hudIsShown(window.marker));
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(35), nullptr);
    text.log.clear();
    window.show(503, false);
    window.update();
    window.update();
    EXPECT_EQ(text.log, (Log{kClear, "text Thunder" + kAt}));
}

TEST_F(TopWindowTest, ALongMessageKeepsItsTerminator)
{
    text.messages[600] = std::string(300, 'x');
    // Spoils the last of the 128 units, so the check passes only if a terminator is written there.
    // Otherwise Narrow would read on past the 127 expected characters.
    window.text[127] = 'q';
    window.show(600, false);
    EXPECT_EQ(Narrow(window.text), std::string(127, 'x'));
}

// The buffer holds 127 units and a terminator. show() cuts a longer message to fit, whereas
// showText() stops the program.
TEST_F(TopWindowTest, ShowTextTakes127UnitsAndHaltsAt128)
{
    const std::u16string fits(127, u'a');
    window.showText(fits.c_str(), false);
    EXPECT_EQ(Narrow(window.text), std::string(127, 'a'));
    window.update();
    window.update();
    ASSERT_FALSE(text.log.empty());
    EXPECT_EQ(text.log.back(), "text " + std::string(127, 'a') + kAt);

    const std::u16string tooLong(128, u'b');
    // The death check runs the call in a child process, so the halt does not end the test run.
    EXPECT_DEATH(window.showText(tooLong.c_str(), false), "message length over.");
}

// The marker goes 20 points left of and 12 above the given point, in fixed point with 4096 to the
// unit: 100 gives 80 and 50 gives 38. Placing it also hides it, even though it was shown just
// before.
TEST_F(TopWindowTest, MarkerSitsLeftAndAboveItsPointHidden)
{
    window.setMarkerShown(true);
    window.placeMarker(100, 50);
    EXPECT_EQ(window.marker.position[0], 80 * 4096);
    EXPECT_EQ(window.marker.position[1], 38 * 4096);
    EXPECT_FALSE(hudIsShown(window.marker));
}

}  // namespace
