// The wayfowl host started on the menu archives: the sprites it hands to the layout and the
// widget manager, the bridge run to the page, and the end that lets everything go.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/menu/window_fixture.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/orv-mkdata/sample_tree_staging.h"
#include "user/menu/layout/layout.h"
#include "user/menu/menu_resources.h"
#include "user/menu/wayfowl_menu_host.h"

namespace {

class Page : public menu::WayfowlMenuSubState {
public:
    int attached = 0, entered = 0, ticks = 0, updates = 0;
    void attach() override { ++attached; }
    void enter() override { ++entered; }
    void tick() override { ++ticks; }
    void update() override { ++updates; }
};

using Bytes = std::vector<u8>;

Bytes Ncgr(u32 szByte)
{
    Bytes block;
    for (u32 w : {0u, 0u, 1u, 0u, szByte}) gfx2dtool::PutU32(block, w);
    return gfx2dtool::WriteBlockFile("RGCN", {{"CHAR", block}});
}

// The menu archive with the entries the host loads beyond the windows' own: the cursor's
// character data, the host sprite pair, the wallpaper's character data and screen. The
// sprites reuse the cursor's cells, animation and bitmap.
Bytes HostArchive(ds::fs::CMassFile& windows)
{
    std::vector<Bytes> entries(windows.getEntryCount());
    std::vector<std::string> names(entries.size());
    for (u32 i = 0; i < entries.size(); ++i) {
        ds::fs::MassEntry e{};
        windows.getEntry(static_cast<int>(i), &e);
        names[i] = e.name;
        entries[i].resize(windows.getEntrySize(static_cast<int>(i)));
        u32 got = 0;
        windows.readByIndex(entries[i].data(), static_cast<int>(i), 0, 0, &got);
    }
    auto put = [&](u32 i, const char* name, Bytes data) {
        names[i] = name;
        entries[i] = std::move(data);
    };
    put(19, "cursor.NCGR", Ncgr(64));
    put(34, "host.NANR", entries[16]);
    put(35, "host.NCBR", entries[17]);
    put(36, "host.NCER", entries[18]);
    put(37, "host.NCGR", Ncgr(64));
    for (u32 c = 0; c < 6; ++c) put(49 + c, ("wall_" + std::to_string(c) + ".NCGR").c_str(), Ncgr(64));
    put(55, "wall.NSCR", gfx2dtool::WriteBlockFile("RCSN", {{"SCRN", Bytes(32, 0)}}));
    orvtool::MassWriter w;
    for (u32 i = 0; i < entries.size(); ++i) w.add(names[i], entries[i]);
    return w.build();
}

class HostTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        tree_->put("MENU_Common.dat", HostArchive(mass_));
        // The character manager's shadow models.
        ASSERT_TRUE(orvtool::WriteStagingSample(tree_->files().string() + "/"));
        FS_ReleaseFileCache();
        orvtool::MassWriter menuDat;
        // Animation, bitmap and cells at 0, 1 and 2: the cursor's.
        for (int i : {16, 17, 18}) {
            Bytes data(mass_.getEntrySize(i));
            u32 got = 0;
            mass_.readByIndex(data.data(), i, 0, 0, &got);
            menuDat.add("host_" + std::to_string(i), data);
        }
        tree_->put("MENU.dat", menuDat.build());
        tree_->put("morvo_menu.msd", msdtool::WriteMsd({{1, {u"Menu"}}}));
        menuOpenResources(menuGetResources());
    }
    void TearDown() override
    {
        menuReleaseResources(menuGetResources());
        WindowTest::TearDown();
    }
};

TEST_F(HostTest, StartRunsTheBridgeToThePageAndEndLetsGo)
{
    menu::WayfowlMenuHost host;
    Page page;
    host.start(&page);
    EXPECT_EQ(page.attached, 1);
    EXPECT_EQ(page.entered, 1);
    EXPECT_EQ(host.current, &host.bridge);
    ASSERT_NE(host.wallpaper, nullptr);
    EXPECT_TRUE(host.wallpaper->isHidden());
    EXPECT_TRUE(host.spriteA.isLoaded());
    int frames = 0;
    for (; frames < 40 && host.current != &page; ++frames) {
        DGSFadeUpdate();
        host.frameStep();
    }
    EXPECT_EQ(host.current, &page);
    // Faded in at once (nothing was dark): the fade frame, five of rest, one that finds no
    // performance; the page ticks on every one.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(page.ticks, frames);
    EXPECT_EQ(page.updates, 0);
    const s16 x = host.wallpaper->x;
    host.frameStep();
    EXPECT_EQ(page.updates, 1);
    EXPECT_EQ(host.wallpaper->x, static_cast<s16>((x + host.wallpaper->dx) & 127));
    host.setWallpaperVisible(true);
    EXPECT_FALSE(host.wallpaper->isHidden());
    host.end();
    EXPECT_EQ(host.wallpaper, nullptr);
    EXPECT_EQ(host.current, nullptr);
    EXPECT_LT(sys2d::Manager::instance().indexOfSprite(&host.spriteA), 0);
}

}  // namespace
