// The lower-screen panel's talk icon while walking: shown with kind 3 over the player (the
// player's position raised by 16.0 on the screen) while the touched partner stands in front of
// the player or a vehicle staying on this map is in reach; hidden otherwise.
#include "tests/user/world/state/walk/walk_fixture.h"

#include "platform/nitro/gfx3d/global3d.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/world/object/vehicle_object.h"

namespace {

using walktest::WalkTest;
constexpr s32 kOne = 4096;

class WalkTalkIconTest : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        event_.panel = &panel_;
        // A camera behind and above the player, looking down at it.
        Emu3dGlobalPerspective(2048, 3547, 5461, kOne, 1000 * kOne);
        const FixedVec3 eye{0, 40 * kOne, -60 * kOne}, up{0, kOne, 0}, at{0, 0, 0};
        Emu3dGlobalLookAt(&eye, &up, &at);
    }
    void TearDown() override
    {
        Emu3dGlobalReset();
        event_.panel = nullptr;
        WalkTest::TearDown();
    }
    void check()
    {
        walk_->wsClearFlags();
        input_.hold = 0;
        input_.trigger = 0;
        walk_->checkInteraction();
    }
    menu::LowerScreenPanel panel_;
};

TEST_F(WalkTalkIconTest, ShownOverThePlayerWhileSomeoneInFrontOrAVehicleHereIsInReach)
{
    root_.wscSetMapName("f01_00");
    player_->moSetPosition({2 * kOne, 0, 5 * kOne});
    auto* npc = new object::NPCObject("n030", 30);
    auto* hover = new object::VOHover("hover", 31);
    struct Case {
        const char* what;
        FixedVec3 npcAt;
        bool partner;   // the event node has the character as its touched partner
        s32 hoverStays; // the map the hover stays on; -1: not in reach
        bool shown;
    };
    const Case cases[] = {
        {"partner in front", {3 * kOne, 0, 8 * kOne}, true, -1, true},
        {"partner behind", {1 * kOne, 0, 2 * kOne}, true, -1, false},
        {"no one", {3 * kOne, 0, 8 * kOne}, false, -1, false},
        {"the hover of this field in reach", {3 * kOne, 0, 8 * kOne}, false, 1, true},
        {"the hover of another field in reach", {3 * kOne, 0, 8 * kOne}, false, 2, false},
    };
    const FixedVec3 raised{2 * kOne, 16 * kOne, 5 * kOne};
    int wantX = 0, wantY = 0, lowX = 0, lowY = 0;
    Emu3dWorldPosToScrPos(&raised, &wantX, &wantY);
    const FixedVec3 feet{2 * kOne, 0, 5 * kOne};
    Emu3dWorldPosToScrPos(&feet, &lowX, &lowY);
    ASSERT_NE(wantY, lowY) << "the camera must show the lift";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        npc->moSetPosition(c.npcAt);
        event_.eventEntry = c.partner ? 30 : -1;
        event_.partnerId = c.partner ? 30 : -1;
        event_.partner = c.partner ? npc : nullptr;
        if (c.hoverStays >= 0) vehicle_.wscSetVehicleStayingMap(hover->type, c.hoverStays);
        vehicle_.wscSetRidingVehicle(c.hoverStays >= 0 ? hover : nullptr);
        check();
        const menu::LowerScreenPanel::TalkIcon& icon = panel_.talkIcon();
        EXPECT_EQ(icon.shown, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(icon.kind, 3);
        EXPECT_EQ(icon.x, wantX);
        EXPECT_EQ(icon.y, wantY);
    }
}

}  // namespace
