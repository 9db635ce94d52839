// The menu layout in the field's frame, on the sample data tree: while the party walks the
// layout is still (a decide press reaches none of its frames nor its owner, and its frames are
// not stepped); once the field menu runs, every field frame steps the layout's frames once.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/field_run.h"
#include "tests/support/game_process.h"
#include "tools/xbn/xbn_writer.h"
#include "user/menu/behavior/frame_behavior.h"
#include "user/menu/layout/layout.h"

namespace {

constexpr u32 kDecide = 0x0002, kDown = 0x0080, kX = 0x0400;

// Counts what the layout hands its frame: per-frame steps and decide presses.
struct Counts {
    int updates = 0;
    int decides = 0;
};
Counts& counts()
{
    static Counts c;
    return c;
}

class CountingBehavior : public layout::FrameBehavior {
public:
    layout::FrameBehavior* cast(const ds::ClassTypeId&) override { return nullptr; }
    void attach(layout::Frame*, const layout::AttachContext*) override {}
    void update(layout::Frame*) override { ++counts().updates; }
    void detach(layout::Frame*) override {}
    void suspend() override {}
    void resume() override {}
    void onMove(s16, s16) override {}
    bool onDecide(layout::Frame*) override
    {
        ++counts().decides;
        return false;
    }
};

class CountingFactory : public layout::FrameBehaviorFactory {
public:
    CountingFactory() : FrameBehaviorFactory("FieldCounter") {}
    layout::FrameBehavior* create() override { return new CountingBehavior(); }
};

// The owner: notes every event type it hears and takes it.
class Listener : public LayoutBehavior {
public:
    std::vector<s32> types;
    bool handleEvent(const LayoutEvent* e) override
    {
        types.push_back(e->type);
        return true;
    }
};

class WorldPartLayoutRunTest : public orvtest::FieldRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped()) return;
        ORV_ONE_GAME_PER_PROCESS();
    }

    // One selectable frame with the counting behaviour, in the unit "probe".
    static void openProbeUnit(Listener* owner)
    {
        const xbntool::Element doc = xbntool::Element::Node(
            "layout", {xbntool::Unit("probe", 0, {xbntool::Frame({.id = 7, .x = 8, .y = 8, .width = 64, .height = 16, .group = 0,
                                                                  .choices = true},
                                                                 {xbntool::Behavior("FieldCounter", {})})})});
        const std::vector<u8> image = xbntool::WriteXbn(doc);
        layout::Layout& l = layout::Layout::instance();
        ASSERT_TRUE(l.loadDocumentImage(image.data(), static_cast<u32>(image.size())));
        ASSERT_TRUE(l.open("probe", owner));
        l.setVisible(true);
        ASSERT_NE(l.focusedFrame(), nullptr);
    }
};

TEST_F(WorldPartLayoutRunTest, WalkingKeepsTheLayoutStillAndTheMenuStepsItEveryFrame)
{
    CountingFactory factory;
    ASSERT_TRUE(runToLogo());
    sendFieldStart({.vehicle = std::nullopt});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilState("world move", 40));
    layout::Layout& l = layout::Layout::instance();
    EXPECT_EQ(l.updateEnabled, 0);

    // A unit open over the walk: its frame and owner get nothing of the walk's presses.
    Listener owner;
    openProbeUnit(&owner);
    counts() = {};
    for (const u32 pad : {kDecide, 0u, kDown, 0u, kDecide, 0u}) step(pad);
    EXPECT_EQ(currentState(), "world move");
    EXPECT_EQ(counts().decides, 0);
    EXPECT_EQ(counts().updates, 0);
    EXPECT_TRUE(owner.types.empty());

    // X opens the menu: the walk has ended and gave the layout its steps back.
    for (int i = 0; i < 20 && currentState() != "world menu"; ++i) step(kX);
    ASSERT_EQ(currentState(), "world menu");
    step();
    EXPECT_EQ(l.updateEnabled, 1);
    const int before = counts().updates;
    for (int i = 0; i < 6; ++i) step();
    EXPECT_EQ(currentState(), "world menu");
    EXPECT_EQ(counts().updates, before + 6);

    l.close();
    l.unloadDocument();
}

}  // namespace
