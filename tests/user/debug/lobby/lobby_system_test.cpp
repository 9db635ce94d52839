// The lobby's list and page flow with a scripted pad and recording pages: list moves that
// wrap, an entry without a page decided at once, a page entered and left, a decided page's
// settings applied and its part chosen, and a page that holds the lobby back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx3d/global3d.h"
#include "system/debug/dg_menu_system.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "user/debug/lobby/lobby_system.h"

namespace {

using debug::IDGPad;
using kgs::dg::DGLobbyChildMenu;
using kgs::dg::DGLobbySystemImp;

class RecordingPage : public DGLobbyChildMenu {
public:
    explicit RecordingPage(const char* name, s32 partId = -1, bool ready = true)
        : ready_(ready), name_(name), partId_(partId)
    {
    }
    const char* name() const override { return name_; }
    s32 lineCount() const override { return 2; }
    void apply() override { ++applied; }
    s32 getPartId() const override { return partId_; }
    bool isReady() const override { return ready_; }
    void onActivate(bool active) override { activations.push_back(active); }
    int applied = 0;
    std::vector<bool> activations;
    std::vector<s32> lines;
    bool ready_;

protected:
    void onPageLine(s32 line, IDGPad*) override { lines.push_back(line); }

private:
    const char* name_;
    s32 partId_;
};

class LobbySystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lobby_.initialize("TEAM", &pad_, &drawer_);
        lobby_.registerEntry(11, "NO PAGE", nullptr);
        lobby_.registerEntry(12, "OWN PART", &own_);
        lobby_.registerEntry(13, "ENTRY PART", &entryPart_);
        lobby_.registerEntry(14, "NOT READY", &notReady_);
    }
    // One lobby frame with `pressed` as the pressed word and the same buttons on the
    // menu's pad.
    void frame(u16 pressed = 0, std::vector<u32> menuButtons = {})
    {
        pad_.release();
        for (const u32 b : menuButtons) pad_.press(b);
        lobby_.update(pressed);
        pad_.release();
    }
    static constexpr u16 kUp = DGLobbySystemImp::kPadUp, kDown = DGLobbySystemImp::kPadDown,
                         kDecide = DGLobbySystemImp::kPadDecide;

    dgtest::ScriptPad pad_;
    dgtest::RecordingDrawObject drawer_;
    RecordingPage own_{"OWN", 40};
    RecordingPage entryPart_{"ENTRY"};
    RecordingPage notReady_{"WAIT", -1, false};
    DGLobbySystemImp lobby_;
};

TEST_F(LobbySystemTest, StartsClosedWithItsTitle)
{
    EXPECT_STREQ(lobby_.title(), "DEBUG LOBBY - TEAM -");
    EXPECT_STREQ(lobby_.menu().title(), "DEBUG LOBBY - TEAM -");
    EXPECT_EQ(drawer_.calls, (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(lobby_.menu().isOpen());
    EXPECT_EQ(lobby_.chosenPart(), -1);
    EXPECT_EQ(lobby_.count(), 4);
}

TEST_F(LobbySystemTest, DrawsAnEmptySceneFromAboveTheOriginWhileTheGlobalMenuIsClosed)
{
    const ds::sys3d::CCamera& camera = lobby_.camera();
    EXPECT_EQ(camera.position.x, 0);
    EXPECT_EQ(camera.position.y, 4096);
    EXPECT_EQ(camera.position.z, 0);
    EXPECT_EQ(camera.target.x, 0);
    EXPECT_EQ(camera.target.y, 0);
    EXPECT_EQ(camera.target.z, 0);
    EXPECT_EQ(lobby_.scene().getCamera(), &camera);
    for (u32 layer = 0; layer < ds::sys3d::Scene::kLayerCount; ++layer) EXPECT_EQ(lobby_.scene().getLayerSize(layer), 0u);

    // Closed global menu: the camera is on and loads itself (the eye one unit up).
    dgResetGlobalMenu();
    frame();
    EXPECT_EQ(camera.enabled, 1);
    EXPECT_EQ(Emu3dGlobalGetCameraPos()->y, 4096);
    EXPECT_EQ(camera.position.y, 4096);  // the pad does not move it
    // Open: the camera is off and loads nothing.
    dgtest::ScriptPad globalPad;
    dgtest::RecordingDrawObject globalDrawer;
    debug::DGMenuSystem::global().setup("MAIN", &globalPad, &globalDrawer);
    dgOpen();
    ASSERT_TRUE(dgIsOpen());
    Emu3dGlobalGetCameraPos()->y = 77;
    frame();
    EXPECT_EQ(camera.enabled, 0);
    EXPECT_EQ(Emu3dGlobalGetCameraPos()->y, 77);
    dgResetGlobalMenu();
}

TEST_F(LobbySystemTest, ListCursorWrapsAndAnEntryWithoutPageIsDecidedAtOnce)
{
    frame(kUp);
    EXPECT_EQ(lobby_.cursor(), 3);
    frame(kDown);
    EXPECT_EQ(lobby_.cursor(), 0);
    frame(kDown);
    EXPECT_EQ(lobby_.cursor(), 1);
    frame(kUp | kDown);  // UP wins
    EXPECT_EQ(lobby_.cursor(), 0);
    EXPECT_FALSE(lobby_.isDecided());
    frame(kDecide);
    EXPECT_TRUE(lobby_.isDecided());
    EXPECT_EQ(lobby_.chosenPart(), 11);
    EXPECT_EQ(lobby_.mode(), DGLobbySystemImp::kModeList);
}

// In one frame the cursor moves first and B then takes the entry it moved to.
TEST_F(LobbySystemTest, DecideTakesTheEntryTheSameFramesMoveReached)
{
    frame(kDown | kDecide);
    EXPECT_EQ(lobby_.cursor(), 1);
    EXPECT_EQ(lobby_.mode(), DGLobbySystemImp::kModePage);
    EXPECT_EQ(lobby_.menu().current(), &own_);
    frame(0, {IDGPad::kButtonCancel});
    frame(kUp | kDecide);  // back to the entry without a page: decided at once
    EXPECT_TRUE(lobby_.isDecided());
    EXPECT_EQ(lobby_.chosenPart(), 11);
}

TEST_F(LobbySystemTest, PageEnteredLeftAndDecided)
{
    frame(kDown);
    frame(kDecide);
    ASSERT_EQ(lobby_.mode(), DGLobbySystemImp::kModePage);
    EXPECT_TRUE(lobby_.menu().isOpen());
    EXPECT_EQ(lobby_.menu().current(), &own_);
    EXPECT_EQ(lobby_.menu().depth(), 1u);
    EXPECT_EQ(own_.activations, (std::vector<bool>{true}));

    // Cancel at the page's top goes back to the list, cursor kept.
    frame(0, {IDGPad::kButtonCancel});
    EXPECT_EQ(lobby_.mode(), DGLobbySystemImp::kModeList);
    EXPECT_FALSE(lobby_.menu().isOpen());
    EXPECT_EQ(lobby_.cursor(), 1);
    EXPECT_EQ(lobby_.menu().root().subMenu(0), nullptr);
    EXPECT_FALSE(lobby_.isDecided());

    // Again, down one line, and decide: apply, then the page's own part.
    frame(kDecide);
    frame(0, {IDGPad::kButtonDown});
    EXPECT_EQ(own_.lines.back(), 1);
    EXPECT_EQ(own_.applied, 0);
    frame(0, {IDGPad::kButtonDecide});
    EXPECT_EQ(own_.applied, 1);
    EXPECT_TRUE(lobby_.isDecided());
    EXPECT_EQ(lobby_.chosenPart(), 40);
    // Nothing more is applied once decided.
    frame(0, {IDGPad::kButtonDecide});
    EXPECT_EQ(own_.applied, 1);
}

TEST_F(LobbySystemTest, PageWithoutItsOwnPartUsesTheEntrysAndAnUnreadyPageKeepsTheLobby)
{
    frame(kDown);
    frame(kDown);
    frame(kDown);
    frame(kDecide);
    frame(0, {IDGPad::kButtonDecide});
    EXPECT_EQ(notReady_.applied, 1);
    EXPECT_FALSE(lobby_.isDecided());
    EXPECT_EQ(lobby_.mode(), DGLobbySystemImp::kModePage);
    frame(0, {IDGPad::kButtonDecide});  // applied again at the next decide
    EXPECT_EQ(notReady_.applied, 2);
    notReady_.ready_ = true;
    frame(0, {IDGPad::kButtonDecide});
    EXPECT_EQ(lobby_.chosenPart(), 14);

    DGLobbySystemImp other;
    other.initialize("X", &pad_, &drawer_);
    other.registerEntry(13, "ENTRY PART", &entryPart_);
    pad_.release();
    other.update(kDecide);
    pad_.press(IDGPad::kButtonDecide);
    other.update(0);
    EXPECT_EQ(other.chosenPart(), 13);
}

// Part 0, the lobby itself, is a part a page may choose; only a negative id means the entry's.
TEST_F(LobbySystemTest, APageMayChoosePartZero)
{
    RecordingPage back{"BACK", 0};
    DGLobbySystemImp other;
    other.initialize("X", &pad_, &drawer_);
    other.registerEntry(13, "BACK TO LOBBY", &back);
    pad_.release();
    other.update(kDecide);
    pad_.press(IDGPad::kButtonDecide);
    other.update(0);
    pad_.release();
    EXPECT_TRUE(other.isDecided());
    EXPECT_EQ(other.chosenPart(), 0);
}

// A page that keeps every default: a press of decide on its line (not a held one) applies
// nothing and starts the entry's part at once.
TEST_F(LobbySystemTest, APageWithTheDefaultsStartsItsEntrysPart)
{
    class Bare : public DGLobbyChildMenu {
    public:
        const char* name() const override { return "BARE"; }
        s32 lineCount() const override { return 1; }
    } bare;
    DGLobbySystemImp other;
    other.initialize("X", &pad_, &drawer_);
    other.registerEntry(17, "BARE", &bare);
    pad_.release();
    other.update(kDecide);
    other.update(0);
    EXPECT_FALSE(other.isDecided());
    pad_.repeat(IDGPad::kButtonDecide);  // held from before: not a press
    other.update(0);
    pad_.release();
    EXPECT_FALSE(other.isDecided());
    pad_.press(IDGPad::kButtonDecide);
    other.update(0);
    pad_.release();
    EXPECT_TRUE(other.isDecided());
    EXPECT_EQ(other.chosenPart(), 17);
}

TEST_F(LobbySystemTest, ThirtyThirdEntryIsFatal)
{
    DGLobbySystemImp full;
    for (u32 i = 0; i < DGLobbySystemImp::kEntryCapacity; ++i) full.registerEntry(1, "E", nullptr);
    EXPECT_EQ(full.count(), 32);
    EXPECT_DEATH(full.registerEntry(1, "E", nullptr), "Regist Size Over.");
}

}  // namespace
