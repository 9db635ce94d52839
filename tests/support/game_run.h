// The whole game on the sample data tree, stepped frame by frame in the test's own process
// through the platform's game frame under the shared offscreen GL context. A suite derives
// from GameRunTest: the tree is taken once per suite (sample_tree_use.h), in a scratch folder
// named after the suite with SAVE.BIN inside it; every test is skipped when there is no GL
// context, and the sound bridge's thread stops with the suite. The program links the game (orv_game_main),
// the game frame (orv_frame_game), the sample tree (orv_tool_sample) and orv_test_gl.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/frame/input.h"
#include "platform/port/data_folder.h"
#include "program/game_frame.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/sample_tree_use.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/framework/part/part_api.h"

namespace orvtest {

class GameRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_suite()->name();
        tree_ = std::make_unique<ScratchDataTree>("orv-" + suite);
        ASSERT_TRUE(orvtest::UseSampleTree(tree_->root()));
        ASSERT_TRUE(OS_SetSaveFilePath((tree_->root() + "/SAVE.BIN").c_str()));
    }
    static void TearDownTestSuite()
    {
        SndBridgeTerminate();
        tree_.reset();
    }
    void SetUp() override
    {
        if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
    }

    // One frame with `pad` held (the word stays until the next step sets it).
    static void step(u32 pad = 0)
    {
        frame::OS_SetPadWord(pad);
        OS_GameFrame(0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Steps until part `id` runs (checked before each frame and after the last); false after
    // `limit` frames.
    static bool runUntilPart(s32 id, int limit)
    {
        for (int i = 0; i < limit && gmGetCurrentPartId() != id; ++i) step();
        return gmGetCurrentPartId() == id;
    }
    // Steps until `done()` holds, at most `limit` frames.
    template <typename Done>
    static bool runUntil(Done done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i) step();
        return done();
    }
    // From start-up through the backup check to the logo (part 1): the game is up.
    static bool runToLogo() { return runUntilPart(kLogoPartId, 600); }

    static const std::string& treeRoot() { return tree_->root(); }

    static constexpr s32 kLogoPartId = 1;
    static inline std::unique_ptr<ScratchDataTree> tree_;
};

}  // namespace orvtest
