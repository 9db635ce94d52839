// Documents loaded from the layout archive in the data tree.
#include <optional>

#include "tests/support/scratch_data_tree.h"
#include "tests/user/menu/layout/layout_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace layouttest {
namespace {

using xbntool::Frame;
using xbntool::Unit;

// SetUp writes a fresh archive for each test, and an entry's number is its place in the order of
// the add calls: first 0, second 1, damaged 2, raw 3, empty 4, cut 5. The tests load by these
// numbers, so a new entry belongs at the end.
class LayoutArchiveTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        tree_.emplace("orv-layout");
        orvtool::MassWriter mass;
        // Both good documents name their unit "title" but differ in display (0 and 1) and frame id
        // (1 and 2), which shows which of them an open call used.
        const std::vector<u8> first = xbntool::WriteXbn(Doc({Unit("title", 0, {Frame({.id = 1})})}));
        const std::vector<u8> second = xbntool::WriteXbn(Doc({Unit("title", 1, {Frame({.id = 2})})}));
        std::vector<u8> damaged = first;
        damaged[8] = 0x7F;  // a record count past the end
        mass.add("first.xbn", orvtool::LzCompress(first));
        mass.add("second.xbn", orvtool::LzCompress(second));
        mass.add("damaged.xbn", orvtool::LzCompress(damaged));
        mass.add("raw.xbn", first);  // not compressed: no valid header
        mass.add("empty.xbn", {});
        // The header is well formed, so this entry gets past the check that stops raw.xbn and
        // fails during decompression instead.
        std::vector<u8> cut = orvtool::LzHeader(4096);  // claims far more than it holds
        cut.insert(cut.end(), 6, 0);
        mass.add("cut.xbn", cut);
        tree_->put("MENU_LAYOUT.dat", mass.build());
        L().init();
    }
    void TearDown() override
    {
        // The base closes the open unit and unloads its documents first; the scratch tree goes
        // last because the archive lies in it.
        LayoutTest::TearDown();
        L().terminate();
        tree_.reset();
    }
    std::optional<orvtest::ScratchDataTree> tree_;
};

TEST_F(LayoutArchiveTest, EntriesLoadAndTheNewestWins)
{
    ASSERT_TRUE(L().loadDocument(0));
    ASSERT_TRUE(L().loadDocument(1));
    ASSERT_TRUE(L().open("title", nullptr));
    EXPECT_EQ(L().attachContext().display, 1);
    EXPECT_NE(L().root()->findById(2), nullptr);
    L().close();
    // Drops only the most recently loaded document, so the same name now finds the unit of entry
    // 0.
    L().unloadDocument();
    ASSERT_TRUE(L().open("title", nullptr));
    EXPECT_EQ(L().attachContext().display, 0);
    EXPECT_NE(L().root()->findById(1), nullptr);
}

// Each refusal is one line naming the archive and the entry; the stop names them too.
TEST_F(LayoutArchiveTest, DamagedEntriesAreRefusedAndAnEmptyOneIsFatal)
{
    // Each damage gives its reason.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(L().loadDocument(2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MENU_LAYOUT.dat (damaged.xbn, entry 2): the layout document is damaged (records run past the end of the "
              "file); refused\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(L().loadDocument(5));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MENU_LAYOUT.dat (cut.xbn, entry 5): the layout document is damaged (its compressed data are broken); "
              "refused\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(L().loadDocument(3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MENU_LAYOUT.dat (raw.xbn, entry 3): the layout document is not compressed; refused\n");
    // A refused load leaves nothing behind in the document list.
    EXPECT_EQ(L().documents(), nullptr);
    // The zero-length entry stops the program rather than returning false, so it runs as a death
    // test in a child process.
    EXPECT_DEATH(L().loadDocument(4), "fsize > 0, .*\\(empty\\.xbn in MENU_LAYOUT\\.dat\\)");
}

}  // namespace
}  // namespace layouttest
