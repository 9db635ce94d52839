// The sample game's whole road played with the pad alone, on the program's main loop over the
// sample tree: the title, New game and the difficulty into the town t00_00; a talk with each
// townsperson (the caller's purse and cut-scene, the shopkeeper's tonic and sword, the asker's
// question, a night at the inn); the sword equipped from the field menu; the bell place; the
// town's save point east of the start, its first visit's message, and a save from the field
// menu's save page there, and a walk off the point once the menu has closed; out by the town's
// west exit to the field f01; a walk into a random battle, fought by decide to its victory; the
// tonic used from the field menu; the field's exit back to the town and on north into the town's
// edge; the soft reset to the title, whose Load entry (a save from the save page is
// not a suspend save, so the title offers Load, not Continue) brings the party back onto the
// save point. Pictures are checked at the title, in the town, the field menu, the field, the
// battle and after the load, against the sample's own screens or against regions whose colour
// is known (the dark clear colour, the normal text colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/playthrough/drawn_art.h"
#include "tests/playthrough/field_steps.h"
#include "tests/playthrough/shown_text.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_buttons.h"
#include "tools/orv-mkdata/sample_tree_charcmd.h"
#include "tools/orv-mkdata/sample_tree_events.h"
#include "tools/orv-mkdata/sample_tree_frames.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "tools/orv-mkdata/sample_tree_pointers.h"
#include "tools/orv-mkdata/sample_tree_prescmd.h"
#include "tools/orv-mkdata/sample_tree_road.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/framework/part/part_api.h"
#include "user/item/data/item_bag.h"
#include "user/menu/message_window.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/load_display_part.h"
#include "user/part/main/new_game_init_part.h"
#include "user/part/main/world_part.h"
#include "user/script/event_manager.h"
#include "user/state/battle/battle_result.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/title/title_contents.h"
#include "user/title/title_part.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/menu/mss_root.h"
#include "user/world/state/user/menu/page/equipment/mss_equipment.h"
#include "user/world/state/user/menu/page/formation/mss_formation.h"
#include "user/world/state/user/menu/page/item/mss_item.h"
#include "user/world/state/user/menu/page/load/mss_load.h"
#include "user/world/state/user/menu/page/save/mss_save.h"
#include "user/world/state/user/menu/page/shop/mss_shop.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using playthrough::worldState;
using playthrough::inPart;
using playthrough::mapName;
using playthrough::walkingOn;
using playthrough::place;

using part::WorldPart;
using playthrough::PadDriver;
using playthrough::Picture;
using playthrough::PlaySession;

constexpr s32 kOne = 4096;
// The formation the sample seats its party in (its first place in the front row), and the rows.
constexpr u8 kFrontFirst = 0;
constexpr u32 kFrontRow = 0, kBackRow = 1;
// The title's background is drawn as a scaled sprite: its channels may stray by the blend's
// rounding.
constexpr int kTitleSlack = 2;
constexpr s32 kBattlePart = 8;
constexpr u32 kDecide = frame::kPadB, kCancel = frame::kPadA, kMenuKey = frame::kPadX;
constexpr u32 kUp = frame::kPadUp, kDown = frame::kPadDown, kLeft = frame::kPadLeft, kRight = frame::kPadRight;
constexpr u32 kSoftReset = frame::kPadL | frame::kPadR | frame::kPadStart | frame::kPadSelect;

// The party's feet inside the box (its edges excluded).
bool inside(const orvtool::RoadBox& box)
{
    const FixedVec3 p = place();
    return p.x > box.x0 * kOne && p.x < box.x1 * kOne && p.z > box.z0 * kOne && p.z < box.z1 * kOne;
}
s32 talkEntry() { return WorldPart::instance().eventNode().eventEntry; }
world::WSMenu* fieldMenu()
{
    return dynamic_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
}

std::string outputDir() { return playthrough::TestOutputDir(); }

// The battle's command window in the sample's drawn art: entry 0 of the list (0, 200) 134 x 40
// in the rows' frame with the cursor on it (24 points in, at its middle: the icon about
// (24, 220)), and the scroll bar (134, 200) 16 x 120, its pieces 18 wide from x 134: the up
// end pale (the list is at its top), the down end lit (the member's four commands are more
// than the window's three rows). The battle draws its windows translucent (15 of 31: alpha
// 123), so the frame and the bar are the art blended over the stage; the cursor is a sprite.
void ExpectCommandWindowArt(const Picture& shown)
{
    constexpr int kWindowAlpha = 123;
    constexpr int kEntryX = 0, kEntryY = 200, kEntryW = 134, kEntryH = 40, kBarX = 134, kBarY = 200, kBarH = 120;
    constexpr int kHalfIcon = orvtool::kPointerSize / 2, kEnd = orvtool::kScrollEnd;
    using orvtool::ScrollPiece;
    EXPECT_TRUE(drawnart::Shown(shown, orvtool::PointerPicture(orvtool::Pointer::kCursor), kEntryX + 24 - kHalfIcon,
                                kEntryY + kEntryH / 2 - kHalfIcon))
        << "the command cursor";
    EXPECT_TRUE(drawnart::BlendShown(shown, orvtool::FramePicture(orvtool::FrameLook::kRow, kEntryW, kEntryH), kEntryX,
                                     kEntryY, kWindowAlpha))
        << "the command entry's frame";
    EXPECT_TRUE(drawnart::BlendShown(shown, orvtool::ScrollBarPiece(ScrollPiece::kUpEnd), kBarX, kBarY, kWindowAlpha))
        << "the up end";
    EXPECT_TRUE(drawnart::BlendShown(shown, orvtool::ScrollBarPiece(ScrollPiece::kDownEndLit), kBarX,
                                     kBarY + kBarH - kEnd, kWindowAlpha))
        << "the down end";
}
void keep(PlaySession& session, const char* name)
{
    std::filesystem::create_directories(outputDir());
    session.saveShownFrame(outputDir() + "/" + name + ".png");
    std::printf("[%s] frame %llu %s\n", name, static_cast<unsigned long long>(session.frame()),
                session.stateLine().c_str());
}

constexpr u32 kOpaqueBlack = 0x000000FF;
// The rows of sky above the town's far edge, seen from the party's start.
constexpr int kTownSkyRows = 24;

// The rectangle x, y, w, h of the shown frame against the same rectangle of `expected`.
testing::AssertionResult RegionMatches(const std::string& name, const Picture& shown, const Picture& expected, int x,
                                       int y, int w, int h, const playthrough::Tolerance& tolerance = {})
{
    return playthrough::CheckpointMatches(name, shown.crop(x, y, w, h), expected.crop(x, y, w, h), tolerance);
}

// The title's background screen as the sample tree writes it.
Picture TitleBackground()
{
    const lettering::Picture back = orvtool::ScreenPicture(2);
    Picture p;
    p.width = back.width();
    p.height = back.height();
    p.rgba = back.bytes();
    return p;
}

// Pixels of exactly one colour (0xRRGGBBAA) in a rectangle.
int CountColour(const Picture& p, int x, int y, int w, int h, u32 colour)
{
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto c = p.at(i, j);
            if (((u32{c[0]} << 24) | (u32{c[1]} << 16) | (u32{c[2]} << 8) | c[3]) == colour) ++n;
        }
    return n;
}

// Pixels within `slack` of an rgb555 colour drawn at full intensity, in a rectangle; their
// mean column in `*column` (-1 when there are none).
int CountNear(const Picture& p, int x, int y, int w, int h, u16 rgb555, int slack, int* column = nullptr)
{
    const auto channel = [](u32 v) { return static_cast<int>(v * 255 / 31); };
    const int want[3] = {channel(rgb555 & 31u), channel((rgb555 >> 5) & 31u), channel((rgb555 >> 10) & 31u)};
    int n = 0;
    long sum = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto c = p.at(i, j);
            if (std::abs(c[0] - want[0]) <= slack && std::abs(c[1] - want[1]) <= slack &&
                std::abs(c[2] - want[2]) <= slack) {
                ++n;
                sum += i;
            }
        }
    if (column) *column = n ? static_cast<int>(sum / n) : -1;
    return n;
}

// The field's two lower-screen buttons while the party walks: the map's at the left corner,
// the menu's at the right, 104 x 40 points from row 236; each face 36 high in the middle of its
// rectangle, its label centred on it.
struct FieldButton {
    const char* name;
    int x;
};
constexpr FieldButton kFieldButtons[] = {{"map", 8}, {"menu", 368}};
constexpr int kFieldButtonY = 236, kFieldButtonW = 104, kFieldButtonH = 40;
constexpr int kFaceY = kFieldButtonY + (kFieldButtonH - orvtool::kButtonFaceHeight) / 2;
// Rows of the face's middle above and below its label; the label's centre may stray by the
// text's own rounding.
constexpr int kClearRows = 6, kLabelSlack = 2;
constexpr int kFaceChannelSlack = 4;
constexpr u32 kLabelText = 1;  // labels are drawn in the normal text colour
// The label's thin strokes are blended with the face; its core points come within this of
// the text colour, and the face's own colours (its frame line the palest) stay farther.
constexpr int kLabelChannelSlack = 31;

// Each field button shows the sample's normal face where its rectangle is (both caps whole,
// the middle above and below the label), and its label's white text centred on the
// rectangle and within it.
void ExpectFieldButtons(const char* where, const Picture& shown)
{
    const lettering::Picture face = orvtool::ButtonFace(orvtool::ButtonLook::kNormal, kFieldButtonW);
    const u32 label = Emu2dTextColour(kLabelText);
    const int want[3] = {static_cast<int>(label >> 24), static_cast<int>((label >> 16) & 0xFF),
                         static_cast<int>((label >> 8) & 0xFF)};
    for (const FieldButton& b : kFieldButtons) {
        int wrong = 0, opaque = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const bool cap = x < orvtool::kButtonCapWidth || x >= kFieldButtonW - orvtool::kButtonCapWidth;
                const bool clear = y < kClearRows || y >= face.height() - kClearRows;
                const lettering::Rgba want = face.at(x, y);
                if (want.a != 255 || !(cap || clear)) continue;
                ++opaque;
                const auto got = shown.at(b.x + x, kFaceY + y);
                if (std::abs(got[0] - want.r) > kFaceChannelSlack || std::abs(got[1] - want.g) > kFaceChannelSlack ||
                    std::abs(got[2] - want.b) > kFaceChannelSlack)
                    ++wrong;
            }
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(wrong, 0) << where << ": the " << b.name << " button's face differs at " << wrong << " of " << opaque
                            << " points";
        // The label's extent: its columns centred on the button, its rows inside the face.
        int left = shown.width, right = -1, top = shown.height, bottom = -1;
        for (int y = kFieldButtonY; y < kFieldButtonY + kFieldButtonH; ++y)
            for (int x = b.x; x < b.x + kFieldButtonW; ++x) {
                const auto c = shown.at(x, y);
                if (std::abs(c[0] - want[0]) > kLabelChannelSlack || std::abs(c[1] - want[1]) > kLabelChannelSlack ||
                    std::abs(c[2] - want[2]) > kLabelChannelSlack)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, 0) << where << ": no label on the " << b.name << " button";
        EXPECT_NEAR((left + right) / 2, b.x + kFieldButtonW / 2, kLabelSlack)
            << where << ": the " << b.name << " label spans columns " << left << ".." << right;
        EXPECT_GE(top, kFaceY + kClearRows) << where << ": the " << b.name << " label's rows " << top << ".." << bottom;
        EXPECT_LT(bottom, kFaceY + orvtool::kButtonFaceHeight - kClearRows)
            << where << ": the " << b.name << " label's rows " << top << ".." << bottom;
    }
}

class RoadPlaythrough : public ::testing::Test {
protected:
    void SetUp() override { playthrough::SetWorldStateNameSource(worldState); }
    void TearDown() override { playthrough::SetWorldStateNameSource(nullptr); }

    // Talks to the townsperson `cast` (in reach): decide, then decide every ten frames until
    // the event has ended and the party walks the town again.
    bool talkThrough(unsigned cast, u64 limit, bool* sawCutscene = nullptr)
    {
        if (talkEntry() != static_cast<s32>(cast)) return false;
        bool started = false;
        if (!pad.press(kDecide)) return false;
        return pad.tapUntil(
            kDecide,
            [&] {
                started = started || evt::EventManager::instance().eventRunning != 0;
                if (sawCutscene && !inPart(WorldPart::kPartId)) *sawCutscene = true;
                return started && inPart(WorldPart::kPartId) && walkingOn("t00_00");
            },
            limit, 10);
    }

    PlaySession session;
    PadDriver pad{session};
};

TEST_F(RoadPlaythrough, TheWholeRoadByPad)
{
    if (!session.start(playthrough::PadScript{})) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    // Start-up, the logos and the movie: the title.
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::TitlePart::kPartId); }, 2000));
    ASSERT_TRUE(session.step(40));
    keep(session, "title");
    // Checkpoint: left of the menu and the logo the title shows its background screen as the
    // sample tree writes it (the houses and hills included), pixel for pixel.
    const Picture black = Picture::Filled(480, 320, kOpaqueBlack);
    EXPECT_TRUE(RegionMatches("title", session.shownFrame(), TitleBackground(), 0, 0, 136, 296, {kTitleSlack, 0}));

    // New game (the cursor's first entry with no save), then the difficulty.
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::DifficultyPart::kPartId); }, 200));
    ASSERT_TRUE(session.step(40));
    keep(session, "difficulty");
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 400));
    ASSERT_TRUE(session.step(60));
    keep(session, "town");
    // Checkpoint: the town on arrival is dark in the sky above its far edge, and the band
    // between the two corner panels at the bottom, below the townspeople, shows the same town
    // half a second later while the party stands still (no window, no text came and went).
    const Picture arrival = session.shownFrame();
    EXPECT_TRUE(RegionMatches("town-above", arrival, black, 0, 0, 480, kTownSkyRows));
    ASSERT_TRUE(session.step(30));
    EXPECT_TRUE(RegionMatches("town-bottom", session.shownFrame(), arrival, 120, 276, 240, 44));
    // Nor a point of text there, left over from the difficulty screen.
    for (const u32 entry : {1u, 8u})
        EXPECT_EQ(CountColour(arrival, 120, 276, 240, 44, Emu2dTextColour(entry)), 0) << "text colour " << entry;
    ExpectFieldButtons("town", arrival);
    GameParameter& gp = *gpGetGameParameter();
    pl::PlayerParty& party = pl::PlayerParty::instance();

    // The caller, west and up of the start: its greeting, its purse, then the cut-scene.
    const u32 moneyAtStart = gp.getMurnel();
    ASSERT_TRUE(pad.holdUntil(
        kLeft, [] { return place().x <= -8 * kOne; }, 60));
    ASSERT_TRUE(pad.holdUntil(
        kUp, [] { return talkEntry() == static_cast<s32>(orvtool::kRoadCaller); }, 60))
        << "the caller is not in reach from " << place().x / kOne << ", " << place().z / kOne;
    bool cutscene = false;
    ASSERT_TRUE(talkThrough(orvtool::kRoadCaller, 3000, &cutscene)) << "the caller's talk did not end";
    EXPECT_TRUE(cutscene);
    EXPECT_EQ(gp.getMurnel(), moneyAtStart + orvtool::kRoadPurse);
    EXPECT_TRUE(evt::FlagManager::isOn(orvtool::kRoadFlagBank, orvtool::kRoadPurseFlag));

    // The shopkeeper below the start: one tonic bought with the purse's money.
    ASSERT_TRUE(pad.holdUntil(
        kDown, [] { return talkEntry() == static_cast<s32>(orvtool::kSampleShopCast); }, 60))
        << "the shopkeeper is not in reach from " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(session.step(10));
    const Picture shopView = session.shownFrame();
    ASSERT_TRUE(pad.press(kDecide));
    auto* shop = static_cast<world::MSSShop*>(fieldMenu() ? fieldMenu()->pages().shop : nullptr);
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            shop = static_cast<world::MSSShop*>(fieldMenu() ? fieldMenu()->pages().shop : nullptr);
            return shop && fieldMenu()->currentPage() == shop && shop->phase() == world::MSSShop::kList;
        },
        300));
    ASSERT_EQ(shop->currentItem(), orvtool::kSampleTonic);
    // Checkpoint: the buy list names its goods, each on its row (304 x 32 points from
    // (154, 66 + 32 n)), the name from x 178 about the row's middle, 82 + 32 n.
    {
        ASSERT_TRUE(session.step(10));
        keep(session, "shop-list");
        const Picture atShop = session.shownFrame();
        const struct {
            const char* name;
            int row;
        } goods[] = {{"Tonic", 0}, {"Short Sword", 1}, {"Leather Cap", 2}};
        for (const auto& g : goods)
            EXPECT_TRUE(shown::LineShown(atShop, g.name, 178, 82 + 32 * g.row, kLabelText, shown::Rows::kCentre));
    }
    const u32 beforeShop = gp.getMurnel();
    ASSERT_TRUE(pad.press(kDecide));  // the quantity window, at one
    ASSERT_EQ(shop->phase(), world::MSSShop::kQuantity);
    ASSERT_TRUE(pad.press(kDown));
    ASSERT_TRUE(pad.press(kDown));  // OK
    ASSERT_TRUE(pad.press(kDecide));
    EXPECT_EQ(gp.getMurnel(), beforeShop - orvtool::kSampleTonicPrice);
    ASSERT_NE(gp.getItemBag()->find(orvtool::kSampleTonic), nullptr);
    // One more than the new game's tonics.
    EXPECT_EQ(gp.getItemBag()->find(orvtool::kSampleTonic)->count, orvtool::kSampleStartItemCount + 1);
    // And the sword, the next entry (a new party's bare hands barely scratch the field's monsters).
    ASSERT_TRUE(pad.waitUntil([&] { return shop->phase() == world::MSSShop::kList; }, 10));
    ASSERT_TRUE(pad.press(kDown));
    ASSERT_EQ(shop->currentItem(), orvtool::kSampleSword);
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_EQ(shop->phase(), world::MSSShop::kQuantity);
    ASSERT_TRUE(pad.press(kDown));
    ASSERT_TRUE(pad.press(kDown));
    ASSERT_TRUE(pad.press(kDecide));
    EXPECT_EQ(gp.getMurnel(), beforeShop - orvtool::kSampleTonicPrice - orvtool::kSampleSwordPrice);
    ASSERT_NE(gp.getItemBag()->find(orvtool::kSampleSword), nullptr);
    ASSERT_TRUE(pad.waitUntil([&] { return shop->phase() == world::MSSShop::kList; }, 10));
    ASSERT_TRUE(pad.tapUntil(
        kCancel, [] { return walkingOn("t00_00"); }, 300, 10));

    // Checkpoint: with the shop closed, the town shows nothing of its windows where the
    // quantity and the price stood: the same picture there as before the shop opened.
    EXPECT_TRUE(RegionMatches("town-after-shop", session.shownFrame(), shopView, 300, 120, 100, 70));

    // The sword equipped from the field menu: equipment (the third command), the member, the
    // right hand, the sword as its first candidate. The sample's only member stands first, where
    // the member list's cursor starts: decide opens it at once.
    constexpr u8 member = 0;
    ASSERT_TRUE(party.getMember(member)->isActive()) << "the sample's member does not stand first";
    EXPECT_EQ(pl::plGetFormationRow(member), kFrontRow) << "the sample's member does not stand in the front row";
    ASSERT_TRUE(session.step(30));
    const Picture menuView = session.shownFrame();
    world::WSMenu* menu = nullptr;
    world::MSSRoot* root = nullptr;
    // The menu key, then the wait until the menu's first page takes input.
    auto openMenu = [&] {
        return pad.press(kMenuKey) && pad.waitUntil(
                                          [&] {
                                              menu = fieldMenu();
                                              root = menu ? static_cast<world::MSSRoot*>(menu->pages().root) : nullptr;
                                              return root && menu->currentPage() == root &&
                                                     root->phase() == world::MSSRoot::kInput;
                                          },
                                          200);
    };
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(session.step(40));
    ASSERT_TRUE(pad.press(kDown));
    ASSERT_TRUE(pad.press(kDown));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.press(kDecide));
    auto* equipment = static_cast<world::MSSEquipment*>(menu->pages().equipment);
    ASSERT_TRUE(pad.waitUntil(
        [&] { return menu->currentPage() == equipment && equipment->phase() == world::MSSEquipment::kSlots; }, 300));
    EXPECT_EQ(equipment->member(), member);
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([&] { return equipment->phase() == world::MSSEquipment::kCandidates; }, 5));
    // Checkpoint: the candidate list names the sword on its first row, from x 282 about
    // y 138, in the normal text colour while the list is chosen from.
    ASSERT_TRUE(session.step(5));
    keep(session, "equipment-candidates");
    EXPECT_TRUE(shown::LineShown(session.shownFrame(), "Short Sword", 282, 138, kLabelText, shown::Rows::kCentre));
    ASSERT_TRUE(pad.press(kDecide));
    EXPECT_EQ(party.getMember(member)->getEquipment().get(pl::Equipment::kRightHand),
              static_cast<s16>(orvtool::kSampleSword));
    ASSERT_TRUE(pad.tapUntil(
        kCancel, [] { return walkingOn("t00_00"); }, 400, 10))
        << "the menu did not close";
    // Checkpoint: with the menu closed, nothing of the equipment page stays above the town:
    // the top of the frame is as before the menu opened.
    EXPECT_TRUE(RegionMatches("town-after-menu", session.shownFrame(), menuView, 0, 0, 480, 100));

    // The asker, west and down of the start: its question, answered with decide.
    ASSERT_TRUE(pad.holdUntil(
        kLeft, [] { return place().x <= -8 * kOne; }, 60));
    ASSERT_TRUE(pad.holdUntil(
        kDown, [] { return talkEntry() == static_cast<s32>(orvtool::kRoadAsker); }, 90))
        << "the asker is not in reach from " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(talkThrough(orvtool::kRoadAsker, 1500)) << "the asker's question did not end";
    EXPECT_TRUE(evt::FlagManager::isOn(orvtool::kPrescmdFlagBank, orvtool::kPrescmdYesFlag) ||
                evt::FlagManager::isOn(orvtool::kPrescmdFlagBank, orvtool::kPrescmdNoFlag));

    // The innkeeper, from below it: a night costs its price.
    const u32 beforeInn = gp.getMurnel();
    ASSERT_TRUE(pad.holdUntil(
        kDown, [] { return place().z >= 14 * kOne; }, 60));
    ASSERT_TRUE(pad.holdUntil(
        kLeft, [] { return talkEntry() == static_cast<s32>(orvtool::kRoadInnkeeper); }, 90))
        << "the innkeeper is not in reach from " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(session.step(10));
    const Picture innView = session.shownFrame();
    ASSERT_TRUE(talkThrough(orvtool::kRoadInnkeeper, 1500)) << "the inn did not end";
    EXPECT_EQ(gp.getMurnel(), beforeInn - orvtool::kRoadInnPrice);
    // Checkpoint: the inn's question and its windows have gone once the party walks again
    // (the windows close over their few frames of animation): the bottom band is as before.
    ASSERT_TRUE(session.step(10));
    EXPECT_TRUE(RegionMatches("town-after-inn", session.shownFrame(), innView, 120, 276, 240, 44));

    // The bell place north-west: standing on it brings the walker out.
    EXPECT_FALSE(evt::FlagManager::isOn(orvtool::kRoadFlagBank, orvtool::kSampleNpcWalkFlag));
    const orvtool::RoadBox& bell = orvtool::kRoadBellPlace;
    // East clear of the townspeople, up to the bell's row, then west onto it.
    ASSERT_TRUE(pad.holdUntil(
        kRight, [] { return place().x >= -10 * kOne; }, 60));
    ASSERT_TRUE(pad.holdUntil(
        kUp, [&] { return place().z <= (bell.z0 + bell.z1) / 2 * kOne; }, 90))
        << "stopped at " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(pad.holdUntil(
        kLeft, [] { return evt::FlagManager::isOn(orvtool::kRoadFlagBank, orvtool::kSampleNpcWalkFlag); }, 60))
        << "the bell place did not start from " << place().x / kOne << ", " << place().z / kOne;
    EXPECT_STREQ(mapName().c_str(), "t00_00");
    EXPECT_TRUE(evt::FlagManager::isOn(orvtool::kRoadFlagBank, orvtool::kSampleNpcWalkFlag));
    ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 600)) << "the walker's event did not end";

    // The save point east of the start. The walker the bell place brought out ends its short
    // path at kSampleNpcEnd, on the save point's row, and stands there: the walking state keeps
    // the party's touch sphere and each townsperson's (radius 4 each) apart along the line
    // between their centres, so a party running straight east on that row stops 8 units short
    // of the walker (about x -2) and never reaches the point. The way goes round north of the
    // townspeople instead: up, east to the point's column, then down onto it.
    const orvtool::RoadBox& savePlace = orvtool::kRoadSavePlace;
    constexpr s32 kNorthRow = -32;  // well clear of the talker, the walker and the bell place
    ASSERT_TRUE(pad.holdUntil(
        kUp, [] { return place().z <= kNorthRow * kOne; }, 60))
        << "stopped at " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(pad.holdUntil(
        kRight, [&] { return place().x >= (savePlace.x0 + savePlace.x1) / 2 * kOne; }, 90))
        << "stopped at " << place().x / kOne << ", " << place().z / kOne;
    // The first visit stops the party on the point for its message.
    ASSERT_TRUE(pad.holdUntil(
        kDown, [] { return worldState() == "1stsp"; }, 90))
        << "no save point's message on the way down; stopped at " << place().x / kOne << ", " << place().z / kOne;
    EXPECT_TRUE(inside(savePlace)) << place().x / kOne << ", " << place().z / kOne;
    menu::MessageWindow* pointWindow = world::wsMessageWindow(&WorldPart::instance().eventNode());
    ASSERT_NE(pointWindow, nullptr);
    ASSERT_TRUE(pad.waitUntil([&] { return pointWindow->text() != nullptr && pointWindow->isMessageEnd(); }, 300))
        << "the save point's message did not show";
    EXPECT_EQ(pointWindow->text()->dgsmGetMessageNo(), static_cast<s32>(orvtool::kRoadSavePointMessage));
    keep(session, "save-point");
    // Checkpoint: the window's first line holds the message's text in the highlight colour
    // (yellow, entry 8 of the text colours).
    constexpr u32 kHighlightText = 8;
    EXPECT_GT(CountColour(session.shownFrame(), 8, 248, 464, 28, Emu2dTextColour(kHighlightText)), 0)
        << "the message's text";
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 60)) << "the save point's message did not close";
    EXPECT_TRUE(inside(savePlace));

    // The save, from the field menu's save page into the first slot (the walking state refuses
    // the menu key for its first frames).
    ASSERT_TRUE(session.step(30));
    const FixedVec3 saved = place();
    const u32 savedMoney = gp.getMurnel();
    const s32 savedHp = party.getMember(member)->getHp().current;
    ASSERT_TRUE(openMenu());
    keep(session, "menu");
    // Checkpoint: the field menu's first command rows hold text in the normal text colour,
    // where the town showed none.
    {
        const Picture atMenu = session.shownFrame();
        const u32 normal = Emu2dTextColour(1);
        EXPECT_GT(CountColour(atMenu, 298, 10, 152, 26, normal), 0) << "Items";
        EXPECT_GT(CountColour(atMenu, 298, 50, 152, 26, normal), 0) << "Magic";
        // The location's name from the town's save-point record, at (308, 248).
        EXPECT_TRUE(shown::LineShown(atMenu, "Sample Town", 308, 248, kLabelText));
    }
    for (u32 row = 0; row < world::MSSRoot::rowOf(world::kSubMenuSave); ++row) ASSERT_TRUE(pad.press(kDown));
    ASSERT_TRUE(pad.press(kDecide));
    auto* save = static_cast<world::MSSSave*>(menu->pages().save);
    ASSERT_TRUE(
        pad.waitUntil([&] { return menu->currentPage() == save && save->phase() == world::MSSSave::kChoose; }, 200))
        << "the save page did not open";
    keep(session, "save-page");
    ASSERT_EQ(save->selectedRow(), 0u);
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_EQ(save->phase(), world::MSSSave::kAskSave);
    // The question's cursor starts on No: left to Yes, then decide.
    ASSERT_TRUE(pad.press(kLeft));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([&] { return save->phase() == world::MSSSave::kReport; }, 300));
    EXPECT_EQ(save->saveOutcome(), 1);
    keep(session, "saved");
    ASSERT_TRUE(pad.tapUntil(
        kCancel, [] { return walkingOn("t00_00"); }, 300, 10))
        << "the menu did not close";

    // The camera after the menu follows the party again. Walking west off the save point, the
    // point's pale green square moves east across the picture with the rest of the town while
    // the party keeps the middle; a camera left where the menu closed keeps the square where
    // it was and lets the party walk away from it.
    {
        constexpr u64 kWalkFrames = 10, kSettleFrames = 30;
        // The walk covers some ten units; seen from the camera's height that is fifty-odd
        // pixels across the point's row, and far more than the point's own drift as the
        // party's figure uncovers it.
        constexpr int kFollowedPixels = 25;
        // The town's flat colours are drawn somewhat darker than full intensity; nothing else
        // in the town comes near the point's pale green.
        constexpr int kColourSlack = 40;
        ASSERT_TRUE(session.step(kSettleFrames));
        int before = -1, after = -1;
        ASSERT_GT(CountNear(session.shownFrame(), 0, 0, 480, 320, orvtool::kRoadSavePlaceColour, kColourSlack, &before),
                  0)
            << "the save point is not in the picture";
        ASSERT_TRUE(pad.press(kLeft, kWalkFrames, kSettleFrames));
        keep(session, "walked-after-menu");
        EXPECT_GT(CountNear(session.shownFrame(), 0, 0, 480, 320, orvtool::kRoadSavePlaceColour, kColourSlack, &after),
                  0)
            << "the save point left the picture";
        EXPECT_GE(after - before, kFollowedPixels)
            << "the camera stayed behind: the save point's column went from " << before << " to " << after
            << " while the party walked to " << place().x / kOne << ", " << place().z / kOne;
    }

    // Back round north of the townspeople, west past the bell place's column, down to the exit's
    // row, then west out of the town: the field f01 at its arrival.
    constexpr s32 kWestColumn = -30;  // between the bell place and the town's exit
    ASSERT_TRUE(pad.holdUntil(
        kUp, [] { return place().z <= kNorthRow * kOne; }, 60))
        << "stopped at " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(pad.holdUntil(
        kLeft, [] { return place().x <= kWestColumn * kOne; }, 90))
        << "stopped at " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(pad.holdUntil(
        kDown, [] { return place().z >= -1 * kOne; }, 60))
        << "stopped at " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(pad.holdUntil(
        kLeft, [] { return mapName() == "f01"; }, 300))
        << "the town's exit did not lead out";
    ASSERT_TRUE(pad.waitUntil([] { return walkingOn("f01"); }, 300));
    EXPECT_TRUE(evt::FlagManager::isOn(orvtool::kRoadFlagBank, orvtool::kRoadArrivedFlag));
    EXPECT_EQ(place().x, orvtool::kRoadFieldArrival[0] * kOne);
    EXPECT_EQ(place().z, orvtool::kRoadFieldArrival[2] * kOne);
    ASSERT_TRUE(session.step(30));
    keep(session, "field");
    // Checkpoint: the field on arrival likewise: nothing above its ground, no window or text
    // left over from the town between the corner panels.
    EXPECT_TRUE(RegionMatches("field-above", session.shownFrame(), black, 0, 0, 480, 130));
    EXPECT_TRUE(RegionMatches("field-bottom", session.shownFrame(), black, 120, 276, 240, 44));
    ExpectFieldButtons("field", session.shownFrame());

    // Walking to and fro until a random battle comes.
    bool right = true;
    for (int leg = 0; leg < 40 && !inPart(kBattlePart); ++leg, right = !right)
        pad.holdUntil(
            right ? kRight : kLeft, [] { return inPart(kBattlePart); }, 30);
    ASSERT_TRUE(inPart(kBattlePart)) << "no random battle came";
    btl::BattleRun* run = btl::BattlePart::instance().run();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(pad.waitUntil([&] { return run->commands.takesInput(); }, 600));
    ASSERT_TRUE(session.step(10));
    keep(session, "battle");
    // Checkpoint: the battle's upper band is dark above the stage.
    EXPECT_TRUE(RegionMatches("battle-above", session.shownFrame(), black, 0, 0, 480, 60));
    ExpectCommandWindowArt(session.shownFrame());

    // The first decide chooses Fight and opens the choice of its target.
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_EQ(run->commands.choosingMode(), 1)
        << "decide did not choose Fight; the command list shows "
        << static_cast<int>(btl::Battle2D::instance()->lists.list.shownCount()) << " entries";

    // Decide chooses Fight and the monster under the cursor for each member, then turns the
    // result pages; the victory shows before the field comes back.
    LastBattleResult = kBattleResultLost;
    bool sawVictory = false;
    ASSERT_TRUE(pad.tapUntil(
        kDecide,
        [&] {
            if (!sawVictory && inPart(kBattlePart) && LastBattleResult == kBattleResultWon) {
                sawVictory = true;
                keep(session, "victory");
            }
            return walkingOn("f01");
        },
        4000, 8))
        << "the battle did not end";
    EXPECT_TRUE(sawVictory);
    EXPECT_EQ(LastBattleResult, kBattleResultWon);

    // A tonic (the first entry: the new game's tonics) used on the party's member from the field
    // menu's items page. The member comes out of this battle unhurt: the tonic is spent all the
    // same and HP stays full (the tonic healing a hurt member is the item-menu play-through's);
    // the one bought is gone again.
    // The walking state refuses the menu key for its first frames.
    ASSERT_TRUE(session.step(30));
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(pad.press(kDecide));  // Items, the first command
    auto* items = static_cast<world::MSSItem*>(menu->pages().item);
    ASSERT_TRUE(pad.waitUntil(
        [&] { return menu->currentPage() == items && items->phase() == world::MSSItem::kNormalList; }, 200));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_EQ(items->phase(), world::MSSItem::kTargets);
    ASSERT_EQ(items->chosenMember(), member) << "the target list starts on the member";
    ASSERT_TRUE(pad.press(kDecide));
    const CurMaxValue& hp = party.getMember(member)->getHp();
    EXPECT_EQ(hp.current, hp.maximum);
    const ItemBagEntry* tonic = gp.getItemBag()->find(orvtool::kSampleTonic);
    ASSERT_NE(tonic, nullptr);
    EXPECT_EQ(tonic->count, orvtool::kSampleStartItemCount) << "the tonic was not used";

    // The formation page, back on the first page: decide on its first button turns the
    // formation, and the member's place (the first) goes to the back row. The sample seats its
    // party once a game: the town's map logic, run again on the way back below, leaves the
    // player's choice as it is.
    ASSERT_TRUE(pad.tapUntil(
        kCancel, [&] { return menu->currentPage() == root && root->phase() == world::MSSRoot::kInput; }, 300, 20))
        << "the items page did not go back to the first page";
    ASSERT_TRUE(session.step(20));
    for (u32 row = 0; row < world::MSSRoot::rowOf(world::kSubMenuFormation); ++row) ASSERT_TRUE(pad.press(kDown));
    ASSERT_TRUE(pad.press(kDecide));
    auto* formation = static_cast<world::MSSFormation*>(menu->pages().formation);
    ASSERT_TRUE(pad.waitUntil(
        [&] { return menu->currentPage() == formation && formation->phase() == world::MSSFormation::kChooseFirst; },
        300))
        << "the formation page did not open";
    ASSERT_EQ(gp.getFormation(), kFrontFirst);
    ASSERT_TRUE(pad.press(kDecide));
    EXPECT_EQ(gp.getFormation(), 1 - kFrontFirst);
    EXPECT_EQ(pl::plGetFormationRow(member), kBackRow);
    ASSERT_TRUE(pad.tapUntil(
        kCancel, [] { return walkingOn("f01"); }, 400, 10))
        << "the menu did not close";

    // The field's exit, north of the arrival, back to the town.
    ASSERT_TRUE(pad.holdUntil(
        place().x < 0 ? kRight : kLeft, [] { return std::abs(place().x) < 2 * kOne; }, 200));
    ASSERT_TRUE(pad.holdUntil(
        kUp, [] { return mapName() == "t00_00"; }, 200))
        << "the field's exit did not lead back";
    ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 300));
    EXPECT_EQ(place().x, orvtool::kRoadTownArrival[0] * kOne);
    EXPECT_EQ(place().z, orvtool::kRoadTownArrival[2] * kOne);
    EXPECT_EQ(gp.getFormation(), 1 - kFrontFirst) << "the town's map logic undid the formation page's choice";
    EXPECT_TRUE(party.getMember(member)->isActive());

    // The town's edge: north from the arrival for two and a half seconds, far longer than the
    // way to the end of the ground. The party stops at the edge and stays on the ground: the
    // lower middle of the picture, in front of the camera that follows it, shows the town's
    // ground, not the dark clear colour of the nothing beyond.
    {
        constexpr u64 kEdgeFrames = 75;
        ASSERT_TRUE(pad.press(kUp, kEdgeFrames, 30));
        keep(session, "town-edge");
        EXPECT_EQ(CountColour(session.shownFrame(), 120, 200, 240, 70, kOpaqueBlack), 0)
            << "the party left the ground: it stands at " << place().x / kOne << ", " << place().z / kOne;
    }

    // The soft reset, the logos again and the title, where Load now stands below New game.
    ASSERT_TRUE(pad.press(kSoftReset, 2));
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::TitlePart::kPartId); }, 2000));
    ASSERT_TRUE(session.step(40));
    keep(session, "title-again");
    title::TitleContents* contents = part::TitlePart::instance().record()->contents();
    ASSERT_NE(contents, nullptr);
    for (int i = 0; i < 4 && contents->selected() != title::kEntryLoad; ++i) ASSERT_TRUE(pad.press(kDown));
    ASSERT_EQ(contents->selected(), title::kEntryLoad);
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::LoadDisplayPart::kPartId); }, 200));
    world::MSSLoad* load = nullptr;
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            load = part::LoadDisplayPart::instance().loadPage();
            return load && load->phase() == world::MSSLoad::kChoose;
        },
        200));
    EXPECT_EQ(load->selectedRow(), 0u);
    ASSERT_TRUE(session.step(30));
    keep(session, "load-page");
    // Checkpoint: each of the slot list's four rows, 188 x 40 points from (290, 2 + 40 k),
    // carries its label ("File 1" to "File 3", then the way back) in the normal text colour.
    {
        const Picture atLoad = session.shownFrame();
        for (int row = 0; row < 4; ++row)
            EXPECT_GT(CountColour(atLoad, 290, 2 + 40 * row, 188, 40, Emu2dTextColour(kLabelText)), 0)
                << "no label on the load page's row " << row;
        // The preview's first member row, (2, 2) 284 x 48 in the rows' frame, over the
        // preview's area (below the frame's top-left marker, 12 points high).
        EXPECT_TRUE(drawnart::Shown(atLoad, orvtool::FramePicture(orvtool::FrameLook::kRow, 284, 48), 2, 2, 12))
            << "the preview's first row";
    }
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_EQ(load->phase(), world::MSSLoad::kAsk);
    ASSERT_TRUE(session.step(30));
    keep(session, "load-question");
    // Checkpoint: the question's Yes and No buttons, 120 x 36 points at (100, 176) and
    // (260, 176), carry their labels.
    {
        const Picture atAsk = session.shownFrame();
        for (const int x : {100, 260})
            EXPECT_GT(CountColour(atAsk, x, 176, 120, 36, Emu2dTextColour(kLabelText)), 0)
                << "no label on the question's button at " << x;
        // The question's box, (60, 80) 360 x 160 in the window border's art, stands in front
        // of the preview on its left and the slot list on its right: its rows above the
        // question's line (the first 40) show the art whole, no row frame of either over it.
        EXPECT_TRUE(drawnart::Shown(atAsk, orvtool::FramePicture(orvtool::FrameLook::kBorder, 360, 160), 60, 80, 0, 40))
            << "the question's box";
    }
    ASSERT_TRUE(pad.press(kLeft));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 600))
        << "the save did not load into the town; the map is " << mapName();
    keep(session, "loaded");
    EXPECT_STREQ(mapName().c_str(), "t00_00");
    EXPECT_TRUE(inside(savePlace)) << place().x / kOne << ", " << place().z / kOne;
    EXPECT_EQ(place().x, saved.x);
    EXPECT_EQ(place().z, saved.z);
    EXPECT_EQ(gp.getMurnel(), savedMoney);
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o)
        EXPECT_EQ(party.getMember(o)->isActive(), o == member) << "member " << int{o};
    EXPECT_EQ(party.getMember(member)->getHp().current, savedHp);
    EXPECT_EQ(party.getMember(member)->getEquipment().get(pl::Equipment::kRightHand),
              static_cast<s16>(orvtool::kSampleSword));
    EXPECT_TRUE(RegionMatches("loaded-above", session.shownFrame(), black, 0, 0, 480, kTownSkyRows));
}

}  // namespace
