// The cut-scene part: the choice of the part that follows, and the confirmed skip that runs
// a scene to its end within one frame.
#include "user/event/main/cont_event_part.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/event/main/recording_stage.h"
#include "tests/user/script/script_rig.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/state/flags/flag_manager.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/script/event_manager.h"
#include "user/framework/part/part_api.h"

namespace {

using evt::ContEventManager;
using evt::ContEventPart;
using evt::ContEventRequest;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// A part that keeps the messages it is sent.
class RecordingPart : public sys::MorvoGamePart {
public:
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override {}
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t) override
    {
        messages.push_back(message);
        if (message == 0) mapName = reinterpret_cast<const char*>(p1);
        if (message == 1) position = *reinterpret_cast<const FixedVec3*>(p1);
        if (message == 2) {
            const s32* d = reinterpret_cast<const s32*>(p1);
            direction = {d[0], d[1], d[2]};
        }
        return 0;
    }
    std::vector<u32> messages;
    std::string mapName;
    FixedVec3 position{};
    FixedVec3 direction{};
};

class ContEventPartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (s32 id : {0, 6, 8, 15}) gmRegisterPart(id, &parts[id]);
        evt::registerContEventPart();
        ContEventRequest& r = ContEventRequest::instance();
        r.destroyContEventManager();
        r = ContEventRequest();
        manager = r.createContEventManager();
        evt::FlagManager::clearAll();
        evt::EventManager::instance().callCutscene = 0;
        btl::BattleOutsideData::reset();
    }
    void TearDown() override { ContEventRequest::instance().destroyContEventManager(); }

    RecordingPart parts[16];
    ContEventManager* manager = nullptr;
};

TEST_F(ContEventPartTest, ReturnNamesChooseTheFieldOrTheNextCutscene)
{
    const struct {
        const char* name;
        s32 part;
        u8 group, number;
    } rows[] = {
        {"t24_00", 6, 9, 8}, {"e12_03", 7, 12, 3}, {"E07_41", 7, 7, 41}, {"eXX_01", 7, 9, 8}, {"", 6, 9, 8},
    };
    for (const auto& r : rows) {
        ContEventRequest& req = ContEventRequest::instance();
        req.group = 9;
        req.number = 8;
        req.setReturnMapName(r.name);
        req.setReturnPosition(10, 20, 30);
        parts[6].messages.clear();
        ContEventPart::chooseNextPart();
        EXPECT_EQ(gmGetNextPartId(), r.part) << r.name;
        EXPECT_EQ(req.group, r.group) << r.name;
        EXPECT_EQ(req.number, r.number) << r.name;
        EXPECT_TRUE(ContEventPart::instance().isFinished());
        if (r.part == 6) {
            EXPECT_EQ(parts[6].messages, (std::vector<u32>{0, 1, 2})) << r.name;
            EXPECT_EQ(parts[6].mapName, r.name);
            EXPECT_EQ(parts[6].position.x, 10);
            EXPECT_EQ(parts[6].position.z, 30);
            EXPECT_EQ(parts[6].direction.x, 0);
            EXPECT_EQ(parts[6].direction.z, 4096);
        } else {
            EXPECT_TRUE(parts[6].messages.empty());
        }
    }
}

TEST_F(ContEventPartTest, TheNamedExceptionsComeFirstInOrder)
{
    ContEventRequest& req = ContEventRequest::instance();
    evt::EventManager& events = evt::EventManager::instance();
    req.setReturnMapName("t00_00");

    // The debug lobby wins over everything.
    req.returnToDebugLobby = 1;
    req.group = 27;
    evt::FlagManager::set(0, 700);
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 0);
    EXPECT_EQ(req.returnToDebugLobby, 0);

    // The ending group goes to the field at "t24_00".
    parts[6].messages.clear();
    events.callCutscene = 1;
    events.noPartChange = 1;
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 6);
    EXPECT_EQ(parts[6].messages, std::vector<u32>{0});
    EXPECT_EQ(parts[6].mapName, "t24_00");
    EXPECT_EQ(events.callCutscene, 0);
    EXPECT_EQ(events.noPartChange, 0);

    // Watched from the theatre: back there, whatever else is asked.
    req.group = 3;
    manager->battleRequested = 1;
    events.callCutscene = 1;
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 15);
    EXPECT_EQ(manager->battleRequested, 0);

    // A battle: the field return is sent now and the battle returns to the field.
    evt::FlagManager::clear(0, 700);
    manager->battleRequested = 1;
    parts[6].messages.clear();
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 8);
    EXPECT_EQ(manager->battleRequested, 0);
    EXPECT_EQ(parts[6].messages, (std::vector<u32>{0, 1, 2}));
    EXPECT_EQ(btl::BattleOutsideData::instance().returnPart, 6u);

    // A battle before the next cut-scene: its numbers are read now.
    req.setReturnMapName("e05_06");
    manager->battleRequested = 1;
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 8);
    EXPECT_EQ(req.group, 5);
    EXPECT_EQ(req.number, 6);
    EXPECT_EQ(btl::BattleOutsideData::instance().returnPart, 7u);

    // The call byte: the script filled the record with the next cut-scene.
    req.setReturnMapName("t00_00");
    events.callCutscene = 1;
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 7);
    EXPECT_EQ(events.callCutscene, 0);
}

TEST_F(ContEventPartTest, ConfirmedSkipRunsTheScriptToItsEndWithinOneFrame)
{
    ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    a.op(evtest::kOpRepeat).u16v(1);  // marks and yields three frames, marks and goes on
    Mark(a, 2);
    a.op(evt::kOpCeEndEvent);
    a.op(5);
    a.setEntry(0, 1, kNone, code, kNone);
    rig.setup(a.build());
    rig.start(1);

    EXPECT_EQ(ContEventPart::runScripts(*manager), 1u);
    EXPECT_EQ(probeLog().marks, Marks{1});
    manager->skipRun = 1;
    EXPECT_EQ(ContEventPart::runScripts(*manager), 3u);
    EXPECT_EQ(probeLog().marks, (Marks{1, 1, 1, 1, 2}));
    EXPECT_EQ(manager->finished, 1);
    EXPECT_EQ(manager->skipRun, 0);
    EXPECT_EQ(manager->frameCounter, 4u);

    // With no thread left to end it, a skip stops running through.
    manager->skipRun = 1;
    EXPECT_EQ(ContEventPart::runScripts(*manager), 1u);
}

TEST_F(ContEventPartTest, CharacterBudgets)
{
    const std::pair<u32, u8> rows[] = {{0, 10}, {1, 15}, {8, 15}, {4, 13}, {7, 21}, {23, 16}, {25, 16}, {26, 10}};
    for (const auto& [group, budget] : rows) EXPECT_EQ(ContEventPart::characterBudget(group), budget) << group;
}

TEST_F(ContEventPartTest, AMissingArchiveStopsNamingIt)
{
    // The test runs without a data tree: the script archive is the first one missed.
    EXPECT_DEATH(ContEventPart::checkArchives(), "Failed assertion massfile_script\\.isOpen\\(\\)");
}

}  // namespace
