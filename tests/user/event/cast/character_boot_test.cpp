// Booting, hiding and deleting characters, bound props, the player's temporary model and the
// party model rebuild, run as scripts on the recording character models.
#include <cstring>

#include "tests/user/event/cast/character_fixture.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/script/event_manager.h"

namespace {

using chartest::A;
using chartest::Cast;
using chartest::fakeModels;
using evtest::Mark;
using evtest::probeLog;
using Marks = std::vector<int>;
using orvtool::ScriptAssembler;

// As the base of a relative boot this id adds nothing, so the offset is taken as the place itself.
constexpr u16 kReservedId = 16384;

// Runs boot commands as small scripts against the recording models, then checks the map objects
// and the model records they leave behind.
class CharacterBootTest : public chartest::CharacterCommandTest {
protected:
    void SetUp() override
    {
        CharacterCommandTest::SetUp();
        // Palette state and the event flag are global and outlive a test. The palette test counts
        // reloads from 0, and an event left running would change what a boot does.
        evt::morvoPartyPalettes() = evt::PartyPaletteState();
        evt::EventManager::instance().eventRunning = 0;
        // List order fixes the object ids: cast ids 21 to 24 become objects 1 to 4. Record 0, cast
        // id 5, is the one a relative boot refuses. The three triples are position in whole units,
        // rotation in degrees and scale.
        setCast({Cast("n000_00", 5), Cast("n010_00", 21, {1, 2, 3}, {10, 90, 0}, {2, 3, 4}),
                 Cast("o020", 22, {4, 0, -5}, {0, 0, 270}), Cast("o030", 23, {-6, 7, 8}), Cast("p14_00", 24)});
    }
    void boot(u16 castId, u8 mode)
    {
        // The operand order and widths must match what the command reads: a 16-bit cast id, then
        // an 8-bit mode.
        Run([&](ScriptAssembler& a) { a.op(evt::kOpBootCharacter).u16v(castId).u8v(mode); });
    }
};

TEST_F(CharacterBootTest, TheFourModes)
{
    const struct {
        u16 castId;
        u8 mode;
        s32 objectId;
        bool structure;
        // The event entry is the record's cast id for characters and cast structures, and -1 for a
        // plain structure.
        s32 eventEntry;
        u16 talkFlags;
        FixedVec3 position;
        // A full turn is 65536 and the value wraps in 16 bits: 10 degrees is 1820 after the
        // fraction is cut, and 65536 - 1820 gives 63716.
        u16 rotation[3];
    } rows[] = {
        // Record degrees turn the other way: 10 -> -1820, 90 -> 49152, 270 -> 16384.
        {21, evt::kBootNpc, 1, false, 21, 0, {4096, 8192, 12288}, {63716, 49152, 0}},
        {22, evt::kBootStructure, 2, true, -1, object::kTalkNoTurn, {16384, 0, -20480}, {0, 0, 16384}},
        {23, evt::kBootCastStructure, 3, true, 23, object::kTalkNoTurn, {-24576, 28672, 32768}, {0, 0, 0}},
    };
    for (const auto& r : rows) {
        boot(r.castId, r.mode);
        auto* o = character(r.objectId);
        ASSERT_NE(o, nullptr) << r.castId;
        EXPECT_EQ(o->moIsType(object::StructureObject::classTypeId()), r.structure) << r.castId;
        EXPECT_EQ(o->eventEntry, r.eventEntry) << r.castId;
        EXPECT_EQ(o->talkFlags, r.talkFlags) << r.castId;
        EXPECT_EQ(A(o->moGetPosition()), A(r.position)) << r.castId;
        u16 rotation[3];
        fakeModels().getRotation(o->modelIndex, rotation);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rotation[i], r.rotation[i]) << r.castId << " axis " << i;
        // The slot and the object it holds carry the same number, which lets later commands get
        // from a cast id to its object.
        EXPECT_EQ(evt::CastList::instance().objectSlot(static_cast<u32>(r.objectId)), r.objectId);
    }
    // The non-player character: its record's scale, the boot shadow and the lift of 'n' models.
    const s32 npc = character(1)->modelIndex;
    EXPECT_STREQ(fakeModels().getName(npc), "n010_00");
    // The record's scale {2, 3, 4} times 4096. The shadow's 5325 is about 1.3, and the lift is one
    // unit up.
    EXPECT_EQ(A(fakeModels().getScale(npc)), A(FixedVec3{8192, 12288, 16384}));
    EXPECT_EQ(A(fakeModels().getShadowScale(npc)), A(FixedVec3{5325, 5325, 5325}));
    EXPECT_EQ(A(fakeModels().getOffsetPosition(npc)), A(FixedVec3{0, 4096, 0}));
    // Mode 3 only checks the cast id.
    const u32 before = object::countMapObjects();
    // An unchanged object count shows that nothing was made, so cast id 24 is still free for the
    // real boot that follows.
    boot(24, 3);
    EXPECT_EQ(object::countMapObjects(), before);
    // "p14_00" is the large model.
    boot(24, evt::kBootNpc);
    EXPECT_EQ(A(fakeModels().getScale(character(4)->modelIndex)), A(FixedVec3{4588, 4588, 4588}));
}

TEST_F(CharacterBootTest, AbsoluteAndRelativePlaces)
{
    // The third row is placed relative to this character, so it has to exist first. Script offsets
    // are already in 4096ths: 4096 + 100 = 4196, 8192 + 200 = 8392, 12288 + 300 = 12588.
    boot(21, evt::kBootNpc);
    const struct {
        u16 opcode;
        u16 castId;
        u16 baseId;
        FixedVec3 expected;
    } rows[] = {
        {evt::kOpBootCharacterAbsolute, 22, 0, {100, 200, 300}},
        {evt::kOpBootCharacterRelative, 23, kReservedId, {100, 200, 300}},
        {evt::kOpBootCharacterRelative, 24, 21, {4196, 8392, 12588}},
    };
    for (const auto& r : rows) {
        Run([&](ScriptAssembler& a) {
            a.op(r.opcode).u16v(r.castId);
            // Only the relative command carries a base id, between the cast id and the offset.
            // Written for the absolute one, it would shift every operand after it.
            if (r.opcode == evt::kOpBootCharacterRelative) a.u16v(r.baseId);
            a.u32v(100).u32v(200).u32v(300).u8v(0);
        });
        const s32 id = evt::CastList::instance().castIdToObjectIndex(r.castId);
        ASSERT_GE(id, 0) << r.castId;
        EXPECT_EQ(A(character(id)->moGetPosition()), A(r.expected)) << r.castId;
        EXPECT_FALSE(character(id)->moIsType(object::StructureObject::classTypeId()));
    }
}

TEST_F(CharacterBootTest, BootingInAnEventReloadsThePartyPalettesOnce)
{
    Run([](ScriptAssembler& a) {
        // The event starts in the same script, ahead of the boots, so both boots happen inside it.
        // Two boots must still give a single reload.
        a.op(evt::kOpEventStart).u16v(0);
        a.op(evt::kOpBootCharacter).u16v(21).u8v(evt::kBootNpc);
        a.op(evt::kOpBootCharacter).u16v(22).u8v(evt::kBootNpc);
    });
    EXPECT_TRUE(evt::morvoPartyPalettes().reloaded);
    EXPECT_EQ(evt::morvoPartyPalettes().reloadCount, 1u);
    // Locked palettes are held back.
    evt::morvoPartyPalettes() = evt::PartyPaletteState();
    // The lock is set after the reset, which would otherwise clear it. Cast id 23 has not been
    // booted yet, so this is a fresh boot that would reload the palettes if they were not locked.
    evt::morvoPartyPalettes().locked = true;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpEventStart).u16v(0);
        a.op(evt::kOpBootCharacter).u16v(23).u8v(evt::kBootNpc);
    });
    EXPECT_EQ(evt::morvoPartyPalettes().reloadCount, 0u);
}

TEST_F(CharacterBootTest, HideShowAndDeleteClearTheTalkPartner)
{
    boot(21, evt::kBootNpc);
    auto* npc = character(1);
    // The model index is kept because the object is gone after the delete, and the last check
    // needs to see that its model record was released too.
    const s32 model = npc->modelIndex;
    Run([](ScriptAssembler& a) { a.op(evt::kOpDisplayCharacter).u16v(21).u32v(0).u16v(9); });
    EXPECT_TRUE(fakeModels().isHidden(model));
    // Any non-zero value shows the character; 7 is used here so that a comparison with 1 would
    // fail.
    Run([](ScriptAssembler& a) { a.op(evt::kOpDisplayCharacter).u16v(21).u32v(7).u16v(9); });
    EXPECT_FALSE(fakeModels().isHidden(model));
    // The talk partner is set by hand as both an id and a pointer. Deleting the character must
    // reset both, or the event would keep a pointer to a deleted object.
    event.partnerId = 21;
    event.partner = npc;
    Run([](ScriptAssembler& a) { a.op(evt::kOpDeleteCharacter).u16v(21).u8v(0); });
    EXPECT_EQ(character(1), nullptr);
    EXPECT_EQ(event.partnerId, -1);
    EXPECT_EQ(event.partner, nullptr);
    EXPECT_FALSE(fakeModels().isUsed(model));
}

TEST_F(CharacterBootTest, BoundPropsFollowAJointUnderABoundedName)
{
    boot(21, evt::kBootNpc);
    Run([](ScriptAssembler& a) {
        // The object's name is built from the cast id in three digits, an underscore and the joint
        // name, here "021_hand_R". The display command rebuilds that name to find the prop.
        a.op(evt::kOpBindModelToJoint).u16v(21).str("w001").str("hand_R");
        a.u32v(4096).u32v(8192).u32v(12288).u32v(0).u32v(0).u32v(0);
        a.op(evt::kOpDisplayBoundModel).u16v(21).str("hand_R").u8v(0);
    });
    auto* bound = static_cast<object::BindObject*>(object::findMapObjectByName("021_hand_R", object::BindObject::classTypeId()));
    ASSERT_NE(bound, nullptr);
    EXPECT_STREQ(bound->jointName, "hand_R");
    EXPECT_EQ(bound->charaMngIdxTrg_, character(1)->modelIndex);
    // The fourth row of the matrix holds the script's offset. With the last three operands at 0,
    // the diagonal stays at 4096, which is one.
    EXPECT_EQ(bound->offset.m[3][0], 4096);
    EXPECT_EQ(bound->offset.m[3][1], 8192);
    EXPECT_EQ(bound->offset.m[3][2], 12288);
    EXPECT_EQ(bound->offset.m[0][0], 4096);
    EXPECT_TRUE(fakeModels().isHidden(bound->charaMngIdx_));
    // A joint name longer than an object name is cut the same way by both commands.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBindModelToJoint).u16v(21).str("w002").str("a_very_long_joint_name_indeed");
        for (int i = 0; i < 6; ++i) a.u32v(0);
        a.op(evt::kOpDisplayBoundModel).u16v(21).str("a_very_long_joint_name_indeed").u8v(0);
    });
    // Names keep 15 characters. The object name spends four on "021_" and has room for 11 of the
    // joint's, while the joint name stored by itself keeps 15. Had the display command cut
    // differently, it would have found no prop and stopped.
    auto* cut = object::findMapObjectByName("021_a_very_long", object::BindObject::classTypeId());
    ASSERT_NE(cut, nullptr);
    EXPECT_STREQ(static_cast<object::BindObject*>(cut)->jointName, "a_very_long_joi");
}

TEST_F(CharacterBootTest, ThePlayersTemporaryModel)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (s32 id = 0; id < 15; ++id) party.leave(id);
    party.join(5, 0)->adoptModel(fakeModels().setCharacterSameName("p05_00", 0));
    gpGetGameParameter()->setLeaderId(5);
    auto* player = new object::PCObject("player", -1);
    player->moSetPosition({40960, 0, 8192});
    // The player object starts out sharing the leader's model, which stays with the party member
    // while a temporary one is shown.
    player->setModelIndex(party.findMemberById(5)->getModelId());

    // The operand picks the model but is not always its number: 16 gives "p40_00", while 3 further
    // down gives "p03_00". The new model takes over the player's place.
    Run([](ScriptAssembler& a) { a.op(evt::kOpBootPlayerModel).u32v(16).u32v(0).u32v(0); });
    const s32 temporary = evt::morvoTemporaryPlayerModel();
    ASSERT_GE(temporary, 0);
    EXPECT_STREQ(fakeModels().getName(temporary), "p40_00");
    EXPECT_EQ(player->modelIndex, temporary);
    EXPECT_EQ(fakeModels().getMotionCount(temporary), 1);
    EXPECT_EQ(A(fakeModels().getPosition(temporary)), A(FixedVec3{40960, 0, 8192}));
    EXPECT_EQ(A(fakeModels().getShadowScale(temporary)), A(FixedVec3{5325, 5325, 5325}));

    // A second temporary model replaces the first: no record is left behind.
    auto used = [] {
        // Counts the model records in use. An equal count before and after the second boot means
        // the first temporary model was freed.
        int n = 0;
        for (s32 i = 0; i < chartest::FakeModels::kRecords; ++i) n += fakeModels().isUsed(i) ? 1 : 0;
        return n;
    };
    const int before = used();
    Run([](ScriptAssembler& a) { a.op(evt::kOpBootPlayerModel).u32v(3).u32v(0).u32v(0); });
    EXPECT_EQ(used(), before);
    const s32 second = evt::morvoTemporaryPlayerModel();
    EXPECT_STREQ(fakeModels().getName(second), "p03_00");
    EXPECT_EQ(fakeModels().getMotionCount(second), 1);
    Run([](ScriptAssembler& a) { a.op(evt::kOpRestorePlayerModel).u32v(0).u32v(0).u32v(0); });
    EXPECT_FALSE(fakeModels().isUsed(second));
    // The second model may have reused the first one's record, so both indices are checked once
    // the player's own model is back.
    EXPECT_FALSE(fakeModels().isUsed(temporary));
    EXPECT_EQ(player->modelIndex, party.findMemberById(5)->getModelId());
    EXPECT_EQ(evt::morvoTemporaryPlayerModel(), -1);
}

// Two members with models in slots 0 and 1, three empty slots: 4 frames each for the two,
// 2 each for the empty slots, and the script goes on in the 14th frame.
TEST_F(CharacterBootTest, RebuildingThePartyModelsStepsMemberByMember)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (s32 id = 0; id < 15; ++id) party.leave(id);
    // The old indices are kept so that the release of these records can be checked after the
    // rebuild.
    const s32 oldTwo = fakeModels().setCharacterSameName("p02_00", 0);
    const s32 oldFive = fakeModels().setCharacterSameName("p05_00", 0);
    party.join(2, 0)->adoptModel(oldTwo);
    party.join(5, 1)->adoptModel(oldFive);
    party.findMemberById(2)->getConditions().set(4);  // the frog form
    gpGetGameParameter()->setLeaderId(5);
    const FixedVec3 oldPlace{1, 2, 3};
    // Place and turn are set on the old leader model only, so finding them on the new one proves
    // that the rebuild carried them over.
    fakeModels().setPosition(oldFive, &oldPlace);
    fakeModels().setRotation(oldFive, 0, 0x1234, 0);
    auto* player = new object::PCObject("player", -1);
    player->setModelIndex(oldFive);

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpRebuildPartyModels).u32v(0).u32v(0).u32v(0).u32v(0);
        // The mark is reached only when the rebuild command lets the script go on, so an empty log
        // means it is still working.
        Mark(a, 1);
    });
    u32 frames = 1;
    // While a model loads, the rebuild holds.
    for (int i = 0; i < 3; ++i, ++frames) Frame();
    EXPECT_EQ(evt::morvoPartyRebuild().step, 1u);
    EXPECT_EQ(evt::morvoPartyRebuild().member, 0u);
    frames = 1;  // from here each frame lets the loads finish: the first frame counts as the command's first
    // The limit of 40 turns a stuck rebuild into a failed check instead of an endless loop. Loads
    // finish before each frame, so none is lost to waiting: 2 × 4 + 3 × 2 = 14.
    while (probeLog().marks.empty() && frames < 40) {
        fakeModels().finishLoadsForTest();
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 14u);
    // Both counters return to 0, so that another rebuild starts again from the first member.
    EXPECT_EQ(evt::morvoPartyRebuild().step, 0u);
    EXPECT_EQ(evt::morvoPartyRebuild().member, 0u);

    const s32 newTwo = party.findMemberById(2)->getModelId();
    const s32 newFive = party.findMemberById(5)->getModelId();
    // The frog form replaces the member's own "p02_00" with "p25_00"; the other member keeps its
    // usual model.
    EXPECT_STREQ(fakeModels().getName(newTwo), "p25_00");
    EXPECT_STREQ(fakeModels().getName(newFive), "p05_00");
    // The old records are gone (a new model may have taken one of them over).
    for (s32 old : {oldTwo, oldFive})
        EXPECT_TRUE(!fakeModels().isUsed(old) || old == newTwo || old == newFive) << old;
    EXPECT_NE(newTwo, newFive);
    // Only the leader's new model is visible, and the player object is moved over to it because
    // the old index no longer stands for that model.
    EXPECT_TRUE(fakeModels().isHidden(newTwo));
    EXPECT_FALSE(fakeModels().isHidden(newFive));
    EXPECT_EQ(player->modelIndex, newFive);
    EXPECT_EQ(fakeModels().getLastStartedMotion(newFive), 1000);
    EXPECT_EQ(fakeModels().getLastBlendFrames(newFive), 2);
    EXPECT_EQ(A(fakeModels().getPosition(newFive)), A(FixedVec3{1, 2, 3}));
    EXPECT_EQ(fakeModels().getRotationY(newFive), 0x1234);
    for (s32 m : {newTwo, newFive}) {
        // The shadow scale is about 1.3 across and 0.7 in height. The model is lifted by one unit
        // and the shadow's joint offset is the same unit downward, so the two cancel out.
        EXPECT_EQ(A(fakeModels().getShadowScale(m)), A(FixedVec3{5325, 2867, 5325}));
        EXPECT_EQ(A(fakeModels().getOffsetPosition(m)), A(FixedVec3{0, 4096, 0}));
        EXPECT_EQ(A(fakeModels().getShadowJointOffset(m)), A(FixedVec3{0, -4096, 0}));
        EXPECT_TRUE(fakeModels().isShadowJointOffsetOn(m));
        EXPECT_EQ(fakeModels().getMotionCount(m), 1);
    }
    // The party outlives the test, so the frog form is taken off again.
    party.findMemberById(2)->getConditions().clear(4);
}

using CharacterBootDeathTest = CharacterBootTest;

TEST_F(CharacterBootDeathTest, UnknownCastIdsAndTheFirstRecordStop)
{
    // Cast id 99 is in no record. The plain and the absolute boot each stop with their own
    // message.
    EXPECT_DEATH(boot(99, evt::kBootNpc), "_HichINdex invalid");
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpBootCharacterAbsolute).u16v(99).u32v(0).u32v(0).u32v(0).u8v(0);
                 }),
                 "invalid hich index");
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     // Cast id 5 does exist, but it is record 0, which cannot be booted this way.
                     a.op(evt::kOpBootCharacterRelative).u16v(5).u16v(kReservedId).u32v(0).u32v(0).u32v(0).u8v(0);
                 }),
                 "non HichParameter");
    // No prop was bound under this name, so the lookup gives null and the command stops, even when
    // asked to show it.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpDisplayBoundModel).u16v(21).str("none").u8v(1); }),
                 "Pointer must not be NULL \\(pb\\)");
}

}  // namespace
