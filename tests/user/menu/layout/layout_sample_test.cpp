// The layouts of the sample data tree load and open.
#include "tests/support/scratch_data_tree.h"
#include "tests/user/menu/layout/layout_fixture.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_layout.h"

namespace layouttest {
namespace {

// Loads four layouts of a generated sample tree one at a time, opens a unit from each and checks
// its display and selectable count, then loads a whole range of entries without opening them.
TEST_F(LayoutTest, TheSampleTreeLayoutsOpen)
{
    const orvtest::ScratchDataTree tree("orv-sample-layout");
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root()));
    FS_ReleaseFileCache();
    L().init();
    // Frames only: the text behaviours need the message set-up, which this test leaves out.
    std::vector<layout::FrameBehaviorFactory*> factories;
    // Unlinking the head makes the next factory the head, so the loop ends on an empty list;
    // behaviours named in a document then find no factory and their frames stay without one.
    while (layout::FrameBehaviorFactory* f = layout::FrameBehaviorFactory::dgsllHead()) {
        factories.push_back(f);
        f->dgsllUnlink();
    }
    struct Case {
        u32 entry;
        const char* unit;
        s32 display;
        // The count right after opening: choosable frames of group 0 or of no group, the root left
        // out.
        u32 selectable;
    };
    const Case cases[] = {{orvtool::kSampleLayoutTitle, "title", 1, 3},
                          {orvtool::kSampleLayoutFieldLower, "field_lower", 1, 2},
                          {orvtool::kSampleLayoutBackupError, "BackupErrMenu", 0, 0},
                          {orvtool::kSampleLayoutFieldMenu, "menu_top", 0, 5}};
    for (const Case& c : cases) {
        ASSERT_TRUE(L().loadDocument(c.entry)) << c.unit;
        ASSERT_TRUE(L().open(c.unit, nullptr)) << c.unit;
        EXPECT_EQ(L().attachContext().display, c.display) << c.unit;
        EXPECT_EQ(L().selectableCount(), c.selectable) << c.unit;
        L().close();
        // Drops the newest document, so the next case can find its unit only in its own.
        L().unloadDocument();
    }
    // Entries 3 to 23 stack up, 21 documents held at once, since nothing is unloaded in between.
    for (u32 e = 3; e < 24; ++e) EXPECT_TRUE(L().loadDocument(e)) << e;
    L().terminate();
    // Puts the factories back for later tests in this program, last removed first.
    for (auto it = factories.rbegin(); it != factories.rend(); ++it) (*it)->dgsllLink();
}

}  // namespace
}  // namespace layouttest
