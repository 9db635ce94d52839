// The save-error page and the menu layout: entering hides the open unit (no cursor, no input)
// without closing it, and leaving closes it.
#include <gtest/gtest.h>

#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tools/xbn/xbn_writer.h"
#include "user/menu/layout/layout.h"
#include "user/world/state/user/menu/page/backup_err/mss_backup_err.h"

namespace {

// Opens a one-frame menu unit in the shared layout, runs the page's initialize and terminate over
// it, and reads the layout's input flag and root after each step, which tells a hidden unit from a
// closed one.
TEST(BackupErrLayout, EnteringHidesTheMenuLayoutAndLeavingClosesIt)
{
    ds::CHeap::initialize(0x10000);
    layout::Layout& menuLayout = layout::Layout::instance();
    const std::vector<u8> image = xbntool::WriteXbn(xbntool::Element::Node(
        "layout", {xbntool::Unit("menu", 0, {xbntool::Frame({.id = 5, .width = 40, .height = 20, .choices = true})})}));
    ASSERT_TRUE(menuLayout.loadDocumentImage(image.data(), static_cast<u32>(image.size())));
    ASSERT_TRUE(menuLayout.open("menu", nullptr));
    menuLayout.setVisible(true);
    // Input has to be on here, or the false read after mssInitialize would prove nothing about the
    // page.
    ASSERT_TRUE(menuLayout.inputEnabled());

    menutest::FakeMenuHost host;
    world::MSSBackupErr page;
    page.setMenu(&host);
    page.messageNumber = 50833;
    page.mssInitialize();
    EXPECT_FALSE(menuLayout.inputEnabled());
    EXPECT_NE(menuLayout.root(), nullptr) << "hidden, not closed";
    page.mssTerminate();
    EXPECT_EQ(menuLayout.root(), nullptr);
    // The layout is one shared instance, so the document would otherwise outlive this test.
    menuLayout.unloadAllDocuments();
}

}  // namespace
