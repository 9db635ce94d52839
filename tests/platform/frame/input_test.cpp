#include "platform/frame/input.h"

#include <gtest/gtest.h>

#include "platform/frame/text_input.h"

namespace {

using namespace frame;

constexpr s32 kLeftArrow = 0x40000050;
constexpr s32 kReturn = 13;

class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetInput();
        TextInputReset();
    }
    void TearDown() override
    {
        ResetInput();
        TextInputReset();
    }
};

TEST_F(InputTest, DefaultKeysPlayTheirPadBits)
{
    const struct {
        s32 key;
        u32 bit;
    } cases[] = {{kLeftArrow, kPadLeft}, {0x4000004F, kPadRight}, {0x40000052, kPadUp},
                 {0x40000051, kPadDown}, {13, kPadB},           {8, kPadA},
                 {9, kPadX},             {99, kPadY},           {122, kPadL},
                 {109, kPadR}};
    for (const auto& c : cases) {
        OnKeyDown(c.key);
        RebuildPadWord();
        EXPECT_EQ(OS_GetPadWord(), c.bit) << c.key;
        OnKeyUp(c.key);
        RebuildPadWord();
        EXPECT_EQ(OS_GetPadWord(), 0u) << c.key;
    }
    // Escape and unknown keys press nothing; the debug button and START have no key.
    OnKeyDown(27);
    OnKeyDown(-1);
    OnKeyDown(0);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
    // F1 is SELECT (a fixed key): with UP it makes the debug menu's chord.
    OnKeyDown(0x4000003A);
    OnKeyDown(0x40000052);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadSelect | kPadUp);
    OnKeyUp(0x4000003A);
    OnKeyUp(0x40000052);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
}

TEST_F(InputTest, ConfiguredKeyAndSharedCodesPressEveryRow)
{
    Config config;
    config.keyCodes[0] = 97;  // LEFT on the a key
    config.keyCodes[1] = 97;  // and RIGHT too
    ApplyConfigToTables(config);
    OnKeyDown(97);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadLeft | kPadRight);
    OnKeyDown(kLeftArrow);  // no longer assigned
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadLeft | kPadRight);
}

TEST_F(InputTest, RebuildReportsReleasedAndAccumulatesTriggers)
{
    OnKeyDown(kReturn);
    EXPECT_EQ(RebuildPadWord(), 0u);
    EXPECT_EQ(OS_GetTriggerAccumulator(), kPadB);
    OnKeyDown(9);
    OnKeyUp(kReturn);
    EXPECT_EQ(RebuildPadWord(), kPadB);
    EXPECT_EQ(OS_GetPadWord(), kPadX);
    EXPECT_EQ(OS_GetTriggerAccumulator(), kPadB | kPadX);
}

TEST_F(InputTest, PresentShowsARepressOneFrameReleased)
{
    // Frame 1: B held and seen by the game.
    OnKeyDown(kReturn);
    RebuildPadWord();
    PresentPadWord();
    EXPECT_EQ(OS_GetPresentedPadWord(), kPadB);
    EXPECT_EQ(OS_GetTriggerAccumulator(), 0u);
    // Released and pressed again between two game frames.
    OnKeyUp(kReturn);
    RebuildPadWord();
    OnKeyDown(kReturn);
    RebuildPadWord();
    PresentPadWord();
    EXPECT_EQ(OS_GetPresentedPadWord(), 0u);
    // Next frame the game sees a new press.
    RebuildPadWord();
    PresentPadWord();
    EXPECT_EQ(OS_GetPresentedPadWord(), kPadB);
}

TEST_F(InputTest, ForcedReturnPressesOnlyRowFour)
{
    Config config;
    config.keyCodes[4] = 32;      // row 4 on Space
    config.keyCodes[6] = kReturn; // X on Return
    ApplyConfigToTables(config);
    OS_SetReturnKeyForced(true);
    OnKeyDown(kReturn);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadB);
    OnKeyUp(kReturn);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
    OnKeyDown(32);  // the configured key still plays row 4
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadB);
    OnKeyUp(32);
    OS_SetReturnKeyForced(false);
    OnKeyDown(kReturn);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadX);
}

TEST_F(InputTest, KeysReleaseTheirRowsWhileTextInputIsOn)
{
    OnKeyDown(kLeftArrow);
    OS_ToggleTextInput("");
    OnKeyDown(kLeftArrow);  // a press while typing releases the row
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
    OnKeyDown(kReturn);  // Return ends text input
    EXPECT_FALSE(OS_IsTextInputActive());
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
}

TEST_F(InputTest, JoystickButtonsPressAndRelease)
{
    OS_OnJoystickButton(13, false);
    OS_OnJoystickButton(0, false);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadLeft | kPadB);
    OS_OnJoystickButton(13, true);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadB);
    // Only the low byte of a configured code is compared; 255 never matches.
    Config config;
    config.buttons[0] = 0x105;
    ApplyConfigToTables(config);
    OS_OnJoystickButton(5, false);
    OS_OnJoystickButton(255, false);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadLeft | kPadB);
}

TEST_F(InputTest, JoystickActsAsBackspaceAndReturnWhileTyping)
{
    OS_ToggleTextInput("ab");
    OS_OnJoystickButton(1, false);  // row of 0x0001: Backspace
    EXPECT_STREQ(OS_GetTextInput(), "a");
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
    OS_OnJoystickButton(0, false);  // row of 0x0002: ends text input
    EXPECT_FALSE(OS_IsTextInputActive());
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
}

TEST_F(InputTest, AnalogStickThreshold)
{
    s32 axes[2] = {0, 0};
    SetDeviceOpen(true);
    SetAxisValues(axes, 2);
    const struct {
        s32 x, y;
        u32 bits;
    } cases[] = {{20001, 0, kPadRight}, {20000, 0, 0},       {-20001, 0, kPadLeft},
                 {-20000, 0, 0},        {0, 32767, kPadDown}, {0, -32768, kPadUp},
                 {30000, -30000, kPadRight | kPadUp}};
    for (const auto& c : cases) {
        axes[0] = c.x;
        axes[1] = c.y;
        RebuildPadWord();
        EXPECT_EQ(OS_GetPadWord(), c.bits) << c.x << "," << c.y;
    }
    // A device with one axis: axis 1 counts as 0.
    axes[0] = 25000;
    axes[1] = 25000;
    SetAxisValues(axes, 1);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), kPadRight);
    // No device: the stick is ignored.
    SetDeviceOpen(false);
    RebuildPadWord();
    EXPECT_EQ(OS_GetPadWord(), 0u);
}

TEST_F(InputTest, KeyCodeRows)
{
    EXPECT_EQ(OS_GetKeyCode(0), kLeftArrow);
    EXPECT_EQ(OS_GetKeyCode(9), 109);
    testing::internal::CaptureStdout();
    EXPECT_EQ(OS_GetKeyCode(10), -1);
    EXPECT_EQ(OS_GetKeyCode(0xFFFFFFFFu), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No Key CodeNo Key Code");
}

TEST(KeyIconTest, TableSamples)
{
    const struct {
        s32 key;
        u32 icon;
    } cases[] = {{0, 104},           {8, 13},          {13, 27},          {27, 0},
                 {32, 56},           {97, 29},         {122, 43},         {127, 119},
                 {128, 0},           {0x40000039, 57}, {0x40000046, 0},   {0x40000050, 113},
                 {0x4000004F, 114},  {0x40000052, 111}, {0x40000051, 116}, {0x400000E0, 28},
                 {0x4000011A, 124},  {0x4000011B, 0},  {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(OS_GetKeyIconIndex(c.key), c.icon) << std::hex << c.key;
    }
}

}  // namespace
