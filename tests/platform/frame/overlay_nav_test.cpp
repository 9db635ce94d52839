/*
 * Feeds NavigateOverlay masks of released buttons together with hand-picked millisecond times,
 * then checks the overlay state and pad words it leaves behind. The navigation acts on its
 * surroundings through the functions in kEffects; the fakes here log what was asked and change the
 * fixture's FrameState through g_state. SetUp has to run before the first Nav, because the fakes
 * dereference that pointer.
 */
#include "platform/frame/overlay_nav.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/frame/input.h"

namespace {

using namespace frame;

// Records what the navigation asked for, and plays the overlay builders' kind changes.
std::string g_log;
// Set by SetUp to the fixture's own state, since the effects are plain functions without an
// argument to carry it.
FrameState* g_state = nullptr;
bool g_movie = false;

// Logs the selection as it stands at the call, so "pause1;" shows that the new selection was
// stored before the builder ran.
s32 ShowPause()
{
    g_log += "pause" + std::to_string(g_state->selection) + ";";
    g_state->overlayKind = kOverlayPause;
    return 0;
}
s32 ShowQuit()
{
    g_log += "quit" + std::to_string(g_state->selection) + ";";
    g_state->overlayKind = kOverlayQuit;
    return 0;
}
// Closing twice logs once, so "close;" stands for a real change from open to closed.
void Close()
{
    if (!g_state->overlayOpen) {
        return;
    }
    g_log += "close;";
    g_state->overlayOpen = false;
}
bool Movie() { return g_movie; }

const OverlayEffects kEffects = {ShowPause, ShowQuit, Close, Movie};

class OverlayNavTest : public testing::Test {
protected:
    // Some tests call this again by hand to start a second scenario, so it resets everything they
    // touch. With the last action at 1000, a debounced action first passes at 1201. Tests that set
    // no kind rely on a fresh FrameState being the pause menu with item 0 selected.
    void SetUp() override
    {
        g_log.clear();
        g_movie = false;
        state = FrameState();
        state.overlayOpen = true;
        state.running = false;
        state.lastOverlayActionMs = 1000;
        g_state = &state;
        ResetInput();
    }
    void Nav(u32 released, u32 now) { NavigateOverlay(state, released, now, kEffects); }
    FrameState state;
};

TEST_F(OverlayNavTest, PauseSelectionTogglesOncePerDebounce)
{
    Nav(kPadUp, 1200);  // exactly 200 ms: not yet
    EXPECT_EQ(state.selection, 0);
    Nav(kPadUp, 1201);
    EXPECT_EQ(state.selection, 1);
    Nav(kPadDown, 1300);  // second release within 200 ms
    EXPECT_EQ(state.selection, 1);
    // 1402 - 1201 = 201 ms passes only because the refused release at 1300 did not restart the
    // window. Both directions together toggle once; two toggles would end on 1 again.
    Nav(kPadDown | kPadUp, 1402);
    EXPECT_EQ(state.selection, 0);
    EXPECT_EQ(g_log, "pause1;pause0;");
    EXPECT_EQ(state.lastOverlayActionMs, 1402u);
}

TEST_F(OverlayNavTest, PauseConfirmResumesOrOpensQuitDialog)
{
    Nav(kPadB, 2000);
    EXPECT_FALSE(state.overlayOpen);
    EXPECT_EQ(g_log, "close;");

    SetUp();
    state.selection = 1;
    Nav(kPadB, 2000);
    EXPECT_TRUE(state.overlayOpen);
    EXPECT_EQ(state.overlayKind, kOverlayQuit);
    EXPECT_EQ(state.selection, 1);
    EXPECT_EQ(g_log, "quit1;");

    SetUp();
    g_movie = true;  // a playing movie keeps the menu open
    Nav(kPadB, 2000);
    EXPECT_TRUE(state.overlayOpen);
    // The confirm is used up and restarts the debounce although the menu stayed open.
    EXPECT_EQ(state.lastOverlayActionMs, 2000u);
}

TEST_F(OverlayNavTest, PauseCancelHasNoDebounceAndClearsThePad)
{
    OS_SetPadWord(kPadA | kPadLeft);
    // Only 1 ms after the last action, where a debounced button would be refused.
    Nav(kPadA, 1001);
    EXPECT_FALSE(state.overlayOpen);
    EXPECT_EQ(OS_GetPadWord(), 0u);
    EXPECT_EQ(state.lastOverlayActionMs, 1001u);
}

TEST_F(OverlayNavTest, OnlyOneDebouncedActionPerIteration)
{
    Nav(kPadUp | kPadB, 2000);
    EXPECT_EQ(state.selection, 1);
    EXPECT_TRUE(state.overlayOpen);  // confirm waits for the next debounce window
    EXPECT_EQ(g_log, "pause1;");
}

TEST_F(OverlayNavTest, QuitDialogFromPauseMenu)
{
    state.overlayKind = kOverlayQuit;
    state.selection = 1;
    Nav(kPadLeft, 2000);
    EXPECT_EQ(state.selection, 0);
    Nav(kPadRight, 2100);  // debounced
    EXPECT_EQ(state.selection, 0);
    // "stay" returns to the pause menu with item 1 highlighted.
    state.selection = 1;
    // Passes because the refused press at 2100 left the time at 2000; measured from 2100 it would
    // be exactly 200 ms and too early.
    Nav(kPadB, 2300);
    EXPECT_EQ(state.overlayKind, kOverlayPause);
    EXPECT_EQ(state.selection, 1);
    EXPECT_TRUE(state.overlayOpen);
    EXPECT_FALSE(state.quit);
    EXPECT_EQ(g_log, "quit0;pause1;");
}

TEST_F(OverlayNavTest, QuitDialogQuitAndCancel)
{
    state.overlayKind = kOverlayQuit;
    state.selection = 0;
    Nav(kPadB, 2000);
    EXPECT_TRUE(state.quit);

    SetUp();
    state.overlayKind = kOverlayQuit;
    state.selection = 0;
    Nav(kPadA, 1100);  // cancel is debounced in the quit dialog
    EXPECT_EQ(state.overlayKind, kOverlayQuit);
    Nav(kPadA, 1300);
    EXPECT_EQ(state.overlayKind, kOverlayPause);
    // Cancel moves the highlight from 0 to 1, the same place "stay" leads to.
    EXPECT_EQ(state.selection, 1);
    EXPECT_EQ(state.lastOverlayActionMs, 1300u);
}

TEST_F(OverlayNavTest, QuitDialogFromTitleClosesAndResumes)
{
    for (u32 button : {kPadB, kPadA}) {
        SetUp();
        state.overlayKind = kOverlayQuit;
        state.selection = 1;
        state.quitDialogFromTitle = true;
        state.titleQuitRequest = true;
        // Both words start non-zero so that the zeros checked below prove they were cleared.
        OS_SetPadWord(kPadB);
        OS_SetTriggerAccumulator(kPadB);
        Nav(button, 3000);
        EXPECT_FALSE(state.overlayOpen) << button;
        EXPECT_FALSE(state.quitDialogFromTitle);
        EXPECT_FALSE(state.titleQuitRequest);
        EXPECT_FALSE(state.quit);
        EXPECT_EQ(OS_GetPadWord(), 0u);
        EXPECT_EQ(OS_GetTriggerAccumulator(), 0u);
        // Confirm stamps the time, while cancel closes the dialog and leaves the old 1000.
        EXPECT_EQ(state.lastOverlayActionMs, button == kPadB ? 3000u : 1000u);
    }
}

TEST_F(OverlayNavTest, ClosedOverlayIgnoresInput)
{
    state.overlayOpen = false;
    // 5000 is far outside the debounce window, so only the closed overlay can explain the empty
    // log.
    Nav(kPadA | kPadB | kPadUp, 5000);
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(state.lastOverlayActionMs, 1000u);
}

}  // namespace
