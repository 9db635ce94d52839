// Event stages built from separate files: the model and the animation load over frames into
// the cut-scene's file slots, and the stage is built from them once both loads have ended;
// refused names, missing and unusable files end in a stage without a model.
#include <gtest/gtest.h>

#include <string>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "tests/user/script/script_rig.h"
#include "user/egs/stage_mng.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/cutscene_file_slots.h"

namespace {

using evt::ContEventManager;
using evt::ContEventRequest;
using evt::CutsceneFileSlots;
using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// A script names a stage, one command starts loading its model into slot 0 and its animation into
// slot 1, and a second command holds the script until both loads have ended, then builds the stage
// and empties the slots. Progress takes turns: a script frame looks at the slots and a step of the
// divided loader moves the reading on. Mark 1 is the sign that the build command is done, with or
// without a model. The slots belong to the manager that the request singleton creates, so the
// fixture makes a new one for each test.
std::vector<u8> Model() { return staging_fixture::Model(0x7C00); }
// Packed here, because the set goes into the tree under a .lz name.
std::vector<u8> Anim() { return orvtool::LzCompress(fixture_sys3d::JointNamp()); }

class EventStageFilesTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        ContEventRequest& r = ContEventRequest::instance();
        // A manager left from before goes first, because the assignment below replaces everything
        // the request holds.
        r.destroyContEventManager();
        r = ContEventRequest();
        manager = r.createContEventManager();
        CStageMng::instance().initialize(&scene);
    }
    void TearDown() override
    {
        ContEventRequest::instance().destroyContEventManager();
        CStageMng::instance().releaseStage();
        StagingTest::TearDown();
    }
    // The file layer finds data files by their base name.
    void putStage(const std::string& name, const std::vector<u8>& model, const std::vector<u8>& anim)
    {
        // An empty vector writes no file; this is how the table of unusable files makes one go
        // missing.
        if (!model.empty()) put(name + ".nmdp.lz", model);
        if (!anim.empty()) put(name + ".namp.lz", anim);
    }
    // Loads the named stage's files and builds the stage; marks 1 once the build ran.
    void start(const char* name)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        a.op(evt::kOpCeLoadMapFiles).str(name);
        // Holds the script while either load runs, so the mark behind it cannot come early.
        a.op(evt::kOpCeSetMapFromFiles);
        Mark(a, 1);
        End(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        // No command has run yet: the first one waits for the caller's first rig.frame().
        rig.start(1);
    }
    // Script frames with one loader step each, until the build ran (at most limit).
    int runUntilBuilt(int limit = 200)
    {
        int frames = 0;
        // The script goes before the loader, so a load that ends in one round is noticed in the
        // next. A script with nothing to wait for sets its mark in the first round and gives 1.
        // Reaching the limit also just returns a number, so callers check the mark as well.
        while (probeLog().marks.empty() && frames < limit) {
            rig.frame();
            ds::g_FileDivideLoader.update();
            ++frames;
        }
        return frames;
    }
    u32 stageModels() { return CStageMng::instance().modelSet().modelCount(); }

    ds::sys3d::Scene scene;
    ContEventManager* manager = nullptr;
    ScriptRig rig;
};

TEST_F(EventStageFilesTest, TheStageIsBuiltOnceBothFilesHaveLoaded)
{
    putStage("e05stage", Model(), Anim());
    start("e05stage");
    // A script frame without a loader step, so both loads are certain to be still open.
    rig.frame();
    // The loads run; the build waits for them.
    EXPECT_EQ(probeLog().marks, Marks{});
    const CutsceneFileSlots& files = manager->files();
    EXPECT_EQ(files.state(0), CutsceneFileSlots::kLoading);
    EXPECT_EQ(files.state(1), CutsceneFileSlots::kLoading);
    EXPECT_STREQ(files.name(0), "/MAP/MODEL/EVENT/e05stage.nmdp.lz");
    EXPECT_STREQ(files.name(1), "/MAP/AMINATION/EVENT/e05stage.namp.lz");
    EXPECT_EQ(files.state(2), CutsceneFileSlots::kEmpty);
    EXPECT_FALSE(CStageMng::instance().isLoaded());

    // The first round's script frame comes before any loader step, so the build can happen in the
    // second round at the earliest.
    EXPECT_GT(runUntilBuilt(), 1);
    ASSERT_EQ(probeLog().marks, Marks{1});
    EXPECT_TRUE(CStageMng::instance().isLoaded());
    EXPECT_EQ(stageModels(), 1u);
    EXPECT_EQ(scene.getLayerSize(0), 1u);
    // The stage took the files over: the slots are free again.
    EXPECT_EQ(files.state(0), CutsceneFileSlots::kEmpty);
    EXPECT_EQ(files.state(1), CutsceneFileSlots::kEmpty);
}

TEST_F(EventStageFilesTest, MissingOrUnusableFilesLeaveTheStageWithoutItsModel)
{
    // Bytes that expand well but are neither a model nor an animation set.
    const std::vector<u8> plainBad = orvtool::LzCompress(std::vector<u8>(64, 0x5A));
    // The last column is the number of models in the built stage. It follows the model file alone:
    // a bad animation still gives 1, while a bad model gives 0 even beside a good animation. The
    // last row holds a real model that was not packed, which counts as unusable too. Each row has
    // its own name, so files from earlier rows cannot stand in for a missing one.
    const struct {
        const char* name;
        std::vector<u8> model, anim;
        u32 models;
    } rows[] = {
        {"only_model", Model(), {}, 1},
        {"only_anim", {}, Anim(), 0},
        {"neither", {}, {}, 0},
        {"bad_model", plainBad, Anim(), 0},
        {"bad_anim", Model(), plainBad, 1},
        {"not_packed", stagetool::FlatQuadModel(0x001F, 4096, 4096), {}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        putStage(r.name, r.model, r.anim);
        start(r.name);
        runUntilBuilt();
        ASSERT_EQ(probeLog().marks, Marks{1});
        EXPECT_TRUE(CStageMng::instance().isLoaded());
        // The stage is not released between rows, so the 0 of "only_anim" after the 1 of
        // "only_model" also shows that a build drops the previous stage's model.
        EXPECT_EQ(stageModels(), r.models);
        EXPECT_EQ(manager->files().state(0), CutsceneFileSlots::kEmpty);
        EXPECT_EQ(manager->files().state(1), CutsceneFileSlots::kEmpty);
    }
}

TEST_F(EventStageFilesTest, NamesAreBoundedAndStayInsideTheEventFolders)
{
    char model[evt::kEventStagePathBytes], anim[evt::kEventStagePathBytes];
    // 18 letters is the longest name taken. The animation path is the longer one: 21 for the
    // folders, 18 for the name and 8 for the extension make 47 characters, or 48 bytes with the
    // terminator.
    ASSERT_TRUE(evt::eventStageFilePaths("abcdefghijklmnopqr", model, anim));
    EXPECT_STREQ(model, "/MAP/MODEL/EVENT/abcdefghijklmnopqr.nmdp.lz");
    EXPECT_STREQ(anim, "/MAP/AMINATION/EVENT/abcdefghijklmnopqr.namp.lz");
    // The empty name, 19 letters, either kind of slash, and two dots in a row even without a
    // slash.
    for (const char* bad : {"", "abcdefghijklmnopqrs", "../e05stage", "MODEL/x", "x\\y", "a..b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(evt::eventStageFilePaths(bad, model, anim));
        // The buffers still hold the good paths when the loop starts, so this shows that a refusal
        // clears them and leaves no old path to load by mistake.
        EXPECT_STREQ(model, "");
        EXPECT_STREQ(anim, "");
    }
    // A refused name loads nothing, and the build then makes a stage without a model.
    putStage("e05stage", Model(), Anim());
    start("../e05stage");
    // One round is enough because no slot is loading and the build has nothing to wait for.
    EXPECT_EQ(runUntilBuilt(), 1);
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(stageModels(), 0u);
}

TEST_F(EventStageFilesTest, AConfirmedSkipNeitherLoadsNorBuilds)
{
    putStage("e05stage", Model(), Anim());
    // Both commands now pass straight through, so the mark comes in the first frame although the
    // files are there to be read.
    manager->skipRun = 1;
    start("e05stage");
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(manager->files().state(0), CutsceneFileSlots::kEmpty);
    EXPECT_FALSE(CStageMng::instance().isLoaded());
}

TEST_F(EventStageFilesTest, EndingTheSceneWhileTheFilesLoadReleasesThemSafely)
{
    putStage("e05stage", Model(), Anim());
    start("e05stage");
    rig.frame();
    ASSERT_EQ(manager->files().state(0), CutsceneFileSlots::kLoading);
    // Both loads are still open here. The teardown has to empty their slots and also withdraw the
    // requests from the loader, or the loader would not be idle.
    manager->teardown();
    EXPECT_EQ(manager->files().state(0), CutsceneFileSlots::kEmpty);
    EXPECT_TRUE(ds::g_FileDivideLoader.isIdle());
    // TearDown makes this call once more, so it has to accept that no manager is left.
    ContEventRequest::instance().destroyContEventManager();
    manager = nullptr;
    // Further loader steps after the manager is gone must not write into its slots.
    for (int i = 0; i < 5; ++i) ds::g_FileDivideLoader.update();
}

TEST_F(EventStageFilesTest, SlotsOutsideTheEightOrOverlongNamesAreRefused)
{
    put("a.bin.lz", orvtool::LzCompress(std::vector<u8>(32, 1)));
    CutsceneFileSlots& files = manager->files();
    // The slot count itself is the first index past the end. The next two calls use a valid slot
    // but fail on the name, 48 characters or a file that does not exist, and must leave that slot
    // empty.
    EXPECT_FALSE(files.load("a.bin.lz", CutsceneFileSlots::kSlotCount));
    EXPECT_FALSE(files.load(std::string(48, 'a').c_str(), 3));
    EXPECT_FALSE(files.load("missing.lz", 3));
    EXPECT_EQ(files.state(3), CutsceneFileSlots::kEmpty);
    ASSERT_TRUE(manager->loadFileAsync("a.bin.lz", 7));
    // A slot gives out no file while its load is still running.
    EXPECT_EQ(files.file(7), nullptr);
    finishLoads();
    ASSERT_NE(files.file(7), nullptr);
    // 32 is the expanded size, and byte 31 is the last one, so the whole content came through.
    EXPECT_EQ(files.file(7)->size(), 32u);
    EXPECT_EQ(static_cast<const u8*>(files.file(7)->data())[31], 1);
}

}  // namespace
