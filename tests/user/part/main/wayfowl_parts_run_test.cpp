// The wayfowl menu's side screens on the sample data tree, stepped with the platform's game
// frame under an offscreen GL context: the theatre's list and its hand-over to the cut-scene
// part, the music player's options, sound memory and indifference to the developer menu, and the monster book's list and view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tests/support/game_run.h"
#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/os/touch.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "system/debug/dg_menu_system.h"
#include "tests/user/framework/part/test_part.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/state/param/game_parameter.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/debug/menu_open_monitor.h"
#include "user/egs/character_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/wayfowlmenu/monster/monster_reference_part.h"
#include "user/part/main/wayfowlmenu/monster/mr_debug_pages.h"
#include "user/part/main/wayfowlmenu/music/music_player_part.h"
#include "user/part/main/wayfowlmenu/theater/event_theater_part.h"

namespace {

using ds::kPadL;
using ds::kPadR;
constexpr s32 kField = 6, kCutScene = 7;

class WayfowlPartsRunTest : public orvtest::GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped()) return;
        // Start-up, the backup check, then the logo: the game is up.
        if (!started_) { ASSERT_TRUE(runToLogo()); }
        started_ = true;
        // The parts the side screens hand over to only log here.
        gmRegisterPart(kField, &field_);
        gmRegisterPart(kCutScene, &cutScene_);
        log_.clear();
    }

    // From the current part into `id`.
    static bool enter(s32 id)
    {
        gmRequestPart(id);
        switch (gmGetCurrentPartId()) {
        case 1: part::CompanyLogoPart::instance().setFinished(true); break;
        case kField: field_.setFinished(true); break;
        case kCutScene: cutScene_.setFinished(true); break;
        default: break;
        }
        return runUntilPart(id, 10);
    }
    // A press and its release.
    static void press(u16 pad)
    {
        step(pad);
        step();
    }

    // The widget manager's decide and cancel buttons.
    static u16 decide() { return static_cast<u16>(CTouchWidgetMng::instance().decideKeyMask); }
    static u16 cancel() { return static_cast<u16>(CTouchWidgetMng::instance().cancelKeyMask); }

    // A tap at (x, y) of the touch screen: down for one frame, then up.
    static void tap(f32 x, f32 y)
    {
        TouchPointerRecord& p = TouchPointer();
        p.firstX = x;
        p.firstY = y;
        p.contacts = p.latchedContacts = 1;
        step();
        p.contacts = p.latchedContacts = 0;
        step();
        step();
    }

    // The box of the text-white pixels inside a rectangle of the picture; count 0 when none.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    };
    static Box WhiteBox(const std::vector<u8>& image, int x0, int y0, int x1, int y1)
    {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::array<u8, 4> p = GlTestContext::At(image, 480, x, y);
                if (p[0] < 220 || p[1] < 220 || p[2] < 220) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
        return b;
    }

    static inline bool started_ = false;
    static inline std::vector<std::string> log_;
    static inline parttest::TestPart field_{kField, &log_};
    static inline parttest::TestPart cutScene_{kCutScene, &log_};
};

TEST_F(WayfowlPartsRunTest, TheatreListsUnlockedScenesPlaysOneAndComesBackToIt)
{
    // Record 0 (flag 20) stays locked: the list's first entry is record 1, "e02_01".
    evt::FlagManager::clear(0, 20);
    evt::FlagManager::set(0, 21);
    evt::FlagManager::clear(0, 700);
    ASSERT_TRUE(enter(part::EventTheaterPart::kPartId));
    part::EventTheaterPart& theatre = part::EventTheaterPart::instance();
    ASSERT_TRUE(runUntil([&] { return theatre.host() && theatre.host()->current == theatre.page(); }, 120));
    step();
    EXPECT_TRUE(evt::FlagManager::isOn(0, 700));
    EXPECT_EQ(theatre.page()->list().unlockedCount, 1u);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const CTouchWidget* item = w.findWidget(0x10000);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::vector<s32>({item->x, item->y, item->width, item->height}), std::vector<s32>({2, 26, 456, 32}));
    EXPECT_EQ(w.findWidget(0x10001), nullptr);
    EXPECT_EQ(w.listContentHeight, 32);
    press(decide());
    ASSERT_TRUE(runUntilPart(kCutScene, 60));
    EXPECT_EQ(evt::ContEventRequest::instance().group, 2);
    EXPECT_EQ(evt::ContEventRequest::instance().number, 1);

    // Both unlocked: the cursor goes down to the second entry, which plays "e02_01"; back from
    // the scene the theatre opens on that entry again.
    evt::FlagManager::set(0, 20);
    ASSERT_TRUE(enter(part::EventTheaterPart::kPartId));
    ASSERT_TRUE(runUntil([&] { return theatre.host() && theatre.host()->current == theatre.page(); }, 120));
    step();
    EXPECT_EQ(theatre.page()->selection(), 0);
    EXPECT_EQ(w.listContentHeight, 64);
    // A tap selects the second entry as it lands and plays it as it is let go.
    tap(100, 74);
    ASSERT_TRUE(runUntilPart(kCutScene, 60));
    EXPECT_EQ(evt::ContEventRequest::instance().group, 2);
    EXPECT_EQ(evt::ContEventRequest::instance().number, 1);
    EXPECT_EQ(theatre.savedPosition().selection, 1);
    ASSERT_TRUE(enter(part::EventTheaterPart::kPartId));
    ASSERT_TRUE(runUntil([&] { return theatre.host() && theatre.host()->current == theatre.page(); }, 120));
    step();
    EXPECT_EQ(theatre.page()->selection(), 1);
    EXPECT_EQ(w.getFocusedId(), 0x10001);

    // Cancel goes to the field and closes the theatre: the next visit starts at the top.
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
    EXPECT_FALSE(evt::FlagManager::isOn(0, 700));
    EXPECT_EQ(theatre.savedPosition().selection, 0);
    EXPECT_EQ(theatre.savedPosition().listOffset, 0);
}

TEST_F(WayfowlPartsRunTest, TheatreWithNothingUnlockedOnlyCancels)
{
    evt::FlagManager::clear(0, 20);
    evt::FlagManager::clear(0, 21);
    ASSERT_TRUE(enter(part::EventTheaterPart::kPartId));
    part::EventTheaterPart& theatre = part::EventTheaterPart::instance();
    ASSERT_TRUE(runUntil([&] { return theatre.host() && theatre.host()->current == theatre.page(); }, 120));
    step();
    EXPECT_EQ(CTouchWidgetMng::instance().listContentHeight, 0);
    press(decide());
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(gmGetCurrentPartId(), part::EventTheaterPart::kPartId);
    press(cancel());
    EXPECT_TRUE(runUntilPart(kField, 60));
}

TEST_F(WayfowlPartsRunTest, MusicPlayerKeepsItsOptionsAndGivesTheSoundMemoryBack)
{
    evt::FlagManager::set(0, 1);  // the sample's only track
    GameParameter& gp = *gpGetGameParameter();
    gp.setSetting(5, 0);
    ASSERT_TRUE(enter(kField));
    ASSERT_TRUE(enter(part::MusicPlayerPart::kPartId));
    part::MusicPlayerPart& player = part::MusicPlayerPart::instance();
    ASSERT_TRUE(runUntil([&] { return player.host() && player.host()->current == player.page(); }, 120));
    step();
    EXPECT_EQ(player.page()->trackCount(), 1u);
    // All the sound memory is music while the player runs.
    EXPECT_EQ(ds::snd::dssndSeHeap().bridgeHeap(), nullptr);
    EXPECT_NE(ds::snd::dssndBgmHeap().bridgeHeap(), nullptr);
    EXPECT_EQ(ds::CSystem::instance().getSleepInhibitCount(), 1);

    press(kPadR);  // play mode: all
    press(kPadL);  // repeat on
    EXPECT_EQ(player.page()->playback()->playMode(), music::MPPlayback::kAll);
    EXPECT_TRUE(player.page()->playback()->repeat());
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60)) << "cancel goes back to the part that ran before";
    EXPECT_EQ(gp.getSetting(5) & 3, 3);
    EXPECT_NE(ds::snd::dssndSeHeap().bridgeHeap(), nullptr) << "the normal split is back";
    EXPECT_EQ(ds::CSystem::instance().getSleepInhibitCount(), 0);

    // Next time the options are there again.
    ASSERT_TRUE(enter(part::MusicPlayerPart::kPartId));
    ASSERT_TRUE(runUntil([&] { return player.host() && player.host()->current == player.page(); }, 120));
    EXPECT_EQ(player.page()->playback()->playMode(), music::MPPlayback::kAll);
    EXPECT_TRUE(player.page()->playback()->repeat());
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
}

TEST_F(WayfowlPartsRunTest, MonsterBookOpensAMetMonsterAndComesBackToTheList)
{
    u16& slime = MonsterMania::getEntry(1);
    slime = 0x0003 | (2 << 4);  // met, new, killed twice
    ASSERT_TRUE(enter(kField));  // the book goes back to the part that ran before it
    ASSERT_TRUE(enter(part::MonsterReferencePart::kPartId));
    part::MonsterReferencePart& book = part::MonsterReferencePart::instance();
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 15u);
    ASSERT_TRUE(runUntil([&] { return book.page() && book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    EXPECT_EQ(book.page()->list().count, 1u);
    EXPECT_EQ(book.page()->completion(), 100);
    EXPECT_TRUE(book.page()->markerShown(0));
    EXPECT_EQ(book.page()->markerRow(0), 0);
    const sys2d::Sprite3d& marker = book.page()->marker(0);
    EXPECT_EQ(marker.flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_EQ(marker.position[0], 384 * 4096);
    EXPECT_EQ(marker.position[1], 76 * 4096);
    EXPECT_NE(book.page()->marker(1).flags & sys2d::SPRITE_HIDDEN, 0u) << "no second row";

    press(decide());
    EXPECT_EQ(slime, 0x0001 | (2 << 4)) << "viewing clears only the new bit";
    EXPECT_FALSE(book.page()->markerShown(0));
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kView; }, 200));
    EXPECT_EQ(book.page()->currentMonster(), 1);
    press(cancel());
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    EXPECT_EQ(book.page()->selection(), 0);
    EXPECT_EQ(book.page()->currentMonster(), -1);
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 30u);
}


// The developer menu draws on the main screen's BG3: opening it (UP+SELECT) over the book
// adds BG3 and BG0 to the visible planes and hides the layout; closing it puts the earlier
// planes back and shows the layout again.
TEST_F(WayfowlPartsRunTest, MonsterBookShowsTheDebugPlanesOnlyWhileTheDeveloperMenuIsOpen)
{
    MonsterMania::getEntry(1) = 0x0001;
    ASSERT_TRUE(enter(kField));
    ASSERT_TRUE(enter(part::MonsterReferencePart::kPartId));
    part::MonsterReferencePart& book = part::MonsterReferencePart::instance();
    ASSERT_TRUE(runUntil([&] { return book.page() && book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    // The book shows both planes itself: take them away so that the menu's own are seen.
    constexpr u32 kBg0 = 1, kBg3 = 8;
    const u32 before = GX_GetMainVisiblePlanes() & ~(kBg0 | kBg3);
    GX_SetMainVisiblePlanes(before);
    const bool enabled = dgIsEnabled();
    dgSetEnabled(1);
    ASSERT_FALSE(dgIsOpen());

    // The monitor sees the pad as read the frame before: the chord is held for two frames.
    const u16 chord = debug::MorvoDebugMenuOpenMonitor::kChordOpen;
    step(chord);
    step(chord);
    ASSERT_TRUE(dgIsOpen());
    EXPECT_EQ(GX_GetMainVisiblePlanes(), before | kBg0 | kBg3);
    EXPECT_FALSE(layout::Layout::instance().inputEnabled());
    step();
    step();
    step(chord);
    step(chord);
    ASSERT_FALSE(dgIsOpen());
    EXPECT_EQ(GX_GetMainVisiblePlanes(), before);
    EXPECT_TRUE(layout::Layout::instance().inputEnabled());
    dgSetEnabled(enabled ? 1 : 0);
    step();
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
}

// The music player takes no notice of the developer menu: opening it over the player leaves
// the visible planes and the layout's input as they were.
TEST_F(WayfowlPartsRunTest, MusicPlayerLeavesItsPlanesAloneWhenTheDeveloperMenuOpens)
{
    evt::FlagManager::set(0, 1);
    ASSERT_TRUE(enter(kField));
    ASSERT_TRUE(enter(part::MusicPlayerPart::kPartId));
    part::MusicPlayerPart& player = part::MusicPlayerPart::instance();
    ASSERT_TRUE(runUntil([&] { return player.host() && player.host()->current == player.page(); }, 120));
    step();
    constexpr u32 kBg0 = 1, kBg3 = 8;
    const u32 before = GX_GetMainVisiblePlanes() & ~(kBg0 | kBg3);
    GX_SetMainVisiblePlanes(before);
    const bool inputBefore = layout::Layout::instance().inputEnabled();
    const bool enabled = dgIsEnabled();
    dgSetEnabled(1);
    ASSERT_FALSE(dgIsOpen());
    const u16 chord = debug::MorvoDebugMenuOpenMonitor::kChordOpen;
    step(chord);
    step(chord);
    ASSERT_TRUE(dgIsOpen());
    EXPECT_EQ(GX_GetMainVisiblePlanes(), before);
    EXPECT_EQ(layout::Layout::instance().inputEnabled(), inputBefore);
    step();
    step();
    step(chord);
    step(chord);
    ASSERT_FALSE(dgIsOpen());
    EXPECT_EQ(GX_GetMainVisiblePlanes(), before);
    dgSetEnabled(enabled ? 1 : 0);
    step();
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
}

TEST_F(WayfowlPartsRunTest, TheatrePageShowsTheTitlesInTheirRows)
{
    evt::FlagManager::set(0, 20);
    evt::FlagManager::set(0, 21);
    ASSERT_TRUE(enter(part::EventTheaterPart::kPartId));
    part::EventTheaterPart& theatre = part::EventTheaterPart::instance();
    ASSERT_TRUE(runUntil([&] { return theatre.host() && theatre.host()->current == theatre.page(); }, 120));
    for (int i = 0; i < 3; ++i) step();
    const std::vector<u8> image = GlTestContext::Shared().Read();
    // The sample's titles, white on the rows of the list: entry i's text starts at x 26 and is
    // centred on y 42 + 32 i.
    for (int i = 0; i < 2; ++i) {
        const Box b = WhiteBox(image, 4, 28 + 32 * i, 456, 56 + 32 * i);
        ASSERT_GT(b.count, 30) << "entry " << i;
        EXPECT_NEAR(b.left, 27, 2) << "entry " << i;
        EXPECT_NEAR((b.top + b.bottom) / 2.0, 42 + 32 * i, 2.5) << "entry " << i;
        EXPECT_LT(b.right, 26 + 120) << "entry " << i;
    }
    // No third entry, and the page title centred in the title bar.
    EXPECT_EQ(WhiteBox(image, 4, 92, 456, 280).count, 0);
    const Box title = WhiteBox(image, 0, 0, 480, 24);
    ASSERT_GT(title.count, 30);
    EXPECT_NEAR((title.left + title.right) / 2.0, 240, 3);
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
}

TEST_F(WayfowlPartsRunTest, MonsterViewPanelPlacesLabelsAndValues)
{
    MonsterMania::getEntry(1) = 0x0001 | (2 << 4);
    ASSERT_TRUE(enter(kField));
    ASSERT_TRUE(enter(part::MonsterReferencePart::kPartId));
    part::MonsterReferencePart& book = part::MonsterReferencePart::instance();
    ASSERT_TRUE(runUntil([&] { return book.page() && book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    press(decide());
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kView; }, 200));
    step();
    const std::vector<u8> image = GlTestContext::Shared().Read();
    // Rows hang from their y: labels start at x 312, values end at x 468 (level 3, kills 2,
    // value 7, money 12); the value columns are one to two digits wide.
    for (const int y : {44, 68, 92, 116}) {
        const Box label = WhiteBox(image, 306, y, 400, y + 18);
        ASSERT_GT(label.count, 10) << "row " << y;
        EXPECT_NEAR(label.left, 313, 2) << "row " << y;
        EXPECT_GE(label.top, y) << "row " << y;
        const Box value = WhiteBox(image, 420, y, 476, y + 18);
        ASSERT_GT(value.count, 5) << "row " << y;
        EXPECT_NEAR(value.right, 467, 2) << "row " << y;
        EXPECT_GT(value.left, 445) << "row " << y;
    }
    // Killed: its one drop (the sample's potion) is named on the first item row,
    // and the three rows under it stay empty.
    const Box item = WhiteBox(image, 306, 156, 476, 172);
    ASSERT_GT(item.count, 10);
    EXPECT_NEAR(item.left, 313, 2);
    EXPECT_EQ(WhiteBox(image, 306, 174, 476, 226).count, 0);
    // The monster's name centred on x 390 at the top of the panel.
    const Box name = WhiteBox(image, 306, 14, 476, 34);
    ASSERT_GT(name.count, 10);
    EXPECT_NEAR((name.left + name.right) / 2.0, 390, 3);
    press(cancel());
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
}

// LEFT or RIGHT on the pad in the monster view erases the name area (304, 4, 172 x 32) of
// the panel at once; the rest of the panel's text stays until the next monster is shown.
TEST_F(WayfowlPartsRunTest, MonsterViewPadStepErasesTheNameAreaAtOnce)
{
    MonsterMania::getEntry(1) = 0x0001 | (2 << 4);
    ASSERT_TRUE(enter(kField));
    ASSERT_TRUE(enter(part::MonsterReferencePart::kPartId));
    part::MonsterReferencePart& book = part::MonsterReferencePart::instance();
    ASSERT_TRUE(runUntil([&] { return book.page() && book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    press(decide());
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kView; }, 200));
    step();
    // Text items whose centre lies in the rectangle.
    const auto itemsIn = [](s32 x, s32 y, s32 w, s32 h) {
        int n = 0;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
            const s32 cx = it->x + static_cast<s32>(it->width) / 2, cy = it->y + it->height / 2;
            n += x <= cx && cx < x + w && y <= cy && cy < y + h;
        }
        return n;
    };
    ASSERT_GT(itemsIn(304, 4, 172, 32), 0) << "the name is shown";
    const int rows = itemsIn(304, 36, 172, 100);
    ASSERT_GT(rows, 0);
    step(ds::kPadLeft);
    EXPECT_EQ(itemsIn(304, 4, 172, 32), 0);
    EXPECT_EQ(itemsIn(304, 36, 172, 100), rows);
    step();
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kView; }, 200));
    step();
    EXPECT_GT(itemsIn(304, 4, 172, 32), 0) << "the same monster is shown again";
    press(cancel());
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
}

// Where a point of the view's world lands on the 480 x 320 frame, worked out from the view's
// camera (eye (0, 60.0, 196.0), target (0, 0, -34.0), half field of view tan = 641 / 4046,
// the camera's aspect 5461 / 4096) as a plain perspective look-at; the frame's pixels are
// square, the horizontal field set by the aspect.
std::array<double, 2> ViewScreenPoint(double x, double y, double z)
{
    const double eye[3] = {0, 60, 196}, target[3] = {0, 0, -34};
    double f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f) c /= fl;
    // s = f x up (up = y), u = s x f.
    double sv[3] = {-f[2], 0, f[0]};
    const double sl = std::sqrt(sv[0] * sv[0] + sv[2] * sv[2]);
    for (double& c : sv) c /= sl;
    const double u[3] = {sv[1] * f[2] - sv[2] * f[1], sv[2] * f[0] - sv[0] * f[2], sv[0] * f[1] - sv[1] * f[0]};
    const double v[3] = {x - eye[0], y - eye[1], z - eye[2]};
    const double depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    const double cx = v[0] * sv[0] + v[1] * sv[1] + v[2] * sv[2];
    const double cy = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    const double tanHalf = 641.0 / 4046.0, aspect = 5461.0 / 4096.0;
    const double scale = 1 / (depth * tanHalf * aspect);
    const double nx = cx * scale, ny = cy * scale * 480 / 320;
    return {(nx + 1) / 2 * 480, (1 - ny) / 2 * 320};
}

TEST_F(WayfowlPartsRunTest, MonsterViewShowsTheBattleModelAndATapStartsItsAttack)
{
    MonsterMania::getEntry(1) = 0x0001 | (1 << 4);
    ASSERT_TRUE(enter(kField));
    ASSERT_TRUE(enter(part::MonsterReferencePart::kPartId));
    part::MonsterReferencePart& book = part::MonsterReferencePart::instance();
    ASSERT_TRUE(runUntil([&] { return book.page() && book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    press(decide());
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kView; }, 200));
    const MCBattleMonster& monster = book.page()->monster();
    EXPECT_EQ(monster.mcMonsterId(), 1);
    const s32 index = monster.mcCharacterIndex();
    ASSERT_GE(index, 0);
    CCharacterMng& mng = CCharacterMng::instance();
    EXPECT_EQ(mng.getMotionId(index), orvtool::kSampleMonsterIdle);
    EXPECT_EQ(mr::mrDebugLocateMenu().character, index) << "the developer page moves this model";
    step();

    // The sample's monster 1 is the yellow slime, 10.0 tall, standing at the record's place less
    // 12.0 in x: (-12.0, 0, 0), facing the camera. Its body, the widest 36/64 of its height
    // either side and 32/64 deep, stands on the ground; its top and the drop's tip rise to its
    // height. So its yellow pixels lie centred on x = -12, as wide as the body's front face, from
    // the front face's foot up to below its height.
    const std::vector<u8> shown = GlTestContext::Shared().Read();
    mng.setHidden(index, true);
    step();
    const std::vector<u8> hidden = GlTestContext::Shared().Read();
    mng.setHidden(index, false);
    Box yellow;
    int changed = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const std::array<u8, 4> a = GlTestContext::At(shown, 480, x, y), b = GlTestContext::At(hidden, 480, x, y);
            if (RgbDistance(a, b) > 16) ++changed;
            if (a[0] < 200 || a[1] < 200 || a[2] > 80) continue;
            yellow.left = std::min(yellow.left, x);
            yellow.right = std::max(yellow.right, x);
            yellow.top = std::min(yellow.top, y);
            yellow.bottom = std::max(yellow.bottom, y);
            ++yellow.count;
        }
    ASSERT_GT(yellow.count, 50) << "the model is drawn";
    EXPECT_GE(changed, yellow.count) << "hiding the model takes its pixels away";
    const double half = 10.0 * 36 / 64, front = 10.0 * 32 / 64;
    EXPECT_NEAR((yellow.left + yellow.right) / 2.0, ViewScreenPoint(-12, 0, front)[0], 3);
    EXPECT_NEAR(yellow.right - yellow.left, ViewScreenPoint(-12 + half, 0, front)[0] - ViewScreenPoint(-12 - half, 0, front)[0], 4);
    EXPECT_GT(yellow.top, ViewScreenPoint(-12, 10, 0)[1]) << "below its height";
    EXPECT_NEAR(yellow.bottom, ViewScreenPoint(-12, 0, front)[1], 3) << "on the ground";
    // Behind it the background 0 of the battle map archive: a green square of half 7.0 standing
    // at the origin, whole once the model is hidden.
    Box green;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 300; ++x) {
            const std::array<u8, 4> b = GlTestContext::At(hidden, 480, x, y);
            if (b[1] < 200 || b[0] > 40 || b[2] > 40) continue;
            green.left = std::min(green.left, x);
            green.right = std::max(green.right, x);
            green.top = std::min(green.top, y);
            green.bottom = std::max(green.bottom, y);
            ++green.count;
        }
    ASSERT_GT(green.count, 50) << "the stage is drawn";
    EXPECT_NEAR(green.left, ViewScreenPoint(-7, 7, 0)[0], 3);
    EXPECT_NEAR(green.right, ViewScreenPoint(7, 7, 0)[0], 3);
    EXPECT_NEAR(green.top, ViewScreenPoint(7, 7, 0)[1], 3);
    EXPECT_NEAR(green.bottom, ViewScreenPoint(7, -7, 0)[1], 3);

    // A tap on the view (away from the panel and its arrows) attacks; the idle motion returns
    // once the attack has played. The decide button attacks too.
    tap(100, 150);
    EXPECT_EQ(mng.getMotionId(index), orvtool::kSampleMonsterAttack);
    ASSERT_TRUE(runUntil([&] { return mng.getMotionId(index) == orvtool::kSampleMonsterIdle; },
                         orvtool::kSampleMonsterAttackFrames + 10));
    press(decide());
    EXPECT_EQ(mng.getMotionId(index), orvtool::kSampleMonsterAttack);
    EXPECT_EQ(book.page()->state(), mr::MRSubState::kView);

    press(cancel());
    ASSERT_TRUE(runUntil([&] { return book.page()->state() == mr::MRSubState::kBrowse; }, 200));
    EXPECT_EQ(monster.mcCharacterIndex(), -1) << "the model goes with the view";
    press(cancel());
    ASSERT_TRUE(runUntilPart(kField, 60));
}

}  // namespace
