// What the console shows while a newcomer plays the sample game, played with the pad alone on
// the program's main loop over the sample tree. The standard output and the traces go to the
// log file as the program sends them (OS_RouteTracesToLog, as without --trace); the console,
// the standard error, is kept in a file of its own and its lines are counted for each kind of
// play the newcomer meets: start-up to the title, New game into the town, a talk, the shop,
// the field menu's pages, a save, the map view, the field walked with random battles won, and
// a soft reset with a load.
//
// A whole 20 minutes (36,000 frames at the field's 30 a second) are too long for the test
// command's sanitizer build, so the counts per kind are weighed by how often 20 minutes of the
// sample bring each (kTwentyMinutes below): fewer than 50 lines in all. As measured when this
// test was written, no kind printed a console line, so 20 minutes of that mix print none; the
// log took about a hundred lines for the start-up and seven hundred for each battle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "platform/base/debug_output.h"
#include "platform/frame/input.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_road.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_talk.h"
#include "user/framework/part/part_api.h"
#include "user/item/data/item_bag.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/load_display_part.h"
#include "user/part/main/world_part.h"
#include "user/script/event_manager.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"
#include "user/title/title_contents.h"
#include "user/title/title_part.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/menu/mss_root.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/item/mss_item.h"
#include "user/world/state/user/menu/page/load/mss_load.h"
#include "user/world/state/user/menu/page/save/mss_save.h"
#include "user/world/state/user/menu/page/shop/mss_shop.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using playthrough::worldState;
using playthrough::inPart;
using playthrough::mapName;
using playthrough::walkingOn;
using playthrough::place;

using part::WorldPart;
using playthrough::PadDriver;
using playthrough::PlaySession;

constexpr s32 kOne = 4096;
constexpr s32 kBattlePart = 8;
constexpr u32 kDecide = frame::kPadB, kCancel = frame::kPadA, kMenuKey = frame::kPadX;
constexpr u32 kUp = frame::kPadUp, kDown = frame::kPadDown, kLeft = frame::kPadLeft, kRight = frame::kPadRight;
constexpr u32 kSoftReset = frame::kPadL | frame::kPadR | frame::kPadStart | frame::kPadSelect;
constexpr int kBattles = 2;

// The kinds of play, and how often 20 minutes of the sample bring each: one start, one new
// game, a dozen talks, three shop visits, four rounds of the menu's seven pages (each round
// opens the menu and visits every page once), three saves, three map views, the field walked
// for twelve of the minutes (the run below walks it kBattles battles long, about one battle a
// minute with the fights), and one soft reset with a load.
struct Kind {
    const char* name;
    int timesInTwentyMinutes;
};
constexpr Kind kTwentyMinutes[] = {{"start-up to the title", 1},
                                   {"new game into the town", 1},
                                   {"talk", 12},
                                   {"shop", 3},
                                   {"menu pages", 4},
                                   {"save", 3},
                                   {"map view", 3},
                                   {"field and battles", 12 / kBattles},
                                   {"soft reset and load", 1}};
constexpr int kMenuPagesVisited = 6;
constexpr int kConsoleLineLimit = 50;

s32 talkEntry() { return WorldPart::instance().eventNode().eventEntry; }
world::WSMenu* fieldMenu()
{
    return dynamic_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
}

int CountLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// The program's two channels for the length of a run: the standard output and the traces to
// the log (as the program sets them up), the standard error to the console file; both as they
// were again when it ends.
class Channels {
public:
    bool open(const std::string& log, const std::string& console)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = ::dup(STDOUT_FILENO);
        savedErr_ = ::dup(STDERR_FILENO);
        const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (savedOut_ < 0 || savedErr_ < 0 || fd < 0) return false;
        const bool moved = ::dup2(fd, STDERR_FILENO) >= 0;
        ::close(fd);
        return moved && OS_RouteTracesToLog(log, nullptr);
    }
    ~Channels()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        OS_SetDebugOutput(nullptr);
        if (savedOut_ >= 0) ::dup2(savedOut_, STDOUT_FILENO), ::close(savedOut_);
        if (savedErr_ >= 0) ::dup2(savedErr_, STDERR_FILENO), ::close(savedErr_);
    }

private:
    int savedOut_ = -1, savedErr_ = -1;
};

class ConsoleCountPlaythrough : public ::testing::Test {
protected:
    void SetUp() override { playthrough::SetWorldStateNameSource(worldState); }
    void TearDown() override
    {
        playthrough::SetWorldStateNameSource(nullptr);
        // A failure met during the run wrote its message to the log with the traces.
        if (HasFailure() && !logPath_.empty())
            std::printf("The run's log, with the failures' messages: %s\n", logPath_.c_str());
    }

    // The console's and the log's lines since the last mark, added to `kind`.
    void mark(const char* kind)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const int console = CountLines(consolePath_), log = CountLines(logPath_);
        consoleLines_[kind] += console - consoleSoFar_;
        logLines_[kind] += log - logSoFar_;
        frames_[kind] += session.frame() - framesSoFar_;
        consoleSoFar_ = console;
        logSoFar_ = log;
        framesSoFar_ = session.frame();
    }
    bool talkThrough(unsigned cast, u64 limit)
    {
        if (talkEntry() != static_cast<s32>(cast)) return false;
        bool started = false;
        if (!pad.press(kDecide)) return false;
        return pad.tapUntil(
            kDecide,
            [&] {
                started = started || evt::EventManager::instance().eventRunning != 0;
                return started && inPart(WorldPart::kPartId) && walkingOn("t00_00");
            },
            limit, 10);
    }
    bool openMenu()
    {
        return pad.press(kMenuKey) && pad.waitUntil(
                                          [] {
                                              world::WSMenu* m = fieldMenu();
                                              auto* root = m ? static_cast<world::MSSRoot*>(m->pages().root) : nullptr;
                                              return root && m->currentPage() == root &&
                                                     root->phase() == world::MSSRoot::kInput;
                                          },
                                          200);
    }
    // The root page's cursor from its row to `row` (a page left again puts it back on its row).
    bool moveTo(u32 row)
    {
        for (; rootRow_ < row; ++rootRow_)
            if (!pad.press(kDown)) return false;
        for (; rootRow_ > row; --rootRow_)
            if (!pad.press(kUp)) return false;
        return true;
    }
    // From the root page: the page of root row `subMenu` (the member chosen by decide where the
    // page asks for one), a moment on it, then back to the root page.
    bool visitPage(u32 subMenu, world::MenuSubState* page, bool asksMember)
    {
        world::WSMenu* m = fieldMenu();
        auto* root = static_cast<world::MSSRoot*>(m->pages().root);
        if (!moveTo(world::MSSRoot::rowOf(subMenu))) return false;
        if (!pad.press(kDecide) || (asksMember && !pad.press(kDecide))) return false;
        if (!pad.waitUntil([&] { return m->currentPage() == page; }, 300) || !session.step(30)) return false;
        return pad.tapUntil(
                   kCancel,
                   [&] {
                       return m->currentPage() == root && root->phase() == world::MSSRoot::kInput &&
                              root->mode() == world::MSSRoot::kChoosingCommand;
                   },
                   400, 20) &&
               session.step(10);
    }

    PlaySession session;
    PadDriver pad{session};
    std::string logPath_, consolePath_;
    std::map<std::string, int> consoleLines_, logLines_;
    std::map<std::string, u64> frames_;
    int consoleSoFar_ = 0, logSoFar_ = 0;
    u64 framesSoFar_ = 0;
    u32 rootRow_ = 0;
};

TEST_F(ConsoleCountPlaythrough, TwentyMinutesOfTheSamplePrintFewerThanFiftyConsoleLines)
{
    const std::string dir = playthrough::TestOutputDir();
    std::filesystem::create_directories(dir);
    logPath_ = dir + "/orvane.log";
    consolePath_ = dir + "/console.txt";
    {
        Channels channels;
        ASSERT_TRUE(channels.open(logPath_, consolePath_));
        if (!session.start(playthrough::PadScript{})) {
            if (session.displayMissing()) GTEST_SKIP() << session.error();
            FAIL() << session.error();
        }
        GameParameter* gp = nullptr;
        // Start-up, the logos, the movie and the title.
        ASSERT_TRUE(pad.waitUntil([] { return inPart(part::TitlePart::kPartId); }, 2000));
        ASSERT_TRUE(session.step(40));
        mark("start-up to the title");

        // New game, the difficulty, the town.
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_TRUE(pad.waitUntil([] { return inPart(part::DifficultyPart::kPartId); }, 200));
        ASSERT_TRUE(session.step(40));
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 400));
        ASSERT_TRUE(session.step(60));
        gp = gpGetGameParameter();
        mark("new game into the town");

        // The talker, a few steps up: its line, the inn and the far-sight glass it hands over.
        ASSERT_TRUE(pad.holdUntil(
            kUp, [] { return talkEntry() == static_cast<s32>(orvtool::kSampleTalkerCast); }, 90))
            << "the talker is not in reach from " << place().x / kOne << ", " << place().z / kOne;
        ASSERT_TRUE(talkThrough(orvtool::kSampleTalkerCast, 3000)) << "the talker's talk did not end";
        mark("talk");
        ASSERT_NE(gp->getItemBag()->find(orvtool::kSampleFarSightItem), nullptr) << "the talker gave no glass";

        // The shopkeeper below the start: a tonic bought, the shop left.
        ASSERT_TRUE(pad.holdUntil(
            kDown, [] { return talkEntry() == static_cast<s32>(orvtool::kSampleShopCast); }, 120))
            << "the shopkeeper is not in reach from " << place().x / kOne << ", " << place().z / kOne;
        ASSERT_TRUE(session.step(10));
        ASSERT_TRUE(pad.press(kDecide));
        world::MSSShop* shop = nullptr;
        ASSERT_TRUE(pad.waitUntil(
            [&] {
                shop = static_cast<world::MSSShop*>(fieldMenu() ? fieldMenu()->pages().shop : nullptr);
                return shop && fieldMenu()->currentPage() == shop && shop->phase() == world::MSSShop::kList;
            },
            300));
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_TRUE(pad.press(kDown));
        ASSERT_TRUE(pad.press(kDown));
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_TRUE(pad.waitUntil([&] { return shop->phase() == world::MSSShop::kList; }, 10));
        ASSERT_TRUE(pad.tapUntil(
            kCancel, [] { return walkingOn("t00_00"); }, 300, 10));
        mark("shop");

        // The field menu's pages, each opened from the root page and left again.
        ASSERT_TRUE(session.step(30));
        ASSERT_TRUE(openMenu());
        mark("menu pages");
        const world::MenuPageTable& pages = fieldMenu()->pages();
        const struct {
            u32 subMenu;
            world::MenuSubState* page;
            bool asksMember;
        } visits[kMenuPagesVisited] = {
            {world::kSubMenuItem, pages.item, false},          {world::kSubMenuMagic, pages.magic, true},
            {world::kSubMenuEquipment, pages.equipment, true}, {world::kSubMenuAbility, pages.ability, true},
            {world::kSubMenuStatus, pages.status, true},       {world::kSubMenuFormation, pages.formation, false}};
        for (const auto& v : visits) ASSERT_TRUE(visitPage(v.subMenu, v.page, v.asksMember)) << "page " << v.subMenu;
        ASSERT_TRUE(visitPage(world::kSubMenuConfig, pages.config, false));
        ASSERT_TRUE(pad.tapUntil(
            kCancel, [] { return walkingOn("t00_00"); }, 300, 10));
        mark("menu pages");

        // A save into the first file, on the town's save point east of the start (round north
        // of the townspeople; its first visit stops the party for its message).
        const orvtool::RoadBox& point = orvtool::kRoadSavePlace;
        ASSERT_TRUE(pad.holdUntil(
            kUp, [] { return place().z <= -32 * kOne; }, 90));
        ASSERT_TRUE(pad.holdUntil(
            kRight, [&] { return place().x >= (point.x0 + point.x1) / 2 * kOne; }, 90));
        ASSERT_TRUE(pad.holdUntil(
            kDown, [] { return worldState() == "1stsp"; }, 90))
            << "no save point's message; stopped at " << place().x / kOne << ", " << place().z / kOne;
        ASSERT_TRUE(pad.tapUntil(
            kDecide, [] { return walkingOn("t00_00"); }, 300, 10));
        ASSERT_TRUE(session.step(30));
        ASSERT_TRUE(openMenu());
        rootRow_ = 0;
        ASSERT_TRUE(moveTo(world::MSSRoot::rowOf(world::kSubMenuSave)));
        ASSERT_TRUE(pad.press(kDecide));
        auto* save = static_cast<world::MSSSave*>(pages.save);
        ASSERT_TRUE(pad.waitUntil(
            [&] { return fieldMenu()->currentPage() == save && save->phase() == world::MSSSave::kChoose; }, 200));
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_EQ(save->phase(), world::MSSSave::kAskSave);
        ASSERT_TRUE(pad.press(kLeft));  // the question's cursor starts on No
        ASSERT_TRUE(pad.tapUntil(
            kDecide, [&] { return save->phase() == world::MSSSave::kReport; }, 300, 10));
        EXPECT_EQ(save->saveOutcome(), 1);
        ASSERT_TRUE(pad.tapUntil(
            kCancel, [] { return walkingOn("t00_00"); }, 300, 10));
        mark("save");

        // The map view by the far-sight glass from the items page, and back to the town.
        ASSERT_TRUE(session.step(30));
        ASSERT_TRUE(openMenu());
        ASSERT_TRUE(pad.press(kDecide));
        auto* items = static_cast<world::MSSItem*>(pages.item);
        auto* view = static_cast<world::MSSFarsee*>(pages.farsee);
        ASSERT_TRUE(pad.waitUntil(
            [&] { return fieldMenu()->currentPage() == items && items->phase() == world::MSSItem::kNormalList; }, 300));
        ItemBag& bag = *gp->getItemBag();
        // The glass follows the new game's tonics and the talker's potion in the page's grid: along
        // each row (RIGHT comes round to the row's start), then down to the next.
        for (const u32 key : {kRight, kRight, kDown, kRight, kRight, kDown, kRight, kRight}) {
            if (bag.getEntry(items->selected()).id == orvtool::kSampleFarSightItem) break;
            ASSERT_TRUE(pad.press(key));
        }
        ASSERT_EQ(bag.getEntry(items->selected()).id, orvtool::kSampleFarSightItem);
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_TRUE(pad.waitUntil(
            [&] { return fieldMenu()->currentPage() == view && view->phase() == world::MSSFarsee::kInput; }, 300));
        ASSERT_TRUE(session.step(60));
        ASSERT_TRUE(pad.tapUntil(
            kCancel, [] { return walkingOn("t00_00"); }, 600, 20));
        mark("map view");

        // Out by the town's west exit, round north of the townspeople, to the field; walked to
        // and fro into random battles, each won by decide; back into the town.
        ASSERT_TRUE(session.step(30));
        ASSERT_TRUE(pad.holdUntil(
            kUp, [] { return place().z <= -32 * kOne; }, 90));
        ASSERT_TRUE(pad.holdUntil(
            kLeft, [] { return place().x <= -30 * kOne; }, 120));
        ASSERT_TRUE(pad.holdUntil(
            kDown, [] { return place().z >= -1 * kOne; }, 90));
        ASSERT_TRUE(pad.holdUntil(
            kLeft, [] { return mapName() == "f01"; }, 300))
            << "the town's exit did not lead out from " << place().x / kOne << ", " << place().z / kOne;
        ASSERT_TRUE(pad.waitUntil([] { return walkingOn("f01"); }, 300));
        for (int battle = 0; battle < kBattles; ++battle) {
            ASSERT_TRUE(session.step(30));
            bool right = true;
            for (int leg = 0; leg < 40 && !inPart(kBattlePart); ++leg, right = !right)
                pad.holdUntil(
                    right ? kRight : kLeft, [] { return inPart(kBattlePart); }, 30);
            ASSERT_TRUE(inPart(kBattlePart)) << "no random battle came";
            LastBattleResult = kBattleResultLost;
            ASSERT_TRUE(pad.tapUntil(
                kDecide, [] { return walkingOn("f01"); }, 4000, 8))
                << "battle " << battle << " did not end";
            EXPECT_EQ(LastBattleResult, kBattleResultWon);
        }
        ASSERT_TRUE(pad.holdUntil(
            place().x < 0 ? kRight : kLeft, [] { return std::abs(place().x) < 2 * kOne; }, 200));
        ASSERT_TRUE(pad.holdUntil(
            kUp, [] { return mapName() == "t00_00"; }, 200));
        ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 300));
        mark("field and battles");

        // The soft reset, the title's Load, the first file.
        ASSERT_TRUE(pad.press(kSoftReset, 2));
        ASSERT_TRUE(pad.waitUntil([] { return inPart(part::TitlePart::kPartId); }, 2000));
        ASSERT_TRUE(session.step(40));
        title::TitleContents* contents = part::TitlePart::instance().record()->contents();
        ASSERT_NE(contents, nullptr);
        for (int i = 0; i < 4 && contents->selected() != title::kEntryLoad; ++i) ASSERT_TRUE(pad.press(kDown));
        ASSERT_TRUE(pad.press(kDecide));
        world::MSSLoad* load = nullptr;
        ASSERT_TRUE(pad.waitUntil(
            [&] {
                load = inPart(part::LoadDisplayPart::kPartId) ? part::LoadDisplayPart::instance().loadPage() : nullptr;
                return load && load->phase() == world::MSSLoad::kChoose;
            },
            400));
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_TRUE(pad.press(kLeft));
        ASSERT_TRUE(pad.press(kDecide));
        ASSERT_TRUE(pad.waitUntil([] { return walkingOn("t00_00"); }, 600));
        ASSERT_TRUE(session.step(60));
        mark("soft reset and load");
    }

    // The counts per kind, and the same weighed for 20 minutes.
    int measured = 0, projected = 0;
    std::ostringstream table;
    for (const Kind& k : kTwentyMinutes) {
        const int lines = consoleLines_[k.name];
        measured += lines;
        projected += lines * k.timesInTwentyMinutes;
        table << "  " << k.name << ": " << frames_[k.name] << " frames, " << lines << " console lines, "
              << logLines_[k.name] << " log lines; x" << k.timesInTwentyMinutes << "\n";
    }
    std::ifstream console(consolePath_);
    const std::string shownLines((std::istreambuf_iterator<char>(console)), std::istreambuf_iterator<char>());
    std::printf("%s  measured %d console lines, %d for 20 minutes\n", table.str().c_str(), measured, projected);
    EXPECT_LT(measured, kConsoleLineLimit) << shownLines;
    EXPECT_LT(projected, kConsoleLineLimit) << table.str() << shownLines;
}

}  // namespace
