// Name entry: the editing rules (store, refusals, the text input) and the part run in the
// part system between the field and its return, with the destination written back at the end.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/frame/text_input.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/framework/part/test_part.h"
#include "tools/staging/staging_writer.h"
#include "user/menu/menu_sound.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "user/scribwell/name_entry_editor.h"
#include "user/scribwell/name_entry_part.h"
#include "user/scribwell/name_entry_request.h"

namespace {

using scribwell::NameEntryEditor;

// Drives the name editor directly with a six-unit buffer, then the whole name entry part inside
// the part system. Editor tests press keys through update() or call storeName(), and judge the
// result by the buffer, the recorded sounds and the fade records. Part tests send a request with
// enter(), step the system with frame(), and look at the destination array once the part has gone.
// Sounds, heap, fades and text input are global, so the base fixture resets them before the part
// fixture builds on them.
std::vector<u32> g_sounds;
// Packs both arguments into one number, so archive 0 with index 1 is recorded as 1. The tests read
// 1 as an accepted name and 0 as a refused one.
void RecordSound(u32 archive, u32 index) { g_sounds.push_back(archive * 100 + index); }

class NameEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        DGSFadeReset();
        frame::TextInputReset();
        g_sounds.clear();
        menuSetSoundHook(&RecordSound);
    }
    void TearDown() override
    {
        // The call toggles, so it is made only while an input is open.
        if (OS_IsTextInputActive()) OS_ToggleTextInput(nullptr);
        frame::TextInputReset();
        // The hook is global and would otherwise go on recording into g_sounds after this fixture.
        menuSetSoundHook(nullptr);
    }
    static std::u16string str(const char16_t* s) { return std::u16string(s); }
};

TEST_F(NameEntryTest, AShorterNameLeavesNoTraceOfTheOldOne)
{
    // Five units for the limit given to the editor, plus one for the terminator.
    char16_t buffer[6] = u"ABCDE";
    NameEntryEditor editor(5, buffer);
    EXPECT_EQ(str(editor.shown()), u"ABCDE");
    ASSERT_TRUE(editor.storeName(u"XY"));
    // The whole tail must be zero, not just the unit behind the Y; a single terminator would leave
    // D and E in the buffer.
    const char16_t expected[6] = {u'X', u'Y', 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buffer[i], expected[i]) << i;
    EXPECT_TRUE(editor.isStored());
    EXPECT_EQ(g_sounds, std::vector<u32>{1});
    EXPECT_EQ(dgs::FadeRecord(0).mode, 0u);
    EXPECT_EQ(dgs::FadeRecord(1).active, 1);
}

TEST_F(NameEntryTest, PercentIsStoredFullWidth)
{
    char16_t buffer[6] = u"A";
    NameEntryEditor editor(5, buffer);
    ASSERT_TRUE(editor.storeName(u"%d%"));
    // Each percent sign becomes U+FF05, a single unit, so the three-unit name keeps its length and
    // fits the limit of 5.
    EXPECT_EQ(str(buffer), (std::u16string{0xFF05, u'd', 0xFF05}));
}

TEST_F(NameEntryTest, AnEmptyOrOverlongNameIsRefused)
{
    char16_t buffer[6] = u"ABCDE";
    NameEntryEditor editor(5, buffer);
    EXPECT_FALSE(editor.storeName(u""));
    // Six units against a limit of 5.
    EXPECT_FALSE(editor.storeName(u"ABCDEF"));
    EXPECT_FALSE(editor.storeName(nullptr));
    EXPECT_EQ(str(buffer), u"ABCDE");
    EXPECT_FALSE(editor.isStored());
    // One sound 0 for each of the three refusals; the buffer, the stored state and fade record 0
    // stay untouched.
    EXPECT_EQ(g_sounds, (std::vector<u32>{0, 0, 0}));
    EXPECT_EQ(dgs::FadeRecord(0).active, 0);
}

TEST_F(NameEntryTest, OpenTextInputBlocksTheCursorAndDecide)
{
    char16_t buffer[6] = u"Ann";
    NameEntryEditor editor(5, buffer);
    // Decide on the field opens the text input with the shown name.
    editor.update(NameEntryEditor::kPadDecide);
    ASSERT_TRUE(OS_IsTextInputActive());
    EXPECT_STREQ(OS_GetTextInput(), "Ann");
    // While the input is open the down key must not move the cursor off the field.
    editor.update(NameEntryEditor::kPadDown);
    EXPECT_EQ(editor.cursor(), NameEntryEditor::kFieldWidget);
    // Taking one n off "Ann" and adding two characters gives "Ané%". The next update copies that
    // into the shown name, but its decide key stores nothing.
    frame::TextInputBackspace();
    frame::TextInputAppend("é%");
    editor.update(NameEntryEditor::kPadDecide);
    EXPECT_TRUE(OS_IsTextInputActive());
    EXPECT_FALSE(editor.isStored());
    EXPECT_EQ(str(editor.shown()), u"Ané%");
    // Return ends the input; down moves to OK and decide stores the typed name.
    frame::TextInputEnd();
    editor.update(NameEntryEditor::kPadDown);
    EXPECT_EQ(editor.cursor(), NameEntryEditor::kOkWidget);
    EXPECT_TRUE(editor.update(NameEntryEditor::kPadDecide));
    // The shown name keeps the plain percent sign; the full-width form appears only in the stored
    // buffer.
    EXPECT_EQ(str(buffer), (std::u16string{u'A', u'n', u'é', 0xFF05}));
    EXPECT_FALSE(OS_IsTextInputActive());
}

TEST_F(NameEntryTest, OverlongTextIsCutAtAWholeCharacterWithATerminator)
{
    char16_t buffer[6] = u"A";
    NameEntryEditor editor(5, buffer);
    editor.setShownFromUtf8("abcdefghijklmnopqrstuvwxyz");
    // The shown name holds 12 units whatever the store limit is; here the limit is 5, and that is
    // checked only when storing.
    EXPECT_EQ(str(editor.shown()), u"abcdefghijkl");
    editor.setShownFromUtf8("ああああああああああああああ");  // 14 three-byte characters
    // The cut counts characters, not UTF-8 bytes; a limit of 12 bytes would leave just four of
    // these.
    EXPECT_EQ(str(editor.shown()), u"ああああああああああああ");
    EXPECT_EQ(editor.shown()[NameEntryEditor::kShownUnits - 1], 0);
    // A short text after a full one must not show the rest of the longer text behind it.
    editor.setShownFromUtf8("x");
    EXPECT_EQ(str(editor.shown()), u"x");
}

TEST(NameEntryView, ModesChooseTheirCameraView)
{
    EXPECT_EQ(part::NameEntryPart::viewOfMode(1), 1);
    EXPECT_EQ(part::NameEntryPart::viewOfMode(2), 2);
    // Modes 2 and 3 share view 2, while values outside 1 to 3, such as 0 and 7, fall back to view
    // 0.
    EXPECT_EQ(part::NameEntryPart::viewOfMode(3), 2);
    EXPECT_EQ(part::NameEntryPart::viewOfMode(0), 0);
    EXPECT_EQ(part::NameEntryPart::viewOfMode(7), 0);
}

// The part between the field (6) and its return.
class NameEntryPartTest : public NameEntryTest {
protected:
    void SetUp() override
    {
        // The base comes first because it sets up the heap and clears the global state that the
        // parts then run on.
        NameEntryTest::SetUp();
        // The screen's character manager needs its shadow models.
        tree_.emplace("orv-name-entry-part");
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            tree_->put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        system().reset();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        field_ = std::make_unique<parttest::TestPart>(6, &log_);
        gmRegisterPart(6, field_.get());
        gmRegisterPart(kNameEntryPartId, &part::NameEntryPart::instance());
        // The part is a single shared instance, so a request left by an earlier test would still
        // be there.
        part::NameEntryPart::instance().clearRequest();
        system().start(6);
        frame();
    }
    void TearDown() override
    {
        frame::OS_SetPresentedPadWord(0);
        // The part system lets go of its parts before the data tree is removed and before the base
        // fixture clears the text input.
        system().reset();
        tree_.reset();
        NameEntryTest::TearDown();
    }
    static sys::MorvoPartSystem& system() { return sys::MorvoPartSystem::instance(); }
    static void frame(u16 pad = 0)
    {
        // Within this class frame is also a method, but a name before :: is looked up among
        // namespaces and types only, so this still reaches the namespace.
        frame::OS_SetPresentedPadWord(pad);
        system().update(23);
    }
    // The field asks for the part; frames until it runs.
    void enter(char16_t* destination, s32 mode)
    {
        // The request has to be in place before the part starts, since its initialization dies
        // without a length or a destination.
        nepRequestNameEntry(5, destination, mode);
        gmRequestPart(kNameEntryPartId);
        field_->setFinished(true);
        for (int i = 0; i < 5 && gmGetCurrentPartId() != kNameEntryPartId; ++i) frame();
        // A failed ASSERT returns from this helper only; the calling test would carry on.
        ASSERT_EQ(gmGetCurrentPartId(), kNameEntryPartId);
    }
    std::optional<orvtest::ScratchDataTree> tree_;
    std::vector<std::string> log_;
    // Declared after log_, so it is destroyed first and the log it was given outlives it.
    std::unique_ptr<parttest::TestPart> field_;
};

TEST_F(NameEntryPartTest, AStoredNameReachesTheDestinationAndTheFieldComesBack)
{
    char16_t name[13] = u"Orvan";
    enter(name, kNameEntryModeSpecial);
    part::NameEntryPart& part = part::NameEntryPart::instance();
    EXPECT_EQ(part.view(), 2);
    EXPECT_TRUE(OS_IsReturnKeyForced());
    frame(NameEntryEditor::kPadDecide);  // opens the text input on the field
    ASSERT_TRUE(OS_IsTextInputActive());
    // Five backspaces empty "Orvan" before the new name is typed.
    for (int i = 0; i < 5; ++i) frame::TextInputBackspace();
    frame::TextInputAppend("Io");
    // This frame carries the typed text into the shown name before the input is ended.
    frame();
    frame::TextInputEnd();
    frame(NameEntryEditor::kPadDown);
    // A frame without keys separates the two presses.
    frame(0);
    frame(NameEntryEditor::kPadDecide);
    EXPECT_TRUE(part.isDone());
    // The part leaves one frame after the store.
    for (int i = 0; i < 5 && gmGetCurrentPartId() != 6; ++i) frame();
    EXPECT_EQ(gmGetCurrentPartId(), 6);
    EXPECT_EQ(std::u16string(name), u"Io");
    EXPECT_FALSE(OS_IsReturnKeyForced());
    EXPECT_EQ(part.workingBuffer(), nullptr);
}

TEST_F(NameEntryPartTest, LeavingWithoutStoringWritesTheOldNameBack)
{
    char16_t name[13] = u"Kell";
    enter(name, kNameEntryModeCreature);
    frame(NameEntryEditor::kPadDecide);
    frame::TextInputAppend("y");
    frame();
    EXPECT_EQ(std::u16string(part::NameEntryPart::instance().editor()->shown()), u"Kelly");
    // A soft reset ends the part from outside.
    part::NameEntryPart::instance().doUninitialize();
    // Typing changed only the shown name. The working buffer still holds "Kell", and that is what
    // gets written back.
    EXPECT_EQ(std::u16string(name), u"Kell");
    EXPECT_FALSE(OS_IsTextInputActive());
}

TEST_F(NameEntryPartTest, ADestinationLongerThanTheLimitIsTakenCutAndTerminated)
{
    // A record name of 13 units without a terminator.
    char16_t name[14] = {u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'#'};
    enter(name, kNameEntryModeCreature);
    EXPECT_EQ(std::u16string(part::NameEntryPart::instance().workingBuffer()), u"ABCDE");
    part::NameEntryPart::instance().doUninitialize();
    EXPECT_EQ(std::u16string(name), u"ABCDE");
    // Five letters and a terminator are written back, so the F at index 5 is replaced and the G at
    // index 6 stays.
    EXPECT_EQ(name[6], u'G');
}

TEST_F(NameEntryPartTest, MissingMessagesAreFatal)
{
    part::NameEntryPart& part = part::NameEntryPart::instance();
    // EXPECT_DEATH runs its statement in a child process, so the request here is unchanged by each
    // fatal call.
    EXPECT_DEATH(part.receiveMessage(kNameEntryDestination, 0, 0), "nameDst_");
    part.clearRequest();
    EXPECT_DEATH(part.doInitialize(), "NSMC_NAME_BUFF_LEN");
    // With the length supplied, initialization gets past its first check and stops at the missing
    // destination.
    part.receiveMessage(kNameEntryBufferLength, 5, 0);
    EXPECT_DEATH(part.doInitialize(), "NSMC_NAME_DST");
}

}  // namespace
