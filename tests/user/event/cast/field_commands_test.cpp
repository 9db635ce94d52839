// Event mode, cut-scene calls and event battles, run as scripts against a small field tree.
#include <gtest/gtest.h>

#include <string>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/script/script_rig.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/event/cast/event_battle_commands.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/script/flow_commands.h"
#include "user/event/main/cont_event_part.h"
#include "user/event/main/cont_event_request.h"
#include "user/framework/part/part_api.h"
#include "user/menu/message_window.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using btl::BattleOutsideData;
using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// The root with the "event" and "sound" nodes and a scheduler that knows the states the
// commands schedule.
class FieldCommandsTest : public ::testing::Test {
protected:
    // Singletons outlive a test, so the battle record, the cut-scene request, the palette state
    // and the fades are put back here. The root becomes global only after its scheduler and nodes
    // are in place, because the commands reach them through it.
    void SetUp() override
    {
        // The same index pairs a name with its state object, and Scheduled() reads those names
        // back, so the tests can compare plain strings.
        for (u32 i = 0; i < 3; ++i) scheduler.wssRegisterState(kStates[i], &states[i]);
        root.scheduler = &scheduler;
        root.wscRegisterNode(&event, "event");
        root.wscRegisterNode(&sound, "sound");
        world::wscSetRoot(&root);
        BattleOutsideData::reset();
        // Assigning a fresh object overwrites the singleton in place, so a reference taken from
        // instance() stays valid.
        evt::ContEventRequest::instance() = evt::ContEventRequest();
        evt::morvoPartyPalettes() = evt::PartyPaletteState();
        DGSFadeReset();
        gmRegisterPart(evt::kCutscenePartId, &evt::ContEventPart::instance());
        // The manager's hand-over flags outlive a reset (the cut-scene part and "call conte
        // event" clear them in the game): each test starts with none set.
        evt::EventManager& manager = evt::EventManager::instance();
        manager.callCutscene = 0;
        manager.callOtherPart = 0;
        manager.noPartChange = 0;
    }
    // The root is a member of the fixture and dies with it, so the global pointer to it has to go
    // first.
    void TearDown() override { world::wscSetRoot(nullptr); }

    // Builds a script whose entry 1 is the code the body emits, starts it and runs exactly one
    // frame. Marks from an earlier run are cleared first, so the result holds this frame's marks
    // alone. A script that waits is carried on by a later rig.frame().
    template <typename Body>
    Marks Run(Body body)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
        return probeLog().marks;
    }
    std::vector<std::string> Scheduled() const
    {
        std::vector<std::string> names;
        for (u32 i = 0; i < scheduler.scheduledCount(); ++i) names.push_back(scheduler.scheduledAt(i)->wsGetString());
        return names;
    }

    static constexpr const char* kStates[3] = {"world move", "world encount2", "event encount set"};
    ScriptRig rig;
    // Declared before the scheduler, which is handed their addresses, so they are destroyed after
    // it.
    world::WorldState states[3];
    world::WorldStateScheduler scheduler;
    world::WorldStateContext root;
    world::WSCEvent event;
    world::WSCSound sound;
};

TEST_F(FieldCommandsTest, EventStartAndEndHandControlBackAndResumeWalking)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpEventStart).u16v(0);
        Mark(a, 1);
        // The wait splits the script over two frames: Run() stops here with the event still
        // running, and the rig.frame() below reaches the end command.
        a.op(evt::kOpWaitFrame).u16v(1);
        a.op(evt::kOpEventEnd).u16v(77);
        End(a);
    });
    EXPECT_EQ(rig.manager().eventRunning, 1);
    EXPECT_EQ(root.playerControl, 0);
    EXPECT_EQ(event.cameraFollowsPlayer, 1);
    rig.frame();
    EXPECT_EQ(rig.manager().eventRunning, 0);
    EXPECT_EQ(root.playerControl, 1);
    // Leaving the event schedules the walking state, and nothing else is queued beside it.
    EXPECT_EQ(Scheduled(), std::vector<std::string>{"world move"});

    // Operand 1 of the start command turns the camera's following off, where 0 above left it on.
    Run([](ScriptAssembler& a) { a.op(evt::kOpEventStart).u16v(1); End(a); });
    EXPECT_EQ(event.cameraFollowsPlayer, 0);
}

// The player standing in a map jump's area starts no jump while an event runs; once the
// event has ended, it does.
TEST_F(FieldCommandsTest, NoMapJumpStartsWhileAnEventRuns)
{
    // The world part (6) hears of a jump that starts.
    class WorldPart : public sys::MorvoGamePart {
    public:
        void doInitialize() override {}
        void doUninitialize() override {}
        void draw() override {}
        void update() override {}
        // Counts whatever arrives, without looking at the message, so a count of 0 proves that no
        // jump was announced to this part.
        u32 receiveMessage(u32, uintptr_t, uintptr_t) override
        {
            ++messages;
            return 0;
        }
        int messages = 0;
    } world;
    gmRegisterPart(6, &world);
    // The player and the jump are created with new and not deleted one by one;
    // deleteAllMapObjects() below disposes of them.
    auto* player = new object::PCObject("player", 0);
    root.player = player;
    const s32 direction[3] = {};
    auto* jump = new object::MapJumpObject(world::MapJumpRecord("t03_00", {}, direction, 0, -1, nullptr, -1, -1),
                                           object::JumpArea::fromCorners({-4096, -4096, -4096}, {4096, 4096, 4096}),
                                           "mj", 1);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpEventStart).u16v(0);
        Mark(a, 1);
        a.op(evt::kOpWaitFrame).u16v(1);
        a.op(evt::kOpEventEnd).u16v(0);
        End(a);
    });
    // The contact is called by hand, before and after the event's end, with the same player and
    // area. The frame in between, which runs the end command, is what makes the answers differ.
    EXPECT_FALSE(jump->moContact(player));
    EXPECT_EQ(world.messages, 0);
    rig.frame();
    EXPECT_EQ(rig.manager().eventRunning, 0);
    EXPECT_TRUE(jump->moContact(player));
    EXPECT_GT(world.messages, 0);
    // The root's pointer is dropped before the objects are deleted, and slot 6 is emptied because
    // the part is a local variable. The checks above are EXPECTs, which do not leave the function,
    // so this cleanup runs even when one of them fails.
    root.player = nullptr;
    object::deleteAllMapObjects();
    gmRegisterPart(6, nullptr);
}

TEST_F(FieldCommandsTest, EventEndLetsTheMessageWindowSendAgain)
{
    menu::MessageWindow window;
    // Starts out disabled, so the 1 checked below must have been written while the script ran.
    // There is no wait between start and end, so one frame covers both.
    window.inputEnabled = 0;
    event.windows[world::kEventWindowMessage] = &window;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpEventStart).u16v(0);
        a.op(evt::kOpEventEnd).u16v(0);
        End(a);
    });
    EXPECT_EQ(window.inputEnabled, 1);
    // The window is local and the event node outlives it, so the pointer must not stay behind.
    event.windows[world::kEventWindowMessage] = nullptr;
}

TEST_F(FieldCommandsTest, AnEventBattleFillsTheEntryRecordAndLeavesTheField)
{
    // Set before the battle is booted: with this flag on, the record's situation is expected to be
    // 1.
    evt::FlagManager::set(0, evt::kMagneticFlagIndex);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpEventStart).u16v(0);
        // The operands are the encounter, the battle map, the entry kind and the music choice,
        // then one more byte. Kind 1 gives the back attack, and music 0 gives battleMusic 1.
        a.op(evt::kOpBootEventBattle).u16v(0x0123).u8v(5).u8v(1).u8v(0).u8v(9);
        a.op(evt::kOpEventEnd).u16v(0);
        // Run() gives the script one frame, so this mark shows that neither booting the battle nor
        // ending the event suspends it.
        Mark(a, 1);
        End(a);
    });
    const BattleOutsideData& d = BattleOutsideData::instance();
    EXPECT_EQ(d.encounterId, 0x0123);
    EXPECT_EQ(d.battleMap, 5u);
    EXPECT_EQ(d.openingKind, BattleOutsideData::kOpeningBackAttack);
    EXPECT_EQ(d.situation, 1u);
    EXPECT_EQ(sound.battleMusic, 1);
    EXPECT_EQ(event.leavesField, 1);
    EXPECT_EQ(probeLog().marks, Marks{1});
    // No "world move": the battle's two states run instead.
    EXPECT_EQ(Scheduled(), (std::vector<std::string>{"world encount2", "event encount set"}));
}

TEST_F(FieldCommandsTest, EntryKindsMusicAndTheSituationBit)
{
    // Kind 0 gives opening 0, 1 gives 2 and 2 gives 3, while 3 and 5 both end with 1. Only music 0
    // sets battleMusic; 1 and 7 clear it. The sound node is not reset between cases, so the last
    // column alternates: from the second row on, each expected value differs from the one the row
    // before left.
    const struct {
        u8 kind;
        u8 music;
        u32 opening;
        u8 pauseMusic;
    } cases[] = {{0, 1, 0, 0}, {1, 0, 2, 1}, {2, 7, 3, 0}, {5, 0, 1, 1}, {3, 1, 1, 0}};
    for (const auto& c : cases) {
        BattleOutsideData::reset();
        BattleOutsideData::instance().openingKind = BattleOutsideData::kOpeningInitiative;
        BattleOutsideData::instance().situation = 1;  // left from a battle: never cleared
        // A nonzero value, so the 0 expected below shows that booting the battle clears the field.
        BattleOutsideData::instance().reserved = 9;
        Run([&](ScriptAssembler& a) { a.op(evt::kOpBootEventBattle).u16v(2).u8v(3).u8v(c.kind).u8v(c.music).u8v(0); });
        // The kind is a u8, which a stream would print as a character, hence the cast to int.
        EXPECT_EQ(BattleOutsideData::instance().openingKind, c.opening) << int(c.kind);
        EXPECT_EQ(BattleOutsideData::instance().reserved, 0u) << int(c.kind);
        EXPECT_EQ(sound.battleMusic, c.pauseMusic) << int(c.kind);
        EXPECT_EQ(BattleOutsideData::instance().situation, 1u) << int(c.kind);
    }
}

TEST_F(FieldCommandsTest, TheResultJumpTakesTheTargetOfTheLastResult)
{
    // The last result is a global that SetUp() does not touch, so it is saved here and put back at
    // the end for the tests that follow.
    const u32 saved = LastBattleResult;
    for (u32 result : {kBattleResultWon, kBattleResultLost, kBattleResultEscaped}) {
        LastBattleResult = result;
        const Marks marks = Run([](ScriptAssembler& a) {
            a.op(evt::kOpBattleResultJump);
            // Three address words follow the opcode and are filled in once each branch's place is
            // known. The result is the index: 1 takes the second word and leaves mark 11.
            const u32 targets[3] = {a.hole(), a.hole(), a.hole()};
            for (u16 i = 0; i < 3; ++i) {
                a.patch(targets[i], a.here());
                Mark(a, 10 + i);
                End(a);
            }
        });
        EXPECT_EQ(marks, Marks{static_cast<int>(10 + result)}) << result;
    }
    LastBattleResult = 3;
    // 3 is one past the last target. The death check runs its statement in a child process, so the
    // script rig and the marks of this process stay as they were.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpBattleResultJump).u32v(0).u32v(0).u32v(0); }),
                 "invalid battle result");
    LastBattleResult = saved;
}

TEST_F(FieldCommandsTest, EntryFlagsCombineAndResetRestoresTheRecord)
{
    Run([](ScriptAssembler& a) {
        // Any nonzero operand counts as on: 3 here sets the stop flag and 2 below sets the restart
        // flag, while 0 leaves the fanfare flag off.
        a.op(evt::kOpSetBattleSoundFlags).u8v(0).u8v(3);
        a.op(evt::kOpSetRestartAfterBattle).u8v(2);
        End(a);
    });
    BattleOutsideData& d = BattleOutsideData::instance();
    EXPECT_FALSE(d.isFlag(BattleOutsideData::kFlagChangeFanfare));
    EXPECT_TRUE(d.isFlag(BattleOutsideData::kFlagStopBgm));
    EXPECT_TRUE(d.isFlag(BattleOutsideData::kFlagRestart));
    Run([](ScriptAssembler& a) { a.op(evt::kOpSetBattleSoundFlags).u8v(1).u8v(1); End(a); });
    // The second script adds the fanfare flag to the two already set, so flags combine across
    // commands: all three together make 7.
    EXPECT_EQ(d.flags, 7u);
    // A bit outside those three, set to see whether a reset keeps bits it does not own.
    d.flags |= 1u << 9;
    d.openingKind = 3;
    d.battleState = 2;
    d.reserved = 5;
    d.situation = 1;
    d.battleMap = 24;
    d.encounterId = 300;
    d.reservedBytes[5] = 8;
    d.returnPart = 7;
    // The reset is partial and works in place, so d shows its effect. Map and encounter return to
    // 1 and the return part to 6, but battleState keeps its 2. Of the flags only the bit worth 4
    // is cleared: 0x207 becomes 0x203.
    BattleOutsideData::reset();
    EXPECT_EQ(d.openingKind, 0u);
    EXPECT_EQ(d.battleState, 2u);
    EXPECT_EQ(d.reserved, 0u);
    EXPECT_EQ(d.situation, 0u);
    EXPECT_EQ(d.battleMap, 1u);
    EXPECT_EQ(d.encounterId, 1u);
    EXPECT_EQ(d.reservedBytes[5], 0u);
    EXPECT_EQ(d.returnPart, 6u);
    EXPECT_EQ(d.flags, 3u | 1u << 9);
}

TEST(BattleOutsideDataTest, SituationValuesBelow255)
{
    BattleOutsideData::reset();
    // 254 is the largest value accepted, and after the reset it is combined with 0, so it reads
    // back unchanged. 255 and negative values abort.
    BattleOutsideData::instance().orSituation(254);
    EXPECT_EQ(BattleOutsideData::instance().situation, 254u);
    EXPECT_DEATH(BattleOutsideData::instance().orSituation(255), "invalid battle situation");
    EXPECT_DEATH(BattleOutsideData::instance().orSituation(-1), "invalid battle situation");
}

TEST_F(FieldCommandsTest, CutsceneRequestModes)
{
    Run([](ScriptAssembler& a) {
        // The first operand is the mode. Mode 2 lets the script run on to the mark; mode 1 then
        // stores group and number for after a battle, with the restart flag and return part 7, but
        // does not call the cut-scene yet.
        a.op(evt::kOpRequestCutscene).u16v(2).u32v(4).u32v(5).u32v(6).u32v(7).u32v(8);  // nothing
        Mark(a, 1);
        a.op(evt::kOpRequestCutscene).u16v(1).u32v(12).u32v(34).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    const evt::ContEventRequest& r = evt::ContEventRequest::instance();
    EXPECT_EQ(r.group, 12);
    EXPECT_EQ(r.number, 34);
    EXPECT_TRUE(BattleOutsideData::instance().isFlag(BattleOutsideData::kFlagRestart));
    EXPECT_EQ(BattleOutsideData::instance().returnPart, 7u);
    EXPECT_EQ(rig.manager().callCutscene, 0);

    // Mode 0 calls the cut-scene at once: the group becomes the ending's, both fade records start
    // with a length of one frame, and the cut-scene part is next in line.
    Run([](ScriptAssembler& a) { a.op(evt::kOpRequestCutscene).u16v(0).u32v(1).u32v(2).u32v(3).u32v(4).u32v(5); });
    EXPECT_EQ(rig.manager().callCutscene, 1);
    EXPECT_EQ(rig.manager().noPartChange, 1);
    EXPECT_EQ(rig.manager().callOtherPart, 0);
    EXPECT_EQ(r.group, evt::kEndingEventGroup);
    EXPECT_EQ(dgs::FadeRecord(0).active, 1);
    EXPECT_EQ(dgs::FadeRecord(1).active, 1);
    EXPECT_EQ(dgs::FadeRecord(0).frameCount, 1u);
    EXPECT_EQ(gmGetNextPartId(), evt::kCutscenePartId);
}

TEST_F(FieldCommandsTest, CutsceneRecordOptionsAndOtherPart)
{
    // Longer than the record's name field: 31 characters are kept, and the rest is cut off.
    const std::string longName(40, 'm');
    Run([&](ScriptAssembler& a) {
        // The third coordinate is stored with its sign turned, so 30 is read back as -30.
        a.op(evt::kOpSetCutsceneRequest).u8v(3).u8v(9).str(longName).u32v(10).u32v(20).u32v(30);
        // Options are stored as 0 or 1, so the 5 becomes 1; the shutter flag's 4 below is treated
        // the same way.
        a.op(evt::kOpSetCutsceneOptions).u8v(0).u8v(5).u8v(1);
        a.op(evt::kOpSetAreaChangeShutterFlag).u8v(4);
        a.op(evt::kOpSetEventCameraShakeHold).u32v(1).u8v(0).u8v(0);
        End(a);
    });
    const evt::ContEventRequest& r = evt::ContEventRequest::instance();
    EXPECT_EQ(r.group, 3);
    EXPECT_EQ(r.number, 9);
    EXPECT_EQ(std::string(r.returnMap), std::string(31, 'm'));
    EXPECT_EQ(r.returnPosition.x, 10);
    EXPECT_EQ(r.returnPosition.y, 20);
    EXPECT_EQ(r.returnPosition.z, -30);
    EXPECT_EQ(r.options[0], 0);
    EXPECT_EQ(r.options[1], 1);
    EXPECT_EQ(r.options[2], 1);
    EXPECT_EQ(rig.manager().callCutscene, 1);
    EXPECT_EQ(root.areaChangeShutter, 1);
    EXPECT_EQ(event.cameraShakeHold, 1);
    Run([](ScriptAssembler& a) { a.op(evt::kOpRequestOtherPart).u8v(0); End(a); });
    EXPECT_EQ(rig.manager().callOtherPart, 1);
}

TEST_F(FieldCommandsTest, PartyPaletteModes)
{
    evt::PartyPaletteState& p = evt::morvoPartyPalettes();
    // Runs one palette command in a script of its own, after an event start if asked. That script
    // has no event end, so the palettes are not restored behind the test's back.
    const auto mode = [this](u8 m, bool inEvent) {
        Run([m, inEvent](ScriptAssembler& a) {
            if (inEvent) a.op(evt::kOpEventStart).u16v(0);
            a.op(evt::kOpSetPartyPaletteMode).u8v(m);
            End(a);
        });
    };
    mode(100, false);
    mode(1, false);  // no event runs: nothing
    EXPECT_FALSE(p.reloaded);
    EXPECT_EQ(p.reloadCount, 0u);
    // The count tells a real reload from a skipped one: it rises to 1 here, stays there when the
    // mode is repeated, and rises to 2 when mode 0 brings the palettes back.
    mode(1, true);
    EXPECT_TRUE(p.reloaded);
    EXPECT_EQ(p.reloadCount, 1u);
    mode(1, true);  // reloaded already
    EXPECT_EQ(p.reloadCount, 1u);
    mode(0, false);
    EXPECT_FALSE(p.reloaded);
    EXPECT_EQ(p.reloadCount, 2u);
    mode(99, false);
    EXPECT_FALSE(p.locked);
    // Set by hand, so that the event's end finds reloaded palettes to undo; doing so counts as the
    // third reload.
    p.reloaded = true;
    Run([](ScriptAssembler& a) { a.op(evt::kOpEventEnd).u16v(0); End(a); });
    EXPECT_FALSE(p.reloaded);
    EXPECT_EQ(p.reloadCount, 3u);
}

}  // namespace
